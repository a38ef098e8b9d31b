#include "shell/hand_over.h"

#include <wx/frame.h>
#include <wx/modalhook.h>

#include <exception>

#include "foundation/log_sink.h"
#include "foundation/scope_exit.h"
#include "shell/command_failure.h"
#include "shell/doc_controller.h"

namespace qorn {

namespace {
int g_modalDepth = 0;
}  // namespace

class CHandOverReceiver::CModalCounter : public wxModalDialogHook {
 public:
  CModalCounter() { Register(); }
  ~CModalCounter() override { Unregister(); }

 protected:
  int Enter(wxDialog*) override {
    ++g_modalDepth;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {
    if (g_modalDepth > 0) --g_modalDepth;
  }
};

CHandOverReceiver::CHandOverReceiver(std::function<wxFrame*()> frame,
                                     std::function<CDocController*()> controller)
    : frame_(std::move(frame)),
      controller_(std::move(controller)),
      retry_(this),
      counter_(std::make_unique<CModalCounter>()) {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OpenPending(); });
}

CHandOverReceiver::~CHandOverReceiver() {
  channel_.Stop();
  retry_.Stop();
}

int CHandOverReceiver::ModalDepth() { return g_modalDepth; }

bool CHandOverReceiver::Listen(const std::string& folder) {
  std::string error;
  // What a hand-over throws on the channel's thread is thrown again on the main thread, where the
  // application's catch tells it.
  if (channel_.Listen([this](const std::string& path) { Receive(path); }, folder, &error,
                      [this](std::exception_ptr failure) { Failed(failure); }))
    return true;
  LogMessageAlways("documents of later launches cannot be received: %s", error.c_str());
  return false;
}

void CHandOverReceiver::Receive(const std::string& path) {
  // The channel's thread never touches the windows: the main thread takes it from here. The path
  // waits where a close can see it (BeginClosing) until then.
  {
    std::lock_guard<std::mutex> lock(arrivedMutex_);
    arrived_.push_back(path);
  }
  CallAfter([this] {
    TakeArrived();
    OpenPending();
  });
}

void CHandOverReceiver::Failed(std::exception_ptr failure) {
  CallAfter([failure] {
    const int logDepth = LogSavedSinkCount();
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      ReportEscapedException(logDepth, FailureSite::kApartFromMeeting);
    }
  });
}

void CHandOverReceiver::TakeArrived() {
  std::lock_guard<std::mutex> lock(arrivedMutex_);
  while (!arrived_.empty()) {
    pending_.push_back(std::move(arrived_.front()));
    arrived_.pop_front();
  }
}

bool CHandOverReceiver::BeginClosing() {
  // While the channel decides, no launch is served: what arrived is all in arrived_, and a launch
  // hears "closing" only once the close goes on.
  if (channel_.SetClosingUnless([this] {
        TakeArrived();
        return !pending_.empty();
      }))
    return true;
  // A launch was told that its document opens: it does, and the program stays.
  LogMessageAlways("close stopped: a document handed over is still to be opened");
  CallAfter([this] { OpenPending(); });
  return false;
}

void CHandOverReceiver::OpenPending() {
  if (pending_.empty()) return;
  wxFrame* frame = frame_ ? frame_() : nullptr;
  CDocController* controller = controller_ ? controller_() : nullptr;
  if (opening_ || ModalDepth() > 0 || frame == nullptr || controller == nullptr ||
      !frame->IsShown()) {
    if (!retry_.IsRunning()) retry_.StartOnce(kHandOverRetryMs);
    return;
  }
  // However the opening ends (an open that throws is told by the application's catch), the next
  // documents are not kept waiting: the flag goes, and those still waiting are looked at again.
  opening_ = true;
  ScopeExit done([this]() noexcept {
    opening_ = false;
    if (!pending_.empty() && !retry_.IsRunning()) retry_.StartOnce(kHandOverRetryMs);
  });
  while (!pending_.empty()) {
    const std::string path = pending_.front();
    pending_.pop_front();
    // The window comes to the front, then the document opens as "Apri..." opens it.
    if (frame->IsIconized()) frame->Iconize(false);
    frame->Raise();
    controller->OpenPath(path);
  }
}

}  // namespace qorn
