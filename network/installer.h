// The downloaded program installer ("updates\Vandrel.exe" of the data folder). An update run
// only places it there, verified, with a record of its signed digest beside it; it is started
// when the program ends or at the end of a console run, after the user agrees. Before it is
// started it is renamed with a time-stamp prefix (so that it is never offered twice) and checked
// again against the record: digest and signature. The start is by argument vector, never a
// shell.
#pragma once

#include <ctime>
#include <string>

namespace qorn {

// The record of a verified installer beside it: the installer's path + ".sig" (digest and
// signature in hexadecimal, owner-only).
std::string InstallerRecordPath(const std::string& installerPath);

// True when the installer of the data folder exists and can be opened for reading.
bool IsProgramUpdatePending();
bool IsProgramUpdatePending(const std::string& dataFolder);
bool InstallerFileExists(const std::string& path);

// Deletes the waiting installer (and its record): true when the installer was deleted.
bool DeleteDownloadedInstaller();
bool DeleteDownloadedInstaller(const std::string& dataFolder);

// The same folder, the name prefixed with "%04d%02d%02d%02d%02d%02d_" of the local time t.
std::string TimestampedInstallerName(const std::string& path, std::time_t t);
std::string TimestampedInstallerName(const std::string& path);

// Starts the waiting installer, the one hand-off of the program's exit and of the console
// updater: renames it with the time-stamp prefix (a failed rename is a failed start), checks the
// folder is the owner's only, checks the renamed file's SHA-1 and the signature of the record
// with the public key, makes it executable for its owner only and starts it with the argument
// "/SILENT". True when it was started; false otherwise, with *error set to the reason (Italian)
// and *errorCode to the system's error number of the step that failed, or EPERM for a file the
// checks refused (a refused file stays under its new name and is no longer pending).
bool RunDownloadedInstaller(std::string* error = nullptr, int* errorCode = nullptr);
bool RunDownloadedInstaller(const std::string& dataFolder, std::string* error,
                            int* errorCode = nullptr);

// Writes the record of a verified installer (20-byte digest, 128-byte signature): true, or false.
bool WriteInstallerRecord(const std::string& installerPath, const unsigned char digest[20],
                          const unsigned char* signature, int signatureLength);

}  // namespace qorn
