// The node tree of the publication file: the node base class, the exception of the publication
// codecs, the byte primitives every node payload is written and read with, the factory that makes
// a node from its type id, the serialisation of a whole branch and its reading back, and the
// process-wide counters of live nodes (the writer's leak check).
//
// Node bytes (little-endian): type id (2), payload length p (4), p payload bytes, child count c
// (4; 0xFFFFFFFF reads as 0), the c children in the same form, and an end byte 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qorn {

// The version word and the reserved word of the publication file, passed to every encoder and
// decoder: the decoders read older files by the version.
struct StreamHeader {
  uint32_t version = 0;
  uint32_t reserved = 0;
};

// Versions of the publication payload.
constexpr uint32_t kStreamVersionTypeId32 = 0x10005;   // 32-bit competition type id
constexpr uint32_t kStreamVersionTreeCount = 0x10006;  // tree count of a knock-out node
constexpr uint32_t kStreamVersionSchedule = 0x10007;   // schedule of a flow match
constexpr uint32_t kStreamVersionTieFlags = 0x10008;   // tie flags of a team tie
constexpr uint32_t kStreamVersionDbIdCount = 0x1000B;  // id count of a database entry
constexpr uint32_t kStreamVersionCurrent = 0x1000C;    // what the writer writes

// The payload version a node is read or written with: the current one without a header.
inline uint32_t VersionOf(const StreamHeader* context) {
  return context != nullptr ? context->version : kStreamVersionCurrent;
}
constexpr uint32_t kStreamVersionOldestRead = 0x10004;  // older files are refused

// Node type ids (0 is none; 13 and above are unknown).
constexpr int kStreamTypeTest = 1;
constexpr int kStreamTypeDatabase = 2;
constexpr int kStreamTypeManifestazione = 3;
constexpr int kStreamTypeGara = 4;
constexpr int kStreamTypeIscritti = 5;
constexpr int kStreamTypeRoundSet = 6;
constexpr int kStreamTypeRound = 7;
constexpr int kStreamTypeElimin = 8;
constexpr int kStreamTypeTorneoEL = 9;
constexpr int kStreamTypeTorneoMX = 10;
constexpr int kStreamTypeTorneoSG = 11;
constexpr int kStreamTypeTorneoTX = 12;
constexpr int kStreamTypeCount = 13;  // counters are indexed 0..12

// Deepest tree the reader accepts (the trees the program writes are at most 6 deep; the root is
// depth 1).
constexpr int kStreamMaxDepth = 32;

// Every error of the node and flow-match codecs.
class CStreamException : public std::exception {
 public:
  explicit CStreamException(std::string message) : m_message(std::move(message)) {}
  const char* what() const noexcept override { return m_message.c_str(); }
  virtual const std::string& GetMessage() const noexcept { return m_message; }

 private:
  std::string m_message;
};

// printf-style message of a CStreamException.
[[noreturn]] void ThrowStreamException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// A read position over bytes: a node's payload with its read position, a cut-out sub-record or
// the whole tree buffer. Reading past the end throws "buffer too short" and reads nothing.
class CStreamReader {
 public:
  CStreamReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  explicit CStreamReader(const std::vector<uint8_t>& bytes)
      : m_data(bytes.data()), m_size(bytes.size()) {}

  size_t GetPosition() const { return m_pos; }
  void SetPosition(size_t pos) { m_pos = pos; }
  size_t GetSize() const { return m_size; }
  size_t Remaining() const { return m_size - m_pos; }
  const uint8_t* Current() const { return m_data + m_pos; }
  // Checks that count bytes remain, then moves past them.
  const uint8_t* Take(size_t count);

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Writing appends to the vector, little-endian.
void PutU8(std::vector<uint8_t>& out, uint32_t value);
void PutU16(std::vector<uint8_t>& out, uint32_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);
void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t count);
// 16-bit length, then the bytes without a terminator; a text longer than 65535 bytes throws
// "string too long".
void PutString(std::vector<uint8_t>& out, const std::string& text);

void GetBytes(CStreamReader& reader, void* destination, size_t count);
uint32_t GetU8(CStreamReader& reader);
uint32_t GetU16(CStreamReader& reader);
uint32_t GetU32(CStreamReader& reader);
// 16-bit length, then the bytes; the text ends at the first zero byte among them.
void GetString(CStreamReader& reader, std::string& text);
// Moves count bytes at the read position to the end of out.
void CopyStreamBytes(std::vector<uint8_t>& out, CStreamReader& reader, size_t count);

// A node of the publication tree. Each node type encodes its own fields into the payload and
// reads them back from it; the node owns its children.
class CStreamObj {
 public:
  CStreamObj(const CStreamObj&) = delete;
  CStreamObj& operator=(const CStreamObj&) = delete;

  // Does nothing in every type; called before a node is encoded.
  virtual void Prepare() {}
  // Debug dump of the node (one line to standard output, indented by depth) and its children.
  virtual void Dump(int depth) const;
  // Reads the fields from the payload at the read position.
  virtual void Decode(const StreamHeader* context) = 0;
  // Appends the fields to the payload.
  virtual void Encode(const StreamHeader* context) = 0;
  // Deletes the children; the node's type counter goes down by 1.
  virtual ~CStreamObj();

  int GetTypeId() const { return m_typeId; }
  const char* GetName() const { return m_name; }
  CStreamObj* GetParent() const { return m_parent; }
  size_t GetChildCount() const { return m_children.size(); }
  // Null out of range.
  CStreamObj* GetChildAt(size_t index) const {
    return index < m_children.size() ? m_children[index] : nullptr;
  }
  const std::vector<CStreamObj*>& GetChildren() const { return m_children; }

  // 0 for a null child or one already in the list (the caller keeps it); otherwise the node takes
  // the child over, appends it, sets its parent and returns 1.
  int AddChild(CStreamObj* child);
  // The same; the pointer is given up in any case (a child already in the list is owned here).
  int AddChild(std::unique_ptr<CStreamObj> child);
  // Takes the child over and returns it (null for a null child).
  template <class T>
  T* AttachChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    if (raw == nullptr) return nullptr;
    if (AddChild(static_cast<CStreamObj*>(raw)) != 1) return nullptr;
    child.release();
    return raw;
  }
  void DeleteChildren();

  // The encode pass: Prepare, the children in list order, then this node's Encode into an empty
  // payload; the read position goes back to 0. A null child throws "Null object".
  void Refresh(const StreamHeader* context);

  const std::vector<uint8_t>& GetPayload() const { return m_payload; }
  void SetPayload(std::vector<uint8_t> payload) {
    m_payload = std::move(payload);
    m_readPos = 0;
  }
  uint32_t GetReadPosition() const { return m_readPos; }

 protected:
  // Counts the node in its type's counter.
  CStreamObj(int typeId, const char* name);

  // A reader over the payload from the read position; SyncReadPosition stores where it ended.
  CStreamReader PayloadReader() const;
  void SyncReadPosition(const CStreamReader& reader) {
    m_readPos = static_cast<uint32_t>(reader.GetPosition());
  }
  void DumpChildren(int depth) const;

  CStreamObj* m_parent = nullptr;
  std::vector<CStreamObj*> m_children;
  uint16_t m_typeId;
  const char* m_name;
  std::vector<uint8_t> m_payload;
  uint32_t m_readPos = 0;
};

// Live-node counters, one per type id 0..12. CountStreamObject throws the standard exception
// "bad object type" (null node), "bad index obj" (type id 13 or more) or "negative reference
// count"; nodes count themselves when made and destroyed.
void CountStreamObject(const CStreamObj* node, int delta);
int SumStreamObjCounters();
int GetStreamObjCounter(int typeId);
void InitStreamObjCounters();

// Appends the node bytes of the whole branch; the number of nodes written, 0 for a null node.
int SerializeBranch(const CStreamObj* node, std::vector<uint8_t>& out);
// The number of bytes SerializeBranch appends for the branch.
size_t SerializedBranchSize(const CStreamObj* node);
// The bytes of SerializeBranch handed to sink in pieces of at most kStreamPieceSize bytes (none
// for a null node), without holding the whole branch's bytes; the number of nodes written.
constexpr size_t kStreamPieceSize = 32 * 1024;
int SerializeBranchInPieces(const CStreamObj* node,
                            const std::function<void(const uint8_t*, size_t)>& sink);
// The standard-output diagnostics of the codecs (payload dumps, refusals) go to this stream;
// null silences them (tests). Standard output by default.
void SetStreamDiagnosticsOutput(std::FILE* out);
void StreamDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qorn
