// CRRobin: round-robin schedules. For n entrants (numbered from 1) a list of rounds, each a
// list of pairings (entrant A, entrant B, referee). An odd n is completed with a phantom
// entrant n+1: whoever meets it rests that round. Groups of 7 to 12 take their match order
// from the rotating method.
#pragma once

#include <cstdint>
#include <vector>

namespace qorn {

struct CRRobinPairing {
  int32_t a = 0;
  int32_t b = 0;
  int32_t referee = -1;  // -1: none
};

class CRRobin {
 public:
  using Round = std::vector<CRRobinPairing>;

  // Methods of Build.
  static constexpr int kCircle = 0;
  static constexpr int kFromTable = 1;
  static constexpr int kRotating = 2;
  static constexpr int kFormula = 3;
  // Largest entrant count of the circle, rotating and formula methods (and of Validate).
  static constexpr int kMaxEntrants = 100;

  // Every Build method first empties the schedule; each answers 1 when built, 0 when the entrant
  // count is out of its range (the schedule then stays empty).
  // The result of the method (0..3); -1 for another method number. Rotating uses offset 0.
  int Build(int method, int n);
  // Circle with the last entrant fixed; n in 2..100; no referees.
  int BuildCircle(int n);
  // The federation's orders; n in 2..12; no referees.
  int BuildFromTable(int n);
  // Rotating rows with referees (the order groups use); n in 2..100. The offset turns the first
  // row; any value is taken modulo the even entrant count.
  int BuildRotating(int n, int offset);
  // Closed formula; n in 2..100; no referees.
  int BuildFormula(int n);

  int GetRoundCount() const { return static_cast<int>(m_rounds.size()); }
  int GetMatchesPerRound() const { return GetEntrantCount() / 2; }
  // The even entrant count N of the schedule (n rounded up to even); 0 before a build.
  int GetEntrantCount() const { return static_cast<int>(m_entrants.size()); }
  // 1 with the pairing's values (null outputs are skipped); 0 when round or index is out of range.
  int GetMatch(int round, int index, int* a, int* b, int* referee) const;
  const std::vector<Round>& GetRounds() const { return m_rounds; }

  // 1 for a complete single (N-1 rounds) or double (2N-2 rounds) schedule, else:
  // -1 fewer than 2 entrants; -2 wrong round count; -10 a round without N/2 pairings;
  // -3 / -4 entrant A / B outside 1..N; -6 A equal to B; -5 an entrant not exactly once in a round;
  // -8 an entrant without N-1 matches; -7 a pair that did not meet exactly once;
  // second leg: -20 a round without N/2 pairings, -21 its B not the first leg's A, -22 its A not
  // the first leg's B.
  int Validate() const;
  // Appends the return rounds (A and B exchanged, referees kept). -1 when Validate fails, 0 when
  // the schedule already has both legs, else 1.
  int AddSecondLeg();

 private:
  friend struct CRRobinTestAccess;  // tests damage a schedule to check Validate
  void Clear();
  // Sizes the entrants to N = n rounded up to even and numbers them 0..N-1.
  void NumberEntrants(int n);

  std::vector<Round> m_rounds;
  std::vector<int32_t> m_entrants;
};

// Start-up self-test of the generator: every method on 2 to 12 entrants must build, validate and
// take its second leg. 1 when all pass; -1 a build failed, -2 a schedule did not validate, -3 the
// second leg was refused.
int TestRoundRobins();

}  // namespace qorn
