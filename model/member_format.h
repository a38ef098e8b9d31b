// Formatting helper shared by the member sources.
#pragma once

#include <string>
#include <vector>

namespace qorn::member_detail {

// printf into a string (formats are literals of our own).
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The parts joined by the separator.
std::string Join(const std::vector<std::string>& parts, const char* separator);

}  // namespace qorn::member_detail
