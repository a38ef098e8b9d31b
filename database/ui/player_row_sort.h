// The players list's sort: every row of the list put in the order of one column, as the pane
// shows it after a click on the column's title.
//
// What it sorts: the rows of the players list (CPlayerRow, database_pane_rules.h), by the column
// of the sort state, in place.
// Its order: the column's key as ComparePlayerKeys gives it (texts ASCII case-insensitive, their
// bytes unsigned; numbers as numbers; categories as the category table orders them; the sex and
// ranking column by sex, then ranking position), ascending while the column's click counter is
// odd and descending while it is even (the sex column goes through its own four orders); rows
// whose keys are equal keep their order (the order a stable sort by ComparePlayerKeys gives);
// rows without a member go last.
// Its cost: each row's key is made once; the text columns are sorted a byte of their keys at a
// time, the numeric ones by one number each (README.md says how). The benchmark rows it answers
// to: BM_PaneTextSortOverKeyFloor (the text columns) and BM_PaneSortOverKeyFloor (the numeric
// ones) of bench/database_pane_bench.cpp, each at most 2 times a sort of keys made as it makes
// them; BM_PaneFillByName, the pane's first fill, sorted by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/ui/database_pane_rules.h"

namespace qorn {

class CSocieta;
class CSortColumn;

// Sorts rows by sort's column and order; clubs gives the club's location (the location column),
// and may be null for the other columns. Rows already in that order (a database whose file lists
// its players by name) are found so in one pass over them and left as they are.
void SortPlayerRows(CPlayerRows& rows, const CSortColumn& sort, const CSocieta* clubs);

// What the order of a players list was made from: the sort, and every row's place with its key
// as the sort compares it, held as two numbers of 64 bits (hashes) that tell whether they are still
// the same.
struct CPlayerOrderStamp {
  bool known = false;
  int column = 0;
  int direction = 0;
  int sexOrder = 0;
  size_t count = 0;
  uint64_t order = 0;  // the rows' places, in the list's order
  uint64_t keys = 0;   // each row's place with its key, whatever the rows' order
  bool operator==(const CPlayerOrderStamp&) const = default;
};

// Puts rows, fresh from the database (FilterPlayerRows: in database order), in the order
// SortPlayerRows gives them. The order of earlier, the rows the list showed before (of the same
// database, or of the one it replaced: only their places in the database are read, never their
// members), is taken where it holds the same places and one pass over the rows in it finds it
// still in the sort's order: a refill after nothing the order depends on changed (the document
// opened again with the same players, a command that left the names as they were) sorts nothing.
// Otherwise the rows are sorted. earlier's room is reused.
// With a stamp, *stamp says what earlier's order was made from (as this call left it, or not
// known) and is left saying what the rows' order is made from: where earlier's places come in the
// same order as then, the sort is the same and every fresh row's key at its place is as it was, the
// order is kept with one pass over the rows' keys and none along earlier's order.
// True where the rows were sorted (neither earlier's order kept nor the rows found in order).
bool OrderPlayerRows(CPlayerRows& rows, CPlayerRows earlier, const CSortColumn& sort,
                     const CSocieta* clubs, CPlayerOrderStamp* stamp = nullptr);

// The sorts SortPlayerRows has made in this process (rows found in order not counted), for the
// tests.
long PlayerRowSortCount();
// The checks OrderPlayerRows has made of an earlier order along it, comparing the rows' keys in
// that order (a refill kept by its stamp makes none), for the tests.
long PlayerRowOrderCheckCount();

}  // namespace qorn
