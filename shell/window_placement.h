// Saving and restoring where a window lies, as a 16-byte binary value of the profile section
// "Settings": its normal rectangle as four 32-bit little-endian ints (left, top, right, bottom).
#pragma once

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

// The stored bytes of a rectangle, and back (nothing unless exactly 16 bytes).
std::string EncodePlacement(const PlacementRect& rect);
std::optional<PlacementRect> DecodePlacement(std::string_view bytes);

// Places the window at the stored rectangle (restored, not maximised) when the value holds
// exactly 16 bytes. 0 without a window; otherwise 1, also when the value is missing or has
// another size (the window then stays where it is).
int RestoreWindowPlacement(wxTopLevelWindow* window, std::string_view valueName);
// Stores the window's rectangle: 0 when it cannot be read (no window, or minimised or maximised,
// where the normal rectangle is not known; the stored value then stays), else 1.
int SaveWindowPlacement(wxTopLevelWindow* window, std::string_view valueName);

}  // namespace qorn
