/*
 * Holds the nodes of a knock-out tree, each with one match, and moves results between them.
 * Propagate is the centre and acts on the match status: a match not yet playable takes its sides
 * from the children, a playable one withdraws its earlier result from the nodes it feeds, and a
 * decided one sends its winner to the parent and its loser to the loser target. The third-place
 * node takes the losers of its two children and passes nothing on. Trees are stored node first,
 * then left and right subtree. Helpers for round names and draw sizes close the code.
 */
#include "engines/ko_tree.h"

#include <cstdio>
#include <stdexcept>

#include "model/my_file.h"

namespace qorn {

namespace {

constexpr const char* kNodeTag = "TNDE";

// Clears the participant slot of target's match that this feed fills (slot -1: nothing).
void ClearTargetSlot(CTMatch* match, int slot) {
  if (slot == 0 || slot == 1) match->SetParticipant(slot, nullptr);
}

// Takes a target's result back: reset keeping participants, status 0, sub-matches activated,
// decided cleared and the fed slot emptied. A target that had itself been decided first takes its
// own result back out of the matches that follow it, so that the reopening cascades as far as
// the results had travelled. -1 when that finds the tree inconsistent, else 0.
int ReopenTarget(CGTree* target, int slot, int depth) {
  CTMatch* match = target->GetMatch();
  // Propagate chooses its branch from the match status, so the match has to be reset before the
  // call; otherwise a decided target would send its result on again instead of withdrawing it.
  if (target->IsDecided()) {
    match->Reset(false);
    if (target->Propagate(depth) < 0) return -1;
  }
  target->SetWinner(nullptr);
  target->SetLoser(nullptr);
  match->Reset(false);
  // With this status the next Propagate on the target goes to TakeFromChildren, which fills the
  // sides again from whichever children are still decided.
  match->SetStatus(kMatchNotPlayable);
  match->ActivateSubMatches();
  target->SetDecided(false);
  ClearTargetSlot(match, slot);
  return 0;
}

}  // namespace

// The counter advances before the live option is tried, so a number is used up even when the
// constructor throws.
CGTree::CGTree(int32_t* matchCounter, int32_t teamFormat, const uint8_t* liveOption) {
  int32_t number = 0;
  if (matchCounter != nullptr) number = (*matchCounter)++;
  m_match = std::make_unique<CTMatch>(number, teamFormat);
  // The option byte is handed over as a one-character text: empty when the option is off.
  const char text[2] = {static_cast<char>(liveOption != nullptr ? *liveOption : 0), '\0'};
  if (!m_match->SetLiveModeFromText(text)) {
    throw std::runtime_error("cannot set match template");
  }
}

// A node owns its two children, so deleting the root frees the whole tree. The parent and loser
// target are only referred to and are not deleted here.
CGTree::~CGTree() {
  delete m_right;
  m_right = nullptr;
  delete m_left;
  m_left = nullptr;
}

CGTree* CGTree::GetChild(int side) const {
  if (side == 0) return m_left;
  if (side == 1) return m_right;
  return nullptr;
}

// Only stores the pointers: the links from the children back to this node have to be set
// separately, and children held before are not deleted.
void CGTree::SetChildren(CGTree* left, CGTree* right) {
  m_left = left;
  m_right = right;
}

// The lookup also serves losers, because a third-place node holds the two semifinals as its
// children. -1 means that the two nodes are not linked, which SendTo and TakeBackFrom report as
// failure.
int CGTree::SlotInTarget(const CGTree* target) const {
  if (target->m_left == this) return 0;
  if (target->m_right == this) return 1;
  return -1;
}

void CGTree::RefreshResult() {
  if (m_match == nullptr) return;
  m_winner = m_match->GetWinner();
  m_loser = m_match->GetLoser(false);
}

// Rebuilds both sides from the children, leaving a side empty when its child is absent or
// undecided. With one semifinal decided, the final gets one participant and stays not playable;
// the second one makes it playable. A node without children loses both participants here, so
// first-round matches need another status before Propagate is called.
int CGTree::TakeFromChildren(int depth, bool losers) {
  const auto sent = [losers](const CGTree* child) -> CMember* {
    if (child == nullptr || !child->IsDecided()) return nullptr;
    return losers ? child->m_loser : child->m_winner;
  };
  m_decided = 0;
  m_match->SetParticipant(0, sent(m_left));
  m_match->SetParticipant(1, sent(m_right));
  if (m_left != nullptr && m_right != nullptr && m_left->IsDecided() && m_right->IsDecided()) {
    m_match->SetStatus(kMatchPlayable);
    m_match->ActivateSubMatches();
    return Propagate(depth + 1);
  }
  return depth;
}

bool CGTree::SendTo(CGTree* target, CMember* member) {
  CTMatch* match = target->GetMatch();
  const int slot = SlotInTarget(target);
  if (match == nullptr || slot < 0) return false;
  match->SetParticipant(slot, member);
  return true;
}

bool CGTree::TakeBackFrom(CGTree* target, int depth) {
  const int slot = SlotInTarget(target);
  if (target->GetMatch() == nullptr || slot < 0) return false;
  return ReopenTarget(target, slot, depth + 1) >= 0;
}

int CGTree::Propagate(int depth) {
  CTMatch* match = m_match.get();
  if (match == nullptr) return depth;
  const int status = match->GetStatus();
  if (status == kMatchNotPlayable) return TakeFromChildren(depth, false);
  if (status == kMatchPlayable) {
    // The result is no longer known: take it back out of what follows.
    m_decided = 0;
    // The decided flag is cleared before this point because the target's Propagate reads it in
    // TakeFromChildren and would otherwise put the old loser or winner back. The opponent from the
    // other child is filled in again if that child is decided.
    if (m_loserTarget != nullptr) {
      if (!TakeBackFrom(m_loserTarget, depth)) return -1;
      m_loserTarget->Propagate(depth + 1);
    }
    if (m_parent != nullptr) {
      if (!TakeBackFrom(m_parent, depth)) return -1;
      return m_parent->Propagate(depth + 1);
    }
    return depth;
  }
  // Played or otherwise decided: the result moves on.
  match->SetStatus(kMatchCompleted);
  // An inconsistent team score is only printed; the result still moves on. The status printed is
  // the one from before the match was marked completed.
  if (!match->IsTeamScoreConsistent()) {
    std::printf("previous state: %s\n", MatchStatusName(status).c_str());
    std::printf("UPERR: %s\n", match->GetDebugLine().c_str());
  }
  m_winner = match->GetWinner();
  m_loser = match->GetLoser(false);
  m_decided = 1;
  // Winner, loser and decided flag must be set by now, since a target that is not yet playable
  // rereads them from its children. The slot is also written directly by SendTo, which covers
  // targets whose status skips that reread.
  if (m_loserTarget != nullptr) {
    if (!SendTo(m_loserTarget, m_loser)) return -1;
    m_loserTarget->Propagate(depth + 1);
  }
  if (m_parent != nullptr) {
    if (!SendTo(m_parent, m_winner)) return -1;
    return m_parent->Propagate(depth + 1);
  }
  return depth;
}

int CGTree::ResetNode(bool full) {
  if (m_match == nullptr) return 0;
  m_match->Reset(full);
  m_winner = nullptr;
  m_loser = nullptr;
  // Clearing the children's flags makes the next TakeFromChildren treat them as undecided and
  // leave both sides empty. Their matches are not touched.
  if (full) {
    m_decided = 0;
    if (m_left != nullptr) m_left->m_decided = 0;
    if (m_right != nullptr) m_right->m_decided = 0;
  }
  return 1;
}

// Both bounds are inclusive: with low 8 and high 16, a child seed of 8 gives Q, 9 to 16 give S and
// 17 gives X.
std::string CGTree::GetSideLabel(int side, int low, int high) const {
  const CGTree* child = GetChild(side);
  if (child == nullptr) return "[invalid]";
  const char* letter = "S";
  if (child->m_seed <= low) {
    letter = "Q";
  } else if (child->m_seed > high) {
    letter = "X";
  }
  char text[16];
  std::snprintf(text, sizeof text, "< %s >", letter);
  return text;
}

// Winner and loser are not stored, since Read derives them again from the match. The child flags
// are written only when recursive is set, so Read has to be called with the same value.
int CGTree::Write(CMyFile& stream, bool recursive) const {
  CWriteCheck check;
  check(stream.WriteTag(kNodeTag));
  check(stream.WriteInt32(m_seed));
  check(stream.WriteInt32(m_side));
  check(stream.WriteInt8(m_decided));
  check(stream.WriteInt8(m_match != nullptr ? 1 : 0));
  if (m_match != nullptr) check(m_match->Write(stream));
  if (recursive) {
    check(stream.WriteInt8(m_left != nullptr ? 1 : 0));
    if (m_left != nullptr) check(m_left->Write(stream, true));
    check(stream.WriteInt8(m_right != nullptr ? 1 : 0));
    if (m_right != nullptr) check(m_right->Write(stream, true));
  }
  return check.Result();
}

// Fills a tree that has already been built and creates no nodes. A stored match needs a match in
// the node, and each child flag must agree with the child present, or the result is 0. Values are
// stored as they are read, so a failure leaves the nodes read so far changed.
int CGTree::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion, bool recursive) {
  if (stream.CheckTag(kNodeTag) != 1) return 0;
  int32_t seed = 0;
  int32_t side = 0;
  uint8_t decided = 0;
  uint8_t hasMatch = 0;
  if (stream.ReadInt32(seed) != 1 || stream.ReadInt32(side) != 1 || stream.ReadInt8(decided) != 1 ||
      stream.ReadInt8(hasMatch) != 1) {
    return 0;
  }
  m_seed = seed;
  m_side = side;
  m_decided = decided;
  if (hasMatch != 0) {
    if (m_match == nullptr) return 0;
    const int result = m_match->Read(stream, pool, fileVersion);
    if (result < 1) return result;
    RefreshResult();
  }
  if (!recursive) return 1;
  for (CGTree* child : {m_left, m_right}) {
    uint8_t hasChild = 0;
    if (stream.ReadInt8(hasChild) != 1) return 0;
    if ((hasChild != 0) != (child != nullptr)) return 0;
    if (child != nullptr) {
      const int result = child->Read(stream, pool, fileVersion, true);
      if (result != 1) return result;
    }
  }
  return 1;
}

CGTreeEx3rd::CGTreeEx3rd(int32_t* matchCounter, int32_t teamFormat, const uint8_t* liveOption)
    : CGTree(matchCounter, teamFormat, liveOption) {}

// This body runs before the base destructor, which deletes whatever both pointers hold; without
// emptying them the semifinals would be deleted twice.
CGTreeEx3rd::~CGTreeEx3rd() {
  // The semifinal nodes belong to the tree.
  m_left = nullptr;
  m_right = nullptr;
}

int CGTreeEx3rd::Propagate(int depth) {
  CTMatch* match = m_match.get();
  if (match == nullptr) return depth;
  const int status = match->GetStatus();
  if (status == kMatchNotPlayable) return TakeFromChildren(depth, true);
  if (status == kMatchPlayable) {
    m_decided = 0;
    // A third-place node ends its branch, so having a parent counts as an inconsistent tree.
    return m_parent != nullptr ? -1 : depth;
  }
  match->SetStatus(kMatchCompleted);
  m_winner = match->GetWinner();
  m_decided = 1;
  return depth;
}

// ---------------------------------------------------------------------------------------------
// Round names

namespace {

constexpr int kNamedDepths = 16;

constexpr const char* kLongNames[kNamedDepths] = {"finale",
                                                  "semifinale",
                                                  "quarti di finale",
                                                  "ottavi di finale",
                                                  "16-esimi di finale",
                                                  "32-esimi di finale",
                                                  "64-esimi di finale",
                                                  "128-esimi di finale",
                                                  "256-esimi di finale",
                                                  "512-esimi di finale",
                                                  "1024-esimi di finale",
                                                  "2048-esimi di finale",
                                                  "4096-esimi di finale",
                                                  "8192-esimi di finale",
                                                  "16384-esimi di finale",
                                                  "32768-esimi di finale"};

constexpr const char* kShortNames[kNamedDepths] = {
    "finale",     "semifinale", "quarti",      "ottavi",     "16-esimi",   "32-esimi",
    "64-esimi",   "128-esimi",  "256-esimi",   "512-esimi",  "1024-esimi", "2048-esimi",
    "4096-esimi", "8192-esimi", "16384-esimi", "32768-esimi"};

}  // namespace

// Depth counts back from the final at 0, and from depth 2 on the name stands for 2^depth matches:
// depth 4 is "16-esimi". Style 0 gives the long names and any other style the short ones, with
// style 2 differing only at depth 0. Depths outside 0 to 15 give "partita".
const char* GetEliminationRoundName(int depth, int style) {
  if (depth < 0 || depth >= kNamedDepths) return "partita";
  if (depth == 0 && style == 2) return "finali";
  return style == 0 ? kLongNames[depth] : kShortNames[depth];
}

const char* GetEliminationRoundShortName(int depth) {
  // A negative depth stands for the third-place match and must be caught here, as
  // GetEliminationRoundName would answer "partita".
  if (depth < 0) return "finale 3-4^";
  return GetEliminationRoundName(depth, 1);
}

// Returns the exponent and hands the power out: n = 5 gives 3 and 8, n = 8 the same. Any n of 1 or
// less, negatives included, gives 0 and 1. Above 2^30 the result is -1 with power 0, because the
// next power does not fit an int.
int SmallestPowerOfTwoAtLeast(int n, int* power) {
  if (power != nullptr) *power = 0;
  if (n > 0x40000000) return -1;
  for (int i = 0; i <= 30; ++i) {
    const int value = 1 << i;
    if (value >= n) {
      if (power != nullptr) *power = value;
      return i;
    }
  }
  return -1;
}

}  // namespace qorn
