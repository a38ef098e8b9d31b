// Standings rows of a round-robin group and the comparisons that order them: points, then the
// tie-break chain computed among the entrants still level, then the per-entrant random key.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rational.h"

namespace qorn {

class CMember;

// Kinds of tie-break key.
inline constexpr int32_t kTieKeyPoints = 0;
inline constexpr int32_t kTieKeyMatches = 1;
inline constexpr int32_t kTieKeySets = 2;
inline constexpr int32_t kTieKeyGamePoints = 3;

using CTieBreakKey = std::pair<int32_t, CRational>;

// One row of a group's standings, the member first; the format base hands these rows on as its
// group standing rows.
struct CGroupStandingsRow {
  CMember* member = nullptr;
  int32_t position = 0;
  double setsRatioValue = 0;
  double pointsRatioValue = 0;
  double matchesRatioValue = 0;
  int32_t pointDifference = 0;
  int32_t setDifference = 0;
  int32_t matchDifference = 0;
  CRational setsRatio{0, 1};
  CRational pointsRatio{0, 1};
  CRational matchesRatio{0, 1};
  std::vector<CTieBreakKey> keys;
  uint8_t tieFlag = 0;
  uint8_t drawFlag = 0;
  int32_t wins = 0;
  int32_t points = 0;
  int32_t forfeits = 0;
  int32_t played = 0;
  uint32_t randomKey = 0;
  int32_t exclusionFlags = 0;
};
using CStandingsRow = CGroupStandingsRow;

// What GetStandingsRow hands out, in its order.
struct CStandingsRowOut {
  CMember* member = nullptr;
  int32_t position = 0;
  int32_t played = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t forfeits = 0;
  int32_t tieFlag = 0;
  int32_t exclusionFlags = 0;
  int32_t setDifference = 0;
  int32_t pointDifference = 0;
  double setsRatioValue = 0;
  double pointsRatioValue = 0;
  int32_t points = 0;
  int32_t matchDifference = 0;
  double matchesRatioValue = 0;
  std::string tieBreakText;
};

// Exact comparison of two ratios (64-bit cross products): -1, 0, 1. A zero denominator ranks
// above every ratio with one; two such compare by their numerators.
int CompareRatiosExact(const CRational& a, const CRational& b);
// Pairwise by value; a list that has the other as prefix ranks first. -1, 0, 1.
int CompareTieBreakKeys(const std::vector<CTieBreakKey>& a, const std::vector<CTieBreakKey>& b);
// Positive when a ranks before b, negative when after, 0 when nothing orders them; stage (may
// be null) receives 0 exclusion flags, 1 tie-break keys, 2 random key.
int CompareStandingsRows(const CStandingsRow& a, const CStandingsRow& b, int* stage);
// The random key of an entrant: the member's own value, mixed with the group's seed when the
// seed is not 0 (CRC-32 of both, little-endian).
uint32_t StandingsRandomKey(uint32_t memberValue, uint32_t seed);

}  // namespace qorn
