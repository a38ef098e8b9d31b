// File paths at the edge between the program and wxWidgets. Paths are the file system's own
// bytes (UTF-8 on this system), not Windows-1252 text: a path that a dialog returns must open the
// same file when handed to the platform layer.
#pragma once

#include <wx/string.h>

#include <string>

namespace qorn {

// The path's bytes as a wxString (invalid UTF-8 is taken byte by byte as Latin-1, so that no
// path is lost).
wxString PathToWx(const std::string& path);
// The wxString as the file system's bytes (UTF-8).
std::string PathFromWx(const wxString& path);

}  // namespace qorn
