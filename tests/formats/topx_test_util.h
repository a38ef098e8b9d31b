// Helpers of the Top X stage tests: players and their pool (from the group tests), deciding a
// match for one side, the entry list of a play and a record written and read back in memory.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engines/round_test_util.h"
#include "model/match.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/tournament.h"

namespace qorn::test {

// The newest stored form.
inline constexpr int32_t kNewestVersion = 0x40040;

// Side (0 or 1) wins 3-0.
inline void Decide(CTMatch* m, int side) {
  ASSERT_NE(m, nullptr);
  std::vector<CSetScore> sets;
  for (int i = 0; i < 3; ++i) sets.push_back(side == 0 ? CSetScore(11, 4) : CSetScore(4, 11));
  m->SetSetScores(sets);
  m->SetSetsWon(side, 3);
  m->SetSetsWon(1 - side, 0);
  m->SetWinnerSide(side + 1);
  m->SetStatus(kMatchFinished);
}

// The side holding the better seed (lower serial index; placeholders always lose).
inline int BetterSide(const CTMatch& m) {
  const CMember* a = m.GetParticipant(0);
  const CMember* b = m.GetParticipant(1);
  if (a == nullptr || a->IsPlaceholder()) return 1;
  if (b == nullptr || b->IsPlaceholder()) return 0;
  return a->GetSerialIndex() <= b->GetSerialIndex() ? 0 : 1;
}

inline std::vector<CEntrant> EntriesOf(const std::vector<PlayerRef>& players, int from = 0,
                                       int count = -1) {
  std::vector<CEntrant> out;
  const int end = count < 0 ? static_cast<int>(players.size()) : from + count;
  for (int i = from; i < end; ++i)
    out.push_back(CEntrant{players[static_cast<size_t>(i)].get(), 0});
  return out;
}

inline std::vector<unsigned char> BytesOf(const std::function<int(CMyFile&)>& write) {
  CMyMemFile file;
  EXPECT_EQ(write(file), 1);
  return file.Bytes();
}

// 0, 1, ..., n - 1.
inline std::vector<int> Iota(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

}  // namespace qorn::test
