/*
 * Turns a bit set into a text of runs and back. ToText scans the bits and hands each finished run
 * to AppendRunText; FromText cuts its list at commas and gives the pieces to SetFromToken, which
 * sets bits through SetBit. The range checks rest on m_bitCount, so it must agree with the storage
 * in m_bits.
 */
#include "foundation/vect_convert.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace qorn {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads an unsigned number at *p as "%u" does (leading white space and a sign allowed).
// A value that is negative or does not fit 32 bits comes back as UINT64_MAX, which no bit
// count can reach. False when there is no number.
bool ReadUnsigned(const char*& p, uint64_t* value) {
  const char* s = p;
  while (IsSpace(*s)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (*s < '0' || *s > '9') return false;
  uint64_t v = 0;
  // Once v exceeds 32 bits it stops growing, so a long number cannot wrap round to a small one;
  // its remaining digits are still consumed.
  for (; *s >= '0' && *s <= '9'; ++s)
    if (v <= UINT32_MAX) v = v * 10 + static_cast<unsigned>(*s - '0');
  if (v > UINT32_MAX || (negative && v != 0)) v = UINT64_MAX;
  *value = v;
  p = s;
  return true;
}

}  // namespace

CVectConvert::CVectConvert() { Resize(10000); }

int CVectConvert::Resize(int bits) {
  // Storage and count are cleared first, so a refused size leaves an empty set, not a count
  // without bytes.
  std::vector<unsigned char>().swap(m_bits);
  m_bitCount = 0;
  if (bits < 0) return 0;
  try {
    m_bits.assign((static_cast<size_t>(bits) + 7) / 8, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  m_bitCount = bits;
  return 1;
}

int CVectConvert::SetBit(int bit) {
  if (bit < 0 || bit >= m_bitCount) return 0;
  m_bits[static_cast<size_t>(bit) / 8] |= static_cast<unsigned char>(1u << (bit % 8));
  return 1;
}

int CVectConvert::GetBit(int bit) const {
  if (bit < 0 || bit >= m_bitCount) return -1;
  return (m_bits[static_cast<size_t>(bit) / 8] >> (bit % 8)) & 1;
}

std::string CVectConvert::AppendRunText(std::string text, int first, int count) {
  if (first < 0 || count <= 0) return text;
  char run[32];
  if (count == 1)
    std::snprintf(run, sizeof run, "%d", first);
  else
    std::snprintf(run, sizeof run, "%d-%lld", first, static_cast<long long>(first) + count - 1);
  if (!text.empty()) text += ", ";
  text += run;
  return text;
}

std::string CVectConvert::ToText() const {
  std::string text;
  int first = -1;
  for (int bit = 0; bit < m_bitCount; ++bit) {
    if (GetBit(bit) == 1) {
      if (first < 0) first = bit;
    } else if (first >= 0) {
      text = AppendRunText(std::move(text), first, bit - first);
      first = -1;
    }
  }
  // A run that reaches the last bit meets no clear bit to end it, so it is added here.
  if (first >= 0) text = AppendRunText(std::move(text), first, m_bitCount - first);
  return text;
}

int CVectConvert::SetFromToken(const char* item) {
  if (item == nullptr) return 0;
  const char* p = item;
  uint64_t lo = 0;
  if (!ReadUnsigned(p, &lo)) return 0;
  const uint64_t count = static_cast<uint64_t>(m_bitCount);
  uint64_t hi = 0;
  const char* q = p;
  // Without a number after the "-", the first number stands alone: "5-x" sets bit 5.
  if (*q == '-' && (++q, ReadUnsigned(q, &hi))) {
    // Both ends are checked before any bit is set, so a refused range changes nothing.
    if (lo > hi || hi >= count) return 0;
    for (uint64_t bit = lo; bit <= hi; ++bit) SetBit(static_cast<int>(bit));
    return 1;
  }
  if (lo >= count) return 0;
  SetBit(static_cast<int>(lo));
  return 1;
}

int CVectConvert::FromText(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    // Empty pieces are skipped, as in "1,,2", but a piece of blanks alone is refused because it
    // holds no number.
    if (end > start) {
      const std::string item = text.substr(start, end - start);
      if (SetFromToken(item.c_str()) == 0) return 0;
    }
    start = end + 1;
  }
  return 1;
}

}  // namespace qorn
