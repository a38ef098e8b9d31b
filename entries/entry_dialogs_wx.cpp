#include "entries/entry_dialogs_wx.h"

#include "ui/generic_dialogs.h"

namespace qorn {

namespace {

// The rows of a dialog that lists objects that describe themselves.
class CRowsInfo : public CInfoObj {
 public:
  explicit CRowsInfo(const CPropertyList& rows) : rows_(rows) {}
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

void CWxEntryDialogs::ShowWarnings(CGara&, CMember&, const CEntryWarningList&) {}

bool CWxEntryDialogs::RunSanctions(CMember&, int32_t*, std::string*) { return false; }

std::optional<double> CWxEntryDialogs::RunNewFee(double) { return std::nullopt; }

void CWxEntryDialogs::ShowInfo(const std::string& title, const CPropertyList& rows) {
  CRowsInfo info(rows);
  CDBInfoDlg dialog(parent_);
  dialog.SetTitleText(title);
  dialog.AddInfoObject(&info);
  dialog.ShowModal();
}

CEntriesPaneLinks MakeEntriesPaneLinks() { return {}; }

}  // namespace qorn
