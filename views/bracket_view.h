// CDMatchView: the "Eliminatoria" tab of the main window. A scrolling window that paints the
// current draw sheet of the selected competition through the tree renderer and hands pointer,
// wheel, keys and commands to CBracketViewRules (views/bracket_view_rules.h), which keeps the
// layout, the hover and the selection.
#pragma once

#include <wx/scrolwin.h>

#include <functional>
#include <memory>

#include "views/bracket_view_rules.h"

class wxMenu;

namespace qorn {

class CQornDoc;

// What the main frame gives the view.
struct CBracketViewLinks {
  // Marks the document modified (and tells the window title).
  std::function<void()> setModified;
};

class CDMatchView : public wxScrolledCanvas, private CBracketViewHost {
 public:
  CDMatchView(wxWindow* parent, CQornDoc* doc, CBracketViewLinks links = {});
  ~CDMatchView() override;

  // The first display (later calls do nothing).
  void OnInitialUpdate();
  // The document changed (hint bits 0x80, 0x1000).
  void OnUpdate(int hint);

  CBracketViewRules& Rules() { return *m_rules; }
  bool HandlesCommand(int id) const { return m_rules->HandlesCommand(id); }
  bool IsCommandEnabled(int id) { return m_rules->IsCommandEnabled(id); }
  bool IsCommandChecked(int id) { return m_rules->IsCommandChecked(id); }
  bool RunCommand(int id) { return m_rules->RunCommand(id); }
  // The result entry of the selected node once the current handler has returned (as a found
  // match asks for it).
  void PostOpenSelectedResult();

  // Tests: the context menu goes to chooser, which returns the window id of the item chosen (or
  // wxID_NONE), in place of the screen.
  void SetContextMenuChooser(std::function<int(wxMenu&)> chooser) {
    m_menuChooser = std::move(chooser);
  }

  // Called first when the view is destroyed.
  void SetOnDestroy(std::function<void()> fn) { m_onDestroy = std::move(fn); }

 private:
  // CBracketViewHost
  void SetScrollExtent(int width, int height) override;
  void Repaint() override;
  void DrawNode(const CTreeNodeCaption& record, int hover) override;
  CTreePoint GetScrollPosition() override;
  CTreeSize GetWindowSize() override;
  void ScrollTo(int x, int y) override;
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) override;
  void ShowMatchInfo(const CTMatch& match, const std::string& title) override;
  void UpdateAllViews(int hint) override;
  void SetModified() override;
  void PostResultEntry() override { PostOpenSelectedResult(); }
  void Print(bool preview) override;
  void CallLater(std::function<void()> fn) override { CallAfter(std::move(fn)); }

  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDouble(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);

  CQornDoc* m_doc;
  CBracketViewLinks m_links;
  std::unique_ptr<CBracketViewRules> m_rules;
  std::function<void()> m_onDestroy;
  std::function<int(wxMenu&)> m_menuChooser;
};

}  // namespace qorn
