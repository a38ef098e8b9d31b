#include "model/model_state.h"

#include <atomic>

#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/sectors.h"
#include "model/team_formats.h"
#include "model/tournament_factory.h"

namespace qorn {

namespace {
// Read by a player database loading on a worker thread (CDBCompiler::ReadOffMainThread).
std::atomic<int> g_activeRegionIndex{0};
int64_t g_storedBodyLimit = kDefaultStoredBodyLimit;
}  // namespace

int64_t StoredBodyLimit() { return g_storedBodyLimit; }
void SetStoredBodyLimit(int64_t bytes) { g_storedBodyLimit = bytes; }

int ActiveRegionIndex() { return g_activeRegionIndex.load(std::memory_order_relaxed); }
void SetActiveRegionIndex(int index) {
  g_activeRegionIndex.store(index, std::memory_order_relaxed);
}

void ResetModelState() {
  g_activeRegionIndex.store(0, std::memory_order_relaxed);
  g_storedBodyLimit = kDefaultStoredBodyLimit;
  ResetSectorRules();
  CGaraTypeTable::DestroyInstance();
  CGaraSquadraSubType::DestroyTable();
  ResetLiveScoreProcessValues();
  ResetMatchProcessValues();
  ResetEntryProcessValues();
  CTMatch::ResetTextProcessValues();
  CTMatch::ResetSimulationProcessValues();
  CTournamentFactory::DestroyInstance();
  ResetGaraProcessValues();
}

}  // namespace qorn
