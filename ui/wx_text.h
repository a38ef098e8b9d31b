// Text at the edge between the program and wxWidgets: every string of the program is
// Windows-1252 bytes; wxWidgets holds Unicode. These convert with the Windows-1252 table, never
// with the locale's encoding.
#pragma once

#include <wx/string.h>

#include <string>

namespace qorn {

// The Windows-1252 bytes as a wxString (the five unassigned bytes become U+FFFD).
wxString ToWx(const std::string& text);
wxString ToWx(const char* text);
// The wxString as Windows-1252 bytes; a character the table cannot hold becomes '?'.
std::string FromWx(const wxString& text);

}  // namespace qorn
