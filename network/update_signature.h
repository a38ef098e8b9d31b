// The signature check of the update files and of the program's installer: the update server's
// RSA public key and the verifier, shared by the update run (update_run.h) and the installer's
// hand-off (installer.h).
#pragma once

#include <memory>
#include <string>

namespace qorn {

// The RSA public key that checks the signatures (X.509 SubjectPublicKeyInfo, DER): the build
// setting QORN_UPDATE_PUBLIC_KEY (hexadecimal). Tests put their own key in place; an empty
// text restores the build's.
void SetUpdatePublicKeyForTesting(const std::string& der);
const std::string& GetUpdatePublicKey();

// RSASSA-PKCS1-v1_5 with SHA-1 over a DER public key.
class CRSACodeVerifier {
 public:
  explicit CRSACodeVerifier(const std::string& publicKeyDer);
  virtual ~CRSACodeVerifier();
  // False when the key could not be read (every Verify then fails with -2).
  bool IsValid() const;
  // 1 valid; 0 invalid; -1 signature shorter than the key's (*signatureLength set to the
  // length needed); -2 a library failure; -3 malformed data.
  int Verify(const unsigned char* message, int length, const unsigned char* signature,
             int* signatureLength);

 private:
  struct CImpl;
  std::unique_ptr<CImpl> impl_;
};

}  // namespace qorn
