// The memory of the player arenas (member_arena.h): blocks aligned on their size, each counting
// the holds on it (one for each member alive in it, and while an arena fills it, the arena's), and
// a small pool of the blocks given back whole, kept for the next arena. Nothing here knows what is
// made in a block, so that a member gives its place back (member.h) without reaching the arena
// that made it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/huge_pages.h"

namespace qorn {

// Blocks are aligned on their size, so that a member finds its block from its own address (a
// member always lies within the first kArenaBlockBytes of its block). A block is one huge page.
inline constexpr size_t kArenaBlockBytes = kHugePageBytes;
// The block's head (a CArenaBlock) before its first place.
inline constexpr size_t kArenaBlockHeaderBytes = 64;

struct CArenaBlock {
  // The members alive in the block; while an arena fills it, the arena's holds besides (the
  // arena counts its members on its own and settles when it moves on).
  std::atomic<int64_t> holds{0};
  size_t bytes = 0;
};

// A new block of at least bytes usable bytes after its head, with holds counts; *pagesWanted
// tells whether its pages are still to be asked of the system (its memory comes new from the
// system, not from the pool, and could not be made a huge page at once). Throws std::bad_alloc.
CArenaBlock* NewArenaBlock(size_t bytes, int64_t holds, bool* pagesWanted = nullptr);
// Gives back count holds of block: the block goes (to the pool, or the heap) when none is left.
void DropArenaBlockHolds(CArenaBlock* block, int64_t count);

// The member made at place has been destroyed: its block's hold goes.
void ReleaseArenaPlace(void* place);
// ReleaseArenaPlace for many destroyed members, one count change for each run of them in one
// block (the rest when this goes).
class CArenaPlaceReleases {
 public:
  CArenaPlaceReleases() = default;
  CArenaPlaceReleases(const CArenaPlaceReleases&) = delete;
  CArenaPlaceReleases& operator=(const CArenaPlaceReleases&) = delete;
  ~CArenaPlaceReleases() { Flush(); }
  void Add(void* place);

 private:
  void Flush();
  CArenaBlock* block_ = nullptr;  // the block of the members counted
  int64_t count_ = 0;
};

// Gives the blocks kept for later arenas back to the heap. An ended arena's blocks (at most about
// 32 MB) are kept for the next, so that loading a database again reuses its memory.
void TrimMemberArenaPool();

}  // namespace qorn
