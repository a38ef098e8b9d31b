// Memory that a step fills at once, given by the system in huge pages where it can: a fresh page
// costs a fault the first time it is written, and on virtual machines a fault costs tens of
// microseconds, so a few megabytes written page by page cost more than the work done in them. One
// huge page of 2 MB is asked for in one call and found by the processor through one entry of its
// page tables.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace qorn {

// The size of a huge page of the processor.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Whether the system gives huge pages to memory that asks for them: its setting says "always" or
// "madvise" (not "never", and not missing, as where the system has no huge pages). Read once.
bool HugePagesAvailable();
// For tests, which take both ways: true or false as given, in place of the system's setting.
void SetHugePagesAvailableForTesting(bool available);

// Asks the system to give [start, start + bytes) in huge pages and to give all of its memory at
// once. start and bytes are multiples of kHugePageBytes and nothing has been written there yet (a
// page written first keeps its part in small pages). False when the system does not do it: the
// memory is then left to come page by page as it is written.
bool PrepareHugePages(void* start, size_t bytes);

// Asks the system for the whole pages within [start, start + bytes) at once, for memory about to
// be written throughout (a reserved array): one call rather than a fault each page. Pages already
// there stay as they are; a system that cannot do it leaves them to come one fault at a time.
void PopulateForWriting(void* start, size_t bytes);

// Arrays from this size on are given huge pages (see LargeArrayAllocator).
inline constexpr size_t kLargeArrayBytes = size_t{1} << 20;

// A block of at least bytes (rounded up to whole huge pages), aligned on kHugePageBytes, of huge
// pages given at once where the system does so. A block freed is kept for a later array of its
// size or smaller (16 MB of them at most), else its memory goes back to the system: a block kept
// costs nothing to take again, where fresh memory costs its pages' first writes. Throws
// std::bad_alloc when there is no memory.
void* AllocateLargeArray(size_t bytes);
// Gives back a block of AllocateLargeArray, with the bytes it was asked for.
void FreeLargeArray(void* block, size_t bytes);
// Unmaps every kept block (for tests, which start from none kept).
void ReleaseKeptLargeArrays();

// The allocator of arrays that are large (a row for each of a database's players) and filled at
// once: from kLargeArrayBytes on, AllocateLargeArray; below, the ordinary heap.
template <class T>
class LargeArrayAllocator {
 public:
  using value_type = T;
  LargeArrayAllocator() = default;
  template <class U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}  // NOLINT: converts as std's does

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    if (bytes >= kLargeArrayBytes) return static_cast<T*>(AllocateLargeArray(bytes));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes >= kLargeArrayBytes)
      FreeLargeArray(p, bytes);
    else
      std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const LargeArrayAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace qorn
