/*
 * Runs a Top stage in which losers play on, so that every place is decided. Init lays out one
 * column of matches per round, links them block by block and fills the sides with placeholders;
 * Start replaces those of the first column with entrants. After a result, PropagateResult moves
 * players along the links and RefreshPlayableFlags updates what may be changed, both falling back
 * to a walk over the whole stage when byes are involved. Columns, link slots and the placeholder
 * registry are shared by these steps, and the started flag decides where byes are counted from.
 */
#include "formats/topab_play.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <utility>

#include "engines/group_sizes.h"
#include "engines/phase_records.h"
#include "engines/standings.h"
#include "foundation/bits.h"
#include "model/member.h"
#include "model/my_file.h"

namespace qorn {

CTopABPlay::CTopABPlay() = default;

// The matches hold pointers to placeholders, so the columns go before the registry is released.
// ClearColumns keeps the same order.
CTopABPlay::~CTopABPlay() {
  m_columns.clear();
  ReleaseAllPlaceholders();
}

// Callers pass c - 1 and c + 1 without checking them and rely on null at both ends.
CTopABMatchesColumn* CTopABPlay::GetColumn(int c) const {
  if (c < 0 || c >= GetColumnCount()) return nullptr;
  return m_columns[static_cast<size_t>(c)].get();
}

const CTopABSlot* CTopABPlay::GetColumnSlot(int c, int i) const {
  CTopABMatchesColumn* col = GetColumn(c);
  return col != nullptr ? col->GetSlot(i) : nullptr;
}

// Two sides per first-round match; Start accepts a list of exactly this length.
int CTopABPlay::GetStartListSize() const {
  CTopABMatchesColumn* first = GetColumn(0);
  return first != nullptr ? 2 * first->GetMatchCount() : 0;
}

void CTopABPlay::ClearColumns() {
  m_columns.clear();
  ReleaseAllPlaceholders();
}

// ---- Laying out ----

int CTopABPlay::Init(const CTopXInitContext& context) {
  // Returns 0 when the base refuses, -1 when the stage cannot be laid out and 1 on success. The
  // old columns go before the new setup is checked, so a refusal past this point leaves the stage
  // without columns.
  if (CTopXInterface::Init(context) == 0) return 0;
  m_internalError.clear();
  ClearColumns();
  m_adapter.reset();
  const bool single = context.withoutGroups;
  auto adapter = std::make_unique<CTopABRoundEngineAdapter>(single ? 1 : 2);
  const CTopABParams params{context.entrants, context.admitted, context.groupCount,
                            context.reducedGroups};
  if (!adapter->Init(params)) return -1;
  // The seats must be the ones the draws were laid out for.
  if (context.seats < 0 || context.admitted < 0) return -1;
  // A single draw seats the whole field, as seats plus admitted. After groups, the seats are the
  // two qualifiers of each group, and the remaining entrants belong to the lower draw.
  if (single ? context.seats + context.admitted != context.entrants
             : context.seats != 2 * context.groupCount) {
    return -1;
  }
  m_qualifiers = context.seats;
  m_direct = context.admitted;
  m_entrants = context.entrants;
  m_singleDraw = single;
  // The depth comes from the upper draw alone: 4 admitted and 12 qualifiers give 16 and L = 4. It
  // must match the adapter, whose counts are compared column by column at the end.
  const int L = CeilLog2(static_cast<uint32_t>(m_direct + m_qualifiers));
  if (L < 1 || L != adapter->GetRoundCount()) {
    m_internalError = "round count differs from the engines'";
    return -1;
  }
  m_adapter = std::move(adapter);
  const int n = 1 << L;
  // The sheet's slot order is taken when it is a whole order of one draw; otherwise (admitted
  // entrants beside the group qualifiers) the standard order, in which the seats are built.
  m_slotOrder.clear();
  bool useLeaves = static_cast<int>(context.leafGroups.size()) == n;
  if (useLeaves) {
    // n values that are in range and free of repeats cover each slot once; a single bad value
    // discards the whole order.
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (int32_t v : context.leafGroups) {
      if (v < 0 || v >= n || seen[static_cast<size_t>(v)]) {
        useLeaves = false;
        break;
      }
      seen[static_cast<size_t>(v)] = true;
    }
  }
  if (useLeaves) {
    m_slotOrder = context.leafGroups;
  } else {
    for (int j = 0; j < n; ++j) m_slotOrder.push_back(GetSeedSlot(j, L));
  }
  // n is the slot count of one draw. A single draw needs n / 2 matches per column, two draws need
  // n, with the upper draw in the first half.
  const int d = single ? n / 2 : n;
  CNumberingFrom numbering(m_matchCounter, -1);
  for (int c = 0; c < L; ++c) {
    auto col = std::make_unique<CTopABMatchesColumn>(m_matchCounter, c);
    col->SetTeamFormat(m_teamFormat);
    col->CreateMatches(d, 1 + c * d);
    m_columns.push_back(std::move(col));
  }
  // Linked in a second pass because GetColumn(c + 1) finds nothing until that column exists. The
  // last column keeps a null next, which marks it as the one with standings.
  for (int c = 0; c < L; ++c) {
    m_columns[static_cast<size_t>(c)]->SetPrevious(c > 0 ? GetColumn(c - 1) : nullptr);
    m_columns[static_cast<size_t>(c)]->SetNext(GetColumn(c + 1));
  }
  // Two draws are linked as separate blocks, so no winner or loser crosses from one to the other.
  if (single) {
    LinkBlock(0, 0, d);
  } else {
    LinkBlock(0, 0, d / 2);
    LinkBlock(0, d / 2, d);
  }
  // Before the start PropagateResults just recounts the byes, from the slot order.
  // CheckColumnCounts then compares them with the engines' own figures, so a slot order that
  // disagrees with the draw is refused here.
  bool ok = m_internalError.empty() && AssignPlaceholders(false);
  if (ok) {
    PropagateResults();
    ok = m_internalError.empty() && CheckColumnCounts();
  }
  if (!ok) {
    numbering.Cancel();
    ClearColumns();
    m_adapter.reset();
    return -1;
  }
  return 1;
}

// Links matches a to b - 1 of column c, which play for the same range of places. Winners go to the
// upper half of that range in the next column, losers to the lower half. In a block 0 to 4, match
// 3 sends its winner to match 1 and its loser to match 3, both on side 1, and both of those record
// 3 as feeder 1.
void CTopABPlay::LinkBlock(int c, int a, int b) {
  CTopABMatchesColumn* col = GetColumn(c);
  if (col == nullptr) {
    m_internalError = "link outside the columns";
    return;
  }
  auto& slots = col->Slots();
  // In the last column a block is down to one match, which is its own final match and ends the
  // recursion.
  if (c == GetColumnCount() - 1) {
    for (int i = a; i < b && i < static_cast<int>(slots.size()); ++i) {
      CTopABSlot& s = slots[static_cast<size_t>(i)];
      s.finalMatch = i;
      s.blockStart = i;
      s.blockEnd = i + 1;
    }
    return;
  }
  // An odd block could not be halved. The error is only stored, and Init tests it once the linking
  // is over.
  const int n = b - a;
  if (n <= 0 || n % 2 != 0 || a < 0 || b > static_cast<int>(slots.size())) {
    m_internalError = "link block out of bounds";
    return;
  }
  CTopABMatchesColumn* next = GetColumn(c + 1);
  auto& nextSlots = next->Slots();
  const int h = a + n / 2;
  for (int j = 0; j < n; ++j) {
    CTopABSlot& s = slots[static_cast<size_t>(a + j)];
    s.winnerNext = a + j / 2;
    s.loserNext = h + j / 2;
    s.side = j % 2;
    s.blockStart = a;
    s.blockEnd = b;
    CTopABSlot& w = nextSlots[static_cast<size_t>(a + j / 2)];
    w.feeder[j % 2] = a + j;
    w.feederMode[j % 2] = 1;
    CTopABSlot& l = nextSlots[static_cast<size_t>(h + j / 2)];
    l.feeder[j % 2] = a + j;
    l.feederMode[j % 2] = 0;
  }
  LinkBlock(c + 1, a, h);
  LinkBlock(c + 1, h, b);
  // Runs after the recursion because finalMatch is filled from the last column backwards. It is
  // the match a player reaches by winning from here on.
  for (int j = 0; j < n; ++j) {
    CTopABSlot& s = slots[static_cast<size_t>(a + j)];
    s.finalMatch = nextSlots[static_cast<size_t>(s.winnerNext)].finalMatch;
  }
}

// Names a side by what it waits for: V for the winner, P for the loser, then the column of the
// waiting side and the number of the feeder. The winner of match 5 awaited in column 1 is
// <V-T1-M5>. Column 0 has no feeders and gets null.
CMember* CTopABPlay::WaitingPlaceholder(int c, int i, int side) {
  CTopABMatchesColumn* col = GetColumn(c);
  CTopABSlot* slot = col != nullptr ? col->GetSlot(i) : nullptr;
  CTopABMatchesColumn* prev = GetColumn(c - 1);
  if (slot == nullptr || prev == nullptr) return nullptr;
  if (slot->waiting[side] != nullptr) return slot->waiting[side];
  const CTMatch* feeder = prev->GetMatch(slot->feeder[side]);
  if (feeder == nullptr) return nullptr;
  char name[64];
  std::snprintf(name, sizeof name, "<%c-T%d-M%d>", slot->feederMode[side] == 1 ? 'V' : 'P', c,
                feeder->GetNumber());
  // 2 * i + side gives each side of the column its own key, and the slot keeps the pointer so that
  // later calls return the same member. ResetDestinationsOf compares by that pointer.
  slot->waiting[side] = GetPlaceholder(c, 2 * i + side, name);
  return slot->waiting[side];
}

// Stands in when the feeder is decided but sends nobody. The key comes from the feeder's number
// rather than from i: the loser of match 5 gets 11, its winner 10.
CMember* CTopABPlay::ByePlaceholder(int c, int i, int side) {
  CTopABMatchesColumn* col = GetColumn(c);
  CTopABSlot* slot = col != nullptr ? col->GetSlot(i) : nullptr;
  CTopABMatchesColumn* prev = GetColumn(c - 1);
  if (slot == nullptr || prev == nullptr) return nullptr;
  if (slot->bye[side] != nullptr) return slot->bye[side];
  const CTMatch* feeder = prev->GetMatch(slot->feeder[side]);
  if (feeder == nullptr) return nullptr;
  const bool winner = slot->feederMode[side] == 1;
  char name[64];
  std::snprintf(name, sizeof name, "<BYE-%c-T%d-M%d>", winner ? 'V' : 'P', c, feeder->GetNumber());
  slot->bye[side] = GetPlaceholder(c, 2 * feeder->GetNumber() + (winner ? 0 : 1), name);
  return slot->bye[side];
}

// Later columns wait on a feeder and ignore forcedBye. The first column is named by seed, as a bye
// or as a held seat; Start and Reopen force the bye form.
CMember* CTopABPlay::MakeSlotPlaceholder(int c, int i, int side, bool forcedBye) {
  if (c > 0) return WaitingPlaceholder(c, i, side);
  if (!m_adapter) return nullptr;
  const int seed = m_adapter->GetSeedIndex(i, side);
  if (seed < 0) return nullptr;
  const bool bye = forcedBye || m_adapter->IsBye(i, side);
  char name[32];
  std::snprintf(name, sizeof name, bye ? "<BYE-%d>" : "<HOLD-%d>", seed);
  return GetPlaceholder(0, seed, name);
}

// The slots merely borrow these pointers. They must be forgotten before the registry is released,
// or the next request would hand out a freed member.
void CTopABPlay::RefreshPlaceholderCache() {
  for (auto& col : m_columns) {
    for (CTopABSlot& s : col->Slots()) {
      s.waiting[0] = s.waiting[1] = nullptr;
      s.bye[0] = s.bye[1] = nullptr;
    }
  }
}

bool CTopABPlay::AssignPlaceholders(bool forcedByes) {
  // The matches are given their new sides before anything reads the old ones.
  RefreshPlaceholderCache();
  ReleaseAllPlaceholders();
  for (int c = 0; c < GetColumnCount(); ++c) {
    CTopABMatchesColumn* col = GetColumn(c);
    col->RebindSlots();
    for (int i = 0; i < col->GetMatchCount(); ++i) {
      CTMatch* m = col->GetMatch(i);
      for (int side = 0; side < 2; ++side) {
        CMember* p = MakeSlotPlaceholder(c, i, side, forcedByes);
        if (p == nullptr) {
          m_internalError = "placeholder not made";
          return false;
        }
        m->SetParticipant(side, p);
      }
      m->Reset(false);
      // First-round matches wait for nobody. The others open in AdvanceMatch, once both feeders
      // are decided.
      m->SetStatus(c == 0 ? kMatchPlayable : kMatchNotPlayable);
    }
  }
  return true;
}

// ---- Byes and propagation ----

bool CTopABPlay::RecountByes() {
  // Sets the counts of the first column from one of two sources, then derives the others column by
  // column. A wrong slot order or link stores an error and returns false, which stops the
  // propagation.
  if (m_columns.empty()) return true;
  for (auto& col : m_columns) {
    col->RebindSlots();
    std::fill(col->ByeCounts().begin(), col->ByeCounts().end(), uint8_t{0});
  }
  CTopABMatchesColumn* first = GetColumn(0);
  // Once started, the sides themselves tell: a placeholder there is an empty seat.
  if (IsStarted()) {
    for (int i = 0; i < first->GetMatchCount(); ++i) {
      const CTMatch* m = first->GetMatch(i);
      int n = 0;
      for (int s = 0; s < 2; ++s) {
        const CMember* p = m->GetParticipant(s);
        if (p != nullptr && p->IsPlaceholder()) ++n;
      }
      first->SetByeCount(i, n);
    }
  } else {
    // Before the start all sides are placeholders, so byes come from the slot order instead: seeds
    // from the draw's size up to n are absent. With n = 8 and 6 entrants, seeds 6 and 7 each add a
    // bye to match slot / 2.
    const int U = GetUpperDrawCount();
    const int n = static_cast<int>(m_slotOrder.size());
    auto addBye = [&](int match) {
      if (match < 0 || match >= first->GetMatchCount()) return false;
      first->SetByeCount(match, first->GetByeCount(match) + 1);
      return true;
    };
    if (U < 0 || U > n) {
      m_internalError = "bye order out of bounds";
      return false;
    }
    for (int j = U; j < n; ++j) {
      if (!addBye(m_slotOrder[static_cast<size_t>(j)] / 2)) {
        m_internalError = "bye order out of bounds";
        return false;
      }
    }
    if (!m_singleDraw) {
      const int lower = GetLowerDrawCount();
      if (lower < 0 || lower > n) {
        m_internalError = "bye order out of bounds";
        return false;
      }
      // The lower draw uses the same order, shifted by n / 2 matches: with n = 8, slot 5 falls in
      // match 4 + 2 = 6.
      for (int j = lower; j < n; ++j) {
        if (!addBye(n / 2 + m_slotOrder[static_cast<size_t>(j)] / 2)) {
          m_internalError = "bye order out of bounds";
          return false;
        }
      }
    } else if (U <= n / 2) {
      // At most half the slots filled means that a draw one round shorter would hold the field: 4
      // entrants do not belong in 8 slots.
      m_internalError = "single draw too small for its slots";
      return false;
    }
  }
  for (int c = 1; c < GetColumnCount(); ++c) {
    CTopABMatchesColumn* col = GetColumn(c);
    CTopABMatchesColumn* prev = GetColumn(c - 1);
    for (int i = 0; i < col->GetMatchCount(); ++i) {
      const CTopABSlot& s = col->Slots()[static_cast<size_t>(i)];
      if (s.feederMode[0] != s.feederMode[1]) {
        m_internalError = "feeders of different modes";
        return false;
      }
      int n = 0;
      for (int side = 0; side < 2; ++side) {
        // A winner is missing only when both sides of the feeder are byes, a loser as soon as one
        // is. A feeder with one bye thus leaves the count alone in the winners' half and adds one
        // in the losers' half.
        const int b = prev->GetByeCount(s.feeder[side]);
        if (s.feederMode[side] == 1 ? b == 2 : b != 0) ++n;
      }
      col->SetByeCount(i, n);
    }
  }
  return true;
}

void CTopABPlay::AdvanceInto(int c) {
  CTopABMatchesColumn* col = GetColumn(c);
  if (col == nullptr || GetColumn(c - 1) == nullptr) return;
  for (size_t i = 0; i < col->GetMatchVector().size(); ++i) AdvanceMatch(c, i);
}

// Looks at the opponent's side of both destinations. If the match that feeds it is decided and a
// placeholder is still there, no player will come, and this match's player goes through by
// walkover.
bool CTopABPlay::FeedsByeMatch(int c, int i) {
  CTopABMatchesColumn* col = GetColumn(c);
  CTopABMatchesColumn* next = GetColumn(c + 1);
  const CTopABSlot* slot = col != nullptr ? col->GetSlot(i) : nullptr;
  if (slot == nullptr || next == nullptr) return false;
  const int other = 1 - slot->side;
  if (other < 0 || other > 1) return false;
  for (int dest : {slot->winnerNext, slot->loserNext}) {
    const CTopABSlot* d = next->GetSlot(dest);
    const CTMatch* m = next->GetMatch(dest);
    if (d == nullptr || m == nullptr) continue;
    const CMember* p = m->GetParticipant(other);
    const CTMatch* feeder = col->GetMatch(d->feeder[other]);
    // A placeholder on the other side while its feeder is decided: a bye.
    if (p != nullptr && p->IsPlaceholder() && feeder != nullptr &&
        IsDecidedStatus(feeder->GetStatus())) {
      return true;
    }
  }
  return false;
}

// Past playable although a side is a placeholder: the match was settled without being played. Such
// matches may be reopened by AdvanceMatch and are looked through by IsOnwardUnplayed, unlike
// results between two players.
bool CTopABPlay::IsByeWalkover(const CTMatch& match) {
  return match.GetStatus() > kMatchPlayable && match.HasPlaceholder();
}

// Brings one match in line with its feeders. Returns true only when a bye walkover was taken back,
// whether or not it could be decided again.
bool CTopABPlay::AdvanceMatch(int c, size_t i) {
  CTopABMatchesColumn* col = GetColumn(c);
  CTopABMatchesColumn* prev = GetColumn(c - 1);
  if (col == nullptr || prev == nullptr || i >= col->GetMatchVector().size()) return false;
  auto& prevMatches = prev->GetMatchVector();
  CTMatch& m = col->GetMatchVector()[i];
  const bool byeWalkover = IsByeWalkover(m);
  // A result between two players is kept even if its feeders changed.
  if (m.GetStatus() > kMatchPlayable && !byeWalkover) return false;
  const CTopABSlot& slot = col->Slots()[i];
  bool bothDecided = true;
  bool reopened = false;
  for (int side = 0; side < 2; ++side) {
    const int f = slot.feeder[side];
    if (f < 0 || f >= static_cast<int>(prevMatches.size())) {
      bothDecided = false;
      continue;
    }
    CTMatch& feeder = prevMatches[static_cast<size_t>(f)];
    const int fs = feeder.GetStatus();
    CMember* want = nullptr;
    // A cancelled feeder sends nobody on, neither as winner nor as loser, but it counts as
    // decided, so the match can still open.
    if (fs == kMatchCancelled) {
      want = ByePlaceholder(c, static_cast<int>(i), side);
    } else if (IsDecidedStatus(fs)) {
      if (slot.feederMode[side] == 1) {
        want = feeder.GetWinner();
        if (want == nullptr) want = ByePlaceholder(c, static_cast<int>(i), side);
      } else {
        CMember* loser = feeder.GetLoser(true);
        // A loser who did not really play (a bye, or disqualified) goes on as a bye.
        want = loser != nullptr && !loser->IsPlaceholder()
                   ? loser
                   : ByePlaceholder(c, static_cast<int>(i), side);
      }
    } else {
      // An undecided feeder leaves the side as it is; ResetDestinationsOf puts the waiting
      // placeholder back.
      bothDecided = false;
      continue;
    }
    // Nothing happens when the side is already right, so repeated walks leave a settled walkover
    // alone. Without this test each walk would reset it.
    if (want == nullptr || m.GetParticipant(side) == want) continue;
    if (byeWalkover && !reopened) {
      // The player who goes on over the bye is another now (a result before it changed): the
      // walkover is taken back and decided again for the new player below.
      m.Reset(false);
      reopened = true;
    }
    m.SetParticipant(side, want);
  }
  // A match that was not reopened changes status in one case only: from not playable to playable,
  // when both feeders are decided.
  if (!reopened) {
    if (bothDecided && m.GetStatus() == kMatchNotPlayable) m.SetStatus(kMatchPlayable);
    return false;
  }
  // If the walkover cannot be decided again, the status is set by hand from the feeders.
  if (!bothDecided || !m.ResolvePlaceholderWalkover()) {
    m.SetStatus(bothDecided ? kMatchPlayable : kMatchNotPlayable);
  }
  return true;
}

void CTopABPlay::ResetUndecidedDestinations(int c) {
  CTopABMatchesColumn* col = GetColumn(c);
  if (col == nullptr || GetColumn(c + 1) == nullptr) return;
  for (size_t i = 0; i < col->GetMatchVector().size(); ++i) ResetDestinationsOf(c, i);
}

// The reverse of advancing: while this match is undecided, its side in both destinations goes back
// to the waiting placeholder. The other side keeps the player its own feeder sent.
void CTopABPlay::ResetDestinationsOf(int c, size_t i) {
  CTopABMatchesColumn* col = GetColumn(c);
  CTopABMatchesColumn* next = GetColumn(c + 1);
  if (col == nullptr || next == nullptr || i >= col->GetMatchVector().size()) return;
  if (col->GetMatchVector()[i].GetStatus() > kMatchPlayable) return;
  const CTopABSlot& slot = col->Slots()[i];
  for (int dest : {slot.winnerNext, slot.loserNext}) {
    CTMatch* d = next->GetMatch(dest);
    CMember* ph = WaitingPlaceholder(c + 1, dest, slot.side);
    if (d == nullptr || ph == nullptr) continue;
    // Already waiting on the right placeholder, so there is nothing to undo.
    if (d->GetStatus() == kMatchNotPlayable && d->GetParticipant(slot.side) == ph) continue;
    d->Reset(false);
    d->SetParticipant(slot.side, ph);
    d->SetStatus(kMatchNotPlayable);
  }
}

void CTopABPlay::PropagateResults() {
  // The recount comes before the started test because Init and Reopen need the bye counts of a
  // stage not yet started.
  if (!RecountByes()) return;
  if (!IsStarted()) return;
  const int L = GetColumnCount();
  // Ascending order matters: a walkover decided again in one column must send its new player on
  // before the next column is read.
  for (int c = 1; c < L; ++c) AdvanceInto(c);
  // Column by column from the first: a match set back because a feeder of it is undecided sets
  // back the matches it feeds in turn. (A match decided while a feeder of it is not is found only
  // in a damaged file; walked from the last column, the matches it fed kept the sides its result
  // gave them, and the next open took them back.)
  for (int c = 0; c + 1 < L; ++c) ResetUndecidedDestinations(c);
}

// The short form of PropagateResults for one changed match, leading to the same state. In a block
// of four, a result in match 3 of column 0 touches just matches 1 and 3 of column 1. Where the
// effect could reach further, it hands over to the whole walk.
void CTopABPlay::PropagateResult(CTMatch* match) {
  // The byes follow from the first column's sides alone, which a result does not change.
  int c = -1;
  size_t i = 0;
  for (int k = 0; k < GetColumnCount() && c < 0; ++k) {
    const int at = GetColumn(k)->IndexOf(match);
    if (at >= 0) {
      c = k;
      i = static_cast<size_t>(at);
    }
  }
  // A match that is in no column, or a stage not started, also takes the whole walk.
  if (c < 0 || !IsStarted()) {
    PropagateResults();
    return;
  }
  // A match with an undecided feeder is one the whole walk would set back: it takes that walk.
  if (c > 0) {
    CTopABMatchesColumn* prev = GetColumn(c - 1);
    const CTopABSlot& slot = GetColumn(c)->Slots()[i];
    for (int side = 0; side < 2; ++side) {
      const CTMatch* feeder = prev->GetMatch(slot.feeder[side]);
      if (feeder == nullptr || feeder->GetStatus() <= kMatchPlayable) {
        PropagateResults();
        return;
      }
    }
  }
  // A match that feeds a walkover against a bye reaches past it (the walkover is decided again
  // for another player, or set back with what it decided): the whole walk.
  if (c + 1 < GetColumnCount()) {
    const CTopABSlot& slot = GetColumn(c)->Slots()[i];
    for (int dest : {slot.winnerNext, slot.loserNext}) {
      const CTMatch* d = GetColumn(c + 1)->GetMatch(dest);
      if (d != nullptr && IsByeWalkover(*d)) {
        PropagateResults();
        return;
      }
    }
  }
  // What the whole walk would do, restricted to the matches the result reaches: the match
  // itself takes its sides anew, then the two it feeds, then an undecided match gives them
  // back their waiting sides.
  if (c > 0) AdvanceMatch(c, i);
  if (c + 1 >= GetColumnCount()) return;
  const CTopABSlot& slot = GetColumn(c)->Slots()[i];
  for (int dest : {slot.winnerNext, slot.loserNext}) {
    if (dest >= 0) AdvanceMatch(c + 1, static_cast<size_t>(dest));
  }
  ResetDestinationsOf(c, i);
}

// Returns how many playable matches in the column have a placeholder side, or -1 without such a
// column. With resolve false it merely counts; ApplyPlayableFlags uses a count above zero as the
// sign that players must be carried on.
int CTopABPlay::ResolveByeWalkovers(int column, bool resolve) {
  CTopABMatchesColumn* col = GetColumn(column);
  if (col == nullptr) return -1;
  int n = 0;
  for (CTMatch& m : col->GetMatchVector()) {
    if (m.GetStatus() != kMatchPlayable || !m.HasPlaceholder()) continue;
    ++n;
    // Before the start every side is a placeholder: nothing is decided then.
    if (resolve && IsStarted()) m.ResolvePlaceholderWalkover();
  }
  return n;
}

// Compares two separate tallies: the matches without byes counted from the columns, and those the
// engines worked out from their masks.
bool CTopABPlay::CheckColumnCounts() const {
  if (!m_adapter || GetColumnCount() != m_adapter->GetRoundCount()) return false;
  const auto& counts = m_adapter->GetPlayableCounts();
  if (static_cast<int>(counts.size()) != GetColumnCount()) return false;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (GetColumn(c)->CountPlayableMatches() != counts[static_cast<size_t>(c)]) return false;
  }
  return true;
}

// ---- Entering, reopening ----

int CTopABPlay::FillProvisional(const std::vector<CEntrant>& entries, int admitted) {
  // Writes the names of the admitted entrants on the placeholders of their seeds. The sides remain
  // placeholders, so the names show early without affecting byes or results.
  CTopABMatchesColumn* first = GetColumn(0);
  if (first == nullptr || !m_adapter) return 0;
  const int matches = first->GetMatchCount();
  if (matches <= 0 || !IsPowerOfTwo(static_cast<uint32_t>(matches))) return 0;
  // Seeds are laid out over the slots of one draw.
  const int k = m_adapter->GetRoundCount();
  if (admitted < 0 || admitted > static_cast<int>(entries.size()) || admitted > (1 << k)) return 0;
  for (int c = 0; c < admitted; ++c) {
    const CMember* entrant = entries[static_cast<size_t>(c)].member;
    // Slot s is side s % 2 of match s / 2: slot 5 is side 1 of match 2. As s stays within one
    // draw, the names land in the upper draw.
    const int s = GetSeedSlot(c, k);
    CTMatch* m = first->GetMatch(s / 2);
    if (entrant == nullptr || m == nullptr) return 0;
    CMember* p = m->GetParticipant(s % 2);
    if (p == nullptr || !p->IsPlaceholder()) return 0;
    p->SetName(entrant->GetSurname(), entrant->GetFirstName());
  }
  return 1;
}

// The list is in slot order: entry 2 * j + k is side k of match j, and an entry without a member
// becomes a bye. A wrong length or a repeated member returns -1 before anything is changed.
int CTopABPlay::Start(const std::vector<CEntrant>& list, int) {
  if (IsStarted()) return 0;
  CTopABMatchesColumn* first = GetColumn(0);
  if (first == nullptr) return 0;
  if (static_cast<int>(list.size()) != GetStartListSize()) return -1;
  if (!HasDistinctMembers(list, static_cast<int>(list.size()), true)) return -1;
  // The sides are emptied first because the next step releases the first column's placeholders,
  // which they still point to.
  for (int j = 0; j < first->GetMatchCount(); ++j) {
    first->GetMatch(j)->SetParticipant(0, nullptr);
    first->GetMatch(j)->SetParticipant(1, nullptr);
  }
  ReleasePlaceholders(0);
  first->RebindSlots();
  for (int j = 0; j < first->GetMatchCount(); ++j) {
    CTMatch* m = first->GetMatch(j);
    for (int k = 0; k < 2; ++k) {
      CMember* p = list[static_cast<size_t>(2 * j + k)].member;
      if (p == nullptr) p = MakeSlotPlaceholder(0, j, k, true);
      if (p == nullptr) return 0;
      m->SetParticipant(k, p);
    }
    m->Reset(false);
    m->SetStatus(kMatchPlayable);
  }
  // Must be set before propagating: otherwise PropagateResults would stop after the recount, and
  // byes would be taken from the slot order instead of the real seats.
  m_started = 1;
  PropagateResults();
  return 1;
}

// Goes back to the state before the start: new placeholders on all sides, then the names of the
// admitted entrants on theirs.
int CTopABPlay::Reopen(const std::vector<CEntrant>& entries, int admitted) {
  if (!IsStarted() || m_columns.empty()) return 0;
  if (!AssignPlaceholders(true)) return 0;
  // Overrides the playable status that AssignPlaceholders has just given the first column.
  for (auto& col : m_columns) col->SetAllMatchStatus(kMatchNotPlayable);
  // Cleared before propagating, so that byes are counted from the slot order again.
  m_started = 0;
  FillProvisional(entries, admitted);
  PropagateResults();
  return 1;
}

// ---- Questions ----

bool CTopABPlay::DescribeMatchPosition(const CTMatch* match, CTopXMatchPosition* position) {
  // A null position turns this into a plain test of whether the match belongs to the stage.
  for (int c = 0; c < GetColumnCount(); ++c) {
    const int i = GetColumn(c)->IndexOf(match);
    if (i < 0) continue;
    if (position != nullptr) {
      position->title = GetStageTitle(c);
      position->phaseKind = 3;
      position->stage = c;
      position->index = i;
      position->topSize = kTopKindAB;
    }
    return true;
  }
  return false;
}

int CTopABPlay::CollectMatchBlocks(CPhaseMatchSet* set) {
  if (!IsStarted() || set == nullptr) return -1;
  for (auto& col : m_columns) col->CollectMatchBlock(*set);
  return 1;
}

CTMatch* CTopABPlay::FindMatch(CMatchQuery& query) {
  for (auto& col : m_columns) {
    CTMatch* m = col->FindMatch(query);
    if (m != nullptr) return m;
  }
  return nullptr;
}

bool CTopABPlay::IsStageMatchPlayable(int stage, int matchIndex) {
  CTopABMatchesColumn* col = GetColumn(stage);
  return col != nullptr && matchIndex >= 0 && matchIndex < col->GetMatchCount() &&
         !col->IsMatchInactive(matchIndex);
}

// A match not yet playable cannot change and a playable one can. One with a result can change only
// while nothing that depends on it has been played.
bool CTopABPlay::IsSlotChangeable(int column, int matchIndex) const {
  CTopABMatchesColumn* col = GetColumn(column);
  if (col == nullptr) return false;
  const CTMatch* m = col->GetMatch(matchIndex);
  if (m == nullptr) return false;
  const int s = m->GetStatus();
  if (s == kMatchNotPlayable) return false;
  if (s == kMatchPlayable) return true;
  return IsOnwardUnplayed(column, matchIndex);
}

// Checks both destinations and looks through bye walkovers. If a player won, passed a bye and then
// played again, the first result is locked by that later match although the one in between was not
// played.
bool CTopABPlay::IsOnwardUnplayed(int column, int matchIndex) const {
  CTopABMatchesColumn* col = GetColumn(column);
  CTopABMatchesColumn* next = col != nullptr ? col->GetNext() : nullptr;
  if (next == nullptr) return true;
  const CTopABSlot* slot = col->GetSlot(matchIndex);
  if (slot == nullptr) return true;
  for (int dest : {slot->winnerNext, slot->loserNext}) {
    const CTMatch* d = next->GetMatch(dest);
    if (d == nullptr || d->GetEffectiveStatus() <= kMatchPlayable) continue;
    // A walkover against a bye was not played: its player's way goes on behind it.
    if (!IsByeWalkover(*d) || !IsOnwardUnplayed(column + 1, dest)) return false;
  }
  return true;
}

bool CTopABPlay::CanSetResult(int stage, int matchIndex) {
  if (!IsStarted()) return false;
  CTopABMatchesColumn* col = GetColumn(stage);
  if (col == nullptr) return false;
  // The question about the stage as a whole: it opens once the lowest status of the previous
  // column is past playable. A valid stage above 0 has a previous column, so the pointer holds.
  if (matchIndex == kAnyStageMatch) {
    return stage == 0 || GetColumn(stage - 1)->GetLowestStatus() > kMatchPlayable;
  }
  return IsSlotChangeable(stage, matchIndex);
}

// Decides the open walkovers, then stamps the flags of the whole stage. Returns how many matches
// can be changed, or 0 without columns.
int CTopABPlay::ApplyPlayableFlags() {
  if (m_columns.empty()) return 0;
  // Walkovers against byes are decided column by column, each carried on before the next.
  for (int c = 0; c < GetColumnCount(); ++c) {
    // A player who passes a bye may meet another bye in the next column. Propagating here makes
    // that match playable in time for the next turn of the loop.
    if (IsStarted() && ResolveByeWalkovers(c, true) > 0) PropagateResults();
  }
  // Stamping waits until the walkovers are settled, because IsSlotChangeable looks ahead into
  // later columns.
  int count = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    CTopABMatchesColumn* col = GetColumn(c);
    for (int i = 0; i < col->GetMatchCount(); ++i) {
      CTMatch* m = col->GetMatch(i);
      if (m == nullptr) return -1;
      if (ApplyMatchFlags(c, m, i)) ++count;
    }
  }
  return count;
}

// Builds a new set of values that replaces the old one whole, then hands it down to the
// sub-matches. The group field carries the column number.
bool CTopABPlay::ApplyMatchFlags(int c, CTMatch* m, int i) {
  const bool playable = IsStarted() && IsSlotChangeable(c, i);
  CFloatingVals v;
  v.SetPhaseKind(3);
  v.SetGroup(c);
  v.SetPlayable(playable);
  v.SetHasPlaceholder(m->HasPlaceholder());
  m->FloatingVals() = v;
  m->PropagateToSubMatches();
  return playable;
}

// The short form of ApplyPlayableFlags for one changed match, meant to follow PropagateResult,
// since it reads the sides and statuses left by it.
void CTopABPlay::RefreshPlayableFlags(CTMatch* match) {
  int c = -1;
  int i = 0;
  for (int k = 0; k < GetColumnCount() && c < 0; ++k) {
    const int at = GetColumn(k)->IndexOf(match);
    if (at >= 0) {
      c = k;
      i = at;
    }
  }
  if (c < 0 || !IsStarted()) {
    ApplyPlayableFlags();
    return;
  }
  // The matches whose flags the result can change: the match, the two it feeds and their other
  // feeder (whose destinations changed), and its own feeders (whose destination changed).
  std::array<std::pair<int, int>, 8> touched{};
  size_t n = 0;
  auto add = [&](int column, int index) {
    if (index < 0 || GetColumn(column) == nullptr || index >= GetColumn(column)->GetMatchCount()) {
      return;
    }
    // Both destinations share the same two feeders, so repeats are expected. Without them at most
    // six entries remain: the match, its sibling, two destinations and two feeders.
    for (size_t k = 0; k < n; ++k) {
      if (touched[k] == std::pair{column, index}) return;
    }
    touched[n++] = {column, index};
  };
  const CTopABSlot& slot = GetColumn(c)->Slots()[static_cast<size_t>(i)];
  add(c, i);
  if (CTopABMatchesColumn* next = GetColumn(c + 1); next != nullptr) {
    for (int dest : {slot.winnerNext, slot.loserNext}) {
      const CTopABSlot* d = next->GetSlot(dest);
      if (d == nullptr) continue;
      add(c + 1, dest);
      add(c, d->feeder[0]);
      add(c, d->feeder[1]);
    }
  }
  if (c > 0) {
    add(c - 1, slot.feeder[0]);
    add(c - 1, slot.feeder[1]);
  }
  // A side that became a bye is decided as a walkover by the whole pass, which carries it on;
  // so is a result that went on to a bye's match (the whole walk took it past that match). A
  // match after a walkover against a bye decides whether the matches before the walkover may
  // change: the whole pass stamps them.
  bool byeWay = FeedsByeMatch(c, i);
  for (int side = 0; side < 2 && c > 0 && !byeWay; ++side) {
    const CTMatch* feeder = GetColumn(c - 1)->GetMatch(slot.feeder[side]);
    byeWay = feeder != nullptr && IsByeWalkover(*feeder);
  }
  if (byeWay) {
    ApplyPlayableFlags();
    return;
  }
  // A playable match with a placeholder is a walkover still to be decided, which stamping alone
  // would miss.
  for (size_t k = 0; k < n; ++k) {
    const CTMatch* m = GetColumn(touched[k].first)->GetMatch(touched[k].second);
    if (m->GetStatus() == kMatchPlayable && m->HasPlaceholder()) {
      ApplyPlayableFlags();
      return;
    }
  }
  for (size_t k = 0; k < n; ++k) {
    const auto [column, index] = touched[k];
    ApplyMatchFlags(column, GetColumn(column)->GetMatch(index), index);
  }
}

std::string CTopABPlay::GetStageName(int stage) {
  if (stage < 0 || stage >= GetColumnCount()) return std::string();
  return "Round " + std::to_string(stage + 1);
}

// The last column with any status above 0, or the first when the later ones are still closed. With
// the flag set, column 1 is reported as 0.
int CTopABPlay::GetLastActiveStage(bool flag) {
  if (!IsStarted() || m_columns.empty()) return -1;
  int last = 0;
  for (int c = GetColumnCount() - 1; c > 0; --c) {
    if (GetColumn(c)->GetHighestStatus() > 0) {
      last = c;
      break;
    }
  }
  return flag && last == 1 ? 0 : last;
}

uint32_t CTopABPlay::GetActiveStageMask() const {
  if (!IsStarted() || m_columns.empty()) return 0;
  int last = 0;
  for (int c = GetColumnCount() - 1; c > 0; --c) {
    if (GetColumn(c)->GetHighestStatus() > 0) {
      last = c;
      break;
    }
  }
  // Sets one bit per column up to the last active one: last = 2 gives 7.
  return (1u << (last + 1)) - 1u;
}

bool CTopABPlay::StageHasStandings(int) {
  CTopABMatchesColumn* first = GetColumn(0);
  return first != nullptr && first->HasStandings();
}

int CTopABPlay::GetStageMatchCount(int stage) {
  CTopABMatchesColumn* col = GetColumn(stage);
  return col != nullptr ? col->GetMatchCount() : -1;
}

CTMatch* CTopABPlay::GetStageMatch(int stage, int index) {
  CTopABMatchesColumn* col = GetColumn(stage);
  if (col == nullptr) return nullptr;
  CTMatch* m = col->GetMatch(index);
  // The slot's match pointer is refreshed on the way out.
  if (CTopABSlot* s = col->GetSlot(index); s != nullptr) s->match = m;
  return m;
}

int CTopABPlay::GetStagePlayerCount(int stage) {
  const int n = GetStageMatchCount(stage);
  return n < 0 ? n : 2 * n;
}

// Rows exist only for the last column and once it is completely played; otherwise the list comes
// back empty with 0.
int CTopABPlay::CollectStandings(int stage, std::vector<CStandingsRowOut>& rows) {
  rows.clear();
  CTopABMatchesColumn* col = GetColumn(stage);
  if (col == nullptr || col->GetNext() != nullptr || col->GetPlayState() != 2) return 0;
  const int S = col->GetMatchCount();
  const int L = GetColumnCount();
  const uint32_t low = (1u << L) - 1u;
  for (int i = 0; i < S; ++i) {
    CTMatch* m = col->GetMatch(i);
    CMember* sides[2] = {m->GetWinner(), m->GetLoser(false)};
    for (int k = 0; k < 2; ++k) {
      CMember* p = sides[k];
      // The code counts down from the top place, and its low L bits are the path taken: 1 for a
      // win, 0 for a loss. In a single draw with S = 4 and L = 3, the winner of match 0 has 7
      // (three wins) and its loser 6, binary 110 (two wins). With two draws the bit above L tells
      // the draw and is masked off.
      const int code = 2 * S - 1 - (2 * i + k);
      if (p == nullptr || p->IsPlaceholder()) continue;
      CStandingsRowOut row;
      row.member = p;
      row.points = code;
      row.played = L;
      row.wins = std::popcount(static_cast<uint32_t>(code) & low);
      row.losses = L - row.wins;
      // Placeholders are skipped, so positions run on without gaps, while points still reflect the
      // place in the draw.
      row.position = static_cast<int32_t>(rows.size());
      rows.push_back(std::move(row));
    }
  }
  return 1;
}

bool CTopABPlay::IsFinished() {
  CTopABMatchesColumn* last = GetColumn(GetColumnCount() - 1);
  // A final-round match still in progress (status 2) is not a placing.
  return IsStarted() && last != nullptr && last->GetLowestStatus() > kMatchInProgress;
}

bool CTopABPlay::CanReopenEliminatoria() {
  if (!IsStarted()) return true;
  // Looking at the first column is enough, as a later match opens only after its feeders are
  // decided.
  CTopABMatchesColumn* first = GetColumn(0);
  if (first == nullptr) return false;
  // A walkover against a bye is not a match played.
  for (int i = 0; i < first->GetMatchCount(); ++i) {
    if (first->IsMatchInactive(i)) continue;
    if (first->GetMatch(i)->GetStatus() >= kMatchInProgress) return false;
  }
  return true;
}

std::string CTopABPlay::GetStepName(int step) {
  return step == 0 ? GetStageName(0) : std::string(kUnknownStepName);
}

// Byes take no place, so real participants are counted: those in matches before the block, then
// those inside it. In column 1 of a full 8-slot draw, match 2 has block 2 to 4 with 4 players
// before it and 4 inside, giving 5 to 8.
bool CTopABPlay::GetPositionRange(int c, int i, int* first, int* last) const {
  CTopABMatchesColumn* col = GetColumn(c);
  if (col == nullptr) return false;
  const CTopABSlot* slot = col->GetSlot(i);
  if (slot == nullptr) return false;
  int before = 0;
  for (int j = 0; j < slot->blockStart; ++j) before += col->GetMatch(j)->CountRealParticipants();
  int inside = 0;
  for (int j = slot->blockStart; j < slot->blockEnd; ++j) {
    inside += col->GetMatch(j)->CountRealParticipants();
  }
  if (first != nullptr) *first = before + 1;
  if (last != nullptr) *last = before + inside;
  return true;
}

// Returns the number of real participants of the match, -1 without the column and -2 without the
// match. GetMatchCaption drops the text when that number is 0, even if others in the block have
// places.
int CTopABPlay::GetPositionRangeText(int c, int i, std::string& text) const {
  text.clear();
  CTopABMatchesColumn* col = GetColumn(c);
  if (col == nullptr) return -1;
  const CTMatch* m = col->GetMatch(i);
  if (m == nullptr || col->GetSlot(i) == nullptr) return -2;
  int first = 0;
  int last = 0;
  GetPositionRange(c, i, &first, &last);
  char buffer[64];
  // A block without real participants gives last = first - 1, and the text stays empty.
  if (last >= first) {
    if (first == last) {
      std::snprintf(buffer, sizeof buffer, "Pos. %d", first);
    } else {
      std::snprintf(buffer, sizeof buffer, "Pos. %d - %d", first, last);
    }
    text = buffer;
  }
  return m->CountRealParticipants();
}

std::string CTopABPlay::GetMatchCaption(int stage, int matchIndex) {
  std::string text;
  if (GetPositionRangeText(stage, matchIndex, text) < 1) return std::string();
  return text;
}

int CTopABPlay::ClearStageResults(int stage) {
  if (!CanClearStageResults(stage)) return -1;
  int result = 0;
  // A later stage resets just its own matches and returns 0. Stage 0 and -1 clear the whole stage,
  // since the later columns depend on the first, and return the number of matches reset.
  if (stage != -1 && stage != 0) {
    CTopABMatchesColumn* col = GetColumn(stage);
    if (col == nullptr) return -2;
    for (CTMatch& m : col->GetMatchVector()) m.Reset(false);
  } else {
    for (int c = 0; c < GetColumnCount(); ++c) {
      for (CTMatch& m : GetColumn(c)->GetMatchVector()) {
        m.Reset(false);
        if (c > 0) m.SetStatus(kMatchNotPlayable);
        ++result;
      }
    }
  }
  // Gives the sides fed by matches that are now undecided their waiting placeholders back.
  PropagateResults();
  return result;
}

// -1 is allowed as soon as the stage has started. A column number requires that each of its
// matches may still change, so one closed match or one result already built upon refuses it.
bool CTopABPlay::CanClearStageResults(int stage) {
  if (!IsStarted()) return false;
  if (stage == -1) return true;
  CTopABMatchesColumn* col = GetColumn(stage);
  if (col == nullptr) return false;
  for (int i = 0; i < col->GetMatchCount(); ++i) {
    if (!CanSetResult(stage, i)) return false;
  }
  return true;
}

bool CTopABPlay::GetStageStatusText(int stage, std::string& text) {
  CTopABMatchesColumn* col = GetColumn(stage);
  if (col == nullptr) return false;
  text = "Incontri disputabili: " + std::to_string(col->CountPlayableMatches());
  return true;
}

bool CTopABPlay::IsMiddleListShown(int stage) {
  CTopABMatchesColumn* col = GetColumn(stage);
  // Standings belong to the column without a next one, so this is true just for the last round,
  // once it is over.
  return col != nullptr && col->HasStandings() && col->AreStandingsReady();
}

// ---- Record ----

int CTopABPlay::Write(CMyFile& stream) const {
  // The columns follow one another without a count, so Read depends on Init having laid out the
  // same number.
  for (const auto& col : m_columns) {
    if (col->Write(stream) != 1) return 0;
  }
  return 1;
}

int CTopABPlay::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  // A stage not started in a file up to that version has no column records to read, and keeps the
  // layout from Init. The started flag must therefore be set before this call.
  if (fileVersion > kTopABProvisionalColumnsVersion || IsStarted()) {
    std::vector<CTopABMatchesColumn::CSavedState> saved;
    // Copies are taken before the first read, so that a failure further on can undo the columns
    // already replaced.
    for (const auto& col : m_columns) saved.push_back(col->SaveState());
    for (size_t c = 0; c < m_columns.size(); ++c) {
      const int r = m_columns[c]->ReadWithPlaceholders(*this, stream, pool, fileVersion);
      if (r != 1) {
        // The column that failed has put itself back; those before it are restored here. The bye
        // counts follow from the sides and are recounted.
        for (size_t k = 0; k < c; ++k) m_columns[k]->RestoreState(std::move(saved[k]));
        RecountByes();
        // Zero and negative results pass through, and another positive value becomes 0, so 1 still
        // means success alone.
        return r <= 0 ? r : 0;
      }
    }
  }
  PropagateResults();
  return 1;
}

// ---- Entrant lists and set-up checks ----

int TopABMinEntrants(int groupSize, int admitted, bool withoutGroups) {
  if (admitted < 0) return -1;
  // Three is the smallest field that yields two matches per round when the depth is derived from
  // it.
  if (withoutGroups) return std::max(3, admitted);
  return admitted + 2 * groupSize;
}

bool CheckTopABWithGroups(int entrants, int admitted, int groups, int reduced,
                          std::string* message) {
  // Tries the real layout on a temporary adapter, so this check and Init accept the same figures.
  // The message is written only on refusal.
  CTopABRoundEngineAdapter adapter(2);
  if (adapter.InitPair(CTopABParams{entrants, admitted, groups, reduced})) return true;
  if (message != nullptr) {
    const int upper = admitted + 2 * groups;
    const int lower = entrants - upper;
    char text[256];
    // With 40 entrants, 4 admitted and 8 groups, the upper draw takes 20 and leaves 20 for the
    // lower one, over its limit of 16, so the text names that limit.
    if (lower > 2 * groups) {
      std::snprintf(text, sizeof text,
                    "il Top AB dopo i gironi ammette al piu' %d giocatori nel tabellone B (due "
                    "per girone): ridurre la dimensione dei gironi",
                    2 * groups);
    } else {
      std::snprintf(text, sizeof text,
                    "il Top AB non puo' essere costruito con %d iscritti, %d ammessi direttamente "
                    "e %d gironi",
                    entrants, admitted, groups);
    }
    *message = text;
  }
  return false;
}

bool BuildTopABDrawSeats(const std::vector<CMember*>& admitted, const std::vector<CMember*>& bySeed,
                         int levels, std::vector<CEntrant>& seats) {
  // Here levels is the exponent of the slot count, which is the number of rounds, not the engine's
  // level count, which is one more.
  if (levels < 1 || levels > 11) return false;
  const size_t n = size_t{1} << levels;
  if (admitted.size() + bySeed.size() > n) return false;
  seats.assign(n, CEntrant{});
  size_t seed = 0;
  // Admitted entrants take the first seeds and the others continue the numbering. With 2 and 4 of
  // them in 8 slots, seeds 6 and 7 keep empty seats, which Start turns into byes.
  for (const auto* list : {&admitted, &bySeed}) {
    for (CMember* m : *list) {
      seats[static_cast<size_t>(GetSeedSlot(static_cast<int>(seed), levels))].member = m;
      ++seed;
    }
  }
  return true;
}

}  // namespace qorn
