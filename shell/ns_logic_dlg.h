// The dialogs of the entry file commands. The renumbering options dialog "Assegnazione numeri di
// schiena": the first number, the order in which the numbers are handed out and whether players who
// have one keep it. Its rules are CNSLogicRules; the command that opens it is OnReassignBibNumbers.
#pragma once

#include <wx/dialog.h>

#include "exchange/entries_csv.h"
#include "exchange/exchange_commands.h"

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;

namespace qorn {

class CNSLogicDlg : public wxDialog {
 public:
  CNSLogicDlg(wxWindow* parent, CNSLogicRules& rules);

  // Takes the controls' values into the rules and closes with OK.
  bool PressOk();
  wxSpinCtrl* StartNumber() const { return start_; }
  wxChoice* Criterion() const { return criterion_; }
  wxCheckBox* KeepExisting() const { return keep_; }

 private:
  void ShowEnabling();

  CNSLogicRules& rules_;
  wxSpinCtrl* start_ = nullptr;
  wxChoice* criterion_ = nullptr;
  wxCheckBox* keep_ = nullptr;
};

// The competition details dialog, opened by the entries import for each competition it creates:
// preset with the competition the import made, its values written back on OK.
class CWxGaraCreationDialog : public CGaraCreationDialog {
 public:
  explicit CWxGaraCreationDialog(wxWindow* parent) : parent_(parent) {}
  bool Run(const CGaraCreationRequest& request, CGara& gara) override;

 private:
  wxWindow* parent_;
};

// Opens the dialog modally over the parent.
class CWxNSLogicDialog : public CNSLogicDialog {
 public:
  explicit CWxNSLogicDialog(wxWindow* parent) : parent_(parent) {}
  bool Run(CNSLogicRules& rules) override;

 private:
  wxWindow* parent_;
};

}  // namespace qorn
