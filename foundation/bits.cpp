/*
 * Small stateless helpers: bit arithmetic built on FloorLog2, and a normal-type probability built
 * on the erfc approximation.
 */
#include "foundation/bits.h"

#include <bit>
#include <cmath>

namespace qorn {

int BitCount(uint32_t value) { return std::popcount(value); }

int FloorLog2(uint32_t value) { return value == 0 ? -1 : 31 - std::countl_zero(value); }

uint32_t NextPowerOfTwoAbove(uint32_t value) {
  const int top = FloorLog2(value);
  // For 0 the index is -1 and the shift is 0, giving 1. With bit 31 set the shift would be 32,
  // which is undefined for a 32-bit value.
  return top >= 31 ? 0u : (1u << (top + 1));
}

// Subtracting 1 and masking clears the lowest set bit: 12 & 11 = 8, so 12 is refused.
bool IsPowerOfTwo(uint32_t value) { return (value & (value - 1)) == 0; }

uint32_t RoundUpToPowerOfTwo(uint32_t value) {
  return IsPowerOfTwo(value) ? value : NextPowerOfTwoAbove(value);
}

int CeilLog2(uint32_t value) {
  if (value <= 1) return 0;
  if (value > 0x80000000u) return -1;
  // The subtraction keeps exact powers from rounding up: 8 gives 2 + 1 = 3, 9 gives 3 + 1 = 4.
  return FloorLog2(value - 1) + 1;
}

double ErfcPositive(double x) {
  const double t = 2.0 / (x + 2.0);
  return t * std::exp(-x * x - 1.26551223 +
                      t * (1.00002368 +
                           t * (0.37409196 +
                                t * (0.09678418 +
                                     t * (-0.18628806 +
                                          t * (0.27886807 +
                                               t * (-1.13520398 +
                                                    t * (1.48851587 +
                                                         t * (-0.82215223 + t * 0.17087277)))))))));
}

double ErfProbability(double x) {
  // ErfcPositive takes no negative argument, so the symmetry of erf covers the other side.
  return x > 0 ? 1.0 - ErfcPositive(x) / 2.0 : ErfcPositive(-x) / 2.0;
}

}  // namespace qorn
