// The connection settings of the program, kept in "updates\updates.cfg" of the data folder: the
// update server, the HTTP proxy and the live-score hub. CUpdateAgent owns the file format: it
// reads the file (sections in brackets, key=value lines, ';' comments, names matched without
// regard to case) and writes it back whole. The file holds two secrets (the proxy password and
// the hub's shared secret): it is written owner-only (0600) and neither secret is ever logged.
#pragma once

#include <string>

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
  CUpdateAgent() = default;

  CConnectionSettings& Settings() { return settings_; }
  const CConnectionSettings& Settings() const { return settings_; }

  // Reads the file into the settings: 1 success; 0 a section or key missing or invalid (error
  // text kConfigParseErrorText; the keys read before the failure keep their new values); the
  // parser's result (below 1) when the file cannot be read or parsed. "[Proxy]" and
  // "[LiveScores]" may be absent (their values stay as they were). A missing "ServerAddress2"
  // takes the default portal host and asks for a rewrite.
  int ReadConfig(const std::string& path);
  // Writes every value to path (atomically, owner-only, lines ended by CR LF): 1, or 0 when the
  // file cannot be written.
  int WriteConfig(const std::string& path);

  const std::string& GetErrorText() const { return errorText_; }
  bool ConfigNeedsRewrite() const { return needsRewrite_; }
  void ClearConfigNeedsRewrite() { needsRewrite_ = false; }

  // The file's path in the data folder; empty when the data folder cannot be had.
  static std::string DefaultConfigPath();

 private:
  CConnectionSettings settings_;
  std::string errorText_;
  bool needsRewrite_ = false;
};

}  // namespace qorn
