// The about box, the window placement and the program's command line.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "platform/profile.h"
#include "shell/about_dlg.h"
#include "shell/frame_placement.h"
#include "shell/qorn_app.h"
#include "startup_test_util.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// Checks the conversion of texts shaped like the compiler's __DATE__ and __TIME__ to
// day/month/year. The date text pads a one-digit day with a space, so "Mar  5 2024" has two spaces
// and must give "05/03/2024". An unknown month, a day of 32, a time without colons or an empty
// text gives an empty string, not a partial date.
TEST(AboutBox, BuildDateFromTheCompilersTexts) {
  struct Case {
    const char* date;
    const char* time;
    const char* text;
  };
  for (const Case& c : {Case{"Mar  5 2024", "07:08:09", "05/03/2024 - 07:08:09"},
                        Case{"Dec 31 1999", "23:59:59", "31/12/1999 - 23:59:59"},
                        Case{"Foo 12 2024", "07:08:09", ""}, Case{"Jan 12 2024", "7-8-9", ""},
                        Case{"Jan 32 2024", "07:08:09", ""}, Case{"", "", ""}}) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(FormatBuildDate(c.date, c.time), c.text);
  }
  EXPECT_EQ(FormatBuildDate(nullptr, "07:08:09"), "");
  // The real build date changes with each compilation, so only its length is compared; an empty
  // result from a failed conversion would show here.
  EXPECT_EQ(BuildDateText().size(), std::string("05/03/2024 - 07:08:09").size());
}

TEST(AboutBox, ShowsVersionBuildDateAndNotice) {
  auto* dialog = new CAboutDlg(nullptr);
  EXPECT_EQ(FromWx(dialog->GetTitle()), "Informazioni su Quorvane");
  auto label = [dialog](int id) {
    auto* text = wxDynamicCast(dialog->FindWindow(id), wxStaticText);
    return text ? FromWx(text->GetLabel()) : std::string("<none>");
  };
  EXPECT_EQ(label(1221), "Versione: 1.2.5.13");
  EXPECT_EQ(label(1212), "Ultima data di compilazione: " + BuildDateText() + " / CV12");
  EXPECT_EQ(label(1546), kAboutNotice);
  // Destroy() on a top-level window only queues the deletion; the idle pass that follows carries
  // it out before the next test starts.
  dialog->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(WindowPlacement, SixteenBytesHoldTheRectangle) {
  const PlacementRect rect{-10, 20, 810, 620};
  const std::string bytes = EncodePlacement(rect);
  ASSERT_EQ(bytes.size(), 16u);
  // The left edge comes first, as a 32-bit little-endian two's complement number: -10 is
  // 0xFFFFFFF6, stored as F6 FF FF FF.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xF6\xFF\xFF\xFF", 4));
  EXPECT_EQ(DecodePlacement(bytes), rect);
  EXPECT_EQ(DecodePlacement(bytes.substr(0, 15)), std::nullopt);
  EXPECT_EQ(DecodePlacement(bytes + "x"), std::nullopt);
  EXPECT_EQ(DecodePlacement(""), std::nullopt);
}

class WindowPlacementTest : public test::StartupFolderTest {};

TEST_F(WindowPlacementTest, RestoresOnlyAnExactSixteenByteValue) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(50, 60), wxSize(300, 200));
  // Only a null frame gives 0. The 1 returned below for a missing or short value means that
  // nothing was applied there, so the result cannot tell whether a placement was restored.
  EXPECT_EQ(RestoreWindowPlacement(nullptr, "TestXY"), 0);
  EXPECT_EQ(RestoreWindowPlacement(frame, "TestXY"), 1);  // missing: stays
  EXPECT_EQ(frame->GetSize(), wxSize(300, 200));

  const std::string fifteen = EncodePlacement({10, 20, 410, 320}).substr(0, 15);
  WriteProfileBinary("Settings", "TestXY", fifteen.data(), fifteen.size());
  EXPECT_EQ(RestoreWindowPlacement(frame, "TestXY"), 1);
  EXPECT_EQ(frame->GetSize(), wxSize(300, 200));

  const std::string sixteen = EncodePlacement({10, 20, 410, 320});
  WriteProfileBinary("Settings", "TestXY", sixteen.data(), sixteen.size());
  EXPECT_EQ(RestoreWindowPlacement(frame, "TestXY"), 1);
  // The stored value holds edges, not a size: 410 - 10 = 400 wide and 320 - 20 = 300 high.
  EXPECT_EQ(frame->GetRect(), wxRect(10, 20, 400, 300));

  frame->SetSize(30, 40, 500, 250);
  EXPECT_EQ(SaveWindowPlacement(frame, "OtherXY"), 1);
  // Saving turns the size back into edges: 30 + 500 = 530 and 40 + 250 = 290.
  EXPECT_EQ(GetProfileBinary("Settings", "OtherXY"), EncodePlacement({30, 40, 530, 290}));
  EXPECT_EQ(SaveWindowPlacement(nullptr, "OtherXY"), 0);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

// The main window's normal rectangle as the toolkit reports it under a window manager (openbox):
// a window that opened maximised is restored to a few pixels at the corner, where the toolkit
// made it, and takes its normal rectangle back; one maximised during the run is restored by the
// window manager itself. What is stored is the normal rectangle, never one too small to work in.
TEST(MainFramePlacement, TheNormalRectangleOutlivesTheMaximisedState) {
  const wxRect normal(60, 40, 1150, 920);
  const wxRect screen(0, 0, 1280, 1024);
  {
    SCOPED_TRACE("opened maximised");
    // With true, the frame opens maximised and its first normal reports are not taken as moves by
    // the user. Follow() returns a rectangle only when the caller has to put the frame back there.
    CNormalFramePlacement placement(normal, true);
    // Even a report with the full normal size, at (1, 20), must not replace the kept position (60,
    // 40).
    EXPECT_EQ(placement.Follow({1, 20, 1150, 920}, FrameState::kNormal), std::nullopt);
    EXPECT_EQ(placement.Follow({1, 20, 4, 26}, FrameState::kNormal), std::nullopt);
    EXPECT_EQ(placement.Follow({-1, -1, 4, 26}, FrameState::kMaximized), std::nullopt);
    EXPECT_EQ(placement.Follow(screen, FrameState::kMaximized), std::nullopt);
    EXPECT_EQ(placement.Normal(), normal);
    // The first normal report after the maximised state still has the screen's size, so the kept
    // rectangle is handed back. It is handed back once: the 562x92 report that follows gets
    // nothing and leaves the kept rectangle alone.
    EXPECT_EQ(placement.Follow({0, 0, 1280, 1024}, FrameState::kNormal), normal);
    EXPECT_EQ(placement.Follow({0, 0, 562, 92}, FrameState::kNormal), std::nullopt);
    EXPECT_EQ(placement.Normal(), normal);
    EXPECT_EQ(placement.Follow(normal, FrameState::kNormal), std::nullopt);
  }
  {
    SCOPED_TRACE("moved, maximised, minimised, restored by the window manager");
    CNormalFramePlacement placement(normal, false);
    const wxRect moved(200, 100, 900, 700);
    // Opened in the normal state, the frame's move is recorded at once, with nothing to put back.
    EXPECT_EQ(placement.Follow(moved, FrameState::kNormal), std::nullopt);
    EXPECT_EQ(placement.Follow(screen, FrameState::kMaximized), std::nullopt);
    // Minimising while maximised reports the screen's rectangle under another state; it must not
    // be recorded as the normal one.
    EXPECT_EQ(placement.Follow(screen, FrameState::kOther), std::nullopt);
    EXPECT_EQ(placement.Follow(screen, FrameState::kMaximized), std::nullopt);
    EXPECT_EQ(placement.Normal(), moved);
    // The window manager has already restored the frame to the kept rectangle, so no correction is
    // returned, and the 10-pixel move after it is recorded as usual.
    EXPECT_EQ(placement.Follow(moved, FrameState::kNormal), std::nullopt);
    EXPECT_EQ(placement.Follow({210, 100, 900, 700}, FrameState::kNormal), std::nullopt);
    EXPECT_EQ(placement.Normal(), wxRect(210, 100, 900, 700));
  }
}

TEST_F(WindowPlacementTest, TheMainWindowKeepsNoRectangleTooSmallToWorkIn) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxDefaultPosition, wxSize(300, 200));
  const wxRect area = wxDisplay(frame).GetClientArea();
  // The size used when no stored rectangle is usable: a percentage of the display's client area,
  // rounded down by the integer division.
  const wxSize first(area.GetWidth() * kFirstFrameScreenShare / 100,
                     area.GetHeight() * kFirstFrameScreenShare / 100);
  struct Case {
    const char* what;
    PlacementRect stored;
    bool taken;
  };
  // The limit lies at 400x300: 460 - 60 = 400 by 340 - 40 = 300 is taken, while 459 - 60 = 399 is
  // refused however high it is. The rectangle off the screen is large enough (1150x920) and fails
  // by its position alone; the inside-out one has a negative width and height.
  for (const Case& c :
       {Case{"usable", {60, 40, 1210, 960}, true},
        Case{"smallest usable", {60, 40, 460, 340}, true}, Case{"560x67", {0, 0, 560, 67}, false},
        Case{"too narrow", {60, 40, 459, 960}, false},
        Case{"off the screen", {3000, 2000, 4150, 2920}, false},
        Case{"inside out", {1210, 960, 60, 40}, false}}) {
    SCOPED_TRACE(c.what);
    const std::string bytes = EncodePlacement(c.stored);
    WriteProfileBinary("Settings", kMainFramePlacementKey, bytes.data(), bytes.size());
    WriteProfileInt("Settings", kMainFrameMaximizedKey, 0);
    // Resets the size so that a rectangle applied by the previous case cannot make this one pass.
    frame->SetSize(300, 200);
    const MainFrameOpening opening = RestoreMainFramePlacement(frame);
    const wxRect stored(c.stored.left, c.stored.top, c.stored.right - c.stored.left,
                        c.stored.bottom - c.stored.top);
    // A refused rectangle leaves the frame where it stands and changes only its size, so the
    // expected position is read from the frame itself.
    EXPECT_EQ(opening.normal, c.taken ? stored : wxRect(frame->GetPosition(), first));
    EXPECT_EQ(frame->GetRect(), opening.normal);
    EXPECT_FALSE(opening.maximized);
    EXPECT_EQ(opening.openAt, opening.normal.GetPosition());
  }
  // Closed at a size too small to work in: the stored rectangle stays. (Closed maximised, under a
  // window manager: main_window_place_test.cpp.)
  const std::string usable = EncodePlacement({60, 40, 1210, 960});
  WriteProfileBinary("Settings", kMainFramePlacementKey, usable.data(), usable.size());
  frame->SetSize(0, 0, 560, 67);
  // Both the frame and the rectangle passed in are 560x67, so neither offers a usable size and the
  // earlier value must survive.
  SaveMainFramePlacement(frame, wxRect(0, 0, 560, 67), 325);
  EXPECT_EQ(GetProfileBinary("Settings", kMainFramePlacementKey), usable);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(ProgramArguments, DocumentAndTestSwitches) {
  struct Case {
    std::vector<std::string> args;
    CProgramOptions expected;
  };
  // The expected values follow the order of the option fields, with the close switch fourth. The
  // first non-empty argument that is not a switch becomes the document and later ones are ignored;
  // unknown switches such as "-v" are skipped. The path given to --test-open stays apart from the
  // document, so "d.man" is still found after it.
  const std::vector<Case> cases = {
      {{}, {}},
      {{"/tmp/gara.man"}, {"/tmp/gara.man", "", "", false, "", "", ""}},
      {{"a.man", "b.man"}, {"a.man", "", "", false, "", "", ""}},
      {{"--test-report=/tmp/r.txt", "--test-close", "x.man"},
       {"x.man", "/tmp/r.txt", "", true, "", "", ""}},
      {{"--test-screenshot=/tmp/s.png", "-v", "--other"},
       {"", "", "/tmp/s.png", false, "", "", ""}},
      {{"", "c.man"}, {"c.man", "", "", false, "", "", ""}},
      {{"--test-idle-report=/tmp/i.txt", "--test-close"}, {"", "", "", true, "/tmp/i.txt", "", ""}},
      {{"--test-open=/tmp/o.man", "--test-open-report=/tmp/o.txt", "d.man"},
       {"d.man", "", "", false, "", "/tmp/o.man", "/tmp/o.txt"}},
  };
  for (const Case& c : cases) {
    const CProgramOptions o = ParseProgramArguments(c.args);
    EXPECT_EQ(o.documentPath, c.expected.documentPath);
    EXPECT_EQ(o.testReportPath, c.expected.testReportPath);
    EXPECT_EQ(o.testScreenshotPath, c.expected.testScreenshotPath);
    EXPECT_EQ(o.testCloseAfterStart, c.expected.testCloseAfterStart);
    EXPECT_EQ(o.testIdleReportPath, c.expected.testIdleReportPath);
    EXPECT_EQ(o.testOpenPath, c.expected.testOpenPath);
    EXPECT_EQ(o.testOpenReportPath, c.expected.testOpenReportPath);
  }
}

}  // namespace
}  // namespace qorn
