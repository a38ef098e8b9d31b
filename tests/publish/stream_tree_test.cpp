/*
 * Pins down the byte format of the publication stream and the life cycle of its nodes. The tests
 * go from primitive values to single node frames, then to whole trees, with expected bytes written
 * out by hand so that a format change shows up at once. Damaged input is fed through one shared
 * helper that returns the error text. The last tests cover ownership, the global node counters and
 * the order in which payloads are encoded, relying on the fixture to find leaked nodes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "publish/stream_test_util.h"

namespace qorn {
namespace {

using test::StreamBytes;
using test::StreamConcat;

class StreamTreeTest : public test::StreamTest {
 protected:
  // The error text of reading bytes as a tree at the current version ("" when it reads).
  static std::string ReadError(const std::vector<uint8_t>& bytes) {
    const StreamHeader context{kStreamVersionCurrent, 0};
    // Starts with text in it so that a successful read has to clear it, and the check below ties a
    // null root to a non-empty error in both directions.
    std::string error = "stale";
    std::unique_ptr<CStreamObj> root = DeserializeBranch(bytes, &context, error);
    EXPECT_EQ(root == nullptr, !error.empty());
    return error;
  }
};

// A node of type 5 with no payload and no children.
std::vector<uint8_t> StreamEmptyNode(int type = 5) {
  // The frame is a 2-byte type, a 4-byte payload length, a 4-byte child count and one end byte, 11
  // bytes in all. The type goes into the low byte only.
  return StreamBytes({type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(StreamTreeTest, PrimitivesAreLittleEndianAndTextsCarryTheirLength) {
  std::vector<uint8_t> out;
  PutU8(out, 0x1FF);
  PutU16(out, 0x12345);
  PutU32(out, 0xA1B2C3D4);
  PutString(out, "");
  PutString(out, "ab");
  // Values too wide for their field lose the high bits: 0x1FF is written as FF, and 0x12345 as 45
  // 23. The empty text is just its 2-byte length of zero.
  EXPECT_EQ(out, StreamBytes({0xFF, 0x45, 0x23, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0, 2, 0, 'a', 'b'}));

  CStreamReader reader(out);
  EXPECT_EQ(GetU8(reader), 0xFFu);
  EXPECT_EQ(GetU16(reader), 0x2345u);
  EXPECT_EQ(GetU32(reader), 0xA1B2C3D4u);
  std::string text = "old";
  GetString(reader, text);
  EXPECT_EQ(text, "");
  GetString(reader, text);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(reader.Remaining(), 0u);

  // A text ends at its first zero byte; a read past the end reads nothing.
  const std::vector<uint8_t> zero = StreamBytes({4, 0, 'x', 0, 'y', 'z', 7});
  // The length of 4 is consumed in full although the text stops after x, which puts the position
  // at 2 + 4 = 6. One byte is left, so reading two must fail without moving the position or
  // touching dest.
  CStreamReader r2(zero);
  GetString(r2, text);
  EXPECT_EQ(text, "x");
  uint8_t dest[2] = {9, 9};
  EXPECT_EQ(test::StreamErrorOf([&] { GetBytes(r2, dest, 2); }), "buffer too short");
  EXPECT_EQ(r2.GetPosition(), 6u);
  EXPECT_EQ(dest[0], 9);

  std::vector<uint8_t> big;
  EXPECT_EQ(test::StreamErrorOf([&] { PutString(big, std::string(65536, 'a')); }),
            "string too long");
  PutString(big, std::string(65535, 'a'));
  // The length field has 16 bits, so 65535 characters is the limit. A size of 65535 + 2 also
  // proves that the refused text left nothing behind in the buffer.
  EXPECT_EQ(big.size(), 65537u);
}

TEST_F(StreamTreeTest, NodeFramesAreBitExact) {
  auto empty = CreateStreamObject(kStreamTypeIscritti);
  std::vector<uint8_t> bytes;
  // The node is serialized without a Refresh, so its payload is still empty. The result counts as
  // 1 for a written node and 0 for a null one.
  EXPECT_EQ(SerializeBranch(empty.get(), bytes), 1);
  EXPECT_EQ(bytes, StreamEmptyNode());
  EXPECT_EQ(SerializeBranch(nullptr, bytes), 0);

  auto parent = CreateStreamNode<CStreamTestObj>();
  parent->m_text = "P";
  auto* child = parent->AttachChild(CreateStreamNode<CStreamTestObj>());
  child->m_text = "ab";
  parent->AttachChild(CreateStreamNode<CStreamIscritti>());
  // Children sit between the child count and the end byte of their parent, which is why the root's
  // zero comes last. The payload length covers the text's own length field: "ab" takes 2 + 2 = 4
  // bytes.
  EXPECT_EQ(test::StreamTreeBytes(parent.get()),
            StreamBytes({1, 0, 3, 0, 0, 0, 1, 0, 'P', 2,   0, 0, 0,        // root, 2 children
                         1, 0, 4, 0, 0, 0, 2, 0, 'a', 'b', 0, 0, 0, 0, 0,  // test "ab"
                         5, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0,              // entries node
                         0}));
}

TEST_F(StreamTreeTest, ReadingRefusesDamagedTrees) {
  // Root of type 1 ("x") with one child count given.
  auto root = [](std::vector<uint8_t> count, std::vector<uint8_t> rest) {
    // Supplies the type, the payload length 3 and the text; each case adds the four count bytes,
    // then the children and end bytes.
    return StreamConcat(StreamConcat(StreamBytes({1, 0, 3, 0, 0, 0, 1, 0, 'x'}), count), rest);
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
  } cases[] = {
      {"no children by 0xFFFFFFFF", root(StreamBytes({0xFF, 0xFF, 0xFF, 0xFF}), StreamBytes({0})),
       ""},
      {"one empty child",
       root(StreamBytes({1, 0, 0, 0}), StreamConcat(StreamEmptyNode(), StreamBytes({0}))), ""},
      {"bytes after the root are ignored", root(StreamBytes({0, 0, 0, 0}), StreamBytes({0, 9, 9})),
       ""},
      {"last end byte 1", root(StreamBytes({0, 0, 0, 0}), StreamBytes({1})), "corrupted stream"},
      {"child end byte 1",
       root(StreamBytes({1, 0, 0, 0}), StreamBytes({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0})),
       "corrupted stream"},
      {"ends early", root(StreamBytes({0, 0, 0, 0}), {}), "buffer too short"},
      {"payload longer than the buffer", StreamBytes({1, 0, 0xFF, 0, 0, 0, 1}), "buffer too short"},
      {"absurd child count", root(StreamBytes({0xFE, 0xFF, 0xFF, 0xFF}), StreamEmptyNode()),
       "buffer too short"},
      {"child type 13",
       root(StreamBytes({1, 0, 0, 0}), StreamConcat(StreamEmptyNode(13), StreamBytes({0}))),
       "bad input stream"},
      {"child type 0",
       root(StreamBytes({1, 0, 0, 0}), StreamConcat(StreamEmptyNode(0), StreamBytes({0}))),
       "bad input stream"},
      {"root type 0", StreamEmptyNode(0), "unable to create stream object (type_id=0)"},
      {"root type 13", StreamEmptyNode(13), "unable to create stream object (type_id=13)"},
      {"empty buffer", {}, "buffer too short"},
  };
  // The count 0xFFFFFFFF reads as no children, while 0xFFFFFFFE is taken as a real count that the
  // bytes cannot satisfy. An unknown type is reported differently for a child and for the root, so
  // the two messages must stay distinct.
  for (const auto& c : cases) {
    // Adds the case name to failures, including those raised inside ReadError.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadError(c.bytes), c.error);
  }
}

TEST_F(StreamTreeTest, EmptyPayloadIsNotDecoded) {
  // A Top X node without payload keeps its constructed values; one with a short payload fails.
  const StreamHeader context{kStreamVersionCurrent, 0};
  std::string error;
  auto node = DeserializeBranch(StreamEmptyNode(kStreamTypeTorneoTX), &context, error);
  ASSERT_NE(node, nullptr) << error;
  EXPECT_EQ(static_cast<CStreamTorneoTX*>(node.get())->m_topKind, 0);
  // The frame itself is complete, with a payload of one byte, so the error comes from decoding the
  // payload.
  EXPECT_EQ(ReadError(StreamBytes({12, 0, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0})), "buffer too short");
}

TEST_F(StreamTreeTest, DepthIsCappedAt32) {
  // A chain of empty nodes, n deep.
  auto chain = [](int n) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < n; ++i) {
      // Each node announces one child except the innermost, and its end byte is held back because
      // the children come first.
      const std::vector<uint8_t> head = StreamBytes({5, 0, 0, 0, 0, 0, i + 1 < n ? 1 : 0, 0, 0, 0});
      bytes.insert(bytes.end(), head.begin(), head.end());
    }
    // The n end bytes close the nodes from the innermost outwards. A chain of 2 is 10 + 10 + 2 =
    // 22 bytes.
    bytes.insert(bytes.end(), static_cast<size_t>(n), 0);
    return bytes;
  };
  EXPECT_EQ(ReadError(chain(32)), "");
  EXPECT_EQ(ReadError(chain(33)), "stream tree too deep");
  // The depth has to be checked on the way down: a recursive descent through the entire chain
  // could exhaust the stack.
  EXPECT_EQ(ReadError(chain(100000)), "stream tree too deep");
}

TEST_F(StreamTreeTest, ChildrenAndCounters) {
  EXPECT_EQ(GetStreamObjCounter(kStreamTypeGara), 0);
  {
    auto gara = CreateStreamNode<CStreamGara>();
    // Lives on the stack in the inner block, so its destructor has run before the final sum is
    // checked.
    CStreamGara direct;  // made without the factory: counted all the same
    EXPECT_EQ(GetStreamObjCounter(kStreamTypeGara), 2);
    EXPECT_EQ(SumStreamObjCounters(), 2);
    auto* t = gara->AttachChild(CreateStreamNode<CStreamTorneoEL>());
    EXPECT_EQ(t->GetParent(), gara.get());
    // Adding the same child again is refused with 0 and must not list it twice, as the count of 1
    // below confirms.
    EXPECT_EQ(gara->AddChild(t), 0);  // already there
    EXPECT_EQ(gara->AddChild(static_cast<CStreamObj*>(nullptr)), 0);
    EXPECT_EQ(gara->GetChildCount(), 1u);
    EXPECT_EQ(gara->FindTournament(), t);
    EXPECT_EQ(SumStreamObjCounters(), 3);
    // Destroys the child, so t dangles from here on and is not used again.
    gara->DeleteChildren();
    EXPECT_EQ(gara->GetChildCount(), 0u);
    EXPECT_EQ(GetStreamObjCounter(kStreamTypeTorneoEL), 0);
    EXPECT_EQ(CreateStreamObject(13), nullptr);
    EXPECT_EQ(CreateStreamObject(0), nullptr);

    // The counter checks answer with the standard exception.
    auto message = [](const std::function<void()>& fn) -> std::string {
      try {
        fn();
      } catch (const CStreamException&) {
        return "stream exception";
      } catch (const std::exception& e) {
        return e.what();
      }
      return "<none>";
    };
    EXPECT_EQ(message([] { CountStreamObject(nullptr, 1); }), "bad object type");
    EXPECT_EQ(message([] { CountStreamObject(nullptr, -1); }), "bad object type");
    CStreamIscritti entries;
    // The counter stands at 1 for entries, so taking 2 away would give -1. The refused change must
    // leave it at 1, or the destructor could not bring it back to zero.
    EXPECT_EQ(message([&] { CountStreamObject(&entries, -2); }), "negative reference count");
    EXPECT_EQ(GetStreamObjCounter(kStreamTypeIscritti), 1);
  }
  EXPECT_EQ(SumStreamObjCounters(), 0);
}

TEST_F(StreamTreeTest, RefreshEncodesChildrenFirstAndOnlyOnce) {
  std::vector<std::string> order;
  // Records its name on each Encode before doing the normal work. It keeps a bare pointer to the
  // list, which is declared before the nodes and so outlives them.
  class Probe : public CStreamTestObj {
   public:
    Probe(std::vector<std::string>* order, std::string name) : m_order(order), m_id(name) {}
    void Encode(const StreamHeader* context) override {
      m_order->push_back(m_id);
      CStreamTestObj::Encode(context);
    }
    std::vector<std::string>* m_order;
    std::string m_id;
  };
  auto root = std::make_unique<Probe>(&order, "root");
  auto* a = root->AttachChild(std::make_unique<Probe>(&order, "a"));
  a->AttachChild(std::make_unique<Probe>(&order, "a1"));
  root->AttachChild(std::make_unique<Probe>(&order, "b"));
  root->m_text = "r";
  const std::vector<uint8_t> first = test::StreamTreeBytes(root.get());
  // Children come before their parent and siblings in the order attached. This is checked before
  // the second pass, which adds another four names to the list.
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "a", "b", "root"}));
  // A second pass gives the same bytes (payloads are rebuilt, not appended to).
  EXPECT_EQ(test::StreamTreeBytes(root.get()), first);
  EXPECT_EQ(root->GetPayload(), StreamBytes({1, 0, 'r'}));
  // Encoding leaves the read position at the start of the payload.
  EXPECT_EQ(root->GetReadPosition(), 0u);
}

}  // namespace
}  // namespace qorn
