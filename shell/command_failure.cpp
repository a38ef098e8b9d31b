#include "shell/command_failure.h"

#include <wx/toplevel.h>

#include <cerrno>
#include <exception>
#include <new>

#include "database/ui/database_doc_commands.h"
#include "exchange/exchange_commands.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "hub/notify_commands.h"
#include "platform/system_error_text.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "ui/command_ids.h"
#include "views/bracket_commands.h"
#include "views/group_player_commands.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"

namespace qorn {

namespace {

// The commands that only read the open meeting.
constexpr int kMeetingReadingCommands[] = {
    kCmdFileSave,
    kCmdFileSaveAs,
    kCmdImportMeeting,  // merges into a copy, saved as another file
    kCmdExportPdf,
    kCmdFilePrint,
    kCmdFilePrintPreview,
    kCmdAppAbout,
    kCmdTipOfTheDay,
    kCmdShowHistory,
    kCmdEditCopy,
    kCmdMatchInfo,
    kCmdExportAllEntries,
    kCmdExportSelectedEntries,
    kCmdExportPlayerActivity,
    kCmdExportBibList,
    kCmdExportAbsentList,
    kCmdExportFirstCommitments,
    kCmdExportFinalRanking,
    kCmdExportSinglesPlacings,
    kCmdExportDoublesPlacings,
    kCmdEloCompetition,
    kCmdEloMeeting,
    kCmdDumpPlayerStatus,
    kCmdDumpDayAthletes,
    kCmdExportNotificationData,
    kCmdExportDatabase,
    kCmdDatabaseInfo,
    kCmdCompetitionInfo,
    kCmdGroupExportCsv,
    kCmdGroupExportHtml,
    kCmdGroupFindPlayer,
    kCmdGroupFindMatch,
    kCmdBracketExportLogistics,
    kCmdBracketExportBase,
    kCmdBracketExportHtml,
    kCmdBracketFindPlayer,
    kCmdBracketFindMatch,
    kCmdBracketZoomReset,
    kCmdBracketZoomIn,
    kCmdBracketZoomOut,
    kCmdBracketKeyList,
    kCmdTopXExportHtml,
};

// The main window of the program (or of a test), when one is open.
CMainFrame* FindMainFrame() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* frame = dynamic_cast<CMainFrame*>(window);
        frame != nullptr && !frame->IsBeingDeleted())
      return frame;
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

// The escaped failures: one message at a time, the same text once until a command has run.
bool g_telling = false;
std::string g_lastEscapedText;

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

bool CommandLeavesMeetingAsIs(int id) {
  for (int reading : kMeetingReadingCommands)
    if (reading == id) return true;
  return false;
}

CCommandGuard::CCommandGuard(CDocController& controller, int id)
    : controller_(controller), id_(id), logDepth_(LogSavedSinkCount()) {
  // The person acts again: a failure met before is told again.
  g_lastEscapedText.clear();
}

void CCommandGuard::Failed() {
  const std::string what = CurrentExceptionText();
  LogPopSinksTo(logDepth_);
  const std::string name = CommandDisplayName(id_);
  const std::string failure = name.empty()
                                  ? StringFormat(kInternalErrorFormat, what.c_str())
                                  : StringFormat(kCommandFailedFormat, name.c_str(), what.c_str());
  Tell(&controller_, failure, !CommandLeavesMeetingAsIs(id_));
}

void ReportEscapedException(int logDepth) {
  const std::string what = CurrentExceptionText();
  LogPopSinksTo(logDepth);
  const std::string failure = StringFormat(kInternalErrorFormat, what.c_str());
  if (g_telling || failure == g_lastEscapedText) {
    LogMessageAlways("%s", failure.c_str());
    return;
  }
  g_lastEscapedText = failure;
  g_telling = true;
  try {
    CMainFrame* frame = FindMainFrame();
    Tell(frame != nullptr ? &frame->Controller() : nullptr, failure, true);
  } catch (...) {
    LogMessageAlways("%s", CurrentExceptionText().c_str());
  }
  g_telling = false;
}

}  // namespace qorn
