// The rules of the medal table's dialog ("Medagliere") and of the entry-fee statement's dialogs
// ("Visualizzazione costi", "Proprieta export costi in PDF"), without a screen: what the lists
// show, the export and its questions, the settings they keep. The windows (medals_dlg.h) only lay
// out and bind controls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rankings/fees.h"
#include "rankings/medal_table.h"

namespace qorn {

class CManifestazione;
class CSocieta;

// ---- Medal table ----

inline constexpr const char* kMedalExportFilter =
    "Medagliere file Pdf (*.pdf)|*.pdf|Medaglie file di testo (*.txt)|*.txt||";
// What the file holds, in the name the save dialog proposes after the meeting's.
inline constexpr const char* kMedalContents = "Medagliere";
inline constexpr const char* kMedalUnknownFormat =
    "Richiesto formato file sconosciuto. Impossibile procedere";
inline constexpr const char* kMedalShowSaved = "Visualizzare il file salvato ?";
// "%d": the writer's result.
inline constexpr const char* kMedalSaveFailed = "Salvataggio non riuscito, codice errore: %d";

// The clubs list of the medal table: "Cod.", "Societa'", "Oro", "Argento", "Bronzo", "Totale".
enum MedalClubColumn : int {
  kMedalCodeColumn,
  kMedalClubColumn,
  kMedalGoldColumn,
  kMedalSilverColumn,
  kMedalBronzeColumn,
  kMedalTotalColumn,
  kMedalClubColumnCount
};
// The details list: "M." (the medal), "Val" (its share), "Giocatore", "Gara".
enum MedalDetailColumn : int {
  kMedalKindColumn,
  kMedalValueColumn,
  kMedalPlayerColumn,
  kMedalCompetitionColumn,
  kMedalDetailColumnCount
};

struct CMedalClubLine {
  int32_t club = 0;
  std::array<std::string, kMedalClubColumnCount> texts;  // in the order of the columns
};
struct CMedalDetailLine {
  std::array<std::string, kMedalDetailColumnCount> texts;  // in the order of the columns
};

class CMedalistRules {
 public:
  // Reads "Settings"/CSColumnOrder; the destructor writes it back.
  CMedalistRules();
  ~CMedalistRules();
  CMedalistRules(const CMedalistRules&) = delete;
  CMedalistRules& operator=(const CMedalistRules&) = delete;

  void SetMeeting(CManifestazione* meeting) { m_meeting = meeting; }
  void SetClubs(const CSocieta* clubs) { m_ranker.SetClubs(clubs); }

  // Runs the ranking once (under the busy cursor) and sets the ready flag; later calls do nothing.
  void RunRanking();
  bool IsReady() const { return m_ready; }

  std::vector<CMedalClubLine> ClubLines() const;
  // The medals of a club, as the details list shows them.
  std::vector<CMedalDetailLine> DetailLines(int32_t club) const;

  // "Export": the save dialog, the file, the questions. The writer's result (0 or less on failure
  // or refusal), 0 when cancelled.
  int Export();

  CMedalRanker& Ranker() { return m_ranker; }
  int GetColumnOrder() const { return m_columnOrder; }

 private:
  CManifestazione* m_meeting = nullptr;
  CMedalRanker m_ranker;
  bool m_ready = false;
  int m_columnOrder = 1;
};

// ---- Entry-fee statement ----

inline constexpr const char* kFeesExportFilter =
    "File PDF (*.pdf)|*.pdf|Comma Separated Values (*.csv)|*.csv||";
inline constexpr const char* kFeesContents = "Tabella dei costi";
inline constexpr const char* kFeesComputeFailed =
    "Errore nel calcolo costi. Risultati non attendibili. Codice: %d";
inline constexpr const char* kFeesBadExtension = "L'estensione del file deve essere .PDF o .CSV";
inline constexpr const char* kFeesExported = "Tabella dei costi esportata correttamente";
inline constexpr const char* kFeesSaveFailed = "Errore nel salvataggio del file";

// The team competitions of the meeting (type kind 3).
int CountTeamCompetitions(const CManifestazione& meeting);
// The notice shown before the statement when the meeting has team competitions; the count.
int ShowTeamCompetitionsNotice(const CManifestazione& meeting);

// The three lists of the entry-fee statement: the club's code, the player's or the
// competition's id first, then the name, then the fee ("Quota").
enum FeeListColumn : int { kFeeIdColumn, kFeeNameColumn, kFeeAmountColumn, kFeeColumnCount };

struct CFeeLine {
  std::array<std::string, kFeeColumnCount> texts;  // in the order of the columns
};

class CCostiRules : public CCostiBox {
 public:
  void SetMeeting(CManifestazione* meeting) { m_meeting = meeting; }
  void SetClubs(const CSocieta* clubs) { m_clubs = clubs; }

  // Loads the settings and computes; a failed computation is told and its figures kept. The
  // computation's result.
  int Init();
  void LoadSettings();
  // "Chiudi": the two settings are stored.
  void SaveSettings() const;

  // Clubs with a total, by name; the club codes of the rows in ClubCodes().
  std::vector<CFeeLine> ClubLines() const;
  std::vector<int32_t> ClubCodes() const;
  std::string TotalText() const;
  // The players of a club with a total other than 0 (and, for GaraLines, their index among them).
  std::vector<CFeeLine> PlayerLines(int32_t club) const;
  std::vector<CFeeLine> GaraLines(int32_t club, int playerRow) const;
  // Every line the players' list and the competitions' list can show, over all the clubs and
  // their players: what the window sizes their columns on.
  std::vector<CFeeLine> AllPlayerLines() const;
  std::vector<CFeeLine> AllGaraLines() const;

  int GetTableType() const { return m_tableType; }
  void SetTableType(int type) { m_tableType = type; }
  bool GetCommaSetting() const { return m_comma; }
  void SetCommaSetting(bool on) { m_comma = on; }

  // "Proprietà PDF/CSV": the editor gets copies and true after "Conferma".
  using PropertiesEditor = std::function<bool(int* tableType, bool* comma)>;
  void SetPropertiesEditor(PropertiesEditor editor) { m_editor = std::move(editor); }
  void EditProperties();

  // "Salva PDF/CSV": 1 written, 0 cancelled, below 0 refused or failed (told).
  int Save();

 private:
  std::vector<const CPlayerFees*> ShownPlayers(int32_t club) const;
  static void AppendGaraLines(const CPlayerFees& player, std::vector<CFeeLine>* lines);

  CManifestazione* m_meeting = nullptr;
  const CSocieta* m_clubs = nullptr;
  int m_tableType = 0;
  bool m_comma = true;
  PropertiesEditor m_editor;
};

}  // namespace qorn
