#include "shell/doc_controller.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/my_file.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "shell/new_document_rules.h"

namespace qorn {

namespace {

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CDocController::CDocController(CFrameLink* frame) : frame_(frame) {
  recent_.Load();
  doc_ = std::make_unique<CQornDoc>(this);
  previousProposer_ = SetSaveNameProposer([this] { return ProposedFileStem(); });
}

CDocController::~CDocController() {
  SetSaveNameProposer(std::move(previousProposer_));
  // The document writes its preferences back; it asks nothing of the shell any more.
  doc_->SetShell(nullptr);
  doc_.reset();
}

// ---------------------------------------------------------------------------------------------
// File commands

bool CDocController::StartDocument(const std::string& path) {
  if (!path.empty()) return OpenFile(path) == 1;
  if (!NewDocument()) return false;
  // The first document is made without a word; a player database it could not read is told all
  // the same, or the person would only see an empty list.
  if (doc_->GetUnreportedDatabaseFailure() != 1) doc_->ReportDatabaseLoadFailure();
  return true;
}

int CDocController::FinishDatabaseRead() {
  const int result = ListReadDatabase();
  ReportDatabaseRead(result);
  return result;
}

int CDocController::ListReadDatabase() { return doc_->FinishDatabaseRead(); }

void CDocController::ReportDatabaseRead(int result) {
  if (result == 0 && doc_->GetUnreportedDatabaseFailure() != 1) doc_->ReportDatabaseLoadFailure();
}

bool CDocController::NewDocument() {
  if (!SaveModified()) return false;
  if (!doc_->OnNewDocument()) return false;
  doc_->SetUntrusted(false);
  NotifyDocumentChanged();
  return true;
}

bool CDocController::Open() {
  std::string current = doc_->GetPathName();
  std::optional<std::string> path =
      AskOpenFile(kDocumentFilter, kDocumentExtension, FolderOf(current));
  if (!path || path->empty()) return false;
  return OpenFile(*path) == 1;
}

bool CDocController::OpenPath(const std::string& path) { return OpenFile(path) == 1; }

int CDocController::OpenFile(const std::string& given) {
  if (given.empty()) return -1;
  // One name per file, whatever spelling it was given with.
  const std::string path = RealPath(given);
  // Only a regular file is read, and opening one never waits (a FIFO would hold the program until
  // someone wrote to it): the file is opened first, so that a name that cannot be opened is told,
  // with the name as it was given, before the person is asked anything.
  CFdFile file;
  std::string reason;
  if (!file.OpenRegularForReading(path, &reason)) {
    CloseSplash();
    ShowMessage(StringFormat(kDocOpenFailedFormat, given.c_str(), reason.c_str()),
                MessageKind::Error);
    return -1;
  }
  if (IsOpenDocument(path)) {
    // The document of that file is open already: as it is, unless it holds changes or a failure
    // may have left it half-changed; then the way back to the file is to drop them and read it
    // again, once the person has said so.
    if (!doc_->IsModified() && !doc_->IsUntrusted()) return 1;
    if (ShowMessage(StringFormat(kReloadDocumentFormat, GetTitle().c_str()), MessageKind::Question,
                    MessageButtons::YesNo, 1) != Answer::Yes)
      return 0;
  } else if (!SaveModified()) {
    return 0;
  }
  if (!doc_->ReadDocument(file, path)) {
    // The document said why; the current meeting is still the open one.
    NotifyDocumentChanged();
    return -1;
  }
  doc_->SetUntrusted(false);
  AddRecent(path);
  NotifyDocumentChanged();
  return 1;
}

bool CDocController::OpenRecent(int index) {
  std::string path = recent_.Get(index);
  if (path.empty()) return false;
  int result = OpenFile(path);
  if (result < 0 && recent_.Remove(index)) {
    recent_.Save();
    if (frame_ != nullptr) frame_->RecentFilesChanged();
  }
  return result == 1;
}

bool CDocController::Save() {
  const std::string path = doc_->GetPathName();
  if (path.empty() || doc_->IsUntrusted()) return SaveAs();
  return SaveTo(path);
}

bool CDocController::SaveAs() {
  const std::string current = doc_->GetPathName();
  std::optional<std::string> path =
      AskSaveFile({.filter = kDocumentFilter,
                   .defaultExtension = kDocumentExtension,
                   .initialFolder = FolderOf(current),
                   .initialName = doc_->IsUntrusted() ? RecoveryName() : ProposedDocumentName()});
  if (!path || path->empty()) return false;
  return SaveTo(*path);
}

bool CDocController::SaveTo(const std::string& given) {
  if (given.empty()) return false;
  const std::string path = RealPath(given);
  // A failure has been reported by the document, which kept the old file.
  if (!doc_->OnSaveDocument(path)) return false;
  doc_->SetUntrusted(false);
  AddRecent(path);
  NotifyDocumentChanged();
  return true;
}

bool CDocController::IsOpenDocument(const std::string& path) const {
  const std::string& current = doc_->GetPathName();
  return !path.empty() && !current.empty() && RealPath(path) == RealPath(current);
}

bool CDocController::SaveModified() {
  if (!doc_->IsModified()) return true;
  Answer answer = ShowMessage(StringFormat(kSaveChangesFormat, GetTitle().c_str()),
                              MessageKind::Question, MessageButtons::YesNoCancel);
  switch (answer) {
    case Answer::Yes:
      return Save();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

bool CDocController::ShowHistory() {
  std::string folder = InstallFolder();
  if (MachineProfile().GetInt("Settings", "DevelopMachine", -1) > 0) {
    folder = JoinNative(folder, "..");
  }
  const std::string path = JoinNative(folder, kHistoryFileName);
  if (IsRegularFile(path) && ShellOpen(path)) return true;
  ShowMessage(StringFormat(kHistoryNotFoundFormat, path.c_str()));
  return false;
}

void CDocController::ReportFailure(const std::string& text, bool meetingMayHaveChanged) {
  if (meetingMayHaveChanged) {
    doc_->SetUntrusted(true);
    SetModified(true);
    // The views drop what they hold of the meeting as it was and show it as it is.
    try {
      UpdateAllViews(kRefreshViewsHint);
    } catch (...) {
      LogMessageAlways("views not refreshed after a failed command");
    }
  }
  ShowMessage(text, MessageKind::Error);
}

std::string CDocController::RecoveryName() const {
  std::string name = ProposedDocumentName();
  const std::string extension = std::string(".") + kDocumentExtension;
  if (name.size() > extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
    name.resize(name.size() - extension.size());
  return name + kRecoverySuffix + extension;
}

std::string CDocController::SaveRecoveryCopy() {
  const std::string own = FolderOf(doc_->GetPathName());
  std::string stem = RecoveryName();
  stem.resize(stem.size() - 1 - std::char_traits<char>::length(kDocumentExtension));
  for (const std::string& folder : {own, CQornDoc::GetDataFolderPath()}) {
    if (folder.empty()) continue;
    for (int n = 1; n <= 100; ++n) {
      const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
      const std::string path = JoinNative(folder, name + "." + kDocumentExtension);
      std::error_code ec;
      if (std::filesystem::exists(path, ec) || ec) continue;
      if (doc_->SaveCopyToFile(path) == 1) return path;
      break;
    }
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// State

void CDocController::SetModified(bool modified) {
  doc_->SetModifiedFlag(modified);
  ShowModifiedState();
}

void CDocController::ShowModifiedState() {
  if (doc_->IsModified() != shownModified_) NotifyDocumentChanged();
}

std::string CDocController::GetTitle() const {
  const std::string& path = doc_->GetPathName();
  if (path.empty()) return kUntitledName;
  return FileNameOf(path);
}

std::string CDocController::ProposedDocumentName() const {
  const std::string& path = doc_->GetPathName();
  if (!path.empty()) return FileNameOf(path);
  // A document never saved: the meeting's name (without folder separators), else "Senza nome".
  std::string name = TrimString(doc_->Meeting().GetName());
  for (char& c : name)
    if (c == '/' || c == '\\') c = '-';
  return (name.empty() ? std::string(kUntitledName) : name) + "." + kDocumentExtension;
}

std::string CDocController::ProposedFileStem() const {
  std::string name = TrimString(doc_->Meeting().GetName());
  if (!name.empty()) return name;
  const std::string& path = doc_->GetPathName();
  return path.empty() ? std::string() : std::filesystem::path(path).stem().string();
}

std::string CDocController::GetFrameTitle() const { return GetTitle() + " - " + kProgramTitle; }

CCommand* CDocController::SendViewCommand(int targetFlags, int kind, CMember* member) {
  CCommand* command = doc_->NewCommand();
  if (command == nullptr) return nullptr;
  command->targetFlags = targetFlags;
  command->kind = kind;
  if (member != nullptr) command->AddMember(member);
  UpdateAllViews(kCommandHint);
  return command;
}

void CDocController::NotifyDocumentChanged() {
  shownModified_ = doc_->IsModified();
  if (frame_ != nullptr) frame_->DocumentChanged(GetFrameTitle());
}

void CDocController::AddRecent(const std::string& path) {
  recent_.Add(path);
  recent_.Save();
  if (frame_ != nullptr) frame_->RecentFilesChanged();
}

// ---------------------------------------------------------------------------------------------
// What the document asks of the shell

NewDocumentChoice CDocController::StoredNewDocumentChoice() {
  CNewDocumentRules rules;
  rules.LoadDefaults();
  return rules.Choice();
}

std::optional<NewDocumentChoice> CDocController::AskNewDocument() {
  CNewDocumentRules rules;
  rules.LoadDefaults();
  // Without a window there is nobody to ask: the stored choice.
  if (frame_ == nullptr) return rules.Choice();
  if (!frame_->RunNewDocumentDialog(rules)) return std::nullopt;
  rules.SaveDefaults();
  return rules.Choice();
}

bool CDocController::PostToMainFrame(int code, int value) {
  return frame_ != nullptr && frame_->PostTabMessage(code, value);
}

void CDocController::UpdateAllViews(int hint) {
  if (doc_) views_.UpdateAll(*doc_, hint);
}

void CDocController::CloseSplash() {
  if (splashCloser_) splashCloser_();
}

}  // namespace qorn
