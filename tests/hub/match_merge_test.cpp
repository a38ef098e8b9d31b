// The merge of one requested match against a stand-in session: the hub's line read, the text
// judged by the rules and taken, kept or listed as a conflict, a text for other players refused,
// and a missing line ending the match.
#include "hub/match_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hub/co_sync_test_util.h"
#include "support/reset_state.h"

namespace qorn {
namespace {

constexpr int64_t kSecond = 10000000;  // file-time units
constexpr int64_t kT0 = 133000000000000000;

// The session as the merge sees it: the hub's lines in order (a read past them fails), the
// errors recorded, the clock of the handshake.
class StandInSession : public CMatchMergeHost {
 public:
  static constexpr int kReadFailed = -22;

  int ReadMergeLine(std::string& line) override {
    if (next_ >= lines.size()) {
      line.clear();
      return kReadFailed;
    }
    line = lines[next_++];
    return static_cast<int>(line.size());
  }
  int RecordError(CTMatch*, const char* message, int code) override {
    errors.emplace_back(message);
    return code;
  }
  CHubClockInfo GetClockInfo() const override { return clock; }

  std::vector<std::string> lines;
  std::vector<std::string> errors;
  CHubClockInfo clock;

 private:
  size_t next_ = 0;
};

class MatchMergeTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetAllLibraries(); }
  void TearDown() override { test::ResetAllLibraries(); }

  // A match of best of five between team-1 player a and team-2 player b, live-scored with the
  // given events ("0" start mark, '0' point A, '1' point B), changed at the time given.
  CTMatch Live(int a, int b, const std::string& events, int64_t time) {
    CTMatch m(7, 0);
    m.SetSetsToWin(3);
    m.FloatingVals().SetPlayable(true);
    m.SetParticipant(0, teams_.Player(0, a));
    m.SetParticipant(1, teams_.Player(1, b));
    m.SetActive(true);
    m.SetEventText(events);
    m.SetStatus(kMatchInProgress);
    m.FinishResult();
    m.SetSyncId(time);
    return m;
  }

  test::CoSyncTeams teams_;
  test::CoSyncLog log_;
  std::vector<CTMatch*> listed_;
};

TEST_F(MatchMergeTest, AHubTextIsTakenKeptListedOrRefusedForItsPlayers) {
  const std::string played = "0" + std::string(11, '0') + "0" + std::string(3, '1');
  const std::string further = played + "000";
  struct Case {
    const char* what;
    std::string text;
    int result;
    CTextFit fit;
    bool taken;
    size_t conflicts;
  } cases[] = {
      {"a newer hub text is taken", Live(0, 0, further, kT0 + 20 * kSecond).EncodeSyncText(false),
       kCoSyncMatchUpdated, CTextFit::kFits, true, 0},
      {"an older hub text is kept", Live(0, 0, further, kT0 - 20 * kSecond).EncodeSyncText(false),
       kCoSyncMatchUnchanged, CTextFit::kFits, false, 0},
      {"an older text the hub locks is a conflict",
       Live(0, 0, further, kT0 - 20 * kSecond).EncodeSyncText(false), kCoSyncMatchNotProcessed,
       CTextFit::kFits, false, 1},
      {"a newer text for other players is refused",
       Live(1, 0, further, kT0 + 20 * kSecond).EncodeSyncText(false), kCoSyncMatchUnchanged,
       CTextFit::kOtherPlayers, false, 0},
  };
  cases[2].text.back() = '1';  // "Y1": locked on the hub
  for (const Case& c : cases) {
    StandInSession session;
    session.clock.synced = true;
    session.clock.maxError = kSecond;
    session.lines = {c.text};
    const CTMatch before = Live(0, 0, played, kT0);

    CTMatch judged(before);
    CMatchMerge one(session, log_, nullptr, listed_);
    const CTextMerge merged = one.MergeMatchText(&judged, c.text);
    EXPECT_EQ(merged.result, c.result) << c.what;
    EXPECT_EQ(merged.fit, c.fit) << c.what;

    // The same text read by the merge of the requested match.
    CTMatch local(before);
    CMatchMerge merge(session, log_, nullptr, listed_);
    int linesRead = 0;
    EXPECT_EQ(merge.MergeRemoteMatch(0, &local, linesRead), kCoSyncDone) << c.what;
    EXPECT_EQ(linesRead, 1) << c.what;
    EXPECT_EQ(local.GetEventText(), c.taken ? further : played) << c.what;
    EXPECT_EQ(local.GetSyncId(), c.taken ? kT0 + 20 * kSecond : kT0) << c.what;
    EXPECT_EQ(IsHubInStep(local), c.taken) << c.what;
    EXPECT_EQ(merge.GetExaminedCount(), 1) << c.what;
    EXPECT_EQ(merge.GetUpdatedCount(), c.taken ? 1 : 0) << c.what;
    ASSERT_EQ(merge.GetConflicts().size(), c.conflicts) << c.what;
    if (c.conflicts > 0) {
      EXPECT_EQ(merge.GetConflicts()[0].match, &local) << c.what;
      EXPECT_EQ(merge.GetConflicts()[0].remoteText, c.text) << c.what;
    }
    EXPECT_TRUE(session.errors.empty()) << c.what;
  }
}

// A tie reads its own line and one per sub-match: a sub-match line that does not come ends the
// tie with the error recorded, the local tie as it was.
TEST_F(MatchMergeTest, AMissingSubMatchLineEndsTheTieAndLeavesItAsItWas) {
  teams_.FullLineup();
  CTMatch& tie = teams_.Tie();
  const std::string before = EncodeHubText(tie, false);
  StandInSession session;
  session.lines = {before, EncodeHubText(*tie.GetSubMatch(0), true),
                   EncodeHubText(*tie.GetSubMatch(1), true)};
  CMatchMerge merge(session, log_, nullptr, listed_);
  int linesRead = 0;
  EXPECT_EQ(merge.MergeRemoteMatch(0, &tie, linesRead), kCoSyncReceiveFailed);
  EXPECT_EQ(linesRead, 3);
  EXPECT_EQ(session.errors, std::vector<std::string>{
                                "fallita ricezione informazioni dal server per il sotto incontro"});
  EXPECT_EQ(EncodeHubText(tie, false), before);
  EXPECT_TRUE(merge.GetConflicts().empty());
}

}  // namespace
}  // namespace qorn
