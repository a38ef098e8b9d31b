// Display rows of entrants for the renderers, and the orderings of members: by name, by sex and
// ranking position, and by strength with a seeded scramble of the tie-break keys as last resort.
#pragma once

#include <cstdint>
#include <string>

namespace qorn {

class CClubLookup;
class CMember;

// The display row of one person; a row left at its defaults stands for a bye.
class CMemberInfo {
 public:
  std::string name = "<BYE>";
  std::string nationality = "UNK";
  std::string club = "UNK";
  int32_t uniqueId = -1;
  int8_t bye = 1;
  int32_t sexCode = 1;
  int32_t points = -1;
};

// Sort object of the entries report. Types: 1 display name, 2 strength, 3 bib, 4 club name,
// 5 club location; any other type gives no order.
class CMemberSorter {
 public:
  CMemberSorter(const CClubLookup* clubs, int type) : m_clubs(clubs), m_type(type) {}
  virtual ~CMemberSorter() = default;

  // True when a sorts before b.
  bool Less(const CMember* a, const CMember* b) const;
  bool operator()(const CMember* a, const CMember* b) const { return Less(a, b); }

 private:
  const CClubLookup* m_clubs;
  int m_type;
};

// Surnames, then first names, compared ignoring ASCII case: negative, 0 or positive.
int ComparePlayerNames(const CMember* a, const CMember* b);
// Sex codes, then ranking positions, in one of four orders (order modulo 4):
// 0: female first, better position first; 1: female first, worse position first;
// 2: male first, better position first; 3: male first, worse position first.
int CompareBySex(const CMember* a, const CMember* b, int order);
// Points of the active kind, then birth date (older first counts as smaller), then the tie-break
// keys scrambled with the seed: -1, 0 or 1.
int CompareByRanking(const CMember* a, const CMember* b, int seed);
// 1, 0 or -1 as MixTieBreakKey(a, seed) is above, equal to or below MixTieBreakKey(b, seed).
int CompareTieBreakKeys(uint32_t a, uint32_t b, int seed);
// A keyed scramble of the key with the seed over a fixed substitution table.
uint32_t MixTieBreakKey(uint32_t key, uint32_t seed);

}  // namespace qorn
