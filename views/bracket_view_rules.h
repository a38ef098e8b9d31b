// The rules of the bracket view ("Eliminatoria" tab) without windows: the layout of the current
// draw sheet through the tree renderer (rebuild, zoom reset, scroll extent), the hover and the
// selection, the keys, the centring, the context menu, the pending view command and the display
// settings. The result, phase and utility commands are CBracketCommands', which reach the view
// through CBracketViewContext (implemented here). The window (CDMatchView) only scrolls, paints
// and hands mouse, keys and commands back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "views/bracket_commands.h"
#include "views/bracket_view_context.h"
#include "views/tree_render.h"

namespace qorn {

class CBracketCommands;
class CMember;
class CTMatch;

// ---- View-update hints ----
inline constexpr int kBracketHintRebuild = 0x80;
inline constexpr int kBracketHintPendingCommand = 0x1000;
// The pending command's target bit of this view.
inline constexpr int kBracketCommandTarget = 8;

// ---- Geometry ----
// The view's margins; a client point maps to tree coordinates by adding the scroll position and
// subtracting these and the renderer's margins (40, 70 in all).
inline constexpr int kBracketMarginX = 20;
inline constexpr int kBracketMarginY = 20;
inline constexpr int kBracketScrollStep = 120;
// Said when the memory cannot hold the tree being laid out or drawn.
inline constexpr const char* kBracketMemoryFailureText = "Memory allocation failure !";
// The deepest depth shown in the extended form on screen.
inline constexpr int kBracketMaxExtendedDepth = 9;

// ---- Printing ----
// The tree printed over pages: columns = laid-out rounds / 6 + 1, rows 1 up to 5 rounds, else
// 2^(rounds - 5); the pages run along the rows (page 1 top left, page 2 to its right).
struct CBracketPrintTiling {
  int columns = 1;
  int rows = 1;
  int Pages() const { return columns * rows; }
};
// One page: its column and row, the part of the scroll extent it shows (stretched over the
// printable area) and the origin the tree is drawn at in that part.
struct CBracketPrintTile {
  int column = 0;
  int row = 0;
  CTreeSize extent;
  CTreePoint origin;
};
// Times New Roman, 18 high, normal weight.
CTreeFont BracketPrintFont();

// ---- Keys (the window maps its key codes to these; letters and digits are their ASCII
// upper-case codes) ----
inline constexpr int kBracketKeyEnter = 0x0D;
inline constexpr int kBracketKeyControl = 0x11;
inline constexpr int kBracketKeyUp = 0x26;
inline constexpr int kBracketKeyRight = 0x27;
inline constexpr int kBracketKeyDown = 0x28;

// ---- Texts ----
inline constexpr const char* kBracketTestCommandText = "Eliminatoria: Ricevuto comando di test";
inline constexpr const char* kBracketNoThirdPlaceText = "Finale per il 3' e 4' posto non prevista";
inline constexpr const char* kBracketNoFinalText =
    "Finale per il 1' e 2' posto non prevista (errore interno)";
inline constexpr const char* kBracketNodeNotFoundText = "Nodo non trovato";
inline constexpr const char* kBracketMemberNotFoundFormat =
    "Giocatore \"%s\" non trovato nell'eliminatoria";
inline constexpr const char* kBracketMatchInfoTitle = "Informazioni incontro";
inline constexpr const char* kBracketSimulateQuestion = "Simulare l'incontro selezionato ?";
extern const char* const kBracketKeyListText;

// ---- What the rules ask of the window ----
class CBracketViewHost {
 public:
  virtual ~CBracketViewHost() = default;
  // The scroll extent (pixels) after a rebuild; the whole window is repainted with its
  // background.
  virtual void SetScrollExtent(int width, int height) = 0;
  // The whole window is repainted with its background.
  virtual void Repaint() = 0;
  // Redraws one box at once (outside the paint cycle) in a hover state.
  virtual void DrawNode(const CTreeNodeCaption& record, int hover) = 0;
  // The scroll position and the window's size, in pixels.
  virtual CTreePoint GetScrollPosition() = 0;
  virtual CTreeSize GetWindowSize() = 0;
  // Scrolls to the position (clamped by the window).
  virtual void ScrollTo(int x, int y) = 0;
  // Shows a context menu of (command, text) items (0: separator); the chosen command, 0 none.
  virtual int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) = 0;
  // The match's description in the information dialog.
  virtual void ShowMatchInfo(const CTMatch& match, const std::string& title) = 0;
  // Updates every view of the document (this one too) with the hint.
  virtual void UpdateAllViews(int hint) = 0;
  // CQornDoc::SetModifiedFlag(1) with the window title.
  virtual void SetModified() = 0;
  // Posts the result entry of the selected node, run once the current command has ended.
  virtual void PostResultEntry() {}
  // The print job of the tree (the print dialog first), or its preview.
  virtual void Print(bool /*preview*/) {}
  // Runs fn once the current event (a paint) has been handled. Default: at once.
  virtual void CallLater(std::function<void()> fn) { fn(); }
};

class CBracketViewRules : public CBracketViewContext {
 public:
  // Reads "ExtendedView", "TreeColorHighlight" and "ShowEttu" of the profile section "Settings".
  CBracketViewRules(CQornDoc* doc, CBracketViewHost& host);
  // Writes them back and lets the tree's colour schemes go.
  ~CBracketViewRules() override;
  CBracketViewRules(const CBracketViewRules&) = delete;
  CBracketViewRules& operator=(const CBracketViewRules&) = delete;

  // ---- Document updates ----
  // The first display: the scroll extent, the selection cleared; updates count from here on.
  void OnInitialUpdate();
  // Hint 0x80 (or the document refreshing every view): zoom reset and rebuild; else 0x1000: the
  // pending command. Nothing before the first display.
  void OnUpdate(int hint);
  bool IsInitialised() const { return m_initialised; }
  bool IsLayoutValid() const { return m_layoutValid; }

  // ---- Layout and drawing ----
  // Lays the current sheet out again; false (nothing shown) without a competition, phase object
  // or sheet, or when the renderer refuses the sheet. When the memory cannot hold the tree,
  // while it is laid out or drawn, the view shows nothing and says kBracketMemoryFailureText
  // (once the current paint is over); the next rebuild shows the tree again.
  bool RebuildLayout();
  void ResetZoom();
  // The extended form unless the depth is above 9 on screen.
  void ApplyExtendedView();
  // The view takes the focus: the display settings are given to the renderer again.
  void OnFocus();
  // The scroll extent: the drawing size plus twice the view margins.
  CTreeSize GetScrollExtent() const;
  // Paints the tree at the view margins (nothing without a valid layout or a phase).
  void Draw(CTreeCanvas& canvas);
  // Colour 0 of the canvas' scheme.
  CTreeColour BackgroundColour(const CTreeCanvas& canvas) const;
  // Fills the renderer's heading from the document and the selected competition.
  void FillHeading();
  CTreeRender& Render() { return m_render; }

  // ---- Printing ----
  static CBracketPrintTiling TilingFor(int laidOutRounds);
  // The tiling of the job about to start (from the current layout), kept until the next one.
  CBracketPrintTiling PreparePrinting();
  const CBracketPrintTiling& GetPrintTiling() const { return m_tiling; }
  // The job starts: the layout is rebuilt for print (the extended form whatever the depth).
  void BeginPrinting();
  // The job has ended: the layout is rebuilt for the screen again.
  void EndPrinting();
  bool IsPrinting() const { return m_printing; }
  // Page 1 .. pages of the kept tiling over the current scroll extent.
  CBracketPrintTile GetPrintTile(int page) const;
  // Draws the tile of the page in the print font; false (nothing drawn) for a page outside the
  // tiling or when nothing is shown.
  bool PrintPage(CTreeCanvas& canvas, int page);
  // Tests: runs before the tree is laid out and before it is drawn (a test makes it throw
  // std::bad_alloc to see the view through a failed allocation).
  void SetTreeWorkProbe(std::function<void()> probe) { m_treeWorkProbe = std::move(probe); }

  // ---- Mouse ----
  // Client coordinates.
  CTreePoint ClientToTree(int x, int y);
  const CTreeNodeCaption* HitTestClient(int x, int y);
  void OnMouseMove(int x, int y);
  // After the window has scrolled by the wheel: the hover at the pointer again.
  void OnMouseWheel(int x, int y);
  void OnLeftDown(int x, int y);
  void OnRightDown(int x, int y);
  const CTreeNodeCaption* GetHovered() const { return m_hovered; }
  void ClearHover();

  // ---- Selection and keys ----
  void SelectRecord(const CTreeNodeCaption* record);
  // Selects node and scrolls it to the centre; false when it is not in the tree.
  bool CenterOn(CGTree* node);
  void CenterOnNode(CGTree* node) override { CenterOn(node); }
  void PostResultEntry() override { m_host.PostResultEntry(); }
  void OnKeyDown(int key);
  void JumpToRound(int k);
  void SelectOtherBranch();
  void MoveSelection(bool up);
  void ShowKeyList() override;
  void ShowMatchInfo(const CTreeNodeCaption* record);
  void ShowMatchInfo(CGTree* node) override;
  // Double click, Enter and the posted request: the result entry of the selected node.
  void OpenSelectedResult();
  // Centres and selects the member's first-round match.
  void ShowMemberInBracket(CMember* member);
  void HandlePendingCommand();
  void ShowContextMenu();

  // ---- Commands ----
  bool HandlesCommand(int id) const;
  bool IsCommandEnabled(int id);
  bool IsCommandChecked(int id);
  bool RunCommand(int id);
  CBracketCommands& Commands() { return *m_commands; }

  // ---- CBracketViewContext ----
  CQornDoc* GetDocument() override { return m_doc; }
  Prompter& GetPrompter() override;
  CGara* GetCurrentGara() override;
  CTournament* GetTournament() override;
  CTreeTable* GetCurrentSheet() override;
  CTreeRender* GetRenderer() override { return &m_render; }
  CGTree* GetSelectedNode() override { return m_render.GetSelection(); }
  void SelectNode(CGTree* node) override;
  void RebuildTree() override { RebuildLayout(); }
  void Repaint() override { m_host.Repaint(); }
  bool IsExtendedView() override { return m_extended; }
  void SetExtendedView(bool on) override { m_extended = on; }
  bool IsConflictColouring() override { return m_conflictColouring; }
  void SetConflictColouring(bool on) override { m_conflictColouring = on; }
  bool IsBranchNumbering() override { return m_branchNumbering; }
  void SetBranchNumbering(bool on) override { m_branchNumbering = on; }
  void UpdateOtherViews(int hint) override { m_host.UpdateAllViews(hint); }
  void SetModified() override { m_host.SetModified(); }

 private:
  // Runs work on the laid-out tree (layout or drawing); false when the memory failed it.
  bool RunTreeWork(const std::function<void()>& work);

  CQornDoc* m_doc;
  CBracketViewHost& m_host;
  std::unique_ptr<CBracketCommands> m_commands;
  CTreeRender m_render;
  const CTreeNodeCaption* m_hovered = nullptr;
  bool m_extended = true;
  bool m_conflictColouring = true;
  bool m_branchNumbering = false;
  bool m_printing = false;
  CBracketPrintTiling m_tiling;
  bool m_layoutValid = false;
  bool m_initialised = false;
  std::function<void()> m_treeWorkProbe;
};

}  // namespace qorn
