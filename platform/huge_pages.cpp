#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace qorn {

namespace {

// -1 until the system's setting has been read (or a test has chosen), then 0 or 1.
std::atomic<int> g_available{-1};

bool ReadSystemSetting() {
  std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
  if (file == nullptr) return false;
  char text[128] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = '\0';
  return std::strstr(text, "[always]") != nullptr || std::strstr(text, "[madvise]") != nullptr;
}

size_t WholeHugePages(size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// Blocks given back, kept for the next array of their size or smaller (at most kKeptBytes in
// all): a step done again (the list sorted once more), or the next step of the same one, finds
// its memory in place instead of new pages.
constexpr size_t kKeptBytes = size_t{16} << 20;

struct KeptBlocks {
  std::mutex mutex;
  std::vector<std::pair<void*, size_t>> blocks;  // the block and its size in whole huge pages
  size_t bytes = 0;
};

// Never destroyed: arrays may go after the static objects at exit.
KeptBlocks& Kept() {
  static KeptBlocks* kept = new KeptBlocks;
  return *kept;
}

// A kept block of the size, else the front of the smallest larger one, whose back is kept as a
// block of its own (both are whole huge pages, each given back on its own later).
void* TakeKeptBlock(size_t size) {
  KeptBlocks& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  auto best = kept.blocks.end();
  for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it) {
    if (it->second < size) continue;
    if (best == kept.blocks.end() || it->second < best->second) best = it;
    if (it->second == size) break;
  }
  if (best == kept.blocks.end()) return nullptr;
  void* block = best->first;
  if (best->second == size) {
    kept.blocks.erase(best);
  } else {
    best->first = static_cast<char*>(block) + size;
    best->second -= size;
  }
  kept.bytes -= size;
  return block;
}

// True when the block is kept.
bool KeepBlock(void* block, size_t size) {
  KeptBlocks& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (kept.bytes + size > kKeptBytes) return false;
  kept.blocks.emplace_back(block, size);
  kept.bytes += size;
  return true;
}

}  // namespace

bool HugePagesAvailable() {
  int available = g_available.load(std::memory_order_relaxed);
  if (available < 0) {
    available = ReadSystemSetting() ? 1 : 0;
    g_available.store(available, std::memory_order_relaxed);
  }
  return available == 1;
}

void SetHugePagesAvailableForTesting(bool available) {
  g_available.store(available ? 1 : 0, std::memory_order_relaxed);
}

bool PrepareHugePages(void* start, size_t bytes) {
  if (!HugePagesAvailable()) return false;
  if (madvise(start, bytes, MADV_HUGEPAGE) != 0) return false;
  return madvise(start, bytes, MADV_POPULATE_WRITE) == 0;
}

void PopulateForWriting(void* start, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  const auto from = (reinterpret_cast<uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
  const auto to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kPage - 1);
  if (start == nullptr || to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

void* AllocateLargeArray(size_t bytes) {
  const size_t size = WholeHugePages(bytes == 0 ? 1 : bytes);
  if (size < bytes) throw std::bad_alloc();
  if (void* kept = TakeKeptBlock(size)) return kept;
  // One huge page more than asked for, so that an aligned start lies within; what lies before
  // and after it goes back at once.
  const size_t mapped = size + kHugePageBytes;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto address = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (address + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
  const size_t before = aligned - address;
  const size_t after = mapped - before - size;
  if (before > 0) munmap(raw, before);
  if (after > 0) munmap(reinterpret_cast<char*>(aligned) + size, after);
  void* block = reinterpret_cast<void*>(aligned);
  // Without huge pages, the pages the array needs are still asked for in one call rather than a
  // fault each.
  if (!PrepareHugePages(block, size)) madvise(block, bytes, MADV_POPULATE_WRITE);
  return block;
}

void FreeLargeArray(void* block, size_t bytes) {
  if (block == nullptr) return;
  const size_t size = WholeHugePages(bytes == 0 ? 1 : bytes);
  if (!KeepBlock(block, size)) munmap(block, size);
}

void ReleaseKeptLargeArrays() {
  KeptBlocks& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  for (const auto& [block, size] : kept.blocks) munmap(block, size);
  kept.blocks.clear();
  kept.bytes = 0;
}

}  // namespace qorn
