/*
 * The catalogue is a vector of tables plus an index to the current one, and a separate context
 * holds the competition being evaluated and its column. A lookup needs SetCompetition to have
 * returned true first; GetPoints then turns the placing into a row and reads the context's column
 * from the current table. Changing the current table keeps the context, so one competition can be
 * priced under several tables.
 */
#include "rankings/score_tables.h"

#include <stdexcept>

#include "foundation/bits.h"
#include "model/gara.h"
#include "model/gara_types.h"

namespace qorn {

namespace {

struct CBuiltInScoreTable {
  const char* name;
  CScoreRow rows[7];
};

// With placing bands on, the seven rows cover places 1, 2, 3-4, 5-8, 9-16, 17-32 and 33-64. Each
// row lists men, women and doubles in the order of the column constants.
const CBuiltInScoreTable kBuiltInScoreTables[] = {
    {"Tornei predeterminati (2017)",
     {{{24, 28, 10}},
      {{16, 19, 6}},
      {{10, 12, 4}},
      {{6, 7, 2}},
      {{4, 5, 1}},
      {{2, 2, 0}},
      {{1, 1, 0}}}},
    {"Montepremi paralimpici",
     {{{20, 20, 10}},
      {{16, 16, 8}},
      {{10, 10, 5}},
      {{6, 6, 3}},
      {{4, 4, 2}},
      {{2, 2, 1}},
      {{1, 1, 0}}}},
};

}  // namespace

bool CScoreTable::Check() const {
  if (rows.size() < 6) return false;
  // Each row is compared with the one before it, column by column. Equal neighbours pass, so a
  // column may end in repeated zeros.
  for (size_t r = 1; r < rows.size(); ++r) {
    for (int c = 0; c < kScoreColumnCount; ++c) {
      if (rows[r].column[c] > rows[r - 1].column[c]) return false;
    }
  }
  return true;
}

CScoreTables::CScoreTables() {
  LoadDefaults();
  // LoadDefaults leaves an index of -1 as it is, so the first table has to be made current here.
  if (!m_tables.empty()) m_current = 0;
  ResetContext();
}

void CScoreTables::LoadDefaults() {
  m_tables.clear();
  for (const CBuiltInScoreTable& table : kBuiltInScoreTables) {
    AddTable(table.name);
    for (const CScoreRow& row : table.rows) AddRow(row.column[0], row.column[1], row.column[2]);
  }
  for (const CScoreTable& table : m_tables) {
    if (!table.Check())
      throw std::runtime_error("Default score tables sanity check failed, interal error");
  }
  // A current index that still fits the reloaded catalogue is kept; one past its end falls back to
  // the first table.
  if (m_current >= GetCount()) m_current = m_tables.empty() ? -1 : 0;
}

void CScoreTables::AddTable(const std::string& name) {
  CScoreTable table;
  table.name = name;
  table.placingBands = true;
  // Growing the vector can move its elements, so pointers obtained earlier from GetTable must not
  // be used after this.
  m_tables.push_back(std::move(table));
}

void CScoreTables::AddRow(int32_t men, int32_t women, int32_t doubles) {
  if (m_tables.empty()) return;
  CScoreRow row;
  row.column[kScoreColumnMen] = men;
  row.column[kScoreColumnWomen] = women;
  row.column[kScoreColumnDoubles] = doubles;
  m_tables.back().rows.push_back(row);
}

bool CScoreTables::GetName(int index, std::string* name) const {
  const CScoreTable* table = GetTable(index);
  if (table == nullptr) return false;
  if (name != nullptr) *name = table->name;
  return true;
}

const CScoreTable* CScoreTables::GetTable(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &m_tables[static_cast<size_t>(index)];
}

bool CScoreTables::SetCurrent(int index) {
  if (index < 0 || index >= GetCount()) return false;
  m_current = index;
  return true;
}

bool CScoreTables::SetCompetition(CGara* gara, int bandFilter) {
  if (gara == nullptr) throw std::runtime_error("invalid pGara pointer, internal error!");
  // The old context is dropped before any test, so after a false return GetPoints throws instead
  // of using the previous competition's column.
  ResetContext();
  const GaraTypeRecord* type = gara->GetType();
  if (type == nullptr) return false;
  int column = -1;
  if (type->kind == kKindSingles) {
    // Only the female code selects the women's column; singles of any other sex value use the
    // men's.
    column = type->sex == kSexFemale ? kScoreColumnWomen : kScoreColumnMen;
  } else if (type->kind == kKindDoubles) {
    column = kScoreColumnDoubles;
  } else {
    return false;
  }
  if (bandFilter != 0 && type->group != bandFilter) return false;
  if (gara->GetTournament() == nullptr) return false;
  m_gara = gara;
  m_column = column;
  return true;
}

void CScoreTables::ResetContext() {
  m_gara = nullptr;
  m_column = -1;
}

int CScoreTables::GetPoints(int placing) const {
  if (m_gara == nullptr) throw std::runtime_error("inflag not set, internal error");
  if (placing < 0) throw std::runtime_error("rankId < 0");
  const CScoreTable* table = GetTable(m_current);
  if (table == nullptr) return 0;
  // Placings are 0-based. The winner (0) gives -1 + 1 = row 0, placing 1 gives row 1, and placings
  // 4 to 7 give 2 + 1 = row 3. In the first built-in table, placing 5 in men's singles is
  // therefore worth 6 points, returned as 60.
  const int64_t row = table->placingBands
                          ? static_cast<int64_t>(FloorLog2(static_cast<uint32_t>(placing))) + 1
                          : placing;
  if (row >= static_cast<int64_t>(table->rows.size())) return 0;
  return table->rows[static_cast<size_t>(row)].column[m_column] * 10;
}

int ScoreTablesSelfTest() {
  // The expected results run from -1 for 0, through 0 for 1, up to 8 for 256. The -1 matters most,
  // because it puts the winner in row 0.
  static const uint32_t kArguments[] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256};
  int expected = -1;
  for (uint32_t argument : kArguments) {
    if (FloorLog2(argument) != expected) return 0;
    ++expected;
  }
  return 1;
}

}  // namespace qorn
