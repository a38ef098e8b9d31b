// The group view's commands on one group's players, match order, referees and logistics, and the
// dialogs they open. The view hands every such command id here. The commands ask and tell the
// person through the current prompter, open their dialogs through CGroupDialogs and reach the
// view only through CGroupViewContext.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "views/group_dialogs_rules.h"

namespace qorn {

class CExchgRules;
class CGroupViewContext;
class CMatchAssignRules;
class CMatchSwapRules;
class CMember;
class CNTExclusionRules;
class CQuickGAssentiRules;
class CSorteggioGironeRules;
class CTMatch;

// The command ids of these commands.
inline constexpr int kCmdGroupAutoLogistics = 32847;
inline constexpr int kCmdGroupMatchLogistics = 32865;
inline constexpr int kCmdGroupMatchReferee = 32935;
inline constexpr int kCmdGroupReferee = 32933;
inline constexpr int kCmdGroupNotifications = 33005;
inline constexpr int kCmdGroupClearLogistics = 32852;
inline constexpr int kCmdGroupClearAllLogistics = 32851;
inline constexpr int kCmdGroupFindPlayer = 32835;
inline constexpr int kCmdGroupFindMatch = 32862;
inline constexpr int kCmdGroupExchange = 32838;
inline constexpr int kCmdGroupOrderFree = 32900;
inline constexpr int kCmdGroupOrderSameClub = 32902;
inline constexpr int kCmdGroupOrderRestore = 32901;
inline constexpr int kCmdGroupQuickAbsences = 32961;
inline constexpr int kCmdGroupDeclareAbsent = 32861;
inline constexpr int kCmdGroupExclusion = 32864;
inline constexpr int kCmdGroupManualSeed = 33003;

// The absence mask of a pair from the choices of its two members: bit 0 / 1 member 1 / 2 absent
// (choice above 0), bit 2 / 3 member 1 / 2 disqualified (choice above 1).
int PairAbsenceMask(int choice1, int choice2);

class CGroupPlayerCommands {
 public:
  // The commands open the program's dialogs, over the context's dialog parent.
  explicit CGroupPlayerCommands(CGroupViewContext& context);
  // The commands open the given dialogs (tests).
  CGroupPlayerCommands(CGroupViewContext& context, CGroupDialogs& dialogs);
  ~CGroupPlayerCommands();
  // Whether the command is one of these.
  static bool Handles(int id);
  bool IsEnabled(int id);
  // Whether the command's menu item carries a check mark (the exclusion of the selected player).
  bool IsChecked(int id);
  // Runs the command when it is enabled; false when id is not one of these.
  bool Run(int id);
  // The context menu of a list of the view (0 groups, 1 players, 2 matches, 3 standings): command
  // ids with their texts. Items of these commands are there only when enabled; the view's own
  // items ("Imposta risultato" kCmdGroupSetResult, "Refertini girone"
  // kCmdGroupQuickScoreSheets) always, for the view to keep
  // when it enables them. The view shows the menu of the groups and players lists even when
  // empty, that of the matches list only when it has an item; the standings list has none.
  std::vector<std::pair<int, std::string>> GetContextMenu(int list);

 private:
  struct State;
  // One of the commands: when it is on and what it does.
  struct Command;
  static const Command* FindCommand(int id);
  // The match order of the selected group may change: no match of it is over.
  static bool OrderMayChange(const State& s);
  State Gather();
  bool Enabled(int id, const State& s);

  void MatchLogistics(const State& s);
  void SetMatchReferee(const State& s);
  void SetGroupReferee(const State& s);
  void AutoLogistics(const State& s);
  void ClearLogistics(const State& s);
  void ClearAllLogistics(const State& s);
  void FindPlayer(const State& s);
  void FindMatch(const State& s);
  void Exchange(const State& s);
  void EditOrder(const State& s);
  void SameClubFirst(const State& s);
  void RestoreOrder(const State& s);
  void QuickAbsences(const State& s);
  void DeclareAbsent(const State& s);
  void Exclusion(const State& s);
  void ManualSeed(const State& s);
  void NotifyPlayers(const State& s);
  // The selected group's lists rebuilt, its row of the groups list rewritten, the document
  // modified.
  void GroupChanged(const State& s);

  CGroupViewContext& m_context;
  std::unique_ptr<CGroupDialogs> m_ownDialogs;
  CGroupDialogs& m_dialogs;
};

}  // namespace qorn
