/*
 * Holds one column of matches whose winners and losers move on to matches of the next column.
 * Matches, slots and bye counts are parallel lists sharing one index, and each slot points
 * straight into the match vector, so code that replaces the vector must rebind the slots.
 * CreateMatches has to set up the column before a saved one can be read into it. A final order
 * exists only in the last column, once its matches are decided or cancelled. In a save, the
 * stage's own placeholders precede the ordinary match data and are put back into the empty sides
 * on reading.
 */
#include "formats/topab_column.h"

#include "engines/standings.h"
#include "formats/topx_interface.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {

bool IsDecidedStatus(int status) { return status == kMatchFinished || status == kMatchCompleted; }

namespace {

bool IsReal(const CMember* m) { return m != nullptr && !m->IsPlaceholder(); }

// A placeholder of the stage itself: one the save does not store among the members (the matches
// store no index for it, and the read gives the empty side a new placeholder from this list). An
// entered member marked as a placeholder keeps its index and is read back as itself.
bool IsStagePlaceholder(const CMember* m) {
  return m != nullptr && m->IsPlaceholder() && m->GetSerialIndex() < 0;
}

}  // namespace

CTopABMatchesColumn::CTopABMatchesColumn(int32_t* matchCounter, int32_t columnIndex)
    : CGroupedMatches(matchCounter, columnIndex) {}

CTopABMatchesColumn::~CTopABMatchesColumn() = default;

// A count of zero or less gives an empty column. Without a counter, all matches get number 0.
int CTopABMatchesColumn::CreateMatches(int count, int firstValue) {
  m_slots.clear();
  ClearMatches();
  m_matches.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    int32_t number = 0;
    if (m_counter != nullptr) number = (*m_counter)++;
    CTMatch match(number, m_teamFormat);
    match.SetRound(i);
    match.SetReferee(-1);
    match.SetRefereeFlag(HasGroupReferee());
    match.SetGroupPosition(count);
    match.SetStatus(kMatchNotPlayable);
    m_matches.push_back(std::move(match));
    CTopABSlot slot;
    slot.index = i;
    slot.column = m_groupNumber;
    // Two consecutive values belong to each match, one per side: with firstValue 1 the matches
    // start at 1, 3, 5 and so on.
    slot.creationValue = firstValue + 2 * i;
    m_slots.push_back(slot);
  }
  m_byeCounts.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
  // Bound only after the loop, when the match vector has its final size and its elements no longer
  // move.
  RebindSlots();
  return 1;
}

// Needed after each change of the match storage, since the slots hold raw pointers into it. It
// stops at the shorter of the two lists.
void CTopABMatchesColumn::RebindSlots() {
  for (size_t i = 0; i < m_slots.size() && i < m_matches.size(); ++i) {
    m_slots[i].match = &m_matches[i];
  }
}

int CTopABMatchesColumn::GetHighestStatus() const {
  int s = 0;
  for (const CTMatch& m : m_matches) s = std::max(s, m.GetStatus());
  return s;
}

// Starts from kMatchCompleted, so an empty column reports itself as completed, whereas
// GetHighestStatus gives 0 for it.
int CTopABMatchesColumn::GetLowestStatus() const {
  int s = kMatchCompleted;
  for (const CTMatch& m : m_matches) s = std::min(s, m.GetStatus());
  return s;
}

// Counts matches with at least one bye, not the byes themselves: bye counts 2, 0 and 1 give 2.
int CTopABMatchesColumn::CountByeMatches() const {
  int n = 0;
  for (uint8_t b : m_byeCounts) {
    if (b != 0) ++n;
  }
  return n;
}

CTopABSlot* CTopABMatchesColumn::GetSlot(int i) {
  if (i < 0 || i >= static_cast<int>(m_slots.size())) return nullptr;
  return &m_slots[static_cast<size_t>(i)];
}

int CTopABMatchesColumn::GetByeCount(int i) const {
  if (i < 0 || i >= static_cast<int>(m_byeCounts.size())) return 0;
  return m_byeCounts[static_cast<size_t>(i)];
}

// The count is stored in 8 bits, so it must lie between 0 and 255. An index outside the column is
// ignored.
void CTopABMatchesColumn::SetByeCount(int i, int count) {
  if (i < 0 || i >= static_cast<int>(m_byeCounts.size())) return;
  m_byeCounts[static_cast<size_t>(i)] = static_cast<uint8_t>(count);
}

// Searches by address and not by content, so a copy of one of the matches is not found and gives
// -1.
int CTopABMatchesColumn::IndexOf(const CTMatch* match) const {
  if (match == nullptr || m_matches.empty()) return -1;
  const CTMatch* first = m_matches.data();
  if (match < first || match >= first + m_matches.size()) return -1;
  return static_cast<int>(match - first);
}

// Lists the winner and then the loser of each match in column order, so match 0 gives places 1 and
// 2, match 1 places 3 and 4. Cancelled matches and missing or placeholder sides take up no place,
// and those behind move up: if match 1 has only one real player, the winner of match 2 is fourth.
// A single undecided match empties the list and returns false.
bool CTopABMatchesColumn::GetFinalOrder(std::vector<CMember*>& list) const {
  list.clear();
  for (const CTMatch& cm : m_matches) {
    CTMatch& m = const_cast<CTMatch&>(cm);  // the winner of a one-sided match is fixed on asking
    if (m.GetStatus() == kMatchCancelled) continue;
    if (!IsDecidedStatus(m.GetStatus())) {
      list.clear();
      return false;
    }
    CMember* w = m.GetWinner();
    CMember* l = m.GetLoser(false);
    if (IsReal(w)) list.push_back(w);
    if (IsReal(l)) list.push_back(l);
  }
  return true;
}

// Returns 0 while there is no order (a column follows, or a match is undecided), 99 when index
// lies past the last player, and 1 with the row filled. The index counts from 0, the position from
// 1.
int CTopABMatchesColumn::GetStandingsRow(int index, CStandingsRowOut* out) const {
  if (m_next != nullptr) return 0;
  std::vector<CMember*> order;
  if (!GetFinalOrder(order)) return 0;
  if (index < 0 || index >= static_cast<int>(order.size())) return 99;
  if (out != nullptr) {
    *out = CStandingsRowOut();
    out->member = order[static_cast<size_t>(index)];
    out->position = index + 1;
    // Derived from the column's number, not counted from matches: column number 2 gives 3.
    out->played = m_groupNumber + 1;
  }
  return 1;
}

bool CTopABMatchesColumn::IsMatchInactive(int matchIndex) const {
  return GetByeCount(matchIndex) > 0;
}

int CTopABMatchesColumn::GetPlayerCount() const {
  int n = 0;
  for (const CTMatch& m : m_matches) n += m.CountRealParticipants();
  return n;
}

// Uses the same order as GetStandingsRow, but returns null for each case without a player.
CMember* CTopABMatchesColumn::GetRankedPlayer(int index) {
  if (m_next != nullptr) return nullptr;
  std::vector<CMember*> order;
  if (!GetFinalOrder(order) || index < 0 || index >= static_cast<int>(order.size())) return nullptr;
  return order[static_cast<size_t>(index)];
}

// An empty filter accepts all matches. Skipped matches do not shift the others, as each record
// keeps its index within the column.
void CTopABMatchesColumn::CollectScoreSheets(std::vector<CRefertinoRecord>& list,
                                             const std::function<bool(const CTMatch&)>& filter) {
  for (int i = 0; i < GetMatchCount(); ++i) {
    CTMatch& m = m_matches[static_cast<size_t>(i)];
    if (filter && !filter(m)) continue;
    CRefertinoRecord record(&m, -1, -1, i);
    if (HasGroupReferee()) record.SetRefereeText(m_groupReferee);
    if (m_next != nullptr && m.GetStatus() > kMatchCancelled &&
        i < static_cast<int>(m_slots.size())) {
      const CTopABSlot& slot = m_slots[static_cast<size_t>(i)];
      const CTMatch* wn = m_next->GetMatch(slot.winnerNext);
      const CTMatch* ln = m_next->GetMatch(slot.loserNext);
      CMember* winner = m.GetWinner();
      // Without a winner the side defaults to 0, so the first text then shows the winner's next
      // match and the second the loser's.
      const int winnerSide = winner != nullptr && m.GetParticipant(1) == winner ? 1 : 0;
      auto text = [](const CTMatch* t) {
        return t != nullptr ? "Next Match:" + t->GetNumberAndLogisticsText(false, false)
                            : std::string("Next Match:");
      };
      const std::string winnerText = text(wn);
      const std::string loserText = text(ln);
      // Each text has to stand beside the player it concerns, so the two are exchanged when side 1
      // has won.
      if (winnerSide == 0) {
        record.SetTeamTexts(winnerText, loserText);
      } else {
        record.SetTeamTexts(loserText, winnerText);
      }
    }
    list.push_back(std::move(record));
  }
}

int CTopABMatchesColumn::Write(CMyFile& stream) const {
  CWriteCheck ok;
  int32_t n = 0;
  // The number of placeholders is stored ahead of them, hence a counting pass first. Both passes
  // must use the same test, or the reader would lose its place in the stream.
  for (const CTMatch& m : m_matches) {
    for (int s = 0; s < 2; ++s) {
      if (IsStagePlaceholder(m.GetParticipant(s))) ++n;
    }
  }
  ok(stream.WriteInt32(n));
  for (const CTMatch& m : m_matches) {
    for (int s = 0; s < 2; ++s) {
      const CMember* p = m.GetParticipant(s);
      if (!IsStagePlaceholder(p)) continue;
      ok(stream.WriteInt32(p->GetPlaceholderKind()));
      ok(stream.WriteString(p->GetSurname()));
    }
  }
  if (ok.Result() != 1) return 0;
  return CGroupedMatches::Write(stream);
}

// Covers what a read may replace. Slots and bye counts are not included, so they must not be
// changed between saving and restoring.
CTopABMatchesColumn::CSavedState CTopABMatchesColumn::SaveState() const {
  CSavedState s;
  s.matches = m_matches;
  s.referee = m_groupReferee;
  s.seed = m_seed;
  s.notify = m_notify;
  return s;
}

void CTopABMatchesColumn::RestoreState(CSavedState state) {
  m_matches = std::move(state.matches);
  m_groupReferee = std::move(state.referee);
  m_seed = state.seed;
  m_notify = state.notify;
  // The restored vector has its own storage, so the slot pointers have to be renewed.
  RebindSlots();
}

// Reads the placeholder list, then the matches, and finally gives the empty sides their
// placeholders. The column must already have been created with the saved number of matches.
int CTopABMatchesColumn::ReadWithPlaceholders(CTopXInterface& play, CMyFile& stream,
                                              const MemberByIndex& pool, int32_t fileVersion) {
  int32_t n = 0;
  if (stream.ReadInt32(n) != 1) return 0;
  // Every stored placeholder fills one side of one of the column's matches.
  if (n < 0 || n > 2 * static_cast<int32_t>(m_slots.size())) return 0;
  std::vector<std::pair<int32_t, std::string>> pairs;
  for (int32_t i = 0; i < n; ++i) {
    int32_t kind = 0;
    std::string text;
    if (stream.ReadInt32(kind) != 1 || stream.ReadString(text) != 1) return 0;
    // The kind is passed to GetPlaceholder as a stage index, so values outside the stage range are
    // refused before anything is changed.
    if (kind < 0 || kind >= kMaxTopXStages) return 0;
    pairs.emplace_back(kind, std::move(text));
  }
  CSavedState saved = SaveState();
  const int r = CGroupedMatches::Read(stream, pool, fileVersion);
  if (r <= 0) return r;
  size_t used = 0;
  bool ok = GetMatchCount() == static_cast<int>(m_slots.size());
  for (int i = 0; ok && i < GetMatchCount(); ++i) {
    CTMatch& m = m_matches[static_cast<size_t>(i)];
    for (int s = 0; ok && s < 2; ++s) {
      // Walks match by match with side 0 first, the same order in which Write stored the entries.
      // Once these are used up, further empty sides stay empty.
      if (m.GetParticipant(s) != nullptr || used >= pairs.size()) continue;
      // The index is unique for each side of the column: match 3, side 1 gives 7.
      CMember* p = play.GetPlaceholder(pairs[used].first, 2 * i + s, pairs[used].second);
      if (p == nullptr) ok = false;
      m.SetParticipant(s, p);
      ++used;
    }
  }
  // A leftover entry means that the list and the matches do not belong together, so the column
  // returns to its state before the read.
  if (!ok || used != pairs.size()) {
    RestoreState(std::move(saved));
    return 0;
  }
  RebindSlots();
  return 1;
}

}  // namespace qorn
