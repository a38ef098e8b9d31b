// The document stream: plain header, keyed payload (deflate and cipher), blocks, trailer, failures.

#include <cryptopp/default.h>
#include <cryptopp/filters.h>
#include <cryptopp/zdeflate.h>
#include <cryptopp/zinflate.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/crc32.h"
#include "model/model_state.h"
#include "model/my_file.h"
#include "model/stored_data_error.h"

namespace qorn {
namespace {

using Bytes = std::vector<unsigned char>;

// The passphrase tables further down were derived from these 20 bytes, so changing the salt makes
// the payloads built by hand unreadable.
const unsigned char kSalt[20] = {9,  8,  7,  6,  5,  4,  3,  2,  1,  0,
                                 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
const std::string kMagic = "QORNTEST";
constexpr int kHeaderSize = 8 + 4 + 4;  // magic, int32, payload length

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<unsigned char>(gen());
  return b;
}

Bytes TextBytes(size_t n) {
  static const char kWords[] = "Rossi Mario 1 2 Bianchi Anna girone eliminatoria ";
  Bytes b(n);
  // The word list has 49 characters, so a step of 7 repeats after 7 bytes, and i / 97 shifts the
  // pattern by one place every 97 bytes. The result compresses very well without being one
  // constant run. The - 1 leaves out the closing NUL.
  for (size_t i = 0; i < n; ++i)
    b[i] = static_cast<unsigned char>(kWords[(i * 7 + i / 97) % (sizeof kWords - 1)]);
  return b;
}

// Save and Load are mirror images and share one layout: 16 plain header bytes, the payload, a
// 4-byte trailer. A change of order in one needs the same change in the other, and the hand-built
// files further down follow it too.
class MyMFCFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = testing::TempDir() + "qorn_mfcfile_XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    path_ = dir_ + "/doc.man";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Bytes FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void SetFileBytes(const Bytes& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Saves as the document does: plain header with a payload-length placeholder, key, body in
  // pieces of `piece` bytes (0: one write), trailer, then the payload length filled in.
  // Returns the stored payload size, or -1 on a failure.
  int64_t Save(const Bytes& body, const char* password, size_t piece = 0) {
    CFdFile file;
    if (!file.Open(path_, O_WRONLY | O_CREAT | O_TRUNC, 0600)) return -1;
    CMyMFCFile f(&file, kStreamWriting);
    if (f.WriteTag(kMagic) != 1 || f.WriteInt32(0x40034) != 1 || f.Flush() != 12) return -1;
    int64_t lengthAt = f.Tell();
    if (lengthAt != 12 || f.WriteInt32(0) != 1) return -1;
    // SetKey flushes what is pending before it switches to the keyed form, so the length field
    // stays plain; without a key the same 4 bytes are flushed by hand. A null password means no
    // key, while an empty one is still a key.
    if (password != nullptr ? f.SetKey(password, kSalt, 20) != 1 : f.Flush() != 4) return -1;
    // The header is left out of the CRC and the byte count, so both start at the first payload
    // byte.
    f.ResetCrc();
    size_t step = piece == 0 ? std::max<size_t>(body.size(), 1) : piece;
    for (size_t at = 0; at < body.size(); at += step) {
      int n = static_cast<int>(std::min(step, body.size() - at));
      if (f.Write(body.data() + at, n) != 1) return -1;
    }
    if (f.CrcTrailer() != 1) return -1;
    // The count is taken after the trailer call, when the payload is complete. It covers the bytes
    // as stored, after compression, and not the trailer's own 4, which is why the end position
    // below adds them.
    int64_t stored = f.ByteCount();
    // Bytes written before a seek reach the file where they were written.
    if (f.Seek(lengthAt, 0) != lengthAt || f.WriteInt32(static_cast<int32_t>(stored)) != 1 ||
        f.Seek(0, 2) != kHeaderSize + stored + 4 || f.PendingCount() != 0 || !file.Close()) {
      return -1;
    }
    return stored;
  }

  // Loads what Save wrote, reading the body in pieces of 1 to maxPiece bytes. Returns the
  // trailer check (1 good); the body read goes to *body. CStoredDataError passes through.
  int Load(size_t size, const char* password, Bytes* body, size_t maxPiece = 1000) {
    // Each step that fails has its own code from -10 to -14, so it can't be mistaken for the 0 or
    // 1 of the trailer check.
    CFdFile file;
    if (!file.Open(path_, O_RDONLY)) return -10;
    CMyMFCFile f(&file, kStreamReading);
    int32_t version = 0;
    int32_t stored = 0;
    if (f.CheckTag(kMagic) != 1 || f.ReadInt32(version) != 1 || f.ReadInt32(stored) != 1)
      return -11;
    if (password != nullptr && f.SetKey(password, kSalt, 20) != 1) return -12;
    // The payload length tells the stream where to stop, so that the trailer behind it is not
    // taken for payload. It comes after the key, and the CRC restarts at the same point as in
    // Save.
    if (f.SetPayloadLength(stored) != 1 || f.GetPayloadRemaining() != stored) return -13;
    f.ResetCrc();
    body->assign(size, 0);
    std::mt19937 gen(static_cast<unsigned>(size));
    for (size_t at = 0; at < size;) {
      // Uneven pieces make reads end before, on and across block borders; the seed is the size, so
      // a failing size fails the same way again. For the last piece the remainder caps the draw.
      size_t n = std::min<size_t>(size - at, 1 + gen() % maxPiece);
      if (f.Read(body->data() + at, static_cast<int>(n)) != static_cast<int>(n)) return -14;
      at += n;
    }
    return f.CrcTrailer();
  }

  std::string dir_;
  std::string path_;
};

TEST_F(MyMFCFileTest, KeyedAndPlainPayloadsRoundTrip) {
  // The stream moves data in blocks of 65553 bytes, so three of the sizes lie just below, on and
  // just above that border; 0 covers a payload with no body at all. The largest size is written as
  // 25 pieces of 7777 bytes and one of 5575.
  const size_t sizes[] = {0, 1, 65552, 65553, 65554, 200000};
  for (const char* password : {"segreto", "", static_cast<const char*>(nullptr)}) {
    for (size_t size : sizes) {
      for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(testing::Message() << "password " << (password ? password : "(none)")
                                        << " size " << size << " kind " << kind);
        Bytes body = kind == 0 ? TextBytes(size) : RandomBytes(size, static_cast<unsigned>(size));
        int64_t stored = Save(body, password, size > 70000 ? 7777 : 0);
        ASSERT_GE(stored, 0);
        Bytes file = FileBytes();
        ASSERT_EQ(static_cast<int64_t>(file.size()), kHeaderSize + stored + 4);
        // The header arrives as written, with the payload length filled in.
        EXPECT_EQ(std::string(file.begin(), file.begin() + 8), kMagic);
        EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 12), (Bytes{0x34, 0, 4, 0}));
        if (password == nullptr) {
          EXPECT_EQ(stored, static_cast<int64_t>(size));  // old documents: the body as it is
          EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + kHeaderSize));
        } else if (kind == 0 && size > 1000) {
          EXPECT_LT(stored, static_cast<int64_t>(size) / 4);  // compressed
        }
        Bytes back;
        EXPECT_EQ(Load(size, password, &back), 1);
        EXPECT_EQ(back, body);
      }
    }
  }
}

TEST_F(MyMFCFileTest, FiveMegabyteBodies) {
  for (int kind = 0; kind < 2; ++kind) {
    Bytes body = kind == 0 ? TextBytes(5 << 20) : RandomBytes(5 << 20, 5);
    int64_t stored = Save(body, "pw", kind == 0 ? 0 : 100000);
    ASSERT_GE(stored, 0);
    if (kind == 1) {
      // Deflate keeps such data in stored blocks of at most 65535 bytes with about 5 bytes of
      // overhead each, so 5,242,880 bytes need some 81 full blocks, or 405 bytes more. The margin
      // of 4096 leaves room for smaller blocks and the cipher's additions.
      EXPECT_LT(stored, (5 << 20) + 4096);  // uncompressible data stays about its size
    }
    Bytes back;
    EXPECT_EQ(Load(body.size(), "pw", &back, 300000), 1);
    EXPECT_TRUE(back == body);
  }
}

TEST_F(MyMFCFileTest, WriteMovesBlocksAndFlushEndsTheChain) {
  CFdFile file;
  ASSERT_TRUE(file.Open(path_, O_WRONLY | O_CREAT | O_TRUNC, 0600));
  CMyMFCFile f(&file, kStreamWriting);
  // -2 means that there is no chain of pending data at all, before the first write and again after
  // Flush; 0 further down means a chain that exists and is empty.
  EXPECT_EQ(f.PendingCount(), -2);
  EXPECT_EQ(f.Flush(), 0);
  // Writing nothing changes nothing.
  uint32_t crc = f.CrcRegister();
  EXPECT_EQ(f.Write("x", 0), 1);
  EXPECT_EQ(f.CrcRegister(), crc);
  EXPECT_EQ(f.PendingCount(), -2);
  EXPECT_EQ(f.Write("0123456789", 10), 1);
  EXPECT_EQ(f.PendingCount(), 10);
  EXPECT_EQ(f.Flush(), 10);
  EXPECT_EQ(f.PendingCount(), -2);
  EXPECT_EQ(f.ByteCount(), 10);
  Bytes block = RandomBytes(65552, 1);
  // Write moves a block only once more than 65552 bytes wait, so this one stays pending and Tell,
  // which counts what has been moved to the file, remains at 10. The next single byte completes
  // 65553 and empties the chain.
  EXPECT_EQ(f.Write(block.data(), 65552), 1);
  EXPECT_EQ(f.PendingCount(), 65552);  // not more than 65552: nothing moved yet
  EXPECT_EQ(f.Tell(), 10);
  EXPECT_EQ(f.Write("a", 1), 1);
  EXPECT_EQ(f.PendingCount(), 0);  // one block of 65553 moved
  EXPECT_EQ(f.Tell(), 10 + 65553);
  EXPECT_EQ(f.ByteCount(), 10 + 65553);
  Bytes big = RandomBytes(200000, 2);
  EXPECT_EQ(f.Write(big.data(), 200000), 1);
  EXPECT_EQ(f.PendingCount(), 200000 - 3 * 65553);  // never more than a block waits
  EXPECT_EQ(f.Flush(), 200000 - 3 * 65553);
  EXPECT_EQ(f.ByteCount(), 10 + 65553 + 200000);
  ASSERT_TRUE(file.Close());
  Bytes bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 10u + 65553u + 200000u);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 10));
  EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes.begin() + 10 + 65553));
}

TEST_F(MyMFCFileTest, PlainReadsAndPayloadAccounting) {
  Bytes content = TextBytes(200000);
  SetFileBytes(content);
  CFdFile file;
  ASSERT_TRUE(file.Open(path_, O_RDONLY));
  CMyMFCFile f(&file, kStreamReading);
  EXPECT_EQ(f.GetPayloadRemaining(), -1);
  unsigned char b[8];
  EXPECT_EQ(f.Read(b, 0), 1);
  EXPECT_EQ(f.Read(b, 4), 4);  // plain: straight from the file
  EXPECT_EQ(f.PendingCount(), -2);
  EXPECT_EQ(f.SetPayloadLength(-2), 0);
  EXPECT_EQ(f.SetPayloadLength(100000), 1);
  EXPECT_EQ(f.GetPayloadRemaining(), 100000);
  // From here on the stream reads whole blocks: asking for 1 byte fetches 65553, leaves 65552
  // pending and lowers the remaining payload to 34447. The byte is the one at offset 4 of the file
  // because the plain read before took 0 to 3.
  EXPECT_EQ(f.Read(b, 1), 1);
  EXPECT_EQ(b[0], content[4]);
  EXPECT_EQ(f.GetPayloadRemaining(), 100000 - 65553);
  EXPECT_EQ(f.PendingCount(), 65552);
  std::vector<unsigned char> rest(99999);
  EXPECT_EQ(f.Read(rest.data(), 99999), 99999);
  EXPECT_EQ(f.GetPayloadRemaining(), 0);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), content.begin() + 5));
  // The announced payload is used up: a further read is an unexpected end.
  try {
    // The file itself goes on for another 99996 bytes, so it is the announced length and not the
    // end of the file that stops this read.
    f.Read(b, 1);
    FAIL() << "no exception";
  } catch (const CStoredDataError& e) {
    EXPECT_STREQ(e.what(), "Rilevata imprevista fine del file");
    EXPECT_FALSE(e.FromLibrary());
  }
  EXPECT_THROW(f.Read(b, 1), CStoredDataError);  // and stays failed
}

TEST_F(MyMFCFileTest, OldDocumentBodyEndingEarlyIsAnUnexpectedEnd) {
  Bytes body = TextBytes(1000);
  ASSERT_GE(Save(body, nullptr), 0);
  CFdFile file;
  ASSERT_TRUE(file.Open(path_, O_RDONLY));
  CMyMFCFile f(&file, kStreamReading);
  // The read below asks for one byte more than announced. The trailer follows the body in the
  // file, so bytes would be there, and the stream must not hand them out as payload.
  ASSERT_EQ(f.Seek(kHeaderSize, 0), kHeaderSize);
  ASSERT_EQ(f.SetPayloadLength(1000), 1);
  std::vector<unsigned char> b(1001);
  EXPECT_THROW(f.Read(b.data(), 1001), CStoredDataError);
  // A huge announced length on a short file ends at the file's end, promptly.
  for (int64_t huge : {int64_t{0x7FFFFFFF}, int64_t{1} << 60}) {
    CMyMFCFile g(&file, kStreamReading);
    // The streams here share one file and its position, so each seeks to the payload first. Behind
    // the header lie 1000 body bytes and the 4 of the trailer: the first read of 1000 is served,
    // the second finds 4 and throws.
    ASSERT_EQ(g.Seek(kHeaderSize, 0), kHeaderSize);
    ASSERT_EQ(g.SetPayloadLength(huge), 1);
    EXPECT_EQ(g.Read(b.data(), 1000), 1000);
    EXPECT_THROW(g.Read(b.data(), 1000), CStoredDataError);
    EXPECT_EQ(g.GetPayloadRemaining(), 0);
  }
}

TEST_F(MyMFCFileTest, WrongKeyFailsWithTheLibraryText) {
  Bytes body = TextBytes(5000);
  ASSERT_GE(Save(body, "giusta"), 0);
  Bytes back;
  try {
    Load(body.size(), "sbagliata", &back);
    FAIL() << "no exception";
  } catch (const CStoredDataError& e) {
    // A wrong password shows up as the cipher library's own exception text, passed on with
    // FromLibrary set, and not as a failed trailer. An empty password is a key too and fails as
    // well; the right one still reads afterwards.
    EXPECT_TRUE(e.FromLibrary());
    EXPECT_NE(std::string(e.what()).find("passphrase"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Load(body.size(), "", &back), CStoredDataError);
  EXPECT_EQ(Load(body.size(), "giusta", &back), 1);
}

TEST_F(MyMFCFileTest, TruncatedPayloadFails) {
  Bytes body = RandomBytes(150000, 3);
  for (size_t i = 0; i < body.size(); i += 3) body[i] = 'a';  // partly compressible
  int64_t stored = Save(body, "pw", 1000);
  ASSERT_GT(stored, 65553);
  const Bytes full = FileBytes();
  // Each cut is the number of payload bytes kept, while the header goes on announcing the full
  // length. From stored upwards the payload is whole and only the trailer suffers: it is gone at
  // stored and has 2 of its 4 bytes at stored + 2.
  const int64_t cuts[] = {0, 1, 20, 65553, stored / 2, stored - 8, stored - 1, stored, stored + 2};
  for (int64_t cut : cuts) {
    SCOPED_TRACE(cut);
    SetFileBytes(Bytes(full.begin(), full.begin() + kHeaderSize + cut));
    Bytes back;
    try {
      int rc = Load(body.size(), "pw", &back);
      // Only the trailer itself may be cut with the whole body readable.
      EXPECT_GE(cut, stored);
      EXPECT_EQ(rc, 0);
    } catch (const CStoredDataError& e) {
      EXPECT_LT(cut, stored);
      EXPECT_TRUE(e.FromLibrary() || std::string(e.what()) == kUnexpectedEndText) << e.what();
    }
  }
}

TEST_F(MyMFCFileTest, FlippedBytesFail) {
  Bytes body = TextBytes(100000);
  int64_t stored = Save(body, "pw");
  ASSERT_GT(stored, 40);
  const Bytes full = FileBytes();
  std::mt19937 gen(11);
  std::vector<int64_t> positions = {kHeaderSize,
                                    kHeaderSize + 8,
                                    kHeaderSize + 17,
                                    kHeaderSize + stored / 2,
                                    kHeaderSize + stored - 9,
                                    kHeaderSize + stored - 1,
                                    kHeaderSize + stored + 3};
  for (int i = 0; i < 20; ++i)
    positions.push_back(kHeaderSize + static_cast<int64_t>(gen() % (stored + 4)));
  for (int64_t pos : positions) {
    SCOPED_TRACE(pos);
    Bytes damaged = full;
    // The mask is between 1 and 255, so the byte is sure to change; a mask of 0 would test an
    // undamaged file.
    damaged[static_cast<size_t>(pos)] ^= static_cast<unsigned char>(1 + gen() % 255);
    SetFileBytes(damaged);
    Bytes back;
    int rc = 1;
    try {
      rc = Load(body.size(), "pw", &back);
    } catch (const CStoredDataError&) {
      rc = -100;
    }
    EXPECT_NE(rc, 1);
  }
}

TEST_F(MyMFCFileTest, ReadsWhatTheCipherLibraryDeflatorWrites) {
  // The compressed form is plain raw deflate: a stream made by Crypto++'s own Deflator reads too.
  // The passphrase: PBKDF2-HMAC-SHA-256 of "pw" with kSalt, 200 iterations, 24 bytes, computed
  // independently.
  Bytes body = TextBytes(300000);
  const unsigned char passphrase[24] = {0x93, 0x2F, 0x6F, 0xF5, 0x24, 0x70, 0x9F, 0x96,
                                        0x5D, 0x58, 0xD9, 0x07, 0x78, 0x6D, 0x27, 0xF3,
                                        0xA8, 0xA7, 0x59, 0x41, 0xDF, 0x3E, 0xCA, 0xD8};
  std::string payload;
  // Data runs from the deflator through the encryptor into payload. Each filter owns the one
  // attached to it, hence the bare new; MessageEnd is needed to push the last compressed and
  // enciphered bytes through.
  CryptoPP::Deflator deflator(
      new CryptoPP::LegacyEncryptor(passphrase, 24, new CryptoPP::StringSink(payload)), 6, 15,
      true);
  deflator.Put(body.data(), body.size());
  deflator.MessageEnd();
  const uint32_t crc = Crc32(body.data(), static_cast<int>(body.size()));
  Bytes file(kMagic.begin(), kMagic.end());
  file.insert(file.end(), {0x34, 0, 4, 0});
  uint32_t n = static_cast<uint32_t>(payload.size());
  file.insert(file.end(),
              {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
               static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)});
  file.insert(file.end(), payload.begin(), payload.end());
  file.insert(file.end(),
              {static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
               static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)});
  SetFileBytes(file);
  Bytes back;
  EXPECT_EQ(Load(body.size(), "pw", &back), 1);
  EXPECT_EQ(back, body);
}

// The passphrase of "pw" with kSalt (PBKDF2-HMAC-SHA-256, 200 iterations, 24 bytes).
const unsigned char kPwPassphrase[24] = {0x93, 0x2F, 0x6F, 0xF5, 0x24, 0x70, 0x9F, 0x96,
                                         0x5D, 0x58, 0xD9, 0x07, 0x78, 0x6D, 0x27, 0xF3,
                                         0xA8, 0xA7, 0x59, 0x41, 0xDF, 0x3E, 0xCA, 0xD8};

Bytes ZlibDeflate(const Bytes& in, int level) {
  z_stream z{};
  // Negative window bits select raw deflate without the zlib header and checksum, the form the
  // payload carries. deflateBound gives room for the worst case, so a single call with Z_FINISH
  // reaches the end.
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Bytes CryptoppDeflate(const Bytes& in) {
  std::string out;
  CryptoPP::Deflator deflator(new CryptoPP::StringSink(out), 6, 15, true);
  deflator.Put(in.data(), in.size());
  deflator.MessageEnd();
  return Bytes(out.begin(), out.end());
}

// What the Crypto++ inflater makes of compressed bytes: the output, or the exception's text.
std::pair<Bytes, std::string> CryptoppInflate(const Bytes& compressed) {
  std::string out;
  try {
    // The source pumps its whole input while it is constructed, so a decoding error is thrown
    // inside the try block, and out keeps what had been inflated before it. The test needs that
    // part to know how far to read.
    CryptoPP::StringSource source(compressed.data(), compressed.size(), true,
                                  new CryptoPP::Inflator(new CryptoPP::StringSink(out)));
  } catch (const CryptoPP::Exception& e) {
    return {Bytes(out.begin(), out.end()), e.what()};
  }
  return {Bytes(out.begin(), out.end()), ""};
}

TEST_F(MyMFCFileTest, TheReadingInflateAgreesWithTheCipherLibraryInflater) {
  // Compressed bytes are enciphered as the document does and read back through the stream;
  // the Crypto++ inflater is the reference for every outcome: the same bytes, or the same text.
  const Bytes text = TextBytes(300000);
  const Bytes noise = RandomBytes(100000, 5);
  Bytes mixed = text;
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  Bytes withTail = ZlibDeflate(text, 6);
  withTail.insert(withTail.end(), {'X', 'Y', 'Z'});  // passed on after the end, as it is
  Bytes cut = CryptoppDeflate(text);
  cut.resize(cut.size() / 2);
  Bytes badStored = {0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'};  // NLEN not ~LEN
  // The last two entries are malformed by hand: 0x07 sets the final-block bit and the reserved
  // type 3, and the stored block gives length 5 with a complement of 0 where deflate wants 0xFFFA.
  // Half of a good stream simply runs out.
  const struct {
    const char* name;
    Bytes compressed;
  } cases[] = {
      {"Crypto++ text", CryptoppDeflate(text)},
      {"Crypto++ noise", CryptoppDeflate(noise)},  // stored blocks
      {"Crypto++ mixed", CryptoppDeflate(mixed)},
      {"Crypto++ empty body", CryptoppDeflate({})},
      {"zlib 1", ZlibDeflate(mixed, 1)},
      {"zlib 6", ZlibDeflate(text, 6)},
      {"zlib 9", ZlibDeflate(mixed, 9)},
      {"data after the end", withTail},
      {"cut short", cut},
      {"block type 3", {0x07, 0x00, 0x00, 0x00}},
      {"stored length check", badStored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [expected, error] = CryptoppInflate(c.compressed);
    std::string payload;
    CryptoPP::StringSource source(
        c.compressed.data(), c.compressed.size(), true,
        new CryptoPP::LegacyEncryptor(kPwPassphrase, 24, new CryptoPP::StringSink(payload)));
    Bytes file(kMagic.begin(), kMagic.end());
    const uint32_t n = static_cast<uint32_t>(payload.size());
    file.insert(file.end(),
                {0x34, 0, 4, 0, static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                 static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)});
    file.insert(file.end(), payload.begin(), payload.end());
    // The CRC is taken over what the reference inflater produced, tail bytes included, so a good
    // case can end with a trailer check of 1.
    const uint32_t crc = Crc32(expected.data(), static_cast<int>(expected.size()));
    file.insert(file.end(),
                {static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
                 static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)});
    SetFileBytes(file);
    if (error.empty()) {
      Bytes back;
      EXPECT_EQ(Load(expected.size(), "pw", &back), 1);
      EXPECT_EQ(back, expected);
      continue;
    }
    std::string got;
    try {
      Bytes back;
      // Asking for one byte more than the reference got out forces the read into the damaged
      // place. If nothing is thrown, got stays empty and differs from the expected text.
      Load(expected.size() + 1, "pw", &back);
    } catch (const CStoredDataError& e) {
      EXPECT_TRUE(e.FromLibrary());
      got = e.what();
    }
    EXPECT_EQ(got, error);
  }
}

TEST_F(MyMFCFileTest, APayloadInflatingBeyondTheBodyLimitIsRefused) {
  Bytes zeros(4 << 20, 0);
  const int64_t stored = Save(zeros, "pw");
  ASSERT_GT(stored, 0);
  ASSERT_LT(stored, 64 << 10);
  // The 4 MiB body is stored in less than 64 KiB, so the stored length gives no hint of it; the
  // limit of 1 MiB has to be applied to the inflated bytes.
  SetStoredBodyLimit(1 << 20);
  Bytes back;
  std::string failure;
  bool fromLibrary = true;
  try {
    Load(zeros.size(), "pw", &back);
  } catch (const CStoredDataError& e) {
    failure = e.what();
    fromLibrary = e.FromLibrary();
  }
  EXPECT_EQ(failure, kPayloadTooLargeText);
  EXPECT_FALSE(fromLibrary);
  // Up to the limit everything reads.
  SetStoredBodyLimit(4 << 20);
  EXPECT_EQ(Load(zeros.size(), "pw", &back), 1);
  // The limit belongs to the process and this fixture does not restore it, so the test does so
  // itself; otherwise a limit of 4 MiB would stay for later tests.
  ResetModelState();
  EXPECT_EQ(StoredBodyLimit(), kDefaultStoredBodyLimit);
}

TEST_F(MyMFCFileTest, HighlyCompressedDataNeverPilesUp) {
  // 64 MB of zeros compress to a few tens of KB; reading one byte must not inflate it all.
  CFdFile out;
  ASSERT_TRUE(out.Open(path_, O_WRONLY | O_CREAT | O_TRUNC, 0600));
  CMyMFCFile w(&out, kStreamWriting);
  ASSERT_EQ(w.SetKey("pw", kSalt, 20), 1);
  Bytes zeros(1 << 20, 0);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(w.Write(zeros.data(), static_cast<int>(zeros.size())), 1);
  ASSERT_EQ(w.CrcTrailer(), 1);
  int64_t stored = w.ByteCount();
  ASSERT_TRUE(out.Close());
  CFdFile in;
  ASSERT_TRUE(in.Open(path_, O_RDONLY));
  CMyMFCFile r(&in, kStreamReading);
  ASSERT_EQ(r.SetKey("pw", kSalt, 20), 1);
  ASSERT_EQ(r.SetPayloadLength(stored), 1);
  unsigned char b;
  ASSERT_EQ(r.Read(&b, 1), 1);
  // Deflate can expand a block to about a thousand times its size, so the reader has to stop
  // inflating once the request is met. The bound of 8 MiB allows some surplus but not the 64 MiB
  // body.
  EXPECT_LT(r.PendingCount(), 8 << 20);
}

TEST_F(MyMFCFileTest, WriteFailuresReachTheCaller) {
  Bytes body = RandomBytes(300000, 4);
  {
    // A full device: the first block moved fails the write, and everything after it.
    CFdFile full;
    ASSERT_TRUE(full.Open("/dev/full", O_WRONLY));
    CMyMFCFile f(&full, kStreamWriting);
    ASSERT_EQ(f.SetKey("pw", kSalt, 20), 1);
    // The first writes only fill the pending chain and give 1; the failure comes back when the
    // first block goes to the device. Random bytes are used because compressible ones might not
    // fill a block.
    int rc = 1;
    for (size_t at = 0; at < body.size() && rc == 1; at += 1000)
      rc = f.Write(body.data() + at, 1000);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(f.WriteFailed());
    // The failure sticks: ten bytes would fit into the chain, yet they are refused, and so is the
    // trailer.
    EXPECT_EQ(f.Write(body.data(), 10), 0);
    EXPECT_EQ(f.Flush(), -1);
    EXPECT_EQ(f.CrcTrailer(), 0);
  }
  {
    // A short header that only reaches the file at the flush.
    CFdFile full;
    ASSERT_TRUE(full.Open("/dev/full", O_WRONLY));
    CMyMFCFile f(&full, kStreamWriting);
    EXPECT_EQ(f.WriteTag(kMagic), 1);
    EXPECT_EQ(f.SetKey("pw", kSalt, 20), -1);  // flushing the header failed
    EXPECT_EQ(f.CrcTrailer(), 0);
  }
  {
    CFdFile full;
    ASSERT_TRUE(full.Open("/dev/full", O_WRONLY));
    CMyMFCFile f(&full, kStreamWriting);
    EXPECT_EQ(f.WriteInt32(5), 1);
    EXPECT_EQ(f.CrcTrailer(), 0);
  }
  {
    // A read-only descriptor.
    SetFileBytes({1, 2, 3});
    CFdFile ro;
    ASSERT_TRUE(ro.Open(path_, O_RDONLY));
    CMyMFCFile f(&ro, kStreamWriting);
    EXPECT_EQ(f.Write(body.data(), 100), 1);
    EXPECT_EQ(f.Flush(), -1);
    EXPECT_EQ(f.Write(body.data(), 100), 0);
  }
  {
    // No file object.
    CMyMFCFile f;
    unsigned char b[4];
    EXPECT_EQ(f.Write(b, 4), -1);
    EXPECT_EQ(f.Read(b, 4), -1);
    EXPECT_EQ(f.Seek(0, 0), -1);
    EXPECT_EQ(f.Tell(), -1);
  }
  EXPECT_EQ(FileBytes(), (Bytes{1, 2, 3}));
}

// Records of the usual shape: tag, numbers, strings, a chunk list.
void WriteRecords(CMyFile& f, int count, std::mt19937& gen) {
  for (int i = 0; i < count; ++i) {
    f.WriteTag(i % 2 ? "GARA" : "MNFH");
    f.WriteInt32(static_cast<int32_t>(gen()));
    f.WriteInt16(static_cast<int32_t>(gen()));
    f.WriteInt8(static_cast<int32_t>(gen()));
    f.WriteString(std::string(gen() % 40, static_cast<char>('a' + i % 26)));
    f.WriteString("");
    // Every fifth record carries one chunk of 3 bytes ahead of the end marker, so the reader meets
    // both empty and filled lists. The field order has to match ReadRecords.
    if (i % 5 == 0) {
      f.WriteInt16(3);
      f.WriteTag("xyz");
    }
    f.WriteEndMarker();
  }
  f.WriteTag("ENDP");
}

// Reads records until one fails; 1 when the stream ended with "ENDP".
int ReadRecords(CMyFile& f) {
  // The loop is bounded so that damaged data can't keep it going without end. The tags have equal
  // lengths, as ReadOneOfTags demands, and index 2 is "ENDP".
  for (int guard = 0; guard < 100000; ++guard) {
    int tag = f.ReadOneOfTags({"MNFH", "GARA", "ENDP"});
    if (tag == 2) return 1;
    if (tag < 0) return tag;
    int32_t i32;
    int16_t i16;
    uint8_t u8;
    std::string s;
    if (f.ReadInt32(i32) != 1 || f.ReadInt16(i16) != 1 || f.ReadInt8(u8) != 1) return -10;
    if (f.ReadString(s) != 1 || s.size() > 65535 || f.ReadString(s) != 1) return -11;
    if (f.ReadExtensionChunks() < 0) return -12;
  }
  return -13;
}

TEST_F(MyMFCFileTest, CorruptedStreamsFailCleanly) {
  std::mt19937 gen(20240607);
  // A record stream, stored plain (old documents) and keyed.
  for (const char* password : {static_cast<const char*>(nullptr), "pw"}) {
    SCOPED_TRACE(password ? "keyed" : "plain");
    {
      CFdFile out;
      ASSERT_TRUE(out.Open(path_, O_WRONLY | O_CREAT | O_TRUNC, 0600));
      CMyMFCFile w(&out, kStreamWriting);
      w.WriteTag(kMagic);
      w.WriteInt32(0);
      w.WriteInt32(0);
      ASSERT_GE(w.Flush(), 0);
      if (password) {
        ASSERT_EQ(w.SetKey(password, kSalt, 20), 1);
      }
      w.ResetCrc();
      WriteRecords(w, 300, gen);
      ASSERT_EQ(w.CrcTrailer(), 1);
      // The length field at offset 12 is filled in last, as in Save, because the stored size is
      // known only after the trailer call.
      ASSERT_EQ(w.Seek(12, 0), 12);
      ASSERT_EQ(w.WriteInt32(static_cast<int32_t>(w.ByteCount())), 1);
      ASSERT_EQ(w.Flush(), 4);
    }
    const Bytes good = FileBytes();
    int clean = 0;
    for (int round = 0; round < 150; ++round) {
      Bytes bad = good;
      switch (round % 3) {
        case 0:  // truncation
          bad.resize(static_cast<size_t>(gen() % bad.size()));
          break;
        case 1:  // flipped bytes
          for (int k = 0; k < 1 + round % 4; ++k)
            bad[gen() % bad.size()] ^= static_cast<unsigned char>(1 + gen() % 255);
          break;
        default: {  // a random 16-bit length somewhere in the body
          size_t at = kHeaderSize + gen() % (bad.size() - kHeaderSize - 1);
          bad[at] = static_cast<unsigned char>(gen());
          bad[at + 1] = static_cast<unsigned char>(gen());
          break;
        }
      }
      SetFileBytes(bad);
      CFdFile in;
      ASSERT_TRUE(in.Open(path_, O_RDONLY));
      CMyMFCFile r(&in, kStreamReading);
      int32_t version, stored;
      if (r.CheckTag(kMagic) != 1 || r.ReadInt32(version) != 1 || r.ReadInt32(stored) != 1)
        continue;
      if (password) r.SetKey(password, kSalt, 20);
      if (r.SetPayloadLength(stored) != 1) continue;
      r.ResetCrc();
      try {
        // An exception is an accepted end as well. What may not happen is a record stream read to
        // "ENDP" with a matching trailer.
        if (ReadRecords(r) == 1 && r.CrcTrailer() == 1) ++clean;
      } catch (const CStoredDataError&) {
      }
      EXPECT_LT(r.PendingCount(), 8 << 20);
    }
    EXPECT_EQ(clean, 0);
  }
}

}  // namespace
}  // namespace qorn
