// The rows of the command table with the handler that runs each command: its own work, done
// through the main frame, or the view or pane that takes it. One function per menu, after the
// handlers of its commands; CommandTable() joins them in menu order.
#include <wx/window.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/ui/database_commands.h"
#include "database/ui/database_doc_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/entry_dialogs.h"
#include "document/qorn_doc.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entries_rules.h"
#include "exchange/exchange_commands.h"
#include "exchange/import_meeting.h"
#include "hub/notify_commands.h"
#include "hub/ui/co_sync_dlg.h"
#include "hub/ui/hub_dialogs.h"
#include "hub/ui/live_score_commands.h"
#include "hub/ui/notify_overview_dlg.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "logistics/ui/table_cover_dlg.h"
#include "model/gara.h"
#include "network/installer.h"
#include "network/ui/updater_dlg.h"
#include "network/ui/web_update_command.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "pdf/ui/refertini_dlg.h"
#include "platform/profile.h"
#include "publish/ui/publish_commands.h"
#include "rankings/report_commands.h"
#include "rankings/ui/class_societa_dlg.h"
#include "rankings/ui/medals_dlg.h"
#include "setup/ui/auto_entry_dlg.h"
#include "shell/about_dlg.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/maintenance_commands.h"
#include "shell/ns_logic_dlg.h"
#include "shell/preferences_sheet.h"
#include "shell/selective_merge_dlg.h"
#include "shell/setup_commands.h"
#include "shell/setup_host.h"
#include "shell/startup.h"
#include "shell/tip_dlg.h"
#include "ui/command_ids.h"
#include "ui/generic_dialogs.h"
#include "views/bracket_commands.h"
#include "views/bracket_view.h"
#include "views/group_player_commands.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"
#include "views/topx_view.h"

namespace qorn {

namespace {

using E = CommandEnabler;
// These aliases keep the rows below short. A row may name a kind, a meeting use, both or neither:
// the copy command of "&Modifica" names kTool and then kReads, while the cut command beside it
// names kTool alone.
constexpr CommandKind kSep = CommandKind::kSeparator;
constexpr CommandKind kRecent = CommandKind::kRecentFile;
constexpr CommandKind kCheck = CommandKind::kCheck;
constexpr CommandKind kTool = CommandKind::kToolbar;
// What a command does to the meeting when it does not (only) change it (MeetingUse).
constexpr MeetingUse kReads = MeetingUse::kReadsOnly;
// For work that leaves the meeting as it is but whose output is meant to go out: the HTML exports
// of the three views and the publication file. Document functions of this sort get the same use
// through Sends<> and need no mark in the row.
constexpr MeetingUse kSends = MeetingUse::kReadsAndSends;
// For synchronisations that can write into the meeting and also send it: the automatic one, the
// one of the current competition, the upload, and the hub's upload and merge tests. The two
// download rows do not carry it.
constexpr MeetingUse kChangesAndSends = MeetingUse::kChangesAndSends;

// ---------------------------------------------------------------------------------------------
// The views and panes that take their commands

// The group view's commands, while its tab is the one in front; the view runs nothing it does not
// enable.
bool ByGroupView(CMainFrame& frame, int id) {
  // The result says whether the command was taken. False covers three cases alike: another tab is
  // in front, there is no group view, or the view itself refuses the id in RunCommand. The tab is
  // tested first so that a group view that exists behind another tab does not act on a selection
  // the person cannot see.
  if (frame.GetVisibleViewId() != kViewGroups) return false;
  CGironeView* view = frame.GetGroupView();
  return view != nullptr && view->RunCommand(id);
}

// The bracket view's commands (Ctrl+P's print among them), while its tab is the one in front.
bool ByBracketView(CMainFrame& frame, int id) {
  // UnlistedCommands() sends the print and print preview commands here too, so this test also
  // decides that Ctrl+P is taken only with the bracket tab in front. With the group or Top X tab
  // in front the result is false and nothing is printed through this path.
  if (frame.GetVisibleViewId() != kViewKnockout) return false;
  CDMatchView* view = frame.GetBracketView();
  return view != nullptr && view->RunCommand(id);
}

// The Top X view's commands, while its tab is the one in front.
bool ByTopXView(CMainFrame& frame, int id) {
  // Same order of tests as for the other two views: tab, pointer, then the view's own answer. An
  // id that the view does not know has to come back as false from RunCommand, since nothing here
  // checks it.
  if (frame.GetVisibleViewId() != kViewTopX) return false;
  CTopXView* view = frame.GetTopXView();
  return view != nullptr && view->RunCommand(id);
}

// A command of the phase view in front, the bracket or the Top X view (the selected match's
// information).
bool ByPhaseView(CMainFrame& frame, int id) {
  // The two view handlers are reused, so their null checks apply here as well; they test the
  // visible tab a second time, which costs nothing and keeps each usable alone. The group tab
  // falls under default: a command of this owner is not taken there.
  switch (frame.GetVisibleViewId()) {
    case kViewKnockout:
      return ByBracketView(frame, id);
    case kViewTopX:
      return ByTopXView(frame, id);
    default:
      return false;
  }
}

// The entries pane's commands over its selection; the pane runs one only where it enables it.
bool ByEntriesPane(CMainFrame& frame, int id) {
  // False means only that there is no pane. With a pane the result is true even when
  // IsCommandEnabled says no: nothing runs then, yet the command counts as taken. This differs
  // from the view handlers, which hand back the view's own answer, so a caller cannot learn from
  // this result whether anything was done.
  CPlayersDlg* pane = frame.GetEntriesPane();
  if (pane == nullptr) return false;
  if (pane->IsCommandEnabled(id)) pane->RunCommand(id);
  return true;
}

// The database pane's commands; each tells the person what it lacks (no player selected...).
bool ByDatabasePane(CMainFrame& frame, int id) {
  // No enabled test comes before the call, in contrast to the entries pane. The pane receives the
  // id whatever its selection is, and its answer is passed on unchanged.
  CDataBasePlayersDlg* pane = frame.GetDatabasePane();
  return pane != nullptr && pane->RunCommand(id);
}

// Cut, copy and paste on the focused text control of the main window, where it can take them.
bool ByFocusedText(CMainFrame& frame, int id) {
  // True is returned whatever the focused control makes of the command, so cut, copy and paste
  // count as taken even when no text control has the focus.
  frame.RunTextCommand(id);
  return true;
}

// The owners of the commands that are not the document's: each rule with its handler.
constexpr CommandOwner kByGroupView{E::kGroupView, ByGroupView};
constexpr CommandOwner kByBracketView{E::kBracketView, ByBracketView};
constexpr CommandOwner kByTopXView{E::kTopXView, ByTopXView};
constexpr CommandOwner kByPhaseView{E::kPhaseView, ByPhaseView};
constexpr CommandOwner kByEntriesPane{E::kEntriesPane, ByEntriesPane};
constexpr CommandOwner kByDatabasePane{E::kDatabasePane, ByDatabasePane};
// The seven owners defined here are the same seven that CommandOwners() returns. A new owner has
// to be added to that list as well, or code that walks the list will not meet it. A row that names
// an owner gives neither an enabling rule nor a handler of its own, which keeps the two from being
// paired wrongly.
constexpr CommandOwner kByFocusedText{E::kFocusedText, ByFocusedText};

// ---------------------------------------------------------------------------------------------
// The frame's own commands

CQornDoc& DocOf(CMainFrame& frame) { return frame.Controller().Doc(); }

// A command that marked the document changed itself: the controller shows it in the title.
void ShowDocumentChanged(CMainFrame& frame) {
  // Setting the flag here covers a command that returned true without marking the document. The
  // flag comes before the call to the controller, so that the state shown is the new one and not
  // the one from before the command.
  DocOf(frame).SetModifiedFlag(true);
  frame.Controller().ShowModifiedState();
}

// A command of the document that says whether it changed it.
template <bool (*Command)(CQornDoc&)>
bool Changing(CMainFrame& frame, int) {
  // The document function is a template argument, so each one gets its own instance with the plain
  // handler signature of frame and id; the id is not needed. A false answer leaves the flag and
  // the title alone. The handler still returns true, because the command was taken even if it
  // changed nothing.
  if (Command(DocOf(frame))) ShowDocumentChanged(frame);
  return true;
}

// A command of the document that only reads it: nothing to show changed.
template <void (*Command)(CQornDoc&)>
bool Reading(CMainFrame& frame, int) {
  // The function returns nothing, so there is no answer to act on and the title is left as it is.
  // A function that alters the meeting belongs in Changing instead; wrapped here, its change would
  // not be shown by the handler.
  Command(DocOf(frame));
  return true;
}

// A document command's row names its function once, with what it does to the meeting: one that
// says whether it changed the meeting may change it; one that says nothing only reads it (or
// reads it and sends it).
template <bool (*Command)(CQornDoc&)>
constexpr CommandAction Changes{&Changing<Command>, MeetingUse::kMayChange};
// The return type decides which wrapper fits. A function that returns bool does not compile with
// Reads or Sends, and one that returns void does not compile with Changes, so giving a document
// function a result forces its row to be looked at again.
template <void (*Command)(CQornDoc&)>
constexpr CommandAction Reads{&Reading<Command>, MeetingUse::kReadsOnly};
// The code that runs is the same as for Reads; just the declared use differs. The choice goes by
// where the result ends up: OnPublishToServer is wrapped in Sends, OnExportFinalRanking in Reads.
template <void (*Command)(CQornDoc&)>
constexpr CommandAction Sends{&Reading<Command>, MeetingUse::kReadsAndSends};

// A setup or developer command of the document (shell/setup_commands.h), its windows on the frame.
template <void (CSetupCommands::*Command)()>
bool Setup(CMainFrame& frame, int) {
  // Both objects live for this one call, so nothing a command keeps in its CSetupCommands reaches
  // the next command. The host is declared first because commands receives its address: locals are
  // destroyed in reverse order, so the host outlasts its user. The member returns nothing, so this
  // wrapper cannot tell whether the meeting changed and does not mark it; a setup command that
  // alters the meeting has to see to that itself.
  CWxSetupHost host(&frame);
  CSetupCommands commands(DocOf(frame), &host);
  (commands.*Command)();
  return true;
}

// Does for one member what Setup does, but calls it by name. Setup accepts only members that take
// no argument and return void exactly, while a direct call also works for a member with default
// arguments or a result.
bool TestMatchEntry(CMainFrame& frame, int) {
  CWxSetupHost host(&frame);
  CSetupCommands commands(DocOf(frame), &host);
  commands.OnTestMatchEntry();
  return true;
}

// The live-score commands (and the developer's sync tests): the synchronisation dialog, the upload
// confirmation, a received meeting opened once the command has returned.
bool LiveScore(CMainFrame& frame, int id) {
  CQornDoc& doc = DocOf(frame);
  CHubDialogRunner runner(doc, &frame);
  // The commands object gets the document, the connection setting as it is at this moment, the
  // runner for its dialogs and a function for the upload question. The lambda holds the frame by
  // reference, which is sound because the object using it ends with this function. The runner is
  // declared earlier so that it outlasts the commands that use it.
  CLiveScoreCommands commands(
      doc, HubConnectionEnabled(), runner,
      [&frame](const std::string& message) { return AskUploadConfirmation(&frame, message); });
  // The id is passed on unchanged, so this one handler serves the live-score rows of "Ge&stione"
  // and the hub's three tests in UnlistedCommands(). A true answer means that the document
  // changed.
  if (commands.RunCommand(id)) ShowDocumentChanged(frame);
  // A path that is not empty names a meeting to open. It is not opened here, because doc, runner
  // and commands still refer to the present document; the frame holds the path and a posted
  // message brings the opening about later. The path is stored before the message is posted, so it
  // is in place when the message is handled. An empty path posts nothing.
  if (!commands.PathToOpen().empty()) {
    frame.SetPathToOpen(commands.PathToOpen());
    frame.PostTabMessage(kTabOpenHeldPath, 0);
  }
  return true;
}

// "&File"

bool NewDocument(CMainFrame& frame, int) {
  // New, open, save and save as just pass the request to the controller and return true whatever
  // becomes of it. True says that the command was taken, not that a document was opened or a file
  // written.
  frame.Controller().NewDocument();
  return true;
}

bool OpenDocument(CMainFrame& frame, int) {
  frame.Controller().Open();
  return true;
}

bool SaveDocument(CMainFrame& frame, int) {
  frame.Controller().Save();
  return true;
}

bool SaveDocumentAs(CMainFrame& frame, int) {
  frame.Controller().SaveAs();
  return true;
}

// "Import gare/risultati": the merge into a copy, opened once the command has returned when the
// person asks.
bool ImportMeeting(CMainFrame& frame, int) {
  // A negative debug level is raised to 0 before it goes to the import: -1 becomes 0, while 2
  // stays 2. The chooser for the selective merge is built on the frame, so that its window has a
  // parent.
  const CImportMeetingOutcome outcome =
      RunImportMeeting(DocOf(frame), std::max(0, ReadDebugLevelSetting(MachineProfile())),
                       SelectiveMergeChooser(&frame));
  // Opening is put off in the same way as in LiveScore: first the path, then the message. When the
  // person does not ask for it, the merged meeting is left at its path and the open document stays
  // in front, so this handler never marks the document as changed.
  if (outcome.openNow) {
    frame.SetPathToOpen(outcome.mergedPath);
    frame.PostTabMessage(kTabOpenHeldPath, 0);
  }
  return true;
}

bool ExportMeetingPdf(CMainFrame& frame, int) {
  // The export receives the meeting and the clubs as two arguments because the document hands them
  // out separately; the document itself is not passed.
  RunPdfExport(&frame, DocOf(frame).Meeting(), DocOf(frame).GetClubs());
  return true;
}

bool OpenRecentFile(CMainFrame& frame, int id) {
  // The ids of the recent files run upwards from kCmdFileRecent1, so the difference is an index
  // from zero: kCmdFileRecent1 + 2, the third row, opens entry 2. The rows in FileMenu() must
  // therefore keep consecutive ids.
  frame.Controller().OpenRecent(id - kCmdFileRecent1);
  return true;
}

bool Exit(CMainFrame& frame, int) {
  // Close sends a close event that its handler may veto, so the program does not necessarily end.
  // The result of Close is dropped and the command counts as taken either way.
  frame.Close();
  return true;
}

// The rows of "&File".
std::vector<CommandTableEntry> FileMenu() {
  // A path gives the whole route through the menus, with " > " between its parts.
  // CommandDisplayName relies on this form: from "&File > &Salva\tCtrl+S" it takes what follows
  // the last " > ", cuts at the tab and drops the ampersand, which leaves "Salva". Separators have
  // id 0, no handler and "-" as their last part. The two save rows are marked kReads because
  // saving leaves the meeting's content alone, so a failed save does not make the meeting
  // untrusted.
  return {
      {kCmdFileNew, "&File > &Nuovo\tCtrl+N", E::kNone, NewDocument},
      {kCmdFileOpen, "&File > &Apri...\tCtrl+O", E::kNone, OpenDocument},
      {kCmdFileSave, "&File > &Salva\tCtrl+S", E::kNone, SaveDocument, kReads},
      {kCmdFileSaveAs, "&File > Salva &con nome...", E::kNone, SaveDocumentAs, kReads},
      {0, "&File > -", E::kNone, nullptr, kSep},
      {kCmdImportMeeting, "&File > Import gare/risultati", E::kAlways, ImportMeeting, kReads},
      {kCmdExportPdf, "&File > Esporta PDF", E::kHasCompetitions, ExportMeetingPdf, kReads},
      {0, "&File > -", E::kNone, nullptr, kSep},
      {kCmdFileRecent1, "&File > (file recente 1)", E::kNone, OpenRecentFile, kRecent},
      {kCmdFileRecent1 + 1, "&File > (file recente 2)", E::kNone, OpenRecentFile, kRecent},
      {kCmdFileRecent1 + 2, "&File > (file recente 3)", E::kNone, OpenRecentFile, kRecent},
      {kCmdFileRecent1 + 3, "&File > (file recente 4)", E::kNone, OpenRecentFile, kRecent},
      {0, "&File > -", E::kNone, nullptr, kSep},
      {kCmdAppExit, "&File > &Esci", E::kNone, Exit},
  };
}

// "&Modifica"

bool Preferences(CMainFrame& frame, int) {
  // The preferences get the document itself, but nothing comes back that this handler looks at.
  // Marking the document after a changed preference is thus left to the code that RunPreferences
  // calls.
  RunPreferences(&frame, DocOf(frame));
  return true;
}

// The rows of "&Modifica".
std::vector<CommandTableEntry> EditMenu() {
  // Copy alone is marked kReads, since cut and paste alter the focused text. All three share the
  // owner of the focused text, so they are enabled by one rule and need no handler of their own in
  // the row.
  return {
      {kCmdPreferences, "&Modifica > Preferenze", E::kNone, Preferences},
      {kCmdEditCut, "&Modifica > Taglia", kByFocusedText, kTool},
      {kCmdEditCopy, "&Modifica > Copia", kByFocusedText, kTool, kReads},
      {kCmdEditPaste, "&Modifica > Incolla", kByFocusedText, kTool},
  };
}

// "&Iscrizioni"

bool ReassignBibNumbers(CMainFrame& frame, int) {
  // The dialog is only constructed here and handed over by reference; OnReassignBibNumbers works
  // with it and its answer decides whether the document is marked. The dialog ends with this
  // function, so the callee must not keep a reference to it.
  CWxNSLogicDialog dialog(&frame);
  if (OnReassignBibNumbers(DocOf(frame), dialog)) ShowDocumentChanged(frame);
  return true;
}

bool ImportEntries(CMainFrame& frame, int) {
  // The import receives the address of the dialog for creating competitions, as an object on this
  // function's stack. It is valid until the import returns. As above, just a true answer marks the
  // document.
  CWxGaraCreationDialog creation(&frame);
  if (OnImportEntries(DocOf(frame), &creation)) ShowDocumentChanged(frame);
  return true;
}

bool AutoEnterWinners(CMainFrame& frame, int) {
  // The qualified name picks the function declared directly in namespace qorn, not this handler of
  // the same name in the unnamed namespace. In EntriesMenu() the plain name means this handler.
  qorn::AutoEnterWinners(&frame, DocOf(frame));
  return true;
}

bool ShowSectorTable(CMainFrame& frame, int) {
  // The selection is tested here although the row is enabled by E::kHasSelection, because the
  // pointer is dereferenced below. Without a selected competition no window appears and the
  // command still counts as taken. The day has to be set before ShowModal, which returns only once
  // the dialog is closed.
  if (const CGara* gara = DocOf(frame).GetSelectedGara()) {
    CSecViewDlg dialog(&frame);
    dialog.SetReferenceDay(gara->GetDayNumber());
    dialog.ShowModal();
  }
  return true;
}

bool FeesStatement(CMainFrame& frame, int) {
  RunFeesStatement(&frame, DocOf(frame));
  return true;
}

// The rows of "&Iscrizioni".
std::vector<CommandTableEntry> EntriesMenu() {
  // The handler forms stand side by side here. Setup<> wraps members of CSetupCommands; Changes<>
  // and Reads<> wrap document functions and bring their meeting use with them; a written-out
  // handler is used where a dialog has to be built or a result handled; an owner stands for a
  // pane's command. For a Setup<> or written-out handler the use must be given in the row, and a
  // row without one is treated as able to change the meeting. CommandTable() keeps the rows in
  // this order.
  return {
      {kCmdCreateDraw, "&Iscrizioni > Creazione tabellone", E::kCanCreateDraw,
       Setup<&CSetupCommands::OnCreateDraw>},
      {kCmdReassignBibNumbers, "&Iscrizioni > Riassegna numeri di schiena", E::kHasCompetitions,
       ReassignBibNumbers},
      {kCmdFakeMeeting, "&Iscrizioni > Simulazione > Crea gare ed iscrizioni fittizie",
       E::kNoSelection, Setup<&CSetupCommands::OnFakeMeeting>},
      {kCmdFakeCompetitions, "&Iscrizioni > Simulazione > Crea gare fittizie",
       E::kBelowMaxCompetitions, Setup<&CSetupCommands::OnFakeCompetitions>},
      {kCmdFakeEntries, "&Iscrizioni > Simulazione > Crea iscrizioni fittizzie",
       E::kSelectionInEntryPhase, Setup<&CSetupCommands::OnFakeEntries>},
      {kCmdImportEntries, "&Iscrizioni > Import dati > Lista iscritti (CSV)", E::kAlways,
       ImportEntries},
      {kCmdImportBibNumbers, "&Iscrizioni > Import dati > Numeri di schiena", E::kHasSelection,
       Changes<OnImportBibNumbers>},
      {kCmdCreateDrawFromCsv, "&Iscrizioni > Import dati > Crea tabellone gironi da file CSV",
       E::kSelectionTakesGroupLayout, Setup<&CSetupCommands::OnCreateDrawFromCsv>},
      {kCmdExportPlayerActivity,
       "&Iscrizioni > Export dati > Attivita' giocatori nella manifestazione", E::kHasCompetitions,
       Reads<OnExportPlayerActivity>},
      {kCmdExportAllEntries,
       "&Iscrizioni > Export dati > Lista iscritti di tutta la manifestazione", E::kHasCompetitions,
       Reads<OnExportAllEntries>},
      {kCmdExportSelectedEntries, "&Iscrizioni > Export dati > Lista iscritti gara selezionata",
       E::kHasSelection, Reads<OnExportSelectedEntries>},
      {kCmdExportBibList, "&Iscrizioni > Export dati > Lista manifestazione per numeri di schiena",
       E::kHasCompetitions, Reads<OnExportBibList>},
      {kCmdExportAbsentList, "&Iscrizioni > Export dati > Lista assenti/ritirati/squalificati",
       E::kHasCompetitions, Reads<OnExportAbsentList>},
      {kCmdAutoEnterWinners, "&Iscrizioni > Iscrizione automatica vincitori",
       E::kCanAutoEnterWinners, AutoEnterWinners},
      {kCmdEnterPlaceholders, "&Iscrizioni > Iscrivi giocatori fittizi", E::kCanEnterPlaceholders,
       Changes<OnEnterPlaceholders>},
      {kCmdShowSectorTable, "&Iscrizioni > Mostra tabella settori", E::kHasSelection,
       ShowSectorTable},
      {kCmdFeesStatement, "&Iscrizioni > Calcolo dei costi", E::kHasCompetitions, FeesStatement,
       "Mostra un pannello coi costi ripartiti per societa' gare e singolo giocatore."},
      {CDatabaseCommands::kCmdQuickPair, "&Iscrizioni > Creazione Veloce Squadra", kByDatabasePane},
      {0, "&Iscrizioni > -", E::kNone, nullptr, kSep},
      {kCmdFindInRightPane, "&Iscrizioni > Cerca giocatore/team selezionato", kByEntriesPane},
      {kCmdReassignFee, "&Iscrizioni > Riassegna quota iscrizione", kByEntriesPane},
      {kCmdFindEntry, "&Iscrizioni > Trova giocatore / squadra", kByEntriesPane},
  };
}

// "&Database"

// The information lists in the database's information dialog.
InfoListShower InfoDialog(wxWindow* parent) {
  // The lambda copies the parent pointer, so the function returned stays usable after InfoDialog
  // has ended, for as long as that window exists. A new dialog is built at each call, so no
  // objects from an earlier list remain in it.
  return [parent](const std::string& title, const std::vector<const CInfoObj*>& objects) {
    CDBInfoDlg dialog(parent);
    // An empty title leaves the dialog with the title it already has.
    if (!title.empty()) dialog.SetTitleText(title);
    // The dialog is given bare pointers in the caller's order. The objects must stay alive until
    // ShowModal returns; the dialog itself goes at the end of the call.
    for (const CInfoObj* object : objects) dialog.AddInfoObject(object);
    dialog.ShowModal();
  };
}

bool ImportDatabase(CMainFrame& frame, int) {
  // No answer is used, so the handler does not mark the meeting. The row guards the command with
  // E::kMeetingHasNoEntries, and the handler makes no such check of its own: a call from anywhere
  // else must respect that rule itself.
  OnImportDatabase(DocOf(frame));
  return true;
}

bool ExportDatabase(CMainFrame& frame, int) {
  OnExportDatabase(DocOf(frame));
  return true;
}

bool DatabaseInfo(CMainFrame& frame, int) {
  // The list is shown through the same function that CompetitionInfo uses, so a change to
  // InfoDialog affects both commands.
  OnDatabaseInfo(DocOf(frame), InfoDialog(&frame));
  return true;
}

bool WebUpdate(CMainFrame& frame, int) {
  // The update gets its windows as functions: the lambda runs the updater dialog, with skipProgram
  // chosen by OnWebUpdate, and ShowTextFile is there to show a text. IsProgramUpdatePending() is
  // an argument and is therefore evaluated before the update starts; a state that changes while
  // the update runs is not seen through it. The lambda refers to the frame, so it must not be kept
  // after the call.
  OnWebUpdate([&frame](bool skipProgram) { return RunUpdaterDialog(&frame, skipProgram); },
              IsProgramUpdatePending(), CQornDoc::GetFolderName(3), ShowTextFile);
  return true;
}

// The rows of "&Database".
std::vector<CommandTableEntry> DatabaseMenu() {
  // Ids come from two places here, the general command ids and CDatabaseCommands. FindCommand
  // looks a row up by id alone, so the two sets must not overlap; separators, which share id 0,
  // are the exception. The owner follows who does the work and not the menu: removing a
  // placeholder's name goes to the entries pane and the information on the selected match to the
  // phase view, while the other owned rows go to the database pane.
  return {
      {kCmdImportDatabase, "&Database > Importa database", E::kMeetingHasNoEntries, ImportDatabase},
      {kCmdExportDatabase, "&Database > Esporta database", E::kDatabaseHasData, ExportDatabase,
       kReads},
      {kCmdDatabaseInfo, "&Database > Informazioni > Database", E::kNone, DatabaseInfo, kReads},
      {kCmdMatchInfo, "&Database > Informazioni > Incontro selezionato", kByPhaseView, kReads},
      {kCmdRecomputeRanking, "&Database > Ricalcola classifica", E::kCanRecomputeRanking,
       Changes<OnRecomputeRanking>},
      {kCmdWebUpdate, "&Database > Aggiornamento via Web", E::kAlways, WebUpdate},
      {kCmdUpdateRatings, "&Database > Aggiorna rating giocatori", E::kAlways,
       Changes<OnUpdateRatings>},
      {0, "&Database > -", E::kNone, nullptr, kSep},
      {CDatabaseCommands::kCmdNewPlayer, "&Database > Nuovo giocatore", kByDatabasePane},
      {CDatabaseCommands::kCmdModifyPlayer, "&Database > Modifica giocatore", kByDatabasePane},
      {CDatabaseCommands::kCmdDeletePlayers, "&Database > Elimina giocatore", kByDatabasePane},
      {CDatabaseCommands::kCmdNewClub, "&Database > Società > Nuova società", kByDatabasePane},
      {CDatabaseCommands::kCmdModifyClub, "&Database > Società > Modifica società",
       kByDatabasePane},
      {CDatabaseCommands::kCmdDeleteClub, "&Database > Società > Elimina società", kByDatabasePane},
      {CDatabaseCommands::kCmdShowClubs, "&Database > Società > Visualizza nomi società",
       kByDatabasePane, kCheck},
      {CDatabaseCommands::kCmdNamePlaceholder, "&Database > Segnaposto > Assegna nominativo",
       kByDatabasePane},
      {kCmdRestorePlaceholders, "&Database > Segnaposto > Rimuovi nominativo", kByEntriesPane},
      {CDatabaseCommands::kCmdCrop, "&Database > Crop", kByDatabasePane},
  };
}

// The rows of "&Gironi": the group view's commands.
std::vector<CommandTableEntry> GroupsMenu() {
  // Apart from the separators, these rows all belong to the group view, so a new one also needs
  // its id handled in that view's RunCommand; otherwise choosing it does nothing. The last text of
  // a row is its description and may be left out, as for the quick handling of absences. Searches
  // and the CSV export are marked kReads and the HTML export kSends; the rows without a mark are
  // told as possible changes when they fail. The two kCheck rows are the exclusion and the compact
  // results.
  return {
      {kCmdGroupSetResult, "&Gironi > Imposta risultato", kByGroupView,
       "Consente di inserire il risultato dell'incontro selezionato"},
      {kCmdGroupSimulateMatch, "&Gironi > Simulazione risultati > Singolo incontro sel.",
       kByGroupView, "Simula l'incontro selezionato assegnandovi uno score casuale"},
      {kCmdGroupSimulateGroup, "&Gironi > Simulazione risultati > Incontri del girone sel.",
       kByGroupView,
       "Simula gli incontri del girone selezionato assegnando ad ognuno uno score casuale"},
      {kCmdGroupSimulateAll, "&Gironi > Simulazione risultati > Incontri gironi gara sel.",
       kByGroupView,
       "Simula tutti gli incontri di tutti i gironi della gara selezionata assegnandovi uno score "
       "casuale"},
      {kCmdGroupClearMatch, "&Gironi > Cancella risultati nel girone > Incontro selezionato",
       kByGroupView, "Elimna il risultato dell'incontro selezionato"},
      {kCmdGroupClearGroup, "&Gironi > Cancella risultati nel girone > Girone Selezionato",
       kByGroupView, "Elimina i risultati di tutti gli incontri del girone selezionato"},
      {kCmdGroupClearAll, "&Gironi > Cancella risultati nel girone > Gironi gara selezionata",
       kByGroupView,
       "Elimina i risulitati di tutti gli incontri di tutti i gironi della gara selezionata"},
      {0, "&Gironi > Cancella risultati nel girone > -", E::kNone, nullptr, kSep},
      {kCmdGroupReopenEntries, "&Gironi > Cancella risultati nel girone > Riapertura iscrizioni",
       kByGroupView,
       "Cancella il tabellone dei gironi e tutti i risultati e ritorna alle iscrizioni"},
      {kCmdGroupAutoLogistics,
       "&Gironi > Logistica > Impostazione automatica tavoli/orari nei gironi", kByGroupView,
       "Invoca il motore di assegnazione tavoli/orari per la fase a gironi corrente"},
      {kCmdGroupMatchLogistics, "&Gironi > Logistica > Imposta tavolo/orario del singolo incontro",
       kByGroupView, "Permette di impostare l'orario e il tavolo del singolo incontro del girone"},
      {kCmdGroupMatchReferee, "&Gironi > Logistica > Imposta ID arbitro singolo incontro",
       kByGroupView,
       "Permette di definire un numero che identifica uno dei giocatori del girone che arbitra "
       "l'incontro"},
      {kCmdGroupReferee, "&Gironi > Logistica > Imposta arbitro unico per il giorne", kByGroupView,
       "Permette di assegnare un arbitro che gestisce tutti gli incontri del girone"},
      {kCmdGroupNotifications, "&Gironi > Logistica > Imposta notifiche ai giocatori", kByGroupView,
       "I dati qui impostati possono essere usati dal concentratore per inviare notifiche ai "
       "giocatori."},
      {0, "&Gironi > Logistica > -", E::kNone, nullptr, kSep},
      {kCmdGroupClearLogistics,
       "&Gironi > Logistica > Cancellazione logistica del girone selezionato", kByGroupView,
       "Cancella eventuali orari e tavoli impostati per ogni incontro del girone selezionato"},
      {kCmdGroupClearAllLogistics,
       "&Gironi > Logistica > Cancellazione logistica di tutti i gironi", kByGroupView,
       "Cancella eventuali tavoli e orari impostati per ogni incontro della fase a gironi "
       "corrente."},
      {0, "&Gironi > -", E::kNone, nullptr, kSep},
      {kCmdGroupImportResults, "&Gironi > Import dati > Importa risultati gironi", kByGroupView,
       "Importa risultati salvati per il trasferimento"},
      {kCmdGroupExportCsv, "&Gironi > Export dati > Esporta gironi in file CSV", kByGroupView,
       kReads, "Esporta il tabellone dei gironi della gara corrente"},
      {kCmdGroupExportHtml, "&Gironi > Export dati > Esporta gironi in HTML", kByGroupView, kSends,
       "Esporta (solo) la sezione relativa ai gironi per la pubblicazione Web"},
      {0, "&Gironi > -", E::kNone, nullptr, kSep},
      {kCmdGroupFindPlayer, "&Gironi > Trova giocatore nei gironi", kByGroupView, kReads,
       "Permette di cercare un giocatore per nome"},
      {kCmdGroupFindMatch, "&Gironi > Trova incontro nei gironi", kByGroupView, kReads,
       "Permette di cercare un incontro del girone partendo dal numero dell'incontro stesso."},
      {kCmdGroupExchange, "&Gironi > Scambia giocatore selezionato", kByGroupView,
       "Se gli incontri non sono ancora iniziati, consente di scambiare di posto a due giocatori."},
      {kCmdGroupOrderFree, "&Gironi > Sequenza incontri > Modifica libera", kByGroupView,
       "Permette di modificare a piacimento la sequenza degli incontri di un girone"},
      {0, "&Gironi > Sequenza incontri > -", E::kNone, nullptr, kSep},
      {kCmdGroupOrderSameClub,
       "&Gironi > Sequenza incontri > Anticipa gli incontri dei giocatori della stessa "
       "società",
       kByGroupView,
       "Modifica la sequenza incontri in modo da anticipare i turni in cui si incontrano giocatori "
       "della stessa societa'"},
      {kCmdGroupOrderRestore, "&Gironi > Sequenza incontri > Ripristina originale", kByGroupView,
       "Ripristina la sequenza originale degli incontri."},
      {0, "&Gironi > -", E::kNone, nullptr, kSep},
      {kCmdGroupQuickAbsences, "&Gironi > Gestione veloce assenze", kByGroupView},
      {kCmdGroupDeclareAbsent, "&Gironi > Imposta come assente", kByGroupView,
       "Imposta il giocatore selezionato come assente in tutte le partite che gli restano da "
       "giocare."},
      {kCmdGroupExclusion, "&Gironi > Escludi dal turno successivo", kByGroupView, kCheck,
       "Esclude, a prescindere dai punti realizzati, il giocatore dalla qualificazione alla fase "
       "successiva."},
      {kCmdGroupManualSeed, "&Gironi > Sorteggio > Impostazione manuale", kByGroupView,
       "Permette di variare il numero casuale assegnato al girone."},
      {0, "&Gironi > -", E::kNone, nullptr, kSep},
      {kCmdGroupCompactResults, "&Gironi > Rappresenta risultati in forma compatta", kByGroupView,
       kCheck, "Se selezionato, utilizza a video la rappresentazione compatta dei risultati."},
      {kCmdGroupShowPrequalified, "&Gironi > Mostra lista pre-qualificati", kByGroupView,
       "Mostra la lista dei giocatori che accedono direttamente all'eliminatoria saltando la fase "
       "a "
       "gironi"},
      {kCmdGroupShowQualifiers, "&Gironi > Mostra lista qualificati (dai gironi)", kByGroupView,
       "Mostra la classifica parziale dopo la fase a gironi e i qualificati alla fase successiva."},
      {0, "&Gironi > -", E::kNone, nullptr, kSep},
      {kCmdGroupNextPhase, "&Gironi > Crea tabellone per fase successiva", kByGroupView,
       "Crea il tabellone per l'eliminatoria diretta"},
  };
}

// The rows of "&Eliminatoria": the bracket view's commands.
std::vector<CommandTableEntry> KnockoutMenu() {
  // The three zoom rows are marked kReads, but the rows that widen and narrow the crossbars beside
  // them are not, so a failure there is told as one that may have changed the meeting. The four
  // kCheck rows switch a way of showing the bracket on or off. The print commands of this view
  // have no row here and stand in UnlistedCommands().
  return {
      {kCmdBracketSetResult, "&Eliminatoria > Imposta risultato", kByBracketView},
      {kCmdBracketAdvanceAll, "&Eliminatoria > Avanza tutti i giocatori in aspettito",
       kByBracketView},
      {kCmdBracketSimulateMatch, "&Eliminatoria > Simulazione risultati > Incontro selezionato",
       kByBracketView},
      {kCmdBracketSimulateAll,
       "&Eliminatoria > Simulazione risultati > Incontri di tutta l'eliminatoria", kByBracketView},
      {kCmdBracketClearResults,
       "&Eliminatoria > Cancella risultati nell'eliminatoria > Cancellazione tabellone",
       kByBracketView},
      {0, "&Eliminatoria > Cancella risultati nell'eliminatoria > -", E::kNone, nullptr, kSep},
      {kCmdBracketReopenPrevious,
       "&Eliminatoria > Cancella risultati nell'eliminatoria > Riapertura fase precedente",
       kByBracketView},
      {0, "&Eliminatoria > -", E::kNone, nullptr, kSep},
      {kCmdBracketAutoLogistics,
       "&Eliminatoria > Logistica > Impostazione automatica tavoli/orari dell'eliminatoria",
       kByBracketView},
      {kCmdBracketMatchLogistics,
       "&Eliminatoria > Logistica > Imposta tavolo/orario del singolo incontro", kByBracketView},
      {0, "&Eliminatoria > Logistica > -", E::kNone, nullptr, kSep},
      {kCmdBracketClearRoundLogistics,
       "&Eliminatoria > Logistica > Cancellazione logistica turno selezionato (e superiori)",
       kByBracketView},
      {kCmdBracketClearAllLogistics,
       "&Eliminatoria > Logistica > Cancellazione logistica di tutta l'eliminatoria",
       kByBracketView},
      {0, "&Eliminatoria > Logistica > -", E::kNone, nullptr, kSep},
      {kCmdBracketImportLogistics, "&Eliminatoria > Logistica > Import", kByBracketView},
      {kCmdBracketExportLogistics, "&Eliminatoria > Logistica > Export", kByBracketView, kReads},
      {0, "&Eliminatoria > -", E::kNone, nullptr, kSep},
      {kCmdBracketExportBase, "&Eliminatoria > Export dati > Esporta base tabellone",
       kByBracketView, kReads},
      {kCmdBracketExportHtml, "&Eliminatoria > Export dati > Esporta tabellone in HTML",
       kByBracketView, kSends},
      {0, "&Eliminatoria > -", E::kNone, nullptr, kSep},
      {kCmdBracketFindPlayer, "&Eliminatoria > Trova giocatore nell'eliminatoria", kByBracketView,
       kReads},
      {kCmdBracketFindMatch, "&Eliminatoria > Trova incontro nell'eliminatoria", kByBracketView,
       kReads},
      {kCmdBracketSwap, "&Eliminatoria > Pannello scambi", kByBracketView},
      {kCmdBracketQuorum, "&Eliminatoria > Imposta quorum dei set sui livelli", kByBracketView},
      {0, "&Eliminatoria > -", E::kNone, nullptr, kSep},
      {kCmdBracketConsolation, "&Eliminatoria > Tabellone > Mostra tabellone di consolazione",
       kByBracketView, kCheck},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, nullptr, kSep},
      {kCmdBracketZoomReset, "&Eliminatoria > Tabellone > Zoom Reset", kByBracketView, kReads},
      {kCmdBracketZoomIn, "&Eliminatoria > Tabellone > Zoom In", kByBracketView, kReads},
      {kCmdBracketZoomOut, "&Eliminatoria > Tabellone > Zoom Out", kByBracketView, kReads},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, nullptr, kSep},
      {kCmdBracketWiden, "&Eliminatoria > Tabellone > Allarga traverse", kByBracketView},
      {kCmdBracketNarrow, "&Eliminatoria > Tabellone > Restringi traverse", kByBracketView},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, nullptr, kSep},
      {kCmdBracketConflicts, "&Eliminatoria > Tabellone > Colorazione conflitti", kByBracketView,
       kCheck},
      {kCmdBracketExtended, "&Eliminatoria > Tabellone > Visualizzazione estesa", kByBracketView,
       kCheck},
      {kCmdBracketBranchNumbers, "&Eliminatoria > Tabellone > Visualizza numerazione ETTU",
       kByBracketView, kCheck},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, nullptr, kSep},
      {kCmdBracketKeyList, "&Eliminatoria > Tabellone > Riepilogo tasti funzione", kByBracketView,
       kReads},
      {0, "&Eliminatoria > -", E::kNone, nullptr, kSep},
      {kCmdBracketCreateTopStage, "&Eliminatoria > Crea tabellone per fase successiva",
       kByBracketView},
  };
}

// The rows of "&Top X": the Top X view's commands.
std::vector<CommandTableEntry> TopXMenu() {
  // The HTML export is the one row here that declares a use. If another of these commands fails,
  // the open meeting is taken as possibly changed, which is the cautious reading for commands that
  // set, simulate or clear results. Match information is not listed here: it sits under
  // "&Database" and reaches this view through the phase view owner.
  return {
      {kCmdTopXSetResult, "&Top X > Imposta risultato", kByTopXView},
      {kCmdTopXAutoLogistics,
       "&Top X > Logistica > Impostazione automatica tavoli/orari nella parte alta del Top X",
       kByTopXView},
      {kCmdTopXMatchLogistics, "&Top X > Logistica > Imposta tavolo/orario del singolo incontro",
       kByTopXView},
      {kCmdTopXMatchReferee, "&Top X > Logistica > Imposta ID arbitro singolo incontro",
       kByTopXView},
      {kCmdTopXStageReferee, "&Top X > Logistica > Imposta arbitro unico per lo stadio corrente",
       kByTopXView},
      {0, "&Top X > Logistica > -", E::kNone, nullptr, kSep},
      {kCmdTopXClearStageLogistics,
       "&Top X > Logistica > Cancella logistica stadio o girone selezionato", kByTopXView},
      {kCmdTopXClearAllLogistics,
       "&Top X > Logistica > Cancella logistica di tutta la parte alta del Top X", kByTopXView},
      {kCmdTopXAdvanceWaiting, "&Top X > Avanza tutti i giocatori in aspettito", kByTopXView},
      {0, "&Top X > -", E::kNone, nullptr, kSep},
      {kCmdTopXSimulateMatch, "&Top X > Simulazione risultati > Incontro selezionato", kByTopXView},
      {kCmdTopXSimulateStage, "&Top X > Simulazione risultati > Stadio corrente", kByTopXView},
      {kCmdTopXSimulateStep, "&Top X > Simulazione risultati > Tutti gli stadi del passo corrente",
       kByTopXView},
      {kCmdTopXClearMatch, "&Top X > Cancella risultati Top X > Incontro selezionato", kByTopXView},
      {kCmdTopXClearStage, "&Top X > Cancella risultati Top X > Stadio corrente", kByTopXView},
      {kCmdTopXClearStep, "&Top X > Cancella risultati Top X > Tutti gli stadi del passo corrente",
       kByTopXView},
      {0, "&Top X > Cancella risultati Top X > -", E::kNone, nullptr, kSep},
      {kCmdTopXReopenKnockout, "&Top X > Cancella risultati Top X > Riapertura eliminatoria",
       kByTopXView},
      {kCmdTopXExportHtml, "&Top X > Export dati > Esporta parte alta Top X in html", kByTopXView,
       kSends},
      {0, "&Top X > -", E::kNone, nullptr, kSep},
      {kCmdTopXExchange, "&Top X > Scambia giocatore selezionato", kByTopXView},
      {kCmdTopXSwapPanel, "&Top X > Pannello scambi (solo TopAB)", kByTopXView},
      {kCmdTopXOrderFree, "&Top X > Sequenza incontri > Modifica libera", kByTopXView},
      {0, "&Top X > Sequenza incontri > -", E::kNone, nullptr, kSep},
      {kCmdTopXOrderSameClub,
       "&Top X > Sequenza incontri > Anticipa gli incontri dei giocatori della stessa società",
       kByTopXView},
      {kCmdTopXOrderRestore, "&Top X > Sequenza incontri > Ripristina originale", kByTopXView},
      {kCmdTopXDeclareAbsent, "&Top X > Imposta come assente", kByTopXView},
      {kCmdTopXQuorum, "&Top X > Imposta quorum dei set sui livelli", kByTopXView},
      {0, "&Top X > -", E::kNone, nullptr, kSep},
      {kCmdTopXStepForward, "&Top X > Passa alla sottofase successiva", kByTopXView},
      {kCmdTopXStepBack, "&Top X > Ritorna alla sottofase precedente", kByTopXView},
  };
}

// "Ge&stione"

bool ScoreSheetTable(CMainFrame& frame, int) {
  // A true answer from the dialog marks the document through the controller's SetModified, as in
  // ClubRanking, where other handlers use ShowDocumentChanged. With a false answer neither the
  // flag nor the title is touched.
  if (ShowScoreSheetTable(&frame, DocOf(frame))) frame.Controller().SetModified();
  return true;
}

bool MedalTable(CMainFrame& frame, int) {
  // The medal table gives back nothing that is used, so looking at it does not mark the document
  // here. Its row has no kReads, so a failure is still treated as a possible change.
  RunMedalTable(&frame, DocOf(frame));
  return true;
}

bool ClubRanking(CMainFrame& frame, int) {
  if (RunClassSocietaCommand(&frame, DocOf(frame))) frame.Controller().SetModified();
  return true;
}

bool TablesTimesChart(CMainFrame& frame, int) {
  // The chart works on the document directly and this handler does not learn of changes. A chart
  // that alters tables or times has to have the document marked by its own code.
  RunTablesTimesChartDlg(&frame, DocOf(frame));
  return true;
}

bool CompetitionInfo(CMainFrame& frame, int) {
  OnCompetitionInfo(DocOf(frame), InfoDialog(&frame));
  return true;
}

bool SelectPublished(CMainFrame& frame, int) {
  // The selection dialog is passed in as a function built on the frame, and the answer of
  // OnSelectPublished decides whether the document is marked. Publishing itself is a separate
  // command with its own row.
  if (OnSelectPublished(DocOf(frame), PublishGaraDialog(&frame))) ShowDocumentChanged(frame);
  return true;
}

bool NotificationSummary(CMainFrame& frame, int) {
  // Unlike the export of the notification data below, the summary can report a change, and only
  // then is the title updated.
  if (RunNotificationSummary(&frame, DocOf(frame))) ShowDocumentChanged(frame);
  return true;
}

bool ExportNotificationData(CMainFrame& frame, int) {
  OnExportNotificationData(DocOf(frame));
  return true;
}

bool EloStatistics(CMainFrame& frame, int id) {
  // One handler serves two rows and tells them apart by id: kCmdEloCompetition gives true for a
  // single competition, kCmdEloMeeting gives false for the whole meeting. Any further row with
  // this handler would be taken as the whole meeting.
  ExportEloStatistics(DocOf(frame), id == kCmdEloCompetition);
  return true;
}

// The rows of "Ge&stione".
std::vector<CommandTableEntry> ManagementMenu() {
  // This menu draws on almost every owner: group, bracket and Top X view for the quick score
  // sheets, the entries pane for sanctions and the last match, the database pane for a player's
  // commitments and activity. Choosing what to publish may change the meeting and so names no use,
  // while the two publishing rows after it are wrapped in Sends. The live-score rows share one
  // handler and differ in id, enabling rule and use, so all three must be checked when one of them
  // is copied.
  return {
      {kCmdScoreSheetTable, "Ge&stione > Tabella refertini", E::kHasSelection, ScoreSheetTable},
      {kCmdGroupQuickScoreSheets, "Ge&stione > Refertini veloci > Girone selezionato", kByGroupView,
       "Consente di creare velocemente un file PDF con i refertini del girone selezionato"},
      {kCmdBracketQuickSheet, "Ge&stione > Refertini veloci > Singolo incontro eliminatoria",
       kByBracketView},
      {kCmdBracketQuickSheetsNew,
       "Ge&stione > Refertini veloci > Aggiungi nuovi incontri eliminatoria", kByBracketView},
      {kCmdTopXQuickSheets, "Ge&stione > Refertini veloci > Stadio corrente Top X", kByTopXView},
      {kCmdSanctions, "Ge&stione > Sanzioni disciplinari", kByEntriesPane},
      {kCmdLastMatch, "Ge&stione > Informazioni ultima partita", kByEntriesPane},
      {kCmdMedalTable, "Ge&stione > Medagliere", E::kHasCompetitions, MedalTable,
       "Calcolo e visualizzazione delle medaglie assegnate ai giocatori"},
      {kCmdClubRanking, "Ge&stione > Classifica societa'", E::kHasCompetitions, ClubRanking},
      {kCmdTablesTimesChart, "Ge&stione > Prospetto tavoli/orari", E::kAlways, TablesTimesChart},
      {kCmdCompetitionInfo, "Ge&stione > Informazioni gara", E::kHasSelection, CompetitionInfo,
       kReads},
      {CDatabaseCommands::kCmdCommitments, "Ge&stione > Elenca impegni giocatore sel.",
       kByDatabasePane},
      {kCmdSelectPublished, "Ge&stione > Pubblicazione risultati > Seleziona gare da pubblicare",
       E::kPublicationOn, SelectPublished},
      {kCmdPublishToServer, "Ge&stione > Pubblicazione risultati > Pubblica risultati sul server",
       E::kPublicationOn, Sends<OnPublishToServer>},
      {kCmdSavePublicationFile,
       "Ge&stione > Pubblicazione risultati > Salva file per pubblicazione manuale",
       E::kPublicationOn, Sends<OnSavePublicationFile>},
      {kCmdLiveScoreAutoSync,
       "Ge&stione > Live Score > Sincronizzazione automatica della manifestazione",
       E::kLiveScoreSync, LiveScore, kChangesAndSends},
      {kCmdLiveScoreSyncCompetition, "Ge&stione > Live Score > Sincronizzazione gara corrente",
       E::kLiveScoreSync, LiveScore, kChangesAndSends},
      {kCmdLiveScoreUpload,
       "Ge&stione > Live Score > Sincronizzazione manuale > Upload manifestazione",
       E::kLiveScoreSync, LiveScore, kChangesAndSends},
      {kCmdLiveScoreDownload,
       "Ge&stione > Live Score > Sincronizzazione manuale > Download manifestazione",
       E::kLiveScoreDownload, LiveScore},
      {kCmdNotificationSummary, "Ge&stione > Notifiche ai giocatori > Quadro riepilogativo",
       E::kAlways, NotificationSummary},
      {kCmdExportNotificationData, "Ge&stione > Notifiche ai giocatori > Esporta dati", E::kAlways,
       ExportNotificationData, kReads},
      {kCmdExportFirstCommitments, "Ge&stione > Export dati > Primi impegni giocatori",
       E::kSinglesStarted, Reads<OnExportFirstCommitments>},
      {kCmdExportFinalRanking, "Ge&stione > Export dati > Classifica finale", E::kAnyConcluded,
       Reads<OnExportFinalRanking>},
      {kCmdExportSinglesPlacings, "Ge&stione > Export dati > Classifiche alternative > Singolo",
       E::kAnyConcluded, Reads<OnExportSinglesPlacings>},
      {kCmdExportDoublesPlacings, "Ge&stione > Export dati > Classifiche alternative > Doppio",
       E::kAnyConcluded, Reads<OnExportDoublesPlacings>},
      {kCmdEloCompetition, "Ge&stione > Export dati > Statistiche ELO > Singola gara",
       E::kEloEnabled, EloStatistics, kReads},
      {kCmdEloMeeting, "Ge&stione > Export dati > Statistiche ELO > Tutta la manifestazione",
       E::kEloEnabled, EloStatistics, kReads},
      {kCmdExportMeetingHtml, "Ge&stione > Export dati > Intera manifestazione (HTML)",
       E::kHasCompetitions, Sends<OnExportMeetingHtml>},
      {CDatabaseCommands::kCmdActivity, "Ge&stione > Export dati > Attività giocatore",
       kByDatabasePane},
  };
}

// "&?"

bool TipOfTheDay(CMainFrame& frame, int) {
  ShowTipOfTheDay(&frame);
  return true;
}

bool ShowHistory(CMainFrame& frame, int) {
  // The history is shown by the controller rather than by a dialog built here, so the handler
  // needs nothing from the document.
  frame.Controller().ShowHistory();
  return true;
}

bool About(CMainFrame& frame, int) {
  ShowAboutBox(&frame);
  return true;
}

// The rows of "&?".
std::vector<CommandTableEntry> HelpMenu() {
  // The three commands here are all marked kReads, so if one fails the person is told that the
  // meeting was not changed. The ampersand inside a word is dropped for messages too:
  // "Infor&mazioni su QORN..." is named there as "Informazioni su QORN...".
  return {
      {kCmdTipOfTheDay, "&? > Aiuto del giorno", E::kNone, TipOfTheDay, kReads},
      {kCmdShowHistory, "&? > Cronistoria del programma", E::kNone, ShowHistory, kReads},
      {0, "&? > -", E::kNone, nullptr, kSep},
      {kCmdAppAbout, "&? > Infor&mazioni su QORN...", E::kNone, About, kReads},
  };
}

// The developer commands of the document without a row.

bool DumpPlayerStatus(CMainFrame& frame, int) {
  // As with AutoEnterWinners, the qualified name reaches the function of namespace qorn and not
  // this handler. The same holds for DumpDayAthletes below.
  qorn::DumpPlayerStatus(DocOf(frame));
  return true;
}

bool DumpDayAthletes(CMainFrame& frame, int) {
  qorn::DumpDayAthletes(DocOf(frame));
  return true;
}

bool TestConflicts(CMainFrame& frame, int) {
  // The conflicts come from OnTestConflicts by reference and the dialog keeps just their address,
  // which is valid because the dialog is modal and ends inside the lambda. The answer is true only
  // for OK; closing or cancelling the dialog gives false.
  OnTestConflicts(DocOf(frame), [&frame](const std::vector<CMatchConflict>& conflicts) {
    CMatchConflictsDlg dialog(&frame);
    dialog.SetConflicts(&conflicts);
    return dialog.ShowModal() == wxID_OK;
  });
  return true;
}

bool TestTimePreview(CMainFrame& frame, int) {
  // The rules are built anew for each call and go with it, so nothing set in one preview is there
  // in the next. The preview is given the frame and these rules but not the document.
  CPreviwOrariRules rules;
  RunSchedulePreview(&frame, rules);
  return true;
}

bool WritePublicationFile(CMainFrame& frame, int) {
  // An entry of UnlistedCommands() has no enabling rule, so the handler makes the test that a menu
  // row would leave to a rule such as E::kHasCompetitions. In a meeting without competitions no
  // file is written, and the command still counts as taken.
  if (DocOf(frame).Meeting().Gare().Count() > 0) OnWritePublicationFile(DocOf(frame));
  return true;
}

bool TestStreamTiming(CMainFrame& frame, int) {
  // The same test as for the publication file, here so that the timing is not run on a meeting
  // without competitions.
  if (DocOf(frame).Meeting().Gare().Count() > 0) OnTestStreamTiming(DocOf(frame));
  return true;
}

bool DumpDatabase(CMainFrame& frame, int) {
  OnDumpDatabase(DocOf(frame));
  return true;
}

bool UpdateMatchStatus(CMainFrame& frame, int) {
  // Nothing is returned to act on, so the handler does not update the title; this is a difference
  // from SubstitutePlayer below, which marks the document on success.
  OnUpdateMatchStatus(DocOf(frame));
  return true;
}

bool SubstitutePlayer(CMainFrame& frame, int) {
  // The order of the two conditions matters: && stops at the first false one, so
  // OnSubstitutePlayer is not called without a selected tournament. The document is marked only
  // when a tournament is selected and the substitution reports a change.
  if (HasSelectedTournament(DocOf(frame)) && OnSubstitutePlayer(DocOf(frame))) {
    ShowDocumentChanged(frame);
  }
  return true;
}

bool DumpGeneric(CMainFrame& frame, int) {
  OnDumpGeneric(DocOf(frame));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The table

const std::vector<CommandTableEntry>& CommandTable() {
  // The lambda runs once, at the first call, and the language guarantees this even when several
  // threads arrive together. Later calls return the same vector, which nothing alters afterwards,
  // so pointers to its rows stay valid while the program runs. That also means that the rows
  // cannot depend on the open meeting; what varies with it is left to the enabling rules.
  static const std::vector<CommandTableEntry> table = [] {
    std::vector<CommandTableEntry> rows;
    // The order of this list is the order of the menus in the table. The loop variable is a
    // function pointer, so the menu functions must all have the same signature. A new menu
    // function has to be named here, or its commands will be missing from the table and
    // CommandDisplayName will have no name for them.
    for (auto menu : {FileMenu, EditMenu, EntriesMenu, DatabaseMenu, GroupsMenu, KnockoutMenu,
                      TopXMenu, ManagementMenu, HelpMenu}) {
      std::vector<CommandTableEntry> part = menu();
      // Appending at the end keeps the order of the rows within their menu, separators included,
      // which have meaning only by their position.
      rows.insert(rows.end(), part.begin(), part.end());
    }
    return rows;
  }();
  return table;
}

const std::vector<CommandOwner>& CommandOwners() {
  // The constants are copied into a vector that is built once, so the reference returned stays
  // valid. Each entry keeps an enabling rule together with the handler that belongs to it, and
  // gives code outside this file a way to go through the pairs without searching the rows of the
  // table.
  static const std::vector<CommandOwner> owners = {kByGroupView,  kByBracketView, kByTopXView,
                                                   kByPhaseView,  kByEntriesPane, kByDatabasePane,
                                                   kByFocusedText};
  return owners;
}

const std::vector<UnlistedCommandEntry>& UnlistedCommands() {
  // These entries have neither a menu path nor an enabling rule, so each handler must cope with
  // being called at any time. The command table does not hold their ids: CommandDisplayName gives
  // an empty name, and a failure is told with the general text for internal errors instead of a
  // command's name. The use counts all the same, so an entry without kReads makes a failed command
  // leave the meeting marked as untrusted. The fourth value is set for the two print commands
  // alone.
  static const std::vector<UnlistedCommandEntry> unlisted = {
      // Ctrl+P: the print and print preview of the bracket in front.
      {kCmdFilePrint, ByBracketView, kReads, true},
      {kCmdFilePrintPreview, ByBracketView, kReads, true},
      // The views' developer commands.
      {kCmdGroupStandingsCheck, ByGroupView},
      {kCmdBracketDumpTree, ByBracketView},
      {kCmdBracketRollSemifinals, ByBracketView},
      // The hub's synchronisation tests.
      {kCmdSyncTestUpload, LiveScore, kChangesAndSends},
      {kCmdSyncTestDownload, LiveScore},
      {kCmdSyncTestMerge, LiveScore, kChangesAndSends},
      // The document's developer commands.
      {kCmdTestRollingDraw, Setup<&CSetupCommands::OnTestRollingDraw>},
      {kCmdFullSimulation, Setup<&CSetupCommands::OnFullSimulation>},
      {kCmdRetiredTablesBox, Setup<&CSetupCommands::OnRetiredCommand>},
      {kCmdRetiredCommitmentsDump, Setup<&CSetupCommands::OnRetiredCommand>},
      {kCmdOpenLogFolder, Setup<&CSetupCommands::OnOpenLogFolder>},
      {kCmdDumpEntries, Setup<&CSetupCommands::OnDumpEntries>},
      {kCmdTestGroupMatches, Setup<&CSetupCommands::OnTestGroupMatches>},
      {kCmdTestFindDialog, Setup<&CSetupCommands::OnTestFindDialog>},
      {kCmdTestClubQuickFind, Setup<&CSetupCommands::OnTestClubQuickFind>},
      {kCmdTestMatchEntry, TestMatchEntry},
      {kCmdTestConflicts, TestConflicts},
      {kCmdTestTimePreview, TestTimePreview},
      // "Fill Stream" and "Test Stream creation" write and time the publication file of the
      // meeting: they only read it; the file written is for publication.
      {kCmdWritePublicationFile, WritePublicationFile, kSends},
      {kCmdTestStreamTiming, TestStreamTiming, kReads},
      {kCmdDumpDatabase, DumpDatabase},
      {kCmdUpdateMatchStatus, UpdateMatchStatus},
      {kCmdSubstitutePlayer, SubstitutePlayer},
      {kCmdDumpGeneric, DumpGeneric},
      {kCmdDumpPlayerStatus, DumpPlayerStatus, kReads},
      {kCmdDumpDayAthletes, DumpDayAthletes, kReads},
  };
  return unlisted;
}

}  // namespace qorn
