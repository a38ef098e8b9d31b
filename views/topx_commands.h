// The Top X view's commands: the "&Top X" menu (results, simulation, clearing, steps, return to
// the knock-out, logistics, referees, exchange, match order, absences, quorum), the Top X quick
// score sheets, the match information and the context menus of the matches and players lists.
// The view hands every such command id here. The commands ask and tell the person through the
// current prompter, open their dialogs through CTopXDialogs and reach the view only through
// CTopXViewContext.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/command_ids.h"

namespace qorn {

class CExchgRules;
class CMatchAssignRules;
class CMatchBase;
class CMatchSwapRules;
class CSetQuroumRules;
class CTMatch;
class CTopXInterface;
class CTopXViewContext;
class CTournament;

// The command ids of these commands.
inline constexpr int kCmdTopXSetResult = 32908;
inline constexpr int kCmdTopXAutoLogistics = 32927;
inline constexpr int kCmdTopXMatchLogistics = 32912;
inline constexpr int kCmdTopXMatchReferee = 32936;
inline constexpr int kCmdTopXStageReferee = 32934;
inline constexpr int kCmdTopXClearStageLogistics = 32937;
inline constexpr int kCmdTopXClearAllLogistics = 32938;
inline constexpr int kCmdTopXAdvanceWaiting = 32964;
inline constexpr int kCmdTopXSimulateMatch = 32913;
inline constexpr int kCmdTopXSimulateStage = 32914;
inline constexpr int kCmdTopXSimulateStep = 32923;
inline constexpr int kCmdTopXClearMatch = 32915;
inline constexpr int kCmdTopXClearStage = 32916;
inline constexpr int kCmdTopXClearStep = 32917;
inline constexpr int kCmdTopXReopenKnockout = 32911;
inline constexpr int kCmdTopXExportHtml = 32925;
// The HTML export's save dialog and its failure.
inline constexpr const char* kTopXHtmlFilter = "Tabellone gironi (*.html)|*.html||";
inline constexpr const char* kTopXHtmlFailedText = "Errore nel'export HTML del tabellone gironi";
inline constexpr int kCmdTopXExchange = 32929;
inline constexpr int kCmdTopXSwapPanel = 32985;
inline constexpr int kCmdTopXOrderFree = 32930;
inline constexpr int kCmdTopXOrderSameClub = 32931;
inline constexpr int kCmdTopXOrderRestore = 32932;
inline constexpr int kCmdTopXDeclareAbsent = 32941;
inline constexpr int kCmdTopXQuorum = 33011;
inline constexpr int kCmdTopXStepForward = 32922;
inline constexpr int kCmdTopXStepBack = 32921;
inline constexpr int kCmdTopXQuickSheets = 32926;
// The file name proposed for the quick score sheets of a stage: code, Top kind, stage from 1 and
// the number of the stage's first match.
inline constexpr const char* kTopXQuickSheetsNameFormat = "%s-T%d-%02d-M%03d.pdf";
// The selected match's information: kCmdMatchInfo (ui/command_ids.h).

// The dialogs the commands open. Each Run... shows its dialog over the filled rules and returns
// true on its affirmative button, the rules then holding what was chosen.
class CTopXDialogs {
 public:
  virtual ~CTopXDialogs() = default;
  virtual bool RunExchange(CExchgRules& rules) = 0;
  virtual bool RunMatchOrder(CMatchSwapRules& rules) = 0;
  virtual bool RunQuorum(CSetQuroumRules& rules) = 0;
  // The Top AB swap panel on the phase object; false when it could not be attached or was
  // cancelled (attached: *attached is set).
  virtual bool RunSwapTopAB(CTournament* tournament, const std::string& competitionCode,
                            bool* attached) = 0;
  // The match information box ("Informazioni incontro").
  virtual void ShowMatchInfo(const CTMatch& /*match*/, const std::string& /*title*/) {}
  // One match's table and time ("Incontro #%d"); true when stored after OK.
  virtual bool RunMatchLogistics(CTMatch* /*match*/) { return false; }
  // The table assignment over the Top X part ("Assegnazione tavoli"); true after an accepted plan.
  virtual bool RunMatchAssign(CMatchAssignRules& /*rules*/) { return false; }
};

// Makes the result dialog of a match (CMatchBase::CreateResultDialog in the program).
using TopXResultDialogFactory = std::function<std::unique_ptr<CMatchBase>(CTMatch*, CTournament*)>;

class CTopXCommands {
 public:
  // The commands open the program's dialogs, over the context's dialog parent.
  explicit CTopXCommands(CTopXViewContext& context);
  // The commands open the given dialogs (tests).
  CTopXCommands(CTopXViewContext& context, CTopXDialogs& dialogs);
  ~CTopXCommands();
  void SetResultDialogFactory(TopXResultDialogFactory factory) {
    m_dialogFactory = std::move(factory);
  }
  // Whether the command is one of these.
  static bool Handles(int id);
  bool IsEnabled(int id);
  // Runs the command when it is enabled; false when id is not one of these.
  bool Run(int id);
  // The context menus of the matches and the players list: command ids with their texts; empty
  // when no item's condition holds.
  std::vector<std::pair<int, std::string>> GetMatchesContextMenu();
  std::vector<std::pair<int, std::string>> GetPlayersContextMenu();

  // Settles or simulates the match at (stage, row): 0 nothing done, 1 simulated, 2 left alone
  // (not playable and no re-simulation), 3 placeholder walk-over.
  int SimulateMatch(int stage, int row, bool resimulate);

 private:
  struct State;
  // One of the commands: when it is on and what it does.
  struct Command;
  static const Command* FindCommand(int id);
  State Gather();
  bool Enabled(int id, const State& s);

  void SetResult(const State& s);
  void SimulateSelected(const State& s);
  void SimulateStage(const State& s);
  // The quick score sheets of the selected stage (kCmdTopXQuickSheets): 1 written, 0 stopped, -2
  // not written.
  int PrintQuickScoreSheets(const State& s);
  void ExportHtml(const State& s);
  void SimulateStep(const State& s);
  void ClearMatch(const State& s);
  void ClearStage(const State& s);
  void ClearStep(const State& s);
  void ReopenKnockout(const State& s);
  void StepForward(const State& s);
  void StepBack(const State& s);
  void AdvanceWaiting(const State& s);
  void SetGroupReferee(const State& s);
  void SetMatchReferee(const State& s);
  void AutoLogistics(const State& s);
  void ClearStageLogistics(const State& s);
  void ClearAllLogistics(const State& s);
  void Exchange(const State& s);
  void SwapPanel(const State& s);
  void EditOrder(const State& s);
  void Reorder(const State& s, bool sameClub);
  void DeclareAbsent(const State& s);
  void Quorum(const State& s);
  // The play brought up to date after results changed (winners and losers move on).
  void RefreshPlay(CTopXInterface* play);

  CTopXViewContext& m_context;
  std::unique_ptr<CTopXDialogs> m_ownDialogs;
  CTopXDialogs& m_dialogs;
  TopXResultDialogFactory m_dialogFactory;
};

}  // namespace qorn
