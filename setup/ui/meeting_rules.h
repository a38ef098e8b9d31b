// The rules of the meeting sheet "Dettagli manifestazione": its page "Generale" (the six texts of
// the meeting) and its page "Gare" (the list of competitions, created, changed and deleted
// through the competition dialog), and what the sheet does with the meeting after OK.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qorn {

class CDettagliGaraRules;
class CGara;
class CGare;
class CManifestazione;
class CQornDoc;

// The texts of the page "Generale".
struct CManGeneralValues {
  static constexpr int kMaxCode = 7;
  static constexpr int kMaxDate = 50;
  static constexpr int kMaxOrganiser = 100;
  static constexpr int kMaxPlace = 50;
  static constexpr int kMaxName = 100;

  std::string code;
  std::string date;
  std::string organiser;
  std::string place;
  std::string name;
  std::string notes;

  void LoadFrom(const CManifestazione& meeting);
  void StoreTo(CManifestazione& meeting) const;
};

// Runs the competition dialog over preset rules: true after OK (the rules then hold the
// confirmed values). The window layer shows CDettagliGara; tests drive the rules.
using CompetitionDialogRunner = std::function<bool(CDettagliGaraRules&)>;

class CGaraDefRules {
 public:
  static constexpr const char* kNothingSelected = "Nessun elemento selezionato";
  static constexpr const char* kInternalError =
      "Errore interno, possibile malfunzionamento del programma !";

  // The columns of the list: "ID", "Nome", "Data", "Stato".
  enum Column : int { kIdColumn, kNameColumn, kDateColumn, kStatusColumn, kColumnCount };
  // One row of the list: its cells in the order of the columns, the status (for the colour) and
  // the competition.
  struct Row {
    std::vector<std::string> cells;
    int status = 0;
    CGara* gara = nullptr;
  };

  explicit CGaraDefRules(CGare* gare) : m_gare(gare) {}

  static const std::vector<std::string>& ColumnTitles();
  // The rows of every competition in collection order.
  std::vector<Row> Rows() const;
  Row RowOf(int index) const;
  // The text colour of a status, as 0xRRGGBB.
  static uint32_t StatusColour(int status);

  // "Nuova gara": true when a competition was added (the sheet becomes cancel-to-close).
  bool NewGara(const CompetitionDialogRunner& run);
  // "Modifica gara" on the row (-1: none selected): true when the competition was changed.
  bool ModifyGara(int row, const CompetitionDialogRunner& run);
  // "Elimina gara" on the row: true when the competition was deleted.
  bool DeleteGara(int row);

  bool ThirdPlaceSwitched() const { return m_thirdPlaceSwitched; }
  bool Deleted() const { return m_deleted; }

 private:
  CGara* GaraAt(int row) const;

  CGare* m_gare;
  bool m_thirdPlaceSwitched = false;
  bool m_deleted = false;
};

inline constexpr const char* kDependenciesRebuiltText =
    "Possibile inconsistenza dati interna relativa alla dipendenza gare.\n"
    "Riattivata l'opzione di calcolo automatico della dipendenza per ovviare al problema.";
inline constexpr const char* kDependenciesBrokenText =
    "Errore interno del programma #491.\n"
    "Possibile corruzione dati, si consiglia di ricaricare dall'ultimo salvataggio.";

// Gives every dependency link the position of its competition. When a link names no competition
// of the meeting, the automatic dependencies option is switched on and the links are computed
// again from the types and relinked: 1 (said with kDependenciesRebuiltText) when that mended
// them, -1 (kDependenciesBrokenText, error icon) when it did not; 0 when every link was sound.
int RelinkMeetingDependencies(CManifestazione& meeting);

// After OK of the meeting sheet: the document is marked modified, the texts and the automatic
// dependencies option go back into the meeting (with the option on, every dependency is computed
// again), the links are relinked (RelinkMeetingDependencies) and the views are updated with hint 2,
// or 3 after a deletion, plus 0x80 after a switched third-place final. Returns the hint.
int ApplyMeetingSheet(CQornDoc& doc, const CManGeneralValues& general, bool autoDependencies,
                      const CGaraDefRules& competitions);

}  // namespace qorn
