// The program's icon (a table-tennis bat and its ball), the same drawing as the desktop's icon
// (share/icons/qorn.svg): the main window shows it. Its pictures are the drawing rasterised once
// and stored in the program (program_icon_pixels.h), so that the start-up draws nothing.
#pragma once

#include <wx/iconbndl.h>

#include <cstddef>

namespace qorn {

struct ProgramIconPixels;

// The sizes a window's frame and the window list draw; larger pictures of the program come from
// the desktop's icon itself.
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64};

// The icon at each of kProgramIconSizes, from the stored pictures; a size whose picture is not
// stored is left out (an empty bundle when none is).
wxIconBundle ProgramIcons();

// The icon at each of kProgramIconSizes from `pictures` (`count` of them); a size none of them
// holds, or holds with too few or too many bytes, is left out.
wxIconBundle ProgramIconsFrom(const ProgramIconPixels* pictures, std::size_t count);

}  // namespace qorn
