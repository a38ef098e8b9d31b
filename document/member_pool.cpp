#include "document/member_pool.h"

#include <algorithm>
#include <new>
#include <utility>

#include "database/club_slots.h"
#include "database/database.h"
#include "database/societa.h"
#include "document/meeting.h"
#include "model/gara.h"
#include "model/member.h"
#include "model/member_arena.h"
#include "model/member_ref.h"
#include "model/my_file.h"
#include "model/regions.h"

namespace qorn {

namespace {

constexpr const char* kPoolTag = "SRLZ";
// A member record still undecoded once this many bytes are in place is read field by field.
constexpr size_t kInPlaceRecordBound = 65536;

constexpr const char* kTeamTooLargeText =
    "Impossibile salvare: una coppia o squadra supera il numero massimo di 12 componenti";

// Clears the pool index of member and, for a pair or team, of its components at any depth.
void ClearIndex(CMember* member) {
  if (member == nullptr) return;
  member->SetSerialIndex(-1);
  const int components = member->ComponentCount();
  for (int i = 0; i < components; ++i) ClearIndex(member->ComponentAt(i));
}

bool IsStorableTeam(const CMember& member) {
  const int32_t maxSize = static_cast<const CLeader&>(member).GetMaxSize();
  return maxSize >= 0 && maxSize <= kMaxPoolTeamSize && member.ComponentCount() <= kMaxPoolTeamSize;
}

}  // namespace

namespace {

// The registry's texts for the database players: each club's name and its region's name, shared
// by the players of the club, their references handed out in batches; clubs are found through an
// index by id made once.
struct ClubTexts {
  explicit ClubTexts(const CSocieta& clubs) : index(static_cast<size_t>(clubs.ClubCount())) {
    std::vector<CMember::SharedText> regionNames;
    for (int r = 0; r <= RegionCount(); ++r) {
      regionNames.push_back(CMember::MakeSharedText(RegionName(r)));
    }
    texts.reserve(static_cast<size_t>(clubs.ClubCount()));
    for (const auto& [id, club] : clubs.GetClubMap()) {
      const int32_t r = club.regionId;
      index.Add(id, static_cast<int32_t>(texts.size()));
      texts.push_back(Texts{CSharedTextSource(CMember::MakeSharedText(club.name)),
                            CSharedTextSource(r >= 0 && r <= RegionCount()
                                                  ? regionNames[static_cast<size_t>(r)]
                                                  : CMember::MakeSharedText(RegionName(r)))});
    }
  }
  // The player takes the names of its club and of the club's region: false (nothing set) when
  // the registry does not know the club.
  bool Apply(CMember* member) {
    // Players of one club often follow each other: the last club found is tried first.
    if (!lookedUp || member->GetClubId() != lastClub) {
      const int32_t found = index.Find(member->GetClubId());
      lastClub = member->GetClubId();
      last = found >= 0 ? &texts[static_cast<size_t>(found)] : nullptr;
      lookedUp = true;
    }
    if (last == nullptr) return false;
    member->SetClubNameText(last->name.Copy());
    member->SetRegionNameText(last->regionName.Copy());
    return true;
  }

  struct Texts {
    CSharedTextSource name;
    CSharedTextSource regionName;
  };
  std::vector<Texts> texts;
  ClubSlots index;
  int32_t lastClub = 0;
  Texts* last = nullptr;
  bool lookedUp = false;
};

}  // namespace

CMbSerializer::CMbSerializer(int32_t fileVersion) {
  context_.fileVersion = fileVersion;
  context_.plainForm = false;  // the document stores the extended member records
}

CMbSerializer::~CMbSerializer() { ReleaseAll(); }

// ---------------------------------------------------------------------------------------------
// Saving

bool CMbSerializer::Append(CMember* member) {
  if (static_cast<int32_t>(pool_.size()) >= kMaxPoolMembers) {
    tooLarge_ = true;
    return false;
  }
  member->SetSerialIndex(static_cast<int32_t>(pool_.size()));
  pool_.push_back(member);
  return true;
}

int CMbSerializer::CollectDatabaseMembers(const CDataBase* database,
                                          const CManifestazione& meeting) {
  ReleaseAll();
  tooLarge_ = false;
  errorText_.clear();
  // Every member gets its index afresh: an index left from an earlier save (a player that has
  // since dropped out of the database, say) must never be written again.
  if (database != nullptr) {
    for (CMember* member : database->Members()) ClearIndex(member);
  }
  for (const CGara* gara : meeting.Gare().GetAll()) {
    for (CMember* member : gara->Entries().GetMembers()) ClearIndex(member);
  }
  int appended = 0;
  if (database != nullptr) {
    for (CMember* member : database->Members()) {
      if (member == nullptr || member->IsLeader() || member->GetSerialIndex() >= 0) continue;
      if (!Append(member)) break;
      ++appended;
    }
  }
  databaseCount_ = static_cast<int32_t>(pool_.size());
  return appended;
}

int CMbSerializer::CollectMembers(const std::vector<CMember*>& list) {
  int appended = 0;
  for (CMember* member : list) {
    if (member == nullptr || member->GetSerialIndex() >= 0) continue;
    if (member->IsLeader()) {
      std::vector<CMember*> components;
      const int count = member->ComponentCount();
      for (int i = 0; i < count; ++i) components.push_back(member->ComponentAt(i));
      appended += CollectMembers(components);
    }
    // A single member without an index is not in the database part: whatever holds it, it is
    // pooled here (a placeholder, or a player that dropped out of the database).
    if (tooLarge_ || !Append(member)) break;
    ++appended;
  }
  return appended;
}

int CMbSerializer::CollectEntryMembers(const CManifestazione& meeting) {
  int appended = 0;
  for (const CGara* gara : meeting.Gare().GetAll()) {
    appended += CollectMembers(gara->Entries().GetMembers());
    if (tooLarge_) break;
  }
  return appended;
}

int CMbSerializer::WriteSection(CMyFile& stream) const {
  if (tooLarge_ || pool_.size() > static_cast<size_t>(kMaxPoolMembers)) return 0;
  bool ok = stream.WriteTag(kPoolTag) == 1 && stream.WriteInt32(databaseCount_) == 1 &&
            stream.WriteInt32(static_cast<int32_t>(pool_.size())) == 1;
  for (size_t position = 0; ok && position < pool_.size(); ++position) {
    const CMember& member = *pool_[position];
    // The record number is the member's index, which must be its position.
    if (member.GetSerialIndex() != static_cast<int32_t>(position)) return 0;
    ok = WriteMemberRecord(stream, member, true) == 1;
    if (!ok || !member.IsLeader()) continue;
    if (!IsStorableTeam(member)) return 0;
    const int count = member.ComponentCount();
    ok = stream.WriteInt32(static_cast<const CLeader&>(member).GetMaxSize()) == 1 &&
         stream.WriteInt32(count) == 1;
    for (int i = 0; ok && i < count; ++i) {
      const CMember* component = member.ComponentAt(i);
      const int32_t index = component != nullptr ? component->GetSerialIndex() : -1;
      // Components are pooled before their pair or team.
      if (index < 0 || index >= static_cast<int32_t>(position)) return 0;
      ok = stream.WriteInt32(index) == 1;
    }
  }
  return ok && stream.WriteEndMarker() == 1 ? 1 : 0;
}

int CMbSerializer::Write(CMyFile& stream, const CDataBase* database,
                         const CManifestazione& meeting) {
  CollectDatabaseMembers(database, meeting);
  if (!tooLarge_) CollectEntryMembers(meeting);
  int result = 0;
  if (tooLarge_) {
    errorText_ = kPoolTooLargeText;
  } else {
    bool teamsStorable = true;
    for (const CMember* member : pool_) {
      if (member->IsLeader() && !IsStorableTeam(*member)) teamsStorable = false;
    }
    if (!teamsStorable) {
      errorText_ = kTeamTooLargeText;
    } else {
      result = WriteSection(stream);
    }
  }
  // No reference was taken: emptying the pool releases nothing. The members keep their index.
  pool_.clear();
  tooLarge_ = false;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Loading

int CMbSerializer::Read(CMyFile& stream) {
  ReleaseAll();
  errorText_.clear();
  try {
    int32_t databaseCount = 0;
    int32_t total = 0;
    if (stream.CheckTag(kPoolTag) != 1) return 0;
    if (stream.ReadInt32(databaseCount) != 1 || stream.ReadInt32(total) != 1) return 0;
    if (databaseCount < 0 || total < databaseCount || total > kMaxPoolMembers) return 0;

    context_.lastIndex = -1;
    context_.singlesRead = 0;
    context_.leadersRead = 0;
    owning_ = true;
    const auto fail = [this]() {
      ReleaseAll();
      return 0;
    };
    // The single players live in an arena, their records decoded straight from the bytes the
    // stream holds. Making a member one by one draws a word from the random generator: the draws
    // are made all the same, before anything else draws (a pair or team, a new id) and at the end.
    CMemberArena arena;
    int64_t pendingDraws = 0;
    struct DrawsAtEnd {
      int64_t& pending;
      ~DrawsAtEnd() { SkipMemberDraws(pending); }
    } drawsAtEnd{pendingDraws};
    const bool withPositions =
        context_.fileVersion >= kMemberPositionsVersion && !context_.plainForm;
    CPlainMemberRecord record(withPositions);
    // The pool grows as records arrive: nothing is allocated from the stored count.
    for (int32_t i = 0; i < total; ++i) {
      CMember* made = nullptr;
      int64_t size =
          record.Decode(stream.InPlaceData(), stream.InPlaceSize(), context_.lastIndex + 1);
      // A record that runs past the bytes at hand: more are brought in place (up to a bound far
      // above any sound record), so that it too is decoded there.
      while (size == 0 && stream.InPlaceSize() < kInPlaceRecordBound) {
        const size_t held = stream.InPlaceSize();
        if (stream.FillInPlace(held + 1) <= held) break;
        size = record.Decode(stream.InPlaceData(), stream.InPlaceSize(), context_.lastIndex + 1);
      }
      if (size < 0) return fail();
      if (size > 0 && !record.IsLeader()) {
        stream.TakeInPlace(static_cast<size_t>(size));
        try {
          made = record.MakePlayer(arena, pendingDraws);
        } catch (const std::bad_alloc&) {
          return fail();
        }
        context_.lastIndex = i;
        ++context_.singlesRead;
      } else {
        // A pair or team, or a record that runs past the bytes the stream can bring in place:
        // read field by field.
        SkipMemberDraws(pendingDraws);
        pendingDraws = 0;
        made = ReadMemberRecord(stream, context_);
      }
      CMemberRef read = CMemberRef::Adopt(made);
      if (!read) return fail();
      CMember* member = read.Get();
      // Held at once: a failure below releases it with the others.
      held_.push_back(std::move(read));
      // Each member answers GetMemberIndex from its own index, as after a save.
      member->SetSerialIndex(i);
      pool_.push_back(member);
      if (!member->IsLeader()) continue;

      CLeader* team = static_cast<CLeader*>(member);
      int32_t maxSize = 0;
      int32_t count = 0;
      if (stream.ReadInt32(maxSize) != 1 || stream.ReadInt32(count) != 1) return fail();
      if (maxSize < 0 || maxSize > kMaxPoolTeamSize || count < 0 || count > kMaxPoolTeamSize) {
        return fail();
      }
      team->SetMaxSize(maxSize);
      // Adding components recomputes the points and the bib field; the record's own values stay.
      const int32_t nationalPoints = team->GetNationalPoints();
      const int32_t regionalPoints = team->GetRegionalPoints();
      const int32_t bibNumber = team->GetOwnBibNumber();
      for (int32_t c = 0; c < count; ++c) {
        int32_t index = -1;
        if (stream.ReadInt32(index) != 1) return fail();
        if (index < 0 || index >= i) return fail();
        if (team->AddComponent(pool_[static_cast<size_t>(index)], 0) != 1) return fail();
      }
      team->SetNationalPoints(nationalPoints);
      team->SetRegionalPoints(regionalPoints);
      team->SetBibNumber(bibNumber);
    }
    if (stream.ReadExtensionChunks() < 0) return fail();
    databaseCount_ = databaseCount;
    return 1;
  } catch (...) {
    ReleaseAll();
    throw;
  }
}

std::unique_ptr<CDataBase> CMbSerializer::BuildDatabase(CMyFile& stream, const CSocieta& clubs,
                                                        int32_t clubsFormat) {
  auto database = std::make_unique<CDataBase>();
  database->SetTakeRegionFromFile(true);
  if (database->ReadHeader(stream, clubsFormat) != 1) return nullptr;
  const int32_t region = database->GetRegionIndex();
  const int32_t count = std::min(databaseCount_, static_cast<int32_t>(pool_.size()));
  // Every player takes his club's name and the name of its region, in a pass of its own (the
  // lookups of many players then overlap, which they do not between the records of the read).
  std::vector<uint8_t> found(static_cast<size_t>(std::max(count, 0)), 0);
  {
    ClubTexts texts(clubs);
    for (int32_t i = 0; i < count; ++i) {
      CMember* member = pool_[static_cast<size_t>(i)];
      if (!member->IsLeader()) found[static_cast<size_t>(i)] = texts.Apply(member) ? 1 : 0;
    }
  }
  database->ReserveMembers(static_cast<size_t>(std::max(count, 0)));
  // A player whose club the registry knows goes into the database, which takes over the pool's
  // reference on it (no count changes).
  for (int32_t i = 0; i < count; ++i) {
    if (found[static_cast<size_t>(i)] == 0) continue;
    if (region == 0 || region == pool_[static_cast<size_t>(i)]->GetClubRegion()) {
      database->AddMember(std::move(held_[static_cast<size_t>(i)]));
    }
  }
  return database;
}

int CMbSerializer::RefreshTeams() {
  int visited = 0;
  for (size_t i = static_cast<size_t>(databaseCount_); i < pool_.size(); ++i) {
    CMember* member = pool_[i];
    if (member == nullptr || !member->IsLeader()) continue;
    static_cast<CLeader*>(member)->RefreshClub(nullptr);
    ++visited;
  }
  return visited;
}

int CMbSerializer::CheckPool() const {
  // A database player is never a placeholder: an entry that marks one so (a damaged entry kind)
  // would turn him into a bye of every draw that names him, and the open would decide his
  // matches as walkovers.
  const size_t database = std::min(static_cast<size_t>(databaseCount_), pool_.size());
  for (size_t i = 0; i < database; ++i) {
    if (pool_[i]->IsPlaceholder()) return -1;
  }
  // Past the database part stand the pairs, teams and placeholders of the entries, and the
  // players that have dropped out of the database but are still entered.
  for (size_t i = database; i < pool_.size(); ++i) {
    if (pool_[i] == nullptr) return -1;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Both

CMember* CMbSerializer::GetMemberByIndex(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= pool_.size()) return nullptr;
  return pool_[static_cast<size_t>(index)];
}

int32_t CMbSerializer::GetMemberIndex(const CMember* member) const {
  if (member == nullptr) return -1;
  const int32_t index = member->GetSerialIndex();
  if (!owning_) return index >= 0 ? index : -1;
  // Every pooled member holds its position as its index for the whole load: Read gives it, and
  // no reader takes it away (an entry read as a placeholder gets it back, and the entries refuse
  // a member that no longer answers the index they name it by: CIscritti::ReadChunk). A member
  // not at the position of its index is in no pool: a placeholder a format made itself.
  if (index >= 0 && static_cast<size_t>(index) < pool_.size() &&
      pool_[static_cast<size_t>(index)] == member) {
    return index;
  }
  return -1;
}

MemberByIndex CMbSerializer::AsMemberByIndex() const {
  return [this](int32_t index) { return GetMemberByIndex(index); };
}

bool CMbSerializer::ReleaseAll() {
  const bool held = !pool_.empty();
  // Released in reverse order: pairs and teams before the members they hold.
  while (!held_.empty()) held_.pop_back();
  pool_.clear();
  owning_ = false;
  databaseCount_ = 0;
  return held;
}

int32_t CStoredIndexView::GetMemberIndex(const CMember* member) const {
  if (member == nullptr) return -1;
  const int32_t index = member->GetSerialIndex();
  return index >= 0 ? index : -1;
}

CMember* CStoredIndexView::GetMemberByIndex(int32_t) const { return nullptr; }

}  // namespace qorn
