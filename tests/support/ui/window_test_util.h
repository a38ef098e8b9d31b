// Helpers of the window tests: running the toolkit's pending work and answering the modal dialog
// that the next call opens.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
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

// Each text of a report list's column shows whole, as the toolkit's list draws it: the title
// within its header button's margins (5 pixels each side), and every row's text within its cell's
// (8 pixels in all; in the first column after the row's tick box with its 5-pixel margins each
// side, when the list has tick boxes, and after the row's small image and its 5-pixel gap). A
// text wider than that is drawn cut short with "...".
inline void ExpectFits(wxListCtrl* list, int column) {
  ASSERT_LT(column, list->GetColumnCount());
  const int width = list->GetColumnWidth(column);
  wxListItem title;
  title.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(list->GetColumn(column, title));
  EXPECT_LE(list->GetTextExtent(title.GetText()).GetWidth() + 10, width)
      << "the title \"" << FromWx(title.GetText()) << "\" of column " << column << " is cut";
  int imageWidth = 0;
  int imageHeight = 0;
  const wxImageList* images = list->GetImageList(wxIMAGE_LIST_SMALL);
  if (column == 0 && images != nullptr) images->GetSize(0, imageWidth, imageHeight);
  const int tickBox = column == 0 && list->HasCheckBoxes()
                          ? wxRendererNative::Get().GetCheckBoxSize(list).GetWidth() + 10
                          : 0;
  std::string firstCut;
  int cut = 0;
  for (long row = 0; row < list->GetItemCount(); ++row) {
    wxListItem cell;
    cell.SetId(row);
    cell.SetColumn(column);
    cell.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(cell));
    const int image = column == 0 && cell.GetImage() >= 0 ? imageWidth + 5 : 0;
    const int needed = list->GetTextExtent(cell.GetText()).GetWidth() + 8 + tickBox + image;
    if (needed <= width) continue;
    if (cut++ == 0) {
      firstCut = "\"" + FromWx(cell.GetText()) + "\" (row " + std::to_string(row) + ", " +
                 std::to_string(needed) + " pixels)";
    }
  }
  EXPECT_EQ(cut, 0) << cut << " texts of column " << column << " (" << width
                    << " pixels) are cut, the first " << firstCut;
}

// The columns from the first to `last` show whole in the list's window, scrolled to its left.
inline void ExpectColumnsShow(wxListCtrl* list, int last) {
  int right = 0;
  for (int c = 0; c <= last && c < list->GetColumnCount(); ++c) right += list->GetColumnWidth(c);
  EXPECT_LE(right, list->GetClientSize().GetWidth())
      << "columns 0 to " << last << " run past the list's window";
}

}  // namespace qorn::test
