/*
 * Checks what a round does with its matches besides scoring them: handing them to a notifier,
 * writing results to a file, listing them in a block, passing floating values down to them and
 * simulating the open ones. The tests fill a round with players and build its matches first, since
 * these operations work on the built matches. The round keeps the matches, while notifiers and
 * match sets hold pointers to them. The notifier factory is global state, which the fixture resets
 * around every test.
 */
#include "engines/grouped_matches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engines/engines_state.h"
#include "engines/match_notifier.h"
#include "engines/phase_records.h"
#include "engines/round.h"
#include "engines/round_test_util.h"
#include "model/match_export.h"
#include "model/match_test_util.h"
#include "model/model_state.h"

namespace qorn {
namespace {

using test::Fill;
using test::k30;
using test::MakePlayers;
using test::Play;

// The reset after a test matters as much as the one before it: a notifier factory set by a test
// holds a reference to that test's local log and would otherwise outlive it.
class GroupedMatchesOpsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelState();
    ResetEnginesState();
  }
  void TearDown() override {
    ResetEnginesState();
    ResetModelState();
  }
};

// Kept apart from the notifier, which the factory gives away as a unique_ptr and which may be
// destroyed before the test reads what was recorded.
struct NotifierLog {
  std::vector<CTMatch*> added;
  int assigned = 0;
};

class RecordingNotifier : public CMatchNotifier {
 public:
  explicit RecordingNotifier(NotifierLog* log) : log_(log) {}
  void AddMatch(CTMatch* match) override { log_->added.push_back(match); }
  void Assign() override { ++log_->assigned; }

 private:
  NotifierLog* log_;
};

TEST_F(GroupedMatchesOpsTest, NotifyPlayersHandsEveryMatchToTheNotifier) {
  int32_t counter = 1;
  CRound g(3, &counter, 1);
  auto p = MakePlayers(3);
  Fill(g, p);
  g.BuildMatches("");
  NotifierLog log;
  SetMatchNotifierFactory([&log] { return std::make_unique<RecordingNotifier>(&log); });
  g.NotifyFlags().SetValue(0x30);
  g.NotifyPlayers();
  ASSERT_EQ(log.added.size(), 3u);
  // Same addresses in the same order: the notifier receives the round's own matches, not copies.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(log.added[static_cast<size_t>(i)], g.GetMatch(i));
  EXPECT_EQ(log.assigned, 1);
  // The unit's word starts again from its initial value, marked assigned.
  EXPECT_EQ(g.NotifyFlags().GetValue(), CNotifyFlags::kOn | CNotifyFlags::kAssigned);

  // Without a notification service (or a maker that gives none) nothing is handed on, and the
  // word is still marked.
  SetMatchNotifierFactory([] { return std::unique_ptr<CMatchNotifier>(); });
  g.NotifyFlags().SetValue(1);
  g.NotifyPlayers();
  EXPECT_TRUE(g.NotifyFlags().IsAssigned());
  ResetEnginesState();
  g.NotifyFlags().SetValue(1);
  g.NotifyPlayers();
  EXPECT_TRUE(g.NotifyFlags().IsAssigned());
  // Still the three matches of the first call, so neither later call reached the old notifier.
  EXPECT_EQ(log.added.size(), 3u);
}

TEST_F(GroupedMatchesOpsTest, VisitResultsWritesDecidedMatchesAndSkipsPlaceholders) {
  int32_t counter = 1;
  CRound g(3, &counter, 1);
  auto p = MakePlayers(3);
  ASSERT_TRUE(p[2]->SetPlaceholderKind(1, 1));
  Fill(g, p);
  g.BuildMatches("");
  CExportMatch record;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(g.VisitResults(file, record), 0);  // nothing decided yet
  // Walks a copy, because Play changes the matches held by the round.
  for (const CTMatch& m : std::vector<CTMatch>(g.GetMatchVector())) {
    Play(g, m.GetParticipant(0), m.GetParticipant(1), k30);
  }
  EXPECT_EQ(g.VisitResults(file, record), 3);
  // p[2] takes part in two of the three matches, so one is left to write.
  record.skipPlaceholderMatches = true;
  EXPECT_EQ(g.VisitResults(file, record), 1);  // only the match without the placeholder
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  int lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // Three records from the first full visit plus one from the second, since both write on in the
  // same file.
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(text.rfind("NULL;", 0), 0u);
  std::fclose(file);
  // A match that cannot be written fails the visit.
  EXPECT_EQ(g.VisitResults(nullptr, record), -1);
}

TEST_F(GroupedMatchesOpsTest, MatchBlocksOnlyForUnitsWithMatches) {
  int32_t counter = 1;
  CRound empty(3, &counter, 4);
  CPhaseMatchSet set;
  CTMatch other(77);
  set.matches.push_back(&other);
  empty.CollectMatchBlock(set);
  EXPECT_EQ(set.matches.size(), 1u);
  EXPECT_TRUE(set.blocks.empty());

  CRound g(3, &counter, 4);
  auto p = MakePlayers(3);
  Fill(g, p);
  g.BuildMatches("");
  g.CollectMatchBlock(set);
  ASSERT_EQ(set.matches.size(), 4u);
  EXPECT_EQ(set.matches[0], &other);
  EXPECT_EQ(set.matches[3], g.GetMatch(2));
  ASSERT_EQ(set.blocks.size(), 1u);
  // The block points at the round's own vector instead of copying it, so it is usable only while
  // the round lives.
  EXPECT_EQ(set.blocks[0].matches, &g.GetMatchVector());
  EXPECT_EQ(set.blocks[0].groupOrRound, 4);
  EXPECT_EQ(set.blocks[0].extra, -1);
  set.Clear();
  EXPECT_TRUE(set.matches.empty());
  EXPECT_TRUE(set.blocks.empty());
}

TEST_F(GroupedMatchesOpsTest, FloatingValuesCarryTheGroupAndThePlaceholders) {
  int32_t counter = 1;
  CRound g(3, &counter, 7);
  g.SetTeamFormat(test::ThreeMatchCode());
  auto p = MakePlayers(3);
  ASSERT_TRUE(p[1]->SetPlaceholderKind(2, 5));
  Fill(g, p);
  g.BuildMatches("");
  // The group and the placeholder mark given here must be replaced: -1 becomes the round's 7, and
  // p[1] is in just two of the three ties. Phase kind, round index and the playable mark pass
  // through unchanged.
  CFloatingVals vals;
  vals.SetPhaseKind(3);
  vals.SetGroup(-1);
  vals.SetPlayable(true);
  vals.SetHasPlaceholder(true);  // recomputed for every match
  vals.SetRoundIndex(2);
  g.ApplyFloatingVals(vals);
  for (const CTMatch& m : g.GetMatchVector()) {
    const bool placeholder = m.GetParticipant(0) == p[1].get() || m.GetParticipant(1) == p[1].get();
    const CFloatingVals& v = m.FloatingVals();
    EXPECT_EQ(v.GetPhaseKind(), 3);
    EXPECT_EQ(v.GetGroup(), 7);
    EXPECT_EQ(v.GetRoundIndex(), 2);
    EXPECT_TRUE(v.IsPlayable());
    EXPECT_EQ(v.HasPlaceholder(), placeholder);
    // The individual matches of a tie take the values too.
    ASSERT_GT(m.GetSubMatchCount(), 0);
    for (int i = 0; i < m.GetSubMatchCount(); ++i) {
      const CFloatingVals& s = m.GetSubMatch(i)->FloatingVals();
      EXPECT_EQ(s.GetPhaseKind(), 3);
      EXPECT_EQ(s.GetGroup(), 7);
      EXPECT_TRUE(s.IsPlayable());
    }
  }
}

TEST_F(GroupedMatchesOpsTest, SimulateMatchesPlaysOnlyTheOpenMatches) {
  int32_t counter = 1;
  CRound g(5, &counter, 1);
  auto p = MakePlayers(5);
  Fill(g, p);
  g.BuildMatches("");
  const CTMatch* first = g.GetMatch(0);
  Play(g, first->GetParticipant(1), first->GetParticipant(0), k30);
  // A copy of the match, since a pointer would show a later change on both sides of the
  // comparison.
  const CTMatch before = *g.GetMatch(0);
  // Five players make 5 * 4 / 2 = 10 matches; one is already played, so nine are simulated.
  EXPECT_EQ(g.SimulateMatches(), 9);
  for (const CTMatch& m : g.GetMatchVector()) {
    EXPECT_GE(m.GetStatus(), kMatchFinished);
    EXPECT_NE(m.GetWinnerSide(), 0);
  }
  EXPECT_EQ(MatchesEqual(g.GetMatch(0), &before), 1);  // the entered result stays
  EXPECT_EQ(g.TallyResults(), 1);
  EXPECT_EQ(g.ComputeStandings(), 1);
  // Nothing is open any more, so a second run plays no match.
  EXPECT_EQ(g.SimulateMatches(), 0);
}

}  // namespace
}  // namespace qorn
