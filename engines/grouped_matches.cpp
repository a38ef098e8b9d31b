/*
 * Keeps the matches of one group-like unit in a vector in play order and runs the unit-wide
 * operations over it: adding, looking up, summing up states, declaring absences, exporting,
 * storing and loading. Standings come from the subclass through TallyResults and ComputeStandings,
 * which IsComplete calls in that order. A match is known here by its index in the vector, by its
 * number from the shared counter and by its group position, which CopyMatchOrder uses to pair the
 * matches of two units. Match pointers handed out point into the vector, so they last only until
 * it grows or is replaced.
 */
#include "engines/grouped_matches.h"

#include <algorithm>
#include <memory>

#include "engines/match_notifier.h"
#include "engines/phase_records.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/match_export.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {

CGroupedMatches::CGroupedMatches(int32_t* matchCounter, int32_t groupNumber)
    : m_counter(matchCounter),
      m_groupNumber(groupNumber),
      m_seed(CPRNG::GetInstance()->NextUInt32()) {}

CGroupedMatches::~CGroupedMatches() = default;

bool CGroupedMatches::IsMatchInactive(int) const { return false; }

// The number is drawn from the shared counter only after both sides are accepted, so a refused
// pair leaves no gap; without a counter it is 0. Group positions start at 1. Adding may move the
// vector's storage, so pointers from GetMatch must not be kept across this call.
int CGroupedMatches::AddMatch(CMember* a, CMember* b, int32_t round, int32_t referee) {
  if (a == nullptr || b == nullptr || a == b) return 0;
  int32_t number = 0;
  if (m_counter != nullptr) number = (*m_counter)++;
  CTMatch match(number, m_teamFormat);
  match.SetRound(round);
  match.SetParticipant(0, a);
  match.SetParticipant(1, b);
  match.SetReferee(referee);
  match.SetRefereeFlag(HasGroupReferee());
  match.SetGroupPosition(static_cast<int32_t>(m_matches.size()) + 1);
  m_matches.push_back(std::move(match));
  return 1;
}

bool CGroupedMatches::SetLiveModeFromText(const char* text) {
  for (CTMatch& m : m_matches) {
    if (!m.SetLiveModeFromText(text)) return false;
  }
  return true;
}

CTMatch* CGroupedMatches::GetMatch(int index) {
  if (index < 0 || index >= GetMatchCount()) return nullptr;
  return &m_matches[static_cast<size_t>(index)];
}

const CTMatch* CGroupedMatches::GetMatch(int index) const {
  if (index < 0 || index >= GetMatchCount()) return nullptr;
  return &m_matches[static_cast<size_t>(index)];
}

void CGroupedMatches::SetAllMatchStatus(int status) {
  for (CTMatch& m : m_matches) m.SetStatus(status);
}

// The standings are touched only when every match passes IsUnderway, and they are computed only
// after a positive tally. With no matches the loop passes and the two calls alone decide.
bool CGroupedMatches::IsComplete() {
  for (const CTMatch& m : m_matches) {
    if (!m.IsUnderway()) return false;
  }
  return TallyResults() > 0 && ComputeStandings() > 0;
}

// 0 without matches, 1 when no status is above 1, 2 when some are, 3 when all are.
int CGroupedMatches::GetStartedState() const {
  if (m_matches.empty()) return 0;
  int started = 0;
  for (const CTMatch& m : m_matches) {
    if (m.GetStatus() > 1) ++started;
  }
  if (started == 0) return 1;
  return started == GetMatchCount() ? 3 : 2;
}

// -1 without matches, 0 when all effective statuses are below 2, 2 when all are above it, else 1.
// Statuses 1 and 3 together give 1, as does a unit whose matches are all exactly at 2.
int CGroupedMatches::GetPlayState() const {
  if (m_matches.empty()) return -1;
  int below = 0;
  int above = 0;
  for (const CTMatch& m : m_matches) {
    const int s = m.GetEffectiveStatus();
    if (s < 2) ++below;
    if (s > 2) ++above;
  }
  if (below == GetMatchCount()) return 0;
  if (above == GetMatchCount()) return 2;
  return 1;
}

void CGroupedMatches::CountFinishedMatches(int* finished, int* count) const {
  int n = 0;
  for (const CTMatch& m : m_matches) {
    if (m.GetStatus() == kMatchFinished || m.GetStatus() == kMatchCompleted) ++n;
  }
  if (finished != nullptr) *finished = n;
  if (count != nullptr) *count = GetMatchCount();
}

int CGroupedMatches::FindEarliestMatch() const {
  int best = -1;
  for (int i = 0; i < GetMatchCount(); ++i) {
    // The strict comparison keeps the lower index when two matches compare equal.
    if (best < 0 || CompareMatchTimes(&m_matches[static_cast<size_t>(i)],
                                      &m_matches[static_cast<size_t>(best)]) < 0) {
      best = i;
    }
  }
  return best;
}

// Compares addresses, not contents, so a copy such as one made by CopyMatchesTo is not found.
// PreviousMatch then gets -1 and answers null, as it does for the first match.
int CGroupedMatches::IndexOfMatch(const CTMatch* match) const {
  for (int i = 0; i < GetMatchCount(); ++i) {
    if (&m_matches[static_cast<size_t>(i)] == match) return i;
  }
  return -1;
}

CTMatch* CGroupedMatches::PreviousMatch(const CTMatch* match) {
  const int i = IndexOfMatch(match);
  return i > 0 ? &m_matches[static_cast<size_t>(i - 1)] : nullptr;
}

int CGroupedMatches::GetGroupReferee(std::string* out) const {
  if (m_groupReferee.empty()) return 0;
  if (out != nullptr) *out = m_groupReferee;
  return 1;
}

int CGroupedMatches::SetGroupReferee(const std::string& name) {
  // Trimming comes before the length check, so surrounding blanks do not count towards the limit.
  // An overlong name keeps the old referee; a blank one clears the referee and the flag on every
  // match.
  const std::string trimmed = TrimString(name);
  if (trimmed.size() > static_cast<size_t>(kMaxGroupRefereeLength)) return 0;
  m_groupReferee = trimmed;
  for (CTMatch& m : m_matches) m.SetRefereeFlag(!trimmed.empty());
  return 1;
}

void CGroupedMatches::ClearLogistics() {
  for (CTMatch& m : m_matches) m.ResetLogistics();
}

// State 4 ends the search at once with code 2, even after a state 5 was seen; code 1 has to wait
// until all matches have been checked. At most one pair is appended per call.
int CGroupedMatches::CollectAbsence(const CMember* member, int32_t value,
                                    std::vector<std::pair<int32_t, int32_t>>& list) const {
  bool retired = false;
  for (const CTMatch& m : m_matches) {
    const int s = m.GetPlayerState(member);
    if (s == 4) {
      list.emplace_back(value, 2);
      return 2;
    }
    if (s == 5) retired = true;
  }
  if (retired) {
    list.emplace_back(value, 1);
    return 1;
  }
  return 0;
}

int CGroupedMatches::DeclareAbsent(const CMember* member, int presence) {
  if (member == nullptr) return 0;
  int changed = 0;
  for (CTMatch& m : m_matches) {
    // Matches at any other status keep what they have and are not counted.
    if (m.GetStatus() != kMatchPlayable) continue;
    int side = -1;
    if (m.GetParticipant(0) == member)
      side = 0;
    else if (m.GetParticipant(1) == member)
      side = 1;
    if (side < 0) continue;
    m.SetStatus(kMatchInProgress);
    m.SetSideOutcome(side, kOutcomeAbsent);
    m.FinishResult();
    m.SetSideAbsence(side, presence);
    ++changed;
  }
  return changed;
}

void CGroupedMatches::ApplyFloatingVals(const CFloatingVals& vals) {
  for (CTMatch& m : m_matches) {
    // Each match gets its own copy because the placeholder flag and the group number replace the
    // caller's values.
    CFloatingVals v = vals;
    v.SetHasPlaceholder(m.HasPlaceholder());
    v.SetGroup(m_groupNumber);
    m.FloatingVals() = v;
    m.PropagateToSubMatches();
  }
}

void CGroupedMatches::ClearLiveFlags() {
  for (CTMatch& m : m_matches) m.ClearLiveFlagRecursive();
}

int CGroupedMatches::SetNotificationsAssigned(bool value) {
  const bool state = m_notify.SetAssigned(value);
  for (CTMatch& m : m_matches) m.SetNotificationState(state);
  return 1;
}

void CGroupedMatches::NotifyPlayers() {
  std::unique_ptr<CMatchNotifier> notifier = CreateMatchNotifier();
  for (CTMatch& m : m_matches) notifier->AddMatch(&m);
  notifier->Assign();
  m_notify.Reset();
  m_notify.SetAssigned(true);
}

int CGroupedMatches::VisitResults(std::FILE* file, CExportMatch& record) const {
  int sum = 0;
  for (const CTMatch& m : m_matches) {
    if (record.skipPlaceholderMatches && m.HasPlaceholder()) continue;
    const int r = m.FillResultRecord(file, record);
    if (r < 0) return -1;
    sum += r;
  }
  return sum;
}

void CGroupedMatches::CollectMatchBlock(CPhaseMatchSet& set) {
  // The set receives addresses of the matches and of the vector itself, so it is usable only while
  // this unit lives and its vector is not resized or replaced.
  for (CTMatch& m : m_matches) set.matches.push_back(&m);
  if (!m_matches.empty()) set.blocks.push_back(CPhaseMatchBlock{&m_matches, m_groupNumber, -1});
}

// Pairs matches by group position, not by index or number: source positions 2, 1, 3 make a list of
// the target's matches at positions 2, 1, 3, whatever their present order. The base
// ApplyMatchOrder refuses with -1, so only a subclass that overrides it can be reordered.
int CGroupedMatches::CopyMatchOrder(CGroupedMatches& target, const CGroupedMatches& source) {
  if (target.GetMatchCount() != source.GetMatchCount()) return -1;
  std::vector<CTMatch*> order;
  for (const CTMatch& s : source.m_matches) {
    for (CTMatch& t : target.m_matches) {
      if (t.GetGroupPosition() == s.GetGroupPosition()) {
        order.push_back(&t);
        break;
      }
    }
  }
  return target.ApplyMatchOrder(order);
}

int CGroupedMatches::SimulateMatches() {
  int n = 0;
  for (CTMatch& m : m_matches) {
    if (m.SimulateResult() > 0) ++n;
  }
  return n;
}

int CGroupedMatches::OrderSameClubFirst() { return 0; }
int CGroupedMatches::RestoreMatchOrder() { return 0; }
int CGroupedMatches::ApplyMatchOrder(const std::vector<CTMatch*>&) { return -1; }

int CGroupedMatches::ReplacePlayer(CMember* oldMember, CMember* newMember, bool dryRun) {
  if (oldMember == nullptr) return 0;  // a missing side is never "replaced"
  int count = 0;
  for (CTMatch& m : m_matches) {
    const int r = m.ReplaceParticipant(oldMember, newMember, dryRun);
    if (r < 0) return r;
    if (r > 0) ++count;
  }
  return count;
}

CTMatch* CGroupedMatches::FindMatch(CMatchQuery& query) {
  if (m_matches.empty()) return nullptr;
  // Listing answers null even though matches were added, which lets FindMatchInGroups go on and
  // gather those of the remaining units.
  if (query.number == -1) {
    for (CTMatch& m : m_matches) query.results.push_back(&m);
    return nullptr;
  }
  // The index is the offset from the first match's number: with a first number of 41, query 43
  // gives index 2. This relies on numbers running consecutively in vector order. The subtraction
  // is done in 64 bits so that extreme numbers cannot overflow.
  const int64_t pos = int64_t{query.number} - int64_t{m_matches.front().GetNumber()};
  if (pos < 0 || pos >= GetMatchCount()) return nullptr;
  return &m_matches[static_cast<size_t>(pos)];
}

// Merges the member's state in each match into one. State 3 overrides whatever came before and is
// not replaced afterwards; 2 and 4 only replace 1; 5 replaces 1 or 4. So 4 followed by 5 gives 5,
// and 2, 3, 4 gives 3. An unknown match state ends the loop with 0, and an excluded member is
// reported as 4 whatever the merge found.
int CGroupedMatches::GetPlayerState(const CMember* member, CTMatch** decidingMatch) {
  int state = 1;
  CTMatch* out = nullptr;
  for (CTMatch& m : m_matches) {
    switch (m.GetPlayerState(member)) {
      case 1:
        break;
      case 2:
        if (state == 1) {
          state = 2;
          out = &m;
        }
        break;
      case 3:
        state = 3;
        out = &m;
        break;
      case 4:
        if (state == 1) state = 4;
        break;
      case 5:
        if (state == 1 || state == 4) state = 5;
        out = &m;
        break;
      default:
        if (decidingMatch != nullptr) *decidingMatch = out;
        return 0;
    }
  }
  if (decidingMatch != nullptr) *decidingMatch = out;
  return IsPlayerExcluded(member) ? 4 : state;
}

void CGroupedMatches::CopyGroupReferee(const CGroupedMatches& other) {
  m_groupReferee = other.m_groupReferee;
}

// The order of the fields must stay the one Read expects. After the first failed write nothing
// more is written and the result is 0.
int CGroupedMatches::Write(CMyFile& stream) const {
  int ok = stream.WriteInt32(GetMatchCount());
  for (const CTMatch& m : m_matches) {
    if (ok == 1) ok = m.Write(stream);
  }
  if (ok == 1) ok = stream.WriteString(m_groupReferee);
  if (ok == 1) ok = stream.WriteInt32(static_cast<int32_t>(m_seed));
  if (ok == 1) ok = m_notify.Write(stream);
  return ok == 1 ? 1 : 0;
}

int CGroupedMatches::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  int32_t count = 0;
  if (stream.ReadInt32(count) != 1) return 0;
  // The count is checked before it sizes the reserve and the loop, so a damaged value cannot cause
  // a huge allocation.
  if (count < 0 || count > GetMaxStoredMatches()) return 0;
  std::vector<CTMatch> matches;
  matches.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    CTMatch m(0, 0);
    const int r = m.Read(stream, pool, fileVersion);
    if (r <= 0) return r;
    // A stored position of 0 is replaced by the index plus 1, the numbering AddMatch uses, so that
    // CopyMatchOrder can pair the match.
    if (m.GetGroupPosition() == 0) m.SetGroupPosition(i + 1);
    matches.push_back(std::move(m));
  }
  std::string referee;
  // Files older than these versions lack the fields: the referee then ends up empty and the seed
  // 0, replacing the values the unit had.
  if (fileVersion >= kGroupRefereeVersion) {
    if (stream.ReadString(referee) != 1) return 0;
    if (referee.size() > static_cast<size_t>(kMaxGroupRefereeLength)) return 0;
  }
  uint32_t seed = 0;
  if (fileVersion >= kGroupSeedVersion && stream.ReadInt32(seed) != 1) return 0;
  CNotifyFlags notify = m_notify;
  if (notify.Read(stream, fileVersion) != 1) return 0;
  // Members are assigned only from here on, after every read has succeeded, so an earlier return
  // leaves the unit as it was.
  m_matches = std::move(matches);
  m_groupReferee = std::move(referee);
  m_seed = seed;
  m_notify = notify;
  return 1;
}

CTMatch* FindMatchInGroups(CGroupedMatches* const* units, int count, CMatchQuery& query) {
  if (units == nullptr) return nullptr;
  for (int i = count - 1; i >= 0; --i) {
    if (units[i] == nullptr) continue;
    CTMatch* m = units[i]->FindMatch(query);
    if (m != nullptr) return m;
  }
  return nullptr;
}

void CGroupedMatches::CollectMatchScoreSheets(
    std::vector<CRefertinoRecord>& list, const std::function<bool(const CTMatch&)>& filter) const {
  for (int i = 0; i < GetMatchCount(); ++i) {
    const CTMatch& m = m_matches[static_cast<size_t>(i)];
    if (filter && !filter(m)) continue;
    CRefertinoRecord record(&m, -1, -1, i);
    // The group referee takes precedence over the match's own, which is a player position resolved
    // by GetPlayer. When neither exists, no referee text is set. The index given to the record is
    // the one in the unit, not the place in the filtered list.
    if (HasGroupReferee()) {
      record.SetRefereeText(m_groupReferee);
    } else if (const CMember* r = GetPlayer(m.GetReferee()); r != nullptr) {
      record.SetRefereeText(r->GetDisplayName(true));
    }
    list.push_back(std::move(record));
  }
}

bool IsRoundRobinGroup(const CGroupedMatches& group) {
  switch (group.GetKind()) {
    case 0:
      return true;
    case 3:
      return group.HasStandings();
    default:
      return false;
  }
}

}  // namespace qorn
