/*
 * Cuts a text from its end, measuring the rest together with "..." after each cut, until it fits
 * or nothing is left.
 */
#include "foundation/text_fit.h"

namespace qorn {

std::string FitTextToWidth(const std::string& text, double width, const TextMeasure& measure) {
  if (text.empty() || !measure) return text;
  if (width <= 0) return {};
  if (measure(text) < width) return text;
  std::string base = text;
  while (!base.empty()) {
    base.pop_back();
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (measure(base + "...") < width) break;
  }
  return base + "...";
}

}  // namespace qorn
