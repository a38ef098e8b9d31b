/*
 * Replaces the global operator new and delete so that heap use can be read while the program runs.
 * Every new form passes its block to Counted, which updates three process-wide atomics, and every
 * delete form ends in Uncount. Both take a block's size from malloc_usable_size, so what is added
 * for it is what is later removed.
 */
#include "bench/alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};

void* Counted(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const long long now = g_inUse += static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  // A failed exchange reloads peak, so the loop goes on only while now is higher: with now 500 and
  // 700 stored meanwhile by another thread, it ends without writing.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Uncount(void* p) {
  if (p == nullptr) return;
  // The size must be read before the free, which ends the pointer's validity.
  g_inUse -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

void* AlignedAlloc(std::size_t size, std::align_val_t align) {
  const auto a = static_cast<std::size_t>(align);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc asks: 100 bytes at 64
  // become 128.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

namespace qorn::bench {

long AllocationCount() { return g_allocations.load(); }
long long BytesInUse() { return g_inUse.load(); }
long long PeakBytes() { return g_peak.load(); }
void ResetPeakBytes() { g_peak = g_inUse.load(); }

}  // namespace qorn::bench

// The replaced operators pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
// malloc(0) may return null, which Counted would take for exhausted memory, so an empty request
// asks for one byte.
void* operator new[](std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new(std::size_t size, std::align_val_t a) { return Counted(AlignedAlloc(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return Counted(AlignedAlloc(size, a));
}
// The nothrow forms (a parser allocates its line buffer with new (std::nothrow)) count as well,
// or their blocks would be freed by the counting delete without having been counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Counted(std::malloc(size == 0 ? 1 : size));
  } catch (const std::bad_alloc&) {
    // An exception leaving a noexcept function would end the program, so the failure becomes a
    // null result.
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Counted(std::malloc(size == 0 ? 1 : size));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { Uncount(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Uncount(p); }
void operator delete(void* p) noexcept { Uncount(p); }
void operator delete[](void* p) noexcept { Uncount(p); }
void operator delete(void* p, std::size_t) noexcept { Uncount(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncount(p); }
void operator delete(void* p, std::align_val_t) noexcept { Uncount(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Uncount(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Uncount(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Uncount(p); }
#pragma GCC diagnostic pop
