/*
 * Inspects and steers the windows of an X screen over plain Xlib, apart from the toolkit's own
 * connection. A function that touches the screen opens a Connection, gives up with an empty, zero
 * or false result if there is no display, and closes it on return, so nothing is kept between
 * calls. Whether the root window names a check window decides the path: requests go to the root as
 * client messages for the window manager, or straight to the window when there is none. A true
 * result means the request went out, not that it took effect, so a caller has to read the windows
 * again with TopWindowsOf to see the outcome.
 */
#include "support/ui/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/artifacts.h"

namespace test {

namespace {

// Ignores the errors of windows that go away while they are read (the default handler would end
// the process).
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A connection to the X server of DISPLAY, closed with the object; meanwhile the errors of
// vanished windows are ignored (the toolkit's own handler is put back afterwards).
class Connection {
 public:
  // The error handler belongs to the whole process, not to this display, so the one it replaces is
  // kept. Objects that overlap in time must be destroyed in reverse order to restore it correctly.
  // The display may be null here: check get() before calling anything else.
  Connection() : display_(XOpenDisplay(nullptr)), previous_(XSetErrorHandler(IgnoreErrors)) {}
  // The display closes before the handler is put back, because closing flushes outstanding
  // requests and their errors may still arrive then.
  ~Connection() {
    if (display_ != nullptr) XCloseDisplay(display_);
    XSetErrorHandler(previous_);
  }
  // A copy would close the same display twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* get() const { return display_; }
  Window Root() const { return DefaultRootWindow(display_); }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

  // The 32-bit items of a property (longs, as Xlib hands them), empty when it is missing.
  std::vector<long> Longs(Window window, const char* name, Atom type) const {
    std::vector<long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 4096 32-bit units (16384 bytes) from the start of the property; anything
    // beyond that is left out. A property of another type than asked yields no items, so it looks
    // the same as a missing one.
    if (XGetWindowProperty(display_, window, Intern(name), 0, 4096, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
      if (format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
      }
      XFree(data);
    }
    return values;
  }

  std::string Text(Window window, const char* name) const {
    std::string text;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Any type is accepted because titles come as UTF8_STRING or as STRING; the 8-bit format is
    // what marks the data as text.
    if (XGetWindowProperty(display_, window, Intern(name), 0, 4096, False, AnyPropertyType,
                           &actualType, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    return text;
  }

  // The window manager's check window, 0 when none manages the screen.
  Window CheckWindow() const {
    const std::vector<long> check = Longs(Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return check.empty() ? 0 : static_cast<Window>(check[0]);
  }

  // A message to the root window, as pagers send their requests to the window manager.
  bool SendToRoot(Window window, const char* type, const std::vector<long>& data) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(type);
    event.xclient.format = 32;
    // A 32-bit client message holds five longs. Shorter data leaves the rest zero from the
    // initialiser, longer data is cut.
    for (size_t i = 0; i < data.size() && i < 5; ++i) event.xclient.data.l[i] = data[i];
    const bool sent = XSendEvent(display_, Root(), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    // Waits until the server has processed the event, since the caller's connection closes right
    // afterwards.
    XSync(display_, False);
    return sent;
  }

 private:
  Display* display_;
  XErrorHandler previous_;
};

// False means the window vanished during the reading; out may then be partly filled and must be
// dropped.
bool ReadWindow(const Connection& x, Window window, ScreenWindow* out) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x.get(), window, &attributes) == 0) return false;
  out->id = window;
  out->viewable = attributes.map_state == IsViewable;
  out->width = attributes.width;
  out->height = attributes.height;
  Window child = 0;
  // The attributes give a position relative to the parent, which is the frame once a window
  // manager has reparented the window. Translating the point (0, 0) gives the client area's place
  // on the root instead.
  if (!XTranslateCoordinates(x.get(), window, x.Root(), 0, 0, &out->x, &out->y, &child))
    return false;
  out->title = x.Text(window, "_NET_WM_NAME");
  if (out->title.empty()) out->title = x.Text(window, "WM_NAME");
  Window owner = 0;
  if (XGetTransientForHint(x.get(), window, &owner)) out->transientFor = owner;
  const std::vector<long> opaque = x.Longs(window, "_NET_WM_OPAQUE_REGION", XA_CARDINAL);
  // A region is a list of x, y, width, height: {0, 0, 800, 600} gives a laid-out size of 800 x
  // 600.
  if (opaque.size() >= 4) {
    out->laidOutWidth = static_cast<int>(opaque[2]);
    out->laidOutHeight = static_cast<int>(opaque[3]);
  }
  const std::vector<long> state = x.Longs(window, "_NET_WM_STATE", XA_ATOM);
  const auto has = [&](const char* name) {
    return std::find(state.begin(), state.end(), static_cast<long>(x.Intern(name))) != state.end();
  };
  out->maximized = has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
  const std::vector<long> extents = x.Longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  // The order is left, right, top, bottom. With {1, 1, 20, 5} and a client area at (101, 120),
  // FrameX and FrameY give (100, 100).
  out->framed = extents.size() == 4;
  if (out->framed) {
    out->left = static_cast<int>(extents[0]);
    out->right = static_cast<int>(extents[1]);
    out->top = static_cast<int>(extents[2]);
    out->bottom = static_cast<int>(extents[3]);
  }
  return true;
}

}  // namespace

std::string WindowManagerAsked() {
  const char* asked = std::getenv("QORN_TEST_WINDOW_MANAGER");
  return asked != nullptr ? asked : "";
}

std::string RunningWindowManager() {
  Connection x;
  if (x.get() == nullptr) return std::string();
  const Window check = x.CheckWindow();
  if (check == 0) return std::string();
  const std::string name = x.Text(check, "_NET_WM_NAME");
  // The placeholder keeps an empty result meaning only that no window manager runs.
  return name.empty() ? std::string("unnamed") : name;
}

std::vector<ScreenWindow> TopWindowsOf(pid_t pid) {
  std::vector<ScreenWindow> windows;
  Connection x;
  if (x.get() == nullptr) return windows;
  // The window manager lists the windows it manages; without one they are the root's children.
  std::vector<Window> candidates;
  if (x.CheckWindow() != 0) {
    for (long id : x.Longs(x.Root(), "_NET_CLIENT_LIST", XA_WINDOW))
      candidates.push_back(static_cast<Window>(id));
  } else {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x.get(), x.Root(), &root, &parent, &children, &count) != 0 &&
        children != nullptr) {
      candidates.assign(children, children + count);
      XFree(children);
    }
  }
  for (Window window : candidates) {
    const std::vector<long> owner = x.Longs(window, "_NET_WM_PID", XA_CARDINAL);
    // Windows that do not state their process are passed over.
    if (owner.empty() || owner[0] != pid) continue;
    ScreenWindow read;
    if (ReadWindow(x, window, &read) && read.viewable) windows.push_back(read);
  }
  return windows;
}

void WorkArea(int* x, int* y, int* width, int* height) {
  *x = *y = *width = *height = 0;
  Connection c;
  if (c.get() == nullptr) return;
  const std::vector<long> area = c.Longs(c.Root(), "_NET_WORKAREA", XA_CARDINAL);
  // The property holds four values for each desktop; the first desktop's are used.
  if (c.CheckWindow() != 0 && area.size() >= 4) {
    *x = static_cast<int>(area[0]);
    *y = static_cast<int>(area[1]);
    *width = static_cast<int>(area[2]);
    *height = static_cast<int>(area[3]);
  } else {
    *width = DisplayWidth(c.get(), DefaultScreen(c.get()));
    *height = DisplayHeight(c.get(), DefaultScreen(c.get()));
  }
}

bool AskToMoveWindow(unsigned long window, int x, int y, int width, int height) {
  Connection c;
  if (c.get() == nullptr) return false;
  // Without a window manager nobody would answer a message to the root, so the window is
  // configured directly.
  if (c.CheckWindow() == 0) {
    XMoveResizeWindow(c.get(), window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XSync(c.get(), False);
    return true;
  }
  // The window's own gravity, x, y, width and height given, asked by a pager (source 2).
  const long flags = 0 | (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) | (2L << 12);
  return c.SendToRoot(window, "_NET_MOVERESIZE_WINDOW", {flags, x, y, width, height});
}

bool ConfigureWindowItself(unsigned long window, int x, int y, int width, int height) {
  Connection c;
  if (c.get() == nullptr) return false;
  XMoveResizeWindow(c.get(), window, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(c.get(), False);
  return true;
}

bool AskToMaximizeWindow(unsigned long window, bool maximize) {
  Connection c;
  // The null test must come first, as CheckWindow uses the display.
  if (c.get() == nullptr || c.CheckWindow() == 0) return false;
  // Add (1) or remove (0) both states, asked by a direct action of the person (source 2).
  return c.SendToRoot(
      window, "_NET_WM_STATE",
      {maximize ? 1L : 0L, static_cast<long>(c.Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
       static_cast<long>(c.Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), 2});
}

bool AskToCloseWindow(unsigned long window) {
  Connection c;
  if (c.get() == nullptr) return false;
  if (c.CheckWindow() != 0) return c.SendToRoot(window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = c.Intern("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(c.Intern("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  const bool sent = XSendEvent(c.get(), window, False, NoEventMask, &event) != 0;
  XSync(c.get(), False);
  return sent;
}

std::string SaveScreenPicture(const std::string& name) {
  Connection c;
  if (c.get() == nullptr) return std::string();
  const int screen = DefaultScreen(c.get());
  const int width = DisplayWidth(c.get(), screen);
  const int height = DisplayHeight(c.get(), screen);
  XImage* shot = XGetImage(c.get(), c.Root(), 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (shot == nullptr) return std::string();
  wxImage image(width, height, false);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(shot, column, row);
      // The shifts expect eight bits a channel with red highest: pixel 0x336699 becomes 0x33,
      // 0x66, 0x99.
      image.SetRGB(column, row, (pixel & shot->red_mask) >> 16, (pixel & shot->green_mask) >> 8,
                   pixel & shot->blue_mask);
    }
  }
  XDestroyImage(shot);
  // The handler is registered once per process; wxImage takes ownership of it.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  const std::string path = (std::filesystem::path(ArtifactsFolder()) / (name + ".png")).string();
  return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG) ? path : std::string();
}

}  // namespace test
