// HMAC-SHA-256, shared by the hub handshake (hub_client.h) and the protected secrets of the
// settings file (data_folder.h), so that neither includes the other's header for it.
#pragma once

namespace qorn {

// 0 outLen 0; -1 outLen not 32; -2 key shorter than 16 or longer than 64 bytes; 1 done.
int HmacSha256Checked(const void* key, int keyLen, const void* message, int messageLen,
                      unsigned char* out, int outLen);
// HMAC-SHA-256 (RFC 2104) for keys of at most 64 bytes.
void HmacSha256(const void* key, int keyLen, const void* message, int messageLen,
                unsigned char out[32]);

}  // namespace qorn
