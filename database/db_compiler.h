// The database file (*.tdb): the clubs registry, the database header and the players in one
// binary file, closed by a CRC-32 trailer. The file carries no ranking positions: the reader
// computes them.
#pragma once

#include <cstdint>
#include <string>

namespace qorn {

class CDataBase;
class CSocieta;
struct CMemberDrawLog;

// Format versions: the one the writer stores, and the one a file with the old magic counts as.
inline constexpr int32_t kDbFormatVersion = 0x10002;
inline constexpr int32_t kDbOldFormatVersion = 0x10001;
// A database file holds at most this many players.
inline constexpr int32_t kMaxDbPlayers = 999999;

// Results of CDBCompiler::Read (there is no -3).
inline constexpr int kDbReadOk = 1;
inline constexpr int kDbCannotOpen = -1;        // the file cannot be opened
inline constexpr int kDbBadMagic = -2;          // neither "DBPJ" nor "DBPK"
inline constexpr int kDbNoPlayerCount = -4;     // the player count cannot be read
inline constexpr int kDbBadPlayerCount = -5;    // negative, or more than kMaxDbPlayers
inline constexpr int kDbBadMember = -6;         // a member record cannot be read
inline constexpr int kDbNotSinglePlayer = -7;   // a member record of a pair or team
inline constexpr int kDbBadStampOrChunks = -8;  // the time stamp or the final chunk list
inline constexpr int kDbBadChecksum = -9;       // the CRC trailer does not match
inline constexpr int kDbBadHeader = -10;        // "DBHD" missing or damaged
inline constexpr int kDbBadClubs = -11;         // "SCHD" missing or damaged

// The current local time as "%04d%02d%02d%02d%02d%02d" (14 characters).
std::string MakeDbTimestamp();

class CDBCompiler {
 public:
  CDBCompiler() = default;
  virtual ~CDBCompiler() = default;
  CDBCompiler(const CDBCompiler&) = delete;
  CDBCompiler& operator=(const CDBCompiler&) = delete;

  // Loads a file into the registry and the database: kDbReadOk or one of the negative codes.
  // The file is read whole into new containers first; only a file read without fault replaces
  // the registry's content and appends its players to the database (which takes over the
  // header's fields; callers pass an empty one). On failure the registry, the database and
  // ActiveRegionIndex are as they were. A database whose take-region-from-file flag is set takes
  // the file's region as ActiveRegionIndex; when ActiveRegionIndex is then not 0, only the
  // players of that region are kept, with the ranking positions computed over the whole file.
  int Read(const std::string& path, CSocieta& clubs, CDataBase& database);

  // Writes the registry and the database as a new file, atomically: 1, or 0 when the file cannot
  // be written (any failed write, flush or close; a database of more than kMaxDbPlayers players
  // or holding a pair or team, which no reader would accept). A failed write leaves no file and
  // an old file as it was. Every member's serialization index becomes its position. A non-zero
  // recordOption writes the extended member records (with ranking positions); the program
  // always passes 0.
  int Write(const std::string& path, const CSocieta& clubs, const CDataBase& database,
            int recordOption = 0);

  // From the time stamp of the last read (or write): false unless it has exactly 14 characters
  // and its year (characters 1-4), month (5-6) and day (7-8) convert as numbers.
  bool ParseTimestampDate(int* month, int* day, int* year) const;

  // The version the writer stores.
  static int32_t GetFormatVersion() { return kDbFormatVersion; }
  // 0 after construction; after a read the file's version (kDbOldFormatVersion for "DBPJ").
  int32_t GetFileVersion() const { return fileVersion_; }
  // The time stamp of the last read or write.
  const std::string& GetTimestamp() const { return timestamp_; }
  // A fixed time stamp for the writer in place of the clock (empty: the clock again), so that
  // a file made by the build is the same every time.
  void SetFixedTimestamp(const std::string& stamp) { fixedTimestamp_ = stamp; }

  // Makes the next reads fit for a worker thread: they keep the players of region (in place of
  // ActiveRegionIndex's), change no process-wide value (the file's region is not taken, whatever
  // the database's take-region-from-file flag says) and draw nothing from the random generator:
  // what they owe it goes into log, for ApplyMemberDraws on the main thread.
  void ReadOffMainThread(int region, CMemberDrawLog* log) {
    workerRegion_ = region;
    drawLog_ = log;
  }

 private:
  // Read's work; *stage is the code of the step under way (for a failure of memory).
  int ReadFile(const std::string& path, CSocieta& clubs, CDataBase& database, int* stage);

  int32_t fileVersion_ = 0;
  int workerRegion_ = -1;  // -1: reads on the main thread
  CMemberDrawLog* drawLog_ = nullptr;
  std::string timestamp_;
  std::string fixedTimestamp_;
};

}  // namespace qorn
