// What the Top X view's commands need of the view: the current competition, its Top X phase
// object and play, the selected stage and the selections of the view's lists, the refreshes of
// the lists and the modified flag. The Top X view implements it; the commands and their tests
// reach the view only through it.
#pragma once

class wxWindow;

namespace qorn {

class CGara;
class CQornDoc;
class CTMatch;
class CTopXInterface;
class CTopXTournament;
class Prompter;

class CTopXViewContext {
 public:
  virtual ~CTopXViewContext() = default;
  virtual CQornDoc* GetDocument() = 0;
  virtual Prompter& GetPrompter() = 0;
  // The current competition (the document's selected one); null when none.
  virtual CGara* GetCurrentGara() = 0;
  // The competition's phase object when its formula is Top X, else null; its play (null before
  // the Top X phase is built).
  virtual CTopXTournament* GetTopXTournament() = 0;
  virtual CTopXInterface* GetPlay() = 0;
  // The stage selector's index, -1 when none.
  virtual int GetSelectedStage() = 0;
  // The first selected row of the matches list and of the players list, -1 when none.
  virtual int GetSelectedMatchRow() = 0;
  virtual int GetSelectedPlayerRow() = 0;
  // Refills the stage selector (first entry selected); selects the play's current stage.
  virtual void FillStageSelector() = 0;
  virtual void SelectCurrentStage() = 0;
  // The whole selected stage: label, players, matches, standings, layout.
  virtual void RefreshStage() = 0;
  // Rewrites one row of the matches list.
  virtual void RefreshMatchRow(int row) = 0;
  // The standings list and the layout.
  virtual void RefreshStandings() = 0;
  // The stage label (note and group referee).
  virtual void RefreshStageLabel() = 0;
  // Sends hint to every view of the document.
  virtual void UpdateAllViews(int hint) = 0;
  // CQornDoc::SetModifiedFlag(1), with the title.
  virtual void SetModified() = 0;
  // The window the commands' dialogs open over; none: the application's top window.
  virtual wxWindow* GetDialogParent() { return nullptr; }
};

}  // namespace qorn
