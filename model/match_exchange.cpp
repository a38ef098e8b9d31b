// The texts that carry a match between the program and the live-score hub (and between two
// documents being merged): the synchronisation text with its logistics bits, check code and
// static score, the texts the hub applies to a match, the tie-break text, the players' outcome
// codes, the notification line, the set-scores text and the match template.
//
// Everything read here comes from a peer: every count, length and number is checked before it
// is used, and a refused token or text leaves the match as it was.
#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "foundation/base64.h"
#include "foundation/bit_stream.h"
#include "foundation/crc32.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

namespace {

// Logistics bits.
constexpr int kTableBits = 10;
constexpr int kDayOffsetBits = 18;
constexpr int kDayBits = 32;
constexpr int kStartBits = 17;
// What the writer sends for a day without a time (-1 in 17 bits).
constexpr unsigned kNoStartSecond = (1u << kStartBits) - 1;
constexpr int32_t kLastSecondOfDay = 86399;

// Static score.
constexpr int kStaticScoreMaxBytes = 1024;
constexpr int kStaticHeaderBytes = 6;
constexpr int kStaticSetsOffset = 7;
constexpr int kBytesPerSet = 4;
// The status byte of a decided match of sets whose games end on a flag (timed sets) carries that
// kind in its high bits: the set points alone cannot say the set is over, and the receiving match
// need not know its kind. A reader that knows only the plain statuses refuses such a byte and keeps
// its match. Every other match writes the plain status, which reads as before.
constexpr unsigned char kStaticStatusMask = 0x0F;
constexpr int kStaticKindShift = 4;

// Codes of the static score.
constexpr int kStaticTooShort = -201;
constexpr int kStaticBadStatus = -202;
constexpr int kStaticSetsCut = -203;
constexpr int kStaticSetNoWinner = -204;
constexpr int kStaticBadSetsToWin = -205;
constexpr int kStaticTooManySets = -206;
constexpr int kStaticBadOutcome = -207;
constexpr int kStaticUnknownTeamFormat = -208;
constexpr int kStaticUndecided = -210;
constexpr int kStaticNoSetCount = -211;

// Codes of the logistics text.
constexpr int kLogisticsNotBase64 = -1;
constexpr int kLogisticsCut = -327;
constexpr int kLogisticsOther = -328;

// Codes of the values text.
constexpr int kValuesPieces = -2001;
constexpr int kValuesShortHead = -2002;
constexpr int kValuesNoSet = -2003;
constexpr int kValuesSetPieces = -2004;
constexpr int kValuesFirstNumber = -2005;
constexpr int kValuesSecondNumber = -2006;
constexpr int kValuesImpossibleSet = -2007;
constexpr int kValuesRefused = -2008;
constexpr int kValuesTooManySets = -2009;
constexpr int kValuesBadDigitBase = -2010;
constexpr int kValuesDigitCount = -2020;

// The most sets a match of n sets to win can hold.
int MaxSetsFor(int setsToWin) { return 2 * setsToWin - 1; }

// The pieces between separators, empty ones included.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The pieces between separators, empty ones skipped.
std::vector<std::string_view> SplitSkipEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::string_view piece : SplitKeepEmpty(text, separator)) {
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces;
}

// The whole text as a number of type T in the base; false for anything else (empty, a sign the
// type cannot take, trailing characters, a value out of range).
template <typename T>
bool ParseWhole(std::string_view text, T& out, int base) {
  if (text.empty()) return false;
  T value{};
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, value, base);
  if (error != std::errc() || end != last) return false;
  out = value;
  return true;
}

// The values text "V" + digits + "X" + sets: checked completely before anything changes.
int ApplyValuesText(CTMatch& match, std::string_view text, const char* strict) {
  const std::vector<std::string_view> pieces = SplitKeepEmpty(text, 'X');
  if (pieces.size() != 2) return kValuesPieces;
  const std::string_view head = pieces[0];
  if (head.size() < 3) return kValuesShortHead;
  // Only 2 or 4 digits are meaningful; a longer run is refused before it is scanned.
  if (head.size() - 1 > 4) return kValuesDigitCount;
  std::vector<int> digits;
  for (size_t i = 1; i < head.size(); ++i) {
    if (head[i] < '0' || head[i] > '3') return kValuesBadDigitBase - static_cast<int>(i);
    digits.push_back(head[i] - '0');
  }
  if (digits.size() != 2 && digits.size() != 4) return kValuesDigitCount;

  const int setsToWin = match.GetSetsToWin();
  const CLiveScoreFormat format = match.GetFormat();
  std::vector<CSetScore> sets;
  if (!pieces[1].empty()) {
    const std::vector<std::string_view> setTexts = SplitSkipEmpty(pieces[1], 'b');
    if (setTexts.empty()) return kValuesNoSet;
    // More sets than the match can hold would make the stored match unreadable.
    if (static_cast<int64_t>(setTexts.size()) > MaxSetsFor(setsToWin)) return kValuesTooManySets;
    for (size_t i = 0; i < setTexts.size(); ++i) {
      const std::vector<std::string_view> points = SplitKeepEmpty(setTexts[i], 'a');
      if (points.size() != 2) return kValuesSetPieces;
      int a = 0;
      int b = 0;
      if (!ParseWhole(points[0], a, 10)) return kValuesFirstNumber;
      if (!ParseWhole(points[1], b, 10)) return kValuesSecondNumber;
      const CSetScore set(a, b);
      if (set.Validate(format.GameKindAt(static_cast<int>(i))) == 0) return kValuesImpossibleSet;
      sets.push_back(set);
    }
  }

  const bool allowBothAbsent = match.IsLiveScoreAllowed();
  const bool strictFlag = strict != nullptr && strict[0] != '\0';
  if (CheckResultEntry(sets, setsToWin, digits, allowBothAbsent, strictFlag) < 2) {
    return kValuesRefused;
  }

  match.SetSetScores(sets);
  match.ChangeOptions(kLiveOptActive, 0);
  for (int side = 0; side < 2; ++side) {
    const int digit = digits[static_cast<size_t>(side)];
    int outcome = digit;
    int mask = 0;
    if (digit == 3) {
      outcome = kOutcomeAbsent;
      mask = 5;
    } else if (digit == 2) {
      outcome = kOutcomeAbsent;
      mask = 1;
    }
    if (digits.size() == 4) {
      const int second = digits[static_cast<size_t>(side) + 2];
      if (second == 3) {
        outcome = kOutcomeAbsent;
        mask |= 0xA;
      } else if (second == 2) {
        outcome = kOutcomeAbsent;
        mask |= 0x2;
      } else {
        outcome = std::max(outcome, second);
      }
    }
    match.SetSideOutcome(side, outcome);
    match.SetSideAbsence(side, mask);
  }
  match.SetStatus(kMatchInProgress);
  match.FinishResult();
  return 1;
}

}  // namespace

// ---- Check code ----

uint32_t CTMatch::GetCheckCode() const {
  std::string text;
  const CMember* members[4] = {m_participant[0], m_participant[1], m_partner[0], m_partner[1]};
  for (int i = 0; i < 4; ++i) {
    if (members[i] != nullptr) {
      text += members[i]->GetDisplayName(false);
    } else {
      text += StringFormat("?NULL@%d", i + 1);
    }
  }
  text += m_teamCode != 0 ? "MM" : "SM";
  return Crc32(text.data(), static_cast<int>(text.size()));
}

std::string CTMatch::GetCheckCodeText() const { return StringFormat("%08X", GetCheckCode()); }

bool CTMatch::CheckScoreToken(const std::string& payload, std::string& rest) const {
  constexpr size_t kCodeLength = 8;
  rest = payload.size() > kCodeLength ? payload.substr(kCodeLength) : std::string();
  if (!GetSyncParticipantsCheck() || GetEffectiveStatus() < kMatchPlayable) return true;
  return payload.size() >= kCodeLength && payload.compare(0, kCodeLength, GetCheckCodeText()) == 0;
}

// ---- Logistics text ----

int CTMatch::EncodeLogisticsText(std::string& out) const {
  CBitStream bits;
  int flags = 0;
  if (m_table > 0) {
    bits.WriteBit(1);
    // The text has room for tables up to 1023.
    bits.WriteBits(static_cast<unsigned>(m_table), kTableBits);
    flags |= 1;
  } else {
    bits.WriteBit(0);
  }
  if (m_day >= 0) {
    bits.WriteBit(1);
    flags |= 2;
    int minDay = 0;
    int maxDay = 0;
    if (GetDayRange(&minDay, &maxDay) == 1 && m_day >= minDay && m_day < maxDay) {
      bits.WriteBit(1);
      bits.WriteBits(static_cast<unsigned>(m_day - minDay), kDayOffsetBits);
    } else {
      bits.WriteBit(0);
      bits.WriteBits(static_cast<unsigned>(m_day), kDayBits);
    }
    bits.WriteBits(static_cast<unsigned>(m_startSecond), kStartBits);
  } else {
    bits.WriteBit(0);
  }
  bits.Close();
  out = bits.ToBase64();
  return flags;
}

int CTMatch::DecodeLogisticsText(const std::string& text, bool testOnly) {
  CBitStream bits;
  if (!bits.FromBase64(text.c_str())) return kLogisticsNotBase64;
  int32_t table = 0;
  int32_t day = -1;
  int32_t start = -1;
  try {
    if (bits.ReadBit() != 0) table = static_cast<int32_t>(bits.ReadBits(kTableBits));
    if (bits.ReadBit() != 0) {
      if (bits.ReadBit() != 0) {
        const unsigned offset = bits.ReadBits(kDayOffsetBits);
        int minDay = 0;
        int maxDay = 0;
        if (GetDayRange(&minDay, &maxDay) != 1) return kLogisticsOther;
        // The offset must stay inside the range it claims.
        if (static_cast<int64_t>(offset) >= static_cast<int64_t>(maxDay) - minDay) {
          return kLogisticsOther;
        }
        day = minDay + static_cast<int32_t>(offset);
      } else {
        day = static_cast<int32_t>(bits.ReadBits(kDayBits));
        if (day < 0) return kLogisticsOther;
      }
      const unsigned second = bits.ReadBits(kStartBits);
      if (second == kNoStartSecond) {
        start = -1;
      } else if (second > static_cast<unsigned>(kLastSecondOfDay)) {
        return kLogisticsOther;
      } else {
        start = static_cast<int32_t>(second);
      }
    }
  } catch (const std::out_of_range&) {
    return kLogisticsCut;
  } catch (const std::exception&) {
    return kLogisticsOther;
  }
  const int result = (table == m_table && day == m_day && start == m_startSecond) ? 1 : 2;
  if (!testOnly) {
    m_table = table;
    m_day = day;
    m_startSecond = start;
  }
  return result;
}

// ---- Static score ----

std::string CTMatch::EncodeStaticScore() const {
  std::vector<unsigned char> bytes;
  const bool decided = m_status == kMatchFinished || m_status == kMatchCompleted;
  unsigned char statusByte = static_cast<unsigned char>(m_status & 0xFF);
  // A walkover has no sets to judge: any reader takes it as it is.
  if (decided && GetGameKind() == kLiveKindByFlag && !m_sets.empty()) {
    statusByte = static_cast<unsigned char>(statusByte | (kLiveKindByFlag << kStaticKindShift));
  }
  bytes.push_back(statusByte);
  bytes.push_back(static_cast<unsigned char>(GetSetsToWin() & 0xFF));
  bytes.push_back(static_cast<unsigned char>(m_sideOutcome[0] & 0xFF));
  bytes.push_back(static_cast<unsigned char>(m_sideOutcome[1] & 0xFF));
  bytes.push_back(m_absence[0]);
  bytes.push_back(m_absence[1]);
  if (decided) {
    const size_t count = std::min<size_t>(m_sets.size(), 255);
    bytes.push_back(static_cast<unsigned char>(count));
    for (size_t i = 0; i < count; ++i) {
      for (const int32_t points : {m_sets[i].pointsA, m_sets[i].pointsB}) {
        bytes.push_back(static_cast<unsigned char>((points >> 8) & 0xFF));
        bytes.push_back(static_cast<unsigned char>(points & 0xFF));
      }
    }
  }
  std::string text;
  Base64EncodeString(text, bytes.data(), static_cast<int>(bytes.size()), 0);
  return text;
}

int CTMatch::DecodeStaticScore(const std::string& text) {
  unsigned char bytes[kStaticScoreMaxBytes];
  const int length = Base64Decode(text.c_str(), bytes, kStaticScoreMaxBytes);
  if (length < 5) return kStaticTooShort;
  const int status = bytes[0] & kStaticStatusMask;
  const int kindMark = bytes[0] >> kStaticKindShift;
  // Only the sets of a decided match carry a kind, and only the timed one.
  const bool timed = kindMark == kLiveKindByFlag;
  if (kindMark != 0 && (!timed || (status != kMatchFinished && status != kMatchCompleted))) {
    return kStaticBadStatus;
  }
  switch (status) {
    case kMatchNotPlayable:
      return 0;
    case kMatchPlayable:
      Reset(false);
      return 1;
    case kMatchCancelled:
      m_sideOutcome[0] = m_sideOutcome[1] = kOutcomeAbsent;
      m_status = kMatchInProgress;
      FinishResult();
      return 1;
    case kMatchFinished:
    case kMatchCompleted:
      break;
    default:
      return kStaticBadStatus;
  }
  if (length < kStaticHeaderBytes) return kStaticNoSetCount;
  if (length == kStaticHeaderBytes) return kStaticSetsCut;
  const int count = bytes[kStaticHeaderBytes];
  if (length < kBytesPerSet * count + kStaticSetsOffset) return kStaticSetsCut;
  const int setsToWin = bytes[1];
  if (!IsValidGamesToWin(setsToWin)) return kStaticBadSetsToWin;
  if (count > MaxSetsFor(setsToWin)) return kStaticTooManySets;
  if (bytes[2] > kOutcomeAbsent || bytes[3] > kOutcomeAbsent) return kStaticBadOutcome;
  if (m_teamCode != 0 && FindTeamVariant(m_teamCode) == nullptr) return kStaticUnknownTeamFormat;

  CLiveScoreFormat format = GetFormat();
  if (timed) format.kind = kLiveKindByFlag;
  std::vector<CSetScore> sets;
  for (int i = 0; i < count; ++i) {
    const unsigned char* p = bytes + kStaticSetsOffset + kBytesPerSet * i;
    CSetScore set(p[0] * 256 + p[1], p[2] * 256 + p[3]);
    // A timed set that travelled is over: its flag is up, as where it was entered.
    if (timed) set.SetFlag(true);
    const int judged = set.Validate(format.GameKindAt(i));
    if (judged != 1 && judged != 2) return kStaticSetNoWinner;
    sets.push_back(set);
  }

  CTMatch scratch(m_number, m_teamCode);
  scratch.SetGameKindFlags(GetGameKindFlags());
  if (timed) scratch.SetGameKind(kLiveKindByFlag);
  scratch.SetSetsToWin(setsToWin);
  scratch.m_sideOutcome[0] = bytes[2];
  scratch.m_sideOutcome[1] = bytes[3];
  scratch.m_absence[0] = bytes[4];
  scratch.m_absence[1] = bytes[5];
  scratch.m_sets = sets;
  scratch.m_status = kMatchInProgress;
  scratch.FinishResult();
  if (scratch.m_status < kMatchCancelled) return kStaticUndecided;

  Reset(false);
  m_sideOutcome[0] = scratch.m_sideOutcome[0];
  m_sideOutcome[1] = scratch.m_sideOutcome[1];
  m_absence[0] = scratch.m_absence[0];
  m_absence[1] = scratch.m_absence[1];
  m_sets = scratch.m_sets;
  SetSetsToWin(setsToWin);
  if (timed) SetGameKind(kLiveKindByFlag);
  m_status = kMatchInProgress;
  FinishResult();
  return 1;
}

// ---- Synchronisation text ----

std::string CTMatch::EncodeSyncText(bool resetMark) const {
  std::string logistics;
  EncodeLogisticsText(logistics);
  std::string text = "G" + logistics;
  text += '^';
  const std::string code = GetCheckCodeText();
  if (m_status == kMatchNotPlayable) {
    text += resetMark ? 'R' : 'N';
    text += code;
  } else if (m_status == kMatchCancelled) {
    text += 'C';
    text += code;
  } else if (IsActive()) {
    text += 'L';
    text += code;
    text += EncodeCompact();
  } else {
    text += 'S';
    text += code;
    text += EncodeStaticScore();
  }
  if (HasSyncId()) text += StringFormat("^u%" PRId64, m_syncId);
  text += "^Y";
  text += m_floating.IsPlayable() ? '0' : '1';
  return text;
}

int CTMatch::DecodeSyncText(const std::string& text, bool keepLogistics) {
  m_floating.SetRoundIndex(0);
  int result = kSyncNoScore;
  bool logisticsChanged = false;
  bool scoreSeen = false;
  for (std::string_view piece : SplitSkipEmpty(text, '^')) {
    const char kind = piece[0];
    const std::string payload(piece.substr(1));
    switch (kind) {
      case 'G': {
        const int r = DecodeLogisticsText(payload, keepLogistics);
        if (r < 1) return r;
        logisticsChanged = r == 2;
        break;
      }
      case 'C':
      case 'L':
      case 'N':
      case 'R':
      case 'S': {
        if (scoreSeen) return kSyncNoScore;
        scoreSeen = true;
        std::string rest;
        if (!CheckScoreToken(payload, rest)) return kSyncBadCheckCode;
        const int applied = logisticsChanged ? 2 : 1;
        if (kind == 'C') {
          m_status = kMatchInProgress;
          m_liveFlags &= ~kLiveFlagBit1;
          m_sideOutcome[0] = m_sideOutcome[1] = kOutcomeAbsent;
          FinishResult();
          m_liveFlags |= kLiveFlagBit1;
          result = applied;
        } else if (kind == 'L') {
          // Decoded into a copy first: a tie's live score must keep the wins the tie needs.
          CLiveScore live(static_cast<const CLiveScore&>(*this));
          const int r = live.DecodeCompact(rest);
          if (r < 0) return r;
          if (m_teamCode != 0 && live.GetGamesToWin() != GetSetsToWin()) {
            return kSyncTeamLiveScore;
          }
          CLiveScore::operator=(live);
          m_sideOutcome[0] = m_sideOutcome[1] = kOutcomePlayed;
          m_status = kMatchInProgress;
          FinishResult();
          result = applied;
        } else if (kind == 'N') {
          m_liveFlags &= ~kLiveFlagBit1;
          result = 0;
        } else if (kind == 'R') {
          m_status = kMatchNotPlayable;
          m_liveFlags &= ~kLiveFlagBit1;
          Reset(false);
          result = applied;
        } else {
          const int r = DecodeStaticScore(rest);
          if (r <= 0) return r;
          if (GetEffectiveStatus() >= kMatchCancelled) {
            m_liveFlags |= kLiveFlagBit1;
          } else {
            m_liveFlags &= ~kLiveFlagBit1;
          }
          result = applied;
        }
        break;
      }
      case 'Y': {
        uint32_t value = 0;
        if (!ParseWhole(payload, value, 16)) return kSyncBadNumber;
        m_floating.SetRoundIndex(static_cast<int32_t>(value));
        break;
      }
      case 'u': {
        int64_t id = 0;
        if (!ParseWhole(payload, id, 10)) return kSyncBadNumber;
        m_syncId = id;
        break;
      }
      default:
        return kSyncBadToken;
    }
  }
  return result;
}

int CTMatch::SetFromSyncText(const std::string& text, const char* strict) {
  if (text.empty() || text[0] == 'a' || text[0] == 'A') {
    const int result = CLiveScore::SetFromSyncText(text, strict);
    if (result < 1) return result;
    m_status = kMatchInProgress;
    FinishResult();
    // The live-score part leaves a started timer running with its bit set; a decision that
    // cleared the live score takes the timer with it.
    if (!IsActive()) SetTimer(false, 0, 0);
    return 1;
  }
  if (text[0] == 'N') {
    Reset(false);
    return 1;
  }
  if (text[0] == 'V') return ApplyValuesText(*this, text, strict);
  return -1;
}

// ---- Tie-break text, outcome codes, notification line ----

std::string CTMatch::GetLiveFlagsText() const {
  if (!IsFourMatchTie()) return "T";
  const int digit =
      (m_tossLock != 0 ? 1 : 0) + ((m_liveFlags & kLiveFlagTieBreakToss) != 0 ? 2 : 0);
  return StringFormat("C%d", digit);
}

int CTMatch::ParseLiveFlagsText(const std::string& text) {
  if (text.empty()) return -1;
  if (text[0] == 'C') {
    if (text.size() < 2 || text[1] < '0' || text[1] > '3') return -3;
    const int digit = text[1] - '0';
    m_tossLock = static_cast<uint8_t>(digit & 1);
    SetLiveCountFlag((digit & 2) != 0);
    return 1;
  }
  if (text[0] == 'T') return IsFourMatchTie() ? -2 : 1;
  return -100;
}

char CTMatch::GetPlayerCode(int side, int player) const {
  if ((side != 0 && side != 1) || (player != 0 && player != 1)) return 0;
  if (player == 1) {
    const CMember* participant = m_participant[side];
    if (participant == nullptr || participant->ComponentCount() != 2) return 0;
  }
  switch (m_sideOutcome[side]) {
    case kOutcomePlayed:
      return 'P';
    case kOutcomeRetired:
      return 'R';
    case kOutcomeAbsent: {
      const int mask = m_absence[side];
      if ((mask & (1 << player)) == 0) return 'a';
      return (mask & (4 << player)) != 0 ? 'S' : 'A';
    }
    default:
      return 'X';
  }
}

std::string CTMatch::GetPlayerCodesText(int side) const {
  auto sideCodes = [this](int s) {
    std::string codes;
    for (int player = 0; player < 2; ++player) {
      if (const char code = GetPlayerCode(s, player); code != 0) codes += code;
    }
    return codes;
  };
  if (side == -1) return sideCodes(0) + ":" + sideCodes(1);
  if (side == 0 || side == 1) return sideCodes(side);
  return "?";
}

std::string CTMatch::GetNotificationText(bool withPlayerIds) const {
  std::string text = StringFormat("%d, %u", m_number, m_notify.GetValue());
  if (withPlayerIds) {
    const int id0 = m_participant[0] != nullptr ? m_participant[0]->GetUniqueId() : -1;
    const int id1 = m_participant[1] != nullptr ? m_participant[1]->GetUniqueId() : -1;
    text += StringFormat(", %d, %d", id0, id1);
  }
  return text;
}

// ---- Set-scores text and match template ----

bool CTMatch::ApplySetScoresText(const char* text, bool apply) {
  std::vector<CSetScore> sets;
  if (ParseSetScoresText(text, GetFormat(), sets) < 0) return false;
  int won0 = 0;
  int won1 = 0;
  CountSetsWon(sets, &won0, &won1);
  if (!SetScoreReachesTarget(won0, won1, GetSetsToWin())) return false;
  if (apply) {
    m_setsWon[0] = won0;
    m_setsWon[1] = won1;
    m_sets = std::move(sets);
    m_status = kMatchInProgress;
    FinishResult();
  }
  return true;
}

bool CTMatch::SetLiveModeFromText(const char* templateText) {
  if (templateText == nullptr) return true;
  const bool empty = templateText[0] == '\0';
  if (m_teamCode != 0) return empty;
  SetGameKind(empty ? kLiveKindTo11 : kLiveKindByFlag);
  return true;
}

}  // namespace qorn
