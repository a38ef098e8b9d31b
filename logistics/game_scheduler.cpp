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
  // Every match added gets its table and time written when the plan is applied: its line is
  // asked for now, while the list is being read, rather than one match at a time then.
  match->PrefetchLogistics();
  m_matches.push_back(match);
  if (m_runs.empty() || key != m_runs.back().key) {
    if (!m_runs.empty()) (key < m_runs.back().key ? m_runsRise : m_runsFall) = false;
    m_runs.push_back({key, 0});
  }
  ++m_runs.back().length;
  return static_cast<int>(m_matches.size());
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

const CGameScheduler::CPlayMatrix& CGameScheduler::GetResult() const {
  if (m_builtGrouped && !m_lanesLaidOut) LayOutLanes();
  return m_result;
}

int CGameScheduler::BuildSimple(bool tablesOnly) {
  m_result.Clear();
  m_result.SetTables(m_tables);
  m_result.ResetTurn();
  size_t i = 0;
  for (const CRun& run : m_runs) {
    for (uint32_t j = 0; j < run.length; ++j) m_result.Add(run.key, m_matches[i++]);
  }
  m_result.PushTurn();
  m_builtGrouped = false;
  int result = 1;
  if (!tablesOnly) {
    std::vector<CTurn>& turns = m_result.Turns();
    const int length = MatchSeconds();
    size_t t = 0;
    for (int b = 0; b < m_bands->GetBandCount() && t < turns.size(); ++b) {
      const CFasciaTurno::CFascia* band = m_bands->GetBand(b);
      if (band == nullptr) return kBadMode;
      for (int s = band->start, e = s + length; e <= band->end && t < turns.size();
           s = e, e += length) {
        turns[t].day = band->day;
        turns[t].start = s;
        turns[t].end = e;
        ++t;
      }
    }
    result = t == turns.size() ? 1 : 0;
  }
  m_built = result;
  return result;
}

int CGameScheduler::BuildGrouped(bool tablesOnly) {
  // The keys in ascending order (descending when reversed); each is a lane that plays on its own
  // table, one match per slot, in input order. A group's matches usually come one after another
  // and the groups in lane order: then the runs of one key are the lanes, and the matches are
  // already lane after lane.
  const bool lanesAreRuns = m_reverse != 0 ? m_runsFall : m_runsRise;
  std::vector<int> keys;
  std::vector<uint32_t> runLane;  // each run's lane, when the runs are not the lanes
  if (!lanesAreRuns) {
    keys.reserve(m_runs.size());
    for (const CRun& run : m_runs) keys.push_back(run.key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (m_reverse != 0) std::reverse(keys.begin(), keys.end());
    runLane.resize(m_runs.size());
    for (size_t r = 0; r < m_runs.size(); ++r) {
      const int key = m_runs[r].key;
      const auto at = m_reverse != 0
                          ? std::lower_bound(keys.begin(), keys.end(), key, std::greater<int>())
                          : std::lower_bound(keys.begin(), keys.end(), key);
      runLane[r] = static_cast<uint32_t>(at - keys.begin());
    }
  }
  const size_t lanes = lanesAreRuns ? m_runs.size() : keys.size();
  std::vector<uint32_t> first(lanes + 1, 0);  // lane p's length at first[p + 1]
  for (size_t r = 0; r < m_runs.size(); ++r) {
    first[(lanesAreRuns ? r : runLane[r]) + 1] += m_runs[r].length;
  }
  const size_t tableCount = m_tables.size();

  // Slot numbers: a block of lanes starts where the longest lane of the block before ended.
  std::vector<int> laneBase(lanes, 0);
  int base = 0;
  for (size_t block = 0; block < lanes; block += tableCount) {
    uint32_t longest = 0;
    for (size_t p = block; p < std::min(lanes, block + tableCount); ++p) {
      laneBase[p] = base;
      longest = std::max(longest, first[p + 1]);
    }
    base += static_cast<int>(longest);
  }
  m_slotsNeeded = base;

  std::vector<CSlotTime> slots;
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

  // Where each lane's matches start; when the runs are not the lanes, the matches' indexes lane
  // after lane (each lane's in input order), put a run at a time.
  for (size_t p = 1; p < first.size(); ++p) first[p] += first[p - 1];
  m_laneOrder.clear();
  if (!lanesAreRuns) {
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    m_laneOrder.resize(first.back());
    uint32_t i = 0;
    for (size_t r = 0; r < m_runs.size(); ++r) {
      uint32_t& at = next[runLane[r]];
      for (const uint32_t end = i + m_runs[r].length; i < end; ++i) m_laneOrder[at++] = i;
    }
  }
  m_lanesAreRuns = lanesAreRuns;
  m_laneKeys = std::move(keys);
  m_laneBase = std::move(laneBase);
  m_laneFirst = std::move(first);
  m_planTables = m_tables;
  m_slotTimes = std::move(slots);
  m_groupedTablesOnly = tablesOnly;
  m_result.Clear();
  m_builtGrouped = true;
  m_lanesLaidOut = false;
  m_built = 1;
  return 1;
}

void CGameScheduler::LayOutLanes() const {
  m_result.Clear();
  std::vector<CTurn>& turns = m_result.Turns();
  turns.resize(m_laneFirst.empty() ? 0 : m_laneFirst.back());
  for (size_t p = 0; p + 1 < m_laneFirst.size(); ++p) {
    for (uint32_t k = m_laneFirst[p]; k < m_laneFirst[p + 1]; ++k) {
      const int t = static_cast<int>(k - m_laneFirst[p]);
      CTurn& turn = turns[k];
      turn.slotIndex = m_laneBase[p] + t;
      turn.slots.assign(1, CSlot(Key(p), m_matches[m_laneOrder.empty() ? k : m_laneOrder[k]]));
      turn.tables.assign(1, m_planTables[p % m_planTables.size()]);
      turn.used = 1;
      turn.laneKey = Key(p);
      // Tables only: a lane's first match keeps a time to start from.
      if (!m_groupedTablesOnly || t == 0) {
        const CSlotTime& time = m_slotTimes[static_cast<size_t>(turn.slotIndex)];
        turn.day = time.day;
        turn.start = time.start;
        turn.end = time.end;
      } else {
        turn.clearTime = true;
      }
    }
  }
  m_lanesLaidOut = true;
}

int CGameScheduler::ApplyGrouped() {
  // As the laid-out turns would write them: lane after lane, each lane's matches in order.
  const uint32_t* order = m_laneOrder.empty() ? nullptr : m_laneOrder.data();
  const bool tablesOnly = m_groupedTablesOnly;
  const CSlotTime* times = m_slotTimes.data();
  for (size_t p = 0; p + 1 < m_laneFirst.size(); ++p) {
    const int table = m_planTables[p % m_planTables.size()];
    const uint32_t begin = m_laneFirst[p];
    const uint32_t end = m_laneFirst[p + 1];
    const CSlotTime* laneTimes = times + m_laneBase[p];
    for (uint32_t k = begin; k < end; ++k) {
      CTMatch* match = m_matches[order == nullptr ? k : order[k]];
      if (match == nullptr) return 0;
      match->SetTable(table);
      const uint32_t t = k - begin;
      if (tablesOnly && t > 0) {
        match->SetDay(-1);
        match->SetStartSecond(-1);
        continue;
      }
      const CSlotTime& time = laneTimes[t];
      if (time.day >= 0) {
        match->SetDay(time.day);
        match->SetStartSecond(time.start);
        match->SetDuration(time.end - time.start);
      }
    }
  }
  return 1;
}

int CGameScheduler::Apply() {
  if (m_built == 0) return 0;
  if (m_builtGrouped) return ApplyGrouped();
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
