/*
 * Implements the commands of the knock-out bracket view, for its menus and for the handlers behind
 * them. A single table pairs each command id with a rule that enables it and a function that runs
 * it; Run, IsEnabled and the context menu all go through that table. Gather takes a snapshot of
 * document, competition, sheet and selected node, and rules and handlers work on that snapshot. A
 * handler usually asks the user first, changes the tournament or the sheet, and then marks the
 * document modified and repaints. Windows are reached through the CBracketDialogs interface, so a
 * caller can supply its own.
 */
#include "views/bracket_commands.h"

#include <wx/window.h>

#include <cstdint>
#include <cstdio>

#include "document/document_settings.h"
#include "document/qorn_doc.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "formats/topx_tournament.h"
#include "foundation/text_helpers.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "model/export_contents.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/refertino.h"
#include "pdf/ui/refertini_dlg.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "publish/html_phase_pages.h"
#include "results/ui/match_base.h"
#include "setup/ui/draw_gauge_rules.h"
#include "views/bracket_view_context.h"
#include "views/group_dialogs.h"
#include "views/group_dialogs_rules.h"
#include "views/phase_commands_common.h"
#include "views/quick_score_sheets.h"
#include "views/swap_players_dlg.h"
#include "views/tree_render.h"

namespace qorn {

namespace {

// Messages of the results and phases.
constexpr const char* kSetResultText = "Imposta risultato";
// Also names the main menu entry when a vacant place is to be advanced; only the context menu
// tells the two cases apart.
constexpr const char* kAdvanceWaitingText = "Avanza giocatore in aspettito";
// The context menu's names of the result entry, by what it does on the match.
constexpr const char* kSetOrModifyResultText = "Imposta/modifica risultato";
constexpr const char* kModifyBoundResultText = "Modifica risultato (vincolato)";
constexpr const char* kUndoWaitingText = "Annulla avanzata giocatore in aspettito";
constexpr const char* kAdvanceVacantText = "Avanza posto vacante";
constexpr const char* kWithdrawVacantText = "Arretra posto vacante dal livello superiore";
constexpr const char* kMatchLogisticsText = "Imposta tavolo/orario";
constexpr const char* kQuickSheetText = "Crea refertino veloce";
// Shown when the store refuses a result on a match whose edit mode allows a new score but no new
// winner; in the other modes kResultRefusedText is used.
constexpr const char* kBoundWinnerText =
    "Impossibile cambiare l'esito dell'incontro perchè vi è una partita che "
    "ne vincola il risultato a monte. E' possibile solo alterare il punteggio "
    "finale ma non il vincitore";
constexpr const char* kResultRefusedText =
    "Impossibile aggiornare il risultato. Errore interno del programma";
constexpr const char* kQualifyWaitingQuestion =
    "Procedere con la qualificazione del giocatore in aspettito ?";
constexpr const char* kPropagateVacantQuestion =
    "Propagare il posto vacante al livello superiore ?";
constexpr const char* kUndoWaitingQuestion = "Annullare l'avanzata del giocatore in aspettito ?";
constexpr const char* kWithdrawVacantQuestion =
    "Arretrare il posto vacante dal livello superiore ?";
constexpr const char* kAdvanceAllQuestion =
    "Avanzare automaticamente tutti i giocatori in aspettito ?";
// The number covers only matches where a player was waiting; vacant places passed on in the same
// run are not counted.
constexpr const char* kAdvancedCountFormat = "Numero livelli in aspettito avanzati: %d";
constexpr const char* kNotPlayableText = "Questo incontro non è ancora disputabile";
constexpr const char* kHasResultText = "Questo incontro ha gia un risultato";
constexpr const char* kCannotSimulateText = "Questo incontro non può essere simulato";
constexpr const char* kSimulateQuestion = "Simulare l'incontro selezionato ?";
constexpr const char* kKeepPlayedQuestion =
    "Si desidera che la simulazione mantenga comunque validi i match già disputati "
    "(cioè che vengano simulati solo gli incontri non ancora disputati) ?";
// ClearResults builds its question from three parts; the middle one is added only when the
// tournament has more than one sheet.
constexpr const char* kClearQuestionStart = "Sto per cancellare i risultati dell'eliminatoria";
constexpr const char* kClearQuestionOther = " (inclusi quelli dell'altro tabellone)";
constexpr const char* kClearQuestionEnd =
    ". Vuoi rimuovere anche le informazioni relative ai tavoli/orari degli incontri?";
constexpr const char* kReopenQuestion =
    "Si è sicuri di voler cancellare l'intera struttura ad eliminatoria diretta e "
    "riaprire la fase precedente ?";
constexpr const char* kTrimmedSheetsFormat =
    "Sono stati eliminati anche n.%d refertini dalla tabella,\n"
    "perche' inerenti a gare che non esistono piu'.";
constexpr const char* kTopStageFewerFormat =
    "La parte alta del %s e' stata creata con meno giocatori del previsto perche' "
    "non tutti i qualificandi dall'eliminatoria risultano disponibili.\n\n"
    "E' inoltre possibile, se sono gia' stati impostati dei tavoli e/o orari "
    "di quella fase, che questi siano da rivedere poiche' il numero "
    "di incontri non corrisponde piu' a quello preventivato.";
constexpr const char* kTopStageFailedFormat =
    "Errore interno: impossibile creare la parte alta del %s (codice %d)";
// Messages of the utilities.
constexpr const char* kClearRoundQuestion =
    "Si desidera cancellare orari e assegnazione tavoli per il "
    "turno selezionato e tutti i turni di livello superiore ?";
constexpr const char* kClearAllQuestion =
    "Si desidera cancellare orari e assegnazione tavoli per tutta "
    "la fase eliminatoria ?";
// The filters hold a description and a pattern separated by bars, and end with two bars.
constexpr const char* kLogisticsExportFilter = "Export Logistica (*.csv)|*.csv||";
constexpr const char* kLogisticsExportedText = "Logistica esportata correttamente";
constexpr const char* kLogisticsNotSavedText = "Impossibile salvare il file con la logistica";
constexpr const char* kLogisticsImportQuestion =
    "Si desidera realmente caricare la logistica da file?";
constexpr const char* kLogisticsImportFilter = "Import Logistica (*.csv)|*.csv||";
constexpr const char* kLogisticsLoadedText = "Logistica aggiornata correttamente";
constexpr const char* kLogisticsNotLoadedText = "Impossibile caricare il file con la logistica";
constexpr const char* kBaseFilter = "Tabellone eliminatoria (*.csv)|*.csv||";
constexpr const char* kHtmlFilter = "Tabellone eliminatoria (*.html)|*.html||";
constexpr const char* kHtmlExtension = "html";
constexpr const char* kHtmlFailedText = "Errore nel'export HTML del tabellone";
constexpr const char* kBaseSavedText = "Dati salvati correttamente";
constexpr const char* kBaseFailedText = "Errore nel'export CSV del tabellone";
constexpr const char* kCsvExtension = "*.csv";
constexpr const char* kFindPlayerTitle = "Trova giocatore nell'eliminatoria";
constexpr const char* kPlayerNotFoundFormat = "Giocatore \"%s\" non trovato nell'eliminatoria";
constexpr const char* kFindMatchTitle = "Trova incontro nell'eliminatoria";
constexpr const char* kFindMatchLabel = "Numero incontro da trovare";
constexpr const char* kMatchNotFoundFormat = "Incontro n.%d non trovato nell'eliminatoria";
// Messages of the developer commands.
constexpr const char* kDumpFilter = "Dump Eliminatoria (*.txt)|*.txt||";
constexpr const char* kTxtExtension = "*.txt";
constexpr const char* kDumpDoneText = "Fatto !";
constexpr const char* kDumpFailedText = "Errore durante salvataggio file";
constexpr const char* kSemifinalsRolledText = "Ordine delle seminfinali modificato";
constexpr const char* kSemifinalsNotRolledText = "Roll semifinals failed!";

// The node actions of the phase object.
constexpr int kActionSetResult = 1;
// The values from here on are compared with what GetNodeEditMode returns. Zero or less means that
// the node cannot be edited, which is why the enabling rule tests for a value above zero.
constexpr int kActionScoreOnly = 2;
constexpr int kActionAdvanceWaiting = 3;
constexpr int kActionAdvanceVacant = 4;

// The program's dialogs over the view's window.
class CWxBracketDialogs : public CBracketDialogs {
 public:
  // Keeps only a reference to the context, which therefore has to outlive this object. The parent
  // window is asked for again at each dialog and never stored.
  explicit CWxBracketDialogs(CBracketViewContext& context) : m_context(context) {}
  bool RunSwap(CTreeTable* sheet, const std::string& competitionCode) override {
    return RunSwapEliminDlg(Parent(), sheet, competitionCode);
  }
  bool RunQuorum(CSetQuroumRules& rules) override { return ShowQuorumDialog(Parent(), rules); }
  std::optional<CCheckPromptAnswer> RunCheckPrompt(const CCheckPromptRequest& request) override {
    CWxGroupDialogs dialogs(Parent());
    return dialogs.RunCheckPrompt(request);
  }
  bool RunMatchLogistics(CTMatch* match) override {
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function, and the unqualified call would not find it.
    return ::qorn::RunMatchLogistics(Parent(), match, nullptr);
  }
  bool RunMatchAssign(CMatchAssignRules& rules) override {
    return ShowMatchAssignDialog(Parent(), rules);
  }
  bool RunScoreSheetTable(CQornDoc* doc) override {
    // The null test comes first because the call dereferences the document; without a document the
    // dialog counts as not run.
    return doc != nullptr && ShowScoreSheetTable(Parent(), *doc);
  }

 private:
  wxWindow* Parent() const { return m_context.GetDialogParent(); }
  CBracketViewContext& m_context;
};

}  // namespace

// What the enabling rules and the handlers read of the view at one moment.
struct CBracketCommands::State {
  // A snapshot, not a live view: after a command switches sheets or deletes the tournament, the
  // pointers still show the earlier situation, so such a handler must gather again or stop using
  // them.
  CQornDoc* doc = nullptr;
  CGara* gara = nullptr;
  CTournament* t = nullptr;
  bool knockout = false;  // phase 2
  CTreeTable* sheet = nullptr;
  CTreeRender* render = nullptr;
  CGTree* node = nullptr;
  CTMatch* match = nullptr;  // the selected node's match
};

// m_dialogs refers to the object that m_ownDialogs holds, so m_ownDialogs must be declared before
// it in the class; members are initialised in declaration order, whatever order is written here.
CBracketCommands::CBracketCommands(CBracketViewContext& context)
    : m_context(context),
      m_ownDialogs(std::make_unique<CWxBracketDialogs>(context)),
      m_dialogs(*m_ownDialogs),
      m_dialogFactory(&CMatchBase::CreateResultDialog) {}

// The dialogs passed in are only referenced and stay the caller's, so they have to live at least
// as long as this object; m_ownDialogs stays empty.
CBracketCommands::CBracketCommands(CBracketViewContext& context, CBracketDialogs& dialogs)
    : m_context(context), m_dialogs(dialogs), m_dialogFactory(&CMatchBase::CreateResultDialog) {}

CBracketCommands::~CBracketCommands() = default;

// The commands, each once: when it is on (over a competition with its format; no rule: always,
// even without one) and what it does.
struct CBracketCommands::Command {
  // Neither function captures anything, so plain function pointers are enough and the whole table
  // can be static; the object and the snapshot arrive as arguments.
  int id;
  bool (*on)(CBracketCommands& c, const State& s);
  void (*run)(CBracketCommands& c, const State& s);
};

// Returns the table entry for an id, or null when this view does not have the command. A new
// command needs just one row here, and its rule must cover every pointer of the snapshot that its
// handler uses without a check.
const CBracketCommands::Command* CBracketCommands::FindCommand(int id) {
  using C = CBracketCommands;
  constexpr auto knockout = [](C&, const State& s) { return s.knockout; };
  // The match is tested before the edit mode is asked, so a selected node without a match simply
  // disables the command.
  constexpr auto editable = [](C&, const State& s) {
    return s.match != nullptr && s.t->GetNodeEditMode(s.node) > 0;
  };
  constexpr auto withMatch = [](C&, const State& s) { return s.match != nullptr; };
  constexpr auto withSheet = [](C&, const State& s) { return s.sheet != nullptr; };
  constexpr auto always = [](C&, const State&) { return true; };
  // Guarantees the sheet that FindPlayer and FindMatch dereference without testing it themselves.
  constexpr auto found = [](C&, const State& s) {
    return s.t->HasKnockoutStarted() != 0 && s.sheet != nullptr;
  };
  // The rules may use s.t freely because Enabled has already checked the competition and the
  // tournament. A row with a null rule skips that check, so its handler has to work without either
  // of them, as the key list does.
  static const Command commands[] = {
      {kCmdBracketSetResult, editable, [](C& c, const State&) { c.SetResult(); }},
      {kCmdBracketAdvanceAll, knockout, [](C& c, const State& s) { c.AdvanceAll(s); }},
      {kCmdBracketSimulateMatch,
       [](C&, const State& s) { return s.knockout && s.match != nullptr; },
       [](C& c, const State& s) { c.SimulateNodeMatch(s.node, false); }},
      {kCmdBracketSimulateAll, knockout, [](C& c, const State& s) { c.SimulateAll(s); }},
      {kCmdBracketClearResults, knockout, [](C& c, const State& s) { c.ClearResults(s); }},
      {kCmdBracketReopenPrevious,
       [](C&, const State& s) { return s.t->CanReopenPreviousPhase() != 0; },
       [](C& c, const State& s) { c.ReopenPrevious(s); }},
      {kCmdBracketCreateTopStage,
       [](C&, const State& s) {
         // The format is compared first; CreateTopStage repeats the test in its own way, with a
         // cast to the Top X class.
         return s.t->GetFormatCode() == kFormulaTopX && s.t->CanCreateTopXStage();
       },
       [](C& c, const State& s) { c.CreateTopStage(s); }},
      {kCmdBracketQuickSheet, [](C&, const State& s) { return s.node != nullptr; },
       [](C& c, const State& s) { c.PrintQuickScoreSheet(s.node, true); }},
      {kCmdBracketQuickSheetsNew, always, [](C& c, const State& s) { c.AddNewQuickSheets(s); }},
      {kCmdBracketAutoLogistics, [](C&, const State& s) { return s.t->IsPhaseEditable(2); },
       [](C& c, const State& s) { c.AutoLogistics(s); }},
      {kCmdBracketMatchLogistics, [](C&, const State& s) { return s.node != nullptr; },
       [](C& c, const State& s) { c.MatchLogistics(s); }},
      {kCmdBracketClearRoundLogistics, withMatch,
       [](C& c, const State& s) { c.ClearRoundLogistics(s); }},
      {kCmdBracketClearAllLogistics, always, [](C& c, const State& s) { c.ClearAllLogistics(s); }},
      {kCmdBracketImportLogistics, withSheet, [](C& c, const State& s) { c.ImportLogistics(s); }},
      {kCmdBracketExportLogistics, withSheet, [](C& c, const State& s) { c.ExportLogistics(s); }},
      {kCmdBracketExportBase, knockout, [](C& c, const State& s) { c.ExportBase(s); }},
      {kCmdBracketExportHtml, [](C&, const State& s) { return s.t->HasKnockoutDraw(); },
       [](C& c, const State& s) { c.ExportHtml(s); }},
      {kCmdBracketFindPlayer, found, [](C& c, const State& s) { c.FindPlayer(s); }},
      {kCmdBracketFindMatch, found, [](C& c, const State& s) { c.FindMatch(s); }},
      {kCmdBracketSwap, knockout, [](C& c, const State& s) { c.Swap(s); }},
      {kCmdBracketQuorum, withSheet, [](C& c, const State& s) { c.Quorum(s); }},
      {kCmdBracketConsolation, [](C&, const State& s) { return s.t->GetSheetCount() > 1; },
       [](C& c, const State& s) { c.NextSheet(s); }},
      {kCmdBracketZoomReset, withSheet, [](C& c, const State& s) { c.ZoomReset(s); }},
      {kCmdBracketZoomIn,
       [](C&, const State& s) {
         // Display uses the renderer, and for zooming out the sheet too, without testing them, so
         // this rule and the similar ones below are what protects those calls.
         return s.sheet != nullptr && s.render != nullptr && s.render->CanZoom(true, *s.sheet);
       },
       [](C& c, const State& s) { c.Display(kCmdBracketZoomIn, s); }},
      {kCmdBracketZoomOut,
       [](C&, const State& s) {
         return s.sheet != nullptr && s.render != nullptr && s.render->CanZoom(false, *s.sheet);
       },
       [](C& c, const State& s) { c.Display(kCmdBracketZoomOut, s); }},
      {kCmdBracketWiden,
       [](C&, const State& s) { return s.render != nullptr && s.render->CanResizeColumns(true); },
       [](C& c, const State& s) { c.Display(kCmdBracketWiden, s); }},
      {kCmdBracketNarrow,
       [](C&, const State& s) { return s.render != nullptr && s.render->CanResizeColumns(false); },
       [](C& c, const State& s) { c.Display(kCmdBracketNarrow, s); }},
      {kCmdBracketConflicts, always,
       [](C& c, const State& s) { c.Display(kCmdBracketConflicts, s); }},
      {kCmdBracketExtended, always,
       [](C& c, const State& s) { c.Display(kCmdBracketExtended, s); }},
      {kCmdBracketBranchNumbers, [](C& c, const State&) { return c.m_context.IsExtendedView(); },
       [](C& c, const State& s) { c.Display(kCmdBracketBranchNumbers, s); }},
      {kCmdBracketKeyList, nullptr, [](C& c, const State&) { c.m_context.ShowKeyList(); }},
      {kCmdMatchInfo, withMatch, [](C& c, const State& s) { c.m_context.ShowMatchInfo(s.node); }},
      {kCmdBracketDumpTree, knockout, [](C& c, const State& s) { c.DumpTree(s); }},
      {kCmdBracketRollSemifinals, editable, [](C& c, const State& s) { c.RollSemifinals(s); }},
  };
  for (const Command& command : commands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

bool CBracketCommands::Handles(int id) { return FindCommand(id) != nullptr; }

// Reads the view's present situation. The tournament is asked for only when there is a
// competition; without a tournament the function returns early, leaving knockout false and sheet
// null, so rules based on these come out as off.
CBracketCommands::State CBracketCommands::Gather() {
  State s;
  s.doc = m_context.GetDocument();
  s.render = m_context.GetRenderer();
  s.node = m_context.GetSelectedNode();
  s.match = s.node != nullptr ? s.node->GetMatch() : nullptr;
  s.gara = m_context.GetCurrentGara();
  s.t = s.gara != nullptr ? m_context.GetTournament() : nullptr;
  if (s.t == nullptr) return s;
  // Many rules rest on this flag alone, so they are off as soon as the tournament is in another
  // phase, even if a sheet is still shown.
  s.knockout = s.t->GetCurrentPhase() == 2;
  s.sheet = m_context.GetCurrentSheet();
  return s;
}

// The single test for whether a command may run. An unknown id is off, a null rule is on, and
// otherwise competition and tournament must exist before the rule itself is called.
bool CBracketCommands::Enabled(int id, const State& s) {
  const Command* command = FindCommand(id);
  if (command == nullptr) return false;
  if (command->on == nullptr) return true;
  return s.gara != nullptr && s.t != nullptr && command->on(*this, s);
}

bool CBracketCommands::IsEnabled(int id) {
  // Avoids collecting the state for ids that belong to someone else.
  if (!Handles(id)) return false;
  return Enabled(id, Gather());
}

bool CBracketCommands::IsChecked(int id) {
  State s = Gather();
  switch (id) {
    case kCmdBracketConsolation:
      // The mark means that sheet 1 is on display. It needs more than one sheet, so a tournament
      // with the main bracket alone never shows it.
      return s.t != nullptr && s.t->GetSheetCount() > 1 && s.t->GetCurrentSheet() == 1;
    case kCmdBracketConflicts:
      return m_context.IsConflictColouring();
    case kCmdBracketExtended:
      return m_context.IsExtendedView();
    case kCmdBracketBranchNumbers:
      return m_context.IsBranchNumbering();
    default:
      return false;
  }
}

// Gives a text only for the result entry, since its name depends on the selected match; an empty
// string for the other ids means there is no special name.
std::string CBracketCommands::GetMenuText(int id) {
  if (id != kCmdBracketSetResult) return {};
  State s = Gather();
  if (s.t == nullptr || s.match == nullptr) return kSetResultText;
  const int action = s.t->GetNodeEditMode(s.node);
  return action == kActionAdvanceWaiting || action == kActionAdvanceVacant ? kAdvanceWaitingText
                                                                           : kSetResultText;
}

// Empty unless the selected node has a match. The result entry comes first, under a name that
// follows the edit mode, and the remaining entries go through the enabling rules like the main
// menu.
std::vector<std::pair<int, std::string>> CBracketCommands::GetContextMenu() {
  State s = Gather();
  if (s.gara == nullptr || s.t == nullptr || s.match == nullptr) return {};
  // The lambda refers to the local snapshot, so all entries are judged on the same state and the
  // builder must not be kept beyond this call.
  CContextMenuBuilder menu([&](int id) { return Enabled(id, s); });
  // The result entry under the name of what it does on this match.
  const int action = s.t->GetNodeEditMode(s.node);
  // For a waiting player or a vacant place the same command goes both ways: up to the playable
  // status it advances, beyond it the advance is taken back, and the entry is named accordingly.
  const bool decided = s.match->GetStatus() > kMatchPlayable;
  switch (action) {
    case kActionSetResult:
      menu.AddAlways(kCmdBracketSetResult, kSetOrModifyResultText);
      break;
    case kActionScoreOnly:
      menu.AddAlways(kCmdBracketSetResult, kModifyBoundResultText);
      break;
    case kActionAdvanceWaiting:
      menu.AddAlways(kCmdBracketSetResult, decided ? kUndoWaitingText : kAdvanceWaitingText);
      break;
    case kActionAdvanceVacant:
      menu.AddAlways(kCmdBracketSetResult, decided ? kWithdrawVacantText : kAdvanceVacantText);
      break;
    default:
      break;
  }
  menu.Add(kCmdBracketMatchLogistics, kMatchLogisticsText);
  menu.Add(kCmdBracketQuickSheet, kQuickSheetText);
  return menu.Take();
}

// The result says whether the id belongs to this class, not whether something happened: a known
// but disabled command does nothing and still returns true, and only an unknown id returns false.
bool CBracketCommands::Run(int id) {
  const Command* command = FindCommand(id);
  if (command == nullptr) return false;
  State s = Gather();
  if (Enabled(id, s)) command->run(*this, s);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Results and phases

void CBracketCommands::SetResult() {
  // Gathers and checks for itself, as it receives no snapshot from the table.
  State s = Gather();
  if (s.t == nullptr || s.match == nullptr) return;
  const int action = s.t->GetNodeEditMode(s.node);
  if (action <= 0) return;
  // These modes need no score, so a yes or no question replaces the result dialog.
  if (action == kActionAdvanceWaiting || action == kActionAdvanceVacant) {
    AdvanceWaitingPlace(s, s.node);
    return;
  }
  // The factory chooses the dialog for this match and tournament. An empty factory and a factory
  // that returns null end in the same error message.
  std::unique_ptr<CMatchBase> dialog = m_dialogFactory ? m_dialogFactory(s.match, s.t) : nullptr;
  if (dialog == nullptr) {
    Say(kInternalStopText, MessageKind::Error);
    return;
  }
  // Must come before the store, which can change the status of both this match and the next one;
  // afterwards the earlier situation could no longer be read.
  const ParentWatch watch = NoteParentState(s.node);
  dialog->SetScoreWarning(GetScoreWarnCheck(), GetScoreWarn());
  dialog->LoadFromMatch(s.match);
  if (dialog->DoModal() != 1) return;
  // The dialog fills a separate record, and StoreNodeMatch decides whether the node takes it.
  // Writing directly into s.match would leave a refused result in the bracket.
  CTMatch record(0, 0);
  dialog->StoreToMatch(&record);
  if (s.t->StoreNodeMatch(s.node, record) == 1) {
    // The sheet of the next match is offered only when this very result made that match playable
    // and the document has the automatic offer switched on.
    if (ParentBecamePlayable(watch) >= 1 && s.doc != nullptr && s.doc->GetAutoQuickRef()) {
      OfferQuickScoreSheet(s, s.node);
    }
    m_context.SetModified();
    m_context.Repaint();
    return;
  }
  // Reached only when the store refused the record, so the document is not marked as modified.
  Say(action == kActionScoreOnly ? kBoundWinnerText : kResultRefusedText, MessageKind::Warning);
}

// ---------------------------------------------------------------------------------------------
// Quick score sheets

CBracketCommands::ParentWatch CBracketCommands::NoteParentState(CGTree* node) {
  // Remembers a node and its parent before a result is stored, for ParentBecamePlayable to compare
  // afterwards. The root of the tree has no parent, and like a node or parent without a match it
  // gives the default watch.
  ParentWatch watch;
  CGTree* parent = node != nullptr ? node->GetParent() : nullptr;
  if (parent == nullptr || node->GetMatch() == nullptr || parent->GetMatch() == nullptr) {
    return watch;
  }
  const int status = node->GetMatch()->GetStatus();
  const int parentStatus = parent->GetMatch()->GetStatus();
  watch.node = node;
  watch.parent = parent;
  // There is something to wait for if this match is still to be decided or the next one cannot be
  // played yet. Correcting a finished match whose parent is already playable therefore triggers no
  // second offer.
  watch.watching = status == kMatchPlayable || parentStatus == kMatchNotPlayable;
  return watch;
}

// Returns 1 when the watched match is now decided and its parent is exactly playable, 0 when not,
// and -1 when either match has gone. For example, the second of two feeding matches gets its
// result, the parent goes from not playable to playable, and the answer is 1. Callers test for at
// least 1.
int CBracketCommands::ParentBecamePlayable(const ParentWatch& watch) {
  if (!watch.watching) return 0;
  const CTMatch* match = watch.node->GetMatch();
  const CTMatch* parent = watch.parent->GetMatch();
  if (match == nullptr || parent == nullptr) return -1;
  return match->GetStatus() > kMatchPlayable && parent->GetStatus() == kMatchPlayable ? 1 : 0;
}

void CBracketCommands::OfferQuickScoreSheet(const State& s, CGTree* node) {
  CGTree* parent = node != nullptr ? node->GetParent() : nullptr;
  // The parent must lie on the sheet on display, because PrintQuickScoreSheet looks the node up
  // there to get its round and index.
  if (parent == nullptr || parent->GetMatch() == nullptr || s.t == nullptr ||
      !s.t->HasKnockoutPhase() || s.sheet == nullptr ||
      !s.sheet->FindNode(parent, nullptr, nullptr)) {
    return;
  }
  const Answer answer = AskQuestion(
      StringFormat(kQuickSheetOfferFormat, parent->GetMatch()->GetNumber()) + kQuickSheetOfferNote,
      MessageButtons::YesNoCancel);
  if (answer == Answer::Yes) {
    // The offer is for the parent itself, so the question about the match after it is switched
    // off.
    PrintQuickScoreSheet(parent, false);
  } else if (answer == Answer::Cancel) {
    // Cancel means more than No: it turns off the automatic offer for the document, and the
    // message then tells the user about switching it on again. No only skips this one sheet.
    if (s.doc != nullptr) s.doc->SetAutoQuickRef(false);
    Say(std::string(kQuickSheetReenableText) + kQuickSheetReenableText2, MessageKind::Information);
  }
}

// Makes a page with the sheet of the node's match and, if askParent is set and the user agrees,
// that of the next match as well. Returns 0 when nothing can be printed or the user cancels,
// otherwise what the save returns.
int CBracketCommands::PrintQuickScoreSheet(CGTree* node, bool askParent) {
  const State s = Gather();
  if (s.gara == nullptr || s.sheet == nullptr || node == nullptr || node->GetMatch() == nullptr) {
    return 0;
  }
  int round = -1;
  int index = -1;
  // Besides giving round and index for the file name, this rejects a node that is not on the
  // current sheet.
  if (!s.sheet->FindNode(node, &round, &index)) return 0;
  CRefertinoPage page = MakeQuickSheetsPage();
  const bool consolation = s.sheet->GetSheetIndex() >= 1;
  // A match that FillRefertino cannot fill is left out silently and the page goes on without it.
  auto add = [&](const CTMatch& match) {
    CRefertino sheet;
    if (FillRefertino(*s.gara, kRefertinoKnockoutMatch, match, sheet) != 1) return;
    sheet.SetConsolation(consolation);
    page.AddRefertino(sheet);
  };
  add(*node->GetMatch());
  CGTree* parent = node->GetParent();
  const CTMatch* parentMatch = parent != nullptr ? parent->GetMatch() : nullptr;
  // The next match is proposed only from the playable status upwards, since before that its
  // players are not settled.
  if (askParent && parentMatch != nullptr && parentMatch->GetStatus() >= kMatchPlayable) {
    const Answer answer =
        AskQuestion(StringFormat(kQuickSheetParentFormat, parentMatch->GetNumber()),
                    MessageButtons::YesNoCancel);
    // Cancel drops the whole page, including the sheet already added; No goes on with that first
    // sheet alone.
    if (answer == Answer::Cancel) return 0;
    if (answer == Answer::Yes) add(*parentMatch);
  }
  return SaveQuickScoreSheets(
      page, StringFormat(kQuickSheetNameFormat, s.gara->GetSigla().c_str(), round, index));
}

// Advances a waiting player or a vacant place, or takes the advance back, depending on whether the
// match is already decided. Returns 0 if the user declines and 1 otherwise, whether or not the
// store succeeded.
int CBracketCommands::AdvanceWaitingPlace(const State& s, CGTree* node) {
  CTMatch* match = node->GetMatch();
  const int status = match->GetStatus();
  // One participant means a player waiting without an opponent. Any other number reaching this
  // point is treated as a vacant place, and only the wording of the questions depends on it.
  const int present = match->CountParticipants();
  if (status <= kMatchPlayable) {
    if (AskQuestion(present == 1 ? kQualifyWaitingQuestion : kPropagateVacantQuestion) !=
        Answer::Yes) {
      return 0;
    }
    // Taken before the walkover is set, because that already changes the status which the watch
    // has to remember.
    const ParentWatch watch = NoteParentState(node);
    match->SetWalkoverFromMissing();
    // The store receives a copy, so the record passed in is a different object from the match the
    // node holds. The conditions run from left to right: the parent is examined only after a
    // successful store.
    if (s.t->StoreNodeMatch(node, CTMatch(*match)) == 1 && ParentBecamePlayable(watch) >= 1 &&
        s.doc != nullptr && s.doc->GetAutoQuickRef()) {
      OfferQuickScoreSheet(s, node);
    }
  } else {
    if (AskQuestion(present == 1 ? kUndoWaitingQuestion : kWithdrawVacantQuestion) != Answer::Yes) {
      return 0;
    }
    // Reset clears the result, the status is put back to playable by hand, and only then does the
    // store carry the change into the tree.
    match->Reset(false);
    match->SetStatus(kMatchPlayable);
    s.t->StoreNodeMatch(node, CTMatch(*match));
  }
  // The status read at the start decides whether anything changed; the match is fetched from the
  // node again because the store may have replaced it.
  if (node->GetMatch() != nullptr && node->GetMatch()->GetStatus() != status) {
    m_context.SetModified();
    m_context.Repaint();
  }
  return 1;
}

void CBracketCommands::AdvanceAll(const State& s) {
  if (s.sheet == nullptr) return;
  if (AskQuestion(kAdvanceAllQuestion) != Answer::Yes) return;
  int advanced = 0;
  // Runs from the deepest round up to the first level, so a player advanced in one round is
  // already in place when the next is visited. With five rounds and first level 0 the order is 4,
  // 3, 2, 1, 0, and a player can move up several levels in one pass.
  for (int r = s.sheet->GetRoundCount() - 1; r >= s.sheet->GetFirstLevel(); --r) {
    for (int i = 0; i < s.sheet->GetRoundSize(r); ++i) {
      CGTree* node = s.sheet->GetNode(r, i);
      CTMatch* m = node != nullptr ? node->GetMatch() : nullptr;
      // Decided matches are skipped, so this command only ever advances and cannot undo, unlike
      // the command on a single match.
      if (m == nullptr || m->GetStatus() > kMatchPlayable) continue;
      const int action = s.t->GetNodeEditMode(node);
      if (action != kActionAdvanceWaiting && action != kActionAdvanceVacant) continue;
      // Counted before the walkover is set, so that the number describes the match as it was
      // found. Three waiting players and two vacant places are reported as 3.
      const int present = m->CountParticipants();
      m->SetWalkoverFromMissing();
      s.t->StoreNodeMatch(node, CTMatch(*m));
      if (present == 1) ++advanced;
    }
  }
  m_context.SetModified();
  m_context.Repaint();
  Say(StringFormat(kAdvancedCountFormat, advanced), MessageKind::Information);
}

// Simulates one match, copies winner and loser to the node, and stores the result in the tree. The
// node must have a match; both callers check that first.
bool CBracketCommands::SimulateOne(const State& s, CGTree* node) {
  CTMatch* m = node->GetMatch();
  // Gives up only if the simulation failed and the match has no final result either. A match that
  // is already finished goes on, so its existing winner is passed up the tree.
  if (m->SimulateResult() < 1 && m->GetStatus() < kMatchFinished) return false;
  node->SetWinner(m->GetWinner());
  node->SetLoser(m->GetLoser(false));
  return s.t->StoreNodeMatch(node, CTMatch(*m)) == 1;
}

// Returns 1 after a simulation, 0 when there is no match or the user declines, and -2 when the
// match is in an unsuitable state, which is also explained in a message.
int CBracketCommands::SimulateNodeMatch(CGTree* node, bool confirm) {
  State s = Gather();
  if (s.t == nullptr || node == nullptr || node->GetMatch() == nullptr) return 0;
  // Only a playable match gets past this switch. One under way or cancelled falls to the default
  // branch, so its data is not overwritten.
  switch (node->GetMatch()->GetEffectiveStatus()) {
    case kMatchNotPlayable:
      Say(kNotPlayableText);
      return -2;
    case kMatchFinished:
    case kMatchCompleted:
      Say(kHasResultText);
      return -2;
    case kMatchPlayable:
      break;
    default:
      Say(kCannotSimulateText);
      return -2;
  }
  if (confirm && AskQuestion(kSimulateQuestion) != Answer::Yes) return 0;
  SimulateOne(s, node);
  m_context.SetModified();
  m_context.Repaint();
  return 1;
}

void CBracketCommands::SimulateAll(const State& s) {
  if (s.sheet == nullptr) return;
  const Answer keep = AskQuestion(kKeepPlayedQuestion, MessageButtons::YesNoCancel);
  // Leaves on Cancel before anything is cleared; the two remaining answers decide what happens to
  // the played matches.
  if (keep != Answer::Yes && keep != Answer::No) return;
  // Clears before the loop, so that every match starts without a result. The argument true keeps
  // tables and times, as it does in ClearResults.
  if (keep == Answer::No) s.t->ClearKnockoutResults(true);
  BusyCursor busy;
  // Keeping what was played spares every match already under way too (in progress or
  // cancelled), as the single-match simulation refuses those.
  auto simulate = [&](CGTree* node) {
    if (node == nullptr || node->GetMatch() == nullptr) return;
    if (keep == Answer::Yes && node->GetMatch()->GetEffectiveStatus() >= kMatchInProgress) return;
    // Mode 0 marks a node that cannot be edited at this moment, for instance because its players
    // are not there. It is asked at each visit, since the matches simulated before may have made
    // the node editable.
    if (s.t->GetNodeEditMode(node) == 0) return;
    SimulateOne(s, node);
  };
  // Deepest round first, so the winners of one round are in place before the next is simulated.
  for (int r = s.sheet->GetRoundCount() - 1; r >= 0; --r) {
    if (r < s.sheet->GetFirstLevel()) break;
    for (int i = 0; i < s.sheet->GetRoundSize(r); ++i) simulate(s.sheet->GetNode(r, i));
  }
  // The third-place match is not part of the rounds, and it needs the losers of the semifinals, so
  // it can only come after the loop. A sheet without such a match gives null, which the lambda
  // skips.
  simulate(s.sheet->GetThirdPlaceNode());
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::ClearResults(const State& s) {
  std::string question = kClearQuestionStart;
  if (s.t->GetSheetCount() > 1) question += kClearQuestionOther;
  question += kClearQuestionEnd;
  const Answer a = AskQuestion(question, MessageButtons::YesNoCancel);
  if (a != Answer::Yes && a != Answer::No) return;
  // The argument is the opposite of the question: No to removing tables and times passes true,
  // which keeps them, and Yes passes false. Cancel has already returned above.
  s.t->ClearKnockoutResults(a == Answer::No);
  m_context.UpdateOtherViews(kBracketHintResultsCleared);
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::ReopenPrevious(const State& s) {
  if (AskQuestion(kReopenQuestion) == Answer::No) return;
  // The tournament reports how far it went back: 1 to the previous phase with its groups, 2 to the
  // entries. Other values change nothing here, and no message is shown.
  switch (s.t->ReopenPreviousPhase()) {
    case 1: {
      s.gara->SetNextPhaseCreated(false);
      // Score sheets of matches that no longer exist are dropped from the list; the user hears of
      // it only when at least one was removed.
      const int trimmed = s.gara->TrimMatchArchiveFromPhase1();
      if (s.doc != nullptr) s.doc->PostToMainFrame(1, kViewGroups);
      m_context.UpdateOtherViews(kBracketHintGroupsReopened);
      m_context.SetModified();
      if (trimmed > 0) Say(StringFormat(kTrimmedSheetsFormat, trimmed), MessageKind::Information);
      break;
    }
    case 2:
      // Back to the entries: the competition loses its phases.
      m_context.SelectNode(nullptr);
      // The selection was cleared just before, because the selected node belongs to the tournament
      // that goes away here. From now on the tournament, sheet and node pointers of the snapshot
      // must not be used; the rest of the branch needs only the document and the context.
      if (s.gara->DeleteTournament() < 1) {
        Say(kResetFailedText, MessageKind::Error);
        return;
      }
      // The main frame is told once about the database view and twice, with another code, about
      // the knock-out and Top X views.
      if (s.doc != nullptr) {
        s.doc->PostToMainFrame(1, kViewDatabase);
        s.doc->PostToMainFrame(3, kViewKnockout);
        s.doc->PostToMainFrame(3, kViewTopX);
      }
      m_context.UpdateOtherViews(kBracketHintEntriesReopened);
      m_context.SetModified();
      break;
    default:
      break;
  }
}

// "Aggiungi nuovi incontri eliminatoria": the knock-out matches that became playable join the
// score-sheet list, which then opens; the added records change the document either way.
void CBracketCommands::AddNewQuickSheets(const State& s) {
  if (s.gara->AddNewKnockoutMatchRecords() <= 0) {
    Say("Non ci sono nuovi incontri disputabili nell'eliminatoria");
    return;
  }
  m_context.SetModified();
  m_dialogs.RunScoreSheetTable(s.doc);
}

void CBracketCommands::CreateTopStage(const State& s) {
  // Only this class can create a Top stage; for other tournaments the command ends without a
  // message.
  auto* topx = dynamic_cast<CTopXTournament*>(s.t);
  if (topx == nullptr) return;
  // The name is built once and used in the question and in later messages; a kind of 16 reads "Top
  // 16".
  const std::string top = StringFormat("Top %d", s.t->GetTopKind());
  const std::string question = "La creazione della parte alta del " + top +
                               " comportera' la chiusura del tabellone "
                               "e il passaggio alla fase successiva di disputa degli incontri "
                               "per la gara selezionata.\n"
                               "Sarà comunque possibile tornare alla fase a gironi fino a quando "
                               "non verranno disputate le partite della fase successiva.\n\n"
                               "Procedere con la creazione della parte alta del " +
                               top + " ?";
  if (AskQuestion(question) == Answer::No) return;
  // Zero or less is a failure, and its code appears in the message. 2 means that the stage was
  // created with fewer players than planned, which gives a warning but does not stop the command.
  const int step = topx->StepAfterEliminatoria();
  if (step <= 0) {
    Say(StringFormat(kTopStageFailedFormat, top.c_str(), step), MessageKind::Error);
    return;
  }
  m_context.SelectNode(nullptr);
  if (step == 2) Say(StringFormat(kTopStageFewerFormat, top.c_str()), MessageKind::Warning);
  // The Top stage exists now: a competition without a type record only misses the same-club
  // ordering, and the command still ends as usual.
  const GaraTypeRecord* type = s.gara->GetType();
  // Reordering to keep players of the same club apart happens only for singles, and only if the
  // document has that option on. The notice appears only if at least one group was changed.
  if (type != nullptr && s.doc != nullptr && s.doc->GetAutoAnticipation() &&
      type->kind == kKindSingles) {
    const int groups = topx->TopXAnticipateSameSocietaMatches();
    if (groups > 0)
      Say(FormatReorderNotice(static_cast<unsigned>(groups)), MessageKind::Information);
  }
  if (s.doc != nullptr) s.doc->PostToMainFrame(1, kViewTopX);
  m_context.UpdateOtherViews(kBracketHintTopXCreated);
  m_context.SetModified();
}

// ---------------------------------------------------------------------------------------------
// Utilities

void CBracketCommands::MatchLogistics(const State& s) {
  // A node without a match shows nothing (the dialog cannot load it).
  if (s.match == nullptr || !m_dialogs.RunMatchLogistics(s.match)) return;
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::ClearRoundLogistics(const State& s) {
  if (AskQuestion(kClearRoundQuestion) != Answer::Yes) return;
  int round = -1;
  int index = -1;
  // FindNode is used for the round of the selected match; the index is not needed. If the node is
  // not on this sheet, nothing is cleared.
  if (s.sheet != nullptr && s.sheet->FindNode(s.node, &round, &index)) {
    s.sheet->ClearLogistics(round);
  }
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::ClearAllLogistics(const State& s) {
  if (AskQuestion(kClearAllQuestion) != Answer::Yes) return;
  if (s.sheet != nullptr) s.sheet->ClearLogistics(99);
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::AutoLogistics(const State& s) {
  // The first argument is the phase, 2 for the knock-out. The dialog is passed as a function, so
  // the shared routine opens it through m_dialogs without knowing this class.
  if (!RunAutoLogistics(2, s.t, *s.gara,
                        [this](CMatchAssignRules& r) { return m_dialogs.RunMatchAssign(r); })) {
    return;
  }
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::ExportLogistics(const State& s) {
  const std::optional<std::string> path =
      AskSaveFile({.filter = kLogisticsExportFilter,
                   .defaultExtension = kCsvExtension,
                   .contents = ContentsFor("Logistica", s.gara)});
  if (!path) return;
  // The sheet needs no test here or in the import, because both commands are enabled only with a
  // sheet.
  if (s.sheet->ExportLogisticsText(*path) > 0) {
    Say(kLogisticsExportedText, MessageKind::Information);
  } else {
    Say(kLogisticsNotSavedText, MessageKind::Warning);
  }
}

void CBracketCommands::ImportLogistics(const State& s) {
  if (AskQuestion(kLogisticsImportQuestion) != Answer::Yes) return;
  const std::optional<std::string> path = AskOpenFile(kLogisticsImportFilter, kCsvExtension);
  if (!path) return;
  int result = 0;
  {
    // The inner block ends the busy cursor before a message box appears.
    BusyCursor busy;
    result = s.sheet->ParseFile(path->c_str());
  }
  if (result > 0) {
    Say(kLogisticsLoadedText, MessageKind::Information);
  } else {
    Say(kLogisticsNotLoadedText, MessageKind::Warning);
  }
  // Done after a failed load too, since the file is read straight into the sheet on display and
  // not into a copy.
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::ExportBase(const State& s) {
  const std::optional<std::string> path =
      AskSaveFile({.filter = kBaseFilter,
                   .defaultExtension = kCsvExtension,
                   .contents = ContentsFor("Tabellone eliminatoria", s.gara)});
  if (!path) return;
  if (s.t->ExportDrawCsv(*path) > 0) {
    Say(kBaseSavedText, MessageKind::Information);
  } else {
    Say(kBaseFailedText);
  }
}

void CBracketCommands::ExportHtml(const State& s) {
  CHTMLTreePage page;
  // The page object decides the content, while the shared routine handles file choice, writing and
  // the error text.
  ExportPhaseHtml(page, s.doc, s.gara, "Tabellone eliminatoria", kHtmlFilter, kHtmlExtension,
                  kHtmlFailedText);
}

void CBracketCommands::FindPlayer(const State& s) {
  const std::optional<CPlayerSearch> search = PromptPlayerSearch(kFindPlayerTitle);
  if (!search) return;
  // Only the deepest round is searched, and both sides of each match in it: with 8 matches up to
  // 16 players are compared. The first one that fits is centred and ends the search.
  const int deepest = s.sheet->GetRoundCount() - 1;
  if (deepest < 0 || !s.sheet->HasRounds()) return;
  for (int i = 0; i < s.sheet->GetRoundSize(deepest); ++i) {
    CGTree* node = s.sheet->GetNode(deepest, i);
    CTMatch* m = node != nullptr ? node->GetMatch() : nullptr;
    if (m == nullptr) continue;
    for (int side = 0; side < 2; ++side) {
      // A side can be empty, so the pointer is tested before it is compared.
      const CMember* p = m->GetParticipant(side);
      if (p != nullptr && search->Matches(*p)) {
        m_context.CenterOnNode(node);
        return;
      }
    }
  }
  search->SayNotFound(kPlayerNotFoundFormat);
}

void CBracketCommands::FindMatch(const State& s) {
  const std::optional<CMatchSearch> search = PromptMatchSearch(
      [this](const CCheckPromptRequest& r) { return m_dialogs.RunCheckPrompt(r); }, kFindMatchTitle,
      kFindMatchLabel);
  if (!search) return;
  const int number = search->number;
  // Searches round by round from the deepest to the first level and stops at the first match with
  // the number. The third-place node is not visited by this loop.
  for (int r = s.sheet->GetRoundCount() - 1; r >= s.sheet->GetFirstLevel(); --r) {
    for (int i = 0; i < s.sheet->GetRoundSize(r); ++i) {
      CGTree* node = s.sheet->GetNode(r, i);
      if (node == nullptr || node->GetMatch() == nullptr) continue;
      if (node->GetMatch()->GetNumber() != number) continue;
      m_context.CenterOnNode(node);
      // Requested only after the node has been centred, and only if the user ticked that choice in
      // the search prompt.
      if (search->openResult) m_context.PostResultEntry();
      return;
    }
  }
  Say(StringFormat(kMatchNotFoundFormat, number));
}

void CBracketCommands::Swap(const State& s) {
  if (s.sheet == nullptr) return;
  // The dialog works directly on the sheet, so after a confirmed swap only marking and repainting
  // remain.
  if (!m_dialogs.RunSwap(s.sheet, s.gara->GetSigla())) return;
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::Quorum(const State& s) {
  CSetQuroumRules rules;
  // The rules are loaded from the sheet on display, so the dialog starts from its present values.
  rules.Load(s.sheet);
  if (!m_dialogs.RunQuorum(rules)) return;
  m_context.SetModified();
  m_context.Repaint();
}

void CBracketCommands::NextSheet(const State& s) {
  const int count = s.t->GetSheetCount();
  const int current = s.t->GetCurrentSheet();
  // Steps round in a circle: with two sheets 0 goes to 1 and 1 back to 0. The enabling rule asks
  // for more than one sheet, so the division by count is valid.
  const int next = (current + 1) % count;
  if (next == current) return;
  s.t->SetCurrentSheet(next);
  // The selected node belongs to the sheet being left, so it must not stay selected on the new
  // one.
  m_context.SelectNode(nullptr);
  // Gathers again because s still points to the previous sheet, and the zoom has to be fitted to
  // the new one.
  ZoomReset(Gather());
}

// The tree is rebuilt even without a renderer or sheet, and NextSheet relies on this to show the
// sheet it has just chosen.
void CBracketCommands::ZoomReset(const State& s) {
  if (s.render != nullptr && s.sheet != nullptr) s.render->ZoomReset(*s.sheet);
  m_context.RebuildTree();
}

// Carries out the display commands, which share one ending: the tree is rebuilt so that the new
// size or marking shows. None of them marks the document as modified, since they change only the
// view.
void CBracketCommands::Display(int id, const State& s) {
  switch (id) {
    case kCmdBracketZoomIn:
      s.render->ZoomIn();
      break;
    case kCmdBracketZoomOut:
      s.render->ZoomOut(*s.sheet);
      break;
    case kCmdBracketWiden:
    case kCmdBracketNarrow:
      s.render->ResizeColumns(id == kCmdBracketWiden);
      break;
    case kCmdBracketConflicts:
      // The three switches read the present setting from the context and set its opposite, the
      // same value that IsChecked reports to the menu.
      m_context.SetConflictColouring(!m_context.IsConflictColouring());
      break;
    case kCmdBracketExtended:
      m_context.SetExtendedView(!m_context.IsExtendedView());
      break;
    case kCmdBracketBranchNumbers:
      m_context.SetBranchNumbering(!m_context.IsBranchNumbering());
      break;
    default:
      // Returns instead of breaking, so an id that is not a display command causes no rebuild.
      return;
  }
  m_context.RebuildTree();
}

// ---------------------------------------------------------------------------------------------
// Developer commands

// The entrants of the current sheet in slot order, one line each: line number, region, province
// and club of the entrant's club, its player id and full name.
void CBracketCommands::DumpTree(const State& s) {
  if (s.sheet == nullptr) return;
  const std::optional<std::string> path =
      AskSaveFile({.filter = kDumpFilter,
                   .defaultExtension = kTxtExtension,
                   .contents = ContentsFor("Dump eliminatoria", s.gara)});
  if (!path) return;
  std::vector<CMember*> entrants;
  s.sheet->CollectEntrants(entrants);
  std::string text;
  int line = 0;
  for (const CMember* m : entrants) {
    // The counter is raised before use, so the first line is number 1. Each line is a braced row
    // ending with a comma and a Windows line end.
    text += StringFormat("{ %d, %d, %d, %d, %d, \"%s\" },\r\n", ++line, m->GetClubRegion(),
                         m->GetClubProvince(), m->GetClubId(), m->GetUniqueId(),
                         m->GetDisplayName(true).c_str());
  }
  // The whole text is built in memory and written in one atomic save, so a failure leaves no
  // half-written file under the chosen name.
  if (!WriteFileAtomic(*path, text)) {
    Say(kDumpFailedText);
    return;
  }
  Say(kDumpDoneText, MessageKind::Information);
}

// The two semifinals of the main sheet re-paired: the first qualifier meets the fourth, the
// second the third.
void CBracketCommands::RollSemifinals(const State& s) {
  // Always works on the main sheet, whichever one is on display.
  CTreeTable* main = s.t->GetSheet(0);
  // Round 1 holds the two semifinals. The list gives zero-based positions in the new order, two
  // for each match: 0 and 3 meet in the first, 1 and 2 in the second.
  if (main == nullptr || main->ReorderSemifinals(1, {0, 3, 1, 2}) < 1) {
    Say(kSemifinalsNotRolledText);
    return;
  }
  m_context.SetModified();
  m_context.Repaint();
  Say(kSemifinalsRolledText);
}

}  // namespace qorn
