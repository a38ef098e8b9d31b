// A context menu of program commands: items (command number and text; number 0 is a separator)
// shown at the mouse over a window; the command chosen, or 0 when the menu was closed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class wxMenu;
class wxWindow;

namespace qorn {

int ShowCommandMenu(wxWindow* window, const std::vector<std::pair<int, std::string>>& items);
// The menu ShowCommandMenu shows: its items carry the commands' window ids.
std::unique_ptr<wxMenu> MakeCommandMenu(const std::vector<std::pair<int, std::string>>& items);

}  // namespace qorn
