// The hand-over between the worker thread of a progress dialog and the user-interface thread,
// without windows: the flags, the values the worker hands over, and what each worker message and
// each press of the dialog's button make the window do. The dialog (ui/worker_thread_dlg.h) only
// moves the answers of this class into its controls.
//
// Worker side: ReportProgress stores the values, posts message 0 through the poster and blocks
// until the user-interface side has shown them (Acknowledge); GetState answers without posting;
// PostEnd posts the end code (1 done, 2 failed or cancelled) without waiting, as the worker's
// last action. User-interface side: OnMessage for each posted code, then Acknowledge; OnButton
// for the button, the Escape key and the close box; Abandon when the window goes away.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/thread.h"

namespace qorn {

// Codes of the worker message.
inline constexpr int kWorkerMsgProgress = 0;
inline constexpr int kWorkerMsgDone = 1;
inline constexpr int kWorkerMsgFailed = 2;

// Answers of ReportProgress and GetState.
inline constexpr int kWorkerFinished = 1;
inline constexpr int kWorkerCancelRequested = 2;
inline constexpr int kWorkerGoOn = 3;

// How the dialog ends: the end codes of the job.
inline constexpr int kWorkerEndNone = 0;
inline constexpr int kWorkerEndOk = 1;
inline constexpr int kWorkerEndCancel = 2;

// Texts of the button once the job has ended.
inline constexpr const char* kWorkerDoneLabel = "Completato";
inline constexpr const char* kWorkerFailedLabel = "Chiudi";

// What the window does after a message or a button press, in this order: show the texts and the
// percentage, set the button, acknowledge (OnMessage only), join the worker, end the dialog.
struct CWorkerUpdate {
  std::optional<std::string> caption;      // new work caption
  std::optional<std::string> title;        // new window title
  int percent = -1;                        // 0..100: text "%d %%" and bar; -1 leave both
  std::optional<std::string> buttonLabel;  // new button text
  int buttonEnabled = -1;                  // 1 enable, 0 disable, -1 leave
  bool joinWorker = false;                 // wait for the worker thread to end
  int endDialog = kWorkerEndNone;          // end the dialog with this code
};

class CWorkerProtocol {
 public:
  // Delivers a worker message to the user-interface thread without waiting; called from the
  // worker thread.
  using Poster = std::function<void(int code)>;

  // The baton holds the two semaphores and the critical section; it must outlive this object.
  CWorkerProtocol(CBaton* baton, bool busyBar);
  CWorkerProtocol(const CWorkerProtocol&) = delete;
  CWorkerProtocol& operator=(const CWorkerProtocol&) = delete;

  // Set before the worker starts. Without a poster every report answers at once.
  void SetPoster(Poster poster);
  void SetAutoClose(bool autoClose) { m_autoClose = autoClose; }
  bool GetAutoClose() const { return m_autoClose; }
  bool IsBusyBar() const { return m_busyBar; }

  // Worker side. The percentage is shown clamped to 100 (a negative one leaves the bar; the
  // same value twice in a row is shown once); a null text leaves the shown text. Blocks until the
  // values were shown; then 1 finished, 2 cancel requested, 3 go on. After the end code was
  // posted, or once the window has gone, it answers at once without posting.
  int ReportProgress(int percent, const char* caption, const char* title);
  int GetState();
  // Posts the end code (kWorkerMsgDone or kWorkerMsgFailed) without waiting; the worker must not
  // report afterwards. Nothing once the window has gone.
  void PostEnd(int code);

  // User-interface side.
  CWorkerUpdate OnMessage(int code);
  // Releases the worker waiting for the message just handled; nothing when none waits.
  void Acknowledge();
  CWorkerUpdate OnButton();
  // The window goes away: a waiting worker is released, the job is asked to stop, and later
  // reports and end codes post nothing.
  void Abandon();

  bool IsFinished();
  bool IsEnded();
  bool IsCancelRequested();

 private:
  int StateLocked() const;

  CBaton* m_baton;
  Poster m_poster;
  bool m_busyBar;
  bool m_autoClose = true;
  // Guarded by the baton's critical section.
  bool m_cancelRequested = false;
  bool m_ended = false;
  bool m_finished = false;
  bool m_endPosted = false;
  bool m_abandoned = false;
  bool m_waiting = false;  // a report waits for its acknowledgement
  int m_percent = -1;      // to show: -1 unchanged
  bool m_anyPercent = false;
  int m_lastPercent = 0;  // the last percentage reported (valid with m_anyPercent)
  std::optional<std::string> m_caption;
  std::optional<std::string> m_title;
};

}  // namespace qorn
