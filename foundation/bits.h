// Bit helpers over unsigned 32-bit values, and the complementary error function.
#pragma once

#include <cstdint>

namespace qorn {

int BitCount(uint32_t value);
// The index of the highest set bit; -1 for 0.
int FloorLog2(uint32_t value);
// The power of two just above the highest set bit: 1 for 0, 2p for a power of two p,
// 0 when the top bit is set.
uint32_t NextPowerOfTwoAbove(uint32_t value);
// True when at most one bit is set (also for 0).
bool IsPowerOfTwo(uint32_t value);
// The value itself when IsPowerOfTwo, else NextPowerOfTwoAbove.
uint32_t RoundUpToPowerOfTwo(uint32_t value);
// The smallest n with 2^n >= value (0 for 0 and 1); -1 when the value is above 2^31.
int CeilLog2(uint32_t value);

// erfc(x) for x >= 0 by a Chebyshev approximation (fractional error below 1.2e-7).
double ErfcPositive(double x);
// (1 + erf x) / 2.
double ErfProbability(double x);

}  // namespace qorn
