// Draw placement of a sheet: the non-seeded entrants are moved among the non-seeded places so
// that players of the same region, province, club or previous-phase group meet as late as
// possible (CGenlElimSearch), the marked entrants leave the first round, the layout is checked
// and the first-round matches are set up.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/genl_elim_search.h"
#include "engines/tree_table.h"
#include "foundation/log_sink.h"
#include "model/member.h"

namespace qorn {
namespace {

// Separation weights (region, province, club, previous-phase group) of each weight set.
std::vector<int32_t> WeightsOfSet(int weightSet) {
  switch (weightSet) {
    case 1:
      return {5, 50, 500, 1};
    case 2:
      return {1, 10, 100, 1000};
    default:
      return {1, 10, 100};
  }
}

std::string NameOf(const CMember* member) {
  return member != nullptr ? member->GetDisplayName(false) : std::string("(null)");
}

// Fills an entry from a member (see CTreeTable::BuildSearchEntry); the number of persons the
// member's keys describe (2 for a pair), 0 for an empty place.
int FillSearchEntry(const CTreeTable& sheet, CElimSearchEntry& entry, CMember* member,
                    int weightSet, int constraintMask) {
  entry = CElimSearchEntry();
  if (member == nullptr) {
    entry.empty = 1;
    return 0;
  }
  entry.member = member;
  // Per person: nationality, region, club, province; a player from abroad already has the
  // nation in place of the region (and province 0).
  SeparationKeys k{};
  const int persons = member->GetSeparationKeys(k);
  entry.keys = {k[1], k[3], k[2], 0};
  if (persons == 2) entry.keys2 = {k[5], k[7], k[6], 0};
  const CDrawEntrantInfo* info = sheet.FindEntrantInfo(member);
  if (weightSet == 1 || weightSet == 2) {
    const int32_t group = info != nullptr ? info->previousGroup : -1;
    entry.keys[3] = group;
    entry.keys2[3] = group;
  }
  for (size_t i = 0; i < static_cast<size_t>(kElimSearchKeys); ++i) {
    if ((constraintMask & (1 << i)) != 0) {
      entry.keys[i] = 0;
      entry.keys2[i] = 0;
    }
  }
  entry.seeded = info != nullptr ? info->seeded : 0;
  return persons;
}

}  // namespace

void CTreeTable::SetKeyWeights(const std::vector<int32_t>& weights) {
  if (weights.size() > static_cast<size_t>(kElimSearchKeys)) {
    throw std::invalid_argument("bad arguments");
  }
  SetElimSearchWeights(weights.data(), static_cast<int>(weights.size()));
}

void CTreeTable::BuildSearchEntry(CElimSearchEntry& entry, CMember* member, int weightSet,
                                  int constraintMask) const {
  const int persons = FillSearchEntry(*this, entry, member, weightSet, constraintMask);
  if (member != nullptr) SetElimSearchTwoPersons(persons == 2);
}

int CTreeTable::CountWrongSides() const {
  int wrong = 0;
  for (size_t i = 0; i < m_slots.size(); ++i) {
    const CGTree* slot = m_slots[i];
    if (slot == nullptr || slot->GetEntrant() == nullptr) continue;
    const int32_t half = GetEntrantHalf(slot->GetEntrant());
    if (half == slot->GetSide()) continue;
    ++wrong;
    LogMessage(kLogDetail, "[%d] WRONG SIDE: %d %s", static_cast<int>(i), half,
               NameOf(slot->GetEntrant()).c_str());
  }
  return wrong;
}

int CTreeTable::PlaceEntrants(int maxHalfImbalance, int weightSet, bool quick, int constraintMask) {
  if (!IsCreated()) return -1;
  // The weights and the two-persons flag are process-wide values; the search works on its own
  // copy of them.
  const std::vector<int32_t> weights = WeightsOfSet(weightSet);
  SetKeyWeights(weights);
  std::vector<CElimSearchEntry> entries;
  entries.reserve(m_slots.size());
  // The two-persons flag follows the last entrant built (a pair or not).
  CElimSearchContext context;
  context.weights.fill(0);
  std::copy(weights.begin(), weights.end(), context.weights.begin());
  context.keyCount = static_cast<int32_t>(weights.size());
  context.twoPersons = GetElimSearchContext().twoPersons;
  for (const CGTree* slot : m_slots) {
    CMember* member = slot != nullptr ? slot->GetEntrant() : nullptr;
    CElimSearchEntry entry;
    const int persons = FillSearchEntry(*this, entry, member, weightSet, constraintMask);
    if (member != nullptr) {
      context.twoPersons = persons == 2;
      if (HasSides()) entry.half = GetEntrantHalf(member);
    }
    entries.push_back(entry);
  }
  SetElimSearchTwoPersons(context.twoPersons);

  CGaugedGenlElimSearch search(context);
  if (quick) search.SetQuickMode();
  search.SetGauge(m_progressCallback, m_progressContext, 0, 100);
  for (const CElimSearchEntry& entry : entries) search.AddEntry(entry);
  if (search.Prepare() <= 0 || !search.Configure(maxHalfImbalance)) return -1;
  if (HasSides()) {
    const int wrong = CountWrongSides();
    if (wrong > 0) {
      LogMessage(kLogInfo, "%d incoherences before annealing", wrong);
      return 0;
    }
  }
  if (search.Run() <= 0) return -1;
  std::vector<CElimSearchEntry> result;
  search.GetResult(&result);
  if (result.size() != static_cast<size_t>(m_placeCount) || result.size() != m_leaves.size()) {
    return -1;
  }
  for (size_t i = 0; i < m_leaves.size(); ++i) m_leaves[i]->SetEntrant(result[i].member);
  if (HasSides()) {
    const int wrong = CountWrongSides();
    if (wrong > 0) {
      LogMessage(kLogInfo, "%d incoherences after annealing", wrong);
      return 0;
    }
  }
  LogMessage(kLogInfo, "annealing ok");
  return 1;
}

int CTreeTable::ClearMarkedEntrants() {
  if (m_rounds.empty()) return 0;
  for (CGTree* node : m_rounds.back()) {
    if (node == nullptr) return -6;
    for (CGTree* leaf : {node->GetLeft(), node->GetRight()}) {
      if (leaf == nullptr || leaf->GetEntrant() == nullptr) continue;
      const CDrawEntrantInfo* info = FindEntrantInfo(leaf->GetEntrant());
      if (info != nullptr && (info->markWord & kDrawMarkRemoveFromFirstRound) != 0) {
        leaf->SetEntrant(nullptr);
      }
    }
  }
  return 1;
}

int CTreeTable::CheckLayout() const {
  std::vector<CMember*> entrants;
  entrants.reserve(m_slots.size());
  for (const CGTree* slot : m_slots) {
    if (slot == nullptr) return -1;
    entrants.push_back(slot->GetEntrant());
  }
  LogMessage(kLogDetail, "checking tree layout consistency");
  int firstEmpty = -1;
  for (size_t i = 0; i < entrants.size(); ++i) {
    const int pos = static_cast<int>(i);
    if (entrants[i] == nullptr) {
      if (firstEmpty < 0 && pos >= m_seedCount) firstEmpty = pos;
    } else if (firstEmpty >= 0) {
      LogMessage(kLogInfo,
                 "LAYOUT ERROR!: first null player found at poistion %d, but then found %s at "
                 "position %d",
                 firstEmpty, NameOf(entrants[i]).c_str(), pos);
      return -3;
    }
  }
  LogMessage(kLogDetail, "found %d valid players", firstEmpty);
  return 1;
}

int CTreeTable::MakeDraw(int maxHalfImbalance, int weightSet, bool quick, int constraintMask) {
  // The layout is checked on the searched placement, before the marked entrants leave their
  // places: a place they leave is a bye wherever it lies.
  if (PlaceEntrants(maxHalfImbalance, weightSet, quick, constraintMask) <= 0) return 0;
  if (CheckLayout() <= 0) return 0;
  if (ClearMarkedEntrants() <= 0) return 0;
  InitMatches();
  return 1;
}

}  // namespace qorn
