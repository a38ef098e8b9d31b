// Ranking categories: codes 1 to 7 from ranking points and sex, ordered from the highest
// ("assoluti", code 1) to the lowest ("non class.", code 5); 0 means not set.
#pragma once

#include <string>
#include <vector>

namespace qorn {

// Entries of the order table: 1, 2, 3, 4, 6, 7, 5, 0.
int CategoryCount();
// The code at order index (0 highest); 0 out of range.
int CategoryAtRank(int index);
// The order index of code, -1 when not in the table.
int CategoryRank(int code);
// Long ("assoluti", "2a cat." ...) or short ("ass.", "2a" ...) name; "ignota" / "?" for 0 and for
// any code not in the table.
std::string CategoryName(int code, bool shortName);
// 0 when a and b rank equal, 1 when a ranks above b, -1 when below. When exactly one is 0 (not
// set), it ranks lowest with zeroLow, highest without. Codes not in the table count as 0.
int CompareCategories(int a, int b, bool zeroLow);
// Position of the highest category (0 ranking lowest; ties keep the first), -1 when empty.
int HighestCategoryIndex(const std::vector<int>& codes);
// Position of the lowest category (0 ranking highest; ties keep the first), -1 when empty.
int LowestCategoryIndex(const std::vector<int>& codes);
// The category of a player with these ranking points; sex code 1 is male.
int CategoryFromPoints(int points, int sex);
// Start-up check of the order table and the comparisons: 1 passed, 0 failed with *message set
// (message may be null).
int CategoriesSelfTest(std::string* message);

}  // namespace qorn
