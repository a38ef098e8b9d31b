// Process-wide values of the tournament model, kept in one place so that tests can reset them.
#pragma once

namespace qorn {

// The region whose player database is loaded: 0 national, 1..22 a regional database.
// When not 0, regional points and categories replace the national ones everywhere.
int ActiveRegionIndex();
void SetActiveRegionIndex(int index);
// True when the regional ranking kind is active.
inline bool RegionalRankingActive() { return ActiveRegionIndex() != 0; }

// Restores every process-wide value of the model to its value at program start and drops the
// catalogues built on first use, so that the next use builds them again.
void ResetModelState();

}  // namespace qorn
