// Where the main window lies between runs: its rectangle and maximised state, and the width of
// the entries pane, kept in the profile section "Settings" when the window closes and restored
// when it is made. A window never placed before takes most of the screen it opens on.
#pragma once

#include <wx/gdicmn.h>

#include <optional>

class wxFrame;

namespace qorn {

// The profile values.
inline constexpr const char* kMainFramePlacementKey = "MainFrameXY";
inline constexpr const char* kMainFrameMaximizedKey = "MainFrameMaximized";
inline constexpr const char* kEntriesPaneWidthKey = "EntriesPaneWidth";
// The share of the screen's free area a window never placed before takes (per cent).
inline constexpr int kFirstFrameScreenShare = 85;

// Places the frame where it was left: the stored rectangle when it still lies on a screen, else
// centred on its screen with the first size; maximised when it was left maximised. The position
// asked of the window (none when maximised), which a window manager may not honour when it maps
// the window.
std::optional<wxPoint> RestoreMainFramePlacement(wxFrame* frame);
// Stores the frame's rectangle (while neither maximised nor minimised), its maximised state and
// the entries pane's width.
void SaveMainFramePlacement(wxFrame* frame, int entriesPaneWidth);
// The entries pane's stored width, or fallback when none was stored (or it is out of bounds).
int StoredEntriesPaneWidth(int fallback);

}  // namespace qorn
