// Documents handed over by later launches of the program (a file manager opening a document
// while the program runs): the running program listens (platform/instance_channel.h), comes to
// the front and opens each document as "Apri..." would, with its question whether to save the
// changes of the current one. A path that arrives while a dialog or a question is up waits until
// it has gone. Once the program has begun to close, later launches are told so and open their
// documents themselves when it has gone; a document taken before that and not opened yet stops the
// close, and opens.
#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/instance_channel.h"

class wxFrame;

namespace qorn {

class CDocController;

// How long a waiting document waits before the receiver looks again, in milliseconds.
inline constexpr int kHandOverRetryMs = 250;

// How long a launch waits for its turn before it tells the person what it waits for.
inline constexpr std::chrono::milliseconds kLaunchNoticeAfter{2000};

// What a waiting launch says it waits for (the document as the launch names it, made absolute).
std::string LaunchWaitText(CLaunchTurn::Stage stage, const std::string& document);
// The name of the notice's text, for the tests that read it.
inline constexpr const char* kLaunchWaitTextName = "launch_wait_text";

// Takes the launch's turn (CLaunchTurn::Take) before the start-up, with its waits on a worker
// thread. A turn that has not come after noticeAfter shows a window saying what the launch waits
// for, kept up to date, which closes by itself once the turn comes; its "Annulla" gives up (the
// launch ends and its document is not opened): nullopt. The waits themselves have no limit.
std::optional<CLaunchTurn::Result> TakeLaunchTurn(
    const std::shared_ptr<CLaunchTurn>& turn, const std::string& document,
    std::chrono::milliseconds noticeAfter = kLaunchNoticeAfter);

class CHandOverReceiver : public wxEvtHandler {
 public:
  // The frame to bring to the front and the controller that opens the documents; either may be
  // null while the program starts (documents then wait).
  CHandOverReceiver(std::function<wxFrame*()> frame, std::function<CDocController*()> controller);
  // Stops listening first, so that nothing arrives afterwards.
  ~CHandOverReceiver() override;
  CHandOverReceiver(const CHandOverReceiver&) = delete;
  CHandOverReceiver& operator=(const CHandOverReceiver&) = delete;

  // Listens in folder (empty: the runtime folder). False when it cannot (logged); the program
  // runs on, and later launches then say that one runs already.
  bool Listen(const std::string& folder = {});
  void StopListening() { channel_.Stop(); }
  const CInstanceChannel& Channel() const { return channel_; }

  // From any thread: the path joins the waiting documents on the main thread.
  void Receive(const std::string& path);
  // From any thread: what taking a later launch's path threw. It never touched the meeting: the
  // person is told on the main thread, and the meeting stays as it is (not marked untrusted).
  void Failed(std::exception_ptr failure);
  // Main thread, once the person has answered for the meeting's changes and the program is about
  // to end: from now on later launches are answered that the program is closing (they open their
  // documents once it has gone). False while a document taken from a launch is still to be
  // opened: then nothing changes, the document opens, and the close must stop.
  bool BeginClosing();
  // Main thread: opens the waiting documents in their order, unless a dialog is up, the program
  // has no window yet or an opening is under way (then it looks again later).
  void OpenPending();
  const std::deque<std::string>& Pending() const { return pending_; }

  // Dialogs shown modally right now (message boxes and file dialogs included).
  static int ModalDepth();

 private:
  class CModalCounter;

  std::function<wxFrame*()> frame_;
  std::function<CDocController*()> controller_;
  // Moves the paths that arrived into pending_.
  void TakeArrived();

  std::deque<std::string> pending_;
  // The paths the channel's thread passed on, until the main thread takes them.
  std::mutex arrivedMutex_;
  std::deque<std::string> arrived_;
  bool opening_ = false;
  wxTimer retry_;
  std::unique_ptr<CModalCounter> counter_;
  // Last, so that it stops first.
  CInstanceChannel channel_;
};

}  // namespace qorn
