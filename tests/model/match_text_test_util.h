// Helpers of the tests of the match texts, exchange texts, export record and property list:
// a fixture with two players and a clean process state, and a few ready-made matches.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dates.h"
#include "member_test_util.h"
#include "memory_stream.h"
#include "model/match.h"
#include "model/match_test_util.h"
#include "model/team_formats.h"
#include "stream/flow_match.h"
#include "stream/stream_obj.h"

namespace qorn::test {

inline int Day(int day, int month, int year) { return DateToJulianDay(month, day, year); }

// Everything of a match that the decoders may touch: the stored record and the values that are
// not stored.
inline std::string Snapshot(const CTMatch& m) {
  MemoryStream stream;
  EXPECT_EQ(m.Write(stream), 1);
  std::string text(stream.Bytes().begin(), stream.Bytes().end());
  const CFloatingVals& f = m.FloatingVals();
  text += "|" + std::to_string(m.GetSyncId()) + "|" + std::to_string(f.GetPhaseKind()) + "|" +
          std::to_string(f.GetGroup()) + "|" + std::to_string(f.GetFlags()) + "|" +
          std::to_string(f.GetRoundIndex()) + "|" + std::to_string(m.GetTossLock()) + "|" +
          std::to_string(m.GetTimerCode()) + "|" + std::to_string(m.GetTimerKind()) + "|" +
          std::to_string(m.GetTimerStart() != 0);
  for (int i = 0; i < m.GetSubMatchCount(); ++i) text += "|" + Snapshot(*m.GetSubMatch(i));
  return text;
}

// True when the match writes a record that reads back.
inline bool StillReadable(const CTMatch& m) {
  MemoryStream stream;
  if (m.Write(stream) != 1) return false;
  stream.Rewind();
  CTMatch back(0, 0);
  return back.Read(stream, MemberByIndex(), kCurrentDocumentVersion) == 1;
}

// The publication writer's refusal of a finished match whose sets won have no set points behind
// them ("bad match result", "invalid sets sequence"): one such match makes it refuse the whole
// meeting. Empty when the writer takes the match, or refuses it for another reason.
inline std::string SetPointsRefusal(const CTMatch& m) {
  try {
    CFlowMatch flow;
    m.FillFlowMatch(flow);
    std::vector<uint8_t> out;
    flow.Encode(out);
  } catch (const CStreamException& e) {
    const std::string message = e.GetMessage();
    if (message == "bad match result" || message == "invalid sets sequence") return message;
  }
  return std::string();
}

class MatchTextTest : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    ResetMatchProcessValues();
    CTMatch::ResetTextProcessValues();
    a_->SetUniqueId(1001);
    b_->SetUniqueId(1002);
  }
  void TearDown() override {
    CTMatch::ResetTextProcessValues();
    ResetMatchProcessValues();
    MemberTest::TearDown();
  }

  // A single match between Rossi Mario and Bianchi Luca (best of five), status 1.
  CTMatch Single(int number = 1) {
    CTMatch m(number, 0);
    m.SetParticipant(0, a_.get());
    m.SetParticipant(1, b_.get());
    return m;
  }
  // The same match decided from the given sets and outcomes.
  CTMatch Decided(const std::vector<CSetScore>& sets, int outcome0 = 0, int outcome1 = 0,
                  int number = 1) {
    CTMatch m = Single(number);
    m.SetSetScores(sets);
    m.SetSideOutcome(0, outcome0);
    m.SetSideOutcome(1, outcome1);
    m.SetStatus(kMatchInProgress);
    m.FinishResult();
    return m;
  }
  // A tie of the given format code between two teams.
  CTMatch Tie(int32_t code, int number = 7) {
    CTMatch m(number, code);
    m.SetParticipant(0, teamA_.get());
    m.SetParticipant(1, teamB_.get());
    return m;
  }

  MemberRef a_ = MakePlayer("Rossi", "Mario", 6000);
  MemberRef b_ = MakePlayer("Bianchi", "Luca", 5200);
  MemberRef teamA_ = MakePlayer("Squadra A");
  MemberRef teamB_ = MakePlayer("Squadra B");
};

}  // namespace qorn::test
