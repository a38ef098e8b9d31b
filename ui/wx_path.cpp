/*
 * Converts file paths between byte strings and wxString, taking an empty UTF-8 decoding of a
 * non-empty path as failure.
 */
#include "ui/wx_path.h"

#include <wx/strconv.h>

namespace qorn {

wxString PathToWx(const std::string& path) {
  if (path.empty()) return wxString();
  wxString out = wxString::FromUTF8(path.data(), path.size());
  if (out.empty()) out = wxString(path.data(), wxConvISO8859_1, path.size());
  return out;
}

std::string PathFromWx(const wxString& path) { return path.utf8_string(); }

}  // namespace qorn
