#include "shell/frame_placement.h"

#include <wx/display.h>
#include <wx/frame.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/profile.h"
#include "ui/window_placement.h"

namespace qorn {

namespace {

constexpr const char* kSettingsSection = "Settings";
// The narrowest and widest entries pane a stored width may give.
constexpr int kMinEntriesPaneWidth = 80;
constexpr int kMaxEntriesPaneWidth = 4000;

// Whether the stored rectangle still shows its middle on one of the screens.
bool LiesOnAScreen(const PlacementRect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  const wxPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return wxDisplay::GetFromPoint(middle) != wxNOT_FOUND;
}

}  // namespace

std::optional<wxPoint> RestoreMainFramePlacement(wxFrame* frame) {
  if (frame == nullptr) return std::nullopt;
  const std::optional<std::string> stored =
      GetProfileBinary(kSettingsSection, kMainFramePlacementKey);
  const std::optional<PlacementRect> rect =
      stored ? DecodePlacement(*stored) : std::optional<PlacementRect>();
  if (rect && LiesOnAScreen(*rect)) {
    RestoreWindowPlacement(frame, kMainFramePlacementKey);
  } else {
    const wxRect area = wxDisplay(frame).GetClientArea();
    const wxSize first(area.GetWidth() * kFirstFrameScreenShare / 100,
                       area.GetHeight() * kFirstFrameScreenShare / 100);
    wxSize size = frame->GetSize();
    size.IncTo(first);
    size.DecTo(area.GetSize());
    frame->SetSize(size);
    frame->CentreOnScreen();
  }
  if (GetProfileInt(kSettingsSection, kMainFrameMaximizedKey, 0) != 0) {
    frame->Maximize();
    return std::nullopt;
  }
  return frame->GetPosition();
}

void SaveMainFramePlacement(wxFrame* frame, int entriesPaneWidth) {
  if (frame == nullptr) return;
  SaveWindowPlacement(frame, kMainFramePlacementKey);
  if (!frame->IsIconized())
    WriteProfileInt(kSettingsSection, kMainFrameMaximizedKey, frame->IsMaximized() ? 1 : 0);
  if (entriesPaneWidth >= kMinEntriesPaneWidth && entriesPaneWidth <= kMaxEntriesPaneWidth)
    WriteProfileInt(kSettingsSection, kEntriesPaneWidthKey, entriesPaneWidth);
}

int StoredEntriesPaneWidth(int fallback) {
  const int width = GetProfileInt(kSettingsSection, kEntriesPaneWidthKey, fallback);
  return width >= kMinEntriesPaneWidth && width <= kMaxEntriesPaneWidth ? width : fallback;
}

}  // namespace qorn
