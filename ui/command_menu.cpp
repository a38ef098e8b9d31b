/*
 * Builds a popup menu from number and text pairs and maps the pick back, so 57607 travels as
 * window id 27607.
 */
#include "ui/command_menu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "ui/command_ids.h"
#include "ui/wx_text.h"

namespace qorn {

std::unique_ptr<wxMenu> MakeCommandMenu(const std::vector<std::pair<int, std::string>>& items) {
  auto menu = std::make_unique<wxMenu>();
  for (const auto& [id, text] : items) {
    if (id == 0) {
      menu->AppendSeparator();
    } else {
      menu->Append(ToWindowId(id), ToWx(text));
    }
  }
  return menu;
}

int ShowCommandMenu(wxWindow* window, const std::vector<std::pair<int, std::string>>& items) {
  std::unique_ptr<wxMenu> menu = MakeCommandMenu(items);
  const int chosen = window->GetPopupMenuSelectionFromUser(*menu);
  // Without this test the shift would turn wxID_NONE into a nonzero command number.
  return chosen == wxID_NONE ? 0 : ToCommandId(chosen);
}

}  // namespace qorn
