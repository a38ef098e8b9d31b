#include "foundation/string_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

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
  if (format != nullptr && std::vsnprintf(formatted, sizeof formatted, format, args) < 0) formatted[0] = '\0';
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
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
    temp = std::string(path) + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return 0;
  }
  if (fd < 0) return 0;

  bool written = true;
  const char* data = text_;
  size_t left = static_cast<size_t>(length_);
  while (left > 0) {
    ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (written && fsync(fd) != 0) written = false;
  if (close(fd) != 0) written = false;
  if (!written) {
    unlink(temp.c_str());
    return -1;
  }
  if (rename(temp.c_str(), path) != 0) {
    unlink(temp.c_str());
    return 0;
  }
  return 1;
}

}  // namespace qorn
