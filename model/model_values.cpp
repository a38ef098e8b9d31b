#include "model/model_values.h"

#include <atomic>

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

}  // namespace qorn
