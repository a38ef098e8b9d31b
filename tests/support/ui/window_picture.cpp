#include "support/ui/window_picture.h"

#include <wx/image.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <filesystem>
#include <system_error>

#include "support/ui/test_gtk_calls.h"
#include "support/wait.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// The window is drawn by the toolkit itself into an image (GTK draws a widget and its children
// onto any cairo surface), so the picture does not depend on what the X server shows: windows
// that overlap or are not yet exposed come out whole.

constexpr int kCairoFormatRgb24 = 1;  // CAIRO_FORMAT_RGB24

// Null where a call needed is missing; gtk_container_check_resize (which lays out at once a
// window whose size was asked for again, a label changed) may be.
const ::test::TestGtkCalls* Api() {
  const ::test::TestGtkCalls& gtk = ::test::TestGtk();
  const bool found = gtk.cairo_image_surface_create && gtk.cairo_create && gtk.cairo_destroy &&
                     gtk.cairo_surface_destroy && gtk.cairo_surface_write_to_png &&
                     gtk.gtk_widget_draw && gtk.gtk_widget_get_allocated_width &&
                     gtk.gtk_widget_get_allocated_height;
  return found ? &gtk : nullptr;
}

// Draws the widget into an image of its size and writes it as a PNG file.
std::string DrawToPicture(const ::test::TestGtkCalls& api, void* widget, const std::string& name) {
  const int width = api.gtk_widget_get_allocated_width(widget);
  const int height = api.gtk_widget_get_allocated_height(widget);
  if (width <= 1 || height <= 1) return std::string();
  void* surface = api.cairo_image_surface_create(kCairoFormatRgb24, width, height);
  void* cr = api.cairo_create(surface);
  api.gtk_widget_draw(widget, cr);
  api.cairo_destroy(cr);
  const std::string path = (fs::path(ArtifactsFolder()) / (name + ".png")).string();
  // 0: CAIRO_STATUS_SUCCESS.
  const bool written = api.cairo_surface_write_to_png(surface, path.c_str()) == 0;
  api.cairo_surface_destroy(surface);
  return written ? path : std::string();
}

}  // namespace

std::string SaveWindowPicture(wxWindow* window, const std::string& name) {
  const ::test::TestGtkCalls* loaded = Api();
  if (window == nullptr || loaded == nullptr) return std::string();
  const ::test::TestGtkCalls& api = *loaded;
  wxWindow* top = wxGetTopLevelParent(window);
  if (top == nullptr) top = window;
  if (!top->IsShown()) top->Show();
  top->Layout();
  // Let the toolkit map the window and give every child its size.
  void* widget = top->GetHandle();
  int yields = 0;
  qorn::test::WaitUntil(
      [&] {
        wxYield();
        return ++yields > 5 && api.gtk_widget_get_allocated_width(widget) > 1 &&
               api.gtk_widget_get_allocated_height(widget) > 1;
      },
      qorn::test::kHungTestDeadline);
  // Events handled while waiting may have changed a label: the toolkit draws only a window whose
  // layout is up to date.
  if (api.gtk_container_check_resize != nullptr && top->IsTopLevel())
    api.gtk_container_check_resize(top->GetHandle());
  return DrawToPicture(api, window->GetHandle(), name);
}

std::string SaveNativeWidgetPicture(void* gtkWidget, const std::string& name) {
  const ::test::TestGtkCalls* api = Api();
  if (gtkWidget == nullptr || api == nullptr) return std::string();
  return DrawToPicture(*api, gtkWidget, name);
}

wxColour PictureColourAt(const std::string& path, int x, int y) {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxImage image;
  wxLogNull quiet;
  if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return wxColour();
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return wxColour();
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace test
