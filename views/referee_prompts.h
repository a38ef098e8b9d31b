// The two referee prompts that the group view and the Top X view share: the referee of a whole
// group or stage ("Arbitro unico") and the player who referees one of its matches
// ("Impostazione ID arbitro"). Both ask through the current prompter and say their refusals.
#pragma once

#include <functional>

namespace qorn {

class CGroupedMatches;
class CTMatch;

enum class RefereePromptResult { kCancelled, kRefused, kSet };

// Asks the group referee's name, filled with the current one. Once a name is typed, marked is
// called before the name is set (a refused name has still marked the document); an empty name
// removes the referee. A name the group refuses says "Nome non valido".
RefereePromptResult PromptGroupReferee(CGroupedMatches& group, const std::function<void()>& marked);

// Asks the number of the player who referees the match (filled with the current one). Refusals
// say why: one of the match's players, a number outside 1 .. the group's player count, or any
// other failure, including a group that answers success but keeps no referee number.
RefereePromptResult PromptMatchReferee(CGroupedMatches& group, CTMatch& match);

}  // namespace qorn
