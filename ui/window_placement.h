// Saving and restoring where a window lies, as a 16-byte binary value of the profile section
// "Settings": its normal rectangle as four 32-bit little-endian ints (left, top, right, bottom).
// The normal rectangle is the one a window has when neither maximised nor minimised, and takes
// again when restored; a window that may be maximised follows it through the run
// (CWindowPlacement), since the toolkit tells only the rectangle a window has now.
#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <optional>
#include <string>
#include <string_view>

class wxTopLevelWindow;

namespace qorn {

struct PlacementRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PlacementRect&) const = default;
};

inline constexpr size_t kPlacementBlobSize = 16;

// The smallest main window a stored rectangle may give: a smaller one shows little more than the
// menu and the toolbar, and is neither taken nor kept.
inline constexpr int kMinFrameWidth = 400;
inline constexpr int kMinFrameHeight = 300;

// The stored bytes of a rectangle, and back (nothing unless exactly 16 bytes).
std::string EncodePlacement(const PlacementRect& rect);
std::optional<PlacementRect> DecodePlacement(std::string_view bytes);
// The rectangle stored under the value name, read and decoded: nothing when the value is missing
// or does not hold exactly 16 bytes.
std::optional<PlacementRect> ReadPlacement(std::string_view valueName);
// Stores the rectangle under the value name.
void WritePlacement(std::string_view valueName, const wxRect& rect);
// The stored rectangle as a window's, when a window can have it: nothing when it is turned inside
// out or its size does not fit a window's.
std::optional<wxRect> WindowRectOf(const PlacementRect& rect);
// Whether a window's rectangle is at least the smallest size: the one rule for a usable
// rectangle, whether stored, reported by the window system, or about to be stored.
bool IsUsableRect(const wxRect& rect, wxSize smallest);

// Whether the rectangle still shows its middle on one of the screens.
bool LiesOnAScreen(const wxRect& rect);
// The rectangle stored under the value name when a window can have it, it is at least smallest and
// it still lies on a screen: where a window opens again as it was left. Nothing otherwise (the
// window then opens centred).
std::optional<PlacementRect> StoredPlacementOnAScreen(std::string_view valueName, wxSize smallest);

// Places the window at the stored rectangle (restored, not maximised) when the value holds
// exactly 16 bytes. 0 without a window; otherwise 1, also when the value is missing or has
// another size (the window then stays where it is).
int RestoreWindowPlacement(wxTopLevelWindow* window, std::string_view valueName);
// Places the window at a stored rectangle: restored, at its size when a window can have it, else
// only at its corner.
void PlaceWindow(wxTopLevelWindow* window, const PlacementRect& rect);
// Stores the window's rectangle: 0 when it cannot be read (no window, or minimised or maximised,
// where the normal rectangle is not known; the stored value then stays), else 1. A window that
// may be maximised keeps its normal rectangle through a CWindowPlacement.
int SaveWindowPlacement(wxTopLevelWindow* window, std::string_view valueName);

// A window's state, as it counts for its normal rectangle.
enum class FrameState { kNormal, kMaximized, kOther /* minimised or full screen */ };
FrameState StateOf(const wxTopLevelWindow& window);

// A window's normal rectangle through a run, which is what is stored when the window closes,
// whatever its state then. It starts as the rectangle the window opened with and follows each
// rectangle the window system reports while the window is in its normal state, but for one
// smaller than the smallest size and, in a window that opens maximised, those reported before it
// is first seen maximised (the toolkit shows such a window for a moment at the corner of the
// screen, at a few pixels or at its normal size, before the window manager maximises it). A
// window manager restores a maximised window to where it lay before it was maximised; one that
// never saw it there (a window that opened maximised) restores it to where the toolkit first made
// it, a few pixels at the corner of the screen. So when the window leaves the maximised state for
// another rectangle than its normal one, it is told to take its normal one back.
class CNormalFramePlacement {
 public:
  CNormalFramePlacement() = default;
  CNormalFramePlacement(const wxRect& opened, bool opensMaximized,
                        wxSize smallest = wxSize(kMinFrameWidth, kMinFrameHeight))
      : normal_(opened), smallest_(smallest), opening_(opensMaximized) {}
  // A size or move the window system reported: the window's rectangle and state now. The
  // rectangle the window has to take, when it has to take one.
  std::optional<wxRect> Follow(const wxRect& now, FrameState state);
  const wxRect& Normal() const { return normal_; }

 private:
  wxRect normal_;
  wxSize smallest_{kMinFrameWidth, kMinFrameHeight};
  // Opened maximised and not yet seen maximised.
  bool opening_ = false;
  // Seen maximised, and not yet back in the normal state.
  bool maximized_ = false;
};

// Where a top-level window lies through a run, under a profile value: placed at the stored
// rectangle when asked (Restore), its normal rectangle followed from the window's own size and
// move events, and stored when asked (Save), also while the window is maximised or minimised.
// A member of the window it follows (it binds the window's events, and unbinds them when it goes).
class CWindowPlacement {
 public:
  // smallest: the smallest rectangle taken and stored.
  CWindowPlacement(wxTopLevelWindow* window, std::string valueName, wxSize smallest = wxSize(1, 1));
  ~CWindowPlacement();
  CWindowPlacement(const CWindowPlacement&) = delete;
  CWindowPlacement& operator=(const CWindowPlacement&) = delete;

  // Places the window at the stored rectangle (as RestoreWindowPlacement); its normal rectangle
  // is then the one the window has.
  void Restore();
  // Places the window where it was left when the stored rectangle is at least the smallest size
  // and still lies on a screen (StoredPlacementOnAScreen): true, its normal rectangle then the one
  // the window has. Otherwise false and the window is left as it is: its caller places it (and
  // Opens the rectangle it gave). *storedSize (when asked for) is then the stored size when the
  // value holds one at least the smallest whose place lies off every screen, else nothing.
  bool RestoreOnAScreen(std::optional<wxSize>* storedSize = nullptr);
  // The rectangle and state the window opens with, when it places itself.
  void Open(const wxRect& normal, bool maximized);
  // The normal rectangle now: the window's rectangle while it is in its normal state, else the
  // one followed.
  wxRect Normal() const;
  // Stores the normal rectangle, unless it is smaller than the smallest size (the stored value
  // then stays). False when nothing was stored.
  bool Save() const;
  wxTopLevelWindow* Window() const { return window_; }

 private:
  void OnSize(wxSizeEvent& event);
  void OnMove(wxMoveEvent& event);
  // A size or move the window system reported.
  void Follow();

  wxTopLevelWindow* window_;
  std::string valueName_;
  wxSize smallest_;
  CNormalFramePlacement normal_;
};

}  // namespace qorn
