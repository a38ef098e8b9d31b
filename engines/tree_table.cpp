// Building a draw sheet, adding entrants, resets, the third-place match, the set quorum and the
// stored record "TTEH".
#include "engines/tree_table.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "foundation/bits.h"
#include "foundation/log_sink.h"
#include "model/member.h"
#include "model/my_file.h"

namespace qorn {

namespace {

constexpr const char* kSheetTag = "TTEH";

int OppositeHalf(int32_t half) {
  if (half == kTreeSideUpper) return kTreeSideLower;
  if (half == kTreeSideLower) return kTreeSideUpper;
  return kTreeSideNone;
}

void SetSubtreeSide(CGTree* node, int32_t side) {
  if (node == nullptr) return;
  node->SetSide(side);
  SetSubtreeSide(node->GetLeft(), side);
  SetSubtreeSide(node->GetRight(), side);
}

}  // namespace

// The counter is borrowed, not owned: when one is given it must outlive every call that numbers a
// match.
CTreeTable::CTreeTable(int32_t* matchCounter, int32_t sheetIndex)
    : CAsciiParser(kTreeTableLineBufferSize),
      m_sheetIndex(sheetIndex),
      m_matchCounter(matchCounter) {}

CTreeTable::~CTreeTable() { DestroyTree(); }

// Sheets given the same counter draw from one sequence, so their match numbers do not collide; a
// sheet without one counts on its own.
int32_t CTreeTable::NextMatchNumber() {
  int32_t* counter = m_matchCounter != nullptr ? m_matchCounter : &m_ownCounter;
  return (*counter)++;
}

CGTree* CTreeTable::NewNode(int32_t* counter) {
  return new CGTree(counter, m_teamFormat, m_liveOption);
}

// ---------------------------------------------------------------------------------------------
// Building

void CTreeTable::DestroyTree() {
  // This must come before the root is deleted, because the third-place node and the two semifinals
  // point at each other.
  RemoveThirdPlace();
  delete m_root;
  m_root = nullptr;
  // These lists hold borrowed pointers into the tree just deleted, so they are emptied together
  // with it.
  m_rounds.clear();
  m_slots.clear();
  m_leaves.clear();
  m_openingPairs.clear();
  m_progressCallback = nullptr;
  m_progressContext = nullptr;
  m_roundCount = 0;
  m_requestedSize = 0;
  m_placeCount = 0;
  m_noSides = 0;
  ResetDrawState();
}

// The seed count is left alone on purpose of order: Create sets it first and then reaches this
// method through Clear. The match counter is not rewound either, so a rebuilt sheet goes on with
// fresh numbers.
void CTreeTable::ResetDrawState() {
  m_nextSlot = 0;
  m_lowerEntrants = 0;
  m_upperEntrants = 0;
  m_lowerSlotsMatched = 0;
  m_upperSlotsMatched = 0;
  m_drawParameter = kDefaultDrawParameter;
  m_entrantInfo.clear();
}

// Empties the sheet but keeps its shape: nodes, links, sides and seed count stay, while every node
// is reset and the draw starts again at slot 0.
void CTreeTable::Clear() {
  for (std::vector<CGTree*>& round : m_rounds) {
    for (CGTree* node : round) {
      if (node != nullptr) node->ResetNode(true);
    }
  }
  for (CGTree* slot : m_slots) {
    if (slot != nullptr) slot->ResetNode(true);
  }
  for (CGTree* leaf : m_leaves) {
    if (leaf != nullptr) leaf->ResetNode(true);
  }
  if (m_thirdPlace != nullptr) m_thirdPlace->ResetNode(true);
  m_reservedA = 0;
  m_reservedC = 0;
  m_reservedD = 0;
  ResetDrawState();
}

// Seeds the tree so that the two sides of a pairing add up to the number of entrants left at that
// level plus one. The final pairs 1 and 2; with g = 2 the sum e is 5, giving semifinals 1-4 and
// 3-2; with g = 3 it is 9, giving 1-8, 5-4, 3-6 and 7-2. For 8 places the leaves therefore run 1,
// 8, 5, 4, 3, 6, 7, 2 from left to right. Returns 1, or 0 as soon as a seed falls outside the
// sheet.
int CTreeTable::BuildSubtree(CGTree* node, int firstSeed, int secondSeed, int levels, int g,
                             int32_t* counter) {
  if (node->GetSeed() < 1 || node->GetSeed() > m_placeCount) {
    std::printf("Error building tree\n");
    return 0;
  }
  if (levels == 0) {
    // Slots are indexed by seed while m_leaves keeps the left-to-right order, so slot 1 (seed 2)
    // is the last leaf of the sheet.
    m_slots[static_cast<size_t>(node->GetSeed() - 1)] = node;
    m_leaves.push_back(node);
    return 1;
  }
  // Round 0 is the final and the highest index is the opening round: with 3 rounds, levels 3, 2
  // and 1 go to rounds 0, 1 and 2.
  m_rounds[static_cast<size_t>(m_roundCount - levels)].push_back(node);
  if (levels == 1) m_openingPairs.emplace_back(node, INT_MAX);
  CGTree* left = NewNode(counter);
  CGTree* right = nullptr;
  try {
    right = NewNode(counter);
  } catch (...) {
    // The left node is not linked to the tree yet, so nothing else would free it.
    delete left;
    throw;
  }
  node->SetChildren(left, right);
  left->SetParent(node);
  right->SetParent(node);
  left->SetSeed(firstSeed);
  right->SetSeed(secondSeed);
  const int e = (1 << g) + 1;
  if (BuildSubtree(left, firstSeed, e - firstSeed, levels - 1, g + 1, counter) != 1) return 0;
  return BuildSubtree(right, e - secondSeed, secondSeed, levels - 1, g + 1, counter);
}

// Returns 1 with an empty sheet ready for entrants, or 0. A size out of range leaves the existing
// tree untouched, but a failure later on leaves the sheet without a tree.
int CTreeTable::Create(int drawSize, bool thirdPlace, int seedCount, bool noSides,
                       const uint8_t* liveOption) {
  if (drawSize < kMinDrawSize || drawSize > kMaxDrawSize) return 0;
  // A new tree replaces the old one entirely; the progress callback stays.
  const DrawProgressCallback callback = m_progressCallback;
  void* const context = m_progressContext;
  DestroyTree();
  m_progressCallback = callback;
  m_progressContext = context;

  m_requestedSize = drawSize;
  // A seed count of -1 asks for half the draw size, rounded down: 7 entrants give 3 seeds.
  m_seedCount = seedCount == -1 ? drawSize / 2 : seedCount;
  m_noSides = noSides ? 1 : 0;
  m_roundCount = CeilLog2(static_cast<uint32_t>(drawSize));
  m_liveOption = liveOption;
  int result = 0;
  try {
    // The nodes are built with a throwaway counter. The real numbers are handed out only after the
    // whole build has succeeded, so a failed one uses none of the shared sequence.
    int32_t localCounter = 0;
    m_root = NewNode(&localCounter);
    // The sheet is filled up to a power of two: 6 entrants need 3 rounds and 8 places.
    m_placeCount = 1 << m_roundCount;
    m_slots.assign(static_cast<size_t>(m_placeCount), nullptr);
    m_rounds.assign(static_cast<size_t>(m_roundCount), {});
    m_root->SetSeed(1);
    result = BuildSubtree(m_root, 1, 2, m_roundCount, 2, &localCounter);
    if (result == 1) {
      const int32_t upper = noSides ? kTreeSideNone : kTreeSideUpper;
      const int32_t lower = noSides ? kTreeSideNone : kTreeSideLower;
      // The root joins the two halves, so it gets no side itself; only the subtrees below it are
      // marked.
      SetSubtreeSide(m_root->GetLeft(), upper);
      SetSubtreeSide(m_root->GetRight(), lower);
      for (size_t i = 0; i < m_slots.size() && result == 1; ++i) {
        CGTree* slot = m_slots[i];
        // Proves that every place was reached and sits at the index of its seed, which the entrant
        // methods rely on when they address slots by number.
        if (slot == nullptr || slot->GetSeed() != static_cast<int>(i) + 1) {
          result = 0;
          break;
        }
        // Places beyond the draw size are byes. With 6 entrants these are seeds 7 and 8, which
        // meet seeds 2 and 1 in the opening round.
        slot->SetBye(drawSize < slot->GetSeed());
        // The side given by walking the tree must agree with the one worked out from the slot
        // index, since TakeNextSlot throws when the two differ.
        if (slot->GetSide() != kTreeSideNone &&
            (slot->GetSide() == kTreeSideUpper) != IsUpperHalfSlot(static_cast<int>(i))) {
          LogMessage(kLogInfo, "build tree failure on sides");
          result = 0;
        }
      }
    }
    // With 3 entrants one semifinal is a bye, so there would be just one loser and no match to
    // play.
    if (result == 1 && thirdPlace && drawSize > 3) {
      result = CreateThirdPlace(&localCounter, liveOption);
    }
  } catch (const std::exception&) {
    result = 0;
  }
  // NewNode reads this member during the build; clearing it keeps the caller's pointer from
  // staying in the sheet.
  m_liveOption = nullptr;
  if (result != 1) {
    DestroyTree();
    m_progressCallback = callback;
    m_progressContext = context;
    return 0;
  }
  // Playing order: the first round left to right, then each later round; the third-place match
  // just before the final.
  for (int r = m_roundCount - 1; r >= 0; --r) {
    // With 8 places, a third-place match and the counter at 10, the opening round takes 10 to 13,
    // the semifinals 14 and 15, the third-place match 16 and the final 17.
    if (r == 0 && m_thirdPlace != nullptr) m_thirdPlace->GetMatch()->SetNumber(NextMatchNumber());
    for (CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      node->GetMatch()->SetNumber(NextMatchNumber());
    }
  }
  Clear();
  return 1;
}

// The semifinals become the children of the new node and also get it as the target of their
// losers. They still belong to the main tree, so the node must be taken out through
// RemoveThirdPlace and not simply deleted.
int CTreeTable::CreateThirdPlace(int32_t* counter, const uint8_t* liveOption) {
  if (m_rounds.size() < 2 || m_rounds[1].size() != 2) return 0;
  auto* node = new CGTreeEx3rd(counter, m_teamFormat, liveOption);
  node->SetSeed(1);
  CGTree* first = m_rounds[1][0];
  CGTree* second = m_rounds[1][1];
  first->SetLoserTarget(node);
  second->SetLoserTarget(node);
  node->SetChildren(first, second);
  m_thirdPlace = node;
  return 1;
}

void CTreeTable::RemoveThirdPlace() {
  if (m_thirdPlace == nullptr) return;
  CGTree* first = m_thirdPlace->GetLeft();
  CGTree* second = m_thirdPlace->GetRight();
  // The semifinals are detached before the delete because they stay in use in the main tree.
  m_thirdPlace->SetChildren(nullptr, nullptr);
  delete m_thirdPlace;
  m_thirdPlace = nullptr;
  // Without this the semifinals would keep pointing at the deleted node.
  if (first != nullptr) first->SetLoserTarget(nullptr);
  if (second != nullptr) second->SetLoserTarget(nullptr);
}

// Adds or removes the match on a finished sheet. Returns 1 when changed, 2 when already as wanted,
// -1 without a tree or a final, and 0 when the match cannot be built or has already started.
int CTreeTable::SetThirdPlaceMatch(bool enable, const uint8_t* liveOption) {
  if (m_root == nullptr || m_root->GetMatch() == nullptr) return -1;
  CTMatch* final = m_root->GetMatch();
  const int32_t m = final->GetNumber();
  if (enable) {
    if (m_thirdPlace != nullptr) return 2;
    // The new node starts from the final's number, so the third-place match takes it over and
    // stays just before the final in playing order.
    int32_t counter = m;
    int result = 0;
    try {
      result = CreateThirdPlace(&counter, liveOption);
    } catch (const std::exception&) {
      result = 0;
    }
    if (result != 1) return 0;
    // Not playable until both semifinals have sent their losers.
    m_thirdPlace->ResetNode(true);
    // The final takes the next free number; when other matches were numbered after this sheet
    // (another sheet of the competition), that is the counter's, so that no number is given twice.
    int32_t* owner = m_matchCounter != nullptr ? m_matchCounter : &m_ownCounter;
    // If the final is 7 and the counter 8, the final becomes 8 and the counter 9. If another sheet
    // has moved the counter to 15, the final becomes 15 and the counter 16.
    const int32_t next = *owner > m + 1 ? *owner : m + 1;
    final->SetNumber(next);
    // The final's new number must not be handed out again.
    if (*owner == next) ++*owner;
    // A semifinal decided earlier had no target for its loser, so its result is passed on again
    // now that one exists.
    for (CGTree* semifinal : m_rounds[1]) semifinal->Propagate(0);
    return 1;
  }
  if (m_thirdPlace == nullptr) return 2;
  if (m_thirdPlace->GetMatch()->GetStatus() >= kMatchInProgress) return 0;
  // The final takes back the number it had before the third-place match took it.
  const int32_t previous = m_thirdPlace->GetMatch()->GetNumber();
  RemoveThirdPlace();
  // The counter is not lowered, so the number the final gives up is not issued again.
  final->SetNumber(previous);
  return 1;
}

bool CTreeTable::CanRemoveThirdPlace() const {
  return m_thirdPlace != nullptr && m_thirdPlace->GetMatch() != nullptr &&
         m_thirdPlace->GetMatch()->GetStatus() <= kMatchPlayable;
}

// Touches only the leaves that have no side yet; inner nodes keep what they had.
void CTreeTable::AssignDefaultSides() {
  for (size_t i = 0; i < m_slots.size(); ++i) {
    CGTree* slot = m_slots[i];
    if (slot != nullptr && slot->GetSide() == kTreeSideNone) {
      slot->SetSide(IsUpperHalfSlot(static_cast<int>(i)) ? kTreeSideUpper : kTreeSideLower);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Entrants

CGTree* CTreeTable::TakeNextSlot(const char* upperError, const char* lowerError) {
  // A full sheet is an ordinary end, not an error: once m_nextSlot equals the place count, the
  // callers get no slot and return 0.
  if (m_nextSlot < 0 || m_nextSlot >= m_placeCount ||
      m_nextSlot >= static_cast<int>(m_slots.size())) {
    return nullptr;
  }
  const int index = m_nextSlot;
  CGTree* slot = m_slots[static_cast<size_t>(index)];
  if (slot == nullptr) return nullptr;
  if (HasSides()) {
    if (slot->GetSide() == kTreeSideUpper) {
      if (!IsUpperHalfSlot(index)) throw std::runtime_error(upperError);
      // The tally of the half rises here, but m_nextSlot does not move. The caller has to fill the
      // slot and advance it, otherwise the same slot would be counted twice.
      ++m_upperSlotsMatched;
    } else if (slot->GetSide() == kTreeSideLower) {
      if (IsUpperHalfSlot(index)) throw std::runtime_error(lowerError);
      ++m_lowerSlotsMatched;
    }
  }
  return slot;
}

// Fills the next slot in seed order and records the half meant for the entrant. That half can
// differ from the side of the slot, which is why entrants and matched slots are counted
// separately.
int CTreeTable::AddEntrant(CMember* member, int halfForOthers) {
  if (member == nullptr) return 0;
  CGTree* slot = TakeNextSlot("implementation error #1.1", "implementation error #1.2");
  if (slot == nullptr) return 0;
  const int index = m_nextSlot;
  const bool sides = HasSides();
  slot->SetEntrant(member);
  CDrawEntrantInfo& info = EntrantInfo(member);
  if (index < m_seedCount) {
    info.seeded = 1;
    info.half = slot->GetSide();
  } else {
    info.seeded = 0;
    if (sides) {
      const int64_t beyond = static_cast<int64_t>(index) - m_seedCount;
      // Entrants just after the seeds are mirrored on them and get the opposite half. With 4
      // seeds, index 4 pairs with 3 and index 7 with 0; from index 8 on, the caller's half
      // applies.
      const int64_t partner = 2 * static_cast<int64_t>(m_seedCount) - index - 1;
      if (beyond < m_seedCount && partner >= 0 && partner < static_cast<int64_t>(m_slots.size()) &&
          m_slots[static_cast<size_t>(partner)] != nullptr) {
        info.half = OppositeHalf(m_slots[static_cast<size_t>(partner)]->GetSide());
      } else {
        info.half = halfForOthers;
      }
    }
  }
  if (sides) {
    if (info.half == kTreeSideUpper) ++m_upperEntrants;
    if (info.half == kTreeSideLower) ++m_lowerEntrants;
  }
  ++m_nextSlot;
  return 1;
}

// Fills the next slot without recording a seed or a half, so FindEntrantInfo gains no entry and
// the entrant tallies stay as they were.
int CTreeTable::AddEntrantToSlot(CMember* member) {
  if (member == nullptr) return 0;
  CGTree* slot = TakeNextSlot("implementation error #2.1", "implementation error #2.2");
  if (slot == nullptr) return 0;
  slot->SetEntrant(member);
  ++m_nextSlot;
  return 1;
}

// Leaves the next slot without an entrant, yet still counts it among the matched slots of its
// half.
int CTreeTable::SkipSlot() {
  CGTree* slot = TakeNextSlot("implementation error #2.1", "implementation error #2.2");
  if (slot == nullptr) return 0;
  slot->SetEntrant(nullptr);
  ++m_nextSlot;
  return 1;
}

bool CTreeTable::SetSeedCount(int32_t count) {
  if (count < 0 || count > m_placeCount) return false;
  m_seedCount = count;
  return true;
}

// Appends in seed order and returns the size of the whole list, including what the caller had
// already put in it.
int CTreeTable::CollectEntrants(std::vector<CMember*>& members) const {
  for (const CGTree* slot : m_slots) {
    if (slot != nullptr && slot->GetEntrant() != nullptr) members.push_back(slot->GetEntrant());
  }
  return static_cast<int>(members.size());
}

const CDrawEntrantInfo* CTreeTable::FindEntrantInfo(const CMember* member) const {
  const auto it = m_entrantInfo.find(member);
  return it == m_entrantInfo.end() ? nullptr : &it->second;
}

int32_t CTreeTable::GetEntrantHalf(const CMember* member) const {
  const CDrawEntrantInfo* info = FindEntrantInfo(member);
  return info != nullptr ? info->half : kTreeSideNone;
}

// ---------------------------------------------------------------------------------------------
// Matches

void CTreeTable::InitMatches() {
  const int first = FirstRound();
  for (int r = 0; r < first; ++r) {
    for (CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node == nullptr || node->GetMatch() == nullptr) continue;
      node->GetMatch()->SetStatus(kMatchNotPlayable);
      node->GetMatch()->ActivateSubMatches();
    }
  }
  if (first >= 0) {
    for (CGTree* node : m_rounds[static_cast<size_t>(first)]) {
      if (node == nullptr || node->GetMatch() == nullptr) continue;
      CTMatch* match = node->GetMatch();
      CGTree* left = node->GetLeft();
      CGTree* right = node->GetRight();
      // The leaves supply the participants here, so entrants must be in their slots before this
      // runs; an empty slot gives a null participant.
      match->SetParticipant(0, left != nullptr ? left->GetEntrant() : nullptr);
      match->SetParticipant(1, right != nullptr ? right->GetEntrant() : nullptr);
      match->SetStatus(kMatchPlayable);
      match->ActivateSubMatches();
      if (left != nullptr) left->SetDecided(true);
      if (right != nullptr) right->SetDecided(true);
    }
  }
  if (m_thirdPlace != nullptr && m_thirdPlace->GetMatch() != nullptr) {
    m_thirdPlace->GetMatch()->SetStatus(kMatchNotPlayable);
    m_thirdPlace->GetMatch()->ActivateSubMatches();
  }
}

// Unlike Clear, this leaves the slots, the entrant records and the draw position alone, so the
// same draw can be played again. The opening round is reset with a different argument because its
// participants come from the draw and not from earlier matches.
void CTreeTable::ResetAllMatches() {
  const int first = FirstRound();
  for (int r = 0; r < first; ++r) {
    for (CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node != nullptr) node->ResetNode(true);
    }
  }
  if (first >= 0) {
    for (CGTree* node : m_rounds[static_cast<size_t>(first)]) {
      if (node != nullptr) node->ResetNode(false);
    }
  }
  if (m_thirdPlace != nullptr) m_thirdPlace->ResetNode(true);
}

// Rounds count back from the final, so going down to 0 covers the given round and every later one.
// The third-place match is always included, whatever the round.
void CTreeTable::ClearLogistics(int fromRound) {
  const int from = fromRound < FirstRound() ? fromRound : FirstRound();
  for (int r = from; r >= 0; --r) {
    for (CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node != nullptr && node->GetMatch() != nullptr) node->GetMatch()->ResetLogistics();
    }
  }
  if (m_thirdPlace != nullptr && m_thirdPlace->GetMatch() != nullptr) {
    m_thirdPlace->GetMatch()->ResetLogistics();
  }
}

// The list belongs to the sheet, and the pointer is valid only until the tree is destroyed or
// rebuilt.
std::vector<CGTree*>* CTreeTable::GetRoundNodes(int round) {
  if (round < 0 || round >= static_cast<int>(m_rounds.size())) return nullptr;
  return &m_rounds[static_cast<size_t>(round)];
}

// ---------------------------------------------------------------------------------------------
// Set quorum

bool CTreeTable::GetLevelName(int level, std::string& name) {
  name = GetEliminationRoundName(level, 1);
  return true;
}

// One finished match locks the whole level, so that a round is not played under two quorums; a
// match in progress does not lock it.
bool CTreeTable::IsLevelChangeable(int level) {
  if (level < m_stopRound || level >= m_roundCount || level >= static_cast<int>(m_rounds.size())) {
    return false;
  }
  for (const CGTree* node : m_rounds[static_cast<size_t>(level)]) {
    if (node == nullptr || node->GetMatch() == nullptr) return false;
    const int status = node->GetMatch()->GetStatus();
    if (status == kMatchFinished || status == kMatchCompleted) return false;
  }
  return true;
}

// Accepts 2 to 4 sets to win, that is best of 3, 5 or 7. The third-place match has no level of its
// own and can follow only the final, level 0.
int CTreeTable::SetLevelSetsToWin(int level, int setsToWin, bool alsoThirdPlace) {
  if (!IsLevelChangeable(level) || setsToWin < 2 || setsToWin > 4) return 0;
  for (CGTree* node : m_rounds[static_cast<size_t>(level)]) {
    node->GetMatch()->SetSetsToWin(setsToWin);
  }
  if (level == 0 && alsoThirdPlace && m_thirdPlace != nullptr &&
      m_thirdPlace->GetMatch() != nullptr) {
    m_thirdPlace->GetMatch()->SetSetsToWin(setsToWin);
  }
  return 1;
}

// Returns the number of matches when they all agree, with their quorum in value. Otherwise -1
// means no such level, -2 a missing match and -3 mixed quorums, such as 3, 3, 4; value is then not
// to be used.
int CTreeTable::GetLevelSetsToWin(int level, int& value) {
  if (level < m_stopRound || level >= m_roundCount || level >= static_cast<int>(m_rounds.size())) {
    return -1;
  }
  value = -1;
  int count = 0;
  for (const CGTree* node : m_rounds[static_cast<size_t>(level)]) {
    if (node == nullptr || node->GetMatch() == nullptr) return -2;
    const int sets = node->GetMatch()->GetSetsToWin();
    if (count > 0 && sets != value) return -3;
    value = sets;
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Stored record

int CTreeTable::WriteRecord(CMyFile& stream) const {
  CWriteCheck check;
  check(stream.WriteTag(kSheetTag));
  check(stream.WriteInt32(m_reservedC));
  check(stream.WriteInt32(0));
  check(stream.WriteInt32(m_reservedD));
  check(stream.Write(&m_drawParameter, static_cast<int>(sizeof m_drawParameter)));
  check(stream.WriteInt32(static_cast<int32_t>(m_entrants.size())));
  for (const CMember* member : m_entrants) {
    check(stream.WriteInt32(member != nullptr ? member->GetSerialIndex() : -1));
  }
  for (const int32_t v :
       {m_reservedA, m_roundCount, m_requestedSize, m_nextSlot, m_seedCount, m_placeCount,
        m_lowerEntrants, m_upperEntrants, m_lowerSlotsMatched, m_upperSlotsMatched}) {
    check(stream.WriteInt32(v));
  }
  // The record has no flag for the third-place match, so a sheet must be created with the same
  // setting before it is read, or the fields that follow would be misread.
  if (m_thirdPlace != nullptr) check(m_thirdPlace->Write(stream, false));
  check(m_notify.Write(stream));
  check(stream.WriteEndMarker());
  if (m_root != nullptr) check(m_root->Write(stream, true));
  return check.Result();
}

int CTreeTable::ReadRecord(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  // The tree is destroyed on failure because the nodes are read in place and may already hold part
  // of the record.
  const size_t entrantsBefore = m_entrants.size();
  const int result = ReadRecordBody(stream, pool, fileVersion);
  if (result != 1) {
    // Nothing half read stays: the sheet loses its tree and keeps its old entrant list.
    m_entrants.resize(entrantsBefore);
    DestroyTree();
  }
  return result;
}

int CTreeTable::ReadRecordBody(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  // Reading fills an existing tree and does not build one, so Create must have run with the stored
  // size first.
  if (!IsCreated() || m_root == nullptr) return 0;
  if (stream.CheckTag(kSheetTag) != 1) return 0;
  int32_t reservedC = 0;
  int32_t reservedB = 0;
  int32_t reservedD = 0;
  double drawParameter = 0.0;
  int32_t count = 0;
  if (stream.ReadInt32(reservedC) != 1 || stream.ReadInt32(reservedB) != 1 ||
      stream.ReadInt32(reservedD) != 1 ||
      stream.Read(&drawParameter, static_cast<int>(sizeof drawParameter)) !=
          static_cast<int>(sizeof drawParameter) ||
      stream.ReadInt32(count) != 1) {
    return 0;
  }
  // The entrants are members of this sheet: never more than its places.
  if (count < 0 || count > m_placeCount) return 0;
  std::vector<CMember*> entrants;
  for (int32_t i = 0; i < count; ++i) {
    int32_t index = -1;
    if (stream.ReadInt32(index) != 1) return 0;
    CMember* member = (index >= 0 && pool) ? pool(index) : nullptr;
    if (member == nullptr) return 0;
    entrants.push_back(member);
  }
  int32_t values[10] = {};
  for (int32_t& v : values) {
    if (stream.ReadInt32(v) != 1) return 0;
  }
  const int32_t reservedA = values[0];
  const int32_t roundCount = values[1];
  const int32_t requestedSize = values[2];
  const int32_t nextSlot = values[3];
  const int32_t seedCount = values[4];
  const int32_t placeCount = values[5];
  // The stored sizes must be those of the tree rebuilt for the record.
  if (roundCount != m_roundCount || requestedSize != m_requestedSize ||
      placeCount != m_placeCount) {
    return 0;
  }
  // The place count itself is allowed: a next slot equal to it means that the sheet is full.
  const auto fits = [this](int32_t v) { return v >= 0 && v <= m_placeCount; };
  if (!fits(nextSlot) || !fits(seedCount)) return 0;
  for (int i = 6; i < 10; ++i) {
    if (!fits(values[i])) return 0;
  }
  if (m_thirdPlace != nullptr) {
    const int result = m_thirdPlace->Read(stream, pool, fileVersion, false);
    // Failure codes below 1 pass through unchanged, and any other unexpected value becomes 0, so
    // the caller cannot take it for success.
    if (result != 1) return result < 1 ? result : 0;
  }
  // Read into a copy, so the sheet's own flags change only when the whole record has been
  // accepted.
  CNotifyFlags notify = m_notify;
  if (notify.Read(stream, fileVersion) != 1) return 0;
  if (stream.ReadExtensionChunks() < 0) return 0;
  const int result = m_root->Read(stream, pool, fileVersion, true);
  if (result != 1) return result < 1 ? result : 0;

  // The sheet's own values are taken over only from here on, after the last read that can fail.
  m_reservedC = reservedC;
  m_reservedB = reservedB;
  m_reservedD = reservedD;
  m_drawParameter = drawParameter;
  m_entrants.insert(m_entrants.end(), entrants.begin(), entrants.end());
  m_reservedA = reservedA;
  m_nextSlot = nextSlot;
  m_seedCount = seedCount;
  m_lowerEntrants = values[6];
  m_upperEntrants = values[7];
  m_lowerSlotsMatched = values[8];
  m_upperSlotsMatched = values[9];
  m_notify = notify;
  // Every leaf takes its entrant back from the first-round match above it.
  for (CGTree* leaf : m_leaves) {
    CGTree* parent = leaf->GetParent();
    if (parent == nullptr || parent->GetMatch() == nullptr) continue;
    if (parent->GetLeft() == leaf) leaf->SetEntrant(parent->GetMatch()->GetParticipant(0));
    if (parent->GetRight() == leaf) leaf->SetEntrant(parent->GetMatch()->GetParticipant(1));
  }
  return 1;
}

}  // namespace qorn
