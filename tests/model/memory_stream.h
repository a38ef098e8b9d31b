// A stream over bytes in memory for the record tests.
#pragma once

#include <cstdint>
#include <vector>

#include "model/my_file.h"

namespace qorn::test {

// The model's memory stream, whose writes can be made to fail past a given size.
class MemoryStream : public CMyMemFile {
 public:
  using CMyMemFile::CMyMemFile;

  int Write(const void* buffer, int length) override {
    if (length <= 0) return 1;
    if (failAfter_ >= 0 && static_cast<int64_t>(Bytes().size()) + length > failAfter_) return 0;
    return CMyMemFile::Write(buffer, length);
  }
  // Writes that would pass this many bytes fail (-1: never).
  void FailAfter(int64_t bytes) { failAfter_ = bytes; }

 private:
  int64_t failAfter_ = -1;
};

}  // namespace qorn::test
