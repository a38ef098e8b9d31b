// Where the main window lies between runs: its normal rectangle and maximised state, and the width
// of the entries pane, kept in the profile section "Settings" when the window closes and restored
// when it is made. A window never placed before takes most of the screen it opens on.
#pragma once

#include <wx/gdicmn.h>

#include <optional>

class wxFrame;
class wxTopLevelWindow;

namespace qorn {

// The profile values.
inline constexpr const char* kMainFramePlacementKey = "MainFrameXY";
inline constexpr const char* kMainFrameMaximizedKey = "MainFrameMaximized";
inline constexpr const char* kEntriesPaneWidthKey = "EntriesPaneWidth";
// The share of the screen's free area a window never placed before takes (per cent).
inline constexpr int kFirstFrameScreenShare = 85;
// The smallest frame a stored rectangle may give: a smaller one shows little more than the menu
// and the toolbar, and is neither taken nor kept.
inline constexpr int kMinFrameWidth = 400;
inline constexpr int kMinFrameHeight = 300;

// Whether a frame rectangle is large enough to work in.
bool IsUsableFrameRect(const wxRect& rect);

// Where the frame opens: its normal rectangle (the one it has when neither maximised nor
// minimised, and takes again when restored), whether it opens maximised, and the position asked
// of the native window (none when maximised), for PlaceNativeWindowBeforeMapping.
struct MainFrameOpening {
  wxRect normal;
  bool maximized = false;
  std::optional<wxPoint> openAt;
};
// Places the frame where it was left: the stored rectangle when it still lies on a screen and is
// large enough, else centred on its screen with the first size; maximised when it was left
// maximised.
MainFrameOpening RestoreMainFramePlacement(wxFrame* frame);

// The frame's state, as it counts for its normal rectangle.
enum class FrameState { kNormal, kMaximized, kOther /* minimised or full screen */ };

// The frame's normal rectangle through a run, which is what is stored when the window closes,
// whatever its state then. It starts as the rectangle the frame opened with and follows each
// rectangle the window system reports while the frame is in its normal state, but for one too
// small to work in and, in a frame that opens maximised, those reported before it is first seen
// maximised (the toolkit shows such a frame for a moment at the corner of the screen, at a few
// pixels or at its normal size, before the window manager maximises it). A window manager restores
// a maximised window to where it lay before it was maximised; one that never saw it there (a window
// that opened maximised) restores it to where the toolkit first made it, a few pixels at the corner
// of the screen. So when the frame leaves the maximised state for another rectangle than its normal
// one, it is told to take its normal one back.
class CNormalFramePlacement {
 public:
  CNormalFramePlacement() = default;
  CNormalFramePlacement(const wxRect& opened, bool opensMaximized)
      : normal_(opened), opening_(opensMaximized) {}
  // A size or move the window system reported: the frame's rectangle and state now. The
  // rectangle the frame has to take, when it has to take one.
  std::optional<wxRect> Follow(const wxRect& now, FrameState state);
  const wxRect& Normal() const { return normal_; }

 private:
  wxRect normal_;
  // Opened maximised and not yet seen maximised.
  bool opening_ = false;
  // Seen maximised, and not yet back in the normal state.
  bool maximized_ = false;
};
// Puts the native window of a top-level window, made but not yet shown, at the position asked of
// the window (its frame's corner). The toolkit makes it at the corner of the screen and, when it
// first waits for the window manager's frame sizes, shows it there; the window manager honours a
// position a program asks for (the size hints say "program specified"), so the window would open
// at the corner. Called when the native window is made (wxEVT_CREATE), with the position asked
// before the window was shown (the window's own idea of its position may have followed the
// native window meanwhile); false when there is nothing to place (a maximised, full-screen or
// iconised window, or one already shown).
bool PlaceNativeWindowBeforeMapping(wxTopLevelWindow* window, wxPoint at);
// Whether a frame shown at the outer size asked, whose client area has not changed since its native
// window was made, has to take that size again: its outer size now is larger, by the frame sizes
// a window manager told only after the frame was shown.
bool KeepsAskedSizeWhenFrameSizesArriveLate(wxSize asked, wxSize now);
// Stores the frame's normal rectangle (its rectangle while neither maximised nor minimised, else
// normal; nothing when it is too small), its maximised state and the entries pane's width.
void SaveMainFramePlacement(wxFrame* frame, const wxRect& normal, int entriesPaneWidth);
// The entries pane's stored width, or fallback when none was stored (or it is out of bounds).
int StoredEntriesPaneWidth(int fallback);

}  // namespace qorn
