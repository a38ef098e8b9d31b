/*
 * Shows the entry dialogs as modal wx windows, built on the stack with parent_ as their parent.
 * Values are loaded before ShowModal; where a dialog can change them, they are read back only
 * after wxID_OK, so a cancelled dialog leaves the caller's data as it was.
 */
#include "entries/entry_dialogs_wx.h"

#include <wx/dialog.h>

#include "database/ui/entry_dialogs.h"
#include "ui/generic_dialogs.h"

namespace qorn {

namespace {

// The rows of a dialog that lists objects that describe themselves.
class CRowsInfo : public CInfoObj {
 public:
  explicit CRowsInfo(const CPropertyList& rows) : rows_(rows) {}
  // Appends to the list without clearing it and returns how many rows this object added, not the
  // list's new length.
  int GetInfo(CPropertyList* list, int) const override {
    list->insert(list->end(), rows_.begin(), rows_.end());
    return static_cast<int>(rows_.size());
  }

 private:
  CPropertyList rows_;
};

}  // namespace

std::unique_ptr<CMemberDialogRun> CWxEntryDialogs::MakePairDialog(const CPairDialogSetup&) {
  return nullptr;
}

std::unique_ptr<CMemberDialogRun> CWxEntryDialogs::MakeEntryCard(CSocieta*, CMember&, double) {
  return nullptr;
}

void CWxEntryDialogs::ShowWarnings(CGara& gara, CMember& member,
                                   const CEntryWarningList& warnings) {
  CWarnDlg dialog(parent_);
  dialog.SetViewMode(true);
  dialog.SetGara(&gara);
  dialog.SetMember(&member);
  dialog.SetWarnings(warnings);
  dialog.ShowModal();
}

// code and notes work both ways: they must hold the current values on entry and are overwritten
// only on OK.
bool CWxEntryDialogs::RunSanctions(CMember& member, int32_t* code, std::string* notes) {
  CSanzioniDlg dialog(parent_);
  dialog.LoadFromEntry(&member, *code, *notes);
  if (dialog.ShowModal() != wxID_OK) return false;
  dialog.StoreToEntry(code, notes);
  return true;
}

std::optional<double> CWxEntryDialogs::RunNewFee(double fee) {
  CNuovaQuotaDlg dialog(parent_);
  dialog.SetFee(fee);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetFee();
}

void CWxEntryDialogs::ShowInfo(const std::string& title, const CPropertyList& rows) {
  // Declared before the dialog, so it is destroyed after it; the dialog is given its address.
  CRowsInfo info(rows);
  CDBInfoDlg dialog(parent_);
  dialog.SetTitleText(title);
  dialog.AddInfoObject(&info);
  dialog.ShowModal();
}

CEntriesPaneLinks MakeEntriesPaneLinks() { return {}; }

}  // namespace qorn
