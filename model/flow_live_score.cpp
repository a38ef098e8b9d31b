/*
 * Decodes a compact live-score text, replays it into a state and copies the games into the fixed
 * arrays of the stream's result, which is written only after decoding has succeeded.
 */
#include "model/flow_live_score.h"

#include <algorithm>

#include "model/live_score.h"

namespace qorn {

bool ParseFlowLiveScore(const std::string& text, CFlowLiveScoreReplay* out) {
  CLiveScore score;
  if (score.DecodeCompact(text) < 1) return false;
  CLiveScoreState state;
  *out = CFlowLiveScoreReplay();
  out->result = score.Replay(state);
  out->setsToWin = score.GetGamesToWin();
  const CLiveScoreFormat format = score.GetFormat();
  size_t games = state.games.size();
  if (games > 0 && state.games.back().pointsA == 0 && state.games.back().pointsB == 0) --games;
  const int played = static_cast<int>(std::min<size_t>(games, kFlowMaxSets));
  out->setsPlayed = played;
  for (int i = 0; i < played; ++i) {
    const CSetScore& game = state.games[static_cast<size_t>(i)];
    out->points[0][i] = game.pointsA;
    out->points[1][i] = game.pointsB;
    // Shifted down by one, so 1 and 2 become 0 and 1, the first indexes of points.
    out->setWinner[i] = game.Winner(format.GameKindAt(i)) - 1;
  }
  return true;
}

void InstallFlowLiveScoreParser() { SetFlowLiveScoreParser(&ParseFlowLiveScore); }

}  // namespace qorn
