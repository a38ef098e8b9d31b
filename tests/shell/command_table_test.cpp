// The command table: its shape, the menus and toolbar made of its commands, and the
// enablers over model states.
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/ui/database_commands.h"
#include "database/ui/database_doc_commands.h"
#include "document/meeting.h"
#include "document/qorn_doc_test_util.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entries_rules.h"
#include "exchange/exchange_commands.h"
#include "hub/notifications.h"
#include "hub/notify_commands.h"
#include "hub/ui/live_score_commands.h"
#include "network/ui/web_update_command.h"
#include "shell/startup.h"
#include "ui/command_ids.h"
#include "views/bracket_commands.h"
#include "views/group_player_commands.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"

namespace qorn {
namespace {

using test::QornDocTest;

// The ids of the table's document commands (every entry but the framework's and separators).
std::vector<int> DocumentCommandIds() {
  // The list keeps the table's order and would keep a repeated id, so its size counts rows rather
  // than distinct numbers. EnabledOf walks it for each state, and the check on the number of
  // document commands reads its size.
  std::vector<int> ids;
  for (const CommandTableEntry& e : CommandTable()) {
    // Two filters work together. The kind drops separators, recent files and toolbar-only rows;
    // the range keeps 32000 up to but not including 57000. kCmdPreferences (32845) passes, while
    // kCmdFileSave (57603) falls outside. A new command numbered outside the range would be absent
    // from EnabledOf, and so from the comparisons in the Enablers suite.
    if ((e.kind == CommandKind::kCommand || e.kind == CommandKind::kCheck) && e.id >= 32000 &&
        e.id < 57000) {
      ids.push_back(e.id);
    }
  }
  return ids;
}

// Whether the rule over the document of a command's row is on in state (false for a rule its
// view, pane or the focused text control keeps).
bool RuleOn(int id, const CommandModelState& state) {
  // An id without a row gives a null pointer, which the next line turns into false instead of
  // dereferencing it. value_or(false) then folds "not the document's rule" into "off", so a test
  // that must tell the two apart calls DocumentRuleOn itself and compares with std::nullopt.
  const CommandTableEntry* row = FindCommand(id);
  return row != nullptr && DocumentRuleOn(row->enabler, state).value_or(false);
}

// Collects the ids of the document commands whose rule is on in the given state. The framework's
// commands, such as kCmdFileNew, are never in the result because DocumentCommandIds leaves them
// out; the expected sets must not name them either.
std::set<int> EnabledOf(const CommandModelState& state) {
  std::set<int> enabled;
  for (int id : DocumentCommandIds()) {
    if (RuleOn(id, state)) enabled.insert(id);
  }
  return enabled;
}

// Walks the table once, with one set of rules for separators and another for rows that carry a
// command. The loop variable has to stay a reference, because the lookup check compares addresses.
TEST(CommandTable, IdsAreUniqueAndPathsWellFormed) {
  std::set<int> seen;
  for (const CommandTableEntry& e : CommandTable()) {
    std::string path = e.menuPath;
    // Separators are held to this too: a row's place in the menus is read from its path, so even a
    // separator has to name the menu it stands in.
    EXPECT_NE(path.find(" > "), std::string::npos) << path;
    if (e.kind == CommandKind::kSeparator) {
      // All separators share the id 0, which is why they leave the loop before the uniqueness
      // check; the second one would otherwise be reported as a repeated id.
      EXPECT_EQ(e.id, 0);
      // Takes the last two characters of the path. A path that holds " > " has at least three
      // characters, so the subtraction cannot wrap below zero for a well-formed row.
      EXPECT_EQ(path.substr(path.size() - 2), " -");
      continue;
    }
    // insert() reports in its second member whether the id was new, so a repeated id fails at its
    // second row and the message names it.
    EXPECT_TRUE(seen.insert(e.id).second) << "id twice: " << e.id;
    // Compares pointers, not contents: FindCommand must hand back the very row in the table, and
    // CommandTable() must return the same storage on each call. Returning copies would break this
    // even if the fields were equal.
    EXPECT_EQ(FindCommand(e.id), &e);
  }
  // 0 is present in the table as the separators' id, yet a lookup must not return a separator as
  // if it were a command. 12345 stands for a number that no row has.
  EXPECT_EQ(FindCommand(0), nullptr);
  EXPECT_EQ(FindCommand(12345), nullptr);
  // 67 (the player notifications' two and the live score's four among them), the group view's
  // 33, the bracket view's 32, the Top X view's 26
  EXPECT_EQ(DocumentCommandIds().size(), 158u);
}

// Every command keeps the number the program gives it (the menus, the toolbar and the developer
// commands reached by number): this is the one place where the numbers are written besides the
// constants themselves. Every command of the table and the toolbar is among them.
TEST(CommandTable, CommandsKeepTheirNumbers) {
  // Each pair holds the constant and its number written out by hand, in ascending order of number.
  // Comparing the two catches a constant that was renumbered. A new table row or toolbar button
  // needs a pair here, or the loops below fail.
  const std::vector<std::pair<int, int>> numbers = {
      {kCmdReassignBibNumbers, 32771},
      {CDatabaseCommands::kCmdQuickPair, 32772},
      {kCmdCreateDraw, 32773},
      {kCmdGroupSetResult, 32775},
      {kCmdTestMatchEntry, 32777},
      {kCmdGroupSimulateAll, 32778},
      {kCmdGroupSimulateGroup, 32779},
      {kCmdGroupClearMatch, 32780},
      {kCmdGroupClearGroup, 32781},
      {kCmdGroupClearAll, 32782},
      {kCmdGroupSimulateMatch, 32783},
      {kCmdGroupReopenEntries, 32784},
      {kCmdGroupNextPhase, 32785},
      {kCmdGroupShowQualifiers, 32786},
      {kCmdBracketSetResult, 32787},
      {kCmdBracketSimulateAll, 32791},
      {kCmdBracketReopenPrevious, 32795},
      {kCmdFakeMeeting, 32797},
      {kCmdBracketZoomIn, 32799},
      {kCmdBracketZoomOut, 32800},
      {kCmdBracketZoomReset, 32801},
      {kCmdBracketWiden, 32805},
      {kCmdBracketNarrow, 32806},
      {kCmdFeesStatement, 32811},
      {CDatabaseCommands::kCmdNewPlayer, 32813},
      {CDatabaseCommands::kCmdModifyPlayer, 32814},
      {CDatabaseCommands::kCmdDeletePlayers, 32815},
      {CDatabaseCommands::kCmdNewClub, 32816},
      {CDatabaseCommands::kCmdModifyClub, 32817},
      {CDatabaseCommands::kCmdDeleteClub, 32818},
      {kCmdImportDatabase, 32819},
      {kCmdExportDatabase, 32820},
      {kCmdDatabaseInfo, 32821},
      {CDatabaseCommands::kCmdShowClubs, 32822},
      {kCmdTestGroupMatches, 32823},
      {kCmdBracketClearResults, 32825},
      {kCmdFakeEntries, 32826},
      {kCmdFakeCompetitions, 32829},
      {kCmdBracketExtended, 32830},
      {kCmdOpenLogFolder, 32831},
      {kCmdTestFindDialog, 32833},
      {kCmdTestRollingDraw, 32834},
      {kCmdGroupFindPlayer, 32835},
      {kCmdBracketFindPlayer, 32836},
      {kCmdBracketSimulateMatch, 32837},
      {kCmdGroupExchange, 32838},
      {kCmdShowSectorTable, 32839},
      {kCmdTestConflicts, 32840},
      {kCmdTipOfTheDay, 32841},
      {kCmdTestClubQuickFind, 32842},
      {kCmdWebUpdate, 32843},
      {kCmdExportPdf, 32844},
      {kCmdPreferences, 32845},
      {kCmdRetiredTablesBox, 32846},
      {kCmdGroupAutoLogistics, 32847},
      {kCmdBracketAutoLogistics, 32848},
      {kCmdTestTimePreview, 32849},
      {kCmdGroupClearAllLogistics, 32851},
      {kCmdGroupClearLogistics, 32852},
      {kCmdBracketClearRoundLogistics, 32853},
      {kCmdBracketClearAllLogistics, 32854},
      {kCmdScoreSheetTable, 32858},
      {kCmdGroupQuickScoreSheets, 32860},
      {kCmdGroupDeclareAbsent, 32861},
      {kCmdGroupFindMatch, 32862},
      {kCmdBracketFindMatch, 32863},
      {kCmdGroupExclusion, 32864},
      {kCmdGroupMatchLogistics, 32865},
      {kCmdBracketMatchLogistics, 32866},
      {kCmdRetiredCommitmentsDump, 32867},
      {kCmdClubRanking, 32868},
      {CDatabaseCommands::kCmdCommitments, 32869},
      {kCmdTablesTimesChart, 32870},
      {kCmdBracketAdvanceAll, 32872},
      {kCmdExportAllEntries, 32874},
      {kCmdExportSelectedEntries, 32875},
      {kCmdExportFirstCommitments, 32876},
      {kCmdImportEntries, 32877},
      {kCmdGroupExportCsv, 32879},
      {kCmdCreateDrawFromCsv, 32880},
      {kCmdAutoEnterWinners, 32881},
      {kCmdGroupCompactResults, 32882},
      {kCmdDumpEntries, 32883},
      {kCmdCompetitionInfo, 32884},
      {kCmdBracketQuickSheet, 32886},
      {kCmdBracketQuickSheetsNew, 32891},
      {kCmdBracketSwap, 32892},
      {kCmdBracketExportBase, 32894},
      {kCmdBracketDumpTree, 32895},
      {kCmdBracketConflicts, 32896},
      {kCmdGroupStandingsCheck, 32897},
      {kCmdGroupShowPrequalified, 32898},
      {kCmdExportFinalRanking, 32899},
      {kCmdGroupOrderFree, 32900},
      {kCmdGroupOrderRestore, 32901},
      {kCmdGroupOrderSameClub, 32902},
      {kCmdBracketExportHtml, 32903},
      {kCmdGroupExportHtml, 32904},
      {kCmdExportMeetingHtml, 32905},
      {kCmdShowHistory, 32906},
      {kCmdExportPlayerActivity, 32907},
      {kCmdTopXSetResult, 32908},
      {kCmdBracketCreateTopStage, 32910},
      {kCmdTopXReopenKnockout, 32911},
      {kCmdTopXMatchLogistics, 32912},
      {kCmdTopXSimulateMatch, 32913},
      {kCmdTopXSimulateStage, 32914},
      {kCmdTopXClearMatch, 32915},
      {kCmdTopXClearStage, 32916},
      {kCmdTopXClearStep, 32917},
      {kCmdTopXStepBack, 32921},
      {kCmdTopXStepForward, 32922},
      {kCmdTopXSimulateStep, 32923},
      {kCmdTopXExportHtml, 32925},
      {kCmdTopXQuickSheets, 32926},
      {kCmdTopXAutoLogistics, 32927},
      {kCmdFindInRightPane, 32928},
      {kCmdTopXExchange, 32929},
      {kCmdTopXOrderFree, 32930},
      {kCmdTopXOrderSameClub, 32931},
      {kCmdTopXOrderRestore, 32932},
      {kCmdGroupReferee, 32933},
      {kCmdTopXStageReferee, 32934},
      {kCmdGroupMatchReferee, 32935},
      {kCmdTopXMatchReferee, 32936},
      {kCmdTopXClearStageLogistics, 32937},
      {kCmdTopXClearAllLogistics, 32938},
      {kCmdSanctions, 32939},
      {kCmdLastMatch, 32940},
      {kCmdTopXDeclareAbsent, 32941},
      {kCmdBracketBranchNumbers, 32942},
      {kCmdBracketKeyList, 32943},
      {kCmdExportBibList, 32944},
      {kCmdExportAbsentList, 32945},
      {kCmdReassignFee, 32946},
      {kCmdWritePublicationFile, 32947},
      {kCmdSavePublicationFile, 32949},
      {kCmdPublishToServer, 32950},
      {kCmdTestStreamTiming, 32951},
      {kCmdExportDoublesPlacings, 32952},
      {kCmdExportSinglesPlacings, 32953},
      {kCmdGroupImportResults, 32955},
      {kCmdBracketExportLogistics, 32956},
      {kCmdBracketImportLogistics, 32957},
      {kCmdBracketQuorum, 32958},
      {kCmdRecomputeRanking, 32959},
      {kCmdFullSimulation, 32960},
      {kCmdGroupQuickAbsences, 32961},
      {kCmdSelectPublished, 32962},
      {kCmdImportMeeting, 32963},
      {kCmdTopXAdvanceWaiting, 32964},
      {kCmdSyncTestUpload, 32965},
      {kCmdSyncTestDownload, 32966},
      {kCmdSyncTestMerge, 32967},
      {kCmdDumpPlayerStatus, 32968},
      {kCmdLiveScoreAutoSync, 32969},
      {kCmdLiveScoreSyncCompetition, 32970},
      {kCmdLiveScoreUpload, 32971},
      {kCmdLiveScoreDownload, 32972},
      {kCmdDumpDatabase, 32973},
      {kCmdUpdateMatchStatus, 32975},
      {kCmdBracketRollSemifinals, 32976},
      {kCmdMatchInfo, 32978},
      {kCmdSubstitutePlayer, 32979},
      {kCmdImportBibNumbers, 32982},
      {CDatabaseCommands::kCmdCrop, 32984},
      {kCmdTopXSwapPanel, 32985},
      {kCmdDumpDayAthletes, 32986},
      {kCmdMedalTable, 32987},
      {kCmdBracketConsolation, 32988},
      {kCmdFindEntry, 32995},
      {kCmdDumpGeneric, 32996},
      {kCmdEloCompetition, 32997},
      {kCmdEloMeeting, 32998},
      {kCmdEnterPlaceholders, 32999},
      {CDatabaseCommands::kCmdNamePlaceholder, 33000},
      {kCmdRestorePlaceholders, 33001},
      {kCmdGroupManualSeed, 33003},
      {kCmdUpdateRatings, 33004},
      {kCmdGroupNotifications, 33005},
      {kCmdNotifyAssign, 33006},
      {kCmdNotificationSummary, 33008},
      {kCmdExportNotificationData, 33009},
      {CDatabaseCommands::kCmdActivity, 33010},
      {kCmdTopXQuorum, 33011},
      {kCmdFileNew, 57600},
      {kCmdFileOpen, 57601},
      {kCmdFileSave, 57603},
      {kCmdFileSaveAs, 57604},
      {kCmdFilePrint, 57607},
      {kCmdFilePrintPreview, 57609},
      {kCmdFileRecent1, 57616},
      {kCmdEditCopy, 57634},
      {kCmdEditCut, 57635},
      {kCmdEditPaste, 57637},
      {kCmdAppAbout, 57664},
      {kCmdAppExit, 57665},
  };
  // Gathers the ids already seen, first to find repeats within the list and then to look up the
  // rows and the toolbar buttons in it.
  std::set<int> named;
  for (const auto& [id, number] : numbers) {
    EXPECT_EQ(id, number);
    // Since the previous check ties each constant to its number, a failed insert means that the
    // same pair was listed twice or that two constants share a number.
    EXPECT_TRUE(named.insert(id).second) << "number twice: " << number;
  }
  for (const CommandTableEntry& e : CommandTable()) {
    // Recent-file rows are left out because the list pins kCmdFileRecent1 alone, while the File
    // menu shows four such rows. Separators have no number of their own to pin.
    if (e.kind != CommandKind::kSeparator && e.kind != CommandKind::kRecentFile) {
      EXPECT_EQ(named.count(e.id), 1u) << e.menuPath;
    }
  }
  // In the toolbar layout 0 is a gap between buttons, so it is skipped; each other id must be one
  // of the pinned numbers.
  for (int id : ToolbarLayout()) {
    if (id != 0) {
      EXPECT_EQ(named.count(id), 1u) << id;
    }
  }
}

// What each command does to the meeting, said by its row (or its entry without a row). Those that
// only read it, whose failure tells the person that it was not changed
// (shell/command_failure.h); those that send it or write it for publication, which ask about an
// untrusted meeting (document/untrusted_meeting.h); every other command may change it. Those
// without a row (Ctrl+P's print of the visible view, developer commands reached by number: two
// dumps, "Fill Stream" and "Test Stream creation", the synchronisation tests) say it in their
// entries.
TEST(CommandTable, WhatEachCommandDoesToTheMeeting) {
  // The three sets are written out by hand and later compared whole with what the program says. A
  // command that belongs to none of them is expected to count as one that may change the meeting,
  // so a new command needs an entry here just when it is declared otherwise.
  const std::set<int> reading = {
      // "&File", "&Modifica", "&?"
      kCmdFileSave, kCmdFileSaveAs, kCmdImportMeeting, kCmdExportPdf, kCmdEditCopy, kCmdAppAbout,
      kCmdTipOfTheDay, kCmdShowHistory,
      // "&Iscrizioni", "&Database", "Ge&stione": exports and information
      kCmdExportPlayerActivity, kCmdExportAllEntries, kCmdExportSelectedEntries, kCmdExportBibList,
      kCmdExportAbsentList, kCmdExportDatabase, kCmdDatabaseInfo, kCmdMatchInfo,
      kCmdCompetitionInfo, kCmdExportNotificationData, kCmdExportFirstCommitments,
      kCmdExportFinalRanking, kCmdExportSinglesPlacings, kCmdExportDoublesPlacings,
      kCmdEloCompetition, kCmdEloMeeting,
      // The views: exports, finds, the bracket's zoom and keys
      kCmdGroupExportCsv, kCmdGroupFindPlayer, kCmdGroupFindMatch, kCmdBracketExportLogistics,
      kCmdBracketExportBase, kCmdBracketFindPlayer, kCmdBracketFindMatch, kCmdBracketZoomReset,
      kCmdBracketZoomIn, kCmdBracketZoomOut, kCmdBracketKeyList,
      // Without a row
      kCmdFilePrint, kCmdFilePrintPreview, kCmdDumpPlayerStatus, kCmdDumpDayAthletes,
      kCmdTestStreamTiming};
  // They only read it too: the publication to the server, the file for a manual publication,
  // "Fill Stream", the whole meeting's HTML and the three views' web pages.
  const std::set<int> sending = {
      kCmdPublishToServer, kCmdSavePublicationFile, kCmdWritePublicationFile, kCmdExportMeetingHtml,
      kCmdGroupExportHtml, kCmdBracketExportHtml,   kCmdTopXExportHtml};
  // The live score's synchronisations and upload, and the synchronisation tests that send.
  const std::set<int> changingAndSending = {kCmdLiveScoreAutoSync, kCmdLiveScoreSyncCompetition,
                                            kCmdLiveScoreUpload, kCmdSyncTestUpload,
                                            kCmdSyncTestMerge};
  // Joins the ids of the rows with those of the commands that have no row, so that both sources
  // are classified by the same loop. Being a set, it visits each id once; separators are dropped
  // because their 0 is not a command.
  std::set<int> ids;
  for (const CommandTableEntry& e : CommandTable()) {
    if (e.kind != CommandKind::kSeparator) ids.insert(e.id);
  }
  for (const UnlistedCommandEntry& e : UnlistedCommands()) ids.insert(e.id);
  std::map<MeetingUse, std::set<int>> byUse;
  for (int id : ids) {
    // operator[] creates an empty set at the first use of a key, so no key has to be prepared. A
    // use that no command has would give an empty set in the comparisons below, and these would
    // fail because the expected sets are not empty.
    byUse[CommandMeetingUse(id)].insert(id);
    // The addition binds before the comparison, so the right side is true when the id is in either
    // set. Commands that read and send count as readers: kCmdPublishToServer gives 0 + 1 > 0,
    // which is true, while kCmdLiveScoreUpload gives 0 + 0 and must not be reported as read-only.
    EXPECT_EQ(CommandOnlyReadsMeeting(id), reading.count(id) + sending.count(id) > 0) << id;
  }
  // Comparing whole sets works both ways. A command that the program puts under this use without
  // being listed fails, and so does a listed command that is neither in the table nor among the
  // unlisted ones.
  EXPECT_EQ(byUse[MeetingUse::kReadsOnly], reading);
  EXPECT_EQ(byUse[MeetingUse::kReadsAndSends], sending);
  EXPECT_EQ(byUse[MeetingUse::kChangesAndSends], changingAndSending);
  // Samples of the remaining use. The two downloads are here because they change the meeting
  // without sending it, unlike the uploads above. 12345 and 0 show the default: an id that is not
  // known is treated as one that may change the meeting, never as a mere reader.
  for (int id : {kCmdFileNew, kCmdFileOpen, kCmdEditPaste, kCmdFakeEntries, kCmdImportEntries,
                 kCmdGroupSetResult, kCmdTestRollingDraw, kCmdFullSimulation, kCmdLiveScoreDownload,
                 kCmdSyncTestDownload, kCmdSelectPublished, 12345, 0}) {
    EXPECT_EQ(CommandMeetingUse(id), MeetingUse::kMayChange) << id;
    EXPECT_FALSE(CommandOnlyReadsMeeting(id)) << id;
  }
}

// Every command names what runs it: every row but a separator, and every command without a row,
// which FindCommand does not know. Only Ctrl+P's print and print preview come by a key.
TEST(CommandTable, EveryCommandHasAHandler) {
  for (const CommandTableEntry& e : CommandTable()) {
    // Compares two truth values, so both directions are checked: a separator must have no handler,
    // and a row of any other kind must have one.
    EXPECT_EQ(e.run == nullptr, e.kind == CommandKind::kSeparator) << e.menuPath;
  }
  // Gathers the unlisted commands flagged as coming by a key; the whole set is compared after the
  // loop, so an extra flag fails as well as a missing one.
  std::set<int> byKey;
  for (const UnlistedCommandEntry& e : UnlistedCommands()) {
    EXPECT_NE(e.run, nullptr) << e.id;
    // The table and the unlisted commands must not overlap. An id in both would have two handlers
    // and two statements of what it does to the meeting, with no rule here for which one counts.
    EXPECT_EQ(FindCommand(e.id), nullptr) << e.id;
    // A comparison of addresses again: the lookup has to return the entry itself, so
    // UnlistedCommands() must keep its entries in one place between calls.
    EXPECT_EQ(FindUnlistedCommand(e.id), &e) << e.id;
    if (e.byKey) byKey.insert(e.id);
  }
  EXPECT_EQ(byKey, (std::set<int>{kCmdFilePrint, kCmdFilePrintPreview}));
  // The other direction of the separation: a command that has a row, here the save, is not found
  // among the unlisted ones.
  EXPECT_EQ(FindUnlistedCommand(kCmdFileSave), nullptr);
}

// A row names its owner once: a row whose rule a view, a pane or the focused text control keeps
// runs through that owner's handler, and the owner takes the command (the view or pane knows
// its id); a row with a rule over the document runs a handler of its own, which no view or pane
// takes. The selected match's information is the phase view's: the bracket's and the Top X's.
TEST(CommandTable, EveryRowsRuleAndHandlerNameTheSameOwner) {
  // Pairs an owner's rule with the question "do you take this id?". The member is a plain function
  // pointer, so an owner is asked without creating a view or a pane, and the lambda for the text
  // commands fits because it captures nothing.
  struct Taker {
    CommandEnabler rule;
    bool (*takes)(int id);
  };
  // Six owners with a list of ids of their own. kPhaseView has no line here because it stands for
  // whichever of the bracket and Top X views is visible; its commands are recognised by both of
  // those takers instead.
  const Taker takers[] = {
      {CommandEnabler::kGroupView, CGironeView::HandlesCommand},
      {CommandEnabler::kBracketView, CBracketCommands::Handles},
      {CommandEnabler::kTopXView, CTopXCommands::Handles},
      {CommandEnabler::kEntriesPane, CPlayersDlg::CarriesCommand},
      {CommandEnabler::kDatabasePane, CDatabaseCommands::IsCommand},
      {CommandEnabler::kFocusedText,
       [](int id) { return id == kCmdEditCut || id == kCmdEditCopy || id == kCmdEditPaste; }},
  };
  // The handlers of all owners together, used to make sure that a row with a rule over the
  // document does not borrow one of them.
  std::set<CommandHandler> ownersHandlers;
  std::set<CommandEnabler> ownersRules;
  for (const CommandOwner& owner : CommandOwners()) {
    // An owner's rule must be one that the document cannot answer. A default state is enough for
    // the question, because what matters is whether there is an answer at all, not whether it is
    // on or off.
    EXPECT_FALSE(DocumentRuleOn(owner.rule, CommandModelState{}).has_value());
    // Two owners with the same rule would make the search by rule below ambiguous, since find_if
    // stops at the first match.
    EXPECT_TRUE(ownersRules.insert(owner.rule).second);
    ownersHandlers.insert(owner.run);
  }
  // Six takers and the phase view make seven owners. A new owner in the program fails here until a
  // taker for it is added above, which keeps the loop below from overlooking its commands.
  EXPECT_EQ(ownersRules.size(), std::size(takers) + 1);  // and the phase view
  for (const CommandTableEntry& row : CommandTable()) {
    if (row.kind == CommandKind::kSeparator) continue;
    SCOPED_TRACE(row.menuPath);
    // Each taker is asked about each row, not just the one the row names, so a command that two
    // views both claim shows up as a set with two members.
    std::set<CommandEnabler> takenBy;
    for (const Taker& taker : takers) {
      if (taker.takes(row.id)) takenBy.insert(taker.rule);
    }
    // The row's rule is the document's. Its handler must then belong to no owner and no view may
    // claim the id; otherwise the command could be enabled by the document's state and yet run by
    // a view.
    if (DocumentRuleOn(row.enabler, CommandModelState{}).has_value()) {
      EXPECT_EQ(ownersHandlers.count(row.run), 0u);
      EXPECT_TRUE(takenBy.empty());
      continue;
    }
    // Looks up the owner that keeps this row's rule. begin() and end() come from separate calls of
    // CommandOwners(), which therefore has to return the same container each time.
    const auto owner = std::find_if(CommandOwners().begin(), CommandOwners().end(),
                                    [&](const CommandOwner& o) { return o.rule == row.enabler; });
    // Stops the test when no owner keeps the rule, because the next line dereferences the
    // iterator.
    ASSERT_NE(owner, CommandOwners().end());
    EXPECT_EQ(row.run, owner->run);
    // The one rule with two takers: a command of the visible phase view has to be known to both
    // the bracket's and the Top X's commands, since either may be the view on show.
    if (row.enabler == CommandEnabler::kPhaseView) {
      EXPECT_EQ(takenBy, (std::set<CommandEnabler>{CommandEnabler::kBracketView,
                                                   CommandEnabler::kTopXView}));
    } else {
      // For any other owner the match must be exact: the owner named by the row takes the command
      // and nobody else does.
      EXPECT_EQ(takenBy, std::set<CommandEnabler>{row.enabler});
    }
  }
}

// Checks the menu tree built from the table, menu by menu, by position. Moving a row therefore
// shifts the indices used below, and they have to be updated together with the expected lists. The
// group, bracket and Top X menus have tests of their own.
TEST(CommandTable, MenusInTableOrder) {
  std::vector<MenuItemSpec> bar = BuildMenuSpec();
  // Fatal on purpose: the lines below index the bar up to 8, which is out of bounds if a menu is
  // missing.
  ASSERT_EQ(bar.size(), 9u);
  EXPECT_EQ(bar[0].text, "&File");
  EXPECT_EQ(bar[1].text, "&Modifica");
  EXPECT_EQ(bar[2].text, "&Iscrizioni");
  EXPECT_EQ(bar[3].text, "&Database");
  EXPECT_EQ(bar[4].text, "&Gironi");
  EXPECT_EQ(bar[5].text, "&Eliminatoria");
  EXPECT_EQ(bar[6].text, "&Top X");
  EXPECT_EQ(bar[7].text, "Ge&stione");
  EXPECT_EQ(bar[8].text, "&?");
  // The toolbar's cut, copy and paste have no menu item.
  ASSERT_EQ(bar[1].items.size(), 1u);
  // Cut, copy and paste are rows of the table with the toolbar kind, so the preferences are all
  // that remains in this menu.
  EXPECT_EQ(bar[1].items[0].id, kCmdPreferences);
  // The draw, the simulation popup, the draw from a group layout file, the automatic entry of
  // winners, the fee statement, the database pane's quick pair, and the entries pane's commands.
  std::vector<std::string> entries;
  // Turns each item into a short text: "-" for a separator, the plain text for a command, and the
  // text with the number of its children for a popup. "Import dati/3" is thus a popup with three
  // children; a separator inside a popup is counted as a child too.
  for (const MenuItemSpec& item : bar[2].items) {
    entries.push_back(item.kind == CommandKind::kSeparator
                          ? "-"
                          : item.text +
                                (item.IsPopup() ? "/" + std::to_string(item.items.size()) : ""));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "Creazione tabellone", "Riassegna numeri di schiena", "Simulazione/3",
                         "Import dati/3", "Export dati/5", "Iscrizione automatica vincitori",
                         "Iscrivi giocatori fittizi", "Mostra tabella settori", "Calcolo dei costi",
                         "Creazione Veloce Squadra", "-", "Cerca giocatore/team selezionato",
                         "Riassegna quota iscrizione", "Trova giocatore / squadra"}));
  // The score-sheet table, the group and bracket views' quick score sheets, the entries pane's
  // commands, the medal table, the club ranking and the tables and times chart in "Gestione", then
  // the database pane's commitments; "Rimuovi nominativo" after the database pane's "Assegna
  // nominativo".
  auto ids = [](const MenuItemSpec& menu) {
    // Reads the ids of one level and does not descend into popups. A popup has no command and
    // shows up as 0, just like a separator, so the expected lists need the texts checked beside
    // them to tell the two apart.
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  // Thirteen items, five of them 0. These are the popups at positions 1, 9, 10, 11 and 12, each
  // opened by its index further down.
  EXPECT_EQ(ids(bar[7]),
            (std::vector<int>{kCmdScoreSheetTable, 0, kCmdSanctions, kCmdLastMatch, kCmdMedalTable,
                              kCmdClubRanking, kCmdTablesTimesChart, kCmdCompetitionInfo,
                              CDatabaseCommands::kCmdCommitments, 0, 0, 0, 0}));
  EXPECT_EQ(bar[7].items[1].text, "Refertini veloci");
  // The publication commands; "Live Score": the automatic and the competition synchronisation,
  // and the manual upload and download; then the meeting's HTML among the exports.
  EXPECT_EQ(bar[7].items[9].text, "Pubblicazione risultati");
  EXPECT_EQ(ids(bar[7].items[9]),
            (std::vector<int>{kCmdSelectPublished, kCmdPublishToServer, kCmdSavePublicationFile}));
  EXPECT_EQ(bar[7].items[10].text, "Live Score");
  // The closing 0 is a popup nested one level deeper, "Sincronizzazione manuale"; its text and its
  // two commands are checked next.
  EXPECT_EQ(ids(bar[7].items[10]),
            (std::vector<int>{kCmdLiveScoreAutoSync, kCmdLiveScoreSyncCompetition, 0}));
  EXPECT_EQ(bar[7].items[10].items[2].text, "Sincronizzazione manuale");
  EXPECT_EQ(ids(bar[7].items[10].items[2]),
            (std::vector<int>{kCmdLiveScoreUpload, kCmdLiveScoreDownload}));
  // Only the last two of the six exports are compared by id here: the meeting's HTML at position 4
  // and the database pane's activity command at 5.
  const std::vector<int> exports = ids(bar[7].items[12]);
  EXPECT_EQ(exports.size(), 6u);
  EXPECT_EQ(exports[4], kCmdExportMeetingHtml);
  EXPECT_EQ(exports[5], CDatabaseCommands::kCmdActivity);
  EXPECT_EQ(ids(bar[7].items[1]),
            (std::vector<int>{kCmdGroupQuickScoreSheets, kCmdBracketQuickSheet,
                              kCmdBracketQuickSheetsNew, kCmdTopXQuickSheets}));
  // The player notifications: the overview and the data export, always enabled.
  EXPECT_EQ(bar[7].items[11].text, "Notifiche ai giocatori");
  EXPECT_EQ(ids(bar[7].items[11]),
            (std::vector<int>{kCmdNotificationSummary, kCmdExportNotificationData}));
  EXPECT_EQ(bar[7].items[11].items[0].text, "Quadro riepilogativo");
  EXPECT_EQ(bar[7].items[11].items[1].text, "Esporta dati");
  // A default state has no competition, no selection and an empty database, so a rule that is on
  // here does not depend on any of them.
  EXPECT_TRUE(RuleOn(kCmdNotificationSummary, CommandModelState{}));
  EXPECT_TRUE(RuleOn(kCmdExportNotificationData, CommandModelState{}));
  // Position 11 of the "&Database" menu is "Segnaposto", as the list of that menu's texts further
  // down shows.
  EXPECT_EQ(ids(bar[3].items[11]),
            (std::vector<int>{CDatabaseCommands::kCmdNamePlaceholder, kCmdRestorePlaceholders}));
  std::vector<std::string> file;
  for (const MenuItemSpec& item : bar[0].items) {
    // The texts are compared with their shortcut after the tab and with the table's own wording
    // for the four recent files, since building the specification does not fill in file names.
    file.push_back(item.kind == CommandKind::kSeparator ? "-" : item.text);
  }
  EXPECT_EQ(file, (std::vector<std::string>{
                      "&Nuovo\tCtrl+N", "&Apri...\tCtrl+O", "&Salva\tCtrl+S", "Salva &con nome...",
                      "-", "Import gare/risultati", "Esporta PDF", "-", "(file recente 1)",
                      "(file recente 2)", "(file recente 3)", "(file recente 4)", "-", "&Esci"}));
  std::vector<int> help;
  // Position 2 is 0, so the about command stands at position 3, where its text is read below.
  for (const MenuItemSpec& item : bar[8].items) help.push_back(item.id);
  EXPECT_EQ(help, (std::vector<int>{kCmdTipOfTheDay, kCmdShowHistory, 0, kCmdAppAbout}));
  EXPECT_EQ(bar[8].items[3].text, "Infor&mazioni su QORN...");

  // The database file, information, ranking and web-update commands (the bracket view's selected
  // match information among the information), the database pane's commands: the quick pair
  // among the entries, its players, its clubs (the clubs list switch with a check mark) and the
  // crop.
  std::vector<std::string> database;
  // No "-" is put in for separators in this list, so the empty string at position 6 is the
  // separator between the database's commands and the pane's.
  for (const MenuItemSpec& item : bar[3].items) database.push_back(item.text);
  EXPECT_EQ(database,
            (std::vector<std::string>{
                "Importa database", "Esporta database", "Informazioni", "Ricalcola classifica",
                "Aggiornamento via Web", "Aggiorna rating giocatori", "", "Nuovo giocatore",
                "Modifica giocatore", "Elimina giocatore", "Società", "Segnaposto", "Crop"}));
  EXPECT_EQ(ids(bar[3].items[2]), (std::vector<int>{kCmdDatabaseInfo, kCmdMatchInfo}));
  const MenuItemSpec& clubs = bar[3].items[10];
  // Fatal because the check mark is read from the fourth child. kCheck is the kind that lets the
  // clubs switch show its state in the menu.
  ASSERT_EQ(clubs.items.size(), 4u);
  EXPECT_EQ(clubs.items[3].id, CDatabaseCommands::kCmdShowClubs);
  EXPECT_EQ(clubs.items[3].kind, CommandKind::kCheck);

  // Nested popups.
  std::vector<MenuItemSpec> full = BuildMenuSpec();
  std::vector<std::string> tops;
  for (const MenuItemSpec& m : full) tops.push_back(m.text);
  EXPECT_EQ(tops,
            (std::vector<std::string>{"&File", "&Modifica", "&Iscrizioni", "&Database", "&Gironi",
                                      "&Eliminatoria", "&Top X", "Ge&stione", "&?"}));
  const MenuItemSpec& gestione = full[7];
  // Finds the popup by its text instead of by its position, so this part keeps working when items
  // are moved within the menu.
  auto pub = std::find_if(gestione.items.begin(), gestione.items.end(), [](const MenuItemSpec& m) {
    return m.text == "Pubblicazione risultati";
  });
  // Both of these checks are fatal: the first guards the dereference of the iterator, the second
  // the access to the children, which an ordinary command would not have.
  ASSERT_NE(pub, gestione.items.end());
  ASSERT_TRUE(pub->IsPopup());
  EXPECT_EQ(pub->items.size(), 3u);
  EXPECT_EQ(pub->items[0].id, kCmdSelectPublished);
}

// The "&Gironi" menu: every command of the group view in the menu order, with its popups and
// separators; the view enables each one (the rule is not the document's).
TEST(CommandTable, GroupsMenuInMenuOrder) {
  const std::vector<MenuItemSpec> bar = BuildMenuSpec();
  // At least five menus are enough to reach index 4; the exact number is the business of
  // MenusInTableOrder.
  ASSERT_GE(bar.size(), 5u);
  const MenuItemSpec& gironi = bar[4];
  std::vector<std::string> items;
  for (const MenuItemSpec& item : gironi.items) {
    // Here a command is shown by its number, not by its text, so rewording an item leaves the list
    // valid. Popups still show their text and number of children, because they have no id to be
    // known by.
    items.push_back(item.kind == CommandKind::kSeparator ? "-"
                    : item.IsPopup() ? item.text + "/" + std::to_string(item.items.size())
                                     : std::to_string(item.id));
  }
  // The menu holds 32 commands: 11 directly, and 3, 4, 7, 1, 2, 3 and 1 in its popups once their
  // separators are taken off. With kCmdGroupQuickScoreSheets, which stands in "Ge&stione", that
  // makes the group view's 33.
  EXPECT_EQ(items, (std::vector<std::string>{std::to_string(kCmdGroupSetResult),
                                             "Simulazione risultati/3",
                                             "Cancella risultati nel girone/5",
                                             "Logistica/8",
                                             "-",
                                             "Import dati/1",
                                             "Export dati/2",
                                             "-",
                                             std::to_string(kCmdGroupFindPlayer),
                                             std::to_string(kCmdGroupFindMatch),
                                             std::to_string(kCmdGroupExchange),
                                             "Sequenza incontri/4",
                                             "-",
                                             std::to_string(kCmdGroupQuickAbsences),
                                             std::to_string(kCmdGroupDeclareAbsent),
                                             std::to_string(kCmdGroupExclusion),
                                             "Sorteggio/1",
                                             "-",
                                             std::to_string(kCmdGroupCompactResults),
                                             std::to_string(kCmdGroupShowPrequalified),
                                             std::to_string(kCmdGroupShowQualifiers),
                                             "-",
                                             std::to_string(kCmdGroupNextPhase)}));
  auto ids = [](const MenuItemSpec& menu) {
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  // The indices follow the list above: 1 is the simulation, 2 the clearing, 3 the logistics, 11
  // the order of the matches. In the popups a 0 is a separator and counts towards the size shown
  // there, so "Cancella risultati nel girone/5" is four commands and one separator.
  EXPECT_EQ(ids(gironi.items[1]), (std::vector<int>{kCmdGroupSimulateMatch, kCmdGroupSimulateGroup,
                                                    kCmdGroupSimulateAll}));
  EXPECT_EQ(ids(gironi.items[2]), (std::vector<int>{kCmdGroupClearMatch, kCmdGroupClearGroup,
                                                    kCmdGroupClearAll, 0, kCmdGroupReopenEntries}));
  EXPECT_EQ(ids(gironi.items[3]),
            (std::vector<int>{kCmdGroupAutoLogistics, kCmdGroupMatchLogistics,
                              kCmdGroupMatchReferee, kCmdGroupReferee, kCmdGroupNotifications, 0,
                              kCmdGroupClearLogistics, kCmdGroupClearAllLogistics}));
  EXPECT_EQ(ids(gironi.items[11]), (std::vector<int>{kCmdGroupOrderFree, 0, kCmdGroupOrderSameClub,
                                                     kCmdGroupOrderRestore}));
  // These items carry a check mark, so their kind has to be kCheck. DocumentCommandIds accepts
  // that kind as well, which keeps them in the count of document commands.
  EXPECT_EQ(gironi.items[15].kind, CommandKind::kCheck);  // "Escludi dal turno successivo"
  EXPECT_EQ(gironi.items[18].kind, CommandKind::kCheck);  // compact results
  EXPECT_EQ(gironi.items[11].items[2].text,
            "Anticipa gli incontri dei giocatori della stessa società");
  // A sample from different places. kCmdGroupQuickScoreSheets stands in another menu, which shows
  // that the rule follows the view that runs a command and not the menu that lists it.
  for (int id : {kCmdGroupSetResult, kCmdGroupNextPhase, kCmdGroupCompactResults,
                 kCmdGroupQuickScoreSheets, kCmdGroupExchange}) {
    ASSERT_NE(FindCommand(id), nullptr) << id;
    EXPECT_EQ(FindCommand(id)->enabler, CommandEnabler::kGroupView) << id;
    // The result is compared with std::nullopt because RuleOn would give a plain false, which
    // could also mean that the document knows the rule and finds it off.
    EXPECT_EQ(DocumentRuleOn(CommandEnabler::kGroupView, CommandModelState{}), std::nullopt);
  }
  // The debug check has no menu entry.
  EXPECT_EQ(FindCommand(kCmdGroupStandingsCheck), nullptr);
}

// The "&Eliminatoria" menu: the bracket view's result, phase and utility commands in the menu
// order with their popups and separators; the view enables each one. The debug commands of the
// view have no menu entry.
TEST(CommandTable, KnockoutMenuInMenuOrder) {
  const std::vector<MenuItemSpec> bar = BuildMenuSpec();
  ASSERT_GE(bar.size(), 6u);
  const MenuItemSpec& elim = bar[5];
  std::vector<std::string> items;
  for (const MenuItemSpec& item : elim.items) {
    // The same short form as in the group menu's test: number, popup with its number of children,
    // or "-".
    items.push_back(item.kind == CommandKind::kSeparator ? "-"
                    : item.IsPopup() ? item.text + "/" + std::to_string(item.items.size())
                                     : std::to_string(item.id));
  }
  // The popups opened below stand at positions 2, 3, 5, 7 and 14. "Tabellone/14" is ten commands
  // and four separators.
  EXPECT_EQ(items, (std::vector<std::string>{
                       std::to_string(kCmdBracketSetResult), std::to_string(kCmdBracketAdvanceAll),
                       "Simulazione risultati/2", "Cancella risultati nell'eliminatoria/3", "-",
                       "Logistica/8", "-", "Export dati/2", "-",
                       std::to_string(kCmdBracketFindPlayer), std::to_string(kCmdBracketFindMatch),
                       std::to_string(kCmdBracketSwap), std::to_string(kCmdBracketQuorum), "-",
                       "Tabellone/14", "-", std::to_string(kCmdBracketCreateTopStage)}));
  auto ids = [](const MenuItemSpec& menu) {
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  EXPECT_EQ(ids(elim.items[2]),
            (std::vector<int>{kCmdBracketSimulateMatch, kCmdBracketSimulateAll}));
  EXPECT_EQ(ids(elim.items[3]),
            (std::vector<int>{kCmdBracketClearResults, 0, kCmdBracketReopenPrevious}));
  EXPECT_EQ(ids(elim.items[5]),
            (std::vector<int>{kCmdBracketAutoLogistics, kCmdBracketMatchLogistics, 0,
                              kCmdBracketClearRoundLogistics, kCmdBracketClearAllLogistics, 0,
                              kCmdBracketImportLogistics, kCmdBracketExportLogistics}));
  EXPECT_EQ(ids(elim.items[7]), (std::vector<int>{kCmdBracketExportBase, kCmdBracketExportHtml}));
  const MenuItemSpec& tree = elim.items[14];
  EXPECT_EQ(ids(tree),
            (std::vector<int>{kCmdBracketConsolation, 0, kCmdBracketZoomReset, kCmdBracketZoomIn,
                              kCmdBracketZoomOut, 0, kCmdBracketWiden, kCmdBracketNarrow, 0,
                              kCmdBracketConflicts, kCmdBracketExtended, kCmdBracketBranchNumbers,
                              0, kCmdBracketKeyList}));
  // The four switches of the popup: the consolation at 0, then the conflicts, the extended form
  // and the branch numbers at 9, 10 and 11. The indices are written as int, hence the cast for the
  // subscript.
  for (int i : {0, 9, 10, 11})
    EXPECT_EQ(tree.items[static_cast<size_t>(i)].kind, CommandKind::kCheck);
  EXPECT_EQ(tree.items[13].text, "Riepilogo tasti funzione");
  // The last two of these, the quick score sheets, are listed under "Ge&stione" but remain the
  // bracket view's to enable.
  for (int id : {kCmdBracketSetResult, kCmdBracketCreateTopStage, kCmdBracketConsolation,
                 kCmdBracketKeyList, kCmdBracketQuickSheet, kCmdBracketQuickSheetsNew}) {
    ASSERT_NE(FindCommand(id), nullptr) << id;
    EXPECT_EQ(FindCommand(id)->enabler, CommandEnabler::kBracketView) << id;
  }
  EXPECT_EQ(DocumentRuleOn(CommandEnabler::kBracketView, CommandModelState{}), std::nullopt);
  // The selected match's information belongs to the visible phase view.
  EXPECT_EQ(FindCommand(kCmdMatchInfo)->enabler, CommandEnabler::kPhaseView);
  EXPECT_EQ(DocumentRuleOn(CommandEnabler::kPhaseView, CommandModelState{}), std::nullopt);
  // Both are reached by number alone. A row added for either would bring it into the menus and
  // fail here.
  EXPECT_EQ(FindCommand(kCmdBracketDumpTree), nullptr);
  EXPECT_EQ(FindCommand(kCmdBracketRollSemifinals), nullptr);
}

// The "&Top X" menu: every command of the Top X view in the menu order with its popups and
// separators; the view enables each one.
TEST(CommandTable, TopXMenuInMenuOrder) {
  const std::vector<MenuItemSpec> bar = BuildMenuSpec();
  ASSERT_GE(bar.size(), 7u);
  const MenuItemSpec& topx = bar[6];
  // Fatal, so that a menu inserted further left is reported once by its name and not as a long run
  // of mismatches below.
  ASSERT_EQ(topx.text, "&Top X");
  std::vector<std::string> items;
  for (const MenuItemSpec& item : topx.items) {
    items.push_back(item.kind == CommandKind::kSeparator ? "-"
                    : item.IsPopup() ? item.text + "/" + std::to_string(item.items.size())
                                     : std::to_string(item.id));
  }
  // The menu holds 25 commands: 8 directly, and 6, 3, 4, 1 and 3 in its popups without their
  // separators. The quick score sheets in "Ge&stione" bring the Top X view's commands to 26.
  EXPECT_EQ(items, (std::vector<std::string>{
                       std::to_string(kCmdTopXSetResult), "Logistica/7",
                       std::to_string(kCmdTopXAdvanceWaiting), "-", "Simulazione risultati/3",
                       "Cancella risultati Top X/5", "Export dati/1", "-",
                       std::to_string(kCmdTopXExchange), std::to_string(kCmdTopXSwapPanel),
                       "Sequenza incontri/4", std::to_string(kCmdTopXDeclareAbsent),
                       std::to_string(kCmdTopXQuorum), "-", std::to_string(kCmdTopXStepForward),
                       std::to_string(kCmdTopXStepBack)}));
  auto ids = [](const MenuItemSpec& menu) {
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  EXPECT_EQ(ids(topx.items[1]),
            (std::vector<int>{kCmdTopXAutoLogistics, kCmdTopXMatchLogistics, kCmdTopXMatchReferee,
                              kCmdTopXStageReferee, 0, kCmdTopXClearStageLogistics,
                              kCmdTopXClearAllLogistics}));
  EXPECT_EQ(ids(topx.items[4]),
            (std::vector<int>{kCmdTopXSimulateMatch, kCmdTopXSimulateStage, kCmdTopXSimulateStep}));
  EXPECT_EQ(ids(topx.items[5]), (std::vector<int>{kCmdTopXClearMatch, kCmdTopXClearStage,
                                                  kCmdTopXClearStep, 0, kCmdTopXReopenKnockout}));
  EXPECT_EQ(ids(topx.items[6]), (std::vector<int>{kCmdTopXExportHtml}));
  // The same shape as the group menu's popup at its position 11: the free order, a separator, then
  // the same-club order and the restoring.
  EXPECT_EQ(ids(topx.items[10]),
            (std::vector<int>{kCmdTopXOrderFree, 0, kCmdTopXOrderSameClub, kCmdTopXOrderRestore}));
  EXPECT_EQ(topx.items[1].items[0].text,
            "Impostazione automatica tavoli/orari nella parte alta del Top X");
  EXPECT_EQ(topx.items[2].text, "Avanza tutti i giocatori in aspettito");
  EXPECT_EQ(topx.items[9].text, "Pannello scambi (solo TopAB)");
  EXPECT_EQ(topx.items[15].text, "Ritorna alla sottofase precedente");
  for (const CommandTableEntry& e : CommandTable()) {
    // rfind with position 0 looks for the prefix at the very start, so it means "starts with". It
    // also matches the rows inside this menu's popups, whose paths go on after the prefix.
    // Separators are passed over by their id 0, as the view has nothing to enable for them.
    if (std::string(e.menuPath).rfind("&Top X > ", 0) == 0 && e.id != 0) {
      EXPECT_EQ(e.enabler, CommandEnabler::kTopXView) << e.id;
    }
  }
  // This row lies outside the prefix tested above, in the "Refertini veloci" popup, and so is
  // checked by itself.
  EXPECT_EQ(FindCommand(kCmdTopXQuickSheets)->enabler, CommandEnabler::kTopXView);
  EXPECT_EQ(DocumentRuleOn(CommandEnabler::kTopXView, CommandModelState{}), std::nullopt);
}

// The layout is a flat list in which 0 marks a gap: 19 buttons and 8 gaps make the 27 entries. The
// order matters, as the whole vector is compared.
TEST(CommandTable, ToolbarLayout) {
  EXPECT_EQ(ToolbarLayout().size(), 27u);
  EXPECT_EQ(ToolbarLayout(), (std::vector<int>{kCmdFileNew,
                                               kCmdFileOpen,
                                               kCmdFileSave,
                                               0,
                                               kCmdEditCut,
                                               kCmdEditCopy,
                                               kCmdEditPaste,
                                               0,
                                               kCmdCompetitionInfo,
                                               0,
                                               kCmdGroupFindPlayer,
                                               kCmdGroupFindMatch,
                                               kCmdBracketFindPlayer,
                                               kCmdBracketFindMatch,
                                               0,
                                               kCmdBracketZoomReset,
                                               kCmdBracketZoomIn,
                                               kCmdBracketZoomOut,
                                               0,
                                               kCmdBracketConsolation,
                                               0,
                                               kCmdBracketNarrow,
                                               kCmdBracketWiden,
                                               0,
                                               kCmdLiveScoreSyncCompetition,
                                               0,
                                               kCmdAppAbout}));
  // The text commands are toolbar buttons that the focused text control enables.
  for (int id : {kCmdEditCut, kCmdEditCopy, kCmdEditPaste}) {
    ASSERT_NE(FindCommand(id), nullptr);
    // The toolbar kind is what keeps these three out of the menus, although their rows carry a
    // path like any other.
    EXPECT_EQ(FindCommand(id)->kind, CommandKind::kToolbar);
    // False here means that the document has no say: RuleOn turns the missing answer into false.
    // Whether the button is on depends on the control that has the focus.
    EXPECT_FALSE(RuleOn(id, CommandModelState{}));
  }
}

// The enablers over states given by their fields.
struct EnablerCase {
  // Used as the last part of the test's name, so it has to be unique in the suite and made of
  // letters, digits or underscores, as GoogleTest requires.
  const char* name;
  CommandModelState state;
  // The complete set of document commands that are on, not a selection: a command enabled by
  // mistake fails the case just as a missing one does.
  std::set<int> enabled;
};

// On in each state of the suite, even without competitions and with an empty database. A new
// command whose rule is always on belongs here, or all the cases fail together.
const std::set<int> kAlwaysOn = {kCmdImportMeeting,       kCmdImportEntries,
                                 kCmdDatabaseInfo,        kCmdWebUpdate,
                                 kCmdTablesTimesChart,    kCmdTipOfTheDay,
                                 kCmdShowHistory,         kCmdPreferences,
                                 kCmdNotificationSummary, kCmdExportNotificationData,
                                 kCmdUpdateRatings};
// On as soon as there is one competition, with or without a selection. The cases with Count(0)
// leave this set out, and those with one or more include it.
const std::set<int> kCountOn = {
    kCmdExportPdf,     kCmdReassignBibNumbers, kCmdExportPlayerActivity, kCmdExportAllEntries,
    kCmdExportBibList, kCmdExportAbsentList,   kCmdFeesStatement,        kCmdMedalTable,
    kCmdClubRanking,   kCmdExportMeetingHtml};

// Joins the shared sets with a case's own ids. An id named in two of them is kept once, so
// overlaps do no harm, but nothing can be taken away: a command that some state turns off must not
// be in a shared set used for it.
std::set<int> Union(std::initializer_list<std::set<int>> sets) {
  std::set<int> all;
  for (const std::set<int>& s : sets) all.insert(s.begin(), s.end());
  return all;
}

// GoogleTest finds this function through the type's namespace and uses it when it prints a
// parameter. Without it a failing case would be shown as raw bytes, so it has to stay in the same
// namespace as EnablerCase.
void PrintTo(const EnablerCase& c, std::ostream* os) { *os << c.name; }

class Enablers : public testing::TestWithParam<EnablerCase> {};

TEST_P(Enablers, EnableWhatTheStateAllows) {
  // One comparison for the whole state; when it fails, the two sets printed side by side show
  // which ids are extra or missing.
  EXPECT_EQ(EnabledOf(GetParam().state), GetParam().enabled);
}

// Sets the number of competitions and leaves the other fields at their defaults, so a case shows
// just what differs from an empty state.
CommandModelState Count(int n) {
  CommandModelState s;
  s.competitionCount = n;
  return s;
}
// A state with n competitions of which one is selected. In the cases below phase 0 is the entry
// phase and phase 1 a drawn competition.
CommandModelState Selected(int n, int phase) {
  CommandModelState s = Count(n);
  s.hasSelection = true;
  s.selectedPhase = phase;
  return s;
}
template <typename F>
CommandModelState With(CommandModelState s, F change) {
  // The state was taken by value, so the change applies to a copy and the result can be written
  // straight into the list of cases, which has no room for statements.
  change(s);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    States, Enablers,
    testing::Values(
        // No competition: the import commands, the simulations that make competitions, the
        // database import and information, the web update, the overview and the "&?" commands.
        EnablerCase{
            "NoCompetition", Count(0),
            Union({kAlwaysOn, {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase}})},
        // Competitions but none selected.
        EnablerCase{"CountNoSelection", Count(3),
                    Union({kAlwaysOn,
                           kCountOn,
                           {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase}})},
        // A selected competition in its entry phase.
        EnablerCase{"SelectedEntryPhase", Selected(3, 0),
                    Union({kAlwaysOn,
                           kCountOn,
                           {kCmdFakeCompetitions, kCmdFakeEntries, kCmdExportSelectedEntries,
                            kCmdImportBibNumbers, kCmdShowSectorTable, kCmdImportDatabase,
                            kCmdScoreSheetTable, kCmdCompetitionInfo}})},
        // Drawn: the fake entries are no longer possible.
        EnablerCase{"SelectedDrawn", Selected(3, 1),
                    Union({kAlwaysOn,
                           kCountOn,
                           {kCmdFakeCompetitions, kCmdExportSelectedEntries, kCmdImportBibNumbers,
                            kCmdShowSectorTable, kCmdImportDatabase, kCmdScoreSheetTable,
                            kCmdCompetitionInfo}})},
        // 255 competitions: no more fake competitions.
        EnablerCase{"Full", Count(255),
                    Union({kAlwaysOn, kCountOn, {kCmdFakeMeeting, kCmdImportDatabase}})},
        // Entries disable the database import; a database with data enables its export.
        EnablerCase{"EntriesAndDatabase",
                    With(Count(1),
                         [](CommandModelState& s) {
                           // Turns the database import off: compare CountNoSelection, which also
                           // has competitions but no entries and keeps kCmdImportDatabase.
                           s.meetingHasEntries = true;
                           // Turns the export on. The ranking recomputation is not in the expected
                           // set, so data in the database is not enough for it.
                           s.databaseHasData = true;
                         }),
                    Union({kAlwaysOn,
                           kCountOn,
                           {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdExportDatabase}})},
        // The database alone decides the export and the ranking recomputation.
        EnablerCase{"DatabaseOnly",
                    With(Count(0),
                         [](CommandModelState& s) {
                           // The export is on with no competition at all, and the import stays on
                           // beside it, because it is the meeting's entries that stop the import
                           // and not the data already in the database.
                           s.databaseHasData = true;
                           // A question of its own for the ranking: it adds kCmdRecomputeRanking,
                           // which the case before lacks although its database has data.
                           s.canRecomputeRanking = true;
                         }),
                    Union({kAlwaysOn,
                           {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase,
                            kCmdExportDatabase, kCmdRecomputeRanking}})},
        // The publication commands need competitions and the meeting's switch.
        EnablerCase{
            "PublicationWithoutCompetitions",
            With(Count(0), [](CommandModelState& s) { s.publicationSwitch = true; }),
            Union({kAlwaysOn, {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase}})},
        EnablerCase{"Publication",
                    With(Count(2), [](CommandModelState& s) { s.publicationSwitch = true; }),
                    Union({kAlwaysOn,
                           kCountOn,
                           {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase,
                            kCmdSelectPublished, kCmdPublishToServer, kCmdSavePublicationFile}})},
        // The live-score commands: all of them, or the download alone.
        EnablerCase{"LiveScore",
                    With(Count(0),
                         [](CommandModelState& s) {
                           // Accounts for three commands, the two synchronisations and the upload.
                           // They are missing in the next case, where this field stays false.
                           s.liveScoreSync = true;
                           // Accounts for the download alone, as the next case shows by setting
                           // nothing else. The live-score commands are on here without any
                           // competition.
                           s.liveScoreDownload = true;
                         }),
                    Union({kAlwaysOn,
                           {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase,
                            kCmdLiveScoreAutoSync, kCmdLiveScoreSyncCompetition,
                            kCmdLiveScoreUpload, kCmdLiveScoreDownload}})},
        EnablerCase{"LiveScoreDownloadOnly",
                    With(Count(0), [](CommandModelState& s) { s.liveScoreDownload = true; }),
                    Union({kAlwaysOn,
                           {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase,
                            kCmdLiveScoreDownload}})},
        // The rules of the document's own questions.
        EnablerCase{"DocumentRules",
                    With(Selected(1, 0),
                         [](CommandModelState& s) {
                           // Removes kCmdImportDatabase from what SelectedEntryPhase enables. The
                           // fields that follow only add commands to that set, eight in all.
                           s.meetingHasEntries = true;
                           s.canCreateDraw = true;
                           s.canAutoEnterWinners = true;
                           // Takes effect together with the selection that Selected() sets;
                           // LayoutRuleNeedsASelection checks the same field without one.
                           s.selectionTakesGroupLayout = true;
                           // This field and the next bring in the four exports of commitments,
                           // final ranking and placings. They are set together, so this case does
                           // not show which of the two each export waits for.
                           s.singlesStarted = true;
                           s.anyConcluded = true;
                           s.canEnterPlaceholders = true;
                         }),
                    Union({kAlwaysOn,
                           kCountOn,
                           {kCmdFakeCompetitions, kCmdFakeEntries, kCmdExportSelectedEntries,
                            kCmdImportBibNumbers, kCmdShowSectorTable, kCmdScoreSheetTable,
                            kCmdCompetitionInfo, kCmdCreateDraw, kCmdAutoEnterWinners,
                            kCmdCreateDrawFromCsv, kCmdExportFirstCommitments,
                            kCmdExportFinalRanking, kCmdExportSinglesPlacings,
                            kCmdExportDoublesPlacings, kCmdEnterPlaceholders}})}),
    [](const testing::TestParamInfo<EnablerCase>& info) { return std::string(info.param.name); });

TEST(CommandTable, LayoutRuleNeedsASelection) {
  // One competition but none selected, which is the one difference from the DocumentRules case
  // that matters to this command.
  CommandModelState s = Count(1);
  s.selectionTakesGroupLayout = true;
  EXPECT_FALSE(RuleOn(kCmdCreateDrawFromCsv, s));
  // An id that has no row: the null check in RuleOn makes it false, whatever the state.
  EXPECT_FALSE(RuleOn(99999, s));
}

// The state read from real documents.
class CommandStateTest : public QornDocTest {};

TEST_F(CommandStateTest, ReadsTheDocument) {
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  // The state is a snapshot: later changes to the document do not reach it, so each step below
  // reads it anew before looking at a rule.
  CommandModelState empty = ReadCommandState(doc);
  EXPECT_EQ(empty.competitionCount, 0);
  EXPECT_FALSE(empty.hasSelection);
  EXPECT_FALSE(empty.meetingHasEntries);
  EXPECT_FALSE(empty.databaseHasData);
  EXPECT_FALSE(empty.publicationSwitch);
  // An empty database is a national one: its ranking can be recomputed.
  EXPECT_EQ(
      EnabledOf(empty),
      Union({kAlwaysOn,
             {kCmdFakeMeeting, kCmdFakeCompetitions, kCmdImportDatabase, kCmdRecomputeRanking}}));

  FillDocument(doc);
  // Fatal because the checks below rest on a selected competition; without one they would fail for
  // a reason that has nothing to do with the reading of the state.
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(0));
  CommandModelState filled = ReadCommandState(doc);
  EXPECT_EQ(filled.competitionCount, 3);
  EXPECT_TRUE(filled.hasSelection);
  EXPECT_EQ(filled.selectedPhase, 0);
  // From here on the answers come from the document's own questions and not from simple counts, so
  // they show that ReadCommandState asks them about the selected competition and the meeting.
  EXPECT_TRUE(filled.canCreateDraw);
  EXPECT_TRUE(filled.meetingHasEntries);
  EXPECT_TRUE(filled.databaseHasData);
  EXPECT_FALSE(filled.singlesStarted);
  EXPECT_FALSE(filled.anyConcluded);
  EXPECT_FALSE(filled.canAutoEnterWinners);  // nothing drawn yet
  EXPECT_TRUE(filled.canEnterPlaceholders);  // a singles competition taking entries
  EXPECT_TRUE(RuleOn(kCmdCompetitionInfo, filled));
  // The filled meeting has entries, and these turn the import off. With the empty document above
  // the same command was on.
  EXPECT_FALSE(RuleOn(kCmdImportDatabase, filled));
  // There are three competitions, but the meeting's publication switch is still off. The next
  // lines turn the switch on and leave the rest as it is, so the change in the rule comes from the
  // switch.
  EXPECT_FALSE(RuleOn(kCmdSelectPublished, filled));

  doc.Meeting().SetPublicationAllowed(true);
  EXPECT_TRUE(RuleOn(kCmdSelectPublished, ReadCommandState(doc)));
  // Placeholders are entered in singles competitions only.
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(1));
  // The same meeting with another competition selected: the answer depends on the selection, and
  // the second competition is not a singles one.
  EXPECT_FALSE(ReadCommandState(doc).canEnterPlaceholders);
}

// The live-score commands follow the hub switch of the connection settings and the meeting's
// live-score options (1 on, 2 synchronisation options disabled).
TEST_F(CommandStateTest, ReadsTheLiveScoreRule) {
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  // One line of a truth table: the two settings that go in and the two fields of the state
  // expected to come out.
  struct Case {
    bool hub;
    uint32_t options;
    bool sync;
    bool download;
  };
  // The options are bits: 3 is 1 + 2, on but without the synchronisations, which leaves the
  // download alone. With the hub off the options make no difference, as the first and last cases
  // show, and with the hub on and options 0 both fields stay false.
  for (const Case& c :
       {Case{false, 1, false, false}, Case{true, 0, false, false}, Case{true, 1, true, true},
        Case{true, 3, false, true}, Case{false, 3, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.hub << "/" << c.options);
    // Both settings are given without naming the document, and the state is read after them in
    // each round; reading it once before the loop would repeat the same answer for all the cases.
    SetHubConnectionEnabled(c.hub);
    SetLiveScoreOptions(c.options);
    const CommandModelState s = ReadCommandState(doc);
    EXPECT_EQ(s.liveScoreSync, c.sync);
    EXPECT_EQ(s.liveScoreDownload, c.download);
  }
  // Puts both settings back to off. They are not part of doc and do not go away with it, and the
  // last case leaves the options at 3, which a later test could otherwise pick up. The checks in
  // the loop are not fatal, so a failed case still gets here.
  SetHubConnectionEnabled(false);
  SetLiveScoreOptions(0);
}

TEST_F(CommandStateTest, ManyCompetitionsStopTheFakeOnes) {
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  // Names run from S0 to S254, so each of the 255 competitions is added under a name of its own.
  for (int i = 0; i < 255; ++i) {
    test::AddGara(doc.Meeting(), "SMN", StringFormat("S%d", i).c_str());
  }
  CommandModelState s = ReadCommandState(doc);
  // Shows that all the additions were accepted and that the count read from a real document
  // reaches the number used by the "Full" case.
  EXPECT_EQ(s.competitionCount, 255);
  // The limit is reached at exactly 255, not beyond it. A command that just needs some
  // competition, the medal table, stays on, so it is the one rule that closes and not the whole
  // menu.
  EXPECT_FALSE(RuleOn(kCmdFakeCompetitions, s));
  EXPECT_TRUE(RuleOn(kCmdMedalTable, s));
}

}  // namespace
}  // namespace qorn
