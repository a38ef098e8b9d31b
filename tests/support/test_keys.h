// The tests' RSA key pair (tests/support/keys/, made once by make_test_keys): signatures for the
// update reference files the fake web server serves, RSASSA-PKCS1-v1_5 with SHA-1 over a message
// (for a reference file: the 20 digest bytes of the file).
#pragma once

#include <cstddef>
#include <string>

namespace qorn::test {

// The public key as X.509 SubjectPublicKeyInfo DER (162 bytes) and the folder of the keys.
std::string TestPublicKeyDer();
std::string TestKeysFolder();
// The 128-byte signature of the message with the test private key; empty on failure.
std::string SignWithTestKey(const unsigned char* message, size_t length);
// The same as 256 upper-case hexadecimal digits (the "Signature" value of a reference file).
std::string SignWithTestKeyHex(const unsigned char* message, size_t length);

}  // namespace qorn::test
