// The score of one game, the match format, the replayed state and the doubles service order.
#include <cstdio>

#include "model/live_score.h"

namespace qorn {

// The by-flag format is tested first because it covers every game of the match. In the
// deciding-to-6 format only the game at decidingIndex is special: with decidingIndex 4, games 0 to
// 3 are still played to 11.
int CLiveScoreFormat::GameKindAt(int gameIndex) const {
  if (kind == kLiveKindByFlag) return kLiveKindByFlag;
  if (kind == kLiveKindDecidingTo6 && gameIndex == decidingIndex) return kLiveKindDecidingTo6;
  return kLiveKindTo11;
}

void CSetScore::Init(int a, int b) {
  pointsA = a;
  pointsB = b;
  flags = 0;
}

// Unlike Init, this keeps kLastPointB, so in a by-flag game ServeParity at 0-0 still follows
// whoever scored last in the previous game.
void CSetScore::ResetForNextGame() {
  pointsA = 0;
  pointsB = 0;
  flags &= ~kFlagRaised;
}

// Besides counting, records which side scored last, which ServeParity needs for by-flag games. A
// side other than 0 or 1 changes nothing.
void CSetScore::AddPoint(int side) {
  if (side == 0) {
    ++pointsA;
    flags &= ~kLastPointB;
  } else if (side == 1) {
    ++pointsB;
    flags |= kLastPointB;
  }
}

void CSetScore::SetFlag(bool on) {
  if (on) {
    flags |= kFlagRaised;
  } else {
    flags &= ~kFlagRaised;
  }
}

// Takes a side of 0 or 1, while Winner answers with 1 or 2. Points are widened to 64 bits so that
// adding the margin of 2 cannot overflow. To 11, 11-10 is not yet won but 12-10 is; to 6 no margin
// is needed, so 6-5 wins.
bool CSetScore::HasWon(int side, int gameKind) const {
  if (side != 0 && side != 1) return false;
  const int64_t own = Points(side);
  const int64_t other = Points(1 - side);
  switch (gameKind) {
    case kLiveKindTo11:
      return own >= 11 && own >= other + 2;
    case kLiveKindDecidingTo6:
      return own >= 6;
    case kLiveKindByFlag:
      return IsFlagRaised() && own > other;
    default:
      return false;
  }
}

// Returns 1 or 2 for the winning side and 0 while undecided. It does not ask whether the score
// could arise in play: 15-3 has a winner here, whereas Validate rejects it.
int CSetScore::Winner(int gameKind) const {
  const int64_t a = pointsA;
  const int64_t b = pointsB;
  switch (gameKind) {
    case kLiveKindTo11:
      if (a <= 10 && b <= 10) return 0;
      if (a >= b + 2) return 1;
      if (b >= a + 2) return 2;
      return 0;
    case kLiveKindDecidingTo6:
      if (a > 5 && b < 6) return 1;
      if (b > 5 && a < 6) return 2;
      return 0;
    case kLiveKindByFlag:
      if (!IsFlagRaised()) return 0;
      return Compare();
    default:
      return 0;
  }
}

// Returns 0 for an impossible score, 1 or 2 for the winner of a finished game, and 3 for a game
// still open. To 11, 11-4 gives 1, 12-11 gives 3, and 14-11 gives 0 because play would have
// stopped at 13-11.
int CSetScore::Validate(int gameKind) const {
  if (pointsA < 0 || pointsB < 0) return 0;
  const int64_t high = pointsA > pointsB ? pointsA : pointsB;
  const int64_t low = pointsA > pointsB ? pointsB : pointsA;
  // A level score also lands on 2 here, so each branch that returns this value must deal with
  // equal points first.
  const int winner = pointsA > pointsB ? 1 : 2;
  switch (gameKind) {
    case kLiveKindTo11:
      if (high == low || high <= 10) return 3;
      // Has to precede the next test, which accepts any score with a high of 11 as won.
      if (high == 11 && low == 10) return 3;
      if (high == 11 || high == low + 2) return winner;
      if (high < low + 2) return 3;
      return 0;
    case kLiveKindDecidingTo6:
      if (high > 6) return 0;
      if (pointsA == 6 && pointsB == 6) return 0;
      if (pointsA == 6) return 1;
      if (pointsB == 6) return 2;
      return 3;
    case kLiveKindByFlag:
      if (!IsFlagRaised()) return 3;
      if (pointsA == pointsB) return 0;
      return winner;
    default:
      return 0;
  }
}

int CSetScore::Compare() const {
  if (pointsA > pointsB) return 1;
  if (pointsB > pointsA) return 2;
  return 0;
}

// To 11, the parity changes every two points: totals 0 and 1 give 0, 2 and 3 give 1, 4 gives 0
// again. Once a side passes 10 it changes at every point: 10-10 gives 0, 11-10 gives 1, 11-11
// gives 0.
int CSetScore::ServeParity(int gameKind) const {
  const int64_t sum = int64_t{pointsA} + pointsB;
  switch (gameKind) {
    case kLiveKindTo11:
      if (pointsA <= 10 && pointsB <= 10) return ((sum / 2) % 2) != 0 ? 1 : 0;
      return (sum % 2) != 0 ? 1 : 0;
    case kLiveKindDecidingTo6:
      return (sum % 2) != 0 ? 1 : 0;
    case kLiveKindByFlag:
      return (flags & kLastPointB) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

// The last scorer is left out, so two games with equal points and equal raised state match however
// the points were made.
bool CSetScore::operator==(const CSetScore& other) const {
  return pointsA == other.pointsA && pointsB == other.pointsB &&
         IsFlagRaised() == other.IsFlagRaised();
}

// Points may only grow, and a raised flag freezes the score: 5-3 can become 5-4 but not 4-4, and
// once flagged only a flagged 5-3 can follow.
bool CSetScore::CanFollow(const CSetScore& later) const {
  if (IsFlagRaised()) {
    return later.IsFlagRaised() && later.pointsA == pointsA && later.pointsB == pointsB;
  }
  return later.pointsA >= pointsA && later.pointsB >= pointsB;
}

void CLiveScoreState::Reset() {
  games.clear();
  gamesWon[0] = gamesWon[1] = 0;
  cards[0] = cards[1] = 0;
  timeouts[0] = timeouts[1] = 0;
  pointsPlayed = 0;
  initialEnds = 0;
  firstServer = 0;
  server = 0;
  active = false;
  ends = 0;
  warmUp = false;
  hasEvents = false;
  gameUnderWay = false;
  decidingTo6 = false;
  gamesByFlag = false;
  lastEvent = 0;
  pendingGameWinner = -1;
  result = -1;
  status = -1;
  rallyPlayers[0] = rallyPlayers[1] = -1;
  receiversSwapped = false;
  matchWinner = -1;
  lastCharacter = 0;
}

std::string CLiveScoreState::GetGamesText() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d-%d", gamesWon[0], gamesWon[1]);
  std::string text = buffer;
  if (result == kLiveInProgress) text += " (P)";
  return text;
}

std::string CLiveScoreState::GetScoreText() const {
  std::string text = "LS: ";
  for (size_t i = 0; i < games.size(); ++i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d-%d", games[i].pointsA, games[i].pointsB);
    if (i > 0) text += ", ";
    text += buffer;
  }
  return text;
}

// The count doubles as the index of the game being tested, which picks its kind. Counting stops at
// the first undecided game: 11-5, 8-11, 3-2 gives 2.
int CountDecidedGames(const CLiveScoreState& state, const CLiveScoreFormat& format) {
  int count = 0;
  for (const CSetScore& game : state.games) {
    if (game.Winner(format.GameKindAt(count)) == 0) break;
    ++count;
  }
  return count;
}

// Inputs are reduced to their lowest bit because they index m_player. The exclusive or picks the
// first receiver: side 0 with server 1 and choice 0 gives receiver 1, and choice 1 gives receiver
// 0.
void CDoubMatchService::Start(int servingSide, int firstServer, int receiverChoice) {
  m_servingSide = servingSide & 1;
  m_firstServer = firstServer & 1;
  m_receiverChoice = receiverChoice & 1;
  m_player[m_servingSide] = m_firstServer;
  m_player[1 - m_servingSide] = m_servingSide ^ m_firstServer ^ m_receiverChoice;
}

// The receiver becomes the server, and the side that just served turns to its other player to
// receive. From side 0 with both players at 0, the servers are side 1 player 0, side 0 player 1,
// side 1 player 1, then side 0 player 0, so four calls restore the start.
void CDoubMatchService::SwitchServer() {
  m_servingSide = 1 - m_servingSide;
  m_player[1 - m_servingSide] ^= 1;
}

void CDoubMatchService::SwapSidePlayer() { m_player[1 - m_servingSide] ^= 1; }

// The switch comes first so that the swap acts on the new receiving side. With both set, the two
// flips cancel and only the serving side changes.
void CDoubMatchService::Push(bool switchServer, bool swapReceivers) {
  if (switchServer) SwitchServer();
  if (swapReceivers) SwapSidePlayer();
}

}  // namespace qorn
