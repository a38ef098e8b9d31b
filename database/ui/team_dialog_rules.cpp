/*
 * Holds the decisions of the pair or team dialog and of the components panel, with no window of
 * its own. The dialog's values travel from a member into fields_ by LoadFromMember, are changed
 * there, and go back by StoreToMember. The panel's rules work on the pair given to Show: a list
 * row is simply the index of a component, looked up again at each action. Checks, bib collisions
 * and removals consult the competition selected in the document at that moment, while Show's own
 * competition only decides what is listed. Refusals and questions go to the person through
 * ShowMessage, and the return value tells the caller whether to redraw.
 */
#include "database/ui/team_dialog_rules.h"

#include <algorithm>

#include "database/societa.h"
#include "database/ui/entry_dialog_rules.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/sectors.h"
#include "platform/prompter.h"
#include "ui/icon_pictures.h"

namespace qorn {

// ---- CSquadraRules ----

int CSquadraRules::LoadFromMember(const CMember* member) {
  if (member == nullptr) return 0;
  fields_.name = member->GetDisplayName(true);
  // Going through uint32_t before the 64-bit field keeps the id non-negative: an id of -1 is held,
  // and shown, as 4294967295.
  fields_.dbid = static_cast<uint32_t>(member->GetUniqueId());
  fields_.clubIndex = clubs_.IndexOf(member->GetClubId());
  // Remembers that the loaded club is missing from the list, so that StoreToMember can tell "club
  // not listed" from "no club chosen"; both have index -1.
  keepsClub_ = fields_.clubIndex < 0;
  return 1;
}

void CSquadraRules::SelectClub(int32_t clubId) {
  const int index = clubs_.IndexOf(clubId);
  // keepsClub_ needs no reset here, because StoreToMember looks at a listed index first.
  if (index >= 0) fields_.clubIndex = index;
}

void CSquadraRules::SetFee(double amount) {
  int32_t cents = 0;
  // cents counts only when the conversion succeeds; a refused amount becomes 0 instead of leaving
  // the previous fee in place.
  fields_.feeCents = EntryFeeToCents(amount, &cents) ? cents : 0;
}

std::optional<std::string> CSquadraRules::CheckConfirm() const {
  if (HasSpecialChars(fields_.name.c_str())) return std::string(kTeamNameCharsText);
  return std::nullopt;
}

int CSquadraRules::StoreToMember(CMember* member) const {
  if (member == nullptr) return 0;
  // The qualified call runs CPlayer's own SetName, whatever the member's class may define under
  // that name.
  member->CPlayer::SetName(fields_.name);
  // Undoes the widening of LoadFromMember: 4294967295 goes back to -1.
  member->SetUniqueId(static_cast<int32_t>(static_cast<uint32_t>(fields_.dbid)));
  // The index is checked against the list as it is now, so one that no longer fits is never used
  // to read List(). Without a registry the club id is still written and the region stays as it
  // was.
  if (clubs_.Contains(fields_.clubIndex)) {
    const int32_t clubId = clubs_.List()[static_cast<size_t>(fields_.clubIndex)].second;
    member->SetClubId(clubId);
    const CSocieta* registry = clubs_.GetRegistry();
    if (registry != nullptr) member->SetClubRegion(registry->GetRegion(clubId));
  } else if (!keepsClub_) {
    member->SetClubId(0);
  }
  return 1;
}

// ---- Components panel ----

const CComponentColumn kComponentColumns[kComponentColumnCount] = {
    {"ID", 30, false}, {"Giocatore", 170, false}, {"Punti", 40, true},
    {"NS", 30, true},  {"Settore", 75, false},    {"Categoria", 75, false},
};

// The cells must stay in the order of ComponentListColumn, since the list reads them by column
// number. The position shown is one above the index, so row 0 reads "1"; without a competition the
// sector is asked for day 0.
std::vector<std::string> ComponentRowTexts(const CMember& component, int index, const CGara* gara) {
  const int day = gara != nullptr ? gara->GetDayNumber() : 0;
  return {StringFormat("%d", index + 1),
          component.GetFullDisplayName(),
          StringFormat("%d", component.GetPoints()),
          StringFormat("%d", component.GetBibNumber()),
          SectorName(component.GetSector(day), false),
          component.GetCategoryName(false)};
}

int ComponentIconId(const CMember& component) {
  return component.GetSexCode() == kSexMale ? kIconPlayerMale : kIconPlayerFemale;
}

void CComponentsPanelRules::Show(CGara* gara, CMember* pair) {
  gara_ = gara;
  // IsLeader is what makes the downcast valid; anything else leaves pair_ null, which the other
  // methods take as nothing shown. Only plain pointers are kept, so Show must be called again
  // before the competition or the pair goes away.
  pair_ = pair != nullptr && pair->IsLeader() ? static_cast<CLeader*>(pair) : nullptr;
}

// Built anew at each call, so the positions follow the pair's present components and not those of
// an earlier fill.
std::vector<CMember*> CComponentsPanelRules::Components() const {
  std::vector<CMember*> components;
  if (gara_ == nullptr || pair_ == nullptr) return components;
  for (int i = 0; i < pair_->GetComponentCount(); ++i) components.push_back(pair_->GetComponent(i));
  return components;
}

void CComponentsPanelRules::CheckPair(const ShowWarnings& showWarnings) const {
  CGara* current = doc_->GetSelectedGara();
  if (pair_ == nullptr || current == nullptr) {
    ShowMessage(kNoCompetitionText, MessageKind::Error);
    return;
  }
  CEntryWarningList warnings;
  // A count above zero ends here even when no callback was given; the information box is only for
  // an entry without warnings.
  if (current->CheckEntryRules(pair_, warnings) > 0) {
    if (showWarnings) showWarnings(current, pair_, warnings);
    return;
  }
  ShowMessage(StringFormat(kNoViolationFormat, pair_->GetFullDisplayName().c_str()),
              MessageKind::Information);
}

CMember* CComponentsPanelRules::ComponentForDetails(const std::vector<int>& selectedRows) const {
  if (selectedRows.empty()) {
    ShowMessage(kNothingSelectedText, MessageKind::Warning);
    return nullptr;
  }
  if (selectedRows.size() > 1) {
    ShowMessage(kOneAtATimeText, MessageKind::Warning);
    return nullptr;
  }
  // The row was picked in a list filled earlier, so it is checked against the components as they
  // are now.
  const std::vector<CMember*> components = Components();
  const int row = selectedRows.front();
  if (row < 0 || row >= static_cast<int>(components.size())) {
    ShowMessage(kInternalErrorText, MessageKind::Error);
    return nullptr;
  }
  return components[static_cast<size_t>(row)];
}

std::string CComponentsPanelRules::BibCollisionQuestion(int bib, const CMember* other) const {
  std::string text =
      StringFormat("Il numero di schiena #%d collide con quello del giocatore \"%s\"", bib,
                   other->GetFullDisplayName().c_str());
  CGara* current = doc_->GetSelectedGara();
  const CMember* team = current != nullptr ? current->FindTeamOf(other) : nullptr;
  // The team is named only when it is another one; a collision inside the pair shown needs no such
  // hint.
  if (team != nullptr && team != pair_) {
    text += StringFormat(" che appartiene al team: \"%s\"", team->GetFullDisplayName().c_str());
  }
  text += "\n\nProcedere ugualmente (selezionando \"No\" ";
  text += "il giocatore manterrà il vecchio numero) ?";
  return text;
}

bool CComponentsPanelRules::AfterComponentCard(CMember* component, int oldBib) {
  // The component already carries the new number when this is called, and oldBib is the one from
  // before the card. Going from 12 to 15 with 15 taken: "Yes" keeps 15 and returns true, while
  // "No" puts 12 back and returns false with the document not marked.
  if (component == nullptr || component->GetOwnBibNumber() == oldBib) return false;
  CGara* current = doc_->GetSelectedGara();
  const CMember* other = current != nullptr ? current->FindSameBib(component) : nullptr;
  if (other != nullptr) {
    const Answer answer = ShowMessage(BibCollisionQuestion(component->GetOwnBibNumber(), other),
                                      MessageKind::Question, MessageButtons::YesNo);
    if (answer != Answer::Yes) {
      component->SetBibNumber(oldBib);
      return false;
    }
  }
  doc_->SetModifiedFlag(true);
  return true;
}

bool CComponentsPanelRules::RemoveComponent(CMember* component) {
  CGara* current = doc_->GetSelectedGara();
  // Components can leave only in phase 0; with no competition selected this test is passed over.
  if (current != nullptr && current->GetCurrentPhase() > 0) {
    ShowMessage(kEntriesClosedText, MessageKind::Warning);
    return false;
  }
  if (pair_ == nullptr) {
    ShowMessage(kInternalErrorText, MessageKind::Error);
    return false;
  }
  // The competition's entry alone holds the pair: no other competition, format or pair uses it.
  if (pair_->HasSingleHolder()) {
    if (pair_->RemoveComponent(component, true)) return true;
    // The component is no longer there: nothing to remove for this row.
    ShowMessage(kInternalErrorText, MessageKind::Error);
    return false;
  }
  // A pair with other holders is one shared object, so taking a player out here would change it
  // for them too.
  std::string text = "Impossibile eliminare il singolo giocatore dalla coppia, perche' ";
  text += "suddetta coppia risulta essere iscritta ed eventualmente aver gia' disputato ";
  text += "altre gare.\n\n";
  text += "E' solo possibile rimuovere la coppia come entita' monolitica da questa gara.";
  ShowMessage(text, MessageKind::Warning);
  return false;
}

std::vector<int> CComponentsPanelRules::RemoveComponents(const std::vector<int>& selectedRows) {
  std::vector<int> removed;
  if (selectedRows.empty()) {
    ShowMessage(kNothingSelectedText, MessageKind::Warning);
    return removed;
  }
  std::string question = "Con la procedura di eliminazione dalla manifestazione, ";
  question += "i giocatori non classificati (introdotti manualmente) verranno ";
  question += "eliminati dalla memoria del programma.\n\n";
  question += "Procedere con l'eliminazione degli elmenti selezionati ?";
  if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
    return removed;
  }
  // The components first, so that removing one does not move the rows of the others.
  const std::vector<CMember*> components = Components();
  // Sorted on a copy and walked backwards, so rows {0, 2} are handled as 2, then 0. The result
  // comes out highest first, and the caller can delete list items in that order without shifting
  // those still to go.
  std::vector<int> rows = selectedRows;
  std::sort(rows.begin(), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    CMember* component = *it >= 0 && *it < static_cast<int>(components.size())
                             ? components[static_cast<size_t>(*it)]
                             : nullptr;
    // A refused row shows its own message and the loop goes on with the next one; only successes
    // are reported back.
    if (RemoveComponent(component)) removed.push_back(*it);
  }
  if (CDocumentShell* shell = doc_->GetShell(); shell != nullptr) {
    shell->UpdateAllViews(kComponentsRemovedHint);
  }
  doc_->SetModifiedFlag(true);
  return removed;
}

}  // namespace qorn
