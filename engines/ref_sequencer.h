// CRefSequencer: referee assignment for groups of 4 and 5, where the players who are not on the
// table referee. Given the matches in playing order it chooses one referee per match so that
// nobody referees two consecutive matches, keeping a match's current referee wherever that rule
// allows and otherwise taking the lowest free position.
//
// It works on positions only: a group hands it, for every match, the positions of its two sides
// and of its current referee (SequenceReferees below does the whole job on such a list).
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CRefSequencer {
 public:
  struct MatchRecord {
    int id = 0;                   // 1-based running number
    int a = 0;                    // side A, 1-based position (0 until set)
    int b = 0;                    // side B, 1-based position (0 until set)
    std::vector<int> candidates;  // referee candidates, 0-based positions, preferred first
  };
  using RoundRecord = std::vector<MatchRecord>;

  static constexpr int kSolutionCap = 20000;

  // False unless n is 4 or 5; else sizes the rounds (n - 1 rounds for even n, n for odd, of n / 2
  // matches) with records numbered 1..n(n-1)/2 and no sides or candidates; true.
  bool Init(int n);
  // Match k (0-based, in playing order) between positions a and b (0-based) whose referee is r
  // (-1 for none). The current referee becomes the first candidate, then every other free
  // position in ascending order. False with the error text "runtime error" when a equals b, r is
  // one of the players or the positions do not fit the group, "invalid id" when there is no
  // match k; the record is then unchanged.
  bool SetMatch(int k, int a, int b, int r);
  // Searches a referee sequence, place by place in match order, never giving the same referee to
  // two consecutive matches. True when a complete sequence was found (GetBestSequence); false,
  // with "Runtime error" when a place has no match record, when there is none.
  bool Solve();
  // Record of round k / matches per round, index k mod matches per round; null when missing.
  const MatchRecord* GetMatchRecord(int k) const;
  // The balance of a complete sequence: over all positions, (n - 1 - 2d)^2 summed, where d is the
  // number of matches the position referees. Candidates outside the group are not counted.
  int Cost(const std::vector<int>& sequence) const;

  const std::vector<int>& GetBestSequence() const { return m_best; }
  int GetMatchCount() const { return m_roundCount * m_matchesPerRound; }
  const std::string& GetError() const { return m_error; }

 private:
  MatchRecord* FindRecord(int k);
  bool Search(int place);

  int m_n = 0;
  std::vector<RoundRecord> m_rounds;
  std::vector<int> m_sequence;
  int m_length = 0;
  int m_roundCount = 0;
  int m_matchesPerRound = 0;
  int m_solutionCap = kSolutionCap;
  std::vector<int> m_best;
  int m_found = 0;
  int m_bestCost = 0;
  bool m_stop = false;
  std::string m_error;
};

// One match of a group for SequenceReferees: 0-based positions; a side of -1 is missing,
// a referee of -1 means none.
struct CRefSequenceMatch {
  int a = -1;
  int b = -1;
  int referee = -1;
};

// Reassigns the referees of a group of positionCount positions (its matches in playing order).
// 0 when there are no matches, when no match has the referee of the match before (a first match
// without referee counts) or when the group is not of 4 or 5; 1 when the referees were
// reassigned; -1 on an internal error ("runtime error #1" a missing side, "runtime error #2" no
// sequence found, or the sequencer's own text), with the text in *error and the matches left
// unchanged.
int SequenceReferees(int positionCount, std::vector<CRefSequenceMatch>& matches,
                     std::string* error);

}  // namespace qorn
