// What an export's file holds, as its save dialog is told (SaveFileRequest::contents), so that
// the same export of two competitions proposes two names.
#pragma once

#include <string>
#include <string_view>

namespace qorn {

// What the file of one competition holds: "<what> - <competition>" ("Logistica - Singolo
// Maschile"), what alone when the competition has no name (blanks around it do not count).
std::string ContentsFor(std::string_view what, std::string_view competition);

}  // namespace qorn
