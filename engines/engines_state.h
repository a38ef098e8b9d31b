// Process-wide values of the group and knock-out engines, kept in one place so that tests can
// reset them.
#pragma once

namespace qorn {

// Restores every process-wide value of the engines (and of the libraries below) to its value at
// program start.
void ResetEnginesState();

// Whether moving same-club rounds first (CTournament::AnticipateSameClubMatches) also sequences
// the referees of groups of 4 and 5: the profile setting OptimizeRefereeSequence, which the
// document passes on. Off at start.
void SetGroupRefereeSequencing(bool on);
bool GetGroupRefereeSequencing();

}  // namespace qorn
