/*
 * Works on a list of members as a whole: fills in their club data, stores and reads the header
 * record, describes and dumps the list, and takes data from a second database. Club data depends
 * on the registry's kind, so that is settled before anything is copied. Merge updates points of
 * members matched by unique id, while AbsorbMembers adds those whose key string is missing and
 * links members of the two databases as counterparts. Reading a header may also change the active
 * region index, which lives outside the object.
 */
#include "database/database.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <new>
#include <unordered_map>
#include <utility>

#include "database/database_detail.h"
#include "database/societa.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/member_keys.h"
#include "model/model_state.h"
#include "model/my_file.h"
#include "model/regions.h"
#include "model/stored_time.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

constexpr const char* kHeaderTag = "DBHD";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the member list

CDataBase::CDataBase() : CAsciiParser(kLineBufferSize), timeStamp_(GetLocalTime()) {
  database_detail::NoteDatabaseCreated();
}

CDataBase::~CDataBase() = default;

void CDataBase::AddMember(CMemberRef member) { members_.Add(std::move(member)); }

void CDataBase::AppendMembers(CMemberRefList&& members) { members_.Append(std::move(members)); }

CMemberRef CDataBase::RemoveMember(const CMember* member) { return members_.Remove(member); }

// The pointer is borrowed. The range is tested while index is signed, since -1 as size_t would be
// a huge position.
CMember* CDataBase::MemberAt(int index) const {
  if (index < 0 || index >= MemberCount()) return nullptr;
  return members_.At(static_cast<size_t>(index));
}

int CDataBase::FindByCardNumber(int32_t cardNumber) const {
  for (size_t i = 0; i < members_.Size(); ++i) {
    if (members_.At(i)->GetCardNumber() == cardNumber) return static_cast<int>(i);
  }
  return -1;
}

bool CDataBase::IsCardNumberFree(const CMember* member) const {
  // Card 0 is free for everyone. The search does not leave out the member itself, so one already
  // in this list with a nonzero card gets false.
  if (member == nullptr || member->GetCardNumber() == 0) return true;
  return FindByCardNumber(member->GetCardNumber()) < 0;
}

// 0 for an empty list, 1 when every member has a nonzero club region, 2 when every one has 0, and
// -1 for a mix: regions 3 and 0 give -1.
int CDataBase::GetCoverage() const {
  if (members_.Empty()) return 0;
  bool regional = false;
  bool international = false;
  for (const CMember* m : Members()) {
    if (m->GetClubRegion() != 0) {
      regional = true;
    } else {
      international = true;
    }
  }
  if (regional && international) return -1;
  return regional ? 1 : 2;
}

int CDataBase::ClearNotes() {
  int count = 0;
  for (CMember* m : Members()) {
    if (m->IsLeader()) continue;
    if (m->SetNoteFromField(-1)) ++count;
  }
  return count;
}

// Bits 1, 2, 4 and 8 select origins 0, 1, 2 and any other, so mask 5 takes origins 0 and 2.
// Matches are appended without clearing the list, and the result is its whole size, including what
// the caller had in it.
int CDataBase::ListByOrigin(int mask, std::vector<CMember*>& list) const {
  for (CMember* m : Members()) {
    int bit;
    switch (m->GetOrigin()) {
      case 0:
        bit = 1;
        break;
      case 1:
        bit = 2;
        break;
      case 2:
        bit = 4;
        break;
      default:
        bit = 8;
        break;
    }
    if ((mask & bit) != 0) list.push_back(m);
  }
  return static_cast<int>(list.size());
}

// ---------------------------------------------------------------------------------------------
// Clubs

namespace {

// The club's data into the member, once the registry's kind is settled.
void CopyClubData(const CSocieta& clubs, CMember* member) {
  const CSocieta::CSocRecord* found =
      member == nullptr ? nullptr : clubs.FindClub(member->GetClubId());
  // An unknown club or a null member leaves everything as it was.
  if (found == nullptr) return;
  const CSocieta::CSocRecord& club = *found;
  member->SetClubNameText(club.name);
  const int32_t nation = club.nationCode == 0 ? kClubNationItaly : club.nationCode;
  switch (clubs.GetKind()) {
    case CSocieta::kKindItalian:
      member->SetClubRegion(club.regionId);
      // Region -1 is stored, but the member's province and region name keep their earlier values.
      if (club.regionId == -1) return;
      member->SetClubProvince(club.provinceCode);
      member->SetRegionNameText(RegionName(club.regionId));
      break;
    case CSocieta::kKindInternational:
      member->SetClubProvince(0);
      member->SetClubRegion(0);
      member->SetNationality(nation);
      break;
    default:
      break;
  }
}

// A registry whose clubs do not tell its kind is taken as Italian.
void SettleKind(CSocieta& clubs) {
  if (!clubs.DetectType()) clubs.SetKind(CSocieta::kKindItalian);
}

}  // namespace

void CDataBase::LinkClub(CSocieta& clubs, CMember* member) const {
  SettleKind(clubs);
  CopyClubData(clubs, member);
}

int CDataBase::LinkClubs(CSocieta& clubs) const {
  // The kind depends only on the clubs, so settling it once gives what settling it before every
  // member would give.
  SettleKind(clubs);
  for (CMember* m : Members()) CopyClubData(clubs, m);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// "DBHD"

int CDataBase::WriteHeader(CMyFile& stream) const {
  // The order of the fields must match ReadHeader. After the first failure the short circuit stops
  // further writes, so a result of 0 can leave a partial record in the stream.
  bool ok = stream.WriteTag(kHeaderTag) == 1;
  ok = ok && stream.WriteInt32(provenance_) == 1;
  ok = ok && stream.WriteInt32(regionIndex_) == 1;
  ok = ok && stream.WriteString(name_) == 1;
  ok = ok && stream.WriteInt32(static_cast<int32_t>(fingerprint_)) == 1;
  ok = ok && stream.WriteString(notes_) == 1;
  ok = ok && WriteStoredTime(stream, timeStamp_) == 1;
  ok = ok && stream.WriteEndMarker() == 1;
  return ok ? 1 : 0;
}

int CDataBase::ReadHeader(CMyFile& stream, int32_t /*version*/) {
  if (stream.CheckTag(kHeaderTag) != 1) return kHeaderBadTag;

  // Everything is read into locals first: a damaged record changes nothing.
  int32_t provenance = 0;
  int32_t region = 0;
  std::string name;
  uint32_t fingerprint = 0;
  std::string notes;
  LocalTime stamp{};
  if (stream.ReadInt32(provenance) != 1 || stream.ReadInt32(region) != 1) return kHeaderDamaged;
  // 0 stands for no single region and RegionCount() is itself valid: with 20 regions, 20 passes
  // and 21 is damaged. Tested before the value can reach the active region index.
  if (region < 0 || region > RegionCount()) return kHeaderDamaged;
  if (stream.ReadString(name) != 1 || stream.ReadInt32(fingerprint) != 1 ||
      stream.ReadString(notes) != 1 || !ReadStoredTime(stream, &stamp)) {
    return kHeaderDamaged;
  }
  // The last step that can fail, so the object's fields are assigned only after it.
  if (stream.ReadExtensionChunks() < 0) return kHeaderDamaged;

  provenance_ = provenance;
  // Either the file's region becomes the active one, or the active one is kept and the file's
  // value, though range-checked, is dropped.
  if (takeRegionFromFile_) {
    regionIndex_ = region;
    SetActiveRegionIndex(region);
  } else {
    regionIndex_ = ActiveRegionIndex();
  }
  name_ = std::move(name);
  fingerprint_ = fingerprint;
  notes_ = std::move(notes);
  source_ = "<archivio locale>";
  timeStamp_ = stamp;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Description and dump

int CDataBase::GetInfo(CPropertyList* list, int withNotes) const {
  AddInfoLine(list, "Oggetto", "Database Giocatori");
  AddInfoLine(list, "Nome", name_);
  AddInfoLine(list, "Provenienza", ProvenanceText(provenance_));
  std::string coverage;
  if (regionIndex_ != 0) {
    coverage = "Regionale: " + RegionName(regionIndex_);
  } else {
    switch (GetCoverage()) {
      case 1:
        coverage = "Nazionale";
        break;
      case 2:
        coverage = "Internazionale";
        break;
      // Reached by both 0, an empty list, and -1, a mix.
      default:
        coverage = "Non definita";
        break;
    }
  }
  AddInfoLine(list, "Copertura", coverage);
  AddInfoLine(list, "n.giocatori", StringFormat("%d", MemberCount()));
  // At least four digits: 0x2A shows as 002A, while 0x12345 shows all five.
  AddInfoLine(list, "Impronta", StringFormat("%04X", fingerprint_));
  AddInfoLine(list, "Marca temporale",
              StringFormat("%02d/%02d/%04d  %02d:%02d:%02d", timeStamp_.day, timeStamp_.month,
                           timeStamp_.year, timeStamp_.hour, timeStamp_.minute, timeStamp_.second));
  AddInfoLine(list, "Sorgente", source_);
  if (withNotes > 0) AddInfoLine(list, "Note", notes_);
  return 1;
}

int CDataBase::DumpText(const std::string& path, bool keyForm) const {
  std::string text;
  for (const CMember* m : Members()) {
    if (keyForm) {
      text += m->GetKeyString();
    } else {
      text += m->GetFullDisplayName();
      text += ';';
      text += m->GetNationalityText();
    }
    text += "\r\n";
  }
  return WriteFileAtomic(path, text) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Rating update and absorption

int CDataBase::Merge(const CDataBase& newer, bool log) {
  // Each newer member is found by a hash lookup instead of a walk through the list. The pointers
  // stay valid because Merge neither adds nor removes members.
  std::unordered_map<int32_t, CMember*> byId;
  byId.reserve(members_.Size());
  for (CMember* m : Members()) byId[m->GetUniqueId()] = m;  // a later member takes the id over

  int updated = 0;
  int untouched = 0;
  for (const CMember* source : newer.Members()) {
    auto it = byId.find(source->GetUniqueId());
    // Unknown ids are not added and enter neither count: of three newer members, one unknown, one
    // changed and one unchanged, updated and untouched are 1 each.
    if (it == byId.end()) continue;
    CMember* found = it->second;
    const int32_t oldNational = found->GetNationalPoints();
    const int32_t oldRegional = found->GetRegionalPoints();
    if (found->UpdatePoints(*source) != 0) {
      ++updated;
      if (log) {
        LogMessage(kLogInfo, "%d> %d, %s: %d, %d --> %d, %d\n", updated, source->GetUniqueId(),
                   found->GetFullDisplayName().c_str(), oldNational, oldRegional,
                   source->GetNationalPoints(), source->GetRegionalPoints());
      }
    } else {
      ++untouched;
    }
  }
  if (log) {
    LogMessage(kLogInfo, "> updated %d, untouched %d, database #1 size %d, database #2 size: %d\n",
               updated, untouched, MemberCount(), newer.MemberCount());
  }
  return updated;
}

// Members are paired by position, so the same members in another order return false. Pairs before
// the first difference stay linked then. Two empty lists return true.
bool CDataBase::LinkPairwise(CDataBase& other) {
  if (members_.Size() != other.members_.Size()) return false;
  for (size_t i = 0; i < members_.Size(); ++i) {
    CMember* mine = members_.At(i);
    CMember* theirs = other.members_.At(i);
    if (!mine->IsSameData(*theirs)) return false;
    mine->SetCounterpart(theirs);
    theirs->SetCounterpart(mine);
  }
  return true;
}

int CDataBase::AbsorbMembers(CDataBase& other) {
  // Links from earlier calls are dropped on both sides before new ones are made.
  for (CMember* m : Members()) m->SetCounterpart(nullptr);
  for (CMember* m : other.Members()) m->SetCounterpart(nullptr);
  if (LinkPairwise(other)) return 0;

  std::map<std::string, CMember*> byKey;
  if (IndexMembersByKey2(byKey, Members()) != 1) return -1;

  int added = 0;
  for (CMember* source : other.Members()) {
    std::string key = source->GetKeyString();
    auto it = byKey.find(key);
    if (it != byKey.end()) {
      // Only the source is linked here, so several sources with one key can share a member.
      source->SetCounterpart(it->second);
      continue;
    }
    // Tested after the lookup, so a leader whose key is found is still linked; only the copying is
    // refused.
    if (source->IsLeader()) continue;  // a database holds single players only
    CMember* copy = new (std::nothrow) CMember(1);
    // Members added before this failure stay in the list.
    if (copy == nullptr) return -2;
    CMemberRef held = CMemberRef::Adopt(copy);
    CopyMemberData(copy, source);
    // The points are part of the key: without them the copy would not match its source.
    copy->SetNationalPoints(source->GetNationalPoints());
    copy->SetRegionalPoints(source->GetRegionalPoints());
    // The list takes over the reference, which keeps the raw pointer usable below.
    AddMember(std::move(held));
    // Indexed at once, so that a second source with the same key links to this copy instead of
    // being added again.
    byKey.emplace(std::move(key), copy);
    copy->SetCounterpart(source);
    source->SetCounterpart(copy);
    ++added;
  }
  return added;
}

}  // namespace qorn
