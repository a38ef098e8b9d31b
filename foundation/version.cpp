#include "foundation/version.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace qorn {
namespace {

// The white space "%d" skips.
bool IsScanfSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a decimal int at the start of the text as "%d" does: leading white space and a
// sign allowed, trailing text ignored. False when there is no number or it does not fit.
bool LeadingInt(const std::string& text, int* value) {
  size_t n = 0;
  while (n < text.size() && IsScanfSpace(text[n])) ++n;
  bool negative = false;
  if (n < text.size() && (text[n] == '+' || text[n] == '-')) negative = text[n++] == '-';
  if (n >= text.size() || text[n] < '0' || text[n] > '9') return false;
  int64_t v = 0;
  for (; n < text.size() && text[n] >= '0' && text[n] <= '9'; ++n) {
    v = v * 10 + (text[n] - '0');
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

int CMyVersion::Parse(const char* text) {
  if (text == nullptr) return -1;
  std::vector<std::string> parts(1);
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.')
      parts.emplace_back();
    else
      parts.back().push_back(*p);
  }
  if (parts.size() < 4 || parts.size() > 5) return -1;
  int numbers[4];
  for (int n = 0; n < 4; ++n)
    if (!LeadingInt(parts[n], &numbers[n])) return -2;
  int rc = 0;
  if (parts.size() == 5) {
    std::string fifth = parts[4];
    for (char& c : fifth)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (fifth.size() < 3) return -3;
    if (fifth.compare(0, 2, "RC") != 0) return -4;
    if (!LeadingInt(fifth.substr(2), &rc)) return -2;
    if (rc < 0 || rc > 99) return -3;
  }
  Set(numbers[0], numbers[1], numbers[2], numbers[3], rc);
  return 1;
}

void CMyVersion::Set(int major, int minor, int release, int build, int rc) {
  m_major = major;
  m_minor = minor;
  m_release = release;
  m_build = build;
  m_rc = rc;
}

std::string CMyVersion::Format() const {
  char text[96];
  int n = std::snprintf(text, sizeof text, "%d.%d.%d.%d", m_major, m_minor, m_release, m_build);
  if (m_rc > 0) std::snprintf(text + n, sizeof text - n, ".RC%d", m_rc);
  return text;
}

}  // namespace qorn
