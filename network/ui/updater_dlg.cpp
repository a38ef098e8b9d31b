/*
 * Runs an update or upload on a worker thread behind a modal dialog and turns the run's callbacks
 * into bar, text and button changes. The window thread prepares the run and blocks in ShowModal,
 * while Run executes the job and posts the end message. Progress travels from the worker to the
 * window through posted reports or CallAfter, and a cancel request travels back through the state
 * that OnProgress reads. The constructor redirects the update log to its own channel and the
 * destructor restores the former one. RunUpdaterDialog wraps this sequence and collects the
 * outcome before the dialog is destroyed.
 */
#include "network/ui/updater_dlg.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <thread>

#include "foundation/log_channels.h"
#include "platform/folders.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The steady clock ignores changes to the system time, so the difference between two readings
// cannot go negative.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The busy pulse of a transfer without a known size, at most this often.
constexpr int64_t kPulseIntervalMs = 100;

}  // namespace

CUpdater::CUpdater(wxWindow* parent) : CWokerThreadDlg(false, parent) { InitUpdater(); }

CUpdater::CUpdater(const std::string& dataFolder, wxWindow* parent)
    : CWokerThreadDlg(false, parent), CUpdateRun(dataFolder) {
  InitUpdater();
}

void CUpdater::InitUpdater() {
  SetTitleText(kCaption);
  SetWorkCaption(kCaption);
  // The dialog says "Completato" and waits for the person to close it.
  SetAutoClose(false);
  GetButton()->SetLabel(ToWx("Annulla"));
  m_logPath = JoinNative(GetDataFolder(), kLogRelName);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(m_logPath).parent_path();
  // create_directories returns true only when it made a folder, so the permissions of an existing
  // one are left alone. Errors land in ec instead of being thrown, and the dialog opens
  // regardless.
  if (std::filesystem::create_directories(folder, ec)) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
  // Must be read before the channel is replaced, because the destructor puts this value back.
  m_previousLogChannel = GetUpdateLogChannel();
  SetUpdateLogChannel(kLogChannel);
  if (CLogChannels* logs = CLogChannels::GetInstance()) {
    m_logOpened = logs->Open(kLogChannel, m_logPath.c_str(), 10, true) == 1;
  }
}

CUpdater::~CUpdater() {
  // Closes the channel only if this dialog opened it; the previous channel number is restored in
  // either case.
  if (m_logOpened) {
    if (CLogChannels* logs = CLogChannels::GetInstance()) logs->Close(kLogChannel);
  }
  SetUpdateLogChannel(m_previousLogChannel);
}

int CUpdater::RunForUpdate(bool skipProgram) {
  SetSkipProgram(skipProgram);
  ShowModal();
  return m_result;
}

int CUpdater::RunForUpload(const CUploadFields& upload) {
  SetMode(kRunModePublish);
  Upload() = upload;
  ShowModal();
  return m_result;
}

// Below the limit the integer product cannot overflow, since done is smaller than total here;
// larger totals go through long double. For example, 50 of 200 gives 25, 250 of 200 gives 100, and
// 5 of 0 gives -1.
int CUpdater::ProgressPercent(int64_t done, int64_t total) {
  if (total <= 0) return -1;
  if (done <= 0) return 0;
  if (done >= total) return 100;
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 100;
  if (total <= kLimit) return static_cast<int>(done * 100 / total);
  return static_cast<int>(static_cast<long double>(done) * 100 / static_cast<long double>(total));
}

void CUpdater::Run() {
  PostButtonState(true, nullptr);
  ReportProgress(0, nullptr, nullptr);
  // Written on the worker thread and read by the window thread after ShowModal, so it has to be
  // set before PostEnd.
  m_result = RunJob();
  std::this_thread::sleep_for(std::chrono::milliseconds(kEndPauseMs));
  ReportProgress(100, nullptr, nullptr);
  PostEnd(kWorkerMsgDone);
}

// Returns 0 once a cancel was asked for, through the dialog's state or the run's own flag, and 1
// otherwise.
int CUpdater::OnProgress(int64_t done, int64_t total) {
  const int percent = ProgressPercent(done, total);
  int state = kWorkerGoOn;
  if (percent >= 0) {
    state = ReportProgress(percent, nullptr, nullptr);
  } else {
    // No size: the bar moves without a percentage.
    const int64_t now = NowMs();
    // Unsized transfers may report far more often than the bar needs: reports at 0, 40 and 120 ms
    // after a pulse queue only the one at 120.
    if (now - m_lastPulseMs >= kPulseIntervalMs) {
      m_lastPulseMs = now;
      CallAfter([this] {
        GetProgressBar()->Pulse();
        GetPercentText()->SetLabel(wxEmptyString);
      });
    }
    state = GetState();
  }
  if (state == kWorkerCancelRequested || CancelRequested()) {
    RequestCancel();
    return 0;
  }
  return 1;
}

// A phase outside 0 to 3 is ignored, which keeps the table index in range. The colour is stored at
// once for GetBarColour, but the control is painted on the main thread.
void CUpdater::OnProgressColour(int phase) {
  if (phase < 0 || phase > 3) return;
  const uint32_t colour = kPhaseColours[phase];
  m_barColour.store(colour);
  if (wxThread::IsMain()) {
    ApplyBarColour(colour);
  } else {
    CallAfter([this, colour] { ApplyBarColour(colour); });
  }
}

void CUpdater::ApplyBarColour(uint32_t colour) {
  GetProgressBar()->SetForegroundColour(ColourFromRef(colour));
  GetProgressBar()->Refresh();
}

void CUpdater::OnStatus(int percent, const std::string& text, int) {
  ReportProgress(percent > 0 ? percent : -1, text.c_str(), nullptr);
}

void CUpdater::OnWorkerMessage(int code) { CWokerThreadDlg::OnWorkerMessage(code); }

CWebUpdateOutcome RunUpdaterDialog(wxWindow* parent, bool skipProgram,
                                   const std::string& dataFolder) {
  std::unique_ptr<CUpdater> dialog = dataFolder.empty()
                                         ? std::make_unique<CUpdater>(parent)
                                         : std::make_unique<CUpdater>(dataFolder, parent);
  if (parent != nullptr) dialog->CentreOnParent();
  CWebUpdateOutcome outcome;
  outcome.result = dialog->RunForUpdate(skipProgram);
  outcome.flags = dialog->GetResultFlags();
  outcome.logPath = dialog->GetLogPath();
  outcome.errorText = dialog->GetLastErrorText();
  outcome.errorResult = dialog->GetLastResult();
  outcome.errorCode = dialog->GetLastCode();
  // Results from -100 down to -199 are settings failures. The gaps are filled only where the run
  // left no text or a zero result, so its own details take precedence.
  if (outcome.result <= -100 && outcome.result > -200) {
    // The settings could not be read: the reader's text and result.
    if (outcome.errorText.empty()) outcome.errorText = dialog->GetErrorText();
    if (outcome.errorResult == 0) outcome.errorResult = outcome.result;
  }
  return outcome;
}

}  // namespace qorn
