// The point-by-point live score of a match: the event text with its option word, the score of
// one game, the state a replay of the event text gives, the doubles service order, the two text
// forms that carry the record between programs, and the random model of one point and one game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

class CBitStream;

// Match kinds: 0 every game to 11; 1 as 0 but the deciding game to 6 without a margin;
// 2 every game ends on a flag (the event "2").
constexpr int kLiveKindTo11 = 0;
constexpr int kLiveKindDecidingTo6 = 1;
constexpr int kLiveKindByFlag = 2;

// Option word bits.
constexpr uint16_t kLiveOptActive = 0x1;
constexpr uint16_t kLiveOptFirstServer = 0x2;
constexpr uint16_t kLiveOptInitialEnds = 0x4;
constexpr uint16_t kLiveOptLocalMark = 0x8;
constexpr uint16_t kLiveOptTimeoutA = 0x10;
constexpr uint16_t kLiveOptCardALow = 0x20;
constexpr uint16_t kLiveOptTimeoutB = 0x40;
constexpr uint16_t kLiveOptCardBLow = 0x80;
constexpr uint16_t kLiveOptTimerRunning = 0x100;
constexpr uint16_t kLiveOptDoubles = 0x400;
constexpr uint16_t kLiveOptCardAHigh = 0x1000;
constexpr uint16_t kLiveOptCardBHigh = 0x2000;
constexpr uint16_t kLiveOptRetirement = 0x4000;

// Replay and AddEvent result codes (the text forms pass the negative ones on shifted by -400).
constexpr int kLiveInProgress = 2;
constexpr int kLiveErrAfterDecision = -2;  // characters follow the point that decided the match
constexpr int kLiveErrNotEvent = -101;     // a character that is not an event
constexpr int kLiveErrFlagKind = -102;     // a flag in a match not of kind 2
constexpr int kLiveErrFlagPlace = -103;    // a flag after a flag or not after a point
constexpr int kLiveErrNotActive = -201;
constexpr int kLiveErrGamesToWin = -202;
constexpr int kLiveErrAddRefused = -1;  // AddEvent: the character was removed again

// Event texts taken from outside (compact form, readable form) longer than this are refused.
constexpr size_t kLiveMaxEventTextLength = 1u << 20;

// The match format: kind, index of the deciding game (2n - 2) and games to win n.
struct CLiveScoreFormat {
  int32_t kind = 0;
  int32_t decidingIndex = 0;
  int32_t gamesToWin = 0;

  // 2 in a kind-2 match; 1 for the deciding game of a kind-1 match; 0 otherwise.
  int GameKindAt(int gameIndex) const;
};

// The score of one game (or set). Side A is the first participant, side B the second.
class CSetScore {
 public:
  static constexpr uint32_t kFlagRaised = 0x1;  // the flag of a kind-2 game is up
  static constexpr uint32_t kLastPointB = 0x2;  // the last point went to side B

  int32_t pointsA = 0;
  int32_t pointsB = 0;
  uint32_t flags = 0;

  CSetScore() = default;
  CSetScore(int a, int b) : pointsA(a), pointsB(b) {}

  void Init(int a, int b);
  // 0-0 and the flag cleared; the last-point bit stays.
  void ResetForNextGame();
  void AddPoint(int side);
  void SetFlag(bool on);
  bool IsFlagRaised() const { return (flags & kFlagRaised) != 0; }
  int Points(int side) const { return side == 0 ? pointsA : pointsB; }

  bool HasWon(int side, int gameKind) const;
  // 0 none, 1 side A, 2 side B.
  int Winner(int gameKind) const;
  // A finished score entered by hand: 0 impossible (kImpossible), 1 A won, 2 B won, 3 not
  // finished (kNotFinished). Every typed or imported set is judged by this rule, as the peers
  // judge a result they receive.
  static constexpr int kImpossible = 0;
  static constexpr int kNotFinished = 3;
  int Validate(int gameKind) const;
  // 1 A ahead, 2 B ahead, 0 level.
  int Compare() const;
  // 0 or 1: which half of the service rotation the score stands in.
  int ServeParity(int gameKind) const;
  // Equal points and equal flag bit (the last-point bit is not compared).
  bool operator==(const CSetScore& other) const;
  bool operator!=(const CSetScore& other) const { return !(*this == other); }
  // True when the later score can grow out of this one.
  bool CanFollow(const CSetScore& later) const;

  // Plays the game to its end with random points between players of the given ranking points;
  // appends the point events (and a kind-2 game's flag) to text when one is given. 1 A won, 2 B;
  // 0 (nothing played) for an unknown kind or a game to 6 that both sides have passed.
  int Simulate(int gameKind, int rankingA, int rankingB, std::string* text, bool restart);
};

// What a replay of the event text gives.
struct CLiveScoreState {
  std::vector<CSetScore> games;  // finished games, then the current one (also 0-0 or just won)
  int32_t gamesWon[2] = {0, 0};
  int32_t cards[2] = {0, 0};
  int32_t timeouts[2] = {0, 0};
  int32_t pointsPlayed = 0;
  uint8_t initialEnds = 0;
  uint8_t firstServer = 0;
  uint8_t server = 0;  // side serving the next point
  bool active = false;
  uint8_t ends = 0;
  bool warmUp = false;
  bool hasEvents = false;
  bool gameUnderWay = false;
  bool decidingTo6 = false;
  bool gamesByFlag = false;
  int32_t lastEvent = 0;  // 0 none, 1 point A, 2 point B, 3 game closed
  int32_t pendingGameWinner = -1;
  int32_t result = -1;
  // 0 no events; 1 in progress; 2 warm-up; 3 game won, closing character awaited; 4 decided
  int32_t status = -1;
  int32_t rallyPlayers[2] = {-1, -1};  // doubles: the player of each pair serving or receiving
  bool receiversSwapped = false;
  int32_t matchWinner = -1;
  char lastCharacter = 0;

  CLiveScoreState() { Reset(); }
  void Reset();
  // "%d-%d" games won, plus " (P)" while in progress.
  std::string GetGamesText() const;
  // "LS: " and the points of every game, separated by ", ".
  std::string GetScoreText() const;
};

// The number of leading games of the state that have a winner by their own game kind.
int CountDecidedGames(const CLiveScoreState& state, const CLiveScoreFormat& format);

// The service order of a doubles match during a replay.
class CDoubMatchService {
 public:
  virtual ~CDoubMatchService() = default;

  void Start(int servingSide, int firstServer, int receiverChoice);
  void SwitchServer();
  void SwapSidePlayer();
  void Push(bool switchServer, bool swapReceivers);

  int ServingSide() const { return m_servingSide; }
  int PlayerIndex(int side) const { return m_player[side & 1]; }

 private:
  int m_servingSide = 0;
  int m_player[2] = {0, 0};
  int m_firstServer = 0;
  int m_receiverChoice = 0;
};

// The point-by-point record. First base of the match record, which overrides SetFromSyncText.
class CLiveScore {
 public:
  CLiveScore();
  CLiveScore(const CLiveScore& other) = default;
  // Copies the event text (normalised), the option word, the doubles word, the games to win and
  // bits 0-1 of the game-kind flags; the other flag bits and the timer keep their values.
  CLiveScore& operator=(const CLiveScore& other);
  virtual ~CLiveScore();

  // Empties the event text and clears the option word, the doubles word and the spare word.
  void Reset();
  bool IsActive() const { return (m_options & kLiveOptActive) != 0; }
  bool HasEvents() const { return IsActive() && !m_events.empty(); }
  void SetActive(bool on);

  // Format.
  int GetGameKind() const;
  bool SetGameKind(int kind);
  CLiveScoreFormat GetFormat() const;
  int GetMaxGames() const {
    return static_cast<int32_t>(2u * static_cast<uint32_t>(m_gamesToWin) - 1u);
  }
  bool HasDecidingEndChange() const { return GetGameKind() != kLiveKindDecidingTo6; }
  static bool IsValidGamesToWin(int n) { return n >= 1 && n <= 4; }
  // Only while active and for n in 1..4: stores n and keeps the events that still replay.
  bool SetGamesToWin(int n);

  // Events.
  int AddEvent(char event, CLiveScoreState* state = nullptr);
  bool DropLastEvent(char* dropped = nullptr);
  int TrimToValid();
  int Replay(CLiveScoreState& state) const;
  // Replays and, when the text replays, writes the start mark and every closing character as
  // the program writes them ("0" or "1" before points, the game winner's point character after
  // a won game). Gives the replay's result, with the replayed state when one is given. For event
  // texts that come from outside.
  int CanonicaliseEventText(CLiveScoreState* state = nullptr);

  // Options (ChangeOptions and everything built on it act only while active).
  bool ChangeOptions(uint16_t mask, int operation);  // 0 clear, 1 set, 2 toggle
  bool ToggleFirstServer(int operation) { return ChangeOptions(kLiveOptFirstServer, operation); }
  void SetLocalMark(bool on);
  bool GetLocalMark() const { return (m_options & kLiveOptLocalMark) != 0; }
  bool SetTimeout(int side, int operation);
  int GetCard(int side) const;  // 0 none, 1 yellow, 2 red; -1 for a bad side
  bool SetCard(int side, int value);
  bool StepCard(int side, int direction);
  bool SetTimer(bool on, int kind, int code);
  void SwapSides();
  bool CompleteAfterRetirement(int retiringSide);
  bool MergeFrom(const CLiveScore& other);

  // Text forms.
  std::string EncodeCompact() const;
  int DecodeCompact(const std::string& text);
  void WriteEventBits(CBitStream& bits) const;
  // Reads event characters until bitLength, two bits each for kind 2, else one; 1 or -4.
  static int ReadEventBits(CBitStream& bits, int bitLength, int kind, std::string& events);
  std::string GetSyncText() const;
  // 1 taken over; 0 not of this form; a replay code - 400. The strict flag is the match's.
  virtual int SetFromSyncText(const std::string& text, const char* strict = nullptr);

  // Raw fields, for the stored match record.
  const std::string& GetEventText() const { return m_events; }
  void SetEventText(const std::string& text) { m_events = text; }
  uint16_t GetOptionWord() const { return m_options; }
  void SetOptionWord(uint16_t word) { m_options = word; }
  uint16_t GetDoublesWord() const { return m_doubles; }
  void SetDoublesWord(uint16_t word) { m_doubles = word; }
  int16_t GetSpareWord() const { return m_spare; }
  uint32_t GetGameKindFlags() const { return m_gameKindFlags; }
  void SetGameKindFlags(uint32_t flags) { m_gameKindFlags = flags; }
  int GetGamesToWin() const { return m_gamesToWin; }
  void StoreGamesToWin(int n) { m_gamesToWin = n; }  // no check, no replay
  uint32_t GetTimerStart() const { return m_timerStart; }
  int GetTimerDuration() const { return m_timerDuration; }
  uint8_t GetTimerFlag() const { return m_timerFlag; }
  int GetTimerCode() const { return m_timerCode; }
  int GetTimerKind() const { return m_timerKind; }

 private:
  struct ReplayDetail;
  int ReplayEvents(CLiveScoreState& state, ReplayDetail* detail) const;
  int ReplayWithDetail(CLiveScoreState& state, ReplayDetail* detail) const;

  std::string m_events;
  uint16_t m_options = 0;
  uint16_t m_doubles = 0;
  int16_t m_spare = 0;
  uint32_t m_timerStart = 0;
  int32_t m_timerDuration = 60;
  uint8_t m_timerFlag = 1;
  int32_t m_timerCode = 0;
  int32_t m_timerKind = 0;
  uint32_t m_gameKindFlags = 0;
  int32_t m_gamesToWin = 0;
};

// A leading "1" of a text longer than one character becomes "0".
void NormaliseEventText(std::string& text);
// True when either text is empty or they agree from their second character over the shorter
// length - 1 - skip characters.
bool SameEventPrefix(const std::string& a, const std::string& b, int skip);
// Rebuilds an event text stored without start mark and closing characters. 0 or 1 the winner,
// 2 in progress, or a negative replay code.
int ConvertOldEventText(const std::string& oldText, const CLiveScoreFormat& format,
                        std::string& out);

// Simulation.
// The chance that side A wins a point by the ranking points.
double SimulatedPointProbability(int rankingA, int rankingB);
// 0 side A wins the point, 1 side B; -1 without a random generator.
int SimulatePoint(int rankingA, int rankingB);
// The points-aware threshold T: a point follows the ranking points when a draw of 0..99 is below
// T, else a fair coin decides. 10 at start; the switch sets 90 (on) or 10 (off).
int PointsAwareThreshold();
bool IsPointsAwareSimulation();  // T >= 50
void SetPointsAwareSimulation(bool on);

// The clock the timers read (a millisecond tick); null restores the system tick.
using LiveScoreClock = uint32_t (*)();
void SetLiveScoreClock(LiveScoreClock clock);

// Restores the process-wide values of the live score (points-aware threshold, timer clock).
void ResetLiveScoreProcessValues();

}  // namespace qorn
