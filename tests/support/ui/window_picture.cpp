#include "support/ui/window_picture.h"

#include <dlfcn.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <filesystem>
#include <system_error>

#include "support/wait.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// The window is drawn by the toolkit itself into an image (GTK draws a widget and its children
// onto any cairo surface), so the picture does not depend on what the X server shows: windows
// that overlap or are not yet exposed come out whole. The few functions are looked up in the
// toolkit libraries the program already has loaded.
struct CairoApi {
  using SurfaceCreate = void* (*)(int, int, int);
  using Create = void* (*)(void*);
  using Destroy = void (*)(void*);
  using WritePng = int (*)(void*, const char*);
  using WidgetDraw = void (*)(void*, void*);
  using WidgetSize = int (*)(void*);
  using CheckResize = void (*)(void*);

  SurfaceCreate surfaceCreate = nullptr;
  Create create = nullptr;
  Destroy destroy = nullptr;
  Destroy surfaceDestroy = nullptr;
  WritePng writePng = nullptr;
  WidgetDraw widgetDraw = nullptr;
  WidgetSize width = nullptr;
  WidgetSize height = nullptr;
  // Optional: lays out at once a window whose size was asked for again (a label changed).
  CheckResize checkResize = nullptr;

  bool Load() {
    surfaceCreate =
        reinterpret_cast<SurfaceCreate>(dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
    create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "cairo_create"));
    destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_destroy"));
    surfaceDestroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
    writePng = reinterpret_cast<WritePng>(dlsym(RTLD_DEFAULT, "cairo_surface_write_to_png"));
    widgetDraw = reinterpret_cast<WidgetDraw>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    width = reinterpret_cast<WidgetSize>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    height = reinterpret_cast<WidgetSize>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    checkResize = reinterpret_cast<CheckResize>(dlsym(RTLD_DEFAULT, "gtk_container_check_resize"));
    return surfaceCreate && create && destroy && surfaceDestroy && writePng && widgetDraw &&
           width && height;
  }
};

constexpr int kCairoFormatRgb24 = 1;  // CAIRO_FORMAT_RGB24

const CairoApi* Api() {
  static CairoApi api;
  static const bool loaded = api.Load();
  return loaded ? &api : nullptr;
}

// Draws the widget into an image of its size and writes it as a PNG file.
std::string DrawToPicture(const CairoApi& api, void* widget, const std::string& name) {
  const int width = api.width(widget);
  const int height = api.height(widget);
  if (width <= 1 || height <= 1) return std::string();
  void* surface = api.surfaceCreate(kCairoFormatRgb24, width, height);
  void* cr = api.create(surface);
  api.widgetDraw(widget, cr);
  api.destroy(cr);
  const std::string path = (fs::path(ArtifactsFolder()) / (name + ".png")).string();
  const bool written = api.writePng(surface, path.c_str()) == 0;  // CAIRO_STATUS_SUCCESS
  api.surfaceDestroy(surface);
  return written ? path : std::string();
}

}  // namespace

std::string SaveWindowPicture(wxWindow* window, const std::string& name) {
  const CairoApi* loaded = Api();
  if (window == nullptr || loaded == nullptr) return std::string();
  const CairoApi& api = *loaded;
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
        return ++yields > 5 && api.width(widget) > 1 && api.height(widget) > 1;
      },
      qorn::test::kHungTestDeadline);
  // Events handled while waiting may have changed a label: the toolkit draws only a window whose
  // layout is up to date.
  if (api.checkResize != nullptr && top->IsTopLevel()) api.checkResize(top->GetHandle());
  return DrawToPicture(api, window->GetHandle(), name);
}

std::string SaveNativeWidgetPicture(void* gtkWidget, const std::string& name) {
  const CairoApi* api = Api();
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
