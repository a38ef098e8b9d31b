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

#include "database/ui/database_pane_rules.h"

namespace qorn {

class CSocieta;
class CSortColumn;

// Sorts rows by sort's column and order; clubs gives the club's location (the location column),
// and may be null for the other columns. Rows already in that order (a database whose file lists
// its players by name) are found so in one pass over them and left as they are.
void SortPlayerRows(CPlayerRows& rows, const CSortColumn& sort, const CSocieta* clubs);

// Puts rows, fresh from the database (FilterPlayerRows: in database order), in the order
// SortPlayerRows gives them. The order of earlier, the rows the list showed before (of the same
// database, or of the one it replaced: only their places in the database are read, never their
// members), is taken where it holds the same places and one pass over the rows in it finds it
// still in the sort's order: a refill after nothing the order depends on changed (the document
// opened again with the same players, a command that left the names as they were) sorts nothing.
// Otherwise the rows are sorted. earlier's room is reused.
void OrderPlayerRows(CPlayerRows& rows, CPlayerRows earlier, const CSortColumn& sort,
                     const CSocieta* clubs);

// The sorts SortPlayerRows has made in this process (rows found in order not counted), for the
// tests.
long PlayerRowSortCount();

}  // namespace qorn
