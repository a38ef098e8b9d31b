/*
 * Signs messages with the test private key and builds reference file text around such signatures.
 * File bytes become a SHA-1 digest, the digest is signed as a message, and both are written in
 * hexadecimal. The key file is read again at each signature, so no state is shared between calls.
 */
#include "support/test_keys.h"

#include <cryptopp/files.h>
#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pssr.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <fstream>
#include <iterator>

#ifndef QORN_TEST_KEYS_DIR
#error "QORN_TEST_KEYS_DIR must name tests/support/keys"
#endif

namespace qorn::test {

std::string TestKeysFolder() { return QORN_TEST_KEYS_DIR; }

// The files are named whole at compile time: a path joined by `std::string + text` of constants is
// taken by g++ 12 optimising for a copy out of bounds (-Warray-bounds).
std::string TestPublicKeyDer() {
  std::ifstream in(QORN_TEST_KEYS_DIR "/test_public.der", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A key file that is missing or cannot be decoded makes Crypto++ throw; the catch turns that into
// the empty string callers test for.
std::string SignWithTestKey(const unsigned char* message, size_t length) {
  try {
    CryptoPP::RSA::PrivateKey key;
    CryptoPP::FileSource source(QORN_TEST_KEYS_DIR "/test_private.der", true);
    key.BERDecode(source);
    CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA1>::Signer signer(key);
    CryptoPP::AutoSeededRandomPool rng;
    std::string signature(signer.MaxSignatureLength(), '\0');
    const size_t made = signer.SignMessage(rng, message, length,
                                           reinterpret_cast<CryptoPP::byte*>(signature.data()));
    // The buffer was sized for the longest possible signature, so it is cut to the length actually
    // written.
    signature.resize(made);
    return signature;
  } catch (const CryptoPP::Exception&) {
    return {};
  }
}

std::string SignWithTestKeyHex(const unsigned char* message, size_t length) {
  const std::string signature = SignWithTestKey(message, length);
  if (signature.empty()) return {};
  std::string hex;
  // The source owns the attached encoder and sink and deletes them; the sink only refers to hex,
  // which outlives them.
  CryptoPP::StringSource(signature, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex)));
  return hex;
}

// The signer hashes its message itself, so the signature covers the SHA-1 of the 20 digest bytes,
// not of the file directly. If signing fails, the Signature line stays with an empty value.
std::string SignedReferenceText(const std::string& section, const std::string& filepath,
                                const std::string& stamp, const std::string& fileBytes,
                                const std::string& fileVersion) {
  unsigned char digest[CryptoPP::SHA1::DIGESTSIZE];
  CryptoPP::SHA1().CalculateDigest(
      digest, reinterpret_cast<const CryptoPP::byte*>(fileBytes.data()), fileBytes.size());
  std::string hash;
  // The false asks for lower-case digits, unlike the upper-case signature.
  CryptoPP::StringSource(digest, sizeof digest, true,
                         new CryptoPP::HexEncoder(new CryptoPP::StringSink(hash), false));
  std::string text = "[" + section + "]\r\nFilepath=" + filepath + "\r\nLastUpdate=" + stamp +
                     "\r\nFileHash=" + hash +
                     "\r\nSignature=" + SignWithTestKeyHex(digest, sizeof digest) + "\r\n";
  if (!fileVersion.empty()) text += "FileVersion=" + fileVersion + "\r\n";
  return text;
}

}  // namespace qorn::test
