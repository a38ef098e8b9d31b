/*
 * Turns a command id into checks, questions, a change of the document and a refresh of what is on
 * screen. Run picks one method per command; most of these read the selection from the pane, stop
 * with a message when something is missing, ask through the dialogs or a message box, and only
 * then change the model reached through the document. IsEnabled is a separate question that Run
 * does not put, so the methods repeat the tests they depend on. Nothing is kept between two
 * commands: the selection and the competition are read afresh each time. Views and lists are
 * refreshed after the model has changed.
 */
#include "database/ui/database_commands.h"

#include <algorithm>
#include <utility>

#include "database/database.h"
#include "database/ranking_positions.h"
#include "database/societa.h"
#include "database/ui/club_dialog_rules.h"
#include "document/crop.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "model/tournament.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

void Tell(const std::string& text, MessageKind kind = MessageKind::Plain) {
  ShowMessage(text, kind);
}

// Any answer but Yes counts as a refusal, so a command guarded by this goes on only on an explicit
// Yes.
bool AskYesNo(const std::string& text) {
  return ShowMessage(text, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes;
}

// The points of the active ranking kind.
int32_t ActivePoints(const CMember& member) {
  return RegionalRankingActive() ? member.GetRegionalPoints() : member.GetNationalPoints();
}

// A member's first bib number when it becomes a component and has none.
void GiveBibNumber(CMember* member) {
  // Zero and negative numbers mean "none yet". The test comes before TakeNextBibNumber, so a
  // player who already has a number keeps it and no new one is taken.
  if (AutoBibNumbers() && member->GetBibNumber() <= 0) {
    member->SetBibNumber(CGara::TakeNextBibNumber());
  }
}

// True when the member is entered in a competition of the meeting, alone or in a pair or team.
bool IsEnteredInMeeting(const CGare& gare, const CMember* member) {
  for (int i = 0; i < gare.Count(); ++i) {
    const CGara* gara = gare.GetAt(i);
    // An empty slot of the list is passed over; the first competition that knows the person ends
    // the search.
    if (gara != nullptr && gara->Entries().IsPersonEntered(member)) return true;
  }
  return false;
}

}  // namespace

std::string MakeDefaultPairName(const CMember& first, const CMember& second) {
  return first.GetFullDisplayName() + ":" + second.GetFullDisplayName();
}

// The characters are replaced first and the leading dots dropped afterwards: "..Rossi/Neri"
// becomes "..Rossi_Neri" and then "Rossi_Neri.html". A surname of dots alone leaves nothing, so
// "..." gives "_.html".
std::string ActivityFileName(const std::string& surname) {
  std::string name;
  for (char c : surname) {
    // Where char is signed, the bytes of accented letters in UTF-8 are negative and would pass the
    // test for control characters. As unsigned values they are 128 or more and are kept.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) {
      name += '_';
    } else {
      name += c;
    }
  }
  const size_t first = name.find_first_not_of('.');
  name = first == std::string::npos ? std::string() : name.substr(first);
  if (name.empty()) name = "_";
  return name + ".html";
}

// IsEnabled compares with a strict "<", so the last count at which a new club is offered is
// kMaxClubCount - 2, and that club brings the registry to kMaxClubCount - 1.
int MaxClubsForNewClub() { return kMaxClubCount - 1; }

// The document, the pane and the dialogs are held by reference and must outlive this object. The
// two services may be left empty; the commands that use them test for that first.
CDatabaseCommands::CDatabaseCommands(CQornDoc& doc, CDatabasePaneHost& pane,
                                     CDatabaseCommandDialogs& dialogs, CPlayerInfoServices services)
    : doc_(doc), pane_(pane), dialogs_(dialogs), services_(std::move(services)) {}

// The entry commands work on this competition. NamePlaceholder does not: it asks the meeting for
// its current one.
CGara* CDatabaseCommands::SelectedGara() const { return doc_.GetSelectedGara(); }

// The ids are listed here, in IsEnabled and in Run. A new command needs its case in all three, or
// it is not recognised, stays disabled or does nothing.
bool CDatabaseCommands::IsCommand(int id) {
  switch (id) {
    case kCmdEnter:
    case kCmdDetails:
    case kCmdDoublesList:
    case kCmdQuickPair:
    case kCmdNamePlaceholder:
    case kCmdNewPlayer:
    case kCmdModifyPlayer:
    case kCmdDeletePlayers:
    case kCmdNewClub:
    case kCmdModifyClub:
    case kCmdDeleteClub:
    case kCmdShowClubs:
    case kCmdCommitments:
    case kCmdCrop:
    case kCmdActivity:
      return true;
    default:
      return false;
  }
}

bool CDatabaseCommands::IsEnabled(int id) const {
  switch (id) {
    case kCmdEnter:
    case kCmdDetails:
    case kCmdDoublesList:
      return true;
    case kCmdQuickPair: {
      const CGara* gara = SelectedGara();
      // Written as an exclusion: doubles pass, and so does a kind that is neither singles nor
      // teams. QuickPair relies on this same test.
      return gara != nullptr && gara->GetKind() != kKindSingles && gara->GetKind() != kKindTeams;
    }
    case kCmdNamePlaceholder: {
      // The current competition, as in NamePlaceholder, not the selected one used by the quick
      // pair above.
      const CGara* gara = doc_.Meeting().Gare().GetCurrent();
      return gara != nullptr && gara->CanSubstitutePlayers();
    }
    case kCmdNewPlayer:
    case kCmdModifyPlayer:
    case kCmdDeletePlayers:
    case kCmdShowClubs:
      return doc_.GetDatabase() != nullptr;
    case kCmdNewClub:
      return doc_.GetClubs() != nullptr && doc_.GetClubs()->ClubCount() < MaxClubsForNewClub();
    case kCmdModifyClub:
    case kCmdDeleteClub:
      return pane_.ShowCompanies() && !pane_.SelectedClubIds().empty();
    case kCmdCommitments:
      return !pane_.SelectedMembers().empty();
    case kCmdCrop:
      return doc_.Meeting().Gare().Count() > 0;
    case kCmdActivity:
      // The activity file is about one player, so two selected rows disable it just as none does;
      // ExportActivity tests the same.
      return pane_.SelectedMembers().size() == 1;
    default:
      return false;
  }
}

bool CDatabaseCommands::IsChecked(int id) const {
  return id == kCmdShowClubs && pane_.ShowCompanies();
}

// The result says only that the id was known. What the command achieved, such as the count from
// EnterPlayers, is dropped here.
bool CDatabaseCommands::Run(int id) {
  switch (id) {
    case kCmdEnter:
      EnterPlayers();
      return true;
    case kCmdDetails:
      ShowDetails();
      return true;
    case kCmdDoublesList:
      EnterExistingPairs();
      return true;
    case kCmdQuickPair:
      QuickPair();
      return true;
    case kCmdNamePlaceholder:
      NamePlaceholder();
      return true;
    case kCmdNewPlayer:
      NewPlayer();
      return true;
    case kCmdModifyPlayer:
      ModifyPlayer();
      return true;
    case kCmdDeletePlayers:
      DeletePlayers();
      return true;
    case kCmdNewClub:
      NewClub();
      return true;
    case kCmdModifyClub:
      ModifyClub();
      return true;
    case kCmdDeleteClub:
      DeleteClub();
      return true;
    case kCmdShowClubs:
      ToggleShowCompanies();
      return true;
    case kCmdCommitments:
      ListCommitments();
      return true;
    case kCmdCrop:
      Crop();
      return true;
    case kCmdActivity:
      ExportActivity();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Entry commands

int CDatabaseCommands::EnterPlayers() {
  if (doc_.GetDatabase() == nullptr) {
    Tell(kCmdNoPlayerListText, MessageKind::Error);
    return -1;
  }
  CGara* gara = SelectedGara();
  if (gara == nullptr) {
    Tell(kCmdNoCompetitionLongText);
    return -1;
  }
  // Entries are taken only in phase 0; any other phase counts as entries closed.
  if (gara->GetCurrentPhase() != 0) {
    Tell(kCmdEntriesClosedText);
    return -1;
  }
  const std::vector<CMember*> members = pane_.SelectedMembers();
  int result = 0;
  const int kind = gara->GetKind();
  if (kind == kKindSingles) {
    result = EnterSelectedSingles(*gara, members);
  } else if (kind == kKindDoubles || kind == kKindTeams) {
    // In doubles and teams the selected players do not become entries of their own: they join the
    // pair or team chosen among the entries.
    result = AddSelectedToTeam(*gara, members);
  } else {
    Tell(kCmdTeamsUnsupportedText, MessageKind::Error);
    return -1;
  }
  // Zero and -1 leave the document unmarked and the views alone. For singles a cancel halfway
  // still gives the number handled before it, so those entries are shown and the document is
  // marked.
  if (result > 0) {
    doc_.AfterLoad(false);
    doc_.SetModifiedFlag();
    pane_.UpdateAllViews(kind == kKindSingles ? kHintSinglesEntered : kHintTeamChanged);
  }
  return result;
}

// Players go in one at a time, in row order, and a -1 stops the rest without undoing the earlier
// ones. With five selected and a cancel at the third, the result is 2; a cancel at the first gives
// 0.
int CDatabaseCommands::EnterSelectedSingles(CGara& gara, const std::vector<CMember*>& members) {
  if (members.empty()) {
    Tell(kCmdNoPlayerSelectedText, MessageKind::Warning);
    return 0;
  }
  int handled = 0;
  for (CMember* member : members) {
    const int r = EnterSinglePlayer(gara, member);
    if (r == -1) break;
    if (r > 0) ++handled;
  }
  return handled;
}

// Gives 1 when the caller may go on to the next player and -1 when the whole run must stop; there
// is no 0.
int CDatabaseCommands::EnterSinglePlayer(CGara& gara, CMember* member) {
  if (doc_.Storage().FindCurrentIscritti() == nullptr) {
    Tell(kCmdNoCompetitionText);
    return -1;
  }
  CEntryWarningList warnings;
  // Warnings do not forbid the entry: they are shown only when the check returns more than 0, and
  // the person may enter the player all the same.
  if (gara.CheckEntry(member, warnings) > 0) {
    switch (dialogs_.ShowWarnings(gara, member, warnings)) {
      case CDatabaseCommandDialogs::WarnAnswer::kCancel:
        return -1;
      case CDatabaseCommandDialogs::WarnAnswer::kSkip:
        // A player skipped by choice counts as handled, so the caller goes on with the next one.
        return 1;
      case CDatabaseCommandDialogs::WarnAnswer::kEnter:
        break;
    }
  }
  // CheckEntry has already run, so a refusal at this point is reported as an internal error and
  // stops the run.
  if (gara.AddEntry(member, -1.0) != 1) {
    Tell(kCmdAlreadyEnteredText);
    return -1;
  }
  pane_.RefreshMemberRow(member);
  return 1;
}

// The result is not a number of players: 1 means that the loop reached its end, 0 that the command
// ended with a message, -1 that the person cancelled at a warning.
int CDatabaseCommands::AddSelectedToTeam(CGara& gara, const std::vector<CMember*>& members) {
  if (members.empty()) {
    Tell(kCmdNoPlayerSelectedText, MessageKind::Warning);
    return 0;
  }
  // The selected entry may be a single player or nothing at all. The cast gives null in both
  // cases, so one test covers them.
  auto* team = dynamic_cast<CLeader*>(doc_.Meeting().Gare().GetSelectedEntry());
  if (team == nullptr) {
    Tell(kCmdSelectTeamFirstText);
    return 0;
  }
  // The whole selection is measured before anybody is added, so lack of room never leaves a team
  // half filled. With a maximum of 4, 3 components and 2 selected, 4 < 5 refuses both. Players who
  // might later be skipped at a warning are counted too.
  if (team->GetMaxSize() < team->GetComponentCount() + static_cast<int>(members.size())) {
    Tell(StringFormat(kCmdTeamFullFormat, team->GetMaxSize()));
    return 0;
  }
  const int n = gara.GetRatingPlayerCount();
  for (CMember* member : members) {
    // A new list for each player, so that the warnings of one are not shown again for the next.
    CEntryWarningList warnings;
    if (gara.CheckAddToTeam(team, member, warnings) > 0) {
      const auto answer = dialogs_.ShowWarnings(gara, member, warnings);
      if (answer == CDatabaseCommandDialogs::WarnAnswer::kCancel) return -1;
      if (answer == CDatabaseCommandDialogs::WarnAnswer::kSkip) continue;
    }
    if (team->AddComponent(member, n) != 1) {
      Tell(StringFormat(kCmdAddToTeamFailedFormat, member->GetDisplayName(false).c_str()));
      return 0;
    }
    // Only after the component was accepted: a refused player must not use up a bib number.
    GiveBibNumber(member);
    pane_.RefreshMemberRow(member);
  }
  return 1;
}

void CDatabaseCommands::QuickPair() {
  // Run does not ask IsEnabled, so the rule on kinds is applied here; for singles, teams or no
  // competition the command ends without a message.
  if (!IsEnabled(kCmdQuickPair)) return;
  if (doc_.GetDatabase() == nullptr) {
    Tell(kCmdNoPlayerListText, MessageKind::Error);
    return;
  }
  CGara* gara = SelectedGara();
  if (gara == nullptr) {
    Tell(kCmdNoCompetitionText);
    return;
  }
  const std::vector<CMember*> members = pane_.SelectedMembers();
  if (members.empty()) {
    Tell(kCmdNothingSelectedText);
    return;
  }
  // The exact number is required only for doubles. Other kinds go on with one player or more.
  if (gara->GetKind() == kKindDoubles && members.size() != 2) {
    Tell(kCmdQuickPairTwoText);
    return;
  }
  // The proposal for the dialog: default fee, a new id and the first player's club. The name is
  // composed from the first two players; with one player it starts empty.
  CDatabaseCommandDialogs::CPairData data;
  data.fee = gara->GetDefaultFee();
  data.id = NewTeamId();
  data.clubId = members[0]->GetClubId();
  if (members.size() >= 2) data.name = MakeDefaultPairName(*members[0], *members[1]);
  // The data stays as the person left it, so after a name clash the dialog opens again on their
  // own text. The loop ends with a name free in this competition, or with a cancel, before any
  // pair has been created.
  for (;;) {
    if (!dialogs_.EditNewPair(*gara, data)) return;
    if (gara->Entries().FindByName(data.name) == nullptr) break;
    Tell(kCmdPairNameUsedText);
  }
  CMemberRef pair = CMemberRef::Adopt(new CLeader());
  // The cast needs no check, since the object was created as a CLeader just above. Its name, club
  // and id are set before the check and AddEntry, which both receive it.
  auto* leader = static_cast<CLeader*>(pair.Get());
  leader->SetName(data.name);
  leader->SetClubId(data.clubId);
  leader->SetUniqueId(data.id);
  CEntryWarningList warnings;
  // With one player selected the second argument is null. Skip and cancel mean the same here:
  // without "enter anyway" the pair is given up.
  if (gara->CheckNewPair(leader, members[0], members.size() > 1 ? members[1] : nullptr, warnings) >
          0 &&
      dialogs_.ShowWarnings(*gara, leader, warnings) !=
          CDatabaseCommandDialogs::WarnAnswer::kEnter) {
    return;  // the new pair goes with its reference
  }
  // The pair becomes an entry before it has components, so a refusal leaves the selected players
  // untouched.
  if (gara->AddEntry(leader, data.fee) != 1) {
    Tell(StringFormat(kCmdPairRefusedFormat, data.name.c_str()));
    return;
  }
  const int n = gara->GetRatingPlayerCount();
  // A player who cannot be added is reported and the next one is tried; the pair stays entered
  // with those who were accepted.
  for (CMember* member : members) {
    if (leader->AddComponent(member, n) == 1) {
      pane_.RefreshMemberRow(member);
      GiveBibNumber(member);
    } else {
      Tell(StringFormat(kCmdPairComponentFailedFormat, member->GetDisplayName(false).c_str()));
    }
  }
  pane_.UpdateAllViews(kHintSinglesEntered);
}

// Cancelling the list ends the command, while cancelling the confirmation of one pair skips that
// pair alone. A refused pair is reported and the loop goes on.
void CDatabaseCommands::EnterExistingPairs() {
  CGara* gara = SelectedGara();
  if (gara == nullptr) return;
  std::vector<CMember*> chosen;
  if (!dialogs_.ChooseExistingPairs(*gara, &chosen)) return;
  for (CMember* pair : chosen) {
    // Set again for each pair, because the dialog may change it: a fee typed for one pair must not
    // carry over to the next.
    double fee = gara->GetDefaultFee();
    if (!dialogs_.ConfirmExistingPair(*gara, pair, &fee)) continue;
    if (gara->AddEntry(pair, fee) != 1) {
      Tell(StringFormat(kCmdPairRefusedFormat, pair->GetFullDisplayName().c_str()));
    }
  }
  pane_.UpdateAllViews(kHintSinglesEntered);
}

// SubstitutePlayer is called twice with the same request: first with checkOnly at 1, so that an
// impossible substitution is reported before any question, then with checkOnly at 0 once the
// person has agreed.
void CDatabaseCommands::NamePlaceholder() {
  CGara* gara = doc_.Meeting().Gare().GetCurrent();
  if (gara == nullptr) {
    Tell(kCmdNoCurrentCompetitionText);
    return;
  }
  if (!gara->CanSubstitutePlayers()) {
    Tell(kCmdNoPlaceholderNowText);
    return;
  }
  const std::vector<CMember*> members = pane_.SelectedMembers();
  if (members.empty()) {
    Tell(kCmdNoPlayerSelectedText, MessageKind::Warning);
    return;
  }
  if (members.size() > 1) {
    Tell(kCmdSelectOnePlayerText, MessageKind::Warning);
    return;
  }
  CMember* member = members[0];
  std::vector<std::pair<int, CMember*>> placeholders;
  // Lists the entries of kind 1, the same kind that the request below names as expectedKind.
  gara->Entries().ListByKind(placeholders, 1);
  const std::optional<int> choice =
      dialogs_.ChoosePlaceholder(member->GetFullDisplayName(), placeholders);
  if (!choice) return;
  // The index comes from the dialog and is tested before use. With 3 placeholders 0 to 2 are
  // taken; -1, 3 or a null entry end in the "not found" message.
  CMember* placeholder = *choice >= 0 && *choice < static_cast<int>(placeholders.size())
                             ? placeholders[static_cast<size_t>(*choice)].second
                             : nullptr;
  if (placeholder == nullptr) {
    Tell(kCmdPlaceholderMissingText);
    return;
  }
  CSubstitutionRequest request;
  request.memberToEnter = member;
  request.memberToReplace = placeholder;
  request.count = 1;
  request.checkOnly = 1;
  request.expectedKind = 1;
  request.newKind = 2;
  CSubstitutionResult result;
  int r = gara->SubstitutePlayer(request, &result);
  // Zero or less is a failure code and is shown as it is.
  if (r <= 0) {
    Tell(StringFormat(kCmdErrorFormat, r));
    return;
  }
  if (!AskYesNo(StringFormat(kCmdSubstituteFormat, placeholder->GetFullDisplayName().c_str(),
                             member->GetFullDisplayName().c_str()))) {
    return;
  }
  bool substitute = true;
  const int32_t points = ActivePoints(*member);
  // A second question, only for a player with points in the ranking that is active now. Cancel
  // leaves the command at once; of the other answers only Yes lets the substitution run.
  if (points > 0) {
    const Answer answer = ShowMessage(
        StringFormat(kCmdSubstitutePointsFormat, member->GetFullDisplayName().c_str(), points),
        MessageKind::Question, MessageButtons::YesNoCancel);
    if (answer == Answer::Cancel) return;
    substitute = answer == Answer::Yes;
  }
  if (substitute) {
    request.checkOnly = 0;
    // Emptied so that nothing from the checking call remains in the result of the real one.
    result = CSubstitutionResult();
    r = gara->SubstitutePlayer(request, &result);
    if (r <= 0) {
      // Whatever the substitution changed before it failed is shown before the message.
      pane_.UpdateAllViews(kHintRefreshAll);
      Tell(StringFormat(kCmdErrorFormat, r));
      return;
    }
  }
  // The lists show the entries as they are now before anything is said: the placeholder the
  // substitution let go is in no row a repaint under the message could draw.
  pane_.UpdateAllViews(kHintRefreshAll);
  doc_.SetModifiedFlag();
  Tell(kCmdDoneText, MessageKind::Information);
}

// ---------------------------------------------------------------------------------------------
// Maintenance and information

void CDatabaseCommands::RefillKeepingClub() {
  std::optional<int32_t> club;
  if (pane_.ShowCompanies()) {
    const std::vector<int32_t> ids = pane_.SelectedClubIds();
    if (!ids.empty()) club = ids.front();
  }
  pane_.FillClubList();
  if (club) pane_.SelectClub(*club);
}

// Without a club registry the counts are passed over but the ranking is still done. DeleteClub
// refuses by a club's number of players, so the counts have to follow each change of the players.
void CDatabaseCommands::RecountAndRank() {
  CDataBase* database = doc_.GetDatabase();
  if (database == nullptr) return;
  if (CSocieta* clubs = doc_.GetClubs()) clubs->CountPlayers(database->Members());
  RankDatabasePlayers(*database);
}

void CDatabaseCommands::ShowDetails() {
  if (doc_.GetDatabase() == nullptr) {
    Tell(kCmdNoPlayerListText, MessageKind::Error);
    return;
  }
  const std::vector<CMember*> members = pane_.SelectedMembers();
  if (members.empty()) {
    Tell(kCmdNoPlayerSelectedText, MessageKind::Warning);
    return;
  }
  if (members.size() > 1) {
    Tell(kCmdDetailsOneText);
    return;
  }
  // The answer is not needed: in this use nothing is written back to the member, so there is
  // nothing to recount or refill.
  dialogs_.RunPlayerCard(*members[0], CDatabaseCommandDialogs::CardUse::kDetails);
}

// The player is built and filled in outside the database and joins it only after every check.
// Until then the local reference owns it, so each early return simply lets it go.
void CDatabaseCommands::NewPlayer() {
  CDataBase* database = doc_.GetDatabase();
  CSocieta* clubs = doc_.GetClubs();
  if (database == nullptr) return;
  if (clubs == nullptr || clubs->ClubCount() == 0) {
    Tell(kCmdNoClubsText);
    return;
  }
  CMemberRef member = CMemberRef::Adopt(new CMember(1));
  member->SetUniqueId(NewMemberId());
  // A negative filter means that no club is chosen in the pane; the card then proposes a club by
  // itself.
  if (pane_.ClubFilter() >= 0) member->SetClubId(pane_.ClubFilter());
  if (!dialogs_.RunPlayerCard(*member, CDatabaseCommandDialogs::CardUse::kNew)) return;
  if (clubs->FindClub(member->GetClubId()) == nullptr) {
    // Never a player without a club of the registry.
    Tell(kCmdInternalErrorText, MessageKind::Error);
    return;
  }
  // Origin 1 marks a player added by the user, the only kind that RemoveDatabasePlayer agrees to
  // delete.
  member->SetOrigin(1);
  if (!database->IsCardNumberFree(member.Get())) {
    Tell(kCmdCardClashText);
    return;
  }
  // Remembered before FillClubList so that the same row can be selected again afterwards. It stays
  // empty when the clubs are hidden or none is selected, and then nothing is reselected.
  std::optional<int32_t> club;
  if (pane_.ShowCompanies()) {
    const std::vector<int32_t> ids = pane_.SelectedClubIds();
    if (!ids.empty()) club = ids.front();
  }
  doc_.MarkDatabaseChanged(0);
  // The plain pointer is taken before the reference is moved into the database, since member can
  // no longer be used to reach the player after that. LinkClub still needs it.
  CMember* added = member.Get();
  database->AddMember(std::move(member));
  database->LinkClub(*clubs, added);
  RecountAndRank();
  doc_.SetModifiedFlag();
  pane_.FillClubList();
  if (club) pane_.SelectClub(*club);
}

void CDatabaseCommands::ModifyPlayer() {
  CDataBase* database = doc_.GetDatabase();
  if (database == nullptr) return;
  const std::vector<CMember*> members = pane_.SelectedMembers();
  if (members.empty()) {
    Tell(kCmdNoPlayerSelectedText, MessageKind::Warning);
    return;
  }
  if (members.size() > 1) {
    Tell(StringFormat(kCmdModifyOneFormat, static_cast<int>(members.size())), MessageKind::Warning);
    return;
  }
  CMember* member = members[0];
  // Origin 0 is a player of the federation's database. The question comes only before the first
  // change, because a stored change turns the origin into 2.
  if (member->GetOrigin() == 0 &&
      !AskYesNo(StringFormat(kCmdModifyFederationFormat, member->GetDisplayName(false).c_str()))) {
    return;
  }
  if (IsEnteredInMeeting(doc_.Meeting().Gare(), member) &&
      !AskYesNo(StringFormat(kCmdModifyEnteredFormat, member->GetDisplayName(false).c_str()))) {
    return;
  }
  // On OK the card writes straight into the member, so both questions must come before it. What
  // follows only brings the links, counts and lists into line.
  if (!dialogs_.RunPlayerCard(*member, CDatabaseCommandDialogs::CardUse::kModify)) return;
  // A changed federation player becomes 2 and not 1, so it still cannot be deleted. A player added
  // by the user keeps 1.
  if (member->GetOrigin() == 0) member->SetOrigin(2);
  std::optional<int32_t> club;
  if (pane_.ShowCompanies()) {
    const std::vector<int32_t> ids = pane_.SelectedClubIds();
    if (!ids.empty()) club = ids.front();
  }
  // The card may have changed the club, so the player is linked again before the clubs are
  // recounted.
  if (CSocieta* clubs = doc_.GetClubs()) database->LinkClub(*clubs, member);
  doc_.MarkDatabaseChanged(0);
  RecountAndRank();
  doc_.SetModifiedFlag();
  pane_.FillClubList();
  if (club) pane_.SelectClub(*club);
}

// After the club dialog stored a club: the players see their clubs again, the list is refilled.
void CDatabaseCommands::ClubStored() {
  // The busy cursor lasts until the end of the method, through the linking and the refill.
  BusyCursor busy;
  doc_.MarkDatabaseChanged(1);
  doc_.LinkDatabaseToClubs();
  doc_.SetModifiedFlag();
  pane_.FillClubList();
}

// The first refusal ends the loop, but the players already deleted stay deleted. With four
// selected and the third entered in a competition, two are removed, the fourth is not tried, and
// the recount still runs for the two. The list is not refilled, because each row was taken out
// with its player.
void CDatabaseCommands::DeletePlayers() {
  if (doc_.GetDatabase() == nullptr) return;
  const std::vector<CMember*> members = pane_.SelectedMembers();
  if (members.empty()) {
    Tell(kCmdNoPlayerSelectedText, MessageKind::Warning);
    return;
  }
  if (!AskYesNo(kCmdDeleteAskText)) return;
  int removed = 0;
  for (CMember* member : members) {
    if (RemoveDatabasePlayer(member) < 0) break;
    ++removed;
  }
  if (removed > 0) {
    RecountAndRank();
    doc_.SetModifiedFlag();
  }
}

// The database must exist; DeletePlayers tests it before the loop. Both refusals come before any
// change, so -1 means that the player is still in place.
int CDatabaseCommands::RemoveDatabasePlayer(CMember* member) {
  if (member->GetOrigin() != 1) {
    // The tail fills the last "%s" of the text: only origin 2 adds that the card was modified,
    // otherwise it is empty.
    Tell(StringFormat(kCmdDeleteFederationFormat, member->GetDisplayName(false).c_str(),
                      member->GetOrigin() == 2 ? kCmdDeleteModifiedTail : ""));
    return -1;
  }
  if (IsEnteredInMeeting(doc_.Meeting().Gare(), member)) {
    Tell(StringFormat(kCmdDeleteEnteredFormat, member->GetDisplayName(false).c_str(),
                      member->GetSexCode() == kSexMale ? 'o' : 'a'));
    return -1;
  }
  // Out of the database (the reference comes back), out of the list, and only then destroyed:
  // no repaint ever reads a destroyed member.
  CMemberRef held = doc_.GetDatabase()->RemoveMember(member);
  pane_.RemoveMemberRow(member);
  return 1;
}

void CDatabaseCommands::NewClub() {
  CSocieta* clubs = doc_.GetClubs();
  if (clubs == nullptr) return;
  // Called before GetKind is read, since the kind decides the form in which the dialog opens.
  clubs->DetectType();
  CSocietaDlgRules rules;
  // -1 stands for a club that has no id yet. The dialog's rules add the club themselves on OK, so
  // only the follow-up in ClubStored is left to do here.
  rules.clubId = -1;
  rules.modifyMode = false;
  rules.registry = clubs;
  if (clubs->GetKind() == CSocieta::kKindInternational) {
    rules.kindIndex = CSocietaDlgRules::kInternational;
    rules.nation = "ITA";
  } else {
    rules.kindIndex = CSocietaDlgRules::kNational;
    rules.nation = "IT";
  }
  if (dialogs_.RunClubDialog(rules)) ClubStored();
}

// Works on the first selected club, even when several rows are selected. The rules are filled from
// the stored record, so the dialog opens on the present values.
void CDatabaseCommands::ModifyClub() {
  CSocieta* clubs = doc_.GetClubs();
  const std::vector<int32_t> ids = pane_.SelectedClubIds();
  if (clubs == nullptr || ids.empty()) return;
  CSocieta::CSocRecord club;
  if (!clubs->GetClub(ids.front(), &club)) {
    Tell(kCmdClubMissingText);
    return;
  }
  CSocietaDlgRules rules;
  rules.clubId = ids.front();
  rules.modifyMode = true;
  rules.registry = clubs;
  rules.name = club.name;
  // Region ids count from 1 and the index from 0: region 1 is index 0, and an id of 0 gives -1.
  rules.regionIndex = club.regionId - 1;
  // A nation code of 0 counts as national, like Italy's own code; only another code opens the
  // international form.
  const bool international = club.nationCode != 0 && club.nationCode != kClubNationItaly;
  rules.kindIndex = international ? CSocietaDlgRules::kInternational : CSocietaDlgRules::kNational;
  if (!international && club.provinceCode > 0)
    rules.province = PackedCodeToString(club.provinceCode);
  if (dialogs_.RunClubDialog(rules)) ClubStored();
}

// Works on the first selected club only. The refusals come before the question, so the person is
// never asked about a club that cannot go.
void CDatabaseCommands::DeleteClub() {
  CSocieta* clubs = doc_.GetClubs();
  const std::vector<int32_t> ids = pane_.SelectedClubIds();
  if (clubs == nullptr || ids.empty()) return;
  CSocieta::CSocRecord club;
  if (!clubs->GetClub(ids.front(), &club)) {
    Tell(kCmdClubMissingText);
    return;
  }
  // Only a club with status 1 may be deleted; any other is reported as part of the federation's
  // database.
  if (club.status != 1) {
    Tell(StringFormat(kCmdClubFederationFormat, club.name.c_str()));
    return;
  }
  // A club with players stays, so that no player is left pointing to a club that is gone.
  if (club.players >= 1) {
    Tell(StringFormat(kCmdClubHasPlayersFormat, club.name.c_str(), club.players));
    return;
  }
  if (!AskYesNo(StringFormat(kCmdClubDeleteAskFormat, club.name.c_str()))) return;
  const int r = clubs->RemoveClub(ids.front());
  if (r != 1) {
    Tell(StringFormat(kCmdClubDeleteFailedFormat, r));
    return;
  }
  BusyCursor busy;
  doc_.SetModifiedFlag();
  pane_.FillClubList();
}

void CDatabaseCommands::ToggleShowCompanies() { pane_.SetShowCompanies(!pane_.ShowCompanies()); }

void CDatabaseCommands::ListCommitments() {
  const std::vector<CMember*> members = pane_.SelectedMembers();
  // Calling an empty std::function would throw, so a missing service ends the command quietly.
  // With several players selected only the first is looked up.
  if (members.empty() || !services_.showCommitments) return;
  CMember* member = members.front();
  if (!services_.showCommitments(*member)) {
    Tell(StringFormat(kCmdNoCommitmentsFormat, member->GetDisplayName(false).c_str()),
         MessageKind::Information);
  }
}

void CDatabaseCommands::Crop() {
  CDataBase* database = doc_.GetDatabase();
  CSocieta* clubs = doc_.GetClubs();
  // The crop drops the players who are in no competition, as its own text says. In a meeting
  // without competitions that would be all of them, so it does not start.
  if (doc_.Meeting().Gare().Count() == 0 || database == nullptr || clubs == nullptr) return;
  Tell(kCmdCropInfoText, MessageKind::Information);
  if (!AskYesNo(kCmdCropAskText)) return;
  int players = 0;
  int removedClubs = 0;
  CropDatabase(doc_.Storage(), *database, *clubs, &players, &removedClubs);
  // The lists show the database as it is now before anything else is shown: a repaint under the
  // message never meets a destroyed member.
  pane_.FillClubList();
  doc_.SetModifiedFlag();
  Tell(StringFormat(kCmdCropDoneFormat, players, removedClubs), MessageKind::Information);
}

void CDatabaseCommands::ExportActivity() {
  const std::vector<CMember*> members = pane_.SelectedMembers();
  if (doc_.GetDatabase() == nullptr || members.size() != 1) {
    Tell(kCmdNoPlayerSelectedText);
    return;
  }
  CMember* member = members[0];
  // Tested before the file dialog, so the person is not asked for a file that would have nothing
  // to hold.
  if (!IsEnteredInMeeting(doc_.Meeting().Gare(), member)) {
    Tell(kCmdNoActivityText);
    return;
  }
  if (!services_.writeActivity) return;
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.filter = kCmdActivityFilter;
  request.defaultExtension = "html";
  // Only a proposal: the person may choose another name and folder in the dialog.
  request.initialName = ActivityFileName(member->GetSurname());
  request.confirmOverwrite = true;
  const std::optional<FileDialogResult> chosen = AskFileDialog(request);
  // A cancelled dialog and an empty list of paths both end the command without a message.
  if (!chosen || chosen->paths.empty()) return;
  // Above 0 the file was written; otherwise the code is shown in the failure message.
  const int r = services_.writeActivity(*member, chosen->paths.front());
  if (r > 0) {
    Tell(kCmdActivityDoneText, MessageKind::Information);
  } else {
    Tell(StringFormat(kCmdActivityFailedFormat, r));
  }
}

}  // namespace qorn
