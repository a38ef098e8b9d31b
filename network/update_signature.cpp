/*
 * Checks RSA signatures against a public key held as DER bytes. The key getter returns the test
 * key when one is set, otherwise the build's key decoded from hexadecimal. The verifier parses the
 * key once, in its constructor, and keeps a flag that each Verify call looks at first.
 */
#include "network/update_signature.h"

#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include "foundation/text_helpers.h"

#ifndef QORN_UPDATE_PUBLIC_KEY
#define QORN_UPDATE_PUBLIC_KEY ""
#endif

namespace qorn {

namespace {

std::string& TestPublicKey() {
  static std::string key;
  return key;
}

// The DER bytes of a text of hexadecimal digits; empty when the text is not one.
std::string DerFromHexText(const std::string& hex) {
  if (hex.size() % 2 != 0) return {};
  std::string der(hex.size() / 2, '\0');
  for (size_t i = 0; i < der.size(); ++i) {
    const int hi = HexDigitValue(hex[2 * i]);
    const int lo = HexDigitValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return {};
    // Two digits make one byte: "3082" gives 3 * 16 + 0 = 48 and then 8 * 16 + 2 = 130.
    der[i] = static_cast<char>(hi * 16 + lo);
  }
  return der;
}

}  // namespace

void SetUpdatePublicKeyForTesting(const std::string& der) { TestPublicKey() = der; }

const std::string& GetUpdatePublicKey() {
  if (!TestPublicKey().empty()) return TestPublicKey();
  static const std::string built = DerFromHexText(QORN_UPDATE_PUBLIC_KEY);
  return built;
}

struct CRSACodeVerifier::CImpl {
  CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA1>::Verifier verifier;
  bool valid = false;
};

CRSACodeVerifier::CRSACodeVerifier(const std::string& publicKeyDer)
    : impl_(std::make_unique<CImpl>()) {
  if (publicKeyDer.empty()) return;
  try {
    CryptoPP::StringSource source(publicKeyDer, true);
    CryptoPP::RSA::PublicKey key;
    // Load throws on bytes that do not hold such a key; the catch below turns that into an invalid
    // verifier instead of a failed construction.
    key.Load(source);
    impl_->verifier = CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA1>::Verifier(key);
    impl_->valid = true;
  } catch (const CryptoPP::Exception&) {
    impl_->valid = false;
  }
}

CRSACodeVerifier::~CRSACodeVerifier() = default;

bool CRSACodeVerifier::IsValid() const { return impl_->valid; }

int CRSACodeVerifier::Verify(const unsigned char* message, int length,
                             const unsigned char* signature, int* signatureLength) {
  if (!impl_->valid) return -2;
  const int needed = static_cast<int>(impl_->verifier.SignatureLength());
  // The length goes in as what the caller has and comes out as what the key needs, 128 bytes for a
  // 1024-bit key. Of a longer signature only the first needed bytes are read.
  if (*signatureLength < needed) {
    *signatureLength = needed;
    return -1;
  }
  try {
    return impl_->verifier.VerifyMessage(message, static_cast<size_t>(length), signature,
                                         static_cast<size_t>(needed))
               ? 1
               : 0;
  } catch (const CryptoPP::Exception& e) {
    return e.GetErrorType() == CryptoPP::Exception::INVALID_DATA_FORMAT ? -3 : -2;
  }
}

}  // namespace qorn
