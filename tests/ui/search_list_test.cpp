/*
 * Checks the search through list rows, over an in-memory table in the earlier tests and a real
 * list control in the last one. A CSearchRecord carries the row source, the matcher and the terms
 * into the search and brings back the row that was found. Searcher sets up such a record with a
 * matcher that notes the rows it is asked about, so a test can compare the path taken as well as
 * the result. The selection of the row source decides where a search begins.
 */
#include "ui/search_list.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "foundation/text_helpers.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// Rows of plain text, one column per field, and a selection.
class TableRows : public CSearchRowSource {
 public:
  TableRows(std::vector<std::vector<std::string>> rows, int selected)
      : rows(std::move(rows)), selected(selected) {}
  int GetRowCount() const override { return static_cast<int>(rows.size()); }
  int GetFirstSelectedRow() const override { return selected; }

  std::vector<std::vector<std::string>> rows;
  // Open to change, so that a test can move the selection between two searches over the same
  // table.
  int selected;
};

// A search over a table whose matcher compares a field with the condition's text (substring;
// the field lower-cased unless the search is case-sensitive) and notes every row it tests.
struct Searcher {
  explicit Searcher(TableRows* table) {
    record.list = table;
    // The matcher holds this and the table by pointer, so a Searcher must not be copied or moved,
    // and the table must outlive it.
    record.match = [this, table](const CSearchRecord& r, int condition) {
      // Noting the row for condition 0 alone keeps a row from being listed twice when further
      // conditions are tested on it.
      if (condition == 0) visited.push_back(r.row);
      const CFindCondition& c = r.terms.conditions[condition];
      std::string field = table->rows[r.row][c.field];
      // Only the field is lowered here. The condition's text must arrive already lowered, which
      // the search does on the record's own terms.
      if (r.terms.caseSensitive == 0) field = ToLowerString(field);
      return field.find(c.text) != std::string::npos ? 1 : 0;
    };
    record.terms.AddField("Cognome");
    record.terms.AddField("Nome");
  }
  void Find(const std::string& text) { record.terms.conditions[0].text = text; }

  CSearchRecord record;
  std::vector<int> visited;
  CSearchListCtrl search;
};

// Rows 0 and 3 both contain "rossi", which lets the tests tell which of two hits comes first. A
// selection of -1 means that no row is selected.
TableRows FiveRows(int selected) {
  return TableRows({{"Rossi", "Mario"},
                    {"Bianchi", "Luca"},
                    {"Verdi", "Anna"},
                    {"Rossini", "Carla"},
                    {"Neri", "Paolo"}},
                   selected);
}

TEST(SearchList, WrappedSearchStartsAfterTheSelectionAndTestsItLast) {
  TableRows table = FiveRows(3);
  Searcher s(&table);
  s.Find("nessuno");
  // With five rows and row 3 selected, the search begins at row 4, wraps to 0 and ends on row 3
  // itself.
  EXPECT_EQ(s.search.FindWrapped(&s.record), 0);
  EXPECT_EQ(s.visited, (std::vector<int>{4, 0, 1, 2, 3}));

  s.visited.clear();
  s.Find("rossi");  // rows 0 and 3; the selected row 3 comes last
  EXPECT_EQ(s.search.FindWrapped(&s.record), 1);
  EXPECT_EQ(s.record.row, 0);
  EXPECT_EQ(s.visited, (std::vector<int>{4, 0}));

  table.selected = 0;
  s.Find("mario");  // only the selected row itself
  // Field 1 is the second column, where "Mario" stands in row 0.
  s.record.terms.conditions[0].field = 1;
  EXPECT_EQ(s.search.FindWrapped(&s.record), 1);
  EXPECT_EQ(s.record.row, 0);
}

TEST(SearchList, WrappedSearchResultCodesAndIgnoredFlags) {
  TableRows none = FiveRows(-1);
  Searcher a(&none);
  a.Find("rossi");
  // The wrapped search needs a selection to start from and gives up before any row is tested;
  // FindNext, in contrast, begins at one end of the list.
  EXPECT_EQ(a.search.FindWrapped(&a.record), CSearchListCtrl::kNoSelection);
  EXPECT_TRUE(a.visited.empty());

  TableRows empty({}, 0);  // a selection left over from rows that have gone
  Searcher b(&empty);
  b.Find("rossi");
  EXPECT_EQ(b.search.FindWrapped(&b.record), CSearchListCtrl::kEmptyList);

  TableRows table = FiveRows(1);
  Searcher c(&table);
  c.Find("x");
  // Both flags are set, yet the rows are still visited downward from the one after the selection:
  // 2, 3, 4, then 0 and 1.
  c.record.terms.upward = 1;
  c.record.terms.fromStart = 1;
  EXPECT_EQ(c.search.SearchFromSelection(&c.record), 0);
  EXPECT_EQ(c.visited, (std::vector<int>{2, 3, 4, 0, 1}));
}

TEST(SearchList, FindNextStartRowsAndDirections) {
  struct Case {
    int selected;
    int upward;
    int fromStart;
    std::vector<int> visited;
  };
  // Without fromStart the first row is the selection plus or minus one: selected 3 going up gives
  // 2, 1, 0. With fromStart, or with no selection, it is the end of the list the search moves away
  // from. A selection on the last row in the direction of travel, or beyond the table like 9,
  // leaves nothing to test.
  const std::vector<Case> cases = {
      {1, 0, 0, {2, 3, 4}},
      {3, 1, 0, {2, 1, 0}},
      {2, 0, 1, {0, 1, 2, 3, 4}},
      {2, 1, 1, {4, 3, 2, 1, 0}},
      {-1, 0, 0, {0, 1, 2, 3, 4}},
      {-1, 1, 0, {4, 3, 2, 1, 0}},
      {4, 0, 0, {}},
      {0, 1, 0, {}},
      {9, 0, 0, {}},
  };
  for (const Case& c : cases) {
    TableRows table = FiveRows(c.selected);
    Searcher s(&table);
    // No row holds this text, so the search cannot stop early and the whole path is recorded.
    s.Find("nessuno");
    s.record.terms.upward = c.upward;
    s.record.terms.fromStart = c.fromStart;
    EXPECT_EQ(s.search.FindNext(&s.record), 0);
    EXPECT_EQ(s.visited, c.visited)
        << "selected " << c.selected << " upward " << c.upward << " from start " << c.fromStart;
    EXPECT_EQ(s.search.GetStep(), c.upward ? -1 : 1);
    // The stop row lies one past the last row tested: 5 going down through five rows, -1 going up.
    EXPECT_EQ(s.search.GetStopRow(), c.upward ? -1 : 5);
  }
  TableRows table = FiveRows(0);
  Searcher s(&table);
  s.Find("rossi");
  // Row 0 matches too, but it is the selected row, so the search passes on to "Rossini" in row 3.
  EXPECT_EQ(s.search.Search(&s.record), 1);  // the next one after the selection
  EXPECT_EQ(s.record.row, 3);
}

TEST(SearchList, TextsAreFoldedOnTheSearchCopyUnlessCaseSensitive) {
  TableRows table = FiveRows(-1);
  CFindTerms terms;
  terms.conditions[0].text = "ROSSI";
  terms.conditions[1].text = "Ma\xC0";  // only ASCII letters change
  {
    Searcher s(&table);
    // The terms are copied into the record, and the folding is done on that copy.
    s.record.terms = terms;
    EXPECT_EQ(s.search.FindNext(&s.record), 1);
    EXPECT_EQ(s.record.row, 0);
    EXPECT_EQ(s.record.terms.conditions[0].text, "rossi");
    EXPECT_EQ(s.record.terms.conditions[1].text, "ma\xC0");
    EXPECT_EQ(terms.conditions[0].text, "ROSSI");  // the caller's own stays as typed
  }
  {
    Searcher s(&table);
    s.record.terms = terms;
    s.record.terms.caseSensitive = 1;
    EXPECT_EQ(s.search.FindNext(&s.record), 0);  // "Rossi" does not hold "ROSSI"
    EXPECT_EQ(s.record.terms.conditions[0].text, "ROSSI");
  }
}

TEST(SearchList, RowMatchLogicAndTheFirstInactiveConditionEndsIt) {
  struct Case {
    std::vector<bool> active;  // conditions 1..4
    std::vector<int> results;  // what the matcher answers per condition
    int logic;
    bool matches;
    int tested;
  };
  // Logic 0 wants a positive answer from each condition before the first inactive one, logic 1
  // from at least one of them. In the second case the answers 1 and 0 fail under logic 0, and the
  // later 1s do not count because condition 3 is inactive. With the first condition inactive the
  // row fails under either logic, although nothing has refused it.
  const std::vector<Case> cases = {
      {{true, true, false, true}, {1, 1, 0, 0}, 0, true, 2},  // condition 4 never tested
      {{true, true, false, true}, {1, 0, 1, 1}, 0, false, 2},
      {{true, true, false, true}, {0, 1, 0, 0}, 1, true, 2},
      {{true, true, true, true}, {0, 0, 0, 5}, 1, true, 4},
      {{true, true, true, true}, {0, -1, 0, 0}, 1, false, 4},  // only above 0 counts
      {{true, true, true, true}, {2, 1, 3, 1}, 0, true, 4},
      {{false, true, true, true}, {1, 1, 1, 1}, 0, false, 0},  // nothing tested
      {{false, true, true, true}, {1, 1, 1, 1}, 1, false, 0},
  };
  for (const Case& c : cases) {
    TableRows table = FiveRows(-1);
    CSearchRecord record;
    record.list = &table;
    record.row = 2;
    // Both vectors of a case are indexed unchecked, so each needs an entry for every one of the
    // kFindConditions conditions.
    for (int i = 0; i < kFindConditions; ++i) record.terms.conditions[i].active = c.active[i];
    record.terms.logic = c.logic;
    int tested = 0;
    record.match = [&](const CSearchRecord& r, int condition) {
      EXPECT_EQ(r.row, 2);
      ++tested;
      return c.results[condition];
    };
    EXPECT_EQ(MatchSearchRow(&record), c.matches);
    EXPECT_EQ(tested, c.tested);
  }
  // Calling an empty matcher would be an error, so a record without one simply matches no row.
  CSearchRecord noMatcher;
  EXPECT_FALSE(MatchSearchRow(&noMatcher));
}

TEST(SearchList, ListControlRowsFeedTheSearch) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, ToWx("Ricerca"));
  // Columns exist only in report mode.
  auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  list->AppendColumn(ToWx("Cognome"));
  list->AppendColumn(ToWx("Citt\xE0"));
  const char* rows[][2] = {{"Rossi", "Forl\xEC"}, {"Bianchi", "Roma"}, {"Verdi", "Forl\xEC"}};
  for (long i = 0; i < 3; ++i) {
    list->InsertItem(i, ToWx(rows[i][0]));
    list->SetItem(i, 1, ToWx(rows[i][1]));
  }
  // The source reads the control at each call, so the selection made further down is seen without
  // building it again.
  CListCtrlRows source(list);
  EXPECT_EQ(source.GetRowCount(), 3);
  EXPECT_EQ(source.GetFirstSelectedRow(), -1);
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_EQ(source.GetFirstSelectedRow(), 1);
  EXPECT_EQ(source.GetCellText(2, 1), "Forl\xEC");
  // A row or column past the end reads as empty text.
  EXPECT_EQ(source.GetCellText(3, 0), "");
  EXPECT_EQ(source.GetCellText(0, 2), "");

  CSearchRecord record;
  record.list = &source;
  record.terms.conditions[0].field = 1;
  // Folding turns the ASCII letters to lower case and leaves the byte \xEC alone, so the text
  // becomes equal to the folded cell.
  record.terms.conditions[0].text = "FORL\xEC";
  record.match = [&source](const CSearchRecord& r, int condition) {
    const CFindCondition& c = r.terms.conditions[condition];
    return ToLowerString(source.GetCellText(r.row, c.field)) == c.text ? 1 : 0;
  };
  CSearchListCtrl search;
  // Row 1 is selected, so row 2 is tested first and found, although row 0 holds the same town.
  EXPECT_EQ(search.FindWrapped(&record), 1);
  EXPECT_EQ(record.row, 2);
  frame->Destroy();
}

}  // namespace
}  // namespace qorn
