#include "shell/hand_over.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <condition_variable>
#include <exception>
#include <thread>

#include "foundation/log_sink.h"
#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "platform/folders.h"
#include "shell/command_failure.h"
#include "shell/doc_controller.h"
#include "ui/wx_path.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {
int g_modalDepth = 0;

// What a waiting launch says, the document (when the stage has one) where "%s" stands.
const char* LaunchWaitFormat(CLaunchTurn::Stage stage) {
  switch (stage) {
    case CLaunchTurn::Stage::kGate:
      break;
    case CLaunchTurn::Stage::kHandOver:
      return "In attesa che la copia del programma gia' in esecuzione accetti il documento\n%s";
    case CLaunchTurn::Stage::kProgramEnd:
      return "In attesa che la copia del programma gia' in esecuzione termini: poi il documento\n"
             "%s\nsara' aperto qui.";
  }
  return "In attesa che un'altra copia del programma, avviata prima di questa, si avvii o "
         "consegni il suo documento.";
}

// The text for the window: the document's name is bytes of a file name.
wxString LaunchWaitWxText(CLaunchTurn::Stage stage, const std::string& document) {
  const std::string format = LaunchWaitFormat(stage);
  const size_t at = format.find("%s");
  if (at == std::string::npos) return ToWx(format);
  return ToWx(format.substr(0, at)) + PathToWx(RealPath(document)) + ToWx(format.substr(at + 2));
}

// What the launch's worker and the main thread share; it outlives a launch given up on.
struct LaunchTurnState {
  std::mutex mutex;
  std::condition_variable changed;
  CLaunchTurn::Stage stage = CLaunchTurn::Stage::kGate;
  std::optional<CLaunchTurn::Result> result;
  std::string error;
  // The notice while it is up (main thread, set under the mutex).
  wxDialog* notice = nullptr;
  bool gaveUp = false;
};

// The notice: what the launch waits for, and "Annulla".
class CLaunchNotice : public wxDialog {
 public:
  CLaunchNotice(const std::string& document, CLaunchTurn::Stage stage)
      : wxDialog(nullptr, wxID_ANY, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString()),
        document_(document) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    text_ = new wxStaticText(this, wxID_ANY, LaunchWaitWxText(stage, document), wxDefaultPosition,
                             wxDefaultSize, 0, kLaunchWaitTextName);
    sizer->Add(text_, 1, wxALL | wxEXPAND, 12);
    sizer->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0,
               wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    Centre();
  }
  void ShowStage(CLaunchTurn::Stage stage) {
    text_->SetLabel(LaunchWaitWxText(stage, document_));
    Fit();
  }

 private:
  std::string document_;
  wxStaticText* text_ = nullptr;
};

}  // namespace

std::string LaunchWaitText(CLaunchTurn::Stage stage, const std::string& document) {
  const char* format = LaunchWaitFormat(stage);
  if (std::string(format).find("%s") == std::string::npos) return format;
  return StringFormat(format, RealPath(document).c_str());
}

std::optional<CLaunchTurn::Result> TakeLaunchTurn(const std::shared_ptr<CLaunchTurn>& turn,
                                                  const std::string& document,
                                                  std::chrono::milliseconds noticeAfter) {
  auto state = std::make_shared<LaunchTurnState>();
  std::thread worker([turn, state, document] {
    std::string error;
    const CLaunchTurn::Result result = turn->Take(
        document,
        [&state](CLaunchTurn::Stage stage) {
          std::lock_guard<std::mutex> lock(state->mutex);
          state->stage = stage;
          if (auto* notice = static_cast<CLaunchNotice*>(state->notice))
            notice->CallAfter([notice, stage] { notice->ShowStage(stage); });
        },
        &error);
    std::lock_guard<std::mutex> lock(state->mutex);
    // A launch given up on ends: it neither runs nor keeps the next launches waiting.
    if (state->gaveUp) turn->ReleaseGate();
    state->result = result;
    state->error = error;
    state->changed.notify_all();
    if (wxDialog* notice = state->notice)
      notice->CallAfter([notice] {
        if (notice->IsModal()) notice->EndModal(wxID_OK);
      });
  });
  std::unique_lock<std::mutex> lock(state->mutex);
  if (!state->changed.wait_for(lock, noticeAfter, [&state] { return state->result.has_value(); })) {
    CLaunchNotice notice(document, state->stage);
    state->notice = &notice;
    // From now on the worker tells the window each stage, and closes it when the turn comes.
    lock.unlock();
    notice.ShowModal();
    lock.lock();
    state->notice = nullptr;
    if (!state->result) {
      // The person gave up: the launch ends; the worker, still waiting, lets its turn go.
      state->gaveUp = true;
      lock.unlock();
      worker.detach();
      LogMessageAlways("launch given up while waiting for its turn");
      return std::nullopt;
    }
  }
  const CLaunchTurn::Result result = *state->result;
  const std::string error = state->error;
  lock.unlock();
  worker.join();
  if (result == CLaunchTurn::Result::kError)
    LogMessageAlways("launch without its turn: %s", error.c_str());
  return result;
}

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
