#include "database/ui/pane_dialogs.h"

#include <wx/window.h>

#include "database/ui/club_dialogs.h"
#include "database/ui/doubles_list_dlg.h"
#include "database/ui/entry_dialogs.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"

namespace qorn {

namespace {

class CPaneDialogs : public CDatabaseCommandDialogs {
 public:
  CPaneDialogs(wxWindow* parent, CQornDoc* doc) : parent_(parent), doc_(doc) {}

  WarnAnswer ShowWarnings(CGara& gara, const CMember* member,
                          const CEntryWarningList& warnings) override {
    CWarnDlg dialog(parent_);
    dialog.SetGara(&gara);
    dialog.SetMember(member);
    dialog.SetWarnings(warnings);
    dialog.ShowModal();
    switch (dialog.GetOutcome()) {
      case CWarnOutcome::kEnter:
        return WarnAnswer::kEnter;
      case CWarnOutcome::kDontEnter:
        return WarnAnswer::kSkip;
      default:
        return WarnAnswer::kCancel;
    }
  }
  bool EditNewPair(CGara&, CPairData&) override { return false; }
  bool ConfirmExistingPair(CGara& gara, CMember*, double* fee) override {
    *fee = gara.GetDefaultFee();
    return true;
  }
  bool ChooseExistingPairs(CGara& gara, std::vector<CMember*>* chosen) override {
    CListaDoppiDlg dialog(parent_);
    dialog.SetTargetGara(&gara);
    dialog.Extract(&doc_->Meeting(), 1);
    dialog.FillPairList();
    if (dialog.ShowModal() != wxID_OK) return false;
    *chosen = dialog.GetChosenPairs();
    return true;
  }
  std::optional<int> ChoosePlaceholder(
      const std::string& memberName,
      const std::vector<std::pair<int, CMember*>>& placeholders) override {
    CPlaceHolderReplaceDlg dialog(parent_);
    dialog.SetPlayerText(memberName);
    dialog.SetPlaceholders(placeholders);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetChosen();
  }
  bool RunPlayerCard(CMember&, CardUse) override { return false; }
  bool RunClubDialog(CSocietaDlgRules& rules) override {
    return qorn::RunClubDialog(parent_, rules);
  }

 private:
  wxWindow* parent_;
  CQornDoc* doc_;
};

}  // namespace

std::unique_ptr<CDatabaseCommandDialogs> MakePaneDialogs(wxWindow* parent, CQornDoc* doc) {
  return std::make_unique<CPaneDialogs>(parent, doc);
}

CPlayerInfoServices PlayerInfoServices() { return {}; }

}  // namespace qorn
