/*
 * Exercises the single-group format without a document around it: entrants go in, StepForward
 * draws the group, results are played, and the format is asked about standings, placings, matches
 * and notifications. SingleGroupTest holds the shared player pool and reseeds the random
 * generator, so draws repeat from run to run. SingleGroupRecordTest builds on it by writing a
 * partly played group and reading those bytes, or altered copies of them, into other formats. A
 * failed read must leave the receiving format untouched.
 */
#include "engines/singolo_girone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engines/engines_state.h"
#include "engines/phase_records.h"
#include "engines/record_bytes_util.h"
#include "engines/round_test_util.h"
#include "model/match_export.h"
#include "model/model_state.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {
namespace {

using test::k30;
using test::MakePlayers;
using test::Play;
using test::PlayerRef;
using test::PoolOf;
using test::Put32;
using test::SeedRandomWith;

constexpr int32_t kVersion = 0x40034;

std::vector<CMember*> GroupOrder(const CSingoloGirone& format) {
  std::vector<CMember*> order;
  const CRound* g = format.GetRound();
  // An undrawn format has no group; the null test in the loop condition turns that into an empty
  // list.
  for (int i = 0; g != nullptr && i < g->GetPlayerCount(); ++i) order.push_back(g->GetPlayer(i));
  return order;
}

// Every position holds its own member and every match is between two members of the group.
void ExpectWholeGroup(const CRound& g) {
  // The ASSERT macros return from this function alone, so a caller that must stop as well wraps
  // the call in ASSERT_NO_FATAL_FAILURE. A repeated member is caught by insert, whose second value
  // is false when the pointer is already in the set.
  std::set<const CMember*> members;
  for (int i = 0; i < g.GetPlayerCount(); ++i) {
    ASSERT_NE(g.GetPlayer(i), nullptr);
    ASSERT_TRUE(members.insert(g.GetPlayer(i)).second);
  }
  for (const CTMatch& m : g.GetMatchVector()) {
    ASSERT_EQ(members.count(m.GetParticipant(0)), 1u);
    ASSERT_EQ(members.count(m.GetParticipant(1)), 1u);
    ASSERT_NE(m.GetParticipant(0), m.GetParticipant(1));
  }
}

class SingleGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelState();
    ResetEnginesState();
    // The draw shuffles with the seeded generator, so a fixed seed gives each test the same groups
    // whatever ran before it.
    SeedRandomWith(7);
  }
  void TearDown() override {
    ResetEnginesState();
    ResetModelState();
  }

  // A format holding the first n of players_ (made on demand) as entrants, not drawn.
  std::unique_ptr<CSingoloGirone> Entered(int n) {
    // The pool is made once, with at least 13 players: one more than a group may hold, and enough
    // for P(12) to serve as an outsider to the smaller groups. Replacing it while a format is
    // alive would leave that format with pointers to players no longer held here.
    if (static_cast<int>(players_.size()) < n) players_ = MakePlayers(std::max(n, 13));
    auto format = std::make_unique<CSingoloGirone>();
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(format->AddEntrant(players_[static_cast<size_t>(i)].get()), 1);
    return format;
  }
  std::unique_ptr<CSingoloGirone> Drawn(int n) {
    auto format = Entered(n);
    EXPECT_GT(format->StepForward(), 0);
    return format;
  }
  CMember* P(int i) { return players_[static_cast<size_t>(i)].get(); }

  std::vector<PlayerRef> players_;
};

TEST_F(SingleGroupTest, TheDrawKeepsTheFirstTwoAndShufflesTheOthers) {
  std::set<std::vector<CMember*>> orders12;
  std::set<std::vector<CMember*>> orders4;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SeedRandomWith(seed);
    auto format = Entered(12);
    ASSERT_EQ(format->StepForward(), 2);  // generated order from 7 entrants on
    const std::vector<CMember*> order = GroupOrder(*format);
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order[0], P(0));
    EXPECT_EQ(order[1], P(1));
    EXPECT_EQ(std::set<CMember*>(order.begin(), order.end()).size(), 12u);
    orders12.insert(order);

    // Going back to the same seed replays the generator from its start, so the second draw of
    // twelve must match the first.
    SeedRandomWith(seed);
    auto again = Entered(12);
    again->StepForward();
    EXPECT_EQ(GroupOrder(*again), order) << "the seeded generator gives the same draw";

    auto four = Entered(4);
    ASSERT_EQ(four->StepForward(), 1);  // the federation's fixed order
    orders4.insert(GroupOrder(*four));
  }
  // The ten entrants behind the first two can stand in a great many orders, so twelve seeds should
  // give more than six different ones. With four entrants just the last two can swap, which leaves
  // two orders.
  EXPECT_GT(orders12.size(), 6u);
  EXPECT_EQ(orders4.size(), 2u);  // places 2 and 3 change over

  auto three = Entered(3);
  ASSERT_EQ(three->StepForward(), 1);
  EXPECT_EQ(GroupOrder(*three), (std::vector<CMember*>{P(0), P(1), P(2)}));
}

TEST_F(SingleGroupTest, TheDrawIsMadeOnceAndNumbersTheMatches) {
  auto format = Entered(5);
  EXPECT_EQ(format->GetGroupCount(), 0);
  EXPECT_EQ(format->GetStageState(), CSingoloGirone::kNotDrawn);
  ASSERT_EQ(format->StepForward(), 1);
  EXPECT_EQ(format->GetGroupCount(), 1);
  EXPECT_EQ(format->GetStageState(), CSingoloGirone::kDrawn);
  const CRound* group = format->GetRound();
  // Five entrants meet in 5 * 4 / 2 = 10 matches, which take numbers 1 to 10 and leave 11 as the
  // next.
  ASSERT_EQ(group->GetMatchCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(group->GetMatch(i)->GetNumber(), i + 1);
  EXPECT_EQ(format->GetNextMatchNumber(), 11);
  EXPECT_EQ(group->GetGroupNumber(), 1);
  // A second draw is refused and keeps the group.
  EXPECT_EQ(format->StepForward(), 0);
  EXPECT_EQ(format->GetRound(), group);
  // Nor can it be stepped back.
  EXPECT_EQ(format->StepBack(), -2);
  EXPECT_STREQ(format->GetErrorText(), "impossibile tornare indietro");
  EXPECT_EQ(format->GetRound(), group);
}

TEST_F(SingleGroupTest, EntrantCountsOutsideTwoToTwelveDrawNothing) {
  // 0 and 1 lie below the lower limit and 13 just above the upper one. AddEntrant still accepts
  // the thirteenth, as Entered checks; the draw is what refuses the number.
  for (int n : {0, 1, 13}) {
    SCOPED_TRACE(n);
    auto format = Entered(n);
    EXPECT_EQ(format->StepForward(), -1);
    EXPECT_STREQ(format->GetErrorText(), "invalid players number");
    EXPECT_EQ(format->GetRound(), nullptr);
    EXPECT_EQ(format->GetStageState(), CSingoloGirone::kNotDrawn);
  }
}

TEST_F(SingleGroupTest, AnUndrawnFormatWritesNothingAndAnswersSafely) {
  auto format = Entered(4);
  CMyMemFile out;
  EXPECT_EQ(format->Write(out), 0);
  EXPECT_TRUE(out.Bytes().empty());
  CSimulationMessageList messages;
  EXPECT_EQ(format->Simulate(&messages), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "internal implementation error");
  EXPECT_EQ(messages[0].code, -1);
  CPlacementList placings;
  // The refusals are not uniform: the calls here answer -1, 0, -1.0, false or null depending on
  // the method, so a caller has to test for the value of the method it calls.
  EXPECT_EQ(format->GetFinalPlacings(placings), -1);
  EXPECT_FALSE(format->IsConcluded());
  EXPECT_EQ(format->GetGroupsStatus(), -1);
  EXPECT_EQ(format->UpdateMatchStatus(), -1);
  EXPECT_EQ(format->AnticipateSameClubMatches(), -1);
  EXPECT_EQ(format->RecomputePhase(), 0);
  EXPECT_EQ(format->GetPhaseProgress(1, nullptr, nullptr), -1.0);
  EXPECT_EQ(format->GetGroup(0), nullptr);
  std::vector<CMember*> members;
  EXPECT_EQ(format->GetGroupMembers(0, members), 0);
  CPhaseInfo info;
  ASSERT_TRUE(format->GetPhaseInfo(&info));
  EXPECT_EQ(info.state, 2);
  EXPECT_EQ(info.entrantCount, 4);
}

TEST_F(SingleGroupTest, SimulatedToTheEndAndRanked) {
  auto format = Drawn(6);
  CPlacementList placings;
  EXPECT_EQ(format->GetFinalPlacings(placings), -1);
  // The group status is 0 before any match is decided and 2 once all are;
  // QueriesAnsweredByTheGroup covers the 1 in between.
  EXPECT_EQ(format->GetGroupsStatus(), 0);
  CSimulationMessageList messages;
  ASSERT_EQ(format->Simulate(&messages), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(format->IsConcluded());
  EXPECT_TRUE(format->IsOpeningRoundDecided());
  EXPECT_TRUE(format->IsFirstStageComplete());
  EXPECT_EQ(format->GetGroupsStatus(), 2);
  EXPECT_EQ(format->GetStageState(), CSingoloGirone::kAllPlayed);
  int decided = 0;
  int total = 0;
  EXPECT_DOUBLE_EQ(format->GetPhaseProgress(1, &decided, &total), 100.0);
  EXPECT_EQ(decided, 15);
  EXPECT_EQ(total, 15);
  EXPECT_EQ(format->GetPhaseProgress(2, &decided, &total), -1.0);

  ASSERT_EQ(format->GetFinalPlacings(placings), 6);
  const CRound* group = format->GetRound();
  for (int place = 1; place <= 6; ++place) {
    EXPECT_EQ(placings[static_cast<size_t>(place - 1)].member, group->GetRowPlayer(place));
    EXPECT_EQ(placings[static_cast<size_t>(place - 1)].place, place);
    int position = 0;
    int phase = 0;
    EXPECT_EQ(format->GetFinalPosition(group->GetRowPlayer(place), &position, &phase), 1);
    EXPECT_EQ(position, place);
    EXPECT_EQ(phase, 1);
  }
  int position = 0;
  // P(12) is in the pool but not among the six entrants, so its position comes back as -1. The
  // phase pointer may be null.
  format->GetFinalPosition(P(12), &position, nullptr);
  EXPECT_EQ(position, -1);

  std::vector<CGroupStandingsRow> rows;
  ASSERT_EQ(format->GetGroupStandings(1, 0, rows), 1);
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].member, placings[i].member);
  EXPECT_EQ(format->GetGroupStandings(2, 0, rows), -1);
  EXPECT_EQ(format->GetGroupStandings(1, 1, rows), -1);
}

TEST_F(SingleGroupTest, QueriesAnsweredByTheGroup) {
  auto format = Drawn(4);
  CRound* group = format->GetRound();
  CTMatch* first = group->GetMatch(0);
  Play(*group, first->GetParticipant(0), first->GetParticipant(1), k30);
  EXPECT_EQ(format->PropagateResult(CResultUpdate{}), 1);
  EXPECT_EQ(format->GetGroupsStatus(), 1);
  EXPECT_EQ(format->GetStageState(), CSingoloGirone::kUnderWay);

  EXPECT_EQ(format->GetGroup(0), group);
  EXPECT_EQ(format->GetGroup(1), nullptr);
  EXPECT_EQ(format->GetGroupMatches(0), &group->GetMatchVector());
  EXPECT_EQ(format->GetGroupMatches(1), nullptr);
  CGroupSummary summary;
  ASSERT_EQ(format->GetGroupSummary(0, &summary), 1);
  EXPECT_EQ(summary.playerCount, 4);
  EXPECT_EQ(summary.groupNumber, 1);
  EXPECT_EQ(summary.matchCount, 6);
  EXPECT_EQ(summary.decidedMatches, 1);
  EXPECT_EQ(format->GetGroupSummary(1, &summary), 0);
  EXPECT_EQ(format->GetGroupStatus(0), 1);
  EXPECT_EQ(format->GetGroupStatus(1), 0);
  EXPECT_EQ(format->GetGroupPlaceCount(), 4);
  EXPECT_EQ(format->GetMatch(1, 0, 2), group->GetMatch(2));
  EXPECT_EQ(format->GetMatch(2, 0, 2), nullptr);
  EXPECT_EQ(format->GetMatchCount(1, 0), 6);
  EXPECT_EQ(format->GetMatchCount(3, 0), 0);
  EXPECT_TRUE(format->IsPhaseEditable(1));
  EXPECT_FALSE(format->IsPhaseEditable(2));
  CPhaseInfo info;
  ASSERT_TRUE(format->GetPhaseInfo(&info));
  EXPECT_EQ(info.state, 3);
  EXPECT_EQ(info.phase, 1);

  // Where an entrant stands.
  CEntrantPosition where;
  ASSERT_EQ(format->LocateEntrant(first->GetParticipant(0), &where), 1);
  EXPECT_EQ(where.phase, 1);
  EXPECT_EQ(where.state, 3);
  EXPECT_EQ(where.match, first);
  ASSERT_EQ(where.info.size(), 4u);
  EXPECT_EQ(where.info[0].label, "Nome");
  EXPECT_EQ(where.info[0].value, first->GetParticipant(0)->GetDisplayName(true));
  EXPECT_EQ(where.info[1].value, "gironi");
  EXPECT_EQ(where.info[2].value, "unico");
  EXPECT_EQ(where.info[3].label, "Stato incontro");
  EXPECT_EQ(where.info[3].value, "partita terminata");
  CEntrantPosition nowhere;
  EXPECT_EQ(format->LocateEntrant(P(12), &nowhere), 0);
  EXPECT_EQ(nowhere.mark, -1);
  EXPECT_TRUE(nowhere.info.empty());

  // Match positions, score sheets and lookups.
  CMatchPosition position;
  ASSERT_TRUE(format->DescribeMatchPosition(group->GetMatch(3), &position));
  EXPECT_EQ(position.title, "Girone unico");
  CTMatch stranger(99);
  EXPECT_FALSE(format->DescribeMatchPosition(&stranger, &position));
  std::vector<CRefertinoRecord> sheets(1);  // one record of another phase stays as it was
  format->CollectMatchRecords(sheets, [](const CTMatch& m) { return m.GetNumber() != 2; });
  ASSERT_EQ(sheets.size(), 6u);
  EXPECT_EQ(sheets[0].GetPhaseText(), "");
  for (size_t i = 1; i < sheets.size(); ++i) {
    // The number in the text is the sheet's place among those collected, not the match number:
    // match 3 sits in sheet 2, reads inc. 2 and has position 2, while match 1 in sheet 1 reads
    // inc. 1 and has position 0.
    EXPECT_EQ(sheets[i].GetPhaseText(), "Girone unico, inc. " + std::to_string(i));
    EXPECT_EQ(sheets[i].GetGroupOrLevel(), 0);
    // Each sheet keeps its match's index in the group (match 2 was not collected).
    EXPECT_EQ(sheets[i].GetPosition(), static_cast<int>(sheets[i].GetMatchNumber()) - 1);
  }
  CMatchQuery query;
  query.number = 5;
  EXPECT_EQ(format->FindMatch(&query), group->GetMatch(4));
  EXPECT_EQ(format->FindMatch(nullptr), nullptr);
  CPhaseMatchSet set;
  ASSERT_EQ(format->CollectPhaseMatches(&set), 1);
  EXPECT_EQ(set.phase, 1);
  EXPECT_EQ(set.matches.size(), 6u);
  ASSERT_EQ(set.blocks.size(), 1u);
  // The block points at the group's own match vector instead of a copy, so it is valid only as
  // long as the group is.
  EXPECT_EQ(set.blocks[0].matches, &group->GetMatchVector());
  EXPECT_EQ(set.blocks[0].groupOrRound, 1);
  EXPECT_EQ(set.blocks[0].extra, -1);

  // Absences.
  CMember* absent = group->GetPlayer(3);
  CAbsenceList absences;
  EXPECT_EQ(format->CollectAbsences(absent, &absences), 0);
  ASSERT_GT(group->DeclareAbsent(absent, 1), 0);
  EXPECT_EQ(format->CollectAbsences(absent, &absences), 1);
  ASSERT_EQ(absences.entries.size(), 1u);
  EXPECT_EQ(absences.entries[0], std::make_pair(1, 2));
  EXPECT_EQ(format->RecomputePhase(), 1);
}

TEST_F(SingleGroupTest, MatchStatusNotificationsAndExport) {
  auto format = Drawn(3);
  CRound* group = format->GetRound();
  EXPECT_EQ(format->UpdateMatchStatus(), 3);
  for (const CTMatch& m : group->GetMatchVector()) {
    EXPECT_EQ(m.FloatingVals().GetPhaseKind(), 1);
    EXPECT_EQ(m.FloatingVals().GetGroup(), 1);
    EXPECT_TRUE(m.FloatingVals().IsPlayable());
  }
  EXPECT_TRUE(group->NotifyFlags().IsAssigned());

  // A snapshot of the notification words puts them back.
  CTournament::CTourNotifyDataFolder folder;
  ASSERT_TRUE(format->SnapshotNotifyFlags(&folder));
  EXPECT_EQ(folder.phase, 1);
  // The folder holds the address of the group's live word, which is how Restore can put the value
  // back. The word of the group and that of one match are overwritten below to show that both
  // return.
  EXPECT_EQ(folder.GetWord(), &group->NotifyFlags());
  ASSERT_EQ(folder.GetMatchCount(), 3);
  const uint32_t word = group->NotifyFlags().GetValue();
  const uint32_t matchWord = group->GetMatch(1)->NotifyFlags().GetValue();
  group->NotifyFlags().SetValue(0);
  group->GetMatch(1)->NotifyFlags().SetValue(0x30);
  folder.Restore();
  EXPECT_EQ(group->NotifyFlags().GetValue(), word);
  EXPECT_EQ(group->GetMatch(1)->NotifyFlags().GetValue(), matchWord);
  EXPECT_THROW(folder.AddMatch(nullptr), std::runtime_error);
  EXPECT_FALSE(format->SnapshotNotifyFlags(nullptr));

  // One export line per decided match, in group order.
  Play(*group, group->GetMatch(2)->GetParticipant(0), group->GetMatch(2)->GetParticipant(1), k30);
  Play(*group, group->GetMatch(0)->GetParticipant(1), group->GetMatch(0)->GetParticipant(0), k30);
  std::string text = "prima\n";
  CExportMatch record;
  ASSERT_EQ(format->ExportResults(text, &record), 2);
  EXPECT_EQ(record.phaseValues[kExportGroupCount], 1);
  EXPECT_EQ(record.phaseValues[kExportCurrentGroup], 1);
  EXPECT_EQ(record.phaseValues[kExportStartFlag], 1);
  // The export appends: the line already in text and the two new ones make three line ends, and
  // rfind from 0 checks that the first export line follows the old text directly.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_EQ(text.rfind("prima\nNULL;", 0), 0u);
  EXPECT_EQ(format->ExportResults(text, nullptr), -1);
}

TEST_F(SingleGroupTest, SameClubRoundsFirstCountsTheGroupOnlyWhenItChanged) {
  auto format = Drawn(4);
  CRound* group = format->GetRound();
  // The two players of the last round's first match share a club.
  CTMatch* last = group->GetMatch(5);
  // The club is set after the draw, so the order of the rounds does not yet allow for it: the
  // first call changes the order and counts the group, the second finds nothing left to change.
  last->GetParticipant(0)->SetClubId(last->GetParticipant(1)->GetClubId());
  EXPECT_EQ(format->AnticipateSameClubMatches(), 1);
  EXPECT_EQ(format->AnticipateSameClubMatches(), 0);
}

// ---- The record "SRTH" ----

class SingleGroupRecordTest : public SingleGroupTest {
 protected:
  void SetUp() override {
    SingleGroupTest::SetUp();
    // Five entrants and two results, one with a score and one with an empty score and the last
    // flag set, give a record whose stage is under way.
    source_ = Drawn(5);
    CRound* g = source_->GetRound();
    Play(*g, g->GetMatch(0)->GetParticipant(0), g->GetMatch(0)->GetParticipant(1), k30);
    Play(*g, g->GetMatch(3)->GetParticipant(1), g->GetMatch(3)->GetParticipant(0), {}, true);
    source_->PropagateResult(CResultUpdate{});
    source_->RecomputePhase();
    CMyMemFile out;
    ASSERT_EQ(source_->Write(out), 1);
    good_ = out.Bytes();
    // The format's own part does not start the bytes, so the tag is looked up and the tests count
    // their offsets from it.
    srth_ = test::TagOffset(good_, "SRTH");
    ASSERT_NE(srth_, test::kNoTag);
  }

  // A drawn format of other entrants to read into.
  std::unique_ptr<CSingoloGirone> Target() {
    // These entrants, 10 to 12, share nobody with the source's 0 to 4, so anything taken over from
    // a failed read would show.
    auto target = std::make_unique<CSingoloGirone>();
    target->AddEntrant(P(10));
    target->AddEntrant(P(11));
    target->AddEntrant(P(12));
    EXPECT_EQ(target->StepForward(), 1);
    return target;
  }
  // The values are those Target leaves: three entrants with matches 1 to 3, so the next number is
  // 4, and a stage that is drawn but not begun. The group is compared by address, so even an equal
  // replacement fails.
  static void ExpectUnchanged(CSingoloGirone& t, const CRound* group, uint32_t drawValue) {
    EXPECT_EQ(t.GetRound(), group);
    EXPECT_EQ(t.GetDrawValue(), drawValue);
    EXPECT_EQ(t.GetEntrantCount(), 3);
    EXPECT_EQ(t.GetNextMatchNumber(), 4);
    EXPECT_EQ(t.GetStageState(), CSingoloGirone::kDrawn);
  }

  // Declared in the derived class, so it is destroyed before players_, whose members its group
  // points to.
  std::unique_ptr<CSingoloGirone> source_;
  std::vector<unsigned char> good_;
  size_t srth_ = 0;
};

TEST_F(SingleGroupRecordTest, ReadsBackWhatItWrote) {
  auto back = std::make_unique<CSingoloGirone>();
  back->SetTeamFormat(0);
  CMyMemFile in(good_);
  // The pool is the one the source was built from, so the member ids in the record lead back to
  // the same objects and the orders below can be compared by pointer.
  ASSERT_EQ(back->Read(in, PoolOf(players_), kVersion), 1);
  EXPECT_EQ(back->GetDrawValue(), source_->GetDrawValue());
  EXPECT_EQ(back->GetStageState(), CSingoloGirone::kUnderWay);
  EXPECT_EQ(back->GetNextMatchNumber(), source_->GetNextMatchNumber());
  EXPECT_EQ(back->GetEntrantCount(), 5);
  EXPECT_EQ(GroupOrder(*back), GroupOrder(*source_));
  const CRound* a = source_->GetRound();
  const CRound* b = back->GetRound();
  ASSERT_EQ(b->GetMatchCount(), a->GetMatchCount());
  EXPECT_EQ(b->GetGroupNumber(), 1);
  // The group must be tied to the counter of the format that read it, or the two could disagree
  // about the next match number.
  EXPECT_EQ(b->GetMatchCounter(), back->MatchCounter());
  for (int i = 0; i < a->GetMatchCount(); ++i) {
    EXPECT_EQ(b->GetMatch(i)->GetNumber(), a->GetMatch(i)->GetNumber());
    EXPECT_EQ(b->GetMatch(i)->GetWinnerSide(), a->GetMatch(i)->GetWinnerSide());
  }
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(b->GetRowPlayer(r), a->GetRowPlayer(r));
  // A group read back writes what it read (the reader only normalises the absence masks of
  // matches that nobody missed, so the bytes settle after the first reading).
  CMyMemFile again;
  ASSERT_EQ(back->Write(again), 1);
  auto third = std::make_unique<CSingoloGirone>();
  CMyMemFile in2(again.Bytes());
  ASSERT_EQ(third->Read(in2, PoolOf(players_), kVersion), 1);
  CMyMemFile last;
  ASSERT_EQ(third->Write(last), 1);
  EXPECT_EQ(last.Bytes(), again.Bytes());
}

TEST_F(SingleGroupRecordTest, MalformedRecordsFailAndLeaveTheFormatAsItWas) {
  // The group's record starts 16 bytes after the start of the tag, behind the state at +8 and the
  // size at +12. In the cases below, positions + 12 is the member of the second position.
  const size_t rndh = srth_ + 16;
  const size_t positions = rndh + 20;  // 12 bytes per position: member, wins, played
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> edit;
  };
  // States 0 and 4 sit just outside the states that are accepted, sizes 1 and 13 just outside 2 to
  // 12, and size 4 is legal but disagrees with the five positions. The stranger exists in the
  // pool, so looking him up succeeds; the record fails because matches still name the member whose
  // position he took.
  const Case cases[] = {
      {"tag", [&](auto& b) { b[srth_] = 'X'; }},
      {"state 0", [&](auto& b) { Put32(b, srth_ + 8, 0); }},
      {"state 4", [&](auto& b) { Put32(b, srth_ + 8, 4); }},
      {"size 1", [&](auto& b) { Put32(b, srth_ + 12, 1); }},
      {"size 13", [&](auto& b) { Put32(b, srth_ + 12, 13); }},
      {"size other than the group's", [&](auto& b) { Put32(b, srth_ + 12, 4); }},
      {"group tag", [&](auto& b) { b[rndh] = 'X'; }},
      {"position count", [&](auto& b) { Put32(b, rndh + 16, 6); }},
      {"unknown member", [&](auto& b) { Put32(b, positions, 999); }},
      {"member twice", [&](auto& b) { Put32(b, positions + 12, test::Get32(good_, positions)); }},
      {"a match of a stranger",
       [&](auto& b) { Put32(b, positions + 12, 12); }},  // pool player 12 is not in the group
      {"cut in the group", [&](auto& b) { b.resize(rndh + 40); }},
      {"cut before the end marker", [&](auto& b) { b.resize(b.size() - 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = good_;
    c.edit(bytes);
    auto target = Target();
    const CRound* group = target->GetRound();
    const uint32_t draw = target->GetDrawValue();
    const std::vector<CMember*> entrants = {P(10), P(11), P(12)};
    CMyMemFile in(bytes);
    EXPECT_EQ(target->Read(in, PoolOf(players_), kVersion), 0);
    ExpectUnchanged(*target, group, draw);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(target->GetEntrantMember(i), entrants[static_cast<size_t>(i)]);
    if (std::string(c.name) == "size 13") {
      EXPECT_STREQ(target->GetErrorText(), "invalid players number");
    }
  }
}

TEST_F(SingleGroupRecordTest, CorruptedRecordsAreRefusedOrReadWhole) {
  // The standard fixes the output of std::mt19937 for a given seed, so a failing round can be
  // replayed with the same numbers.
  std::mt19937 rng(20261215);
  int refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<unsigned char> bytes = good_;
    // Mostly the format's own record, sometimes the whole one.
    const size_t from = round % 4 == 0 ? 0 : srth_;
    test::DamageBytes(bytes, from, round % 5 == 0, 4, rng);
    auto target = Target();
    const CRound* group = target->GetRound();
    const uint32_t draw = target->GetDrawValue();
    CMyMemFile in(bytes);
    if (target->Read(in, PoolOf(players_), kVersion) == 1) {
      const CRound* g = target->GetRound();
      ASSERT_NE(g, nullptr);
      // A damaged record may still be readable, but then the group has to be whole, and
      // simulating, recomputing and writing it must work as for an undamaged one.
      ASSERT_NO_FATAL_FAILURE(ExpectWholeGroup(*g));
      target->Simulate(nullptr);
      target->RecomputePhase();
      CMyMemFile out;
      EXPECT_EQ(target->Write(out), 1);
    } else {
      ++refused;
      ExpectUnchanged(*target, group, draw);
    }
  }
  // Guards against a reader that accepts nearly everything: more than half of the 600 records must
  // be refused.
  EXPECT_GT(refused, 300);
}

}  // namespace
}  // namespace qorn
