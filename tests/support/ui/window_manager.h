// The screen as a window manager shows it, for the window tests that run the program under a real
// one (tests/support/under_window_manager.sh starts Xvfb and openbox and sets
// QORN_TEST_WINDOW_MANAGER): which window manager runs, the top-level windows of a process with
// the place the window manager gave their frames, the requests a pager or a person makes of the
// window manager (move, close: what `wmctrl -e` and `wmctrl -c` send), and a picture of the whole
// screen. Without a window manager the same calls act on the windows themselves, so that one test
// can run both ways. They talk to the X server named by DISPLAY over a connection of their own.
#pragma once

#include <gtest/gtest.h>
#include <strings.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

// The window manager the test was started under (QORN_TEST_WINDOW_MANAGER), empty when none.
std::string WindowManagerAsked();
// The name the running window manager gives itself (its check window's _NET_WM_NAME, such as
// "Openbox"), empty when none manages the screen.
std::string RunningWindowManager();

// A top-level window on the screen: its own (client) rectangle on the root window and the frame
// the window manager draws around it (0 without a window manager).
struct ScreenWindow {
  unsigned long id = 0;
  std::string title;
  // The window it belongs to (WM_TRANSIENT_FOR: a dialog's owner), 0 when none.
  unsigned long transientFor = 0;
  bool viewable = false;
  int x = 0, y = 0, width = 0, height = 0;
  // _NET_FRAME_EXTENTS; framed is false while the window manager has not set them.
  int left = 0, right = 0, top = 0, bottom = 0;
  bool framed = false;
  // The size the program last laid the window out at (the first rectangle of
  // _NET_WM_OPAQUE_REGION, which the toolkit sets as it lays the window out), 0 when unknown: a
  // move or resize has reached the program once it shows here.
  int laidOutWidth = 0, laidOutHeight = 0;
  // Maximised both ways (_NET_WM_STATE), as the window manager says.
  bool maximized = false;
  // The frame's rectangle: what the person sees, and what the program stores.
  int FrameX() const { return x - left; }
  int FrameY() const { return y - top; }
  int FrameWidth() const { return width + left + right; }
  int FrameHeight() const { return height + top + bottom; }
};

// The top-level windows of the process (by _NET_WM_PID) that are mapped, as they are now.
std::vector<ScreenWindow> TopWindowsOf(pid_t pid);
// The area windows are placed in: the window manager's work area (_NET_WORKAREA), else the screen.
void WorkArea(int* x, int* y, int* width, int* height);

// Asks for the window to be moved and resized (the size of its own area, without the frame), as
// `wmctrl -e 0,x,y,width,height` does; without a window manager the window is configured directly.
bool AskToMoveWindow(unsigned long window, int x, int y, int width, int height);
// Moves and resizes the window at the X server itself (its own area, without the frame), as a
// window manager that redirects nothing does when it gives a window a size (the stand-in window
// managers of tests/support/tools): the program learns of it as of any window manager's.
bool ConfigureWindowItself(unsigned long window, int x, int y, int width, int height);
// Asks for the window to be maximised, or restored from maximised, as the title bar's maximise
// and restore buttons do (`wmctrl -b add|remove,maximized_vert,maximized_horz`); false without a
// window manager.
bool AskToMaximizeWindow(unsigned long window, bool maximize);
// Asks for the window to be closed, as `wmctrl -c` (or its frame's close button) does; without a
// window manager the window gets the close message a window manager would send.
bool AskToCloseWindow(unsigned long window);

// Saves the whole screen as <artifacts>/<name>.png; the file's path, or empty when it failed.
std::string SaveScreenPicture(const std::string& name);

}  // namespace test

// In a test that needs a real window manager: skips the test when it was not started under one
// (the ordinary runs on the shared Xvfb), fails it when it was but none manages the screen.
#define QORN_REQUIRE_WINDOW_MANAGER()                                                       \
  do {                                                                                      \
    const std::string qornAsked = ::test::WindowManagerAsked();                             \
    if (qornAsked.empty())                                                                  \
      GTEST_SKIP() << "runs under a window manager: tests/support/under_window_manager.sh"; \
    const std::string qornRunning = ::test::RunningWindowManager();                         \
    ASSERT_FALSE(qornRunning.empty()) << "no window manager manages the screen";            \
    ASSERT_TRUE(strcasecmp(qornRunning.c_str(), qornAsked.c_str()) == 0)                    \
        << qornRunning << " runs, " << qornAsked << " was asked for";                       \
  } while (false)

// In a test that needs the screen without a window manager: skips it under one.
#define QORN_REQUIRE_NO_WINDOW_MANAGER()                                                  \
  do {                                                                                    \
    if (!::test::WindowManagerAsked().empty() || !::test::RunningWindowManager().empty()) \
      GTEST_SKIP() << "runs without a window manager";                                    \
  } while (false)
