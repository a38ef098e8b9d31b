// The rules of the two live-score pages, without windows: the hub connection page of the
// preferences ("Live Score", CLiveScoreSettings) and the meeting's live-score page of the meeting
// sheet ("Live Score", CLiveScorePubDlg). Each holds the values its page shows, says which edits
// are enabled, checks what was typed (messages through the prompter) and moves the values to and
// from their owners. The secrets (the hub's shared secret, the meeting's live-score password) are
// only ever held and handed on: never logged, never put into a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorn {

class CManifestazione;
struct CConnectionSettings;

// ---- The hub connection page of the preferences ----

struct CLiveScoreSettingsValues {
  bool hubEnabled = false;  // "Abilita la connettivita' al server per supporto Live Score"
  std::string host;
  int port = 0;
  std::string secret;        // the shared secret; may be empty (the commands then ask for it)
  bool simLiveScore = true;  // "Usa Livescore per la simulazione di risultati"
  int maxNetworkGap = 2000;  // microseconds; 0 turns the hub clock synchronisation off
};

// What the page's edits hold when it is left or applied.
struct CLiveScoreSettingsTexts {
  bool hubEnabled = false;
  std::string host;
  std::string port;
  std::string secret;
  bool simLiveScore = true;
  std::string maxNetworkGap;
};

class CLiveScoreSettingsRules {
 public:
  static constexpr const char* kTitle = "Live Score";
  static constexpr const char* kGroupTitle = "Parametri Hub Server";
  static constexpr const char* kEnableLabel =
      "Abilita la connettivita' al server per supporto Live Score";
  static constexpr const char* kHostLabel = "Indirizzo server";
  static constexpr const char* kPortLabel = "Porta";
  static constexpr const char* kSecretLabel = "Password";
  static constexpr const char* kSimulationLabel = "Usa Livescore per la simulazione di risultati";
  static constexpr const char* kGapLabel =
      "Latenza massima di rete (in usec.)\n(0=disattivata, 2000 default)";
  static constexpr const char* kSecretNote =
      "La password (shared secret) viene impostata sul server Hub e deve essere comunicata "
      "all'operatore del programma gare per poter effettuare l'accesso e gestire i live score.";
  // The synchronisation refuses a host name of 256 characters or more: the edit takes at most
  // 255, so that a value the page accepts is one the synchronisation uses.
  static constexpr size_t kMaxHostLength = 255;
  static constexpr size_t kMaxSecretLength = 256;
  static constexpr long kMaxPort = 65535;
  static constexpr long kMaxNetworkGap = 1000000;

  // Which field a check refused.
  enum class Field { kNone, kHost, kPort, kSecret, kGap };

  CLiveScoreSettingsValues& Values() { return m_values; }
  const CLiveScoreSettingsValues& Values() const { return m_values; }

  void LoadFrom(const CConnectionSettings& connection, bool simLiveScore, int maxNetworkGap);
  // The hub section of the connection settings; the simulation option and the network gap.
  void StoreTo(CConnectionSettings& connection, bool* simLiveScore, int* maxNetworkGap) const;

  // The host, port and secret edits are enabled exactly when the hub connection is.
  static bool ConnectionEditsEnabled(bool hubEnabled) { return hubEnabled; }

  // The edits as the values give them (numbers in decimal).
  CLiveScoreSettingsTexts Texts() const;
  // Checks what was typed: the first refused field shows its message (warning icon) and is
  // returned, and no value changes; otherwise every value is taken and kNone returned. While
  // the connection is off its edits cannot be changed and keep the values they showed.
  Field Take(const CLiveScoreSettingsTexts& typed);

 private:
  CLiveScoreSettingsValues m_values;
};

// ---- The meeting's live-score page ----

struct CLiveScorePubValues {
  bool liveOn = false;        // "Attiva l'uso dei LiveScore in questa manifestazione"
  std::string label;          // the meeting's name on the hub
  std::string password;       // the meeting's live-score password (not the shared secret)
  bool syncDisabled = false;  // "Disabilita opzioni sincronizzazione con Zimpo"
  bool uploadAllowed = true;  // "Permetti l'upload nella sincronizzazione gara"
};

class CLiveScorePubRules {
 public:
  static constexpr const char* kTitle = "Live Score";
  static constexpr const char* kGroupTitle = "Impostazioni";
  static constexpr const char* kLiveOnLabel = "Attiva l'uso dei LiveScore in questa manifestazione";
  static constexpr const char* kLabelLabel = "Etichetta";
  static constexpr const char* kPasswordLabel = "Password:";
  static constexpr const char* kSyncDisabledLabel = "Disabilita opzioni sincronizzazione con Zimpo";
  static constexpr const char* kUploadAllowedLabel =
      "Permetti l'upload nella sincronizzazione gara";
  static constexpr const char* kLabelNote =
      "Questa etichetta viene utilizzata come identificativo sul server Zimpo per questa "
      "manifestazione.";
  static constexpr const char* kPasswordNote =
      "Questa password serve per permettere al programma gare di fare lo scambio dati con il "
      "server Hub (upload/sync/download).\n\nNon è lo shared secret con cui autenticarsi sul "
      "server.";
  static constexpr const char* kBadLabelText =
      "Etichetta non valida, sono ammessi solo caratteri alfanumerici e il trattino basso "
      "(underscore)";
  static constexpr size_t kMaxLabelLength = 31;
  static constexpr size_t kMaxPasswordLength = 256;

  CLiveScorePubValues& Values() { return m_values; }
  const CLiveScorePubValues& Values() const { return m_values; }

  // From the meeting's label and password and the live-score options word.
  void LoadFrom(const CManifestazione& meeting, uint32_t options);
  // The options word of the three check boxes: 1 live score on, 2 synchronisation options
  // disabled, 4 upload not allowed.
  uint32_t Options() const;
  // Label and password into the meeting, the options word into the meeting's setting.
  void StoreTo(CManifestazione& meeting) const;

  // Label, password and the synchronisation box follow the live-score box; the upload box is
  // enabled only with live score on and the synchronisation options not disabled.
  bool LabelEnabled() const { return m_values.liveOn; }
  bool SyncBoxEnabled() const { return m_values.liveOn; }
  bool UploadBoxEnabled() const { return m_values.liveOn && !m_values.syncDisabled; }

  // Apply: with live score on, a label that is not an identifier is refused with its message
  // (false, the page stays).
  bool Confirm() const;

  // 1 to 32 ASCII letters, digits or '_'.
  static bool IsValidIdentifier(const std::string& text);

 private:
  CLiveScorePubValues m_values;
};

}  // namespace qorn
