#include "model/member_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/prng.h"
#include "model/member.h"

namespace qorn {

namespace {

// Without huge pages, a fresh block's pages are asked for in runs of this many bytes as the block
// fills from either end: page by page, the faults of a first load cost a quarter of its time on
// virtual machines, and a whole block at once would hold memory that the last block of an arena
// may never use.
constexpr size_t kPrepareBytes = size_t{64} << 10;

// How far ahead of the next member's place its memory is asked for (a few members).
constexpr size_t kWriteAhead = 1024;

size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

CMemberArena::~CMemberArena() { LeaveBlock(); }

void CMemberArena::LeaveBlock() {
  if (block_ == nullptr) return;
  AddLivePersons(static_cast<int>(made_));
  DropArenaBlockHolds(block_, kFillingHolds - made_);
  block_ = nullptr;
  made_ = 0;
}

CMember* CMemberArena::NewPlayer(uint32_t tieBreakKey, std::string_view surname,
                                 std::string_view firstName) {
  static_assert(alignof(CMember) <= 8 && kArenaBlockHeaderBytes % 8 == 0);
  const size_t objectBytes = RoundUp(sizeof(CMember), alignof(CMember));
  bool wide = false;
  const size_t textBytes = CMember::TextRecordSize(surname, firstName, {}, &wide);
  const size_t need = objectBytes + textBytes;

  char* object;
  char* text;
  if (need > kArenaBlockBytes - kArenaBlockHeaderBytes) {
    // A member with names longer than a block holds gets a block of its own.
    CArenaBlock* block = NewArenaBlock(need, 1);
    AddLivePersons(1);
    object = reinterpret_cast<char*>(block) + kArenaBlockHeaderBytes;
    text = object + objectBytes;
  } else {
    if (block_ == nullptr || static_cast<size_t>(back_ - front_) < need) {
      bool pagesWanted = false;
      CArenaBlock* next =
          NewArenaBlock(kArenaBlockBytes - kArenaBlockHeaderBytes, kFillingHolds, &pagesWanted);
      LeaveBlock();
      block_ = next;
      char* start = reinterpret_cast<char*>(next);
      front_ = start + kArenaBlockHeaderBytes;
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
