// The document's piecewise ELO parameter table: strictly increasing breakpoints and one value more
// than breakpoints, each value within the table's bounds; its text form "(4500,160), (8000,200),
// (*,240)". Every malformed or out-of-range input throws std::invalid_argument with the
// program's text and leaves the table as it was.
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CEloKfTable {
 public:
  CEloKfTable(double minimum, double maximum) : m_minimum(minimum), m_maximum(maximum) {}

  // Replaces the table by two comma-separated lists; the number of values. Throws "index range",
  // "vector values", "mancata corrispondenza valori", "index range not increasing" or "range
  // values".
  int Set(const std::string& breakpoints, const std::string& values);
  // The text form; throws "not initialized" for a table without values.
  std::string Format() const;
  // Reads a text form and applies it through Set; throws "invalid value" for a malformed text.
  int Parse(const std::string& text);

  const std::vector<double>& Breakpoints() const { return m_breakpoints; }
  const std::vector<double>& Values() const { return m_values; }
  // The lists as Set takes them ("4500,8000").
  std::string BreakpointsText() const;
  std::string ValuesText() const;

  // "%lf" without trailing zeros and point: 4500, 70.25.
  static std::string FormatNumber(double value);
  // One number, blanks around it allowed; false for an empty or malformed part.
  static bool ParseNumber(const std::string& part, double* value);

 private:
  double m_minimum;
  double m_maximum;
  std::vector<double> m_breakpoints;
  std::vector<double> m_values;
};

}  // namespace qorn
