// Where the main window lies between runs: its rectangle and maximised state, and the width of
// the entries pane, kept in the profile section "Settings" when the window closes and restored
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

// Places the frame where it was left: the stored rectangle when it still lies on a screen, else
// centred on its screen with the first size; maximised when it was left maximised. The position
// asked (none when maximised), for PlaceNativeWindowBeforeMapping.
std::optional<wxPoint> RestoreMainFramePlacement(wxFrame* frame);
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
// Stores the frame's rectangle (while neither maximised nor minimised), its maximised state and
// the entries pane's width.
void SaveMainFramePlacement(wxFrame* frame, int entriesPaneWidth);
// The entries pane's stored width, or fallback when none was stored (or it is out of bounds).
int StoredEntriesPaneWidth(int fallback);

}  // namespace qorn
