// The table assignment over competitions drawn with the program's own formats: the lists and
// keys of each scope, the filters, the plan shown in the preview and written into the real
// matches only when accepted, and the refusals with their messages.
#include "logistics/ui/match_assign_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/tree_table.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "logistics/time_bands.h"
#include "logistics/time_test_util.h"
#include "logistics/ui/match_logistics_rules.h"
#include "logistics_test_util.h"
#include "platform/profile.h"

namespace qorn {
namespace {

using test::MatchItem;

using test::At;

// Snapshot of a match's four scheduling values. The defaulted equality compares all of them, so a
// test can take one before an assignment and prove afterwards that nothing moved.
struct Logistics {
  int table, day, start, duration;
  bool operator==(const Logistics&) const = default;
};
Logistics Of(const CTMatch* m) {
  return {m->GetTable(), m->GetDay(), m->GetStartSecond(), m->GetDuration()};
}

// Keys in list order, one for each listed match with repeats kept, so that comparing with a vector
// checks the count, the order and the lane of every match at once.
std::vector<int> Keys(const CMatchAssignRules& rules) {
  std::vector<int> keys;
  for (const auto& p : rules.GetList()) keys.push_back(p.first);
  return keys;
}

// Each test draws a competition, opens the rules on one of its phases, adds time bands and runs
// Assign with a preview callback. The rules hold a pointer to bands_, so a band added after Open
// still counts for a later Assign.
class MatchAssignTest : public test::LogisticsDocTest {
 protected:
  // The competition must already have its tournament. Init fills the lists, so the rules come back
  // ready to be read; later changes to Values() need OnScopeChanged before the list follows them.
  std::unique_ptr<CMatchAssignRules> Open(CGara* gara, int phaseKind) {
    auto rules = std::make_unique<CMatchAssignRules>(phaseKind, gara->GetTournament(), &bands_,
                                                     "05/02/2027");
    rules->Init();
    return rules;
  }
  // Hours are whole. The assertion is fatal only inside this helper: a refused band marks the test
  // as failed but does not stop the caller.
  void Band(int h1, int h2, int dayOffset = 0) {
    ASSERT_GT(bands_.AddBand({day_ + dayOffset, At(h1, 0), At(h2, 0)}), 0);
  }
  // Register the message before the call that shows it.
  void ExpectMessage(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  // A preview that records the plan and answers as told.
  CMatchAssignRules::PreviewRunner Preview(bool accept) {
    // The runner writes to planned_ through the fixture, while the answer is captured by value.
    // Since planned_ keeps its last value, a test that refuses before the preview leaves it as it
    // was.
    return [this, accept](CPreviwOrariRules& plan) {
      planned_ = plan.GetCount();
      return accept;
    };
  }
  // Two matches clash when they have the same day and start second and share a table or a
  // participant. Matches without a table are not scheduled and are left out.
  static void ExpectNoDoubleBooking(const std::vector<MatchItem>& items) {
    std::set<std::tuple<int, int, const CMember*>> playing;
    std::set<std::tuple<int, int, int>> tables;
    for (const MatchItem& item : items) {
      const CTMatch* m = item.match;
      if (m->GetTable() <= 0) continue;
      EXPECT_TRUE(tables.insert({m->GetDay(), m->GetStartSecond(), m->GetTable()}).second);
      for (int side = 0; side < 2; ++side) {
        // Places not yet decided are null. Two of them at the same hour would look like one member
        // playing twice, so they are skipped.
        if (m->GetParticipant(side) == nullptr) continue;
        EXPECT_TRUE(
            playing.insert({m->GetDay(), m->GetStartSecond(), m->GetParticipant(side)}).second);
      }
    }
  }

  CFasciaTurno bands_;
  // Month comes first here: this is 5 February 2027, the same day as the text "05/02/2027" handed
  // to the rules.
  const int day_ = DateToJulianDay(2, 5, 2027);
  // No plan can have this count, so a preview that never ran is told apart from an empty plan.
  int planned_ = -1;
};

TEST_F(MatchAssignTest, GroupPhaseIsPlannedInLanesAndAcceptedIntoTheMatches) {
  CGara* gara = Draw("S1", 0, 4, 16);
  auto rules = Open(gara, 1);
  EXPECT_EQ(rules->GetScopeItems(),
            (std::vector<std::string>{"Imposta per tutti i gironi", "Imposta per singolo girone",
                                      "Imposta per singolo incontro"}));
  EXPECT_EQ(rules->GetGroupItems(),
            (std::vector<std::string>{"Girone #1", "Girone #2", "Girone #3", "Girone #4"}));
  // With several groups each one stays on its own lane; a single group starts with this flag set
  // instead.
  EXPECT_FALSE(rules->Values().distribute);
  // Whole phase: one key per group, every match of the group.
  const std::vector<int> keys = Keys(*rules);
  // Four groups of four players play 4 * 3 / 2 = 6 matches each, 24 in all.
  ASSERT_EQ(keys.size(), 24u);
  EXPECT_EQ(std::set<int>(keys.begin(), keys.end()), (std::set<int>{0, 1, 2, 3}));
  const CMatchAssignRules::CCounters c = rules->Counters();
  EXPECT_EQ(c.listed, 24);
  EXPECT_EQ(c.playable, 24);
  EXPECT_EQ(c.scheduled, 0);
  EXPECT_EQ(c.settable, 24);

  // Four hours hold twelve matches of 20 minutes on a table. Each group needs six, so every lane
  // fits and ends at 11:00.
  Band(9, 13);
  rules->Values().tables = "7-10";
  rules->Values().matchLength = 20;
  // The items point to the real matches, so this list taken before the assignment also shows what
  // the assignment writes.
  const std::vector<MatchItem> groups = List().Of(gara, 1);
  // The document stays as it was while the plan is shown.
  bool untouchedDuringPreview = true;
  // The callback runs while Assign is still in progress, which is the only moment to see that the
  // plan works on copies. The flag is and-ed over all matches, so one early write is enough to
  // clear it.
  EXPECT_TRUE(rules->Assign([&](CPreviwOrariRules& plan) {
    planned_ = plan.GetCount();
    for (const MatchItem& i : groups) untouchedDuringPreview &= i.match->GetTable() == 0;
    return true;
  }));
  EXPECT_TRUE(untouchedDuringPreview);
  EXPECT_EQ(planned_, 24);
  ExpectNoDoubleBooking(groups);
  for (const MatchItem& i : groups) {
    SCOPED_TRACE(testing::Message() << "group " << i.group << " match " << i.index);
    EXPECT_EQ(i.match->GetTable(), 7 + i.group);
    EXPECT_EQ(i.match->GetDay(), day_);
    // Lane g plays on the g-th table given, one match after the other: match 4 of group 3 is on
    // table 10 at 9:00 + 4800 s = 10:20.
    EXPECT_EQ(i.match->GetStartSecond(), At(9, 0) + 1200 * i.index);
    EXPECT_EQ(i.match->GetDuration(), 1200);
  }
  // An accepted plan keeps the distribution table for the next time.
  std::optional<std::string> stored = GetProfileBinary("Settings", "CaseTab");
  // One byte for each group size from 0 to 19.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 20u);
  // With "Non modificare tavoli e orari già assegnati" no group has anything left to plan.
  rules->OnScopeChanged();
  EXPECT_TRUE(rules->GetList().empty());
  ExpectMessage(CMatchAssignRules::kEmptyListText);
  EXPECT_FALSE(rules->Assign(Preview(true)));
}

TEST_F(MatchAssignTest, FirstTwoGroupsShareALaneWhenTwoGroupsAreShort) {
  CGara* gara = Draw("S1", 0, 4, 14);  // groups of four, two of them with three players
  // Counted from the drawn matches, so the expected keys follow the real sizes of the groups. The
  // map is ordered, which gives the groups in list order.
  std::map<int, int> matchesPerGroup;
  for (const MatchItem& i : List().Of(gara, 1)) ++matchesPerGroup[i.group];
  ASSERT_EQ(matchesPerGroup.size(), 4u);
  auto rules = Open(gara, 1);
  std::vector<int> expected;
  // Groups 0 and 1 both get key 0 and the later ones move down by one. The two short groups play
  // three matches each, which together fill a lane as long as that of a group of four: keys 0
  // three times, 0 three times, 1 six times, 2 six times.
  for (const auto& [group, count] : matchesPerGroup)
    expected.insert(expected.end(), static_cast<size_t>(count), group == 0 ? 0 : group - 1);
  EXPECT_EQ(Keys(*rules), expected);
  // Without optimisation every group keeps its own lane.
  rules->Values().optimise = false;
  rules->OnScopeChanged();
  expected.clear();
  for (const auto& [group, count] : matchesPerGroup)
    expected.insert(expected.end(), static_cast<size_t>(count), group);
  EXPECT_EQ(Keys(*rules), expected);
}

TEST_F(MatchAssignTest, OnlyTheTwoShortGroupsShareALane) {
  CGara* gara = Draw("S1", 0, 4, 14);  // groups #1 and #2 have three players
  const std::vector<MatchItem> items = List().Of(gara, 1);
  std::map<int, int> matchesPerGroup;
  for (const MatchItem& i : items) ++matchesPerGroup[i.group];
  ASSERT_EQ(matchesPerGroup.size(), 4u);
  // The case rests on the draw putting the three-player groups first, so it is checked here: three
  // players play three matches.
  ASSERT_EQ(matchesPerGroup[0], 3);
  ASSERT_EQ(matchesPerGroup[1], 3);
  // The first short group is already set: it stays out of the list, and the other short group
  // keeps a lane of its own instead of lending it to a group of four.
  for (const MatchItem& i : items) {
    // A table alone, without day or hour, already counts as assigned. It is set before Open
    // because the list is built there.
    if (i.group == 0) i.match->SetTable(5);
  }
  auto rules = Open(gara, 1);
  std::vector<int> expected;
  for (const auto& [group, count] : matchesPerGroup) {
    // Group 0 is out, and the remaining groups 1, 2 and 3 take keys 0, 1 and 2. A key is thus the
    // position of a lane, not the number of a group.
    if (group > 0) expected.insert(expected.end(), static_cast<size_t>(count), group - 1);
  }
  EXPECT_EQ(Keys(*rules), expected);
}

TEST_F(MatchAssignTest, RefusedPlanLeavesTheMatchesAsTheyWere) {
  CGara* gara = Draw("S1", 0, 4, 16);
  const std::vector<MatchItem> groups = List().Of(gara, 1);
  groups[5].match->SetTable(3);  // only a table: follows the previous match on it
  std::vector<Logistics> before;
  for (const MatchItem& i : groups) before.push_back(Of(i.match));
  auto rules = Open(gara, 1);
  // With the filter off the match that already has a table can be planned again, so all 24 are
  // settable.
  rules->Values().keepAssigned = false;
  rules->OnScopeChanged();
  EXPECT_EQ(rules->Counters().settable, 24);
  Band(9, 19);
  rules->Values().tables = "1-4";
  // Refusing the plan gives the same false as an error. The count of 24 below shows that the
  // preview was reached.
  EXPECT_FALSE(rules->Assign(Preview(false)));  // no message: the dialog stays open
  EXPECT_EQ(planned_, 24);
  for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(Of(groups[i].match), before[i]) << i;
  // With the filter on, the match that has a table is not planned again.
  rules->Values().keepAssigned = true;
  rules->OnScopeChanged();
  // The match with only a table counts as scheduled and leaves 24 - 1 = 23 to plan.
  EXPECT_EQ(rules->Counters().settable, 23);
  EXPECT_EQ(rules->Counters().scheduled, 1);
  EXPECT_TRUE(rules->Assign(Preview(true)));
  EXPECT_EQ(planned_, 23);
  // Accepting the plan writes only the planned matches; the one filtered out keeps its table and
  // still has no hour.
  EXPECT_EQ(Of(groups[5].match), before[5]);
}

TEST_F(MatchAssignTest, RefusalsAreToldAndChangeNothing) {
  CGara* gara = Draw("S1", 0, 6, 12);  // two groups of six
  const std::vector<MatchItem> groups = List().Of(gara, 1);
  // Two groups of six play 6 * 5 / 2 = 15 matches each.
  ASSERT_EQ(groups.size(), 30u);
  // One row for each refusal: the settings that cause it and the code whose text must be shown. A
  // row with band set gets a single band from 9:00 to 12:00.
  struct Case {
    const char* name;
    bool band;
    const char* tables;
    bool tablesOnly;
    bool distribute;
    int result;
  };
  // Each row breaks one condition. One bad number refuses the whole table text, as in "1, 1024".
  // In "bands too short", 30 matches on one table in three hours would have six minutes each.
  const Case cases[] = {
      {"no band", false, "1-4", false, false, CMatchAssignRules::kNoBand},
      {"no band, tables only", false, "1-4", true, false, CMatchAssignRules::kNoBandForTablesOnly},
      {"empty tables", true, "", false, false, CMatchAssignRules::kBadTables},
      {"table 0", true, "0-3", false, false, CMatchAssignRules::kBadTables},
      {"table 1024", true, "1, 1024", false, false, CMatchAssignRules::kBadTables},
      {"malformed", true, "1-2-3", false, false, CMatchAssignRules::kBadTables},
      {"bands too short", true, "1", false, false, CMatchAssignRules::kTooManyMatches},
      // Spread over three tables each, two groups of six need six tables.
      {"too few tables", true, "1-5", false, true, CMatchAssignRules::kTooFewTables},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bands and rules are new for each row, so no setting of one case reaches the next.
    CFasciaTurno bands;
    if (c.band) {
      ASSERT_GT(bands.AddBand({day_, At(9, 0), At(12, 0)}), 0);
    }
    CMatchAssignRules rules(1, gara->GetTournament(), &bands, "05/02/2027");
    rules.Init();
    rules.Values().tables = c.tables;
    rules.Values().tablesOnly = c.tablesOnly;
    rules.Values().distribute = c.distribute;
    rules.OnScopeChanged();
    // The expected text comes from the code itself, so each row also ties its result code to its
    // message.
    ExpectMessage(CMatchAssignRules::ResultText(c.result));
    EXPECT_FALSE(rules.Assign(Preview(true)));
    // Verified inside the loop, so that a message that did not appear is reported under the name
    // of its case.
    prompter_.Verify();
  }
  for (const MatchItem& i : groups) EXPECT_EQ(i.match->GetTable(), 0);
  // The distribution table is stored only with an accepted plan, so after refusals alone the
  // profile has no value.
  EXPECT_FALSE(GetProfileBinary("Settings", "CaseTab"));
  EXPECT_EQ(CMatchAssignRules::ResultText(CMatchAssignRules::kTooFewTables),
            "Non ci sono abbastanza tavoli su cui effettuare la distribuzione degli incontri nel "
            "o nei gironi secondo i parametri impostati nel menu' \"Avanzate\". E' probabilmente "
            "possibile correggere il problema alterando i valori di suddetto menu' per il numero "
            "di giocatori per girone che interessa.");
  // A code without a text of its own falls back to a generic message.
  EXPECT_EQ(CMatchAssignRules::ResultText(7), "Errore sconosciuto");
}

TEST_F(MatchAssignTest, DistributionSpreadsAGroupOverItsLanes) {
  CGara* gara = Draw("S1", 1, 0, 6);  // one group of six: 15 matches
  auto rules = Open(gara, 1);
  EXPECT_EQ(rules->GetGroupItems(), std::vector<std::string>{"Girone unico"});
  ASSERT_TRUE(rules->Values().distribute) << "a single group is spread by default";
  CGroupedMatches* group = gara->GetTournament()->GetGroup(0);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetMatchCount(), 15);
  struct Case {
    int byte;
    int lanes;
  };
  // The byte at index 6 is the number of tables for a group of six, which can use at most 6 / 2 =
  // 3. Values 1 and 2 are taken as they are; 0 and 4 are outside 1 to 3 and give the default of 3.
  for (const Case c : {Case{0, 3}, Case{1, 1}, Case{2, 2}, Case{4, 3}}) {
    SCOPED_TRACE(c.byte);
    CCaseTab table = DefaultCaseTab();
    table[6] = static_cast<uint8_t>(c.byte);
    rules->SetCaseTab(table);
    rules->OnScopeChanged();
    EXPECT_EQ(rules->TablesForGroup(group), c.lanes);
    EXPECT_EQ(rules->GetTablesNeeded(), c.lanes);
    const std::vector<int> keys = Keys(*rules);
    ASSERT_EQ(keys.size(), 15u);
    // Matches are dealt to the lanes in turn: with two lanes the keys run 0, 1, 0, 1, and with one
    // lane they are all 0.
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], static_cast<int>(i) % c.lanes);
  }
  // Three lanes on tables 4, 5, 6, each playing its matches one after the other.
  rules->SetCaseTab(DefaultCaseTab());
  rules->OnScopeChanged();
  Band(9, 19);
  rules->Values().tables = "4-6";
  ASSERT_TRUE(rules->Assign(Preview(true)));
  const std::vector<MatchItem> matches = List().Of(gara, 1);
  for (const MatchItem& i : matches) {
    EXPECT_EQ(i.match->GetTable(), 4 + i.index % 3) << i.index;
    // Three matches start together every 30 minutes: match 7 is on table 4 + 7 % 3 = 5 and starts
    // at 9:00 + 2 * 1800 s = 10:00.
    EXPECT_EQ(i.match->GetStartSecond(), At(9, 0) + 1800 * (i.index / 3)) << i.index;
  }
  // Three matches at once occupy all six players, so this holds only if each three consecutive
  // matches of the group form a complete round.
  ExpectNoDoubleBooking(matches);

  // A group of three players always plays on one table.
  CGara* small = Draw("S3", 1, 0, 3);
  auto three = Open(small, 1);
  EXPECT_EQ(three->TablesForGroup(small->GetTournament()->GetGroup(0)), 1);
}

TEST_F(MatchAssignTest, KnockOutRoundsKeysAndLevels) {
  // Entered and drawn by hand because the third place match has to be chosen before the tournament
  // is created, and the fixture's Draw leaves no room for it.
  CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "S2");
  gara->SetFormula(kFormulaKnockOut, 0, 0);
  gara->SetThirdPlaceMatch(1);
  for (int i = 0; i < 32; ++i) ASSERT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
  ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
  CTournament* t = gara->GetTournament();
  ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
  auto rules = Open(gara, 2);
  EXPECT_FALSE(rules->IsTablesOnlyEnabled());
  CTreeTable* sheet = t->GetSheet(-1);
  ASSERT_NE(sheet, nullptr);
  const int rounds = static_cast<int>(sheet->GetRounds().size());
  // 32 players halve five times down to one winner.
  ASSERT_EQ(rounds, 5);
  ASSERT_EQ(rules->GetGroupItems().size(), 5u);
  // Rounds are counted back from the final: 0 is the final and 4 the round with 16 matches.
  EXPECT_EQ(rules->GetGroupSelection(), 4) << "the first round is chosen";
  // Whole knock-out: the first round has key 1, the final and the third place key 5.
  std::map<int, int> perKey;
  for (int key : Keys(*rules)) ++perKey[key];
  // Over the whole phase the key is 5 minus the round, so that keys grow in playing order: round 4
  // has key 1 and round 0 key 5. The last key holds two matches, the final and the third place.
  EXPECT_EQ(perKey, (std::map<int, int>{{1, 16}, {2, 8}, {3, 4}, {4, 2}, {5, 2}}));
  // One level: the final with the third place share key 0.
  rules->SetScope(1);
  // With a single level chosen the key is the round itself, not its place in the playing order.
  EXPECT_EQ(Keys(*rules), std::vector<int>(16, 4));
  rules->SetGroupSelection(0);
  EXPECT_EQ(Keys(*rules), (std::vector<int>{0, 0}));

  // The first round on 16 tables at 15:00; the rest keeps no table.
  rules->SetGroupSelection(4);
  Band(15, 16);
  // A descending range is accepted and its order kept: match 0 goes to table 16 and match 15 to
  // table 1.
  rules->Values().tables = "16-1";
  ASSERT_TRUE(rules->Assign(Preview(true)));
  int placed = 0;
  for (const MatchItem& i : List().Of(gara, 2)) {
    if (i.group != 4) {
      EXPECT_EQ(i.match->GetTable(), 0);
      continue;
    }
    EXPECT_EQ(i.match->GetTable(), 16 - i.index) << "tables in the order given";
    EXPECT_EQ(i.match->GetStartSecond(), At(15, 0));
    ++placed;
  }
  // Counting the placed matches keeps the loop from passing without having met the first round.
  EXPECT_EQ(placed, 16);
}

TEST_F(MatchAssignTest, TopABStagesArePlannedInOneStream) {
  CGara* top = test::AddGara(doc_->Meeting(), "SMN", "T1");
  top->SetFormula(kFormulaTopX, 171, 0);
  top->SetGroupSize(4);
  top->SetThirdPlaceMatch(0);
  // Only two option bits change, one cleared and one set; the others stay as the new competition
  // had them.
  top->SetOptionFlags((top->GetOptionFlags() & ~kGaraConsolation) | kGaraNoGroupPhase);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(top->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
  ASSERT_EQ(top->CreateTournament(), 1) << top->GetMessage();
  CTournament* t = top->GetTournament();
  // Steps forward until the tournament is in phase 3, the kind the rules are opened on. The limit
  // of three steps ends the loop even if that phase is not reached.
  for (int step = 0; step < 3 && t->GetCurrentPhase() != 3; ++step)
    ASSERT_GE(t->StepForward(), 1) << t->GetErrorText();
  auto rules = Open(top, 3);
  EXPECT_EQ(rules->GetScopeItems()[0], "Imposta per tutta la parte Top X");
  EXPECT_TRUE(rules->Values().distribute);
  const std::vector<MatchItem> stages = List().Of(top, 3);
  ASSERT_EQ(rules->GetList().size(), stages.size());
  for (size_t i = 0; i < stages.size(); ++i)
    EXPECT_EQ(rules->GetList()[i].first, stages[i].group + 1);
  EXPECT_EQ(rules->GetGroupName(0), "Round 1");

  Band(9, 19);
  rules->Values().tables = "1-4";
  rules->Values().includeWaiting = false;  // only the matches that can be played now
  rules->OnScopeChanged();
  // Read before the assignment, this is the number that both the plan and the matches placed must
  // equal. Zero would make the checks below meaningless, hence the assertion.
  const int settable = rules->Counters().settable;
  ASSERT_GT(settable, 0);
  ASSERT_TRUE(rules->Assign(Preview(true)));
  EXPECT_EQ(planned_, settable);
  int placed = 0;
  for (const MatchItem& i : List().Of(top, 3)) {
    if (i.match->GetTable() == 0) continue;
    ++placed;
    // Matches of one stream can go to any of the four tables, so only the range is checked, not a
    // table for each match.
    EXPECT_GE(i.match->GetTable(), 1);
    EXPECT_LE(i.match->GetTable(), 4);
    EXPECT_EQ(i.match->GetDay(), day_);
  }
  EXPECT_EQ(placed, settable);
  ExpectNoDoubleBooking(List().Of(top, 3));
}

TEST_F(MatchAssignTest, EmptyScopeAndUnsupportedPhase) {
  // A phase kind the dialog does not know: told, and nothing to plan.
  CGara* gara = Draw("S1", 0, 4, 16);
  // The message is expected between construction and Init because Init is the step that reports
  // the kind. Only the scope of hand-picked matches remains, and its list is empty.
  CMatchAssignRules odd(5, gara->GetTournament(), &bands_, "05/02/2027");
  ExpectMessage(CMatchAssignRules::kBadKindText);
  odd.Init();
  EXPECT_EQ(odd.GetScopeItems(), std::vector<std::string>{"Imposta per singolo incontro"});
  EXPECT_TRUE(odd.GetList().empty());
  ExpectMessage(CMatchAssignRules::kEmptyListText);
  EXPECT_FALSE(odd.Assign(Preview(true)));
}

TEST_F(MatchAssignTest, HandPickedMatches) {
  CGara* gara = Draw("S1", 0, 4, 16);
  auto rules = Open(gara, 1);
  rules->SetScope(2);
  EXPECT_TRUE(rules->IsSingleMatchScope());
  EXPECT_TRUE(rules->GetList().empty());
  const std::vector<MatchItem> groups = List().Of(gara, 1);
  // The text and the panel use the match number, not the index in the group.
  const int first = groups[0].match->GetNumber();
  const int last = groups.back().match->GetNumber();
  ASSERT_GT(last, first);

  // The text checks the panel's entries; the confirmed checks become the list, keyed by group.
  const std::string text = StringFormat("%d, %d, %d", first, groups[1].match->GetNumber(), last);
  rules->SetMatchText(text);
  int shown = 0;
  std::vector<std::string> firstRow;
  std::string checkedText;
  // What the panel shows is copied out inside the callback, while the panel is open. Returning
  // true confirms the checks.
  EXPECT_TRUE(rules->SelectMatches([&](CCheckMatchesRules& panel) {
    shown = panel.GetCount();
    firstRow = panel.RowTexts(0);
    checkedText = panel.GetCheckedText();
    return true;
  }));
  // The panel offers every match of the phase; the text only decides which ones start checked.
  EXPECT_EQ(shown, 24);
  ASSERT_EQ(firstRow.size(), 6u);
  EXPECT_EQ(firstRow[0], StringFormat("%d", first));
  EXPECT_EQ(firstRow[1], "gir.");
  EXPECT_EQ(firstRow[2], "1");
  EXPECT_EQ(firstRow[3], "1");
  // Collected in a map by match, so the order of the list does not matter. Keys here are the group
  // plus 1, giving 1, 1 and 4, unlike the whole phase, where they start from 0.
  std::map<const CTMatch*, int> picked;
  for (const auto& [key, match] : rules->GetList()) picked[match] = key;
  EXPECT_EQ(picked,
            (std::map<const CTMatch*, int>{{groups[0].match, groups[0].group + 1},
                                           {groups[1].match, groups[1].group + 1},
                                           {groups.back().match, groups.back().group + 1}}));
  // After the confirmation the text is the one composed by the panel, not the one typed.
  EXPECT_EQ(rules->GetMatchText(), checkedText);
  EXPECT_NE(checkedText.find(StringFormat("%d", last)), std::string::npos);

  // "Annulla" keeps the list; a number of no match is told and the panel not shown.
  EXPECT_FALSE(rules->SelectMatches([](CCheckMatchesRules&) { return false; }));
  EXPECT_EQ(rules->GetList().size(), 3u);
  rules->SetMatchText("0");
  ExpectMessage("Errore: non esiste l'incontro 0");
  EXPECT_FALSE(rules->SelectMatches([](CCheckMatchesRules&) -> bool {
    ADD_FAILURE() << "the panel must not be shown";
    return true;
  }));
  // A text that is refused does not cost the user the choice made before.
  EXPECT_EQ(rules->GetList().size(), 3u);

  // A click on a filter empties the choice.
  rules->Values().omitPlayed = false;
  rules->OnScopeChanged();
  EXPECT_TRUE(rules->GetList().empty());
  EXPECT_EQ(rules->GetMatchText(), "");
}

TEST_F(MatchAssignTest, AdvancedDistributionIsKeptOnlyAfterOk) {
  CGara* gara = Draw("S1", 1, 0, 6);
  auto rules = Open(gara, 1);
  // The page is changed and then cancelled, so the rules must still need the default of three
  // tables.
  EXPECT_FALSE(rules->Advanced([](CTavAdvGironiDistribRules& page) {
    page.Restore();
    return false;
  }));
  EXPECT_EQ(rules->GetTablesNeeded(), 3);
  // Six players play 15 matches, and at most 6 / 2 = 3 tables can be busy at once, which is the
  // upper limit offered.
  prompter_.ExpectTextPrompt("Numero di tavoli su cui distribuire i 15 incontri", "2")
      .WithLabel("Inserire un valore compreso fra 1 e 3")
      .WithInitialText("3");
  // Row 3 of the page is the group of six players: it changes the byte at index 6.
  EXPECT_TRUE(rules->Advanced([](CTavAdvGironiDistribRules& page) { return page.Modify(3); }));
  EXPECT_EQ(rules->GetCaseTab()[6], 2);
  EXPECT_EQ(rules->GetTablesNeeded(), 2) << "the list is built again";
  // Stored only when an assignment is accepted.
  EXPECT_FALSE(GetProfileBinary("Settings", "CaseTab"));
}

TEST_F(MatchAssignTest, CaseTabFromTheProfile) {
  // A stored value shorter than the table replaces only its first bytes. From index 5 on the
  // defaults stay, half the group size rounded down: 5 / 2 = 2 and 19 / 2 = 9.
  const uint8_t five[5] = {0, 0, 0, 1, 1};
  ASSERT_TRUE(WriteProfileBinary("Settings", "CaseTab", five, sizeof five));
  CCaseTab table = LoadCaseTab();
  EXPECT_EQ(table[2], 0);
  EXPECT_EQ(table[4], 1);
  EXPECT_EQ(table[5], 2);
  EXPECT_EQ(table[19], 9);
  // Only the first 20 bytes count, and a byte above half its group size keeps the default.
  uint8_t thirty[30];
  // Bytes 0 to 9 hold 1, which is too much only for sizes 0 and 1. From index 10 each byte is one
  // more than its size, so the default is kept: byte 10 holds 11 and reads as 5.
  for (int i = 0; i < 30; ++i) thirty[i] = static_cast<uint8_t>(i < 10 ? 1 : i + 1);
  // Exactly half of 7 rounded down, the highest value still accepted for that size.
  thirty[7] = 3;
  ASSERT_TRUE(WriteProfileBinary("Settings", "CaseTab", thirty, sizeof thirty));
  table = LoadCaseTab();
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[1], 0);
  EXPECT_EQ(table[2], 1);
  EXPECT_EQ(table[7], 3);
  EXPECT_EQ(table[9], 1);
  EXPECT_EQ(table[10], 5);
  EXPECT_EQ(table[19], 9);
}

}  // namespace
}  // namespace qorn
