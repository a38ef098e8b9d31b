// The menu commands of the main window as data: command id, menu path, the rule that enables the
// command and what runs it (or the owner that answers both), what it does to the open meeting and
// its status-bar text. The rows and their handlers are in command_rows.cpp, one function per
// menu; the rules over them here.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qorn {

class CMainFrame;
class CQornDoc;

// The framework's command ids.
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdFileRecent1 = 57616;  // to kCmdFileRecent1 + 3
inline constexpr int kCmdAppAbout = 57664;
inline constexpr int kCmdAppExit = 57665;
// The toolbar's text commands: they act on the text control that has the focus.
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditPaste = 57637;
// The document's commands this table names by constant.
inline constexpr int kCmdTipOfTheDay = 32841;
inline constexpr int kCmdShowHistory = 32906;
inline constexpr int kCmdAutoEnterWinners = 32881;
inline constexpr int kCmdPreferences = 32845;
inline constexpr int kCmdCreateDraw = 32773;
inline constexpr int kCmdCreateDrawFromCsv = 32880;
inline constexpr int kCmdFakeMeeting = 32797;
inline constexpr int kCmdFakeCompetitions = 32829;
inline constexpr int kCmdFakeEntries = 32826;
inline constexpr int kCmdTablesTimesChart = 32870;
inline constexpr int kCmdScoreSheetTable = 32858;
inline constexpr int kCmdExportPdf = 32844;
inline constexpr int kCmdEloCompetition = 32997;
inline constexpr int kCmdEloMeeting = 32998;
inline constexpr int kCmdMedalTable = 32987;
inline constexpr int kCmdFeesStatement = 32811;
inline constexpr int kCmdClubRanking = 32868;
inline constexpr int kCmdImportMeeting = 32963;
inline constexpr int kCmdSelectPublished = 32962;
inline constexpr int kCmdPublishToServer = 32950;
inline constexpr int kCmdSavePublicationFile = 32949;
inline constexpr int kCmdExportMeetingHtml = 32905;
inline constexpr int kCmdUpdateRatings = 33004;
inline constexpr int kCmdEnterPlaceholders = 32999;
inline constexpr int kCmdShowSectorTable = 32839;
// The developer commands: no menu entry, reached by their numbers (CMainFrame::RunCommand).
inline constexpr int kCmdTestRollingDraw = 32834;
inline constexpr int kCmdDumpPlayerStatus = 32968;
inline constexpr int kCmdDumpDayAthletes = 32986;
inline constexpr int kCmdOpenLogFolder = 32831;
inline constexpr int kCmdRetiredTablesBox = 32846;
inline constexpr int kCmdRetiredCommitmentsDump = 32867;
inline constexpr int kCmdDumpEntries = 32883;
inline constexpr int kCmdTestGroupMatches = 32823;
inline constexpr int kCmdTestFindDialog = 32833;
inline constexpr int kCmdTestClubQuickFind = 32842;
inline constexpr int kCmdTestMatchEntry = 32777;
inline constexpr int kCmdFullSimulation = 32960;
inline constexpr int kCmdTestConflicts = 32840;
inline constexpr int kCmdTestTimePreview = 32849;
inline constexpr int kCmdWritePublicationFile = 32947;
inline constexpr int kCmdTestStreamTiming = 32951;
inline constexpr int kCmdDumpDatabase = 32973;
inline constexpr int kCmdUpdateMatchStatus = 32975;
inline constexpr int kCmdSubstitutePlayer = 32979;
inline constexpr int kCmdDumpGeneric = 32996;

// When a command is enabled.
enum class CommandEnabler {
  kAlways,                     // an enabler that always enables
  kNone,                       // no enabler: always enabled too
  kHasCompetitions,            // count > 0
  kHasSelection,               // a competition is selected
  kNoSelection,                // no competition is selected
  kBelowMaxCompetitions,       // count < 255
  kSelectionInEntryPhase,      // selected, in its entry phase
  kCanCreateDraw,              // the document's CanCreateDraw
  kSelectionTakesGroupLayout,  // selected and it can take a group layout file
  kCanAutoEnterWinners,        // the document's automatic entry of winners may run
  kMeetingHasNoEntries,        // no competition has an entry
  kDatabaseHasData,            // the registry has clubs or the database has players
  kCanRecomputeRanking,        // the document's ranking recomputation may run
  kPublicationOn,              // count > 0 and the meeting's publication switch is on
  kSinglesStarted,             // some singles competition has started
  kAnyConcluded,               // at least one competition is concluded
  kEloEnabled,                 // the document's ELO statistics are enabled
  kEntriesPane,                // the entries pane's own rule over its selection
  kDatabasePane,               // the database pane decides (its selection, its clubs list)
  kGroupView,                  // the group view decides, while its tab is the visible one
  kBracketView,                // the bracket view decides, while its tab is the visible one
  kTopXView,                   // the Top X view decides, while its tab is the visible one
  kPhaseView,                  // the visible phase view decides (bracket or Top X view)
  kLiveScoreSync,              // hub connection on, live score on, sync options not disabled
  kLiveScoreDownload,          // hub connection on, live score on
  kCanEnterPlaceholders,       // selected singles competition in its entry phase
  kFocusedText,                // the main frame decides: the focused text control can take it
};

// kToolbar: a button of the toolbar with no menu item.
enum class CommandKind { kCommand, kSeparator, kRecentFile, kCheck, kToolbar };

// What a command does to the open meeting, said once, in its row: what the door, the failure
// guard and the question about an untrusted meeting read (document/untrusted_meeting.h).
enum class MeetingUse {
  // It may change it: a failure halfway may leave it half-changed (the meeting is then untrusted).
  kMayChange,
  // It never changes it, whatever happens halfway (it reads the meeting to write a file, show,
  // print it, finds or shows something in a view, or merges another file into a copy), so that
  // its failure tells the person the meeting was not changed (shell/command_failure.h).
  kReadsOnly,
  // It only reads it, and sends it or writes it for publication: the door asks about an untrusted
  // meeting before the command runs (MayUntrustedMeetingLeave; "No" ends it there).
  kReadsAndSends,
  // It may change it and sends it: the live-score synchronisation, which asks about an untrusted
  // meeting itself, before its own refusals, and only while it sends (the current competition's
  // synchronisation with its uploads off sends nothing and asks nothing).
  kChangesAndSends,
};
// What the failure guard tells: the meeting unchanged.
inline bool OnlyReads(MeetingUse use) {
  return use == MeetingUse::kReadsOnly || use == MeetingUse::kReadsAndSends;
}
// Whether the command sends the meeting or writes it for publication.
inline bool SendsMeeting(MeetingUse use) {
  return use == MeetingUse::kReadsAndSends || use == MeetingUse::kChangesAndSends;
}
// Whether the door asks about an untrusted meeting before the command runs.
inline bool DoorAsksBeforeSending(MeetingUse use) { return use == MeetingUse::kReadsAndSends; }

// What runs a command: the command's own work, done through the main frame (its document, its
// window as the dialogs' parent), or the view or pane that takes it, handed the command's number.
// False when that view or pane is not there to take it (a view's command while another tab is in
// front); the rules that the view or pane decides are its own to check as it runs.
using CommandHandler = bool (*)(CMainFrame& frame, int id);

// Who takes a command that is not the document's: a view, a pane or the focused text control. The
// owner answers both whether the command is on (its rule, which the main frame asks it:
// CMainFrame::IsCommandOn) and runs it (its handler, which hands it the command). A row names its
// owner once.
struct CommandOwner {
  CommandEnabler rule;
  CommandHandler run;
};
// Every owner, one for each rule that is not the document's.
const std::vector<CommandOwner>& CommandOwners();

// One row of the table. A command of the document is written {id, path, rule, handler, extras...},
// one a view, a pane or the focused text control takes {id, path, owner, extras...}; the extras,
// in any order: its CommandKind (kCommand when left out), its MeetingUse (kMayChange) and its
// status-bar text (none).
// A document command's handler with what it does to the meeting, named together in its row, so
// that a command that only reads cannot be run as one that changes (shell/command_rows.cpp:
// Changes<…>, Reads<…>, Sends<…>).
struct CommandAction {
  CommandHandler run;
  MeetingUse meeting;
};

struct CommandTableEntry {
  int id = 0;                 // 0 for a separator
  const char* menuPath = "";  // "Top > Sub > Item"; a separator ends in "-"
  CommandEnabler enabler = CommandEnabler::kNone;
  CommandHandler run = nullptr;  // null only for a separator
  CommandKind kind = CommandKind::kCommand;
  MeetingUse meeting = MeetingUse::kMayChange;
  // The text the status bar shows while the menu item is highlighted or the pointer rests on the
  // toolbar button; empty for none.
  const char* statusText = "";

  template <typename... Extras>
  CommandTableEntry(int commandId, const char* path, CommandEnabler rule, CommandHandler handler,
                    Extras... extras)
      : id(commandId), menuPath(path), enabler(rule), run(handler) {
    (Take(extras), ...);
  }
  template <typename... Extras>
  CommandTableEntry(int commandId, const char* path, CommandEnabler rule,
                    const CommandAction& action, Extras... extras)
      : id(commandId), menuPath(path), enabler(rule), run(action.run), meeting(action.meeting) {
    static_assert((!std::is_same_v<Extras, MeetingUse> && ...),
                  "the action already says what the command does to the meeting");
    (Take(extras), ...);
  }
  template <typename... Extras>
  CommandTableEntry(int commandId, const char* path, const CommandOwner& owner, Extras... extras)
      : id(commandId), menuPath(path), enabler(owner.rule), run(owner.run) {
    (Take(extras), ...);
  }

 private:
  void Take(CommandKind k) { kind = k; }
  void Take(MeetingUse use) { meeting = use; }
  void Take(const char* text) { statusText = text; }
};

// The whole table in menu order.
const std::vector<CommandTableEntry>& CommandTable();
// The entry of a command id, or null.
const CommandTableEntry* FindCommand(int id);

// A command without a row, reached by its number (CMainFrame::RunCommand): Ctrl+P's print and
// print preview of the view in front, the only ones a key of the main window gives, and the
// developer commands.
struct UnlistedCommandEntry {
  int id;
  CommandHandler run;
  MeetingUse meeting = MeetingUse::kMayChange;
  bool byKey = false;  // a key of the main window gives it: its menu event runs it
};
const std::vector<UnlistedCommandEntry>& UnlistedCommands();
// The entry of a command without a row, or null (also for a command of the table).
const UnlistedCommandEntry* FindUnlistedCommand(int id);
// What a command does to the open meeting: its row's, or that of its entry among the commands
// without a row (the print of the visible view, Ctrl+P, and developer commands reached by their
// numbers); kMayChange for an id the program does not know.
MeetingUse CommandMeetingUse(int id);
// True for a command that only reads the open meeting (OnlyReads of CommandMeetingUse).
bool CommandOnlyReadsMeeting(int id);
// The status-bar text of a command's row; empty for a command that has none.
const char* CommandStatusText(int id);

// What the enablers look at.
struct CommandModelState {
  int competitionCount = 0;
  bool hasSelection = false;
  int selectedPhase = 0;  // of the selected competition
  bool canCreateDraw = false;
  bool selectionTakesGroupLayout = false;
  bool canAutoEnterWinners = false;
  bool meetingHasEntries = false;
  bool databaseHasData = false;
  bool canRecomputeRanking = false;
  bool publicationSwitch = false;
  bool singlesStarted = false;
  bool anyConcluded = false;
  bool eloEnabled = false;
  bool liveScoreSync = false;         // the live-score commands may run
  bool liveScoreDownload = false;     // the hub's meeting may be downloaded
  bool canEnterPlaceholders = false;  // the selected competition takes placeholder entries
};

// The state of the open document.
CommandModelState ReadCommandState(const CQornDoc& doc);

// Whether a rule over the document is on in state; no answer (nullopt) for a rule that is not the
// document's: the one a view, a pane or the focused text control keeps over its own commands,
// which the main frame asks of that one (CMainFrame::IsCommandOn).
std::optional<bool> DocumentRuleOn(CommandEnabler enabler, const CommandModelState& state);

// The toolbar: command ids in order, 0 a separator.
const std::vector<int>& ToolbarLayout();

// One item of the menu bar made from the table.
struct MenuItemSpec {
  std::string text;
  std::string help;  // the status-bar text (CommandStatusText)
  int id = 0;
  CommandKind kind = CommandKind::kCommand;
  std::vector<MenuItemSpec> items;  // a popup when not empty
  bool IsPopup() const { return !items.empty(); }
};

// The menu bar: top-level popups in table order; separators left at the ends or doubled, and
// popups left empty, are dropped.
std::vector<MenuItemSpec> BuildMenuSpec();

}  // namespace qorn
