/*
 * Searches the rows of a list for one that meets the conditions of a search record, either in one
 * direction to the end or once around from the selection. Both searches write each row they try
 * into the record and let the record's match function judge it, so after a hit record->row is the
 * row found. The list is reached through a small row interface, which CListCtrlRows provides for a
 * wxListCtrl.
 */
#include "ui/search_list.h"

#include <wx/listctrl.h>

#include "foundation/text_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

bool MatchSearchRow(CSearchRecord* record) {
  if (record == nullptr || !record->match) return false;
  int tested = 0;
  int satisfied = 0;
  for (int i = 0; i < kFindConditions; ++i) {
    // The first inactive condition ends the test: with 0 and 2 active but 1 not, only 0 counts.
    if (!record->terms.conditions[i].active) break;
    ++tested;
    if (record->match(*record, i) > 0) ++satisfied;
  }
  if (tested == 0) return false;
  if (record->terms.logic == CFindTerms::kLogicAll) return satisfied == tested;
  return satisfied > 0;
}

void FoldSearchTexts(CSearchRecord* record) {
  if (record == nullptr || record->terms.caseSensitive != 0) return;
  // The record itself is changed, and its texts stay lowered after the search.
  for (CFindCondition& c : record->terms.conditions) c.text = CStringEx(c.text).ToLower();
}

int CSearchListCtrl::FindNext(CSearchRecord* record) {
  if (record == nullptr || record->list == nullptr) return 0;
  const int n = record->list->GetRowCount();
  const int s = record->list->GetFirstSelectedRow();
  const bool upward = record->terms.upward != 0;
  m_step = upward ? -1 : 1;
  if (record->terms.fromStart != 0) {
    m_start = upward ? n - 1 : 0;
  } else if (s < 0) {
    m_start = upward ? n - 1 : 0;  // no selection: from the end the search moves away from
  } else {
    // With 5 rows and row 4 selected, a downward search starts at 5, which is also the stop, so
    // nothing is tried.
    m_start = s + m_step;
  }
  m_stop = upward ? -1 : n;
  FoldSearchTexts(record);
  for (int row = m_start; row != m_stop; row += m_step) {
    if (row < 0 || row >= n) break;  // never a row outside the list
    record->row = row;
    if (MatchSearchRow(record)) return 1;
  }
  return 0;
}

int CSearchListCtrl::FindWrapped(CSearchRecord* record) {
  if (record == nullptr || record->list == nullptr) return 0;
  const int n = record->list->GetRowCount();
  const int s = record->list->GetFirstSelectedRow();
  // An empty list without a selection gives kNoSelection, as this comes before the row count.
  if (s < 0) return kNoSelection;
  if (n < 1) return kEmptyList;
  FoldSearchTexts(record);
  m_step = 1;
  m_start = (s + 1) % n;
  m_stop = s % n;
  for (int i = 0; i < n; ++i) {
    // With 5 rows and row 3 selected the order is 4, 0, 1, 2, 3: the selected row comes last and
    // can itself be the hit. The wider type keeps the sum from overflowing.
    record->row = static_cast<int>((static_cast<long long>(s) + i + 1) % n);
    if (MatchSearchRow(record)) return 1;
  }
  return 0;
}

int CListCtrlRows::GetRowCount() const { return m_list != nullptr ? m_list->GetItemCount() : 0; }

int CListCtrlRows::GetFirstSelectedRow() const {
  if (m_list == nullptr) return -1;
  return static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

std::string CListCtrlRows::GetCellText(int row, int column) const {
  if (m_list == nullptr || row < 0 || row >= m_list->GetItemCount() || column < 0 ||
      column >= m_list->GetColumnCount()) {
    return std::string();
  }
  return FromWx(m_list->GetItemText(row, column));
}

}  // namespace qorn
