// The compact form of a match: what a single match, a placeholder, a live-scored match, a
// scheduled match and a team tie put into it, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "stream/flow_match.h"

namespace qorn {
namespace {

// A player with a publication index, held by the test.
class PubTreePlayer {
 public:
  // Adopt takes over the new member, so no delete is needed; get() then lends a bare pointer to
  // it.
  explicit PubTreePlayer(int index) : member_(CMemberRef::Adopt(new CMember(1))) {
    member_->SetSerialIndex(index);
  }
  CMember* get() const { return member_.Get(); }

 private:
  CMemberRef member_;
};

TEST(PubTreeFlowTest, StatusClassesAndMemberIds) {
  // Indexed by status: 1 and 2 share class 1, 3 gives class 2, 4 and 5 share class 3. Statuses 0
  // and 6, and the negative one tested below, fall back to class 0.
  const int classes[] = {0, 1, 1, 2, 3, 3, 0, 0};
  for (int status = 0; status < 7; ++status) {
    EXPECT_EQ(FlowStatusClass(status), classes[status]) << status;
  }
  EXPECT_EQ(FlowStatusClass(-1), 0);
  // 0x10007 is 65536 + 7, so dropping the high bits leaves 7.
  PubTreePlayer a(0x10007);
  EXPECT_EQ(FlowMemberId(a.get()), 7u);  // its low 16 bits
  EXPECT_EQ(FlowMemberId(nullptr), kFlowNoId);
  // The member keeps its index, so the missing id comes from the placeholder kind alone.
  ASSERT_TRUE(a.get()->SetPlaceholderKind(1, 3));
  EXPECT_EQ(FlowMemberId(a.get()), kFlowNoId);
}

TEST(PubTreeFlowTest, ADecidedSingleMatchGivesOneUnitWithItsSets) {
  PubTreePlayer a(4), b(9);
  CTMatch match(57);
  match.SetSetsToWin(3);
  match.SetParticipant(0, a.get());
  match.SetParticipant(1, b.get());
  // Scores are given set by set as pairs, but a unit keeps them side by side: 11-3, 11-5, 11-9
  // become 11, 11, 11 for the first side and 3, 5, 9 for the second.
  match.SetSetScores({{11, 3}, {11, 5}, {11, 9}});
  match.SetSetsWon(0, 3);
  // The winner is given as 1 although the winning participant has index 0: this value counts sides
  // from one.
  match.SetWinnerSide(1);
  match.SetStatus(kMatchFinished);
  CFlowMatch flow;
  // Stale units stand in the target, so a count of one afterwards proves that filling replaces
  // them instead of appending.
  flow.m_units.resize(3);  // emptied first
  match.FillFlowMatch(flow);
  EXPECT_EQ(flow.m_matchId, 57);
  EXPECT_EQ(flow.m_team, 0);
  EXPECT_EQ(flow.m_sideId[0], 4);
  EXPECT_EQ(flow.m_sideId[1], 9);
  EXPECT_EQ(flow.m_won[0], 3);
  EXPECT_EQ(flow.m_won[1], 0);
  EXPECT_EQ(flow.m_status, kFlowDecided);
  EXPECT_EQ(flow.m_scheduled, 0);
  ASSERT_EQ(flow.m_units.size(), 1u);
  const CFlowMatchUnit& u = flow.m_units[0];
  EXPECT_EQ(u.m_status, kFlowDecided);
  EXPECT_EQ(u.m_setsToWin, 3);
  EXPECT_EQ(u.m_partnerId[0], static_cast<int32_t>(kFlowNoId));
  // Each side has seven slots; sets that were not played stay at 0.
  const int side1[7] = {11, 11, 11, 0, 0, 0, 0};
  const int side2[7] = {3, 5, 9, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(u.m_points[0][i], side1[i]) << i;
    EXPECT_EQ(u.m_points[1][i], side2[i]) << i;
  }
  EXPECT_EQ(u.m_liveText, "");
  // It survives its own encoding.
  std::vector<uint8_t> bytes;
  flow.Encode(bytes);
  CFlowMatch back;
  StreamHeader header{kStreamVersionCurrent, 0};
  back.Decode(bytes, &header);
  // Only the three played sets appear in the text, not the four empty slots.
  EXPECT_EQ(back.m_units.at(0).GetDetailText(), "11-3, 11-5, 11-9");

  // Against a placeholder.
  ASSERT_TRUE(b.get()->SetPlaceholderKind(1, 1));
  // The same match is filled again without being changed: the participant's state is read at the
  // time of filling, so id 9 gives way to no id.
  match.FillFlowMatch(flow);
  EXPECT_EQ(flow.m_sideId[1], kFlowNoId);
}

TEST(PubTreeFlowTest, TheScheduleGoesOutOnlyForMatchesNotPlayedWhileSwitchedOn) {
  struct Case {
    bool published;
    int table;
    int day;
    int status;
    bool live;
    int scheduled;
  };
  // A table or a day is enough: table 3 with day -1 goes out, and so does table 0 with day 4600,
  // but table 0 with day -1 does not. The switch being off, a match in progress or a live one each
  // suppress the schedule even with both values set.
  const Case cases[] = {
      {true, 3, -1, kMatchPlayable, false, 1},     {true, 0, 4600, kMatchPlayable, false, 1},
      {false, 3, 4600, kMatchPlayable, false, 0},  {true, 0, -1, kMatchPlayable, false, 0},
      {true, 3, 4600, kMatchInProgress, false, 0}, {true, 3, 4600, kMatchPlayable, true, 0},
  };
  PubTreePlayer a(1), b(2);
  for (const Case& c : cases) {
    CTMatch match(3);
    match.SetParticipant(0, a.get());
    match.SetParticipant(1, b.get());
    match.SetTable(c.table);
    match.SetDay(c.day);
    match.SetStartSecond(36000);
    match.SetStatus(c.status);
    if (c.live) {
      match.SetActive(true);
      match.SetEventText("0");  // a live event recorded
    }
    // The switch is process state, not part of the match, so it must be set before filling.
    SetFlowSchedulePublished(c.published);
    CFlowMatch flow;
    match.FillFlowMatch(flow);
    EXPECT_EQ(flow.m_scheduled, c.scheduled) << c.table << " " << c.day << " " << c.status;
    // Table and start are copied even when nothing is scheduled, so their presence alone does not
    // mean a published schedule; m_scheduled tells that.
    EXPECT_EQ(flow.m_table, c.table);
    EXPECT_EQ(flow.m_start, 36000);
  }
  // The last case leaves the switch on; without this reset it would carry over into later tests of
  // the same process.
  ResetMatchProcessValues();
  EXPECT_FALSE(GetFlowSchedulePublished());
}

TEST(PubTreeFlowTest, UnencodableMatchesAreRefused) {
  PubTreePlayer a(1), b(2);
  // The text is compared as well as the type, so a refusal for another reason fails too. Any other
  // exception escapes the lambda and fails the test.
  auto expectRefused = [](const CTMatch& match, const std::string& text) {
    CFlowMatch flow;
    try {
      match.FillFlowMatch(flow);
      ADD_FAILURE() << "accepted, expected " << text;
    } catch (const CStreamException& e) {
      EXPECT_EQ(e.GetMessage(), text);
    }
  };
  CTMatch five(1);
  five.SetParticipant(0, a.get());
  five.SetParticipant(1, b.get());
  // Five sets to win can take up to nine sets, more than the seven slots per side read above.
  five.SetSetsToWin(5);
  expectRefused(five, "invalid number of sets");

  CTMatch live(2);
  live.SetParticipant(0, a.get());
  live.SetParticipant(1, b.get());
  live.SetActive(true);
  live.SetSideOutcome(1, kOutcomeAbsent);
  expectRefused(live, "no livescore for absent players");
  // Changing only the outcome makes the same live match acceptable, which pins the refusal on the
  // absence.
  live.SetSideOutcome(1, kOutcomePlayed);
  CFlowMatch flow;
  live.FillFlowMatch(flow);
  EXPECT_EQ(flow.m_units.at(0).m_liveText, live.EncodeCompact());

  // A decided tie between two real teams with no sub-match reached, nobody absent.
  CTMatch tie(3, CGaraSquadraCode(0, 0).Pack());
  ASSERT_TRUE(tie.IsTeamTie());
  tie.SetParticipant(0, a.get());
  tie.SetParticipant(1, b.get());
  // With no sub-match playable, none can give a unit.
  for (int i = 0; i < tie.GetSubMatchCount(); ++i) tie.GetSubMatch(i)->SetStatus(kMatchNotPlayable);
  tie.SetStatus(kMatchFinished);
  expectRefused(tie, "match encoding result is a tie!");
  // The absence of one side settles the tie without any sub-match. The target still holds the live
  // match's unit, so the empty list also shows that it was cleared.
  tie.SetSideOutcome(1, kOutcomeAbsent);
  tie.FillFlowMatch(flow);
  EXPECT_EQ(flow.m_team, 1);
  EXPECT_TRUE(flow.m_units.empty());
  EXPECT_EQ(flow.m_status, kFlowDecided);
}

}  // namespace
}  // namespace qorn
