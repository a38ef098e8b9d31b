/*
 * Builds round-robin schedules in four ways, checks them and extends them to a return leg. Build
 * picks a builder, which empties the schedule, rounds the entrant count up to an even N and fills
 * m_rounds with N-1 rounds of N/2 pairings. m_entrants matters mainly through its size, which is
 * N, so each builder must size it along with the rounds. Validate relies on that size, and
 * AddSecondLeg refuses to run unless Validate accepts the schedule.
 */
#include "engines/rrobin.h"

#include <cstddef>
#include <utility>

#include "engines/norba_mappings.h"

namespace qorn {
namespace {

bool IsInRange(int n, int maxEntrants) { return n >= 2 && n <= maxEntrants; }

// Adds the low bit, so 7 becomes 8 and 8 stays 8.
int EvenCount(int n) { return n + (n & 1); }

// v mod e in 1..e (a remainder of 0 names entrant e).
int WrapToEntrant(int v, int e) {
  const int r = v % e;
  return r == 0 ? e : r;
}

}  // namespace

void CRRobin::Clear() {
  m_rounds.clear();
  m_entrants.clear();
}

void CRRobin::NumberEntrants(int n) {
  m_entrants.resize(static_cast<size_t>(EvenCount(n)));
  for (size_t i = 0; i < m_entrants.size(); ++i) m_entrants[i] = static_cast<int32_t>(i);
}

// An unknown method number returns before any builder runs, so the present schedule is left as it
// was.
int CRRobin::Build(int method, int n) {
  switch (method) {
    case kCircle:
      return BuildCircle(n);
    case kFromTable:
      return BuildFromTable(n);
    case kRotating:
      return BuildRotating(n, 0);
    case kFormula:
      return BuildFormula(n);
    default:
      return -1;
  }
}

// In round r entrant r meets N, and the others pair as r+j with r-j, counted round the ring
// 1..N-1. With N = 4 and r = 1 this gives 1-4, then f = 2 and g = 3. The parity of r and of j
// decides who is on side A.
int CRRobin::BuildCircle(int n) {
  Clear();
  if (!IsInRange(n, kMaxEntrants)) return 0;
  NumberEntrants(n);
  const int N = GetEntrantCount();
  const int e = N - 1;
  for (int r = 1; r <= N - 1; ++r) {
    Round round;
    round.push_back((r & 1) != 0 ? CRRobinPairing{r, N, -1} : CRRobinPairing{N, r, -1});
    for (int j = 1; j <= N / 2 - 1; ++j) {
      const int f = WrapToEntrant(j + r, e);
      const int g = WrapToEntrant(r + N - j - 1, e);
      round.push_back((j & 1) != 0 ? CRRobinPairing{f, g, -1} : CRRobinPairing{g, f, -1});
    }
    m_rounds.push_back(std::move(round));
  }
  return 1;
}

int CRRobin::BuildFromTable(int n) {
  Clear();
  if (!IsInRange(n, CNorbaMappings::kMaxTableEntrants)) return 0;
  NumberEntrants(n);
  const int N = GetEntrantCount();
  for (int r = 1; r <= N - 1; ++r) {
    Round round;
    for (int j = 0; j < N / 2; ++j) {
      int a = 0;
      int b = 0;
      // Rounds are asked for from 1 but pairings from 0. One failed lookup empties everything, so
      // no partly filled schedule is left behind.
      if (CNorbaMappings::GetPair(N, r, j, &a, &b) != 1) {
        Clear();
        return 0;
      }
      round.push_back({a, b, -1});
    }
    m_rounds.push_back(std::move(round));
  }
  return 1;
}

int CRRobin::BuildRotating(int n, int offset) {
  Clear();
  if (!IsInRange(n, kMaxEntrants)) return 0;
  const int N = EvenCount(n);
  const int h = N / 2;
  // The offset only turns the first row; reduce it first so that any value is safe.
  const int start = ((offset % N) + N) % N;

  // Rotation state: 1..N from the offset, second half reversed.
  std::vector<int32_t>& P = m_entrants;
  // The rows live in m_entrants itself, so sizing them also sets the entrant count. With N = 4 and
  // offset 0 the places hold 1, 2, 4, 3; offset -1 gives start = 3 and a first row of 4, 1, 2, 3
  // before the reversal.
  P.resize(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) P[static_cast<size_t>(i)] = (start + i) % N + 1;
  for (int i = h, j = N - 1; i < j; ++i, --j)
    std::swap(P[static_cast<size_t>(i)], P[static_cast<size_t>(j)]);

  // The referee of a pairing is the B-side entrant of the pairing k places further on;
  // k = trunc(h / 2 + 0.501), which is h / 2 rounded up.
  const int k = (h + 1) / 2;
  auto at = [&P](int i) { return P[static_cast<size_t>(i)]; };
  for (int r = 0; r <= N - 2; ++r) {
    const bool odd = (r & 1) != 0;
    const int s = odd ? 1 : 0;
    Round round;
    for (int i = 0; i < h; ++i) {
      CRRobinPairing p;
      p.a = odd ? at(i) : at(h + i);
      p.b = odd ? at(h + i) : at(i);
      // s * h selects the half that supplies side B in this round, and % h keeps the index inside
      // it. With N = 4, round 0 pairs 4-1 with referee 2 and 3-2 with referee 1.
      p.referee = at(s * h + (k + i) % h);
      if (p.referee == p.a || p.referee == p.b) p.referee = -1;  // only with N = 2
      round.push_back(p);
    }
    m_rounds.push_back(std::move(round));

    // Turn every place but the first one step along the ring.
    if (N >= 4) {
      // at(h - 1) is saved because the shift overwrites it before it is needed at the last place.
      // With N = 4 the row 1, 2, 4, 3 turns into 1, 4, 3, 2.
      const int32_t tmp = at(h - 1);
      for (int i = h - 1; i >= 2; --i) P[static_cast<size_t>(i)] = at(i - 1);
      P[1] = at(h);
      for (int i = h; i <= N - 2; ++i) P[static_cast<size_t>(i)] = at(i + 1);
      P[static_cast<size_t>(N - 1)] = tmp;
    }
  }
  return 1;
}

// Since 2h = N leaves remainder 1 modulo e, c + d has the same remainder for every j of a round.
// At j = 1 both come out as the same entrant, so one side of the first pairing must be replaced by
// N. With N = 4 and b = 1 the pairs are 1-1, turned into 1-4, and 2-3.
int CRRobin::BuildFormula(int n) {
  Clear();
  if (!IsInRange(n, kMaxEntrants)) return 0;
  NumberEntrants(n);
  const int N = GetEntrantCount();
  const int h = N / 2;
  const int e = N - 1;
  for (int b = 1; b <= N - 1; ++b) {
    Round round;
    for (int j = 1; j <= h; ++j) {
      const int c = WrapToEntrant(j + h * (b - 1), e);
      const int d = WrapToEntrant(h * (b + 1) + N - j, e);
      round.push_back({c, d, -1});
    }
    if ((b & 1) == 0) {
      round.front().a = N;
    } else {
      round.front().b = N;
    }
    m_rounds.push_back(std::move(round));
  }
  return 1;
}

int CRRobin::GetMatch(int round, int index, int* a, int* b, int* referee) const {
  if (round < 0 || round >= GetRoundCount()) return 0;
  const Round& r = m_rounds[static_cast<size_t>(round)];
  if (index < 0 || index >= static_cast<int>(r.size())) return 0;
  const CRRobinPairing& p = r[static_cast<size_t>(index)];
  if (a != nullptr) *a = p.a;
  if (b != nullptr) *b = p.b;
  if (referee != nullptr) *referee = p.referee;
  return 1;
}

int CRRobin::Validate() const {
  const int N = GetEntrantCount();
  if (N < 2) return -1;
  const int roundCount = GetRoundCount();
  if (roundCount != N - 1 && roundCount != 2 * N - 2) return -2;
  const size_t perRound = static_cast<size_t>(N / 2);
  // One extra slot lets entrants 1..N index the arrays directly; met is a size by size table
  // stored flat.
  const size_t size = static_cast<size_t>(N) + 1;

  std::vector<int> matches(size, 0);
  std::vector<int> met(size * size, 0);
  for (int r = 0; r < N - 1; ++r) {
    const Round& round = m_rounds[static_cast<size_t>(r)];
    if (round.size() != perRound) return -10;
    std::vector<int> seen(size, 0);
    for (const CRRobinPairing& p : round) {
      if (p.a < 1 || p.a > N) return -3;
      if (p.b < 1 || p.b > N) return -4;
      if (p.a == p.b) return -6;
      ++seen[static_cast<size_t>(p.a)];
      ++seen[static_cast<size_t>(p.b)];
      ++matches[static_cast<size_t>(p.a)];
      ++matches[static_cast<size_t>(p.b)];
      ++met[static_cast<size_t>(p.a) * size + static_cast<size_t>(p.b)];
      ++met[static_cast<size_t>(p.b) * size + static_cast<size_t>(p.a)];
    }
    for (int x = 1; x <= N; ++x) {
      if (seen[static_cast<size_t>(x)] != 1) return -5;
    }
  }
  for (int x = 1; x <= N; ++x) {
    if (matches[static_cast<size_t>(x)] != N - 1) return -8;
    for (int y = 1; y <= N; ++y) {
      if (y != x && met[static_cast<size_t>(x) * size + static_cast<size_t>(y)] != 1) return -7;
    }
  }
  if (roundCount == 2 * N - 2) {
    for (int r = 0; r < N - 1; ++r) {
      const Round& first = m_rounds[static_cast<size_t>(r)];
      // The return round must sit exactly N-1 rounds later with its pairings in the same order, as
      // AddSecondLeg lays them out.
      const Round& second = m_rounds[static_cast<size_t>(N - 1 + r)];
      if (second.size() != perRound) return -20;
      for (size_t j = 0; j < perRound; ++j) {
        if (second[j].b != first[j].a) return -21;
        if (second[j].a != first[j].b) return -22;
      }
    }
  }
  return 1;
}

int CRRobin::AddSecondLeg() {
  if (Validate() != 1) return -1;
  const int N = GetEntrantCount();
  if (GetRoundCount() == 2 * N - 2) return 0;
  // The count is fixed before the loop because m_rounds grows inside it.
  const size_t firstLeg = m_rounds.size();
  m_rounds.reserve(2 * firstLeg);
  for (size_t r = 0; r < firstLeg; ++r) {
    Round back = m_rounds[r];
    for (CRRobinPairing& p : back) std::swap(p.a, p.b);
    m_rounds.push_back(std::move(back));
  }
  return 1;
}

int TestRoundRobins() {
  for (int n = 2; n <= 12; ++n) {
    for (int method = CRRobin::kCircle; method <= CRRobin::kFormula; ++method) {
      CRRobin rr;
      if (rr.Build(method, n) <= 0) return -1;
      if (rr.Validate() <= 0) return -2;
      // A 0 also counts as a failure here, since a freshly built schedule must not already have
      // two legs.
      if (rr.AddSecondLeg() <= 0) return -3;
    }
  }
  return 1;
}

}  // namespace qorn
