// One row of the sector table, shared by the table (sectors.h) and its building blocks
// (sectors_detail.h).
#pragma once

#include <cstdint>

namespace qorn {

// One sector of the active rule set. Offsets are birth year minus season year; the season year of
// a reference date is its year, minus 1 for January to June.
struct SectorEntry {
  int32_t id = 0;
  int32_t crossSector = 0;      // read by the entry checks when the player enters another sector
  int32_t firstYearOffset = 0;  // earliest birth year of the band (inclusive)
  int32_t lastYearOffset = 0;   // birth year that ends the band (exclusive)
  int32_t minAge = 0;           // whole years at the reference date (inclusive)
  int32_t maxAge = 0;           // exclusive
};

}  // namespace qorn
