// CRational: an exact fraction. The sign lives in the numerator; a denominator of 0
// stands for an unbounded ratio (a count divided by zero).
#pragma once

namespace qorn {

class CRational {
 public:
  CRational(int num, int den);
  virtual ~CRational() = default;

  // Stores num / den with a non-negative denominator.
  void Set(int num, int den);
  // Divides both by their greatest common divisor when it is above 1.
  void Reduce();
  // num / den, or ifZero when den is 0.
  double ToDouble(double ifZero) const;
  // -1, 0 or 1; an unbounded ratio ranks above every bounded one.
  int Compare(const CRational& other) const;

  int Numerator() const { return m_num; }
  int Denominator() const { return m_den; }

  // The greatest common divisor of abs(a) and abs(b); Gcd(a, 0) is abs(a).
  // The only result above INT_MAX, 2^31, comes back as INT_MIN.
  static int Gcd(int a, int b);

 private:
  int m_num = 0;
  int m_den = 1;
};

}  // namespace qorn
