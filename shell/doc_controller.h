// The document controller: it owns the document, implements what the document asks of the shell
// (CDocumentShell) and carries out the file commands: New (with the new-document dialog), Open,
// Save, Save as, the recent files and the question whether to save changes before the document
// is replaced or the program ends. It talks to the main window through CFrameLink, so that it runs
// and is tested without windows (a fake frame and the scripted prompter).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "document/qorn_doc.h"
#include "platform/prompter.h"
#include "shell/doc_view.h"
#include "shell/recent_files.h"

namespace qorn {

class CNewDocumentRules;

// What the controller needs of the main window.
class CFrameLink {
 public:
  virtual ~CFrameLink() = default;
  // Posts a tab message (codes of shell/tab_protocol.h); it acts once the current command has
  // returned. False when it could not be posted.
  virtual bool PostTabMessage(int code, int value) = 0;
  // Runs the new-document dialog over rules (their defaults already loaded): true on
  // "Conferma" (the controller then saves the defaults), false on "Annulla".
  virtual bool RunNewDocumentDialog(CNewDocumentRules& rules) = 0;
  // The document's name, path or modified state changed: the title is the frame's new title.
  virtual void DocumentChanged(const std::string& title) { (void)title; }
  // The recent files changed.
  virtual void RecentFilesChanged() {}
};

// The program's name in titles.
inline constexpr const char* kProgramTitle = "Quorvane";
// The name of a document without a file.
inline constexpr const char* kUntitledName = "Senza nome";
// The filter and extension of the document's file dialogs.
inline constexpr const char* kDocumentFilter =
    "File Manifestazione (*.man)|*.man|Tutti i file (*.*)|*.*||";
inline constexpr const char* kDocumentExtension = "man";
// The question before a modified document is replaced or closed (the document's name).
inline constexpr const char* kSaveChangesFormat = "Salvare le modifiche apportate a %s?";
// The question when the file of the open document is opened while the document holds changes
// (or is untrusted): whether to drop them and read the file again (the document's name).
inline constexpr const char* kReloadDocumentFormat =
    "Il file %s e' gia' aperto. Abbandonare le modifiche apportate e rileggere il file?";
// "Cronistoria del programma".
inline constexpr const char* kHistoryFileName = "history.txt";
inline constexpr const char* kHistoryNotFoundFormat = "File: \"%s\" non trovato";
// What the name of a meeting saved after a failure ends with, before the extension.
inline constexpr const char* kRecoverySuffix = "-recuperato";

class CDocController : public CDocumentShell {
 public:
  // Makes the document (which reads the preferences). frame may be null (no windows).
  explicit CDocController(CFrameLink* frame = nullptr);
  ~CDocController() override;
  CDocController(const CDocController&) = delete;
  CDocController& operator=(const CDocController&) = delete;

  CQornDoc& Doc() { return *doc_; }
  const CQornDoc& Doc() const { return *doc_; }
  CFrameLink* GetFrame() const { return frame_; }
  void SetFrame(CFrameLink* frame) { frame_ = frame; }
  CViewList& Views() { return views_; }
  CRecentFiles& Recent() { return recent_; }
  const CRecentFiles& Recent() const { return recent_; }
  // What closes the splash window (set by the application while a splash is up).
  void SetSplashCloser(std::function<void()> closer) { splashCloser_ = std::move(closer); }

  // ---- File commands; each returns true when it was carried out ----

  // The first document of the program: the file named on the command line, or else a new
  // document (made from the stored choices of the new-document dialog, nothing asked; a player
  // database that cannot be read is reported, the splash closed first).
  bool StartDocument(const std::string& path);
  // Once the worker reading the first document's player database has finished (the document's
  // FinishDatabaseRead): the views show the database, and a database that could not be read is
  // reported. The document's result (1, 0 or -1).
  int FinishDatabaseRead();
  // The same in two steps, so that the views can list the database before the main window shows
  // and a failure be told once it shows: the views show the database (the document's result),
  // then a database that could not be read is reported.
  int ListReadDatabase();
  void ReportDatabaseRead(int result);

  // "Nuovo": asks whether to save changes, then makes a new document (dialog included). The
  // first document of the program, made while the silent flag is set, asks nothing.
  bool NewDocument();
  // "Apri...": asks whether to save changes, then for the file, then opens it.
  bool Open();
  // Opens path after asking whether to save changes. The file of the open document (the same
  // real path, whatever the spelling) is read again only when the document holds changes or is
  // untrusted and the person answers Yes to kReloadDocumentFormat ("No", the default, keeps
  // everything as it is); unmodified and trusted, it stays as it is, nothing asked or read. A file
  // that cannot be read leaves the current document as it was; the document has said why.
  bool OpenPath(const std::string& path);
  // Opens recent file index; one that cannot be opened leaves the list.
  bool OpenRecent(int index);
  // "Salva": to the document's file, or as "Salva con nome..." without one or while the meeting
  // is untrusted. A failed save has said why and left the old file and the modified state as they
  // were.
  bool Save();
  // "Salva con nome...": asks for the file, then saves to it. An untrusted meeting proposes its
  // recovery name.
  bool SaveAs();
  // Saves to path (no question); its real path becomes the document's and a recent file.
  bool SaveTo(const std::string& path);
  // The question whether to save a modified document: Yes saves (a failed save answers false),
  // No goes on, Cancel answers false. True at once for an unmodified document.
  bool SaveModified();
  // True when path names the file of the open document (real paths compared).
  bool IsOpenDocument(const std::string& path) const;
  // Before the program ends: SaveModified, then the close check, when one is set.
  bool CanClose() { return SaveModified() && (!closeCheck_ || closeCheck_()); }
  // What else must agree before the program ends, once the person has answered for the changes
  // (the application's: the documents later launches handed over, CHandOverReceiver::BeginClosing).
  void SetCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }

  // A command (or another handler of the program's events) ended with an exception: the person
  // reads text (an error). A meeting the failure may have left half-changed becomes untrusted:
  // marked modified, the views shown it again, and saved only under a new name ("Salva" asks for
  // one, proposing RecoveryName) until it has been; the file it came from stays as it was.
  void ReportFailure(const std::string& text, bool meetingMayHaveChanged);
  // The document's untrusted state (CQornDoc::IsUntrusted), which a new document, an open and a
  // save end.
  bool IsUntrusted() const { return doc_->IsUntrusted(); }
  // "<name>-recuperato.man", the name an untrusted meeting is proposed to be saved under.
  std::string RecoveryName() const;
  // The meeting written, as it is, to a new file beside its own (or in the data folder for a
  // document without a file), named RecoveryName or "<name>-recuperato-<n>.man" when that
  // exists; the document stays the one it was. The path, empty when nothing could be written.
  // What the program does when it must end with the meeting unsaved.
  std::string SaveRecoveryCopy();

  // "Cronistoria del programma": opens "history.txt" of the installation folder (one folder up
  // on a development machine) with its default application; "File: \"%s\" non trovato" when
  // that fails.
  bool ShowHistory();

  // Marks the document modified (or not) and tells the frame when the state changed.
  void SetModified(bool modified = true);
  // Tells the frame when the document's modified flag is not what its title last showed (a
  // command that marked the document itself).
  void ShowModifiedState();
  // The document's name: the file name, or "Senza nome".
  std::string GetTitle() const;
  // The name "Salva con nome" proposes: the document's file name, else the meeting's name.
  std::string ProposedDocumentName() const;
  // The name (without extension) that a save dialog given none proposes: the meeting's name,
  // else the document file's name, else none.
  std::string ProposedFileStem() const;
  // The frame's title: "<name> - Quorvane".
  std::string GetFrameTitle() const;

  // Hands a command to the views: a fresh pending command (the document's) with the targets
  // and the kind, then every view is updated with kCommandHint. Null when none could be made.
  CCommand* SendViewCommand(int targetFlags, int kind, CMember* member = nullptr);

  // ---- CDocumentShell ----
  NewDocumentChoice StoredNewDocumentChoice() override;
  std::optional<NewDocumentChoice> AskNewDocument() override;
  bool PostToMainFrame(int code, int value) override;
  void UpdateAllViews(int hint) override;
  void CloseSplash() override;

 private:
  // 1 opened (or open already and kept), 0 the person cancelled, -1 the file could not be read.
  int OpenFile(const std::string& path);
  void NotifyDocumentChanged();
  void AddRecent(const std::string& path);

  CFrameLink* frame_;
  CViewList views_;
  CRecentFiles recent_;
  std::function<void()> splashCloser_;
  std::function<bool()> closeCheck_;
  SaveNameProposer previousProposer_;
  std::unique_ptr<CQornDoc> doc_;
  // The document's modified flag as the frame's title last showed it.
  bool shownModified_ = false;
};

}  // namespace qorn
