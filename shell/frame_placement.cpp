#include "shell/frame_placement.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/profile.h"
#include "ui/gtk_calls.h"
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

// Whether the stored rectangle gives a frame large enough to work in.
bool IsUsable(const PlacementRect& r) {
  return int64_t{r.right} - r.left >= kMinFrameWidth &&
         int64_t{r.bottom} - r.top >= kMinFrameHeight;
}

}  // namespace

bool IsUsableFrameRect(const wxRect& rect) {
  return rect.GetWidth() >= kMinFrameWidth && rect.GetHeight() >= kMinFrameHeight;
}

MainFrameOpening RestoreMainFramePlacement(wxFrame* frame) {
  if (frame == nullptr) return {};
  const std::optional<std::string> stored =
      GetProfileBinary(kSettingsSection, kMainFramePlacementKey);
  const std::optional<PlacementRect> rect =
      stored ? DecodePlacement(*stored) : std::optional<PlacementRect>();
  if (rect && IsUsable(*rect) && LiesOnAScreen(*rect)) {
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
  MainFrameOpening opening;
  opening.normal = frame->GetRect();
  opening.maximized = GetProfileInt(kSettingsSection, kMainFrameMaximizedKey, 0) != 0;
  if (opening.maximized)
    frame->Maximize();
  else
    opening.openAt = frame->GetPosition();
  return opening;
}

std::optional<wxRect> CNormalFramePlacement::Follow(const wxRect& now, FrameState state) {
  switch (state) {
    case FrameState::kMaximized:
      opening_ = false;
      maximized_ = true;
      return std::nullopt;
    case FrameState::kOther:
      return std::nullopt;
    case FrameState::kNormal:
      if (opening_) return std::nullopt;
      break;
  }
  if (maximized_) {
    maximized_ = false;
    if (now != normal_) return normal_;
    return std::nullopt;
  }
  if (IsUsableFrameRect(now)) normal_ = now;
  return std::nullopt;
}

bool PlaceNativeWindowBeforeMapping(wxTopLevelWindow* window, wxPoint at) {
  if (window == nullptr || window->IsMaximized() || window->IsFullScreen() || window->IsIconized())
    return false;
  const auto getWindow = Gtk().gtk_widget_get_window;
  const auto isVisible = Gtk().gdk_window_is_visible;
  const auto move = Gtk().gdk_window_move;
  if (getWindow == nullptr || isVisible == nullptr || move == nullptr) return false;
  void* widget = window->GetHandle();
  void* native = widget != nullptr ? getWindow(widget) : nullptr;
  // The frame's client area may be made while the toolkit maps the frame, before it shows the
  // native window: what counts is whether the native window is shown.
  if (native == nullptr || isVisible(native) != 0) return false;
  // The frame's corner: the window manager puts the frame where the window asks to be.
  move(native, at.x, at.y);
  return true;
}

bool KeepsAskedSizeWhenFrameSizesArriveLate(wxSize asked, wxSize now) {
  return now != asked && now.x >= asked.x && now.y >= asked.y;
}

void SaveMainFramePlacement(wxFrame* frame, const wxRect& normal, int entriesPaneWidth) {
  if (frame == nullptr) return;
  const bool shownNormal = !frame->IsMaximized() && !frame->IsIconized() && !frame->IsFullScreen();
  const wxRect r = shownNormal ? frame->GetRect() : normal;
  if (IsUsableFrameRect(r)) {
    const std::string bytes = EncodePlacement(
        {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()});
    WriteProfileBinary(kSettingsSection, kMainFramePlacementKey, bytes.data(), bytes.size());
  }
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
