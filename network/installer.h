// The downloaded program installer ("updates\Vandrel.exe" of the data folder). An update run
// only places it there, verified, with a record of its signed digest beside it; it is started
// when the program ends or at the end of a console run, after the user agrees. Before it is
// started it is renamed with a time-stamp prefix (so that it is never offered twice) and checked
// again against the record: digest and signature. The start is by argument vector, never a
// shell.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace qorn {

// The record of a verified installer beside it: the installer's path + ".sig" (digest and
// signature in hexadecimal, owner-only).
std::string InstallerRecordPath(const std::string& installerPath);

// True when the installer of the data folder is a regular file that can be opened for reading
// (never waiting: a pipe under its name is no installer).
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
// updater. Refused first when another user could put other folders in the way: the data folder
// must be the user's and writable by the user only, every folder above it the user's or the
// administrator's and writable by others only with the sticky bit (the reason names the folder).
// This holds for every folder of the name as given, a relative one from the current folder, and
// of the targets of its symbolic links, not only for the path they lead to: a link in a folder
// others may write into is refused, and in one open to all with the sticky bit it must be the
// user's or the administrator's. The "updates" folder is closed to everyone else. Then it
// renames the installer with the time-stamp prefix (a failed rename is a failed start), opens the
// renamed file once, without following a link, and only a regular file of the user, copies it
// while taking its SHA-1 into a file that nobody else can reach (a copy that cannot be written is
// removed, and told apart from a file that cannot be read), checks the digest against the record
// and the record's signature with the public key, makes the renamed file and the copy executable
// for their owner only, and starts the copy, through its descriptor, with the argument "/SILENT"
// (a script sees its name as "/dev/fd/<n>"; a file the system cannot start is told as no
// program): the bytes checked are the bytes that run, whatever is put under the installer's names
// meanwhile. Every step after the open of the data folder goes through the
// folders opened, never through their names again. True when it was started; false otherwise,
// with *error set to the reason (Italian) and *errorCode to the system's error number of the
// step that failed, or EPERM for a file or folder the checks refused (a refused file stays under
// its new name and is no longer pending). beforeStart, when given, runs right before the verified
// copy is started (what others may do to the folders at that moment).
bool RunDownloadedInstaller(const std::string& dataFolder, std::string* error,
                            int* errorCode = nullptr,
                            const std::function<void()>& beforeStart = {});

// Writes the record of a verified installer (20-byte digest, 128-byte signature): true, or false.
bool WriteInstallerRecord(const std::string& installerPath, const unsigned char digest[20],
                          const unsigned char* signature, int signatureLength);

}  // namespace qorn
