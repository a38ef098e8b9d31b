/*
 * Turns command ids of the Top X view into changes of the play, its matches and their logistics.
 * Run finds the id in one table, takes a snapshot of the selection with Gather, puts it to the
 * command's test and hands the same snapshot to the command's handler; menus and IsEnabled use the
 * same tests, so they agree with Run. A handler usually asks first, changes the model, lets
 * RefreshPlay carry results on to the later stages, then redraws and marks the document modified.
 * Dialogs pass through CTopXDialogs, so a caller can supply its own in place of the wx ones.
 */
#include "views/topx_commands.h"

#include <wx/window.h>

#include <cstdint>
#include <optional>

#include "document/document_settings.h"
#include "document/qorn_doc.h"
#include "engines/grouped_matches.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "foundation/text_helpers.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/refertino.h"
#include "platform/prompter.h"
#include "publish/html_phase_pages.h"
#include "results/ui/match_base.h"
#include "ui/generic_dialogs.h"
#include "views/group_dialogs.h"
#include "views/group_dialogs_rules.h"
#include "views/phase_commands_common.h"
#include "views/quick_score_sheets.h"
#include "views/referee_prompts.h"
#include "views/swap_players_dlg.h"
#include "views/swap_players_rules.h"
#include "views/topx_view_context.h"

namespace qorn {

namespace {

// Messages of the results, the simulation and the phases.
constexpr const char* kPlaceholderQuestion = "Convalidare il match fittizio?";
constexpr const char* kSimulateMatchQuestion = "Simulare il risultato dell'incontro selezionato ?";
constexpr const char* kSimulateFailedText = "Impossibile effettuare la simulazione";
constexpr const char* kResimulateQuestion =
    "Si desidera risimulare anche eventuali incontri gia' disputati ?";
// The question's No, which keeps the results already typed, is the button Return presses.
constexpr int kResimulateDefaultNo = 1;
// Ends with a blank because SimulateStep joins kResimulateQuestion straight after it.
constexpr const char* kSimulateStepIntro =
    "Si sta per simulare i risultati di tutti gli stadi attivi (passo corrente). ";
constexpr const char* kSimulateStageFailedText = "Impossibile effettuare tutta la simulazione";
// Both numbers are shown from 1, the match first and then the stage.
constexpr const char* kSimulateStepFailedFormat =
    "Problema a simulare il match: %d nello stage: %d";
constexpr const char* kClearMatchQuestion =
    "Cancellare risultato e logistica dell'incontro selezionato ?";
constexpr const char* kClearStageQuestion =
    "Cancellare risultati e logistica dello stadio selezionato ?";
constexpr const char* kClearStepQuestion =
    "Cancellare risultati e logistica di tutti gli stadi attivi (passo corrente) ?";
// ReopenKnockout puts "Top %d" between the two halves: kind 16 gives "... chiudere la fase Top 16
// e tornare alla fase precedente?". The blanks at the inner ends are part of the sentence.
constexpr const char* kReopenQuestionStart = "Si e' sicuri di voler chiudere la fase ";
constexpr const char* kReopenQuestionEnd = " e tornare alla fase precedente?";
constexpr const char* kAdvanceQuestion = "Avanzare i giocatori in aspettito nel round attuale?";
constexpr const char* kAdvancedFormat = "Avanzati %d giocator%c";
// Messages of the logistics.
constexpr const char* kClearStageLogisticsQuestion =
    "Cancellare la logistica per la fase selezionata ?";
constexpr const char* kClearAllLogisticsFormat =
    "Cancellare la logistica di tutta la parte alta del %s ?";
// Messages of the players and the match order.
constexpr const char* kOrderFailedText = "Errore interno #585";
constexpr const char* kReorderFailedText = "Operazione fallita";
constexpr const char* kQuorumFailedText = "Impossibile impostare il quorum";
constexpr const char* kMatchInfoTitle = "Informazioni incontro";

// The view updates after a change of phase or step.
constexpr int kHintStepChanged = 0x2;
constexpr int kHintKnockoutReopened = 0xC0;
// Also sent when the competition goes all the way back to its entries, not only when the groups
// are reopened.
constexpr int kHintGroupsReopened = 0x8;

// The program's dialogs over the view's window.
class CWxTopXDialogs : public CTopXDialogs {
 public:
  // Keeps only a reference, so the context must outlive this object. The parent window is asked
  // for again at each dialog rather than stored.
  explicit CWxTopXDialogs(CTopXViewContext& context) : m_context(context) {}
  bool RunExchange(CExchgRules& rules) override {
    CWxGroupDialogs dialogs(Parent());
    return dialogs.RunExchange(rules);
  }
  bool RunMatchOrder(CMatchSwapRules& rules) override {
    CWxGroupDialogs dialogs(Parent());
    return dialogs.RunMatchOrder(rules);
  }
  bool RunQuorum(CSetQuroumRules& rules) override { return ShowQuorumDialog(Parent(), rules); }
  // Two different refusals return false: the play could not be bound, or the person left the panel
  // without confirming. `attached`, which may be null, is written before the first return so that
  // the caller can tell them apart.
  bool RunSwapTopAB(CTournament* tournament, const std::string& competitionCode,
                    bool* attached) override {
    CSwapTopABRules rules;
    const bool bound = rules.Attach(tournament);
    if (attached != nullptr) *attached = bound;
    if (!bound) return false;
    rules.SetCompetitionCode(competitionCode);
    // The dialog works on `rules` by reference, so `rules` is declared first and is destroyed
    // after it.
    CSwapPlayersDlg dialog(Parent(), rules);
    return dialog.ShowModal() == wxID_OK;
  }
  bool RunMatchLogistics(CTMatch* match) override {
    // The full qualification is needed: inside this class the plain name finds the one-argument
    // member, which hides the free function, and the call with three arguments would not compile.
    return ::qorn::RunMatchLogistics(Parent(), match, nullptr);
  }
  bool RunMatchAssign(CMatchAssignRules& rules) override {
    return ShowMatchAssignDialog(Parent(), rules);
  }
  void ShowMatchInfo(const CTMatch& match, const std::string& title) override {
    CDBInfoDlg dialog(Parent());
    dialog.SetTitleText(title);
    dialog.AddInfoObject(&match);
    dialog.ShowModal();
  }

 private:
  wxWindow* Parent() const { return m_context.GetDialogParent(); }
  CTopXViewContext& m_context;
};

}  // namespace

// What the enabling rules and the handlers read of the view at one moment.
struct CTopXCommands::State {
  // Gather fills the fields from the outside in and stops at the first one missing. A stage of 0
  // or more therefore implies a play, a Top X object and a competition, and tests that check
  // `stage` first may use `play` without testing it. The document is not part of that chain and is
  // tested where it is used.
  CQornDoc* doc = nullptr;
  CGara* gara = nullptr;
  CTopXTournament* topx = nullptr;  // the competition's Top X phase object
  CTopXInterface* play = nullptr;
  int stage = -1;  // the selected stage, only when it is one of the play's
  CGroupedMatches* group = nullptr;
  int row = -1;  // the selected row of the matches list
  // Can be null while a stage is selected, when no valid row of the matches list is. All pointers
  // here are borrowed from the model and hold only for the command being run.
  CTMatch* match = nullptr;
  int playerRow = -1;  // the selected row of the players list, only when it holds a player
  CMember* player = nullptr;
};

// m_dialogs is a reference to the object that m_ownDialogs owns. Members are initialised in the
// order the class declares them, so m_ownDialogs has to be declared before m_dialogs.
CTopXCommands::CTopXCommands(CTopXViewContext& context)
    : m_context(context),
      m_ownDialogs(std::make_unique<CWxTopXDialogs>(context)),
      m_dialogs(*m_ownDialogs),
      m_dialogFactory(&CMatchBase::CreateResultDialog) {}

// The given dialogs are borrowed, not owned: they must outlive this object.
CTopXCommands::CTopXCommands(CTopXViewContext& context, CTopXDialogs& dialogs)
    : m_context(context), m_dialogs(dialogs), m_dialogFactory(&CMatchBase::CreateResultDialog) {}

CTopXCommands::~CTopXCommands() = default;

// The commands, each once: when it is on (over a competition with its Top X) and what it does.
struct CTopXCommands::Command {
  int id;
  // Called through Enabled, which has already ruled out a missing competition or Top X. A test may
  // use s.topx directly, but has to allow for a null play, group, match or player.
  bool (*on)(CTopXCommands& c, const State& s);
  // Called by Run only after `on` accepted the same State, so some handlers use fields their test
  // has checked without checking them again. Loosening a test means looking at its handler too.
  void (*run)(CTopXCommands& c, const State& s);
};

// Returns the table's entry for the id, or null when the id is not one of these commands. The
// table is static, built at the first call, so the returned pointer stays valid.
const CTopXCommands::Command* CTopXCommands::FindCommand(int id) {
  using C = CTopXCommands;
  // A result of the selected stage (its selected match, or any of it) may be set.
  constexpr auto resultMayBeSet = [](C&, const State& s) {
    // Without a selected row the question is put for the stage as a whole, so the command can be
    // on while s.match is null. The handlers that share this test return at once in that case.
    return s.stage >= 0 && s.play->CanSetResult(s.stage, s.row >= 0 ? s.row : kAnyStageMatch);
  };
  constexpr auto orderMayChange = [](C&, const State& s) {
    return s.stage >= 0 && s.play->CanSwapInStage(s.stage);
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointers of
  // Command; whatever they need has to come through `c` and `s`.
  static const Command commands[] = {
      {kCmdTopXSetResult, resultMayBeSet, [](C& c, const State& s) { c.SetResult(s); }},
      {kCmdTopXAutoLogistics, [](C&, const State& s) { return s.topx->IsPhaseEditable(3); },
       [](C& c, const State& s) { c.AutoLogistics(s); }},
      {kCmdTopXMatchLogistics, [](C&, const State& s) { return s.match != nullptr; },
       [](C& c, const State& s) {
         // A dialog that returns false leaves both the modified mark and the row as they are.
         if (c.m_dialogs.RunMatchLogistics(s.match)) {
           c.m_context.SetModified();
           c.m_context.RefreshMatchRow(s.row);
         }
       }},
      {kCmdTopXMatchReferee,
       [](C&, const State& s) {
         return s.stage >= 0 && s.match != nullptr && !s.match->GetRefereeFlag();
       },
       [](C& c, const State& s) { c.SetMatchReferee(s); }},
      {kCmdTopXStageReferee, [](C&, const State& s) { return s.group != nullptr; },
       [](C& c, const State& s) { c.SetGroupReferee(s); }},
      {kCmdTopXClearStageLogistics, [](C&, const State& s) { return s.group != nullptr; },
       [](C& c, const State& s) { c.ClearStageLogistics(s); }},
      {kCmdTopXClearAllLogistics, [](C&, const State&) { return true; },
       [](C& c, const State& s) { c.ClearAllLogistics(s); }},
      {kCmdTopXAdvanceWaiting,
       [](C&, const State& s) { return s.stage >= 0 && s.play->HasWaitingPlayers(s.stage); },
       [](C& c, const State& s) { c.AdvanceWaiting(s); }},
      {kCmdTopXSimulateMatch, resultMayBeSet, [](C& c, const State& s) { c.SimulateSelected(s); }},
      // Without a play these show as enabled and do nothing.
      {kCmdTopXSimulateStage,
       [](C&, const State& s) {
         return s.play == nullptr ||
                (s.stage >= 0 && s.play->CanSetResult(s.stage, kAnyStageMatch));
       },
       [](C& c, const State& s) { c.SimulateStage(s); }},
      {kCmdTopXSimulateStep,
       [](C&, const State& s) {
         if (s.play == nullptr) return true;
         // One stage with one match that may be set is enough. SimulateStep makes the same search
         // to find the stage it starts from.
         for (int i = 0; i < s.play->GetStageCount(); ++i) {
           if (s.play->CanSetResult(i, kAnyStageMatch)) return true;
         }
         return false;
       },
       [](C& c, const State& s) { c.SimulateStep(s); }},
      {kCmdTopXClearMatch, resultMayBeSet, [](C& c, const State& s) { c.ClearMatch(s); }},
      {kCmdTopXClearStage,
       [](C& c, const State& s) {
         // Without a play Gather returns before it reads the stage, so s.stage is -1 here and the
         // selection has to be asked of the context.
         return s.play == nullptr ? c.m_context.GetSelectedStage() >= 0
                                  : s.stage >= 0 && s.play->CanClearStageResults(s.stage);
       },
       [](C& c, const State& s) { c.ClearStage(s); }},
      {kCmdTopXClearStep,
       [](C&, const State& s) { return s.play == nullptr || s.play->CanClearStageResults(-1); },
       [](C& c, const State& s) { c.ClearStep(s); }},
      {kCmdTopXReopenKnockout, [](C&, const State& s) { return s.topx->CanReopenEliminatoria(); },
       [](C& c, const State& s) { c.ReopenKnockout(s); }},
      {kCmdTopXExportHtml, [](C&, const State& s) { return s.topx->HasTopXPhase(); },
       [](C& c, const State& s) { c.ExportHtml(s); }},
      {kCmdTopXExchange,
       [](C&, const State& s) {
         // The two -1 stand in the places of the target stage and player, as no partner has been
         // chosen yet. Exchange passes the real ones to SwapPlayers.
         return s.stage >= 0 && s.player != nullptr &&
                s.play->CheckSwap(s.stage, s.playerRow, -1, -1) > 0;
       },
       [](C& c, const State& s) { c.Exchange(s); }},
      {kCmdTopXSwapPanel,
       [](C&, const State& s) {
         // The panel rearranges first-round positions, hence the first stage only.
         return s.play != nullptr && IsTopABInTopXPhase(s.topx) && s.stage == 0;
       },
       [](C& c, const State& s) { c.SwapPanel(s); }},
      {kCmdTopXOrderFree, orderMayChange, [](C& c, const State& s) { c.EditOrder(s); }},
      {kCmdTopXOrderSameClub, orderMayChange, [](C& c, const State& s) { c.Reorder(s, true); }},
      {kCmdTopXOrderRestore, orderMayChange, [](C& c, const State& s) { c.Reorder(s, false); }},
      {kCmdTopXDeclareAbsent,
       [](C&, const State& s) {
         // Offered in the first two stages only, and then only if the play accepts that player.
         return (s.stage == 0 || s.stage == 1) && s.player != nullptr &&
                s.play->CanDeclareAbsent(s.stage, s.playerRow);
       },
       [](C& c, const State& s) { c.DeclareAbsent(s); }},
      {kCmdTopXQuorum, [](C&, const State& s) { return s.play != nullptr; },
       [](C& c, const State& s) { c.Quorum(s); }},
      {kCmdTopXStepForward, [](C&, const State& s) { return s.topx->CanStepTopX(1); },
       [](C& c, const State& s) { c.StepForward(s); }},
      {kCmdTopXStepBack,
       [](C&, const State& s) { return s.play != nullptr && s.topx->CanStepTopX(-1); },
       [](C& c, const State& s) { c.StepBack(s); }},
      {kCmdTopXQuickSheets,
       [](C&, const State& s) {
         return s.group != nullptr && s.group->GetMatchCount() > 0 && s.group->GetPlayState() > 0;
       },
       [](C& c, const State& s) { c.PrintQuickScoreSheets(s); }},
      {kCmdMatchInfo, [](C&, const State& s) { return s.match != nullptr; },
       [](C& c, const State& s) { c.m_dialogs.ShowMatchInfo(*s.match, kMatchInfoTitle); }},
  };
  for (const Command& command : commands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

// True also for a command that is switched off at the moment; IsEnabled answers that other
// question.
bool CTopXCommands::Handles(int id) { return FindCommand(id) != nullptr; }

// Reads the view once, so that the test and the handler see the same selection. Each index is
// checked against the play before it is stored: stage 5 selected in a play of 4 stages leaves
// `stage` at -1 and everything after it empty.
CTopXCommands::State CTopXCommands::Gather() {
  State s;
  s.doc = m_context.GetDocument();
  s.gara = m_context.GetCurrentGara();
  if (s.gara == nullptr) return s;
  s.topx = m_context.GetTopXTournament();
  if (s.topx == nullptr) return s;
  s.play = m_context.GetPlay();
  if (s.play == nullptr) return s;
  const int stage = m_context.GetSelectedStage();
  if (stage < 0 || stage >= s.play->GetStageCount()) return s;
  s.stage = stage;
  s.group = s.play->GetStageMatches(stage);
  const int row = m_context.GetSelectedMatchRow();
  // A row outside the stage leaves row -1 and match null, but the player's selection below is
  // still read: the two lists are independent.
  if (row >= 0 && row < s.play->GetStageMatchCount(stage)) {
    s.row = row;
    s.match = s.play->GetStageMatch(stage, row);
  }
  const int playerRow = m_context.GetSelectedPlayerRow();
  std::vector<CMember*> players;
  s.play->GetStagePlayers(stage, players);
  // An empty place in the players list counts as no selection, so s.playerRow and s.player are
  // either both set or both unset.
  if (playerRow >= 0 && playerRow < static_cast<int>(players.size()) &&
      players[static_cast<size_t>(playerRow)] != nullptr) {
    s.playerRow = playerRow;
    s.player = players[static_cast<size_t>(playerRow)];
  }
  return s;
}

bool CTopXCommands::Enabled(int id, const State& s) {
  // This guard comes before the table's tests because several of them use s.topx without checking
  // it.
  if (s.gara == nullptr || s.topx == nullptr) return false;
  const Command* command = FindCommand(id);
  return command != nullptr && command->on(*this, s);
}

// Handles goes first, so an id that belongs to someone else does not cause the view to be read.
bool CTopXCommands::IsEnabled(int id) { return Handles(id) && Enabled(id, Gather()); }

// The answer says whether the id belongs here, not whether anything was done: a known command that
// is off returns true and does nothing. The State is gathered anew, whatever an earlier IsEnabled
// or menu saw.
bool CTopXCommands::Run(int id) {
  const Command* command = FindCommand(id);
  if (command == nullptr) return false;
  const State s = Gather();
  if (Enabled(id, s)) command->run(*this, s);
  return true;
}

std::vector<std::pair<int, std::string>> CTopXCommands::GetMatchesContextMenu() {
  // One snapshot serves all the entries of the menu. The builder's lambda refers to it, so it must
  // live as long as the builder does.
  const State s = Gather();
  CContextMenuBuilder menu([&](int id) { return Enabled(id, s); });
  menu.Add(kCmdTopXSetResult, "Imposta risultato");
  menu.Add(kCmdTopXMatchLogistics, "Imposta tavolo/orario");
  menu.Add(kCmdTopXMatchReferee, "Imposta ID arbitro singolo incontro");
  return menu.Take();
}

std::vector<std::pair<int, std::string>> CTopXCommands::GetPlayersContextMenu() {
  const State s = Gather();
  CContextMenuBuilder menu([&](int id) { return Enabled(id, s); });
  // The exchange is offered while the stage's match order may change.
  if (s.stage >= 0 && s.play->CanSwapInStage(s.stage))
    menu.Add(kCmdTopXExchange, "Scambia giocatore");
  // Added whatever the stage allows, unlike the exchange above, which is not even passed to the
  // builder while the order is fixed.
  menu.Add(kCmdTopXDeclareAbsent, "Imposta come assente");
  return menu.Take();
}

// Handlers call this after changing results and before the final redraw, so that the view shows
// the players already moved on or taken back. A null play is ignored.
void CTopXCommands::RefreshPlay(CTopXInterface* play) {
  if (play == nullptr) return;
  play->PropagateResults();
}

// ---------------------------------------------------------------------------------------------
// Results and simulation

void CTopXCommands::SetResult(const State& s) {
  // Reached when no row is selected but some match of the stage could be set.
  if (s.match == nullptr) return;
  CTMatch* match = s.match;
  if (match->HasPlaceholder()) {
    const Answer a = AskQuestion(kPlaceholderQuestion, MessageButtons::YesNoCancel);
    // Yes turns the placeholder match into a walkover and No resets it; Cancel leaves the match,
    // the document and the view untouched.
    if (a != Answer::Yes && a != Answer::No) return;
    if (a == Answer::Yes) {
      match->ResolvePlaceholderWalkover();
    } else {
      match->Reset(false);
    }
    m_context.SetModified();
  } else {
    // An empty factory and a factory that returns null end the same way, with the internal error
    // message and the match unchanged.
    std::unique_ptr<CMatchBase> dialog = m_dialogFactory ? m_dialogFactory(match, s.topx) : nullptr;
    if (dialog == nullptr) {
      Say(kInternalStopText, MessageKind::Error);
      return;
    }
    dialog->SetTopXStage(true);
    dialog->SetScoreWarning(GetScoreWarnCheck(), GetScoreWarn());
    dialog->LoadFromMatch(match);
    // Only the answer 1 stores the result and marks the document. After any other answer the play
    // and the row are still refreshed below.
    if (dialog->DoModal() == 1) {
      dialog->StoreToMatch(match);
      m_context.SetModified();
    }
  }
  RefreshPlay(s.play);
  m_context.RefreshMatchRow(s.row);
  m_context.RefreshStandings();
}

// Answers 0 for a bad position or a failed simulation, 1 for a simulated result, 2 for a match
// left as it was and 3 for a placeholder made a walkover. Callers take anything above 0 as
// success, so a skipped match does not count as a failure. Results are not propagated here: the
// caller must call RefreshPlay, once for as many matches as it likes.
int CTopXCommands::SimulateMatch(int stage, int row, bool resimulate) {
  CTopXInterface* play = m_context.GetPlay();
  if (play == nullptr || stage < 0 || stage >= play->GetStageCount()) return 0;
  if (row < 0 || row >= play->GetStageMatchCount(stage)) return 0;
  CTMatch* match = play->GetStageMatch(stage, row);
  if (match == nullptr) return 0;
  // A match still waiting for its players, or one the play no longer lets change (its winner
  // has played on), keeps what it has.
  if (match->GetStatus() == kMatchNotPlayable || !play->CanSetResult(stage, row)) return 2;
  int result = 0;
  // Placeholders are resolved whatever `resimulate` says; that flag only guards results already
  // there.
  if (match->HasPlaceholder()) {
    match->ResolvePlaceholderWalkover();
    result = 3;
  } else {
    // With `resimulate` false, any status other than playable is taken as something to keep. With
    // true, the old result is reset before a new one is drawn.
    if (match->GetStatus() != kMatchPlayable && !resimulate) return 2;
    match->Reset(false);
    if (match->SimulateResult() < 1) return 0;
    result = 1;
  }
  // Only the stage on show has a row to redraw; SimulateStep also passes through stages that are
  // not selected.
  if (stage == m_context.GetSelectedStage()) m_context.RefreshMatchRow(row);
  return result;
}

void CTopXCommands::SimulateSelected(const State& s) {
  if (s.match == nullptr) return;
  if (AskQuestion(kSimulateMatchQuestion) != Answer::Yes) return;
  // `resimulate` is true because the person has just confirmed this very match, so an existing
  // result is replaced.
  if (SimulateMatch(s.stage, s.row, true) > 0) {
    RefreshPlay(s.play);
    m_context.RefreshStandings();
    m_context.SetModified();
  } else {
    Say(kSimulateFailedText);
  }
}

void CTopXCommands::SimulateStage(const State& s) {
  // The command is also on without a play, and then ends here before any question.
  if (s.play == nullptr || s.stage < 0) return;
  const Answer a =
      AskQuestion(kResimulateQuestion, MessageButtons::YesNoCancel, kResimulateDefaultNo);
  if (a != Answer::Yes && a != Answer::No) return;
  BusyCursor busy;
  // Done before the loop, because SimulateMatch skips a match that still waits for its players.
  s.play->AdvanceWaitingPlayers(s.stage);
  bool failed = false;
  // A failing match does not stop the others: if row 2 of 4 fails, row 3 is still simulated, and a
  // single message follows at the end. SimulateStep instead stops at its first failure.
  for (int i = 0; i < s.play->GetStageMatchCount(s.stage); ++i) {
    if (SimulateMatch(s.stage, i, a == Answer::Yes) <= 0) failed = true;
  }
  RefreshPlay(s.play);
  m_context.RefreshStage();
  m_context.SetModified();
  if (failed) Say(kSimulateStageFailedText);
}

void CTopXCommands::SimulateStep(const State& s) {
  CTopXInterface* play = s.play;
  if (play == nullptr) return;
  const int count = play->GetStageCount();
  int first = -1;
  // Looks for the lowest stage with a match that may be set; earlier stages, where nothing can
  // change, are left alone. With none found the command ends without a question.
  for (int i = 0; i < count && first < 0; ++i) {
    if (play->CanSetResult(i, kAnyStageMatch)) first = i;
  }
  if (first < 0) return;
  // Joined by StringFormat: g++ 12 takes the inlined `std::string(...) + text` of the two
  // constants for a copy beyond the temporary's own buffer (-Warray-bounds), which it is not.
  const Answer a = AskQuestion(StringFormat("%s%s", kSimulateStepIntro, kResimulateQuestion),
                               MessageButtons::YesNoCancel, kResimulateDefaultNo);
  if (a != Answer::Yes && a != Answer::No) return;
  BusyCursor busy;
  // The loop moves on by itself: `i` grows only at the bottom, once the next stage turns out to
  // have something to simulate, and the loop also ends at a stage that is not active.
  for (int i = first; play->IsStageActive(i);) {
    play->AdvanceWaitingPlayers(i);
    for (int j = 0; j < play->GetStageMatchCount(i); ++j) {
      // Passes over matches the play no longer lets change, so they cannot be reported as
      // failures.
      if (!play->CanSetResult(i, j)) continue;
      if (SimulateMatch(i, j, a == Answer::Yes) > 0) continue;
      // What was simulated before the failing match stays, and is shown and saved.
      RefreshPlay(play);
      m_context.RefreshStage();
      m_context.SetModified();
      // With j = 2 and i = 0 the message names match 3 of stage 1.
      Say(StringFormat(kSimulateStepFailedFormat, j + 1, i + 1), MessageKind::Error);
      return;
    }
    // Has to come before the question about the next stage, whose matches may get their players
    // only from the results just simulated.
    RefreshPlay(play);
    // With 4 stages and i = 3, 3 + 1 equals the count and the loop ends without asking about a
    // stage 4 that does not exist. With i = 1 it goes on to stage 2 only if a match there may be
    // set.
    if (i + 1 == count || !play->CanSetResult(i + 1, kAnyStageMatch)) break;
    ++i;
  }
  RefreshPlay(play);
  m_context.RefreshStage();
  m_context.SetModified();
}

void CTopXCommands::ClearMatch(const State& s) {
  if (s.match == nullptr) return;
  if (AskQuestion(kClearMatchQuestion) != Answer::Yes) return;
  s.match->Reset(false);
  // The question promises to clear the result and the logistics, and each has its own call.
  s.match->ResetLogistics();
  // The play takes back whatever the result had moved on.
  RefreshPlay(s.play);
  m_context.RefreshMatchRow(s.row);
  m_context.RefreshStandings();
  m_context.SetModified();
}

void CTopXCommands::ClearStage(const State& s) {
  // Without a play the command is on as soon as the selector has a stage, and it ends here without
  // asking.
  if (s.play == nullptr || s.group == nullptr) return;
  if (AskQuestion(kClearStageQuestion) != Answer::Yes) return;
  s.play->ClearStageResults(s.stage);
  s.group->ClearLogistics();
  RefreshPlay(s.play);
  m_context.RefreshStage();
  m_context.SetModified();
}

void CTopXCommands::ClearStep(const State& s) {
  if (s.play == nullptr) return;
  if (AskQuestion(kClearStepQuestion) != Answer::Yes) return;
  // Here -1 stands for the whole current step rather than one stage; the command's test passes the
  // same value to CanClearStageResults.
  s.play->ClearStageResults(-1);
  // Logistics are cleared stage by stage, for the active stages only; ClearAllLogistics goes
  // through all of them.
  for (int i = 0; i < s.play->GetStageCount(); ++i) {
    if (!s.play->IsStageActive(i)) continue;
    if (CGroupedMatches* g = s.play->GetStageMatches(i)) g->ClearLogistics();
  }
  RefreshPlay(s.play);
  m_context.RefreshStage();
  m_context.SetModified();
}

void CTopXCommands::AdvanceWaiting(const State& s) {
  if (!s.play->HasWaitingPlayers(s.stage)) return;
  if (AskQuestion(kAdvanceQuestion) != Answer::Yes) return;
  // The number of players moved on. Results are propagated only when it is above 0, while a
  // negative answer skips the message at the end.
  const int n = s.play->AdvanceWaitingPlayers(s.stage);
  if (n > 0) RefreshPlay(s.play);
  m_context.SetModified();
  m_context.RefreshStage();
  // The last letter makes the Italian singular or plural: 1 gives "Avanzati 1 giocatore", 0 and 3
  // give "Avanzati 0 giocatori" and "Avanzati 3 giocatori".
  if (n >= 0) Say(StringFormat(kAdvancedFormat, n, n == 1 ? 'e' : 'i'), MessageKind::Information);
}

// ---------------------------------------------------------------------------------------------
// Steps and phases

void CTopXCommands::StepForward(const State& s) {
  // An answer below 1 means the step did not change; the command then ends without a message.
  if (s.topx->StepTopX(1) < 1) return;
  // The selection moves to the new step's stage first, so that the refresh after it works on that
  // stage.
  m_context.SelectCurrentStage();
  m_context.RefreshStage();
  m_context.UpdateAllViews(kHintStepChanged);
  m_context.SetModified();
}

void CTopXCommands::StepBack(const State& s) {
  // Kind and step are read before StepTopX(-1), which changes the current step. The archive is
  // trimmed by the step being left: from step 2 the cut starts at 3, from step 0 it starts at 0.
  const int kind = s.topx->GetTopKind();
  const int step = s.play->GetCurrentStep();
  if (s.topx->StepTopX(-1) < 1) return;
  m_context.SelectCurrentStage();
  m_context.RefreshStage();
  // The score sheets of the stages left behind go with them.
  s.gara->TrimMatchArchiveFrom(kind, step > 0 ? step + 1 : 0);
  m_context.UpdateAllViews(kHintStepChanged);
  m_context.SetModified();
}

void CTopXCommands::ReopenKnockout(const State& s) {
  // Read before the reopening, because the archive is trimmed by this kind after the Top X has
  // been left.
  const int kind = s.topx->GetTopKind();
  if (AskQuestion(kReopenQuestionStart + StringFormat("Top %d", kind) + kReopenQuestionEnd) !=
      Answer::Yes) {
    return;
  }
  // Tells how far back the competition went: 1 to the knock-out, 2 to the groups, more than 2 to
  // the entries, 0 or less for a failure that changes nothing in the view.
  const int back = s.topx->ReopenEliminatoria();
  if (back <= 0) {
    Say(kInternalStopText, MessageKind::Error);
    return;
  }
  // In these two cases the competition keeps its phases, so only what was archived for this Top
  // kind is dropped, from the start. The mark of the next phase is taken off for a Top AB alone.
  if (back <= 2) {
    if (kind == kTopKindAB) s.gara->SetNextPhaseCreated(false);
    s.gara->TrimMatchArchiveFrom(kind, 0);
  }
  if (back == 1) {
    // Without a document no view is switched, but the updates below still go out.
    if (s.doc != nullptr) s.doc->PostToMainFrame(1, kViewKnockout);
    m_context.UpdateAllViews(kHintKnockoutReopened);
  } else if (back == 2) {
    if (s.doc != nullptr) s.doc->PostToMainFrame(1, kViewGroups);
    m_context.UpdateAllViews(kHintGroupsReopened);
  } else {
    // Back to the entries: the competition loses its phases.
    if (s.gara->DeleteTournament() < 1) {
      Say(kResetFailedText, MessageKind::Error);
    } else if (s.doc != nullptr) {
      // After the deletion the phase objects held in `s`, such as topx, play and match, must not
      // be used any more. From here on only the document and the context are.
      s.doc->PostToMainFrame(1, kViewDatabase);
      s.doc->PostToMainFrame(3, kViewGroups);
      s.doc->PostToMainFrame(3, kViewTopX);
    }
    m_context.UpdateAllViews(kHintGroupsReopened);
  }
  // The view never keeps a stage of the play it left.
  m_context.FillStageSelector();
  // Follows the refilling of the selector, since the stage to redraw is the one selected there.
  m_context.RefreshStage();
  m_context.SetModified();
}

// ---------------------------------------------------------------------------------------------
// Logistics and referees

int CTopXCommands::PrintQuickScoreSheets(const State& s) {
  // Returns 0 when there is nothing to print from; otherwise the answer is the one of
  // SaveQuickScoreSheets. The command table ignores it.
  if (s.gara == nullptr || s.group == nullptr) return 0;
  CRefertinoPage page = MakeQuickSheetsPage();
  // Used only in the proposed file name, next to the competition's code, the Top kind and the
  // stage from 1; 0 stands in for an empty group.
  const int firstMatch = s.group->GetMatchCount() > 0 ? s.group->GetMatch(0)->GetNumber() : 0;
  std::vector<CTMatch> matches;
  // The sheets are filled from copies of the matches, so printing leaves the group's own matches
  // alone.
  s.group->CopyMatchesTo(matches);
  for (const CTMatch& match : matches) {
    CRefertino sheet;
    // A match whose sheet cannot be filled is left out and the others are still printed.
    if (FillRefertino(*s.gara, kRefertinoTopXMatch, match, sheet) == 1) page.AddRefertino(sheet);
  }
  return SaveQuickScoreSheets(
      page, StringFormat(kTopXQuickSheetsNameFormat, s.gara->GetSigla().c_str(),
                         static_cast<int>(s.gara->GetTopKind()), s.stage + 1, firstMatch));
}

void CTopXCommands::ExportHtml(const State& s) {
  CHTMLTopXPage page;
  ExportPhaseHtml(page, s.doc, s.gara, "Tabellone gironi", kTopXHtmlFilter, "html",
                  kTopXHtmlFailedText);
}

void CTopXCommands::SetGroupReferee(const State& s) {
  if (s.group == nullptr) return;
  // The prompt receives the modified mark as a callback, which is why no SetModified follows here,
  // unlike in SetMatchReferee.
  const RefereePromptResult result =
      PromptGroupReferee(*s.group, [this] { m_context.SetModified(); });
  if (result != RefereePromptResult::kSet) return;
  m_context.RefreshStageLabel();
  m_context.RefreshStage();
}

void CTopXCommands::SetMatchReferee(const State& s) {
  if (s.group == nullptr || s.match == nullptr) return;
  if (PromptMatchReferee(*s.group, *s.match) != RefereePromptResult::kSet) return;
  m_context.SetModified();
  m_context.RefreshMatchRow(s.row);
}

void CTopXCommands::AutoLogistics(const State& s) {
  // 3 is the phase number, the same one the command's test passes to IsPhaseEditable. The lambda
  // sends the assignment dialog through m_dialogs, so dialogs supplied by the caller are used here
  // too.
  if (!RunAutoLogistics(3, s.topx, *s.gara,
                        [this](CMatchAssignRules& r) { return m_dialogs.RunMatchAssign(r); })) {
    return;
  }
  m_context.SetModified();
  m_context.RefreshStage();
}

void CTopXCommands::ClearStageLogistics(const State& s) {
  if (AskQuestion(kClearStageLogisticsQuestion) != Answer::Yes) return;
  // The group needs no check: the command is on only when there is one.
  s.group->ClearLogistics();
  m_context.SetModified();
  m_context.RefreshStage();
}

void CTopXCommands::ClearAllLogistics(const State& s) {
  // This command is on for any competition with its Top X, so the play may be missing. The
  // question then shows an empty name and the loop over the stages is skipped.
  CTopXInterface* play = s.play != nullptr ? s.play : m_context.GetPlay();
  const std::string name = play != nullptr ? play->GetPlayName() : std::string();
  if (AskQuestion(StringFormat(kClearAllLogisticsFormat, name.c_str())) != Answer::Yes) return;
  if (play != nullptr) {
    // Covers every stage of the play, active or not; a stage without a group is passed over.
    for (int i = 0; i < play->GetStageCount(); ++i) {
      if (CGroupedMatches* g = play->GetStageMatches(i)) g->ClearLogistics();
    }
  }
  m_context.SetModified();
  m_context.RefreshStage();
}

// ---------------------------------------------------------------------------------------------
// Players and match order

void CTopXCommands::Exchange(const State& s) {
  CExchgRules rules;
  for (int i = 0; i < s.play->GetStageCount(); ++i) {
    CGroupedMatches* g = s.play->GetStageMatches(i);
    // Stops at the first stage without standings rather than skipping it. The chosen group's index
    // is later used as a stage index, and a gap would shift it: if stage 1 were skipped, stage 2
    // would come back as 1.
    if (g == nullptr || !g->HasStandings()) break;
    rules.AddGroup(g);
  }
  // The preselected group is counted from 1, while GetChosenGroup below is used as an index from
  // 0.
  rules.SetPreselectedGroup(s.stage + 1);
  rules.SetFirstPlayerText(ExchangeFirstPlayerText(s.stage + 1, *s.player));
  if (!m_dialogs.RunExchange(rules)) return;
  const int target = rules.GetChosenGroup();
  // A choice outside the play's stages ends the command without a message and without a swap.
  if (target < 0 || target >= s.play->GetStageCount()) return;
  // Above 0 the players were swapped; any other value is the reason for the refusal, which
  // SayExchangeRefused puts into words.
  const int result = s.play->SwapPlayers(s.stage, s.playerRow, target, rules.GetChosenPlayer());
  if (result > 0) {
    m_context.RefreshStage();
    m_context.SetModified();
  } else {
    SayExchangeRefused(result);
  }
}

void CTopXCommands::SwapPanel(const State& s) {
  bool attached = false;
  const bool confirmed = m_dialogs.RunSwapTopAB(s.topx, s.gara->GetSigla(), &attached);
  // Checked before `confirmed`, which is false in this case too: only a panel that could not be
  // opened deserves a message, not one the person closed.
  if (!attached) {
    Say(CSwapTopABRules::kCannotAttachText);
    return;
  }
  if (!confirmed) return;
  // By now the panel has written its rows into the first-round matches, so the mark and the redraw
  // are all that is left to do.
  m_context.SetModified();
  m_context.RefreshStage();
}

void CTopXCommands::EditOrder(const State& s) {
  if (s.group == nullptr || !s.group->HasStandings()) return;
  const int result = EditMatchOrder(
      *s.group, s.stage + 1, [this](CMatchSwapRules& r) { return m_dialogs.RunMatchOrder(r); },
      kOrderFailedText);
  // Only 1 means a changed order. The failure text has been handed to EditMatchOrder, so nothing
  // is said here for the other answers.
  if (result != 1) return;
  m_context.SetModified();
  m_context.RefreshStage();
}

void CTopXCommands::Reorder(const State& s, bool sameClub) {
  if (s.group == nullptr || !s.group->HasStandings()) return;
  // One handler serves two commands: true puts the matches between players of the same club first,
  // false restores the order.
  const int result = sameClub ? s.group->OrderSameClubFirst() : s.group->RestoreMatchOrder();
  if (result == 0) Say(kReorderFailedText);
  m_context.RefreshStage();
  m_context.SetModified();
}

void CTopXCommands::DeclareAbsent(const State& s) {
  const std::string name = s.player->GetDisplayName(true);
  if (!AskDeclareAbsent(name)) return;
  // The question has been answered by now; an answer of 0 or less means no absence was declared,
  // and the command ends without touching the view or the modified mark.
  if (s.play->DeclareAbsent(s.stage, s.playerRow, 3) <= 0) return;
  RefreshPlay(s.play);
  m_context.SetModified();
  m_context.RefreshStage();
}

void CTopXCommands::Quorum(const State& s) {
  // Run does not come here without a play, as the command's test asks for one; the message serves
  // a direct call.
  if (s.play == nullptr) {
    Say(kQuorumFailedText);
    return;
  }
  CSetQuroumRules rules;
  rules.Load(s.play);
  if (!m_dialogs.RunQuorum(rules)) return;
  m_context.SetModified();
  m_context.RefreshStage();
}

}  // namespace qorn
