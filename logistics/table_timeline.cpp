/*
 * Files matches by table and answers questions about them by table, day and time window. During
 * the walk the hooks number groups and matches and pass each match to AddMatch, which files it or
 * counts it as unassigned. IndexTables must follow, because it sorts the entries and builds the
 * table list that the positions refer to. GetSegments then cuts a window through an interval tree,
 * while CollectMatches filters the entries directly. Rebuild refiles entries after tables have
 * changed, but leaves sorting and indexing to the caller.
 */
#include "logistics/table_timeline.h"

#include <algorithm>

#include "foundation/dates.h"
#include "logistics/interval_tree.h"
#include "model/match.h"
#include "model/tournament.h"

namespace qorn {

CTableTimeLine::CTableTimeLine() { GetDayRange(&m_minDay, &m_maxDay); }

CTableTimeLine::~CTableTimeLine() = default;

// Phase kind and competition are read from the state of the walk, so the call belongs inside it.
// Table 0 means that no table is assigned. A day enters the day set only through a match that is
// filed.
void CTableTimeLine::AddMatch(CTMatch* match, int group, int matchIndex) {
  if (match == nullptr) return;
  const int day = match->GetDay();
  const int start = match->GetStartSecond();
  if (day >= m_minDay && day <= m_maxDay && start >= 0 && start < 86400 && match->GetTable() != 0) {
    m_tables[match->GetTable()].push_back({match, GetPhaseKind(), group, matchIndex, GetGara()});
    m_days.insert(day);
  } else {
    ++m_unassigned;
  }
}

void CTableTimeLine::IndexTables() {
  m_tableList.clear();
  m_tableIndex.clear();
  // The map iterates in ascending table order, so the list comes out sorted and the index is its
  // inverse: with tables 3, 5 and 8, position 1 is table 5 and table 5 has index 1.
  for (auto& [table, entries] : m_tables) {
    // The stable sort leaves matches that compare equal in the order of the walk.
    std::stable_sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) {
      return CompareMatchTimes(a.match, b.match) < 0;
    });
    m_tableIndex[table] = static_cast<int>(m_tableList.size());
    m_tableList.push_back(table);
  }
}

int CTableTimeLine::GetTableAt(int index) const {
  if (index < 0 || index >= GetTableCount()) return 0;
  return m_tableList[static_cast<size_t>(index)];
}

int CTableTimeLine::IndexOfTable(int table) const {
  auto it = m_tableIndex.find(table);
  return it == m_tableIndex.end() ? -1 : it->second;
}

void CTableTimeLine::GetDays(std::vector<int>& out) const {
  out.assign(m_days.begin(), m_days.end());
}

const std::vector<CTableTimeLine::CEntry>& CTableTimeLine::GetEntries(int table) const {
  // A shared empty list, so that a reference can be returned for an unknown table too.
  static const std::vector<CEntry> kNone;
  auto it = m_tables.find(table);
  return it == m_tables.end() ? kNone : it->second;
}

int CTableTimeLine::GetSegments(int day, int from, int to, int table,
                                std::vector<CSegment>& out) const {
  out.clear();
  CIntervalTree tree;
  // An empty window would leave the tree on its default range: the whole day.
  if (tree.Reset(from, to) == 0) return 0;
  const std::vector<CEntry>& entries = GetEntries(table);
  for (size_t i = 0; i < entries.size(); ++i) {
    const CTMatch* match = entries[i].match;
    if (match == nullptr || match->GetDay() != day) continue;
    const long long s = match->GetStartSecond();
    // Added as long long, so a large duration cannot overflow before the end is clipped to the
    // window.
    const long long e = s + match->GetDuration();
    if (e >= from && s < to) {
      // The interval is clipped to the window and carries the entry's position as its data. With a
      // window of 28800 to 51300, a match from 50400 to 52200 is stored as 50400 to 51300.
      tree.Insert(static_cast<int>(std::max<long long>(from, s)),
                  static_cast<int>(std::min<long long>(e, to)), static_cast<int>(i));
    }
  }
  std::vector<CIntervalTree::CSegment> segments;
  tree.GetSegments(segments);
  for (const CIntervalTree::CSegment& segment : segments) {
    CSegment record;
    record.start = segment.start;
    record.length = segment.end - segment.start;
    // The positions stored in the tree are turned back into copies of the entries, so the result
    // does not depend on this table's list afterwards.
    for (int i : segment.data) record.entries.push_back(entries[static_cast<size_t>(i)]);
    out.push_back(std::move(record));
  }
  return 1;
}

int CTableTimeLine::CollectMatches(std::vector<CEntry>& out, int day, const CGara* gara,
                                   int phaseKind, int group, int matchIndex) const {
  out.clear();
  for (const auto& [table, entries] : m_tables) {
    for (const CEntry& entry : entries) {
      if (entry.match == nullptr) continue;
      // A match whose day is zero or negative passes for whichever day is asked.
      if (entry.match->GetDay() != day && entry.match->GetDay() > 0) continue;
      // Each filter counts only if the one before it is set: without a competition, kind, group
      // and index are ignored. Kind 1, group 2 and index -1 take every match of group 2 in that
      // competition's group phase.
      const bool wanted = gara == nullptr ||
                          (entry.gara == gara &&
                           (phaseKind == -1 ||
                            (entry.phaseKind == phaseKind &&
                             (group < 0 || (entry.group == group &&
                                            (matchIndex < 0 || entry.matchIndex == matchIndex))))));
      if (wanted) out.push_back(entry);
    }
  }
  return static_cast<int>(out.size());
}

// Collects into a new map, as the old one is being iterated. Entries arrive in the order of their
// old tables: one moved from table 3 to table 5 lands ahead of those already on 5, even if it
// starts later. IndexTables restores time order and brings the table list up to date.
void CTableTimeLine::Rebuild() {
  std::map<int, std::vector<CEntry>> filed;
  for (auto& [table, entries] : m_tables) {
    for (CEntry& entry : entries) {
      const int current = entry.match != nullptr ? entry.match->GetTable() : table;
      filed[current].push_back(entry);
    }
  }
  m_tables = std::move(filed);
}

// The valid day range is kept, so the timeline can be filled again straight away.
void CTableTimeLine::Clear() {
  m_tables.clear();
  m_days.clear();
  m_tableList.clear();
  m_tableIndex.clear();
  m_groupCounter = 0;
  m_matchCounter = 0;
  m_unassigned = 0;
}

// ---- Walk hooks ----

int CTableTimeLine::FilterGara(CGara*) {
  // Numbering starts again at 0 for each competition.
  m_groupCounter = 0;
  m_matchCounter = 0;
  return 1;
}

int CTableTimeLine::EnterGroup(CGroupedMatches*) {
  m_matchCounter = 0;
  return 1;
}

int CTableTimeLine::VisitGroupMatch(CTMatch* match) {
  AddMatch(match, m_groupCounter, m_matchCounter);
  // Counts matches that were not filed too, so the index is the place within the group: if the
  // second match has no table, the third still gets 2.
  ++m_matchCounter;
  return 1;
}

int CTableTimeLine::LeaveGroup(CGroupedMatches*) {
  ++m_groupCounter;
  m_matchCounter = 0;
  return 1;
}

// Knock-out entries use the round and index given by the walk instead of the counters. A node
// without a match is ignored by AddMatch.
int CTableTimeLine::VisitTreeNode(int round, int index, CGTree* node) {
  if (GetPhase() != nullptr && node != nullptr) {
    AddMatch(GetPhase()->GetNodeMatch(node), round, index);
  }
  return 1;
}

int CTableTimeLine::EnterTopXStage(CGroupedMatches*) {
  m_groupCounter = 0;
  m_matchCounter = 0;
  return 1;
}

// The stage comes from the walk, but the match index is counted here from 0 within the stage; the
// walk's own index is not used.
int CTableTimeLine::VisitTopXMatch(int stage, int, CTMatch* match) {
  AddMatch(match, stage, m_matchCounter);
  ++m_matchCounter;
  return 1;
}

int CTableTimeLine::LeaveTopXStage(CGroupedMatches*) {
  ++m_groupCounter;
  m_matchCounter = 0;
  return 1;
}

}  // namespace qorn
