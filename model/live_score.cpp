// The live-score record: construction, copying, options, cards, timers, merging and the
// operations that rewrite the event text as a whole.
#include "model/live_score.h"

#include "platform/clock.h"

namespace qorn {

namespace {

// Process-wide values of the live score.
struct LiveScoreProcessValues {
  int pointsAwareThreshold = 10;
  LiveScoreClock clock = nullptr;
};
LiveScoreProcessValues g_values;

// The clock is looked up on each call, so a call to SetLiveScoreClock takes effect from the next
// reading on.
uint32_t ReadClock() { return g_values.clock != nullptr ? g_values.clock() : TickCount(); }

// Timer duration in seconds by timer kind: time-out, interval between games, warm-up.
constexpr int32_t kTimerDurations[3] = {60, 60, 120};

// Indexed by side, 0 for A and 1 for B. The low bit counts 1 and the high bit 2, so a card value
// is held in two bits that are not adjacent in the word.
constexpr uint16_t kCardLow[2] = {kLiveOptCardALow, kLiveOptCardBLow};
constexpr uint16_t kCardHigh[2] = {kLiveOptCardAHigh, kLiveOptCardBHigh};
constexpr uint16_t kTimeout[2] = {kLiveOptTimeoutA, kLiveOptTimeoutB};

// Moves the bit of mask from into mask to.
inline uint16_t MoveBit(uint16_t word, uint16_t from, uint16_t to) {
  // Gives only the moved bit and leaves the word alone, so both directions of an exchange can be
  // read from the same old word without a temporary.
  return (word & from) != 0 ? to : 0;
}

}  // namespace

int PointsAwareThreshold() { return g_values.pointsAwareThreshold; }

bool IsPointsAwareSimulation() { return g_values.pointsAwareThreshold >= 50; }

void SetPointsAwareSimulation(bool on) { g_values.pointsAwareThreshold = on ? 90 : 10; }

void SetLiveScoreClock(LiveScoreClock clock) { g_values.clock = clock; }

// A fresh struct brings back its initialisers: threshold 10 and no clock, which means the system
// tick.
void ResetLiveScoreProcessValues() { g_values = LiveScoreProcessValues{}; }

CLiveScore::CLiveScore() { Reset(); }

CLiveScore::~CLiveScore() = default;

// Unlike the copy constructor, which takes every member, assignment leaves the target's running
// timer alone.
CLiveScore& CLiveScore::operator=(const CLiveScore& other) {
  if (this == &other) return *this;
  m_events = other.m_events;
  // SetEventText stores its text unchecked, so the source may still carry a leading "1" before
  // events.
  NormaliseEventText(m_events);
  m_options = other.m_options;
  m_doubles = other.m_doubles;
  m_gamesToWin = other.m_gamesToWin;
  // Own flags 0xD and the other's 0x6 give 0xC | 0x2 = 0xE: the high bits stay, the kind comes
  // over.
  m_gameKindFlags = (m_gameKindFlags & ~3u) | (other.m_gameKindFlags & 3u);
  return *this;
}

// Clearing the option word also makes the record inactive, so AddEvent refuses until
// SetActive(true). Kind, games to win and timer are kept.
void CLiveScore::Reset() {
  m_events.clear();
  m_options = 0;
  m_doubles = 0;
  m_spare = 0;
}

void CLiveScore::SetActive(bool on) {
  if (on) {
    m_options |= kLiveOptActive;
  } else {
    m_options &= static_cast<uint16_t>(~kLiveOptActive);
  }
}

int CLiveScore::GetGameKind() const {
  // Bit 1 outranks bit 0, so stored flags with both bits set read as kind 2.
  if ((m_gameKindFlags & 2u) != 0) return kLiveKindByFlag;
  return static_cast<int>(m_gameKindFlags & 1u);
}

bool CLiveScore::SetGameKind(int kind) {
  if (kind < 0 || kind > 2) return false;
  m_gameKindFlags = (m_gameKindFlags & ~3u) | (kind == 1 ? 1u : kind == 2 ? 2u : 0u);
  return true;
}

CLiveScoreFormat CLiveScore::GetFormat() const {
  CLiveScoreFormat format;
  format.kind = GetGameKind();
  // Modular arithmetic: a stored count far outside 1..4 must not overflow.
  format.decidingIndex = static_cast<int32_t>(2u * static_cast<uint32_t>(m_gamesToWin) - 2u);
  format.gamesToWin = m_gamesToWin;
  return format;
}

// No replay is needed, since cutting the end off a text that replays leaves one that replays. The
// output character is written only on success.
bool CLiveScore::DropLastEvent(char* dropped) {
  if (!IsActive() || m_events.empty()) return false;
  if (dropped != nullptr) *dropped = m_events.back();
  m_events.pop_back();
  return true;
}

// The character is appended first and judged by replaying the whole text. On an empty text it
// becomes the start mark, which counts as no point. After a refusal the caller's state describes
// the refused attempt, not the restored text.
int CLiveScore::AddEvent(char event, CLiveScoreState* state) {
  if (!IsActive()) return kLiveErrNotActive;
  // Normalising turns a warm-up "1" into "0" as soon as a second character follows, so the mark
  // must be saved before the append.
  const char oldStart = m_events.empty() ? '\0' : m_events[0];
  m_events.push_back(event);
  NormaliseEventText(m_events);
  CLiveScoreState local;
  CLiveScoreState& target = state != nullptr ? *state : local;
  const int result = Replay(target);
  if (result < 0) {
    // A refused event leaves the text exactly as it was, start mark included.
    m_events.pop_back();
    if (!m_events.empty()) m_events[0] = oldStart;
    return kLiveErrAddRefused;
  }
  return result;
}

bool CLiveScore::ChangeOptions(uint16_t mask, int operation) {
  if (!IsActive()) return false;
  switch (operation) {
    case 0:
      m_options &= static_cast<uint16_t>(~mask);
      return true;
    case 1:
      m_options |= mask;
      return true;
    case 2:
      m_options ^= mask;
      return true;
    default:
      return false;
  }
}

// Written directly rather than through ChangeOptions, so the mark can also be changed while the
// record is inactive.
void CLiveScore::SetLocalMark(bool on) {
  if (on) {
    m_options |= kLiveOptLocalMark;
  } else {
    m_options &= static_cast<uint16_t>(~kLiveOptLocalMark);
  }
}

bool CLiveScore::SetTimeout(int side, int operation) {
  if (side != 0 && side != 1) return false;
  return ChangeOptions(kTimeout[side], operation);
}

int CLiveScore::GetCard(int side) const {
  if (side != 0 && side != 1) return -1;
  const int card =
      ((m_options & kCardHigh[side]) != 0 ? 2 : 0) + ((m_options & kCardLow[side]) != 0 ? 1 : 0);
  // Both bits set (only from a foreign text) reads as the highest card.
  return card > 2 ? 2 : card;
}

bool CLiveScore::SetCard(int side, int value) {
  if ((side != 0 && side != 1) || value < 0 || value > 2) return false;
  // Both bits go first, so going from 2 to 1 cannot leave the high bit behind. An inactive record
  // stops here.
  if (!ChangeOptions(static_cast<uint16_t>(kCardLow[side] | kCardHigh[side]), 0)) return false;
  if (value == 1) return ChangeOptions(kCardLow[side], 1);
  if (value == 2) return ChangeOptions(kCardHigh[side], 1);
  return true;
}

bool CLiveScore::StepCard(int side, int direction) {
  const int card = GetCard(side);
  if (card < 0) return false;
  if (direction == 1) return SetCard(side, (card + 1) % 3);
  // Adding 2 steps back without a negative remainder: 0 goes to 2, 2 to 1.
  if (direction == -1) return SetCard(side, (card + 2) % 3);
  return false;
}

bool CLiveScore::SetTimer(bool on, int kind, int code) {
  if (kind < 0 || kind > 2) return false;
  if (!on) {
    ChangeOptions(kLiveOptTimerRunning, 0);
    m_timerStart = 0;
    m_timerDuration = 60;
    m_timerFlag = 1;
    m_timerCode = 0;
    m_timerKind = 0;
    return true;
  }
  if (code < 1 || code > 3) return false;
  ChangeOptions(kLiveOptTimerRunning, 1);
  m_timerCode = code;
  m_timerKind = kind;
  uint32_t start = ReadClock();
  // A reading of exactly 0 would look like a stopped timer, so the clock is read once more before
  // 1 stands in.
  if (start == 0) start = ReadClock();
  m_timerStart = start != 0 ? start : 1;  // 0 means "not started"
  m_timerDuration = kTimerDurations[kind];
  m_timerFlag = 1;
  return true;
}

void CLiveScore::SwapSides() {
  // Every bit that belongs to no side is carried over; the side bits change places and the
  // first server and the initial ends are inverted, so that swapping twice restores the word.
  const uint16_t old = m_options;
  constexpr uint16_t kSideBits = kLiveOptFirstServer | kLiveOptInitialEnds | kLiveOptTimeoutA |
                                 kLiveOptTimeoutB | kLiveOptCardALow | kLiveOptCardBLow |
                                 kLiveOptCardAHigh | kLiveOptCardBHigh;
  // Example: 0x13 (active, first server, time-out A) keeps 0x1, moves the time-out to 0x40 and
  // inverts the last two bits to 0x4, giving 0x45. A second swap gives 0x13 again.
  uint16_t word = old & static_cast<uint16_t>(~kSideBits);
  word |= MoveBit(old, kLiveOptTimeoutA, kLiveOptTimeoutB) |
          MoveBit(old, kLiveOptTimeoutB, kLiveOptTimeoutA);
  word |= MoveBit(old, kLiveOptCardALow, kLiveOptCardBLow) |
          MoveBit(old, kLiveOptCardBLow, kLiveOptCardALow);
  word |= MoveBit(old, kLiveOptCardAHigh, kLiveOptCardBHigh) |
          MoveBit(old, kLiveOptCardBHigh, kLiveOptCardAHigh);
  word |= static_cast<uint16_t>(~old & (kLiveOptFirstServer | kLiveOptInitialEnds));
  m_options = word;
  // The receiver choice is relative to the serving side's number: mirrored with the sides, the
  // same players receive.
  if ((m_options & kLiveOptDoubles) != 0) m_doubles ^= 1;
  // Points and closing characters are mirrored alike, since a closing character names the game's
  // winner by side. Flags belong to no side and stay: "0112" becomes "1002".
  for (char& c : m_events) {
    if (c == '0') {
      c = '1';
    } else if (c != '2') {
      c = '0';
    }
  }
}

// Plays the match out for the other side by adding real events, so the text still replays to a
// winner. With A retiring at 8-5 in a single game to 11, six points for B make it 8-11.
bool CLiveScore::CompleteAfterRetirement(int retiringSide) {
  if (!IsActive() || (retiringSide != 0 && retiringSide != 1)) return false;
  CLiveScoreState state;
  int result = Replay(state);
  if (result < 0) return false;
  if (result == 0 || result == 1) {
    // A match the retiring side has already won cannot be turned round; one it has lost only gets
    // the retirement bit.
    if (result == retiringSide) return false;
    ChangeOptions(kLiveOptRetirement, 1);
    return true;
  }
  const int other = 1 - retiringSide;
  const char point = other == 0 ? '0' : '1';
  const CLiveScoreFormat format = GetFormat();
  while (result == kLiveInProgress) {
    char event = point;
    // While a game winner is pending, the next character merely closes the game, so a flag sent
    // now would be swallowed.
    if (state.pendingGameWinner < 0 && !state.games.empty()) {
      // A game that ends only on a flag gets its flag once the other side leads.
      const CSetScore& game = state.games.back();
      const int gameIndex = static_cast<int>(state.games.size()) - 1;
      if (format.GameKindAt(gameIndex) == kLiveKindByFlag && !game.IsFlagRaised() &&
          game.Points(other) > game.Points(retiringSide)) {
        event = '2';
      }
    }
    // AddEvent refills the state, so the next round judges the flag by the new score.
    result = AddEvent(event, &state);
  }
  ChangeOptions(kLiveOptRetirement, 1);
  return true;
}

bool CLiveScore::MergeFrom(const CLiveScore& other) {
  if (!other.IsActive()) return true;
  if (IsActive() && !m_events.empty() && !other.m_events.empty()) {
    if (!SameEventPrefix(m_events, other.m_events, 0)) return false;
    // With equal length or more, this record stays whole, its own options included; the two option
    // words are never combined.
    if (m_events.size() >= other.m_events.size()) return true;
  }
  *this = other;
  return true;
}

void NormaliseEventText(std::string& text) {
  // A lone "1" is the warm-up mark and must survive; with events after it, the mark is always
  // written "0".
  if (text.size() > 1 && text[0] == '1') text[0] = '0';
}

bool SameEventPrefix(const std::string& a, const std::string& b, int skip) {
  if (a.empty() || b.empty()) return true;
  const int64_t shorter = static_cast<int64_t>(a.size() < b.size() ? a.size() : b.size());
  // Signed, so a large skip goes below zero instead of wrapping. Lengths 6 and 9 with skip 1
  // compare four characters, indices 1 to 4; the start mark is left out because it may differ.
  const int64_t count = shorter - 1 - skip;
  if (count <= 0) return true;
  return a.compare(1, static_cast<size_t>(count), b, 1, static_cast<size_t>(count)) == 0;
}

}  // namespace qorn
