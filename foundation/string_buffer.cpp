#include "foundation/string_buffer.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/atomic_file.h"

namespace qorn {

namespace {

// Longest content kept, so that the rounded capacity still fits an int.
constexpr size_t kMaxLength = static_cast<size_t>(INT_MAX) - 256;

[[noreturn]] void ThrowBadAlloc() { throw std::runtime_error("?bad alloc"); }

char* NewStorage(int capacity) {
  char* storage = new (std::nothrow) char[static_cast<size_t>(capacity)];
  if (storage == nullptr) ThrowBadAlloc();
  return storage;
}

}  // namespace

CStringBuffer::~CStringBuffer() { Clear(); }

int CStringBuffer::RoundCapacity(int n) {
  if (n < 0 || static_cast<size_t>(n) > kMaxLength) ThrowBadAlloc();
  if (n < 128) return n + 1;
  return (n + 128) / 128 * 128;
}

void CStringBuffer::Clear() {
  delete[] text_;
  text_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

void CStringBuffer::Set(const char* text) {
  if (text == nullptr) {
    Clear();
    return;
  }
  const size_t length = std::strlen(text);
  if (length > kMaxLength) {
    Clear();
    ThrowBadAlloc();
  }
  const int len = static_cast<int>(length);
  if (text_ == nullptr || len >= capacity_) {
    int capacity = RoundCapacity(len);
    char* storage = nullptr;
    try {
      storage = NewStorage(capacity);
    } catch (...) {
      Clear();
      throw;
    }
    std::memcpy(storage, text, length);
    std::memset(storage + len, 0, static_cast<size_t>(capacity - len));
    delete[] text_;  // after the copy: the text may lie in the old storage
    text_ = storage;
    capacity_ = capacity;
  } else {
    std::memmove(text_, text, length);
    std::memset(text_ + len, 0, static_cast<size_t>(capacity_ - len));
  }
  length_ = len;
}

void CStringBuffer::Append(const char* text) {
  if (text == nullptr) return;
  if (text_ == nullptr) {
    Set(text);
    return;
  }
  const size_t length = std::strlen(text);
  if (length > kMaxLength - static_cast<size_t>(length_)) ThrowBadAlloc();
  const int len = static_cast<int>(length);
  if (capacity_ - length_ - 1 >= len) {
    std::memmove(text_ + length_, text, length);
    text_[length_ + len] = '\0';
  } else {
    int capacity = RoundCapacity(length_ + len);
    char* storage = NewStorage(capacity);
    std::memcpy(storage, text_, static_cast<size_t>(length_));
    std::memcpy(storage + length_, text, length);
    std::memset(storage + length_ + len, 0, static_cast<size_t>(capacity - length_ - len));
    delete[] text_;  // after the copy: the text may lie in the old storage
    text_ = storage;
    capacity_ = capacity;
  }
  length_ += len;
}

void CStringBuffer::VFormat(bool append, const char* format, va_list args) {
  char formatted[kFormatLimit + 1];
  formatted[0] = '\0';
  if (format != nullptr && std::vsnprintf(formatted, sizeof formatted, format, args) < 0)
    formatted[0] = '\0';
  if (append) {
    Append(formatted);
  } else {
    Set(formatted);
  }
}

void CStringBuffer::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    VFormat(true, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

int CStringBuffer::SaveToFile(const char* path) const {
  if (path == nullptr || *path == '\0') return 0;
  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return 0;  // a folder is in the way
  AtomicFile file;
  if (!file.Open(path)) return 0;
  if (!file.Write(text_, static_cast<size_t>(length_)) || !file.Commit()) return -1;
  return 1;
}

}  // namespace qorn
