// The text of a static page while it is written: a growing buffer whose appends are inline. A
// site is hundreds of thousands of small pieces, and a std::string takes each of them through a
// call into the library; here a piece of a known length is a copy of a few bytes. The rows of the
// big tables are written through a CPageCursor.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace qorn {

class CPageText {
 public:
  CPageText() = default;
  CPageText(CPageText&& other) noexcept { *this = std::move(other); }
  CPageText& operator=(CPageText&& other) noexcept {
    if (this != &other) {
      m_data = std::move(other.m_data);
      m_end = std::exchange(other.m_end, nullptr);
      m_capacityEnd = std::exchange(other.m_capacityEnd, nullptr);
    }
    return *this;
  }
  CPageText(const CPageText&) = delete;
  CPageText& operator=(const CPageText&) = delete;

  [[gnu::always_inline]] void Append(const char* text, size_t size) {
    if (size > static_cast<size_t>(m_capacityEnd - m_end)) Grow(size);
    if (size > 0) std::memcpy(m_end, text, size);
    m_end += size;
  }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  [[gnu::always_inline]] void Append(char c) {
    if (m_end == m_capacityEnd) Grow(1);
    *m_end++ = c;
  }
  // Room for at least size bytes at the end; Commit(n) then keeps the first n written there.
  char* Reserve(size_t size) {
    if (size > static_cast<size_t>(m_capacityEnd - m_end)) Grow(size);
    return m_end;
  }
  void Commit(size_t size) { m_end += size; }

  void Clear() { m_end = m_data.get(); }
  size_t Size() const { return static_cast<size_t>(m_end - m_data.get()); }
  size_t Capacity() const { return static_cast<size_t>(m_capacityEnd - m_data.get()); }
  std::string_view View() const {
    return m_end == nullptr ? std::string_view() : std::string_view(m_data.get(), Size());
  }

 private:
  friend class CPageCursor;

  // At least size more bytes of room, the text kept.
  void Grow(size_t size);

  std::unique_ptr<char[]> m_data;
  char* m_end = nullptr;
  char* m_capacityEnd = nullptr;
};

// Writes at the end of a page text through a position held in registers: the text's own end
// lives in memory, where every byte stored into the text makes the compiler read it again. The
// text's end is brought up to date when the cursor goes; nothing else writes to the text
// meanwhile. The cursor is a local of the function that writes the rows, whose every call on it
// is inline (a call that took its address would keep its position in memory again).
class CPageCursor {
 public:
  explicit CPageCursor(CPageText& text)
      : m_text(&text), m_at(text.m_end), m_limit(text.m_capacityEnd) {}
  ~CPageCursor() { m_text->m_end = m_at; }
  CPageCursor(const CPageCursor&) = delete;
  CPageCursor& operator=(const CPageCursor&) = delete;

  [[gnu::always_inline]] void Append(const char* data, size_t size) {
    if (size > static_cast<size_t>(m_limit - m_at)) [[unlikely]]
      MakeRoom(size);
    if (size > 0) std::memcpy(m_at, data, size);
    m_at += size;
  }
  [[gnu::always_inline]] void Append(std::string_view text) { Append(text.data(), text.size()); }
  // A literal (up to its first NUL) with its line ends made CR LF: a literal with one line end, at
  // its end, has it found where it is compiled.
  template <size_t N>
  [[gnu::always_inline]] void Literal(const char (&text)[N]) {
    size_t size = std::char_traits<char>::length(text);
    const char* run = text;
    const void* lineEnd = std::memchr(run, '\n', size);
    if (lineEnd == nullptr) {
      Append(run, size);
    } else if (lineEnd == run + size - 1) {
      Append(run, size - 1);
      Append("\r\n", 2);
    } else {
      for (; lineEnd != nullptr; lineEnd = std::memchr(run, '\n', size)) {
        const size_t head = static_cast<size_t>(static_cast<const char*>(lineEnd) - run);
        Append(run, head);
        Append("\r\n", 2);
        run += head + 1;
        size -= head + 1;
      }
      Append(run, size);
    }
  }
  // "%d"
  [[gnu::always_inline]] void Number(int value) {
    if (static_cast<size_t>(m_limit - m_at) < kMaxDigits) [[unlikely]]
      MakeRoom(kMaxDigits);
    // Widths, positions and counts are mostly below 1000.
    const auto v = static_cast<unsigned>(value);
    if (v < 10) {
      *m_at++ = static_cast<char>('0' + v);
    } else if (v < 100) {
      m_at[0] = static_cast<char>('0' + v / 10);
      m_at[1] = static_cast<char>('0' + v % 10);
      m_at += 2;
    } else if (v < 1000) {
      m_at[0] = static_cast<char>('0' + v / 100);
      m_at[1] = static_cast<char>('0' + v / 10 % 10);
      m_at[2] = static_cast<char>('0' + v % 10);
      m_at += 3;
    } else {
      m_at = PutNumber(m_at, value);
    }
  }

 private:
  static constexpr size_t kMaxDigits = 11;  // "-2147483648"
  struct Room {
    char* at;
    char* limit;
  };
  // Room for size more bytes after at; the cursor's position and limit in it. Static, so that the
  // cursor's position stays out of memory.
  static Room Grow(CPageText* text, char* at, size_t size);
  [[gnu::always_inline]] void MakeRoom(size_t size) {
    const Room room = Grow(m_text, m_at, size);
    m_at = room.at;
    m_limit = room.limit;
  }
  // "%d" at out (room for kMaxDigits); the end of the digits.
  static char* PutNumber(char* out, int value);

  CPageText* m_text;
  char* m_at;
  char* m_limit;
};

}  // namespace qorn
