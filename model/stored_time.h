// The 16-byte time stamp of the stored records: the eight 16-bit fields of LocalTime, in their
// order, little-endian.
#pragma once

#include "platform/clock.h"

namespace qorn {

class CMyFile;

// 1, or 0 when a write fails.
int WriteStoredTime(CMyFile& stream, const LocalTime& time);
// False, *time unchanged, when a field cannot be read.
bool ReadStoredTime(CMyFile& stream, LocalTime* time);

}  // namespace qorn
