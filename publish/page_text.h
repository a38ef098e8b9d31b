// The text of a static page while it is written: a growing buffer whose appends are inline. A
// site is hundreds of thousands of small pieces, and a std::string takes each of them through a
// call into the library; here a piece of a known length is a copy of a few bytes.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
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
  // At least size more bytes of room, the text kept.
  void Grow(size_t size);

  std::unique_ptr<char[]> m_data;
  char* m_end = nullptr;
  char* m_capacityEnd = nullptr;
};

}  // namespace qorn
