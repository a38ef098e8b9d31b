/*
 * Ranks the rows of a group by three criteria tried in turn: exclusion flags, tie-break ratios and
 * random key. Each one counts only when those before it are level, and a positive answer puts the
 * first row ahead. The flags and ratios must be filled in beforehand; only the random key is
 * computed here.
 */
#include "engines/standings.h"

#include <algorithm>

#include "foundation/crc32.h"

namespace qorn {

int CompareRatiosExact(const CRational& a, const CRational& b) {
  // Denominators are never negative (CRational keeps the sign in the numerator).
  const int64_t an = a.Numerator();
  const int64_t ad = a.Denominator();
  const int64_t bn = b.Numerator();
  const int64_t bd = b.Denominator();
  if (ad == 0 || bd == 0) {
    if (ad != 0) return -1;
    if (bd != 0) return 1;
    return an > bn ? 1 : (an < bn ? -1 : 0);
  }
  // Cross-multiplying keeps the order because both denominators are positive here: 1/2 against 2/3
  // gives 3 and 4, so -1.
  const int64_t x = an * bd;
  const int64_t y = bn * ad;
  return x > y ? 1 : (x < y ? -1 : 0);
}

int CompareTieBreakKeys(const std::vector<CTieBreakKey>& a, const std::vector<CTieBreakKey>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int c = CompareRatiosExact(a[i].second, b[i].second);
    if (c != 0) return c;
  }
  if (a.size() > b.size()) return 1;
  if (a.size() < b.size()) return -1;
  return 0;
}

int CompareStandingsRows(const CStandingsRow& a, const CStandingsRow& b, int* stage) {
  if (a.exclusionFlags != b.exclusionFlags) {
    if (stage != nullptr) *stage = 0;
    // The smaller flag value ranks first, whatever the keys say.
    return a.exclusionFlags < b.exclusionFlags ? 1 : -1;
  }
  const int keys = CompareTieBreakKeys(a.keys, b.keys);
  if (keys != 0) {
    if (stage != nullptr) *stage = 1;
    return keys;
  }
  if (stage != nullptr) *stage = 2;
  if (a.randomKey == b.randomKey) return 0;
  return a.randomKey > b.randomKey ? 1 : -1;
}

uint32_t StandingsRandomKey(uint32_t memberValue, uint32_t seed) {
  if (seed == 0) return memberValue;
  unsigned char bytes[8];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<unsigned char>(memberValue >> (8 * i));
    bytes[4 + i] = static_cast<unsigned char>(seed >> (8 * i));
  }
  return Crc32(bytes, 8);
}

}  // namespace qorn
