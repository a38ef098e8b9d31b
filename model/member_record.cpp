/*
 * Stores a member in a byte stream and builds members back from it, with the field order fixed by
 * the sequence of calls. One reading path pulls fields from a CMyFile into a StoredMember and then
 * applies them to a heap member. The other decodes bytes already in memory: Decode checks a
 * record's extent and remembers where its parts lie, and MakePlayer later turns them into a player
 * in an arena. Both paths and the writer must agree on order and widths, so a new field has to be
 * added to each of them and to the byte counts.
 */
#include "model/member_record.h"

#include <cstring>
#include <new>
#include <string>

#include "model/member.h"
#include "model/member_arena.h"
#include "model/my_file.h"

namespace qorn {

namespace {

// The fields of a record between the flag and the names, as stored.
struct StoredMember {
  int32_t refCount = 0;
  int32_t birthDate = 0;
  int32_t nationalCategory = 0;
  int32_t regionalCategory = 0;
  int32_t sectorChoice = 0;
  int32_t markFlag = 0;
  int32_t foreignFlag = 0;
  int32_t lastEntryNumber = 0;
  int32_t bibNumber = 0;
  int32_t sexCode = 0;
  int8_t origin = 0;
  int32_t nationalPoints = 0;
  int32_t regionalPoints = 0;
  int32_t nationality = 0;
  int32_t clubRegion = 0;
  int32_t clubProvince = 0;
  int32_t clubId = 0;
  uint32_t tieBreakKey = 0;
  int32_t drawOrder = 0;
  int32_t cardNumber = 0;
  int32_t uniqueId = 0;
  int8_t reservedFlag3 = 0;
  int8_t reservedFlag2 = 0;
  int32_t reserved1 = 0;
  // Both positions keep this default when the record does not carry them, so applying them is
  // harmless in the plain form.
  int32_t rankPosition = kNoRankPosition;
  int32_t estimatedRankPosition = kNoRankPosition;
  // Filled by ReadFields only; MakePlayer leaves both names empty here and passes its views of the
  // stored bytes instead.
  std::string surname;
  std::string firstName;
};

// The && chain fixes the order of the reads and stops at the first failure, leaving f partly
// filled; the caller must then discard it.
bool ReadFields(CMyFile& s, StoredMember& f, bool withPositions) {
  bool ok = s.ReadInt32(f.refCount) == 1 && s.ReadInt32(f.birthDate) == 1 &&
            s.ReadInt32(f.nationalCategory) == 1 && s.ReadInt32(f.regionalCategory) == 1 &&
            s.ReadInt32(f.sectorChoice) == 1 && s.ReadInt32(f.markFlag) == 1 &&
            s.ReadInt32(f.foreignFlag) == 1 && s.ReadInt32(f.lastEntryNumber) == 1 &&
            s.ReadInt32(f.bibNumber) == 1 && s.ReadInt32(f.sexCode) == 1 &&
            s.ReadInt8(f.origin) == 1 && s.ReadInt32(f.nationalPoints) == 1 &&
            s.ReadInt32(f.regionalPoints) == 1 && s.ReadInt32(f.nationality) == 1 &&
            s.ReadInt32(f.clubRegion) == 1 && s.ReadInt32(f.clubProvince) == 1 &&
            s.ReadInt32(f.clubId) == 1 && s.ReadInt32(f.tieBreakKey) == 1 &&
            s.ReadInt32(f.drawOrder) == 1 && s.ReadInt32(f.cardNumber) == 1 &&
            s.ReadInt32(f.uniqueId) == 1 && s.ReadInt8(f.reservedFlag3) == 1 &&
            s.ReadInt8(f.reservedFlag2) == 1 && s.ReadInt32(f.reserved1) == 1;
  // The positions lie between the fixed fields and the names, so a wrong withPositions would make
  // the surname's length come from the wrong bytes.
  if (ok && withPositions) {
    ok = s.ReadInt32(f.rankPosition) == 1 && s.ReadInt32(f.estimatedRankPosition) == 1;
  }
  return ok && s.ReadString(f.surname) == 1 && s.ReadString(f.firstName) == 1;
}

void Apply(CMember& m, const StoredMember& f) {
  m.SetStoredRefCount(f.refCount);
  m.SetBirthDate(f.birthDate);
  m.SetNationalCategory(f.nationalCategory);
  m.SetRegionalCategory(f.regionalCategory);
  m.SetSectorChoiceCode(f.sectorChoice);
  m.SetMarkFlag(f.markFlag);
  m.SetForeignFlag(f.foreignFlag);
  m.SetLastEntryNumber(f.lastEntryNumber);
  m.SetBibNumber(f.bibNumber);
  m.SetSexCode(f.sexCode);
  m.SetOrigin(f.origin);
  m.SetNationalPoints(f.nationalPoints);
  m.SetRegionalPoints(f.regionalPoints);
  m.SetNationality(f.nationality);
  m.SetClubRegion(f.clubRegion);
  m.SetClubProvince(f.clubProvince);
  m.SetClubId(f.clubId);
  m.SetTieBreakKey(f.tieBreakKey);
  m.SetDrawOrder(f.drawOrder);
  m.SetCardNumber(f.cardNumber);
  m.SetUniqueId(f.uniqueId);
  m.SetReservedFlag3(f.reservedFlag3);
  m.SetReservedFlag2(f.reservedFlag2);
  m.SetReserved1(f.reserved1);
  m.SetRankPosition(f.rankPosition);
  m.SetEstimatedRankPosition(f.estimatedRankPosition);
  m.SetName(f.surname, f.firstName);
}

}  // namespace

int WriteMemberRecord(CMyFile& s, const CMember& m, bool extended) {
  // Evaluated left to right, this chain is the record's layout. A failed write stops it but leaves
  // the bytes already written in the stream.
  bool ok = s.WriteInt32(m.GetSerialIndex()) == 1 && s.WriteInt8(m.IsLeader() ? 1 : 0) == 1 &&
            s.WriteInt32(m.GetRefCount()) == 1 && s.WriteInt32(m.GetBirthDate()) == 1 &&
            s.WriteInt32(m.GetNationalCategory()) == 1 &&
            s.WriteInt32(m.GetRegionalCategory()) == 1 &&
            s.WriteInt32(m.GetSectorChoiceCode()) == 1 && s.WriteInt32(m.GetMarkFlag()) == 1 &&
            s.WriteInt32(m.GetForeignFlag()) == 1 && s.WriteInt32(m.GetLastEntryNumber()) == 1 &&
            s.WriteInt32(m.GetOwnBibNumber()) == 1 && s.WriteInt32(m.GetOwnSexCode()) == 1 &&
            s.WriteInt8(m.GetOrigin()) == 1 && s.WriteInt32(m.GetNationalPoints()) == 1 &&
            s.WriteInt32(m.GetRegionalPoints()) == 1 && s.WriteInt32(m.GetNationality()) == 1 &&
            s.WriteInt32(m.GetClubRegion()) == 1 && s.WriteInt32(m.GetClubProvince()) == 1 &&
            s.WriteInt32(m.GetClubId()) == 1 &&
            s.WriteInt32(static_cast<int32_t>(m.GetTieBreakKey())) == 1 &&
            s.WriteInt32(m.GetDrawOrder()) == 1 && s.WriteInt32(m.GetCardNumber()) == 1 &&
            s.WriteInt32(m.GetUniqueId()) == 1 && s.WriteInt8(m.GetReservedFlag3()) == 1 &&
            s.WriteInt8(m.GetReservedFlag2()) == 1 && s.WriteInt32(m.GetReserved1()) == 1;
  if (ok && extended) {
    ok = s.WriteInt32(m.GetRankPosition()) == 1 && s.WriteInt32(m.GetEstimatedRankPosition()) == 1;
  }
  ok = ok && s.WriteString(m.GetSurname()) == 1 && s.WriteString(m.GetFirstName()) == 1;
  return ok ? 1 : 0;
}

CMember* ReadMemberRecord(CMyFile& s, MemberReadContext& context) {
  int32_t index = 0;
  int8_t flag = 0;
  if (s.ReadInt32(index) != 1 || s.ReadInt8(flag) != 1) return nullptr;
  if (flag != 0 && flag != 1) return nullptr;
  // Compared in 64 bits, as lastIndex + 1 would overflow an int32_t at its largest value. With the
  // initial lastIndex of -1 the first record must carry index 0.
  if (static_cast<int64_t>(index) != static_cast<int64_t>(context.lastIndex) + 1) return nullptr;

  StoredMember fields;
  // Version 0x40014 gives no positions and 0x40015 does, but plainForm rules them out whatever the
  // version.
  const bool withPositions = context.fileVersion >= kMemberPositionsVersion && !context.plainForm;
  // Everything is read before anything is built: a short record leaves no half-made member.
  if (!ReadFields(s, fields, withPositions)) return nullptr;

  const bool leader = flag == 1;
  CMember* m =
      leader ? static_cast<CMember*>(new (std::nothrow) CLeader()) : new (std::nothrow) CMember(1);
  if (m == nullptr) return nullptr;
  Apply(*m, fields);
  // Done after Apply, which would otherwise overwrite the new id with the stored 0.
  if (fields.uniqueId == 0) m->SetUniqueId(leader ? NewTeamId() : NewMemberId());
  // The category comes from the points, so they must have been applied first.
  if (fields.nationalCategory == 0) m->UpdateCategoryFromPoints();

  // The context moves on only here, past the last possible failure, so a null result leaves it as
  // it was.
  context.lastIndex = index;
  if (leader) {
    ++context.leadersRead;
  } else {
    ++context.singlesRead;
  }
  return m;
}

namespace {

// The stored sizes of the plain record: index and flag, then the fields up to the names.
constexpr size_t kIndexAndFlagBytes = 5;
// In stored order: ten 32-bit fields up to the sex code, the origin byte, ten more up to the
// unique id, two flag bytes and reserved1, 87 bytes in all. With index and flag the names start at
// byte 92, or at 100 with the positions.
constexpr size_t kPlainFieldBytes = 10 * 4 + 1 + 10 * 4 + 1 + 1 + 4;
// The two ranking positions of the extended record.
constexpr size_t kPositionBytes = 2 * 4;

int32_t LoadInt32(const unsigned char* p) {
  // Each byte is widened to unsigned before its shift, so that a high top byte is not shifted into
  // a sign bit. FF FF FF FF gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

// A stored string at p (uint16 length n, n characters, a terminator) within end: its text (cut at
// a NUL, as ReadString does) and the bytes it takes, or 0 when it runs past end.
size_t DecodeString(const unsigned char* p, const unsigned char* end, std::string_view* text) {
  if (end - p < 2) return 0;
  const size_t n = static_cast<size_t>(p[0]) | static_cast<size_t>(p[1]) << 8;
  // Even an empty string takes 3 bytes, so a result of 0 can only mean that bytes are lacking.
  if (static_cast<size_t>(end - p) < 2 + n + 1) return 0;
  const char* chars = reinterpret_cast<const char*>(p + 2);
  *text = std::string_view(chars, strnlen(chars, n));
  return 2 + n + 1;
}

}  // namespace

// A result of 0 lets the caller come back with more bytes, while -1 is final. The object keeps
// pointers into p's buffer, so that buffer must stay in place until MakePlayer is done. The names
// may already have changed when 0 is returned, so use the object only after a positive result.
int64_t CPlainMemberRecord::Decode(const unsigned char* p, size_t n, int32_t expectedIndex) {
  if (n < kIndexAndFlagBytes) return 0;
  const int32_t index = LoadInt32(p);
  const auto flag = static_cast<int8_t>(p[4]);
  // Flag and index are judged as soon as five bytes are there, so a bad record is refused without
  // waiting for the rest.
  if (flag != 0 && flag != 1) return -1;
  if (index != expectedIndex) return -1;
  const size_t fieldBytes = kPlainFieldBytes + (withPositions_ ? kPositionBytes : 0);
  if (n < kIndexAndFlagBytes + fieldBytes) return 0;
  const unsigned char* end = p + n;
  const unsigned char* q = p + kIndexAndFlagBytes + fieldBytes;
  const size_t surname = DecodeString(q, end, &surname_);
  if (surname == 0) return 0;
  q += surname;
  const size_t firstName = DecodeString(q, end, &firstName_);
  if (firstName == 0) return 0;
  q += firstName;
  fields_ = p + kIndexAndFlagBytes;
  leader_ = flag == 1;
  // With names of 5 and 4 characters in the plain form this is 92 + 8 + 7 = 107, the offset of the
  // next record.
  return q - p;
}

// Needs a successful Decode before it, and builds a single player without looking at leader_, so
// the caller tests IsLeader first.
CMember* CPlainMemberRecord::MakePlayer(CMemberArena& arena, int64_t& pendingDraws,
                                        CMemberDrawLog* log) const {
  const unsigned char* p = fields_;
  // The fields in stored order (see ReadFields).
  auto next32 = [&p] {
    // Each call moves p on, so the assignments below must stay separate statements in stored
    // order.
    const int32_t v = LoadInt32(p);
    p += 4;
    return v;
  };
  auto next8 = [&p] { return static_cast<int8_t>(*p++); };
  StoredMember f;
  f.refCount = next32();
  f.birthDate = next32();
  f.nationalCategory = next32();
  f.regionalCategory = next32();
  f.sectorChoice = next32();
  f.markFlag = next32();
  f.foreignFlag = next32();
  f.lastEntryNumber = next32();
  f.bibNumber = next32();
  f.sexCode = next32();
  f.origin = next8();
  f.nationalPoints = next32();
  f.regionalPoints = next32();
  f.nationality = next32();
  f.clubRegion = next32();
  f.clubProvince = next32();
  f.clubId = next32();
  f.tieBreakKey = static_cast<uint32_t>(next32());
  f.drawOrder = next32();
  f.cardNumber = next32();
  f.uniqueId = next32();
  f.reservedFlag3 = next8();
  f.reservedFlag2 = next8();
  f.reserved1 = next32();
  if (withPositions_) {
    f.rankPosition = next32();
    f.estimatedRankPosition = next32();
  }

  // The stored tie-break key goes in at creation, which is why no SetTieBreakKey follows as it
  // does in Apply.
  CMember* m = arena.NewPlayer(f.tieBreakKey, surname_, firstName_);
  // Counts this player's own word too, so it must come before the id is dealt with.
  ++pendingDraws;
  m->SetStoredRefCount(f.refCount);
  m->SetBirthDate(f.birthDate);
  m->SetNationalCategory(f.nationalCategory);
  m->SetRegionalCategory(f.regionalCategory);
  m->SetSectorChoiceCode(f.sectorChoice);
  m->SetMarkFlag(f.markFlag);
  m->SetForeignFlag(f.foreignFlag);
  m->SetLastEntryNumber(f.lastEntryNumber);
  m->SetBibNumber(f.bibNumber);
  m->SetSexCode(f.sexCode);
  m->SetOrigin(f.origin);
  m->SetNationalPoints(f.nationalPoints);
  m->SetRegionalPoints(f.regionalPoints);
  m->SetNationality(f.nationality);
  m->SetClubRegion(f.clubRegion);
  m->SetClubProvince(f.clubProvince);
  m->SetClubId(f.clubId);
  m->SetDrawOrder(f.drawOrder);
  m->SetCardNumber(f.cardNumber);
  m->SetUniqueId(f.uniqueId);
  m->SetReservedFlag3(f.reservedFlag3);
  m->SetReservedFlag2(f.reservedFlag2);
  m->SetReserved1(f.reserved1);
  m->SetRankPosition(f.rankPosition);
  m->SetEstimatedRankPosition(f.estimatedRankPosition);
  if (f.uniqueId == 0 && log != nullptr) {
    // The entry takes the words counted since the previous entry and its own reference on the
    // player. If the second of three players has no id, it is logged with 2, and 1 is pending
    // after the third.
    log->idless.push_back({pendingDraws, CMemberRef(m)});
    pendingDraws = 0;
  } else if (f.uniqueId == 0) {
    // The skipped words bring the generator to where making the members one by one would have left
    // it, so the new id comes out the same.
    SkipMemberDraws(pendingDraws);
    pendingDraws = 0;
    m->SetUniqueId(NewMemberId());
  }
  if (f.nationalCategory == 0) m->UpdateCategoryFromPoints();
  return m;
}

}  // namespace qorn
