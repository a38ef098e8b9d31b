// The group view's player, order and referee commands over drawn competitions, through a view
// context that records what they asked of the view: each enabling rule, what each command
// changes, its messages and questions, and the modified flag.
#include "views/group_player_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engines/engines_state.h"
#include "group_dialogs_test_util.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

// The tests set selections in view_ and canned answers in dialogs_, run a command by its id and
// then read the competition and the view's counters. The counters are not reset within a test, so
// each expected number includes the steps before it; a step that must change nothing is checked by
// an unchanged count.
class GroupPlayerCommandsTest : public test::GroupDocTest {
 protected:
  void SetUp() override {
    // The base has to run first: it creates the document and draws the singles competition that
    // the view is pointed at on the next lines. Tests start with group row 0 and neither a player
    // nor a match selected.
    GroupDocTest::SetUp();
    view_.doc = doc_.get();
    view_.gara = singles_;
    view_.groupRow = 0;
    commands_ = std::make_unique<CGroupPlayerCommands>(view_, dialogs_);
  }
  void TearDown() override {
    // The commands go before the base drops the document, since they reach it through the view
    // they were built on.
    commands_.reset();
    GroupDocTest::TearDown();
  }
  // Looks up the group anew on each call, so a change of view_.gara or view_.groupRow also changes
  // what this returns. Keep the pointer in a local variable when a test must stay with one group.
  CRound* Selected() { return Group(view_.gara, view_.groupRow); }
  void Say(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  // For Yes/No questions only. The question about a pair's absence also offers Cancel and is
  // announced with prompter_ directly.
  void Ask(const std::string& text, Answer answer) {
    prompter_.ExpectMessage(text, MessageKind::Question, MessageButtons::YesNo, answer);
  }
  // A match of the selected group in which player p does not play.
  CTMatch* MatchWithout(const CMember* p) {
    for (CTMatch& m : Selected()->GetMatchVector()) {
      if (m.GetParticipant(0) != p && m.GetParticipant(1) != p) return &m;
    }
    return nullptr;
  }

  test::FakeGroupView view_;
  test::FakeGroupDialogs dialogs_;
  std::unique_ptr<CGroupPlayerCommands> commands_;
};

// The commands this class must handle. Set result and the quick score sheets are left out because
// they belong to the view, although they appear in the context menus. A new command has to be
// added here to come under the enabling checks.
const int kAll[] = {kCmdGroupAutoLogistics,     kCmdGroupMatchLogistics, kCmdGroupMatchReferee,
                    kCmdGroupReferee,           kCmdGroupNotifications,  kCmdGroupClearLogistics,
                    kCmdGroupClearAllLogistics, kCmdGroupFindPlayer,     kCmdGroupFindMatch,
                    kCmdGroupExchange,          kCmdGroupOrderFree,      kCmdGroupOrderSameClub,
                    kCmdGroupOrderRestore,      kCmdGroupQuickAbsences,  kCmdGroupDeclareAbsent,
                    kCmdGroupExclusion,         kCmdGroupManualSeed};

// Takes a snapshot, so it must be called again after a change of selection or result. Indexing the
// map with an id that is not in kAll adds it as false, so a check that such a command is disabled
// would pass without asking the commands.
std::map<int, bool> Enabled(CGroupPlayerCommands& c) {
  std::map<int, bool> out;
  for (int id : kAll) out[id] = c.IsEnabled(id);
  return out;
}

TEST_F(GroupPlayerCommandsTest, EnablingRules) {
  for (int id : kAll) EXPECT_TRUE(commands_->Handles(id)) << id;
  // An id that belongs to the view is turned down by both calls; the false from Run tells the
  // caller that the command was not handled here.
  EXPECT_FALSE(commands_->Handles(kCmdGroupSetResult));
  EXPECT_FALSE(commands_->Run(kCmdGroupSetResult));

  // A group selected, no player, no match.
  std::map<int, bool> e = Enabled(*commands_);
  EXPECT_TRUE(e[kCmdGroupNotifications]);
  EXPECT_FALSE(e[kCmdGroupMatchLogistics]) << "no match selected";
  EXPECT_TRUE(e[kCmdGroupAutoLogistics]);
  EXPECT_TRUE(e[kCmdGroupReferee] && e[kCmdGroupClearLogistics] && e[kCmdGroupClearAllLogistics]);
  EXPECT_TRUE(e[kCmdGroupFindPlayer] && e[kCmdGroupFindMatch] && e[kCmdGroupOrderFree] &&
              e[kCmdGroupOrderSameClub] && e[kCmdGroupOrderRestore] && e[kCmdGroupQuickAbsences]);
  EXPECT_FALSE(e[kCmdGroupMatchReferee] || e[kCmdGroupManualSeed] || e[kCmdGroupExchange] ||
               e[kCmdGroupDeclareAbsent] || e[kCmdGroupExclusion]);

  // A player and a match.
  view_.playerRow = 1;
  view_.match = Selected()->GetMatch(0);
  e = Enabled(*commands_);
  EXPECT_TRUE(e[kCmdGroupExchange] && e[kCmdGroupDeclareAbsent] && e[kCmdGroupExclusion] &&
              e[kCmdGroupMatchReferee] && e[kCmdGroupManualSeed] && e[kCmdGroupMatchLogistics]);
  // The groups have four players in rows 0 to 3, so 4 is the first row past the end.
  view_.playerRow = 4;  // beyond the group
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupExchange));
  view_.playerRow = 1;

  // One match played: no exchange, no order, no quick absences; absences still.
  Play(Selected(), 0);
  e = Enabled(*commands_);
  EXPECT_FALSE(e[kCmdGroupExchange] || e[kCmdGroupOrderFree] || e[kCmdGroupOrderSameClub] ||
               e[kCmdGroupOrderRestore] || e[kCmdGroupQuickAbsences]);
  EXPECT_TRUE(e[kCmdGroupDeclareAbsent]);
  // Match 0 was played above, so the loop starts at 1. Exclusion from the next round does not
  // depend on matches being left and stays enabled.
  for (int i = 1; i < Selected()->GetMatchCount(); ++i) Play(Selected(), i);
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupDeclareAbsent)) << "every match played";
  EXPECT_TRUE(commands_->IsEnabled(kCmdGroupExclusion));

  // A group referee takes the single referees away.
  view_.groupRow = 1;
  // The match must be set again after the group row, since view_.match does not follow the row and
  // would still point into group 0. The command is checked as enabled first, so that the group
  // referee is clearly what disables it.
  view_.match = Selected()->GetMatch(0);
  EXPECT_TRUE(commands_->IsEnabled(kCmdGroupMatchReferee));
  ASSERT_EQ(Selected()->SetGroupReferee("Rossi"), 1);
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupMatchReferee));

  // A group row beyond the groups is no group; without a competition nothing is enabled.
  view_.groupRow = 4;
  // Rows 0 to 3 exist, so the view returns no group for row 4. Commands on a single group go off,
  // but finding a player searches all groups and needs no selected one.
  e = Enabled(*commands_);
  EXPECT_FALSE(e[kCmdGroupReferee] || e[kCmdGroupClearLogistics] || e[kCmdGroupOrderFree]);
  EXPECT_TRUE(e[kCmdGroupFindPlayer]);
  view_.gara = nullptr;
  for (const auto& [id, on] : Enabled(*commands_)) EXPECT_FALSE(on) << id;
  EXPECT_TRUE(commands_->Run(kCmdGroupFindPlayer)) << "handled, and it does nothing";
  EXPECT_EQ(view_.modified, 0);
}

TEST_F(GroupPlayerCommandsTest, ContextMenusCarryTheEnabledItems) {
  // The view's own items (kCmdGroupSetResult, kCmdGroupQuickScoreSheets) are always there: the view
  // keeps them when enabled.
  using Menu = std::vector<std::pair<int, std::string>>;
  // The argument picks the list: 0 for the groups, 1 for the players of the group, 2 for its
  // matches. Items that are not enabled are left out, so the menus grow once a player and a match
  // are selected.
  EXPECT_EQ(commands_->GetContextMenu(0),
            (Menu{{kCmdGroupQuickAbsences, "Gestione veloce assenze"},
                  {kCmdGroupQuickScoreSheets, "Refertini girone"},
                  {kCmdGroupReferee, "Imposta arbitro girone"},
                  {kCmdGroupOrderFree, "Modifica sequenza incontri"}}));
  EXPECT_TRUE(commands_->GetContextMenu(1).empty()) << "no player selected";
  EXPECT_EQ(commands_->GetContextMenu(2), (Menu{{kCmdGroupSetResult, "Imposta risultato"}}))
      << "no match selected";
  view_.playerRow = 0;
  view_.match = Selected()->GetMatch(0);
  EXPECT_EQ(commands_->GetContextMenu(1),
            (Menu{{kCmdGroupExchange, "Scambia giocatore"},
                  {kCmdGroupDeclareAbsent, "Imposta come assente"},
                  {kCmdGroupExclusion, "Esclusione turno successivo"}}));
  EXPECT_EQ(commands_->GetContextMenu(2),
            (Menu{{kCmdGroupSetResult, "Imposta risultato"},
                  {kCmdGroupMatchLogistics, "Imposta tavolo/orario"},
                  {kCmdGroupMatchReferee, "Imposta ID arbitro singolo incontro"}}));
  // There is no fourth list, and an unknown number gives an empty menu.
  EXPECT_TRUE(commands_->GetContextMenu(3).empty());
}

TEST_F(GroupPlayerCommandsTest, MatchRefereeByPlayerNumber) {
  CRound* group = Selected();
  view_.match = group->GetMatch(0);
  CTMatch* m = view_.match;
  // FindPlayer gives a position from 0, while the prompt works with numbers from 1. The loop looks
  // for the lowest position that plays on neither side; with two positions taken, one of 0, 1 and
  // 2 is free. With sides 0 and 3, for example, other becomes 1, the user types 2 and 1 is stored.
  const int a = group->FindPlayer(m->GetParticipant(0));
  int other = 0;
  while (other == a || other == group->FindPlayer(m->GetParticipant(1))) ++other;
  // Gives the match a known referee, position 0, which the prompt offers as the text 1.
  m->SetReferee(0);
  const std::string title = "Impostazione ID arbitro";
  const std::string label = "Numero del giocatore che arbitra questo incontro";

  prompter_.ExpectTextPrompt(title, "9").WithLabel(label).WithInitialText("1");
  Say("Il numero deve essere compreso fra 1 e 4");
  commands_->Run(kCmdGroupMatchReferee);
  // The number is inside 1 to 4 but names the first side, so it passes the range check and is
  // stopped by the second rule.
  prompter_.ExpectTextPrompt(title, std::to_string(a + 1));
  Say("Non e' possibile inserire come arbitro uno dei giocatori di questo incontro");
  commands_->Run(kCmdGroupMatchReferee);
  prompter_.ExpectTextPrompt(title, "abc");  // reads as 0: no such player
  Say("Il numero deve essere compreso fra 1 e 4");
  commands_->Run(kCmdGroupMatchReferee);
  // An empty optional stands for a cancelled prompt, which ends without a message. After these
  // four attempts neither the stored referee nor the modified count has moved.
  prompter_.ExpectTextPrompt(title, std::nullopt);
  commands_->Run(kCmdGroupMatchReferee);
  EXPECT_EQ(m->GetReferee(), 0);
  EXPECT_EQ(view_.modified, 0);

  prompter_.ExpectTextPrompt(title, std::to_string(other + 1)).WithInitialText("1");
  commands_->Run(kCmdGroupMatchReferee);
  EXPECT_EQ(m->GetReferee(), other);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.matchRowsRefreshed, std::vector<const CTMatch*>{m});
}

TEST_F(GroupPlayerCommandsTest, GroupRefereeMarksModifiedEvenWhenRefused) {
  const std::string title = "Arbitro unico";
  // The blanks around the name are typed on purpose: the stored name must come back without them.
  // The flag checked on match 0 shows that the group's referee reaches its matches too.
  prompter_.ExpectTextPrompt(title, "  Bianchi ").WithLabel("Inserire il nome dell'arbitro");
  commands_->Run(kCmdGroupReferee);
  std::string name;
  ASSERT_EQ(Selected()->GetGroupReferee(&name), 1);
  EXPECT_EQ(name, "Bianchi");
  EXPECT_TRUE(Selected()->GetMatch(0)->GetRefereeFlag());
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.groupRowsRefreshed, std::vector<int>{0});
  EXPECT_EQ(view_.groupListsRebuilt, 1);

  // Fifty-one characters are refused with a warning and the old name stays. The modified count
  // still goes up to 2, while the lists are not rebuilt again; just the cancelled prompt further
  // down leaves both counts alone.
  prompter_.ExpectTextPrompt(title, std::string(51, 'x')).WithInitialText("Bianchi");
  prompter_.ExpectMessage("Nome non valido", MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  commands_->Run(kCmdGroupReferee);
  Selected()->GetGroupReferee(&name);
  EXPECT_EQ(name, "Bianchi");
  EXPECT_EQ(view_.modified, 2);
  EXPECT_EQ(view_.groupListsRebuilt, 1);

  prompter_.ExpectTextPrompt(title, std::nullopt);
  commands_->Run(kCmdGroupReferee);
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(GroupPlayerCommandsTest, MatchLogisticsFollowsThePreviousMatch) {
  // The dialog gets the match and the one before it in the group; only OK stores and marks.
  std::vector<std::pair<const CTMatch*, const CTMatch*>> shown;
  // Captured by reference, so switching it to true later turns the same dialog function from
  // cancelling into confirming. The table is set by the dialog; the command's own part is to mark
  // the document and refresh the row.
  bool ok = false;
  dialogs_.matchLogistics = [&](CTMatch* m, const CTMatch* previous) {
    shown.emplace_back(m, previous);
    if (ok) m->SetTable(7);
    return ok;
  };
  view_.match = Selected()->GetMatch(2);
  commands_->Run(kCmdGroupMatchLogistics);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, Selected()->GetMatch(2));
  EXPECT_EQ(shown[0].second, Selected()->PreviousMatch(Selected()->GetMatch(2)));
  // Without this check the comparison above would also pass if both sides were null.
  EXPECT_NE(shown[0].second, nullptr);
  EXPECT_EQ(view_.modified, 0) << "cancelled";
  EXPECT_TRUE(view_.matchRowsRefreshed.empty());

  ok = true;
  view_.match = Selected()->GetMatch(0);
  commands_->Run(kCmdGroupMatchLogistics);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].second, nullptr) << "the group's first match follows none";
  EXPECT_EQ(Selected()->GetMatch(0)->GetTable(), 7);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.matchRowsRefreshed, std::vector<const CTMatch*>{Selected()->GetMatch(0)});
}

TEST_F(GroupPlayerCommandsTest, ClearingLogistics) {
  // Groups 0 to 3 get tables 5 to 8, one value per group, so a wrongly cleared group can be told
  // from the selected one.
  for (int g = 0; g < 4; ++g) Group(singles_, g)->GetMatch(1)->SetTable(5 + g);
  Ask("Cancellare la logistica del girone selezionato ?", Answer::No);
  commands_->Run(kCmdGroupClearLogistics);
  EXPECT_EQ(Selected()->GetMatch(1)->GetTable(), 5);
  EXPECT_EQ(view_.modified, 0);

  view_.groupRow = 2;
  Ask("Cancellare la logistica del girone selezionato ?", Answer::Yes);
  commands_->Run(kCmdGroupClearLogistics);
  // Group 2 loses its table 7 while its neighbour, group 1, keeps 6: the command must not reach
  // past the selected group.
  EXPECT_EQ(Group(singles_, 2)->GetMatch(1)->GetTable(), 0);
  EXPECT_EQ(Group(singles_, 1)->GetMatch(1)->GetTable(), 6);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.groupRowsRefreshed, std::vector<int>{2});

  // Groups 0, 1 and 3 still hold tables at this point, so the loop below proves that the command
  // goes beyond the selected row 2.
  Ask("Cancellare la logistica di tutti i gironi ?", Answer::Yes);
  commands_->Run(kCmdGroupClearAllLogistics);
  for (int g = 0; g < 4; ++g) EXPECT_EQ(Group(singles_, g)->GetMatch(1)->GetTable(), 0);
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(GroupPlayerCommandsTest, FindPlayerByPartOfTheName) {
  CMember* wanted = Group(singles_, 2)->GetPlayer(3);
  const std::string name = wanted->GetDisplayName(true);
  const std::string title = "Trova giocatore nel girone";
  // The name is cut by its last letter and put in capitals, so one search shows both that a part
  // is enough and that case does not matter.
  prompter_.ExpectTextPrompt(title, ToUpperString(name.substr(0, name.size() - 1)))
      .WithLabel("Nome giocatore da trovare");
  commands_->Run(kCmdGroupFindPlayer);
  EXPECT_EQ(view_.groupRowsSelected, std::vector<int>{2});
  // The group row is selected directly, but the player is asked for through a posted request,
  // which the fake view records without changing its player row.
  EXPECT_EQ(view_.playersPosted, std::vector<CMember*>{wanted});

  // The typed text goes into the message as it was typed.
  prompter_.ExpectTextPrompt(title, "Zz%s%n");
  Say("Giocatore \"Zz%s%n\" non trovato nei gironi");
  commands_->Run(kCmdGroupFindPlayer);
  EXPECT_EQ(view_.playersPosted.size(), 1u);
}

TEST_F(GroupPlayerCommandsTest, FindMatchByNumber) {
  const CTMatch* wanted = Group(singles_, 3)->GetMatch(2);
  const std::string number = std::to_string(wanted->GetNumber());
  // The second field is the state of the check box. Left empty, the command selects the group and
  // the match and moves the focus to the list; ticked, it also asks for the results to be opened,
  // as the next step shows.
  dialogs_.checkAnswer = CCheckPromptAnswer{number, false};
  commands_->Run(kCmdGroupFindMatch);
  ASSERT_EQ(dialogs_.checkRequests.size(), 1u);
  EXPECT_EQ(dialogs_.checkRequests[0].title, "Trova incontro nel girone");
  EXPECT_EQ(dialogs_.checkRequests[0].question, "Numero dell'incontro da trovare");
  EXPECT_EQ(dialogs_.checkRequests[0].checkText, "Apri automaticamente i parziali");
  EXPECT_FALSE(dialogs_.checkRequests[0].checked);
  EXPECT_EQ(view_.groupRowsSelected, std::vector<int>{3});
  EXPECT_EQ(view_.matchesSelected, std::vector<const CTMatch*>{wanted});
  EXPECT_EQ(view_.matchesFocused, 1);
  EXPECT_EQ(view_.resultsOpened, 0);

  dialogs_.checkAnswer = CCheckPromptAnswer{number, true};
  commands_->Run(kCmdGroupFindMatch);
  EXPECT_EQ(view_.resultsOpened, 1);

  // Zero is turned down as a number, while 9999 below is a valid number that no match has, hence
  // the two different messages. The ticked box has no effect when nothing is found.
  dialogs_.checkAnswer = CCheckPromptAnswer{"0", true};
  Say("Numero incontro non valido");
  commands_->Run(kCmdGroupFindMatch);
  dialogs_.checkAnswer = CCheckPromptAnswer{"9999", false};
  Say("Incontro n.9999 non trovato nei gironi");
  commands_->Run(kCmdGroupFindMatch);
  EXPECT_EQ(view_.resultsOpened, 1);
  EXPECT_EQ(view_.modified, 0);
}

TEST_F(GroupPlayerCommandsTest, ExchangeTwoPlayers) {
  view_.playerRow = 1;
  CMember* mine = Selected()->GetPlayer(1);
  CMember* theirs = Group(singles_, 2)->GetPlayer(3);
  dialogs_.exchange = [&](CExchgRules& r) {
    EXPECT_EQ(r.GetGroupCount(), 4);
    // Group row 0 is handed over as number 1, but Accept takes positions from 0: 2 and 3 mean the
    // third group and its last player.
    EXPECT_EQ(r.GetPreselectedGroup(), 1);
    EXPECT_EQ(r.GetFirstPlayerText(), StringFormat("1, %s <%s>", mine->GetDisplayName(true).c_str(),
                                                   mine->GetIdOrNoteText(false).c_str()));
    return r.Accept(2, 3);
  };
  // A score is set beforehand so that its reset to -1 can be seen. Both groups are reset because
  // the exchange changes the players of both.
  Selected()->SetConflictScore(12);
  commands_->Run(kCmdGroupExchange);
  EXPECT_EQ(Selected()->GetPlayer(1), theirs);
  EXPECT_EQ(Group(singles_, 2)->GetPlayer(3), mine);
  EXPECT_EQ(Selected()->GetConflictScore(), -1) << "the distribution penalty is emptied";
  EXPECT_EQ(Group(singles_, 2)->GetConflictScore(), -1);
  EXPECT_EQ(view_.groupsListRebuilt, 1);
  EXPECT_EQ(view_.modified, 1);

  // With himself.
  dialogs_.exchange = [](CExchgRules& r) { return r.Accept(0, 1); };
  Say("Impossibile scambiare il giocatore con se stesso");
  commands_->Run(kCmdGroupExchange);
  // Into a group that has started.
  Play(Group(singles_, 3), 0);
  dialogs_.exchange = [](CExchgRules& r) { return r.Accept(3, 0); };
  Say("Impossibile effettuare lo scambio perche' alcuni incontri di uno dei gironi \"sono gia' "
      "stati disputati.");
  commands_->Run(kCmdGroupExchange);
  // A position the target group does not have.
  dialogs_.exchange = [](CExchgRules& r) { return r.Accept(1, 7); };
  Say("Impossibile effettuare lo scambio: errore -2");
  commands_->Run(kCmdGroupExchange);
  // Cancelled.
  dialogs_.exchange = nullptr;
  commands_->Run(kCmdGroupExchange);
  EXPECT_EQ(Selected()->GetPlayer(1), theirs);
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(GroupPlayerCommandsTest, FreeMatchOrder) {
  CRound* group = Selected();
  CTMatch* first = group->GetMatch(0);
  const CMember* firstSide = first->GetParticipant(0);
  const int32_t firstNumber = first->GetNumber();
  dialogs_.order = [&](CMatchSwapRules& r) {
    EXPECT_EQ(r.GetCaption(), "Girone #1");
    EXPECT_TRUE(r.IsBound());
    EXPECT_EQ(r.GetRowCount(), 6);
    // The move is made in the rules, which keep an order of their own. Since the dialog then
    // returns false, that order is dropped and the group stays as it was.
    EXPECT_EQ(r.MoveDown(0), 1);
    return false;  // cancelled: nothing changes
  };
  commands_->Run(kCmdGroupOrderFree);
  EXPECT_EQ(group->GetMatch(0)->GetParticipant(0), firstSide);
  EXPECT_EQ(view_.modified, 0);

  // The match moves from place 0 to place 1, but place 0 keeps its number: the numbers belong to
  // the places and the pairings change under them.
  dialogs_.order = [](CMatchSwapRules& r) { return r.MoveDown(0) == 1; };
  commands_->Run(kCmdGroupOrderFree);
  EXPECT_EQ(group->GetMatch(1)->GetParticipant(0), firstSide);
  EXPECT_EQ(group->GetMatch(0)->GetNumber(), firstNumber) << "numbers stay with their places";
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.groupListsRebuilt, 1);

  // Confirmed without a move: nothing to do.
  dialogs_.order = [](CMatchSwapRules&) { return true; };
  commands_->Run(kCmdGroupOrderFree);
  EXPECT_EQ(view_.modified, 1);

  // Back to the built order, then once more: nothing left to restore.
  Ask("Ripristinare la sequenza originaria degli incontri ?", Answer::Yes);
  commands_->Run(kCmdGroupOrderRestore);
  EXPECT_EQ(group->GetMatch(0)->GetParticipant(0), firstSide);
  EXPECT_EQ(view_.modified, 2);
  Ask("Ripristinare la sequenza originaria degli incontri ?", Answer::Yes);
  Say("Nessuna modifica effettuata", MessageKind::Information);
  commands_->Run(kCmdGroupOrderRestore);
  Ask("Ripristinare la sequenza originaria degli incontri ?", Answer::No);
  commands_->Run(kCmdGroupOrderRestore);
  EXPECT_EQ(view_.modified, 2);
}

TEST_F(GroupPlayerCommandsTest, MatchOrderRefusesAMatchItCannotBind) {
  // A match whose participant left the group (as a damaged file could have it).
  CRound* group = Selected();
  group->GetMatch(2)->SetParticipant(0, Player(30));
  Say("Errore interno, impossibile utilizzare il pannello di modifica della sequenza degli "
      "incontri");
  commands_->Run(kCmdGroupOrderFree);
  // Nothing was shown: the binding is checked before the dialog opens, so the user does not get a
  // list with matches that cannot be matched to players.
  EXPECT_EQ(dialogs_.shown, 0);
}

TEST_F(GroupPlayerCommandsTest, SameClubFirstOnlyForSingles) {
  // Two players of one club in the group.
  CRound* group = Selected();
  // The last match is chosen so that there is something to bring forward. Both its players get
  // club 77 before the command runs, since the order is worked out from the clubs they have then.
  CTMatch* last = group->GetMatch(group->GetMatchCount() - 1);
  last->GetParticipant(0)->SetClubId(77);
  last->GetParticipant(1)->SetClubId(77);
  const CMember* side = last->GetParticipant(0);
  Ask("Anticipare gli incontri dei giocatori appartenenti alla stessa societa' ?", Answer::No);
  commands_->Run(kCmdGroupOrderSameClub);
  EXPECT_EQ(view_.modified, 0);
  Ask("Anticipare gli incontri dei giocatori appartenenti alla stessa societa' ?", Answer::Yes);
  commands_->Run(kCmdGroupOrderSameClub);
  EXPECT_EQ(view_.modified, 1);
  bool early = false;
  for (int i = 0; i < 2; ++i)
    early = early || group->GetMatch(i)->GetParticipant(0) == side ||
            group->GetMatch(i)->GetParticipant(1) == side;
  EXPECT_TRUE(early) << "the round of the same-club match comes first";
  // The order already has the same-club match in front, so a second run changes nothing and gives
  // the information message instead of marking the document.
  Ask("Anticipare gli incontri dei giocatori appartenenti alla stessa societa' ?", Answer::Yes);
  Say("Nessuna modifica effettuata", MessageKind::Information);
  commands_->Run(kCmdGroupOrderSameClub);

  // For doubles the command stops before its question, so just the message is announced.
  view_.gara = doubles_;
  Say("Questa opzione è disponibile solo per gare di singolo");
  commands_->Run(kCmdGroupOrderSameClub);
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(GroupPlayerCommandsTest, QuickAbsences) {
  CRound* group = Selected();
  CMember* absent = group->GetPlayer(2);
  // The player starts as excluded, so that the empty box passed to Accept below has something to
  // clear.
  group->SetExclusionFlags(absent, 3);
  dialogs_.absences = [](CQuickGAssentiRules& r) {
    EXPECT_EQ(r.GetPlayerCount(), 4);
    EXPECT_FALSE(r.IsAbsent(2));
    // One mark per player, in the order of the group, followed by the state of the exclusion box:
    // player 2 is absent and not excluded.
    r.Accept({false, false, true, false}, false);
    return true;
  };
  commands_->Run(kCmdGroupQuickAbsences);
  int walkovers = 0;
  for (const CTMatch& m : group->GetMatchVector()) {
    // Gives the side the absent player is on, or -1 when he does not play in the match; those
    // matches must stay playable.
    const int side = m.GetParticipant(0) == absent ? 0 : m.GetParticipant(1) == absent ? 1 : -1;
    if (side < 0) {
      EXPECT_EQ(m.GetStatus(), kMatchPlayable);
      continue;
    }
    ++walkovers;
    EXPECT_EQ(m.GetSideOutcome(side), kOutcomeAbsent);
    EXPECT_EQ(m.GetSideAbsence(side), 1);
  }
  // In a group of four each player meets three others, so one absence gives three walkovers.
  EXPECT_EQ(walkovers, 3);
  int32_t flags = -1;
  group->GetExclusionFlags(absent, &flags);
  EXPECT_EQ(flags, 0) << "the box left empty clears the exclusion";
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.groupRowsRefreshed, std::vector<int>{0});

  // The doubles: both members absent, excluded.
  view_.gara = doubles_;
  CRound* pairs = Selected();
  CMember* pair = pairs->GetPlayer(0);
  dialogs_.absences = [](CQuickGAssentiRules& r) {
    // The single mark stands for the first pair. With the box ticked, its exclusion flags become
    // 3.
    r.Accept({true}, true);
    return true;
  };
  commands_->Run(kCmdGroupQuickAbsences);
  pairs->GetExclusionFlags(pair, &flags);
  EXPECT_EQ(flags, 3);
  for (const CTMatch& m : pairs->GetMatchVector()) {
    // A pair marked here counts as both members absent, mask 3, where the singles player above had
    // mask 1.
    if (m.GetParticipant(0) == pair) {
      EXPECT_EQ(m.GetSideAbsence(0), 3);
    }
    if (m.GetParticipant(1) == pair) {
      EXPECT_EQ(m.GetSideAbsence(1), 3);
    }
  }
  // Now started: the command is no longer offered.
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupQuickAbsences));
}

TEST_F(GroupPlayerCommandsTest, DeclareAbsent) {
  view_.playerRow = 3;
  CMember* player = Selected()->GetPlayer(3);
  const std::string question = StringFormat(
      "Impostare come assente il giocatore \"%s\" nelle partite non ancora disputate ?",
      player->GetDisplayName(true).c_str());
  Ask(question, Answer::No);
  commands_->Run(kCmdGroupDeclareAbsent);
  // State 1 is the group before anything is decided and 2 the group once walkovers are entered, so
  // the pair of checks shows that No leaves the matches alone.
  EXPECT_EQ(Selected()->GetStartedState(), 1);
  Ask(question, Answer::Yes);
  commands_->Run(kCmdGroupDeclareAbsent);
  EXPECT_EQ(Selected()->GetStartedState(), 2);
  EXPECT_EQ(view_.modified, 1);

  // Pairs: "No" makes both absent, the details give each member's state.
  view_.gara = doubles_;
  view_.playerRow = 0;
  CMember* pair = Selected()->GetPlayer(0);
  const std::string pairQuestion = StringFormat(
      "Si desidera specificare le assenze dei singoli membri del doppio \"%s\", per le partite "
      "non ancora disputate ?",
      pair->GetDisplayName(true).c_str());
  // Gives the mask from the first match of p in the selected group, or -1 if he has none. It uses
  // Selected(), so it follows the switch of competition. The lambda has no declared return type,
  // so its three returns must keep the same type.
  auto maskOf = [&](const CMember* p) {
    for (const CTMatch& m : Selected()->GetMatchVector()) {
      if (m.GetParticipant(0) == p) return m.GetSideAbsence(0);
      if (m.GetParticipant(1) == p) return m.GetSideAbsence(1);
    }
    return -1;
  };
  prompter_.ExpectMessage(pairQuestion, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Cancel);
  commands_->Run(kCmdGroupDeclareAbsent);
  // Yes opens the detail dialog, and since pairChoices is still empty the fake cancels it. Cancel
  // at either step must leave the group at state 1.
  prompter_.ExpectMessage(pairQuestion, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Yes);  // details cancelled
  commands_->Run(kCmdGroupDeclareAbsent);
  EXPECT_EQ(Selected()->GetStartedState(), 1);
  prompter_.ExpectMessage(pairQuestion, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::No);
  commands_->Run(kCmdGroupDeclareAbsent);
  EXPECT_EQ(maskOf(pair), 3);

  view_.playerRow = 1;
  CMember* second = Selected()->GetPlayer(1);
  // One choice per member: 0 for the first, who is present, and 2 for the second. Just the low
  // four bits of the mask are compared afterwards.
  dialogs_.pairChoices = std::make_pair(0, 2);  // the second member disqualified
  prompter_.ExpectMessage(
      StringFormat("Si desidera specificare le assenze dei singoli membri del doppio \"%s\", per "
                   "le partite non ancora disputate ?",
                   second->GetDisplayName(true).c_str()),
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::Yes);
  commands_->Run(kCmdGroupDeclareAbsent);
  EXPECT_EQ(maskOf(second) & 0xF, 0xA);
  // The three changes are the singles player, the pair made absent as a whole and the pair with
  // details. The refused and cancelled questions are not counted.
  EXPECT_EQ(view_.modified, 3);
}

TEST_F(GroupPlayerCommandsTest, PlaceholdersCannotBeAbsentOrExcluded) {
  view_.playerRow = 0;
  // Turns a drawn player into a placeholder. Both commands must stop with their message before a
  // question or dialog comes up, which the count of shown dialogs confirms.
  Selected()->GetPlayer(0)->SetPlaceholderKind(3, 1);
  Say("Non è possibile segnare come assente un segnaposto");
  commands_->Run(kCmdGroupDeclareAbsent);
  Say("Non è possibile escludere dal turno successivo un segnaposto");
  commands_->Run(kCmdGroupExclusion);
  EXPECT_EQ(dialogs_.shown, 0);
  EXPECT_EQ(view_.modified, 0);
}

TEST_F(GroupPlayerCommandsTest, ExclusionFromTheNextRound) {
  view_.playerRow = 2;
  CMember* player = Selected()->GetPlayer(2);
  EXPECT_FALSE(commands_->IsChecked(kCmdGroupExclusion));
  dialogs_.exclusion = [](CNTExclusionRules& r) {
    EXPECT_EQ(r.GetChoice(), 0);
    EXPECT_FALSE(r.IsLocked());
    // Choice 2 is stored as flags 3, and any confirmed exclusion then shows as a check mark on the
    // command. Choice 1, used at the end of this test, is stored as 1.
    return r.SetChoice(2);
  };
  commands_->Run(kCmdGroupExclusion);
  int32_t flags = 0;
  Selected()->GetExclusionFlags(player, &flags);
  EXPECT_EQ(flags, 3);
  EXPECT_TRUE(commands_->IsChecked(kCmdGroupExclusion));
  EXPECT_EQ(view_.modified, 1);
  dialogs_.exclusion = nullptr;  // cancelled
  commands_->Run(kCmdGroupExclusion);
  EXPECT_EQ(view_.modified, 1);

  // Past the groups the dialog comes locked.
  ASSERT_GT(singles_->GetTournament()->Simulate(nullptr), 0);
  // Phase 1 is the group phase. If the simulation has played the matches but left the competition
  // there, one step forward is needed; the check after it makes sure the groups are really over.
  if (singles_->GetTournament()->GetCurrentPhase() == 1) {
    ASSERT_GE(singles_->GetTournament()->StepForward(), 1);
  }
  ASSERT_NE(singles_->GetTournament()->GetCurrentPhase(), 1);
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupQuickAbsences));
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupDeclareAbsent));
  // Recorded in the dialog and checked after Run: if the dialog did not open, this would stay
  // false and the test would fail.
  bool locked = false;
  dialogs_.exclusion = [&](CNTExclusionRules& r) {
    locked = r.IsLocked();
    // Locked rules still accept the change from choice 2 to choice 1, so the stored flags go from
    // 3 to 1.
    return r.SetChoice(1);
  };
  commands_->Run(kCmdGroupExclusion);
  EXPECT_TRUE(locked);
  Selected()->GetExclusionFlags(player, &flags);
  EXPECT_EQ(flags, 1);
}

TEST_F(GroupPlayerCommandsTest, ManualSeed) {
  // The seed command is enabled only with a match selected, although it changes the seed of the
  // whole group.
  view_.match = Selected()->GetMatch(0);
  const uint32_t seed = Selected()->GetTieBreakSeed();
  dialogs_.seed = [&](CSorteggioGironeRules& r) {
    EXPECT_EQ(r.GetSeed(), seed);
    return r.Accept("12345");
  };
  commands_->Run(kCmdGroupManualSeed);
  EXPECT_EQ(Selected()->GetTieBreakSeed(), 12345u);
  EXPECT_EQ(view_.modified, 1);
  EXPECT_EQ(view_.groupListsRebuilt, 1);
  // With no function set the dialog counts as cancelled, and the seed typed before must stay.
  dialogs_.seed = nullptr;
  commands_->Run(kCmdGroupManualSeed);
  EXPECT_EQ(Selected()->GetTieBreakSeed(), 12345u);

  // A match selected but no valid group.
  view_.groupRow = -1;
  Say("Nessun girone selezionato");
  commands_->Run(kCmdGroupManualSeed);
  EXPECT_EQ(view_.modified, 1);
}

TEST_F(GroupPlayerCommandsTest, TeamsAreNotDeclaredAbsentHere) {
  CGara* teams = test::AddGara(doc_->Meeting(), "TMG", "TMG");
  teams->SetFormula(kFormulaCombined, 0, 0);
  for (int t = 0; t < 8; ++t) {
    // Three players per team, with numbers that do not overlap: team 0 has 40 to 42 and team 7 has
    // 61 to 63.
    CLeader* team = test::NewTeam({Player(40 + 3 * t), Player(41 + 3 * t), Player(42 + 3 * t)}, 4);
    team->SetName(StringFormat("Squadra %d", t + 1), "");
    ASSERT_EQ(teams->AddEntry(team, 5.0), 1);
    CMemberRef::Adopt(team).Reset();
  }
  Draw(*teams);
  view_.gara = teams;
  view_.playerRow = 0;
  // A player row is selected and nothing has been played, so the kind of competition is what
  // disables the command. Exclusion and quick absences remain available to teams.
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupDeclareAbsent));
  EXPECT_TRUE(commands_->IsEnabled(kCmdGroupExclusion));
  EXPECT_TRUE(commands_->IsEnabled(kCmdGroupQuickAbsences));
}

// "Imposta notifiche ai giocatori": after the question every group tells each player of a
// scheduled match about his first match of the day and ends assigned; "No" changes nothing. A
// competition without groups has nothing to notify.
TEST_F(GroupPlayerCommandsTest, NotifyPlayersOfEveryGroup) {
  CTournament* t = singles_->GetTournament();
  const int groups = t->GetGroupCount();
  // With one group the test could not tell a command for every group from one for the selected
  // group.
  ASSERT_GT(groups, 1);
  const int day = 2461000;
  for (int g = 0; g < groups; ++g) {
    // Just the first match of each group gets a day and a start, 9 * 3600 = 32400 seconds or nine
    // o'clock. The others stay unscheduled, to show that their players are not notified for them.
    CTMatch* m = t->GetGroup(g)->GetMatch(0);
    m->SetDay(day);
    m->SetStartSecond(9 * 3600);
  }
  const std::string question = StringFormat(
      "Procedere con l'assegnazione automatica delle notifiche ai giocatori per tutti i %d gironi?",
      groups);
  Ask(question, Answer::No);
  EXPECT_TRUE(commands_->Run(kCmdGroupNotifications));
  // Checks the prompts here, before the next question is queued, so that a question missing from
  // the No step is not mixed up with the Yes step.
  prompter_.Verify();
  EXPECT_EQ(view_.modified, 0);
  EXPECT_EQ(t->GetGroup(0)->NotifyFlags().GetValue(), 1u);

  Ask(question, Answer::Yes);
  EXPECT_TRUE(commands_->Run(kCmdGroupNotifications));
  prompter_.Verify();
  EXPECT_EQ(view_.modified, 1);
  for (int g = 0; g < groups; ++g) {
    CGroupedMatches* group = t->GetGroup(g);
    // The group's value goes from 1 to 3, so the value 2 is what assigning adds. The unscheduled
    // match keeps its 1.
    EXPECT_EQ(group->NotifyFlags().GetValue(), 3u) << g;
    // Both players of the only scheduled match are told about it.
    EXPECT_EQ(group->GetMatch(0)->NotifyFlags().GetValue(), 0x33u) << g;
    EXPECT_EQ(group->GetMatch(1)->NotifyFlags().GetValue(), 1u) << g;
  }

  // A knock-out competition has no group phase, so the command must be disabled even though group
  // row 0 is still set in the view.
  CGara* knockout = test::AddGara(doc_->Meeting(), "SMN", "KO");
  knockout->SetFormula(kFormulaKnockOut, 0, 0);
  Fill(*knockout, 8);
  Draw(*knockout);
  view_.gara = knockout;
  EXPECT_FALSE(commands_->IsEnabled(kCmdGroupNotifications));
}

}  // namespace
}  // namespace qorn
