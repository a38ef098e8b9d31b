#include "database/db_compiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "database/database.h"
#include "database/ranking_positions.h"
#include "database/societa.h"
#include "model/member.h"
#include "model/member_record.h"
#include "model/model_state.h"
#include "model/my_file.h"
#include "model/regions.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"

namespace qorn {

namespace {

constexpr const char* kMagic = "DBPK";
constexpr const char* kOldMagic = "DBPJ";

// The smallest stored member record without ranking positions: index and flag, 21 int32 fields,
// three int8 fields and two empty strings (length and terminator each). A count is never
// trusted for more room than the rest of the file can fill.
constexpr int64_t kMinMemberRecordSize = 4 + 1 + 21 * 4 + 3 + 2 * 3;

// Members read from a file, released unless handed over.
class ReadMembers {
 public:
  ReadMembers() = default;
  ~ReadMembers() {
    for (CMember* m : members_) ReleaseMember(m);
  }
  ReadMembers(const ReadMembers&) = delete;
  ReadMembers& operator=(const ReadMembers&) = delete;

  std::vector<CMember*>& List() { return members_; }
  // Forgets every member (their references now belong elsewhere or were released).
  void Forget() { members_.clear(); }

 private:
  std::vector<CMember*> members_;
};

}  // namespace

std::string MakeDbTimestamp() {
  const LocalTime t = GetLocalTime();
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

bool CDBCompiler::ParseTimestampDate(int* month, int* day, int* year) const {
  if (timestamp_.size() != 14) return false;
  int y = 0;
  int m = 0;
  int d = 0;
  if (std::sscanf(timestamp_.substr(0, 4).c_str(), "%d", &y) != 1 ||
      std::sscanf(timestamp_.substr(4, 2).c_str(), "%d", &m) != 1 ||
      std::sscanf(timestamp_.substr(6, 2).c_str(), "%d", &d) != 1) {
    return false;
  }
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = d;
  if (year != nullptr) *year = y;
  return true;
}

int CDBCompiler::Read(const std::string& path, CSocieta& clubs, CDataBase& database) {
  const int regionBefore = ActiveRegionIndex();
  // The code a failure at the current step gives, also when memory runs out there.
  int stage = kDbBadMagic;
  try {
    const int code = ReadFile(path, clubs, database, &stage);
    // The database header may have changed ActiveRegionIndex: a failed read puts it back.
    if (code != kDbReadOk) SetActiveRegionIndex(regionBefore);
    return code;
  } catch (const std::bad_alloc&) {
    SetActiveRegionIndex(regionBefore);
    return stage;
  }
}

int CDBCompiler::ReadFile(const std::string& path, CSocieta& clubs, CDataBase& database,
                          int* stage) {
  CMyCLibFile file;
  if (file.Open(path, "rb") != 1) return kDbCannotOpen;
  // The size of the file bounds what the player count may make us reserve.
  int64_t fileSize = 0;
  if (file.Seek(0, 2) == 0) fileSize = std::max<int64_t>(file.Tell(), 0);
  if (file.Seek(0, 0) != 0) return kDbCannotOpen;
  file.ResetCrc();

  // Everything goes into new containers; the caller's change only once the file proved sound.
  ReadMembers read;
  const int magic = file.ReadOneOfTags({kOldMagic, kMagic});
  if (magic != 0 && magic != 1) return kDbBadMagic;
  if (magic == 0) {
    fileVersion_ = kDbOldFormatVersion;
  } else {
    int32_t version = 0;
    fileVersion_ = file.ReadInt32(version) == 1 ? version : 0;
  }
  *stage = kDbBadStampOrChunks;
  std::string stamp;
  if (file.ReadString(stamp) != 1) return kDbBadStampOrChunks;
  timestamp_ = stamp;

  *stage = kDbBadClubs;
  CSocieta newClubs;
  if (newClubs.ReadSection(file, fileVersion_) < 1) return kDbBadClubs;
  *stage = kDbBadHeader;
  CDataBase newDatabase;
  newDatabase.SetTakeRegionFromFile(database.GetTakeRegionFromFile());
  if (newDatabase.ReadHeader(file, fileVersion_) != 1) return kDbBadHeader;

  int32_t count = 0;
  if (file.ReadInt32(count) != 1) return kDbNoPlayerCount;
  if (count < 0 || count > kMaxDbPlayers) return kDbBadPlayerCount;

  *stage = kDbBadMember;
  const int region = ActiveRegionIndex();
  auto kept = [region](const CMember* m) { return region == 0 || m->GetClubRegion() == region; };
  std::vector<CMember*>& players = read.List();
  const int64_t room = (fileSize - file.Tell()) / kMinMemberRecordSize;
  players.reserve(static_cast<size_t>(std::clamp<int64_t>(room, 0, count)));
  MemberReadContext context;
  context.lastIndex = -1;
  context.fileVersion = fileVersion_;
  context.plainForm = true;
  // Every player takes the name of his club and of his region: looked up once each here.
  // The players of a club share one copy of its name, those of a region one of the region's.
  std::unordered_map<int32_t, CMember::SharedText> clubNames;
  clubNames.reserve(static_cast<size_t>(newClubs.ClubCount()));
  for (const auto& [id, club] : newClubs.GetClubMap()) {
    clubNames.emplace(id, CMember::MakeSharedText(club.name));
  }
  std::vector<CMember::SharedText> regionNames;
  for (int r = 0; r <= RegionCount(); ++r) {
    regionNames.push_back(CMember::MakeSharedText(RegionName(r)));
  }
  size_t keptCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    CMember* m = ReadMemberRecord(file, context);
    if (m == nullptr) return kDbBadMember;
    if (m->IsLeader()) {
      ReleaseMember(m);
      return kDbNotSinglePlayer;
    }
    players.push_back(m);
    const auto club = clubNames.find(m->GetClubId());
    m->SetClubNameText(club != clubNames.end() ? club->second : CMember::SharedText());
    const int32_t r = m->GetClubRegion();
    m->SetRegionNameText(r >= 0 && r <= RegionCount() ? regionNames[static_cast<size_t>(r)]
                                                      : CMember::SharedText());
    if (kept(m)) ++keptCount;
  }
  *stage = kDbBadStampOrChunks;
  if (file.ReadExtensionChunks() < 0) return kDbBadStampOrChunks;
  *stage = kDbBadChecksum;
  if (file.CrcTrailer() != 1) return kDbBadChecksum;

  // Positions among all players of the file, also those of other regions.
  *stage = kDbBadMember;
  RankPlayers(players);

  // Hand over. The kept players are appended in file order (a failure on the way takes them
  // back out); then the registry takes the record as read, through its own reader.
  std::vector<CMember*> others;  // a regional load's kept players (a national one keeps all)
  if (keptCount != players.size()) {
    others.reserve(keptCount);
    for (CMember* m : players) {
      if (kept(m)) others.push_back(m);
    }
  }
  const std::vector<CMember*>& keep = keptCount != players.size() ? others : players;
  size_t added = 0;
  try {
    database.ReserveMembers(keep.size());
    for (; added < keep.size(); ++added) database.AddMember(keep[added]);
    CMyMemFile copy;  // the registry read from the file reaches the caller's through memory
    if (newClubs.WriteSection(copy) != 1) throw std::bad_alloc();
    copy.Rewind();
    if (clubs.ReadSection(copy, fileVersion_) != 1) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    while (added > 0) database.RemoveMember(keep[--added]);
    throw;
  }
  for (CMember* m : players) {
    if (!kept(m)) ReleaseMember(m);
  }
  read.Forget();

  database.SetProvenance(newDatabase.GetProvenance());
  database.SetRegionIndex(newDatabase.GetRegionIndex());
  database.SetName(newDatabase.GetName());
  database.SetFingerprint(newDatabase.GetFingerprint());
  database.SetNotes(newDatabase.GetNotes());
  database.SetSource(newDatabase.GetSource());
  database.SetTimeStamp(newDatabase.GetTimeStamp());
  return kDbReadOk;
}

int CDBCompiler::Write(const std::string& path, const CSocieta& clubs, const CDataBase& database,
                       int recordOption) {
  const std::vector<CMember*>& members = database.Members();
  // A file that no reader would take back is not written.
  if (members.size() > static_cast<size_t>(kMaxDbPlayers)) return 0;
  for (const CMember* m : members) {
    if (m->IsLeader()) return 0;
  }

  // The stream writes a temporary file beside the target, renamed over it once complete.
  AtomicFile target;
  if (!target.Open(path)) return 0;
  CMyCLibFile file;
  if (file.Open(target.TemporaryPath(), "wb") != 1) return 0;
  file.ResetCrc();

  timestamp_ = fixedTimestamp_.empty() ? MakeDbTimestamp() : fixedTimestamp_;
  bool ok = file.WriteTag(kMagic) == 1 && file.WriteInt32(kDbFormatVersion) == 1 &&
            file.WriteString(timestamp_) == 1 && clubs.WriteSection(file) == 1 &&
            database.WriteHeader(file) == 1 &&
            file.WriteInt32(static_cast<int32_t>(members.size())) == 1;
  for (size_t i = 0; ok && i < members.size(); ++i) {
    members[i]->SetSerialIndex(static_cast<int32_t>(i));
    ok = WriteMemberRecord(file, *members[i], recordOption != 0) == 1;
  }
  ok = ok && file.WriteEndMarker() == 1 && file.CrcTrailer() == 1;
  // Closing pushes the last buffered bytes: its failure fails the file too.
  const bool closed = file.Close() == 1;
  if (!ok || !closed) return 0;  // the temporary file goes with target
  return target.Commit() ? 1 : 0;
}

}  // namespace qorn
