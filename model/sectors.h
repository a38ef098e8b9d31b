// Age sectors ("settori"): bands of birth years counted back from the season of a reference date.
// Two rule sets exist (0: the older bands, 1: the newer ones, active at program start); both end
// with the same senior and veteran bands. The sector table of the active set and the list of
// sector names of both sets are built on first use and kept for the run; which set is active is
// process-wide.
#pragma once

#include <string>
#include <vector>

#include "model/sector_entry.h"

namespace qorn {

// Makes set (0 or 1, else false) the active rule set. True for a valid set. Both sets' tables are
// built once, on the first use of either, and never change: the switch cannot fail, so it may run
// at the end of a guard.
bool SelectSectorRules(int set) noexcept;
// The active rule set (1 at program start).
int GetSectorRules();
// Back to program start: rule set 1.
void ResetSectorRules();

// The sector id of someone born on birthDay at referenceDay (day numbers); 0 when none matches.
int SectorOfBirthDate(int referenceDay, int birthDay);
// The sector of the active table with that id, or null. The pointer stays valid for the run.
const SectorEntry* FindSectorEntry(int id);

// The name list: every sector of the active table in order, then the row of id 0 ("indefinito").
int SectorCount();
// Position of id in the name list, -1 when absent.
int SectorIndexOf(int id);
// Fills the outputs that are given (each may be null); false when i is out of range.
bool GetSectorByIndex(int i, int* id, std::string* longName, std::string* shortName);
// The id listed before id, cyclically (the first sector's previous is 0); 0 for an id not listed.
int PreviousSector(int id);
// The long or short name of id; an id not listed gets the names of id 0. Never null; the text is
// a constant of the program.
const char* SectorName(int id, bool shortName);

// One sector met by SectorYearRanges with its earliest and latest birth day.
struct SectorDayRange {
  int firstDay = 0;
  int lastDay = 0;
  int sector = 0;
};
// For every birth day from referenceDay back to referenceDay - span, the sector at referenceDay;
// out (cleared first) receives for every sector met (0 included) its earliest and latest birth
// day, in ascending sector order. A negative span meets no day. Returns 1.
int SectorYearRanges(std::vector<SectorDayRange>& out, int referenceDay, int span);

}  // namespace qorn
