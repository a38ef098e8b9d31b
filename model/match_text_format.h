// printf into a std::string, for the text forms of a match.
#pragma once

#include <cstdarg>
#include <string>

#include "foundation/text_helpers.h"

namespace qorn::match_text {

inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = StringFormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace qorn::match_text
