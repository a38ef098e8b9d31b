// Arithmetic of group phases and draw positions shared by the formats: splitting entrants into
// groups of a nominal size, the smallest entrant count a group configuration works from,
// compositions into groups of b and b-1, the standard seeding slot of a seed and the serpentine
// walk over a grid of groups and positions.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qorn {

// (groups of b, groups of b-1): i·b + j·(b-1) entrants in i + j groups.
using CGroupComposition = std::pair<int32_t, int32_t>;

// The most entrants the composition lists take (the most a format holds).
inline constexpr int kMaxCompositionEntrants = 100002;

// Outputs that are null are skipped by every function below.

// n entrants in groups of g: count groups, of which shortCount have g-1 entrants (none when n is
// a multiple of g). Both 0 when g is below 1 or n is negative.
void SplitCeil(int n, int g, int* count, int* shortCount);
// count = n / g; when n mod g is not 0, small = count - (n mod g) and the result is 1; else small
// = 0 and the result 0. Both outputs 0 and result 0 when g is below 1 or n is negative.
int SplitFloor(int n, int g, int* count, int* small);
// Splits n entrants for a nominal group size g. g above 3: count groups of size, reduced of them
// one short (when every group would be short, size becomes g - 1 and reduced 0). g = 3: count
// groups, reduced of them of 3 and the others of size 4 (size 3 when n divides by 3). True when
// 0 <= reduced <= count (the outputs are set either way); false with the outputs untouched for g
// below 3 or n negative.
bool SplitIntoGroups(int n, int g, int* count, int* reduced, int* size);
// The smallest entrant count from which every count up to 200 splits into groups of g with q
// qualifiers per group plus d entrants admitted directly, leaving at least 4 qualifiers and at
// least 4 others; -1 when there is none (or q is above 200, or q or d is negative).
int FindMaxGroupEntrants(int g, int q, int d);
// True when both n and b are at least 3.
bool CheckGroupSizes(int n, int b);
// Every composition of n entrants into groups of b and b-1, fewest groups first; false when the
// sizes are refused (CheckGroupSizes, or n above kMaxCompositionEntrants). The list is cleared
// first.
bool CountGroupCompositions(int n, int b, std::vector<CGroupComposition>* list);
// The same list, found by stepping from the fewest groups; false as above.
bool ListGroupCompositions(int n, int b, std::vector<CGroupComposition>* list);
// Start-up self-test of the two composition lists: 1, or -1 (counting failed), -2 (stepping
// failed), -3 (the lists differ).
int TestGroupCompositions();
// Slot (0-based) of seed a in a draw of 2^L places with standard seeding: seed 0 at the top,
// seed 1 at the bottom, seed s meeting seed 2^L - 1 - s in the first round. -1 when L is outside
// 1..30, -2 when a is outside 0..2^L - 1.
int GetSeedSlot(int a, int L);
// Entry a of a rank-major serpentine walk over b groups (columns) of nominal size c (rows) with e
// places missing from the last row (e = b: the last row is empty). With shortLast clear the first
// e groups lack the last row, with it set the last e. True with row and column; false when the
// cell does not exist.
bool SerpentineCell(int a, int b, int c, int e, bool shortLast, int* row, int* column);

// The rules of the flexible-groups choice ("Gironi flessibili"): which compositions of the
// entrants it offers, how each row reads, which row starts selected and the group total chosen.
class CFlexRoundsChoice {
 public:
  CFlexRoundsChoice() = default;

  void SetGroupSize(int b) { m_groupSize = b; }
  int GetGroupSize() const { return m_groupSize; }
  void SetEntrantCount(int n) { m_entrantCount = n; }
  int GetEntrantCount() const { return m_entrantCount; }
  // The group total chosen (0 = none); set before showing to preselect a row.
  void SetChosenTotal(int total) { m_chosenTotal = total; }
  int GetChosenTotal() const { return m_chosenTotal; }

  // Computes the compositions of the entrants into groups of b and b-1 once and keeps the result:
  // false when the sizes are refused or there is no composition at all.
  bool PrepareCompositions();
  const std::vector<CGroupComposition>& GetCompositions() const { return m_compositions; }

  // Column titles: "ID", "Gir.<b>", "Gir.<b-1>", "Totali", "Dettagli".
  std::vector<std::string> GetColumnTitles() const;
  // Texts of a row: its number from 1, i, j, i + j, "<i>x<b> + <j>x<b-1> = <entrants>"; empty for
  // a row that does not exist.
  std::vector<std::string> GetRowTexts(int row) const;
  // The first row whose group total is the chosen one; -1 when none was chosen or none matches.
  int GetInitialSelection() const;
  // OK with the selected row (-1 for none): 1 with the chosen total set to that row's i + j;
  // 0 with the message to show ("Nessun elemento selezionato", "Errore interno"), the choice
  // staying open.
  int Accept(int selectedRow, std::string* message);

 private:
  int m_groupSize = 4;
  int m_entrantCount = 0;
  int m_chosenTotal = 0;
  std::vector<CGroupComposition> m_compositions;
  bool m_prepared = false;
  bool m_prepareResult = false;
};

}  // namespace qorn
