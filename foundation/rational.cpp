/*
 * Stores fractions as int pairs and orders them. Set moves the sign into the numerator, Reduce
 * works on unsigned magnitudes so that INT_MIN has one too, and Compare reduces copies, so both
 * operands stay as they were.
 */
#include "foundation/rational.h"

#include <climits>
#include <cstdint>

namespace qorn {
namespace {

uint32_t Magnitude(int v) {
  return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

uint32_t UnsignedGcd(uint32_t a, uint32_t b) {
  while (b != 0) {
    uint32_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// -v, with -INT_MIN (which no int holds) saturated to INT_MAX.
int Negate(int v) { return v == INT_MIN ? INT_MAX : -v; }

int Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

CRational::CRational(int num, int den) { Set(num, den); }

void CRational::Set(int num, int den) {
  if (den < 0) {
    num = Negate(num);
    den = Negate(den);
  }
  m_num = num;
  m_den = den;
}

int CRational::Gcd(int a, int b) {
  return static_cast<int>(UnsignedGcd(Magnitude(a), Magnitude(b)));
}

void CRational::Reduce() {
  const uint32_t g = UnsignedGcd(Magnitude(m_num), Magnitude(m_den));
  if (g > 1) {
    // The division runs in 64 bits because g can be 2^31, which no int holds: INT_MIN / 0 becomes
    // -1 / 0.
    m_num = static_cast<int>(int64_t{m_num} / int64_t{g});
    m_den = static_cast<int>(int64_t{m_den} / int64_t{g});
  }
}

double CRational::ToDouble(double ifZero) const {
  return m_den == 0 ? ifZero : static_cast<double>(m_num) / m_den;
}

int CRational::Compare(const CRational& other) const {
  if (m_den != 0 && other.m_den != 0) {
    CRational a = *this;
    CRational b = other;
    a.Reduce();
    b.Reduce();
    // Equality is settled in integers, before any rounding: 2/4 and 1/2 both reduce to 1/2.
    if (a.m_num == b.m_num && a.m_den == b.m_den) return 0;
    const double x = a.ToDouble(0);
    const double y = b.ToDouble(0);
    return x > y ? 1 : (x < y ? -1 : 0);
  }
  if (m_den == 0 && other.m_den != 0) return 1;
  if (m_den != 0) return -1;
  // Both denominators are 0 here; 64 bits keep the difference from overflowing.
  return Sign(int64_t{m_num} - int64_t{other.m_num});
}

}  // namespace qorn
