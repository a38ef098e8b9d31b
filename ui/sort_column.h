// The sort state of a list control: the current column and one click counter per column.
#pragma once

namespace qorn {

class CSortColumn {
 public:
  static constexpr int kColumns = 32;

  CSortColumn() { Reset(); }
  virtual ~CSortColumn() = default;

  // Current column 0, every counter 1.
  void Reset();
  // 0 (nothing changes) for a column outside 0..31; else adds 1 to its counter, makes it current
  // and returns 1.
  int OnColumnClick(int column);
  int GetColumn() const { return m_column; }
  // The current column's counter modulo n (n = 0 counts as 2; a negative n as its magnitude).
  int GetClickPhase(int n) const;
  int GetCounterModulo(int n) const { return GetClickPhase(n); }
  // 1 when the current column's counter is odd (never clicked, or clicked an even number of
  // times), else 0.
  int GetOrder() const { return (m_counters[m_column] & 1) ? 1 : 0; }

  // What the owner stores before each sort for its sort callbacks to read back (not owned).
  void* data = nullptr;

 private:
  int m_column = 0;
  int m_counters[kColumns] = {};
};

}  // namespace qorn
