// The program's icon (a table-tennis bat and its ball), the same drawing as the desktop's icon
// (share/icons/qorn.svg): the main window shows it.
#pragma once

#include <wx/iconbndl.h>

namespace qorn {

// The icon at 16, 24, 32, 48 and 64 pixels; empty when the drawing cannot be read.
wxIconBundle ProgramIcons();

}  // namespace qorn
