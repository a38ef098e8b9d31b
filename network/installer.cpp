#include "network/installer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "network/data_folder.h"
#include "network/update_run.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace qorn {

namespace {

std::string DataFolderOrEmpty() {
  std::string data;
  if (GetProgramDataFolder(&data) < 1) return {};
  return data;
}

bool SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

bool ReadRecord(const std::string& path, unsigned char digest[20], unsigned char signature[128]) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, 4096)) return false;
  // "<40 hex digits> <256 hex digits>"
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  if (bytes.size() != 40 + 1 + 256 || bytes[40] != ' ') return false;
  auto hex = [](const std::string& text, unsigned char* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      unsigned value = 0;
      if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1) return false;
      if (!std::isxdigit(static_cast<unsigned char>(text[2 * i])) ||
          !std::isxdigit(static_cast<unsigned char>(text[2 * i + 1]))) {
        return false;
      }
      out[i] = static_cast<unsigned char>(value);
    }
    return true;
  };
  return hex(bytes.substr(0, 40), digest, 20) && hex(bytes.substr(41), signature, 128);
}

}  // namespace

std::string InstallerRecordPath(const std::string& installerPath) { return installerPath + ".sig"; }

bool InstallerFileExists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

bool IsProgramUpdatePending(const std::string& dataFolder) {
  if (dataFolder.empty()) return false;
  return InstallerFileExists(JoinNative(dataFolder, kInstallerRelName));
}

bool IsProgramUpdatePending() { return IsProgramUpdatePending(DataFolderOrEmpty()); }

bool DeleteDownloadedInstaller(const std::string& dataFolder) {
  if (dataFolder.empty()) return false;
  const std::string path = JoinNative(dataFolder, kInstallerRelName);
  if (std::remove(path.c_str()) != 0) return false;
  std::remove(InstallerRecordPath(path).c_str());
  return true;
}

bool DeleteDownloadedInstaller() { return DeleteDownloadedInstaller(DataFolderOrEmpty()); }

std::string TimestampedInstallerName(const std::string& path, std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%04d%02d%02d%02d%02d%02d_", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return prefix + path;
  return path.substr(0, slash + 1) + prefix + path.substr(slash + 1);
}

std::string TimestampedInstallerName(const std::string& path) {
  return TimestampedInstallerName(path, std::time(nullptr));
}

bool WriteInstallerRecord(const std::string& installerPath, const unsigned char digest[20],
                          const unsigned char* signature, int signatureLength) {
  if (signatureLength != 128) return false;
  auto hex = [](const unsigned char* bytes, int count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += kDigits[bytes[i] >> 4];
      out += kDigits[bytes[i] & 15];
    }
    return out;
  };
  const std::string text = hex(digest, 20) + " " + hex(signature, 128) + "\n";
  return WriteFileAtomic(InstallerRecordPath(installerPath), text);
}

bool RunDownloadedInstaller(const std::string& dataFolder, std::string* error, int* errorCode) {
  // A failure's reason and its code: the system's error number where a system call failed,
  // EPERM where the file was refused by the checks.
  auto fail = [error, errorCode](int code, const std::string& text) {
    if (errorCode != nullptr) *errorCode = code;
    return SetError(error, text);
  };
  auto systemFail = [&fail](const std::string& text) {
    const int code = errno != 0 ? errno : EIO;
    return fail(code, text + ": " + std::strerror(code));
  };
  if (dataFolder.empty()) return fail(ENOENT, "cartella dati non disponibile");
  const std::string installer = JoinNative(dataFolder, kInstallerRelName);
  const std::string folder = JoinNative(dataFolder, kUpdatesFolderRelName);
  const std::string recordPath = InstallerRecordPath(installer);

  // The folder must be the user's own and closed to everyone else.
  ::chmod(folder.c_str(), 0700);
  struct stat fst {};
  if (::lstat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode) || fst.st_uid != ::getuid() ||
      (fst.st_mode & 077) != 0) {
    return fail(EPERM, "la cartella degli aggiornamenti non è riservata all'utente");
  }

  unsigned char digest[20];
  unsigned char signature[128];
  const bool haveRecord = ReadRecord(recordPath, digest, signature);

  // Renamed first: the same installer is never offered twice, started or not.
  const std::string started = TimestampedInstallerName(installer);
  errno = 0;
  if (std::rename(installer.c_str(), started.c_str()) != 0) {
    return systemFail("impossibile rinominare il file");
  }
  std::remove(recordPath.c_str());
  if (!haveRecord) return fail(EPERM, "impronta del file di installazione non disponibile");

  // Checked again right before the start: the file is the one whose digest the server signed.
  struct stat st {};
  if (::lstat(started.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    return fail(EPERM, "il file di installazione non è un file regolare dell'utente");
  }
  unsigned char actual[20];
  errno = 0;
  if (Sha1OfFile(started, actual, nullptr) != 1) {
    return systemFail("impossibile leggere il file di installazione");
  }
  if (std::memcmp(actual, digest, 20) != 0) {
    return fail(EPERM, "il file di installazione non corrisponde a quello scaricato");
  }
  CRSACodeVerifier verifier(GetUpdatePublicKey());
  int length = 128;
  if (verifier.Verify(digest, 20, signature, &length) != 1) {
    return fail(EPERM, "firma elettronica del file di installazione non valida");
  }
  // Executable for its owner only, and only now that it is known to be the signed one.
  errno = 0;
  if (::chmod(started.c_str(), 0700) != 0) {
    return systemFail("impossibile rendere eseguibile il file");
  }
  std::string startError;
  errno = 0;
  if (!StartDetachedProgram({started, "/SILENT"}, &startError)) {
    return fail(errno != 0 ? errno : ENOEXEC, startError);
  }
  return true;
}

bool RunDownloadedInstaller(std::string* error, int* errorCode) {
  return RunDownloadedInstaller(DataFolderOrEmpty(), error, errorCode);
}

}  // namespace qorn
