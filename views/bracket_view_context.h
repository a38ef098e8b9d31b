// What the bracket view's commands need of the view: the current competition, its phase object
// and current draw sheet, the selected node of the tree, the view's redraws and the modified
// flag. The bracket view implements it; the commands and their tests reach the view only
// through it.
#pragma once

class wxWindow;

namespace qorn {

class CGara;
class CGTree;
class CQornDoc;
class CTreeRender;
class CTreeTable;
class CTournament;
class Prompter;

class CBracketViewContext {
 public:
  virtual ~CBracketViewContext() = default;
  virtual CQornDoc* GetDocument() = 0;
  virtual Prompter& GetPrompter() = 0;
  // The current competition (the document's selected one), its phase object and the current
  // draw sheet (GetDrawSheet(-1)); null when none.
  virtual CGara* GetCurrentGara() = 0;
  virtual CTournament* GetTournament() = 0;
  virtual CTreeTable* GetCurrentSheet() = 0;
  // The renderer of the current sheet (its selection, zoom, column width, forms).
  virtual CTreeRender* GetRenderer() = 0;
  // The selected node of the tree, null when none.
  virtual CGTree* GetSelectedNode() = 0;
  virtual void SelectNode(CGTree* node) = 0;
  // Rebuilds the tree from the sheet (layout, scroll size) and repaints; repaints only.
  virtual void RebuildTree() = 0;
  virtual void Repaint() = 0;
  // The view's display settings (profile "Settings": ExtendedView, TreeColorHighlight,
  // ShowEttu).
  virtual bool IsExtendedView() = 0;
  virtual void SetExtendedView(bool on) = 0;
  virtual bool IsConflictColouring() = 0;
  virtual void SetConflictColouring(bool on) = 0;
  virtual bool IsBranchNumbering() = 0;
  virtual void SetBranchNumbering(bool on) = 0;
  // Sends hint to every other view of the document.
  virtual void UpdateOtherViews(int hint) = 0;
  // CQornDoc::SetModifiedFlag(1), with the title.
  virtual void SetModified() = 0;
  // The window that the commands' dialogs open over (null: the top window).
  virtual wxWindow* GetDialogParent() { return nullptr; }
  // Scrolls the node into the middle of the view and selects it.
  virtual void CenterOnNode(CGTree* node) { SelectNode(node); }
  // Posts the view the request to open the result entry of the selected node.
  virtual void PostResultEntry() {}
  // The list of the view's function keys; the information box of the node's match.
  virtual void ShowKeyList() {}
  virtual void ShowMatchInfo(CGTree* /*node*/) {}
};

}  // namespace qorn
