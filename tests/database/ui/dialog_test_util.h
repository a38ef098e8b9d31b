// Helpers of the entry dialogs' window tests: finding a control, reading a list cell, pressing a
// button the way the person does.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <string>

#include "support/ui/window_picture.h"
#include "ui/wx_text.h"

namespace qorn::test {

template <typename T>
T* Control(wxWindow* dialog, int id) {
  T* control = dynamic_cast<T*>(dialog->FindWindow(id));
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

inline std::string ListCell(wxListCtrl* list, int row, int column) {
  return FromWx(list->GetItemText(row, column));
}

inline void Click(wxWindow* dialog, int id) {
  wxWindow* button = dialog->FindWindow(id);
  ASSERT_NE(button, nullptr) << "button " << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

inline void RunPendingEvents() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

// Shows the dialog modeless (its values transferred), saves its picture under the test artifacts
// and hides it again, ready for ShowModal.
inline std::string Picture(wxWindow* window, const std::string& name) {
  window->Show();
  const std::string path = ::test::SaveWindowPicture(window, name);
  window->Hide();
  return path;
}

}  // namespace qorn::test
