// Counts the program's heap: every operator new and delete is replaced (alloc_counter.cpp) so that
// a benchmark can report the allocations and the bytes in use of the work it measures.
#pragma once

namespace qorn::bench {

// Allocations made so far.
long AllocationCount();
// Bytes in use now, and the most in use since the last ResetPeakBytes.
long long BytesInUse();
long long PeakBytes();
void ResetPeakBytes();

}  // namespace qorn::bench
