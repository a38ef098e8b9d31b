/*
 * Decides which match of a day each participant is told about, and keeps an editable tree of the
 * notification words. The first half gathers matches by day, then sorts each day's list and marks
 * the words of the matches themselves. The second half copies the words of a meeting and the
 * objects under it into a flat list of nodes linked by parent index. Clicks change only those
 * copies until Apply writes them back, so the meeting's objects must outlive the tree.
 */
#include "hub/notifications.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "engines/tree_table.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/prompter.h"

namespace qorn {

// ---------------------------------------------------------------------------------------------
// The day rule.

namespace {

// One match of a participant on the day being assigned.
struct CDayEntry {
  int32_t start = 0;
  size_t position = 0;  // of the match in the sorted day list
  int side = 0;
};

}  // namespace

void AssignDayNotifications(std::vector<CTMatch*>& matches) {
  std::stable_sort(matches.begin(), matches.end(), [](const CTMatch* a, const CTMatch* b) {
    return a->GetStartSecond() < b->GetStartSecond();
  });
  // Every empty side counts as one participant more, which all empty sides share (the null key).
  std::map<const CMember*, std::vector<CDayEntry>> entries;
  for (size_t i = 0; i < matches.size(); ++i) {
    CTMatch* match = matches[i];
    for (int side = 0; side < 2; ++side) {
      entries[match->GetParticipant(side)].push_back(CDayEntry{match->GetStartSecond(), i, side});
    }
    // Resetting here, before the second loop marks anything, matters because one match can be the
    // first for both participants: a reset while marking would drop the side marked before it.
    match->NotifyFlags().Reset();
  }
  for (const auto& [participant, list] : entries) {
    // The earliest start; among equal starts the entry appended first.
    const CDayEntry* first = &list.front();
    for (const CDayEntry& e : list) {
      if (e.start < first->start) first = &e;
    }
    // With A against B at 36000, A against C at 39600 and B against C at 43200, A and B both mark
    // the first match, C marks side 1 of the second, and the third stays unassigned.
    CNotifyFlags& word = matches[first->position]->NotifyFlags();
    word.SetAssigned(true);
    word.MarkSide(first->side);
  }
  for (CTMatch* match : matches) match->NotifyFlags().ClearSidesIfUnassigned();
}

int CDayMatchNotifier::Add(CTMatch* match) {
  if (match == nullptr || match->GetDay() <= 0 || match->GetStartSecond() < 0) return 0;
  // Only the pointer is kept, and nothing looks for duplicates, so a match added twice is also
  // counted twice.
  m_days[match->GetDay()].push_back(match);
  return 1;
}

void CDayMatchNotifier::Assign() {
  for (auto& [day, matches] : m_days) AssignDayNotifications(matches);
}

int CDayMatchNotifier::GetMatchCount() const {
  int count = 0;
  for (const auto& [day, matches] : m_days) count += static_cast<int>(matches.size());
  return count;
}

void InstallMatchNotifier() {
  // Each call of the factory makes a notifier with empty day lists, so matches gathered for one
  // assignment do not mix with those of another.
  SetMatchNotifierFactory([] { return std::make_unique<CDayMatchNotifier>(); });
}

// ---------------------------------------------------------------------------------------------
// The overview's rules.

int CNotifyOverviewRules::Add(CNotifyNode node) {
  // The working copy is taken once, here, so later changes to the live word do not show in the
  // tree. Callers keep the returned index, not a reference, because the next push_back may move
  // the nodes.
  if (node.live != nullptr) node.copy = *node.live;
  m_nodes.push_back(std::move(node));
  return static_cast<int>(m_nodes.size()) - 1;
}

void CNotifyOverviewRules::AddMatches(int parent, const std::vector<CTMatch*>& matches) {
  for (CTMatch* match : matches) {
    if (match == nullptr || match->GetParticipant(0) == nullptr ||
        match->GetParticipant(1) == nullptr) {
      continue;
    }
    CNotifyNode item;
    item.kind = CNotifyNode::kMatch;
    item.label = StringFormat("Match #%d", static_cast<int>(match->GetNumber()));
    item.parent = parent;
    item.live = &match->NotifyFlags();
    item.match = match;
    // The match item and its two sides must stay adjacent and in this order, since Click finds the
    // match by position: with the match at 7 the sides are 8 and 9, and both 8 - 1 - 0 and 9 - 1 -
    // 1 lead back to 7.
    const int matchIndex = Add(std::move(item));
    for (int side = 0; side < 2; ++side) {
      CNotifyNode sideItem;
      sideItem.kind = CNotifyNode::kSide;
      sideItem.label = StringFormat("#%d: %s", side + 1,
                                    match->GetParticipant(side)->GetFullDisplayName().c_str());
      // A side keeps live null: its state is a bit in the match's copy, so Add copies nothing and
      // Apply passes it over.
      sideItem.parent = matchIndex;
      sideItem.match = match;
      sideItem.side = side;
      Add(std::move(sideItem));
    }
  }
}

void CNotifyOverviewRules::SetMeeting(CManifestazione* meeting) {
  m_nodes.clear();
  if (meeting == nullptr) return;
  CNotifyNode root;
  root.kind = CNotifyNode::kMeeting;
  root.label = meeting->GetFullTitle();
  root.live = &meeting->NotifyFlags();
  const int rootIndex = Add(std::move(root));

  CGare& gare = meeting->Gare();
  for (int g = 0; g < gare.Count(); ++g) {
    CGara* gara = gare.GetAt(g);
    if (gara == nullptr) continue;
    CNotifyNode item;
    item.kind = CNotifyNode::kGara;
    item.label = gara->GetFullName();
    item.parent = rootIndex;
    item.live = &gara->NotifyFlags();
    const int garaIndex = Add(std::move(item));

    CTournament* phase = gara->GetTournament();
    if (phase == nullptr) continue;
    int formula = 0, topKind = 0, count = 0;
    gara->GetFormula(&formula, &topKind, &count);
    // Groups: the single group, or the groups of a competition still in its group phase.
    const bool groups = formula == kFormulaSingleGroup ||
                        (formula == kFormulaCombined && phase->GetCurrentPhase() == 1);
    // Draw sheets: a knock-out, or groups followed by a knock-out once in the knock-out.
    const bool sheets = formula == kFormulaKnockOut ||
                        (formula == kFormulaCombined && phase->GetCurrentPhase() == 2);
    // A combined competition in a phase other than 1 or 2 takes neither branch and shows no
    // children.
    if (groups) {
      const int n = formula == kFormulaSingleGroup ? 1 : phase->GetGroupCount();
      for (int i = 0; i < n; ++i) {
        CGroupedMatches* group = phase->GetGroup(i);
        // A missing group is skipped but its number is not reused: with the second of three
        // missing, the labels are Girone #1 and Girone #3.
        if (group == nullptr) continue;
        CNotifyNode groupItem;
        groupItem.kind = CNotifyNode::kGroup;
        groupItem.label = formula == kFormulaSingleGroup ? std::string("Girone unico")
                                                         : StringFormat("Girone #%d", i + 1);
        groupItem.parent = garaIndex;
        groupItem.live = &group->NotifyFlags();
        const int groupIndex = Add(std::move(groupItem));
        std::vector<CTMatch*> matches;
        for (CTMatch& m : group->GetMatchVector()) matches.push_back(&m);
        AddMatches(groupIndex, matches);
      }
    } else if (sheets) {
      for (int i = 0; i < phase->GetSheetCount(); ++i) {
        CTreeTable* sheet = phase->GetSheet(i);
        if (sheet == nullptr) continue;
        CNotifyNode sheetItem;
        sheetItem.kind = CNotifyNode::kSheet;
        sheetItem.label = StringFormat("Tab. #%d", i + 1);
        sheetItem.parent = garaIndex;
        sheetItem.live = &sheet->NotifyFlags();
        const int sheetIndex = Add(std::move(sheetItem));
        std::vector<CTMatch*> matches;
        sheet->CollectMatches(matches);
        AddMatches(sheetIndex, matches);
      }
    }
    // The Top X formats show no children.
  }
}

bool CNotifyOverviewRules::IsChecked(int index) const {
  if (index < 0 || index >= GetNodeCount()) return false;
  const CNotifyNode& node = m_nodes[static_cast<size_t>(index)];
  if (node.kind != CNotifyNode::kSide) return node.copy.IsAssigned();
  // The match's own box gates its sides: a side bit can be on while the side shows unchecked
  // because the match's copy is not assigned.
  const CNotifyNode& match = m_nodes[static_cast<size_t>(node.parent)];
  return match.copy.IsAssigned() && match.copy.IsSideOn(node.side);
}

bool CNotifyOverviewRules::Click(int index, bool checked) {
  if (index < 0 || index >= GetNodeCount()) {
    ShowMessage(StringFormat(kNotifyIndexOutOfBounds, index, GetNodeCount()));
    return false;
  }
  CNotifyNode& node = m_nodes[static_cast<size_t>(index)];
  if (node.kind != CNotifyNode::kSide) {
    node.copy.SetAssigned(checked);
    return true;
  }
  // The match is one item up for the first side, two for the second.
  const int up = index - 1 - node.side;
  if (node.side < 0 || node.side > 1 || up < 0) {
    ShowMessage(kNotifyInternalError1);
    return false;
  }
  CNotifyNode& match = m_nodes[static_cast<size_t>(up)];
  if (match.kind != CNotifyNode::kMatch) {
    ShowMessage(kNotifyInternalError2);
    return false;
  }
  // For a side, checked is ignored and the bit is flipped from its present state, so under an
  // unassigned match the bit changes while the box still reads unchecked.
  if (match.copy.IsSideOn(node.side)) {
    match.copy.ClearSide(node.side);
  } else {
    match.copy.MarkSide(node.side);
  }
  return true;
}

void CNotifyOverviewRules::RunAssignCommand() const { ShowMessage(kNotifyUseGroupsMenu); }

void CNotifyOverviewRules::Apply() {
  for (CNotifyNode& node : m_nodes) {
    // The whole word is replaced, so marks set by a day rule run between SetMeeting and Apply
    // would be overwritten by the older copies.
    if (node.kind != CNotifyNode::kSide && node.live != nullptr) *node.live = node.copy;
  }
}

}  // namespace qorn
