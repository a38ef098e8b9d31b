/*
 * Lets the database commands ask the user questions through an abstract interface, answered here
 * with real windows. Each request builds a dialog on the stack, fills it from the arguments and
 * the document, shows it modally and copies the result back. Where a method returns false or
 * nullopt for an unconfirmed dialog, it leaves the caller's output arguments unwritten.
 */
#include "database/ui/pane_dialogs.h"

#include <wx/window.h>

#include "database/ui/club_dialogs.h"
#include "database/ui/doubles_list_dlg.h"
#include "database/ui/entry_dialogs.h"
#include "database/ui/player_card.h"
#include "database/ui/team_dialogs.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"

namespace qorn {

namespace {

// Keeps no answers between calls; the state is just the two pointers, which it does not own and
// which must outlive it.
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
    // The outcome is used because ShowModal returns wxID_OK for both entering and skipping.
    switch (dialog.GetOutcome()) {
      case CWarnOutcome::kEnter:
        return WarnAnswer::kEnter;
      case CWarnOutcome::kDontEnter:
        return WarnAnswer::kSkip;
      default:
        return WarnAnswer::kCancel;
    }
  }
  bool EditNewPair(CGara&, CPairData& pair) override {
    CSquadraDlg dialog(parent_);
    dialog.SetRegistry(doc_->GetClubs());
    dialog.SetTeamName(pair.name);
    dialog.SelectClub(pair.clubId);
    dialog.SetFee(pair.fee);
    dialog.SetDbid(pair.id);
    if (dialog.ShowModal() != wxID_OK) return false;
    pair.name = dialog.GetTeamName();
    const CSquadraFields& fields = dialog.Rules().Fields();
    // Without a valid club selected in the dialog, the pair keeps the club id it came with.
    if (dialog.Rules().Clubs().Contains(fields.clubIndex)) {
      pair.clubId = dialog.Rules().Clubs().List()[static_cast<size_t>(fields.clubIndex)].second;
    }
    pair.id = dialog.GetDbid();
    // The dialog counts in cents and the pair in currency units: 820 becomes 8.20.
    pair.fee = dialog.GetFeeCents() / 100.0;
    return true;
  }
  // Only the fee is copied back after OK. The fee pointer is read and written without a check, so
  // it must not be null.
  bool ConfirmExistingPair(CGara&, CMember* pair, double* fee) override {
    CSquadraDlg dialog(parent_);
    dialog.SetRegistry(doc_->GetClubs());
    dialog.LoadFromMember(pair);
    // Set after loading the member, so the caller's fee has the last word.
    dialog.SetFee(*fee);
    if (dialog.ShowModal() != wxID_OK) return false;
    *fee = dialog.GetFeeCents() / 100.0;
    return true;
  }
  bool ChooseExistingPairs(CGara& gara, std::vector<CMember*>* chosen) override {
    CListaDoppiDlg dialog(parent_);
    dialog.SetTargetGara(&gara);
    dialog.Extract(&doc_->Meeting(), 1);
    // The list is extracted for the target competition and filled before the dialog is shown.
    dialog.FillPairList();
    if (dialog.ShowModal() != wxID_OK) return false;
    *chosen = dialog.GetChosenPairs();
    return true;
  }
  // Two results mean no placeholder: nullopt when the dialog was not confirmed, and -1 when it was
  // confirmed with nothing to choose. Otherwise the value is a position in placeholders, not the
  // entry index inside the pair.
  std::optional<int> ChoosePlaceholder(
      const std::string& memberName,
      const std::vector<std::pair<int, CMember*>>& placeholders) override {
    CPlaceHolderReplaceDlg dialog(parent_);
    dialog.SetPlayerText(memberName);
    dialog.SetPlaceholders(placeholders);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetChosen();
  }
  bool RunPlayerCard(CMember& member, CardUse use) override {
    CPlayerCard card(parent_);
    card.SetRegistry(doc_->GetClubs());
    card.HideFee(true);
    card.SetReadOnly(use == CardUse::kDetails);
    card.SetBibMode(kBibHidden);  // a database player has no bib number
    if (use == CardUse::kNew) {
      // A new card takes only the id and club from the member; its other data is not loaded.
      card.StartNewPlayer(member.GetUniqueId(), member.GetClubId());
    } else {
      card.LoadFromPlayer(&member);
    }
    if (card.ShowModal() != wxID_OK) return false;
    if (use == CardUse::kDetails) return true;  // nothing is written back
    // Even after OK the result is false if the card reports that storing did not succeed.
    return card.StoreToPlayer(&member) == 1;
  }
  bool RunClubDialog(CSocietaDlgRules& rules) override {
    // The qualifier is needed: inside the class the plain name finds this one-argument method and
    // hides the free function.
    return qorn::RunClubDialog(parent_, rules);
  }

 private:
  wxWindow* parent_;
  CQornDoc* doc_;
};

}  // namespace

// The caller owns the returned object and must drop it before parent or doc goes away.
std::unique_ptr<CDatabaseCommandDialogs> MakePaneDialogs(wxWindow* parent, CQornDoc* doc) {
  return std::make_unique<CPaneDialogs>(parent, doc);
}

// Returns a default-initialised value; nothing from the pane or the document goes into it.
CPlayerInfoServices PlayerInfoServices() { return {}; }

}  // namespace qorn
