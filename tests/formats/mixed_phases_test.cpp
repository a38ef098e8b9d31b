// The phases of the format "gironi+eliminatoria": the state table transition by transition, the
// knock-out build and its failures, the qualifier list, the sizing, the group draw and the
// operations over both phases.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "engines/elim_test_util.h"
#include "engines/group_sizes.h"
#include "engines/phase_records.h"
#include "formats/group_schedulers.h"
#include "formats/mixed_test_util.h"
#include "model/match_export.h"
#include "model/refertino.h"
#include "support/not_a_file.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::MixedSetup;
using test::MixedTest;
using test::TestDocument;

// Gives one string per group with the surnames in position order, so equal results mean the same
// names in the same places. Names instead of pointers also let two different competitions be
// compared.
std::vector<std::string> GroupLines(CMixedTournament& f) {
  std::vector<std::string> lines;
  for (int i = 0; i < f.GetGroupCount(); ++i) {
    std::string line;
    for (int j = 0; j < f.GroupAt(i)->GetSize(); ++j) {
      line += f.GroupAt(i)->GetPlayer(j)->GetSurname() + " ";
    }
    lines.push_back(line);
  }
  return lines;
}

// Collects the players of all groups without regard to group or position, so a redistribution
// compares equal while a lost or added player does not. Before the draw the set is empty.
std::set<const CMember*> GroupMembers(CMixedTournament& f) {
  std::set<const CMember*> members;
  for (int i = 0; i < f.GetGroupCount(); ++i) {
    for (int j = 0; j < f.GroupAt(i)->GetSize(); ++j) members.insert(f.GroupAt(i)->GetPlayer(j));
  }
  return members;
}

// One transition of the state table: what is done, what it answers (kAnyScore: a score of 0 or
// more), the state after it and the reason left in the error text ("" for any).
struct Transition {
  const char* what;
  std::function<int(CMixedTournament&)> action;
  // The value -2 does more than name the expected answer: it also makes the loop check that the
  // groups are the same line by line.
  int result;
  // 0 while the groups are the current phase, 1 once the knock-out is filled.
  int phase;
  // In the table this goes from 0 (not drawn) to 1 (drawn), 2 (some matches decided) and 3 (all
  // groups complete), and it stays 3 during the knock-out.
  int groupState;
  // -1 as long as the groups are the current phase, also after reopening them; 1 after the fill.
  int knockoutState;
  const char* message;
};
// A marker compared for equality, not a limit: a row that really expected the answer 1000 would be
// taken for "any score".
constexpr int kAnyScore = 1000;

TEST_F(MixedTest, StateTableTransitionByTransition) {
  TestDocument doc;
  MixedSetup s;
  s.entrants = 16;
  s.consolation = true;
  CMixedTournament* f = Make(doc, s);
  ASSERT_NE(f, nullptr);
  std::vector<std::string> drawn;
  const auto forward = [](CMixedTournament& t) { return t.StepForward(); };
  const auto back = [](CMixedTournament& t) { return t.StepBack(); };
  // The rows run in this order on one tournament, and each starts from the state the previous one
  // left. A row added or moved changes the starting point of those after it.
  const std::vector<Transition> table = {
      {"back before the draw", back, -2, 0, 0, -1, "impossibile tornare indietro"},
      {"draw", forward, kAnyScore, 0, 1, -1, ""},
      {"forward again", forward, -2, 0, 1, -1, "stato non definito #1 (codice=0)"},
      {"redistribute", back, kAnyScore, 0, 1, -1, ""},
      {"one group played",
       [](CMixedTournament& t) {
         // GetGroupsStatus has its own scale: it answers 1 with some matches played and 2 with all
         // of them, while the group state stands at 2 and 3.
         MixedTest::PlayGroup(t, 0);
         return t.GetGroupsStatus();
       },
       1, 0, 2, -1, ""},
      {"back once a match is decided", back, -2, 0, 2, -1, "stato non definito #2 (codice=0)"},
      {"forward while under way", forward, -2, 0, 2, -1, "stato non definito #1 (codice=0)"},
      {"all groups played",
       [](CMixedTournament& t) {
         MixedTest::PlayAllGroups(t);
         return t.GetGroupsStatus();
       },
       2, 0, 3, -1, ""},
      {"back with complete groups", back, -2, 0, 3, -1, "stato non definito #2 (codice=0)"},
      {"fill the knock-out", forward, kAnyScore, 1, 3, 1, ""},
      {"forward in the knock-out", forward, -2, 1, 3, 1, "stato non definito #1 (codice=1)"},
      {"back in the knock-out", back, -2, 1, 3, 1, "stato non definito #2 (codice=1)"},
      {"reopen the groups", [](CMixedTournament& t) { return t.ReopenPreviousPhase(); }, 1, 0, 3,
       -1, ""},
      {"back after reopening", back, -2, 0, 3, -1, "stato non definito #2 (codice=0)"},
      {"fill again", forward, kAnyScore, 1, 3, 1, ""},
      {"reopen once a knock-out match is played",
       [](CMixedTournament& t) {
         // One stored result in the main sheet is enough to close the way back: the question
         // answers 0, and so does the attempt, which leaves phase and states as they were.
         t.UpdateMatchStatus();
         CGTree* node = t.GetSheet(0)->GetRounds().back()[0];
         EXPECT_EQ(t.StoreNodeMatch(node, test::Won(*node->GetMatch(), 0)), 1);
         EXPECT_EQ(t.CanReopenPreviousPhase(), 0);
         return t.ReopenPreviousPhase();
       },
       0, 1, 3, 1, ""},
  };
  for (const Transition& t : table) {
    SCOPED_TRACE(t.what);
    // The text is cleared first, otherwise a message left by an earlier row could satisfy this
    // one.
    f->ClearErrorText();
    const std::set<const CMember*> before = GroupMembers(*f);
    const std::vector<std::string> lines = GroupLines(*f);
    const int result = t.action(*f);
    if (t.result == kAnyScore) {
      EXPECT_GE(result, 0) << f->GetErrorText();
    } else {
      EXPECT_EQ(result, t.result) << f->GetErrorText();
    }
    EXPECT_EQ(f->GetPhaseIndex(), t.phase);
    EXPECT_EQ(f->GetGroupState(), t.groupState);
    EXPECT_EQ(f->GetKnockoutState(), t.knockoutState);
    if (t.message[0] != '\0') {
      EXPECT_STREQ(f->GetErrorText(), t.message);
    }
    // Refusals change no group; a redistribution keeps the players.
    if (t.result == -2) {
      EXPECT_EQ(GroupLines(*f), lines);
    }
    // The set is empty for the first two rows, where no groups exist yet. From then on no action
    // may gain or lose a player, not even filling or reopening the knock-out.
    if (!before.empty()) {
      EXPECT_EQ(GroupMembers(*f), before);
    }
    std::unique_ptr<TestDocument> copy;
    // Each state reached, after refusals too, also has to pass the round trip of the document.
    RoundTrip(doc, &copy);
  }
}

TEST_F(MixedTest, AFailedFillGoesBackToTheCompleteGroupsAndTellsItsCode) {
  TestDocument doc;
  MixedSetup s;
  s.entrants = 16;
  s.consolation = true;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  PlayAllGroups(*f);
  // Without the consolation sheet's tree the fill cannot place the players who did not qualify.
  f->GetSheet(1)->DestroyTree();
  // A fill that fails half way answers like a refused transition, with the same -2 and the same
  // text. The code in brackets is 0, the phase it started from.
  EXPECT_EQ(f->StepForward(), -2);
  EXPECT_STREQ(f->GetErrorText(), "stato non definito #1 (codice=0)");
  EXPECT_EQ(f->GetPhaseIndex(), 0);
  EXPECT_EQ(f->GetGroupState(), 3);
  EXPECT_EQ(f->GetKnockoutState(), -1);
  // The main sheet must hold nothing of the failed attempt: its next slot is 0, so a later fill
  // starts from the beginning.
  EXPECT_EQ(f->GetSheet(0)->GetNextSlot(), 0);
  // Rebuilt, the sheets are filled.
  ASSERT_EQ(f->CreateKnockoutSheets(f->GetGroupCount(), 0, false), 1);
  // The group results were not touched by the failure, so the step can simply be repeated once the
  // trees exist again.
  EXPECT_GE(f->StepForward(), 0) << f->GetErrorText();
  EXPECT_EQ(f->GetKnockoutState(), 1);
}

TEST_F(MixedTest, SheetSizesFollowTheGroupsAndAConsolationOfThreeIsRefused) {
  TestDocument doc;
  MixedSetup s;
  s.entrants = 12;
  s.consolation = true;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  EXPECT_EQ(f->GetGroupCount(), 3);
  // Three groups with two qualifiers each send 6 players to the main sheet; the other 12 - 6 = 6
  // go to the consolation.
  EXPECT_EQ(f->GetSheet(0)->GetRequestedSize(), 6);
  EXPECT_EQ(f->GetSheet(1)->GetRequestedSize(), 6);

  // With three qualifiers out of four, each of the three groups leaves one player: a consolation
  // of 3. The draw is refused before any group is made, so the state and the group count stay 0.
  s.qualifiers = 3;
  CMixedTournament* g = Make(doc, s);
  EXPECT_EQ(g->StepForward(), -1);
  EXPECT_STREQ(g->GetErrorText(), "fallita pre-costruzione albero eliminatoria");
  EXPECT_EQ(g->GetGroupState(), 0);
  EXPECT_EQ(g->GetGroupCount(), 0);

  // Same size: the consolation takes the main sheet's places, and the competition says so.
  CMixedTournament* h = Make(doc, s);
  ASSERT_EQ(h->CreateKnockoutSheets(3, 0, true), 1);
  // 3 groups * 3 qualifiers = 9 places, although only 3 players are left over for them.
  EXPECT_EQ(h->GetSheet(1)->GetRequestedSize(), 9);
  EXPECT_TRUE(h->GetCompetition()->HasOption(kGaraSameSizeConsolation));
}

TEST_F(MixedTest, ConsolationOfSinglePlayersPerGroupWithTheSplitAnnealer) {
  // Four groups of three, two qualifiers: one player of each group, no pair to anneal.
  TestDocument doc;
  MixedSetup s;
  s.entrants = 12;
  s.groupSize = 3;
  s.consolation = true;
  s.treeSlots = false;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  EXPECT_EQ(f->GetGroupCount(), 4);
  PlayAllGroups(*f);
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  std::vector<CMember*> consolation;
  f->GetSheet(1)->CollectEntrants(consolation);
  EXPECT_EQ(consolation.size(), 4u);
  // The simulation plays the remaining matches; the competition can only conclude if the small
  // consolation sheet is playable to its end.
  EXPECT_EQ(f->Simulate(nullptr), 1);
  EXPECT_TRUE(f->IsConcluded());
}

TEST_F(MixedTest, EveryEntrantOfEverySheetGetsItsGroupAsPreviousGroup) {
  TestDocument doc;
  MixedSetup s;
  s.entrants = 22;
  s.groupSize = 5;
  s.qualifiers = 3;
  s.direct = 2;
  s.consolation = true;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  PlayAllGroups(*f);
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  std::map<const CMember*, int> groupOf;
  // The qualifier rows are the independent source for the expected groups: what the sheets store
  // per entrant is compared with this map below.
  for (const CQualifierRow& row : f->GetCachedQualifiers()) groupOf[row.member] = row.group;
  for (int i = 0; i < 2; ++i) {
    CTreeTable* sheet = f->GetSheet(i);
    std::vector<CMember*> entrants;
    sheet->CollectEntrants(entrants);
    // With an empty sheet the loop below would check nothing and still pass.
    ASSERT_FALSE(entrants.empty());
    for (const CMember* m : entrants) {
      const CDrawEntrantInfo* info = sheet->FindEntrantInfo(m);
      ASSERT_NE(info, nullptr);
      const auto it = groupOf.find(m);
      // The two direct entrants played in no group. They are missing from the map and must carry
      // -1, not the number of some group.
      EXPECT_EQ(info->previousGroup, it != groupOf.end() ? it->second : -1);
    }
    EXPECT_EQ(sheet->CountWrongSides(), 0);
  }
  // The balance warning has its own place: bit 0 of the sheets' flags still selects the
  // tree-slot placement of the consolation.
  EXPECT_EQ(f->GetSheet(1)->UsesTreeSlotPlacement(), 1);
  EXPECT_FALSE(f->HasBalanceWarning(0));
  EXPECT_GE(f->CheckSheetBalance(), 20);
  // The placement choice is read before and after CheckSheetBalance, which must not alter it even
  // when it answers 20 or more.
  EXPECT_EQ(f->GetSheet(1)->UsesTreeSlotPlacement(), 1);
}

TEST_F(MixedTest, AddingTheThirdPlaceMatchGivesNoNumberTwice) {
  TestDocument doc;
  MixedSetup s;
  s.consolation = true;
  s.thirdPlace = false;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  PlayAllGroups(*f);
  ASSERT_GE(f->StepForward(), 0);
  ASSERT_TRUE(f->CanAddThirdPlaceMatch());
  // The number is kept as a value because the final's own number changes when the third-place
  // match is added.
  const int32_t final = f->GetSheet(0)->GetRoot()->GetMatch()->GetNumber();
  EXPECT_EQ(f->ChangeThirdPlaceMatch(1), 1);
  ExpectUniqueNumbers(*f);
  // The third-place match takes over the number the final had, so the final must move to another
  // one. The uniqueness check above would catch the two sharing it.
  EXPECT_EQ(f->GetSheet(0)->GetThirdPlaceNode()->GetMatch()->GetNumber(), final);
  std::unique_ptr<TestDocument> copy;
  CMixedTournament* back = RoundTrip(doc, &copy);
  ASSERT_NE(back, nullptr);
  ExpectUniqueNumbers(*back);
  EXPECT_EQ(f->ChangeThirdPlaceMatch(0), 1);
  // Taking the match away again gives the final its old number back, so adding and removing leaves
  // no gap behind.
  EXPECT_EQ(f->GetSheet(0)->GetRoot()->GetMatch()->GetNumber(), final);
  ExpectUniqueNumbers(*f);
  EXPECT_EQ(f->Simulate(nullptr), 1);
  EXPECT_TRUE(f->IsConcluded());
}

TEST_F(MixedTest, QualifiersAreListedRankMajorWithSerpentineGroups) {
  TestDocument doc;
  MixedSetup s;
  s.entrants = 15;  // groups of 4, 4 and 4 and one of 3 (group 1)
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  EXPECT_EQ(f->GetReducedGroups(), 1);
  PlayGroup(*f, 0);
  f->GetGroupsStatus();
  // One complete group is not enough: the list is null until all groups are played, so callers
  // must test the pointer.
  EXPECT_EQ(f->GetGroupQualifiers(1), nullptr);
  PlayAllGroups(*f);
  const std::vector<CQualifierRow>* list = f->GetGroupQualifiers(1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 15u);
  std::vector<int> groups;
  for (const CQualifierRow& row : *list) groups.push_back(row.group);
  // Rank 1 runs through groups 1 to 4, rank 2 back from 4 to 1, and so on in turns. In rank 4
  // group 1 is missing because it has only three players, which leaves 4, 3, 2.
  EXPECT_EQ(groups, (std::vector<int>{1, 2, 3, 4, 4, 3, 2, 1, 1, 2, 3, 4, 4, 3, 2}));
  for (size_t a = 0; a < list->size(); ++a) {
    const CQualifierRow& row = (*list)[a];
    // Dividing by 4 works because only the last rank is short: entry 11 gives 11 / 4 + 1 = 3 and
    // entry 12 opens rank 4.
    EXPECT_EQ(row.rank, static_cast<int>(a / 4) + 1);
    // Group numbers and ranks in a row count from 1. GroupAt needs the index from 0, while
    // GetRowPlayer takes the rank as it is.
    EXPECT_EQ(row.member, f->GroupAt(row.group - 1)->GetRowPlayer(row.rank));
  }
}

TEST(MixedSizing, LimitsOfTheEntrantCount) {
  CTournamentFactory::CFormatParams p;
  struct Case {
    int g, q, d;
    bool consolation;
    int minimum, maximum;
  };
  // The maximums fit a main sheet of 1024: with two qualifiers 1024 / 2 = 512 groups, times 4
  // players 2048, times 3 players 1536. Two direct entrants leave 1022 / 2 = 511 groups, so 511 *
  // 4 + 2 = 2046. A maximum of 0 marks settings that allow no entrant count at all.
  for (const Case& c : std::vector<Case>{{4, 2, 0, false, 6, 2048},
                                         {3, 2, 0, false, 6, 1536},
                                         {5, 2, 0, false, 12, 2560},
                                         {4, 2, 2, false, 8, 2046},
                                         {4, 2, 0, true, 10, 2048},
                                         {4, 3, 0, true, FindMaxGroupEntrants(4, 3, 0), 1364},
                                         {4, 1, 0, false, 6, 0},
                                         {4, 2, 1025, false, 1031, 0}}) {
    SCOPED_TRACE(testing::Message() << c.g << "/" << c.q << "/" << c.d << "/" << c.consolation);
    // One parameter object serves all cases, so it is reset each time and nothing of the previous
    // case remains.
    p.Init();
    p.groupSize = c.g;
    p.qualifiersPerGroup = c.q;
    p.preQualifiedCount = c.d;
    p.consolation = c.consolation ? 1 : 0;
    EXPECT_EQ(GetMixedMinEntrants(p), c.minimum);
    EXPECT_EQ(GetMixedMaxEntrants(p), c.maximum);
  }
  // Flexible-group limit; a group size equal to the qualifiers adds no consolation term.
  p.Init();
  p.groupSize = 4;
  p.qualifiersPerGroup = 3;
  // 1024 / 3 rounded up, one more than the 341 whole groups behind the maximum of 1364 above.
  EXPECT_EQ(GetMixedFlexGroupLimit(p), 342);
  p.consolation = 1;
  // With the consolation the one player left per group counts as well, and 1024 / 1 raises the
  // limit.
  EXPECT_EQ(GetMixedFlexGroupLimit(p), 1024);
  p.groupSize = 3;
  EXPECT_EQ(GetMixedFlexGroupLimit(p), 342);
  // 6 is 3 + 3 and 7 is 4 + 3, but 5 cannot be made of groups of three or four. A group size of 2
  // is refused too.
  EXPECT_TRUE(CanSplitIntoGroups(6, 3, 0));
  EXPECT_FALSE(CanSplitIntoGroups(5, 3, 0));
  EXPECT_TRUE(CanSplitIntoGroups(7, 4, 0));
  EXPECT_FALSE(CanSplitIntoGroups(5, 4, 0));
  EXPECT_FALSE(CanSplitIntoGroups(9, 2, 0));
}

TEST_F(MixedTest, ParametersAndEntrantCountsAreChecked) {
  CMixedTournament f;
  // A refused value must leave the old one in place: the group size stays 4 here and the
  // qualifiers stay 2 below.
  EXPECT_EQ(f.SetGroupSize(13), 0);
  EXPECT_EQ(f.SetGroupSize(2), 0);
  EXPECT_EQ(f.GetGroupSize(), 4);
  EXPECT_FALSE(f.SetQualifiersPerGroup(11));
  EXPECT_FALSE(f.SetQualifiersPerGroup(1));
  EXPECT_EQ(f.GetQualifiersPerGroup(), 2);
  // 5 and 2049 lie just outside the limits for groups of 4 with 2 qualifiers, 6 to 2048, and 2048
  // itself is accepted.
  EXPECT_EQ(f.CheckEntrantCount(5), 0);
  EXPECT_STREQ(f.GetErrorText(), "per questo tipo di gara sono necessari almeno 6 giocatori");
  EXPECT_EQ(f.CheckEntrantCount(2049), 0);
  EXPECT_STREQ(f.GetErrorText(), "il numero massimo di iscritti supportato e' 2048");
  EXPECT_EQ(f.CheckEntrantCount(2048), 1);
  EXPECT_EQ(f.SetGroupSize(5), 1);
  // Below the minimum of 12 but an exact split into groups of 5 and 4.
  EXPECT_EQ(f.CheckEntrantCount(9), 1);
  // 7 is no sum of fives and fours, so the exception for exact splits does not apply and the
  // minimum of 12 holds.
  EXPECT_EQ(f.CheckEntrantCount(7), 0);
}

struct DrawCase {
  int entrants;
  int groupSize;
  // 0 leaves the number of groups to the draw; another value asks for that many.
  int forced;
  int qualifiers;
  // A negative value is compared exactly, together with the message. Any other value only says
  // that the draw must succeed, since its score is not fixed.
  int result;
  std::vector<int> sizes;  // of groups 1, 2, ...
  const char* message;
};

TEST_F(MixedTest, GroupCountsAndSizesOfTheDraw) {
  // Smaller groups come first: 13 in groups of 4 gives 3, 3, 3, 4. With group size 3 the same 13
  // players also make four groups, one of them grown to 4. Ten players forced into 2 groups would
  // need 5 each, more than the size of 4, and are refused.
  const std::vector<DrawCase> cases = {
      {13, 4, 0, 2, 1, {3, 3, 3, 4}, ""},
      {12, 3, 0, 2, 1, {3, 3, 3, 3}, ""},
      {13, 3, 0, 2, 1, {3, 3, 3, 4}, ""},
      {10, 4, 3, 2, 1, {3, 3, 4}, ""},
      {10,
       4,
       2,
       2,
       -1,
       {},
       "parametri invalidi: assMajGroupSize=4, force_trounds=2, force_trounds=2"},
      {16,
       4,
       0,
       4,
       -1,
       {},
       "numero di giocatori qualificati per girone troppo elevato (max. per questa gara: 3)"},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entrants << " in groups of " << c.groupSize);
    TestDocument doc;
    MixedSetup s;
    s.entrants = c.entrants;
    s.groupSize = c.groupSize;
    s.forcedGroups = c.forced;
    s.qualifiers = c.qualifiers;
    CMixedTournament* f = Make(doc, s);
    const int r = f->StepForward();
    if (c.result < 0) {
      EXPECT_EQ(r, c.result);
      EXPECT_STREQ(f->GetErrorText(), c.message);
      // A refused draw leaves no half-built groups.
      EXPECT_EQ(f->GetGroupCount(), 0);
      continue;
    }
    ASSERT_GE(r, 0) << f->GetErrorText();
    std::vector<int> sizes;
    for (int i = 0; i < f->GetGroupCount(); ++i) sizes.push_back(f->GroupAt(i)->GetSize());
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(f->CheckGroupsIntegrity(), 1);
  }
}

TEST_F(MixedTest, HeadsOfTheGroupsComeFromTheSeedsAfterTheDirectEntrants) {
  TestDocument doc;
  MixedSetup s;
  s.entrants = 14;
  s.direct = 2;
  s.distribution = 2;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  ASSERT_EQ(f->GetGroupCount(), 3);
  // Entries 0 and 1 go straight to the knock-out, so the six heads are entries 2 to 7. They are
  // dealt forwards and then back: group 1 gets 2 and 7, group 2 gets 3 and 6, group 3 gets 4 and
  // 5.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(f->GroupAt(k - 1)->GetPlayer(0), f->GetEntrantMember(2 + k - 1));
    EXPECT_EQ(f->GroupAt(k - 1)->GetPlayer(1), f->GetEntrantMember(2 + 6 - k));
  }
  std::vector<CMember*> direct;
  EXPECT_TRUE(f->GetPreQualified(direct));
  EXPECT_EQ(direct, (std::vector<CMember*>{f->GetEntrantMember(0), f->GetEntrantMember(1)}));
}

TEST_F(MixedTest, TheHierarchicalDrawShufflesTheSeedsWithinTheirBlocks) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    // The draw is random, so it is repeated with four fixed seeds, and only the block of each head
    // is checked, not its exact place.
    test::SeedRandomWith(seed);
    TestDocument doc;
    MixedSetup s;
    s.entrants = 40;  // 10 groups: 20 heads
    s.hierarchical = true;
    s.distribution = 2;
    CMixedTournament* f = Make(doc, s);
    ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
    ASSERT_EQ(f->GetGroupCount(), 10);
    // The head list, back in seed order: group k has heads k and 21 - k.
    std::vector<int> heads(20, -1);
    for (int k = 1; k <= 10; ++k) {
      for (int pos = 0; pos < 2; ++pos) {
        const CMember* m = f->GroupAt(k - 1)->GetPlayer(pos);
        // Finds the member's place in the entrant list by searching from the top; the loop ends
        // because group players come from that list.
        int entry = 0;
        while (f->GetEntrantMember(entry) != m) ++entry;
        // For k = 1 the first head goes to index 0 and the second to 19; for k = 10 they go to 9
        // and 10. All 20 places are written once, and a leftover -1 would fail the checks below.
        heads[static_cast<size_t>(pos == 0 ? k - 1 : 20 - k)] = entry;
      }
    }
    // The first four seeds keep their places. The others may move only inside the blocks 4 to 7, 8
    // to 15 and 16 to 19; the last block ends early because there are just 20 heads.
    for (int i = 0; i < 20; ++i) {
      const int entry = heads[static_cast<size_t>(i)];
      if (i < 4) {
        EXPECT_EQ(entry, i);
      } else if (i < 8) {
        EXPECT_TRUE(entry >= 4 && entry < 8) << i << " " << entry;
      } else if (i < 16) {
        EXPECT_TRUE(entry >= 8 && entry < 16) << i << " " << entry;
      } else {
        EXPECT_TRUE(entry >= 16 && entry < 20) << i << " " << entry;
      }
    }
  }
}

TEST_F(MixedTest, TheGroupsExportReadAsAPlacementFileGivesTheSameGroups) {
  test::TempFolder dir;
  TestDocument doc;
  MixedSetup s;
  s.entrants = 18;
  s.clubs = 3;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  const std::string path = dir / "gironi.txt";
  ASSERT_EQ(f->ExportGroups(path), 1);

  CMixedTournament* copy = Make(doc, s);
  auto provider = std::make_unique<CManualScheduler>();
  // The file names players by id, and an id the provider does not know is refused, so all entrants
  // are registered before the draw reads the file.
  for (int i = 0; i < f->GetEntrantCount(); ++i) provider->AddKnownMember(f->GetEntrantMember(i));
  provider->SetFileName(path);
  // Ownership passes to the tournament and the local pointer is empty afterwards, so the file name
  // has to be set before this line.
  copy->SetPlacementProvider(std::move(provider));
  ASSERT_GE(copy->StepForward(), 0) << copy->GetErrorText();
  EXPECT_EQ(GroupLines(*copy), GroupLines(*f));
}

// The groups' CSV into a name that is no file: refused at once, nothing waits for a reader.
TEST_F(MixedTest, TheGroupsExportIntoANameThatIsNotAFileIsRefusedAndNothingWaits) {
  test::TempFolder dir;
  TestDocument doc;
  MixedSetup s;
  s.entrants = 18;
  s.clubs = 3;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  auto names = test::MakeNamesThatAreNotFiles(dir.path());
  // A missing name is no error for an export, which creates the file, so that case is taken out of
  // the list.
  std::erase_if(names, [](const test::NotAFile& n) { return n.kind == std::string("missing"); });
  names.push_back({"device", "/dev/null", kNamedDeviceText});
  for (const test::NotAFile& name : names) {
    SCOPED_TRACE(name.path);
    int result = 0;
    // Opening a FIFO for writing normally blocks until someone opens it for reading. The export
    // therefore runs inside a helper that reports whether it came back without a reader.
    EXPECT_TRUE(test::ReturnsWithoutAReader(test::FifoOf(dir.path()),
                                            [&] { result = f->ExportGroups(name.path); }));
    // The variable starts at 0, so -1 can only come from the export itself.
    EXPECT_EQ(result, -1);
  }
}

TEST_F(MixedTest, WalkExportsAndLookupsCoverGroupsThenSheets) {
  TestDocument doc;
  MixedSetup s;
  s.consolation = true;
  CMixedTournament* f = Make(doc, s);
  ASSERT_GE(f->StepForward(), 0);
  PlayAllGroups(*f);
  ASSERT_GE(f->StepForward(), 0);
  EXPECT_EQ(f->Simulate(nullptr), 1);

  // Records the order in which the extractor visits the levels. Each override answers 1, with
  // which the walk goes on to the next level.
  class Levels : public CDataExtractor {
   public:
    std::vector<std::string> trace;
    int EnterGroups(int count) override {
      trace.push_back("groups " + std::to_string(count));
      return 1;
    }
    int EnterGroup(CGroupedMatches* group) override {
      trace.push_back("group " + std::to_string(group->GetGroupNumber()));
      return 1;
    }
    int EnterTreeTable(CTreeTable* sheet) override {
      trace.push_back("sheet " + std::to_string(sheet->GetSheetIndex()));
      return 1;
    }
  } walk;
  EXPECT_EQ(walk.Extract(&doc.Meeting(), 0), 1);
  EXPECT_EQ(walk.trace,
            (std::vector<std::string>{"groups 6", "group 1", "group 2", "group 3", "group 4",
                                      "group 5", "group 6", "sheet 0", "sheet 1"}));

  // One export line per decided match of both phases.
  std::string text;
  CExportMatch record;
  const int written = f->ExportResults(text, &record);
  int decided = 0;
  for (const CTMatch* m : AllMatches(*f)) decided += m->GetStatus() >= kMatchFinished ? 1 : 0;
  EXPECT_GT(written, 36);
  // The number of decided matches is only an upper bound: some may give no line, but no match may
  // be exported twice or before it is decided.
  EXPECT_LE(written, decided);

  // Lookups by number and positions in both phases.
  const CTMatch& groupMatch = f->GroupAt(2)->GetMatchVector()[1];
  CMatchQuery query;
  query.number = groupMatch.GetNumber();
  // The addresses are compared, so the lookup must return the tournament's own match and not an
  // equal one.
  EXPECT_EQ(f->FindMatch(&query), &groupMatch);
  CMatchPosition position;
  ASSERT_TRUE(f->DescribeMatchPosition(&groupMatch, &position));
  // GroupAt(2) counts from 0, the title from 1, hence "Girone: 3".
  EXPECT_EQ(position.title, "Girone: 3");
  EXPECT_EQ(position.phaseKind, 1);
  CTMatch* consolationFinal = f->GetSheet(1)->GetRoot()->GetMatch();
  // A new query drops whatever the first search left in it, so that only the number selects.
  query = CMatchQuery();
  query.number = consolationFinal->GetNumber();
  EXPECT_EQ(f->FindMatch(&query), consolationFinal);
  ASSERT_TRUE(f->DescribeMatchPosition(consolationFinal, &position));
  // The phase kind is 2 for a knock-out match, against 1 for the group match above; the value 1
  // that follows is the index of the consolation sheet.
  EXPECT_EQ(position.phaseKind, 2);
  EXPECT_EQ(position.sheetOrStage, 1);

  std::vector<CRefertinoRecord> records;
  f->CollectMatchRecords(records, nullptr);
  ASSERT_FALSE(records.empty());
  // The records begin with the groups, like the walk, so the first one is match 1 of group 1.
  EXPECT_EQ(records[0].GetPhaseText(), "Girone 1, incontro 1");
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

TEST_F(MixedTest, ACancelledDistributionLeavesTheCompetitionNotDrawn) {
  TestDocument doc;
  MixedSetup s;
  s.entrants = 24;
  s.clubs = 2;
  CMixedTournament* f = Make(doc, s);
  int calls = 0;
  f->SetProgressCallback(
      [](void* context, int, int) {
        // A lambda without captures can be passed as a plain function pointer, so the counter
        // reaches it through the context argument. The answer 2 asks the distribution to stop.
        ++*static_cast<int*>(context);
        return 2;
      },
      &calls);
  EXPECT_EQ(f->StepForward(), -1);
  // Other failures of the draw answer -1 as well; the count proves that the callback was really
  // asked.
  EXPECT_GT(calls, 0);
  EXPECT_EQ(f->GetGroupState(), 0);
  EXPECT_EQ(f->GetGroupCount(), 0);
  // The cancel comes during the distribution, yet neither groups nor a knock-out tree may remain,
  // or the next attempt would not start from a competition not yet drawn.
  EXPECT_FALSE(f->GetSheet(0)->IsCreated());
  // Without the cancel the same competition is drawn.
  f->SetProgressCallback(nullptr, nullptr);
  EXPECT_GE(f->StepForward(), 0) << f->GetErrorText();
  EXPECT_EQ(f->GetGroupCount(), 6);
}

}  // namespace
}  // namespace qorn
