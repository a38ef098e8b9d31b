/*
 * Carries out the publication commands of a meeting document: flagging competitions, uploading or
 * saving their publication file, timing the stream and exporting the meeting as HTML. Dialogs and
 * the upload come in as function objects, so the command logic can run without a window; the
 * factories here supply the modal versions. The upload and the save of flagged competitions both
 * refuse when none is flagged, then write through WriteStreamFile and treat a result of 0 or below
 * as failure. The upload works on a temporary file whose lifetime is tied to a
 * CPublicationTempFile object, while the HTML export passes the encoded tree through memory.
 */
#include "publish/ui/publish_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "document/document_settings.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/logger.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/results_upload.h"
#include "network/ui/updater_dlg.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/system_error_text.h"
#include "publish/publication_rules.h"
#include "publish/stream_server.h"
#include "publish/ui/publication_dlg.h"
#include "publish/ui/upload_mode_dlg.h"
#include "stream/publication_file.h"
#include "stream/stream_obj.h"
#include "stream/stream_types.h"

namespace qorn {

namespace {

void Tell(const std::string& text) { ShowMessage(text, MessageKind::Plain, MessageButtons::Ok); }

// The folder and the name without extension of a chosen file.
void SplitChosenPath(const std::string& path, std::string& folder, std::string& baseName) {
  // Only the last extension goes: "/home/a/coppa.2.html" gives the folder "/home/a" and the name
  // "coppa.2".
  const std::filesystem::path p(path);
  folder = p.parent_path().string();
  baseName = p.stem().string();
}

}  // namespace

// ---- The temporary publication file ----

CPublicationTempFile::CPublicationTempFile(int folderKind) {
  // The folder has to exist first, because open creates the file but not a missing folder above
  // it.
  CQornDoc::CreateWorkFolder(folderKind);
  path_ = CQornDoc::GetDataPath(folderKind, kPublicationTempName);
  // The second attempt happens only after a file already there was unlinked. If the name exists
  // again by then, the loop ends with EEXIST in errorNumber_.
  for (int attempt = 0; attempt < 2 && !ready_; ++attempt) {
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      // The descriptor is closed at once: this step just claims the name, and the writer later
      // gets the path. From here on the destructor is responsible for the removal.
      ready_ = true;
    } else if (errno == EEXIST && attempt == 0) {
      // Left by an earlier run that did not end: the name itself goes (a link is not followed).
      ::unlink(path_.c_str());
    } else {
      errorNumber_ = errno;
      break;
    }
  }
}

// Removes the file only when this object created it; after a failed creation, whatever holds the
// name is left alone.
CPublicationTempFile::~CPublicationTempFile() {
  if (ready_) ::unlink(path_.c_str());
}

// ---- The commands ----

PublishGaraDialogRunner PublishGaraDialog(wxWindow* parent) {
  // Captures the plain window pointer, so the parent must still exist when the runner is called.
  // The dialog works directly on the caller's rules, which therefore hold the result after it
  // closes.
  return [parent](CPublishGaraRules& rules) {
    CPublishGaraDlg dialog(parent, rules);
    return dialog.ShowModal() == wxID_OK;
  };
}

// An empty runner counts as a cancel, and a cancel returns before the option, the setting or the
// modified flag is touched. After a confirmation the document is marked modified even if the
// choices equal the old ones.
bool OnSelectPublished(CQornDoc& doc, const PublishGaraDialogRunner& run) {
  CPublishGaraRules rules(&doc.Meeting().Gare(), GetPublishLogistics());
  if (!run || !run(rules)) return false;
  SetPublishLogistics(rules.publishLogistics);
  SetPublishLogisticsPreference(rules.publishLogistics);
  doc.SetModifiedFlag(true);
  return true;
}

UploadModeDialogRunner UploadModeDialog(wxWindow* parent) {
  return [parent](CServerUploadModeRules& rules) {
    CServerUploadModeDlg dialog(parent, rules);
    return dialog.ShowModal() == wxID_OK;
  };
}

UploadRunner UploadOnUpdater(wxWindow* parent) {
  return [parent](const CUploadFields& fields) {
    // The uploader is installed before the updater runs. The outcome is then filled from the
    // updater while that object still exists, since it ends with this call.
    InstallResultsUploader();
    CUpdater updater(parent);
    CUploadOutcome outcome;
    outcome.result = updater.RunForUpload(fields);
    outcome.code = updater.GetLastCode();
    outcome.text = updater.GetLastErrorText();
    outcome.logPath = updater.GetLogPath();
    return outcome;
  };
}

// Code 0 leads to the information box and anything else to the question about the log. With result
// 1 and code 0 the code stays 0; with result -4 and code 0 the message shows -4.
void ShowUploadOutcome(const CUploadOutcome& outcome) {
  int code = outcome.code;
  // A run that failed before the upload (settings, main reference) carries its own result.
  if (code == 0 && outcome.result != 1) code = outcome.result;
  const std::string text = outcome.text.empty() ? kUploadGenericErrorText : outcome.text;
  if (code == 0) {
    ShowMessage(text, MessageKind::Information, MessageButtons::Ok);
    return;
  }
  // The order of the conditions matters: the log is opened only after Yes, and the viewer message
  // appears only if that opening fails.
  if (ShowMessage(StringFormat(kUploadFailedFormat, text.c_str(), code), MessageKind::Question,
                  MessageButtons::YesNo) == Answer::Yes &&
      !ShellOpen(outcome.logPath)) {
    Tell(kUploadLogViewerFailed);
  }
}

void OnPublishToServer(CQornDoc& doc) {
  // Without an application object the parent is null, and the dialogs are then made without a
  // parent window.
  wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  OnPublishToServer(doc, UploadModeDialog(parent), UploadOnUpdater(parent));
}

void OnPublishToServer(CQornDoc& doc, const UploadModeDialogRunner& mode,
                       const UploadRunner& upload) {
  const CManifestazione& meeting = doc.Meeting();
  if ((GetLiveScoreOptions() & kLiveScoreOn) != 0) {
    Tell(kPublishLiveScoreRefusal);
    return;
  }
  if (meeting.Gare().CountPublished() == 0) {
    Tell(kPublishNothingFlagged);
    return;
  }
  CServerUploadModeRules rules = CServerUploadModeRules::FromSettings();
  if (!mode || !mode(rules)) return;
  // Made after the mode dialog, so a cancel leaves no file behind. It lives until the function
  // returns, so the upload must be finished with the file when its runner comes back.
  CPublicationTempFile temp(kPublicationTempForUpload);
  std::string error;
  PublicationFileFailure failure;
  // Starts as the open error, so a temporary file that could not be created takes the same
  // reporting path as a failure of the writer.
  int result = kPubWriteOpenError;
  if (temp.Ready()) {
    result = meeting.WriteStreamFile(temp.Path(), false, error, false, &failure);
  } else {
    error = "cannot open file for writing";
    failure.errorNumber = temp.ErrorNumber();
  }
  if (result <= 0) {
    // The file itself failed: the system's reason, in Italian.
    if ((result == kPubWriteOpenError || result == kPubWriteWriteError) && failure.errorNumber != 0)
      error = SystemErrorText(failure.errorNumber);
    Tell(StringFormat(kUploadTempErrorFormat, result, error.c_str(), temp.Path().c_str()));
    return;
  }
  CUploadFields fields;
  fields.filePath = temp.Path();
  // Tests for the publication choice alone, so any other value is sent as a test.
  fields.testOnly = rules.choice == CServerUploadModeRules::kPublish ? 0 : 1;
  fields.meetingCode = meeting.GetMeetingId();
  fields.password = rules.password;
  if (upload) ShowUploadOutcome(upload(fields));
}

void OnSavePublicationFile(CQornDoc& doc) {
  const CManifestazione& meeting = doc.Meeting();
  if (meeting.Gare().CountPublished() == 0) {
    Tell(kPublishNothingFlagged);
    return;
  }
  const std::optional<std::string> path =
      AskSaveFile({.filter = kPublicationFileFilter, .defaultExtension = "bin"});
  if (!path) return;
  std::string error;
  PublicationFileFailure failure;
  // The first flag is false here, which limits the file to the flagged competitions;
  // OnWritePublicationFile passes true for the whole meeting.
  const int result = meeting.WriteStreamFile(*path, false, error, false, &failure);
  if (result <= 0) Tell(PublicationSaveFailedText(result, error, failure));
}

// Needs no check for flagged competitions, because every competition goes into this file whatever
// its flag says.
void OnWritePublicationFile(CQornDoc& doc) {
  const std::optional<std::string> path =
      AskSaveFile({.filter = kPublicationFileFilter, .defaultExtension = "bin"});
  if (!path) return;
  std::string error;
  PublicationFileFailure failure;
  const int result = doc.Meeting().WriteStreamFile(*path, true, error, false, &failure);
  if (result <= 0) Tell(PublicationSaveFailedText(result, error, failure));
}

// Open and write errors get a second line with the reason, taken from failure.text or, when that
// is empty, from error. Other codes, such as an encoding failure, keep the single line.
std::string PublicationSaveFailedText(int result, const std::string& error,
                                      const PublicationFileFailure& failure) {
  std::string text = StringFormat(kPublicationSaveErrorFormat, result, error.c_str());
  // The file itself failed: why, in Italian, on a line of its own.
  if (result == kPubWriteOpenError || result == kPubWriteWriteError)
    text +=
        "\n" + SaveFailedReason(failure.errorNumber, failure.text.empty() ? error : failure.text);
  return text;
}

int OnTestStreamTiming(CQornDoc& doc) {
  BusyCursor busy;
  const uint32_t start = TickCount();
  const StreamHeader context{kStreamVersionCurrent, 0};
  for (int round = 0; round < kStreamTimingRounds; ++round) {
    // The try block covers one round, so the round index at a failure equals the rounds completed:
    // a failure in the third round returns 2.
    try {
      std::unique_ptr<CStreamManifestazione> root = doc.Meeting().BuildStream(false);
      if (!root) {
        Tell(kStreamNotBuiltText);
        return round;
      }
      root->Refresh(&context);
      std::vector<uint8_t> payload;
      std::string error;
      SerializeAndCompressBranch(root.get(), payload, error);
    } catch (const CStreamException& e) {
      Tell(StringFormat(kStreamInternalErrorFormat, e.GetMessage().c_str()));
      return round;
    } catch (...) {
      ShowMessage(kStreamUnknownErrorText, MessageKind::Error);
      return round;
    }
  }
  // Ticks are taken as milliseconds: a difference of 2500 is shown as 2.50 seconds for all rounds
  // together.
  const double seconds = static_cast<double>(TickCount() - start) * 0.001;
  ShowMessage(StringFormat(kStreamTimingFormat, seconds), MessageKind::Information);
  return kStreamTimingRounds;
}

bool ExportMeetingSite(const CManifestazione& meeting, const std::string& chosen,
                       std::string* failure) {
  // Cleared first because the caller shows a message exactly when this text is not empty.
  failure->clear();
  bool rendered = false;
  CLogger quiet;  // the driver's log stays off here
  CStreamServer server(&quiet);
  {
    // The tree the publication file of every competition would give back, made without the
    // file: the same bytes the file holds before compression, read back as the reader reads
    // them, so that the site is the one the file gives, without the deflate, the digest and the
    // file's writing, reading and removal.
    std::vector<uint8_t> bytes;
    std::string error;
    const int result = EncodePublicationTree(
        [&meeting]() -> std::unique_ptr<CStreamObj> { return meeting.BuildStream(true); }, bytes,
        error);
    if (result <= 0) {
      *failure = StringFormat(kLocalTempErrorFormat, result, error.c_str());
      return false;
    }
    if (server.LoadTreeBytes(bytes) < 1) {
      *failure = kTempReadError;
      return false;
    }
  }
  std::string folder;
  std::string baseName;
  SplitChosenPath(chosen, folder, baseName);
  try {
    BusyCursor busy;
    // A result below 1 returns false with no text, so the caller stays silent. If rendering
    // throws, the assignment never happens and rendered keeps its false.
    rendered = server.RenderSite(folder, baseName, -1, -1) >= 1;
  } catch (const std::exception& e) {
    *failure = StringFormat("StdException: %s", e.what());
  } catch (...) {
    *failure = "Unknown exception\n";
  }
  return rendered;
}

void OnExportMeetingHtml(CQornDoc& doc) {
  const CManifestazione& meeting = doc.Meeting();
  int open = 0;
  for (const CGara* gara : meeting.Gare().GetAll()) {
    if (gara != nullptr && !gara->IsConcluded()) ++open;
  }
  if (open > 0) {
    // The three arguments keep the Italian in agreement with the number: 1 gives "Vi e' ancora 1
    // gara", 3 gives "Vi sono ancora 3 gare".
    const std::string question = StringFormat(kUnfinishedQuestionFormat, open == 1 ? "e'" : "sono",
                                              open, open == 1 ? 'a' : 'e');
    if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
      return;
    }
  }
  const std::optional<std::string> chosen =
      AskSaveFile({.filter = kMeetingHtmlFilter, .defaultExtension = "html"});
  if (!chosen) return;

  std::string failure;
  const bool rendered = ExportMeetingSite(meeting, *chosen, &failure);
  if (!failure.empty()) Tell(failure);
  if (rendered && ShowMessage(kHtmlBrowserQuestion, MessageKind::Question, MessageButtons::YesNo) ==
                      Answer::Yes) {
    std::string folder;
    std::string baseName;
    // Splits the path as ExportMeetingSite did and adds ".html", so the browser gets the page by
    // the name used for rendering even if another extension was typed.
    SplitChosenPath(*chosen, folder, baseName);
    ShellOpen((std::filesystem::path(folder) / (baseName + ".html")).string());
  }
}

}  // namespace qorn
