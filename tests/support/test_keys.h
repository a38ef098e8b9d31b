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

// A secondary reference file describing fileBytes, signed with the test key, lines ended by CR LF:
//   [<section>]  Filepath=<filepath>  LastUpdate=<stamp>  FileHash=<40 hex digits of SHA-1>
//   Signature=<256 hex digits>  and FileVersion=<fileVersion> when it is not empty.
std::string SignedReferenceText(const std::string& section, const std::string& filepath,
                                const std::string& stamp, const std::string& fileBytes,
                                const std::string& fileVersion = "");

}  // namespace qorn::test
