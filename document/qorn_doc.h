// CQornDoc: the single document of the program. It owns the open meeting (the document root with
// the meeting), the player database and the clubs registry, the document password, the ELO
// parameters and the pending view command; it reads the preferences of the profile section
// "Settings" when it is built and writes them back when it is destroyed; it makes new documents,
// opens and saves "*.man" files (header, compressed and enciphered body, CRC trailer), keeps a
// ".bak" copy on save, and offers the small services the views and commands use everywhere.
//
// The document never talks to the person except through the prompter (platform/prompter.h) and
// the shell's interface below (new-document dialog, main-frame tab messages, view updates).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/big_storage.h"
#include "document/document_settings.h"
#include "model/member_ref.h"
#include "model/my_file.h"

namespace qorn {

class CAuxDocumentData;
class CDataBase;
class CDatabaseReading;
class CDBCompiler;
class CGara;
class CGare;
class CSocieta;

// ---- The document file ----

// The first 16 bytes of every document file.
inline constexpr char kDocumentTag[] = "QORN_MG_KVZ58113";
inline constexpr int kDocumentTagLength = 16;
// The format written; a reader takes 0x40000 to 0x4FFFF.
inline constexpr int32_t kDocumentFormatVersion = 0x40034;
// Program versions (major, minor, release, build, one byte each): the writer's, and the oldest
// program that reads what it writes. A file that needs a program newer than the writer is refused.
inline constexpr int32_t kDocumentWriterVersion = 0x0102050D;
inline constexpr int32_t kDocumentMinReaderVersion = 0x0102042D;
// Formats from which a field exists: the compressed and enciphered body (older bodies are plain
// and their CRC runs from the first byte), the minimum reader version, the clubs-registry format.
inline constexpr int32_t kDocumentKeyedFormat = 0x40002;
inline constexpr int32_t kDocumentMinReaderFormat = 0x40022;
inline constexpr int32_t kDocumentClubsFormatFormat = 0x40025;
// Clubs-registry format of the body, and that of bodies without the field.
inline constexpr int32_t kDocumentClubsFormat = 0x10002;
inline constexpr int32_t kDocumentOldClubsFormat = 0x10001;
// Layout of the header: payload-length field, password flag, random bytes, check digest, body.
inline constexpr int kDocumentLengthOffset = 30;
inline constexpr int kDocumentFlagOffset = 34;
inline constexpr int kDocumentRandomOffset = 35;
inline constexpr int kDocumentDigestOffset = 99;
inline constexpr int kDocumentHeaderSize = 119;

// Results of CQornDoc::ReadHeader; the merge loader adds the last two.
inline constexpr int kDocHeaderOk = 1;
inline constexpr int kDocBadFormat = -1;       // wrong tag, or an old file shorter than its trailer
inline constexpr int kDocBadVersion = -2;      // another format family, or needs a newer program
inline constexpr int kDocBadPassword = -3;     // wrong password, or the prompt was cancelled
inline constexpr int kDocStoppedByUser = -4;   // stopped at the newer-format question
inline constexpr int kDocUnfinishedSave = -5;  // payload length 0: the save never finished
inline constexpr int kDocLoadFailed = -6;      // the body could not be read
inline constexpr int kDocBadCrc = -7;          // the CRC trailer does not match

// The message of a load result (the table of the header codes; any other code: "Errore:
// apertura dell'archivio fallita").
const char* DocumentLoadMessage(int code);

// A document file that cannot be opened (missing, unreadable, or not a regular file): the load's
// message, then the file's name and the reason (platform/regular_file.h).
inline constexpr const char* kDocOpenFailedFormat =
    "Errore: apertura dell'archivio fallita\n\"%s\": %s";
// Messages of the load and the save.
inline constexpr const char* kDocCrcFailedText =
    "Errore: fallito controllo ridondanza ciclica, file non conforme";
inline constexpr const char* kDocCorruptText = "Errore: dati non conformi / archivio corrotto";
// A body that the cipher or the decompression library cannot read back (a file cut short or
// damaged): what it means for the person, then the library's own text for support.
inline constexpr const char* kDocDamagedFormat =
    "Errore: archivio danneggiato o incompleto, impossibile leggerne i dati.\n"
    "Dettaglio tecnico: %s";
inline constexpr const char* kDocInternalErrorText = "Errore interno !";
inline constexpr const char* kDocNoClubsText = "Archivio corrotto";
// The Yes/No question shown for a file of a newer format of the same family.
extern const char* const kDocNewerFormatQuestion;
// A save that could not be written: the path and the system's reason.
inline constexpr const char* kDocSaveFailedFormat = "Impossibile salvare il file \"%s\":\n%s";
// Why a save failed, after kDocSaveFailedFormat's file name.
inline constexpr const char* kSaveNoPermissionText =
    "non si dispone del permesso di scrivere nella cartella del file";
inline constexpr const char* kSaveReadOnlyDiskText =
    "il disco della cartella e' protetto da scrittura";
inline constexpr const char* kSaveDiskFullText = "il disco e' pieno";
inline constexpr const char* kSaveNoFolderText = "la cartella del file non esiste";
inline constexpr const char* kSaveNameTooLongText = "il nome del file e' troppo lungo";
inline constexpr const char* kSaveDiskErrorText = "errore di lettura o scrittura sul disco";
inline constexpr const char* kSaveFolderInTheWayText =
    "esiste una cartella con il nome del file o della sua copia di sicurezza (.bak)";
// The message of any file of the meeting that could not be saved, as the meeting's save says it:
// the file's name (kDocSaveFailedFormat), then why, in the person's words, from the system's error
// number (the texts above, else SystemErrorText); otherwise where the failure has no number.
std::string SaveFailedMessage(const std::string& path, int err, const std::string& otherwise);
// Why, alone (the second part of SaveFailedMessage): for a message that leads with its own line.
std::string SaveFailedReason(int err, const std::string& otherwise);

// The user-abort exception of a load or a save: raised after the message was shown (or when
// none is due); the caller ends the operation without a further message of its own.
class CDocumentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "document operation aborted"; }
};

// What the header reader found.
struct CDocumentHeaderInfo {
  int32_t formatVersion = 0;
  int32_t writerVersion = 0;
  uint32_t minReaderVersion = 0;
  int64_t payloadLength = 0;
  bool passwordFlag = false;
  // The password typed at the prompt (empty for a file without one). Never logged.
  std::string password;
};

// ---- What the shell implements for the document ----

// The choice of the new-document dialog: the region (0 national, 1..22 a regional database) and
// whether to start from an empty database instead of the distributed one.
struct NewDocumentChoice {
  int regionIndex = 0;
  bool emptyDatabase = false;
};

class CDocumentShell {
 public:
  virtual ~CDocumentShell() = default;
  // The new-document dialog: its stored choice without showing it, or shown (nothing on
  // "Annulla").
  virtual NewDocumentChoice StoredNewDocumentChoice() = 0;
  virtual std::optional<NewDocumentChoice> AskNewDocument() = 0;
  // Posts a tab message to the main frame: code 1 activates view value, 2 enables its tab,
  // 3 disables it (views 4 "Database", 5 "Gironi", 6 "Eliminatoria", 7 "Top X").
  virtual bool PostToMainFrame(int code, int value) = 0;
  // Updates every view with the hint.
  virtual void UpdateAllViews(int hint) = 0;
  // Closes the splash window if it is still up.
  virtual void CloseSplash() = 0;
};

// The hint of a view refresh after a new document or a load.
inline constexpr int kRefreshViewsHint = 1227;
// Main-frame tab messages and views.
inline constexpr int kTabActivate = 1;
inline constexpr int kTabDisable = 3;
inline constexpr int kViewDatabase = 4;
inline constexpr int kViewGroups = 5;
inline constexpr int kViewKnockout = 6;
inline constexpr int kViewTopX = 7;

// ---- The pending view command ----

// A command the document hands to its views: target flags (one bit per view; 2 the database
// pane), a kind, and lists of integers, texts and members. The command holds a reference on each
// of its members while it is pending.
class CCommand {
 public:
  int targetFlags = 0;
  int kind = 0;
  std::vector<int> integers;
  std::vector<std::string> strings;

  // Null is kept as an empty place.
  void AddMember(CMember* member) { members_.emplace_back(member); }
  // Null when the index is outside the member list (or the place is empty).
  CMember* GetMember(int index) const;
  int MemberCount() const { return static_cast<int>(members_.size()); }

 private:
  std::vector<CMemberRef> members_;
};

// ---- ELO parameters ----

// The ELO statistics' parameters the document keeps. The K-factor table is kept as its two
// texts (breakpoints and values); the rankings' table reads them.
struct CEloSettings {
  static constexpr double kMinKf = 50.0;
  static constexpr double kMaxKf = 1000.0;
  static constexpr const char* kDefaultBreakpoints = "4500, 8000";
  static constexpr const char* kDefaultValues = "160, 200, 240";
  static constexpr double kDefaultSigma = 750.0;
  static constexpr double kDefaultSecond = 0.5;

  bool enabled = false;
  std::string kfBreakpoints = kDefaultBreakpoints;
  std::string kfValues = kDefaultValues;
  double sigma = kDefaultSigma;
  double second = kDefaultSecond;
};

// ---- The document ----

class CQornDoc {
 public:
  // Reads the "Settings" preferences (writing LockLiveScorePrefs straight back) and creates the
  // work folders of the data folder. No database, no registry, empty meeting.
  explicit CQornDoc(CDocumentShell* shell = nullptr);
  // Writes the preferences back (LockLiveScorePrefs excepted).
  virtual ~CQornDoc();
  CQornDoc(const CQornDoc&) = delete;
  CQornDoc& operator=(const CQornDoc&) = delete;

  void SetShell(CDocumentShell* shell) { shell_ = shell; }
  CDocumentShell* GetShell() const { return shell_; }

  // ---- Framework operations ----

  // Empties the document: database, registry and meeting (ClearModel), then stirs the random
  // pool.
  virtual void DeleteContents();
  // A new document, from the new-document dialog (or its stored choice while the silent flag is
  // set). False when the person cancels the dialog.
  virtual bool OnNewDocument();
  // Reads a document file. The file is read into a new meeting, database and registry, which
  // replace the document's only when everything was read; a failure shows its message and leaves
  // the document (and the process-wide values the reading touched) as they were. True on success.
  // Only a regular file is opened (a folder, a FIFO, a socket or a device is refused at once,
  // kDocOpenFailedFormat naming it).
  virtual bool OnOpenDocument(const std::string& path);
  // The same on a file already opened (CFdFile::OpenRegularForReading), which becomes the
  // document's file path.
  bool ReadDocument(CFileObject& file, const std::string& path);
  // Saves to path atomically (AtomicFile: the name always holds a complete document; a symbolic
  // link is saved through). With SaveBackupFile on, the previous file becomes its backup, the name
  // with its extension replaced by ".bak" (BackupPathFor), as the new one takes the name. A
  // failure says why and leaves the previous file and the modified state as they were. True on
  // success.
  virtual bool OnSaveDocument(const std::string& path);
  // Writes (storing) or reads the document on an open file: the save or load procedure of the
  // document file. Without a file: "Errore interno !" and false. A load reports its own failures;
  // a failed write is only returned (OnSaveDocument says why).
  bool Serialize(CFileObject* file, bool storing);

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  // Untrusted: a failure may have left the meeting half-changed since it was made, opened or last
  // saved under a name. The shell marks it (CDocController::ReportFailure) and clears it when the
  // meeting is made, opened or saved. "Salva" asks for a new name, and the commands that send or
  // publish the meeting ask the person first (the rule: document/untrusted_meeting.h).
  bool IsUntrusted() const { return untrusted_; }
  void SetUntrusted(bool untrusted) { untrusted_ = untrusted; }
  const std::string& GetPathName() const { return pathName_; }
  void SetPathName(const std::string& path) { pathName_ = path; }

  // ---- Document file ----

  // The header of a file being written: tag, versions, the payload-length placeholder (its
  // position is remembered), the password flag, 64 fresh random bytes and the check digest;
  // then the key of the body. 1, or 0 when a write fails.
  int WriteHeader(CMyFile& stream);
  // Reads and checks a header; on 1 the stream is keyed (or, for an old file, set to the plain
  // payload) and *info holds what was read, the typed password included. Sets LoadedFileVersion.
  // Asks the newer-format question and the password through the prompter. 1 or kDocBadFormat ..
  // kDocUnfinishedSave. The document itself is not changed.
  int ReadHeader(CMyFile& stream, CDocumentHeaderInfo* info);
  // The body of the open document. Raises CDocumentAbort on any failure (after "Archivio
  // corrotto" when there is no clubs registry).
  void WriteBody(CMyFile& stream);
  // Asks for the password of a protected file (up to three times): true when the typed text
  // matches; it is then in *password.
  bool PromptPassword(const unsigned char random[64], const unsigned char digest[20],
                      std::string* password);
  // True when SHA-1 of the 64 random bytes and the typed text equals the stored digest.
  static bool CheckPassword(const unsigned char random[64], const unsigned char digest[20],
                            std::string_view typed);
  // Writes the current document to path (atomically): 1, or 0 when it could not be written. No
  // backup, no stirring, the modified state untouched.
  int SaveCopyToFile(const std::string& path);

  // ---- Merge framing (auxiliary document data) ----

  // Reads a document file into data: 1, or a negative code after its message. The document's
  // password, ActiveRegionIndex, LoadedFileVersion and the other process-wide values the reading
  // touches are kept as they were.
  int LoadAuxDocument(CFileObject& file, CAuxDocumentData& data);
  // Writes data as a document file with the document's password: 1, or 0 when it could not be
  // written (the file is then incomplete).
  int WriteAuxDocument(CFileObject& file, CAuxDocumentData& data);
  // The body twins; both raise CDocumentAbort on any failure.
  void ReadAuxBody(CMyFile& stream, CAuxDocumentData& data, int32_t fileVersion);
  void WriteAuxBody(CMyFile& stream, CAuxDocumentData& data);
  // Unless keepNotes, clears the note marks of the data's database players; applies
  // NameDecoration to the data's meeting.
  void AfterAuxLoad(bool keepNotes, CAuxDocumentData& data);

  // ---- Model ----

  CBigStorage& Storage() { return *root_; }
  const CBigStorage& Storage() const { return *root_; }
  CManifestazione& Meeting() { return root_->Meeting(); }
  const CManifestazione& Meeting() const { return root_->Meeting(); }
  // The player database and the club registry. While the start-up's reading runs on its worker,
  // they wait for it to end and take its database first (the views that only show them ask
  // IsReadingDatabase, so as not to wait).
  CDataBase* GetDatabase() const {
    if (reading_) CompleteDatabaseRead();
    return database_.get();
  }
  CSocieta* GetClubs() const {
    if (reading_) CompleteDatabaseRead();
    return clubs_.get();
  }

  // ---- The player database read on a worker ----

  // The next new document made with the distributed database reads it on a worker thread, so
  // that the main window can show meanwhile: the document starts with an empty database.
  // finished is called on the worker once the reading has ended; the shell then calls
  // FinishDatabaseRead on the main thread.
  void ReadNextDatabaseInBackground(std::function<void()> finished);
  // A reading on the worker is under way: the document's database is still the empty one.
  bool IsReadingDatabase() const { return reading_ != nullptr; }
  // Waits at most `most` for the reading on the worker to end; true when it has ended (the shell
  // may then call FinishDatabaseRead at once), false when it runs on or there is none.
  bool WaitForDatabaseRead(std::chrono::milliseconds most) const;
  // On the main thread, once the worker has said it finished: the read database takes the
  // empty one's place (as LoadPlayerDatabase would have put it) and the views are refreshed.
  // 1 the database was read; 0 it could not be (the document keeps an empty database for region
  // 0, and GetUnreportedDatabaseFailure tells why); -1 nothing was left to finish (the reading
  // was dropped because the database was replaced meanwhile).
  int FinishDatabaseRead();
  // The state of the database (which 0) and the registry (1): 0 none, 1 loaded, 2 changed.
  int GetDatabaseState(int which) const;
  // A state of 1 (loaded) becomes 2 (changed); other states stay.
  void MarkDatabaseChanged(int which);

  // Loads a database file (path, or the program's "data\ldatabase.tdb" when empty) into a new
  // database and registry for region, which replace the document's: 1. 0 when it cannot be read:
  // nothing replaced, ActiveRegionIndex as it was. regionFromFile: the file's region becomes the
  // active one.
  int LoadPlayerDatabase(const std::string& path, int region, bool regionFromFile);
  // The database file's reading result of the last LoadPlayerDatabase (CDBCompiler::Read's code;
  // 0 when memory ran out, 1 read).
  int GetDatabaseReadCode() const { return databaseReadCode_; }
  // The reading code of the database that the last silent new document (the first, made at
  // start-up before any window shows) could not load and did not report; 1 when there is none.
  // The shell reports it with ReportDatabaseLoadFailure once it can.
  int GetUnreportedDatabaseFailure() const { return unreportedDatabaseFailure_; }
  // "Errore nel caricamento del database interno. Ne verrà impiegato uno vuoto." with its hint;
  // the splash is closed first, and the log keeps the file and the reading code.
  void ReportDatabaseLoadFailure();
  // Waits for the worker's reading and puts its database in place (the views are refreshed by
  // FinishDatabaseRead). The document looks the same from outside: its database is the one read.
  void CompleteDatabaseRead() const { const_cast<CQornDoc*>(this)->TakeDatabaseRead(); }
  void TakeDatabaseRead();
  // The document's database is being replaced: a reading under way is waited for and dropped.
  void DropDatabaseRead();
  // The age of the first database loaded, from its file's time stamp.
  void NoteFirstDatabaseDate(const CDBCompiler& compiler);
  // Drops the database and the registry and makes empty ones for ActiveRegionIndex.
  void CreateEmptyDatabase();
  // Drops the database and the registry (none afterwards).
  void DestroyDatabase();
  // Drops the database and the registry and resets the meeting.
  void ClearModel();
  void ClearMeetingData() { ClearModel(); }
  // With both a database and a registry: the players take their clubs' names, the clubs' players
  // are counted and their regions checked.
  void LinkDatabaseToClubs();
  // After a load: unless keepNotes, clears the database players' note marks; applies
  // NameDecoration to the meeting.
  void AfterLoad(bool keepNotes);

  // ---- Password and settings ----

  // The document password (empty: none). Never logged or shown.
  const std::string& GetPassword() const { return password_; }
  void SetPassword(const std::string& password) { password_ = password; }

  bool GetSaveBackupFile() const { return saveBackupFile_; }
  void SetSaveBackupFile(bool on) { saveBackupFile_ = on; }
  bool GetAutoQuickRef() const { return autoQuickRef_; }
  void SetAutoQuickRef(bool on) { autoQuickRef_ = on; }
  bool GetAutoAnticipation() const { return autoAnticipation_; }
  void SetAutoAnticipation(bool on) { autoAnticipation_ = on; }

  CEloSettings& Elo() { return elo_; }
  const CEloSettings& Elo() const { return elo_; }
  // Reads the ELO settings of the profile section "Extra_Settings" (EloStatisticsEnabled,
  // EloSigma, EloKf), writing the current value of each one that is missing. Throws a standard
  // exception (its text shown by the caller) when a stored value cannot be used; the settings
  // are then as they were.
  void LoadEloSettings();

  // ---- Services ----

  // The current competition of the meeting, or null.
  CGara* GetSelectedGara() const;
  // Whether the draw of a competition (null: the selected one) can be created.
  bool CanCreateDraw(const CGara* gara = nullptr) const;
  // The registry's kind; -1 without a registry.
  int GetRegistryKind() const;
  // "Regione/Provincia" for kind 1, "Nazione" for kind 2, "UnkField" otherwise.
  const char* GetRegionFieldLabel() const;
  // The registry's name of the club; "N.D. #<id>" without a registry.
  std::string GetClubName(int clubId) const;
  // "tmp" for 1, "log" for 2, "updates" for 3, "." otherwise.
  static const char* GetFolderName(int kind);
  // The data folder joined with the kind's folder and the file name.
  static std::string GetDataPath(int kind, const std::string& fileName);
  // The data folder joined with name (stored form, backslashes allowed), or the folder itself.
  static std::string GetDataFolderPath(const std::string& name = {});
  // Where a new document's database is read: the data folder's "data\ldatabase.tdb" when it
  // exists, else the copy that ships with the program.
  static std::string DefaultDatabasePath();
  // Creates the kind's folder (GetFolderName) in the data folder, that one folder only: 1 created
  // (and logged), 2 it was there already, 0 it could not be made.
  static int CreateWorkFolder(int kind);
  // Creates "tmp", "log" and "updates" in the data folder: 1, or minus the number that failed.
  static int CreateWorkFolders();
  // The first call of the document posts the initial tab state to the main frame; every call
  // updates the views with kRefreshViewsHint.
  void RefreshViews();
  bool IsRefreshing() const { return refreshing_; }
  // Posts a tab message through the shell; false without one.
  bool PostToMainFrame(int code, int value);
  void CloseSplashOnError();
  // Mixes the time, the performance counter and the profile's "Stir" value into the random
  // generator and stores the new "Stir" value.
  static void StirRandomPool();

  // The pending view command.
  CCommand* NewCommand();
  CCommand* GetCommand() const { return command_.get(); }
  void DeleteCommand() { command_.reset(); }

  // The file position of the payload-length field of the file being written (-1: none).
  int64_t GetLengthFieldPosition() const { return lengthFieldPos_; }

 private:
  using BodyWriter = std::function<void(CMyFile&)>;
  // Writes the whole file (header, body, trailer, payload length) on file, the body through
  // writeBody; *crc receives the body's CRC-32. False on any failure; writeError_ then holds the
  // reason, unless writeMessageShown_ tells that the body writer has shown its own message.
  bool WriteFile(CFileObject& file, const BodyWriter& writeBody, uint32_t* crc);
  // The steps shared by the document's and the merge's body readers.
  void ReadBodyInto(CMyFile& stream, int32_t fileVersion, CBigStorage& root,
                    std::unique_ptr<CDataBase>& database, std::unique_ptr<CSocieta>& clubs);
  void WriteBodyFrom(CMyFile& stream, const CBigStorage& root, const CDataBase* database,
                     const CSocieta* clubs, const std::set<const CGara*>* selection);
  bool LoadFromFile(CFileObject& file);
  // Writes the document to path atomically; with makeBackup the previous file becomes its
  // backup (AtomicFile::BackupPath). report: a failure says why through the prompter.
  bool SaveAtomically(const std::string& path, bool makeBackup, bool stir, bool report);
  void ReadSettings();
  void WriteSettings();

  CDocumentShell* shell_ = nullptr;
  int64_t lengthFieldPos_ = -1;
  CEloSettings elo_;
  std::unique_ptr<CBigStorage> root_;
  std::unique_ptr<CDataBase> database_;
  std::unique_ptr<CSocieta> clubs_;
  std::function<void()> readNextInBackground_;
  std::unique_ptr<CDatabaseReading> reading_;
  int readingResult_ = -1;  // of a reading put in place and not yet finished; -1 none
  int databaseState_ = 0;
  int clubsState_ = 0;
  std::string password_;
  std::unique_ptr<CCommand> command_;
  bool saveBackupFile_ = true;
  bool autoQuickRef_ = true;
  bool autoAnticipation_ = true;
  bool firstDatabase_ = true;
  int databaseReadCode_ = 0;
  int unreportedDatabaseFailure_ = 1;
  bool refreshing_ = false;
  bool viewsRefreshed_ = false;
  bool modified_ = false;
  bool untrusted_ = false;
  std::string pathName_;
  std::string writeError_;
  bool writeMessageShown_ = false;
};

}  // namespace qorn
