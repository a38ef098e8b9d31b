// The rules of "Preferenze globali": the values every page edits, preset from the program's
// settings, the document and the connection settings file ("updates\updates.cfg"), checked, and
// written back all at once after OK. Cancel changes nothing. The pages only move these values
// to and from their controls.
#pragma once

#include <string>

#include "document/password.h"
#include "network/update_agent.h"

namespace qorn {

class CQornDoc;

inline constexpr const char* kPreferencesTitle = "Preferenze globali";
inline constexpr const char* kGaraPageNote =
    "Queste impostazioni possono essere cambiate in ogni singola gara a seconda del contesto. "
    "Tuttavia è comodo impostare qui i valori più comuni in modo che il programma possa "
    "presentare già questi valori come opzione di default.";
inline constexpr const char* kScoreWarnTooHighFormat =
    "Il numero di punti deve essere minore di %d";
inline constexpr unsigned kScoreWarnLimit = 50000;
inline constexpr const char* kSectorRulesFailedText = "Errore aggiornamento gruppo settori";
inline constexpr const char* kConfigWriteFailedText =
    "Problemi ad aggiornare il file di configurazione, possibile malfunzionamento degli "
    "aggiornamenti.";
// The view hint after a change of the name decoration or of the upset warning.
inline constexpr int kHintNameDecoration = 1230;

struct CPreferenceValues {
  // "Gara"
  int setsIndex = 1;
  int matchMinutes = 30;
  int distributionMode = 0;
  bool publishLogistics = false;
  // "Opzioni"
  int nameDecoration = 0;
  unsigned scoreWarn = 0;
  bool scoreWarnCheck = false;
  // "Iscrizioni"
  bool autoBibNumbers = false;
  int sectorRules = -1;
  // "Scorciatoie"
  bool autoQuickRef = false;
  bool autoAnticipation = false;
  bool pointsAwareSimulation = false;
  bool optimizeRefereeSequence = false;
  // "Lingua"
  int language = -1;
  // "Live Score"
  bool simLiveScore = true;
  int maxNetworkGap = 2000;
  // "Firewall", "Aggiornamenti", "Live Score"
  CConnectionSettings connection;
};

class CPreferencesRules {
 public:
  // configPath: the connection settings file (empty: the one of the data folder).
  explicit CPreferencesRules(CQornDoc& doc, std::string configPath = {});

  // Reads the settings, the document and the file into the values. A file that cannot be read
  // whole still presets the connection pages with what it holds (defaults for the rest), so
  // that OK never loses a setting that was there.
  void Load();
  CPreferenceValues& Values() { return values_; }
  const CPreferenceValues& Values() const { return values_; }
  CPasswordBox& Password() { return password_; }
  // The result of reading the file.
  int ConfigReadResult() const { return readResult_; }
  // Whether the sheet shows the "Live Score" page (LockLiveScorePrefs not set).
  bool ShowsLiveScorePage() const { return showLiveScore_; }
  const std::string& ConfigPath() const { return path_; }

  // The "Opzioni" page's check: a threshold of 50000 or more with the warning on is refused
  // (the message is shown) and false returned.
  static bool CheckScoreWarn(bool on, unsigned threshold);

  // OK: writes every value back, then the file (the old file kept as its ".bak" copy first).
  void Apply();

 private:
  CQornDoc& doc_;
  std::string path_;
  CUpdateAgent agent_;
  CPreferenceValues values_;
  CPasswordBox password_;
  int readResult_ = 0;
  bool showLiveScore_ = true;
  int oldDecoration_ = 0;
  unsigned oldScoreWarn_ = 0;
  bool oldScoreWarnCheck_ = false;
};

}  // namespace qorn
