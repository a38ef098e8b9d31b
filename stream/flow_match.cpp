/*
 * Packs matches and standings into bytes, reads them back and turns results into short texts. A
 * list holds matches, a match holds units, and a unit holds set points or a live text; lists and
 * matches put a 16-bit length before each inner record, standings an 8-bit one. Bytes that break
 * the rules end in a CStreamException, and Normalize settles a decided match that was read without
 * a score. The live score parser must be set before units with a live text are written or read,
 * because their points are replayed from the text and not stored.
 */
#include "stream/flow_match.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "foundation/dates.h"

namespace qorn {

namespace {

// One parser for the whole process, atomic so that it can be set while another thread decodes.
// While it is null ParseLiveScore fails, and with it the writing and reading of units that carry a
// live text.
std::atomic<FlowLiveScoreParser> g_liveParser{nullptr};

// Compares the low 16 bits only, because ids are 32 bits wide in memory but 16 in the stream.
bool IsNoId(int32_t id) { return (static_cast<uint32_t>(id) & 0xFFFF) == kFlowNoId; }

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return std::string();
  // vsnprintf returns the length the full text would need, not what it wrote: for 300 characters
  // the result is cut to the 255 in the buffer.
  return std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// Applied before a set count is used as a bound for indexing m_points, since the count can come
// from the parser.
int ClampSets(int n) { return std::clamp(n, 0, kFlowMaxSets); }

void CheckLoserPoints(int points) {
  // The loser's points share one byte with the mark of the winning side, hence the upper bound.
  if (points < 0 || points > kFlowMaxLoserPoints) throw CStreamException("invalid set points");
}

// Appends a sub-record with its 16-bit length: encode appends the record to out, and the length
// before it is set to what it appended (made in place rather than in a buffer of its own that is
// then copied). A record longer than limit is refused with tooLarge.
template <typename Encode>
void PutRecord16(std::vector<uint8_t>& out, size_t limit, const char* tooLarge, Encode&& encode) {
  // An index and not a pointer, because out may move in memory while encode appends.
  const size_t at = out.size();
  PutU16(out, 0);
  encode(out);
  // With 10 bytes in out and a record of 300, out ends at 312 and size is 312 - 10 - 2 = 300,
  // stored as 0x2C, 0x01.
  const size_t size = out.size() - at - 2;
  // The size is known only after the append, so when this throws out still holds the refused
  // record.
  if (size > limit) throw CStreamException(tooLarge);
  out[at] = uint8_t(size & 0xFF);
  out[at + 1] = uint8_t((size >> 8) & 0xFF);
}

// A length-prefixed sub-record (16-bit length) cut out of the reader, read where it lies.
CStreamReader CutReader16(CStreamReader& reader) {
  const uint32_t length = GetU16(reader);
  // The outer reader has moved past the whole record, so the next one is found even if the inner
  // reader leaves bytes unread.
  return CStreamReader(reader.Take(length), length);
}

}  // namespace

char* CFlowText::PutLongNumber(char* out, int value) {
  // Room for any int: the buffer holds eleven characters for every number.
  return std::to_chars(out, out + 11, value).ptr;
}

void SetFlowLiveScoreParser(FlowLiveScoreParser parser) { g_liveParser.store(parser); }
FlowLiveScoreParser GetFlowLiveScoreParser() { return g_liveParser.load(); }

// ---------------------------------------------------------------------------------------------
// CFlowMatchUnit

void CFlowMatchUnit::Reset() {
  // m_liveText is not touched by the reset: Decode clears it separately.
  m_sideId[0] = m_sideId[1] = static_cast<int32_t>(kFlowNoId);
  m_partnerId[0] = m_partnerId[1] = static_cast<int32_t>(kFlowNoId);
  m_setsWon[0] = m_setsWon[1] = 0;
  for (auto& side : m_points) std::fill(std::begin(side), std::end(side), 0);
  m_setsPlayed = 0;
  m_outcome[0] = m_outcome[1] = kFlowPlayed;
  m_setsToWin = 3;
  m_status = kFlowNotPlayable;
  // Negative means that no live score has been replayed; the match score then goes by the sets
  // won.
  m_liveResult = -1;
}

int CFlowMatchUnit::ParseLiveScore() {
  // Loaded once, so the null test and the call use the same pointer even if another thread sets a
  // new one in between.
  const FlowLiveScoreParser parser = GetFlowLiveScoreParser();
  if (parser == nullptr) return 0;
  CFlowLiveScoreReplay replay;
  // No field has been written up to here, so a failed parse leaves the unit as it was.
  if (!parser(m_liveText, &replay)) return 0;
  m_liveResult = replay.result;
  // In a unit being decoded this replaces the marker value 5 with the real number of sets to win.
  m_setsToWin = replay.setsToWin;
  m_setsPlayed = ClampSets(replay.setsPlayed);
  m_setsWon[0] = m_setsWon[1] = 0;
  // Runs over all slots and not just the played ones, so points from an earlier parse do not stay
  // behind.
  for (int i = 0; i < kFlowMaxSets; ++i) {
    const bool played = i < m_setsPlayed;
    m_points[0][i] = played ? replay.points[0][i] : 0;
    m_points[1][i] = played ? replay.points[1][i] : 0;
    // A set whose winner is neither 0 nor 1 keeps its points but counts for no side.
    if (played && (replay.setWinner[i] == 0 || replay.setWinner[i] == 1)) {
      ++m_setsWon[replay.setWinner[i]];
    }
  }
  return 1;
}

void CFlowMatchUnit::Encode(std::vector<uint8_t>& out) {
  // The stream has two bits for this number less 2: 2 to 4 become 0 to 2, and 3 stays free as the
  // live-text marker.
  if (m_setsToWin < 2 || m_setsToWin > 4) throw CStreamException("exception encoding sets");
  const bool bothSides = !IsNoId(m_sideId[0]) && !IsNoId(m_sideId[1]);
  const bool absence = (m_outcome[0] & 3) == kFlowAbsent || (m_outcome[1] & 3) == kFlowAbsent;
  // An absence ends the record before the text would be written, so the text would be lost without
  // notice.
  if (bothSides && absence && !m_liveText.empty()) {
    throw CStreamException("no livescore for absent players");
  }
  // The live-text marker (sets field 3) is written only where the text follows it: a unit with
  // a side missing carries no text.
  const bool hasText = bothSides && !m_liveText.empty();
  // Side 1 goes in the low half and side 2 in the high half. The masks keep the sign bits of a
  // negative id out of the other half.
  PutU32(out, (uint32_t(m_sideId[0]) & 0xFFFF) | ((uint32_t(m_sideId[1]) & 0xFFFF) << 16));
  PutU32(out, (uint32_t(m_partnerId[0]) & 0xFFFF) | ((uint32_t(m_partnerId[1]) & 0xFFFF) << 16));
  const uint32_t sets = hasText ? 3u : uint32_t(m_setsToWin - 2);
  // Outcomes 0 and 1, three sets to win and status 2 give 0 + 4 + 16 + 128 = 0x94.
  PutU8(out, (uint32_t(m_outcome[0]) & 3) | ((uint32_t(m_outcome[1]) & 3) << 2) | (sets << 4) |
                 ((uint32_t(m_status) & 3) << 6));
  // Nothing more is needed: Decode derives the score of an absence from the sets to win, and a
  // unit with a missing side has none.
  if (!bothSides || absence) return;
  if (hasText) {
    PutString(out, m_liveText);
    // Decode refuses a text the parser cannot read, so it must not be written either. The call
    // also renews this unit's sets and points, which is why Encode is not const.
    if (ParseLiveScore() == 0) throw CStreamException("invalid livescore data");
    return;
  }
  if (m_status != kFlowDecided) return;
  int won[2] = {0, 0};
  int set = 0;
  // No set count is written. The loop ends with the set that brings one side to m_setsToWin, and
  // Decode stops by the same rule; points in later slots are left out.
  while (won[0] < m_setsToWin && won[1] < m_setsToWin) {
    if (set >= kFlowMaxSets) throw CStreamException("invalid sets sequence");
    const int a = m_points[0][set];
    const int b = m_points[1][set];
    if (a == b) throw CStreamException("bad match result");
    if (a > b) {
      CheckLoserPoints(b);
      // Only the loser's points are stored: 11-7 gives 8. Values below 0x80 mean that side 1 won
      // the set.
      PutU8(out, uint32_t(b + 1));
      ++won[0];
    } else {
      CheckLoserPoints(a);
      // Counted down from 0xFF, so the high bit marks a set won by side 2: 9-11 gives 0xFF - 9 =
      // 0xF6.
      PutU8(out, 0xFFu - uint32_t(a));
      ++won[1];
    }
    ++set;
  }
  // A side that retired cannot have won more sets than the other.
  if ((m_outcome[0] == kFlowRetired && won[0] > won[1]) ||
      (m_outcome[1] == kFlowRetired && won[1] > won[0])) {
    throw CStreamException("invalid retirement");
  }
}

void CFlowMatchUnit::Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context) {
  CStreamReader reader(bytes);
  Decode(reader, context);
}

void CFlowMatchUnit::Decode(CStreamReader& reader, const StreamHeader* /*context*/) {
  // The early returns below rely on this: a unit without set data keeps zero points and no sets
  // played.
  Reset();
  m_liveText.clear();
  const uint32_t ids = GetU32(reader);
  const uint32_t partners = GetU32(reader);
  const uint32_t flags = GetU8(reader);
  m_sideId[0] = int32_t(ids & 0xFFFF);
  m_sideId[1] = int32_t(ids >> 16);
  m_partnerId[0] = int32_t(partners & 0xFFFF);
  m_partnerId[1] = int32_t(partners >> 16);
  m_outcome[0] = int32_t(flags & 3);
  m_outcome[1] = int32_t((flags >> 2) & 3);
  // Field values 0 to 2 give 2 to 4 sets. The marker 3 gives 5, which stands until ParseLiveScore
  // puts the real number in its place.
  m_setsToWin = int32_t(((flags >> 4) & 3) + 2);
  m_status = int32_t(flags >> 6);
  // The live-text marker comes only with its text, which only a unit of two present sides has:
  // whatever the writer cannot write is refused here.
  if (m_setsToWin == 5) {
    if (m_outcome[0] == kFlowAbsent || m_outcome[1] == kFlowAbsent) {
      throw CStreamException("no livescore for absent players");
    }
    if (IsNoId(m_sideId[0]) || IsNoId(m_sideId[1]))
      throw CStreamException("invalid livescore data");
  }
  if (m_outcome[0] == kFlowAbsent) {
    m_setsWon[0] = 0;
    // The side that is present wins by the full number of sets, such as 0-3 with three to win;
    // with both absent it stays 0-0.
    m_setsWon[1] = m_outcome[1] == kFlowAbsent ? 0 : m_setsToWin;
    return;
  }
  if (m_outcome[1] == kFlowAbsent) {
    m_setsWon[0] = m_setsToWin;
    m_setsWon[1] = 0;
    return;
  }
  if (IsNoId(m_sideId[0]) || IsNoId(m_sideId[1])) return;
  if (m_setsToWin == 5) {
    GetString(reader, m_liveText);
    if (ParseLiveScore() == 0) throw CStreamException("invalid livescore data");
    return;
  }
  if (m_status != kFlowDecided) return;
  m_setsPlayed = 0;
  // This condition watches side 2 and the break at the end side 1, so no byte is read after the
  // deciding set.
  while (m_setsWon[1] < m_setsToWin) {
    // Tested before the read, so m_setsPlayed stays a valid index for the points stored below.
    if (m_setsPlayed >= kFlowMaxSets) throw CStreamException("invalid sets number");
    const uint32_t b = GetU8(reader);
    int p1;
    int p2;
    if ((b & 0x80) != 0) {
      p1 = int(0xFF - b);
      // The winner's points follow from the loser's: 0xF6 gives 9-11, and 0xF4 gives 11-13, since
      // from 10 on a lead of two is needed.
      p2 = p1 < 10 ? 11 : p1 + 2;
      ++m_setsWon[1];
    } else {
      // 0 would mean a loser's score of -1: no writer makes it.
      if (b == 0) throw CStreamException("invalid set points");
      p2 = int(b) - 1;
      // b is the loser's points plus one, so b + 1 is two more than the loser: 8 gives 11-7, 11
      // gives 12-10.
      p1 = b <= 10 ? 11 : int(b) + 1;
      ++m_setsWon[0];
    }
    m_points[0][m_setsPlayed] = p1;
    m_points[1][m_setsPlayed] = p2;
    ++m_setsPlayed;
    if (m_setsWon[0] >= m_setsToWin) break;
  }
  if ((m_outcome[0] == kFlowRetired && m_setsWon[0] > m_setsWon[1]) ||
      (m_outcome[1] == kFlowRetired && m_setsWon[1] > m_setsWon[0])) {
    throw CStreamException("invalid retirement");
  }
}

std::string CFlowMatchUnit::GetSetsText() const {
  CFlowText text;
  PutSetsText(&text);
  return text.Text();
}

void CFlowMatchUnit::PutSetsText(CFlowText* text) const {
  // Nothing is appended, so GetSetsText returns an empty text for such a unit.
  if (m_status == kFlowNotPlayable) return;
  text->Pair(m_setsWon[0], m_setsWon[1]);
}

std::string CFlowMatchUnit::GetDetailText() const {
  CFlowText text;
  PutDetailText(&text);
  return text.Text();
}

void CFlowMatchUnit::PutDetailText(CFlowText* text) const {
  if (m_status == kFlowCancelled) return text->Put("[incontro annullato]");
  // With a live text the sets are shown even before the match is decided.
  if (m_status != kFlowDecided && m_liveText.empty()) return;
  const bool absent1 = m_outcome[0] == kFlowAbsent;
  const bool absent2 = m_outcome[1] == kFlowAbsent;
  if (absent1 && absent2) return;
  if (absent1) return text->Put("[gioc.1 assente]");
  if (absent2) return text->Put("[gioc.2 assente]");
  if (m_outcome[0] == kFlowRetired) return text->Put("[gioc.1 ritirato]");
  if (m_outcome[1] == kFlowRetired) return text->Put("[gioc.2 ritirato]");
  const int sets = ClampSets(m_setsPlayed);
  for (int i = 0; i < sets; ++i) {
    if (i > 0) text->Put(", ");
    text->Pair(m_points[0][i], m_points[1][i]);
  }
}

std::string CFlowMatchUnit::GetScoreText() const {
  CFlowText text;
  PutScoreText(&text);
  return text.Text();
}

void CFlowMatchUnit::PutScoreText(CFlowText* text) const {
  if (m_status != kFlowDecided) return;
  if (m_outcome[0] == kFlowAbsent || m_outcome[1] == kFlowAbsent) return;
  if (!m_liveText.empty() && m_liveResult == 2) return text->Put("n.d.");
  // With level sets there is no winner from whose side the points could be written.
  if (m_setsWon[0] == m_setsWon[1]) return;
  const int winner = m_setsWon[0] > m_setsWon[1] ? 0 : 1;
  const int sets = ClampSets(m_setsWon[0] + m_setsWon[1]);
  for (int i = 0; i < sets; ++i) {
    if (i > 0) text->Put(',');
    const int own = m_points[winner][i];
    const int other = m_points[1 - winner][i];
    // Written from the winner's side: a set won shows the other's points, a set lost a minus and
    // the winner's own. Sets 11-7, 9-11, 11-5, 11-8 give "7,-9,5,8".
    if (own > other) {
      text->Number(other);
    } else {
      // Put as a character because a set lost with 0 points must read "-0", and the number 0 has
      // no sign.
      text->Put('-');
      text->Number(own);
    }
  }
  if (m_outcome[0] == kFlowRetired || m_outcome[1] == kFlowRetired) text->Put(" (R)");
}

void CFlowMatchUnit::Dump() const {
  StreamDiagnostic("%3d vs %3d (%d) [%d-%d] >>", m_sideId[0], m_sideId[1], m_status, m_setsWon[0],
                   m_setsWon[1]);
  for (int i = 0; i < ClampSets(m_setsPlayed); ++i) {
    if (m_points[0][i] == m_points[1][i]) throw CStreamException("Invalid match result");
    StreamDiagnostic(" (%d-%d)", m_points[0][i], m_points[1][i]);
  }
  if (m_outcome[0] == kFlowAbsent) StreamDiagnostic(" A1");
  if (m_outcome[1] == kFlowAbsent) StreamDiagnostic(" A2");
  StreamDiagnostic("\n");
}

// ---------------------------------------------------------------------------------------------
// CFlowMatch

void CFlowMatch::Encode(std::vector<uint8_t>& out) {
  // Bit 0 is the team mark, then come two bits each for status and both outcomes, and bit 7 tells
  // that schedule words follow. A scheduled team match with status 2 and outcomes 0 gives 1 + 4 +
  // 128 = 0x85.
  const uint32_t flags = (m_team != 0 ? 1u : 0u) | ((uint32_t(m_status) & 3) << 1) |
                         ((uint32_t(m_outcome[0]) & 3) << 3) | ((uint32_t(m_outcome[1]) & 3) << 5) |
                         (m_scheduled != 0 ? 0x80u : 0u);
  PutU8(out, flags);
  PutU32(out, uint32_t(m_matchId));
  if (m_scheduled != 0) {
    // The start is in seconds and has 17 bits, up to 131071, enough for the 86400 of a day. The
    // table has 11 bits, up to 2047; the masks cut larger values.
    PutU32(out, ((uint32_t(m_table) & 0x7FF) << 17) | (uint32_t(m_start) & 0x1FFFF));
    PutU32(out, (uint32_t(m_duration) << 16) | (uint32_t(m_referee) & 0xFFFF));
    // A negative day survives the cast and the way back; GetScheduleText writes "...a seguire" for
    // it.
    PutU32(out, uint32_t(m_day));
  }
  if (m_team != 0) {
    // The count is one byte: more sub-matches would be cut silently.
    if (m_units.size() > 0xFF) throw CStreamException("too many match units");
    PutU32(out, m_tieFlags);
    // Only a team match writes side ids of its own. For a single match Decode takes them from the
    // unit.
    PutU32(out, uint32_t(m_sideId[0]) | (uint32_t(m_sideId[1]) << 16));
    PutU8(out, uint32_t(m_units.size()));
    // Read back, such a match would stand at 0-0 with both sides present, and Normalize would
    // throw; it is refused here already.
    if (m_units.empty() && m_status == kFlowDecided && m_outcome[0] != kFlowAbsent &&
        m_outcome[1] != kFlowAbsent && IsValidFlowId(m_sideId[0]) && IsValidFlowId(m_sideId[1])) {
      throw CStreamException("match encoding result is a tie");
    }
  } else if (m_units.size() != 1) {
    // No count is written without the team mark, and Decode then reads exactly one unit.
    throw CStreamException("single match bad encoding");
  }
  for (CFlowMatchUnit& u : m_units) {
    PutRecord16(out, 0xFFFF, "match unit encoding too large",
                [&u](std::vector<uint8_t>& record) { u.Encode(record); });
  }
}

void CFlowMatch::Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context) {
  Decode(CStreamReader(bytes), context);
}

void CFlowMatch::Decode(CStreamReader reader, const StreamHeader* context) {
  const uint32_t version = VersionOf(context);
  *this = CFlowMatch();
  const uint32_t flags = GetU8(reader);
  m_team = uint8_t(flags & 1);
  m_matchId = int32_t(GetU32(reader));
  // The version is tested as well as the bit, because a stream from before the schedule holds no
  // such words.
  if (version >= kStreamVersionSchedule && (flags & 0x80) != 0) {
    m_scheduled = 1;
    const uint32_t w1 = GetU32(reader);
    const uint32_t w2 = GetU32(reader);
    const uint32_t w3 = GetU32(reader);
    m_table = int32_t((w1 >> 17) & 0x7FF);
    m_start = int32_t(w1 & 0x1FFFF);
    m_duration = int32_t(w2 >> 16);
    // Passing through 16 bits brings the sign back: 0xFFFF becomes -1, and the schedule text then
    // names no referee.
    m_referee = int16_t(uint16_t(w2 & 0xFFFF));
    m_day = int32_t(w3);
  }
  uint32_t units = 1;
  if (m_team != 0) {
    m_tieFlags = version >= kStreamVersionTieFlags ? GetU32(reader) : 0;
    const uint32_t ids = GetU32(reader);
    m_sideId[0] = uint16_t(ids & 0xFFFF);
    m_sideId[1] = uint16_t(ids >> 16);
    units = GetU8(reader);
  }
  int won[2] = {0, 0};
  for (uint32_t i = 0; i < units; ++i) {
    CStreamReader unitReader = CutReader16(reader);
    CFlowMatchUnit unit;
    unit.Decode(unitReader, context);
    // The side with more sets wins the unit, and level sets count for neither. For a team match
    // these counts become the score.
    if (unit.m_setsWon[0] > unit.m_setsWon[1]) {
      ++won[0];
    } else if (unit.m_setsWon[1] > unit.m_setsWon[0]) {
      ++won[1];
    }
    m_units.push_back(std::move(unit));
  }
  if (m_team == 0) {
    // Exactly one unit was read on this path, so front() is valid. Its own status and outcomes are
    // used, and those in the flags byte are ignored.
    const CFlowMatchUnit& unit = m_units.front();
    m_sideId[0] = uint16_t(unit.m_sideId[0] & 0xFFFF);
    m_sideId[1] = uint16_t(unit.m_sideId[1] & 0xFFFF);
    m_won[0] = uint8_t(unit.m_setsWon[0]);
    m_won[1] = uint8_t(unit.m_setsWon[1]);
    m_outcome[0] = unit.m_outcome[0];
    m_outcome[1] = unit.m_outcome[1];
    m_status = unit.m_status;
  } else {
    m_won[0] = uint8_t(won[0]);
    m_won[1] = uint8_t(won[1]);
    m_status = int32_t((flags >> 1) & 3);
    m_outcome[0] = int32_t((flags >> 3) & 3);
    m_outcome[1] = int32_t((flags >> 5) & 3);
  }
  Normalize();
}

void CFlowMatch::Normalize() {
  // A match that is not decided or has a score passes unchanged. What remains is a decided match
  // at 0-0, which gets 3-0 for the side whose opponent is missing or absent.
  if (m_status != kFlowDecided || m_won[0] != 0 || m_won[1] != 0) return;
  const bool valid1 = IsValidFlowId(m_sideId[0]);
  const bool valid2 = IsValidFlowId(m_sideId[1]);
  if (!valid1 && !valid2) {
    m_status = kFlowCancelled;
    StreamDiagnostic("WARNING: resetting match status to cancelled!\n");
  } else if (valid1 && !valid2) {
    m_won[0] = 3;
  } else if (!valid1) {
    // The tests above leave only the case in which side 2 is the valid one.
    m_won[1] = 3;
  } else if (m_outcome[0] == kFlowAbsent) {
    m_won[1] = 3;
  } else if (m_outcome[1] == kFlowAbsent) {
    m_won[0] = 3;
  } else {
    throw CStreamException("match encoding result is a tie");
  }
}

namespace {

// 0 or 1: the winning side of a decided match; -1 when not decided. Throws for a draw that the
// tie flags do not decide.
int WinnerSide(const CFlowMatch& m) {
  if (m.m_status != kFlowDecided) return -1;
  if (m.m_won[0] != m.m_won[1]) return m.m_won[0] > m.m_won[1] ? 0 : 1;
  // The score is level here. One flag tells that the draw was decided all the same, the other for
  // whom; without the second, side 1 wins.
  if ((m.m_tieFlags & kFlowTieDrawDecided) != 0) {
    return (m.m_tieFlags & kFlowTieSide2Wins) != 0 ? 1 : 0;
  }
  ThrowStreamException("match tie not allowed (matchid: %d, status: %d, score: %d-%d)", m.m_matchId,
                       m.m_status, m.m_won[0], m.m_won[1]);
}

}  // namespace

uint16_t CFlowMatch::GetWinnerId() const {
  const int side = WinnerSide(*this);
  // 0 stands for a match that is not decided, and the test keeps -1 from being used as an index.
  // An undecided draw throws in WinnerSide.
  return side < 0 ? 0 : m_sideId[side];
}

uint16_t CFlowMatch::GetLoserId() const {
  const int side = WinnerSide(*this);
  return side < 0 ? 0 : m_sideId[1 - side];
}

int CFlowMatch::GetLiveWinner() const {
  // Negative answers mean no live winner: -1 for a team match or a unit without a live result, -2
  // for a single match that does not have exactly one unit.
  if (m_team != 0) return -1;
  if (m_units.size() != 1) return -2;
  return m_units.front().m_liveResult;
}

bool CFlowMatch::HasLivePoints() const {
  return std::any_of(m_units.begin(), m_units.end(), [](const CFlowMatchUnit& u) {
    return u.m_status > kFlowNotPlayable && u.m_liveResult >= 0;
  });
}

std::string CFlowMatch::GetScoreText() const {
  CFlowText text;
  PutScoreText(&text);
  return text.Text();
}

void CFlowMatch::PutScoreText(CFlowText* text) const {
  if (m_team == 0) {
    if (m_units.empty()) return text->Put("n.d.");
    return m_units.front().PutSetsText(text);
  }
  // Counted afresh from the units and not taken from m_won, so that live results count as well.
  int count[2] = {0, 0};
  for (const CFlowMatchUnit& u : m_units) {
    if (u.m_status == kFlowNotPlayable) continue;
    // 0 and 1 name the winning side and a negative value falls back on the sets. Other values,
    // such as 2, count for no side.
    if (u.m_liveResult == 0 || u.m_liveResult == 1) {
      ++count[u.m_liveResult];
    } else if (u.m_liveResult < 0) {
      if (u.m_setsWon[0] > u.m_setsWon[1]) {
        ++count[0];
      } else if (u.m_setsWon[1] > u.m_setsWon[0]) {
        ++count[1];
      }
    }
  }
  // A drawn tie decided all the same: a star beside the winner's count.
  if (m_status == kFlowDecided && count[0] == count[1] && (m_tieFlags & kFlowTieDrawDecided) != 0) {
    const bool secondWins = (m_tieFlags & kFlowTieSide2Wins) != 0;
    // A 3-3 decided for side 1 reads "3*-3", for side 2 "3-3*".
    text->Number(count[0]);
    if (!secondWins) text->Put('*');
    text->Put('-');
    text->Number(count[1]);
    if (secondWins) text->Put('*');
    return;
  }
  text->Pair(count[0], count[1]);
}

std::string CFlowMatch::GetWinnerScoreText() const {
  CFlowText text;
  PutWinnerScoreText(&text);
  return text.Text();
}

void CFlowMatch::PutWinnerScoreText(CFlowText* text) const {
  if (m_team != 0) {
    // A tie with a missing side gets no text at all.
    if (!IsValidFlowId(m_sideId[0]) || !IsValidFlowId(m_sideId[1])) return;
    // "{ %d - %d }", the larger count first.
    text->Put("{ ");
    text->Number(std::max(m_won[0], m_won[1]));
    text->Put(" - ");
    text->Number(std::min(m_won[0], m_won[1]));
    text->Put(" }");
    return;
  }
  // front() on an empty vector would be undefined, so the count is checked before it.
  if (m_units.size() != 1) {
    ThrowStreamException("invalid fmut size (fmut_size: %d, matchid: %d, status: %d, score: %d-%d)",
                         int(m_units.size()), m_matchId, m_status, m_won[0], m_won[1]);
  }
  m_units.front().PutScoreText(text);
}

std::string CFlowMatch::GetScheduleText() const {
  // Table 4 on 15 March with start 34200 and referee 2 gives "T4, 15/03 09:30, A2". Table and
  // referee are left out when not above 0.
  std::string text;
  if (m_table > 0) text = Printf("T%d", m_table);
  if (!text.empty()) text += ", ";
  if (m_day < 0) {
    text += "...a seguire";
  } else {
    int month = 0;
    int day = 0;
    JulianDayToDate(m_day, &month, &day, nullptr);
    // The modulo keeps the hour within a day, since the 17 bits of the start can reach past 36
    // hours.
    text += Printf("%02d/%02d %02d:%02d", day, month, (m_start / 3600) % 24, (m_start / 60) % 60);
  }
  if (m_referee > 0) text += Printf(", A%d", m_referee);
  return text;
}

std::string CFlowMatch::GetDetailText() const {
  // While a match is scheduled its time and place take precedence over any result.
  if (m_scheduled != 0) return GetScheduleText();
  if (m_team != 0) {
    std::string text = "{ ";
    bool first = true;
    for (const CFlowMatchUnit& u : m_units) {
      if (!first) text += ", ";
      first = false;
      // A unit that is not playable adds no score but keeps its comma, so the position in the text
      // still tells which unit is meant.
      if (u.m_status != kFlowNotPlayable) {
        CFlowText pair;
        pair.Pair(u.m_setsWon[0], u.m_setsWon[1]);
        text += pair.View();
      }
    }
    return text + " }";
  }
  return m_units.empty() ? std::string("n.d.") : m_units.front().GetDetailText();
}

bool CFlowMatch::PutShortDetailText(CFlowText* text) const {
  // False means that nothing was written and the caller has to use GetDetailText. True can still
  // go with an empty text.
  if (m_scheduled != 0 || m_team != 0) return false;
  if (m_units.empty()) {
    text->Put("n.d.");
  } else {
    m_units.front().PutDetailText(text);
  }
  return true;
}

void CFlowMatch::Dump() const {
  StreamDiagnostic("match %d status %d [%d-%d]\n", m_matchId, m_status, m_won[0], m_won[1]);
  for (const CFlowMatchUnit& u : m_units) u.Dump();
}

// ---------------------------------------------------------------------------------------------
// CFlowMatchList

int CFlowMatchList::CountScheduled() const {
  return int(std::count_if(m_matches.begin(), m_matches.end(),
                           [](const CFlowMatch& m) { return m.m_scheduled != 0; }));
}

int CFlowMatchList::CountDecided() const {
  return int(std::count_if(m_matches.begin(), m_matches.end(),
                           [](const CFlowMatch& m) { return m.IsDecided(); }));
}

void CFlowMatchList::Encode(std::vector<uint8_t>& out) {
  // The count is written in 16 bits, and a larger one would be cut.
  if (m_matches.size() > 0xFFFF) throw CStreamException("too many matches per list");
  PutU16(out, uint32_t(m_matches.size()));
  for (CFlowMatch& match : m_matches) {
    PutRecord16(out, 0xFFFF, "match encoding too big",
                [&match](std::vector<uint8_t>& record) { match.Encode(record); });
  }
}

void CFlowMatchList::Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context) {
  m_matches.clear();
  CStreamReader reader(bytes);
  const uint32_t count = GetU16(reader);
  for (uint32_t i = 0; i < count; ++i) {
    CFlowMatch match;
    match.Decode(CutReader16(reader), context);
    // If a later record throws, the matches read before it stay in the list.
    m_matches.push_back(std::move(match));
  }
}

void CFlowMatchList::Dump() const {
  StreamDiagnostic("*** Matches ***\n");
  for (const CFlowMatch& match : m_matches) match.Dump();
}

// ---------------------------------------------------------------------------------------------
// Standings

void CFlowRankRow::Reset() {
  m_id = uint16_t(kFlowNoId);
  m_points = 0;
  m_won = 0;
  m_lost = 0;
  m_notQualified = 0;
  m_text.clear();
}

void CFlowRankRow::Encode(std::vector<uint8_t>& out) const {
  PutU16(out, m_id);
  PutU8(out, m_points);
  PutU8(out, m_won & 0x7Fu);
  // Won and lost have seven bits each, so 127 is the largest count. The free high bit carries the
  // not-qualified mark: 5 lost and not qualified gives 0x85.
  PutU8(out, (uint32_t(m_notQualified & 1) << 7) | (m_lost & 0x7Fu));
  PutString(out, m_text);
}

void CFlowRankRow::Decode(const std::vector<uint8_t>& bytes, const StreamHeader* /*context*/) {
  Reset();
  CStreamReader reader(bytes);
  m_id = uint16_t(GetU16(reader));
  m_points = uint8_t(GetU8(reader));
  m_won = uint8_t(GetU8(reader) & 0x7F);
  const uint32_t b = GetU8(reader);
  m_notQualified = uint8_t(b >> 7);
  m_lost = uint8_t(b & 0x7F);
  GetString(reader, m_text);
}

void CFlowMatchesRank::Encode(std::vector<uint8_t>& out) const {
  if (m_rows.size() > 0xFF) throw CStreamException("too many matches per list");
  PutU8(out, uint32_t(m_rows.size()));
  // The length byte stands before the row but is known only once the row is encoded, hence a
  // buffer. It is shared by the rows and keeps its memory between them.
  std::vector<uint8_t> bytes;
  for (const CFlowRankRow& row : m_rows) {
    bytes.clear();
    row.Encode(bytes);
    // The fixed fields take 5 of the 255 bytes, and the text as PutString writes it has to fit in
    // the rest.
    if (bytes.size() > 0xFF) throw CStreamException("rank encoding too big");
    PutU8(out, uint32_t(bytes.size()));
    PutBytes(out, bytes.data(), bytes.size());
  }
}

void CFlowMatchesRank::Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context) {
  m_rows.clear();
  CStreamReader reader(bytes);
  const uint32_t count = GetU8(reader);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t length = GetU8(reader);
    std::vector<uint8_t> record;
    // Copied out because the row's Decode takes a vector and not a reader. The outer reader then
    // stands at the next row's length.
    CopyStreamBytes(record, reader, length);
    CFlowRankRow row;
    row.Decode(record, context);
    m_rows.push_back(std::move(row));
  }
}

void CFlowMatchesRank::Dump() const {
  StreamDiagnostic("Rank\n");
  for (const CFlowRankRow& row : m_rows) {
    StreamDiagnostic("%3d : G=%d, V=%d, P=%d ", row.m_id, row.m_points, row.m_won, row.m_lost);
    if (row.m_notQualified != 0) StreamDiagnostic(" (NQ)");
    StreamDiagnostic("%s\n", row.m_text.c_str());
  }
}

}  // namespace qorn
