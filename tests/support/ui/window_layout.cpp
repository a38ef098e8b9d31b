#include "support/ui/window_layout.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "support/ui/test_gtk_calls.h"
#include "support/wait.h"

namespace test {

namespace {

// The window and its parents below the top-level window have the sizes the program gave them.
bool LaidOutAsAsked(const ::test::TestGtkCalls& api, wxWindow* window) {
  for (wxWindow* w = window; w != nullptr && !w->IsTopLevel(); w = w->GetParent()) {
    const wxSize size = w->GetSize();
    if (api.gtk_widget_get_allocated_width(w->GetHandle()) != size.GetWidth() ||
        api.gtk_widget_get_allocated_height(w->GetHandle()) != size.GetHeight())
      return false;
  }
  return true;
}

}  // namespace

bool WaitForLayout(wxWindow* window) {
  const ::test::TestGtkCalls& api = ::test::TestGtk();
  if (window == nullptr || api.gdk_display_get_default == nullptr ||
      api.gdk_display_sync == nullptr || api.gtk_events_pending == nullptr ||
      api.gtk_widget_get_allocated_width == nullptr ||
      api.gtk_widget_get_allocated_height == nullptr)
    return false;
  void* display = api.gdk_display_get_default();
  return qorn::test::WaitUntil([&] {
    // What has come is handled and the windows laid out (which may send the server new
    // requests); then a round trip brings the server's answers to all of it.
    wxYield();
    api.gdk_display_sync(display);
    return api.gtk_events_pending() == 0 && LaidOutAsAsked(api, window);
  });
}

}  // namespace test
