// A growable NUL-terminated text buffer with printf-style append, saved to a file as it is.
#pragma once

#include <cstdarg>

namespace qorn {

class CStringBuffer {
 public:
  // Longest text one formatted call adds; longer output is cut.
  static constexpr int kFormatLimit = 4096;

  CStringBuffer() = default;
  virtual ~CStringBuffer();
  CStringBuffer(const CStringBuffer&) = delete;
  CStringBuffer& operator=(const CStringBuffer&) = delete;

  // Storage size for a text of n characters: n + 1 below 128, else the next multiple of 128 above
  // n. Throws std::runtime_error("?bad alloc") for a size no int can hold.
  static int RoundCapacity(int n);

  // Replaces the content (null clears it). Storage is renewed only when the text does not fit.
  // Throws std::runtime_error("?bad alloc") when storage cannot be obtained; the buffer is then
  // empty.
  void Set(const char* text);
  // Appends the text (null appends nothing). Throws std::runtime_error("?bad alloc") when storage
  // cannot be obtained; the buffer is then unchanged.
  void Append(const char* text);
  // Formats at most kFormatLimit characters, then appends them or replaces the content.
  void VFormat(bool append, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Releases the storage.
  void Clear();

  // Writes the content's bytes as they are. The file is replaced atomically: a temporary file in
  // the same folder is written, synced and renamed over path. 1 when every byte was written, 0 when
  // the file cannot be created, -1 when a write fails (the old file is then left as it was).
  int SaveToFile(const char* path) const;

  const char* GetText() const { return m_text != nullptr ? m_text : ""; }
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }

 private:
  char* m_text = nullptr;  // owned, NUL-terminated; null when there is no storage
  int m_capacity = 0;
  int m_length = 0;
};

}  // namespace qorn
