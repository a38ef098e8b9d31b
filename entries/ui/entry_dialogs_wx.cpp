/*
 * Puts the entry dialogs behind the interface that the entries pane's commands use, so those
 * commands need no window class. Two dialogs are wrapped in run objects that own their window: the
 * caller runs one, reads name and fee, stores into a member, and may run it again. The other
 * dialogs live for a single call and hand back their values only after OK. The link functions at
 * the end let the pane drive its components panel through plain wxWindow pointers, casting back on
 * each call.
 */
#include "entries/ui/entry_dialogs_wx.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "database/ui/entry_dialogs.h"
#include "database/ui/player_card.h"
#include "database/ui/team_dialogs.h"
#include "ui/generic_dialogs.h"

namespace qorn {

namespace {

// The rows of a dialog that lists objects that describe themselves.
class CRowsInfo : public CInfoObj {
 public:
  // The rows are copied, so the object does not depend on the caller's list staying alive.
  explicit CRowsInfo(const CPropertyList& rows) : rows_(rows) {}
  int GetInfo(CPropertyList* list, int) const override {
    // Rows are appended, so whatever the list already holds stays in front; the return value
    // counts only the rows added here.
    list->insert(list->end(), rows_.begin(), rows_.end());
    return static_cast<int>(rows_.size());
  }

 private:
  CPropertyList rows_;
};

// The pair or team dialog; shown again it keeps what was typed.
class CPairDialogRun : public CMemberDialogRun {
 public:
  CPairDialogRun(wxWindow* parent, const CPairDialogSetup& setup) : dialog_(parent) {
    dialog_.SetRegistry(setup.clubs);
    dialog_.EnableClubChoice(setup.clubChoice);
    // With a member to load from, name and id come from that member and the ones in the setup are
    // ignored. The fee is taken from the setup in both cases.
    if (setup.loadFrom != nullptr) {
      dialog_.LoadFromMember(setup.loadFrom);
    } else {
      dialog_.SetTeamName(setup.name);
      dialog_.SetDbid(setup.id);
    }
    dialog_.SetFee(setup.fee);
  }
  bool Run() override { return dialog_.ShowModal() == wxID_OK; }
  std::string GetName() const override { return dialog_.GetTeamName(); }
  // The dialog counts in whole cents and callers in currency units: 1250 cents become 12.5.
  double GetFee() const override { return dialog_.GetFeeCents() * 0.01; }
  void StoreTo(CMember& member) override { dialog_.StoreToMember(&member); }

 private:
  CSquadraDlg dialog_;
};

// The player card in its entry use: identity read-only, bib number editable, fee shown.
class CEntryCardRun : public CMemberDialogRun {
 public:
  // The constructor only fills the card; the player is written when the caller calls StoreTo.
  CEntryCardRun(wxWindow* parent, CSocieta* clubs, CMember& player, double fee) : card_(parent) {
    card_.SetRegistry(clubs);
    card_.SetReadOnly(true);
    card_.SetBibMode(kBibEditable);
    card_.HideFee(false);
    card_.LoadFromPlayer(&player);
    card_.SetFee(fee);
  }
  bool Run() override { return card_.ShowModal() == wxID_OK; }
  // The identity is read-only on this card, so there is no typed name to report.
  std::string GetName() const override { return {}; }
  double GetFee() const override { return card_.GetFeeCents() * 0.01; }
  void StoreTo(CMember& member) override { card_.StoreToPlayer(&member); }

 private:
  CPlayerCard card_;
};

// Gives null when the panel is null, has no child with that id, or the child is no list control.
// Callers must test the result.
wxListCtrl* ComponentsList(wxWindow* panel) {
  return panel != nullptr ? dynamic_cast<wxListCtrl*>(panel->FindWindow(CSquadreChildDlg::kIdList))
                          : nullptr;
}

}  // namespace

std::unique_ptr<CMemberDialogRun> CWxEntryDialogs::MakePairDialog(const CPairDialogSetup& setup) {
  return std::make_unique<CPairDialogRun>(parent_, setup);
}

std::unique_ptr<CMemberDialogRun> CWxEntryDialogs::MakeEntryCard(CSocieta* clubs, CMember& player,
                                                                 double fee) {
  return std::make_unique<CEntryCardRun>(parent_, clubs, player, fee);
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

// The code and notes go in as the starting values and come back changed only after OK; on cancel
// both keep what the caller passed.
bool CWxEntryDialogs::RunSanctions(CMember& member, int32_t* code, std::string* notes) {
  CSanzioniDlg dialog(parent_);
  dialog.LoadFromEntry(&member, *code, *notes);
  if (dialog.ShowModal() != wxID_OK) return false;
  dialog.StoreToEntry(code, notes);
  return true;
}

// An empty optional means cancelled, which keeps it distinct from a confirmed fee of 0.
std::optional<double> CWxEntryDialogs::RunNewFee(double fee) {
  CNuovaQuotaDlg dialog(parent_);
  dialog.SetFee(fee);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetFee();
}

void CWxEntryDialogs::ShowInfo(const std::string& title, const CPropertyList& rows) {
  // Declared before the dialog, so it is destroyed after it: the dialog is given a pointer to this
  // object.
  CRowsInfo info(rows);
  CDBInfoDlg dialog(parent_);
  dialog.SetTitleText(title);
  dialog.AddInfoObject(&info);
  dialog.ShowModal();
}

CEntriesPaneLinks MakeEntriesPaneLinks() {
  CEntriesPaneLinks links;
  links.makeComponentsPanel = [](wxWindow* parent) -> wxWindow* {
    auto* pane = dynamic_cast<CPlayersDlg*>(parent);
    if (pane == nullptr) return nullptr;
    auto* panel = new CSquadreChildDlg(pane, pane->GetDocument());
    // The pair's own row shows its current points and bib numbers.
    panel->SetPairChangedHandler([pane](CMember* pair) { pane->RefreshMemberRows(pair); });
    return panel;
  };
  links.showComponents = [](wxWindow* panel, CGara* gara, CMember* member) {
    if (auto* p = dynamic_cast<CSquadreChildDlg*>(panel)) {
      // A null member means there is no entry to show; the buttons are disabled before the panel
      // is refreshed.
      p->SetButtonsDisabled(member == nullptr);
      p->ShowEntry(gara, member);
    }
  };
  links.selectedComponent = [](wxWindow* panel) -> int {
    wxListCtrl* list = ComponentsList(panel);
    if (list == nullptr) return -1;
    // Searching from -1 starts at the first row. The result is the first selected row, or -1 when
    // none is selected, the same value as for a missing list.
    return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  };
  links.selectComponent = [](wxWindow* panel, int component) {
    wxListCtrl* list = ComponentsList(panel);
    if (list == nullptr || component < 0 || component >= list->GetItemCount()) return;
    long item = -1;
    // Clears the old selection first, so that one row ends up selected even in a
    // multiple-selection list. With rows 1 and 3 selected and component 2 wanted, the loop clears
    // 1, then 3, then gets -1 and stops.
    while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
      list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
    }
    // The second argument gives the new state and the third the bits it may change, so both flags
    // must stand in both.
    list->SetItemState(component, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(component);
    list->SetFocus();
  };
  return links;
}

}  // namespace qorn
