// Colours of the program are 0x00BBGGRR values (red in the lowest byte), the form the profile
// and the documents store; wxWidgets holds them as wxColour. The conversion keeps red, green and
// blue and drops the top byte.
#pragma once

#include <wx/colour.h>

#include <cstdint>

namespace qorn {

using ColorRef = uint32_t;

constexpr ColorRef MakeColorRef(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned RedOf(ColorRef color) { return color & 0xFFu; }
constexpr unsigned GreenOf(ColorRef color) { return (color >> 8) & 0xFFu; }
constexpr unsigned BlueOf(ColorRef color) { return (color >> 16) & 0xFFu; }

// The 0x00BBGGRR value as an opaque wxColour (the top byte is ignored).
inline wxColour ToWxColour(ColorRef color) {
  return wxColour(static_cast<unsigned char>(RedOf(color)),
                  static_cast<unsigned char>(GreenOf(color)),
                  static_cast<unsigned char>(BlueOf(color)));
}

// The wxColour as 0x00BBGGRR (alpha is dropped); an invalid colour gives black.
inline ColorRef FromWxColour(const wxColour& colour) {
  if (!colour.IsOk()) return 0;
  return MakeColorRef(colour.Red(), colour.Green(), colour.Blue());
}

}  // namespace qorn
