/*
 * Runs one round-robin group from empty places to a ranked, stored table. Places in m_positions
 * are filled first, BuildMatches then turns them into matches, TallyResults recounts wins from
 * those matches, and ComputeStandings turns the tallies into m_rows, so each step relies on the
 * one before. Players are held as member pointers in places, rows, matches and exclusion marks,
 * while referees are plain place numbers. A change of player therefore has to reach several
 * containers, and the reordering code moves matches without touching places. Write and Read carry
 * the same data through a stream, and the results are recounted after loading.
 */
#include "engines/round.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engines/ref_sequencer.h"
#include "engines/rrobin.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {
namespace {

// One line of a fixed order: a and b are the places that meet, and a referee of -1 means that none
// is assigned. Rounds count from 1 here, unlike the places.
struct FixedMatch {
  int a, b, round, referee;
};

// The federation's orders for 2 to 6 entrants (positions and referees 0-based).
const std::vector<FixedMatch>& FixedOrder(int n) {
  // Indexed directly by the number of entrants, so sizes 0 and 1 hold empty lists. With five
  // entrants the resting player referees the first match of a round, and one of that match's
  // players referees the second: in round 1 place 0 rests and takes 1-4, then place 1 takes 2-3.
  static const std::vector<FixedMatch> kOrders[7] = {
      {},
      {},
      {{0, 1, 1, -1}},
      {{2, 0, 1, 1}, {0, 1, 2, 2}, {1, 2, 3, 0}},
      {{0, 2, 1, 3}, {1, 3, 1, 2}, {0, 1, 2, 3}, {2, 3, 2, 1}, {3, 0, 3, 2}, {2, 1, 3, 0}},
      {{1, 4, 1, 0},
       {2, 3, 1, 1},
       {4, 0, 2, 2},
       {3, 1, 2, 4},
       {0, 2, 3, 1},
       {3, 4, 3, 2},
       {1, 0, 4, 3},
       {2, 4, 4, 1},
       {0, 3, 5, 4},
       {1, 2, 5, 3}},
      {{0, 5, 1, -1},
       {1, 4, 1, -1},
       {2, 3, 1, -1},
       {4, 0, 2, -1},
       {3, 1, 2, -1},
       {5, 2, 2, -1},
       {0, 2, 3, -1},
       {1, 5, 3, -1},
       {3, 4, 3, -1},
       {1, 0, 4, -1},
       {5, 3, 4, -1},
       {4, 2, 4, -1},
       {0, 3, 5, -1},
       {1, 2, 5, -1},
       {4, 5, 5, -1}},
  };
  // There is no bounds check, so n must lie within 0..6; BuildMatches calls this only when n <= 6.
  return kOrders[n];
}

constexpr char kRoundTag[] = "RNDH";

}  // namespace

// Disqualification is tested first, so flags of 3, with both bits set, give "DISQ." and not
// "RIT.".
std::string FormatExclusionMark(int32_t flags, bool longForm) {
  if (IsDisqualified(flags)) return longForm ? "DISQ." : "S";
  if (IsExcluded(flags)) return longForm ? "RIT." : "R";
  return std::string();
}

CRound::CRound(int count, int32_t* matchCounter, int32_t groupNumber)
    : CGroupedMatches(matchCounter, groupNumber) {
  // No place exists yet, so SetSize cannot answer 0 for placed players here; a failure means the
  // count is out of range.
  if (SetSize(count) <= 0) throw std::invalid_argument("invalid players number");
}

CRound::~CRound() = default;

// Returns 0 and changes nothing once a player is placed, because assigning fresh places would drop
// that player. A count outside the limits gives -1.
int CRound::SetSize(int count) {
  if (CountPlacedPlayers() > 0) return 0;
  if (count < kMinPlayers || count > kMaxPlayers) return -1;
  m_size = count;
  m_positions.assign(static_cast<size_t>(count), CRoundPosition());
  return 1;
}

// Takes the first free place, so the order of the calls decides the place numbers and with them
// the pairings. Returns 0 when the group is full.
int CRound::AddPlayer(CMember* member) {
  for (CRoundPosition& p : m_positions) {
    if (p.member == nullptr) {
      // Resetting the whole place first keeps tallies of an earlier occupant from passing to the
      // new one.
      p = CRoundPosition();
      p.member = member;
      return 1;
    }
  }
  return 0;
}

CMember* CRound::GetPlayer(int position) const {
  if (position < 0 || position >= GetPlayerCount()) return nullptr;
  return m_positions[static_cast<size_t>(position)].member;
}

// The pointer reaches into m_positions, so don't keep it across SetSize, Read or an assignment of
// the group.
const CRoundPosition* CRound::GetPosition(int position) const {
  if (position < 0 || position >= GetPlayerCount()) return nullptr;
  return &m_positions[static_cast<size_t>(position)];
}

int CRound::FindPlayer(const CMember* member) const {
  // Free places hold null, so without this test a null member would be "found" at the first free
  // place.
  if (member == nullptr) return -1;
  for (int i = 0; i < GetPlayerCount(); ++i) {
    if (m_positions[static_cast<size_t>(i)].member == member) return i;
  }
  return -1;
}

// Changes the place alone. Matches, rows and exclusion marks still name the former member;
// ReplacePlayer is the call that carries a change through to matches and rows.
int CRound::SetPlayerAt(int position, CMember* member) {
  if (position < 0 || position >= GetPlayerCount()) return 0;
  m_positions[static_cast<size_t>(position)].member = member;
  return 1;
}

int CRound::CountPlacedPlayers() const {
  int n = 0;
  for (const CRoundPosition& p : m_positions) {
    if (p.member != nullptr) ++n;
  }
  return n;
}

void CRound::ClearTallies() {
  for (CRoundPosition& p : m_positions) p.wins = p.played = p.forfeits = 0;
}

bool CRound::IsPlayerExcluded(const CMember* member) const {
  int32_t flags = 0;
  return GetExclusionFlags(member, &flags);
}

// A member without an entry reads as flags 0. The const_cast only fits the map's key type; the
// member is not modified.
bool CRound::GetExclusionFlags(const CMember* member, int32_t* flags) const {
  int32_t v = 0;
  const auto it = m_exclusions.find(const_cast<CMember*>(member));
  if (it != m_exclusions.end()) v = it->second;
  if (flags != nullptr) *flags = v;
  return v != 0;
}

void CRound::SetExclusionFlags(CMember* member, int32_t flags) {
  if (member == nullptr) return;
  // Zero removes the entry, so the map holds nonzero marks only. A nonzero value replaces the
  // earlier mark and is not merged with it.
  if (flags != 0)
    m_exclusions[member] = flags;
  else
    m_exclusions.erase(member);
}

// Returns 1 when a fixed order was used, 2 when the pairings were generated (7 or more entrants)
// and 0 on failure. The old matches and tallies are dropped first, so a failure doesn't bring them
// back.
int CRound::BuildMatches(const char* liveText) {
  ClearMatches();
  ClearTallies();
  const int n = GetPlayerCount();
  int result = 2;
  if (n <= 6) {
    result = 1;
    for (const FixedMatch& f : FixedOrder(n)) {
      if (AddMatch(GetPlayer(f.a), GetPlayer(f.b), f.round, f.referee) == 0) return 0;
    }
  } else {
    CRRobin robin;
    if (robin.BuildRotating(n, 0) != 1) return 0;
    const auto& rounds = robin.GetRounds();
    for (size_t r = 0; r < rounds.size(); ++r) {
      for (const CRRobinPairing& p : rounds[r]) {
        // The generator numbers players from 1, while places start at 0. Pairings that name
        // someone outside 1..n are skipped, and a referee of 0 becomes -1, meaning none.
        if (p.a < 1 || p.a > n || p.b < 1 || p.b > n) continue;
        AddMatch(GetPlayer(p.a - 1), GetPlayer(p.b - 1), static_cast<int32_t>(r), p.referee - 1);
      }
    }
  }
  SetLiveModeFromText(liveText != nullptr ? liveText : "");
  return result;
}

// Recounts from scratch, so repeated calls don't add up. Returns 1 when every match has a winner,
// 0 when at least one has none, and -1 when a decided match names someone without a place; in that
// case the count stops halfway.
int CRound::TallyResults() {
  ClearTallies();
  int result = 1;
  for (const CTMatch& m : m_matches) {
    if (m.GetWinnerSide() == 0) {
      result = 0;
      continue;
    }
    const int pa = FindPlayer(m.GetParticipant(0));
    const int pb = FindPlayer(m.GetParticipant(1));
    if (pa < 0 || pb < 0) return -1;
    CRoundPosition& a = m_positions[static_cast<size_t>(pa)];
    CRoundPosition& b = m_positions[static_cast<size_t>(pb)];
    // Losses are not stored; they follow as played - wins. A loss by default also adds a forfeit,
    // which cancels the point for losing: ComputePoints(0, 1, 1) gives 0, against 1 for a loss at
    // the table.
    switch (m.GetOutcomeCode()) {
      case kOutcomeFirstWon:
        ++a.wins;
        break;
      case kOutcomeFirstWonByDefault:
        ++a.wins;
        ++b.forfeits;
        break;
      case kOutcomeSecondWon:
        ++b.wins;
        break;
      case kOutcomeSecondWonByDefault:
        ++b.wins;
        ++a.forfeits;
        break;
      default:
        break;
    }
    ++a.played;
    ++b.played;
  }
  return result;
}

// Recounts and rebuilds m_rows on each call, so it reflects the current results, even with matches
// undecided. The index starts at 0 for the leader, whereas GetRowPlayer takes ranks from 1 and
// reads the rows as last computed.
CMember* CRound::GetRankedPlayer(int index) {
  if (TallyResults() < 0 || ComputeStandings() != 1) return nullptr;
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_rows[static_cast<size_t>(index)].member;
}

CMember* CRound::GetRowPlayer(int rank) const {
  if (rank < 1 || rank > GetRowCount()) return nullptr;
  return m_rows[static_cast<size_t>(rank - 1)].member;
}

void CRound::CollectScoreSheets(std::vector<CRefertinoRecord>& list,
                                const std::function<bool(const CTMatch&)>& filter) {
  CollectMatchScoreSheets(list, filter);
}

int CRound::GetTurnLayout(int* matchesPerTurn, int* turns) const {
  // Half the size, rounded down, is how many matches can run at once without sharing a player.
  // Five entrants give 2 per turn and 10 / 2 = 5 turns; six give 3 per turn and 15 / 3 = 5.
  const int per = m_size / 2;
  if (matchesPerTurn != nullptr) *matchesPerTurn = per;
  if (turns != nullptr) *turns = per > 0 ? GetMatchCount() / per : 0;
  return 1;
}

// The turn counts from 0 and end is one past the last match. With five entrants, turn 2 covers
// matches 4 and 5, so first is 4 and end is 6.
int CRound::GetTurnRange(int turn, int* first, int* end) const {
  int per = 0;
  int turns = 0;
  GetTurnLayout(&per, &turns);
  if (turn < 0 || turn >= turns) return 0;
  if (first != nullptr) *first = turn * per;
  if (end != nullptr) *end = turn * per + per;
  return 1;
}

int CRound::SetMatchReferee(int matchIndex, int position) {
  CTMatch* m = GetMatch(matchIndex);
  if (m == nullptr) return -1;
  if (m->GetRefereeFlag()) return -2;
  if (position < 0 || position >= GetPlayerCount()) return kRefereeOutOfRange;
  if (m->GetParticipant(0) == nullptr || m->GetParticipant(1) == nullptr) return -4;
  const int pa = FindPlayer(m->GetParticipant(0));
  const int pb = FindPlayer(m->GetParticipant(1));
  if (pa < 0 || pb < 0) return -5;
  // A player cannot referee their own match; the answer 0 leaves the present referee in place.
  if (position == pa || position == pb) return 0;
  m->SetReferee(position);
  return 1;
}

// Sorts by the creation index kept in each match, which undoes earlier reordering; ApplyMatchOrder
// then does the actual move.
int CRound::RestoreMatchOrder() {
  std::vector<CTMatch*> order;
  for (CTMatch& m : m_matches) order.push_back(&m);
  std::stable_sort(order.begin(), order.end(), [](const CTMatch* x, const CTMatch* y) {
    return x->GetGroupPosition() < y->GetGroupPosition();
  });
  return ApplyMatchOrder(order);
}

int CRound::ApplyMatchOrder(const std::vector<CTMatch*>& order) {
  if (static_cast<int>(order.size()) != GetMatchCount()) return -1;
  for (const CTMatch* m : order) {
    if (IndexOfMatch(m) < 0) return -1;  // only the group's own matches
  }
  // The numbers stay with the slots in ascending order: if matches 13, 11 and 12 are listed in
  // that order, they become 11, 12 and 13. A repeated number reveals a match listed twice, and
  // with the length already checked, a list without repeats covers the whole group.
  std::vector<int32_t> numbers;
  for (const CTMatch* m : order) numbers.push_back(m->GetNumber());
  std::sort(numbers.begin(), numbers.end());
  if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end()) return -2;
  // The pointers in order refer to m_matches itself, so everything is copied before the first slot
  // is overwritten; otherwise later entries would read matches already replaced.
  std::vector<CTMatch> copies;
  copies.reserve(order.size());
  for (const CTMatch* m : order) copies.push_back(*m);
  int changed = 0;
  for (size_t j = 0; j < copies.size(); ++j) {
    CTMatch& slot = m_matches[j];
    CTMatch& next = copies[j];
    CopyLogistics(&next, &slot);  // the position keeps its table, day, start and duration
    next.SetNumber(numbers[j]);
    // Must be compared before the slot is overwritten on the next line, or no change would ever be
    // counted.
    if (next.GetGroupPosition() != slot.GetGroupPosition()) ++changed;
    slot = next;
  }
  return changed;
}

int CRound::OrderSameClubFirst(bool optimizeRefereeSequence) {
  const int n = m_size;
  const int rounds = (n % 2 == 0) ? n - 1 : n;
  const int per = (n % 2 == 0) ? n / 2 : (n - 1) / 2;
  // Rounds are cut out as consecutive blocks of per matches, which works only for a complete
  // schedule: five entrants need 5 * 2 = 10 matches, six need 5 * 3 = 15.
  if (per <= 0 || GetMatchCount() != rounds * per) return -1;
  struct Block {
    int64_t sum;
    int first;
  };
  std::vector<Block> blocks;
  for (int r = 0; r < rounds; ++r) {
    int64_t sum = 0;
    for (int k = 0; k < per; ++k) {
      const CTMatch& m = m_matches[static_cast<size_t>(r * per + k)];
      int64_t key = m.GetGroupPosition();
      const CMember* a = m.GetParticipant(0);
      const CMember* b = m.GetParticipant(1);
      // Lowers the round's sum far enough to pass rounds without such a pair. If four entrants
      // have creation indexes 0 to 5, the rounds sum to 1, 5 and 9; a same-club pair in the last
      // makes it -991, so it comes first. Two such pairs rank earlier still.
      if (a != nullptr && b != nullptr && a->GetClubId() == b->GetClubId()) key -= 1000;
      sum += key;
    }
    blocks.push_back({sum, r * per});
  }
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const Block& x, const Block& y) { return x.sum < y.sum; });
  std::vector<CTMatch*> order;
  for (const Block& b : blocks) {
    for (int k = 0; k < per; ++k) order.push_back(&m_matches[static_cast<size_t>(b.first + k)]);
  }
  const int result = ApplyMatchOrder(order);
  // Moving rounds changes who has just played, so referees are sequenced again only if something
  // moved. The outcome is not passed on: the return value remains the count of changed slots.
  if (result > 0 && optimizeRefereeSequence && (n == 4 || n == 5)) ApplyRefereeSequence();
  return result;
}

// Hands the matches over as place numbers and writes referees back only after a positive result,
// so an error or a result of 0 leaves m_matches as it was.
int CRound::ApplyRefereeSequence(std::string* error) {
  std::vector<CRefSequenceMatch> list;
  for (const CTMatch& m : m_matches) {
    CRefSequenceMatch r;
    r.a = FindPlayer(m.GetParticipant(0));
    r.b = FindPlayer(m.GetParticipant(1));
    r.referee = m.GetReferee() < 0 ? -1 : m.GetReferee();
    list.push_back(r);
  }
  std::string text;
  const int result = SequenceReferees(GetPlayerCount(), list, &text);
  if (result < 0) {
    m_lastError = text;
    if (error != nullptr) *error = text;
    return -1;
  }
  if (result == 0) return 0;
  for (size_t k = 0; k < list.size(); ++k) m_matches[k].SetReferee(list[k].referee);
  return 1;
}

int CRound::ReplacePlayer(CMember* oldMember, CMember* newMember, bool dryRun) {
  // Marks are keyed by member, so refusing an excluded player means no mark is left behind under a
  // member who has gone.
  if (IsPlayerExcluded(oldMember)) return -1;
  if (!dryRun && oldMember != nullptr) {
    // Check the matches first so that a refused match leaves positions and rows alone.
    const int check = CGroupedMatches::ReplacePlayer(oldMember, newMember, true);
    if (check < 0) return check;
    for (CStandingsRow& r : m_rows) {
      if (r.member == oldMember) r.member = newMember;
    }
    for (CRoundPosition& p : m_positions) {
      if (p.member == oldMember) p.member = newMember;
    }
  }
  return CGroupedMatches::ReplacePlayer(oldMember, newMember, dryRun);
}

// Goes through the playable matches only and counts matches, not players: one absentee among four
// entrants with nothing played yet changes 3 matches.
int CRound::ApplyAbsences(const uint8_t* absent, int count, int presence, int32_t exclusionFlags) {
  if (absent == nullptr || count < 0) return 0;
  // Check every playable match first, so that a bad side changes nothing.
  for (const CTMatch& m : m_matches) {
    if (m.GetStatus() != kMatchPlayable) continue;
    const int pa = FindPlayer(m.GetParticipant(0));
    const int pb = FindPlayer(m.GetParticipant(1));
    // Both sides must lie below count because the second pass uses their places as indexes into
    // absent.
    if (pa < 0 || pa >= count) return -1;
    if (pb < 0 || pb >= count) return -2;
  }
  int changed = 0;
  for (CTMatch& m : m_matches) {
    if (m.GetStatus() != kMatchPlayable) continue;
    const int pos[2] = {FindPlayer(m.GetParticipant(0)), FindPlayer(m.GetParticipant(1))};
    const bool marked[2] = {absent[pos[0]] != 0, absent[pos[1]] != 0};
    if (!marked[0] && !marked[1]) continue;
    // The match is opened, the absent sides get their outcome, and only then does FinishResult
    // settle it; the absence marks follow the settled result.
    m.SetStatus(kMatchInProgress);
    for (int s = 0; s < 2; ++s) {
      if (marked[s]) m.SetSideOutcome(s, kOutcomeAbsent);
    }
    m.FinishResult();
    // Every absent side keeps its mark: with both sides absent, both are recorded (the lists of
    // absent players read them).
    for (int s = 0; s < 2; ++s) {
      if (marked[s]) m.SetSideAbsence(s, presence);
    }
    for (int s = 0; s < 2; ++s) {
      // Exclusion marks are set for the whole group, so an absentee is marked once per match with
      // the same flags, to the same effect.
      if (marked[s]) SetExclusionFlags(m.GetParticipant(s), exclusionFlags);
    }
    ++changed;
  }
  return changed;
}

// Read expects exactly this field order. After the first failure ok stays off 1 and the remaining
// writes are skipped. Forfeits, ratios and tie-break keys are not stored with places and rows, as
// loading recomputes them, and exclusion marks travel only inside the rows.
int CRound::Write(CMyFile& stream) const {
  auto index = [](const CMember* m) { return m != nullptr ? m->GetSerialIndex() : -1; };
  int ok = stream.WriteTag(kRoundTag);
  if (ok == 1) ok = stream.WriteInt32(m_groupNumber);
  if (ok == 1) ok = stream.WriteInt32(m_size);
  if (ok == 1) ok = stream.WriteInt32(m_conflictScore);
  if (ok == 1) ok = stream.WriteInt32(GetPlayerCount());
  for (const CRoundPosition& p : m_positions) {
    if (ok == 1) ok = stream.WriteInt32(index(p.member));
    if (ok == 1) ok = stream.WriteInt32(p.wins);
    if (ok == 1) ok = stream.WriteInt32(p.played);
  }
  if (ok == 1) ok = stream.WriteInt32(GetRowCount());
  for (const CStandingsRow& r : m_rows) {
    if (ok == 1) ok = stream.WriteInt32(r.wins);
    if (ok == 1) ok = stream.WriteInt32(r.exclusionFlags);
    if (ok == 1) ok = stream.WriteInt32(r.position);
    if (ok == 1) ok = stream.WriteInt32(index(r.member));
    if (ok == 1) ok = stream.WriteInt32(r.played);
    if (ok == 1) ok = stream.WriteInt32(r.pointDifference);
    if (ok == 1) ok = stream.WriteInt32(r.setDifference);
  }
  if (ok == 1) ok = CGroupedMatches::Write(stream);
  if (ok == 1) ok = stream.WriteEndMarker();
  return ok == 1 ? 1 : 0;
}

// Parses places and rows into local variables first, so a bad value up to that point returns 0
// with the group untouched.
int CRound::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  auto member = [&pool](int32_t i) -> CMember* { return pool ? pool(i) : nullptr; };
  if (stream.CheckTag(kRoundTag) != 1) return 0;
  int32_t group = 0, size = 0, score = 0, count = 0;
  if (stream.ReadInt32(group) != 1 || stream.ReadInt32(size) != 1 || stream.ReadInt32(score) != 1 ||
      stream.ReadInt32(count) != 1) {
    return 0;
  }
  // The size and the number of places are stored separately and must agree, since the rest of the
  // class treats them as one figure.
  if (size < kMinPlayers || size > kMaxPlayers || count != size) return 0;
  std::vector<CRoundPosition> positions(static_cast<size_t>(count));
  for (CRoundPosition& p : positions) {
    int32_t idx = 0;
    if (stream.ReadInt32(idx) != 1 || stream.ReadInt32(p.wins) != 1 ||
        stream.ReadInt32(p.played) != 1) {
      return 0;
    }
    // An empty place is stored as -1; any other index is a member of the pool.
    if (!ResolveStoredSide(pool, idx, &p.member)) return 0;
  }
  int32_t rowCount = 0;
  if (stream.ReadInt32(rowCount) != 1 || rowCount < 0 || rowCount > count) return 0;
  std::vector<CStandingsRow> rows;
  std::map<CMember*, int32_t> exclusions;
  for (int32_t i = 0; i < rowCount; ++i) {
    CStandingsRow r;
    int32_t idx = 0;
    if (stream.ReadInt32(r.wins) != 1 || stream.ReadInt32(r.exclusionFlags) != 1 ||
        stream.ReadInt32(r.position) != 1 || stream.ReadInt32(idx) != 1 ||
        stream.ReadInt32(r.played) != 1 || stream.ReadInt32(r.pointDifference) != 1 ||
        stream.ReadInt32(r.setDifference) != 1) {
      return 0;
    }
    if (fileVersion <= kOldExclusionVersion) {
      // Copies each bit one place up, so a stored 1 becomes 3, retired and disqualified together.
      // Shifting as unsigned avoids trouble with the sign bit.
      r.exclusionFlags = static_cast<int32_t>(static_cast<uint32_t>(r.exclusionFlags) |
                                              (static_cast<uint32_t>(r.exclusionFlags) << 1));
    }
    r.member = member(idx);
    if (r.member == nullptr) return 0;
    if (r.exclusionFlags != 0) exclusions[r.member] = r.exclusionFlags;
    rows.push_back(std::move(r));
  }
  // The group's own fields go in first (the match part is bounded by the size); the whole group
  // is restored when a later part fails.
  CRound backup(*this);
  m_groupNumber = group;
  m_size = size;
  m_conflictScore = score;
  m_positions = std::move(positions);
  m_rows = std::move(rows);
  m_exclusions = std::move(exclusions);
  if (CGroupedMatches::Read(stream, pool, fileVersion) < 1 || stream.ReadExtensionChunks() < 0) {
    *this = backup;
    return 0;
  }
  // Replaces the loaded tallies with a recount and restores the forfeits. If a place is empty,
  // ComputeStandings stops early and the stored rows remain.
  TallyResults();
  ComputeStandings();
  return 1;
}

int SwapGroupPlayers(CRound* g1, int p1, CRound* g2, int p2) {
  if (g1 == nullptr) return -1;
  if (g2 == nullptr) return -2;
  g1->TallyResults();
  g2->TallyResults();
  CMember* m1 = g1->GetPlayer(p1);
  CMember* m2 = g2->GetPlayer(p2);
  if (m1 == nullptr) return -1;  // out of range or free
  if (m2 == nullptr) return -2;
  if (m1 == m2) return kSwapSameMember;
  // Relies on the status constants being ordered: anything above kMatchPlayable counts as started.
  auto started = [](const CRound* g) {
    for (const CTMatch& m : g->GetMatchVector()) {
      if (m.GetStatus() > kMatchPlayable) return true;
    }
    return false;
  };
  if (started(g1)) return kSwapFirstGroupStarted;
  if (started(g2)) return kSwapSecondGroupStarted;
  if (g1 != g2) {
    // Both sides are checked before either group changes.
    if (g1->FindPlayer(m2) >= 0 || g1->ReplacePlayer(m1, m2, true) < 0) return -10;
    if (g2->FindPlayer(m1) >= 0 || g2->ReplacePlayer(m2, m1, true) < 0) return -11;
    if (g1->ReplacePlayer(m1, m2, false) < 0) return -10;
    if (g2->ReplacePlayer(m2, m1, false) < 0) return -11;
  } else {
    if (g1->IsPlayerExcluded(m1) || g1->IsPlayerExcluded(m2)) return -12;
    // Both directions must happen in one pass. Replacing m1 by m2 and then m2 by m1 would turn
    // both players into m1.
    auto swap = [m1, m2](CMember* m) { return m == m1 ? m2 : (m == m2 ? m1 : m); };
    for (CRoundPosition& p : g1->m_positions) p.member = swap(p.member);
    for (CStandingsRow& r : g1->m_rows) r.member = swap(r.member);
    for (CTMatch& m : g1->m_matches) {
      m.SetParticipant(0, swap(m.GetParticipant(0)));
      m.SetParticipant(1, swap(m.GetParticipant(1)));
    }
  }
  g1->SetConflictScore(-1);
  g2->SetConflictScore(-1);
  return 1;
}

int TestRoundOrders(std::string* message) {
  for (int n = 2; n <= CRound::kMaxPlayers; ++n) {
    // The group keeps raw member pointers, so these references own the members; declared before
    // the group's owner, they are released after it.
    std::vector<CMemberRef> players;
    for (int i = 0; i < n; ++i) {
      players.push_back(CMemberRef::Adopt(new CMember(1)));
      players.back()->SetUniqueId(i);
    }
    int32_t counter = 1;
    CRound* group = nullptr;
    try {
      group = new CRound(n, &counter, 1);
    } catch (const std::exception&) {
      return -1;
    }
    std::unique_ptr<CRound> owner(group);
    for (auto& p : players) group->AddPlayer(p.Get());
    group->BuildMatches("");
    const int count = group->GetMatchCount();
    if (count != n * (n - 1) / 2) return 0;
    // With the total already equal to n * (n - 1) / 2, finding each pair at least once proves that
    // none meets twice.
    for (int a = 0; a < n; ++a) {
      for (int b = a + 1; b < n; ++b) {
        bool met = false;
        for (const CTMatch& m : group->GetMatchVector()) {
          const int x = group->FindPlayer(m.GetParticipant(0));
          const int y = group->FindPlayer(m.GetParticipant(1));
          if ((x == a && y == b) || (x == b && y == a)) met = true;
        }
        if (!met) {
          if (message != nullptr) {
            char text[96];
            std::snprintf(text, sizeof text, "players: %d, missing match: %d-%d", n, a + 1, b + 1);
            *message = text;
          }
          return 0;
        }
      }
    }
    // Tries each number p of simultaneous matches from 2 to n / 2 and cuts the order into blocks
    // of p; nobody may appear twice in a block. Six entrants are tried with 2 and with 3 at a
    // time.
    for (int p = 2; p <= n / 2; ++p) {
      for (int block = 0; block < n - 1 && (block + 1) * p <= count; ++block) {
        std::vector<int> seen(static_cast<size_t>(n), 0);
        bool bad = false;
        for (int k = block * p; k < (block + 1) * p; ++k) {
          const CTMatch* m = group->GetMatch(k);
          for (int s = 0; s < 2; ++s) {
            const int x = group->FindPlayer(m->GetParticipant(s));
            if (x < 0 || ++seen[static_cast<size_t>(x)] > 1) bad = true;
          }
        }
        if (bad) {
          if (message != nullptr) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "players collisions on subround: %d (for players per round=%d)",
                          block + 1, p);
            *message = text;
          }
          return 0;
        }
      }
    }
  }
  return 1;
}

}  // namespace qorn
