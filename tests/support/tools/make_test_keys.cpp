// Makes the RSA key pair the tests sign their update reference files with (1024-bit modulus,
// public key as X.509 SubjectPublicKeyInfo DER, private key as PKCS#8 DER). Run once; the keys
// are kept in tests/support/keys/. The program's own public key is a build setting, never this.
//
//   make_test_keys <folder>
#include <cryptopp/files.h>
#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_keys <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  CryptoPP::AutoSeededRandomPool rng;
  CryptoPP::RSA::PrivateKey privateKey;
  privateKey.Initialize(rng, 1024, CryptoPP::Integer(65537));
  CryptoPP::RSA::PublicKey publicKey(privateKey);
  if (!privateKey.Validate(rng, 3) || !publicKey.Validate(rng, 3)) {
    std::fprintf(stderr, "the key pair does not validate\n");
    return 1;
  }
  CryptoPP::FileSink privateSink((folder + "/test_private.der").c_str());
  privateKey.DEREncode(privateSink);
  CryptoPP::FileSink publicSink((folder + "/test_public.der").c_str());
  publicKey.DEREncode(publicSink);
  std::string hex;
  CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(hex));
  publicKey.DEREncode(encoder);
  encoder.MessageEnd();
  CryptoPP::StringSource(hex + "\n", true,
                         new CryptoPP::FileSink((folder + "/test_public.hex").c_str()));
  return 0;
}
