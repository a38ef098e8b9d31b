// Documents handed over by later launches of the program (a file manager opening a document
// while the program runs): the running program listens (platform/instance_channel.h), comes to
// the front and opens each document as "Apri..." would, with its question whether to save the
// changes of the current one. A path that arrives while a dialog or a question is up waits until
// it has gone.
#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/instance_channel.h"

class wxFrame;

namespace qorn {

class CDocController;

// How long a waiting document waits before the receiver looks again, in milliseconds.
inline constexpr int kHandOverRetryMs = 250;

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
  std::deque<std::string> pending_;
  bool opening_ = false;
  wxTimer retry_;
  std::unique_ptr<CModalCounter> counter_;
  // Last, so that it stops first.
  CInstanceChannel channel_;
};

}  // namespace qorn
