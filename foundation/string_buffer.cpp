/*
 * Holds a text in one owned block and writes it to disk on request. Set and Append reuse the block
 * while the text and its NUL fit, and otherwise copy into a new one before freeing the old, so a
 * text may come from the buffer itself. The formatted calls build their text on the stack and then
 * go through the same two methods. While there is storage, m_length stays below m_capacity.
 */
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
  // Examples: 127 gives 128, while 128 gives 256, as the NUL needs a byte of its own.
  if (n < 128) return n + 1;
  return (n + 128) / 128 * 128;
}

void CStringBuffer::Clear() {
  delete[] m_text;
  m_text = nullptr;
  m_capacity = 0;
  m_length = 0;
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
  // A length equal to the capacity does not fit either: the NUL needs one more byte.
  if (m_text == nullptr || len >= m_capacity) {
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
    delete[] m_text;  // after the copy: the text may lie in the old storage
    m_text = storage;
    m_capacity = capacity;
  } else {
    // The source may overlap the target when text points into this buffer, so memcpy would not do.
    std::memmove(m_text, text, length);
    std::memset(m_text + len, 0, static_cast<size_t>(m_capacity - len));
  }
  m_length = len;
}

void CStringBuffer::Append(const char* text) {
  if (text == nullptr) return;
  if (m_text == nullptr) {
    Set(text);
    return;
  }
  const size_t length = std::strlen(text);
  // Subtracting from the limit avoids a sum that could overflow; m_length is within the limit
  // already.
  if (length > kMaxLength - static_cast<size_t>(m_length)) ThrowBadAlloc();
  const int len = static_cast<int>(length);
  if (m_capacity - m_length - 1 >= len) {
    std::memmove(m_text + m_length, text, length);
    // Written after the move and with the length measured before it, because appending the
    // buffer's own text overwrites the old NUL.
    m_text[m_length + len] = '\0';
  } else {
    int capacity = RoundCapacity(m_length + len);
    char* storage = NewStorage(capacity);
    std::memcpy(storage, m_text, static_cast<size_t>(m_length));
    std::memcpy(storage + m_length, text, length);
    std::memset(storage + m_length + len, 0, static_cast<size_t>(capacity - m_length - len));
    delete[] m_text;  // after the copy: the text may lie in the old storage
    m_text = storage;
    m_capacity = capacity;
  }
  m_length += len;
}

void CStringBuffer::VFormat(bool append, const char* format, va_list args) {
  char formatted[kFormatLimit + 1];
  formatted[0] = '\0';
  // Output that is too long returns its full length, not a negative value, so the cut text is
  // kept. A null format or a failed one counts as an empty text.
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
  // Append may throw, and va_end must still run before this function is left.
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
  if (!file.Write(m_text, static_cast<size_t>(m_length)) || !file.Commit()) return -1;
  return 1;
}

}  // namespace qorn
