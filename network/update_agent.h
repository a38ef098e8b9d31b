// The connection settings of the program, kept in "updates\updates.cfg" of the data folder: the
// update server, the HTTP proxy and the live-score hub. CUpdateAgent owns the file format: it
// reads the file (sections in brackets, key=value lines, ';' comments, names matched without
// regard to case) and writes it back whole. The file holds two secrets (the proxy password and
// the hub's shared secret): it is written owner-only (0600), the secrets in their protected form
// (data_folder.h; a plain value written by hand is accepted and protected at the next write), and
// neither secret is ever logged. The agent also knows the data folder and the machine identifier.
#pragma once

#include <string>

#include "network/data_folder.h"

namespace qorn {

// The relative name of the file in the data folder.
inline constexpr const char* kUpdatesConfigRelName = "updates\\updates.cfg";
// The text of a file that could not be understood.
inline constexpr const char* kConfigParseErrorText = "Errore interpretazione dati scaricati";
// The values taken when the file does not say otherwise.
inline constexpr const char* kDefaultPortalHost = "risultati.norba.example";
inline constexpr const char* kDefaultHubAddress = "192.168.1.100";
inline constexpr int kDefaultHubPort = 12000;
// No secret is built in: an empty secret blocks the hub commands until one is configured.
inline constexpr const char* kDefaultSharedSecret = "";

// The values of the file, with their defaults.
struct CConnectionSettings {
  // "[Control]"
  int updateDb = 0;
  int updatePrg = 0;
  // "[Updates]"
  std::string serverAddress;
  int serverPort = 80;
  std::string serverPagePath;
  // "[Proxy]"
  int useProxy = 0;
  std::string proxyAddress;
  int proxyPort = 80;
  int useAuthentication = 0;
  std::string proxyUser;
  std::string proxyPassword;  // secret
  // "[LiveScores]"
  int enableHub = 0;
  std::string hubAddress = kDefaultHubAddress;
  int hubPort = kDefaultHubPort;
  std::string sharedSecret = kDefaultSharedSecret;  // secret

  bool operator==(const CConnectionSettings&) const = default;
};

class CUpdateAgent {
 public:
  // The data folder of the program (nothing is created).
  CUpdateAgent();
  // A given data folder (tests, the updater's own folder).
  explicit CUpdateAgent(std::string dataFolder);

  const std::string& GetDataFolder() const { return dataFolder_; }
  const std::string& GetInstallFolder() const { return installFolder_; }
  // The machine identifier: read, or drawn and stored, on first use.
  const unsigned char* MachineId();
  // Its 32 hexadecimal digits.
  std::string MachineIdHex();
  // The ranking database and the downloaded installer in the data folder.
  std::string DatabasePath() const;
  std::string InstallerPath() const;

  CConnectionSettings& Settings() { return settings_; }
  const CConnectionSettings& Settings() const { return settings_; }

  // Reads the file into the settings: 1 success; 0 a section or key missing or invalid (error
  // text kConfigParseErrorText; the keys read before the failure keep their new values); the
  // parser's result (below 1) when the file cannot be read or parsed. "[Proxy]" and
  // "[LiveScores]" may be absent (their values stay as they were). A missing "ServerAddress2"
  // takes the default portal host and asks for a rewrite.
  int ReadConfig(const std::string& path);
  // A protected secret that cannot be read on this machine reads as empty (logged, never shown).
  // Writes every value to path (atomically, owner-only, lines ended by CR LF, the secrets
  // protected): 1, or 0 when the file cannot be written or a secret cannot be protected.
  int WriteConfig(const std::string& path);

  const std::string& GetErrorText() const { return errorText_; }
  bool ConfigNeedsRewrite() const { return needsRewrite_; }
  void ClearConfigNeedsRewrite() { needsRewrite_ = false; }

  // The file's path in the data folder; empty when the data folder cannot be had.
  static std::string DefaultConfigPath();

 private:
  std::string dataFolder_;
  std::string installFolder_;
  unsigned char machineId_[kMachineIdSize] = {};
  bool machineIdLoaded_ = false;
  CConnectionSettings settings_;
  std::string errorText_;
  bool needsRewrite_ = false;
};

}  // namespace qorn
