// Where the main window lies between runs: its normal rectangle and maximised state, and the width
// of the entries pane, kept in the profile section "Settings" when the window closes and restored
// when it is made (CMainFramePlacement). A window never placed before takes most of the screen it
// opens on.
#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <optional>

#include "ui/window_placement.h"

class wxFrame;
class wxTopLevelWindow;

namespace qorn {

// The profile values.
inline constexpr const char* kMainFramePlacementKey = "MainFrameXY";
inline constexpr const char* kMainFrameMaximizedKey = "MainFrameMaximized";
inline constexpr const char* kEntriesPaneWidthKey = "EntriesPaneWidth";
// The share of the screen's free area a window never placed before takes (per cent).
inline constexpr int kFirstFrameScreenShare = 85;
// The smallest frame a stored rectangle may give: kMinFrameWidth x kMinFrameHeight
// (ui/window_placement.h).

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
// Whether such a frame, when it comes to take that size again, still is as its frame sizes left
// it: in its normal state, at the outer size they grew it to and the client size it had. Otherwise
// the person or the window manager sized it (or maximised it) meanwhile, and that size stays.
bool StillAsGrownByLateFrameSizes(FrameState state, wxSize grown, wxSize client, wxSize now,
                                  wxSize clientNow);
// Stores the frame's normal rectangle (its rectangle while neither maximised nor minimised, else
// normal; nothing when it is too small), its maximised state and the entries pane's width.
void SaveMainFramePlacement(wxFrame* frame, const wxRect& normal, int entriesPaneWidth);
// The entries pane's stored width, or fallback when none was stored (or it is out of bounds).
int StoredEntriesPaneWidth(int fallback);

// The main window's place through a run, made by the frame before its bars and panes: it places
// the frame where it was left (RestoreMainFramePlacement), puts the native window there when it is
// made, gives the frame back the size asked when a window manager tells its frame sizes late,
// follows the normal rectangle (CWindowPlacement), and stores it all when asked as the frame
// closes. It binds the frame's create and size events itself, and unbinds them when it goes.
class CMainFramePlacement {
 public:
  explicit CMainFramePlacement(wxFrame* frame);
  ~CMainFramePlacement();
  CMainFramePlacement(const CMainFramePlacement&) = delete;
  CMainFramePlacement& operator=(const CMainFramePlacement&) = delete;
  // Stores the frame's place and state and the entries pane's width (SaveMainFramePlacement).
  void Save(int entriesPaneWidth) const;

 private:
  void OnCreate(wxWindowCreateEvent& event);
  void OnSize(wxSizeEvent& event);

  wxFrame* frame_;
  // The normal rectangle, under "MainFrameXY".
  CWindowPlacement normal_;
  // Where the frame was placed before it was first shown (none when maximised).
  std::optional<wxPoint> openAt_;
  // The outer size the frame was placed at, and its client size when its native window was made,
  // while the frame watches for the window manager's frame sizes arriving after it was shown
  // (see KeepsAskedSizeWhenFrameSizesArriveLate).
  std::optional<wxSize> askedSize_;
  wxSize clientAtCreate_;
};

}  // namespace qorn
