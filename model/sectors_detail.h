// Building blocks of the sector table, exposed for the tests: they build from a given list and
// touch no process-wide state.
#pragma once

#include <vector>

#include "model/sector_entry.h"

namespace qorn::sectors_detail {

// One row of the sector name list.
struct SectorNameRow {
  int id;
  const char* longName;
  const char* shortName;
};

// The table made by adding the given sectors in order. Throws std::runtime_error
// "sectors not adjacent" when a sector's last offset is not the previous sector's first offset.
std::vector<SectorEntry> AddSectors(const std::vector<SectorEntry>& sectors);
// The built-in sectors of rule set 0 or 1 (any other set gives those of set 1).
std::vector<SectorEntry> RuleSetSectors(int set);
// The name list of a table: the row of each of its sectors, then the row of id 0. Throws
// std::runtime_error "sector table empty" for an empty table, "invalid sectable" for a sector
// without a name row.
std::vector<SectorNameRow> BuildNameList(const std::vector<SectorEntry>& table);

}  // namespace qorn::sectors_detail
