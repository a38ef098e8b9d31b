// Text helper shared by the member sources.
#pragma once

#include <string>
#include <vector>

namespace qorn::member_detail {

// The parts joined by the separator.
std::string Join(const std::vector<std::string>& parts, const char* separator);

}  // namespace qorn::member_detail
