// The windows of the match logistics over their rules (logistics/ui/match_logistics_rules.h):
// "Incontro #%d" (CLogisticaIncontro), the table, day, start and duration of one match, and
// "Prospetto orari" (CPreviwOrari), the schedule preview with "Modifica", "Accetta" and
// "Rifiuta". Each is made on the caller's stack over rules that the caller filled; after wxID_OK
// the caller reads the rules. The Press... functions are the buttons' actions (also called by
// tests); each returns true when the dialog ends with wxID_OK.
#pragma once

#include <wx/dialog.h>

#include "logistics/ui/match_logistics_rules.h"

class wxCheckBox;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CLogisticaIncontro : public wxDialog {
 public:
  enum {
    kIdTable = 1193,
    kIdTime = 1194,
    kIdDate = 1195,
    kIdFirst = 1196,
    kIdSecond = 1197,
    kIdDuration = 1320,
    kIdValidate = 1392
  };
  CLogisticaIncontro(wxWindow* parent, CLogisticaIncontroRules& rules);

  // A click on "Convalida ...": the edits are enabled exactly while it is checked.
  void ToggleValidate(bool on);
  bool PressOk();

  wxTextCtrl* TableEdit() const { return m_table; }
  wxTextCtrl* DateEdit() const { return m_date; }
  wxTextCtrl* TimeEdit() const { return m_time; }
  wxTextCtrl* DurationEdit() const { return m_duration; }
  wxCheckBox* ValidateCheck() const { return m_validate; }

 private:
  void UpdateEnabling();

  CLogisticaIncontroRules& m_rules;
  wxTextCtrl* m_table = nullptr;
  wxTextCtrl* m_date = nullptr;
  wxTextCtrl* m_time = nullptr;
  wxTextCtrl* m_duration = nullptr;
  wxCheckBox* m_validate = nullptr;
};

// Loads match (the table, day and start of previous when match has no table and previous has
// one), shows "Incontro #%d" modally and, after OK, stores the dialog's values into match: true
// then. Nothing changes on Cancel.
bool RunMatchLogistics(wxWindow* parent, CTMatch* match, const CTMatch* previous);

class CPreviwOrari : public wxDialog {
 public:
  enum { kIdList = 1226, kIdModify = 1227, kIdFirstStart = 1234, kIdLastStart = 1235 };
  CPreviwOrari(wxWindow* parent, CPreviwOrariRules& rules);

  // "Modifica": the single-match dialog on the first selected planned copy; its row and the
  // first and last start are shown again after OK.
  void PressModify();
  bool PressAccept();
  // How "Modifica" runs the single-match dialog (by default modally over this dialog).
  void SetMatchEditor(CPreviwOrariRules::MatchEditor editor) { m_editor = std::move(editor); }

  wxListCtrl* List() const { return m_list; }
  wxStaticText* FirstStart() const { return m_first; }
  wxStaticText* LastStart() const { return m_last; }

 private:
  void FillList();
  void SetRowTexts(int row);
  void UpdateFirstLast();

  CPreviwOrariRules& m_rules;
  CPreviwOrariRules::MatchEditor m_editor;
  wxListCtrl* m_list = nullptr;
  wxStaticText* m_first = nullptr;
  wxStaticText* m_last = nullptr;
};

// Shows the plan modally: true when it was accepted ("Accetta").
bool RunSchedulePreview(wxWindow* parent, CPreviwOrariRules& rules);

}  // namespace qorn
