/*
 * Runs a simulated annealing over pairs of slots, choosing which member of each pair takes which
 * half, and then seats the unpaired slots one at a time. Callers add slots, set the weights, build
 * the pairs, call Run and then collect the list. Scores come from counts per half and key value,
 * so the pairs, their key numbers and the counts must change together, which Flip does. One list
 * owns the slots; groups, pairs, tails and the best orientation hold plain pointers to them.
 */
#include "formats/split_annealer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace qorn {

namespace {

// Moves per stage: 16 x pairs^2.
constexpr int64_t kMovesFactor = 16;
// Above this exponent the acceptance probability is below 5e-18: the flip is refused.
constexpr double kMaxAcceptExponent = 40.0;

int64_t Choose2(int32_t n) { return static_cast<int64_t>(n) * (n - 1) / 2; }

}  // namespace

CSplitAnnealer::CSlot::~CSlot() = default;

CSplitAnnealer::CSplitAnnealer() { Reset(); }

CSplitAnnealer::~CSplitAnnealer() = default;

// Groups, pairs and tails point at slots owned by m_slots, so they are emptied together with it.
// Weights, callback, progress range, fast mode and the generator's state survive a reset.
void CSplitAnnealer::Reset() {
  m_bestPairs.clear();
  m_pairs.clear();
  m_tails.clear();
  m_groups.clear();
  m_slots.clear();
  m_firstIds.clear();
  m_secondIds.clear();
  m_tailIds.clear();
  m_accepted = 0;
  m_rejected = 0;
  m_errors = false;
  m_cancelled = false;
  m_bestPending = false;
  m_bestScore = -1;
  m_currentScore = -1;
  m_temperature = 1.0;
  m_stages = 3;
}

void CSplitAnnealer::SetWeights(const int32_t* values, int count) {
  if (count != kKeyCount || values == nullptr) throw std::invalid_argument("?bad args");
  for (int k = 0; k < kKeyCount; ++k) m_weights[static_cast<size_t>(k)] = values[k];
}

// A null slot is ignored. The pointer kept in the group stays valid when the unique_ptr moves into
// m_slots, because the slot itself does not move. A third slot of a group is still stored.
bool CSplitAnnealer::AddSlot(int groupKey, std::unique_ptr<CSlot> slot) {
  if (!slot) return m_errors;
  slot->side = kSideUndecided;
  std::vector<CSlot*>& group = m_groups[groupKey];
  group.push_back(slot.get());
  if (group.size() >= 3) m_errors = true;
  m_slots.push_back(std::move(slot));
  return m_errors;
}

void CSplitAnnealer::BuildPairs(bool allowLargeGroups) {
  if (m_errors && !allowLargeGroups) throw std::logic_error("has errors");
  m_pairs.clear();
  m_tails.clear();
  for (const auto& [key, slots] : m_groups) {
    size_t i = 0;
    for (; i + 1 < slots.size(); i += 2) m_pairs.emplace_back(slots[i], slots[i + 1]);
    if (i < slots.size()) m_tails.push_back(slots[i]);
  }
}

void CSplitAnnealer::SetProgressCallback(DrawProgressCallback callback, void* user) {
  m_callback = callback;
  m_callbackUser = user;
}

void CSplitAnnealer::SetProgressRange(int low, int high) {
  m_progressLow = low;
  m_progressHigh = high;
}

int CSplitAnnealer::Conflict(const CSlot& a, const CSlot& b) const {
  int sum = 0;
  for (size_t k = 0; k < kKeyCount; ++k) {
    if (a.keys[k] == b.keys[k]) sum += m_weights[k];
  }
  return sum;
}

// Quadratic count over the paired slots only. Members of one pair are not compared, since they sit
// in opposite halves.
int CSplitAnnealer::ComputeScore() const {
  int score = 0;
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    for (size_t j = i + 1; j < m_pairs.size(); ++j) {
      score += Conflict(*m_pairs[i].first, *m_pairs[j].first) +
               Conflict(*m_pairs[i].second, *m_pairs[j].second);
    }
  }
  return score;
}

void CSplitAnnealer::BuildKeyIds() {
  std::array<std::map<int32_t, int32_t>, kKeyCount> ids;
  auto number = [&ids](const CSlot* slot) {
    std::array<int32_t, kKeyCount> out{};
    for (size_t k = 0; k < kKeyCount; ++k) {
      // The size is read before the insertion, so new values are numbered in order of appearance:
      // clubs 70, 12, 70 become 0, 1, 0.
      auto [it, added] = ids[k].emplace(slot->keys[k], static_cast<int32_t>(ids[k].size()));
      out[k] = it->second;
    }
    return out;
  };
  m_firstIds.clear();
  m_secondIds.clear();
  m_tailIds.clear();
  for (const SlotPair& pair : m_pairs) {
    m_firstIds.push_back(number(pair.first));
    m_secondIds.push_back(number(pair.second));
  }
  // Tails share the pairs' numbering and are numbered before the counts are sized, so PlaceTails
  // can also look up a value that no paired player holds.
  for (const CSlot* tail : m_tails) m_tailIds.push_back(number(tail));
  for (auto& half : m_halfCounts) {
    for (size_t k = 0; k < kKeyCount; ++k) half[k].assign(ids[k].size(), 0);
  }
}

void CSplitAnnealer::CountHalves() {
  for (auto& half : m_halfCounts) {
    for (auto& counts : half) std::fill(counts.begin(), counts.end(), 0);
  }
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    for (size_t k = 0; k < kKeyCount; ++k) {
      ++m_halfCounts[0][k][static_cast<size_t>(m_firstIds[i][k])];
      ++m_halfCounts[1][k][static_cast<size_t>(m_secondIds[i][k])];
    }
  }
}

int CSplitAnnealer::ScoreFromCounts() const {
  int64_t score = 0;
  for (const auto& half : m_halfCounts) {
    for (size_t k = 0; k < kKeyCount; ++k) {
      int64_t same = 0;
      // Four players of one half with the same value form 6 couples; with weight 2 they add 12.
      for (int32_t n : half[k]) same += Choose2(n);
      score += same * m_weights[k];
    }
  }
  return static_cast<int>(score);
}

int CSplitAnnealer::FlipDelta(size_t i) const {
  const auto& f = m_firstIds[i];
  const auto& s = m_secondIds[i];
  int delta = 0;
  for (size_t k = 0; k < kKeyCount; ++k) {
    const std::vector<int32_t>& upper = m_halfCounts[0][k];
    const std::vector<int32_t>& lower = m_halfCounts[1][k];
    const size_t fk = static_cast<size_t>(f[k]);
    const size_t sk = static_cast<size_t>(s[k]);
    // When both members share the value, each count above includes the partner, and the correction
    // makes the change 0. With different values, upper counts 3 and 1 and lower counts 0 and 2
    // (first's value, then second's) give after 1, before 3, so -2 times the weight.
    const int same = f[k] == s[k] ? 1 : 0;
    // After the flip the second member meets the upper half without the first, and the first
    // meets the lower half without the second; before, each met its own half without itself.
    const int after = (upper[sk] - same) + (lower[fk] - same);
    const int before = (upper[fk] - 1) + (lower[sk] - 1);
    delta += m_weights[k] * (after - before);
  }
  return delta;
}

// The counts are moved with the old key numbers, so the swaps must come last. A second flip undoes
// the first. The score is left to the caller.
void CSplitAnnealer::Flip(size_t i) {
  for (size_t k = 0; k < kKeyCount; ++k) {
    const size_t fk = static_cast<size_t>(m_firstIds[i][k]);
    const size_t sk = static_cast<size_t>(m_secondIds[i][k]);
    --m_halfCounts[0][k][fk];
    ++m_halfCounts[0][k][sk];
    --m_halfCounts[1][k][sk];
    ++m_halfCounts[1][k][fk];
  }
  std::swap(m_pairs[i].first, m_pairs[i].second);
  std::swap(m_firstIds[i], m_secondIds[i]);
}

void CSplitAnnealer::SaveBest() {
  m_bestPairs = m_pairs;
  m_bestPending = false;
}

// Flips only alter orientation, so comparing the first members is enough. Going through Flip,
// rather than copying the pairs back, keeps the key numbers and counts right for PlaceTails.
void CSplitAnnealer::RestoreBest() {
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    if (m_pairs[i].first != m_bestPairs[i].first) Flip(i);
  }
}

// With a range of 20 to 60, 50 of 200 moves report 30. An answer of 2 cancels.
bool CSplitAnnealer::Report(int64_t done, int64_t total) {
  if (m_callback == nullptr) return true;
  int value = m_progressHigh;
  if (total > 0) {
    value = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) *
                                 (m_progressHigh - m_progressLow) +
                             m_progressLow);
  }
  return m_callback(m_callbackUser, value, 100) != 2;
}

int CSplitAnnealer::Run() {
  if (static_cast<int64_t>(m_weights[0]) + m_weights[1] + m_weights[2] <= 0) {
    throw std::logic_error("invalid weights");
  }
  const int stages = m_fast ? 1 : 3;
  m_stages = stages;
  m_bestScore = -1;
  m_bestPending = false;
  m_bestPairs.clear();
  m_accepted = 0;
  m_rejected = 0;
  m_cancelled = false;
  BuildKeyIds();
  CountHalves();

  const size_t n = m_pairs.size();
  int64_t done = 0;
  int64_t total = 0;
  if (n >= 2) {
    const int64_t iterations = m_fast ? 1 : kMovesFactor * static_cast<int64_t>(n * n);
    total = stages * iterations;
    const int64_t step = std::max<int64_t>(1, total / 100);
    int64_t nextReport = step;
    for (int stage = 0; stage < stages && m_bestScore != 0 && !m_cancelled; ++stage) {
      // The random flips below would destroy a best orientation that has not been copied yet.
      if (m_bestPending) SaveBest();
      for (size_t i = 0; i < n; ++i) {
        if (m_random.NextBit() != 0) Flip(i);
      }
      m_currentScore = ScoreFromCounts();
      if (m_bestScore < 0 || m_currentScore < m_bestScore) {
        m_bestScore = m_currentScore;
        m_bestPending = true;
      }
      m_temperature = 1.0;
      const double cooling = 1.0 / static_cast<double>(iterations);
      for (int64_t move = 0; move < iterations && m_bestScore > 0 && !m_cancelled; ++move) {
        ++done;
        if (done >= nextReport) {
          nextReport += step;
          if (!Report(done, total)) {
            m_cancelled = true;
            break;
          }
        }
        const size_t i = m_random.Modulo(static_cast<unsigned>(n));
        const int delta = FlipDelta(i);
        bool accept = delta < 0;
        if (!accept && m_temperature > 0.0) {
          // The added 1 means that even a neutral move can be refused: at temperature 1 it passes
          // with probability exp(-1), about 0.37, and at 0.5 with about 0.14. The cutoff is tested
          // first, so a hopeless move draws no random number.
          const double exponent = (delta + 1) / m_temperature;
          accept = exponent < kMaxAcceptExponent && m_random.Uniform() < std::exp(-exponent);
        }
        if (accept) {
          // While m_bestPending is set, the current orientation is itself the best. An improving
          // move replaces it, so the linear copy is skipped; any other accepted move must save it
          // before flipping.
          if (m_bestPending && delta >= 0) SaveBest();
          Flip(i);
          m_currentScore += delta;
          ++m_accepted;
          if (m_currentScore < m_bestScore) {
            m_bestScore = m_currentScore;
            m_bestPending = true;
          }
        } else {
          ++m_rejected;
        }
        m_temperature -= cooling;
      }
    }
  }
  // Reports the top of the range even if the loops ended early. After a cancellation the best
  // orientation so far is still restored and the tails are placed.
  if (!Report(total, total)) m_cancelled = true;
  if (m_bestScore < 0) {
    // Fewer than two pairs: nothing to anneal, the built orientation is the best.
    m_bestScore = ScoreFromCounts();
    m_bestPending = true;
  }
  if (m_bestPending) SaveBest();
  RestoreBest();
  m_currentScore = m_bestScore;
  PlaceTails();
  return 1;
}

void CSplitAnnealer::PlaceTails() {
  std::vector<CSlot*> remaining;
  std::vector<std::array<int32_t, kKeyCount>> remainingIds;
  remaining.swap(m_tails);
  remainingIds.swap(m_tailIds);
  const size_t n = m_pairs.size();
  while (!remaining.empty()) {
    const size_t seed = 2 * n + m_tails.size();
    // Seats follow the pattern upper, lower, lower, upper that TakeResult produces for the pairs.
    // With 3 pairs the first tail has seed 6, remainder 2, and goes to the lower half; the next,
    // seed 7, goes to the upper.
    const bool upper = seed % 4 == 0 || seed % 4 == 3;
    const auto& half = m_halfCounts[upper ? 0 : 1];
    size_t chosen = remaining.size();
    int64_t least = 0;
    for (size_t t = 0; t < remaining.size(); ++t) {
      int64_t conflict = 0;
      for (size_t k = 0; k < kKeyCount; ++k) {
        conflict +=
            static_cast<int64_t>(m_weights[k]) * half[k][static_cast<size_t>(remainingIds[t][k])];
      }
      // The size serves as "none chosen yet", so the first candidate is taken whatever its
      // conflict; on a tie the earlier one stays.
      if (chosen == remaining.size() || conflict < least) {
        chosen = t;
        least = conflict;
      }
    }
    if (chosen == remaining.size()) throw std::logic_error("internal error fixing tails");
    CSlot* tail = remaining[chosen];
    tail->side = upper ? kSideUpper : kSideLower;
    m_tails.push_back(tail);
    m_tailIds.push_back(remainingIds[chosen]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(chosen));
    remainingIds.erase(remainingIds.begin() + static_cast<std::ptrdiff_t>(chosen));
  }
}

// Appends without clearing the list. Call it after Run, which gives the tails their sides, and use
// the pointers only until Reset or destruction.
void CSplitAnnealer::TakeResult(std::vector<CSlot*>& list) {
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    CSlot* upper = m_pairs[i].first;
    CSlot* lower = m_pairs[i].second;
    upper->side = kSideUpper;
    lower->side = kSideLower;
    if (i % 2 == 0) {
      list.push_back(upper);
      list.push_back(lower);
    } else {
      list.push_back(lower);
      list.push_back(upper);
    }
  }
  list.insert(list.end(), m_tails.begin(), m_tails.end());
}

}  // namespace qorn
