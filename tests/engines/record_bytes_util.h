// Helpers of the stored record tests: where a tag stands in the stored bytes, a 32-bit value read
// or written in place, and the bytes damaged at random.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace qorn::test {

inline constexpr size_t kNoTag = static_cast<size_t>(-1);

// Where the four-character tag first stands in bytes at or after from; kNoTag when nowhere.
inline size_t TagOffset(const std::vector<unsigned char>& bytes, const char* tag, size_t from = 0) {
  if (from > bytes.size()) return kNoTag;
  const auto it =
      std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), tag, tag + 4);
  return it == bytes.end() ? kNoTag : static_cast<size_t>(it - bytes.begin());
}

inline void Put32(std::vector<unsigned char>& bytes, size_t at, int32_t value) {
  std::memcpy(&bytes[at], &value, 4);
}

inline int32_t Get32(const std::vector<unsigned char>& bytes, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, &bytes[at], 4);
  return value;
}

// Damages the bytes from offset from on (which must hold at least one byte): cut short at a
// random place when cut, else a few bytes changed to other values; the bound of their count,
// 1 to maxFlips, is drawn again before every change.
inline void DamageBytes(std::vector<unsigned char>& bytes, size_t from, bool cut, unsigned maxFlips,
                        std::mt19937& rng) {
  const size_t span = bytes.size() - from;
  if (cut) {
    bytes.resize(from + rng() % span);
    return;
  }
  for (int k = 0; k < 1 + static_cast<int>(rng() % maxFlips); ++k) {
    bytes[from + rng() % span] ^= static_cast<unsigned char>(1 + rng() % 255);
  }
}

}  // namespace qorn::test
