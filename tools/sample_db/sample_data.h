// The sample player and club database: players and clubs of a fictional federation, written in
// the federation's ASCII forms and compiled through the ASCII imports into a database file. The
// same code makes the small database that ships with the program and the large ones of the
// benchmarks. Everything follows from the options: the same options give the same bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace qorn {

class CDataBase;
class CSocieta;

// The players of the database that ships with the program.
inline constexpr int kSamplePlayerCount = 3000;

struct SampleDbOptions {
  int playerCount = kSamplePlayerCount;  // 0 to 999999
  uint64_t seed = 0x51A7E5D8C0FFEE01ull;
  // The time stamps written in place of the clock: the file's text and the stamp of the clubs
  // and database headers. The birth dates are counted back from the header stamp.
  std::string fileTimestamp = "20260101120000";
  LocalTime headerStamp = {2026, 1, 4, 1, 12, 0, 0, 0};
};

// How many clubs a database of that many players has (Italian and foreign), and how many of
// them are foreign.
int SampleClubCount(int playerCount);
int SampleForeignClubCount(int playerCount);

// The ASCII files of a sample database.
struct SampleAsciiFiles {
  std::string clubs;         // the Italian clubs
  std::string foreignClubs;  // the foreign clubs (the import takes one kind per file)
  std::string players;
};

// Sets both time stamps from 14 digits "YYYYMMDDhhmmss"; false (options unchanged) when the
// digits are not a valid date and time.
bool SetSampleTimestamp(SampleDbOptions* options, const std::string& digits);

// The paths of the three ASCII files in a folder.
SampleAsciiFiles SampleAsciiPaths(const std::string& folder);

// Writes the three files into folder (which must exist) as "societa.txt", "societa_estere.txt"
// and "giocatori.txt". False with *error set when a file cannot be written.
bool WriteSampleAsciiFiles(const SampleDbOptions& options, const std::string& folder,
                           SampleAsciiFiles* files, std::string* error);

// Imports the files into an empty registry and database, links the players to their clubs,
// counts the clubs' players and sets the names, notes and stamps of the sample. False with
// *error set (the import's message) when a file is refused.
bool ImportSampleAsciiFiles(const SampleDbOptions& options, const SampleAsciiFiles& files,
                            CSocieta& clubs, CDataBase& database, std::string* error);

// Writes the ASCII files into asciiFolder (created when missing; empty: a temporary folder
// beside the output, removed afterwards), imports them and writes the database file. False
// with *error set on any failure.
bool MakeSampleDatabase(const std::string& tdbPath, const SampleDbOptions& options,
                        const std::string& asciiFolder, std::string* error);

}  // namespace qorn
