/*
 * Carries out the user's commands on the entries of the current competition. A typical command
 * takes the current gara, checks the selection, turns selected rows into members, runs a dialog or
 * asks a question, writes the result through the gara, then has the host refresh the lists and
 * mark the document as modified. The object keeps references to the document, the host and the
 * dialogs, which must outlive it. Fees pass through the dialogs as doubles but are stored as whole
 * cents, and CheckFee is the gate between the two.
 */
#include "entries/ui/entries_commands.h"

#include <strings.h>

#include <algorithm>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "entries/ui/entries_rules.h"
#include "foundation/text_helpers.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

bool AskYesNo(const std::string& text) {
  return ShowMessage(text, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes;
}

}  // namespace

CEntriesCommands::CEntriesCommands(CQornDoc& doc, CEntriesHost& host, CEntryDialogs& dialogs)
    : doc_(doc), host_(host), dialogs_(dialogs) {}

CGara* CEntriesCommands::Current() const { return doc_.Meeting().Gare().GetCurrent(); }

// The result has one element per selected row, in selection order, with nullptr for a row outside
// the list. With 3 rows and a selection of 1 and 3 it gives rows[1] and nullptr, so callers can
// notice a stale selection instead of silently handling fewer members. Callers that use front()
// must have checked the count first, as an empty selection gives an empty vector.
std::vector<CMember*> CEntriesCommands::SelectedMembers(const CEntriesSelection& selection) {
  std::vector<CMember*> out;
  for (int row : selection.selected) {
    out.push_back(row >= 0 && row < static_cast<int>(selection.rows.size())
                      ? selection.rows[static_cast<size_t>(row)]
                      : nullptr);
  }
  return out;
}

// Tells the user about a refused fee itself, so callers only have to retry or stop.
bool CEntriesCommands::CheckFee(double fee, int32_t* cents) {
  if (EntryFeeToCents(fee, cents)) return true;
  Say(EntryFeeRangeMessage(), MessageKind::Warning);
  return false;
}

// ---------------------------------------------------------------------------------------------

void CEntriesCommands::NewOrCheck(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (gara == nullptr) {
    Say(kNeedCompetitionText);
    return;
  }
  const int kind = gara->GetKind();
  // Doubles and teams create a new entry here; every other kind checks the rules for the selected
  // player.
  if (kind == kKindDoubles || kind == kKindTeams) {
    NewPairOrTeam(static_cast<int>(selection.rows.size()));
  } else {
    CheckSelectedPlayer(selection);
  }
}

// Returns true only when an entry was added. Entries can be added only while the current phase is
// not above 0, the same limit DeleteEntries applies.
bool CEntriesCommands::NewPairOrTeam(int rowCount) {
  CGara* gara = Current();
  if (gara == nullptr) return false;
  if (gara->GetCurrentPhase() > 0) {
    Say(kPairsClosedText);
    return false;
  }
  CPairDialogSetup setup;
  setup.clubs = doc_.GetClubs();
  setup.fee = gara->GetDefaultFee();
  // The proposed name carries the next number: with 7 rows in the list it is 8. The name is
  // checked for duplicates only after the dialog has run.
  setup.name = StringFormat(kNewTeamNameFormat, rowCount + 1);
  setup.id = NewTeamId();
  setup.clubChoice = true;
  std::unique_ptr<CMemberDialogRun> dialog = dialogs_.MakePairDialog(setup);
  if (!dialog) return false;
  // A name already in use or a refused fee runs the same dialog object again; the loop ends when
  // the user cancels or the entry is dealt with.
  while (dialog->Run()) {
    if (gara->Entries().FindByName(dialog->GetName()) != nullptr) {
      Say(kTeamNameUsedText);
      continue;
    }
    int32_t cents = 0;
    if (!CheckFee(dialog->GetFee(), &cents)) continue;
    // The leader is created only once name and fee have passed, so a refused attempt leaves
    // nothing to undo. The reference owns it from here on, including on the failure return below.
    CMemberRef team = CMemberRef::Adopt(new CLeader());
    dialog->StoreTo(*team);
    // AddEntry takes the fee in currency units, so the checked cents are turned back: 1250 becomes
    // 12.5.
    if (gara->AddEntry(team.Get(), cents * 0.01) != 1) {
      Say(kInternalError1Text, MessageKind::Error);
      return false;
    }
    host_.UpdateAllViews(kHintEntriesList, false);
    host_.SetModified();
    return true;
  }
  return false;
}

void CEntriesCommands::CheckSelectedPlayer(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (gara == nullptr) return;
  if (selection.SelectedCount() == 0) {
    Say(kNoPlayerSelectedText);
    return;
  }
  if (selection.SelectedCount() > 1) {
    Say(kOneCheckAtATimeText);
    return;
  }
  CMember* member = SelectedMembers(selection).front();
  if (member == nullptr) return;
  CEntryWarningList warnings;
  // A result above 0 means the warnings list has something to show; otherwise the user is told
  // that no violation was found.
  if (gara->CheckEntryRules(member, warnings) > 0) {
    dialogs_.ShowWarnings(*gara, *member, warnings);
  } else {
    Say(StringFormat(kPlayerNoViolationFormat, member->GetDisplayName(true).c_str()),
        MessageKind::Information);
  }
}

void CEntriesCommands::EntryDetails(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (gara == nullptr) return;
  if (selection.SelectedCount() == 0) {
    Say(kNoEntrySelectedText);
    return;
  }
  if (selection.SelectedCount() > 1) {
    Say(kOneDetailAtATimeText);
    return;
  }
  CMember* member = SelectedMembers(selection).front();
  CIscritti& entries = gara->Entries();
  // IndexOf counts from 1, while GetEntry and SetEntry count from 0, hence number - 1 below. A
  // null member is given -1 and ends in the same message as one that is not found.
  const int number = member != nullptr ? entries.IndexOf(member) : -1;
  if (number <= 0) {
    Say(kInternalError1Text);
    return;
  }
  CIscrizione entry;
  if (!entries.GetEntry(number - 1, &entry)) {
    Say(kInternalError2Text);
    return;
  }
  // A leader, meaning a pair or team, is edited in the pair dialog without the choice of club; a
  // single player gets the entry card.
  if (member->IsLeader()) {
    CPairDialogSetup setup;
    setup.clubs = doc_.GetClubs();
    setup.fee = entry.GetFee();
    setup.clubChoice = false;
    setup.loadFrom = member;
    std::unique_ptr<CMemberDialogRun> dialog = dialogs_.MakePairDialog(setup);
    if (!dialog) return;
    int32_t cents = entry.fee;
    // Cancelling leaves the whole command before anything is stored, while a refused fee reopens
    // the dialog.
    for (;;) {
      if (!dialog->Run()) return;
      if (CheckFee(dialog->GetFee(), &cents)) break;
    }
    // Names are compared without regard to case, so going from "Rossi" to "ROSSI" does not count
    // as a change. With the fee in cents also equal, nothing is written and the document is not
    // marked as modified.
    const bool nameChanged =
        strcasecmp(dialog->GetName().c_str(), member->GetDisplayName(true).c_str()) != 0;
    if (!nameChanged && cents == entry.fee) return;
    dialog->StoreTo(*member);
    entry.fee = cents;
    entries.SetEntry(number - 1, entry);
    host_.RewriteRows(member);
    host_.SetModified();
    return;
  }
  std::unique_ptr<CMemberDialogRun> card =
      dialogs_.MakeEntryCard(doc_.GetClubs(), *member, entry.GetFee());
  if (!card) return;
  int32_t cents = entry.fee;
  for (;;) {
    if (!card->Run()) return;
    if (CheckFee(card->GetFee(), &cents)) break;
  }
  // Read before StoreTo overwrites it, both to detect a change and to be able to put the old
  // number back.
  const int oldBib = member->GetOwnBibNumber();
  card->StoreTo(*member);
  if (member->GetOwnBibNumber() != oldBib) {
    // The search runs after the card is stored, so it tests the new number. Answering no restores
    // only the old bib; the other edits and the fee are still saved.
    if (const CMember* other = gara->FindSameBib(member)) {
      const std::string question = StringFormat(kBibCollisionFormat, member->GetOwnBibNumber(),
                                                other->GetDisplayName(true).c_str());
      if (!AskYesNo(question)) member->SetBibNumber(oldBib);
    }
  }
  entry.fee = cents;
  entries.SetEntry(number - 1, entry);
  host_.RewriteRows(member);
  host_.SetModified();
}

void CEntriesCommands::DeleteEntries(const CEntriesSelection& selection) {
  if (selection.SelectedCount() == 0) {
    Say(kNoEntrySelectedText);
    return;
  }
  CGara* gara = Current();
  if (gara == nullptr) return;
  if (gara->GetCurrentPhase() > 0) {
    Say(kEntryPhaseClosedText);
    return;
  }
  std::vector<CMember*> members = SelectedMembers(selection);
  // One unresolved row stops the whole command before the question, so a removal never starts with
  // a partial list.
  if (std::find(members.begin(), members.end(), nullptr) != members.end()) {
    Say(kInternalError527Text, MessageKind::Error);
    return;
  }
  if (!AskYesNo(kRemoveQuestionText)) return;
  {
    BusyCursor busy;
    // The last selected first.
    std::reverse(members.begin(), members.end());
    // The rows go before anything is said: no row may show a member the removal let go.
    doc_.Meeting().Gare().SetSelectedEntry(nullptr);
    const int result = gara->Entries().RemoveMembers(members);
    doc_.AfterLoad(false);
    // Refreshed and marked as modified whatever the result, so the lists follow the entries even
    // when the removal reports a failure.
    host_.UpdateAllViews(kHintEntriesRemoved, false);
    host_.SetModified();
    if (result < 1) Say(kRemoveFailedText, MessageKind::Error);
  }
}

void CEntriesCommands::FindInRightPane(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (!HasSingleDrawnSelection(gara, selection.SelectedCount())) return;
  if (gara->GetType() == nullptr) return;
  CMember* member = SelectedMembers(selection).front();
  if (member == nullptr) return;
  int target = 0;
  // Each accepted view maps to a single bit, 1 << (id - 3): view 4 gives 2 and view 7 gives 16.
  // View 4 also requires a singles competition.
  switch (host_.GetActiveViewId()) {
    case 4:
      if (gara->GetKind() != kKindSingles) {
        Say(kNoTeamsInDatabaseText);
        return;
      }
      target = 2;
      break;
    case 5:
      target = 4;
      break;
    case 6:
      target = 8;
      break;
    case 7:
      target = 16;
      break;
    default:
      Say(kInternalError249Text);
      return;
  }
  // Requested only after all checks have passed, so a refusal leaves no half-filled command
  // behind. The views are then told that a command is pending.
  CCommand* command = doc_.NewCommand();
  if (command == nullptr) return;
  command->targetFlags = target;
  command->kind = 1;
  command->AddMember(member);
  host_.UpdateAllViews(kHintPendingCommand, true);
}

void CEntriesCommands::Sanctions(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (!CanEditSanctions(gara, selection.SelectedCount())) return;
  CMember* member = SelectedMembers(selection).front();
  CIscrizione entry;
  if (member == nullptr || !gara->Entries().GetEntryOf(member, &entry)) {
    Say(kInternalError569Text, MessageKind::Error);
    return;
  }
  // The dialog works on copies, and the entry is written back whole, so its fee and other fields
  // keep their values.
  int32_t code = entry.flags;
  std::string notes = entry.text;
  if (!dialogs_.RunSanctions(*member, &code, &notes)) return;
  entry.flags = code;
  entry.text = notes;
  if (!gara->Entries().SetEntryOf(member, entry)) {
    Say(kInternalError642Text, MessageKind::Error);
    return;
  }
  host_.RewriteRows(member);
  host_.SetModified();
}

void CEntriesCommands::LastMatchInfo(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (!HasSingleDrawnSelection(gara, selection.SelectedCount())) return;
  CMember* member = SelectedMembers(selection).front();
  CEntrantPosition position;
  // Only a positive result means position.info can be shown.
  if (member == nullptr || gara->DescribeEntrantMatch(member, &position) <= 0) {
    Say(kNoInfoText);
    return;
  }
  dialogs_.ShowInfo(kLastMatchTitle, position.info);
}

void CEntriesCommands::ReassignFee(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (!CanReassignFee(gara, selection.SelectedCount())) return;
  std::optional<double> fee = dialogs_.RunNewFee(gara->GetDefaultFee());
  if (!fee) return;
  // The one bound of every fee: a refused fee changes nothing.
  int32_t cents = 0;
  if (!CheckFee(*fee, &cents)) return;
  // Marked before the loop because an error on a later row returns at once, while the rows before
  // it already have the new fee.
  host_.SetModified();
  CIscritti& entries = gara->Entries();
  for (CMember* member : SelectedMembers(selection)) {
    if (member == nullptr) {
      Say(kInternalError527Text);
      return;
    }
    const int number = entries.IndexOf(member);
    if (number < 1) {
      Say(kSearchError521Text);
      return;
    }
    CIscrizione entry;
    if (!entries.GetEntry(number - 1, &entry)) {
      Say(kSearchError526Text);
      return;
    }
    entry.fee = cents;
    if (!entries.SetEntry(number - 1, entry)) {
      Say(kSearchError529Text);
      return;
    }
    host_.RewriteRows(member);
  }
}

void CEntriesCommands::FindEntry(const CEntriesSelection& selection) {
  const int count = static_cast<int>(selection.rows.size());
  if (!CanFindEntry(count)) return;
  std::optional<std::string> typed = PromptText(kFindTitle, kFindLabel);
  if (!typed) return;
  const std::string text = ToLowerString(*typed);
  // With nothing selected, the search starts at the last row, so the first row whose own name is
  // tested is row 0. Otherwise it starts at the topmost selected row.
  int start = count - 1;
  if (!selection.selected.empty()) {
    start = *std::min_element(selection.selected.begin(), selection.selected.end());
  }
  const int component = selection.selectedComponent;
  // Runs count + 1 steps so that the starting row is visited twice: first for the components after
  // the selected one, and last for its own name and all its components. With 5 rows and start 3
  // the order is 3, 4, 0, 1, 2, 3.
  for (int i = 0; i <= count; ++i) {
    const int r = (start + i) % count;
    CMember* member = selection.rows[static_cast<size_t>(r)];
    if (member == nullptr) continue;
    if (i > 0 && ToLowerString(member->GetDisplayName(true)).find(text) != std::string::npos) {
      host_.SelectRow(r, -1);
      return;
    }
    if (member->IsLeader()) {
      // On the first step the search resumes after the selected component, so repeating it moves
      // on to the next match: with component 1 selected it begins at 2.
      const int from = i == 0 ? (component < 0 ? 0 : component + 1) : 0;
      for (int c = from; c < member->ComponentCount(); ++c) {
        const CMember* part = member->ComponentAt(c);
        if (part != nullptr &&
            ToLowerString(part->GetDisplayName(true)).find(text) != std::string::npos) {
          host_.SelectRow(r, c);
          return;
        }
      }
    }
  }
  Say(kNothingFoundText);
}

// Turns selected players who replaced a placeholder back into placeholders, in two passes: a trial
// for every player, then, after a question, the real substitutions.
void CEntriesCommands::RestorePlaceholders(const CEntriesSelection& selection) {
  CGara* gara = Current();
  if (!CanReassignFee(gara, selection.SelectedCount())) return;
  std::vector<std::pair<int, CMember*>> replaced;
  gara->Entries().ListByKind(replaced, kEntryReplacedPlaceholder);
  std::vector<CMember*> players;
  for (CMember* member : SelectedMembers(selection)) {
    // Rows without a member are skipped, but one player who is not among the replaced placeholders
    // ends the command before anything changes.
    if (member == nullptr) continue;
    const bool listed = std::any_of(replaced.begin(), replaced.end(),
                                    [member](const auto& e) { return e.second == member; });
    if (!listed) {
      Say(StringFormat(kNotAPlaceholderFormat, member->GetDisplayName(true).c_str()));
      return;
    }
    players.push_back(member);
  }
  if (players.empty()) {
    Say(kNoPlaceholderText);
    return;
  }
  // One temporary member serves all the trial substitutions; the real pass creates a new
  // placeholder with its own id for each player.
  CMemberRef check = CIscritti::NewPlaceholderMember();
  if (!check) {
    Say(kPlaceholderFailedText, MessageKind::Error);
    return;
  }
  check->SetUniqueId(NewMemberId());

  auto request = [](CMember* enter, CMember* replace, bool checkOnly) {
    CSubstitutionRequest r;
    r.memberToEnter = enter;
    r.memberToReplace = replace;
    r.checkOnly = checkOnly ? 1 : 0;
    r.expectedKind = kEntryReplacedPlaceholder;
    r.newKind = kEntryPlaceholder;
    return r;
  };
  bool pass1 = true;
  for (CMember* player : players) {
    CSubstitutionResult result;
    // With checkOnly set this is only a trial. The first refusal ends the pass, and then no player
    // is substituted.
    if (gara->SubstitutePlayer(request(check.Get(), player, true), &result) < 0) {
      pass1 = false;
      break;
    }
  }
  bool pass2 = true;
  if (pass1) {
    if (!AskYesNo(StringFormat(kRestoreQuestionFormat, static_cast<int>(players.size())))) {
      return;
    }
    for (CMember* player : players) {
      CMemberRef placeholder = CIscritti::NewPlaceholderMember();
      if (!placeholder) {
        pass2 = false;
        break;
      }
      placeholder->SetUniqueId(NewMemberId());
      CSubstitutionResult result;
      // A failure stops here without undoing the substitutions already made for earlier players,
      // which is why the views are refreshed and the document marked before the outcome is
      // reported.
      if (gara->SubstitutePlayer(request(placeholder.Get(), player, false), &result) < 0) {
        pass2 = false;
        break;
      }
    }
  }
  // Lets go of the trial member before the placeholders are renamed.
  check = CMemberRef();
  gara->Entries().RenameQualifierPlaceholders();
  if (!pass1) {
    Say(kRestoreImpossibleText);
    return;
  }
  // The lists show the entries as they are now before anything is said.
  host_.UpdateAllViews(kHintFirstDisplay, false);
  host_.SetModified();
  if (!pass2) {
    Say(kRestoreFailedText, MessageKind::Error);
  } else {
    Say(kRestoreDoneText, MessageKind::Information);
  }
}

}  // namespace qorn
