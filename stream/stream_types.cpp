/*
 * Turns each node type's fields into payload bytes and back, and rebuilds a whole branch from its
 * serialised form. An Encode appends to m_payload in a fixed field order that the matching Decode
 * must repeat; where the layout changed over time, Decode picks the form from the header version.
 * Reading starts in DeserializeBranch, which makes the root from its type id and hands it to
 * DeserializeNode; that fills the payload, decodes it, then recurses into the children. Nodes with
 * rounds or trees also count decided matches, and tournament nodes find the right child by type id
 * to report the progress of a phase.
 */
#include "stream/stream_types.h"

#include <string>
#include <utility>

namespace qorn {

namespace {

// Cuts a length-prefixed sub-record (32-bit length) out of the reader.
std::vector<uint8_t> CutRecord32(CStreamReader& reader) {
  // The record is copied out on its own, so the decoder that gets it cannot read beyond its
  // length, and the outer reader stands after the whole record even if that decoder uses fewer
  // bytes.
  const uint32_t length = GetU32(reader);
  std::vector<uint8_t> bytes;
  CopyStreamBytes(bytes, reader, length);
  return bytes;
}

// Appends a record with its 32-bit length: encode appends the record to out, and the length
// before it is set to what it appended (made in place, not in a buffer of its own then copied).
template <typename Encode>
void PutRecord32(std::vector<uint8_t>& out, Encode&& encode) {
  // An offset, not a pointer, because encode may grow the vector and move its storage. encode must
  // only append, or the length computed below is wrong.
  const size_t at = out.size();
  PutU32(out, 0);
  encode(out);
  // With 10 bytes already in out, at is 10 and the placeholder takes bytes 10 to 13; a 300-byte
  // record makes the size 314, and 314 - 10 - 4 = 300 is stored as 2C 01 00 00.
  const auto size = static_cast<uint32_t>(out.size() - at - 4);
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(size >> (8 * i));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1 test

void CStreamTestObj::Decode(const StreamHeader*) {
  // The reader is a separate copy of the position: m_readPos moves only at SyncReadPosition, so a
  // read that throws leaves it where it was. The other Decode methods work the same way.
  CStreamReader reader = PayloadReader();
  GetString(reader, m_text);
  SyncReadPosition(reader);
}

void CStreamTestObj::Encode(const StreamHeader*) { PutString(m_payload, m_text); }

void CStreamTestObj::Dump(int depth) const {
  StreamDiagnostic("%*sTest: %s\n", depth * 2, "", m_text.c_str());
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// 2 database

void CStreamDatabase::Add(std::string name, uint32_t id) {
  // The single id becomes a list of one, so entries from Add and AddMany are encoded alike.
  m_entries.push_back(CMiniDbEntry{std::move(name), {id}});
}

void CStreamDatabase::AddMany(std::string name, std::vector<uint32_t> ids) {
  m_entries.push_back(CMiniDbEntry{std::move(name), std::move(ids)});
}

// The index starts at 1, so index 1 gives m_entries[0]. Both outputs are cleared first, so a
// refused index leaves them empty instead of holding an earlier result.
bool CStreamDatabase::Get(int index, std::string& name, std::vector<uint32_t>& ids) const {
  name.clear();
  ids.clear();
  if (index < 1 || index > GetCount()) return false;
  const CMiniDbEntry& entry = m_entries[static_cast<size_t>(index - 1)];
  name = entry.name;
  ids = entry.ids;
  return true;
}

// Ids 7 and 12 give the text "7, 12". An entry without ids gives an empty text and still returns
// true, so the result, not the text, tells whether the entry exists.
bool CStreamDatabase::GetText(int index, std::string& name, std::string& text) const {
  std::vector<uint32_t> ids;
  text.clear();
  if (!Get(index, name, ids)) return false;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(ids[i]);
  }
  return true;
}

void CStreamDatabase::Encode(const StreamHeader*) {
  PutU32(m_payload, static_cast<uint32_t>(m_entries.size()));
  for (const CMiniDbEntry& entry : m_entries) {
    // The id count is written in 16 bits, so 65535 ids are the most an entry can carry. The check
    // comes before any byte of this entry, but earlier entries are already in the payload when it
    // throws.
    if (entry.ids.size() > 0xFFFF) throw CStreamException("too many ids per entry");
    PutString(m_payload, entry.name);
    PutU16(m_payload, static_cast<uint32_t>(entry.ids.size()));
    for (uint32_t id : entry.ids) PutU32(m_payload, id);
  }
}

void CStreamDatabase::Decode(const StreamHeader* context) {
  // Entries older than version 0x1000B have no count field and hold exactly one id after the name.
  // Reading a count there would take half of the id as the count.
  const bool counted = VersionOf(context) >= kStreamVersionDbIdCount;
  // Decoding replaces the entries; without this a second Decode would append to the first one's.
  m_entries.clear();
  CStreamReader reader = PayloadReader();
  const uint32_t count = GetU32(reader);
  for (uint32_t i = 0; i < count; ++i) {
    CMiniDbEntry entry;
    GetString(reader, entry.name);
    const uint32_t ids = counted ? GetU16(reader) : 1;
    // The stored count only limits the loop and reserves no memory, so a count larger than the
    // payload ends in the reader's exception once the bytes run out.
    for (uint32_t k = 0; k < ids; ++k) entry.ids.push_back(GetU32(reader));
    m_entries.push_back(std::move(entry));
  }
  SyncReadPosition(reader);
}

void CStreamDatabase::Dump(int depth) const {
  StreamDiagnostic("%*sMiniDatabase: entries #%d\n", depth * 2, "", GetCount());
  for (size_t i = 0; i < m_entries.size(); ++i) {
    StreamDiagnostic("%4d : %s [", int(i + 1), m_entries[i].name.c_str());
    for (uint32_t id : m_entries[i].ids) StreamDiagnostic(" %u", id);
    StreamDiagnostic(" ]\n");
  }
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// 3 meeting

CStreamDatabase* CStreamManifestazione::GetDatabase() const {
  // The first database child wins. The cast relies on the type id matching the class, as
  // CreateStreamObject pairs them.
  for (CStreamObj* child : m_children) {
    if (child != nullptr && child->GetTypeId() == kStreamTypeDatabase) {
      return static_cast<CStreamDatabase*>(child);
    }
  }
  return nullptr;
}

void CStreamManifestazione::Encode(const StreamHeader*) {
  // The order of this list is the byte layout. Decode walks the same six fields in the same order,
  // so a change to one list must be made in the other.
  for (const std::string* text :
       {&m_organiser, &m_name, &m_place, &m_subtitle, &m_code, &m_notes}) {
    PutString(m_payload, *text);
  }
  // Signed values travel as their 32-bit pattern: -1 is written as 0xFFFFFFFF and comes back as
  // -1.
  PutU32(m_payload, static_cast<uint32_t>(m_yearId));
  PutU32(m_payload, static_cast<uint32_t>(m_committeeId));
  PutU32(m_payload, static_cast<uint32_t>(m_tournamentId));
  PutString(m_payload, m_meetingId);
}

void CStreamManifestazione::Decode(const StreamHeader*) {
  CStreamReader reader = PayloadReader();
  for (std::string* text : {&m_organiser, &m_name, &m_place, &m_subtitle, &m_code, &m_notes}) {
    GetString(reader, *text);
  }
  m_yearId = static_cast<int32_t>(GetU32(reader));
  m_committeeId = static_cast<int32_t>(GetU32(reader));
  m_tournamentId = static_cast<int32_t>(GetU32(reader));
  GetString(reader, m_meetingId);
  SyncReadPosition(reader);
}

void CStreamManifestazione::Dump(int depth) const {
  StreamDiagnostic("%*sManifestazione: %s : %s\n", depth * 2, "", m_name.c_str(),
                   m_subtitle.c_str());
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// 4 competition

CStreamTorneo* CStreamGara::FindTournament() const {
  for (CStreamObj* child : m_children) {
    if (child == nullptr) continue;
    const int type = child->GetTypeId();
    // The range test needs the four tournament type ids, 9 to 12, to stay contiguous, with no
    // class outside CStreamTorneo numbered between them.
    if (type >= kStreamTypeTorneoEL && type <= kStreamTypeTorneoTX) {
      return static_cast<CStreamTorneo*>(child);
    }
  }
  return nullptr;
}

void CStreamGara::Encode(const StreamHeader*) {
  PutU8(m_payload, m_formula);
  PutString(m_payload, m_name);
  PutString(m_payload, m_sigla);
  PutU32(m_payload, static_cast<uint32_t>(m_date));
  PutU32(m_payload, static_cast<uint32_t>(m_typeId));
  PutU8(m_payload, m_thirdPlace);
}

void CStreamGara::Decode(const StreamHeader* context) {
  CStreamReader reader = PayloadReader();
  m_formula = static_cast<uint8_t>(GetU8(reader));
  GetString(reader, m_name);
  GetString(reader, m_sigla);
  m_date = static_cast<int32_t>(GetU32(reader));
  // Files at 0x10004 hold this id in one byte, files from 0x10005 on in four. A wrong width would
  // shift the read of m_thirdPlace that follows.
  m_typeId = static_cast<int32_t>(VersionOf(context) >= kStreamVersionTypeId32 ? GetU32(reader)
                                                                               : GetU8(reader));
  m_thirdPlace = static_cast<uint8_t>(GetU8(reader));
  SyncReadPosition(reader);
  // Path separators and wildcards are replaced on reading only: "A/B?" becomes "A-B.". Encode
  // writes m_sigla as it stands, so a decoded node may encode to different bytes than it was read
  // from.
  for (char& c : m_sigla) {
    if (c == '/' || c == '\\') {
      c = '-';
    } else if (c == '?' || c == '*') {
      c = '.';
    }
  }
}

void CStreamGara::Dump(int depth) const {
  StreamDiagnostic("%*sGara: %s [%s]\n", depth * 2, "", m_name.c_str(), m_sigla.c_str());
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// 6 round set

void CStreamRoundSet::Encode(const StreamHeader*) {
  PutU8(m_payload, m_kind);
  PutU8(m_payload, m_squadre);
}

void CStreamRoundSet::Decode(const StreamHeader*) {
  CStreamReader reader = PayloadReader();
  m_kind = static_cast<uint8_t>(GetU8(reader));
  m_squadre = static_cast<uint8_t>(GetU8(reader));
  SyncReadPosition(reader);
}

// Both outputs are overwritten, not added to, so a caller summing several sets must add them
// itself. Children that are not rounds are passed over.
void CStreamRoundSet::CountDecided(int& decided, int& total) const {
  decided = 0;
  total = 0;
  for (const CStreamObj* child : m_children) {
    if (child == nullptr || child->GetTypeId() != kStreamTypeRound) continue;
    const CFlowMatchList& list = static_cast<const CStreamRound*>(child)->m_matches;
    decided += list.CountDecided();
    total += static_cast<int>(list.Count());
  }
}

void CStreamRoundSet::Dump(int depth) const {
  const int groups = static_cast<int>(m_children.size());
  if (m_kind == kStreamRoundSetFirstPhase) {
    StreamDiagnostic("%*sGironi 1a fase: #%d\n", depth * 2, "", groups);
  } else if (m_kind == kStreamRoundSetTopX) {
    StreamDiagnostic("%*sGironi 3a fase (topx): #%d\n", depth * 2, "", groups);
  } else {
    StreamDiagnostic("%*sTipo sconosciuto: %d\n", depth * 2, "", m_kind);
  }
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// 7 round

void CStreamRound::Encode(const StreamHeader*) {
  PutU8(m_payload, kStreamRoundSync);
  // Each part carries its own length, so Decode can cut the matches and the rank apart without
  // knowing their inner layout.
  PutRecord32(m_payload, [this](std::vector<uint8_t>& out) { m_matches.Encode(out); });
  PutRecord32(m_payload, [this](std::vector<uint8_t>& out) { m_rank.Encode(out); });
}

void CStreamRound::Decode(const StreamHeader* context) {
  CStreamReader reader = PayloadReader();
  if (GetU8(reader) != kStreamRoundSync) {
    // Before refusing, the whole payload is printed in hex with the position just after the byte
    // that failed, since the exception text alone carries neither.
    for (uint8_t b : m_payload) StreamDiagnostic("%02x ", b);
    StreamDiagnostic("\nIDX=%d\n", static_cast<int>(reader.GetPosition()));
    throw CStreamException("invalid sync");
  }
  m_matches.Decode(CutRecord32(reader), context);
  m_rank.Decode(CutRecord32(reader), context);
  SyncReadPosition(reader);
}

void CStreamRound::Dump(int depth) const {
  m_matches.Dump();
  m_rank.Dump();
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// 8 knock-out

void CStreamElimin::Encode(const StreamHeader*) {
  // Decode accepts one or two trees only, so any other number is refused here before a byte is
  // written.
  if (m_trees.empty() || m_trees.size() > 2) throw CStreamException("unexpected number of trees");
  PutU8(m_payload, static_cast<uint32_t>(m_trees.size()));
  std::vector<uint8_t> bytes;
  for (size_t t = 0; t < m_trees.size(); ++t) {
    CStreamTree& tree = m_trees[t];
    if (tree.size() > kStreamMaxTreeLevels) throw CStreamException("tree too deep");
    PutU8(m_payload, static_cast<uint32_t>(tree.size()));
    for (CFlowMatchList& level : tree) {
      PutRecord32(m_payload, [&level](std::vector<uint8_t>& out) { level.Encode(out); });
    }
    // The third-place part sits between the first and second tree, not at the end: tree count,
    // levels of tree 0, flag, optional match, then levels of tree 1. Decode depends on this place.
    if (t == 0) {
      PutU8(m_payload, m_thirdPlace);
      if (m_thirdPlace != 0) {
        bytes.clear();
        m_thirdPlaceMatch.Encode(bytes);
        // The match is encoded into a buffer of its own because its length field has only 16 bits
        // and must be checked before it is written; the levels use 32-bit lengths.
        if (bytes.size() > 0xFFFF) throw CStreamException("match encoding too big");
        PutU16(m_payload, static_cast<uint32_t>(bytes.size()));
        PutBytes(m_payload, bytes.data(), bytes.size());
      }
    }
  }
}

void CStreamElimin::Decode(const StreamHeader* context) {
  // Everything is reset first because the match is read only when its flag is set; otherwise a
  // match from an earlier Decode would remain.
  m_trees.clear();
  m_thirdPlace = 0;
  m_thirdPlaceMatch = CFlowMatch();
  CStreamReader reader = PayloadReader();
  // Files before version 0x10006 have no tree count byte and hold exactly one tree, so their first
  // byte is already the level count.
  uint32_t trees = 1;
  if (VersionOf(context) >= kStreamVersionTreeCount) {
    trees = GetU8(reader);
    if (trees < 1 || trees > 2) throw CStreamException("unexpected number of trees");
  }
  for (uint32_t t = 0; t < trees; ++t) {
    CStreamTree tree;
    const uint32_t levels = GetU8(reader);
    for (uint32_t l = 0; l < levels; ++l) {
      CFlowMatchList level;
      level.Decode(CutRecord32(reader), context);
      tree.push_back(std::move(level));
    }
    m_trees.push_back(std::move(tree));
    if (t == 0) {
      m_thirdPlace = static_cast<uint8_t>(GetU8(reader));
      if (m_thirdPlace != 0) {
        const uint32_t length = GetU16(reader);
        std::vector<uint8_t> bytes;
        CopyStreamBytes(bytes, reader, length);
        m_thirdPlaceMatch.Decode(bytes, context);
      }
    }
  }
  SyncReadPosition(reader);
}

// Only matches in the tree levels are counted; m_thirdPlaceMatch is in neither number.
void CStreamElimin::CountDecided(int& decided, int& total) const {
  decided = 0;
  total = 0;
  for (const CStreamTree& tree : m_trees) {
    for (const CFlowMatchList& level : tree) {
      decided += level.CountDecided();
      total += static_cast<int>(level.Count());
    }
  }
}

void CStreamElimin::Dump(int depth) const {
  for (const CStreamTree& tree : m_trees) {
    // Levels are printed from the highest index down: three levels give 2, 1, 0. The test comes
    // before the decrement takes effect, so an empty tree makes no pass and the unsigned index
    // cannot run on below 0.
    for (size_t l = tree.size(); l-- > 0;) {
      StreamDiagnostic("%*sLivello: %d\n", depth * 2, "", static_cast<int>(l));
      tree[l].Dump();
    }
  }
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// 9-12 tournaments

int CStreamTorneo::FindChild(int typeId, int start) const {
  // A negative start searches from the beginning; a start past the last child finds nothing and
  // gives -1.
  if (start < 0) start = 0;
  for (size_t i = static_cast<size_t>(start); i < m_children.size(); ++i) {
    if (m_children[i] != nullptr && m_children[i]->GetTypeId() == typeId) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Takes FindChild's -1 directly and turns it into null, so a failed search needs no check in
// between.
CStreamObj* CStreamTorneo::GetChild(int index) const {
  if (index < 0) return nullptr;
  return GetChildAt(static_cast<size_t>(index));
}

int CStreamTorneo::GetPhaseProgress(int phase, CStreamPhaseProgress& progress) const {
  // Cleared before the phase is checked, so even a refused phase leaves no old numbers behind. The
  // return value is 0 when the phase is accepted but its node is not in the tree.
  progress = CStreamPhaseProgress();
  if (!AcceptsPhase(phase)) throw CStreamException(PhaseRefusal());
  FillProgress(phase, progress);
  return progress.found;
}

void CStreamTorneo::FillProgress(int phase, CStreamPhaseProgress& progress) const {
  int index = -1;
  if (phase == kStreamPhaseGroups) {
    index = FindChild(kStreamTypeRoundSet);
  } else if (phase == kStreamPhaseKnockout) {
    index = FindChild(kStreamTypeElimin);
  } else if (phase == kStreamPhaseTopX) {
    // The groups phase and this one use the same node type and are told apart by order: the second
    // round set is meant here. With children round set, knock-out, round set, first is 0 and the
    // search from 1 gives 2; with a single round set index stays -1.
    const int first = FindChild(kStreamTypeRoundSet);
    if (first >= 0) index = FindChild(kStreamTypeRoundSet, first + 1);
  }
  const CStreamObj* node = GetChild(index);
  if (node == nullptr) return;
  if (node->GetTypeId() == kStreamTypeRoundSet) {
    static_cast<const CStreamRoundSet*>(node)->CountDecided(progress.decided, progress.total);
  } else {
    // index comes only from searches for round sets and knock-outs, so what is not a round set is
    // a knock-out. A phase stored in another node type would need its own branch before this cast.
    static_cast<const CStreamElimin*>(node)->CountDecided(progress.decided, progress.total);
  }
  progress.found = 1;
}

void CStreamTorneoEL::Dump(int depth) const {
  StreamDiagnostic("%*sTorneo Eliminatoria Diretta\n", depth * 2, "");
  DumpChildren(depth);
}

void CStreamTorneoMX::Dump(int depth) const {
  StreamDiagnostic("%*sTorneo Gironi+Eliminatoria\n", depth * 2, "");
  DumpChildren(depth);
}

void CStreamTorneoSG::Dump(int depth) const {
  StreamDiagnostic("%*sTorneo Singolo Girone\n", depth * 2, "");
  DumpChildren(depth);
}

void CStreamTorneoTX::Encode(const StreamHeader*) {
  PutU8(m_payload, m_topKind);
  PutU8(m_payload, m_flags);
}

void CStreamTorneoTX::Decode(const StreamHeader*) {
  CStreamReader reader = PayloadReader();
  m_topKind = static_cast<uint8_t>(GetU8(reader));
  m_flags = static_cast<uint8_t>(GetU8(reader));
  SyncReadPosition(reader);
}

void CStreamTorneoTX::Dump(int depth) const {
  StreamDiagnostic("%*sTorneo TopX\n", depth * 2, "");
  DumpChildren(depth);
}

// ---------------------------------------------------------------------------------------------
// Nodes by type id

std::unique_ptr<CStreamObj> CreateStreamObject(int typeId) {
  // A new node type needs a case here, or the reader refuses every file containing it. Null for an
  // unknown id is turned into an exception by both callers.
  switch (typeId) {
    case kStreamTypeTest:
      return std::make_unique<CStreamTestObj>();
    case kStreamTypeDatabase:
      return std::make_unique<CStreamDatabase>();
    case kStreamTypeManifestazione:
      return std::make_unique<CStreamManifestazione>();
    case kStreamTypeGara:
      return std::make_unique<CStreamGara>();
    case kStreamTypeIscritti:
      return std::make_unique<CStreamIscritti>();
    case kStreamTypeRoundSet:
      return std::make_unique<CStreamRoundSet>();
    case kStreamTypeRound:
      return std::make_unique<CStreamRound>();
    case kStreamTypeElimin:
      return std::make_unique<CStreamElimin>();
    case kStreamTypeTorneoEL:
      return std::make_unique<CStreamTorneoEL>();
    case kStreamTypeTorneoMX:
      return std::make_unique<CStreamTorneoMX>();
    case kStreamTypeTorneoSG:
      return std::make_unique<CStreamTorneoSG>();
    case kStreamTypeTorneoTX:
      return std::make_unique<CStreamTorneoTX>();
    default:
      return nullptr;
  }
}

// Reads one node after its type id, which the caller has already taken to create it. Returns the
// number of nodes read, this one included: a node with two leaf children gives 3.
int DeserializeNode(CStreamObj* node, CStreamReader& reader, const StreamHeader* context,
                    int depth) {
  // Checked before anything of the node is read. The root has depth 1, so depth 32 is still
  // accepted and 33 throws, which bounds the recursion.
  if (depth > kStreamMaxDepth) throw CStreamException("stream tree too deep");
  const uint32_t length = GetU32(reader);
  // An empty payload skips Decode, so the fields keep the values the node was made with. Otherwise
  // the reader moves past the full payload whether or not Decode uses all of it, which keeps the
  // following nodes aligned.
  if (length != 0) {
    std::vector<uint8_t> payload;
    CopyStreamBytes(payload, reader, length);
    node->SetPayload(std::move(payload));
    node->Decode(context);
  }
  uint32_t count = GetU32(reader);
  if (count == 0xFFFFFFFFu) count = 0;
  int read = 1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t typeId = GetU16(reader);
    std::unique_ptr<CStreamObj> child = CreateStreamObject(static_cast<int>(typeId));
    if (child == nullptr) throw CStreamException("bad input stream");
    CStreamObj* raw = child.get();
    // The child joins its parent before its own content is read, so if a deeper read throws,
    // deleting the root frees the partly built tree. raw is taken first because the move empties
    // child.
    node->AddChild(std::move(child));
    read += DeserializeNode(raw, reader, context, depth + 1);
  }
  // The end byte follows the last child; another value here means the lengths or counts before it
  // did not match the bytes.
  if (GetU8(reader) != 0) throw CStreamException("corrupted stream");
  return read;
}

std::unique_ptr<CStreamObj> DeserializeBranch(const uint8_t* bytes, size_t size,
                                              const StreamHeader* context, std::string& error) {
  error.clear();
  // Declared outside the try block and returned only on success; after an exception the partial
  // tree is destroyed on leaving, and the caller gets null with the reason in error.
  std::unique_ptr<CStreamObj> root;
  try {
    CStreamReader reader(bytes, size);
    const uint32_t typeId = GetU16(reader);
    root = CreateStreamObject(static_cast<int>(typeId));
    if (root == nullptr)
      ThrowStreamException("unable to create stream object (type_id=%d)", int(typeId));
    DeserializeNode(root.get(), reader, context, 1);
    return root;
  } catch (const CStreamException& e) {
    error = e.GetMessage();
  } catch (...) {
    // Reached by exceptions of other types, such as a failed allocation, whose own text is not
    // passed on.
    error = "unknown exception #2";
  }
  return nullptr;
}

std::unique_ptr<CStreamObj> DeserializeBranch(const std::vector<uint8_t>& bytes,
                                              const StreamHeader* context, std::string& error) {
  // An empty vector fails at the read of the root's type id and gives null with an error text.
  return DeserializeBranch(bytes.data(), bytes.size(), context, error);
}

}  // namespace qorn
