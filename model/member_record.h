// The member record: one stored member of the member pool or of the player database file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qorn {

class CMember;
class CMemberArena;
struct CMemberDrawLog;
class CMyFile;

// The format version from which the document stores the two ranking positions.
inline constexpr int32_t kMemberPositionsVersion = 0x40015;

// Kept by the caller across the member records of one section.
struct MemberReadContext {
  int32_t lastIndex = -1;   // index of the last record read; the next must carry lastIndex + 1
  int32_t singlesRead = 0;  // single members read so far
  int32_t leadersRead = 0;  // pairs and teams read so far
  int32_t fileVersion = 0;  // format version of the file being read
  bool plainForm = false;   // records without the ranking positions
};

// Writes the record of member: its serialization index, the pair/team flag, the reference count,
// the person's fields and, in the extended form, the two ranking positions, then surname and
// first name. 1 when every field was written, 0 when a write failed.
int WriteMemberRecord(CMyFile& stream, const CMember& member, bool extended);

// Reads one record into a new member that holds one reference (a CLeader for a pair or team,
// without components), or null. Null, with nothing built and the context unchanged, on a failed
// read of any field, a pair/team flag other than 0 or 1, or an index other than the context's
// last index plus 1. A unique id of 0 is replaced by a new local id; a national category of 0 is
// computed from the points.
CMember* ReadMemberRecord(CMyFile& stream, MemberReadContext& context);

// A record decoded from stored bytes that a reader holds in memory: the database file's players,
// read in blocks, in the plain form; with withPositions, the extended form of the document's pool
// (the two ranking positions after the fields).
class CPlainMemberRecord {
 public:
  explicit CPlainMemberRecord(bool withPositions = false) : withPositions_(withPositions) {}

  // Decodes the record at p, of which n bytes are at hand: the number of bytes the record takes;
  // 0 when the n bytes do not hold all of it; -1 when its pair/team flag is not 0 or 1 or its index
  // is not expectedIndex (ReadMemberRecord fails on the same records).
  int64_t Decode(const unsigned char* p, size_t n, int32_t expectedIndex);
  // The record is a pair's or team's.
  bool IsLeader() const { return leader_; }
  // A single player made in arena, holding one reference, with the fields of the last record
  // decoded, as ReadMemberRecord makes it: a unique id of 0 replaced by a new local id, a national
  // category of 0 computed from the points. Making a member draws a word from the random generator
  // (its tie-break key): here the draws are counted in pendingDraws instead, and made
  // (SkipMemberDraws) before a new id is drawn; the caller makes those still pending at its end.
  // With a log (a load on a worker thread), nothing is drawn at all: a player without an id
  // keeps 0 and goes into the log with the words pending before him (ApplyMemberDraws).
  CMember* MakePlayer(CMemberArena& arena, int64_t& pendingDraws,
                      CMemberDrawLog* log = nullptr) const;

 private:
  const unsigned char* fields_ = nullptr;  // the fields after the flag
  std::string_view surname_;
  std::string_view firstName_;
  bool leader_ = false;
  bool withPositions_;
};

}  // namespace qorn
