// What the group view's commands need of the view: the current competition and its phase object,
// the selections of the view's lists, the refreshes of the lists and the modified flag. The group
// view implements it; the commands and their tests reach the view only through it.
#pragma once

class wxWindow;

namespace qorn {

class CGara;
class CGroupedMatches;
class CMember;
class CQornDoc;
class CTMatch;
class CTournament;
class Prompter;

// The view's own command ids (its player, order and logistics commands' are
// CGroupPlayerCommands'; views/group_player_commands.h).
inline constexpr int kCmdGroupSetResult = 32775;
inline constexpr int kCmdGroupSimulateMatch = 32783;
inline constexpr int kCmdGroupSimulateGroup = 32779;
inline constexpr int kCmdGroupSimulateAll = 32778;
inline constexpr int kCmdGroupClearMatch = 32780;
inline constexpr int kCmdGroupClearGroup = 32781;
inline constexpr int kCmdGroupClearAll = 32782;
inline constexpr int kCmdGroupReopenEntries = 32784;
inline constexpr int kCmdGroupImportResults = 32955;
inline constexpr int kCmdGroupExportCsv = 32879;
inline constexpr int kCmdGroupExportHtml = 32904;
inline constexpr int kCmdGroupCompactResults = 32882;
inline constexpr int kCmdGroupShowPrequalified = 32898;
inline constexpr int kCmdGroupShowQualifiers = 32786;
inline constexpr int kCmdGroupNextPhase = 32785;
inline constexpr int kCmdGroupQuickScoreSheets = 32860;
inline constexpr int kCmdGroupStandingsCheck = 32897;  // no menu entry

class CGroupViewContext {
 public:
  virtual ~CGroupViewContext() = default;
  virtual CQornDoc* GetDocument() = 0;
  virtual Prompter& GetPrompter() = 0;
  // The current competition (the document's selected one) and its phase object; null when none.
  virtual CGara* GetCurrentGara() = 0;
  virtual CTournament* GetTournament() = 0;
  // The selected row of the groups list, -1 when none (not checked against the group count).
  virtual int GetSelectedGroupRow() = 0;
  // The selected group's object: null without a group phase or a valid selection.
  virtual CGroupedMatches* GetSelectedGroup() = 0;
  // The selected row of the players list (the player's index in the group), -1 when none.
  virtual int GetSelectedPlayerRow() = 0;
  // The selected match, null when none.
  virtual CTMatch* GetSelectedMatch() = 0;
  // Selects one row (and only that row) of a list, scrolled into view.
  virtual void SelectGroupRow(int row) = 0;
  virtual void SelectPlayerRow(int row) = 0;
  virtual void SelectMatch(const CTMatch* match) = 0;
  // The groups list (one row per group), the lists of the selected group, one row of the groups
  // list.
  virtual void RebuildGroupsList() = 0;
  virtual void RebuildGroupLists() = 0;
  virtual void RefreshGroupRow(int group) = 0;
  // Sends hint to every other view of the document.
  virtual void UpdateOtherViews(int hint) = 0;
  // CQornDoc::SetModifiedFlag(1), with the title.
  virtual void SetModified() = 0;

  // What the player, order and referee commands need besides (views/group_player_commands.h).
  // The window the commands' dialogs open over; none: the application's top window.
  virtual wxWindow* GetDialogParent() { return nullptr; }
  // Rewrites the row of a match of the selected group in the matches list; by default the lists
  // of the selected group are rebuilt.
  virtual void RefreshMatchRow(const CTMatch* /*match*/) { RebuildGroupLists(); }
  // Gives the matches list the keyboard focus.
  virtual void FocusMatchesList() = 0;
  // Posts the view the command that selects the member in the players list of the selected
  // group (the select-player command of the document's pending command).
  virtual void PostSelectPlayer(CMember* member) = 0;
  // Posts the view the opening of the selected match's result entry (as "Imposta risultato").
  virtual void PostOpenSelectedResult() = 0;
};

}  // namespace qorn
