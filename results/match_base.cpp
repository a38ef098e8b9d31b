/*
 * Creates the result dialog of a match, or none when there is no match or its team format code is
 * not 0.
 */
#include "results/match_base.h"

#include <wx/app.h>

#include "model/match.h"
#include "model/refertino.h"
#include "model/tournament.h"
#include "results/match_new.h"

namespace qorn {

std::unique_ptr<CMatchBase> CMatchBase::CreateResultDialog(CTMatch* match, CTournament* format) {
  if (match == nullptr) return nullptr;
  std::unique_ptr<CMatchBase> dialog;
  if (match->GetTeamFormatCode() != 0) {
    return nullptr;  // the team-match dialog joins here
  }
  dialog = std::make_unique<CMatchNew>(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
  // Without a format the position cannot be described, and the caption stays as constructed.
  if (format != nullptr) {
    CMatchPosition position;
    format->DescribeMatchPosition(match, &position);
    dialog->SetCaption(GetRoundCode(position));
  }
  return dialog;
}

}  // namespace qorn
