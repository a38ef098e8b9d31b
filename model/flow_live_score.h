// The live score of a match as the publication stream reads it: a compact live-score text decoded
// and replayed into the sets of a flow unit. The stream sits below the model and takes this
// parser through its hook.
#pragma once

#include <string>

#include "stream/flow_match.h"

namespace qorn {

// False when the text does not decode; otherwise the replay's result, the games to win, the
// games played (a trailing game without points is not counted; at most 7) with their points and
// winners by the game kind of each.
bool ParseFlowLiveScore(const std::string& text, CFlowLiveScoreReplay* out);

// Hands ParseFlowLiveScore to the stream (SetFlowLiveScoreParser).
void InstallFlowLiveScoreParser();

}  // namespace qorn
