// The replay of the event text into a state, and the operations that cut the text back to
// what still replays.
#include "model/live_score.h"

namespace qorn {

// What a replay finds out besides the state: how much of the text replays, and where the
// closing characters stand (a match has at most 7 games, so at most 6 closings).
struct CLiveScore::ReplayDetail {
  // Length of the longest prefix that replays; -1 when none does (not active, bad format).
  int64_t validLength = -1;
  int closingCount = 0;
  size_t closingPos[8] = {};
  char closingChar[8] = {};
};

namespace {

// Follows the service order of a doubles match while the events are replayed.
class DoublesTracker {
 public:
  DoublesTracker(const CLiveScoreFormat& format, int firstServer, uint16_t doublesWord)
      : m_format(format), m_firstServer(firstServer), m_word(doublesWord) {}

  void StartGame(int finished, const CSetScore& game) {
    const int serving = ServingSide(finished, game);
    const int gameNumber = finished + 1;
    const int firstOfGame = gameNumber <= 15 ? ((m_word ^ 0xCC) >> gameNumber) & 1 : 1;
    m_service.Start(serving, firstOfGame, (finished & 1) ^ (m_word & 1));
    m_previousServing = serving;
    m_changedInGame = false;
    m_changedOnPoint = false;
  }

  void Point(int finished, int side, const CSetScore& game) {
    const bool swap = IsDeciding(finished) && m_format.kind != kLiveKindDecidingTo6 &&
                      !m_changedInGame && game.Points(side) == 5;
    if (swap) m_changedInGame = true;
    const int serving = ServingSide(finished, game);
    m_service.Push(serving != m_previousServing, swap);
    m_previousServing = serving;
    m_changedOnPoint = swap;
  }

  void CopyTo(CLiveScoreState& state) const {
    state.rallyPlayers[0] = m_service.PlayerIndex(0);
    state.rallyPlayers[1] = m_service.PlayerIndex(1);
    state.receiversSwapped = m_changedOnPoint;
  }

 private:
  bool IsDeciding(int finished) const {
    return finished + 1 == 2 * int64_t{m_format.gamesToWin} - 1;
  }

  int ServingSide(int finished, const CSetScore& game) const {
    const int parityKind = IsDeciding(finished) && m_format.kind == kLiveKindDecidingTo6
                               ? kLiveKindDecidingTo6
                               : kLiveKindTo11;
    return m_firstServer ^ (finished & 1) ^ game.ServeParity(parityKind);
  }

  CLiveScoreFormat m_format;
  int m_firstServer;
  uint16_t m_word;
  CDoubMatchService m_service;
  int m_previousServing = 0;
  bool m_changedInGame = false;
  bool m_changedOnPoint = false;
};

}  // namespace

int CLiveScore::ReplayEvents(CLiveScoreState& state, ReplayDetail* detail) const {
  const std::string& text = m_events;
  const size_t length = text.size();
  const CLiveScoreFormat format = GetFormat();
  state.pendingGameWinner = -1;
  state.hasEvents = length > 0;
  state.warmUp = length == 1 && text[0] == '1';
  state.gameUnderWay = !state.warmUp && length > 0;
  state.lastEvent = 0;
  state.decidingTo6 = format.kind == kLiveKindDecidingTo6;
  state.gamesByFlag = format.kind == kLiveKindByFlag;

  CSetScore game;
  const bool doubles = (m_options & kLiveOptDoubles) != 0;
  DoublesTracker tracker(format, state.firstServer, m_doubles);
  if (doubles) tracker.StartGame(0, game);

  for (size_t i = 1; i < length; ++i) {
    const char c = text[i];
    const char previous = text[i - 1];
    state.lastCharacter = c;
    state.gameUnderWay = true;
    if (state.pendingGameWinner >= 0) {
      // The character after a game-winning point closes the game, whatever it is.
      const int winner = state.pendingGameWinner;
      if (detail != nullptr && detail->closingCount < 8) {
        detail->closingPos[detail->closingCount] = i;
        detail->closingChar[detail->closingCount] = static_cast<char>('0' + winner);
        ++detail->closingCount;
      }
      state.games.push_back(game);
      ++state.gamesWon[winner];
      game.ResetForNextGame();
      if (doubles) tracker.StartGame(static_cast<int>(state.games.size()), game);
      state.pendingGameWinner = -1;
      state.lastEvent = 3;
      continue;
    }
    const int finished = static_cast<int>(state.games.size());
    if (c == '0' || c == '1') {
      const int side = c - '0';
      game.AddPoint(side);
      ++state.pointsPlayed;
      if (doubles) tracker.Point(finished, side, game);
      state.lastEvent = side + 1;
    } else if (c == '2') {
      int error = 0;
      if (format.kind != kLiveKindByFlag) {
        error = kLiveErrFlagKind;
      } else if (previous == '2' || (state.lastEvent != 1 && state.lastEvent != 2)) {
        error = kLiveErrFlagPlace;
      }
      if (error != 0) {
        if (detail != nullptr) detail->validLength = static_cast<int64_t>(i);
        return error;
      }
      game.SetFlag(true);
    } else {
      if (detail != nullptr) detail->validLength = static_cast<int64_t>(i);
      return kLiveErrNotEvent;
    }
    const int gameKind = format.GameKindAt(finished);
    for (int side = 0; side < 2; ++side) {
      if (!game.HasWon(side, gameKind)) continue;
      state.gameUnderWay = false;
      if (state.gamesWon[side] + 1 == m_gamesToWin) {
        state.games.push_back(game);
        state.matchWinner = side;
        ++state.gamesWon[side];
        if (detail != nullptr) detail->validLength = static_cast<int64_t>(i) + 1;
        if (i + 1 != length) return kLiveErrAfterDecision;
        if (doubles) tracker.CopyTo(state);
        return side;
      }
      state.pendingGameWinner = side;
      break;
    }
  }
  state.games.push_back(game);
  if (doubles) tracker.CopyTo(state);
  if (detail != nullptr) detail->validLength = static_cast<int64_t>(length);
  return kLiveInProgress;
}

int CLiveScore::ReplayWithDetail(CLiveScoreState& state, ReplayDetail* detail) const {
  state.Reset();
  state.active = IsActive();
  if (!state.active) {
    state.result = kLiveErrNotActive;
    return state.result;
  }
  if (!IsValidGamesToWin(m_gamesToWin)) {
    state.result = kLiveErrGamesToWin;
    return state.result;
  }
  state.initialEnds = (m_options & kLiveOptInitialEnds) != 0 ? 1 : 0;
  state.firstServer = (m_options & kLiveOptFirstServer) != 0 ? 1 : 0;
  state.result = ReplayEvents(state, detail);
  if (state.result < 0) return state.result;

  const size_t k = state.games.size();
  if (k == 0) {
    state.server = state.firstServer;
    state.ends = state.initialEnds;
    return state.result;
  }
  const CLiveScoreFormat format = GetFormat();
  const CSetScore& game = state.games.back();
  const int gameKind = format.GameKindAt(static_cast<int>(k) - 1);
  state.server =
      static_cast<uint8_t>((game.ServeParity(gameKind) == 0 ? 1 : 0) ^ (k & 1) ^ state.firstServer);
  int ends = 0;
  if (gameKind == kLiveKindTo11) {
    ends = static_cast<int>(k & 1);
    if (HasDecidingEndChange() && static_cast<int64_t>(k) == 2 * int64_t{m_gamesToWin} - 1 &&
        (game.pointsA >= 5 || game.pointsB >= 5)) {
      ends ^= 1;
    }
  }
  state.ends = static_cast<uint8_t>(state.initialEnds ^ ends);
  state.timeouts[0] = (m_options & kLiveOptTimeoutA) != 0 ? 1 : 0;
  state.timeouts[1] = (m_options & kLiveOptTimeoutB) != 0 ? 1 : 0;
  state.cards[0] = GetCard(0);
  state.cards[1] = GetCard(1);
  if (m_events.empty()) {
    state.status = 0;
  } else if (state.warmUp) {
    state.status = 2;
  } else if (state.pendingGameWinner >= 0) {
    state.status = 3;
  } else if (state.result == 0 || state.result == 1) {
    state.status = 4;
  } else if (state.result == kLiveInProgress) {
    state.status = 1;
  } else {
    state.status = -1;
  }
  return state.result;
}

int CLiveScore::Replay(CLiveScoreState& state) const { return ReplayWithDetail(state, nullptr); }

int CLiveScore::CanonicaliseEventText(CLiveScoreState* state) {
  CLiveScoreState local;
  CLiveScoreState& target = state != nullptr ? *state : local;
  ReplayDetail detail;
  const int result = ReplayWithDetail(target, &detail);
  if (result < 0 || m_events.empty()) return result;
  const bool warmUp = m_events.size() == 1 && m_events[0] == '1';
  m_events[0] = warmUp ? '1' : '0';
  for (int n = 0; n < detail.closingCount; ++n)
    m_events[detail.closingPos[n]] = detail.closingChar[n];
  return result;
}

int CLiveScore::TrimToValid() {
  if (!IsActive()) return 0;
  CLiveScoreState state;
  ReplayDetail detail;
  if (ReplayWithDetail(state, &detail) >= 0) return 1;
  // No character can mend a format whose games to win lie outside 1..4: nothing is dropped.
  if (detail.validLength < 0) return 2;
  // One replay for the whole text and one for every shorter prefix down to the longest one
  // that replays, as if the characters were dropped one at a time.
  const int64_t replays = static_cast<int64_t>(m_events.size()) - detail.validLength + 1;
  m_events.resize(static_cast<size_t>(detail.validLength));
  return replays > INT32_MAX ? INT32_MAX : static_cast<int>(replays);
}

bool CLiveScore::SetGamesToWin(int n) {
  if (!IsActive() || !IsValidGamesToWin(n)) return false;
  m_gamesToWin = n;
  // The events are taken again one by one: the first one that decides the match stays, the
  // first one that no longer replays and everything after it go.
  CLiveScoreState state;
  ReplayDetail detail;
  if (ReplayWithDetail(state, &detail) < 0 && detail.validLength >= 0) {
    m_events.resize(static_cast<size_t>(detail.validLength));
  }
  NormaliseEventText(m_events);
  return true;
}

int ConvertOldEventText(const std::string& oldText, const CLiveScoreFormat& format,
                        std::string& out) {
  out.clear();
  // As the replay: no text can be taken in a format whose games to win lie outside 1..4.
  if (!CLiveScore::IsValidGamesToWin(format.gamesToWin)) return kLiveErrGamesToWin;
  if (oldText.empty()) return kLiveInProgress;
  out.reserve(oldText.size() + 8);
  out.push_back('0');
  CSetScore game;
  int gamesWon[2] = {0, 0};
  int gameIndex = 0;
  int lastEvent = 0;
  char previous = '0';
  for (size_t i = 0; i < oldText.size(); ++i) {
    const char c = oldText[i];
    out.push_back(c);
    if (c == '0' || c == '1') {
      game.AddPoint(c - '0');
      lastEvent = c - '0' + 1;
    } else if (c == '2') {
      if (format.kind != kLiveKindByFlag) return kLiveErrFlagKind;
      if (previous == '2' || (lastEvent != 1 && lastEvent != 2)) return kLiveErrFlagPlace;
      game.SetFlag(true);
    } else {
      return kLiveErrNotEvent;
    }
    previous = c;
    for (int side = 0; side < 2; ++side) {
      if (!game.HasWon(side, format.GameKindAt(gameIndex))) continue;
      if (gamesWon[side] + 1 == format.gamesToWin) {
        return i + 1 == oldText.size() ? side : kLiveErrAfterDecision;
      }
      ++gamesWon[side];
      // The closing character, as the program writes it: the game winner's point.
      previous = static_cast<char>('0' + side);
      out.push_back(previous);
      game.ResetForNextGame();
      ++gameIndex;
      lastEvent = 3;
      break;
    }
  }
  return kLiveInProgress;
}

}  // namespace qorn
