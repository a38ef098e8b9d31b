// A fixed-seed corruption loop over publication files: every damaged file gives a result code
// (and, when it still reads, a tree whose texts and counts can all be asked for), never a crash.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "foundation/crc32.h"
#include "foundation/sha.h"
#include "publish/stream_test_util.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

// Proves that the publication reader answers damage with a result code and never a crash. One
// sound file is built from the sample tree, then spoiled in two ways: in its finished bytes, where
// the outer checks mostly stop it, or in the tree bytes before they are wrapped again with a
// matching digest and CRC, so that the damage reaches the tree decoder. Each result goes through
// the fixture's Read, which checks that code, tree and error text agree and walks any tree it
// gets. The totals it keeps are tested last, so the loops must run first.
std::string PubFuzzWord(uint32_t v) {
  std::string out(4, '\0');
  // Low byte first: 0x1000C becomes 0C 00 01 00.
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  return out;
}

// The whole file of some tree bytes (deflated, reversed, digested, framed) at a version.
std::string PubFuzzFile(const std::vector<uint8_t>& tree, uint32_t version) {
  // deflate is called once and its result is not looked at, so the buffer must hold the whole
  // output from the start.
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(tree.size())) + 64);
  // One compressor for the whole loop (its set-up dominates a small file's cost).
  static z_stream z = [] {
    z_stream s{};
    // Negative window bits give raw deflate, with no zlib header or trailer.
    deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    return s;
  }();
  deflateReset(&z);
  z.next_in = const_cast<Bytef*>(tree.data());
  z.avail_in = static_cast<uInt>(tree.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  // Reversing comes before hashing because the digest covers the reversed bytes.
  std::reverse(out.begin(), out.end());
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, out.data(), static_cast<unsigned>(out.size()));
  unsigned char digest[20];
  Sha1Final(digest, &ctx);
  std::string payload(out.begin(), out.end());
  payload.append(reinterpret_cast<char*>(digest), 20);
  // The length and the CRC both cover the payload with its 20 digest bytes, so n payload bytes
  // make a file of 36 + n + 4.
  return std::string(kPublicationMagic, 16) + "SMAN" + PubFuzzWord(version) + PubFuzzWord(0) +
         PubFuzzWord(static_cast<uint32_t>(payload.size())) +
         PubFuzzWord(Crc32(payload.data(), static_cast<int>(payload.size()))) + payload +
         PubFuzzWord(0);
}

// Asks a read tree for everything the pages ask for; refusals are exceptions of the stream.
void PubFuzzWalk(const CStreamObj* node, int* asked) {
  auto ask = [asked](const std::function<void()>& fn) {
    // Counted before the call, so a refused question counts too.
    ++*asked;
    try {
      fn();
    } catch (const CStreamException&) {
    }
  };
  // The getters in the first ask share one try, so a refusal skips the rest of that group; the
  // winner and loser questions have their own and still run.
  auto matchTexts = [&](const CFlowMatch& m) {
    ask([&] {
      m.GetScoreText();
      m.GetDetailText();
      m.GetScheduleText();
      m.GetLiveWinner();
      m.HasLivePoints();
      for (const CFlowMatchUnit& u : m.m_units) {
        u.GetScoreText();
        u.GetDetailText();
        u.GetSetsText();
      }
    });
    ask([&] { m.GetWinnerScoreText(); });
    ask([&] { m.GetWinnerId(); });
    ask([&] { m.GetLoserId(); });
  };
  switch (node->GetTypeId()) {
    case kStreamTypeDatabase: {
      const auto* db = static_cast<const CStreamDatabase*>(node);
      std::string name;
      std::string text;
      // Runs past the end on purpose: a count of 3 asks for 0 to 4. It is outside ask, so an
      // exception here would fail the test.
      for (int i = 0; i <= db->GetCount() + 1; ++i) db->GetText(i, name, text);
      break;
    }
    case kStreamTypeRound:
      for (const CFlowMatch& m : static_cast<const CStreamRound*>(node)->m_matches.m_matches) {
        matchTexts(m);
      }
      break;
    case kStreamTypeElimin: {
      const auto* e = static_cast<const CStreamElimin*>(node);
      for (const CStreamTree& tree : e->m_trees) {
        for (const CFlowMatchList& level : tree) {
          for (const CFlowMatch& m : level.m_matches) matchTexts(m);
        }
      }
      if (e->m_thirdPlace != 0) matchTexts(e->m_thirdPlaceMatch);
      break;
    }
    case kStreamTypeTorneoEL:
    case kStreamTypeTorneoMX:
    case kStreamTypeTorneoSG:
    case kStreamTypeTorneoTX:
      for (int phase = 0; phase <= 4; ++phase) {
        ask([&] {
          CStreamPhaseProgress progress;
          static_cast<const CStreamTorneo*>(node)->GetPhaseProgress(phase, progress);
        });
      }
      break;
    default:
      break;
  }
  // Recursion goes as deep as the tree, which the reader's own depth limit keeps small.
  for (const CStreamObj* child : node->GetChildren()) PubFuzzWalk(child, asked);
}

class PubFileCorruptionTest : public test::StreamTest {
 protected:
  int Read(const std::string& bytes) {
    const std::string path = folder_.Write("fuzz.bin", bytes);
    std::unique_ptr<CStreamObj> tree;
    std::string error;
    const int result = ReadPublicationFile(path, tree, error);
    EXPECT_TRUE(result == kPubReadOk || result <= 0) << result;
    // These two codes can follow a block that was already read, so a tree may be held although the
    // result is not OK.
    if (result != kPubReadSecondBlock && result != kPubReadUnknownTag) {
      EXPECT_EQ(tree != nullptr, result == kPubReadOk);
    }
    // Only a bad payload comes with an error text; the other codes must leave it empty.
    EXPECT_EQ(error.empty(), result != kPubReadBadPayload) << result << " " << error;
    if (tree != nullptr) PubFuzzWalk(tree.get(), &asked_);
    ++codes_[result];
    return result;
  }

  test::TempFolder folder_;
  // All damage is drawn from this one generator, so adding or reordering a draw changes every
  // later case.
  std::mt19937 rng_{20261215};
  std::map<int, int> codes_;
  int asked_ = 0;
};

TEST_F(PubFileCorruptionTest, DamagedFilesGiveCodes) {
  std::unique_ptr<CStreamObj> sample = test::StreamSampleTree();
  const std::vector<uint8_t> tree = test::StreamTreeBytes(sample.get());
  sample.reset();
  const std::string file = PubFuzzFile(tree, kStreamVersionCurrent);
  // Without a sound starting file the failures below would prove nothing.
  ASSERT_EQ(Read(file), kPubReadOk);
  // Gives 0 to n - 1; n must not be 0, as n - 1 would wrap round.
  auto below = [this](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); };

  // The file itself: truncations and flipped bits.
  for (int i = 0; i < 300; ++i) Read(file.substr(0, below(file.size())));
  for (int i = 0; i < 300; ++i) {
    std::string damaged = file;
    // One to four flips, which may hit the same bit twice and cancel out.
    for (int k = 1 + int(below(4)); k > 0; --k)
      damaged[below(damaged.size())] ^= char(1 << below(8));
    Read(damaged);
  }

  // The tree inside a sound container, read at every version: flipped bits, absurd counts and
  // lengths, truncations, repeated slices.
  const uint32_t absurd[] = {0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFFFFF, 0x80000000,
                             0x0000FFFF, 0x00010000, 255,        0};
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> damaged = tree;
    switch (below(4)) {
      case 0:
        for (int k = 1 + int(below(6)); k > 0; --k)
          damaged[below(damaged.size())] ^= uint8_t(1 << below(8));
        break;
      case 1: {
        const uint32_t v = absurd[below(std::size(absurd))];
        // Stops short of the end so that a 4-byte write stays inside the vector.
        const size_t at = below(damaged.size() - 4);
        const size_t width = size_t{1} << below(3);  // 1, 2 or 4 bytes
        // A narrow width keeps only the low bytes: 0x00010000 written as 1 or 2 bytes is just
        // zeros.
        for (size_t b = 0; b < width; ++b) damaged[at + b] = uint8_t(v >> (8 * b));
        break;
      }
      case 2:
        damaged.resize(below(damaged.size()));
        break;
      default: {
        const size_t from = below(damaged.size());
        const size_t length = std::min(damaged.size() - from, 1 + below(64));
        const size_t to = below(damaged.size());
        // A copy, because inserting into a vector from its own range is not allowed.
        const std::vector<uint8_t> slice(damaged.begin() + ptrdiff_t(from),
                                         damaged.begin() + ptrdiff_t(from + length));
        // Counts down to 0 inclusive, so the slice goes in one to eight times.
        for (int r = int(below(8)); r >= 0; --r)
          damaged.insert(damaged.begin() + ptrdiff_t(to), slice.begin(), slice.end());
        break;
      }
    }
    // Versions 0x10004 to 0x1000C; 0x10003 would be refused as too old before the tree is decoded.
    Read(PubFuzzFile(damaged, 0x10004 + uint32_t(below(9))));
  }

  // Deep chains of nodes, some beyond the depth the reader takes.
  for (int depth : {31, 32, 33, 64, 5000}) {
    std::vector<uint8_t> chain;
    for (int d = 0; d < depth; ++d) {
      const std::vector<uint8_t> head =
          test::StreamBytes({6, 0, 2, 0, 0, 0, 0, 1, d + 1 < depth ? 1 : 0, 0, 0, 0});
      chain.insert(chain.end(), head.begin(), head.end());
    }
    // Each node still needs one byte after its child, and as the nodes are nested these all come
    // after the innermost head.
    chain.insert(chain.end(), size_t(depth), 0);
    EXPECT_EQ(Read(PubFuzzFile(chain, kStreamVersionCurrent)),
              depth <= 32 ? kPubReadOk : kPubReadBadPayload)
        << depth;
  }

  // Most damage is caught, some still reads: both paths were taken.
  EXPECT_GT(codes_[kPubReadOk], 10);
  // The file damage and the chains make at most 603 reads, so passing 1000 needs the re-wrapped
  // trees to reach the decoder and be refused there.
  EXPECT_GT(codes_[kPubReadBadPayload], 1000);
  EXPECT_GT(asked_, 1000);
}

}  // namespace
}  // namespace qorn
