// What an export's file holds, as its save dialog is told (FileDialogRequest::contents), so that
// the same export of two competitions proposes two names. Every export of one competition names
// its file through this, CSV and text exports as much as printed ones.
#pragma once

#include <string>
#include <string_view>

namespace qorn {

class CGara;

// What the file of one competition holds: "<what> - <competition>" ("Logistica - Singolo
// Maschile"); what alone when there is no competition or it has no name (blanks around it do not
// count).
std::string ContentsFor(std::string_view what, const CGara* competition);

}  // namespace qorn
