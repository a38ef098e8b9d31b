/*
 * Asks for a referee, either as a free name for a whole group or as a player number for one match,
 * and hands the answer to the group, which accepts or refuses it. Both functions prefill the
 * request with the present value, stop quietly on cancel, call the group's setter and turn its
 * return code into a result, with a message on refusal. Nothing is kept here between calls.
 */
#include "views/referee_prompts.h"

#include <optional>
#include <string>

#include "engines/grouped_matches.h"
#include "foundation/leading_int.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr const char* kRefereeNameTitle = "Arbitro unico";
constexpr const char* kRefereeNameLabel = "Inserire il nome dell'arbitro";
constexpr const char* kBadNameText = "Nome non valido";
constexpr const char* kRefereeIdTitle = "Impostazione ID arbitro";
constexpr const char* kRefereeIdLabel = "Numero del giocatore che arbitra questo incontro";
constexpr const char* kRefereeRangeFormat = "Il numero deve essere compreso fra 1 e %d";
constexpr const char* kRefereePlaysText =
    "Non e' possibile inserire come arbitro uno dei giocatori di questo incontro";
constexpr const char* kOperationFailedText = "Impossibile eseguire l'operazione";

}  // namespace

RefereePromptResult PromptGroupReferee(CGroupedMatches& group,
                                       const std::function<void()>& marked) {
  std::string current;
  group.GetGroupReferee(&current);
  TextPromptRequest request;
  request.title = kRefereeNameTitle;
  request.label = kRefereeNameLabel;
  request.initialText = current;
  request.maxLength = kMaxGroupRefereeLength;
  const std::optional<std::string> typed = CurrentPrompter().PromptText(request);
  if (!typed) return RefereePromptResult::kCancelled;
  // The callback is optional: calling an empty std::function would throw.
  if (marked) marked();
  if (group.SetGroupReferee(*typed) >= 1) return RefereePromptResult::kSet;
  Say(kBadNameText, MessageKind::Warning);
  return RefereePromptResult::kRefused;
}

RefereePromptResult PromptMatchReferee(CGroupedMatches& group, CTMatch& match) {
  const int index = group.IndexOfMatch(&match);
  // A match that is not in this group ends as cancelled, with no prompt and no message.
  if (index < 0) return RefereePromptResult::kCancelled;
  TextPromptRequest request;
  request.title = kRefereeIdTitle;
  request.label = kRefereeIdLabel;
  // Positions count from 0 but are shown from 1: position 4 is offered as "5", and a typed 5
  // becomes 4 again below. A negative position means no referee, so the field starts empty.
  if (match.GetReferee() >= 0) request.initialText = StringFormat("%d", match.GetReferee() + 1);
  const std::optional<std::string> typed = CurrentPrompter().PromptText(request);
  if (!typed) return RefereePromptResult::kCancelled;
  const int position = ReadTypedNumber(*typed) - 1;
  int result = group.SetMatchReferee(index, position);
  // A stage that numbers no players of its own (a Top AB round) keeps no referee number.
  if (result == 1 && match.GetReferee() != position) result = -1;
  switch (result) {
    case 1:
      return RefereePromptResult::kSet;
    case 0:
      Say(kRefereePlaysText);
      break;
    case kRefereeOutOfRange:
      Say(StringFormat(kRefereeRangeFormat, group.GetPlayerCount()));
      break;
    default:
      Say(kOperationFailedText);
      break;
  }
  return RefereePromptResult::kRefused;
}

}  // namespace qorn
