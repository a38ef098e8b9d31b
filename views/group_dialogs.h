// The small modal dialogs of the phase views over their rules (views/group_dialogs_rules.h):
// "Scambio giocatori", the match order of a group, "Gestione veloce delle assenze nei gironi",
// "Esclusione dal turno successivo", "Sorteggio", "Quorum Set" and "Modifica Quorum Set". Each is
// made on the caller's stack over a rules object that the caller filled; after wxID_OK the caller
// reads the rules. The Press... functions are the buttons' actions (also called by tests); each
// returns true when the dialog ends with wxID_OK.
#pragma once

#include <wx/dialog.h>

#include <array>
#include <functional>
#include <optional>

#include "views/group_dialogs_rules.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxTextCtrl;

namespace qorn {

class CExchgDlg : public wxDialog {
 public:
  enum { kIdFirstPlayer = 1171, kIdGroup = 1169, kIdPlayers = 1170 };
  CExchgDlg(wxWindow* parent, CExchgRules& rules);

  bool PressOk();
  // A new choice in the drop-down refills the list.
  void ChooseGroup(int group);
  wxChoice* GroupCombo() const { return m_group; }
  wxListCtrl* PlayerList() const { return m_players; }
  wxTextCtrl* FirstPlayerEdit() const { return m_first; }

 private:
  void FillPlayers(int group);

  CExchgRules& m_rules;
  wxTextCtrl* m_first = nullptr;
  wxChoice* m_group = nullptr;
  wxListCtrl* m_players = nullptr;
};

class CMatchSwapDlg : public wxDialog {
 public:
  enum { kIdList = 1427, kIdUp = 1428, kIdDown = 1429 };
  // The rules are bound by the caller; unbound rules show an empty list and the template's
  // caption.
  CMatchSwapDlg(wxWindow* parent, CMatchSwapRules& rules);

  void PressUp();
  void PressDown();
  bool PressOk();
  wxListCtrl* List() const { return m_list; }

 private:
  void Move(bool up);
  void FillRow(int row);

  CMatchSwapRules& m_rules;
  wxListCtrl* m_list = nullptr;
};

class CQuickGAssenti : public wxDialog {
 public:
  enum { kIdList = 1473, kIdExclude = 1474 };
  CQuickGAssenti(wxWindow* parent, CQuickGAssentiRules& rules);

  bool PressOk();
  wxListCtrl* List() const { return m_list; }
  wxCheckBox* ExcludeCheck() const { return m_exclude; }

 private:
  CQuickGAssentiRules& m_rules;
  wxListCtrl* m_list = nullptr;
  wxCheckBox* m_exclude = nullptr;
};

class CNTExclusionDlg : public wxDialog {
 public:
  enum { kIdNone = 1577, kIdExclude = 1578, kIdDisqualify = 1579 };
  CNTExclusionDlg(wxWindow* parent, CNTExclusionRules& rules);

  bool PressOk();
  wxRadioButton* Radio(int choice) const { return m_radio[static_cast<size_t>(choice)]; }

 private:
  CNTExclusionRules& m_rules;
  std::array<wxRadioButton*, 3> m_radio{};
};

class CSorteggioGirone : public wxDialog {
 public:
  enum { kIdSeed = 1193, kIdGenerate = 1587 };
  CSorteggioGirone(wxWindow* parent, CSorteggioGironeRules& rules);

  void PressGenerate();
  bool PressOk();
  wxTextCtrl* SeedEdit() const { return m_seed; }

 private:
  CSorteggioGironeRules& m_rules;
  wxTextCtrl* m_seed = nullptr;
};

class CSetQurumModDlg : public wxDialog {
 public:
  enum { kIdFirstRadio = 1466 };
  CSetQurumModDlg(wxWindow* parent, CSetQurumModRules& rules);

  bool PressOk();
  wxRadioButton* Radio(int choice) const { return m_radio[static_cast<size_t>(choice)]; }

 private:
  CSetQurumModRules& m_rules;
  std::array<wxRadioButton*, 3> m_radio{};
};

class CSetQuroumDlg : public wxDialog {
 public:
  enum { kIdList = 1465, kIdModify = 1464 };
  // The rules are loaded from the quorum interface by the caller.
  CSetQuroumDlg(wxWindow* parent, CSetQuroumRules& rules);

  // How "Modifica" runs the companion dialog: given the preset choice (-1 none), the confirmed
  // choice or nothing. By default the companion dialog is shown modally; tests replace it.
  using ModifyRunner = std::function<std::optional<int>(int preset)>;
  void SetModifyRunner(ModifyRunner runner) { m_runModify = std::move(runner); }

  void PressModify();
  bool PressOk();
  wxListCtrl* List() const { return m_list; }

 private:
  void FillRow(int row);

  CSetQuroumRules& m_rules;
  wxListCtrl* m_list = nullptr;
  ModifyRunner m_runModify;
};

// The program's dialogs of the group view's commands, shown over parent (none: the
// application's top window).
class CWxGroupDialogs : public CGroupDialogs {
 public:
  explicit CWxGroupDialogs(wxWindow* parent) : m_parent([parent] { return parent; }) {}
  // The parent asked for each time a dialog opens (the view may not have its window yet when
  // its commands are made).
  explicit CWxGroupDialogs(std::function<wxWindow*()> parent) : m_parent(std::move(parent)) {}
  bool RunExchange(CExchgRules& rules) override;
  bool RunMatchOrder(CMatchSwapRules& rules) override;
  bool RunQuickAbsences(CQuickGAssentiRules& rules) override;
  bool RunExclusion(CNTExclusionRules& rules) override;
  bool RunSeed(CSorteggioGironeRules& rules) override;
  // The result entry's absence details ("Dettagli assenze") in pair mode.
  bool RunPairAbsence(CMember* pair, int* choice1, int* choice2) override;
  std::optional<CCheckPromptAnswer> RunCheckPrompt(const CCheckPromptRequest& request) override;
  bool RunMatchLogistics(CTMatch* match, const CTMatch* previous) override;
  bool RunMatchAssign(CMatchAssignRules& rules) override;

 private:
  wxWindow* Parent() const { return m_parent ? m_parent() : nullptr; }
  std::function<wxWindow*()> m_parent;
};

}  // namespace qorn
