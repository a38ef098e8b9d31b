// The characters of the program's texts, which are Windows-1252 bytes, for the edges that need
// Unicode: the windows, the web pages, a console in UTF-8. One table for all of them.
#pragma once

#include <string>

namespace qorn {

// The Unicode code point of a Windows-1252 byte; 0 for the five bytes the code page leaves
// without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D).
unsigned Cp1252CodePoint(unsigned char byte);

// Appends a code point below 0x10000 as UTF-8.
void AppendUtf8(unsigned code, std::string* out);

// Windows-1252 text as UTF-8, the five bytes without a character as U+FFFD.
std::string Cp1252ToUtf8(const std::string& text);

}  // namespace qorn
