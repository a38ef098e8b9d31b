// The bracket view's commands: results and phases of the knock-out (set and advance results,
// simulate, clear, reopen, create the Top stage) and the utility commands (files of the current
// sheet, find, swap and set-quorum dialogs, display settings). The view hands every such command
// id here. The commands ask and tell the person through the current prompter, open their dialogs
// through CBracketDialogs and reach the view only through CBracketViewContext.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/command_ids.h"
#include "views/group_player_commands.h"

namespace qorn {

class CBracketViewContext;
class CGTree;
class CMatchAssignRules;
class CMatchBase;
class CQornDoc;
class CSetQuroumRules;
class CTMatch;
class CTournament;
class CTreeTable;

// The command ids of these commands.
// Results and phases.
inline constexpr int kCmdBracketSetResult = 32787;
inline constexpr int kCmdBracketAdvanceAll = 32872;
inline constexpr int kCmdBracketSimulateMatch = 32837;
inline constexpr int kCmdBracketSimulateAll = 32791;
inline constexpr int kCmdBracketClearResults = 32825;
inline constexpr int kCmdBracketReopenPrevious = 32795;
inline constexpr int kCmdBracketCreateTopStage = 32910;
inline constexpr int kCmdBracketQuickSheet = 32886;
inline constexpr int kCmdBracketQuickSheetsNew = 32891;
// Utilities.
inline constexpr int kCmdBracketAutoLogistics = 32848;
inline constexpr int kCmdBracketMatchLogistics = 32866;
inline constexpr int kCmdBracketClearRoundLogistics = 32853;
inline constexpr int kCmdBracketClearAllLogistics = 32854;
inline constexpr int kCmdBracketImportLogistics = 32957;
inline constexpr int kCmdBracketExportLogistics = 32956;
inline constexpr int kCmdBracketExportBase = 32894;
inline constexpr int kCmdBracketExportHtml = 32903;
inline constexpr int kCmdBracketFindPlayer = 32836;
inline constexpr int kCmdBracketFindMatch = 32863;
inline constexpr int kCmdBracketSwap = 32892;
inline constexpr int kCmdBracketQuorum = 32958;
inline constexpr int kCmdBracketConsolation = 32988;
inline constexpr int kCmdBracketZoomReset = 32801;
inline constexpr int kCmdBracketZoomIn = 32799;
inline constexpr int kCmdBracketZoomOut = 32800;
inline constexpr int kCmdBracketWiden = 32805;
inline constexpr int kCmdBracketNarrow = 32806;
inline constexpr int kCmdBracketConflicts = 32896;
inline constexpr int kCmdBracketExtended = 32830;
inline constexpr int kCmdBracketBranchNumbers = 32942;
inline constexpr int kCmdBracketKeyList = 32943;
// The selected match's information: kCmdMatchInfo (ui/command_ids.h).
// Developer commands: no menu entry, reached by their numbers.
inline constexpr int kCmdBracketDumpTree = 32895;
inline constexpr int kCmdBracketRollSemifinals = 32976;

// The view updates after a structural change of the competition.
inline constexpr int kBracketHintResultsCleared = 0x100;
inline constexpr int kBracketHintEntriesReopened = 0x8;
inline constexpr int kBracketHintTopXCreated = 0x600;
// Back to the groups: the groups list is shown again, the phase tabs and the entries pane's
// status line follow.
inline constexpr int kBracketHintGroupsReopened = 0x8 | 0x100;

// The quick score sheets of the knock-out.
inline constexpr const char* kQuickSheetOfferFormat =
    "Si desidera creare un refertino veloce per l'incontro %d che e' diventato disputabile ?";
inline constexpr const char* kQuickSheetOfferNote =
    "\n\n(selezionando \"Annulla\" questa domanda non verra' piu' posta)";
inline constexpr const char* kQuickSheetReenableText =
    "E' possibile riabilitare la creazione automatica dei refertini veloci ";
inline constexpr const char* kQuickSheetReenableText2 =
    "selezionando l'apposita opzione nel menu' Modifica / Preferenze / Scorciatoie.";
inline constexpr const char* kQuickSheetParentFormat =
    "Si desidera includere nella stampa anche il refertino dell'incontro #%d ?";
inline constexpr const char* kQuickSheetNameFormat = "%s-LV%02d-M%03d.pdf";

// The dialogs the commands open. Each Run... returns true on its affirmative button.
class CBracketDialogs {
 public:
  virtual ~CBracketDialogs() = default;
  // The swap panel on the sheet.
  virtual bool RunSwap(CTreeTable* sheet, const std::string& competitionCode) = 0;
  // The set-quorum dialog over its loaded rules.
  virtual bool RunQuorum(CSetQuroumRules& rules) = 0;
  // The question box with its check box shown; nothing when cancelled.
  virtual std::optional<CCheckPromptAnswer> RunCheckPrompt(const CCheckPromptRequest& request) = 0;
  // One match's table and time ("Incontro #%d"); true when stored after OK.
  virtual bool RunMatchLogistics(CTMatch* /*match*/) { return false; }
  // The table assignment over its opened rules: true when a plan was accepted (the matches
  // changed). Default: not shown.
  virtual bool RunMatchAssign(CMatchAssignRules& /*rules*/) { return false; }
  // The score-sheet list of the document's selected competition ("Gestione refertini"); true
  // when it ends with "Chiudi". Default: not shown.
  virtual bool RunScoreSheetTable(CQornDoc* /*doc*/) { return false; }
};

// Makes the result dialog of a match (CMatchBase::CreateResultDialog in the program).
using BracketResultDialogFactory =
    std::function<std::unique_ptr<CMatchBase>(CTMatch*, CTournament*)>;

class CBracketCommands {
 public:
  // The commands open the program's dialogs, over the context's dialog parent.
  explicit CBracketCommands(CBracketViewContext& context);
  // The commands open the given dialogs (tests).
  CBracketCommands(CBracketViewContext& context, CBracketDialogs& dialogs);
  ~CBracketCommands();
  void SetResultDialogFactory(BracketResultDialogFactory factory) {
    m_dialogFactory = std::move(factory);
  }
  // Whether the command is one of these.
  static bool Handles(int id);
  bool IsEnabled(int id);
  bool IsChecked(int id);
  // The menu text of a command whose text follows the selection ("Imposta risultato" or
  // "Avanza giocatore in aspettito"); empty for the others.
  std::string GetMenuText(int id);
  // Runs the command when it is enabled; false when id is not one of these.
  bool Run(int id);
  // The context menu of the selected node's match: the result entry named by what it does on
  // the match ("Imposta/modifica risultato", "Modifica risultato (vincolato)", advancing or
  // withdrawing a waiting player or a vacant place), then "Imposta tavolo/orario" and "Crea
  // refertino veloce"; empty without a match on the selected node.
  std::vector<std::pair<int, std::string>> GetContextMenu();

  // The result entry of the selected node (Enter, and a found match with its check box).
  void SetResult();
  // Simulates the node's match; with confirmation the person is asked first. 1 simulated, 0 not
  // confirmed, -2 refused with a message.
  int SimulateNodeMatch(CGTree* node, bool confirm);
  // The quick score sheet of node's match on the current sheet (kCmdBracketQuickSheet); with
  // askParent the person may add the sheet of the parent's match. 1 written, 0 stopped, -2 not
  // written.
  int PrintQuickScoreSheet(CGTree* node, bool askParent);

 private:
  struct State;
  // One of the commands: when it is on and what it does.
  struct Command;
  static const Command* FindCommand(int id);
  State Gather();
  bool Enabled(int id, const State& s);

  // Whether a result entry on a node may make its parent's match playable.
  struct ParentWatch {
    bool watching = false;
    CGTree* node = nullptr;
    CGTree* parent = nullptr;
  };
  static ParentWatch NoteParentState(CGTree* node);
  // 1 the parent's match has just become playable, 0 not (or not watched), -1 a match is gone.
  static int ParentBecamePlayable(const ParentWatch& watch);
  // After a result: offers the quick score sheet of the parent's match.
  void OfferQuickScoreSheet(const State& s, CGTree* node);

  int AdvanceWaitingPlace(const State& s, CGTree* node);
  void AdvanceAll(const State& s);
  bool SimulateOne(const State& s, CGTree* node);
  void SimulateAll(const State& s);
  void ClearResults(const State& s);
  void ReopenPrevious(const State& s);
  void CreateTopStage(const State& s);
  void AddNewQuickSheets(const State& s);

  void MatchLogistics(const State& s);
  void ClearRoundLogistics(const State& s);
  void ClearAllLogistics(const State& s);
  void AutoLogistics(const State& s);
  void ImportLogistics(const State& s);
  void ExportLogistics(const State& s);
  void ExportBase(const State& s);
  void ExportHtml(const State& s);
  void FindPlayer(const State& s);
  void FindMatch(const State& s);
  void Swap(const State& s);
  void Quorum(const State& s);
  void NextSheet(const State& s);
  void ZoomReset(const State& s);
  void Display(int id, const State& s);
  void DumpTree(const State& s);
  void RollSemifinals(const State& s);

  CBracketViewContext& m_context;
  std::unique_ptr<CBracketDialogs> m_ownDialogs;
  CBracketDialogs& m_dialogs;
  BracketResultDialogFactory m_dialogFactory;
};

}  // namespace qorn
