// The windows behind the database pane's commands: the club dialog, the list of pairs formed
// elsewhere, and (as they join) the warnings dialog, the pair dialog, the placeholder choice and
// the player card of the entries side.
#pragma once

#include <memory>

#include "database/ui/database_commands.h"

class wxWindow;

namespace qorn {

class CQornDoc;

std::unique_ptr<CDatabaseCommandDialogs> MakePaneDialogs(wxWindow* parent, CQornDoc* doc);
// The walkers of the information commands (commitments, activity file) that the program has.
CPlayerInfoServices PlayerInfoServices();

}  // namespace qorn
