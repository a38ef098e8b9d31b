/*
 * Looks up ready-made round-robin pairings in flat tables, one per even group size, whose lengths
 * are checked at compile time so that the lookup's index arithmetic stays inside them.
 */
#include "engines/norba_mappings.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qorn {
namespace {

struct NorbaPair {
  int8_t a;
  int8_t b;
};

#include "engines/norba_mappings.inc"

struct NorbaTable {
  int n;
  const NorbaPair* pairs;
  size_t count;
};

constexpr NorbaTable kTables[] = {
    {2, kNorba2, std::size(kNorba2)},    {4, kNorba4, std::size(kNorba4)},
    {6, kNorba6, std::size(kNorba6)},    {8, kNorba8, std::size(kNorba8)},
    {10, kNorba10, std::size(kNorba10)}, {12, kNorba12, std::size(kNorba12)},
};

constexpr bool TablesHaveTheirSizes() {
  for (const NorbaTable& t : kTables) {
    if (t.count != static_cast<size_t>((t.n - 1) * (t.n / 2))) return false;
  }
  return true;
}
static_assert(TablesHaveTheirSizes(), "every order needs N-1 rounds of N/2 pairings");

}  // namespace

int CNorbaMappings::GetPair(int n, int round, int index, int* a, int* b) {
  if (n < 2) return 0;
  for (const NorbaTable& t : kTables) {
    if (t.n != n) continue;
    const int perRound = n / 2;
    if (round < 1 || round > n - 1 || index < 0 || index >= perRound) return 0;
    // Rounds count from 1 but pairings from 0: for n = 6, round 2, index 1 this gives (2 - 1) * 3
    // + 1 = 4, the fifth pair of the table.
    const NorbaPair& p = t.pairs[static_cast<size_t>((round - 1) * perRound + index)];
    if (a != nullptr) *a = p.a;
    if (b != nullptr) *b = p.b;
    return 1;
  }
  return 0;
}

}  // namespace qorn
