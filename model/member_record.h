// The member record: one stored member of the member pool or of the player database file.
#pragma once

#include <cstdint>

namespace qorn {

class CMember;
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

}  // namespace qorn
