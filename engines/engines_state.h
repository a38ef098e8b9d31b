// Process-wide values of the group and knock-out engines, kept in one place so that tests can
// reset them.
#pragma once

namespace qorn {

// Restores every process-wide value of the engines (and of the model below them) to its value at
// program start. Tests reset everything at once with test::ResetAllLibraries.
void ResetEnginesState();

// Whether moving same-club rounds first (CTournament::AnticipateSameClubMatches) also sequences
// the referees of groups of 4 and 5: the profile setting OptimizeRefereeSequence, which the
// document passes on. Off at start.
void SetGroupRefereeSequencing(bool on);
bool GetGroupRefereeSequencing();

}  // namespace qorn
