// CRC-32 of zlib and PKZIP (reflected polynomial 0xEDB88320).
#pragma once

#include <cstdint>

namespace qorn {

// Makes sure the lookup table exists (it is built on first use anyway).
void Crc32InitTable();

// Runs the register over the bytes with no inversion before or after.
// A length of 0 or less returns the register unchanged.
uint32_t Crc32Update(uint32_t reg, const void* data, int length);

// The standard CRC-32: NOT Crc32Update(0xFFFFFFFF, data, length).
uint32_t Crc32(const void* data, int length);

}  // namespace qorn
