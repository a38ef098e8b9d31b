// The document object: construction and destruction, new documents, the model it owns and the
// services the views and commands use.

#include "document/qorn_doc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/societa.h"
#include "document/database_reading.h"
#include "document/document_file_detail.h"
#include "document/elo_kf_table.h"
#include "document/meeting.h"
#include "foundation/dates.h"
#include "foundation/labels.h"
#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "foundation/scope_exit.h"
#include "foundation/sha.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/member.h"
#include "model/model_state.h"
#include "model/regions.h"
#include "model/sectors.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr const char* kDefaultDatabaseName = "data\\ldatabase.tdb";
constexpr const char* kDatabaseLoadFailedText =
    "Errore nel caricamento del database interno. Ne verrà impiegato uno vuoto.";
constexpr const char* kDatabaseLoadFailedHint =
    "\nUn aggiornamento del programma potrebbe risolvere l'inconveniente.";
constexpr const char* kEloSettingsErrorFormat =
    "Errore negli EloParams del registro: \"%s\". Statistiche ELO disabilitate.";

// Reads the machine value TreeAnnealerMask, creating it with 0 when it is missing.
void TouchTreeAnnealerMask() {
  Profile& machine = MachineProfile();
  if (!machine.HasValue("Settings", "TreeAnnealerMask")) {
    machine.WriteInt("Settings", "TreeAnnealerMask", 0);
  }
}

}  // namespace

std::string SaveFailedMessage(const std::string& path, int err, const std::string& otherwise) {
  return detail::SaveFailedText(path, detail::SaveFailureReason(err, otherwise));
}

std::string SaveFailedReason(int err, const std::string& otherwise) {
  return detail::SaveFailureReason(err, otherwise);
}

CMember* CCommand::GetMember(int index) const {
  // Tested while still signed: -1 cast to size_t would become a huge index.
  if (index < 0 || index >= MemberCount()) return nullptr;
  return members_[static_cast<size_t>(index)].Get();
}

// ---------------------------------------------------------------------------------------------
// Construction and the preferences

CQornDoc::CQornDoc(CDocumentShell* shell) : shell_(shell), root_(std::make_unique<CBigStorage>()) {
  ReadSettings();
  // The result is not used: a folder that cannot be made does not stop the document from being
  // built.
  CreateWorkFolders();
  // Simulated matches score live only when the meeting's live-score options say so.
  CTMatch::SetLiveScoreOptionsSource(&GetLiveScoreOptions);
}

CQornDoc::~CQornDoc() {
  reading_.reset();  // waits for the worker
  DeleteCommand();
  // The last moment at which the preferences changed during the session reach the profile.
  WriteSettings();
  clubs_.reset();
  database_.reset();
  // Clearing a string need only set its length to zero, so the characters are first overwritten
  // with as many zeros.
  password_.assign(password_.size(), '\0');
  password_.clear();
}

// The last argument of each read is the value used when the profile has none. Most values go to
// process-wide setters, while the backup, quick-reference and anticipation flags stay in the
// document.
void CQornDoc::ReadSettings() {
  const char* s = "Settings";
  SetLanguage(GetProfileInt(s, "Language", 0));
  saveBackupFile_ = GetProfileInt(s, "SaveBackupFile", 1) != 0;
  SetNewGaraSetsIndex(GetProfileInt(s, "DefSetsNoIdx", 1));
  SetNewGaraMatchMinutes(GetProfileInt(s, "DefMatchLen", 30));
  CTMatch::SetSimLiveScore(GetProfileInt(s, "SimLiveScore", 1) != 0);
  SetPublishLogisticsPreference(GetProfileInt(s, "PublishLogistics", 0) != 0);
  SetMaxNetworkGap(GetProfileInt(s, "MaxNetworkGap", 2000));
  SetNameDecoration(GetProfileInt(s, "NameDecoration", 1));
  SetScoreWarnCheck(GetProfileInt(s, "ScoreWarnCheck", 1) != 0);
  SetScoreWarn(GetProfileInt(s, "ScoreWarn", 2000));
  SetAutoBibNumbers(GetProfileInt(s, "AutoNS", 1) != 0);
  SetLockLiveScorePrefs(GetProfileInt(s, "LockLiveScorePrefs", 0));
  // Written through the getter, so the profile holds the value as the setter kept it.
  // WriteSettings leaves this key out.
  WriteProfileInt(s, "LockLiveScorePrefs", GetLockLiveScorePrefs());
  SetOptimizeRefereeSequence(GetProfileInt(s, "OptimizeRefereeSequence", 0));
  autoQuickRef_ = GetProfileInt(s, "AutoQuickRef", 1) != 0;
  autoAnticipation_ = GetProfileInt(s, "AutoAnticipation", 1) != 0;
  SetPointsAwareSimulation(GetProfileInt(s, "PointsAwareSimulation", 0) != 0);
}

// Takes the current values from the same getters and members that ReadSettings fills. A preference
// added there needs its line here too, or a change to it is lost when the program ends.
void CQornDoc::WriteSettings() {
  const char* s = "Settings";
  WriteProfileInt(s, "DefSetsNoIdx", NewGaraSetsIndex());
  WriteProfileInt(s, "DefMatchLen", NewGaraMatchMinutes());
  WriteProfileInt(s, "SaveBackupFile", saveBackupFile_ ? 1 : 0);
  WriteProfileInt(s, "AutoQuickRef", autoQuickRef_ ? 1 : 0);
  WriteProfileInt(s, "AutoAnticipation", autoAnticipation_ ? 1 : 0);
  WriteProfileInt(s, "NameDecoration", GetNameDecoration());
  WriteProfileInt(s, "OptimizeRefereeSequence", GetOptimizeRefereeSequence());
  WriteProfileInt(s, "ScoreWarnCheck", GetScoreWarnCheck() ? 1 : 0);
  WriteProfileInt(s, "ScoreWarn", GetScoreWarn());
  WriteProfileInt(s, "AutoNS", AutoBibNumbers() ? 1 : 0);
  WriteProfileInt(s, "PointsAwareSimulation", IsPointsAwareSimulation() ? 1 : 0);
  WriteProfileInt(s, "Language", GetLanguage());
  WriteProfileInt(s, "SimLiveScore", CTMatch::GetSimLiveScore() ? 1 : 0);
  WriteProfileInt(s, "MaxNetworkGap", GetMaxNetworkGap());
  WriteProfileInt(s, "PublishLogistics", GetPublishLogisticsPreference() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// ELO parameters

void CQornDoc::LoadEloSettings() {
  const char* s = "Extra_Settings";
  Profile& profile = UserProfile();
  // All work is done on a copy that replaces elo_ at the very end, so an exception halfway leaves
  // the settings as they were. Missing values written to the profile before the exception stay
  // written.
  CEloSettings next = elo_;
  if (profile.HasValue(s, "EloStatisticsEnabled")) {
    next.enabled = profile.GetInt(s, "EloStatisticsEnabled", 0) != 0;
  } else {
    WriteProfileInt(s, "EloStatisticsEnabled", next.enabled ? 1 : 0);
  }
  if (profile.HasValue(s, "EloSigma")) {
    double sigma = 0;
    // Written as a negated comparison so that NaN is refused too; a test for sigma <= 0 would let
    // it through.
    if (!CEloKfTable::ParseNumber(profile.GetString(s, "EloSigma", ""), &sigma) || !(sigma > 0)) {
      throw std::invalid_argument("invalid value");
    }
    next.sigma = sigma;
  } else {
    WriteProfileString(s, "EloSigma", StringFormat("%lf", next.sigma));
  }
  if (profile.HasValue(s, "EloKf")) {
    CEloKfTable table(CEloSettings::kMinKf, CEloSettings::kMaxKf);
    table.Parse(profile.GetString(s, "EloKf", ""));
    // The two texts come from the parsed table, not from the profile's string, which holds
    // breakpoints and values together.
    next.kfBreakpoints = table.BreakpointsText();
    next.kfValues = table.ValuesText();
  } else {
    CEloKfTable table(CEloSettings::kMinKf, CEloSettings::kMaxKf);
    table.Set(next.kfBreakpoints, next.kfValues);
    // The profile keeps the whole table as one string, which the branch above parses at the next
    // call.
    WriteProfileString(s, "EloKf", table.Format());
  }
  elo_ = next;
}

// ---------------------------------------------------------------------------------------------
// New documents

void CQornDoc::DeleteContents() {
  // Leaves no database and no registry at all; OnNewDocument has to create or load them
  // afterwards. A reading under way on the worker is waited for and dropped on this path.
  ClearModel();
  StirRandomPool();
}

bool CQornDoc::OnNewDocument() {
  // Kept in a local because the flag is cleared near the end, while the choice, the failure report
  // and the tab messages all depend on it.
  bool silent = IsSilentNewDocument();
  try {
    LoadEloSettings();
    TouchTreeAnnealerMask();
  } catch (const std::exception& e) {
    ShowMessage(StringFormat(kEloSettingsErrorFormat, e.what()));
    // The defaults have the statistics switched off, as the message says, and the new document is
    // still made.
    elo_ = CEloSettings();
  }

  NewDocumentChoice choice;
  if (shell_ != nullptr) {
    if (silent) {
      choice = shell_->StoredNewDocumentChoice();
    } else {
      std::optional<NewDocumentChoice> asked = shell_->AskNewDocument();
      // Cancelling leaves before anything is emptied: the open document stays, and a request for a
      // background reading waits for the next new document.
      if (!asked) return false;
      choice = *asked;
    }
  }
  // RegionCount() itself is a valid index because 0 is the national database: with 22 regions, 22
  // is kept and 23 becomes 0.
  if (choice.regionIndex < 0 || choice.regionIndex > RegionCount()) choice.regionIndex = 0;
  // Taken out here whichever branch follows, so one request serves one new document.
  std::function<void()> readingFinished = std::exchange(readNextInBackground_, nullptr);

  // The framework's part: empty the document, which is then unmodified and unnamed.
  unreportedDatabaseFailure_ = kDbReadOk;
  DeleteContents();
  modified_ = false;
  pathName_.clear();
  DeleteCommand();

  if (choice.emptyDatabase) {
    // The region must be set first, since CreateEmptyDatabase gives the new database the active
    // one.
    SetActiveRegionIndex(choice.regionIndex);
    CreateEmptyDatabase();
  } else if (readingFinished) {
    // The database comes from a worker; the document starts with an empty one for the region.
    SetActiveRegionIndex(choice.regionIndex);
    // Has to come before reading_ is filled: making an empty database drops any reading under way,
    // and would wait for the new worker and throw its result away.
    CreateEmptyDatabase();
    try {
      reading_ = std::make_unique<CDatabaseReading>(DefaultDatabasePath(), choice.regionIndex,
                                                    std::move(readingFinished));
    } catch (const std::exception&) {
      // No worker to be had: the database is read here.
      reading_.reset();
      readingFinished = nullptr;
    }
  }
  // When the worker could not be started, reading_ is empty and control reaches the direct load,
  // which replaces the empty database made above.
  if (choice.emptyDatabase || reading_) {
    // Made above.
  } else if (LoadPlayerDatabase({}, choice.regionIndex, false) != 1) {
    // In unreportedDatabaseFailure_ the value kDbReadOk means that there is nothing to tell, so a
    // failure is never stored under it; 0 is used instead.
    if (silent) {
      // Told by the shell once it can (the first document is made before any window shows).
      unreportedDatabaseFailure_ = databaseReadCode_ == kDbReadOk ? 0 : databaseReadCode_;
    } else {
      ReportDatabaseLoadFailure();
    }
    // The failed load has put the earlier region back, so region 0 must be chosen explicitly for
    // the empty database.
    SetActiveRegionIndex(0);
    CreateEmptyDatabase();
  }

  {
    // IsRefreshing answers true while the views update; the inner block ends that span before the
    // tab messages below.
    ScopedValue<bool> refreshing(refreshing_, true);
    RefreshViews();
  }
  if (!silent) {
    // RefreshViews posts the tab state only at its first call, so later new documents need it
    // posted again. A silent one relies on that first call.
    PostToMainFrame(kTabDisable, kViewTopX);
    PostToMainFrame(kTabDisable, kViewGroups);
    PostToMainFrame(kTabDisable, kViewKnockout);
    PostToMainFrame(kTabActivate, kViewDatabase);
  }

  // The silent flag covers a single new document; the next one shows the dialog unless the flag is
  // set again.
  SetSilentNewDocument(false);
  SetPublishLogistics(GetPublishLogisticsPreference());
  // The password of the document just replaced must not pass to the new one; empty means none.
  password_.clear();
  SetNextBibNumber(1);
  SelectSectorRules(1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The model

int CQornDoc::GetDatabaseState(int which) const {
  // Unlike GetDatabase, this does not wait for the worker. A database made by CreateEmptyDatabase
  // counts as 0, so the state is 0 during a background reading.
  return which == 0 ? databaseState_ : clubsState_;
}

void CQornDoc::MarkDatabaseChanged(int which) {
  int& state = which == 0 ? databaseState_ : clubsState_;
  // Only a loaded database can become changed: an edit to an empty one leaves 0. The test on which
  // matters because any value but 0 has bound the reference to the registry's state.
  if ((which == 0 || which == 1) && state == 1) state = 2;
}

int CQornDoc::LoadPlayerDatabase(const std::string& path, int region, bool regionFromFile) {
  // An earlier reading must not finish later and replace what is loaded here. From this point the
  // new database and registry are built in locals, and the document's own are touched only after a
  // complete read.
  DropDatabaseRead();
  std::unique_ptr<CDataBase> database;
  std::unique_ptr<CSocieta> clubs;
  try {
    database = std::make_unique<CDataBase>();
    clubs = std::make_unique<CSocieta>();
  } catch (const std::bad_alloc&) {
    databaseReadCode_ = 0;
    return 0;
  }
  database->SetTakeRegionFromFile(regionFromFile);
  // The region the process works with changes only with a database read to its end.
  const int before = ActiveRegionIndex();
  // Armed before the region is changed, so a failed read or an exception puts the old region back;
  // only a complete read dismisses it.
  ScopeExit restoreRegion([before]() noexcept { SetActiveRegionIndex(before); });
  SetActiveRegionIndex(region);
  CDBCompiler compiler;
  const std::string file = path.empty() ? DefaultDatabasePath() : path;
  databaseReadCode_ = compiler.Read(file, *clubs, *database);
  if (databaseReadCode_ != kDbReadOk) {
    LogMessageAlways("player database \"%s\" not read: code %d", file.c_str(), databaseReadCode_);
    return 0;
  }
  restoreRegion.Dismiss();
  // Uses the active region, not the parameter, because with regionFromFile the file's own region
  // may have taken its place.
  clubs->KeepRegion(ActiveRegionIndex());
  clubs_ = std::move(clubs);
  database_ = std::move(database);
  databaseState_ = 1;
  clubsState_ = 1;
  NoteFirstDatabaseDate(compiler);
  return 1;
}

void CQornDoc::NoteFirstDatabaseDate(const CDBCompiler& compiler) {
  // The flag falls only once a usable date is found, so a database without one leaves the matter
  // to the next load. A stamp 30 days before Today() gives an age of 30.
  if (!firstDatabase_) return;
  int month = 0, day = 0, year = 0;
  if (compiler.ParseTimestampDate(&month, &day, &year)) {
    int stamp = DateToJulianDay(month, day, year);
    if (stamp > 0) {
      SetDaysSinceDbUpdate(Today() - stamp);
      firstDatabase_ = false;
    }
  }
}

void CQornDoc::ReadNextDatabaseInBackground(std::function<void()> finished) {
  // OnNewDocument recognises a request by a non-empty function, so an empty callback is replaced
  // by one that does nothing; otherwise the request would be lost.
  readNextInBackground_ = finished ? std::move(finished) : [] {};
}

bool CQornDoc::WaitForDatabaseRead(std::chrono::milliseconds most) const {
  return reading_ && reading_->WaitFor(most);
}

void CQornDoc::TakeDatabaseRead() {
  if (!reading_) return;
  // Moving the reading out first makes reading_ null, so the getters do not come back here, and
  // CreateEmptyDatabase below finds no reading to wait for or to draw for a second time.
  const std::unique_ptr<CDatabaseReading> reading = std::move(reading_);
  reading->Wait();
  // What the worker owes the random generator is drawn now, as a reading here would have.
  ApplyMemberDraws(reading->draws);
  databaseReadCode_ = reading->code;
  if (reading->code != kDbReadOk || !reading->database || !reading->clubs) {
    // As a new document whose database cannot be read: an empty one for region 0, the failure
    // told by the shell.
    LogMessageAlways("player database \"%s\" not read: code %d", reading->Path().c_str(),
                     reading->code);
    unreportedDatabaseFailure_ = reading->code == kDbReadOk ? 0 : reading->code;
    SetActiveRegionIndex(0);
    CreateEmptyDatabase();
    // Set after CreateEmptyDatabase, which resets it to -1 by way of DropDatabaseRead.
    readingResult_ = 0;
    return;
  }
  // The active region is the reading's: whatever changes it on the way replaces the database
  // (and drops the reading) or puts it back when done.
  reading->clubs->KeepRegion(reading->Region());
  clubs_ = std::move(reading->clubs);
  database_ = std::move(reading->database);
  databaseState_ = 1;
  clubsState_ = 1;
  NoteFirstDatabaseDate(reading->compiler);
  // Remembered because a getter may have brought the database in before the shell calls
  // FinishDatabaseRead, which still has to report it and refresh the views.
  readingResult_ = 1;
}

int CQornDoc::FinishDatabaseRead() {
  TakeDatabaseRead();
  // The result is handed out once. If a getter has already taken the database, the call above does
  // nothing but 0 or 1 is still returned here; a second call gives -1 and no refresh.
  const int result = std::exchange(readingResult_, -1);
  if (result >= 0) RefreshViews();
  return result;
}

void CQornDoc::DropDatabaseRead() {
  // Cleared even with no reading under way: one already put in place but not yet finished is being
  // replaced too, and its result no longer applies.
  readingResult_ = -1;
  if (!reading_) return;
  reading_->Wait();
  // The draws are made although the database is discarded, so the random generator moves on as it
  // would after a completed reading. The worker must have ended before they are read.
  ApplyMemberDraws(reading_->draws);
  reading_.reset();
}

void CQornDoc::ReportDatabaseLoadFailure() {
  // Cleared first, so that the same failure is not reported a second time.
  unreportedDatabaseFailure_ = kDbReadOk;
  CloseSplashOnError();
  ShowMessage(std::string(kDatabaseLoadFailedText) + kDatabaseLoadFailedHint);
}

void CQornDoc::DestroyDatabase() {
  DropDatabaseRead();
  clubs_.reset();
  database_.reset();
  databaseState_ = 0;
  clubsState_ = 0;
}

void CQornDoc::CreateEmptyDatabase() {
  DestroyDatabase();
  database_ = std::make_unique<CDataBase>();
  database_->SetRegionIndex(ActiveRegionIndex());
  clubs_ = std::make_unique<CSocieta>();
  LinkDatabaseToClubs();
}

void CQornDoc::ClearModel() {
  DestroyDatabase();
  root_->ResetMeeting();
}

void CQornDoc::LinkDatabaseToClubs() {
  if (!database_ || !clubs_) return;
  database_->LinkClubs(*clubs_);
  clubs_->CountPlayers(database_->Members());
  clubs_->CheckRegions(database_->Members());
}

void CQornDoc::AfterLoad(bool keepNotes) {
  if (!keepNotes && database_) database_->ClearNotes();
  // A NameDecoration of 0 means no decoration, and the names are left as loaded.
  if (GetNameDecoration() != 0) root_->Meeting().DecorateHomonyms(GetNameDecoration());
}

// ---------------------------------------------------------------------------------------------
// Services

CGara* CQornDoc::GetSelectedGara() const { return root_->Meeting().Gare().GetCurrent(); }

bool CQornDoc::CanCreateDraw(const CGara* gara) const {
  if (gara == nullptr) gara = GetSelectedGara();
  if (gara == nullptr) return false;
  // A draw needs a competition still in phase 0, without a tournament, with at least two entries
  // and with a type set.
  if (gara->GetCurrentPhase() != 0 || gara->GetTournament() != nullptr ||
      gara->CountEntries() < 2 || gara->GetType() == nullptr) {
    return false;
  }
  int kind = gara->GetKind();
  // Pairs and teams are checked entry by entry, and one unsuitable entry refuses the whole draw.
  // Other kinds need only the conditions above.
  if (kind == kKindDoubles || kind == kKindTeams) {
    const CIscritti& entries = gara->Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      const CIscrizione* entry = entries.GetEntryPtr(i);
      const CMember* member = entry != nullptr ? entry->member : nullptr;
      if (member == nullptr || !member->IsLeader()) return false;
      int components = member->ComponentCount();
      // A doubles entry with 1 or 3 components is refused; a team needs 2 or more.
      if (kind == kKindDoubles ? components != 2 : components <= 1) return false;
    }
  }
  return true;
}

// Looks at clubs_ directly, as GetClubName does, so during a background reading the answer comes
// from the empty registry and nobody waits.
int CQornDoc::GetRegistryKind() const { return clubs_ ? clubs_->GetKind() : -1; }

const char* CQornDoc::GetRegionFieldLabel() const {
  switch (GetRegistryKind()) {
    case 1:
      return "Regione/Provincia";
    case 2:
      return "Nazione";
    default:
      return "UnkField";
  }
}

std::string CQornDoc::GetClubName(int clubId) const {
  if (!clubs_) return StringFormat("N.D. #%d", clubId);
  return clubs_->GetClubName(clubId);
}

const char* CQornDoc::GetFolderName(int kind) {
  switch (kind) {
    case 1:
      return "tmp";
    case 2:
      return "log";
    case 3:
      return "updates";
    default:
      return ".";
  }
}

std::string CQornDoc::GetDataPath(int kind, const std::string& fileName) {
  std::string folder = DataFolderPath();
  // Any other kind puts the file in the data folder itself, without joining the "." that
  // GetFolderName would give.
  if (kind >= 1 && kind <= 3) folder = JoinNative(folder, GetFolderName(kind));
  return JoinNative(folder, fileName);
}

std::string CQornDoc::GetDataFolderPath(const std::string& name) {
  std::string folder = DataFolderPath();
  return name.empty() ? folder : JoinNative(folder, name);
}

std::string CQornDoc::DefaultDatabasePath() {
  std::string own = GetDataFolderPath(kDefaultDatabaseName);
  struct stat st;
  // The data folder's own copy wins over the installed one. With neither a copy nor an install
  // folder, the data folder's path is returned all the same, and the reader then fails on that
  // name.
  if (::stat(own.c_str(), &st) == 0) return own;
  std::string install = InstallFolder();
  return install.empty() ? own : JoinNative(install, kDefaultDatabaseName);
}

int CQornDoc::CreateWorkFolder(int kind) {
  // A work folder that is there already says its data folder is there too: one look, not one
  // for every part of the data folder's path.
  const std::string expected = DataFolderPath();
  if (!expected.empty() && IsFolder(JoinNative(expected, GetFolderName(kind)))) return 2;
  const std::string data = DataFolder();
  if (data.empty()) return 0;
  const std::string path = JoinNative(data, GetFolderName(kind));
  if (IsFolder(path)) return 2;
  // EEXIST means that something took the name after the check above: a folder counts as already
  // there, anything else as a failure. The mode gives access to the owner alone.
  if (::mkdir(path.c_str(), 0700) != 0) return errno == EEXIST && IsFolder(path) ? 2 : 0;
  LogMessage(kLogInfo, "creata cartella di lavoro: %s", path.c_str());
  return 1;
}

int CQornDoc::CreateWorkFolders() {
  int failed = 0;
  // A failure does not stop the loop: if two of the three folders cannot be made, the result is
  // -2.
  for (int kind = 1; kind <= 3; ++kind) {
    if (CreateWorkFolder(kind) == 0) ++failed;
  }
  return failed == 0 ? 1 : -failed;
}

void CQornDoc::RefreshViews() {
  if (!viewsRefreshed_) {
    // Set even without a shell, when the messages below go nowhere, so the shell must be attached
    // before the first call for the tabs to get their initial state.
    viewsRefreshed_ = true;
    PostToMainFrame(kTabActivate, kViewDatabase);
    PostToMainFrame(kTabDisable, kViewGroups);
    PostToMainFrame(kTabDisable, kViewKnockout);
    PostToMainFrame(kTabDisable, kViewTopX);
  }
  if (shell_ != nullptr) shell_->UpdateAllViews(kRefreshViewsHint);
}

bool CQornDoc::PostToMainFrame(int code, int value) {
  return shell_ != nullptr && shell_->PostToMainFrame(code, value);
}

void CQornDoc::CloseSplashOnError() {
  if (shell_ != nullptr) shell_->CloseSplash();
}

void CQornDoc::StirRandomPool() {
  // Layout of the block: the time fields in bytes 0 to 15, the performance counter in 16 to 23,
  // the stored value from 128 on, zeros elsewhere. Numbers go in low byte first: a field of 2024
  // (0x07E8) is stored as E8, 07.
  unsigned char block[256] = {};
  const std::array<uint16_t, 8> fields = LocalTimeFields(GetLocalTime());
  for (size_t i = 0; i < fields.size(); ++i) {
    block[2 * i] = static_cast<unsigned char>(fields[i]);
    block[2 * i + 1] = static_cast<unsigned char>(fields[i] >> 8);
  }
  uint64_t counter = static_cast<uint64_t>(PerformanceCounter());
  for (int i = 0; i < 8; ++i) block[16 + i] = static_cast<unsigned char>(counter >> (8 * i));
  if (std::optional<std::string> stored = GetProfileBinary("Settings", "Stir")) {
    // At most the upper half of the block is filled, whatever length the profile holds; the 20
    // bytes written below land in 128 to 147.
    size_t n = std::min<size_t>(stored->size(), 128);
    for (size_t i = 0; i < n; ++i) block[128 + i] ^= static_cast<unsigned char>((*stored)[i]);
  }
  CPRNG* prng = CPRNG::GetInstance();
  // Without a generator the stored value stays as it was.
  if (prng == nullptr) return;
  // The generator's own output goes over the whole block, so the digest also depends on its
  // earlier state.
  for (unsigned char& b : block) b ^= static_cast<unsigned char>(prng->NextByte());
  unsigned char digest[20];
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, block, sizeof block);
  Sha1Final(digest, &ctx);
  WriteProfileBinary("Settings", "Stir", digest, sizeof digest);
  prng->Seed(digest, sizeof digest);
}

CCommand* CQornDoc::NewCommand() {
  // Only one command is pending at a time. The old one goes first, with its references on members,
  // so a pointer from an earlier GetCommand is no longer valid; if memory runs out, none is left
  // pending.
  command_.reset();
  try {
    command_ = std::make_unique<CCommand>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return command_.get();
}

}  // namespace qorn
