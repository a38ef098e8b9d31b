// CGTree: one node of a knock-out draw sheet. Every node owns one match; the root holds the
// final, the leaves hold the entrants of the first round, and CGTreeEx3rd holds the match for
// third and fourth place. A decided match pushes its winner into the parent's match (and, for a
// semifinal, its loser into the third-place match); a reopened match takes its players back out
// of the matches that follow. Also the names of the knock-out rounds and the power-of-two helper.
//
// Rounds are counted from the final: depth 0 is the final, 1 the semifinals, 2 the quarter-finals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/match.h"

namespace qorn {

class CMember;
class CMyFile;

// Sides of the draw a node belongs to.
inline constexpr int32_t kTreeSideNone = -1;
inline constexpr int32_t kTreeSideLower = 0;
inline constexpr int32_t kTreeSideUpper = 1;

class CGTree {
 public:
  // Creates the node's match with the current value of *matchCounter as its number and advances
  // the counter (a null counter numbers the match 0). The match is built for the team-match
  // format code (0 a single match) and takes the live-score option: a single match gets live
  // mode 2 when *liveOption is set, else 0 (a null pointer counts as not set); a team tie refuses
  // a set option and the constructor then throws std::runtime_error("cannot set match
  // template").
  CGTree(int32_t* matchCounter, int32_t teamFormat, const uint8_t* liveOption);
  // Destroys the right child, the left child and the match.
  virtual ~CGTree();
  CGTree(const CGTree&) = delete;
  CGTree& operator=(const CGTree&) = delete;

  virtual bool IsThirdPlace() const { return false; }
  // Brings this node's match and everything downstream into line with the match's status:
  // depth when nothing further needed doing, the result of the last downstream call when it
  // went on, -1 when the tree is inconsistent (a target without a match, or this node being
  // neither child of its target).
  virtual int Propagate(int depth);

  // Resets the match (full: participants removed and status 0; otherwise participants kept and
  // status 1), clears the cached winner and loser and, when full, the decided flag of this node
  // and of both children. 0 without a match, else 1.
  int ResetNode(bool full);
  // Placeholder text of a participant slot whose player is not known yet: side 0 looks at the
  // left child, 1 at the right; "[invalid]" without that child; else "< Q >" when the child's
  // seed is at most low, "< X >" above high, "< S >" otherwise.
  std::string GetSideLabel(int side, int low, int high) const;

  // The node record "TNDE" (recursive: the children follow, depth first, left before right).
  // Write: 1 when every write succeeded, else 0.
  int Write(CMyFile& stream, bool recursive) const;
  // Fills this existing node (and, recursive, its existing subtree of the same shape): 0 on a
  // wrong tag, a short read, a has-match byte on a node without match, or a has-child byte that
  // disagrees with the node's shape; a failed match record gives its own result (0 or less).
  // 1 on success.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion, bool recursive);

  // ---- Links ----
  CGTree* GetParent() const { return m_parent; }
  void SetParent(CGTree* parent) { m_parent = parent; }
  // The third-place node, on the two semifinal nodes while a third-place match exists.
  CGTree* GetLoserTarget() const { return m_loserTarget; }
  void SetLoserTarget(CGTree* target) { m_loserTarget = target; }
  CGTree* GetLeft() const { return m_left; }
  CGTree* GetRight() const { return m_right; }
  // The child on side 0 (left) or 1 (right); null for another side.
  CGTree* GetChild(int side) const;
  // Takes ownership of both children (for CGTreeEx3rd: borrows the two semifinal nodes).
  void SetChildren(CGTree* left, CGTree* right);
  bool IsLeaf() const { return m_left == nullptr && m_right == nullptr; }

  // ---- Values ----
  // The cached winner of the match; for a leaf the entrant placed there.
  CMember* GetWinner() const { return m_winner; }
  void SetWinner(CMember* member) { m_winner = member; }
  CMember* GetEntrant() const { return m_winner; }
  void SetEntrant(CMember* member) { m_winner = member; }
  CMember* GetLoser() const { return m_loser; }
  void SetLoser(CMember* member) { m_loser = member; }
  CTMatch* GetMatch() const { return m_match.get(); }
  int32_t GetSide() const { return m_side; }
  void SetSide(int32_t side) { m_side = side; }
  bool IsDecided() const { return m_decided != 0; }
  void SetDecided(bool on) { m_decided = on ? 1 : 0; }
  int32_t GetSeed() const { return m_seed; }
  void SetSeed(int32_t seed) { m_seed = seed; }
  bool IsBye() const { return m_bye != 0; }
  void SetBye(bool on) { m_bye = on ? 1 : 0; }

  // Recomputes the cached winner and loser from the match (CTMatch::GetWinner, GetLoser(false)).
  void RefreshResult();

 protected:
  // Which participant slot of target this node feeds: 0 its left, 1 its right, else -1.
  int SlotInTarget(const CGTree* target) const;
  // While the match waits for its players: takes what each decided child sends on (its winner,
  // or its loser when losers) and, once both children are decided, makes the match playable and
  // propagates again. depth while it still waits, else the result of that propagation.
  int TakeFromChildren(int depth, bool losers);
  // Puts member into the slot of target's match that this node feeds; false when target has no
  // match or this node is neither of its children.
  bool SendTo(CGTree* target, CMember* member);
  // Takes this node's result back out of target (ReopenTarget); false when target has no match,
  // this node is neither of its children or the reopening found the tree inconsistent.
  bool TakeBackFrom(CGTree* target, int depth);

  CGTree* m_parent = nullptr;
  CGTree* m_loserTarget = nullptr;
  CGTree* m_left = nullptr;
  CGTree* m_right = nullptr;
  CMember* m_winner = nullptr;
  CMember* m_loser = nullptr;
  std::unique_ptr<CTMatch> m_match;
  int32_t m_side = kTreeSideNone;
  uint8_t m_decided = 0;
  int32_t m_seed = -1;
  int32_t m_bye = 0;
};

// The third-place node: its left and right are the two semifinal nodes, which it does not own.
// It has no parent.
class CGTreeEx3rd : public CGTree {
 public:
  CGTreeEx3rd(int32_t* matchCounter, int32_t teamFormat, const uint8_t* liveOption);
  // Forgets the two semifinal nodes before the base destructor runs.
  ~CGTreeEx3rd() override;

  bool IsThirdPlace() const override { return true; }
  int Propagate(int depth) override;
};

// Name of the knock-out round at a depth: style 0 the long forms ("quarti di finale"), any other
// the short forms ("quarti"); depth 0 with style 2 gives "finali"; a depth outside 0..15 gives
// "partita".
const char* GetEliminationRoundName(int depth, int style);
// "finale 3-4^" for a negative depth (the third-place match), else the short form of the depth.
const char* GetEliminationRoundShortName(int depth);
// The smallest exponent i in 0..30 with 2^i >= n, with 2^i written to *power when given (it is
// first set to 0); -1 for n above 0x40000000.
int SmallestPowerOfTwoAtLeast(int n, int* power);

}  // namespace qorn
