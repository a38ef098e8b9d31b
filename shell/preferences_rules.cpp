/*
 * Carries the preferences between the places where they live (the document, the program-wide
 * settings and the connection file) and the values the pages edit. Load collects them and
 * remembers the three that affect how names and scores are shown; Apply writes them back, rewrites
 * the file and refreshes the document if one of those three changed. Load has to come before
 * Apply, which would otherwise spread initial values. The agent holds the connection settings read
 * from the file until Apply replaces them.
 */
#include "shell/preferences_rules.h"

#include <sys/stat.h>

#include "document/document_settings.h"
#include "document/qorn_doc.h"
#include "foundation/labels.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/sectors.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/prompter.h"
#include "shell/startup.h"

namespace qorn {

CPreferencesRules::CPreferencesRules(CQornDoc& doc, std::string configPath)
    : doc_(doc),
      path_(configPath.empty() ? CUpdateAgent::DefaultConfigPath() : std::move(configPath)),
      password_(doc.GetPassword(), doc.GetSaveBackupFile()) {}

void CPreferencesRules::Load() {
  showLiveScore_ = GetLockLiveScorePrefs() == 0;
  // Without a path nothing is read: the result is 0 and the agent's present settings are used.
  readResult_ = path_.empty() ? 0 : agent_.ReadConfig(path_);
  // The agent holds its defaults with every key read before a failure over them: the pages
  // start from that, never from empty defaults that a later OK would write over the file.
  values_.connection = agent_.Settings();
  values_.maxNetworkGap = GetMaxNetworkGap();

  // The box is made again from the document, so a new Load drops password edits that were not
  // applied.
  password_ = CPasswordBox(doc_.GetPassword(), doc_.GetSaveBackupFile());
  values_.nameDecoration = GetNameDecoration();
  values_.scoreWarn = static_cast<unsigned>(GetScoreWarn());
  values_.scoreWarnCheck = GetScoreWarnCheck();
  values_.autoBibNumbers = AutoBibNumbers();
  values_.sectorRules = GetSectorRules();
  values_.matchMinutes = NewGaraMatchMinutes();
  values_.setsIndex = NewGaraSetsIndex();
  values_.distributionMode = NewGaraDistributionMode();
  values_.publishLogistics = GetPublishLogisticsPreference();
  values_.autoQuickRef = doc_.GetAutoQuickRef();
  values_.autoAnticipation = doc_.GetAutoAnticipation();
  values_.pointsAwareSimulation = IsPointsAwareSimulation();
  values_.optimizeRefereeSequence = GetOptimizeRefereeSequence() != 0;
  values_.simLiveScore = CTMatch::GetSimLiveScore();
  values_.language = GetLanguage();
  // Apply compares with these three copies to decide whether the document and its views need a
  // refresh.
  oldDecoration_ = values_.nameDecoration;
  oldScoreWarn_ = values_.scoreWarn;
  oldScoreWarnCheck_ = values_.scoreWarnCheck;
}

bool CPreferencesRules::CheckScoreWarn(bool on, unsigned threshold) {
  // The threshold counts only while the warning is on, and the limit itself is already too high:
  // kScoreWarnLimit is refused, one less passes.
  if (on && threshold >= kScoreWarnLimit) {
    ShowMessage(StringFormat(kScoreWarnTooHighFormat, static_cast<int>(kScoreWarnLimit)));
    return false;
  }
  return true;
}

void CPreferencesRules::Apply() {
  const CPreferenceValues& v = values_;
  SetLanguage(v.language);
  doc_.SetAutoQuickRef(v.autoQuickRef);
  doc_.SetAutoAnticipation(v.autoAnticipation);
  SetPointsAwareSimulation(v.pointsAwareSimulation);
  SetOptimizeRefereeSequence(v.optimizeRefereeSequence ? 1 : 0);
  SetPublishLogisticsPreference(v.publishLogistics);
  SetNewGaraSetsIndex(v.setsIndex);
  SetNewGaraMatchMinutes(v.matchMinutes);
  SetNewGaraDistributionMode(v.distributionMode);
  // Password and backup choice come from the box, not from values_, so the security page must have
  // applied its rules to the box before this runs.
  doc_.SetPassword(password_.Password());
  doc_.SetSaveBackupFile(password_.SaveBackup());
  // A failed selection only warns; the remaining preferences are still applied.
  if (!SelectSectorRules(v.sectorRules)) {
    ShowMessage(kSectorRulesFailedText, MessageKind::Warning);
  }
  SetNameDecoration(v.nameDecoration);
  SetAutoBibNumbers(v.autoBibNumbers);
  SetScoreWarn(static_cast<int>(v.scoreWarn));
  SetScoreWarnCheck(v.scoreWarnCheck);
  // Without the "Live Score" page its values stay as they were read.
  CConnectionSettings connection = v.connection;
  if (!showLiveScore_) {
    // The four hub fields are taken back from the agent, while the other connection fields keep
    // the pages' values. This must happen before the agent's settings are overwritten below.
    const CConnectionSettings& read = agent_.Settings();
    connection.enableHub = read.enableHub;
    connection.hubAddress = read.hubAddress;
    connection.hubPort = read.hubPort;
    connection.sharedSecret = read.sharedSecret;
  } else {
    SetMaxNetworkGap(v.maxNetworkGap);
    CTMatch::SetSimLiveScore(v.simLiveScore);
  }
  // WriteConfig is given only a path, so the agent must hold the new settings before the file is
  // written.
  agent_.Settings() = connection;
  SetHubConnectionEnabled(connection.enableHub != 0);

  // The file: its folder made when missing, and the old file kept as "<name>.bak" before it is
  // replaced, so that settings a failed read could not show are never lost.
  bool written = false;
  if (!path_.empty()) {
    const size_t slash = path_.rfind('/');
    // For "conf/app.ini" the slash is at 4 and the folder "conf" is made. A bare file name has no
    // slash and needs no folder.
    if (slash != std::string::npos) CreateFolders(path_.substr(0, slash));
    struct stat st {};
    // Starts as true so that a first save, with no file to copy, goes ahead. If a file exists and
    // its copy fails, the write is skipped and the old file stays in place.
    bool backed = true;
    if (stat(path_.c_str(), &st) == 0) {
      std::string error;
      backed = CopyFileChecked(path_, path_ + ".bak", &error, 0600);  // it holds secrets
      if (!backed) LogMessageAlways("connection settings not rewritten: no backup copy");
    }
    written = backed && agent_.WriteConfig(path_) == 1;
  }
  // An empty path, a failed backup and a failed write all end here. The settings applied above
  // stay in force; only the file is not updated.
  if (!written) ShowMessage(kConfigWriteFailedText);

  if (v.nameDecoration != oldDecoration_ || v.scoreWarn != oldScoreWarn_ ||
      v.scoreWarnCheck != oldScoreWarnCheck_) {
    // The document is brought up to date before the views are told to redraw. A document without a
    // shell has no views to notify, so the pointer is checked.
    doc_.AfterLoad(false);
    if (CDocumentShell* shell = doc_.GetShell()) shell->UpdateAllViews(kHintNameDecoration);
  }
}

}  // namespace qorn
