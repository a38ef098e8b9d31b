/*
 * Shortens a text from its end until the remainder plus "..." measures narrower than the width,
 * using the measure supplied by the caller.
 */
#include "pdf/text_fit.h"

namespace qorn {

std::string FitTextToWidth(const std::string& text, double width, const TextMeasure& measure) {
  if (text.empty() || !measure || measure(text) < width) return text;
  std::string base = text;
  while (!base.empty()) {
    base.pop_back();
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (measure(base + "...") < width) break;
  }
  return base + "...";
}

}  // namespace qorn
