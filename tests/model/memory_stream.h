// A stream over bytes in memory for the record tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/my_file.h"

namespace qorn::test {

class MemoryStream : public CMyFile {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<unsigned char>& Bytes() const { return bytes_; }
  void Rewind() { pos_ = 0; }

  int64_t Seek(int64_t offset, int origin) override {
    const int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(pos_)
                                                       : static_cast<int64_t>(bytes_.size());
    if (origin < 0 || origin > 2 || base + offset < 0) return -1;
    pos_ = static_cast<size_t>(base + offset);
    return 0;
  }
  int64_t Tell() override { return static_cast<int64_t>(pos_); }
  int Read(void* buffer, int length) override {
    if (length <= 0) return 0;
    const size_t left = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
    const size_t n = std::min(left, static_cast<size_t>(length));
    if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    UpdateCrc(buffer, static_cast<int>(n));
    return static_cast<int>(n);
  }
  int Write(const void* buffer, int length) override {
    if (length <= 0) return 1;
    if (failAfter_ >= 0 && static_cast<int64_t>(bytes_.size()) + length > failAfter_) return 0;
    const auto* p = static_cast<const unsigned char*>(buffer);
    bytes_.insert(bytes_.end(), p, p + length);
    UpdateCrc(buffer, length);
    AddByteCount(length);
    return 1;
  }
  // Writes that would pass this many bytes fail (-1: never).
  void FailAfter(int64_t bytes) { failAfter_ = bytes; }

 private:
  std::vector<unsigned char> bytes_;
  size_t pos_ = 0;
  int64_t failAfter_ = -1;
};

}  // namespace qorn::test
