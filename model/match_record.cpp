// The match record: construction, copying, accessors, logistics and the stored form "MCHD".
#include <string>
#include <utility>

#include "foundation/prng.h"
#include "model/match.h"
#include "model/match_detail.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/team_formats.h"

namespace qorn {

using namespace match_detail;

namespace match_detail {

// Holds the state of a match and moves it to and from its stored form. A new match takes defaults
// from the process-wide values, builds sub-matches if it has a team code, and draws its toss bit.
// Write emits the fields in a fixed order with the sub-matches nested inside;
// CTMatchAccess::ReadBody takes them back in that order, passing over fields newer than the file
// version and returning 0 on values it refuses. Read works on a scratch copy and assigns it on
// success. Members are stored as indices and turned back into pointers through the pool function.
MatchProcessValues& ProcessValues() {
  static MatchProcessValues values;
  return values;
}

}  // namespace match_detail

int GetDefaultSetsIndex() { return ProcessValues().defaultSetsIndex; }
void SetDefaultSetsIndex(int index) { ProcessValues().defaultSetsIndex = index; }
int GetDefaultMatchMinutes() { return ProcessValues().defaultMinutes; }
void SetDefaultMatchMinutes(int minutes) { ProcessValues().defaultMinutes = minutes; }
void ResetMatchProcessValues() { ProcessValues() = MatchProcessValues(); }

void CFloatingVals::SetFlag(uint32_t mask, bool on) {
  if (on) {
    m_flags |= mask;
  } else {
    m_flags &= ~mask;
  }
}

// ---- Construction and copying ----

CTMatch::CTMatch(int32_t number, int32_t teamFormatCode) {
  const MatchProcessValues& values = ProcessValues();
  m_number = number;
  // Must come before ResetLogistics, which derives the duration from it.
  m_defaultMinutes = values.defaultMinutes;
  m_round = 0;
  ResetLogistics();
  m_syncId = 0;
  m_referee = -1;
  m_teamCode = teamFormatCode;
  m_groupPosition = 0;
  m_liveFlags = 0;
  m_subFlags = 0;
  // The setting is an index: 0 stands for 2 sets to win, 1 for 3.
  const int setsToWin = values.defaultSetsIndex + 2;
  if (teamFormatCode != 0) {
    BuildSubMatches(setsToWin);
  } else {
    SetSetsToWin(setsToWin);
  }
  Reset(false);
  m_refereeFlag = 0;
  // The toss of a four-match tie-break is drawn once, here.
  m_tossLock = 1;
  // With no generator instance the flag is not set here. The lock is raised for this one call and
  // lowered right after it.
  if (CPRNG* prng = CPRNG::GetInstance()) SetLiveCountFlag(prng->NextBit() != 0);
  m_tossLock = 0;
}

CTMatch::CTMatch(const CTMatch& other) = default;

CTMatch::~CTMatch() = default;

CTMatch& CTMatch::operator=(const CTMatch& other) {
  if (this == &other) return *this;
  // Copy first: the source may live inside this match (one of its sub-matches).
  CTMatch copy(other);
  // Reads from the local copy, not from other, because replacing m_subMatches later on may destroy
  // the object that other refers to.
  CLiveScore::operator=(copy);
  // The copy keeps the event text and the game-kind flags exactly as they are.
  SetEventText(copy.GetEventText());
  SetGameKindFlags(copy.GetGameKindFlags());
  CopyFieldsFrom(copy);
  return *this;
}

// The list is kept by hand: a new field of CTMatch must be added here, or assignment loses it
// while the defaulted copy constructor still carries it. Participants and partners are copied as
// pointers, so both matches refer to the same members; the sub-matches are copied as objects.
void CTMatch::CopyFieldsFrom(const CTMatch& other) {
  for (int s = 0; s < 2; ++s) {
    m_sideOutcome[s] = other.m_sideOutcome[s];
    m_setsWon[s] = other.m_setsWon[s];
    m_absence[s] = other.m_absence[s];
    m_participant[s] = other.m_participant[s];
    m_partner[s] = other.m_partner[s];
  }
  m_status = other.m_status;
  m_teamCode = other.m_teamCode;
  m_subMatches = other.m_subMatches;
  m_validated = other.m_validated;
  m_winnerSide = other.m_winnerSide;
  m_number = other.m_number;
  m_defaultMinutes = other.m_defaultMinutes;
  m_subFlags = other.m_subFlags;
  m_floating = other.m_floating;
  m_liveFlags = other.m_liveFlags;
  m_syncId = other.m_syncId;
  m_referee = other.m_referee;
  m_tossLock = other.m_tossLock;
  m_sets = other.m_sets;
  m_note = other.m_note;
  m_round = other.m_round;
  m_groupPosition = other.m_groupPosition;
  m_refereeFlag = other.m_refereeFlag;
  m_table = other.m_table;
  m_day = other.m_day;
  m_startSecond = other.m_startSecond;
  m_duration = other.m_duration;
  m_notify = other.m_notify;
}

// ---- Accessors ----

namespace {
// Guards the two-element side arrays. Getters answer another index with a neutral value, setters
// leave the match unchanged.
bool IsSide(int side) { return side == 0 || side == 1; }
}  // namespace

bool CTMatch::SetSetsWon(int side, int count) {
  if (!IsSide(side)) return false;
  m_setsWon[side] = count;
  return true;
}

int CTMatch::GetSideOutcome(int side) const { return IsSide(side) ? m_sideOutcome[side] : -1; }

bool CTMatch::SetSideOutcome(int side, int code) {
  if (!IsSide(side)) return false;
  m_sideOutcome[side] = code;
  return true;
}

CMember* CTMatch::GetParticipant(int side) const {
  return IsSide(side) ? m_participant[side] : nullptr;
}

void CTMatch::SetParticipant(int side, CMember* member) {
  if (IsSide(side)) m_participant[side] = member;
}

CMember* CTMatch::GetPartner(int side) const { return IsSide(side) ? m_partner[side] : nullptr; }

void CTMatch::SetPartner(int side, CMember* member) {
  if (IsSide(side)) m_partner[side] = member;
}

int CTMatch::CountParticipants() const {
  return (m_participant[0] != nullptr ? 1 : 0) + (m_participant[1] != nullptr ? 1 : 0);
}

// Bits 1 and 2 stand for the participants of sides 0 and 1, bits 4 and 8 for the partners.
// MissingPartsMask(3) looks at participants alone: it gives 2 when just side 1 is empty and 0 when
// both are set.
int CTMatch::MissingPartsMask(int mask) const {
  int missing = 0;
  if (m_participant[0] == nullptr) missing |= 1;
  if (m_participant[1] == nullptr) missing |= 2;
  if (m_partner[0] == nullptr) missing |= 4;
  if (m_partner[1] == nullptr) missing |= 8;
  return missing & mask;
}

// Returns 1 when the member was replaced, or could be with testOnly, 0 when it is on neither side,
// and -1 when it is found but the status is above 1. Only the first side that matches is changed,
// and a null oldMember matches an empty side.
int CTMatch::ReplaceParticipant(const CMember* oldMember, CMember* newMember, bool testOnly) {
  for (int s = 0; s < 2; ++s) {
    if (m_participant[s] != oldMember) continue;
    if (m_status > 1) return -1;
    if (!testOnly) m_participant[s] = newMember;
    return 1;
  }
  return 0;
}

bool CTMatch::SetSideAbsence(int side, int mask) {
  // The mask is kept in one byte, so 256 and above are refused.
  if (!IsSide(side) || mask >= 256) return false;
  m_absence[side] = static_cast<uint8_t>(mask);
  return true;
}

int CTMatch::GetSideAbsence(int side) const { return IsSide(side) ? m_absence[side] : 0; }

int CTMatch::IsSideDisqualified(int side) const {
  if (!IsSide(side)) return -1;
  // Either of the bits 4 and 8 is enough: mask 5 gives 1, mask 3 gives 0.
  return (m_absence[side] & 0x0C) != 0 ? 1 : 0;
}

// Table 0 and day -1 mean not assigned, which is what GetLogisticsFlags tests. The duration is in
// seconds: a default of 30 minutes becomes 1800.
void CTMatch::ResetLogistics() {
  m_table = 0;
  m_day = -1;
  m_startSecond = -1;
  m_duration = m_defaultMinutes * 60;
}

// 1 with a table alone, 2 with a day alone, 3 with both. Day 0 counts as assigned, table 0 does
// not.
int CTMatch::GetLogisticsFlags() const { return (m_table > 0 ? 1 : 0) | (m_day >= 0 ? 2 : 0); }

void CTMatch::SetSubMatchKind(bool doubles, bool subMatch) {
  // Both bits are cleared first, so a former doubles mark cannot survive; doubles has no effect
  // unless subMatch is set.
  m_subFlags &= ~(kSubMatchFlag | kSubMatchDoublesFlag);
  if (subMatch) {
    m_subFlags |= kSubMatchFlag;
    if (doubles) m_subFlags |= kSubMatchDoublesFlag;
  }
}

int CTMatch::IsDoublesSubMatch() const {
  // A match that is no sub-match gives -1, which is true in a condition, so callers should compare
  // with 1.
  if (!IsSubMatch()) return -1;
  return (m_subFlags & kSubMatchDoublesFlag) != 0 ? 1 : 0;
}

// The pointer leads into the m_subMatches vector and is no longer valid once that vector is
// replaced, as assignment and a successful Read do.
CTMatch* CTMatch::GetSubMatch(int i) {
  if (m_teamCode == 0 || i < 0 || i >= static_cast<int>(m_subMatches.size())) return nullptr;
  return &m_subMatches[static_cast<size_t>(i)];
}

const CTMatch* CTMatch::GetSubMatch(int i) const {
  // The other overload changes nothing; the cast lets both share its range checks.
  return const_cast<CTMatch*>(this)->GetSubMatch(i);
}

int CTMatch::GetSubMatchCount() const {
  // A single match gives -1 rather than 0, so a tie without sub-matches can be told apart from it.
  return m_teamCode == 0 ? -1 : static_cast<int>(m_subMatches.size());
}

bool CopyReferee(CTMatch* destination, const CTMatch* source) {
  if (destination == nullptr || source == nullptr) return false;
  destination->m_referee = source->m_referee;
  destination->m_refereeFlag = source->m_refereeFlag;
  return true;
}

// Leaves the referee alone, although WriteLogistics stores it with these fields; CopyReferee
// handles that part. False means either a null match or that nothing differed.
bool CopyLogistics(CTMatch* destination, const CTMatch* source) {
  if (destination == nullptr || source == nullptr) return false;
  // Compared before the assignments below, after which the two would be equal.
  const bool changed = destination->m_table != source->m_table ||
                       destination->m_day != source->m_day ||
                       destination->m_startSecond != source->m_startSecond ||
                       destination->m_duration != source->m_duration;
  destination->m_table = source->m_table;
  destination->m_day = source->m_day;
  destination->m_startSecond = source->m_startSecond;
  destination->m_duration = source->m_duration;
  return changed;
}

void CopyParticipants(CTMatch* destination, const CTMatch* source) {
  if (destination == nullptr || source == nullptr) return;
  for (int s = 0; s < 2; ++s) {
    destination->m_participant[s] = source->m_participant[s];
    destination->m_partner[s] = source->m_partner[s];
  }
}

// ---- Live score checks ----

bool CTMatch::IsLiveScoreConsistent(bool keep) {
  // Without an active live score there is nothing that could contradict the stored result.
  if (!IsActive()) return true;
  CLiveScoreState state;
  bool consistent = true;
  // The events must replay whatever the status. Beyond that, a cancelled match may not carry a
  // live score, and a finished or completed one must match its stored sets.
  if (Replay(state) < 0) {
    consistent = false;
  } else if (m_status == kMatchCancelled) {
    consistent = false;
  } else if (m_status == kMatchFinished || m_status == kMatchCompleted) {
    // The sizes are compared first, and the loop runs only while they agree, which keeps the index
    // into state.games in range.
    consistent = state.games.size() == m_sets.size();
    for (size_t i = 0; consistent && i < m_sets.size(); ++i) {
      consistent = state.games[i].pointsA == m_sets[i].pointsA &&
                   state.games[i].pointsB == m_sets[i].pointsB;
    }
  }
  // Drops the live score alone; the stored sets, status and winner stay. With keep set the call is
  // a pure check.
  if (!consistent && !keep) CLiveScore::Reset();
  return consistent;
}

void CTMatch::NormaliseAbsenceMasks() {
  if (m_participant[0] == nullptr || m_participant[1] == nullptr) return;
  const int kind = m_participant[0]->ComponentCount();
  // Sides of different kinds give no basis for a default, so their masks stay as they are.
  if (kind != m_participant[1]->ComponentCount()) return;
  for (int s = 0; s < 2; ++s) {
    if (m_sideOutcome[s] == kOutcomeAbsent && m_teamCode == 0 && (kind == 0 || kind == 2)) {
      // Fills in a missing mask only: 1 for a participant without components, 3 for one with two.
      // A mask that is already set is kept.
      if (m_absence[s] == 0) m_absence[s] = kind == 0 ? 1 : 3;
    } else {
      // Reached for a side that is not absent, for a team tie and for other component counts; none
      // of these keeps a mask.
      m_absence[s] = 0;
    }
  }
}

// ---- Stored record ----

namespace {

// Writes -1 for an empty side, the value ResolveStoredSide reads back as nobody.
int32_t PoolIndex(const CMember* member) {
  return member != nullptr ? member->GetSerialIndex() : -1;
}

using WriteCheck = CWriteCheck;

}  // namespace

int CTMatch::WriteLogistics(CMyFile& stream) const {
  WriteCheck w;
  w(stream.WriteInt32(m_table));
  w(stream.WriteInt32(m_day));
  w(stream.WriteInt32(m_startSecond));
  w(stream.WriteInt32(m_duration));
  w(stream.WriteInt32(m_referee));
  // Stays last, since ReadLogistics expects it only from kRefereeFlagVersion on.
  w(stream.WriteInt8(m_refereeFlag));
  return w.Result();
}

int CTMatch::ReadLogistics(CMyFile& stream, int32_t fileVersion) {
  int32_t table = 0, day = 0, start = 0, duration = 0, referee = 0;
  // Starts from the current flag, so an older file without this field leaves it unchanged.
  uint8_t refereeFlag = m_refereeFlag;
  if (stream.ReadInt32(table) != 1 || stream.ReadInt32(day) != 1 || stream.ReadInt32(start) != 1 ||
      stream.ReadInt32(duration) != 1 || stream.ReadInt32(referee) != 1) {
    return 0;
  }
  if (fileVersion >= kRefereeFlagVersion && stream.ReadInt8(refereeFlag) != 1) return 0;
  // Fields are assigned only after all reads have succeeded, so a short record leaves the
  // logistics untouched.
  m_table = table;
  m_day = day;
  m_startSecond = start;
  m_duration = duration;
  m_referee = referee;
  m_refereeFlag = refereeFlag;
  return 1;
}

// The order of the writes is the file format. A change here needs the same change in ReadBody,
// with a version test there so that existing files can still be read.
int CTMatch::Write(CMyFile& stream) const {
  WriteCheck w;
  w(stream.WriteTag("MCHD"));
  w(stream.WriteInt32(m_number));
  w(stream.WriteInt32(m_setsWon[0]));
  w(stream.WriteInt32(m_setsWon[1]));
  w(stream.WriteInt32(m_sideOutcome[0]));
  w(stream.WriteInt32(m_sideOutcome[1]));
  w(stream.WriteInt32(PoolIndex(m_participant[0])));
  w(stream.WriteInt32(PoolIndex(m_participant[1])));
  w(stream.WriteInt32(m_round));
  w(stream.WriteInt8(m_validated));
  w(stream.WriteInt32(m_winnerSide));
  // ReadBody reads this number and discards it, but the slot must stay or the fields after it
  // shift.
  w(stream.WriteInt32(10));
  w(stream.WriteInt32(GetSetsToWin()));
  w(stream.WriteInt32(static_cast<int32_t>(GetGameKindFlags())));
  w(stream.WriteInt32(m_status));
  w(stream.WriteInt32(m_groupPosition));
  w(stream.WriteInt32(static_cast<int32_t>(m_liveFlags)));
  w(WriteLogistics(stream));
  const uint16_t options = GetOptionWord();
  w(stream.WriteInt16(options));
  // Present only when the option bit is set. The reader tests the same bit, so the option word has
  // to come first.
  if ((options & kLiveOptDoubles) != 0) w(stream.WriteInt16(GetDoublesWord()));
  w(stream.WriteString(GetEventText()));
  w(stream.WriteInt32(static_cast<int32_t>(m_sets.size())));
  for (const CSetScore& set : m_sets) {
    w(stream.WriteInt32(set.pointsA));
    w(stream.WriteInt32(set.pointsB));
  }
  w(stream.WriteString(m_note));
  w(stream.WriteInt32(PoolIndex(m_partner[0])));
  w(stream.WriteInt32(PoolIndex(m_partner[1])));
  w(stream.WriteInt32(m_teamCode));
  w(stream.WriteInt32(static_cast<int32_t>(m_subMatches.size())));
  // Each sub-match is a full record with its own tag. ReadBody relies on the count just written,
  // and accepts only 0 for a single match.
  for (const CTMatch& sub : m_subMatches) w(sub.Write(stream));
  w(stream.WriteInt8(m_absence[0]));
  w(stream.WriteInt8(m_absence[1]));
  w(m_notify.Write(stream));
  w(stream.WriteEndMarker());
  return w.Result();
}

bool ResolveStoredSide(const MemberByIndex& pool, int32_t index, CMember** member) {
  *member = nullptr;
  // No index, or no pool function at all, counts as success with a null member. Failure is left
  // for an index the pool cannot resolve.
  if (index == -1 || !pool) return true;
  *member = pool(index);
  return *member != nullptr;
}

int CTMatch::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion,
                  UnknownSide unknown) {
  // Read into a scratch copy, so that a failed read leaves nothing half-built.
  CTMatch scratch(*this);
  // Passing false for subRecord marks the outer record, the only level where a team code is
  // accepted. After a failure the match is unchanged, but the stream has already moved on.
  if (CTMatchAccess::ReadBody(scratch, stream, pool, fileVersion, false, unknown) != 1) return 0;
  *this = scratch;
  return 1;
}

// Fills m step by step, so a return of 0 can leave it half changed; callers must pass an object
// they can throw away, as Read and the sub-match loop do.
int CTMatchAccess::ReadBody(CTMatch& m, CMyFile& stream, const MemberByIndex& pool,
                            int32_t fileVersion, bool subRecord, UnknownSide unknown) {
  // False for a side the pool does not hold, unless the reader takes nobody there.
  auto member = [&pool, unknown](int32_t index, CMember** out) {
    // Under kNobody an unresolved index is accepted and the side stays null, because
    // ResolveStoredSide clears the pointer first.
    return ResolveStoredSide(pool, index, out) || unknown == UnknownSide::kNobody;
  };
  if (stream.CheckTag("MCHD") != 1) return 0;

  int32_t number = 0, won0 = 0, won1 = 0, outcome0 = 0, outcome1 = 0, index0 = -1, index1 = -1;
  int32_t round = 0, winner = 0, ignored = 0, setsToWin = 0, status = 0;
  uint8_t validated = 0;
  if (stream.ReadInt32(number) != 1 || stream.ReadInt32(won0) != 1 || stream.ReadInt32(won1) != 1 ||
      stream.ReadInt32(outcome0) != 1 || stream.ReadInt32(outcome1) != 1 ||
      stream.ReadInt32(index0) != 1 || stream.ReadInt32(index1) != 1 ||
      stream.ReadInt32(round) != 1 || stream.ReadInt8(validated) != 1 ||
      stream.ReadInt32(winner) != 1 || stream.ReadInt32(ignored) != 1 ||
      stream.ReadInt32(setsToWin) != 1) {
    return 0;
  }
  // Preset with the current value, which is what remains for a file older than this field.
  uint32_t gameKindFlags = m.GetGameKindFlags();
  if (fileVersion >= kGameKindFlagsVersion && stream.ReadInt32(gameKindFlags) != 1) return 0;
  if (stream.ReadInt32(status) != 1) return 0;
  // Checked before m is changed, and needed further down, where the limit on stored sets is worked
  // out from it.
  if (!CLiveScore::IsValidGamesToWin(setsToWin)) return 0;
  // A number the competition counts on from, and a status that exists.
  if (number < -kMaxStoredMatchNumber || number > kMaxStoredMatchNumber) return 0;
  if (status < kMatchNotPlayable || status > kMatchCompleted) return 0;
  // The winner side picks a participant: nothing but 0, 1 and 2 is usable.
  if (winner < 0 || winner > 2) return 0;

  m.m_number = number;
  m.m_setsWon[0] = won0;
  m.m_setsWon[1] = won1;
  m.m_sideOutcome[0] = outcome0;
  m.m_sideOutcome[1] = outcome1;
  m.m_round = round;
  m.m_validated = validated;
  m.m_winnerSide = winner;
  m.SetSetsToWin(setsToWin);
  m.SetGameKindFlags(gameKindFlags);
  m.m_status = status;

  int32_t position = m.m_groupPosition;
  if (fileVersion >= kGroupPositionVersion && stream.ReadInt32(position) != 1) return 0;
  m.m_groupPosition = position;
  // Unlike the group position, a missing field here gives 0 and not the value m had.
  uint32_t liveFlags = 0;
  if (fileVersion >= kLiveFlagsVersion && stream.ReadInt32(liveFlags) != 1) return 0;
  m.m_liveFlags = liveFlags;

  if (m.ReadLogistics(stream, fileVersion) != 1) return 0;

  CMember* participants[2] = {};
  if (!member(index0, &participants[0]) || !member(index1, &participants[1])) return 0;
  m.m_participant[0] = participants[0];
  m.m_participant[1] = participants[1];

  // The live-score part.
  m.CLiveScore::Reset();
  // A file older than this keeps the live score that was just reset.
  if (fileVersion >= kLiveScoreVersion) {
    uint16_t options = 0;
    uint16_t doubles = 0;
    if (stream.ReadInt16(options) != 1) return 0;
    // Has to mirror the condition in Write, or the event text after it would be read from the
    // wrong place.
    if (fileVersion >= kDoublesWordVersion && (options & kLiveOptDoubles) != 0 &&
        stream.ReadInt16(doubles) != 1) {
      return 0;
    }
    std::string text;
    if (stream.ReadString(text) != 1) return 0;
    // There are three ages of text: the newest is taken as it is, the middle one gets a leading
    // '0', so that "AB" becomes "0AB", and the oldest goes through ConvertOldEventText. An empty
    // text stays empty in all of them.
    if (fileVersion >= kEventTextVersion) {
      if (fileVersion < kStartMarkVersion && !text.empty()) text.insert(text.begin(), '0');
    } else if (!text.empty()) {
      std::string converted;
      if (ConvertOldEventText(text, m.GetFormat(), converted) < 0) return 0;
      text = std::move(converted);
    }
    m.SetOptionWord(options);
    m.SetDoublesWord(doubles);
    m.SetEventText(text);
  }

  uint32_t setCount = 0;
  if (stream.ReadInt32(setCount) != 1) return 0;
  // Never more sets than a match of this length can have (at most 7).
  if (setCount > kMaxStoredSets || setCount > static_cast<uint32_t>(2 * setsToWin - 1)) return 0;
  std::vector<CSetScore> sets;
  // The count has been limited by now, so this cannot reserve an arbitrary amount: 3 sets to win
  // allow at most 2 * 3 - 1 = 5 sets.
  sets.reserve(setCount);
  for (uint32_t i = 0; i < setCount; ++i) {
    int32_t a = 0, b = 0;
    if (stream.ReadInt32(a) != 1 || stream.ReadInt32(b) != 1) return 0;
    sets.emplace_back(a, b);
  }
  m.m_sets = std::move(sets);

  // Has to wait until status, sets and event text are in place, since it compares them. The result
  // is ignored on purpose: a contradicting live score is dropped and the record still loads.
  m.IsLiveScoreConsistent(false);

  std::string note;
  if (stream.ReadString(note) != 1) return 0;
  m.m_note = std::move(note);

  if (fileVersion >= kPartnersAndTeamVersion) {
    int32_t partner0 = -1, partner1 = -1, code = 0, count = 0;
    if (stream.ReadInt32(partner0) != 1 || stream.ReadInt32(partner1) != 1 ||
        stream.ReadInt32(code) != 1 || stream.ReadInt32(count) != 1) {
      return 0;
    }
    // A single match (and every sub-match) has no sub-matches; a tie has exactly one per match
    // slot of a format and variant that exist.
    CGaraSquadraCode teamCode;
    const CGaraSquadraSubType::CVariant* variant = nullptr;
    if (code == 0) {
      if (count != 0) return 0;
    } else {
      // Refusing a team code inside a sub-record limits the recursion to one level.
      if (subRecord || !teamCode.Unpack(code, true)) return 0;
      variant = FindCodeVariant(teamCode);
      if (variant == nullptr) return 0;
      // The count must agree with both the code and the variant; the second test also keeps the
      // slot index in the loop below in range.
      if (count != teamCode.MatchCount() || count != static_cast<int32_t>(variant->slots.size())) {
        return 0;
      }
    }
    CMember* partners[2] = {};
    if (!member(partner0, &partners[0]) || !member(partner1, &partners[1])) return 0;
    m.m_partner[0] = partners[0];
    m.m_partner[1] = partners[1];
    m.m_teamCode = code;
    std::vector<CTMatch> subs;
    subs.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      // The number i is provisional, as ReadBody replaces it with the stored one.
      CTMatch sub(i, 0);
      if (ReadBody(sub, stream, pool, fileVersion, true, unknown) != 1) return 0;
      // The sub-match kind is not part of the record, so it is derived again from the slot of the
      // variant.
      sub.SetSubMatchKind(IsDoublesSlot(variant->slots[static_cast<size_t>(i)]), true);
      subs.push_back(std::move(sub));
    }
    m.m_subMatches = std::move(subs);
  }

  // A file without masks starts with 3 on both sides. The normalising step at the end then clears
  // it where the side was not absent.
  uint8_t absence0 = 3, absence1 = 3;
  if (fileVersion >= kAbsenceMaskVersion &&
      (stream.ReadInt8(absence0) != 1 || stream.ReadInt8(absence1) != 1)) {
    return 0;
  }
  m.m_absence[0] = absence0;
  m.m_absence[1] = absence1;

  if (m.m_notify.Read(stream, fileVersion) != 1) return 0;
  // Only a negative result is a failure. This is the point where the reader meets the end marker
  // that Write puts after the notification state.
  if (stream.ReadExtensionChunks() < 0) return 0;

  // Comes last because it depends on participants, outcomes, team code and masks. If a participant
  // is missing, the masks stay as read.
  m.NormaliseAbsenceMasks();
  return 1;
}

}  // namespace qorn
