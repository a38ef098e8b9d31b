#include "model/member_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "foundation/prng.h"
#include "model/member.h"
#include "platform/huge_pages.h"

namespace qorn {

namespace {

// Blocks are aligned on their size, so that a member finds its block from its own address (a
// member always lies within the first kBlockBytes of its block). A block is one huge page.
constexpr size_t kBlockBytes = kHugePageBytes;
constexpr size_t kHeaderBytes = 64;
// Without huge pages, a fresh block's pages are asked for in runs of this many bytes as the block
// fills from either end: page by page, the faults of a first load cost a quarter of its time on
// virtual machines, and a whole block at once would hold memory that the last block of an arena
// may never use.
constexpr size_t kPrepareBytes = size_t{64} << 10;

// A fresh block as one huge page, its memory asked for at once: one call instead of the five
// hundred faults of its small pages, which cost tens of microseconds each on virtual machines.
// False where the system does not do it (the block is then filled in runs, see kPrepareBytes).
bool MakeHugeBlock(void* block) { return PrepareHugePages(block, kBlockBytes); }

// How far ahead of the next member's place its memory is asked for (a few members).
constexpr size_t kWriteAhead = 1024;

size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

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

struct CMemberArena::Block {
  // The members alive in the block; while the arena fills it, kFillingHolds more, less the members
  // made so far (the arena counts them on its own and settles when it moves on).
  std::atomic<int64_t> holds{0};
  size_t bytes = 0;
};

CMemberArena::~CMemberArena() { LeaveBlock(); }

void CMemberArena::LeaveBlock() {
  if (block_ == nullptr) return;
  AddLivePersons(static_cast<int>(made_));
  DropHolds(block_, kFillingHolds - made_);
  block_ = nullptr;
  made_ = 0;
}

CMemberArena::Block* CMemberArena::NewBlock(size_t bytes, int64_t holds, bool* pagesWanted) {
  const size_t total = RoundUp(kHeaderBytes + bytes, kBlockBytes);
  void* raw = total == kBlockBytes ? TakeBlock() : nullptr;
  bool wanted = false;
  if (raw == nullptr) {
    raw = std::aligned_alloc(kBlockBytes, total);
    if (raw == nullptr) throw std::bad_alloc();
    // Before anything is written into it: a page written first would keep the block in small
    // pages.
    wanted = total != kBlockBytes || !MakeHugeBlock(raw);
  }
  if (pagesWanted != nullptr) *pagesWanted = wanted;
  Block* block = new (raw) Block;
  block->holds.store(holds, std::memory_order_relaxed);
  block->bytes = total;
  return block;
}

void CMemberArena::DropHolds(Block* block, int64_t count) {
  if (block->holds.fetch_sub(count, std::memory_order_acq_rel) == count) {
    const bool ordinary = block->bytes == kBlockBytes;
    block->~Block();
    if (!ordinary || !KeepBlock(block)) std::free(block);
  }
}

void CMemberArena::ReleasePlace(void* place) {
  const auto address = reinterpret_cast<uintptr_t>(place);
  DropHolds(reinterpret_cast<Block*>(address & ~static_cast<uintptr_t>(kBlockBytes - 1)), 1);
}

void CMemberArena::PlaceReleases::Add(void* place) {
  const auto address = reinterpret_cast<uintptr_t>(place);
  void* block = reinterpret_cast<void*>(address & ~static_cast<uintptr_t>(kBlockBytes - 1));
  if (block != block_) {
    Flush();
    block_ = block;
  }
  ++count_;
}

void CMemberArena::PlaceReleases::Flush() {
  if (block_ != nullptr) DropHolds(static_cast<Block*>(block_), count_);
  block_ = nullptr;
  count_ = 0;
}

CMember* CMemberArena::NewPlayer(uint32_t tieBreakKey, std::string_view surname,
                                 std::string_view firstName) {
  static_assert(alignof(CMember) <= 8 && kHeaderBytes % 8 == 0);
  const size_t objectBytes = RoundUp(sizeof(CMember), alignof(CMember));
  bool wide = false;
  const size_t textBytes = CMember::TextRecordSize(surname, firstName, {}, &wide);
  const size_t need = objectBytes + textBytes;

  char* object;
  char* text;
  if (need > kBlockBytes - kHeaderBytes) {
    // A member with names longer than a block holds gets a block of its own.
    Block* block = NewBlock(need, 1);
    AddLivePersons(1);
    object = reinterpret_cast<char*>(block) + kHeaderBytes;
    text = object + objectBytes;
  } else {
    if (block_ == nullptr || static_cast<size_t>(back_ - front_) < need) {
      bool pagesWanted = false;
      Block* next = NewBlock(kBlockBytes - kHeaderBytes, kFillingHolds, &pagesWanted);
      LeaveBlock();
      block_ = next;
      char* start = reinterpret_cast<char*>(next);
      front_ = start + kHeaderBytes;
      back_ = start + next->bytes;
      // A block used before has its pages, and so has a fresh one made a huge page: nothing to
      // ask for.
      frontReady_ = pagesWanted ? start : back_;
      backReady_ = pagesWanted ? back_ : front_;
    }
    object = front_;
    front_ += objectBytes;
    back_ -= textBytes;
    text = back_;
    if (front_ > frontReady_ || back_ < backReady_) PrepareFreshPages();
    // The places of the members made next are asked for now, for writing: a block kept from an
    // earlier load has long left the processor's cache, and each store would wait for its line.
    // (Past the block's end, a prefetch touches nothing.)
    __builtin_prefetch(front_ + kWriteAhead, 1);
    __builtin_prefetch(front_ + kWriteAhead + 64, 1);
    __builtin_prefetch(front_ + kWriteAhead + 128, 1);
    __builtin_prefetch(back_ - kWriteAhead / 4, 1);
    // The member's hold is taken from the arena's; the arena counts it among the live persons
    // when it leaves the block.
    ++made_;
  }
  if (textBytes > 0) CMember::WriteTextRecord(text, wide, surname, firstName, {});
  auto* member = new (object) CMember(CMember::ArenaTag{}, tieBreakKey);
  member->SetArenaTexts(textBytes > 0 ? text : nullptr, wide);
  return member;
}

void CMemberArena::PrepareFreshPages() {
  // Both runs start and end on multiples of kPrepareBytes from the block's (aligned) start, so
  // they are whole pages; where they meet, everything between has been asked for. A system that
  // cannot do it leaves the pages to come one fault at a time, as they would anyway.
  while (front_ > frontReady_ && frontReady_ < backReady_) {
    char* end = std::min(frontReady_ + kPrepareBytes, backReady_);
    madvise(frontReady_, static_cast<size_t>(end - frontReady_), MADV_POPULATE_WRITE);
    frontReady_ = end;
  }
  while (back_ < backReady_ && backReady_ > frontReady_) {
    char* start = std::max(backReady_ - kPrepareBytes, frontReady_);
    madvise(start, static_cast<size_t>(backReady_ - start), MADV_POPULATE_WRITE);
    backReady_ = start;
  }
}

void SkipMemberDraws(int64_t count) {
  CPRNG* prng = count > 0 ? CPRNG::GetInstance() : nullptr;
  if (prng == nullptr) return;
  // Each member takes one word: four bytes of the stream.
  constexpr int64_t kStep = int64_t{1} << 28;
  while (count > 0) {
    const int64_t n = std::min(count, kStep);
    prng->Discard(static_cast<int>(n * 4));
    count -= n;
  }
}

void ApplyMemberDraws(CMemberDrawLog& log) {
  for (CMemberDrawLog::Idless& owed : log.idless) {
    SkipMemberDraws(owed.skippedBefore);
    if (owed.member) owed.member->SetUniqueId(NewMemberId());
  }
  SkipMemberDraws(log.trailing);
  log.idless.clear();
  log.trailing = 0;
}

}  // namespace qorn
