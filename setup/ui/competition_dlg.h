// The competition dialog "Nuova gara / Modifica gara". Its rules and values are a
// CDettagliGaraRules that the caller presets (and loads from a competition) before ShowModal and
// reads back (StoreToGara) after wxID_OK; the window only lays out the controls and moves values
// between them and the rules.
#pragma once

#include <wx/dialog.h>

#include "setup/ui/competition_rules.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxOwnerDrawnComboBox;

namespace qorn {

class CDettagliGara : public wxDialog {
 public:
  static constexpr const char* kNotesHint =
      "Tenere premuto SHIFT e premere invio per andare a capo";

  // Runs the rules' opening and shows the values.
  CDettagliGara(wxWindow* parent, CDettagliGaraRules& rules);

  // The buttons' actions (also called by tests).
  bool PressOk();
  bool PressCancel();
  // "^": the quick selection; "Avanzate": the local option sheet.
  void PressQuickSelect();
  void PressAdvanced();

  wxTextCtrl* NameEdit() const { return m_name; }
  wxCheckBox* CopyNameCheck() const { return m_copyName; }
  wxTextCtrl* SiglaEdit() const { return m_sigla; }
  wxTextCtrl* SeedsEdit() const { return m_seeds; }
  wxTextCtrl* DateEdit() const { return m_date; }
  wxTextCtrl* NotesEdit() const { return m_notes; }
  // The catalogue holds several hundred types: a combo whose rows are drawn by the program opens
  // far faster than the toolkit's own.
  wxOwnerDrawnComboBox* TypeCombo() const { return m_type; }
  wxChoice* FormulaCombo() const { return m_formula; }
  wxChoice* TopCombo() const { return m_top; }
  wxChoice* GroupSizeCombo() const { return m_groupSize; }
  wxStaticText* SeedsLabel() const { return m_seedsLabel; }
  wxCheckBox* ThirdPlaceCheck() const { return m_thirdPlace; }
  wxCheckBox* ClubPointsCheck() const { return m_clubPoints; }
  wxCheckBox* ConsolationCheck() const { return m_consolation; }

 private:
  // Controls to rules and rules to controls.
  void ReadControls();
  void ShowRules();
  void OnNotesKey(wxKeyEvent& event);

  CDettagliGaraRules& m_rules;
  wxTextCtrl* m_name = nullptr;
  wxCheckBox* m_copyName = nullptr;
  wxTextCtrl* m_fee = nullptr;
  wxOwnerDrawnComboBox* m_type = nullptr;
  wxButton* m_quick = nullptr;
  wxTextCtrl* m_sigla = nullptr;
  wxTextCtrl* m_date = nullptr;
  wxChoice* m_formula = nullptr;
  wxChoice* m_top = nullptr;
  wxChoice* m_groupSize = nullptr;
  wxStaticText* m_seedsLabel = nullptr;
  wxTextCtrl* m_seeds = nullptr;
  wxCheckBox* m_thirdPlace = nullptr;
  wxCheckBox* m_clubPoints = nullptr;
  wxCheckBox* m_consolation = nullptr;
  wxTextCtrl* m_notes = nullptr;
};

class CGaraDefValsDlg;
class CGaraMiscParamsDlg;
class CGaraSquadraSubTypeDlg;
class CGaraTabelloneSubDlg;
class CGaraTopXSubDlg;
class CPropertySheet;

// The local option sheet "Preferenze locali" of a competition dialog: its pages built and preset
// from the rules; TakeBack gives the pages' values back to the rules after OK.
class CLocalOptionsSheet {
 public:
  CLocalOptionsSheet(wxWindow* parent, CDettagliGaraRules& rules);
  ~CLocalOptionsSheet();
  CPropertySheet& Sheet() { return *m_sheet; }
  void TakeBack();

  CGaraDefValsDlg* General() const { return m_general; }
  CGaraSquadraSubTypeDlg* Teams() const { return m_teams; }
  CGaraTabelloneSubDlg* Draw() const { return m_draw; }
  CGaraTopXSubDlg* TopX() const { return m_topx; }
  CGaraMiscParamsDlg* Misc() const { return m_misc; }

 private:
  CDettagliGaraRules& m_rules;
  CGaraLocalOptions m_in;
  CPropertySheet* m_sheet = nullptr;
  CGaraDefValsDlg* m_general = nullptr;
  CGaraSquadraSubTypeDlg* m_teams = nullptr;
  CGaraTabelloneSubDlg* m_draw = nullptr;
  CGaraTopXSubDlg* m_topx = nullptr;
  CGaraMiscParamsDlg* m_misc = nullptr;
};

// Runs the local option sheet of the rules' selected type (nothing without one): true after OK
// (the values are then back in the rules).
bool RunLocalOptionsSheet(wxWindow* parent, CDettagliGaraRules& rules);

}  // namespace qorn
