/*
 * Checks the splash screen's minimum-time timer, the place of its version line, the picture built
 * in code and the life of its window. Time comes from a FakeClock that moves when a test or its
 * sleep callback adds to it, so the waits take no real time. The picture test draws on one of two
 * equal bitmaps and compares them pixel by pixel. The window test starts the factory, lets the
 * minimum pass, closes the window and then lets idle processing free it.
 */
#include "shell/splash.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <vector>

namespace qorn {
namespace {

// A millisecond clock the test moves by hand.
struct FakeClock {
  uint32_t now = 0;
  // The returned function keeps a pointer to this clock, so the clock must outlive the timer and
  // must not be moved or copied in its place.
  CSplashTimer::TickFunction Tick() {
    return [this] { return now; };
  }
};

TEST(SplashTimer, WaitsOutTheRestOfTheMinimumInStepsOfAtMostATenthOfASecond) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t workMs;  // time spent before the wait
    uint32_t expectedSleep;
  };
  const std::vector<Case> cases = {
      {"quick start", 1000, 450, 1550},
      {"no work", 5, 0, 2000},
      {"slow start", 1000, 2500, 0},
      {"exactly the minimum", 1000, 2000, 0},
      {"clock wraps round", 0xFFFFFF00u, 300, 1700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    clock.now = c.start;
    CSplashTimer timer(clock.Tick());
    // In the wrap case 0xFFFFFF00 + 300 overflows to 44, yet Elapsed must give 300: unsigned
    // subtraction modulo 2^32 still yields the true distance.
    clock.now += c.workMs;
    EXPECT_EQ(timer.Elapsed(), c.workMs);
    std::vector<uint32_t> sleeps;
    uint32_t slept = 0;
    timer.WaitMinimum(2000, [&](uint32_t ms) {
      sleeps.push_back(ms);
      slept += ms;
      clock.now += ms;
    });
    EXPECT_EQ(slept, c.expectedSleep);
    for (uint32_t ms : sleeps) {
      EXPECT_GT(ms, 0u);
      EXPECT_LE(ms, CSplashTimer::kCheckIntervalMs);
    }
    EXPECT_EQ(timer.Remaining(2000), 0u);
  }
}

TEST(SplashTimer, ASleepThatOverrunsStillEndsTheWait) {
  FakeClock clock;
  CSplashTimer timer(clock.Tick());
  int calls = 0;
  timer.WaitMinimum(2000, [&](uint32_t) {
    ++calls;
    clock.now += 700;
  });
  // The clock reads 700, 1400 and then 2100, which passes 2000, so no fourth sleep is asked for.
  EXPECT_EQ(calls, 3);
}

TEST(SplashGeometry, TheVersionLineEndsSevenPixelsFromTheRightEdge) {
  // The text's width and the margin come off the right edge: 500 - 120 - 7 = 373.
  EXPECT_EQ(SplashVersionOrigin(500, 120), (SplashPoint{373, 13}));
  EXPECT_EQ(SplashVersionOrigin(500, 0), (SplashPoint{493, 13}));
}

// Columns where two pictures of the same size differ, within a band of rows.
std::vector<int> ChangedColumns(const wxImage& a, const wxImage& b, int top, int bottom) {
  std::vector<int> columns;
  for (int x = 0; x < a.GetWidth(); ++x) {
    for (int y = top; y < bottom; ++y) {
      if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
          a.GetBlue(x, y) != b.GetBlue(x, y)) {
        columns.push_back(x);
        // One differing pixel is enough. Leaving here lists a column once, in rising order, so
        // front and back are the leftmost and rightmost changes.
        break;
      }
    }
  }
  return columns;
}

TEST(SplashPicture, IsMadeInCodeWithTheVersionLineAtItsTopRight) {
  wxBitmap plain = MakeSplashPicture();
  ASSERT_TRUE(plain.IsOk());
  EXPECT_EQ(plain.GetWidth(), kSplashWidth);
  EXPECT_EQ(plain.GetHeight(), kSplashHeight);

  wxBitmap drawn = MakeSplashPicture();
  int textWidth = 0, textHeight = 0;
  {
    // The inner block ends the device context, which releases the bitmap before it is converted to
    // an image.
    wxMemoryDC dc(drawn);
    DrawSplashVersion(dc, kSplashWidth);
    dc.GetTextExtent("QORN V.1.2.5.13", &textWidth, &textHeight);
  }
  const std::vector<int> columns =
      ChangedColumns(plain.ConvertToImage(), drawn.ConvertToImage(), 0, kSplashHeight);
  ASSERT_FALSE(columns.empty());
  // Ink only within the text's box, whose right end is 7 pixels from the edge.
  EXPECT_GE(columns.front(), kSplashWidth - textWidth - 7);
  EXPECT_LT(columns.back(), kSplashWidth - 7);
  EXPECT_GT(columns.back(), kSplashWidth - 7 - textWidth / 4);
  // The rows below the text are untouched.
  EXPECT_TRUE(ChangedColumns(plain.ConvertToImage(), drawn.ConvertToImage(), 13 + textHeight + 1,
                             kSplashHeight)
                  .empty());
}

TEST(SplashWindow, StaysOnTopIgnoresCloseRequestsAndClosesWhenTheProgramSays) {
  FakeClock clock;
  auto factory = std::make_unique<CSplashFactory>(clock.Tick());
  ASSERT_TRUE(factory->Start());
  CSplashWnd* window = factory->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShown());
  EXPECT_TRUE(window->HasFlag(wxSTAY_ON_TOP));
  EXPECT_EQ(window->GetSize(), wxSize(kSplashWidth, kSplashHeight));

  // The person cannot close it.
  EXPECT_FALSE(window->Close(false));
  EXPECT_FALSE(wxPendingDelete.Member(window));

  clock.now += 2500;
  factory->WaitMinimum(2000);  // returns at once: the time has passed
  EXPECT_EQ(factory->Close(nullptr), 1);
  EXPECT_EQ(factory->Window(), nullptr);
  EXPECT_EQ(factory->Close(nullptr), 0);
  // The window is queued for deletion, not yet freed; ProcessIdle below frees it.
  EXPECT_TRUE(wxPendingDelete.Member(window));
  factory.reset();
  wxTheApp->ProcessIdle();
}

TEST(SplashWindow, WithoutAPictureNoWindowIsMade) {
  CSplashWnd* bare = new CSplashWnd();
  EXPECT_FALSE(bare->Create());
  delete bare;
}

}  // namespace
}  // namespace qorn
