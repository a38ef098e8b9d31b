// Reading the decimal number at the start of a text, without the overflow of atoi.
#pragma once

#include <cstdint>
#include <string>

namespace qorn {

enum class LeadingInt { kNone, kValue, kOverflow };

// Skips leading white space, takes an optional sign and the digits that follow. kNone when no digit
// follows, kOverflow when the number does not fit an int (out is then left alone), else kValue with
// the number in out. The text after the digits is ignored. A null text has no number.
inline LeadingInt ParseLeadingInt(const char* text, int* out) {
  if (text == nullptr) return LeadingInt::kNone;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  if (*p < '0' || *p > '9') return LeadingInt::kNone;
  // Accumulate the magnitude, saturating well past the int range.
  constexpr long long kLimit = 1LL << 40;
  long long magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (*p - '0');
  }
  long long value = negative ? -magnitude : magnitude;
  if (value > 2147483647LL || value < -2147483648LL) return LeadingInt::kOverflow;
  if (out != nullptr) *out = static_cast<int>(value);
  return LeadingInt::kValue;
}

// A number typed in a prompt as the commands read it: leading blanks, a sign and the digits that
// follow; anything else reads as 0. Kept within +-1,000,000,000.
inline int ReadTypedNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000) value = value * 10 + (text[i] - '0');
  }
  if (value > 1000000000) value = 1000000000;
  return static_cast<int>(negative ? -value : value);
}

}  // namespace qorn
