// The two text forms of the live score: the compact base64 form and the readable form "a...".
#include <cstdio>

#include "foundation/bit_stream.h"
#include "model/live_score.h"

namespace qorn {

namespace {

constexpr int kTextShift = 400;
constexpr int kCompactTooShort = -501;
constexpr int kCompactOptionsShort = -1;
constexpr int kCompactFormatShort = -2;
constexpr int kCompactBadGamesToWin = -3;
constexpr int kCompactEventShort = -4;

// Option bits that travel in the readable form, and where they go in the packed word.
struct PackedBit {
  uint16_t option;
  unsigned packed;
};
constexpr PackedBit kPackedBits[] = {
    {kLiveOptTimeoutA, 1u << 0},  {kLiveOptCardALow, 1u << 1},    {kLiveOptTimeoutB, 1u << 2},
    {kLiveOptCardBLow, 1u << 3},  {kLiveOptInitialEnds, 1u << 4}, {kLiveOptFirstServer, 1u << 5},
    {kLiveOptCardAHigh, 1u << 6}, {kLiveOptCardBHigh, 1u << 7},
};
constexpr unsigned kPackedRetirement = 1u << 8;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int KindOfFlags(uint32_t flags) {
  if ((flags & 2u) != 0) return kLiveKindByFlag;
  return static_cast<int>(flags & 1u);
}

}  // namespace

void CLiveScore::WriteEventBits(CBitStream& bits) const {
  if (GetGameKind() == kLiveKindByFlag) {
    for (const char c : m_events) {
      const unsigned code = c == '0' ? 0u : c == '1' ? 1u : c == '2' ? 2u : 3u;
      bits.WriteBit(static_cast<int>((code >> 1) & 1u));
      bits.WriteBit(static_cast<int>(code & 1u));
    }
  } else {
    for (const char c : m_events) bits.WriteBit(c == '1' ? 1 : 0);
  }
}

int CLiveScore::ReadEventBits(CBitStream& bits, int bitLength, int kind, std::string& events) {
  events.clear();
  const int step = kind == kLiveKindByFlag ? 2 : 1;
  const int available = bitLength - bits.ReadCursor();
  if (available > 0) events.reserve(static_cast<size_t>(available / step + 1));
  while (bits.ReadCursor() < bitLength) {
    if (step == 1) {
      events.push_back(bits.ReadBit() != 0 ? '1' : '0');
      continue;
    }
    if (bitLength - bits.ReadCursor() < 2) return kCompactEventShort;
    const int high = bits.ReadBit();
    const int low = bits.ReadBit();
    // "3" stands for any other character: it is not an event.
    events.push_back(static_cast<char>('0' + high * 2 + low));
  }
  return 1;
}

std::string CLiveScore::EncodeCompact() const {
  CBitStream bits;
  bits.WriteBits(m_options, 16);
  if ((m_options & kLiveOptDoubles) != 0) bits.WriteBits(m_doubles, 16);
  bits.WriteBits(static_cast<unsigned>(m_gamesToWin), 4);
  bits.WriteBits(m_gameKindFlags, 32);
  WriteEventBits(bits);
  bits.Close();
  // One line, without line breaks, however long the record.
  return bits.ToBase64();
}

int CLiveScore::DecodeCompact(const std::string& text) {
  CBitStream bits;
  if (!bits.FromBase64(text.c_str())) return kCompactTooShort;
  const int length = bits.GetBitLength();
  if (length < 16) return kCompactTooShort;
  CLiveScore scratch;
  scratch.m_options = static_cast<uint16_t>(bits.ReadBits(16));
  if ((scratch.m_options & kLiveOptDoubles) != 0) {
    if (length - bits.ReadCursor() < 16) return kCompactOptionsShort;
    scratch.m_doubles = static_cast<uint16_t>(bits.ReadBits(16));
  }
  if (length - bits.ReadCursor() < 4) return kCompactFormatShort;
  scratch.m_gamesToWin = static_cast<int32_t>(bits.ReadBits(4));
  if (!IsValidGamesToWin(scratch.m_gamesToWin)) return kCompactBadGamesToWin;
  if (length - bits.ReadCursor() < 32) return kCompactFormatShort;
  scratch.m_gameKindFlags = bits.ReadBits(32);
  // The events are split by the kind the stream carries, which is the kind they are replayed with.
  const int kind = KindOfFlags(scratch.m_gameKindFlags);
  const int eventBits = length - bits.ReadCursor();
  if (static_cast<size_t>(eventBits / (kind == kLiveKindByFlag ? 2 : 1)) >
      kLiveMaxEventTextLength) {
    return kCompactTooShort;
  }
  const int read = ReadEventBits(bits, length, kind, scratch.m_events);
  if (read < 0) return read;
  scratch.SetActive(true);
  const int result = scratch.CanonicaliseEventText();
  if (result < 0) return result - kTextShift;
  *this = scratch;
  return 1;
}

std::string CLiveScore::GetSyncText() const {
  if (!IsActive()) return std::string();
  std::string text = "a";
  char buffer[32];
  if (m_gameKindFlags != 0) {
    std::snprintf(buffer, sizeof buffer, "%uj", static_cast<unsigned>(m_gameKindFlags));
    text += buffer;
  }
  unsigned packed = 0;
  for (const PackedBit& bit : kPackedBits) {
    if ((m_options & bit.option) != 0) packed |= bit.packed;
  }
  if ((m_options & kLiveOptRetirement) != 0) packed |= kPackedRetirement;
  std::snprintf(buffer, sizeof buffer, "%04x", packed);
  text += buffer;
  text += m_events;
  return text;
}

int CLiveScore::SetFromSyncText(const std::string& text, const char* /*strict*/) {
  if (text.size() <= 4 || text[0] != 'a') return 0;
  size_t start = 0;
  const size_t j = text.find('j');
  if (j != std::string::npos) {
    // The number between "a" and "j" (the sender's game-kind flags) is not applied: the
    // events replay with this record's own kind.
    if (j > 11) return 0;
    start = j;
    if (text.size() - start < 5) return 0;
  }
  unsigned packed = 0;
  for (size_t n = 1; n <= 4; ++n) {
    const int digit = HexValue(text[start + n]);
    if (digit < 0) return 0;
    packed = packed * 16 + static_cast<unsigned>(digit);
  }
  if (text.size() - start - 5 > kLiveMaxEventTextLength) return 0;

  CLiveScore scratch;
  uint16_t options = kLiveOptActive;
  for (const PackedBit& bit : kPackedBits) {
    if ((packed & bit.packed) != 0) options |= bit.option;
  }
  options |= m_options & (kLiveOptDoubles | kLiveOptLocalMark);
  scratch.m_options = options;
  if ((options & kLiveOptDoubles) != 0) scratch.m_doubles = m_doubles;
  scratch.m_gamesToWin = m_gamesToWin;
  scratch.m_gameKindFlags = m_gameKindFlags;
  scratch.m_events.assign(text, start + 5, std::string::npos);

  CLiveScoreState state;
  const int result = scratch.CanonicaliseEventText(&state);
  if (result < 0) return result - kTextShift;

  // The timer this text starts, judged against the time-outs this record had so far.
  bool timerOn = true;
  int timerKind = 0;
  int timerCode = 3;
  if (state.pendingGameWinner >= 0) {
    timerKind = 1;
  } else if (state.warmUp) {
    timerKind = 2;
  } else if ((options & kLiveOptTimeoutA) != 0 && (m_options & kLiveOptTimeoutA) == 0) {
    timerCode = 1;
  } else if ((options & kLiveOptTimeoutB) != 0 && (m_options & kLiveOptTimeoutB) == 0) {
    timerCode = 2;
  } else {
    timerOn = false;
  }
  if ((packed & kPackedRetirement) != 0 && (result == 0 || result == 1)) {
    scratch.m_options |= kLiveOptRetirement;
  }
  *this = scratch;
  // After the assignment, so that the running-timer bit of the option word stays set.
  SetTimer(timerOn, timerKind, timerCode);
  return 1;
}

}  // namespace qorn
