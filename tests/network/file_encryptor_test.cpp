// Upgrade files: a file made by an independent writer of the format deciphers to its payload;
// every damage is caught by the key check, the CRC or the length, and leaves no target behind.
#include "network/file_encryptor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_env.h"

namespace qorn {
namespace {

bool EncryptorFileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// "Quorvane 2025!" under the tag "QornUpgr" with salt 0x1234, written by a separate writer of
// the format (the variant keystream: the index sum itself, not the permutation entry).
const char* const kKnownFile =
    "516f726e557067720e000000000000009b3f628634123ced09be3e956e2be7db118c6b0098a63865";

TEST(EncryptorTest, DeciphersAFileOfTheServersFormat) {
  test::TempFolder dir;
  const std::string source = dir.Write("up.bin", FromHex(kKnownFile));
  CFileEncryptor encryptor("QornUpgr");
  EXPECT_EQ(encryptor.IsEncryptedFile(source), 1);
  ASSERT_EQ(encryptor.DecryptFile(source, dir / "out"), 1);
  EXPECT_EQ(test::TempFolder::Read(dir / "out"), "Quorvane 2025!");
  // Our own writer makes the same bytes.
  dir.Write("plain", "Quorvane 2025!");
  ASSERT_EQ(encryptor.EncryptFile(dir / "plain", dir / "again", 0x1234), 1);
  EXPECT_EQ(test::TempFolder::Read(dir / "again"), FromHex(kKnownFile));
}

TEST(EncryptorTest, RoundTripsLargeAndEmptyPayloads) {
  test::TempFolder dir;
  std::string big;
  for (int i = 0; i < 10000; ++i) big += static_cast<char>(i * 7 + (i >> 8));
  CFileEncryptor encryptor;
  for (const std::string& payload : {big, std::string()}) {
    dir.Write("plain", payload);
    ASSERT_EQ(encryptor.EncryptFile(dir / "plain", dir / "enc", 77), 1);
    ASSERT_EQ(encryptor.DecryptFile(dir / "enc", dir / "dec"), 1);
    EXPECT_EQ(test::TempFolder::Read(dir / "dec"), payload);
  }
}

TEST(EncryptorTest, RefusesEveryDamageAndLeavesNoTarget) {
  test::TempFolder dir;
  const std::string good = FromHex(kKnownFile);
  struct Case {
    const char* what;
    std::string bytes;
    int isEncrypted;
    int result;
  };
  auto flip = [&](size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x01);
    return s;
  };
  const Case cases[] = {
      {"payload byte", flip(30), 1, CFileEncryptor::kCrcMismatch},
      {"payload truncated", good.substr(0, good.size() - 3), 1, CFileEncryptor::kCrcMismatch},
      {"length field", flip(8), 1, CFileEncryptor::kLengthMismatch},
      {"salt", flip(20), 1, CFileEncryptor::kBadKey},
      {"key check", flip(25), 1, CFileEncryptor::kBadKey},
      {"another tag", flip(0), 0, CFileEncryptor::kBadHeader},
      {"short header", good.substr(0, 25), 0, CFileEncryptor::kBadHeader},
  };
  CFileEncryptor encryptor("QornUpgr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = dir.Write("bad.bin", c.bytes);
    EXPECT_EQ(encryptor.IsEncryptedFile(source), c.isEncrypted);
    EXPECT_EQ(encryptor.DecryptFile(source, dir / "out"), c.result);
    EXPECT_FALSE(EncryptorFileExists(dir / "out"));
  }
  EXPECT_EQ(encryptor.IsEncryptedFile(dir / "missing"), -1);
  EXPECT_EQ(encryptor.DecryptFile(dir / "missing", dir / "out"), CFileEncryptor::kCannotOpenSource);
}

}  // namespace
}  // namespace qorn
