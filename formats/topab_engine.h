// The arithmetic of a Top AB draw, in which every entrant plays every round and every place is
// played out: CTopABEngine lays out one draw (rounds, first-round byes carried forward, where
// the winner and the loser of each match go, playable matches per round);
// CTopABRoundEngineAdapter joins one draw ("Top A") or an upper and a lower draw of the same
// depth ("Top AB") and answers questions about their combined first-round column.
#pragma once

#include <cstdint>
#include <vector>

namespace qorn {

// The most entrants of one draw.
inline constexpr int kMaxTopABDrawEntrants = 2048;

// The smallest k with 2^(k-1) >= n: 1 -> 1, 2 -> 2, 3..4 -> 3, ..., 1025..2048 -> 12; -1 for n
// below 1 or above 2048.
int TopABLevelCount(int n);

class CTopABEngine {
 public:
  explicit CTopABEngine(int engineIndex = 0) : m_engineIndex(engineIndex) {}
  virtual ~CTopABEngine() = default;
  CTopABEngine(const CTopABEngine&) = default;
  CTopABEngine& operator=(const CTopABEngine&) = default;

  // Lays out a draw of n entrants (2 .. 2048) over levelCount levels (derived from n when
  // negative). Refused when the rounds leave fewer than 2 matches per round, or when a forced
  // level count has fewer than n slots.
  bool Init(int playerCount, int levelCount);
  // The matches of round + 1 that take the winner and the loser of a match, and the side both
  // take. False on the last round or out of range.
  bool GetNextMatches(int round, int match, int* winnerMatch, int* loserMatch, int* side) const;
  // The two matches of round - 1 that feed a match, and whether it takes their winners. False
  // on the first round or out of range.
  bool GetFeederMatches(int round, int match, int* first, int* second, bool* fromWinners) const;
  // Bit 0: side 0 is a bye, bit 1: side 1; -1 when not ready or out of range.
  int GetByeMask(int round, int match) const;

  bool IsReady() const { return m_ready; }
  int GetRoundCount() const { return m_roundCount; }
  int GetPlayerCount() const { return m_playerCount; }
  int GetSlotCount() const { return m_slotCount; }
  int GetMatchesPerRound() const { return m_matchesPerRound; }
  int GetSeedBits() const { return m_seedBits; }
  int GetLevelCount() const { return m_levelCount; }
  int GetPlayableTotal() const { return m_playableTotal; }
  const std::vector<int32_t>& GetPlayableCounts() const { return m_playableCounts; }
  int GetEngineIndex() const { return m_engineIndex; }

 private:
  bool Build();

  std::vector<std::vector<uint32_t>> m_rounds;
  std::vector<int32_t> m_playableCounts;
  int32_t m_roundCount = 0;
  int32_t m_playerCount = 0;
  int32_t m_slotCount = 0;
  int32_t m_matchesPerRound = 0;
  int32_t m_seedBits = 0;
  int32_t m_levelCount = 0;
  int32_t m_playableTotal = 0;
  int32_t m_engineIndex = 0;
  bool m_ready = false;
};

// What the play hands to the adapter.
struct CTopABParams {
  int32_t entrants = 0;  // E
  int32_t direct = 0;    // P, admitted straight to the Top stage
  int32_t groups = 0;    // G
  int32_t reduced = 0;   // H, groups with one position fewer
};

class CTopABRoundEngineAdapter {
 public:
  // One or two engines; another count throws std::invalid_argument("Invalid number of AB
  // engines").
  explicit CTopABRoundEngineAdapter(int engineCount);
  virtual ~CTopABRoundEngineAdapter() = default;

  // One draw of n entrants (2 .. 1024).
  bool InitSingle(int n);
  // An upper draw of P + 2G entrants and a lower draw of the others (at most two per group),
  // both with the upper draw's number of rounds.
  bool InitPair(const CTopABParams& params);
  bool Init(const CTopABParams& params);

  const CTopABEngine* GetEngine(int i) const;
  int GetEngineCount() const { return static_cast<int>(m_engines.size()); }

  // Whether a side of a match of the combined first-round column is a bye: false for a column
  // not built and for a match out of range.
  bool IsBye(int match, int side) const;
  // The seed number at a side of the combined first-round column (draw B's numbers start at
  // 2^L); -1 for a column not built or a match out of range.
  int GetSeedIndex(int match, int side) const;

  bool IsReady() const { return m_ready; }
  int GetLevelCount() const { return m_levelCount; }
  int GetSeedBits() const { return m_seedBits; }
  int GetRoundCount() const { return m_roundCount; }
  int GetSlotCount() const { return m_slotCount; }
  int GetMatchesPerRound() const { return m_matchesPerRound; }
  int GetPlayerCount() const { return m_playerCount; }
  const std::vector<int32_t>& GetPlayableCounts() const { return m_playableCounts; }
  int GetPlayableTotal() const { return m_playableTotal; }

 private:
  bool CopyFrom(const CTopABEngine& e);

  bool m_ready = false;
  int32_t m_levelCount = 0;
  int32_t m_seedBits = 0;
  int32_t m_roundCount = 0;
  int32_t m_slotCount = 0;
  int32_t m_matchesPerRound = 0;
  std::vector<CTopABEngine> m_engines;
  int32_t m_playerCount = 0;
  int32_t m_groupCount = 0;
  int32_t m_reducedGroups = 0;
  int32_t m_fullGroups = 0;
  std::vector<int32_t> m_playableCounts;
  int32_t m_playableTotal = 0;
};

}  // namespace qorn
