/*
 * Runs the group view's commands on the selected group, player or match. IsEnabled, IsChecked, Run
 * and GetContextMenu each take a fresh snapshot of the selection with Gather, look the id up in
 * the table of FindCommand and test that row's condition through Enabled. Run hands the same
 * snapshot on to the handler, so a handler may use what its condition has tested, and must test
 * the rest itself. A handler that changes the model first asks or opens a dialog, and afterwards
 * marks the document modified through the context; GroupChanged does this together with the
 * refresh of the lists.
 */
#include "views/group_player_commands.h"

#include <climits>
#include <cstdint>

#include "engines/engines_state.h"
#include "engines/grouped_matches.h"
#include "engines/round.h"
#include "foundation/text_helpers.h"
#include "logistics/ui/match_assign_rules.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/prompter.h"
#include "views/group_dialogs.h"
#include "views/group_dialogs_rules.h"
#include "views/group_view_context.h"
#include "views/phase_commands_common.h"
#include "views/referee_prompts.h"

namespace qorn {

namespace {

// Messages.
constexpr const char* kClearGroupQuestion = "Cancellare la logistica del girone selezionato ?";
constexpr const char* kClearAllQuestion = "Cancellare la logistica di tutti i gironi ?";
constexpr const char* kFindPlayerTitle = "Trova giocatore nel girone";
constexpr const char* kPlayerNotFoundFormat = "Giocatore \"%s\" non trovato nei gironi";
constexpr const char* kFindMatchTitle = "Trova incontro nel girone";
constexpr const char* kFindMatchLabel = "Numero dell'incontro da trovare";
constexpr const char* kMatchNotFoundFormat = "Incontro n.%d non trovato nei gironi";
constexpr const char* kInternalError583Text = "Errore interno #583";
constexpr const char* kSinglesOnlyText = "Questa opzione è disponibile solo per gare di singolo";
constexpr const char* kSameClubQuestion =
    "Anticipare gli incontri dei giocatori appartenenti alla stessa societa' ?";
constexpr const char* kInternalError642Text = "Errore interno #642";
constexpr const char* kNoChangeText = "Nessuna modifica effettuata";
constexpr const char* kRestoreQuestion = "Ripristinare la sequenza originaria degli incontri ?";
constexpr const char* kInternalError643Text = "Errore interno #643";
constexpr const char* kQuickAbsenceInternalText = "Errore interno nel programma";
constexpr const char* kQuickAbsenceFailedText =
    "Errore interno al programma, possibile inconsistenza dati. Si suggerisce di ricaricare "
    "l'ultima manifestazione salvata";
constexpr const char* kPlaceholderAbsentText = "Non è possibile segnare come assente un segnaposto";
constexpr const char* kPairAbsentQuestionFormat =
    "Si desidera specificare le assenze dei singoli membri del doppio \"%s\", per le partite non "
    "ancora disputate ?";
constexpr const char* kPlaceholderExclusionText =
    "Non è possibile escludere dal turno successivo un segnaposto";
constexpr const char* kNoGroupText = "Nessun girone selezionato";
constexpr const char* kNotifyGroupsQuestionFormat =
    "Procedere con l'assegnazione automatica delle notifiche ai giocatori per tutti i %d gironi?";

// The placeholder kind of an entrant that stands for one still to come.
constexpr int32_t kPlaceholderKind = 3;

// A null member counts as no placeholder, so false does not mean that there is a member to use.
bool IsPlaceholder(const CMember* m) {
  return m != nullptr && m->GetPlaceholderKind() == kPlaceholderKind;
}

}  // namespace

// A choice of 2 sets both bits of its member, so a disqualified member is also absent. Choices 2
// and 1 give 0x1 | 0x4 | 0x2 = 7; choices 0 and 2 give 0x2 | 0x8 = 10.
int PairAbsenceMask(int choice1, int choice2) {
  int mask = 0;
  if (choice1 > 0) mask |= 0x1;
  if (choice1 > 1) mask |= 0x4;
  if (choice2 > 0) mask |= 0x2;
  if (choice2 > 1) mask |= 0x8;
  return mask;
}

// What the enabling rules and the handlers read of the view at one moment.
struct CGroupPlayerCommands::State {
  CGara* gara = nullptr;
  // Stays null without a competition; the conditions in the table use it unchecked, so Enabled
  // tests it first.
  CTournament* t = nullptr;
  bool groupPhase = false;
  // The row as the view reports it, not checked here: it is a valid index only when group is set.
  int groupRow = -1;
  CGroupedMatches* group = nullptr;  // the selected group, only when valid
  int playerRow = -1;
  CMember* player = nullptr;  // the selected player, only with a valid group
  CTMatch* match = nullptr;
  // Stays 0 when no group is selected, which looks the same as a group in state 0: a condition on
  // it must test group too.
  int started = 0;
  int kind = 0;
};

// The dialogs ask the context for their parent window through the lambda, which holds the context
// by reference, so the context must outlive this object. m_dialogs refers to what m_ownDialogs
// owns: m_ownDialogs must stay declared before it, since members are initialised in the order of
// declaration.
CGroupPlayerCommands::CGroupPlayerCommands(CGroupViewContext& context)
    : m_context(context),
      m_ownDialogs(std::make_unique<CWxGroupDialogs>(
          std::function<wxWindow*()>([&context] { return context.GetDialogParent(); }))),
      m_dialogs(*m_ownDialogs) {}

// m_ownDialogs stays empty here: the caller owns the dialogs and must keep them alive as long as
// this object.
CGroupPlayerCommands::CGroupPlayerCommands(CGroupViewContext& context, CGroupDialogs& dialogs)
    : m_context(context), m_dialogs(dialogs) {}

CGroupPlayerCommands::~CGroupPlayerCommands() = default;

// The commands, each once: when it is on (over a competition with its format) and what it does.
struct CGroupPlayerCommands::Command {
  int id;
  // A plain function pointer: the lambdas of the table cannot capture, so whatever a condition
  // needs must be a field of State.
  bool (*on)(const State& s);
  void (CGroupPlayerCommands::*run)(const State& s);
};

// The table is built at the first call and lives until the program ends, so the returned pointers
// stay valid. Null means that the id belongs to none of these commands.
const CGroupPlayerCommands::Command* CGroupPlayerCommands::FindCommand(int id) {
  using C = CGroupPlayerCommands;
  static const Command commands[] = {
      {kCmdGroupMatchLogistics, [](const State& s) { return s.match != nullptr; },
       &C::MatchLogistics},
      {kCmdGroupMatchReferee,
       [](const State& s) { return s.match != nullptr && !s.match->GetRefereeFlag(); },
       &C::SetMatchReferee},
      {kCmdGroupReferee, [](const State& s) { return s.group != nullptr; }, &C::SetGroupReferee},
      {kCmdGroupAutoLogistics, [](const State& s) { return s.t->IsPhaseEditable(1); },
       &C::AutoLogistics},
      {kCmdGroupClearLogistics,
       [](const State& s) { return s.groupPhase && s.t->IsPhaseEditable(1) && s.group != nullptr; },
       &C::ClearLogistics},
      {kCmdGroupClearAllLogistics, [](const State& s) { return s.t->IsPhaseEditable(1); },
       &C::ClearAllLogistics},
      {kCmdGroupFindPlayer, [](const State& s) { return s.groupPhase; }, &C::FindPlayer},
      {kCmdGroupFindMatch, [](const State& s) { return s.groupPhase; }, &C::FindMatch},
      {kCmdGroupExchange,
       [](const State& s) {
         // The handler uses both the group and the player without testing them again.
         return s.groupPhase && s.group != nullptr && s.player != nullptr && s.started < 2;
       },
       &C::Exchange},
      {kCmdGroupOrderFree, OrderMayChange, &C::EditOrder},
      {kCmdGroupOrderSameClub, OrderMayChange, &C::SameClubFirst},
      {kCmdGroupOrderRestore, OrderMayChange, &C::RestoreOrder},
      {kCmdGroupQuickAbsences,
       [](const State& s) {
         // The handler also needs the group to be a CRound and does nothing otherwise.
         return s.groupPhase && s.t->GetCurrentPhase() == 1 && s.group != nullptr &&
                s.group->GetKind() == 0 && s.started < 2;
       },
       &C::QuickAbsences},
      {kCmdGroupDeclareAbsent,
       [](const State& s) {
         // Looser than the order commands: a group in started state 2 still allows an absence,
         // only state 3 rules it out.
         return s.kind != kKindTeams && s.groupPhase && s.t->GetCurrentPhase() == 1 &&
                s.group != nullptr && s.player != nullptr && s.started != 3;
       },
       &C::DeclareAbsent},
      {kCmdGroupExclusion, [](const State& s) { return s.groupPhase && s.player != nullptr; },
       &C::Exclusion},
      {kCmdGroupManualSeed,
       [](const State& s) { return s.match != nullptr && !s.gara->IsNextPhaseCreated(); },
       &C::ManualSeed},
      {kCmdGroupNotifications,
       [](const State& s) {
         // The groups still open: none once the next phase is created.
         return s.groupPhase && !s.gara->IsNextPhaseCreated() && s.t->GetGroupCount() != 0;
       },
       &C::NotifyPlayers},
  };
  for (const Command& command : commands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

// The one condition shared by the three order commands. States 0 and 1 pass, 2 and above do not;
// the test of the group also keeps out the 0 that started holds without a group.
bool CGroupPlayerCommands::OrderMayChange(const State& s) {
  return s.groupPhase && s.group != nullptr && s.started < 2;
}

// Looks at the id alone: true also for a command that is disabled now.
bool CGroupPlayerCommands::Handles(int id) { return FindCommand(id) != nullptr; }

// Each step relies on the one before it: the tournament on the competition, the group on a valid
// row, the player on the group. Whatever cannot be reached keeps its default, so a null pointer is
// how the conditions learn that something is missing.
CGroupPlayerCommands::State CGroupPlayerCommands::Gather() {
  State s;
  s.gara = m_context.GetCurrentGara();
  s.t = s.gara != nullptr ? m_context.GetTournament() : nullptr;
  if (s.t == nullptr) return s;
  s.kind = s.gara->GetKind();
  s.groupPhase = s.t->HasGroupPhase();
  // Read whether or not there is a group phase or a valid group, so a match may be set while group
  // is null. Handlers whose condition tests only the match must allow for that.
  s.match = m_context.GetSelectedMatch();
  s.groupRow = m_context.GetSelectedGroupRow();
  // With 4 groups the rows 0 to 3 pass; -1 or 4 leaves the group null, and the player with it.
  if (s.groupPhase && s.groupRow >= 0 && s.groupRow < s.t->GetGroupCount()) {
    s.group = m_context.GetSelectedGroup();
  }
  if (s.group != nullptr) {
    s.started = s.group->GetStartedState();
    s.playerRow = m_context.GetSelectedPlayerRow();
    if (s.playerRow >= 0 && s.playerRow < s.group->GetPlayerCount()) {
      s.player = s.group->GetPlayer(s.playerRow);
    }
  }
  return s;
}

bool CGroupPlayerCommands::Enabled(int id, const State& s) {
  // Must come before the condition is called, as several conditions dereference the competition or
  // the tournament at once.
  if (s.gara == nullptr || s.t == nullptr) return false;
  const Command* command = FindCommand(id);
  return command != nullptr && command->on(s);
}

bool CGroupPlayerCommands::IsEnabled(int id) { return Enabled(id, Gather()); }

bool CGroupPlayerCommands::IsChecked(int id) {
  if (id != kCmdGroupExclusion) return false;
  const State s = Gather();
  // The exclusion's condition requires a player, and Gather sets a player only with a group, so
  // both pointers are set once Enabled holds. The order of the two operands matters.
  return Enabled(id, s) && s.group->IsPlayerExcluded(s.player);
}

// The result tells whose command it is, not whether something happened: a disabled command does
// nothing and still returns true.
bool CGroupPlayerCommands::Run(int id) {
  const Command* command = FindCommand(id);
  if (command == nullptr) return false;
  const State s = Gather();
  if (Enabled(id, s)) (this->*command->run)(s);
  return true;
}

void CGroupPlayerCommands::MatchLogistics(const State& s) {
  if (s.match == nullptr) return;
  // The match follows the one before it in the group on the same table unless it has one.
  const CTMatch* previous = s.group != nullptr ? s.group->PreviousMatch(s.match) : nullptr;
  // When the dialog returns false, neither the modified mark nor the row is touched.
  if (!m_dialogs.RunMatchLogistics(s.match, previous)) return;
  m_context.SetModified();
  m_context.RefreshMatchRow(s.match);
}

// The last step of commands that may change several things in a group. It also works with no group
// selected: then only the lists are rebuilt and the document marked.
void CGroupPlayerCommands::GroupChanged(const State& s) {
  m_context.RebuildGroupLists();
  if (s.group != nullptr) m_context.RefreshGroupRow(s.groupRow);
  // The rebuilt lists select nothing: the player the command acted on is selected again, at his
  // row now.
  if (s.group != nullptr && s.player != nullptr) {
    // The player is looked up by pointer because the command may have moved him: if he was in row
    // 3 and is now in row 0, s.playerRow would select somebody else. If he is no longer in the
    // group, nothing is selected.
    for (int i = 0; i < s.group->GetPlayerCount(); ++i) {
      if (s.group->GetPlayer(i) == s.player) {
        m_context.SelectPlayerRow(i);
        break;
      }
    }
  }
  m_context.SetModified();
}

std::vector<std::pair<int, std::string>> CGroupPlayerCommands::GetContextMenu(int list) {
  const State s = Gather();
  // All items are judged on the one snapshot taken above, so they cannot disagree about the
  // selection.
  CContextMenuBuilder menu([&](int id) { return Enabled(id, s); });
  switch (list) {
    case 0:
      menu.Add(kCmdGroupQuickAbsences, "Gestione veloce assenze");
      menu.AddAlways(kCmdGroupQuickScoreSheets, "Refertini girone");
      menu.Add(kCmdGroupReferee, "Imposta arbitro girone");
      menu.Add(kCmdGroupOrderFree, "Modifica sequenza incontri");
      break;
    case 1:
      menu.Add(kCmdGroupExchange, "Scambia giocatore");
      menu.Add(kCmdGroupDeclareAbsent, "Imposta come assente");
      menu.Add(kCmdGroupExclusion, "Esclusione turno successivo");
      break;
    case 2:
      menu.AddAlways(kCmdGroupSetResult, "Imposta risultato");
      menu.Add(kCmdGroupMatchLogistics, "Imposta tavolo/orario");
      menu.Add(kCmdGroupMatchReferee, "Imposta ID arbitro singolo incontro");
      break;
    default:
      break;
  }
  return menu.Take();
}

// ---------------------------------------------------------------------------------------------
// Referees

void CGroupPlayerCommands::SetMatchReferee(const State& s) {
  // The command's condition tests the match but not the group, so the group has to be tested here.
  if (s.group == nullptr || s.match == nullptr) return;
  if (PromptMatchReferee(*s.group, *s.match) != RefereePromptResult::kSet) return;
  m_context.SetModified();
  m_context.RefreshMatchRow(s.match);
}

void CGroupPlayerCommands::SetGroupReferee(const State& s) {
  if (s.group == nullptr) return;
  // The prompt gets the means to mark the document modified itself, so there is no SetModified
  // after it. The lists are refreshed only when a referee was set.
  const RefereePromptResult result =
      PromptGroupReferee(*s.group, [this] { m_context.SetModified(); });
  if (result != RefereePromptResult::kSet) return;
  m_context.RefreshGroupRow(s.groupRow);
  m_context.RebuildGroupLists();
}

// ---------------------------------------------------------------------------------------------
// Logistics

void CGroupPlayerCommands::AutoLogistics(const State& s) {
  // Phase 1 is the same phase whose editability the command's condition tests. A false result ends
  // the command with no refresh and no modified mark.
  if (!RunAutoLogistics(1, s.t, *s.gara,
                        [this](CMatchAssignRules& r) { return m_dialogs.RunMatchAssign(r); })) {
    return;
  }
  GroupChanged(s);
}

void CGroupPlayerCommands::ClearLogistics(const State& s) {
  if (!AskYesNo(kClearGroupQuestion)) return;
  s.group->ClearLogistics();
  GroupChanged(s);
}

void CGroupPlayerCommands::ClearAllLogistics(const State& s) {
  if (!AskYesNo(kClearAllQuestion)) return;
  for (int i = 0; i < s.t->GetGroupCount(); ++i) {
    // A group index may give null; such a group is skipped.
    if (CGroupedMatches* g = s.t->GetGroup(i)) g->ClearLogistics();
  }
  GroupChanged(s);
}

// ---------------------------------------------------------------------------------------------
// Finding

void CGroupPlayerCommands::FindPlayer(const State& s) {
  // The groups are searched in order and the first match ends the search: a second player who
  // fits, in the same group or a later one, is not reached.
  const std::optional<CPlayerSearch> search = PromptPlayerSearch(kFindPlayerTitle);
  if (!search) return;
  for (int g = 0; g < s.t->GetGroupCount(); ++g) {
    std::vector<CMember*> members;
    s.t->GetGroupMembers(g, members);
    for (CMember* m : members) {
      if (m == nullptr || !search->Matches(*m)) continue;
      // The group goes first, because the players list shows the players of the selected group.
      m_context.SelectGroupRow(g);
      m_context.PostSelectPlayer(m);
      return;
    }
  }
  search->SayNotFound(kPlayerNotFoundFormat);
}

void CGroupPlayerCommands::FindMatch(const State& s) {
  const std::optional<CMatchSearch> search = PromptMatchSearch(
      [this](const CCheckPromptRequest& r) { return m_dialogs.RunCheckPrompt(r); }, kFindMatchTitle,
      kFindMatchLabel);
  if (!search) return;
  const int number = search->number;
  for (int g = 0; g < s.t->GetGroupCount(); ++g) {
    CGroupedMatches* group = s.t->GetGroup(g);
    if (group == nullptr) continue;
    // Taken by reference on purpose: the address goes to SelectMatch, and the address of a loop
    // copy would dangle.
    for (CTMatch& m : group->GetMatchVector()) {
      if (m.GetNumber() != number) continue;
      m_context.SelectGroupRow(g);
      m_context.SelectMatch(&m);
      m_context.FocusMatchesList();
      // Comes last because it opens the result of the selected match, which the calls above have
      // just set.
      if (search->openResult) m_context.PostOpenSelectedResult();
      return;
    }
  }
  Say(StringFormat(kMatchNotFoundFormat, number));
}

// ---------------------------------------------------------------------------------------------
// Exchange and match order

void CGroupPlayerCommands::Exchange(const State& s) {
  CExchgRules rules;
  for (int i = 0; i < s.t->GetGroupCount(); ++i) rules.AddGroup(s.t->GetGroup(i));
  // The dialog counts groups from 1, but the chosen group comes back counted from 0: the selected
  // row 2 is passed as 3, and a choice of 2 means GetGroup(2).
  rules.SetPreselectedGroup(s.groupRow + 1);
  rules.SetFirstPlayerText(ExchangeFirstPlayerText(s.groupRow + 1, *s.player));
  if (!m_dialogs.RunExchange(rules)) return;
  const int target = rules.GetChosenGroup();
  if (target < 0 || target >= s.t->GetGroupCount()) return;
  auto* source = dynamic_cast<CRound*>(s.group);
  auto* other = dynamic_cast<CRound*>(s.t->GetGroup(target));
  // Only two CRound groups can swap players. For another kind the cast gives null and the result
  // is 0, which takes the refusal path like a failed swap.
  const int result = source != nullptr && other != nullptr
                         ? SwapGroupPlayers(source, s.playerRow, other, rules.GetChosenPlayer())
                         : 0;
  if (result > 0) {
    s.t->ResetStageResult(1);
    // The swap touches two groups, so the whole groups list is rebuilt; GroupChanged would rewrite
    // only the row of the selected one.
    m_context.RebuildGroupsList();
    m_context.SetModified();
  } else {
    SayExchangeRefused(result);
  }
}

void CGroupPlayerCommands::EditOrder(const State& s) {
  const int result = EditMatchOrder(
      *s.group, s.groupRow + 1, [this](CMatchSwapRules& r) { return m_dialogs.RunMatchOrder(r); },
      kInternalError583Text);
  // Only 1 counts as a change; any other result leaves the lists and the modified mark alone.
  if (result != 1) return;
  m_context.SetModified();
  m_context.RebuildGroupLists();
}

void CGroupPlayerCommands::SameClubFirst(const State& s) {
  // The condition does not look at the kind of competition, so the command is also enabled for
  // doubles and teams and answers with this message.
  if (s.kind != kKindSingles) {
    Say(kSinglesOnlyText);
    return;
  }
  if (!AskYesNo(kSameClubQuestion)) return;
  // As the whole phase's anticipation: the referees of groups of 4 and 5 follow when the
  // program's setting says so.
  auto* round = dynamic_cast<CRound*>(s.group);
  const int result = round != nullptr ? round->OrderSameClubFirst(GetGroupRefereeSequencing())
                                      : s.group->OrderSameClubFirst();
  // Below 0 is an error, 0 means that no match moved, and above 0 that the order changed. Only the
  // last marks the document.
  if (result < 0) {
    Say(kInternalError642Text);
  } else if (result == 0) {
    Say(kNoChangeText, MessageKind::Information);
  } else {
    m_context.SetModified();
    m_context.RebuildGroupLists();
  }
}

void CGroupPlayerCommands::RestoreOrder(const State& s) {
  if (!AskYesNo(kRestoreQuestion)) return;
  const int result = s.group->RestoreMatchOrder();
  if (result > 0) {
    m_context.SetModified();
    m_context.RebuildGroupLists();
  } else if (result == 0) {
    // The order is the built one already: nothing went wrong.
    Say(kNoChangeText, MessageKind::Information);
  } else {
    Say(kInternalError643Text);
  }
}

// ---------------------------------------------------------------------------------------------
// Absences, exclusion, seed

void CGroupPlayerCommands::QuickAbsences(const State& s) {
  // The condition tests the group's kind, not its class, so the cast may still give null.
  auto* round = dynamic_cast<CRound*>(s.group);
  if (round == nullptr) return;
  CQuickGAssentiRules rules;
  for (int i = 0; i < round->GetPlayerCount(); ++i) {
    // The players go in by row, and the marks that come back are handed to ApplyAbsences as a bare
    // array: the order must stay that of the group. One refused player ends the command before the
    // dialog opens.
    if (!rules.AddPlayer(round->GetPlayer(i), 0)) {
      Say(kQuickAbsenceInternalText, MessageKind::Error);
      return;
    }
  }
  if (!m_dialogs.RunQuickAbsences(rules)) return;
  const std::vector<uint8_t>& marks = rules.GetAbsentMarks();
  // For doubles the mark value is 3, the bits of both members in PairAbsenceMask (0x1 | 0x2);
  // otherwise it is 1.
  const int result =
      round->ApplyAbsences(marks.data(), rules.GetPlayerCount(), s.kind == kKindDoubles ? 3 : 1,
                           rules.GetExcludeAbsent() ? 3 : 0);
  if (result < 0) Say(kQuickAbsenceFailedText, MessageKind::Error);
  // Runs after a failure too: some absences may have been applied by then, and the lists have to
  // show the group as it is now.
  GroupChanged(s);
}

void CGroupPlayerCommands::DeclareAbsent(const State& s) {
  if (IsPlaceholder(s.player)) {
    Say(kPlaceholderAbsentText);
    return;
  }
  const std::string name = s.player->GetDisplayName(true);
  // The mask for a single player. Only doubles replace it below.
  int mask = 1;
  if (s.kind == kKindDoubles) {
    // Yes opens the dialog for each member's own choice, No marks both as absent, Cancel leaves
    // everything as it is.
    const Answer answer = ShowMessage(StringFormat(kPairAbsentQuestionFormat, name.c_str()),
                                      MessageKind::Question, MessageButtons::YesNoCancel);
    if (answer == Answer::Cancel) return;
    if (answer == Answer::Yes) {
      int choice1 = 0;
      int choice2 = 0;
      if (!m_dialogs.RunPairAbsence(s.player, &choice1, &choice2)) return;
      mask = PairAbsenceMask(choice1, choice2);
    } else {
      // 0x1 | 0x2: both members absent, neither disqualified.
      mask = 3;
    }
  } else if (!AskDeclareAbsent(name)) {
    return;
  }
  // A result of 0 or less means no refresh and no modified mark.
  if (s.group->DeclareAbsent(s.player, mask) > 0) {
    GroupChanged(s);
  }
}

void CGroupPlayerCommands::Exclusion(const State& s) {
  if (IsPlaceholder(s.player)) {
    Say(kPlaceholderExclusionText);
    return;
  }
  auto* round = dynamic_cast<CRound*>(s.group);
  if (round == nullptr) return;
  int32_t flags = 0;
  round->GetExclusionFlags(s.player, &flags);
  CNTExclusionRules rules;
  rules.SetFromFlags(flags);
  // The command stays enabled after phase 1, but the dialog is then opened locked.
  rules.SetLocked(s.t->GetCurrentPhase() != 1);
  if (!m_dialogs.RunExclusion(rules)) return;
  // Written over the flags read above rather than over a fresh 0, so ApplyToFlags starts from the
  // player's stored value.
  rules.ApplyToFlags(&flags);
  round->SetExclusionFlags(s.player, flags);
  GroupChanged(s);
}

void CGroupPlayerCommands::ManualSeed(const State& s) {
  // The condition asks only for a match, so the group may be missing here.
  if (s.group == nullptr) {
    Say(kNoGroupText);
    return;
  }
  CSorteggioGironeRules rules;
  rules.SetSeed(s.group->GetTieBreakSeed());
  if (!m_dialogs.RunSeed(rules)) return;
  s.group->SetTieBreakSeed(rules.GetSeed());
  // Must come before GroupChanged: the new seed can change how ties are ordered, and lists rebuilt
  // first would show the old standings. The row is a valid index because the group is set.
  s.t->RecomputeGroupStandings(s.groupRow);
  GroupChanged(s);
}

void CGroupPlayerCommands::NotifyPlayers(const State& s) {
  // Read once, so the number in the question is the number of groups the loop goes through.
  const int groups = s.t->GetGroupCount();
  if (!AskYesNo(StringFormat(kNotifyGroupsQuestionFormat, groups))) return;
  // Every group hands its matches to the player notifications; the lists show no words.
  for (int i = 0; i < groups; ++i) {
    if (CGroupedMatches* group = s.t->GetGroup(i); group != nullptr) group->NotifyPlayers();
  }
  m_context.SetModified();
}

}  // namespace qorn
