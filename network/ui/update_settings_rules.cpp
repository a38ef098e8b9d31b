/*
 * Moves connection options between the stored settings and two preference pages, and decides which
 * typed values are accepted. LoadFrom fills the held values, Take replaces them with what a page's
 * controls contain, and StoreTo copies them out, so the calls belong in that order. Both Take
 * methods work on a copy and assign it to m_values after the last check, so a refusal leaves the
 * held values as they were. Switches are ints in the connection settings and bools here.
 */
#include "network/ui/update_settings_rules.h"

#include "network/update_agent.h"
#include "platform/prompter.h"
#include "ui/validators.h"

namespace qorn {

namespace {

void Refuse(const std::string& message) { ShowMessage(message, MessageKind::Warning); }

}  // namespace

// ---- "Aggiornamenti" ----

const char* const CUpdatesSettingsRules::kAllowChangesWarning =
    "Attenzione, modificando i dati del server di riferimento "
    "e' possibile compromettere la capacita' del programma di aggiornare "
    "su richiesta i dati attraverso il collegamento ad internet.\n"
    "La modifica di suddetti dati, dovrebbe avvenire solo se si è a conoscenza "
    "di cambiamenti nei server NORBA che vi sono stati comunicati esplicitamente\n\n"
    "Si desidera continuare perche' si e' a conoscenza di cio' che si sta facendo ?";

void CUpdatesSettingsRules::LoadFrom(const CConnectionSettings& connection) {
  // A nonzero number counts as set, so a stored 2 goes back out through StoreTo as 1.
  m_values.updateDatabase = connection.updateDb != 0;
  m_values.updateProgram = connection.updatePrg != 0;
  m_values.refPath = connection.serverPagePath;
  m_values.serverAddress = connection.serverAddress;
  m_values.serverPort = connection.serverPort;
  // The lock is not a stored setting: a load puts it back on, and StoreTo leaves it out.
  m_values.allowChanges = false;
}

void CUpdatesSettingsRules::StoreTo(CConnectionSettings& connection) const {
  connection.updateDb = m_values.updateDatabase ? 1 : 0;
  connection.updatePrg = m_values.updateProgram ? 1 : 0;
  connection.serverPagePath = m_values.refPath;
  connection.serverAddress = m_values.serverAddress;
  connection.serverPort = m_values.serverPort;
}

// Clearing the box locks the edits again and needs no confirmation, so it returns before the
// prompt. When the box is checked, an answer other than Yes counts as No.
bool CUpdatesSettingsRules::OnAllowChangesClicked(bool checked) {
  if (!checked) return false;
  return ShowMessage(kAllowChangesWarning, MessageKind::Warning, MessageButtons::YesNo) ==
         Answer::Yes;
}

// Path, address and port are checked in that order, and the first refusal ends the call, so one
// message appears at a time. With allowChanges false the three texts are ignored: a port text of
// "abc" still gives kNone, the held port stays, and the two update switches are taken.
CUpdatesSettingsRules::Field CUpdatesSettingsRules::Take(bool updateDatabase, bool updateProgram,
                                                         const std::string& refPath,
                                                         const std::string& address,
                                                         bool allowChanges,
                                                         const std::string& port) {
  CUpdatesSettingsValues next = m_values;
  next.updateDatabase = updateDatabase;
  next.updateProgram = updateProgram;
  next.allowChanges = allowChanges;
  // While the server edits are locked they cannot have changed: they keep their values.
  if (ServerEditsEnabled(allowChanges)) {
    std::string message;
    if (!CheckTextLength(refPath, kMaxTextLength, &message)) {
      Refuse(message);
      return Field::kRefPath;
    }
    if (!CheckTextLength(address, kMaxTextLength, &message)) {
      Refuse(message);
      return Field::kAddress;
    }
    long value = 0;
    if (!CheckIntText(port, kMinPort, kMaxPort, &value, &message)) {
      Refuse(message);
      return Field::kPort;
    }
    // Reached after the three checks, so path, address and port change together or not at all. The
    // bounds 1 and 65535 keep value within an int.
    next.refPath = refPath;
    next.serverAddress = address;
    next.serverPort = static_cast<int>(value);
  }
  m_values = next;
  return Field::kNone;
}

// ---- "Firewall" ----

void CFirewallSettingsRules::LoadFrom(const CConnectionSettings& connection) {
  m_values.useProxy = connection.useProxy != 0;
  m_values.useAuthentication = connection.useAuthentication != 0;
  m_values.proxyAddress = connection.proxyAddress;
  m_values.password = connection.proxyPassword;
  m_values.port = connection.proxyPort;
  m_values.user = connection.proxyUser;
}

// Address and credentials are written even while the proxy is off, so switching it off does not
// erase them.
void CFirewallSettingsRules::StoreTo(CConnectionSettings& connection) const {
  connection.useProxy = m_values.useProxy ? 1 : 0;
  connection.useAuthentication = m_values.useAuthentication ? 1 : 0;
  connection.proxyAddress = m_values.proxyAddress;
  connection.proxyPassword = m_values.password;
  connection.proxyPort = m_values.port;
  connection.proxyUser = m_values.user;
}

CFirewallEnabling CFirewallSettingsRules::Enabling(bool useProxy, bool useAuthentication) {
  CFirewallEnabling e;
  e.address = e.port = e.authenticationBox = useProxy;
  e.user = e.password = useProxy && useAuthentication;
  return e;
}

CFirewallSettingsRules::Field CFirewallSettingsRules::Take(bool useProxy, bool useAuthentication,
                                                           const std::string& address,
                                                           const std::string& port,
                                                           const std::string& user,
                                                           const std::string& password) {
  CFirewallSettingsValues next = m_values;
  next.useProxy = useProxy;
  // An authentication box left checked under a cleared proxy box is held as off: false and true
  // give false.
  next.useAuthentication = useProxy && useAuthentication;
  const CFirewallEnabling e = Enabling(useProxy, useAuthentication);
  std::string message;
  // With the proxy off, neither block runs: the address, port, user and password already held stay
  // in next, and the typed texts are not checked.
  if (e.address) {
    if (!CheckTextLength(address, kMaxTextLength, &message)) {
      Refuse(message);
      return Field::kAddress;
    }
    long value = 0;
    if (!CheckIntText(port, kMinPort, kMaxPort, &value, &message)) {
      Refuse(message);
      return Field::kPort;
    }
    next.proxyAddress = address;
    next.port = static_cast<int>(value);
  }
  // Enabling sets user and password together, so one test covers both fields. With the proxy on
  // and authentication off, a new address and port are taken while the old credentials are kept.
  if (e.user) {
    if (!CheckTextLength(user, kMaxTextLength, &message)) {
      Refuse(message);
      return Field::kUser;
    }
    // The message names the limit only, never the password.
    if (!CheckTextLength(password, kMaxPasswordLength, &message)) {
      Refuse(message);
      return Field::kPassword;
    }
    next.user = user;
    next.password = password;
  }
  m_values = next;
  return Field::kNone;
}

}  // namespace qorn
