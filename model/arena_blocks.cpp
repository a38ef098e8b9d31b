#include "model/arena_blocks.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace qorn {

namespace {

static_assert(sizeof(CArenaBlock) <= kArenaBlockHeaderBytes);

// A fresh block as one huge page, its memory asked for at once: one call instead of the five
// hundred faults of its small pages, which cost tens of microseconds each on virtual machines.
// False where the system does not do it (the arena then asks for the pages in runs as it fills
// the block).
bool MakeHugeBlock(void* block) { return PrepareHugePages(block, kArenaBlockBytes); }

// Blocks of arenas that ended, kept for the next load (at most kPoolBlocks, 32 MB: about 200,000
// players): a database loaded again finds its memory already in place instead of asking the
// system for new pages, which costs more than the load itself on some machines.
constexpr size_t kPoolBlocks = 16;

struct BlockPool {
  std::mutex mutex;
  std::vector<void*> blocks;
};

// Never destroyed: members may go after the static objects at exit.
BlockPool& Pool() {
  static BlockPool* pool = new BlockPool;
  return *pool;
}

void* TakeBlock() {
  BlockPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.blocks.empty()) return nullptr;
  void* block = pool.blocks.back();
  pool.blocks.pop_back();
  return block;
}

// True when the pool took the block.
bool KeepBlock(void* block) {
  BlockPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.blocks.size() >= kPoolBlocks) return false;
  if (pool.blocks.capacity() == 0) pool.blocks.reserve(kPoolBlocks);
  pool.blocks.push_back(block);
  return true;
}

}  // namespace

void TrimMemberArenaPool() {
  std::vector<void*> blocks;
  {
    BlockPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    blocks.swap(pool.blocks);
  }
  for (void* block : blocks) std::free(block);
}

CArenaBlock* NewArenaBlock(size_t bytes, int64_t holds, bool* pagesWanted) {
  const size_t total =
      (kArenaBlockHeaderBytes + bytes + kArenaBlockBytes - 1) / kArenaBlockBytes * kArenaBlockBytes;
  void* raw = total == kArenaBlockBytes ? TakeBlock() : nullptr;
  bool wanted = false;
  if (raw == nullptr) {
    raw = std::aligned_alloc(kArenaBlockBytes, total);
    if (raw == nullptr) throw std::bad_alloc();
    // Before anything is written into it: a page written first would keep the block in small
    // pages.
    wanted = total != kArenaBlockBytes || !MakeHugeBlock(raw);
  }
  if (pagesWanted != nullptr) *pagesWanted = wanted;
  CArenaBlock* block = new (raw) CArenaBlock;
  block->holds.store(holds, std::memory_order_relaxed);
  block->bytes = total;
  return block;
}

void DropArenaBlockHolds(CArenaBlock* block, int64_t count) {
  if (block->holds.fetch_sub(count, std::memory_order_acq_rel) == count) {
    const bool ordinary = block->bytes == kArenaBlockBytes;
    block->~CArenaBlock();
    if (!ordinary || !KeepBlock(block)) std::free(block);
  }
}

void ReleaseArenaPlace(void* place) {
  const auto address = reinterpret_cast<uintptr_t>(place);
  DropArenaBlockHolds(
      reinterpret_cast<CArenaBlock*>(address & ~static_cast<uintptr_t>(kArenaBlockBytes - 1)), 1);
}

void CArenaPlaceReleases::Add(void* place) {
  const auto address = reinterpret_cast<uintptr_t>(place);
  auto* block =
      reinterpret_cast<CArenaBlock*>(address & ~static_cast<uintptr_t>(kArenaBlockBytes - 1));
  if (block != block_) {
    Flush();
    block_ = block;
  }
  ++count_;
}

void CArenaPlaceReleases::Flush() {
  if (block_ != nullptr) DropArenaBlockHolds(block_, count_);
  block_ = nullptr;
  count_ = 0;
}

}  // namespace qorn
