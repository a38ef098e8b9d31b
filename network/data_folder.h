// What the network services keep between runs besides the connection settings file: the data
// folder and its "updates" and "data" folders, the files moved there from the installation
// folder on first use, the 16-byte machine identifier ("data\randid.bin"), the program's build
// identity, and the protected form in which the settings file holds its two secrets.
#pragma once

#include <stdexcept>
#include <string>

namespace qorn {

// Relative names inside the data folder.
inline constexpr const char* kUpdatesFolderRelName = "updates";
inline constexpr const char* kDataFolderRelName = "data";
inline constexpr const char* kDatabaseRelName = "data\\ldatabase.tdb";
inline constexpr const char* kMachineIdRelName = "data\\randid.bin";
inline constexpr const char* kUpdatesLogRelName = "updates\\updates.log";
inline constexpr const char* kInstallerRelName = "updates\\Vandrel.exe";
// The key that protects the secrets of the settings file on this machine (32 random bytes,
// owner-only); never sent anywhere, unlike the machine identifier.
inline constexpr const char* kSecretKeyRelName = "data\\seckey.bin";

inline constexpr int kMachineIdSize = 16;

// The installation folder (the read-only files shipped with the program): 1 and the folder,
// 0 when none is known.
int ReadInstallPath(std::string* out);
// The data folder ($QORN_DATA_HOME, else the per-user data folder + "NORBA/QORN"): 1 and the
// path (nothing created), 0 when it cannot be had.
int GetProgramDataFolder(std::string* out);
// "updates\updates.cfg".
const char* GetUpdatesConfigRelPath();
// The data folder joined with "updates\Vandrel.exe"; empty without a data folder.
std::string GetInstallerPath();

// Creates the data folder, its "updates" and "data" folders (owner-only; existing ones count as
// made), then copies "data\ldatabase.tdb", "updates\updates.cfg" and "updates\updates.log" from
// the installation folder where the data folder lacks them. 1; -1 no data folder; -2 its parent
// cannot be made; -3 the data folder; -4 "updates"; -5 "data"; or the first copy failure (-1).
int CreateProgramDataFolders();
// Copies installFolder\relName to dataFolder\relName without overwriting: 1 copied; 0 the target
// exists or the source does not; -1 any other failure.
int MigrateFileToDataFolder(const std::string& installFolder, const std::string& dataFolder,
                            const char* relName);

// The identifier in dataFolder: 1 read from "data\randid.bin" (exactly 16 bytes); 2 taken from
// the machine settings' binary value "Identification" of "Settings" (16 bytes); 0 neither.
int ReadMachineId(const std::string& dataFolder, unsigned char id[kMachineIdSize]);
// Writes the 16 bytes to "data\randid.bin" (owner-only, replaced whole): 1, or 0.
int WriteMachineId(const std::string& dataFolder, const unsigned char id[kMachineIdSize]);
// ReadMachineId, else 16 fresh random bytes; a registry or fresh identifier is written to the
// file (a failed write is ignored: the identifier then lasts for the run).
void LoadMachineId(const std::string& dataFolder, unsigned char id[kMachineIdSize]);

// The program's build identity.
inline constexpr int kBuildVersionMajor = 1;
inline constexpr int kBuildVersionMinor = 2;
inline constexpr int kBuildVersionRelease = 5;
inline constexpr int kBuildVersionBuild = 13;

struct CBuildTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Thrown when the compiler's date text cannot be read ("Bad date exception").
class CBadDateException : public std::runtime_error {
 public:
  CBadDateException() : std::runtime_error("Bad date exception") {}
};

// Reads a compiler date text ("Jun 22 2024") and time text ("08:12:02"); throws
// CBadDateException when the month, day or year comes out as 0.
CBuildTime ParseBuildTime(const char* dateText, const char* timeText);
// This build's time.
CBuildTime ParseBuildTime();
// The date text, a blank and the time text.
std::string GetBuildTimeText();
// "%04d%02d%02d%02d%02d%02d" (14 digits, year first).
std::string GetBuildStamp(const CBuildTime& t);
std::string GetBuildStamp();
// "%02d/%02d/%04d - %02d:%02d:%02d" (day, month, year, hour, minute, second).
std::string GetBuildDateText(const CBuildTime& t);
std::string GetBuildDateText();

// The protected form of a secret of the settings file: the prefix, then base64 of a random
// nonce, the secret enciphered with a key drawn from the machine's secret key and the nonce,
// and a check tag. Only this machine's data folder can read it back.
inline constexpr const char* kProtectedSecretPrefix = "@QP1@";
bool IsProtectedSecret(const std::string& value);
// The protected form of text ("" for ""); the data folder's key is made on first use. Empty
// when the key cannot be had (nothing is then written in clear: the caller fails).
std::string ProtectSecret(const std::string& dataFolder, const std::string& text, bool* ok);
// The secret back: a plain value unchanged; a protected one deciphered and checked. False (text
// emptied) when it cannot be read on this machine.
bool UnprotectSecret(const std::string& dataFolder, const std::string& value, std::string* text);

}  // namespace qorn
