// Texts fitted to a width the way the knock-out tree on screen fits its names, for every output
// that must show the same shortening (the printed brackets of the meeting PDF).
#pragma once

#include <functional>
#include <string>

namespace qorn {

// The width of a text in the caller's units (points of a PDF font, pixels of a screen font).
using TextMeasure = std::function<double(const std::string&)>;

// The text as it fits in width: the text itself when it is narrower than width; otherwise its
// last character dropped, and the blanks then left at its end, until the rest followed by "..."
// is narrower than width. Nothing of the text fitting gives "..." alone (which may still be
// wider). An empty text, or no measure, gives the text unchanged.
std::string FitTextToWidth(const std::string& text, double width, const TextMeasure& measure);

}  // namespace qorn
