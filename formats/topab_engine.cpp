/*
 * Works out, with integers alone, the shape of a draw in which losers play on. An engine fixes its
 * sizes in Init, then Build fills a bye mask per match and round, carrying byes forward with
 * GetNextMatches and checking that against GetFeederMatches. The adapter runs one engine, or two
 * of equal depth side by side, and turns a match number of the combined first round into an engine
 * and a local match. Its bye and seed answers need a successful Init first.
 */
#include "formats/topab_engine.h"

#include <numeric>
#include <stdexcept>

#include "engines/group_sizes.h"

namespace qorn {

// For n = 5 the loop passes 1, 2 and 4 and stops at 8, giving 4, which is one more than the number
// of rounds Init derives from it.
int TopABLevelCount(int n) {
  if (n < 1 || n > kMaxTopABDrawEntrants) return -1;
  int k = 1;
  while ((1 << (k - 1)) < n) ++k;
  return k;
}

bool CTopABEngine::Init(int playerCount, int levelCount) {
  // Dropped first, so that a refused call leaves GetByeMask answering -1 even if an earlier layout
  // had succeeded.
  m_ready = false;
  if (playerCount < 2 || playerCount > kMaxTopABDrawEntrants) return false;
  const int levels = levelCount >= 0 ? levelCount : TopABLevelCount(playerCount);
  const int rounds = levels - 1;
  // A draw deeper than the largest one is never needed.
  if (rounds < 1 || rounds > TopABLevelCount(kMaxTopABDrawEntrants) - 1) return false;
  const int slots = 1 << rounds;
  const int perRound = slots / 2;
  // The odd value is the single match of a one-round draw. Two entrants with a derived level count
  // therefore fail, while three pass with 4 slots, 2 rounds and 2 matches per round.
  if (perRound % 2 != 0) return false;
  // Entrants beyond the slots would be lost.
  if (playerCount > slots) return false;
  m_playerCount = playerCount;
  m_levelCount = levels;
  m_roundCount = rounds;
  m_seedBits = rounds;
  m_slotCount = slots;
  m_matchesPerRound = perRound;
  if (!Build()) return false;
  m_ready = true;
  return true;
}

// Each mask has one bit per side, set for a bye. Seeds from the player count up have no entrant
// and mark the first round: 5 entrants in 8 slots mark three sides.
bool CTopABEngine::Build() {
  const int L = m_roundCount;
  const int M = m_matchesPerRound;
  m_rounds.assign(static_cast<size_t>(L), std::vector<uint32_t>(static_cast<size_t>(M), 0u));
  for (int p = m_playerCount; p < m_slotCount; ++p) {
    const int s = GetSeedSlot(p, L);
    if (s < 0) return false;
    m_rounds[0][static_cast<size_t>(s / 2)] |= 1u << (s % 2);
  }
  int carried = -1;
  for (int r = 0; r + 1 < L; ++r) {
    int byes = 0;
    for (int j = 0; j < M; ++j) {
      int w = 0, l = 0, side = 0;
      if (!GetNextMatches(r, j, &w, &l, &side)) return false;
      int f1 = 0, f2 = 0;
      bool fromWinners = false;
      // The forward and backward formulas must agree: j has to be one of two distinct feeders at
      // both destinations, by its winner at one and its loser at the other. Changing one formula
      // alone makes Build fail.
      if (!GetFeederMatches(r + 1, w, &f1, &f2, &fromWinners) || !fromWinners || f1 == f2 ||
          (f1 != j && f2 != j)) {
        return false;
      }
      if (!GetFeederMatches(r + 1, l, &f1, &f2, &fromWinners) || fromWinners || f1 == f2 ||
          (f1 != j && f2 != j)) {
        return false;
      }
      const uint32_t mask = m_rounds[static_cast<size_t>(r)][static_cast<size_t>(j)];
      auto& next = m_rounds[static_cast<size_t>(r + 1)];
      // Two byes send a bye to both destinations. One bye loses to the entrant, so only the
      // loser's destination gets it. A match thus passes on as many byes as it had, and the total
      // must stay equal from round to round.
      if (mask == 3u) {
        next[static_cast<size_t>(w)] |= 1u << side;
        next[static_cast<size_t>(l)] |= 1u << side;
        byes += 2;
      } else if (mask != 0u) {
        next[static_cast<size_t>(l)] |= 1u << side;
        byes += 1;
      }
    }
    if (carried >= 0 && byes != carried) return false;
    carried = byes;
  }
  m_playableCounts.assign(static_cast<size_t>(L), 0);
  m_playableTotal = 0;
  for (int r = 0; r < L; ++r) {
    int n = 0;
    for (uint32_t mask : m_rounds[static_cast<size_t>(r)]) {
      if (mask == 0u) ++n;
    }
    m_playableCounts[static_cast<size_t>(r)] = n;
    m_playableTotal += n;
  }
  return true;
}

// A block of g matches splits into a half for winners and a half for losers. With 4 matches per
// round, match 3 of round 0 sends its winner to match 1 and its loser to match 3, both on side 1.
bool CTopABEngine::GetNextMatches(int round, int match, int* winnerMatch, int* loserMatch,
                                  int* side) const {
  if (round < 0 || round + 1 >= m_roundCount || match < 0 || match >= m_matchesPerRound) {
    return false;
  }
  const int g = m_matchesPerRound >> round;
  const int k = match % g;
  if (winnerMatch != nullptr) *winnerMatch = (match / g) * g + k / 2;
  if (loserMatch != nullptr) *loserMatch = (match / g) * g + (g + k) / 2;
  if (side != nullptr) *side = match % 2;
  return true;
}

// Inverse of GetNextMatches. Even blocks take winners, odd ones losers: with 4 matches per round,
// match 3 of round 1 lies in block 1 and takes the losers of matches 2 and 3.
bool CTopABEngine::GetFeederMatches(int round, int match, int* first, int* second,
                                    bool* fromWinners) const {
  if (round < 1 || round >= m_roundCount || match < 0 || match >= m_matchesPerRound) return false;
  const int g = m_matchesPerRound >> round;
  const int e = match / g;
  const int k = match % g;
  const int f = 2 * g * (e / 2) + 2 * k;
  if (first != nullptr) *first = f;
  if (second != nullptr) *second = f + 1;
  if (fromWinners != nullptr) *fromWinners = e % 2 == 0;
  return true;
}

int CTopABEngine::GetByeMask(int round, int match) const {
  if (!m_ready || round < 0 || round >= m_roundCount || match < 0 || match >= m_matchesPerRound) {
    return -1;
  }
  return static_cast<int>(m_rounds[static_cast<size_t>(round)][static_cast<size_t>(match)]);
}

CTopABRoundEngineAdapter::CTopABRoundEngineAdapter(int engineCount) {
  if (engineCount != 1 && engineCount != 2) {
    throw std::invalid_argument("Invalid number of AB engines");
  }
  for (int i = 0; i < engineCount; ++i) m_engines.emplace_back(i);
}

bool CTopABRoundEngineAdapter::CopyFrom(const CTopABEngine& e) {
  m_levelCount = e.GetLevelCount();
  m_seedBits = e.GetSeedBits();
  m_roundCount = e.GetRoundCount();
  return true;
}

bool CTopABRoundEngineAdapter::InitSingle(int n) {
  m_ready = false;
  if (n < 1 || n > 1024 || m_engines.empty()) return false;
  CTopABEngine& e = m_engines[0];
  if (!e.Init(n, -1)) return false;
  CopyFrom(e);
  m_slotCount = e.GetSlotCount();
  m_matchesPerRound = e.GetMatchesPerRound();
  m_playerCount = n;
  m_playableCounts = e.GetPlayableCounts();
  m_playableTotal = e.GetPlayableTotal();
  if (std::accumulate(m_playableCounts.begin(), m_playableCounts.end(), 0) != m_playableTotal) {
    return false;
  }
  m_ready = true;
  return true;
}

bool CTopABRoundEngineAdapter::InitPair(const CTopABParams& params) {
  m_ready = false;
  if (m_engines.size() != 2) return false;
  const int E = params.entrants;
  const int P = params.direct;
  const int G = params.groups;
  if (P < 0 || G < 0 || E - P < 3) return false;
  m_groupCount = G;
  m_reducedGroups = params.reduced;
  m_fullGroups = G - params.reduced;
  // The upper draw takes the direct entrants and two per group. With 24 entrants, none direct and
  // 8 groups, A is 16 and B is 8.
  const int A = P + 2 * G;
  const int B = E - A;
  if (A < 1 || B < 1 || A > 1024 || B > 1024 || B > 2 * G) return false;
  CTopABEngine& a = m_engines[0];
  CTopABEngine& b = m_engines[1];
  // The upper draw must be laid out first because its level count is forced on the lower one:
  // those 8 entrants get 16 slots, half of them byes, so both draws have the same rounds.
  if (!a.Init(A, -1) || !b.Init(B, a.GetLevelCount())) return false;
  if (a.GetMatchesPerRound() != b.GetMatchesPerRound() ||
      a.GetPlayableCounts().size() != b.GetPlayableCounts().size() ||
      a.GetRoundCount() != b.GetRoundCount() || a.GetSlotCount() != b.GetSlotCount() ||
      a.GetLevelCount() != b.GetLevelCount() || a.GetSeedBits() != b.GetSeedBits()) {
    return false;
  }
  CopyFrom(a);
  m_playerCount = E;
  m_slotCount = a.GetSlotCount() + b.GetSlotCount();
  m_matchesPerRound = a.GetMatchesPerRound() + b.GetMatchesPerRound();
  m_playableCounts = a.GetPlayableCounts();
  for (size_t r = 0; r < m_playableCounts.size(); ++r)
    m_playableCounts[r] += b.GetPlayableCounts()[r];
  m_playableTotal = a.GetPlayableTotal() + b.GetPlayableTotal();
  if (std::accumulate(m_playableCounts.begin(), m_playableCounts.end(), 0) != m_playableTotal) {
    return false;
  }
  m_ready = true;
  return true;
}

bool CTopABRoundEngineAdapter::Init(const CTopABParams& params) {
  if (m_engines.size() == 1) return InitSingle(params.entrants);
  if (m_engines.size() == 2) return InitPair(params);
  return false;
}

const CTopABEngine* CTopABRoundEngineAdapter::GetEngine(int i) const {
  if (i < 0 || i >= static_cast<int>(m_engines.size())) return nullptr;
  return &m_engines[static_cast<size_t>(i)];
}

bool CTopABRoundEngineAdapter::IsBye(int match, int side) const {
  if (!m_ready || m_matchesPerRound <= 0 || match < 0 || match >= m_matchesPerRound) return false;
  const int engines = static_cast<int>(m_engines.size());
  const int perEngine = m_matchesPerRound / engines;
  const int e = match / perEngine;
  const int mask = m_engines[static_cast<size_t>(e)].GetByeMask(0, match % perEngine);
  if (mask < 0) return true;
  return ((mask >> (side & 1)) & 1) != 0;
}

// The seed comes from the slot within the engine, offset by one draw's slots per engine. With two
// engines of 8 matches, match 9 side 1 is slot 3 of the second, so 16 is added to its seed.
int CTopABRoundEngineAdapter::GetSeedIndex(int match, int side) const {
  if (!m_ready || m_matchesPerRound <= 0 || match < 0 || match >= m_matchesPerRound) return -1;
  const int engines = static_cast<int>(m_engines.size());
  const int perEngine = m_matchesPerRound / engines;
  const int e = match / perEngine;
  const int s = 2 * (match % perEngine) + (side & 1);
  const int seed = GetSeedSlot(s, m_roundCount);
  if (seed < 0) return -1;
  return seed + e * m_engines[0].GetSlotCount();
}

}  // namespace qorn
