// Helpers of the window tests: running the toolkit's pending work and answering the modal dialog
// that the next call opens.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>

#include "ui/wx_text.h"

namespace qorn::test {

// Runs the events and idle handlers queued so far (what the event loop would do next).
inline void RunPending() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

// Runs fn on the modal dialog that the next call opens, from within its modal loop; a dialog that
// fn leaves open is cancelled.
inline void WhenModal(std::function<void(wxDialog*)> fn) {
  wxTheApp->CallAfter([fn] {
    wxDialog* modal = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<wxDialog*>(w);
      if (d != nullptr && d->IsModal()) modal = d;
    }
    ASSERT_NE(modal, nullptr) << "no dialog open";
    fn(modal);
    if (modal->IsModal()) modal->EndModal(wxID_CANCEL);
  });
}

// Runs fn on the dialog of type T when it is shown modally by what the caller does next, and sets
// *ran; a dialog the function leaves open is cancelled.
template <typename T>
void WhenModalOf(std::function<void(T*)> fn, bool* ran) {
  wxTheApp->CallAfter([fn, ran] {
    T* shown = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<T*>(w);
      if (d != nullptr && d->IsModal()) shown = d;
    }
    ASSERT_NE(shown, nullptr) << "the dialog is not open";
    *ran = true;
    fn(shown);
    if (shown->IsModal()) shown->EndModal(wxID_CANCEL);
  });
}

// Presses the button id of window through its event, failing when it is missing or disabled.
inline void PressEnabledButton(wxWindow* window, int id) {
  wxWindow* button = window->FindWindow(id);
  ASSERT_NE(button, nullptr) << "button " << id;
  ASSERT_TRUE(button->IsEnabled()) << "button " << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

// Sets the check box id of window as a click does: its value, then the event it sends.
inline void SetCheckBox(wxWindow* window, int id, bool on) {
  auto* box = dynamic_cast<wxCheckBox*>(window->FindWindow(id));
  ASSERT_NE(box, nullptr) << "check box " << id;
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, id);
  event.SetEventObject(box);
  event.SetInt(on ? 1 : 0);
  box->ProcessWindowEvent(event);
}

// The text of a list's cell.
inline std::string Cell(wxListCtrl* list, int row, int column) {
  return FromWx(list->GetItemText(row, column));
}

// The window fits a 1024 x 768 screen (below the desktop's panel).
inline void ExpectFits(wxWindow* window) {
  const wxSize size = window->GetSize();
  EXPECT_LE(size.x, 1024);
  EXPECT_LE(size.y, 740);
}

}  // namespace qorn::test
