// The score tables of the club ranking: how many points a final placing is worth in a singles or
// doubles competition. Two built-in tables; the lookup knows the column of the competition being
// evaluated (men's singles, women's singles, doubles). Points leave the lookup in tenths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

class CGara;

// Columns of a score row.
inline constexpr int kScoreColumnMen = 0;
inline constexpr int kScoreColumnWomen = 1;
inline constexpr int kScoreColumnDoubles = 2;
inline constexpr int kScoreColumnCount = 3;

// Whole points of one placing band, one value per column.
struct CScoreRow {
  int32_t column[kScoreColumnCount] = {0, 0, 0};
};

struct CScoreTable {
  std::string name;
  std::vector<CScoreRow> rows;
  // Set: row r stands for the placings 2^(r-1)+1 .. 2^r (row 0 the winner), bands that double in
  // width. Clear: row r stands for the single placing r + 1.
  bool placingBands = true;

  // At least 6 rows, and no column grows from one row to the next.
  bool Check() const;
};

class CScoreTables {
 public:
  // The built-in tables, the first one current, no competition set.
  CScoreTables();

  // Empties the catalogue and appends the built-in tables "Tornei predeterminati (2017)" and
  // "Montepremi paralimpici"; throws std::runtime_error when one fails its check.
  void LoadDefaults();
  // Appends a table with no rows and the placing bands on; AddRow appends to the last table
  // (nothing without a table).
  void AddTable(const std::string& name);
  void AddRow(int32_t men, int32_t women, int32_t doubles);

  int GetCount() const { return static_cast<int>(m_tables.size()); }
  // false for an index out of range.
  bool GetName(int index, std::string* name) const;
  const CScoreTable* GetTable(int index) const;
  // false, unchanged, for an index out of range.
  bool SetCurrent(int index);
  // -1 when the catalogue is empty.
  int GetCurrent() const { return m_current; }

  // Prepares the lookup for one competition: true for a singles or doubles competition with a
  // phase object whose type group equals bandFilter (any group for 0). Throws std::runtime_error
  // for a null competition.
  bool SetCompetition(CGara* gara, int bandFilter);
  void ResetContext();
  CGara* GetCompetition() const { return m_gara; }
  // kScoreColumn…, -1 without a competition.
  int GetColumn() const { return m_column; }

  // Points in tenths of the 0-based placing under the current table and the context's column; 0
  // beyond the table. Throws std::runtime_error without a competition or for a negative placing.
  int GetPoints(int placing) const;

 private:
  std::vector<CScoreTable> m_tables;
  int m_current = -1;
  CGara* m_gara = nullptr;
  int m_column = -1;
};

// 1 when FloorLog2, on which the placing bands rest, answers as expected; else 0.
int ScoreTablesSelfTest();

}  // namespace qorn
