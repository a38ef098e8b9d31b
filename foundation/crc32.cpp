#include "foundation/crc32.h"

#include <zlib.h>

namespace qorn {

void Crc32InitTable() {
  // zlib owns the table; asking for it makes sure it is ready.
  (void)get_crc_table();
}

uint32_t Crc32Update(uint32_t reg, const void* data, int length) {
  if (length <= 0 || data == nullptr) return reg;
  // zlib inverts on entry and on exit; undo both so the register runs bare.
  return ~static_cast<uint32_t>(
      crc32(~reg & 0xFFFFFFFFu, static_cast<const Bytef*>(data), static_cast<uInt>(length)));
}

uint32_t Crc32(const void* data, int length) { return ~Crc32Update(0xFFFFFFFFu, data, length); }

}  // namespace qorn
