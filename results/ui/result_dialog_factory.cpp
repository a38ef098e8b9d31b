// The factory of the result dialogs (CMatchBase::CreateResultDialog): it knows every dialog, so it
// stands above them, apart from the interface they share.
#include <wx/app.h>

#include <memory>

#include "model/match.h"
#include "model/refertino.h"
#include "model/tournament.h"
#include "results/ui/match_base.h"
#include "results/ui/match_new.h"
#include "results/ui/team_match.h"

namespace qorn {

std::unique_ptr<CMatchBase> CMatchBase::CreateResultDialog(CTMatch* match, CTournament* format) {
  if (match == nullptr) return nullptr;
  wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  std::unique_ptr<CMatchBase> dialog;
  if (match->GetTeamFormatCode() != 0) {
    dialog = std::make_unique<CMatchNewSQ>(parent);
  } else {
    dialog = std::make_unique<CMatchNew>(parent);
  }
  if (format != nullptr) {
    CMatchPosition position;
    format->DescribeMatchPosition(match, &position);
    dialog->SetCaption(GetRoundCode(position));
  }
  return dialog;
}

}  // namespace qorn
