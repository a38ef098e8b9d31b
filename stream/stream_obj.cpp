/*
 * Keeps a tree of nodes that own their children, and flattens it into little-endian bytes. Refresh
 * goes through the tree and has each node rebuild its payload; serialising afterwards only copies
 * the stored payloads, so a change in a node's data reaches the output only once the payload has
 * been rebuilt. The Put and Get functions are the matching primitives for payload contents, the
 * Get side throwing CStreamException when data runs out. Constructors and destructors share one
 * table of atomic counters by type, whose sum tells whether nodes are still alive.
 */
#include "stream/stream_obj.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <stdexcept>

namespace qorn {

namespace {

std::atomic<int> g_counters[kStreamTypeCount];
std::atomic<std::FILE*> g_diagnostics{stdout};

// Out-of-range types are ignored rather than reported: this also runs in the node destructor,
// where an escaping exception would end the program.
void AddToCounter(int typeId, int delta) {
  if (typeId >= 0 && typeId < kStreamTypeCount) g_counters[typeId].fetch_add(delta);
}

std::string FormatText(const char* format, va_list args) {
  char buffer[512];
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
  // the second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n < 0) return format;
  // n excludes the terminator: 511 characters still fit the buffer, 512 take the second pass with
  // an exactly sized string.
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace

void ThrowStreamException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  throw CStreamException(std::move(text));
}

void SetStreamDiagnosticsOutput(std::FILE* out) { g_diagnostics.store(out); }

void StreamDiagnostic(const char* format, ...) {
  // Loaded once, so the null test and the print see the same stream even if another thread
  // switches it; null silences the output.
  std::FILE* out = g_diagnostics.load();
  if (out == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);
  va_end(args);
}

// ---------------------------------------------------------------------------------------------
// Byte primitives

const uint8_t* CStreamReader::Take(size_t count) {
  // Compared by subtraction because m_pos + count could wrap. With 10 bytes and position 8, a
  // count of 3 exceeds the 2 left and throws, leaving the position where it was.
  if (count > m_size - m_pos) throw CStreamException("buffer too short");
  const uint8_t* at = m_data + m_pos;
  m_pos += count;
  return at;
}

void PutU8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(uint8_t(value & 0xFF)); }

// Each number goes in with one insert: one look at the room left rather than one per byte.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  const uint8_t bytes[2] = {uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF)};
  out.insert(out.end(), bytes, bytes + 2);
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF),
                            uint8_t((value >> 16) & 0xFF), uint8_t((value >> 24) & 0xFF)};
  out.insert(out.end(), bytes, bytes + 4);
}

void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t count) {
  if (count == 0) return;
  const auto* p = static_cast<const uint8_t*>(bytes);
  out.insert(out.end(), p, p + count);
}

void PutString(std::vector<uint8_t>& out, const std::string& text) {
  // The length prefix has 16 bits, so 65535 bytes is the limit; checking first leaves out
  // untouched on a throw. "ab" becomes 02 00 61 62.
  if (text.size() > 0xFFFF) throw CStreamException("string too long");
  PutU16(out, static_cast<uint32_t>(text.size()));
  PutBytes(out, text.data(), text.size());
}

void GetBytes(CStreamReader& reader, void* destination, size_t count) {
  const uint8_t* at = reader.Take(count);
  if (count > 0) std::memcpy(destination, at, count);
}

uint32_t GetU8(CStreamReader& reader) { return *reader.Take(1); }

uint32_t GetU16(CStreamReader& reader) {
  const uint8_t* p = reader.Take(2);
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

uint32_t GetU32(CStreamReader& reader) {
  const uint8_t* p = reader.Take(4);
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would not
  // fit after << 24. Bytes 04 03 02 01 give 0x01020304.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void GetString(CStreamReader& reader, std::string& text) {
  const uint32_t length = GetU16(reader);
  text.clear();
  if (length == 0) return;
  const auto* p = reinterpret_cast<const char*>(reader.Take(length));
  // The text stops at the first zero byte, yet the reader has already passed the full stored
  // length. Length 5 with 'a' 'b' 0 'c' 'd' yields "ab" and moves 7 bytes in total, so the next
  // field still lines up.
  const void* zero = std::memchr(p, 0, length);
  text.assign(p, zero != nullptr ? static_cast<const char*>(zero) : p + length);
}

void CopyStreamBytes(std::vector<uint8_t>& out, CStreamReader& reader, size_t count) {
  const uint8_t* p = reader.Take(count);
  out.insert(out.end(), p, p + count);
}

// ---------------------------------------------------------------------------------------------
// Counters

void CountStreamObject(const CStreamObj* node, int delta) {
  if (node == nullptr) throw std::runtime_error("bad object type");
  const int typeId = node->GetTypeId();
  if (typeId >= kStreamTypeCount) throw std::runtime_error("bad index obj");
  // fetch_add returns the old value, hence the added delta. A count of 1 with delta -2 would reach
  // -1, so the change is undone before throwing.
  if (g_counters[typeId].fetch_add(delta) + delta < 0) {
    g_counters[typeId].fetch_sub(delta);
    throw std::runtime_error("negative reference count");
  }
}

int SumStreamObjCounters() {
  // Counters are read one after another, so the sum is exact only while no other thread creates or
  // deletes nodes.
  int sum = 0;
  for (const auto& counter : g_counters) sum += counter.load();
  return sum;
}

int GetStreamObjCounter(int typeId) {
  if (typeId < 0 || typeId >= kStreamTypeCount) return 0;
  return g_counters[typeId].load();
}

// Call it with no nodes alive: their destructors would still subtract 1 and take the counts below
// zero.
void InitStreamObjCounters() {
  for (auto& counter : g_counters) counter.store(0);
}

// ---------------------------------------------------------------------------------------------
// Nodes

CStreamObj::CStreamObj(int typeId, const char* name)
    : m_typeId(static_cast<uint16_t>(typeId)), m_name(name) {
  AddToCounter(m_typeId, 1);
}

CStreamObj::~CStreamObj() {
  DeleteChildren();
  AddToCounter(m_typeId, -1);
}

int CStreamObj::AddChild(CStreamObj* child) {
  if (child == nullptr || child == this) return 0;
  // A duplicate would be deleted twice by DeleteChildren, so it is refused with 0.
  if (std::find(m_children.begin(), m_children.end(), child) != m_children.end()) return 0;
  m_children.push_back(child);
  child->m_parent = this;
  return 1;
}

int CStreamObj::AddChild(std::unique_ptr<CStreamObj> child) {
  // Appended, or already in the list (or this node itself): owned elsewhere either way.
  return AddChild(child.release());
}

void CStreamObj::DeleteChildren() {
  std::vector<CStreamObj*> children;
  // The list is emptied before any child is deleted, so m_children never holds dangling pointers
  // while the destructors run.
  children.swap(m_children);
  for (CStreamObj* child : children) delete child;
}

// Children are refreshed before this node encodes, so Encode can rely on their finished payloads;
// Prepare comes before both. A null child throws before this node's old payload is cleared.
void CStreamObj::Refresh(const StreamHeader* context) {
  Prepare();
  for (CStreamObj* child : m_children) {
    if (child == nullptr) throw CStreamException("Null object");
    child->Refresh(context);
  }
  m_payload.clear();
  Encode(context);
  m_readPos = 0;
}

CStreamReader CStreamObj::PayloadReader() const {
  CStreamReader reader(m_payload);
  // Clamped, so a position beyond the payload gives a reader at its end instead of one outside the
  // data.
  reader.SetPosition(std::min<size_t>(m_readPos, m_payload.size()));
  return reader;
}

void CStreamObj::Dump(int depth) const {
  StreamDiagnostic("%*s%s\n", depth * 2, "", m_name);
  DumpChildren(depth);
}

void CStreamObj::DumpChildren(int depth) const {
  for (const CStreamObj* child : m_children) {
    if (child != nullptr) child->Dump(depth + 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Branches

namespace {

// Must agree with what SerializeNodes writes. A leaf with 10 payload bytes takes 2+4+10+4+1 = 21;
// a parent with an empty payload and that one child takes 11+21 = 32.
size_t SerializedSize(const CStreamObj* node) {
  if (node == nullptr) return 0;
  // Type, length, payload, child count, the children, the closing zero.
  size_t size = 2 + 4 + node->GetPayload().size() + 4 + 1;
  for (const CStreamObj* child : node->GetChildren()) size += SerializedSize(child);
  return size;
}

// Where the node bytes go: a vector, or a fixed block handed on whenever it is full.
class NodeBytes {
 public:
  explicit NodeBytes(std::vector<uint8_t>& out) : out_(out) {}
  NodeBytes(std::vector<uint8_t>& block, const std::function<void(const uint8_t*, size_t)>* sink)
      : out_(block), sink_(sink) {}

  void Put(const uint8_t* p, size_t count) {
    if (sink_ == nullptr) {
      out_.insert(out_.end(), p, p + count);
      return;
    }
    while (count > 0) {
      // The block is flushed as soon as it fills, so there is room on every pass and the loop
      // advances. With 3 bytes free and 8 to store, 3 go in, the block is handed on and 5 follow.
      const size_t take = std::min(count, kStreamPieceSize - out_.size());
      out_.insert(out_.end(), p, p + take);
      p += take;
      count -= take;
      if (out_.size() == kStreamPieceSize) Flush();
    }
  }
  void PutWord(uint32_t value, int bytes) {
    uint8_t b[4];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
    Put(b, static_cast<size_t>(bytes));
  }
  // The sink must use or copy the bytes during the call, since the block is then cleared and
  // refilled.
  void Flush() {
    if (sink_ != nullptr && !out_.empty()) {
      (*sink_)(out_.data(), out_.size());
      out_.clear();
    }
  }

 private:
  std::vector<uint8_t>& out_;
  const std::function<void(const uint8_t*, size_t)>* sink_ = nullptr;
};

// Writes a node before its children and returns the number of nodes written, itself included. A
// leaf of type 5 with payload AA BB gives 05 00, 02 00 00 00, AA BB, 00 00 00 00, then the closing
// 00.
int SerializeNodes(const CStreamObj* node, NodeBytes& out) {
  if (node == nullptr) return 0;
  const std::vector<uint8_t>& payload = node->GetPayload();
  out.PutWord(node->GetTypeId(), 2);
  out.PutWord(static_cast<uint32_t>(payload.size()), 4);
  out.Put(payload.data(), payload.size());
  out.PutWord(static_cast<uint32_t>(node->GetChildCount()), 4);
  int written = 1;
  for (const CStreamObj* child : node->GetChildren()) written += SerializeNodes(child, out);
  out.PutWord(0, 1);
  return written;
}

}  // namespace

size_t SerializedBranchSize(const CStreamObj* node) { return SerializedSize(node); }

int SerializeBranch(const CStreamObj* node, std::vector<uint8_t>& out) {
  // One block of the whole size: growing by doubling copies the bytes and, past the allocator's
  // threshold, maps fresh pages at every step.
  out.reserve(out.size() + SerializedSize(node));
  NodeBytes bytes(out);
  return SerializeNodes(node, bytes);
}

// Produces the same bytes as SerializeBranch while holding only one block of them at a time.
int SerializeBranchInPieces(const CStreamObj* node,
                            const std::function<void(const uint8_t*, size_t)>& sink) {
  std::vector<uint8_t> block;
  block.reserve(kStreamPieceSize);
  NodeBytes bytes(block, &sink);
  const int written = SerializeNodes(node, bytes);
  // Hands on the last, partly filled block; if the output ended exactly on a block boundary,
  // nothing is left and the sink gets no empty call.
  bytes.Flush();
  return written;
}

}  // namespace qorn
