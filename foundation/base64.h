// Base64 of RFC 4648 (standard alphabet, "=" padding) in four forms.
#pragma once

#include <string>

namespace qorn {

// The 24-bit group of in[0..2], most significant byte first, as four alphabet characters.
void Base64EncodeTriple(const unsigned char* in, char* out);

// 1 with the NUL-terminated text written; 0 and nothing written when it does not fit.
int Base64Encode(const void* data, unsigned length, char* out, unsigned outSize);

// Characters written (newlines included, NUL not counted); -1 when the output does not fit.
// The line width is rounded down to a multiple of 4; 0 means no line breaks.
int Base64EncodeLines(const void* data, int length, char* out, int outSize,
                      unsigned char lineWidth);

// The same text as Base64EncodeLines, with no size limit; replaces out's content.
void Base64EncodeString(std::string& out, const void* data, int length, unsigned char lineWidth);

// Bytes written, or -1 at the first character outside the alphabet. Blanks are skipped;
// decoding stops at the NUL, at the first "=" or when maxLength bytes are written.
int Base64Decode(const char* text, void* out, int maxLength);

}  // namespace qorn
