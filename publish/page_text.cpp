/*
 * Moves page text into a larger buffer when an append finds no room, directly or through a cursor,
 * and writes numbers of 1000 and above and negative ones.
 */
#include "publish/page_text.h"

#include <algorithm>
#include <charconv>

namespace qorn {

void CPageText::Grow(size_t size) {
  const size_t used = Size();
  // Doubling keeps repeated appends cheap: a full 64 KiB buffer asked for 10 more bytes becomes
  // 128 KiB.
  const size_t capacity = std::max({Capacity() * 2, used + size, size_t{64} << 10});
  std::unique_ptr<char[]> data(new char[capacity]);
  if (used > 0) std::memcpy(data.get(), m_data.get(), used);
  m_data = std::move(data);
  m_end = m_data.get() + used;
  m_capacityEnd = m_data.get() + capacity;
}

CPageCursor::Room CPageCursor::Grow(CPageText* text, char* at, size_t size) {
  // The text's own end is stale while a cursor writes, and Grow copies only up to that end.
  text->m_end = at;
  text->Grow(size);
  return Room{text->m_end, text->m_capacityEnd};
}

char* CPageCursor::PutNumber(char* out, int value) {
  return std::to_chars(out, out + kMaxDigits, value).ptr;
}

}  // namespace qorn
