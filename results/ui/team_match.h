// The team-match dialog "Incontro a squadre" (CMatchNewSQ) and its line-up dialog "Composizione
// incontro" (CPLTeamAssignDlg). Their rules are in results/team_match_rules.h; these classes
// only lay out the controls and move values between them and the rules.
//
//   CMatchNewSQ dlg(parent);               // or through CMatchBase::CreateResultDialog
//   dlg.LoadFromMatch(&tie);
//   if (dlg.DoModal() == 1) dlg.StoreToMatch(&tie);
//
// "Seleziona" opens CPLTeamAssignDlg; "Risultato" opens CMatchNew over a copy of the sub-match
// (number offset 1, "Assente" not allowed).
#pragma once

#include <wx/dialog.h>

#include <array>

#include "results/ui/match_base.h"
#include "results/ui/team_match_rules.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CPLTeamAssignDlg : public wxDialog {
 public:
  enum {
    kIdFirstPlayer1 = 1411,
    kIdFirstPlayer2 = 1412,
    kIdSecondPlayer1 = 1413,
    kIdSecondPlayer2 = 1414,
  };
  // The rules carry the teams and the preset choices; after OK they hold the chosen ones.
  CPLTeamAssignDlg(wxWindow* parent, CPLTeamAssignRules& rules);

  bool TransferDataToWindow() override;

 private:
  void OnOK(wxCommandEvent& event);

  CPLTeamAssignRules& m_rules;
  wxChoice* m_choice[4] = {};
};

// Runs the line-up dialog over the rules, modally; true when confirmed.
bool RunTeamAssignDialog(wxWindow* parent, CPLTeamAssignRules& rules);
// Runs the result dialog of a single or doubles match (CMatchNew) over subMatch, modally, with
// the number offset and "Assente" allowed or not; true when confirmed, the result in subMatch.
bool RunSubMatchDialog(wxWindow* parent, CTMatch& subMatch, int numberOffset, bool absenceAllowed);

class CMatchNewSQ : public wxDialog, public CMatchBase {
 public:
  enum {
    kIdFinalResult = 1406,
    kIdPresent1 = 1407,
    kIdPresent2 = 1408,
    kIdValidate = 1412,
    kIdLeftName = 1418,
    kIdRightName = 1419,
    kIdLogic0 = 1420,
    kIdLogic1 = 1421,
    kIdLiveScore = 1529,
    kIdWinnerLeft = 1584,
    kIdWinnerRight = 1585,
  };
  // The controls of row r (0..4).
  static int LineUpId(int r) { return 1193 + 2 * r; }
  static int ScoreId(int r) { return 1194 + 2 * r; }
  static int SelectId(int r) { return 1396 + 2 * r; }
  static int ResultId(int r) { return 1397 + 2 * r; }
  static int DetailId(int r) { return 1413 + r; }
  static int LabelId(int r);

  explicit CMatchNewSQ(wxWindow* parent = nullptr);

  // ---- CMatchBase ----
  int DoModal() override;
  int StoreToMatch(CTMatch* target) override { return m_rules.StoreToMatch(target); }
  int LoadFromMatch(const CTMatch* source) override;

  // The dialogs of a sub-match: CPLTeamAssignDlg and CMatchNew by default; tests put scripted
  // ones in their place.
  void SetLineUpChooser(CMatchNewSQRules::LineUpChooser chooser);
  void SetSubMatchEditor(CMatchNewSQRules::SubMatchEditor editor);
  CMatchNewSQRules& Rules() { return m_rules; }

  bool TransferDataToWindow() override;

 private:
  void ShowRules();
  void OnCheck(wxCommandEvent& event);
  void OnLogic(wxCommandEvent& event);
  void OnWinner(wxCommandEvent& event);
  void OnSelect(wxCommandEvent& event);
  void OnResult(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  CMatchNewSQRules m_rules;
  bool m_opened = false;
  wxTextCtrl* m_leftName = nullptr;
  wxTextCtrl* m_rightName = nullptr;
  wxRadioButton* m_winner[2] = {};
  wxCheckBox* m_present[2] = {};
  wxCheckBox* m_validate = nullptr;
  wxCheckBox* m_live = nullptr;
  wxRadioButton* m_logic[2] = {};
  std::array<wxStaticText*, CMatchNewSQRules::kRows> m_label{};
  std::array<wxTextCtrl*, CMatchNewSQRules::kRows> m_lineUp{};
  std::array<wxButton*, CMatchNewSQRules::kRows> m_select{};
  std::array<wxButton*, CMatchNewSQRules::kRows> m_result{};
  std::array<wxTextCtrl*, CMatchNewSQRules::kRows> m_score{};
  std::array<wxStaticText*, CMatchNewSQRules::kRows> m_detail{};
  wxTextCtrl* m_finalResult = nullptr;
  wxButton* m_ok = nullptr;
};

}  // namespace qorn
