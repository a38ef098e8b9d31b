#include "database/db_compiler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "database/club_slots.h"
#include "database/database.h"
#include "database/ranking_positions.h"
#include "database/societa.h"
#include "foundation/crc32.h"
#include "foundation/scope_exit.h"
#include "model/member.h"
#include "model/member_arena.h"
#include "model/member_record.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "model/my_file.h"
#include "model/regions.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/regular_file.h"

namespace qorn {

namespace {

constexpr const char* kMagic = "DBPK";
constexpr const char* kOldMagic = "DBPJ";

// The smallest stored member record without ranking positions: index and flag, 21 int32 fields,
// three int8 fields and two empty strings (length and terminator each). A count is never
// trusted for more room than the rest of the file can fill.
constexpr int64_t kMinMemberRecordSize = 4 + 1 + 21 * 4 + 3 + 2 * 3;

// The database file read in blocks of 64 KB into one buffer. The records before the players are
// read through the stream's typed helpers (the buffer is their read window); the players, the
// final chunk list and the trailer are then decoded from the buffer in place, and the CRC runs
// once over every byte taken.
class DbFileReader : public CMyFile {
 public:
  static constexpr size_t kBlock = 65536;

  ~DbFileReader() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool Open(const std::string& path) {
    // Only a regular file is read, and opening one never waits (a FIFO, a device).
    file_ = OpenRegularFileStream(path);
    if (file_ == nullptr) return false;
    // Two blocks; the buffer grows when a record is longer than a block.
    buffer_.resize(2 * kBlock);
    return true;
  }
  // The size of the file, 0 when unknown.
  int64_t FileSize() {
    struct stat st {};
    return fstat(fileno(file_), &st) == 0 && st.st_size > 0 ? st.st_size : 0;
  }

  // The stream, while the records before the players are read through it.
  int64_t Seek(int64_t, int) override { return -1; }
  int64_t Tell() override { return consumed_ + static_cast<int64_t>(begin_ + WindowTaken()); }
  int Read(void* buffer, int length) override {
    if (length < 0) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = TakeFromWindow(out, static_cast<size_t>(length));
    while (got < static_cast<size_t>(length)) {
      begin_ += ReleaseWindow();
      if (!Fill(1)) break;
      SetWindow(buffer_.data() + begin_, end_ - begin_);
      got += TakeFromWindow(out + got, static_cast<size_t>(length) - got);
    }
    return static_cast<int>(got);
  }
  int Write(const void*, int) override { return -1; }
  // The window over the first block.
  bool Start() {
    if (!Fill(1)) return true;  // an empty file: the first read fails as it should
    SetWindow(buffer_.data() + begin_, end_ - begin_);
    return true;
  }

  // From here on the bytes are taken in place: the stream's window ends and the CRC goes on
  // from its register.
  void TakeOver() {
    begin_ += ReleaseWindow();
    crc_ = CrcRegister();
    crcFrom_ = begin_;
  }
  // The bytes at hand, and their number.
  const unsigned char* Data() const { return buffer_.data() + begin_; }
  size_t Available() const { return end_ - begin_; }
  void Take(size_t n) { begin_ += n; }
  // Makes at least n bytes available when the file holds them (false otherwise).
  bool Fill(size_t n) {
    while (end_ - begin_ < n) {
      if (eof_) return false;
      // The CRC takes the bytes taken so far; what is left moves to the front.
      crc_ = Crc32Update(crc_, buffer_.data() + crcFrom_, static_cast<int>(begin_ - crcFrom_));
      const size_t left = end_ - begin_;
      if (left > 0 && begin_ > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, left);
      consumed_ += static_cast<int64_t>(begin_);
      begin_ = crcFrom_ = 0;
      end_ = left;
      if (buffer_.size() - end_ < kBlock) buffer_.resize(end_ + kBlock);
      const size_t got = std::fread(buffer_.data() + end_, 1, kBlock, file_);
      if (got < kBlock) eof_ = true;
      end_ += got;
    }
    return true;
  }
  // Closes the file and gives back the buffer.
  void Finish() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    std::vector<unsigned char>().swap(buffer_);
    begin_ = end_ = crcFrom_ = 0;
  }
  // The CRC register over every byte taken (not inverted).
  uint32_t TakenCrc() {
    crc_ = Crc32Update(crc_, buffer_.data() + crcFrom_, static_cast<int>(begin_ - crcFrom_));
    crcFrom_ = begin_;
    return crc_;
  }

 private:
  std::FILE* file_ = nullptr;
  std::vector<unsigned char> buffer_;
  size_t begin_ = 0;      // first byte not taken
  size_t end_ = 0;        // end of the bytes read
  int64_t consumed_ = 0;  // bytes of the file before the buffer's start
  bool eof_ = false;
  uint32_t crc_ = 0xFFFFFFFFu;
  size_t crcFrom_ = 0;  // first taken byte not yet in crc_
};

// The final extension-chunk list, taken in place: as CMyFile::ReadExtensionChunks.
bool SkipChunksInPlace(DbFileReader& file) {
  int count = 0;
  int64_t bytes = 0;
  for (;;) {
    if (!file.Fill(2)) return false;
    const size_t length = static_cast<size_t>(file.Data()[0]) | static_cast<size_t>(file.Data()[1])
                                                                    << 8;
    file.Take(2);
    if (length == 0) return true;
    ++count;
    bytes += 2 + static_cast<int64_t>(length);
    if (count > kMaxExtensionChunks || bytes > kMaxExtensionChunkBytes) return false;
    if (!file.Fill(length)) return false;
    file.Take(length);
  }
}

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
  if (workerRegion_ >= 0) {
    int stage = kDbBadMagic;
    try {
      return ReadFile(path, clubs, database, &stage);
    } catch (const std::bad_alloc&) {
      return stage;
    }
  }
  // The database header may have changed ActiveRegionIndex: a read that fails, however it fails,
  // puts it back.
  const int regionBefore = ActiveRegionIndex();
  ScopeExit restoreRegion([regionBefore]() noexcept { SetActiveRegionIndex(regionBefore); });
  // The code a failure at the current step gives, also when memory runs out there.
  int stage = kDbBadMagic;
  try {
    const int code = ReadFile(path, clubs, database, &stage);
    if (code == kDbReadOk) restoreRegion.Dismiss();
    return code;
  } catch (const std::bad_alloc&) {
    return stage;
  }
}

int CDBCompiler::ReadFile(const std::string& path, CSocieta& clubs, CDataBase& database,
                          int* stage) {
  DbFileReader file;
  if (!file.Open(path)) return kDbCannotOpen;
  // The size of the file bounds what the player count may make us reserve.
  const int64_t fileSize = file.FileSize();
  file.ResetCrc();
  file.Start();

  // Everything goes into new containers; the caller's change only once the file proved sound.
  // The members read, released unless handed over.
  CMemberRefList players;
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
  // Off the main thread the region is the one given, never the file's.
  newDatabase.SetTakeRegionFromFile(workerRegion_ < 0 && database.GetTakeRegionFromFile());
  if (newDatabase.ReadHeader(file, fileVersion_) != 1) return kDbBadHeader;

  int32_t count = 0;
  if (file.ReadInt32(count) != 1) return kDbNoPlayerCount;
  if (count < 0 || count > kMaxDbPlayers) return kDbBadPlayerCount;

  *stage = kDbBadMember;
  const int region = workerRegion_ >= 0 ? workerRegion_ : ActiveRegionIndex();
  auto kept = [region](const CMember* m) { return region == 0 || m->GetClubRegion() == region; };
  const int64_t room = (fileSize - file.Tell()) / kMinMemberRecordSize;
  players.Reserve(static_cast<size_t>(std::clamp<int64_t>(room, 0, count)));
  // Every player takes the name of his club and of his region: clubs are found through an index
  // by id made once here. The players of a club share one copy of its name, those of a region one
  // of the region's, their references taken in batches.
  std::vector<CSharedTextSource> clubNames;
  clubNames.reserve(static_cast<size_t>(newClubs.ClubCount()));
  ClubSlots clubIndex(static_cast<size_t>(newClubs.ClubCount()));
  for (const auto& [id, club] : newClubs.GetClubMap()) {
    clubIndex.Add(id, static_cast<int32_t>(clubNames.size()));
    clubNames.emplace_back(CMember::MakeSharedText(club.name));
  }
  std::vector<CSharedTextSource> regionNames;
  regionNames.reserve(static_cast<size_t>(RegionCount()) + 1);
  for (int r = 0; r <= RegionCount(); ++r) {
    regionNames.emplace_back(CMember::MakeSharedText(RegionName(r)));
  }
  // The players live in an arena, their records decoded straight from the read buffer. Making a
  // member one by one draws a word from the random generator: the draws are made all the same.
  file.TakeOver();
  CMemberArena arena;
  int64_t pendingDraws = 0;
  struct DrawsAtEnd {
    int64_t& pending;
    CMemberDrawLog* log;
    ~DrawsAtEnd() {
      if (log != nullptr)
        log->trailing += pending;
      else
        SkipMemberDraws(pending);
    }
  } drawsAtEnd{pendingDraws, drawLog_};
  CPlainMemberRecord record;
  size_t keptCount = 0;
  int32_t lastClub = 0;
  CSharedTextSource* lastClubName = nullptr;
  bool lookedUp = false;
  for (int32_t i = 0; i < count; ++i) {
    int64_t size;
    while ((size = record.Decode(file.Data(), file.Available(), i)) == 0) {
      if (!file.Fill(file.Available() + 1)) return kDbBadMember;
    }
    if (size < 0) return kDbBadMember;
    file.Take(static_cast<size_t>(size));
    if (record.IsLeader()) {
      ++pendingDraws;  // the pair was made before it was refused
      return kDbNotSinglePlayer;
    }
    CMember* m = record.MakePlayer(arena, pendingDraws, drawLog_);
    players.Add(CMemberRef::Adopt(m));
    // Players of one club often follow each other: the last club found is tried first.
    if (!lookedUp || m->GetClubId() != lastClub) {
      const int32_t found = clubIndex.Find(m->GetClubId());
      lastClub = m->GetClubId();
      lastClubName = found >= 0 ? &clubNames[static_cast<size_t>(found)] : nullptr;
      lookedUp = true;
    }
    if (lastClubName != nullptr) m->SetClubNameText(lastClubName->Copy());
    const int32_t r = m->GetClubRegion();
    if (r >= 0 && r <= RegionCount()) {
      m->SetRegionNameText(regionNames[static_cast<size_t>(r)].Copy());
    }
    if (kept(m)) ++keptCount;
  }
  *stage = kDbBadStampOrChunks;
  if (!SkipChunksInPlace(file)) return kDbBadStampOrChunks;
  *stage = kDbBadChecksum;
  // The trailer: the CRC-32 of every byte before it.
  const uint32_t crc = ~file.TakenCrc();
  if (!file.Fill(4)) return kDbBadChecksum;
  const unsigned char* t = file.Data();
  const uint32_t trailer = static_cast<uint32_t>(t[0]) | static_cast<uint32_t>(t[1]) << 8 |
                           static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[3]) << 24;
  if (trailer != crc) return kDbBadChecksum;
  // What the reading needed goes before the ranking needs its own.
  file.Finish();
  std::vector<CSharedTextSource>().swap(clubNames);
  std::vector<CSharedTextSource>().swap(regionNames);

  // Positions among all players of the file, also those of other regions.
  *stage = kDbBadMember;
  RankPlayers(players.Members());

  // A regional load keeps the players of its region, in file order; the others go now.
  if (keptCount != players.Size()) players.KeepIf(kept);
  // Hand over: the players (a failure of memory changes nothing), then the registry as read.
  database.AppendMembers(std::move(players));
  clubs.TakeSection(std::move(newClubs));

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
