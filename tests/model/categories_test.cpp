/*
 * Pins the fixed order of the eight category codes and the functions that rest on it: rank lookup
 * in both directions, names, the category for a points total and sex, comparison, and the search
 * for the highest or lowest code in a list. Rank 0 is the best category and code 0, not set, comes
 * last, so numeric order and rank order differ. Codes outside the table have to act as not set.
 * The cases are independent of one another; only the self test needs the shared random generator,
 * which is seeded first.
 */
#include "model/categories.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/prng.h"

namespace qorn {
namespace {

TEST(Categories, OrderTableAndNames) {
  EXPECT_EQ(CategoryCount(), 8);
  // Code 5, "non class.", stands at rank 6, behind codes 6 and 7. Comparing the raw numbers would
  // therefore put it above "5a cat.", which is code 6.
  const int order[] = {1, 2, 3, 4, 6, 7, 5, 0};
  const char* longNames[] = {"assoluti", "2a cat.", "3a cat.",    "4a cat.",
                             "5a cat.",  "6a cat.", "non class.", "ignota"};
  const char* shortNames[] = {"ass.", "2a", "3a", "4a", "5a", "6a", "nc", "?"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(CategoryAtRank(i), order[i]);
    EXPECT_EQ(CategoryRank(order[i]), i);
    EXPECT_EQ(CategoryName(order[i], false), longNames[i]);
    EXPECT_EQ(CategoryName(order[i], true), shortNames[i]);
  }
  // Bad input gives code 0 for a rank but -1 for a code, so a caller can tell an unknown code from
  // the valid rank 0.
  for (int bad : {-1, 8, INT_MIN, INT_MAX}) {
    EXPECT_EQ(CategoryAtRank(bad), 0);
    EXPECT_EQ(CategoryRank(bad), -1);
    EXPECT_EQ(CategoryName(bad, false), "ignota");
    EXPECT_EQ(CategoryName(bad, true), "?");
  }
}

TEST(Categories, FromPoints) {
  struct Case {
    int points, sex, category;
  };
  // Zero points give 5 for both sexes. Lower bounds are inclusive: 8499 gives 4 and 8500 gives 3.
  // At the bottom sex 1 gets 7 where other values get 6, and negative points count as low points,
  // not as zero.
  const Case cases[] = {
      {0, 1, 5},     {0, 2, 5},     {1, 1, 7},       {3599, 1, 7}, {3599, 2, 6},  {3600, 1, 6},
      {5999, 1, 6},  {6000, 2, 4},  {8499, 1, 4},    {8500, 1, 3}, {10499, 1, 3}, {10500, 1, 2},
      {12999, 2, 2}, {13000, 2, 1}, {INT_MAX, 1, 1}, {-5, 1, 7},   {-5, 0, 6},    {100, INT_MIN, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CategoryFromPoints(c.points, c.sex), c.category) << c.points << " " << c.sex;
}

// A positive result means that the first code is the better one: 1 against 2 gives 1.
TEST(Categories, CompareWithAndWithoutZeroLow) {
  EXPECT_EQ(CompareCategories(1, 2, true), 1);
  EXPECT_EQ(CompareCategories(2, 1, false), -1);
  EXPECT_EQ(CompareCategories(5, 7, true), -1);  // "non class." below "6a cat."
  EXPECT_EQ(CompareCategories(6, 4, true), -1);
  EXPECT_EQ(CompareCategories(3, 3, false), 0);
  EXPECT_EQ(CompareCategories(0, 0, true), 0);
  // Not set ranks lowest with zeroLow, highest without.
  EXPECT_EQ(CompareCategories(0, 5, true), -1);
  EXPECT_EQ(CompareCategories(5, 0, true), 1);
  EXPECT_EQ(CompareCategories(0, 1, false), 1);
  EXPECT_EQ(CompareCategories(1, 0, false), -1);
  // Codes outside the table count as not set, so the comparison stays antisymmetric.
  EXPECT_EQ(CompareCategories(8, 9, true), 0);
  EXPECT_EQ(CompareCategories(INT_MIN, 0, false), 0);
  EXPECT_EQ(CompareCategories(99, 1, true), -1);
  EXPECT_EQ(CompareCategories(1, 99, true), 1);
  EXPECT_EQ(CompareCategories(99, 1, false), 1);
}

TEST(Categories, HighestAndLowestIndex) {
  const std::vector<int> codes = {1, 5, 0, 2};
  // The answer is an index, not a code. Code 5 at index 1 is the lowest here, because the unset
  // code at index 2 is passed over while a set one exists.
  EXPECT_EQ(LowestCategoryIndex(codes), 1);
  EXPECT_EQ(HighestCategoryIndex(codes), 0);
  EXPECT_EQ(LowestCategoryIndex({}), -1);
  EXPECT_EQ(HighestCategoryIndex({}), -1);
  // Ties keep the first.
  EXPECT_EQ(HighestCategoryIndex({3, 2, 4, 2}), 1);
  EXPECT_EQ(LowestCategoryIndex({3, 7, 4, 7}), 1);
  // Only unset codes: the first one either way.
  EXPECT_EQ(LowestCategoryIndex({0, 0}), 0);
  EXPECT_EQ(HighestCategoryIndex({0, 0}), 0);
  EXPECT_EQ(HighestCategoryIndex({0, 6}), 1);
  EXPECT_EQ(LowestCategoryIndex({0, 6}), 1);
}

TEST(Categories, SelfTestPasses) {
  CPRNG* prng = CPRNG::GetInstance();
  ASSERT_NE(prng, nullptr);
  prng->Seed(nullptr, 16);
  // Success must leave the message alone; a null pointer is accepted too.
  std::string message = "untouched";
  EXPECT_EQ(CategoriesSelfTest(&message), 1);
  EXPECT_EQ(message, "untouched");
  EXPECT_EQ(CategoriesSelfTest(nullptr), 1);
}

}  // namespace
}  // namespace qorn
