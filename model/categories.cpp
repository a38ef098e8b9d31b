/*
 * Orders the ranking categories by their row in one table, so that a smaller row index means a
 * higher category whatever the code's number. Names, comparisons and the searches for the highest
 * and lowest category all go through that row index. CategoryFromPoints stands apart: it returns
 * codes from fixed limits, which must stay in step with the table by hand.
 */
#include "model/categories.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

#include "foundation/prng.h"

namespace qorn {

namespace {

struct CategoryRow {
  int code;
  const char* longName;
  const char* shortName;
};

// In order from the highest to the lowest; the last row (code 0, not set) also names every code
// not in the table.
constexpr CategoryRow kCategories[] = {
    {1, "assoluti", "ass."}, {2, "2a cat.", "2a"}, {3, "3a cat.", "3a"},    {4, "4a cat.", "4a"},
    {6, "5a cat.", "5a"},    {7, "6a cat.", "6a"}, {5, "non class.", "nc"}, {0, "ignota", "?"},
};
constexpr int kCategoryCount = static_cast<int>(std::size(kCategories));

constexpr int kMale = 1;
constexpr int kSelfTestRounds = 120;

// A code such as 9 has rank -1 and falls to the last row, so the "not set" row must stay last.
const CategoryRow& RowOf(int code) {
  const int rank = CategoryRank(code);
  return kCategories[rank >= 0 ? rank : kCategoryCount - 1];
}

}  // namespace

int CategoryCount() { return kCategoryCount; }

// The 0 returned out of range is also the code of the last valid index, 7.
int CategoryAtRank(int index) {
  if (index < 0 || index >= kCategoryCount) return 0;
  return kCategories[index].code;
}

int CategoryRank(int code) {
  for (int i = 0; i < kCategoryCount; ++i) {
    if (kCategories[i].code == code) return i;
  }
  return -1;
}

std::string CategoryName(int code, bool shortName) {
  const CategoryRow& row = RowOf(code);
  return shortName ? row.shortName : row.longName;
}

// Equality is tested before the zero cases, so two unset codes compare equal under either zeroLow.
// Example: 5 against 7 gives ranks 6 and 5, hence -1.
int CompareCategories(int a, int b, bool zeroLow) {
  // A code not in the table is named and ranked as "not set".
  if (CategoryRank(a) < 0) a = 0;
  if (CategoryRank(b) < 0) b = 0;
  if (a == b) return 0;
  if (a == 0) return zeroLow ? -1 : 1;
  if (b == 0) return zeroLow ? 1 : -1;
  return CategoryRank(a) > CategoryRank(b) ? -1 : 1;
}

int HighestCategoryIndex(const std::vector<int>& codes) {
  if (codes.empty()) return -1;
  size_t best = 0;
  for (size_t i = 1; i < codes.size(); ++i) {
    // With zeroLow true an unset code never beats a set one: {0, 5, 3} gives 2.
    if (CompareCategories(codes[i], codes[best], true) > 0) best = i;
  }
  return static_cast<int>(best);
}

int LowestCategoryIndex(const std::vector<int>& codes) {
  if (codes.empty()) return -1;
  size_t best = 0;
  for (size_t i = 1; i < codes.size(); ++i) {
    // With zeroLow false an unset code wins only when all are unset: {0, 3, 5} gives 2.
    if (CompareCategories(codes[i], codes[best], false) < 0) best = i;
  }
  return static_cast<int>(best);
}

// The limits are exclusive and must be tested in rising order: 3599 gives a male 7 and others 6,
// while 3600 gives 6 to both.
int CategoryFromPoints(int points, int sex) {
  if (points == 0) return 5;
  if (points < 3600 && sex == kMale) return 7;
  if (points < 6000) return 6;
  if (points < 8500) return 4;
  if (points < 10500) return 3;
  if (points < 13000) return 2;
  return 1;
}

int CategoriesSelfTest(std::string* message) {
  for (int i = 0; i < kCategoryCount; ++i) {
    // Also catches a repeated code, since the search stops at its first row.
    if (CategoryRank(CategoryAtRank(i)) != i) {
      if (message != nullptr) *message = "categories bijective map failure";
      return 0;
    }
  }
  std::vector<int> codes;
  for (int i = 0; i < kCategoryCount; ++i) codes.push_back(CategoryAtRank(i));

  // A local generator, seeded from the process generator.
  CPRNG* prng = CPRNG::GetInstance();
  // Without a process generator the seed is 0 and the shuffles are the same each time.
  std::mt19937 shuffle(prng != nullptr ? prng->NextUInt32() : 0u);
  for (int round = 0; round < kSelfTestRounds; ++round) {
    for (size_t i = 1; i < codes.size(); ++i) {
      std::swap(codes[i], codes[shuffle() % (i + 1)]);
    }
    const int lowest = LowestCategoryIndex(codes);
    const int highest = HighestCategoryIndex(codes);
    if (codes[static_cast<size_t>(lowest)] != 5 || codes[static_cast<size_t>(highest)] != 1) {
      if (message != nullptr) *message = "categories index comparison failure";
      return 0;
    }
  }
  return 1;
}

}  // namespace qorn
