/*
 * Chooses referees for a small round-robin group by a depth-first search over the matches in
 * playing order. Init sizes the records, SetMatch fills one per match, and Solve walks them and
 * keeps the first complete sequence. SequenceReferees runs these steps in that order, and only
 * when some referee repeats in consecutive matches.
 */
#include "engines/ref_sequencer.h"

#include <cstddef>
#include <utility>

namespace qorn {

bool CRefSequencer::Init(int n) {
  if (n != 4 && n != 5) return false;
  m_n = n;
  // For n = 5 this gives 5 rounds of 2 matches, ids 1 to 10; for n = 4, 3 rounds of 2, ids 1 to 6.
  m_roundCount = (n % 2 == 0) ? n - 1 : n;
  m_matchesPerRound = n / 2;
  m_rounds.assign(static_cast<size_t>(m_roundCount), RoundRecord{});
  int id = 1;
  for (RoundRecord& round : m_rounds) {
    round.resize(static_cast<size_t>(m_matchesPerRound));
    for (MatchRecord& match : round) match.id = id++;
  }
  m_sequence.clear();
  m_length = 0;
  m_best.clear();
  m_found = 0;
  m_bestCost = 0;
  m_stop = false;
  m_error.clear();
  return true;
}

CRefSequencer::MatchRecord* CRefSequencer::FindRecord(int k) {
  if (k < 0 || m_matchesPerRound <= 0) return nullptr;
  // With 2 matches per round, k = 7 is index 1 of round 3.
  const size_t round = static_cast<size_t>(k / m_matchesPerRound);
  const size_t index = static_cast<size_t>(k % m_matchesPerRound);
  if (round >= m_rounds.size() || index >= m_rounds[round].size()) return nullptr;
  return &m_rounds[round][index];
}

const CRefSequencer::MatchRecord* CRefSequencer::GetMatchRecord(int k) const {
  return const_cast<CRefSequencer*>(this)->FindRecord(k);
}

bool CRefSequencer::SetMatch(int k, int a, int b, int r) {
  if (a == b || r == a || r == b) {
    m_error = "runtime error";
    return false;
  }
  std::vector<int> candidates;
  if (r >= 0) candidates.push_back(r);
  for (int p = 0; p < m_n; ++p) {
    if (p != a && p != b && p != r) candidates.push_back(p);
  }
  // Exactly the n - 2 positions off the table: this also refuses positions outside the group.
  if (static_cast<int>(candidates.size()) + 2 != m_n) {
    m_error = "runtime error";
    return false;
  }
  MatchRecord* record = FindRecord(k);
  if (record == nullptr) {
    m_error = "invalid id";
    return false;
  }
  record->a = a + 1;
  record->b = b + 1;
  record->candidates = std::move(candidates);
  return true;
}

int CRefSequencer::Cost(const std::vector<int>& sequence) const {
  std::vector<int> duties(static_cast<size_t>(m_n), 0);
  for (int p : sequence) {
    if (p >= 0 && p < m_n) ++duties[static_cast<size_t>(p)];
  }
  int cost = 0;
  for (int d : duties) {
    // Zero when a position referees half as many matches as it plays: for n = 5, d = 2 gives 0,
    // while d = 1 or d = 3 adds 4.
    const int balance = m_n - 1 - 2 * d;
    cost += balance * balance;
  }
  return cost;
}

bool CRefSequencer::Search(int place) {
  if (place == static_cast<int>(m_sequence.size())) {
    // A complete sequence. The first one is the answer: it keeps every current referee that
    // the rule allows, which is what the organiser expects to see.
    ++m_found;
    m_best = m_sequence;
    m_bestCost = Cost(m_best);
    m_stop = true;
    return true;
  }
  const MatchRecord* record = GetMatchRecord(place);
  if (record == nullptr) {
    m_error = "Runtime error";
    m_stop = true;
    return false;
  }
  const int previous = place > 0 ? m_sequence[static_cast<size_t>(place - 1)] : -1;
  for (int candidate : record->candidates) {
    // If the match before took 2 and this one lists 2 then 1, its current referee 2 is skipped and
    // 1 is taken. At place 0 previous is -1, which equals no candidate.
    if (candidate == previous) continue;
    m_sequence[static_cast<size_t>(place)] = candidate;
    m_length = place + 1;
    // The first complete sequence sets m_stop, so every level returns at once. A missing record
    // also sets it but leaves m_found at 0, which makes the result false.
    if (Search(place + 1) || m_stop || m_found >= m_solutionCap) return m_found > 0;
  }
  m_length = place;
  return false;
}

bool CRefSequencer::Solve() {
  m_sequence.assign(static_cast<size_t>(GetMatchCount()), -1);
  m_length = 0;
  m_best.clear();
  m_found = 0;
  m_bestCost = 0;
  m_stop = false;
  if (m_n == 0) return false;  // not initialised
  Search(0);
  return m_found > 0;
}

int SequenceReferees(int positionCount, std::vector<CRefSequenceMatch>& matches,
                     std::string* error) {
  if (matches.empty()) return 0;
  int repeats = 0;
  int previous = -1;
  for (const CRefSequenceMatch& m : matches) {
    if (m.referee == previous) ++repeats;
    previous = m.referee;
  }
  if (repeats == 0) return 0;

  auto fail = [error](const std::string& text) {
    if (error != nullptr) *error = text;
    return -1;
  };
  CRefSequencer sequencer;
  if (!sequencer.Init(positionCount)) return 0;
  // The list must be the full round robin, 6 matches for 4 positions or 10 for 5. One too many
  // fails with "invalid id"; one too few leaves a place without candidates, so Solve finds
  // nothing.
  for (size_t k = 0; k < matches.size(); ++k) {
    const CRefSequenceMatch& m = matches[k];
    if (m.a < 0 || m.b < 0) return fail("runtime error #1");
    if (!sequencer.SetMatch(static_cast<int>(k), m.a, m.b, m.referee)) {
      return fail(sequencer.GetError());
    }
  }
  if (!sequencer.Solve()) {
    return fail(sequencer.GetError().empty() ? "runtime error #2" : sequencer.GetError());
  }
  const std::vector<int>& best = sequencer.GetBestSequence();
  if (best.size() < matches.size()) return fail("runtime error #2");
  for (size_t k = 0; k < matches.size(); ++k) matches[k].referee = best[k];
  return 1;
}

}  // namespace qorn
