// The rules of the meeting sheet's page "Export": the three identifiers the central database
// needs (year, tournament, committee), the results export of the meeting, and the clubs and
// players inserted or changed in the loaded database (counted, listed and written to a file).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qorn {

class CDataBase;
class CManifestazione;
class CMember;
class CSocieta;

class CExportPageRules {
 public:
  static constexpr const char* kTitle = "Export";
  static constexpr long kIdMax = 2147483647;
  static constexpr const char* kResultsFilter = "CSV Export (*.csv)|*.csv||";
  static constexpr const char* kChangesFilter = "File modifiche (*.csv)|*.csv||";
  static constexpr const char* kResultsError = "Errore nel salvataggio del file";
  static constexpr const char* kResultsDone = "Esportati %d record";
  static constexpr const char* kNoChanges =
      "Non vi e' nessun elemento da esportare, perche' non e' stato apportato "
      "alcun cambiamento al database originale.";
  static constexpr const char* kChangesError = "Errore nel salvare il file";
  static constexpr const char* kChangesDone = "Esportati %d element%c (fra societa' e giocatori)";
  // Registry states and member origins listed: inserted or changed.
  static constexpr int kChangeMask = 6;

  // Shows the inserted and changed clubs and players ("Mostra"); the window layer opens its
  // dialog, tests record the call.
  using ChangesViewer = std::function<void(const CDataBase*, const CSocieta*)>;

  // Any of the three may be null: no meeting exports nothing, no database or registry lists no
  // change of theirs.
  CExportPageRules(CManifestazione* meeting, const CDataBase* database, const CSocieta* clubs);

  // Page start: the setting FilterPropaganda from the profile, the meeting's identifiers and the
  // clubs and players changed (collected now, in their containers' order).
  void Load();

  // The controls' values: the identifiers as typed, and "Non includere settori promozionali".
  std::string yearText;
  std::string tournamentText;
  std::string committeeText;
  bool excludePromotional = true;

  // Reads the identifiers back (each a whole number from 0 to kIdMax; otherwise the range message
  // and false, nothing changed) and stores the tick in the setting and the profile.
  bool Save();
  // The sheet's OK: Save, then the identifiers go into the meeting. False keeps the page open.
  bool ApplyOk();

  // Clubs plus members collected at Load.
  int ChangeCount() const { return static_cast<int>(clubIds_.size() + members_.size()); }
  // "Modifiche: %d".
  std::string ChangeText() const;
  // "Mostra" and the changes "Esporta".
  bool ChangesEnabled() const { return ChangeCount() > 0; }

  // "Esporta" of the results: Save, the file name, the export of the matches, the message. The
  // meeting's stored identifiers are used, not those typed. The number of records, -1 on an
  // error, 0 when stopped.
  int ExportResults();
  // "Esporta" of the changes: the number of items written, 0 when stopped or nothing to write,
  // -1 on an error.
  int ExportChanges();
  // "Mostra".
  void ShowChanges(const ChangesViewer& viewer) const;

  // The changes file's text (CR LF) and the number of items in it.
  std::string ChangesText(int* count) const;
  // Writes the changes file atomically: the number of items written; 0 when there is nothing to
  // write (no file is made); -1 when the file cannot be written (an old one stays as it was).
  int WriteChangesFile(const std::string& path) const;

 private:
  CManifestazione* meeting_;
  const CDataBase* database_;
  const CSocieta* clubs_;
  std::vector<int32_t> clubIds_;
  std::vector<CMember*> members_;
};

}  // namespace qorn
