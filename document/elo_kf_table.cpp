/*
 * Turns the ELO parameter table into text and back, checking it on the way in. Parse takes the
 * pair form apart into two comma-separated lists and hands them to Set, where the lists become
 * numbers and the rules between them are checked. Format writes the pair form from the stored
 * vectors, and the two list texts come from the same number formatting.
 */
#include "document/elo_kf_table.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "foundation/text_helpers.h"

namespace qorn {

namespace {

// An empty text is an empty list, but an empty part is an error: "4500," leaves "" after the
// comma, which ParseNumber refuses.
std::vector<double> ParseList(const std::string& text, const char* error) {
  std::vector<double> list;
  if (text.empty()) return list;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    double v = 0;
    if (!CEloKfTable::ParseNumber(part, &v)) throw std::invalid_argument(error);
    list.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}

std::string TrimBlanks(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

std::string JoinNumbers(const std::vector<double>& list) {
  std::string text;
  for (double v : list) {
    if (!text.empty()) text += ',';
    text += CEloKfTable::FormatNumber(v);
  }
  return text;
}

}  // namespace

// strtod skips leading blanks itself, so only trailing ones are handled here. The finite check
// refuses "inf", "nan" and overflowing numbers; value is written only on success.
bool CEloKfTable::ParseNumber(const std::string& part, double* value) {
  const char* begin = part.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

std::string CEloKfTable::FormatNumber(double value) {
  std::string text = StringFormat("%lf", value);
  // Zeros are cut only after a point: 4500.000000 becomes 4500, and its own zeros stay because the
  // loop stops at the point.
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// Everything is checked on local lists and moved into the members last, so a throw leaves the old
// table whole. Empty breakpoints with one value are accepted.
int CEloKfTable::Set(const std::string& breakpoints, const std::string& values) {
  std::vector<double> b = ParseList(breakpoints, "index range");
  std::vector<double> v = ParseList(values, "vector values");
  if (v.size() != b.size() + 1) throw std::invalid_argument("mancata corrispondenza valori");
  for (size_t i = 1; i < b.size(); ++i) {
    // Equal neighbours are refused too.
    if (!(b[i] > b[i - 1])) throw std::invalid_argument("index range not increasing");
  }
  for (double x : v) {
    if (x < m_minimum || x > m_maximum) throw std::invalid_argument("range values");
  }
  m_breakpoints = std::move(b);
  m_values = std::move(v);
  return static_cast<int>(m_values.size());
}

// Value i is paired with breakpoint i, and the extra last value goes with the star.
std::string CEloKfTable::Format() const {
  if (m_values.empty()) throw std::invalid_argument("not initialized");
  std::string text;
  for (size_t i = 0; i < m_breakpoints.size(); ++i) {
    if (i > 0) text.append(", ");
    text.append(StringFormat("(%s,%s)", FormatNumber(m_breakpoints[i]).c_str(),
                             FormatNumber(m_values[i]).c_str()));
  }
  if (!text.empty()) text.append(", ");
  text.append(StringFormat("(*,%s)", FormatNumber(m_values.back()).c_str()));
  return text;
}

int CEloKfTable::Parse(const std::string& text) {
  // Splitting at both parentheses puts the pairs at odd indexes: "(4500,160), (*,240)" gives "",
  // "4500,160", ", ", "*,240", "". The text between pairs is ignored.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '(' || c == ')') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() < 2) throw std::invalid_argument("invalid value");
  std::string b;
  std::string v;
  for (size_t i = 1; i < parts.size(); i += 2) {
    const std::string& pair = parts[i];
    size_t comma = pair.find(',');
    if (comma == std::string::npos || pair.find(',', comma + 1) != std::string::npos) {
      throw std::invalid_argument("invalid value");
    }
    std::string first = TrimBlanks(pair.substr(0, comma));
    std::string second = TrimBlanks(pair.substr(comma + 1));
    // A star adds a value but no breakpoint, which yields the one value more that Set requires:
    // here "4500" and "160,240".
    if (first != "*") b += (b.empty() ? "" : ",") + first;
    v += (v.empty() ? "" : ",") + second;
  }
  return Set(b, v);
}

std::string CEloKfTable::BreakpointsText() const { return JoinNumbers(m_breakpoints); }
std::string CEloKfTable::ValuesText() const { return JoinNumbers(m_values); }

}  // namespace qorn
