#include "shell/command_failure.h"

#include <wx/event.h>
#include <wx/toplevel.h>

#include <cerrno>
#include <exception>
#include <new>

#include "foundation/log_sink.h"
#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "platform/system_error_text.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"

namespace qorn {

namespace {

// The main window of the program (or of a test), when one is open.
CMeetingWindow* FindMainWindow() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* main = dynamic_cast<CMeetingWindow*>(window);
        main != nullptr && !window->IsBeingDeleted())
      return main;
  }
  return nullptr;
}

// The failure told: the message, and for a meeting that may have changed, the controller marks it.
void Tell(CDocController* controller, const std::string& failure, bool meetingMayHaveChanged) {
  LogMessageAlways("%s", failure.c_str());
  const std::string text =
      failure + "\n\n" + (meetingMayHaveChanged ? kMeetingUntrustedText : kMeetingNotChangedText);
  if (controller != nullptr) {
    controller->ReportFailure(text, meetingMayHaveChanged);
  } else {
    ShowMessage(text, MessageKind::Error);
  }
}

// The escaped failures: one message at a time, the same text once until a command starts.
bool g_telling = false;
std::string g_lastEscapedText;
// The command running now.
const CCommandGuard* g_running = nullptr;

}  // namespace

std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return SystemErrorText(ENOMEM);
  } catch (const std::exception& e) {
    const std::string text = e.what() != nullptr ? e.what() : "";
    return text.empty() ? std::string(kUnknownErrorText) : text;
  } catch (...) {
    return kUnknownErrorText;
  }
}

std::string CommandDisplayName(int id) {
  const CommandTableEntry* entry = FindCommand(id);
  if (entry == nullptr || entry->menuPath == nullptr) return {};
  std::string path = entry->menuPath;
  const size_t last = path.rfind(" > ");
  if (last != std::string::npos) path = path.substr(last + 3);
  const size_t tab = path.find('\t');
  if (tab != std::string::npos) path.resize(tab);
  std::string name;
  for (char c : path)
    if (c != '&') name += c;
  return name;
}

CDocController* MainWindowController() {
  CMeetingWindow* main = FindMainWindow();
  return main != nullptr ? &main->Controller() : nullptr;
}

CCommandGuard::CCommandGuard(CDocController& controller, int id, MeetingUse use)
    : controller_(controller),
      id_(id),
      use_(use),
      logDepth_(LogSavedSinkCount()),
      outer_(g_running) {
  g_running = this;
  // The person acts again: a failure met before is told again.
  g_lastEscapedText.clear();
}

CCommandGuard::~CCommandGuard() { g_running = outer_; }

const CCommandGuard* CCommandGuard::Running() { return g_running; }

void CCommandGuard::Failed() {
  const std::string what = CurrentExceptionText();
  LogPopSinksTo(logDepth_);
  const std::string name = CommandDisplayName(id_);
  const std::string failure = name.empty()
                                  ? StringFormat(kInternalErrorFormat, what.c_str())
                                  : StringFormat(kCommandFailedFormat, name.c_str(), what.c_str());
  Tell(&controller_, failure, !OnlyReads(use_));
}

FailureSite SiteOfEvent(const wxEvtHandler* handler, const wxEvent& event) {
  const wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (window == nullptr) window = wxDynamicCast(handler, wxWindow);
  if (window == nullptr) return FailureSite::kElsewhere;
  const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
  return top != nullptr && dynamic_cast<const CMeetingWindow*>(top) == nullptr
             ? FailureSite::kDialog
             : FailureSite::kElsewhere;
}

void ReportEscapedException(int logDepth, FailureSite site) {
  const std::string what = CurrentExceptionText();
  LogPopSinksTo(logDepth);
  // Work apart from the meeting is no command's, whatever runs meanwhile.
  const bool apart = site == FailureSite::kApartFromMeeting;
  const CCommandGuard* command = apart ? nullptr : CCommandGuard::Running();
  const std::string name = command != nullptr ? CommandDisplayName(command->Id()) : std::string();
  const std::string failure =
      name.empty() ? StringFormat(kInternalErrorFormat, what.c_str())
                   : StringFormat(kCommandHandlerFailedFormat, name.c_str(), what.c_str());
  if (g_telling || failure == g_lastEscapedText) {
    LogMessageAlways("%s", failure.c_str());
    return;
  }
  g_lastEscapedText = failure;
  // The message is up until the person answers it; the flag goes however the telling ends.
  const ScopedValue<bool> telling(g_telling, true);
  try {
    const bool mayHaveChanged = !apart && (command == nullptr || site != FailureSite::kDialog ||
                                           !OnlyReads(command->Use()));
    Tell(command != nullptr ? &command->Controller() : MainWindowController(), failure,
         mayHaveChanged);
  } catch (...) {
    LogMessageAlways("%s", CurrentExceptionText().c_str());
  }
}

}  // namespace qorn
