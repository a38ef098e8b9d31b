// CNorbaMappings: the federation's built-in match orders for round-robin groups of an even
// size N (2, 4, ..., 12): N-1 rounds of N/2 pairings each, entrants numbered 1..N.
#pragma once

namespace qorn {

class CNorbaMappings {
 public:
  // Pairing number index (0-based) of round round (1..N-1) for a group of N entrants.
  // 1 with a and b set; 0 when N is below 2 or not in the table, the round is not 1..N-1, or
  // the index is outside the round (the outputs are then left as they were).
  static int GetPair(int n, int round, int index, int* a, int* b);

  // The largest N of the table.
  static constexpr int kMaxTableEntrants = 12;
};

}  // namespace qorn
