// CSearchListCtrl: applies search terms to the rows of a list. The list is seen through
// an abstract row source (row count, first selected row), so that the search runs on plain data;
// CListCtrlRows binds it to a wxListCtrl. How one condition compares a row is the caller's
// matcher.
#pragma once

#include <functional>
#include <string>

#include "ui/find_terms.h"

class wxListCtrl;

namespace qorn {

class CSearchRowSource {
 public:
  virtual ~CSearchRowSource() = default;
  virtual int GetRowCount() const = 0;
  // The first selected row, negative when none is selected.
  virtual int GetFirstSelectedRow() const = 0;
};

struct CSearchRecord;
// (record, condition index 0..3) -> above 0 when the row under test (record.row) satisfies the
// condition record.terms.conditions[index].
using CRowMatcher = std::function<int(const CSearchRecord& record, int condition)>;

// What one search works on, filled by the caller. The search works on its own copy of the
// search terms (lower-cased texts when the search is not case-sensitive), so the caller's stays
// as the person typed it.
struct CSearchRecord {
  CRowMatcher match;
  CFindTerms terms;
  const CSearchRowSource* list = nullptr;
  int row = -1;  // the row under test; the found row after a search that found one
};

// Row match of one row: the conditions are tested in order from the first and the test stops at
// the first inactive one; logic 0 needs every tested condition satisfied, logic 1 one of them;
// no row matches when no condition was tested.
bool MatchSearchRow(CSearchRecord* record);

// Lower-cases (ASCII only) the four condition texts of the record's search terms when it is not
// case-sensitive.
void FoldSearchTexts(CSearchRecord* record);

class CSearchListCtrl {
 public:
  // Results of FindWrapped beyond 1 and 0.
  static constexpr int kNoSelection = -1;
  static constexpr int kEmptyList = -2;

  // From the row after the first selected one (before it when upward), or from the first row
  // (the last when upward) with from-start; without a wrap. Upward with no selection and without
  // from-start starts at the last row. 1 found (record->row is the row), 0 none.
  int FindNext(CSearchRecord* record);
  // Every row once, from the row after the first selected one, round to the selected row itself;
  // ignores the direction flags. 1 found, 0 none, -1 no row selected, -2 empty list.
  int FindWrapped(CSearchRecord* record);

  // The same two searches under their other names.
  int Search(CSearchRecord* record) { return FindNext(record); }
  int SearchFromSelection(CSearchRecord* record) { return FindWrapped(record); }

  int GetStartRow() const { return m_start; }
  int GetStopRow() const { return m_stop; }
  int GetStep() const { return m_step; }

 private:
  int m_start = 0;
  int m_stop = 0;
  int m_step = 1;
};

// The rows of a wxListCtrl as a search row source. Main thread only; the control must outlive it.
class CListCtrlRows : public CSearchRowSource {
 public:
  explicit CListCtrlRows(const wxListCtrl* list) : m_list(list) {}
  int GetRowCount() const override;
  int GetFirstSelectedRow() const override;
  // The text of a cell as Windows-1252 bytes; empty outside the list.
  std::string GetCellText(int row, int column) const;

 private:
  const wxListCtrl* m_list;
};

}  // namespace qorn
