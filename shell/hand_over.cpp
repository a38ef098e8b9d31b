#include "shell/hand_over.h"

#include <wx/frame.h>
#include <wx/modalhook.h>

#include <exception>

#include "foundation/log_sink.h"
#include "foundation/scope_exit.h"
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
                      [this](std::exception_ptr failure) {
                        CallAfter([failure] { std::rethrow_exception(failure); });
                      }))
    return true;
  LogMessageAlways("documents of later launches cannot be received: %s", error.c_str());
  return false;
}

void CHandOverReceiver::Receive(const std::string& path) {
  // The channel's thread never touches the windows: the main thread takes it from here.
  CallAfter([this, path] {
    pending_.push_back(path);
    OpenPending();
  });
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
