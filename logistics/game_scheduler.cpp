#include "logistics/game_scheduler.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "logistics/time_bands.h"
#include "model/match.h"

namespace qorn {

// ---------------------------------------------------------------------------------------------
// CTurn

bool CGameScheduler::CTurn::TryAdd(int key, CTMatch* match) {
  if (used >= static_cast<int>(slots.size())) return false;
  if (match != nullptr) {
    for (int side = 0; side < 2; ++side) {
      const CMember* member = match->GetParticipant(side);
      if (member == nullptr) continue;
      for (int i = 0; i < used; ++i) {
        const CTMatch* other = slots[static_cast<size_t>(i)].second;
        if (other == nullptr) continue;
        if (other->GetParticipant(0) == member || other->GetParticipant(1) == member) return false;
      }
    }
  }
  slots[static_cast<size_t>(used)] = {key, match};
  ++used;
  return true;
}

// ---------------------------------------------------------------------------------------------
// CPlayMatrix

void CGameScheduler::CPlayMatrix::ResetTurn() {
  m_openKey = -1;
  m_open = CTurn();
  m_open.slots.assign(m_tables.size(), CSlot(-1, nullptr));
  m_open.tables = m_tables;
}

int CGameScheduler::CPlayMatrix::Add(int key, CTMatch* match) {
  if (key == m_openKey && m_open.TryAdd(key, match)) return 1;
  // The open turn is refilled at once: it moves into the list rather than being copied.
  if (m_openKey >= 0) m_turns.push_back(std::move(m_open));
  ResetTurn();
  if (!m_open.TryAdd(key, match)) return 0;
  m_openKey = key;
  return 1;
}

void CGameScheduler::CPlayMatrix::PushTurn() { m_turns.push_back(m_open); }

void CGameScheduler::CPlayMatrix::Clear() {
  m_turns.clear();
  m_open = CTurn();
  m_openKey = -1;
  m_tables.clear();
}

// ---------------------------------------------------------------------------------------------
// CGameScheduler

int CGameScheduler::AddMatch(int key, CTMatch* match) {
  // A negative key would be taken for "no turn open yet" and its matches would never be placed.
  if (key < 0 || match == nullptr) return -1;
  m_pairs.emplace_back(key, match);
  return static_cast<int>(m_pairs.size());
}

int CGameScheduler::SetTables(const std::vector<int>& tables) {
  if (tables.empty() || tables.size() > static_cast<size_t>(kMaxTables)) return -1;
  m_tables = tables;
  return static_cast<int>(m_tables.size());
}

int CGameScheduler::MatchSeconds() const { return m_bands->GetMatchLength() * 60; }

int CGameScheduler::Run(bool tablesOnly) {
  m_built = 0;
  if (m_bands == nullptr) return kNoBands;
  if (m_mode != kModeGrouped && m_mode != kModeSimple) return kBadMode;
  // Without tables no turn can hold a match: the matches would be dropped from the plan.
  if (m_tables.empty()) return kNoTables;
  return m_mode == kModeGrouped ? BuildGrouped(tablesOnly) : BuildSimple(tablesOnly);
}

int CGameScheduler::BuildSimple(bool tablesOnly) {
  m_result.Clear();
  m_result.SetTables(m_tables);
  m_result.ResetTurn();
  for (const CSlot& pair : m_pairs) m_result.Add(pair.first, pair.second);
  m_result.PushTurn();
  int result = 1;
  if (!tablesOnly) {
    std::vector<CTurn>& turns = m_result.Turns();
    const int length = MatchSeconds();
    size_t i = 0;
    for (int b = 0; b < m_bands->GetBandCount() && i < turns.size(); ++b) {
      const CFasciaTurno::CFascia* band = m_bands->GetBand(b);
      if (band == nullptr) return kBadMode;
      for (int s = band->start, e = s + length; e <= band->end && i < turns.size();
           s = e, e += length) {
        turns[i].day = band->day;
        turns[i].start = s;
        turns[i].end = e;
        ++i;
      }
    }
    result = i == turns.size() ? 1 : 0;
  }
  m_built = result;
  return result;
}

int CGameScheduler::BuildGrouped(bool tablesOnly) {
  // The keys in ascending order (descending when reversed); each is a lane.
  std::vector<int> keys;
  keys.reserve(m_pairs.size());
  for (const CSlot& pair : m_pairs) keys.push_back(pair.first);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  if (m_reverse != 0) std::reverse(keys.begin(), keys.end());
  const size_t tableCount = m_tables.size();

  // Each pair's lane, found once: a lane plays on its own table, one match per turn, in input
  // order, so its turns are its matches.
  std::vector<uint32_t> laneOf(m_pairs.size());
  std::vector<int> laneLength(keys.size(), 0);
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    const int key = m_pairs[i].first;
    const auto at = m_reverse != 0
                        ? std::lower_bound(keys.begin(), keys.end(), key, std::greater<int>())
                        : std::lower_bound(keys.begin(), keys.end(), key);
    laneOf[i] = static_cast<uint32_t>(at - keys.begin());
    ++laneLength[laneOf[i]];
  }

  // Slot numbers: a block of lanes starts where the longest lane of the block before ended.
  std::vector<int> laneBase(keys.size(), 0);
  int base = 0;
  for (size_t first = 0; first < keys.size(); first += tableCount) {
    int longest = 0;
    for (size_t p = first; p < std::min(keys.size(), first + tableCount); ++p) {
      laneBase[p] = base;
      longest = std::max(longest, laneLength[p]);
    }
    base += longest;
  }
  m_slotsNeeded = base;

  struct CTime {
    int day, start, end;
  };
  std::vector<CTime> slots;
  const int length = MatchSeconds();
  const size_t needed = static_cast<size_t>(base);
  for (int b = 0; b < m_bands->GetBandCount() && slots.size() < needed; ++b) {
    const CFasciaTurno::CFascia* band = m_bands->GetBand(b);
    if (band == nullptr) return kBadMode;
    for (int s = band->start, e = s + length; e <= band->end && slots.size() < needed;
         s = e, e += length) {
      slots.push_back({band->day, s, e});
    }
  }
  if (slots.size() < needed) return 0;

  // The turns lane after lane, each lane's in input order.
  std::vector<size_t> laneFirst(keys.size(), 0);
  for (size_t p = 1; p < keys.size(); ++p) {
    laneFirst[p] = laneFirst[p - 1] + static_cast<size_t>(laneLength[p - 1]);
  }
  std::vector<int> placed(keys.size(), 0);
  m_result.Clear();
  std::vector<CTurn>& turns = m_result.Turns();
  turns.resize(m_pairs.size());
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    const size_t p = laneOf[i];
    const int t = placed[p]++;
    CTurn& turn = turns[laneFirst[p] + static_cast<size_t>(t)];
    turn.slotIndex = laneBase[p] + t;
    turn.slots.assign(1, m_pairs[i]);
    turn.tables.assign(1, m_tables[p % tableCount]);
    turn.used = 1;
    turn.laneKey = keys[p];
    if (!tablesOnly || t == 0) {
      const CTime& slot = slots[static_cast<size_t>(turn.slotIndex)];
      turn.day = slot.day;
      turn.start = slot.start;
      turn.end = slot.end;
    } else {
      turn.clearTime = true;
    }
  }
  m_built = 1;
  return 1;
}

int CGameScheduler::Apply() {
  if (m_built == 0) return 0;
  for (const CTurn& turn : m_result.GetTurns()) {
    for (int j = 0; j < turn.used; ++j) {
      CTMatch* match = turn.slots[static_cast<size_t>(j)].second;
      if (match == nullptr) return 0;
      match->SetTable(turn.tables[static_cast<size_t>(j)]);
      if (turn.day >= 0) {
        match->SetDay(turn.day);
        match->SetStartSecond(turn.start);
        match->SetDuration(turn.end - turn.start);
      } else if (turn.clearTime) {
        match->SetDay(-1);
        match->SetStartSecond(-1);
      }
    }
  }
  return 1;
}

}  // namespace qorn
