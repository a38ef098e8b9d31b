// Helpers of the live-score tests: records, event texts of whole games, record comparison.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/live_score.h"

namespace qorn::live_test {

// An active record of the given kind and games to win holding the events.
inline CLiveScore MakeRecord(int kind, int gamesToWin, const std::string& events,
                             uint16_t extraOptions = 0) {
  CLiveScore record;
  record.SetActive(true);
  record.SetGameKind(kind);
  record.StoreGamesToWin(gamesToWin);
  record.SetEventText(events);
  record.SetOptionWord(static_cast<uint16_t>(record.GetOptionWord() | extraOptions));
  return record;
}

inline std::string Repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

// The points of one game of kind 0 or 1 ending a-b, the winner's last point last; the closing
// character follows when close is set.
inline std::string GameEvents(int a, int b, bool close = true) {
  const bool aWins = a > b;
  const int loser = aWins ? b : a;
  const int winner = aWins ? a : b;
  const char w = aWins ? '0' : '1';
  const char l = aWins ? '1' : '0';
  std::string text;
  // Level up to the loser's score, then the winner's remaining points.
  for (int n = 0; n < loser; ++n) {
    text += w;
    text += l;
  }
  text += Repeat(w, winner - loser);
  if (close) text += w;
  return text;
}

inline CLiveScoreState ReplayOf(const CLiveScore& record) {
  CLiveScoreState state;
  record.Replay(state);
  return state;
}

// Every field a caller can see.
inline void ExpectSameRecord(const CLiveScore& a, const CLiveScore& b) {
  EXPECT_EQ(a.GetEventText(), b.GetEventText());
  EXPECT_EQ(a.GetOptionWord(), b.GetOptionWord());
  EXPECT_EQ(a.GetDoublesWord(), b.GetDoublesWord());
  EXPECT_EQ(a.GetSpareWord(), b.GetSpareWord());
  EXPECT_EQ(a.GetGameKindFlags(), b.GetGameKindFlags());
  EXPECT_EQ(a.GetGamesToWin(), b.GetGamesToWin());
  EXPECT_EQ(a.GetTimerStart(), b.GetTimerStart());
  EXPECT_EQ(a.GetTimerDuration(), b.GetTimerDuration());
  EXPECT_EQ(a.GetTimerFlag(), b.GetTimerFlag());
  EXPECT_EQ(a.GetTimerCode(), b.GetTimerCode());
  EXPECT_EQ(a.GetTimerKind(), b.GetTimerKind());
}

inline bool SameRecord(const CLiveScore& a, const CLiveScore& b) {
  return a.GetEventText() == b.GetEventText() && a.GetOptionWord() == b.GetOptionWord() &&
         a.GetDoublesWord() == b.GetDoublesWord() && a.GetSpareWord() == b.GetSpareWord() &&
         a.GetGameKindFlags() == b.GetGameKindFlags() && a.GetGamesToWin() == b.GetGamesToWin() &&
         a.GetTimerStart() == b.GetTimerStart() && a.GetTimerDuration() == b.GetTimerDuration() &&
         a.GetTimerFlag() == b.GetTimerFlag() && a.GetTimerCode() == b.GetTimerCode() &&
         a.GetTimerKind() == b.GetTimerKind();
}

// Resets the process-wide values of the live score after each test.
class LiveScoreTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetLiveScoreProcessValues(); }
};

}  // namespace qorn::live_test
