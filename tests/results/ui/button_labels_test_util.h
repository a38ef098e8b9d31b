// What the buttons of a result dialog say, as the person reads them: each button shown has a
// label or a picture, no label is one of the toolkit's English words, and each button is at least
// as wide as the toolkit needs to draw its label with the button's own margins (a narrower one
// is drawn blank).
#pragma once

#include <gtest/gtest.h>
#include <wx/anybutton.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "support/ui/test_gtk_calls.h"
#include "ui/wx_text.h"

namespace qorn::test {

// The least width the toolkit (GTK) draws the button's content in, its margins included; -1 where
// it cannot be asked.
inline int LeastButtonWidth(wxAnyButton* button) {
  const auto preferred = ::test::TestGtk().gtk_widget_get_preferred_width;
  if (preferred == nullptr || button->GetHandle() == nullptr) return -1;
  int least = 0;
  int natural = 0;
  preferred(button->GetHandle(), &least, &natural);
  return least;
}

inline void CollectButtons(wxWindow* window, std::vector<wxAnyButton*>& buttons) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* button = dynamic_cast<wxAnyButton*>(child)) buttons.push_back(button);
    CollectButtons(child, buttons);
  }
}

// The buttons of a dialog on the screen (walked while it is shown); `what` names the dialog in
// the failures. Returns how many buttons were looked at.
inline int ExpectButtonsSayWhatTheyDo(wxWindow* dialog, const std::string& what) {
  static const char* const kEnglish[] = {"Cancel", "Close", "Apply", "Help"};
  std::vector<wxAnyButton*> buttons;
  CollectButtons(dialog, buttons);
  int looked = 0;
  for (wxAnyButton* button : buttons) {
    if (!button->IsShownOnScreen()) continue;
    ++looked;
    const std::string label = FromWx(button->GetLabelText());
    const std::string where = what + ", button " + std::to_string(button->GetId());
    EXPECT_TRUE(!label.empty() || button->GetBitmap().IsOk()) << where << " says nothing";
    for (const char* english : kEnglish) EXPECT_NE(label, english) << where;
    const int least = LeastButtonWidth(button);
    EXPECT_GE(button->GetSize().GetWidth(), least)
        << where << " \"" << label << "\" is drawn cut or blank: " << button->GetSize().GetWidth()
        << " pixels wide, its content needs " << least;
  }
  return looked;
}

}  // namespace qorn::test
