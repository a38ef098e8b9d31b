// The players list's order kept between runs of the program: the places of the database's players
// in the order the list last sorted them, with the stamp of what that order was made from
// (CPlayerOrderStamp). The next start lists the same database without sorting it again: the order
// is taken only where OrderPlayerRows finds the stamp's sort, every place once and every player's
// key at its place as stamped; anything else (another database, a name changed, a file cut short or
// made by another version) sorts as before. The file is a cache: it may be missing or removed at
// any time, and nothing a person sees depends on it but how soon the list shows.
//
// The file, in the data folder beside the database ("data/ldatabase.order"), little end first:
// "QORNORD" and a zero byte, the version of the sort's rules (kPlayerOrderRules), the sort's
// column, direction and turn of the sex column, the count of places, a zero word, the stamp's two
// hashes (the order, the keys), then the places, four bytes each.
#pragma once

#include <string>

#include "database/ui/database_pane_rules.h"
#include "database/ui/player_row_sort.h"

namespace qorn {

// Changes whenever the list's sort orders keys otherwise, or the stamp hashes them otherwise: a
// file of another version is never taken.
inline constexpr uint32_t kPlayerOrderRules = 1;

// The file's name in the data folder.
inline constexpr const char* kPlayerOrderFileName = "data\\ldatabase.order";

// Reads the file at path into *earlier (rows holding only their places, in the order kept) and
// *stamp. False, both left as they were, where there is no such file or it is not one this version
// wrote whole (the places themselves are checked by OrderPlayerRows, which refuses a place out of
// range or given twice).
bool ReadPlayerOrderFile(const std::string& path, CPlayerRows* earlier, CPlayerOrderStamp* stamp);

// OrderPlayerRows for a fill of every player of the database, with the order kept at path: where
// earlier is empty (nothing shown before: the start), the file's order and stamp stand for it, and
// the order the rows are left in is written back where it had to be sorted, or where it was read
// from the file and found to hold after a change of the keys (so that the next start takes it by
// its stamp). A refill with rows shown before leaves the file alone. True where the rows were
// sorted.
bool OrderPlayerRowsKeptInFile(const std::string& path, CPlayerRows& rows, CPlayerRows earlier,
                               const CSortColumn& sort, const CSocieta* clubs,
                               CPlayerOrderStamp* stamp);

// Writes rows' places and the stamp of their order to path, replacing the file whole or not at all.
// False (nothing else done) where the stamp is not known or the file cannot be written.
bool WritePlayerOrderFile(const std::string& path, const CPlayerRows& rows,
                          const CPlayerOrderStamp& stamp);

}  // namespace qorn
