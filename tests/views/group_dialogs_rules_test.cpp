// The rules of the small dialogs of the phase views, on drawn competitions: what each shows, what
// it refuses (with the exact message), and that nothing reaches the model before the caller
// applies what the dialog chose (the quorum dialog excepted, which writes on "Conferma").
#include <gtest/gtest.h>

#include <cinttypes>
#include <string>
#include <vector>

#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "foundation/prng.h"
#include "group_dialogs_test_util.h"
#include "model/match.h"

namespace qorn {
namespace {

using test::GroupDocTest;

// Queues one expected plain message with an Ok answer. It has to run before the call that shows
// the message, because the prompter answers from what was scripted beforehand.
void ExpectSay(ScriptedPrompter& prompter, const std::string& text) {
  prompter.ExpectMessage(text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
}

class GroupDialogsRules : public GroupDocTest {};

TEST_F(GroupDialogsRules, ExchangeListsTheGroupsAndRefusesWithoutAChoice) {
  CTournament* t = singles_->GetTournament();
  ASSERT_EQ(t->GetGroupCount(), 4);
  CExchgRules rules;
  // AddGroup returns the number of groups held so far, so the first call gives 1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rules.AddGroup(t->GetGroup(i)), i + 1);
  // The preselected group is given by its number, counted from 1, while InitialGroup answers with
  // a list index counted from 0: group 2 comes back as index 1.
  rules.SetPreselectedGroup(2);
  EXPECT_EQ(rules.GroupItems(),
            (std::vector<std::string>{"Girone #1", "Girone #2", "Girone #3", "Girone #4"}));
  EXPECT_EQ(rules.InitialGroup(), 1);
  const auto rows = rules.PlayerRows(1);
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const CMember* m = t->GetGroup(1)->GetPlayer(i);
    EXPECT_EQ(rows[static_cast<size_t>(i)][CExchgRules::kPositionColumn], std::to_string(i + 1));
    EXPECT_EQ(rows[static_cast<size_t>(i)][CExchgRules::kNameColumn], m->GetDisplayName(true));
    EXPECT_EQ(rows[static_cast<size_t>(i)][CExchgRules::kClubColumn], m->GetIdOrNoteText(false));
  }
  // Index 4 is one past the last of the four groups and gives no rows.
  EXPECT_TRUE(rules.PlayerRows(4).empty());

  ExpectSay(prompter_, "Nessun girone selezionato");
  // The arguments are the group row and the player row, -1 meaning no selection. The group is
  // tested first, so a player row of 0 does not help here.
  EXPECT_FALSE(rules.Accept(-1, 0));
  ExpectSay(prompter_, "Nessun giocatore selezionato");
  EXPECT_FALSE(rules.Accept(2, -1));
  // Neither refusal may leave half a choice behind, although the second one named a valid group.
  EXPECT_EQ(rules.GetChosenGroup(), -1);
  EXPECT_TRUE(rules.Accept(2, 3));
  EXPECT_EQ(rules.GetChosenGroup(), 2);
  EXPECT_EQ(rules.GetChosenPlayer(), 3);

  // Without a preselected group there is nothing to choose: it closes with no choice.
  CExchgRules none;
  none.AddGroup(t->GetGroup(0));
  EXPECT_TRUE(none.GroupItems().empty());
  EXPECT_EQ(none.InitialGroup(), -1);
  // Accept returns true here without a message, so a true result alone does not prove a choice.
  // The caller has to look for -1 in GetChosenGroup.
  EXPECT_TRUE(none.Accept(0, 0));
  EXPECT_EQ(none.GetChosenGroup(), -1);
  EXPECT_EQ(none.GetChosenPlayer(), -1);
}

TEST_F(GroupDialogsRules, MatchOrderBindsMovesAndLeavesTheGroupAlone) {
  CGroupedMatches* group = singles_->GetTournament()->GetGroup(0);
  // Four players meeting each other once make 4 * 3 / 2 = 6 matches. The last row used below is
  // therefore 5.
  ASSERT_EQ(group->GetMatchCount(), 6);
  CMatchSwapRules rules;
  EXPECT_EQ(rules.GetCaption(), "Girone");
  // The loop variable must be a reference: the rules receive the addresses of the group's own
  // matches, and GetOrder is compared with those addresses later.
  for (CTMatch& m : group->GetMatchVector()) rules.AddMatch(&m);
  for (int i = 0; i < 3; ++i) rules.AddPlayer(group->GetPlayer(i));
  // The fourth player takes part in some of the matches, so binding fails with 0. The failure
  // leaves the rules open, and adding that player lets the next call succeed.
  EXPECT_EQ(rules.BindPlayers(), 0) << "a participant is missing";
  EXPECT_FALSE(rules.IsBound());
  rules.AddPlayer(group->GetPlayer(3));
  ASSERT_EQ(rules.BindPlayers(), 1);
  rules.AddPlayer(group->GetPlayer(0));  // ignored once bound
  rules.AddMatch(group->GetMatch(0));
  EXPECT_EQ(rules.GetRowCount(), 6);

  const CTMatch* first = group->GetMatch(0);
  std::string a, b;
  first->GetParticipantName(0, a);
  first->GetParticipantName(1, b);
  const std::vector<std::string> row = rules.RowTexts(0);
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(row[0], std::to_string(first->GetNumber()));
  // Place of a member in the group counted from 1, as the dialog shows it in columns 1 and 2; 0
  // means not found and would make the comparison fail.
  auto position = [&](const CMember* m) {
    for (int i = 0; i < 4; ++i) {
      if (group->GetPlayer(i) == m) return i + 1;
    }
    return 0;
  };
  EXPECT_EQ(row[1], std::to_string(position(first->GetParticipant(0))));
  EXPECT_EQ(row[2], std::to_string(position(first->GetParticipant(1))));
  EXPECT_EQ(row[3], a);
  EXPECT_EQ(row[4], b);

  ExpectSay(prompter_, "E' necessario selezionare un incontro");
  EXPECT_EQ(rules.MoveUp(-1), -1);
  ExpectSay(prompter_, "Impossibile spostare in su l'incontro");
  EXPECT_EQ(rules.MoveUp(0), -1);
  ExpectSay(prompter_, "Impossibile spostare in giu' l'incontro");
  EXPECT_EQ(rules.MoveDown(5), -1);
  // A move returns the row where the match ends up, so that the selection can follow it. After
  // these two moves the original rows stand in the order 1, 0, 2, 3, 5, 4.
  EXPECT_EQ(rules.MoveDown(0), 1);
  EXPECT_EQ(rules.MoveUp(5), 4);
  const std::vector<CTMatch*> order = rules.GetOrder();
  EXPECT_EQ(order[0], group->GetMatch(1));
  EXPECT_EQ(order[1], group->GetMatch(0));
  EXPECT_EQ(order[4], group->GetMatch(5));
  EXPECT_EQ(group->GetMatch(0), first) << "the dialog changed the group";

  // Applied by the caller, numbers stay with their places.
  std::vector<int32_t> numbers;
  for (const CTMatch& m : group->GetMatchVector()) numbers.push_back(m.GetNumber());
  // Read before the order is applied: the pointers in order lead into the group's own matches, and
  // their contents may have changed places afterwards.
  const CMember* movedSide = order[0]->GetParticipant(0);
  EXPECT_GT(group->ApplyMatchOrder(order), 0);
  EXPECT_EQ(group->GetMatch(0)->GetParticipant(0), movedSide);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(group->GetMatch(i)->GetNumber(), numbers[static_cast<size_t>(i)]);
}

TEST_F(GroupDialogsRules, QuickAbsencesHoldTwelvePlayersAndReadTheChecks) {
  CGroupedMatches* group = singles_->GetTournament()->GetGroup(0);
  CQuickGAssentiRules rules;
  EXPECT_TRUE(rules.GetExcludeAbsent()) << "ticked by default";
  // The four players are repeated to fill twelve places, so the limit counts rows and not distinct
  // members. Only row 2 starts as absent.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(rules.AddPlayer(group->GetPlayer(i % 4), i == 2));
  EXPECT_FALSE(rules.AddPlayer(group->GetPlayer(0), 0)) << "a 13th player";
  EXPECT_EQ(rules.GetPlayerCount(), 12);
  EXPECT_TRUE(rules.IsAbsent(2));
  EXPECT_EQ(rules.RowTexts(1),
            (std::vector<std::string>{"2", group->GetPlayer(1)->GetDisplayName(true)}));
  // Three checks are enough for twelve rows. The unticked third one overrides the absence that row
  // 2 started with, and the last argument is the exclusion tick.
  rules.Accept({true, false, false}, false);
  EXPECT_EQ(rules.GetAbsentMarks()[0], 1);
  EXPECT_EQ(rules.GetAbsentMarks()[2], 0);
  EXPECT_FALSE(rules.GetExcludeAbsent());
}

TEST_F(GroupDialogsRules, ExclusionChoicesFlagsAndLock) {
  struct Case {
    int32_t flags;
    int choice;
  };
  // Bit 0x2 decides before bit 0x1, so 2 and 3 both read as choice 2, and bit 0x4 plays no part: 5
  // reads as 1. Writing back an unchanged choice must not turn 2 into 3.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 0}, Case{5, 1}}) {
    CNTExclusionRules rules;
    rules.SetFromFlags(c.flags);
    EXPECT_EQ(rules.GetChoice(), c.choice) << c.flags;
    int32_t flags = c.flags;
    rules.ApplyToFlags(&flags);
    EXPECT_EQ(flags, c.flags) << "an unchanged choice keeps the flags whole";
  }
  // Changes keep the bits the dialog does not know.
  struct Apply {
    int32_t flags;
    int choice;
    int32_t result;
  };
  // Choice 0 clears bits 0x1 and 0x2, choice 1 leaves only 0x1 of the two, and choice 2 sets both.
  // Bit 0x10 stays throughout: 0x12 with choice 1 becomes 0x11.
  for (const Apply& a :
       {Apply{0x10, 1, 0x11}, Apply{0x11, 2, 0x13}, Apply{0x13, 0, 0x10}, Apply{0x12, 1, 0x11}}) {
    CNTExclusionRules rules;
    rules.SetFromFlags(a.flags);
    ASSERT_TRUE(rules.SetChoice(a.choice));
    int32_t flags = a.flags;
    rules.ApplyToFlags(&flags);
    EXPECT_EQ(flags, a.result) << a.flags << " -> " << a.choice;
  }
  // Locked: a free player cannot be excluded; an excluded one can move between exclusion and
  // disqualification but cannot be freed.
  CNTExclusionRules free;
  free.SetFromFlags(0);
  free.SetLocked(true);
  EXPECT_TRUE(free.IsChoiceEnabled(0));
  EXPECT_FALSE(free.IsChoiceEnabled(1));
  EXPECT_FALSE(free.SetChoice(2));
  CNTExclusionRules excluded;
  excluded.SetFromFlags(1);
  excluded.SetLocked(true);
  EXPECT_FALSE(excluded.SetChoice(0));
  EXPECT_TRUE(excluded.SetChoice(2));
  int32_t flags = 1;
  excluded.ApplyToFlags(&flags);
  EXPECT_EQ(flags, 3);
  // Choices run from 0 to 2, so 3 is refused whatever the lock says.
  EXPECT_FALSE(excluded.SetChoice(3));
}

TEST_F(GroupDialogsRules, SeedAcceptsTheUnsignedRangeOnly) {
  const std::string range = "Seme invalido. Deve essere compreso fra 0 e 4294967295.";
  EXPECT_EQ(CSorteggioGironeRules::RangeErrorText(), range);
  struct Case {
    const char* text;
    const char* message;  // null: accepted
    uint32_t seed;
  };
  // Blanks around the number are accepted. A well-formed number outside the range gets the range
  // message, even with 23 digits, which no 64-bit integer holds; text that is not a number gets
  // the parsing message.
  const Case cases[] = {
      {"0", nullptr, 0},
      {"4294967295", nullptr, 4294967295u},
      {" 17 ", nullptr, 17},
      {"4294967296", range.c_str(), 0},
      {"-1", range.c_str(), 0},
      {"99999999999999999999999", range.c_str(), 0},
      {"", "Errore nel parsing della stringa.", 0},
      {"12a", "Errore nel parsing della stringa.", 0},
      {"-", "Errore nel parsing della stringa.", 0},
  };
  for (const Case& c : cases) {
    CSorteggioGironeRules rules;
    // A recognisable earlier seed shows that a refused text leaves the old value in place.
    rules.SetSeed(99);
    if (c.message != nullptr) ExpectSay(prompter_, c.message);
    EXPECT_EQ(rules.Accept(c.text), c.message == nullptr) << c.text;
    EXPECT_EQ(rules.GetSeed(), c.message == nullptr ? c.seed : 99u) << c.text;
    prompter_.Verify();
  }
  // "Genera" takes the program's generator's next value.
  CPRNG::DestroyInstance();
  CPRNG::GetInstance()->Seed(nullptr, 20);
  const uint32_t expected = CPRNG::GetInstance()->NextUInt32();
  // Seeding again the same way rewinds the generator, so Generate must draw the value just read
  // into expected.
  CPRNG::GetInstance()->Seed(nullptr, 20);
  CSorteggioGironeRules rules;
  EXPECT_EQ(rules.Generate(), expected);
  EXPECT_EQ(rules.GetSeedText(), StringFormat("%u", expected));
  // The generator is shared by the whole program; destroying it keeps this test's seeding from
  // reaching later ones.
  CPRNG::DestroyInstance();
}

class QuorumRules : public GroupDocTest {
 protected:
  // The base fixture comes first because it provides the document. Eight entrants give three
  // levels: 0 the final, 1 the two semifinals, 2 the four quarter-finals.
  void SetUp() override {
    GroupDocTest::SetUp();
    knockout_ = test::AddGara(doc_->Meeting(), "SM4", "SM4");
    knockout_->SetFormula(kFormulaKnockOut, 0, 2);
    Fill(*knockout_, 8);
    Draw(*knockout_);
    sheet_ = knockout_->GetTournament()->GetSheet(knockout_->GetTournament()->GetCurrentSheet());
    ASSERT_NE(sheet_, nullptr);
  }
  // Reads the sets to win from the matches themselves and not from the dialog's records, which
  // shows whether anything has been written to the model.
  std::vector<int> SetsOfLevel(int level) {
    std::vector<int> sets;
    for (const CGTree* node : *sheet_->GetRoundNodes(level))
      sets.push_back(node->GetMatch()->GetSetsToWin());
    return sets;
  }
  CGara* knockout_ = nullptr;
  CTreeTable* sheet_ = nullptr;
};

TEST_F(QuorumRules, ListsTheLevelsAndWritesOnlyOnConfirm) {
  // A quarter-final already played locks its level.
  CGTree* played = sheet_->GetRoundNodes(2)->front();
  // One finished match out of the four is enough to lock the whole level.
  played->GetMatch()->SetStatus(kMatchFinished);
  CSetQuroumRules rules;
  rules.Load(sheet_);
  ASSERT_EQ(rules.GetRowCount(), 3);
  const int sets = rules.GetRecord(0).setsToWin;
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(rules.GetRecord(row).level, row);
    EXPECT_EQ(rules.GetRecord(row).name, GetEliminationRoundName(row, 1));
  }
  // The text gives the sets to win over the most sets that can be played: 3 to win reads 3/5.
  EXPECT_EQ(rules.QuorumText(0), StringFormat("%d/%d", sets, 2 * sets - 1));
  EXPECT_EQ(rules.QuorumText(2), StringFormat("%d/%d [Bloccato]", sets, 2 * sets - 1));

  ExpectSay(prompter_, "Nessun elemento selezionato");
  int preset = 7;
  EXPECT_FALSE(rules.BeginModify({}, &preset));
  ExpectSay(prompter_, "Questo elemento non puo' essere modificato");
  EXPECT_FALSE(rules.BeginModify({2}, &preset));
  ExpectSay(prompter_, "Uno o piu' elementi selezionati non sono modificabili");
  // A selection that mixes free and locked levels is refused as a whole, with a different message
  // from that for a single locked level.
  EXPECT_FALSE(rules.BeginModify({0, 2}, &preset));

  ASSERT_TRUE(rules.BeginModify({0, 1}, &preset));
  // The preset is an option index, and option 0 stands for 2 sets to win, hence the subtraction.
  // In the same way option 2 below gives 4 sets, shown as 4/7.
  EXPECT_EQ(preset, sets - 2);
  rules.ApplyModify({0}, 2);  // the final: 4 sets out of 7
  EXPECT_EQ(rules.QuorumText(0), "4/7");
  ASSERT_TRUE(rules.BeginModify({0, 1}, &preset));
  EXPECT_EQ(preset, -1) << "two levels with different sets to win";
  EXPECT_EQ(SetsOfLevel(0), std::vector<int>(1, sets)) << "nothing written before Conferma";

  // The result agrees with the two unlocked levels, although only the final has a new value.
  EXPECT_EQ(rules.Accept(), 2);
  EXPECT_EQ(SetsOfLevel(0), std::vector<int>{4});
  EXPECT_EQ(SetsOfLevel(1), std::vector<int>(2, sets));
  EXPECT_EQ(played->GetMatch()->GetSetsToWin(), sets) << "the locked level is not written";
}

TEST(SetQuorumModRules, RefusesWithoutAChoice) {
  ScriptedPrompter prompter;
  CSetQurumModRules rules;
  EXPECT_EQ(rules.GetChoice(), -1);
  prompter.ExpectMessage("Selezionare una delle opzioni", MessageKind::Plain, MessageButtons::Ok,
                         Answer::Ok);
  EXPECT_FALSE(rules.Accept());
  rules.SetChoice(1);
  EXPECT_TRUE(rules.Accept());
  EXPECT_EQ(rules.GetSetsToWin(), 3);
  // An option outside the list clears the earlier choice instead of keeping it, so Accept would
  // have nothing to confirm.
  rules.SetChoice(5);
  EXPECT_EQ(rules.GetChoice(), -1);
}

// Each member adds its own bits: choice 1 gives 0x1 for the first and 0x2 for the second, and
// choice 2 adds 0x4 or 0x8 to that. So (1, 2) is 0x1 + 0x2 + 0x8 = 0xB.
TEST(PairAbsence, MaskFromTheMembersChoices) {
  EXPECT_EQ(PairAbsenceMask(0, 0), 0);
  EXPECT_EQ(PairAbsenceMask(1, 0), 0x1);
  EXPECT_EQ(PairAbsenceMask(0, 1), 0x2);
  EXPECT_EQ(PairAbsenceMask(2, 0), 0x5);
  EXPECT_EQ(PairAbsenceMask(1, 2), 0xB);
}

}  // namespace
}  // namespace qorn
