// A stand-in window manager for the window tests, one that tells a window its frame sizes late: it
// claims what the toolkit looks for before it waits for them (the check window,
// _NET_REQUEST_FRAME_EXTENTS among _NET_SUPPORTED) but never answers that request; a window gets
// _NET_FRAME_EXTENTS only once it shows, as from a window manager too busy to answer before the
// toolkit stops waiting and shows the window without them. It does then what a window manager
// does when it frames a shown window: the frame's corner stays where the window was, the window
// moves inside the frame (by the left and top sizes). Beyond that it keeps the list of the windows
// it manages (_NET_CLIENT_LIST) and closes a window when asked (_NET_CLOSE_WINDOW), which is what
// the tests' own requests need (tests/support/ui/window_manager.h). It draws nothing and
// redirects nothing: the programs place and size their windows themselves.
//
//   late_frame_sizes_wm     (on the X server of DISPLAY, until the server goes or it is ended)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The frame's sizes: left, right, top (the title bar), bottom; 25 pixels of height in all, as the
// frames of the window manager the tests otherwise run under.
constexpr long kExtents[4] = {2, 2, 21, 4};
// The name the check window gives (the tests compare it with QORN_TEST_WINDOW_MANAGER).
constexpr const char* kName = "late_frame_sizes_wm";

// A window that goes while it is handled is no error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class StandIn {
 public:
  explicit StandIn(Display* display) : display_(display), root_(DefaultRootWindow(display)) {}

  void Start() {
    XSelectInput(display_, root_, SubstructureNotifyMask);
    check_ = XCreateSimpleWindow(display_, root_, -100, -100, 1, 1, 0, 0, 0);
    SetWindows(check_, "_NET_SUPPORTING_WM_CHECK", {check_});
    const std::string name = kName;
    XChangeProperty(display_, check_, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                    static_cast<int>(name.size()));
    std::vector<long> supported;
    for (const char* hint :
         {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "_NET_CLIENT_LIST",
          "_NET_CLOSE_WINDOW", "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS"})
      supported.push_back(static_cast<long>(Intern(hint)));
    XChangeProperty(display_, root_, Intern("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported.data()),
                    static_cast<int>(supported.size()));
    PublishClients();
    // Last: whoever waits for a window manager finds this one ready.
    SetWindows(root_, "_NET_SUPPORTING_WM_CHECK", {check_});
    XSync(display_, False);
  }

  // Handles the server's events until the connection ends.
  void Run() {
    for (;;) {
      XEvent event{};
      XNextEvent(display_, &event);
      switch (event.type) {
        case MapNotify:
          if (event.xmap.event == root_ && !event.xmap.override_redirect) Shown(event.xmap.window);
          break;
        case UnmapNotify:
          if (event.xunmap.event == root_) Gone(event.xunmap.window, false);
          break;
        case DestroyNotify:
          if (event.xdestroywindow.event == root_) Gone(event.xdestroywindow.window, true);
          break;
        case ClientMessage:
          // _NET_REQUEST_FRAME_EXTENTS goes unanswered: the sizes come when the window shows.
          if (event.xclient.message_type == Intern("_NET_CLOSE_WINDOW"))
            AskToClose(event.xclient.window);
          break;
        default:
          break;
      }
    }
  }

 private:
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

  void SetWindows(Window on, const char* name, const std::vector<Window>& windows) {
    std::vector<long> ids(windows.begin(), windows.end());
    XChangeProperty(display_, on, Intern(name), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(ids.data()),
                    static_cast<int>(ids.size()));
  }

  void PublishClients() { SetWindows(root_, "_NET_CLIENT_LIST", clients_); }

  // A window just shown: listed and, the first time, framed. The sizes are told before the
  // window moves, as a window manager's are known once it frames the window.
  void Shown(Window window) {
    if (window == check_) return;
    if (std::find(clients_.begin(), clients_.end(), window) == clients_.end()) {
      clients_.push_back(window);
      PublishClients();
    }
    if (!framed_.insert(window).second) return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return;
    XChangeProperty(display_, window, Intern("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(kExtents), 4);
    XMoveWindow(display_, window, attributes.x + static_cast<int>(kExtents[0]),
                attributes.y + static_cast<int>(kExtents[2]));
    XFlush(display_);
  }

  void Gone(Window window, bool destroyed) {
    const auto it = std::find(clients_.begin(), clients_.end(), window);
    if (it != clients_.end()) {
      clients_.erase(it);
      PublishClients();
      XFlush(display_);
    }
    if (destroyed) framed_.erase(window);
  }

  // What the frame's close button does: the window's own close message.
  void AskToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Intern("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  Display* display_;
  Window root_;
  Window check_ = 0;
  // The managed windows, in the order they showed.
  std::vector<Window> clients_;
  // The windows that were given their frame sizes (and moved into their frame).
  std::set<Window> framed_;
};

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", kName);
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  StandIn standIn(display);
  standIn.Start();
  standIn.Run();
}
