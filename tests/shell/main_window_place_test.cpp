// The main window's place on the screen as a person meets it: the built "qorn" started from
// fresh settings (the splash, then the tip of the day over the main window), centred the first
// time; moved as a pager moves it (`wmctrl -e`), closed, started again where it was left, at the
// size it was left. Under a real window manager (openbox: tests/support/under_window_manager.sh,
// CTest entry qorn_shell_tests/window_manager) and on a screen without one. The screen is read
// from the X server, the frame the window manager draws included. Under the window manager also
// maximised, closed, opened maximised and restored with the title bar's button: back where it was
// before it was maximised, or at the first start's place when no usable rectangle was stored.
// Pictures main_window_place_<window manager>_first_start, _restart and
// _restored_after_maximised_start. Under a stand-in window manager that tells the frame's sizes
// only after the window shows (CTest entry qorn_shell_tests/late_frame_sizes): opened at the
// stored size at two starts in a row (pictures main_window_place_late_frame_sizes_first_start and
// _second_start); a frame made in the test's own process keeps a size the window manager gives it
// before it has taken the stored size back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/frame.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/scope_exit.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "program_run_util.h"
#include "shell/frame_placement.h"
#include "shell/main_window_test_util.h"
#include "startup_test_util.h"
#include "support/ui/window_manager.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"
#include "ui/window_placement.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

std::string DescribeScreenWindow(const ::test::ScreenWindow& w) {
  std::ostringstream text;
  text << "frame " << w.FrameX() << "," << w.FrameY() << " " << w.FrameWidth() << "x"
       << w.FrameHeight() << ", own area " << w.width << "x" << w.height << " (\"" << w.title
       << "\")";
  return text.str();
}

std::string SizeText(wxSize size) { return std::to_string(size.x) + "x" + std::to_string(size.y); }

class MainWindowPlaceTest : public test::StartupFolderTest {
 protected:
  void SetUp() override {
    StartupFolderTest::SetUp();
    env_.Set("XDG_RUNTIME_DIR", Path("runtime"));
    env_.Set("XDG_CACHE_HOME", Path("cache"));
    fs::create_directories(Path("runtime"));
    fs::create_directories(Path("cache"));
    test::WriteTextFile(Path("lsan.supp"), test::kLeakSuppressions);
    env_.Set("LSAN_OPTIONS", "suppressions=" + Path("lsan.supp"));
    env_.Set("LC_ALL", "C.UTF-8");
    // Fresh settings (the splash and the tip of the day show), but for the reminder of the
    // database's age, which has nothing to do with the window.
    WriteProfileInt("Settings", "LastDBUpdateWarning", 0x7FFF0000);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    StartupFolderTest::TearDown();
  }

  // Starts the program and waits until its main window shows with the tip of the day over it.
  void Start() {
    const fs::path program = test::BuildTree() / "bin" / "qorn";
    ASSERT_TRUE(fs::exists(program)) << program << " is missing: build the target qorn first";
    std::string error;
    pid_ = StartProgram({program.string()}, &error);
    ASSERT_GT(pid_, 0) << error;
    const bool managed = !::test::RunningWindowManager().empty();
    ASSERT_TRUE(test::WaitUntil([&] {
      tip_ = main_ = ::test::ScreenWindow();
      const std::vector<::test::ScreenWindow> windows = ::test::TopWindowsOf(pid_);
      for (const ::test::ScreenWindow& w : windows)
        if (w.transientFor != 0) tip_ = w;
      for (const ::test::ScreenWindow& w : windows)
        if (tip_.id != 0 && w.id == tip_.transientFor) main_ = w;
      // Both laid out at their size. (A picture may still show, inside a window just shown, what
      // lay there before the program drew it: the server keeps no copy of a window's inside.)
      return main_.id != 0 && (!managed || (main_.framed && tip_.framed)) &&
             main_.laidOutWidth == main_.width && tip_.laidOutWidth == tip_.width;
    })) << "the main window and the tip of the day did not show";
  }

  // Waits until the main window's frame lies at the place, its own area of the size, and the
  // program has laid the window out at that size (so that it stores that size when it closes);
  // main_ holds what the window shows then (on failure, what it showed last).
  bool WaitForMainWindow(int x, int y, int width, int height) {
    return test::WaitUntil([&] {
      for (const ::test::ScreenWindow& w : ::test::TopWindowsOf(pid_)) {
        if (w.id != main_.id) continue;
        main_ = w;
        return w.FrameX() == x && w.FrameY() == y && w.width == width && w.height == height &&
               w.laidOutWidth == width && w.laidOutHeight == height;
      }
      return false;
    });
  }

  // Closes the tip of the day, then the main window (nothing to save: no question); the program
  // ends with code 0.
  void CloseAll() {
    ASSERT_NO_FATAL_FAILURE(CloseTip());
    ASSERT_TRUE(::test::AskToCloseWindow(main_.id));
    EXPECT_EQ(test::WaitWithTimeout(pid_, std::chrono::seconds(120)), 0);
    pid_ = 0;
  }

  // Closes the tip of the day (nothing when it is closed).
  void CloseTip() {
    if (tip_.id != 0) {
      ASSERT_TRUE(::test::AskToCloseWindow(tip_.id));
    }
    tip_ = ::test::ScreenWindow();
    ASSERT_TRUE(test::WaitUntil([&] {
      for (const ::test::ScreenWindow& w : ::test::TopWindowsOf(pid_))
        if (w.transientFor != 0) return false;
      return true;
    })) << "the tip of the day did not close";
  }

  // Asks for the main window to be maximised (or restored from maximised) as its title bar's
  // button does, and waits until it is (maximised: its frame over the whole work area, laid out
  // at that size); main_ holds what it shows then.
  bool Maximize(bool maximize) {
    if (!::test::AskToMaximizeWindow(main_.id, maximize)) return false;
    return maximize ? WaitForMaximized() : test::WaitUntil([&] {
      for (const ::test::ScreenWindow& w : ::test::TopWindowsOf(pid_))
        if (w.id == main_.id) main_ = w;
      return !main_.maximized;
    });
  }
  bool WaitForMaximized() {
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    ::test::WorkArea(&areaX, &areaY, &areaWidth, &areaHeight);
    return test::WaitUntil([&] {
      for (const ::test::ScreenWindow& w : ::test::TopWindowsOf(pid_)) {
        if (w.id != main_.id) continue;
        main_ = w;
        return w.maximized && w.FrameX() == areaX && w.FrameY() == areaY &&
               w.FrameWidth() == areaWidth && w.FrameHeight() == areaHeight &&
               w.laidOutWidth == w.width && w.laidOutHeight == w.height;
      }
      return false;
    });
  }
  struct FrameRect {
    int x, y, width, height;
  };
  // The frame of a first start: most of the work area, centred.
  static FrameRect FirstStartFrame() {
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    ::test::WorkArea(&areaX, &areaY, &areaWidth, &areaHeight);
    const int width = areaWidth * kFirstFrameScreenShare / 100;
    const int height = areaHeight * kFirstFrameScreenShare / 100;
    return {areaX + (areaWidth - width) / 2, areaY + (areaHeight - height) / 2, width, height};
  }
  // Waits until the main window's frame has the first start's size and place: most of the work
  // area, centred (within a pixel); main_ holds what it shows then.
  bool WaitForCentred() {
    const FrameRect first = FirstStartFrame();
    const int x = first.x, y = first.y, width = first.width, height = first.height;
    return test::WaitUntil([&] {
      for (const ::test::ScreenWindow& w : ::test::TopWindowsOf(pid_)) {
        if (w.id != main_.id) continue;
        main_ = w;
        return !w.maximized && std::abs(w.FrameX() - x) <= 1 && std::abs(w.FrameY() - y) <= 1 &&
               std::abs(w.FrameWidth() - width) <= 1 && std::abs(w.FrameHeight() - height) <= 1 &&
               w.laidOutWidth == w.width && w.laidOutHeight == w.height;
      }
      return false;
    });
  }
  // Saves the screen once it has settled: two pictures in a row alike (the program draws a window
  // some time after the window manager has given it its size).
  static void SaveSettledScreenPicture(const std::string& name) {
    std::string last;
    test::WaitUntil([&] {
      std::ifstream file(::test::SaveScreenPicture(name), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      const bool settled = !bytes.empty() && bytes == last;
      last = std::move(bytes);
      return settled;
    });
  }
  static int StoredMaximized() { return GetProfileInt("Settings", kMainFrameMaximizedKey, -1); }

  static std::optional<PlacementRect> Stored() {
    const std::optional<std::string> bytes = GetProfileBinary("Settings", kMainFramePlacementKey);
    return bytes ? DecodePlacement(*bytes) : std::nullopt;
  }

  // A person's two starts: centred the first time, moved to 60,40 at 1150x920, closed; opened
  // there again at the same size, closed, the place stored unchanged.
  void FirstStartThenRestart(const std::string& pictures) {
    {
      SCOPED_TRACE("first start");
      ASSERT_NO_FATAL_FAILURE(Start());
      // Most of the work area, centred: the frame is what the person sees.
      const FrameRect first = FirstStartFrame();
      const int x = first.x, y = first.y, width = first.width, height = first.height;
      const ::test::ScreenWindow shown = main_;
      const bool centred = test::WaitUntil([&] {
        for (const ::test::ScreenWindow& w : ::test::TopWindowsOf(pid_)) {
          if (w.id != main_.id) continue;
          main_ = w;
          return std::abs(w.FrameX() - x) <= 1 && std::abs(w.FrameY() - y) <= 1 &&
                 std::abs(w.FrameWidth() - width) <= 1 && std::abs(w.FrameHeight() - height) <= 1;
        }
        return false;
      });
      ::test::SaveScreenPicture(pictures + "_first_start");
      EXPECT_TRUE(centred) << DescribeScreenWindow(main_) << "; shown with "
                           << DescribeScreenWindow(shown) << "; expected frame " << x << "," << y
                           << " " << width << "x" << height;
      // Moved as `wmctrl -e 0,60,40,1150,920` moves it, then closed.
      ASSERT_TRUE(::test::AskToMoveWindow(main_.id, 60, 40, 1150, 920));
      EXPECT_TRUE(WaitForMainWindow(60, 40, 1150, 920)) << DescribeScreenWindow(main_);
      ASSERT_NO_FATAL_FAILURE(CloseAll());
    }
    const PlacementRect left{60, 40, 60 + main_.FrameWidth(), 40 + main_.FrameHeight()};
    ASSERT_EQ(Stored(), left);
    {
      SCOPED_TRACE("restart");
      ASSERT_NO_FATAL_FAILURE(Start());
      const ::test::ScreenWindow shown = main_;
      const bool there = WaitForMainWindow(60, 40, 1150, 920);
      ::test::SaveScreenPicture(pictures + "_restart");
      EXPECT_TRUE(there) << DescribeScreenWindow(main_) << "; shown with "
                         << DescribeScreenWindow(shown);
      ASSERT_NO_FATAL_FAILURE(CloseAll());
    }
    // Closed where it opened, at the size it opened at: nothing grows from start to start.
    EXPECT_EQ(Stored(), left);
  }

  pid_t pid_ = 0;
  ::test::ScreenWindow main_;
  ::test::ScreenWindow tip_;
};

TEST_F(MainWindowPlaceTest, OpensCentredThenWhereItWasLeftUnderAWindowManager) {
  QORN_REQUIRE_WINDOW_MANAGER();
  FirstStartThenRestart("main_window_place_" + ::test::WindowManagerAsked());
}

// Moved, maximised and closed; opened again maximised, then restored with the title bar's button:
// it takes the size and place it had before it was maximised, keeps them when closed, and the
// next start opens there.
TEST_F(MainWindowPlaceTest, RestoresThePlaceItHadBeforeAMaximisedStartUnderAWindowManager) {
  QORN_REQUIRE_WINDOW_MANAGER();
  const std::string pictures = "main_window_place_" + ::test::WindowManagerAsked();
  PlacementRect left;
  {
    SCOPED_TRACE("first start");
    ASSERT_NO_FATAL_FAILURE(Start());
    // Placed first (its frame's sizes may come after it shows), then moved.
    ASSERT_TRUE(WaitForCentred()) << DescribeScreenWindow(main_);
    ASSERT_TRUE(::test::AskToMoveWindow(main_.id, 60, 40, 1150, 920));
    ASSERT_TRUE(WaitForMainWindow(60, 40, 1150, 920)) << DescribeScreenWindow(main_);
    left = {60, 40, 60 + main_.FrameWidth(), 40 + main_.FrameHeight()};
    ASSERT_TRUE(Maximize(true)) << DescribeScreenWindow(main_);
    ASSERT_NO_FATAL_FAILURE(CloseAll());
  }
  EXPECT_EQ(Stored(), left);
  EXPECT_EQ(StoredMaximized(), 1);
  {
    SCOPED_TRACE("maximised start");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(WaitForMaximized()) << DescribeScreenWindow(main_);
    ASSERT_NO_FATAL_FAILURE(CloseTip());
    ASSERT_TRUE(Maximize(false));
    const bool there = WaitForMainWindow(60, 40, 1150, 920);
    SaveSettledScreenPicture(pictures + "_restored_after_maximised_start");
    EXPECT_TRUE(there) << DescribeScreenWindow(main_);
    ASSERT_NO_FATAL_FAILURE(CloseAll());
  }
  EXPECT_EQ(Stored(), left);
  EXPECT_EQ(StoredMaximized(), 0);
  {
    SCOPED_TRACE("restart after the restore");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(WaitForMainWindow(60, 40, 1150, 920)) << DescribeScreenWindow(main_);
    EXPECT_FALSE(main_.maximized);
    ASSERT_NO_FATAL_FAILURE(CloseAll());
  }
  EXPECT_EQ(Stored(), left);
}

// A start maximised with no usable rectangle stored (fresh settings but for the maximised state,
// a rectangle too small to work in, one off every screen): restored, the window takes the first
// start's size and place, and that is what it keeps.
TEST_F(MainWindowPlaceTest, RestoresTheFirstSizeWhenNoUsableRectangleIsStoredUnderAWindowManager) {
  QORN_REQUIRE_WINDOW_MANAGER();
  struct Case {
    const char* what;
    std::optional<PlacementRect> stored;
  };
  for (const Case& c :
       {Case{"nothing stored", std::nullopt}, Case{"too small", PlacementRect{0, 0, 560, 67}},
        Case{"off the screen", PlacementRect{3000, 2000, 4150, 2920}}}) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      const std::string bytes = EncodePlacement(*c.stored);
      WriteProfileBinary("Settings", kMainFramePlacementKey, bytes.data(), bytes.size());
    } else {
      WriteProfileString("Settings", kMainFramePlacementKey, "");
    }
    WriteProfileInt("Settings", kMainFrameMaximizedKey, 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(WaitForMaximized()) << DescribeScreenWindow(main_);
    ASSERT_TRUE(Maximize(false));
    EXPECT_TRUE(WaitForCentred()) << DescribeScreenWindow(main_);
    const PlacementRect centred{main_.FrameX(), main_.FrameY(), main_.FrameX() + main_.FrameWidth(),
                                main_.FrameY() + main_.FrameHeight()};
    ASSERT_NO_FATAL_FAILURE(CloseAll());
    EXPECT_EQ(Stored(), centred);
    EXPECT_EQ(StoredMaximized(), 0);
  }
}

// A window manager that tells its frame sizes only after the window shows (openbox on a loaded
// machine; every time, the stand-in late_frame_sizes_wm of tests/support/tools): the toolkit shows
// the frame with its own area as large as the whole frame asked, then grows it by the frame's
// sizes when they come. The window opens at the stored size all the same, once those sizes came,
// and keeps it from start to start.
TEST_F(MainWindowPlaceTest, KeepsTheStoredSizeWhenFrameSizesArriveLate) {
  QORN_REQUIRE_WINDOW_MANAGER();
  if (::test::WindowManagerAsked() != "late_frame_sizes_wm")
    GTEST_SKIP() << "runs under the stand-in window manager late_frame_sizes_wm";
  const PlacementRect left{60, 40, 60 + 1150, 40 + 920};
  const std::string bytes = EncodePlacement(left);
  WriteProfileBinary("Settings", kMainFramePlacementKey, bytes.data(), bytes.size());
  for (const std::string start : {"first", "second"}) {
    SCOPED_TRACE(start + " start");
    // Shown, given its frame's sizes (late) and laid out: the frame's sizes are known here.
    ASSERT_NO_FATAL_FAILURE(Start());
    const ::test::ScreenWindow shown = main_;
    const bool kept =
        WaitForMainWindow(60, 40, 1150 - shown.left - shown.right, 920 - shown.top - shown.bottom);
    SaveSettledScreenPicture("main_window_place_late_frame_sizes_" + start + "_start");
    EXPECT_TRUE(kept) << DescribeScreenWindow(main_) << "; shown with "
                      << DescribeScreenWindow(shown);
    ASSERT_NO_FATAL_FAILURE(CloseAll());
    EXPECT_EQ(Stored(), left);
  }
}

// Under the same window manager, a size the window manager gives the frame (a person's resize)
// after its frame's sizes came but before the frame took the stored size back: the frame keeps the
// size given. The frame is made here, in the test's own process, so that the frame's work queued
// for later (the toolkit's pending events) waits until the window manager has given its size.
TEST_F(MainWindowPlaceTest, KeepsASizeGivenMeanwhileWhenFrameSizesArriveLate) {
  QORN_REQUIRE_WINDOW_MANAGER();
  if (::test::WindowManagerAsked() != "late_frame_sizes_wm")
    GTEST_SKIP() << "runs under the stand-in window manager late_frame_sizes_wm";
  const std::string bytes = EncodePlacement({60, 40, 60 + 1150, 40 + 920});
  WriteProfileBinary("Settings", kMainFramePlacementKey, bytes.data(), bytes.size());
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Posto della finestra");
  auto placement = std::make_unique<CMainFramePlacement>(frame);
  const wxSize asked = frame->GetSize();
  ASSERT_EQ(SizeText(asked), "1150x920");
  // The toolkit keeps the frame sizes it learnt for the rest of the process (a repeated run).
  if (frame->GetClientSize() != asked) {
    placement.reset();
    frame->Destroy();
    GTEST_SKIP() << "the frame's sizes are known already in this process";
  }
  wxTheApp->SuspendProcessingOfPendingEvents();
  const ScopeExit resume([&placement, frame]() noexcept {
    wxTheApp->ResumeProcessingOfPendingEvents();
    placement.reset();
    frame->Destroy();
    test::RunPending();
  });
  const auto pump = [] { wxTheApp->Yield(true); };
  frame->Show();
  // Shown with its own area as large as the whole frame asked, then grown by the frame's sizes.
  ASSERT_TRUE(
      test::WaitUntil([&] { return frame->GetSize().x > asked.x && frame->GetSize().y > asked.y; },
                      test::kHungTestDeadline, pump))
      << "the frame's sizes did not come: " << SizeText(frame->GetSize());
  const wxSize grown = frame->GetSize();
  const std::vector<::test::ScreenWindow> windows = ::test::TopWindowsOf(getpid());
  ASSERT_EQ(windows.size(), 1u);
  const ::test::ScreenWindow shown = windows.front();
  ASSERT_TRUE(::test::ConfigureWindowItself(shown.id, shown.x, shown.y, 1000, 700));
  ASSERT_TRUE(test::WaitUntil([&] { return frame->GetClientSize() == wxSize(1000, 700); },
                              test::kHungTestDeadline, pump))
      << SizeText(frame->GetClientSize());
  const wxSize given = frame->GetSize();
  // Now the frame's own queued work runs.
  wxTheApp->ResumeProcessingOfPendingEvents();
  test::RunPending();
  EXPECT_EQ(SizeText(frame->GetSize()), SizeText(given)) << "grown to " << SizeText(grown);
  EXPECT_EQ(SizeText(frame->GetClientSize()), "1000x700");
}

TEST_F(MainWindowPlaceTest, OpensCentredThenWhereItWasLeftWithoutAWindowManager) {
  QORN_REQUIRE_NO_WINDOW_MANAGER();
  FirstStartThenRestart("main_window_place_no_window_manager");
}

}  // namespace
}  // namespace qorn
