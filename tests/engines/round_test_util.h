// Helpers of the group tests: owned players, the pool that finds them by serial index, results
// entered from the winner's side and the random generator seeded from a number.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engines/round.h"
#include "foundation/prng.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace qorn::test {

struct PlayerReleaser {
  void operator()(CMember* m) const { CMemberRef::Adopt(m).Reset(); }
};
using PlayerRef = std::unique_ptr<CMember, PlayerReleaser>;

// n players with serial indexes base .. base + n - 1, clubs 100 + i and tie-break keys 1000 + i.
inline std::vector<PlayerRef> MakePlayers(int n, int base = 0) {
  std::vector<PlayerRef> out;
  for (int i = 0; i < n; ++i) {
    PlayerRef p(new CMember(1));
    p->SetName("Giocatore" + std::to_string(base + i));
    p->SetSerialIndex(base + i);
    p->SetClubId(100 + base + i);
    p->SetTieBreakKey(1000u + static_cast<uint32_t>(base + i));
    out.push_back(std::move(p));
  }
  return out;
}

// The pool of a record read: the player with the serial index, none for another index.
inline MemberByIndex PoolOf(const std::vector<PlayerRef>& players) {
  return [&players](int32_t i) -> CMember* {
    for (const auto& p : players) {
      if (p->GetSerialIndex() == i) return p.get();
    }
    return nullptr;
  };
}

inline void SeedRandomWith(uint32_t seed) {
  unsigned char key[4];
  std::memcpy(key, &seed, sizeof key);
  CPRNG::GetInstance()->Seed(key, static_cast<int>(sizeof key));
}

inline void Fill(CRound& g, const std::vector<PlayerRef>& players) {
  for (const auto& p : players) ASSERT_EQ(g.AddPlayer(p.get()), 1);
}

inline CTMatch* FindPair(CRound& g, const CMember* a, const CMember* b) {
  for (CTMatch& m : g.GetMatchVector()) {
    if ((m.GetParticipant(0) == a && m.GetParticipant(1) == b) ||
        (m.GetParticipant(0) == b && m.GetParticipant(1) == a)) {
      return &m;
    }
  }
  return nullptr;
}

// winner beats loser with the given sets (winner's points first); no sets and walkover: the
// loser was absent.
inline void Play(CRound& g, const CMember* winner, const CMember* loser,
                 const std::vector<std::pair<int, int>>& sets, bool walkover = false) {
  CTMatch* m = FindPair(g, winner, loser);
  ASSERT_NE(m, nullptr);
  const int w = m->GetParticipant(0) == winner ? 0 : 1;
  std::vector<CSetScore> scores;
  int won[2] = {0, 0};
  for (const auto& s : sets) {
    CSetScore set = w == 0 ? CSetScore(s.first, s.second) : CSetScore(s.second, s.first);
    scores.push_back(set);
    ++won[(s.first > s.second) ? w : 1 - w];
  }
  m->SetSetScores(scores);
  m->SetSetsWon(0, won[0]);
  m->SetSetsWon(1, won[1]);
  if (walkover) m->SetSideOutcome(1 - w, kOutcomeAbsent);
  m->SetWinnerSide(w + 1);
  m->SetStatus(kMatchFinished);
}

inline const std::vector<std::pair<int, int>> k30 = {{11, 5}, {11, 5}, {11, 5}};

}  // namespace qorn::test
