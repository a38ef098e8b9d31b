#include "network/installer.h"

namespace qorn {

std::string InstallerRecordPath(const std::string& installerPath) { return installerPath + ".sig"; }
bool IsProgramUpdatePending() { return false; }
bool IsProgramUpdatePending(const std::string&) { return false; }
bool InstallerFileExists(const std::string&) { return false; }
bool DeleteDownloadedInstaller() { return false; }
bool DeleteDownloadedInstaller(const std::string&) { return false; }
std::string TimestampedInstallerName(const std::string& path, std::time_t) { return path; }
std::string TimestampedInstallerName(const std::string& path) { return path; }
bool RunDownloadedInstaller(std::string*) { return false; }
bool RunDownloadedInstaller(const std::string&, std::string*) { return false; }
bool WriteInstallerRecord(const std::string&, const unsigned char*, const unsigned char*, int) {
  return false;
}

}  // namespace qorn
