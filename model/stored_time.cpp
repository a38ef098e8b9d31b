/*
 * Copies a LocalTime to or from a stream field by field, stopping at the first failure; reading
 * fills a local array first and assigns *time last.
 */
#include "model/stored_time.h"

#include <array>
#include <cstdint>

#include "model/my_file.h"

namespace qorn {

int WriteStoredTime(CMyFile& stream, const LocalTime& time) {
  for (uint16_t field : LocalTimeFields(time)) {
    if (stream.WriteInt16(field) != 1) return 0;
  }
  return 1;
}

bool ReadStoredTime(CMyFile& stream, LocalTime* time) {
  std::array<uint16_t, 8> fields{};
  for (uint16_t& field : fields) {
    if (stream.ReadInt16(field) != 1) return false;
  }
  *time = LocalTimeFromFields(fields);
  return true;
}

}  // namespace qorn
