/*
 * Works out how n entrants divide into groups of two adjacent sizes, and where single entrants go
 * in a bracket or a serpentine grid. SplitCeil and SplitFloor do the division; SplitIntoGroups
 * picks between them and FindMaxGroupEntrants probes it over a range of counts. Possible
 * compositions come from a full scan or from stepping on from SplitCeil's answer, and
 * TestGroupCompositions compares the two. CFlexRoundsChoice offers the stepped list as table rows
 * and keeps the total of the accepted row, so PrepareCompositions must run before its rows can be
 * read or accepted.
 */
#include "engines/group_sizes.h"

#include <algorithm>
#include <cstdio>

#include "foundation/text_helpers.h"

namespace qorn {
namespace {

void Put(int* out, int value) {
  if (out != nullptr) *out = value;
}

bool IsExactComposition(int n, int b, const CGroupComposition& c) {
  return c.first >= 0 && c.second >= 0 &&
         int64_t{c.first} * b + int64_t{c.second} * (b - 1) == int64_t{n};
}

bool AreCompositionSizesAccepted(int n, int b) {
  return CheckGroupSizes(n, b) && n <= kMaxCompositionEntrants;
}

}  // namespace

// Rounds the group count up and makes the shortfall up with groups of g-1: 14 by 4 gives 4 groups,
// 2 of them short (2x4 + 2x3). A small n can give more short groups than groups: 5 by 4 gives 2
// and 3, which callers must rule out.
void SplitCeil(int n, int g, int* count, int* shortCount) {
  if (g < 1 || n < 0) {
    Put(count, 0);
    Put(shortCount, 0);
    return;
  }
  const int whole = n / g;
  const int rest = n % g;
  Put(count, rest == 0 ? whole : whole + 1);
  Put(shortCount, rest == 0 ? 0 : g - rest);
}

// Rounds the group count down and spreads the remainder one by one, so rest groups hold g+1 and
// small counts those left at g: 10 by 3 gives 3 groups, 2 of them small (2x3 + 1x4). Returns 1
// when larger groups are needed.
int SplitFloor(int n, int g, int* count, int* small) {
  if (g < 1 || n < 0) {
    Put(count, 0);
    Put(small, 0);
    return 0;
  }
  const int whole = n / g;
  const int rest = n % g;
  Put(count, whole);
  Put(small, rest == 0 ? 0 : whole - rest);
  return rest == 0 ? 0 : 1;
}

// The size reported is the larger one in use, and reduced counts the groups one below it. Except
// for a refused g or n, the outputs are written even when the result is false.
bool SplitIntoGroups(int n, int g, int* count, int* reduced, int* size) {
  if (g < 3 || n < 0) return false;
  int groups = 0;
  int shortGroups = 0;
  int groupSize = g;
  if (g > 3) {
    SplitCeil(n, g, &groups, &shortGroups);
    // Every group is short, so they are reported as full groups of the smaller size: 6 by 4
    // becomes 2 groups of 3 with none reduced.
    if (groups == shortGroups) {
      shortGroups = 0;
      groupSize = g - 1;
    }
  } else {
    groupSize = SplitFloor(n, 3, &groups, &shortGroups) != 0 ? 4 : 3;
  }
  Put(count, groups);
  Put(reduced, shortGroups);
  Put(size, groupSize);
  // With groups of 3 a remainder larger than the group count leaves a negative number of groups
  // of 3 (1, 2 and 5 entrants): no split.
  return groups >= shortGroups && shortGroups >= 0;
}

// Walks down from 200 and returns the lowest count of the unbroken passing run, not the lowest
// that passes: with g 4, q 2, d 0, 9 fails (3 groups, 9 - 6 < 4), so the answer is 10 although 8
// would pass. -1 when 200 itself fails.
int FindMaxGroupEntrants(int g, int q, int d) {
  constexpr int kTop = 200;
  if (q > kTop || q < 0 || d < 0) return -1;
  // Every passing count has i >= 4 + d + q·count >= 4, so the walk ends before i reaches 3.
  for (int i = kTop;; --i) {
    int count = 0;
    const bool split = SplitIntoGroups(i - d, g, &count, nullptr, nullptr);
    if (!split || q * count + d < 4 || i - q * count - d < 4) return i == kTop ? -1 : i + 1;
    if (i - 1 < q) return -1;
  }
}

bool CheckGroupSizes(int n, int b) { return n >= 3 && b >= 3; }

bool CountGroupCompositions(int n, int b, std::vector<CGroupComposition>* list) {
  if (list == nullptr) return false;
  list->clear();
  if (!AreCompositionSizesAccepted(n, b)) return false;
  for (int i = 0; i <= n / b; ++i) {
    const int r = n - i * b;
    if (r % (b - 1) != 0) continue;
    const CGroupComposition c{i, r / (b - 1)};
    if (!IsExactComposition(n, b, c)) return false;
    list->push_back(c);
  }
  // The scan meets the compositions with the most groups first; sorting by total gives the order
  // ListGroupCompositions produces, which the comparison in the test relies on.
  std::stable_sort(list->begin(), list->end(), [](const auto& x, const auto& y) {
    return int64_t{x.first} + x.second < int64_t{y.first} + y.second;
  });
  return true;
}

bool ListGroupCompositions(int n, int b, std::vector<CGroupComposition>* list) {
  if (list == nullptr) return false;
  list->clear();
  if (!AreCompositionSizesAccepted(n, b)) return false;
  int groups = 0;
  int shortGroups = 0;
  // The start has the fewest groups. If it is negative (5 by 4 gives -1), the loop is skipped and
  // the result is true with an empty list.
  SplitCeil(n, b, &groups, &shortGroups);
  // b-1 groups of b become b groups of b-1: the total stays n and one group is added.
  int i = groups - shortGroups;
  int j = shortGroups;
  while (i >= 0) {
    const CGroupComposition c{i, j};
    if (!IsExactComposition(n, b, c)) return false;
    list->push_back(c);
    if (i < b - 1) break;
    i -= b - 1;
    j += b;
  }
  return true;
}

int TestGroupCompositions() {
  for (int k = 4; k <= 12; ++k) {
    // With b = k this is the smallest n having two compositions, such as 12 by 4: 3x4 or 4x3. A
    // larger b leaves at most one.
    const int n = k * (k - 1);
    for (int b = k; b < 300; ++b) {
      std::vector<CGroupComposition> counted;
      std::vector<CGroupComposition> listed;
      if (!CountGroupCompositions(n, b, &counted)) return -1;
      if (!ListGroupCompositions(n, b, &listed)) return -2;
      if (counted != listed) return -3;
    }
  }
  return 1;
}

// Reads a from its top bit down, doubling the field each step; r is mirrored to w-1-r when its
// parity differs from the bit. For L = 3, places 0 to 7 give 0, 7, 4, 3, 2, 5, 6, 1, so each
// neighbouring pair adds up to 2^L - 1.
int GetSeedSlot(int a, int L) {
  if (L < 1 || L > 30) return -1;
  if (a < 0 || a >= (1 << L)) return -2;
  uint32_t r = 0;
  uint32_t w = 2;
  for (int k = L - 1; k >= 0; --k) {
    if (((r ^ (static_cast<uint32_t>(a) >> k)) & 1u) != 0) r = w - r - 1;
    w *= 2;
  }
  return static_cast<int>(r);
}

// Entrant a goes into c rows of b columns, even rows running left to right and odd rows back, with
// e cells of the last row left empty.
bool SerpentineCell(int a, int b, int c, int e, bool shortLast, int* row, int* column) {
  if (b < 1 || c < 1) return false;
  // A wholly empty last row is dropped, so the row before it becomes a full last row.
  if (e == b) {
    e = 0;
    c -= 1;
  } else if (e < 0 || e >= b) {
    return false;
  }
  if (c < 1 || a < 0 || int64_t{a} >= int64_t{b} * c - e) return false;
  const int r = a / b;
  const int m = a % b;
  const bool odd = (r & 1) != 0;
  int col = 0;
  // In the last row the gaps lie in the rightmost e columns with shortLast, otherwise in the
  // leftmost, whichever way the row runs. With b 4, c 2, e 1, entrant 4 lands in column 2 with
  // shortLast and in column 3 without.
  if (r < c - 1) {
    col = odd ? b - 1 - m : m;
  } else if (odd) {
    col = b - 1 - m - (shortLast ? e : 0);
  } else {
    col = m + (shortLast ? 0 : e);
  }
  Put(row, r);
  Put(column, col);
  return true;
}

// The list is built once and a failure is remembered too. An empty list counts as failure, since
// there would be no row to choose.
bool CFlexRoundsChoice::PrepareCompositions() {
  if (!m_prepared) {
    m_prepareResult = ListGroupCompositions(m_entrantCount, m_groupSize, &m_compositions) &&
                      !m_compositions.empty();
    m_prepared = true;
  }
  return m_prepareResult;
}

std::vector<std::string> CFlexRoundsChoice::GetColumnTitles() const {
  return {"ID", StringFormat("Gir.%d", m_groupSize), StringFormat("Gir.%d", m_groupSize - 1),
          "Totali", "Dettagli"};
}

std::vector<std::string> CFlexRoundsChoice::GetRowTexts(int row) const {
  if (row < 0 || row >= static_cast<int>(m_compositions.size())) return {};
  const CGroupComposition& c = m_compositions[static_cast<size_t>(row)];
  const int b = m_groupSize;
  char details[96];
  std::snprintf(details, sizeof details, "%dx%d + %dx%d = %d", c.first, b, c.second, b - 1,
                c.first * b + c.second * (b - 1));
  return {StringFormat("%d", row + 1), StringFormat("%d", c.first), StringFormat("%d", c.second),
          StringFormat("%d", c.first + c.second), details};
}

int CFlexRoundsChoice::GetInitialSelection() const {
  if (m_chosenTotal == 0) return -1;
  for (size_t row = 0; row < m_compositions.size(); ++row) {
    const CGroupComposition& c = m_compositions[row];
    // The total identifies a row, because each step of the list adds exactly one group.
    if (c.first + c.second == m_chosenTotal) return static_cast<int>(row);
  }
  return -1;
}

// A refused row leaves the earlier choice in place.
int CFlexRoundsChoice::Accept(int selectedRow, std::string* message) {
  if (selectedRow < 0) {
    if (message != nullptr) *message = "Nessun elemento selezionato";
    return 0;
  }
  if (selectedRow >= static_cast<int>(m_compositions.size())) {
    if (message != nullptr) *message = "Errore interno";
    return 0;
  }
  const CGroupComposition& c = m_compositions[static_cast<size_t>(selectedRow)];
  m_chosenTotal = c.first + c.second;
  return 1;
}

}  // namespace qorn
