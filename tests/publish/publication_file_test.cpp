#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/crc32.h"
#include "foundation/sha.h"
#include "platform/atomic_file.h"
#include "platform/system_error_text.h"
#include "publish/stream_test_util.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::StreamBytes;

std::string PubFileWord(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  return out;
}

uint32_t PubFileWordAt(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

std::string PubFileDigest(const uint8_t* data, size_t size) {
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, data, static_cast<unsigned>(size));
  unsigned char digest[20];
  Sha1Final(digest, &ctx);
  return std::string(reinterpret_cast<char*>(digest), 20);
}

// A whole file around a payload: magic, block header with a correct CRC, payload, closing 0.
std::string PubFileAround(const std::string& payload, uint32_t version = kStreamVersionCurrent) {
  return std::string(kPublicationMagic, 16) + PubFileWord(kSmanTag) + PubFileWord(version) +
         PubFileWord(0) + PubFileWord(static_cast<uint32_t>(payload.size())) +
         PubFileWord(Crc32(payload.data(), static_cast<int>(payload.size()))) + payload +
         PubFileWord(0);
}

// The payload form of some bytes: reversed, with their SHA-1 after them.
std::string PubFileSeal(std::string compressed) {
  std::reverse(compressed.begin(), compressed.end());
  return compressed +
         PubFileDigest(reinterpret_cast<const uint8_t*>(compressed.data()), compressed.size());
}

class PubFileTest : public test::StreamTest {
 protected:
  // Writes the sample tree; the file's bytes.
  std::string WriteSample(const std::string& name = "publish.bin") {
    std::string error;
    EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), folder_ / name, error), kPubWriteOk)
        << error;
    return test::TempFolder::Read(folder_ / name);
  }
  // Reads a file made of the bytes; the result code.
  int ReadBytes(const std::string& bytes, std::string* error = nullptr) {
    const std::string path = folder_.Write("crafted.bin", bytes);
    std::unique_ptr<CStreamObj> tree;
    std::string text;
    const int result = ReadPublicationFile(path, tree, text);
    // A good block followed by a bad tag gives the tag's code, with the block's tree held.
    if (result != kPubReadSecondBlock && result != kPubReadUnknownTag) {
      EXPECT_EQ(tree != nullptr, result == kPubReadOk);
    }
    if (error != nullptr) *error = text;
    return result;
  }
  // The names in the folder.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    DIR* dir = opendir(folder_.path().c_str());
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
        names.push_back(e->d_name);
      }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempFolder folder_;
};

TEST_F(PubFileTest, WrittenFileReadsBackAndHasTheLayout) {
  const std::string file = WriteSample();
  ASSERT_GT(file.size(), 60u);
  EXPECT_EQ(file.substr(0, 16), "KVZ58113_QORNPUB");
  EXPECT_EQ(file.substr(16, 4), "SMAN");
  EXPECT_EQ(PubFileWordAt(file, 20), 0x1000Cu);
  EXPECT_EQ(PubFileWordAt(file, 24), 0u);
  const uint32_t n = PubFileWordAt(file, 28);
  ASSERT_EQ(file.size(), 36u + n + 4u);
  const std::string payload = file.substr(36, n);
  EXPECT_EQ(PubFileWordAt(file, 32), Crc32(payload.data(), static_cast<int>(n)));
  EXPECT_EQ(PubFileWordAt(file, 36 + n), 0u);
  // The payload: reversed raw deflate of the tree's bytes, then the digest of those bytes.
  const auto* p = reinterpret_cast<const uint8_t*>(payload.data());
  EXPECT_EQ(payload.substr(n - 20), PubFileDigest(p, n - 20));
  std::string deflated = payload.substr(0, n - 20);
  std::reverse(deflated.begin(), deflated.end());
  std::vector<uint8_t> inflated(1 << 20);
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(deflated.data());
  z.avail_in = static_cast<uInt>(deflated.size());
  z.next_out = inflated.data();
  z.avail_out = static_cast<uInt>(inflated.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  inflated.resize(inflated.size() - z.avail_out);
  inflateEnd(&z);
  std::unique_ptr<CStreamObj> sample = test::StreamSampleTree();
  EXPECT_EQ(inflated, test::StreamTreeBytes(sample.get()));
  sample.reset();

  // Read back; a second read replaces the tree held.
  std::unique_ptr<CStreamObj> tree;
  std::string error;
  ASSERT_EQ(ReadPublicationFile(folder_ / "publish.bin", tree, error), kPubReadOk) << error;
  const int nodes = SumStreamObjCounters();
  EXPECT_EQ(nodes, 24);
  ASSERT_EQ(ReadPublicationFile(folder_ / "publish.bin", tree, error), kPubReadOk);
  EXPECT_EQ(SumStreamObjCounters(), nodes);
  EXPECT_EQ(static_cast<CStreamManifestazione*>(tree.get())->m_name,
            "Campionati Regionali Giovanili");

  // A failure before the block's checks keeps the tree; a rejected payload leaves none.
  EXPECT_EQ(ReadPublicationFile(folder_ / "missing.bin", tree, error), kPubReadCannotOpen);
  EXPECT_NE(tree, nullptr);
  std::string flippedFile = file;
  flippedFile[40] ^= 1;
  const std::string badCrc = folder_.Write("bad.bin", flippedFile);
  EXPECT_EQ(ReadPublicationFile(badCrc, tree, error), kPubReadBadCrc);
  EXPECT_NE(tree, nullptr);
  std::string damaged = payload;
  damaged[n - 1] ^= 1;  // the digest
  const std::string badDigest = folder_.Write("digest.bin", PubFileAround(damaged));
  EXPECT_EQ(ReadPublicationFile(badDigest, tree, error), kPubReadBadPayload);
  EXPECT_EQ(error, "integrity check failed");
  EXPECT_EQ(tree, nullptr);
}

// The payload is made piece by piece with a deflate state kept between writes: its bytes are
// still those of one deflate call over the whole tree, for a tree of many windows and blocks
// whose nodes straddle the pieces, and for a small one after it.
TEST_F(PubFileTest, PayloadIsTheOneCallDeflateOfTheTreeBytes) {
  auto big = CreateStreamNode<CStreamManifestazione>();
  big->m_name = "Campionati";
  uint32_t seed = 12345;
  for (int node = 0; node < 6; ++node) {
    CStreamDatabase* db = big->AttachChild(CreateStreamNode<CStreamDatabase>());
    for (int i = 0; i < 3000; ++i) {
      std::string name;
      for (int k = 0; k < 12; ++k) {
        seed = seed * 1103515245u + 12345u;
        name += static_cast<char>('a' + (seed >> 16) % (k < 4 ? 26 : 6));
      }
      db->Add(name, seed % 100000u);
    }
  }
  std::unique_ptr<CStreamObj> small = test::StreamSampleTree();
  for (CStreamObj* root :
       {static_cast<CStreamObj*>(big.get()), small.get(), static_cast<CStreamObj*>(big.get())}) {
    const std::vector<uint8_t> bytes = test::StreamTreeBytes(root);
    ASSERT_EQ(bytes.size(), SerializedBranchSize(root));
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string deflated(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(deflated.data());
    z.avail_out = static_cast<uInt>(deflated.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    deflated.resize(z.total_out);
    deflateEnd(&z);
    std::vector<uint8_t> payload;
    std::string error;
    ASSERT_EQ(SerializeAndCompressBranch(root, payload, error), 1) << error;
    EXPECT_EQ(std::string(payload.begin(), payload.end()), PubFileSeal(deflated))
        << bytes.size() << " tree bytes";
  }
}

TEST_F(PubFileTest, CraftedFilesGiveTheirCodes) {
  const std::string good = WriteSample();
  const std::string magic(kPublicationMagic, 16);
  const std::string block = good.substr(16, good.size() - 20);  // "SMAN" .. payload
  const std::string header = good.substr(0, 36);
  const uint32_t n = PubFileWordAt(good, 28);
  std::string flipped = good;
  flipped[36 + n / 2] ^= 0x10;
  // A valid payload of a small tree (its nodes read at every version).
  auto small = std::make_unique<CStreamManifestazione>();
  small->AttachChild(CreateStreamNode<CStreamTestObj>())->m_text = "x";
  std::vector<uint8_t> smallPayload;
  std::string error;
  const StreamHeader context{kStreamVersionCurrent, 0};
  small->Refresh(&context);
  ASSERT_EQ(SerializeAndCompressBranch(small.get(), smallPayload, error), 1);
  small.reset();
  const std::string sp(smallPayload.begin(), smallPayload.end());

  const struct {
    const char* name;
    std::string bytes;
    int code;
    const char* error;
  } cases[] = {
      {"empty file", "", kPubReadBadMagic, ""},
      {"short magic", magic.substr(0, 15), kPubReadBadMagic, ""},
      {"wrong magic", "KVZ58113_QORNPUX" + good.substr(16), kPubReadBadMagic, ""},
      {"magic only", magic, kPubReadNoBlock, ""},
      {"magic and zero words", magic + PubFileWord(0) + PubFileWord(0) + "\1\2", kPubReadNoBlock,
       ""},
      {"no version", magic + "SMAN" + "\1\2", kPubReadShortVersion, ""},
      {"no reserved word", header.substr(0, 24), kPubReadShortReserved, ""},
      {"no length", header.substr(0, 28), kPubReadShortLength, ""},
      {"no CRC", header.substr(0, 35), kPubReadShortCrc, ""},
      {"length 0xA00001",
       magic + "SMAN" + PubFileWord(0x1000C) + PubFileWord(0) + PubFileWord(0xA00001) +
           PubFileWord(0),
       kPubReadTooLong, ""},
      {"length 0xA00000 passes the length test",
       magic + "SMAN" + PubFileWord(0x1000C) + PubFileWord(0) + PubFileWord(0xA00000) +
           PubFileWord(0) + "abc",
       kPubReadShortPayload, ""},
      {"length 0",
       magic + "SMAN" + PubFileWord(0x1000C) + PubFileWord(0) + PubFileWord(0) + PubFileWord(0),
       kPubReadEmptyPayload, ""},
      {"payload truncated", good.substr(0, 36 + n - 1), kPubReadShortPayload, ""},
      {"payload byte flipped", flipped, kPubReadBadCrc, ""},
      {"version 0x10003", PubFileAround(sp, 0x10003), kPubReadOldVersion, ""},
      {"version 0x10004", PubFileAround(sp, 0x10004), kPubReadOk, ""},
      {"no closing word", good.substr(0, good.size() - 4), kPubReadOk, ""},
      {"trailing word", good + PubFileWord(7), kPubReadUnknownTag, ""},
      {"unknown tag first", magic + "XMAN" + block, kPubReadUnknownTag, ""},
      {"second block", good + block, kPubReadSecondBlock, ""},
      // A file too large to be read whole at once is read as a stream, with the same codes.
      {"zero words past the size read whole", good + std::string(0xA20000, '\0'), kPubReadOk, ""},
      {"a tag after them", good + std::string(0xA20000, '\0') + PubFileWord(7), kPubReadUnknownTag,
       ""},
      {"payload below 20 bytes", PubFileAround(std::string(19, 'a')), kPubReadBadPayload,
       "buffer too small"},
      {"digest of garbage", PubFileAround(PubFileSeal("not deflate at all")), kPubReadBadPayload,
       "invalid compressed stream"},
      {"deflate cut short",
       PubFileAround(PubFileSeal(std::string(sp.rbegin() + 20, sp.rend()).substr(0, 5))),
       kPubReadBadPayload, "truncated compressed stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    EXPECT_EQ(ReadBytes(c.bytes, &text), c.code);
    EXPECT_EQ(text, c.error);
  }
}

TEST_F(PubFileTest, InflatedSizeIsCapped) {
  // 256 MiB of zeros plus one byte deflate to a few hundred KB.
  auto sealedZeros = [](size_t size) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> zeros(1 << 20, 0);
    std::string out;
    std::vector<uint8_t> buffer(1 << 16);
    size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
      const size_t chunk = std::min(left, zeros.size());
      z.next_in = zeros.data();
      z.avail_in = static_cast<uInt>(chunk);
      left -= chunk;
      flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
      do {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        deflate(&z, flush);
        out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
      } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return PubFileSeal(out);
  };
  std::string error;
  EXPECT_EQ(ReadBytes(PubFileAround(sealedZeros(kMaxInflatedPublication + 1)), &error),
            kPubReadBadPayload);
  EXPECT_EQ(error, "inflated stream too large");
  // Within the cap the tree reader gets the bytes (and refuses zeros as a tree of type 0).
  EXPECT_EQ(ReadBytes(PubFileAround(sealedZeros(1 << 20)), &error), kPubReadBadPayload);
  EXPECT_EQ(error, "unable to create stream object (type_id=0)");
}

TEST_F(PubFileTest, WriterFailuresLeaveNoFile) {
  const std::string path = folder_ / "publish.bin";
  std::string error = "stale";
  EXPECT_EQ(WritePublicationFile(std::unique_ptr<CStreamObj>(), path, error), kPubWriteNoTree);
  EXPECT_EQ(error, "cannot create stream");
  EXPECT_TRUE(Names().empty());

  // An encoding refusal comes before the file is opened.
  auto badTree = [] {
    std::unique_ptr<CStreamObj> root = test::StreamSampleTree();
    auto* gara = test::StreamAddGara(root.get(), kStreamFormulaSingleGroup, "BAD");
    auto* t = gara->AttachChild(CreateStreamNode<CStreamTorneoSG>());
    test::StreamAddRound(t->AttachChild(CreateStreamNode<CStreamRoundSet>()),
                         {test::StreamSingle(1, 1, 2, {{202, 200}, {11, 0}, {11, 0}})}, {});
    return root;
  };
  EXPECT_EQ(WritePublicationFile(badTree(), path, error), kPubWriteEncodeError);
  EXPECT_EQ(error, "invalid set points");
  EXPECT_TRUE(Names().empty());

  // Each of the eight writes failing: no file, no temporary, the old file as it was.
  const std::string old = WriteSample();
  for (int write = 1; write <= 8; ++write) {
    SCOPED_TRACE(write);
    SetPublicationWriteFaultForTesting(write);
    auto other = test::StreamSampleTree();
    static_cast<CStreamManifestazione*>(other.get())->m_name = "Altro";
    EXPECT_EQ(WritePublicationFile(std::move(other), path, error), kPubWriteWriteError);
    EXPECT_EQ(error, "buffer write error #" + std::to_string(write));
    EXPECT_EQ(Names(), std::vector<std::string>{"publish.bin"});
    EXPECT_EQ(test::TempFolder::Read(path), old);
  }
  SetPublicationWriteFaultForTesting(0);

  // The save itself failing.
  SetAtomicSaveFaultForTesting(
      [](AtomicSaveStep step) { return step == AtomicSaveStep::kSyncFile ? 5 : 0; });
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), folder_ / "new.bin", error),
            kPubWriteWriteError);
  SetAtomicSaveFaultForTesting(nullptr);
  EXPECT_EQ(error.rfind("cannot save file: ", 0), 0u) << error;
  EXPECT_EQ(Names(), std::vector<std::string>{"publish.bin"});

  PublicationFileFailure failure;
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), folder_ / "no/such/folder.bin", error,
                                 PublicationWrite::kAtomic, &failure),
            kPubWriteOpenError);
  EXPECT_EQ(error, "cannot open file for writing");
  // Why, for the caller's message: the system's number and the atomic file's text.
  EXPECT_EQ(failure.errorNumber, ENOENT);
  EXPECT_NE(failure.text.find(SystemErrorText(ENOENT)), std::string::npos) << failure.text;
  // A name that belongs to a folder has no number: the atomic file's text says it.
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), folder_.path(), error,
                                 PublicationWrite::kAtomic, &failure),
            kPubWriteOpenError);
  EXPECT_EQ(failure.errorNumber, 0);
  EXPECT_NE(failure.text.find(SystemErrorText(EISDIR)), std::string::npos) << failure.text;
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), folder_ / "ok.bin", error,
                                 PublicationWrite::kAtomic, &failure),
            kPubWriteOk);
  EXPECT_EQ(failure.errorNumber, 0);
  EXPECT_TRUE(failure.text.empty());
}

TEST_F(PubFileTest, ScratchWriteGivesTheSameBytesInPlaceWithoutFollowingALink) {
  const std::string atomic = WriteSample("atomic.bin");
  std::string error;
  // Over a file made beforehand, as the program's temporary file is: the same bytes, in place.
  const std::string path = folder_.Write("scratch.bin", std::string(100000, 'x'));
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), path, error, PublicationWrite::kScratch),
            kPubWriteOk)
      << error;
  EXPECT_EQ(test::TempFolder::Read(path), atomic);
  // A write that fails says which piece, as the atomic write does.
  SetPublicationWriteFaultForTesting(7);
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), path, error, PublicationWrite::kScratch),
            kPubWriteWriteError);
  SetPublicationWriteFaultForTesting(0);
  EXPECT_EQ(error, "buffer write error #7");
  // A write the system refuses (a full disk) names the first piece not written.
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), "/dev/full", error,
                                   PublicationWrite::kScratch),
              kPubWriteWriteError);
    EXPECT_EQ(error, "buffer write error #1");
  }
  // A link in the scratch file's place is refused, not followed.
  const std::string link = folder_ / "link.bin";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  PublicationFileFailure failure;
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), link, error, PublicationWrite::kScratch,
                                 &failure),
            kPubWriteOpenError);
  EXPECT_EQ(error, "cannot open file for writing");
  EXPECT_EQ(failure.errorNumber, ELOOP);
  EXPECT_EQ(Names(), (std::vector<std::string>{"atomic.bin", "link.bin", "scratch.bin"}));
}

TEST_F(PubFileTest, BuilderExceptionsAndLeakCheck) {
  const std::string path = folder_ / "publish.bin";
  std::string error;
  EXPECT_EQ(WritePublicationFile(
                []() -> std::unique_ptr<CStreamObj> {
                  throw CStreamException("unsupported tournament type");
                },
                path, error),
            kPubWriteEncodeError);
  EXPECT_EQ(error, "unsupported tournament type");
  EXPECT_EQ(WritePublicationFile([]() -> std::unique_ptr<CStreamObj> { throw 3; }, path, error),
            kPubWriteNoTree);
  EXPECT_EQ(error, "unknown exception #1");
  EXPECT_EQ(WritePublicationFile([] { return test::StreamSampleTree(); }, path, error),
            kPubWriteOk);
  EXPECT_TRUE(error.empty());

  // A tree held elsewhere in the process (a site being rendered) is not this writer's leak.
  CStreamTestObj held;
  EXPECT_EQ(WritePublicationFile(test::StreamSampleTree(), path, error), kPubWriteOk);
  EXPECT_TRUE(error.empty());
  // A node the building left alive is, even though the file was written.
  std::unique_ptr<CStreamObj> leaked;
  EXPECT_EQ(WritePublicationFile(
                [&leaked] {
                  leaked = CreateStreamObject(1);
                  return test::StreamSampleTree();
                },
                path, error),
            kPubWriteEncodeError);
  EXPECT_EQ(error, "sumrefs error");

  std::vector<uint8_t> out = {1};
  EXPECT_EQ(SerializeAndCompressBranch(nullptr, out, error), 0);
  const StreamHeader context{kStreamVersionCurrent, 0};
  EXPECT_EQ(DecompressAndDeserializeBranch(std::vector<uint8_t>(19, 0), &context, error), nullptr);
  EXPECT_EQ(error, "buffer too small");
}

// The file's round trip in memory gives the tree the file gives, and fails where the writer and
// the reader fail, with their codes and texts.
TEST_F(PubFileTest, TreeWithoutTheFileIsTheTreeTheFileGivesBack) {
  // The tree's bytes as the file holds them: its payload unsealed and inflated.
  const std::string file = WriteSample();
  const std::string payload = file.substr(36, PubFileWordAt(file, 28));
  std::string compressed = payload.substr(0, payload.size() - 20);
  std::reverse(compressed.begin(), compressed.end());
  std::vector<uint8_t> fileBytes(1 << 20);
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(compressed.data());
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = fileBytes.data();
  z.avail_out = static_cast<uInt>(fileBytes.size());
  ASSERT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  fileBytes.resize(z.total_out);
  inflateEnd(&z);

  std::vector<uint8_t> bytes = {7};
  std::string error = "stale";
  ASSERT_EQ(EncodePublicationTree([] { return test::StreamSampleTree(); }, bytes, error),
            kPubWriteOk)
      << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(bytes, fileBytes);
  // Read back as the reader reads the file.
  std::unique_ptr<CStreamObj> fromFile;
  ASSERT_EQ(ReadPublicationFile(folder_ / "publish.bin", fromFile, error), kPubReadOk) << error;
  std::unique_ptr<CStreamObj> tree = CreateStreamObject(1);
  ASSERT_EQ(DecodePublicationTree(bytes, tree, error), kPubReadOk) << error;
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(test::StreamTreeBytes(tree.get()), test::StreamTreeBytes(fromFile.get()));

  // The writer's refusals, with no bytes left.
  auto refused = [&](const std::function<std::unique_ptr<CStreamObj>()>& build) {
    bytes = {7};
    const int result = EncodePublicationTree(build, bytes, error);
    EXPECT_TRUE(bytes.empty());
    return result;
  };
  EXPECT_EQ(refused([]() -> std::unique_ptr<CStreamObj> {
              throw CStreamException("unsupported tournament type");
            }),
            kPubWriteEncodeError);
  EXPECT_EQ(error, "unsupported tournament type");
  EXPECT_EQ(refused([]() -> std::unique_ptr<CStreamObj> { throw 3; }), kPubWriteNoTree);
  EXPECT_EQ(error, "unknown exception #1");
  EXPECT_EQ(refused([] { return std::unique_ptr<CStreamObj>(); }), kPubWriteNoTree);
  EXPECT_EQ(error, "cannot create stream");
  EXPECT_EQ(refused([] {
              std::unique_ptr<CStreamObj> root = test::StreamSampleTree();
              auto* gara = test::StreamAddGara(root.get(), kStreamFormulaSingleGroup, "BAD");
              auto* t = gara->AttachChild(CreateStreamNode<CStreamTorneoSG>());
              test::StreamAddRound(t->AttachChild(CreateStreamNode<CStreamRoundSet>()),
                                   {test::StreamSingle(1, 1, 2, {{202, 200}, {11, 0}, {11, 0}})},
                                   {});
              return root;
            }),
            kPubWriteEncodeError);
  EXPECT_EQ(error, "invalid set points");
  std::unique_ptr<CStreamObj> leaked;
  EXPECT_EQ(refused([&leaked] {
              leaked = CreateStreamObject(1);
              return test::StreamSampleTree();
            }),
            kPubWriteEncodeError);
  EXPECT_EQ(error, "sumrefs error");
  leaked.reset();

  // A tree whose file would pass the reader's payload limit is refused as the writer refuses it;
  // one whose bytes are larger than the limit but deflate below it is not.
  // Random texts of all 256 byte values do not deflate; of 90 letters, to about four fifths.
  auto withText = [](size_t size, uint32_t letters) {
    return [size, letters] {
      std::unique_ptr<CStreamObj> root = test::StreamSampleTree();
      uint32_t seed = 12345;
      for (size_t left = size; left > 0;) {
        auto* text = root->AttachChild(CreateStreamNode<CStreamTestObj>());
        text->m_text.resize(std::min<size_t>(left, 0xFFFF), 'a');  // a text's longest
        left -= text->m_text.size();
        for (char& c : text->m_text) {
          seed = seed * 1103515245u + 12345u;
          c = static_cast<char>(letters == 256 ? seed >> 24 : '!' + (seed >> 16) % letters);
        }
      }
      return root;
    };
  };
  EXPECT_EQ(WritePublicationFile(withText(kMaxPublicationPayload, 256), folder_ / "big.bin", error),
            kPubWritePayloadError);
  EXPECT_EQ(error, "payload too large");
  EXPECT_EQ(refused(withText(kMaxPublicationPayload, 256)), kPubWritePayloadError);
  EXPECT_EQ(error, "payload too large");
  EXPECT_EQ(EncodePublicationTree(withText(kMaxPublicationPayload, 90), bytes, error), kPubWriteOk)
      << error;
  EXPECT_GT(bytes.size(), kMaxPublicationPayload);
  EXPECT_EQ(WritePublicationFile(withText(kMaxPublicationPayload, 90), folder_ / "big.bin", error),
            kPubWriteOk)
      << error;

  // The reader's refusals: a tree of no type (the tree emptied, as a block that passed its checks
  // empties it), no bytes at all (the tree kept).
  tree = CreateStreamObject(1);
  EXPECT_EQ(DecodePublicationTree(std::vector<uint8_t>(64, 0), tree, error), kPubReadBadPayload);
  EXPECT_EQ(error, "unable to create stream object (type_id=0)");
  EXPECT_EQ(tree, nullptr);
  tree = CreateStreamObject(1);
  EXPECT_EQ(DecodePublicationTree({}, tree, error), kPubReadEmptyPayload);
  EXPECT_NE(tree, nullptr);
}

}  // namespace
}  // namespace qorn
