// Typed helpers, strings, tags, chunk lists and the CRC trailer over the plain stdio stream.

#include "model/my_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/crc32.h"

namespace qorn {
namespace {

using Bytes = std::vector<unsigned char>;

// Gives each test a fresh temporary directory and one file path in it. FileBytes and SetFileBytes
// go through standard streams instead of CMyCLibFile, so a test can compare the stored bytes with
// a literal, or hand the reader bytes that no writer would produce.
class MyCLibFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = testing::TempDir() + "qorn_myfile_XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    path_ = dir_ + "/f.bin";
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
  // Opens the file with bytes for reading.
  void OpenWith(CMyCLibFile& f, const Bytes& bytes) const {
    // The output stream inside SetFileBytes closes when that call returns, so the bytes are on
    // file before Open. A failing ASSERT_EQ leaves only this helper, and the calling test goes on.
    SetFileBytes(bytes);
    ASSERT_EQ(f.Open(path_, "rb"), 1);
  }

  std::string dir_;
  std::string path_;
};

TEST_F(MyCLibFileTest, IntegersAreLittleEndianAndSignednessIsTheReaders) {
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    EXPECT_EQ(f.WriteInt32(0x12345678), 1);
    EXPECT_EQ(f.Put(-2), 1);
    EXPECT_EQ(f.WriteInt16(0x1ABCD), 1);  // low 16 bits
    EXPECT_EQ(f.WriteInt8(0x1FE), 1);     // low 8 bits
    EXPECT_EQ(f.WriteInt16(-1), 1);
    EXPECT_EQ(f.Close(), 1);
  }
  EXPECT_EQ(FileBytes(),
            (Bytes{0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xCD, 0xAB, 0xFE, 0xFF, 0xFF}));
  CMyCLibFile f;
  ASSERT_EQ(f.Open(path_, "rb"), 1);
  int32_t i32 = 0;
  uint32_t u32 = 0;
  int16_t i16 = 0;
  uint16_t u16 = 0;
  int8_t i8 = 0;
  uint8_t u8 = 0;
  EXPECT_EQ(f.ReadInt32(i32), 1);
  EXPECT_EQ(i32, 0x12345678);
  EXPECT_EQ(f.Get(u32), 1);
  EXPECT_EQ(u32, 0xFFFFFFFEu);
  EXPECT_EQ(f.ReadInt16(i16), 1);
  EXPECT_EQ(i16, static_cast<int16_t>(0xABCD));
  EXPECT_EQ(f.ReadInt8(i8), 1);
  EXPECT_EQ(i8, -2);
  // Eleven bytes are consumed here, so going back one lands on offset 10, and the same 0xFE that
  // read as -2 now reads as 254. Seek returns 0 on success, not the new position.
  ASSERT_EQ(f.Seek(-1, 1), 0);
  EXPECT_EQ(f.ReadInt8(u8), 1);
  EXPECT_EQ(u8, 0xFE);
  EXPECT_EQ(f.ReadInt16(u16), 1);
  EXPECT_EQ(u16, 0xFFFF);
  // Short reads: -1 and the value unchanged.
  i32 = 7;
  EXPECT_EQ(f.ReadInt32(i32), -1);
  EXPECT_EQ(i32, 7);
  EXPECT_EQ(f.ReadInt8(u8), -1);
  EXPECT_EQ(u8, 0xFE);
}

TEST_F(MyCLibFileTest, ShortReadsOfEveryWidth) {
  CMyCLibFile f;
  OpenWith(f, {1, 2, 3});
  int32_t i32 = 5;
  EXPECT_EQ(f.ReadInt32(i32), -1);
  EXPECT_EQ(i32, 5);
  // The failed 32-bit read ran into the end, so the position is set again. From offset 2 a 16-bit
  // read finds one byte of two; it fails, yet the byte counts as consumed and Tell gives 3.
  ASSERT_EQ(f.Seek(2, 0), 0);
  int16_t i16 = 5;
  EXPECT_EQ(f.ReadInt16(i16), -1);
  EXPECT_EQ(i16, 5);
  EXPECT_EQ(f.Tell(), 3);
}

TEST_F(MyCLibFileTest, StringsRoundTripWithLimits) {
  const std::string max(65535, 'x');
  std::string over(70000, 'y');
  // Index 65534 is the last character that fits, so finding 'z' at the end of the text read back
  // shows that the cut falls exactly there. Stored modulo 65536, this text would claim 4464
  // characters and the 65536-character one none.
  over[65534] = 'z';
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    EXPECT_EQ(f.WriteString(""), 1);
    EXPECT_EQ(f.WriteString("Proprietà"), 1);
    EXPECT_EQ(f.WriteString(max), 1);
    EXPECT_EQ(f.WriteString(std::string(65536, 'w')), 1);
    EXPECT_EQ(f.WriteString(over), 1);
    EXPECT_EQ(f.Close(), 1);
  }
  Bytes bytes = FileBytes();
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0, 0, 0}));  // empty string
  EXPECT_EQ(bytes.size(), 3u + (2 + 10) + 3 * (2 + 65536));
  CMyCLibFile f;
  ASSERT_EQ(f.Open(path_, "rb"), 1);
  std::string s = "old";
  EXPECT_EQ(f.ReadString(s), 1);
  EXPECT_EQ(s, "");
  EXPECT_EQ(f.ReadString(s), 1);
  EXPECT_EQ(s, "Proprietà");
  EXPECT_EQ(f.ReadString(s), 1);
  EXPECT_EQ(s, max);
  // Longer texts are cut to 65535 characters, never stored modulo 65536.
  EXPECT_EQ(f.ReadString(s), 1);
  EXPECT_EQ(s, std::string(65535, 'w'));
  EXPECT_EQ(f.ReadString(s), 1);
  EXPECT_EQ(s, over.substr(0, 65535));
  EXPECT_EQ(s.back(), 'z');
  s = "kept";
  EXPECT_EQ(f.ReadString(s), -1);
  EXPECT_EQ(s, "kept");
}

TEST_F(MyCLibFileTest, StoredStringsAreReadDefensively) {
  struct Case {
    Bytes stored;
    int result;
    std::string text;
  };
  // A complete entry is a 16-bit length, the text and one terminator byte. On -1 the caller's
  // string must still hold "kept". In the second entry three bytes, 'a', NUL and 'c', are taken
  // from the stream as text, but the result ends at the NUL.
  const Case cases[] = {
      {{0, 0, 0}, 1, ""},
      {{3, 0, 'a', 0, 'c', 0}, 1, "a"},        // NUL inside cuts the text
      {{3, 0, 'a', 'b', 'c', 'd'}, 1, "abc"},  // the terminator byte is not trusted
      {{3, 0, 'a', 'b', 'c'}, -1, "kept"},     // terminator missing
      {{3, 0, 'a'}, -1, "kept"},               // cut inside the text
      {{3}, -1, "kept"},                       // cut inside the length
      {{0xFF, 0xFF, 'a'}, -1, "kept"},         // huge length, short data
      {{}, -1, "kept"},
  };
  for (const Case& c : cases) {
    CMyCLibFile f;
    OpenWith(f, c.stored);
    std::string s = "kept";
    EXPECT_EQ(f.ReadString(s), c.result);
    EXPECT_EQ(s, c.text);
  }
  // A NUL inside a written text cuts it when read back; the stored length is the whole text.
  {
    // Close is not called: leaving the block destroys the stream, and that has to push out the
    // buffered bytes before FileBytes looks at the file.
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    EXPECT_EQ(f.WriteString(std::string("ab\0cd", 5)), 1);
  }
  EXPECT_EQ(FileBytes(), (Bytes{5, 0, 'a', 'b', 0, 'c', 'd', 0}));
}

TEST_F(MyCLibFileTest, TagsAndCheckTag) {
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    EXPECT_EQ(f.WriteTag("MNFH"), 1);
    EXPECT_EQ(f.WriteTag("GARA"), 1);
  }
  EXPECT_EQ(FileBytes(), (Bytes{'M', 'N', 'F', 'H', 'G', 'A', 'R', 'A'}));
  CMyCLibFile f;
  ASSERT_EQ(f.Open(path_, "rb"), 1);
  // CheckTag gives 1 for a match, 0 for other text and -1 when the stream ends first. A mismatch
  // still consumes the tag's length, so after "GARB" the position is 8, whereas a tag of 1024
  // characters is turned down before reading and the position stays at 4.
  EXPECT_EQ(f.CheckTag("MNFH"), 1);
  EXPECT_EQ(f.CheckTag(std::string(1024, 'G')), 0);  // refused, nothing read
  EXPECT_EQ(f.Tell(), 4);
  EXPECT_EQ(f.CheckTag("GARB"), 0);
  EXPECT_EQ(f.Tell(), 8);
  EXPECT_EQ(f.CheckTag("X"), -1);
  ASSERT_EQ(f.Seek(6, 0), 0);
  EXPECT_EQ(f.CheckTag("RAXX"), -1);  // short read
  ASSERT_EQ(f.Seek(0, 0), 0);
  EXPECT_EQ(f.CheckTag(std::string(1023, 'M')), -1);  // the longest accepted tag, short read
}

TEST_F(MyCLibFileTest, ReadOneOfTags) {
  struct Case {
    Bytes stored;
    std::vector<std::string_view> tags;
    int result;
  };
  // A match gives its index in the list. The negative results tell the failures apart: -1 no tag
  // matches, -2 the stream is too short, -3 the tags differ in length, -4 the list is empty. The
  // lengths come first: "TDB1" is not accepted when "TDB" stands beside it.
  const Case cases[] = {
      {{'T', 'D', 'B', '1'}, {"TDB1", "TDB2"}, 0},  {{'T', 'D', 'B', '2'}, {"TDB1", "TDB2"}, 1},
      {{'T', 'D', 'B', '2'}, {"TDB2", "TDB2"}, 0},  // the first match in list order
      {{'T', 'D', 'B', '3'}, {"TDB1", "TDB2"}, -1}, {{'T', 'D', 'B'}, {"TDB1", "TDB2"}, -2},
      {{'T', 'D', 'B', '1'}, {"TDB1", "TDB"}, -3},  {{'T', 'D', 'B', '1'}, {}, -4},
  };
  for (const Case& c : cases) {
    CMyCLibFile f;
    OpenWith(f, c.stored);
    EXPECT_EQ(f.ReadOneOfTags(c.tags), c.result);
  }
  CMyCLibFile f;
  OpenWith(f, Bytes(2048, 'A'));
  std::string longTag(1024, 'A');
  EXPECT_EQ(f.ReadOneOfTags({longTag}), -3);
  EXPECT_EQ(f.Tell(), 0);
}

TEST_F(MyCLibFileTest, ExtensionChunkLists) {
  struct Case {
    Bytes stored;
    int result;
  };
  // A list is a run of chunks, each a 16-bit length and its bytes, closed by a zero length. The
  // result is the number of chunks skipped: in the third entry a chunk of 1 and a chunk of 2 give
  // 2. Without the zero length the list counts as cut.
  const Case cases[] = {
      {{0, 0}, 0},
      {{3, 0, 'a', 'b', 'c', 0, 0}, 1},
      {{1, 0, 'a', 2, 0, 'b', 'c', 0, 0}, 2},
      {{3, 0, 'a', 'b', 'c'}, -1},     // cut before the terminator
      {{3, 0, 'a', 'b', 'c', 0}, -1},  // cut inside the terminator
      {{0xFF, 0xFF, 'a', 0, 0}, -1},   // chunk longer than the data
      {{}, -1},
  };
  for (const Case& c : cases) {
    CMyCLibFile f;
    OpenWith(f, c.stored);
    EXPECT_EQ(f.ReadExtensionChunks(), c.result);
  }
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    EXPECT_EQ(f.WriteEndMarker(), 1);
  }
  EXPECT_EQ(FileBytes(), (Bytes{0, 0}));
  // The largest chunk a writer can append.
  Bytes big = {0xFF, 0xFF};
  big.resize(2 + 65535, 'q');
  big.insert(big.end(), {0, 0, 'E'});
  CMyCLibFile f;
  OpenWith(f, big);
  EXPECT_EQ(f.ReadExtensionChunks(), 1);
  uint8_t next = 0;
  EXPECT_EQ(f.ReadInt8(next), 1);
  EXPECT_EQ(next, 'E');
}

TEST_F(MyCLibFileTest, ExtensionChunkListsBeyondTheLimitsAreRefused) {
  // count chunks of `size` bytes each, then the terminator.
  auto list = [](int count, int size) {
    Bytes b;
    for (int i = 0; i < count; ++i) {
      b.push_back(static_cast<unsigned char>(size));
      b.push_back(static_cast<unsigned char>(size >> 8));
      b.insert(b.end(), static_cast<size_t>(size), 'x');
    }
    b.insert(b.end(), {0, 0});
    return b;
  };
  // The divisor counts the two length bytes with the data, since both weigh on the byte limit; one
  // more full chunk than this goes over it.
  const int perMiB = static_cast<int>(kMaxExtensionChunkBytes / (2 + 65535));  // 15 full chunks
  struct Case {
    int count;
    int size;
    int result;
  };
  const Case cases[] = {
      {kMaxExtensionChunks, 1, kMaxExtensionChunks},
      {kMaxExtensionChunks + 1, 1, -1},
      {perMiB, 65535, perMiB},
      {perMiB + 1, 65535, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " x " << c.size);
    Bytes stored = list(c.count, c.size);
    stored.push_back('E');
    CMyCLibFile f;
    OpenWith(f, stored);
    EXPECT_EQ(f.ReadExtensionChunks(), c.result);
    CMyMemFile m(stored);
    EXPECT_EQ(m.ReadExtensionChunks(), c.result);
  }
  // A list that would run on for gigabytes is refused at its first chunk past the limits.
  Bytes endless = list(kMaxExtensionChunks + 1, 1);
  // With the terminator dropped, the data ends in the excess chunk, two length bytes and one data
  // byte. A position one short of the end means the chunk was refused on its length, before its
  // data.
  endless.resize(endless.size() - 2);
  CMyMemFile m(endless);
  EXPECT_EQ(m.ReadExtensionChunks(), -1);
  EXPECT_EQ(m.Tell(), static_cast<int64_t>(endless.size()) - 1);  // its byte was not read
}

TEST_F(MyCLibFileTest, ReadsFromBlocksKeepPositionsAndTheCrc) {
  // A stream longer than several read-ahead blocks, of fields of every width and strings.
  std::vector<int64_t> positions;
  std::vector<std::string> texts;
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    for (int i = 0; i < 6000; ++i) {
      positions.push_back(f.Tell());
      // The lengths run through 0 to 89 in a scattered order, so record sizes vary from 10 to 99
      // bytes and fields fall across block borders at changing places.
      texts.push_back(
          std::string(static_cast<size_t>(i * 37 % 90), static_cast<char>('a' + i % 26)));
      ASSERT_EQ(f.WriteInt32(i * 100003), 1);
      ASSERT_EQ(f.WriteInt16(i), 1);
      ASSERT_EQ(f.WriteInt8(i), 1);
      ASSERT_EQ(f.WriteString(texts.back()), 1);
    }
    Bytes big(150000, 'z');
    ASSERT_EQ(f.Write(big.data(), static_cast<int>(big.size())), 1);
    ASSERT_EQ(f.WriteTag("TAIL"), 1);
    ASSERT_EQ(f.CrcTrailer(), 1);
  }
  const Bytes file = FileBytes();
  CMyCLibFile f;
  ASSERT_EQ(f.Open(path_, "rb"), 1);
  for (int i = 0; i < 6000; ++i) {
    ASSERT_EQ(f.Tell(), positions[static_cast<size_t>(i)]);
    int32_t a = 0;
    int16_t b = 0;
    uint8_t c = 0;
    std::string t;
    ASSERT_EQ(f.ReadInt32(a), 1);
    ASSERT_EQ(f.ReadInt16(b), 1);
    ASSERT_EQ(f.ReadInt8(c), 1);
    ASSERT_EQ(f.ReadString(t), 1);
    ASSERT_EQ(a, i * 100003);
    ASSERT_EQ(b, static_cast<int16_t>(i));
    ASSERT_EQ(c, static_cast<uint8_t>(i));
    ASSERT_EQ(t, texts[static_cast<size_t>(i)]);
  }
  // A read longer than a block, partly served from the block read ahead.
  Bytes big(150000);
  ASSERT_EQ(f.Read(big.data(), static_cast<int>(big.size())), 150000);
  EXPECT_EQ(big, Bytes(150000, 'z'));
  const int64_t tail = f.Tell();
  EXPECT_EQ(f.CheckTag("TAIL"), 1);
  // Seeking back from the current position counts from the byte the stream stands on.
  EXPECT_EQ(f.Seek(-4, 1), 0);
  EXPECT_EQ(f.Tell(), tail);
  EXPECT_EQ(f.CheckTag("TAIL"), 1);
  // The register holds the CRC of every byte read, once each, in order.
  EXPECT_EQ(f.CrcTrailer(), 0);  // the seek read "TAIL" twice
  CMyCLibFile again;
  ASSERT_EQ(again.Open(path_, "rb"), 1);
  Bytes all(file.size() - 4);
  for (size_t at = 0; at < all.size();) {
    uint8_t v = 0;
    // Long and single-byte reads alternate: 1000 bytes at offset 0, single ones at 1000 and 1001,
    // then 1000 again at 1002. The last stretch goes byte by byte, so the reads stop just before
    // the trailer.
    if (at % 3 == 0 && all.size() - at > 1000) {
      ASSERT_EQ(again.Read(all.data() + at, 1000), 1000);
      at += 1000;
    } else {
      ASSERT_EQ(again.ReadInt8(v), 1);
      all[at++] = v;
    }
  }
  // While reading, the register holds the CRC before its final inversion, hence the ~ on the
  // finished value.
  EXPECT_EQ(again.CrcRegister(), ~Crc32(file.data(), static_cast<int>(file.size() - 4)));
  EXPECT_EQ(again.CrcTrailer(), 1);
  EXPECT_EQ(again.Tell(), static_cast<int64_t>(file.size()));
}

TEST_F(MyCLibFileTest, AWriteAfterReadsLandsWhereTheReadsStopped) {
  SetFileBytes({1, 2, 3, 4, 5, 6, 7, 8});
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "r+b"), 1);
    int16_t v = 0;
    ASSERT_EQ(f.ReadInt16(v), 1);
    EXPECT_EQ(v, 0x0201);
    // The C library needs a reposition between reading and writing on one stream, and read-ahead
    // may have moved the file past offset 2. The write must still replace the third byte, and the
    // next read go on with the fourth.
    EXPECT_EQ(f.WriteInt8(0x55), 1);
    EXPECT_EQ(f.Tell(), 3);
    uint8_t next = 0;
    ASSERT_EQ(f.ReadInt8(next), 1);
    EXPECT_EQ(next, 4);
  }
  EXPECT_EQ(FileBytes(), (Bytes{1, 2, 0x55, 4, 5, 6, 7, 8}));
}

TEST_F(MyCLibFileTest, CrcTrailerIsTheStandardCheckValue) {
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    EXPECT_EQ(f.WriteTag("xx"), 1);
    // Starting the CRC afresh leaves the tag out of it, and the byte count restarts as well; the
    // reader has to reset at the same place or the trailer will not match.
    f.ResetCrc();
    EXPECT_EQ(f.ByteCount(), 0);
    EXPECT_EQ(f.Write("123456789", 9), 1);
    EXPECT_EQ(f.ByteCount(), 9);
    EXPECT_EQ(f.CrcTrailer(), 1);
    // Writing the trailer leaves the finished CRC in the register, here the known CRC-32 value for
    // "123456789". It is stored low byte first.
    EXPECT_EQ(f.CrcRegister(), 0xCBF43926u);
  }
  Bytes bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 15u);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x26, 0x39, 0xF4, 0xCB}));
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "rb"), 1);
    EXPECT_EQ(f.CheckTag("xx"), 1);
    f.ResetCrc();
    char digits[9];
    EXPECT_EQ(f.Read(digits, 9), 9);
    EXPECT_EQ(f.CrcTrailer(), 1);
  }
  // Offset 5 is the digit '4', which becomes '5'. The lengths are still right, so only the trailer
  // can tell.
  bytes[5] ^= 1;
  CMyCLibFile f;
  OpenWith(f, bytes);
  EXPECT_EQ(f.CheckTag("xx"), 1);
  f.ResetCrc();
  char digits[9];
  EXPECT_EQ(f.Read(digits, 9), 9);
  EXPECT_EQ(f.CrcTrailer(), 0);
}

TEST_F(MyCLibFileTest, TrailerOfAnEmptyBody) {
  {
    CMyCLibFile f;
    ASSERT_EQ(f.Open(path_, "wb"), 1);
    EXPECT_EQ(f.CrcTrailer(), 1);
  }
  EXPECT_EQ(FileBytes(), (Bytes{0, 0, 0, 0}));
  CMyCLibFile f;
  ASSERT_EQ(f.Open(path_, "rb"), 1);
  EXPECT_EQ(f.CrcTrailer(), 1);  // checked, not written
}

TEST_F(MyCLibFileTest, OpenCloseAndMissingFile) {
  CMyCLibFile f;
  char b[4];
  // Before Open, reading, writing and positioning give -1, while Close gives 0 for having nothing
  // to close. A failed Open gives 0 and leaves the object free for another try; Open on an open
  // stream gives -1.
  EXPECT_EQ(f.Read(b, 4), -1);
  EXPECT_EQ(f.Write(b, 4), -1);
  EXPECT_EQ(f.Seek(0, 0), -1);
  EXPECT_EQ(f.Tell(), -1);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(f.Open(dir_ + "/missing/x", "rb"), 0);
  ASSERT_EQ(f.Open(path_, "wb"), 1);
  EXPECT_EQ(f.Open(path_, "wb"), -1);
  EXPECT_EQ(f.Seek(0, 3), -1);
  uint32_t crc = f.CrcRegister();
  EXPECT_EQ(f.Write(b, 0), 1);
  EXPECT_EQ(f.CrcRegister(), crc);
  EXPECT_EQ(f.Close(), 1);
  EXPECT_TRUE(FileBytes().empty());
}

TEST_F(MyCLibFileTest, WriteFailuresAreReported) {
  // A full device accepts buffered bytes and fails when they are pushed out.
  CMyCLibFile f;
  // On Linux /dev/full opens normally and refuses what is written to it. Four bytes stay in the
  // buffer, so their write reports 1 and the error shows at Flush; the 1 MiB block is too big for
  // the buffer and fails in Write itself.
  ASSERT_EQ(f.Open("/dev/full", "wb"), 1);
  EXPECT_EQ(f.WriteInt32(1), 1);
  EXPECT_EQ(f.Flush(), -1);
  EXPECT_EQ(f.CrcTrailer(), 0);
  std::vector<char> big(1 << 20, 'a');
  EXPECT_EQ(f.Write(big.data(), static_cast<int>(big.size())), 0);
  // Output still buffered at Close is lost: reported.
  CMyCLibFile c;
  ASSERT_EQ(c.Open("/dev/full", "wb"), 1);
  EXPECT_EQ(c.WriteString("abc"), 1);
  EXPECT_EQ(c.Close(), -1);
  // A file opened for reading refuses writes.
  SetFileBytes({1, 2});
  CMyCLibFile r;
  ASSERT_EQ(r.Open(path_, "rb"), 1);
  EXPECT_EQ(r.Write(big.data(), static_cast<int>(big.size())), 0);
}

}  // namespace
}  // namespace qorn
