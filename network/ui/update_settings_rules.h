// The rules of the preferences' two connection pages, without windows: "Aggiornamenti" (the
// update server and what to update, CUpdatesSettings) and "Firewall" (the HTTP proxy and its
// credentials, CFirewallSettings). Each holds the values its page shows, says which edits are
// enabled, checks what was typed (messages through the prompter) and moves the values to and
// from the connection settings. The proxy password is only held and handed on: never logged,
// never put into a message.
#pragma once

#include <cstddef>
#include <string>

namespace qorn {

struct CConnectionSettings;

// ---- "Aggiornamenti" ----

struct CUpdatesSettingsValues {
  bool updateDatabase = true;
  bool updateProgram = true;
  std::string refPath = "/qorn/refptr.txt";
  std::string serverAddress;
  bool allowChanges = false;  // the page's own switch: the server edits are locked while off
  int serverPort = 80;
};

class CUpdatesSettingsRules {
 public:
  static constexpr const char* kTitle = "Aggiornamenti";
  static constexpr const char* kServerGroup = "Server di riferimento";
  static constexpr const char* kDataGroup = "Dati da aggiornare";
  static constexpr const char* kUpdateDatabaseLabel =
      "Aggiornare database delle classifiche se possibile";
  static constexpr const char* kUpdateProgramLabel =
      "Aggiornare questo programma se disponibile una versione più recente di quella attuale";
  static constexpr const char* kRefPathLabel = "File di riferimento principale";
  static constexpr const char* kAddressLabel = "Indirizzo";
  static constexpr const char* kAllowChangesLabel = "Consenti modifica dei dati attuali del server";
  static constexpr const char* kPortLabel = "Porta";
  static const char* const kAllowChangesWarning;
  static constexpr size_t kMaxTextLength = 255;
  static constexpr long kMinPort = 1;
  static constexpr long kMaxPort = 65535;

  enum class Field { kNone, kRefPath, kAddress, kPort };

  CUpdatesSettingsValues& Values() { return m_values; }
  const CUpdatesSettingsValues& Values() const { return m_values; }

  void LoadFrom(const CConnectionSettings& connection);
  void StoreTo(CConnectionSettings& connection) const;

  // The address, port and path edits follow the allow-changes box.
  static bool ServerEditsEnabled(bool allowChanges) { return allowChanges; }
  // The user checked (checked true) or cleared the allow-changes box: checking it warns and asks;
  // No leaves it cleared. The box's final state is returned.
  static bool OnAllowChangesClicked(bool checked);

  // Checks the typed texts: the first refused field shows its message (warning) and is returned,
  // nothing changes; else every value is taken and kNone returned.
  Field Take(bool updateDatabase, bool updateProgram, const std::string& refPath,
             const std::string& address, bool allowChanges, const std::string& port);

 private:
  CUpdatesSettingsValues m_values;
};

// ---- "Firewall" ----

struct CFirewallSettingsValues {
  bool useProxy = false;
  bool useAuthentication = false;
  std::string proxyAddress;
  std::string password;  // secret
  int port = 80;
  std::string user;
};

// Which edits of the page are enabled for the two boxes.
struct CFirewallEnabling {
  bool address = false;
  bool port = false;
  bool authenticationBox = false;
  bool user = false;
  bool password = false;
};

class CFirewallSettingsRules {
 public:
  static constexpr const char* kTitle = "Firewall";
  static constexpr const char* kProxyGroup = "Proxy HTTP";
  static constexpr const char* kAuthGroup = "Autenticazione";
  static constexpr const char* kUseProxyLabel = "Usa proxy server HTTP per collegarsi ad internet";
  static constexpr const char* kUseAuthLabel = "Usa autenticazione per accedere al proxy server";
  static constexpr const char* kAddressLabel = "Indirizzo server";
  static constexpr const char* kPasswordLabel = "Password";
  static constexpr const char* kPortLabel = "Porta";
  static constexpr const char* kUserLabel = "Nome utente (per il proxy)";
  static constexpr size_t kMaxTextLength = 255;
  static constexpr size_t kMaxPasswordLength = 256;
  static constexpr long kMinPort = 1;
  static constexpr long kMaxPort = 65535;

  enum class Field { kNone, kAddress, kPort, kUser, kPassword };

  CFirewallSettingsValues& Values() { return m_values; }
  const CFirewallSettingsValues& Values() const { return m_values; }

  void LoadFrom(const CConnectionSettings& connection);
  void StoreTo(CConnectionSettings& connection) const;

  // Address, port and the authentication box follow the proxy box; user and password the
  // authentication box (which counts only while the proxy box is set).
  static CFirewallEnabling Enabling(bool useProxy, bool useAuthentication);
  // Clearing the proxy box also clears the authentication box: its state after a click.
  static bool AuthenticationAfterProxyClick(bool useProxy, bool useAuthentication) {
    return useProxy && useAuthentication;
  }

  Field Take(bool useProxy, bool useAuthentication, const std::string& address,
             const std::string& port, const std::string& user, const std::string& password);

 private:
  CFirewallSettingsValues m_values;
};

}  // namespace qorn
