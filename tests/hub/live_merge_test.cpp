// The decisions of the live-score merge over a local match and the hub's version, and the merge
// of one hub text into a local match (in-step flag, lock conflicts, refused texts).
#include "hub/live_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "hub/co_sync.h"
#include "hub/co_sync_test_util.h"
#include "hub/lineup_codec.h"
#include "model/team_formats.h"
#include "support/reset_state.h"

namespace qorn {
namespace {

constexpr int64_t kMergeSecond = 10000000;  // file-time units
constexpr int64_t kMergeT0 = 133000000000000000;

class MergeRulesTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetAllLibraries(); }
  void TearDown() override { test::ResetAllLibraries(); }

  // A not-started match (best of five).
  static CTMatch Fresh() {
    CTMatch m(7, 0);
    m.SetSetsToWin(3);
    m.FloatingVals().SetPlayable(true);
    return m;
  }
  // A static result entered from set scores ("11-5, 11-7, 11-9").
  static CTMatch Static(const char* sets, int setsToWin = 3) {
    CTMatch m = Fresh();
    m.SetSetsToWin(setsToWin);
    EXPECT_TRUE(m.ApplySetScoresText(sets, true)) << sets;
    return m;
  }
  // A live-scored match with the given event text ("0" start mark, '0' point A, '1' point B).
  static CTMatch Live(const std::string& events) {
    CTMatch m = Fresh();
    m.SetActive(true);
    m.SetEventText(events);
    m.SetStatus(kMatchInProgress);
    m.FinishResult();
    return m;
  }
  static std::string Points(int a, int b) { return std::string(a, '0') + std::string(b, '1'); }
  // A game won 11-n by A (closing character included).
  static std::string GameA(int n) { return Points(0, n) + Points(11, 0) + "0"; }
  static CTMatch Stamped(CTMatch m, int64_t time) {
    m.SetSyncId(time);
    return m;
  }
};

TEST_F(MergeRulesTest, DecisionsByStatusContentAndClock) {
  const std::string threeGames = "0" + GameA(5) + GameA(7) + Points(0, 9) + Points(11, 0);
  const std::string partial = "0" + GameA(5) + Points(3, 2);
  CHubClockInfo none;
  CHubClockInfo synced;
  synced.synced = true;
  synced.maxError = kMergeSecond;
  struct Case {
    const char* what;
    CTMatch local;
    CTMatch remote;
    CHubClockInfo clock;
    int expected;
  } cases[] = {
      {"not started takes a static result", Fresh(), Static("11-5, 11-7, 11-9"), none, 1},
      {"not started takes a live score", Fresh(), Live(partial), none, 1},
      {"finished is not taken back to in progress", Static("11-5, 11-7, 11-9"), Live(partial), none,
       0},
      {"equal static results", Static("11-5, 11-7, 11-9"), Static("11-5, 11-7, 11-9"), none, 1},
      {"different static results", Static("11-5, 11-7, 11-9"), Static("11-5, 11-7, 11-8"), none, 0},
      {"live extended by the hub", Live(partial), Live(partial + "000"), none, 1},
      {"the last two local events corrected", Live(partial),
       Live(partial.substr(0, partial.size() - 2) + "1100"), none, 1},
      {"an earlier event differs", Live(partial), Live("0" + GameA(6) + Points(3, 2)), none, 0},
      {"hub sequence shorter", Live(partial), Live(partial.substr(0, partial.size() - 1)), none, 0},
      {"live reaches the static score", Live(partial), Static("11-5, 11-7, 11-9"), none, 2},
      {"live cannot reach the static score", Live(partial), Static("5-11, 11-7, 11-9, 11-3"), none,
       0},
      {"static equals the replayed live", Static("11-5, 11-7, 11-9"), Live(threeGames), none, 2},
      {"static differs from the replayed live", Static("11-5, 11-7, 11-8"), Live(threeGames), none,
       0},
      {"hub clearly newer wins whatever the contents", Stamped(Live(partial), kMergeT0),
       Stamped(Live("0"), kMergeT0 + 20 * kMergeSecond), synced, 3},
      {"hub clearly older loses whatever the contents", Stamped(Fresh(), kMergeT0),
       Stamped(Static("11-5, 11-7, 11-9"), kMergeT0 - 20 * kMergeSecond), synced, 0},
      {"within the clock error the contents decide", Stamped(Live(partial), kMergeT0),
       Stamped(Live("0"), kMergeT0 + kMergeSecond / 2), synced, 0},
      {"without a clock sync the times are not read", Stamped(Live(partial), kMergeT0),
       Stamped(Live("0"), kMergeT0 + 20 * kMergeSecond), none, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CLiveMergeRules::CanMerge(c.local, c.remote, c.clock, nullptr), c.expected)
        << c.what << " (local " << c.local.GetEffectiveStatus() << ", remote "
        << c.remote.GetEffectiveStatus() << ")";
  }
}

TEST_F(MergeRulesTest, StatusAndSetsToWinGuards) {
  test::CoSyncLog log;
  CTMatch notPlayable = Fresh();
  notPlayable.SetStatus(kMatchNotPlayable);
  EXPECT_EQ(CLiveMergeRules::CanMerge(notPlayable, notPlayable, {}, &log), -1);

  const CTMatch bestOfSeven = Static("11-5, 11-7, 11-9, 11-1", 4);
  EXPECT_EQ(CLiveMergeRules::CanMerge(Static("11-5, 11-7, 11-9"), bestOfSeven, {}, &log), -2);
  // Not started yet: the hub's sets to win are good.
  EXPECT_EQ(CLiveMergeRules::CanMerge(Fresh(), bestOfSeven, {}, &log), 1);
  EXPECT_TRUE(log.Contains("ma il vecchio incontro non e' ancora inizato, quindi buono il nuovo"));

  // A completed local match judges a finished hub version on its content.
  CTMatch completed = Static("11-5, 11-7, 11-9");
  completed.SetStatus(kMatchCompleted);
  CTMatch finished = Static("11-5, 11-7, 11-9");
  finished.SetStatus(kMatchFinished);
  EXPECT_GT(CLiveMergeRules::CanMerge(completed, finished, {}, &log), -1);
  EXPECT_TRUE(log.Contains("temporarily raising to M_DONE new incoming result"));
}

// The merge of one hub text into a local match, as the update session does it.
class MergeTextTest : public MergeRulesTest {};

TEST_F(MergeTextTest, EqualTextSetsInStepAndChangesNothing) {
  CCoSync sync(nullptr);
  CTMatch local = Static("11-5, 11-7, 11-9");
  const std::string text = local.EncodeSyncText(false);
  const CTMatch before(local);
  EXPECT_EQ(sync.MergeMatchText(&local, text), 2);
  EXPECT_TRUE(IsHubInStep(local));
  EXPECT_EQ(local.EncodeSyncText(false), before.EncodeSyncText(false));
  EXPECT_EQ(sync.GetExaminedCount(), 1);
  EXPECT_EQ(sync.GetUpdatedCount(), 0);
}

TEST_F(MergeTextTest, AcceptedTextIsAppliedAndCounted) {
  CCoSync sync(nullptr);
  CTMatch local = Fresh();
  const CTMatch hub = Static("11-5, 11-7, 11-9");
  EXPECT_EQ(sync.MergeMatchText(&local, hub.EncodeSyncText(false)), 1);
  EXPECT_EQ(local.GetStatus(), hub.GetStatus());
  EXPECT_EQ(local.GetSetsWon(0), 3);
  EXPECT_TRUE(IsHubInStep(local));
  EXPECT_EQ(sync.GetUpdatedCount(), 1);
  EXPECT_TRUE(sync.GetConflicts().empty());
}

TEST_F(MergeTextTest, RefusedTextsKeepTheLocalMatchAndLockedOnesAreConflicts) {
  CCoSync sync(nullptr);
  CTMatch local = Static("11-5, 11-7, 11-9");
  const std::string before = local.EncodeSyncText(false);
  CTMatch other = Static("5-11, 7-11, 9-11");
  std::string text = other.EncodeSyncText(false);
  EXPECT_EQ(sync.MergeMatchText(&local, text), 2);
  EXPECT_EQ(local.EncodeSyncText(false), before);
  EXPECT_FALSE(IsHubInStep(local));
  EXPECT_TRUE(sync.GetConflicts().empty());

  // The same text with the hub's lock: a conflict, still no change.
  text.back() = '1';
  EXPECT_EQ(sync.MergeMatchText(&local, text), 3);
  EXPECT_TRUE(IsHubLocked(local));
  ASSERT_EQ(sync.GetConflicts().size(), 1u);
  EXPECT_EQ(sync.GetConflicts()[0].match, &local);
  EXPECT_EQ(sync.GetConflicts()[0].remoteText, text);
  EXPECT_EQ(local.GetSetsWon(0), 3);

  // A text that does not decode is refused, not applied.
  CTMatch plain = Static("11-5, 11-7, 11-9");
  EXPECT_EQ(sync.MergeMatchText(&plain, "Q^Y0"), 2);
  EXPECT_EQ(plain.GetSetsWon(0), 3);
  // Not playable: not processed.
  CTMatch waiting = Fresh();
  waiting.SetStatus(kMatchNotPlayable);
  EXPECT_EQ(sync.MergeMatchText(&waiting, text), 3);
}

// What the judgement of a text gives before the rules: a tie's text is never judged whole, a text
// that does not decode is refused, and so is one written for other players (its check code), as
// applying it would fail: the match not yet played keeps its data and nothing is recorded.
TEST_F(MergeTextTest, ATieTextHasACodeOfItsOwn) {
  CCoSync sync(nullptr);
  CTMatch tie(6, CGaraSquadraCode(0, 0).Pack());
  ASSERT_TRUE(tie.IsTeamTie());
  EXPECT_EQ(sync.CheckRemoteText(&tie, Static("11-5, 11-7, 11-9").EncodeSyncText(false), {}),
            kCoSyncTextOfTeamTie);
  CTMatch plain = Static("11-5, 11-7, 11-9");
  EXPECT_EQ(sync.CheckRemoteText(&plain, "Q^Y0", {}), kCoSyncTextUndecodable);
  CTMatch fresh = Fresh();
  std::string foreign = Static("11-5, 11-7, 11-9").EncodeSyncText(false);
  ASSERT_NE(foreign.find("^S"), std::string::npos);
  foreign.replace(foreign.find("^S") + 2, 8, "00000000");
  EXPECT_EQ(sync.CheckRemoteText(&fresh, foreign, {}), kCoSyncTextUndecodable);
  EXPECT_EQ(sync.MergeMatchText(&fresh, foreign), kCoSyncMatchUnchanged);
  EXPECT_EQ(fresh.GetEffectiveStatus(), kMatchPlayable);
  EXPECT_EQ(sync.GetLastError(), nullptr);
}

}  // namespace
}  // namespace qorn
