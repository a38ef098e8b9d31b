// A window placed again where it was left (CWindowPlacement::RestoreOnAScreen): taken only where
// a window can lie, large enough and on a screen; otherwise the window is left as it is and the
// caller learns the stored size.
#include "ui/window_placement.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <optional>
#include <string>

#include "platform/platform_globals.h"
#include "platform/profile.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

class RestoreOnAScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformGlobals();
    env_.Set("QORN_CONFIG_HOME", tmp_ / "config");
    frame_ = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(50, 60), wxSize(500, 400));
  }
  void TearDown() override {
    frame_->Destroy();
    wxTheApp->ProcessIdle();
    ResetPlatformGlobals();
  }
  static void Store(const PlacementRect& rect) {
    const std::string bytes = EncodePlacement(rect);
    ASSERT_TRUE(WriteProfileBinary("Settings", kValue, bytes.data(), bytes.size()));
  }

  static constexpr const char* kValue = "PlacementTestXY";
  test::TempFolder tmp_;
  test::ScopedEnv env_;
  wxFrame* frame_ = nullptr;
};

// A place on no screen (a screen since unplugged), one too small, one no window can have and
// nothing stored: false, and the window keeps its place and size.
TEST_F(RestoreOnAScreenTest, APlaceOnNoScreenLeavesTheWindowAsItIs) {
  struct Case {
    const char* what;
    std::optional<PlacementRect> stored;
    std::optional<wxSize> storedSize;
  } cases[] = {
      {"off every screen", PlacementRect{6000, 5000, 6820, 5560}, wxSize(820, 560)},
      {"left of every screen", PlacementRect{-3000, 100, -2180, 660}, wxSize(820, 560)},
      {"too small", PlacementRect{60, 40, 259, 240}, std::nullopt},
      {"inside out", PlacementRect{820, 560, 60, 40}, std::nullopt},
      {"nothing stored", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored) Store(*c.stored);
    CWindowPlacement placement(frame_, c.stored ? kValue : "PlacementNeverStoredXY",
                               wxSize(200, 200));
    EXPECT_FALSE(placement.RestoreOnAScreen());
    EXPECT_EQ(frame_->GetRect(), wxRect(50, 60, 500, 400));
    std::optional<wxSize> storedSize = wxSize(1, 1);
    EXPECT_FALSE(placement.RestoreOnAScreen(&storedSize));
    EXPECT_EQ(storedSize, c.storedSize);
    EXPECT_EQ(frame_->GetRect(), wxRect(50, 60, 500, 400));
  }
}

TEST_F(RestoreOnAScreenTest, APlaceOnAScreenIsTaken) {
  Store({60, 40, 880, 600});
  CWindowPlacement placement(frame_, kValue, wxSize(200, 200));
  std::optional<wxSize> storedSize = wxSize(1, 1);
  EXPECT_TRUE(placement.RestoreOnAScreen(&storedSize));
  EXPECT_EQ(frame_->GetRect(), wxRect(60, 40, 820, 560));
  EXPECT_EQ(placement.Normal(), wxRect(60, 40, 820, 560));
  EXPECT_EQ(storedSize, std::nullopt);
}

}  // namespace
}  // namespace qorn
