// The process-wide values the model reads: the active region and the limit of a stored body. They
// stand apart from ResetModelState (model_state.h), which reaches every part of the model, so that
// the lowest units read them without reaching it.
#pragma once

#include <cstdint>

namespace qorn {

// The region whose player database is loaded: 0 national, 1..22 a regional database.
// When not 0, regional points and categories replace the national ones everywhere.
int ActiveRegionIndex();
void SetActiveRegionIndex(int index);
// True when the regional ranking kind is active.
inline bool RegionalRankingActive() { return ActiveRegionIndex() != 0; }

// The most bytes a keyed document payload may inflate to. The largest body the program writes
// (a full player database of 999,999 players and a large meeting) is about 150 MB; a payload that
// inflates beyond this limit is taken as damage, refused as soon as it passes it.
inline constexpr int64_t kDefaultStoredBodyLimit = int64_t{1} << 30;
int64_t StoredBodyLimit();
// Tests lower the limit to see a refusal without inflating a gigabyte.
void SetStoredBodyLimit(int64_t bytes);

}  // namespace qorn
