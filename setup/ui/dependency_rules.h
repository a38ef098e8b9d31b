// The rules of the page "Dipendenze" of the meeting sheet (which competitions a competition
// depends on, ticked by hand or computed from the types) and of the dialog "Iscrizione dei
// vincitori alla gara successiva" with its command "Iscrizione automatica vincitori", which
// enters the best placed players of a competition into one that depends on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qorn {

class CGara;
class CGare;
class CMember;
class CQornDoc;

class CDependencesRules {
 public:
  static constexpr const char* kTitle = "Dipendenze";
  static constexpr const char* kCircular =
      "Impossibile effettuare l'operazione, perche' verrebbe a formarsi una catena circolare di "
      "dipendenze";

  // The columns of the list: "Nome", "Data".
  enum Column : int { kNameColumn, kDateColumn };
  struct ListRow {
    std::string name;
    std::string date;
    CGara* gara = nullptr;
    bool checked = false;
  };

  // cancelToClose is called whenever the page has changed the meeting (the sheet can no longer
  // undo it).
  CDependencesRules(CGare* gare, bool automatic, std::function<void()> cancelToClose = {});

  // The opening: the automatic rule, then the combo's selection.
  void Open();
  // Each time the page becomes active.
  void OnSetActive();
  // A click on "Calcola automaticamente le dipendenze".
  void SetAutomatic(bool on);
  bool Automatic() const { return m_automatic; }
  // The dependent-competition combo changed.
  void SelectCombo(int row);
  // The check box of a list row changed: false when the change was refused (the row keeps its
  // state): a tick that would close a circle, and any change while the list is disabled (the
  // dependencies computed from the types).
  bool SetChecked(int row, bool checked);

  const std::vector<std::string>& ComboRows() const { return m_comboRows; }
  int ComboRow() const { return m_comboRow; }
  const std::vector<ListRow>& ListRows() const { return m_listRows; }
  CGara* Shown() const { return m_shown; }
  bool ListEnabled() const { return m_listEnabled; }
  bool ComboEnabled() const { return m_comboEnabled; }
  bool BoxEnabled() const { return m_boxEnabled; }

 private:
  void AutomaticRule();
  void FillCombo();
  void FillList();

  CGare* m_gare;
  bool m_automatic;
  std::function<void()> m_cancelToClose;
  CGara* m_shown = nullptr;
  std::vector<std::string> m_comboRows;
  std::vector<CGara*> m_comboGare;
  int m_comboRow = -1;
  std::vector<ListRow> m_listRows;
  bool m_listEnabled = true;
  bool m_comboEnabled = true;
  bool m_boxEnabled = true;
};

// The order the automatic entry uses at equal placing (0 draw position, 1 points, 2 random):
// program-wide, 1 when the program starts.
int AutoEntryOrder();
void SetAutoEntryOrder(int order);

class CIscAutoRules {
 public:
  static constexpr const char* kTitle = "Iscrizione dei vincitori alla gara successiva";
  static constexpr const char* kManualRow = "<selezione manuale>";

  struct Candidate {
    bool selectedByHand = false;
    int placing = 0;
    CMember* member = nullptr;
    int drawKey = -1;
    int pointsKey = -1;
  };
  // The columns of the list: "Pos", the name (NameColumnTitle), "Pts".
  enum Column : int { kPositionColumn, kNameColumn, kPointsColumn };
  struct ListRow {
    std::string position;
    std::string name;
    std::string points;
    bool entered = false;
    Candidate* candidate = nullptr;
  };

  void SetSource(CGara* source) { m_source = source; }
  CGara* Source() const { return m_source; }
  void SetTopQualifierSource(bool on) { m_topSource = on; }
  void AddTarget(CGara* gara) { m_targets.push_back(gara); }
  // Appends a row; a placing of 3 marks a single third place. The number of candidates.
  int AddCandidate(int placing, CMember* member);
  // The knock-out flags from the source, then the sort keys of every row.
  void PrepareKeys();
  // The opening: limits, the initial choice, the list.
  void Open();

  static std::vector<std::string> OrderRows();
  std::vector<std::string> LimitRows() const;
  std::vector<std::string> TargetRows() const;
  const std::vector<ListRow>& ListRows() const { return m_rows; }
  const std::vector<int>& Limits() const { return m_limits; }
  int LimitRow() const { return m_limitRow; }
  int OrderComboRow() const { return m_orderComboRow; }
  int TargetRow() const { return m_targetRow; }
  bool ManualMode() const { return m_limitRow >= static_cast<int>(m_limits.size()); }
  bool KnockoutPlacings() const { return m_knockout; }
  bool SingleThirdPlace() const { return m_singleThird; }
  bool NoEntryFee() const { return m_noFee; }
  void SetNoEntryFee(bool on) { m_noFee = on; }
  // "Giocatore" for a singles source, else "Team".
  std::string NameColumnTitle() const;

  void SetLimitRow(int row);
  // The order combo changed: the program-wide order follows.
  void SetOrderRow(int row);
  void SetTargetRow(int row);
  // Manual mode: the check box of a list row.
  void SetManualCheck(int listRow, bool on);
  // "%d/%d", or "<error>" without a target.
  std::string CountLabel() const;

  CGara* GetTarget() const;
  std::vector<CMember*> GetSelected() const;
  double GetEntryFee() const;

 private:
  void ComputeFlags();
  void FillList();
  bool IsShared(int placing) const;

  CGara* m_source = nullptr;
  bool m_topSource = false;
  bool m_noFee = true;
  int m_limitRow = 0;
  int m_targetRow = 0;
  int m_orderComboRow = 2;
  bool m_singleThird = false;
  bool m_knockout = false;
  bool m_flagsKnown = false;
  std::vector<Candidate> m_candidates;
  std::vector<int> m_limits;
  std::vector<CGara*> m_targets;
  std::vector<ListRow> m_rows;
};

// Whether the automatic entry of winners may run: a competition is selected and its opening round
// is decided.
bool CanAutoEnterWinners(const CQornDoc& doc);
// Runs the dialog over prepared rules: true after OK.
using AutoEntryDialogRunner = std::function<bool(CIscAutoRules&)>;
// "Iscrizione automatica vincitori" on the selected competition: the checks, the dialog and the
// entries. Returns the number of members entered (0 when nothing was done).
int RunAutoEnterWinners(CQornDoc& doc, const AutoEntryDialogRunner& run);

}  // namespace qorn
