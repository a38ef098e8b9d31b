// CTableTimeLine: the matches of the whole meeting filed by table, for the tables/times chart.
// It walks the meeting once as a CDataExtractor and files every match that has a table, a valid
// day and a start time under its table; for one table, day and time window it then gives the
// stretches during which the table is free, holds one match or holds overlapping matches. The
// entries point at the document's own matches: the chart's shift commands change them directly.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CTMatch;

class CTableTimeLine : public CDataExtractor {
 public:
  // One recorded match.
  struct CEntry {
    CTMatch* match = nullptr;
    int phaseKind = 0;   // 1 groups, 2 knock-out, 3 Top X
    int group = 0;       // group of the competition, knock-out round (0 final) or Top X stage
    int matchIndex = 0;  // inside the group, round or stage
    CGara* gara = nullptr;
  };
  // A stretch of a window: its start, its length in seconds and the matches covering it.
  struct CSegment {
    int start = 0;
    int length = 0;
    std::vector<CEntry> entries;
  };

  // Empty; the valid day range is that of the program's accepted dates.
  CTableTimeLine();
  ~CTableTimeLine() override;

  // Files the match under its table when it has a table, a day in the valid range and a start
  // in 0..86399; otherwise counts it as unassigned. A null match is ignored.
  void AddMatch(CTMatch* match, int group, int matchIndex);
  // Sorts each table's entries by time and builds the ascending table list and its index. Call
  // after the walk (CDataExtractor::Extract).
  void IndexTables();

  bool IsEmpty() const { return m_tableList.empty(); }
  int GetTableCount() const { return static_cast<int>(m_tableList.size()); }
  // 0 when out of range.
  int GetTableAt(int index) const;
  // -1 when the table is not in the list.
  int IndexOfTable(int table) const;
  void GetDays(std::vector<int>& out) const;
  int GetUnassignedCount() const { return m_unassigned; }
  // The entries filed under a table (none for an unknown table).
  const std::vector<CEntry>& GetEntries(int table) const;

  // The segments of [from, to) of the day for the table, in time order: 1; 0 (out empty) when
  // the window is empty.
  int GetSegments(int day, int from, int to, int table, std::vector<CSegment>& out) const;
  // Appends to out (emptied first) the entries, table by table, of the day (or with no positive
  // day) that match the filter: competition null for all, else that competition and phase kind
  // -1 for all, else that kind and group < 0 for all, else that group and index < 0 for all,
  // else that match index. The number appended.
  int CollectMatches(std::vector<CEntry>& out, int day, const CGara* gara, int phaseKind, int group,
                     int matchIndex) const;
  // Files every entry again under its match's current table (the table list, its index and the
  // day set stay as they were).
  void Rebuild();
  // Empties the timeline and resets the walk counters.
  void Clear();

  // Walk hooks.
  int FilterGara(CGara* gara) override;
  int EnterGroup(CGroupedMatches* group) override;
  int VisitGroupMatch(CTMatch* match) override;
  int LeaveGroup(CGroupedMatches* group) override;
  int VisitTreeNode(int round, int index, CGTree* node) override;
  int EnterTopXStage(CGroupedMatches* stage) override;
  int VisitTopXMatch(int stage, int index, CTMatch* match) override;
  int LeaveTopXStage(CGroupedMatches* stage) override;

 private:
  std::map<int, std::vector<CEntry>> m_tables;
  std::set<int> m_days;
  std::vector<int> m_tableList;
  std::map<int, int> m_tableIndex;
  int m_groupCounter = 0;
  int m_matchCounter = 0;
  int m_unassigned = 0;
  int m_minDay = 0;
  int m_maxDay = 0;
};

}  // namespace qorn
