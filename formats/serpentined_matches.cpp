/*
 * Pairs neighbours in an ordered player list and ranks the players from their match results.
 * Players are added up to m_size, BuildMatches pairs them once the list is full, and
 * ComputeStandings rebuilds m_rankRows according to m_rankingMode. GetRankedPlayer recomputes
 * those rows first, whereas GetStandingsRow reads what the last computation left. Positions in
 * m_players also identify referees and standings entries, so the list order matters after the
 * draw.
 */
#include "formats/serpentined_matches.h"

#include <algorithm>

#include "engines/standings.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {

namespace {

bool IsDecided(const CTMatch& m) {
  return m.GetStatus() == kMatchFinished || m.GetStatus() == kMatchCompleted;
}

}  // namespace

CSerpentinedMatches::CSerpentinedMatches(int size, int32_t* matchCounter, int32_t groupNumber)
    : CGroupedMatches(matchCounter, groupNumber), m_size(size) {}

CSerpentinedMatches::~CSerpentinedMatches() = default;

// Needs an earlier ComputeStandings, since it reads the cached rows. A null out only tests whether
// the row exists.
int CSerpentinedMatches::GetStandingsRow(int index, CStandingsRowOut* out) const {
  if (index < 0 || index >= static_cast<int>(m_rankRows.size())) return 0;
  const CRankRow& r = m_rankRows[static_cast<size_t>(index)];
  auto it = std::find(m_players.begin(), m_players.end(), r.member);
  if (r.member == nullptr || it == m_players.end()) return 0;
  if (out != nullptr) {
    *out = CStandingsRowOut();
    out->member = r.member;
    // This is the index in the player list, not the rank; the rank is the index argument.
    out->position = static_cast<int32_t>(it - m_players.begin());
    out->played = r.played;
    out->wins = r.won;
    out->losses = r.lost;
    out->forfeits = r.forfeits;
    // The points are the sort key set by ComputeStandings, not a score earned in matches.
    out->points = r.key;
  }
  return 1;
}

int CSerpentinedMatches::ComputeStandings() {
  // An unknown mode returns before the rows are cleared, so the previous standings remain.
  if (m_rankingMode != kSemifinalMode && m_rankingMode != kFinalMode) return -1;
  m_rankRows.clear();
  auto add = [this](CMember* member, int32_t key, bool decided, bool won) {
    if (member == nullptr) return;
    CRankRow row;
    row.key = key;
    row.member = member;
    if (decided) {
      row.played = 1;
      row.won = won ? 1 : 0;
      row.lost = won ? 0 : 1;
    }
    m_rankRows.push_back(row);
  };
  if (m_rankingMode == kSemifinalMode) {
    // Matches are taken two at a time, and their rows go in as both winners, then both losers.
    // With p0-p1 and p2-p3, wins by p1 and p2 give p1, p2, p0, p3.
    for (size_t a = 0; a < m_matches.size(); a += 2) {
      CTMatch& ma = m_matches[a];
      CTMatch* mb = a + 1 < m_matches.size() ? &m_matches[a + 1] : nullptr;
      const bool da = IsDecided(ma);
      CMember* wa = da ? ma.GetWinner() : ma.GetParticipant(0);
      CMember* la = da ? ma.GetLoser(false) : ma.GetParticipant(1);
      bool db = false;
      CMember* wb = nullptr;
      CMember* lb = nullptr;
      if (mb != nullptr) {
        db = IsDecided(*mb);
        // Until decided, the second match lists participant 1 ahead of participant 0, the reverse
        // of the first. With p0-p1 and p2-p3 both open, the order is p0, p3, p1, p2.
        wb = db ? mb->GetWinner() : mb->GetParticipant(1);
        lb = db ? mb->GetLoser(false) : mb->GetParticipant(0);
      }
      // Only a decided match counts as played, won or lost.
      add(wa, 0, da, true);
      add(wb, 0, db, true);
      add(la, 0, da, false);
      add(lb, 0, db, false);
    }
    const int n = static_cast<int>(m_rankRows.size());
    // Keys follow the insertion order, falling to 0. They are assigned after the loop because
    // empty sides add no row, so n is known only then.
    for (int i = 0; i < n; ++i) m_rankRows[static_cast<size_t>(i)].key = n - 1 - i;
    return 1;
  }
  for (CTMatch& m : m_matches) {
    CMember* a = m.GetParticipant(0);
    CMember* b = m.GetParticipant(1);
    if (a == nullptr && b == nullptr) continue;
    if (IsDecided(m)) {
      // Key -1 marks a row whose real key is computed once the row count is known; 0 keeps
      // undecided players at the bottom.
      add(m.GetWinner(), -1, true, true);
      add(m.GetLoser(false), -1, true, false);
    } else {
      if (a != nullptr && b != nullptr && CompareByRanking(b, a, 0) > 0) std::swap(a, b);
      add(a, 0, false, false);
      add(b, 0, false, false);
    }
  }
  if (m_players.size() % 2 == 1) add(m_players.back(), -1, false, false);
  const int n = static_cast<int>(m_rankRows.size());
  for (int i = 0; i < n; ++i) {
    CRankRow& r = m_rankRows[static_cast<size_t>(i)];
    // Keys n - i are at least 1, so decided rows sort above undecided ones. With match 0 open (a,
    // b) and match 1 decided (w, l), the keys 0, 0, 2, 1 give w, l, a, b.
    if (r.key == -1) r.key = n - i;
  }
  // The sort must be stable: undecided rows all share key 0 and keep their match order and the
  // order chosen within each pair.
  std::stable_sort(m_rankRows.begin(), m_rankRows.end(),
                   [](const CRankRow& x, const CRankRow& y) { return x.key > y.key; });
  return 1;
}

int CSerpentinedMatches::AddPlayer(CMember* member) {
  if (member == nullptr || static_cast<int>(m_players.size()) >= m_size) return 0;
  m_players.push_back(member);
  return 1;
}

int CSerpentinedMatches::BuildMatches(const char* liveText) {
  // A partly filled list is refused before ClearMatches, so existing matches survive the refusal.
  if (static_cast<int>(m_players.size()) != m_size) return 0;
  ClearMatches();
  // Rounding up gives the odd last player a match with a null opponent: size 5 pairs 0-1, 2-3 and
  // 4 alone.
  for (int i = 0; i < (m_size + 1) / 2; ++i) {
    CMember* b = 2 * i + 1 < m_size ? m_players[static_cast<size_t>(2 * i + 1)] : nullptr;
    AddMatch(m_players[static_cast<size_t>(2 * i)], b, i, -1);
  }
  SetLiveModeFromText(liveText);
  return 1;
}

CMember* CSerpentinedMatches::GetPlayer(int position) const {
  if (position < 0 || position >= static_cast<int>(m_players.size())) return nullptr;
  return m_players[static_cast<size_t>(position)];
}

// Players and matches are left alone, so BuildMatches refuses until the player count equals the
// new size.
int CSerpentinedMatches::SetSize(int count) {
  m_size = count;
  return 1;
}

CMember* CSerpentinedMatches::GetRankedPlayer(int index) {
  ComputeStandings();
  if (index < 0 || index >= static_cast<int>(m_rankRows.size())) return nullptr;
  return m_rankRows[static_cast<size_t>(index)].member;
}

void CSerpentinedMatches::CollectScoreSheets(std::vector<CRefertinoRecord>& list,
                                             const std::function<bool(const CTMatch&)>& filter) {
  CollectMatchScoreSheets(list, filter);
}

int CSerpentinedMatches::GetTurnLayout(int* matchesPerTurn, int* turns) const {
  if (matchesPerTurn != nullptr) *matchesPerTurn = 1;
  if (turns != nullptr) *turns = GetMatchCount();
  return 1;
}

// Each match is a turn of its own, and the range is half-open: turn 2 covers first 2, end 3.
int CSerpentinedMatches::GetTurnRange(int turn, int* first, int* end) const {
  if (turn < 0 || turn >= GetMatchCount()) return 0;
  if (first != nullptr) *first = turn;
  if (end != nullptr) *end = turn + 1;
  return 1;
}

int CSerpentinedMatches::SetMatchReferee(int matchIndex, int position) {
  CTMatch* m = GetMatch(matchIndex);
  if (m == nullptr) return -1;
  if (m->GetRefereeFlag()) return -2;
  if (position < 0 || position >= GetPlayerCount()) return kRefereeOutOfRange;
  CMember* a = m->GetParticipant(0);
  CMember* b = m->GetParticipant(1);
  if (a == nullptr || b == nullptr) return -4;
  auto pos = [this](const CMember* x) {
    auto it = std::find(m_players.begin(), m_players.end(), x);
    return it == m_players.end() ? -1 : static_cast<int>(it - m_players.begin());
  };
  const int pa = pos(a);
  const int pb = pos(b);
  if (pa < 0 || pb < 0) return -5;
  // A player cannot referee their own match; this returns 0 and leaves the referee unchanged,
  // while the other refusals return other codes.
  if (position == pa || position == pb) return 0;
  m->SetReferee(position);
  return 1;
}

int CSerpentinedMatches::Write(CMyFile& stream) const {
  CWriteCheck ok;
  ok(stream.WriteInt32(m_size));
  ok(stream.WriteInt32(m_rankingMode));
  ok(stream.WriteInt32(GetPlayerCount()));
  // Members are stored by serial index, with -1 for an empty place; Read resolves them through its
  // pool in the same order.
  for (const CMember* m : m_players) ok(stream.WriteInt32(m != nullptr ? m->GetSerialIndex() : -1));
  if (ok.Result() != 1) return 0;
  const int r = CGroupedMatches::Write(stream);
  return r <= 0 ? r : 1;
}

int CSerpentinedMatches::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  int32_t size = 0;
  int32_t mode = kFinalMode;
  int32_t count = 0;
  if (stream.ReadInt32(size) != 1) return 0;
  if (size < 0 || size > kMaxSerpentineSize) return 0;
  // Older records carry no mode field, so they keep kFinalMode; reading one here would shift every
  // later field.
  if (fileVersion >= kSerpentineModeVersion) {
    if (stream.ReadInt32(mode) != 1) return 0;
    if (mode != kSemifinalMode && mode != kFinalMode) return 0;
  }
  if (stream.ReadInt32(count) != 1) return 0;
  // A count below size is valid, because a list may be stored before it is full.
  if (count < 0 || count > size) return 0;
  std::vector<CMember*> players;
  for (int32_t i = 0; i < count; ++i) {
    int32_t idx = 0;
    CMember* player = nullptr;
    if (stream.ReadInt32(idx) != 1 || !ResolveStoredSide(pool, idx, &player)) return 0;
    players.push_back(player);
  }
  // The size bounds the stored matches; everything goes back when the match part fails.
  const int32_t oldSize = m_size;
  m_size = size;
  const int r = CGroupedMatches::Read(stream, pool, fileVersion);
  if (r <= 0) {
    m_size = oldSize;
    return r;
  }
  // The mode and players are replaced only after the base record has been read. The cached rows
  // are dropped because they described the previous matches.
  m_rankingMode = mode;
  m_players = std::move(players);
  m_rankRows.clear();
  return 1;
}

}  // namespace qorn
