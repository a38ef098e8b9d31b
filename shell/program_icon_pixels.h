// The program's icon already rasterised: the pixels wxWidgets' SVG support gives the drawing
// share/icons/qorn.svg at each of the icon's sizes (kProgramIconSizes), kept in the program so
// that the start-up copies them instead of rasterising the drawing each time.
// program_icon_pixels.cpp is written by scripts/make-program-icon-pixels.sh; a window test
// (tests/shell/program_icon_test.cpp) fails when it no longer matches the drawing.
#pragma once

#include <cstddef>

namespace qorn {

// One stored picture of `size` by `size` pixels, laid out as wxImage holds a picture: the red,
// green and blue of every pixel, row by row from the top, then the alpha of every pixel in the
// same order (not premultiplied); `bytes` is the length of `pixels` (4 for each pixel).
struct ProgramIconPixels {
  int size;
  const unsigned char* pixels;
  std::size_t bytes;
};

// The stored pictures, smallest first.
extern const ProgramIconPixels kProgramIconPixels[];
extern const std::size_t kProgramIconPixelsCount;

}  // namespace qorn
