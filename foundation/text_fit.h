// The one rule that fits a text to a width with "...": the knock-out tree on screen and in print
// fits its names with it, and the printed brackets of the meeting PDF fit theirs the same way.
// The measure comes in as a function, so the rule knows no font, canvas or page.
#pragma once

#include <functional>
#include <string>

namespace qorn {

// The width of a text in the caller's units (points of a PDF font, pixels of a screen font).
using TextMeasure = std::function<double(const std::string&)>;

// The text as it fits in width: the text itself when it is narrower than width; otherwise its
// last character dropped, and the blanks then left at its end, until the rest followed by "..."
// is narrower than width. Nothing of the text fitting gives "..." alone (which may still be
// wider). No room at all (width 0 or less, as beside a right text that takes the whole line)
// gives an empty text, as does an empty text; no measure gives the text unchanged.
// A character is a byte: the rule drops the text's last byte, which is its last character only
// because the program's texts are single-byte (Windows-1252, docs/architecture.md); a text of
// several bytes a character (UTF-8) would be cut inside one.
std::string FitTextToWidth(const std::string& text, double width, const TextMeasure& measure);

}  // namespace qorn
