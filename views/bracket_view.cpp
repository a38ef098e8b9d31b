/*
 * Connects a scrolling window to the rules object it owns. Mouse, wheel, key and focus events go
 * from their handler to m_rules, which answers through the private CBracketViewHost overrides:
 * scroll extent, single box redraws, menus, dialogs and printing. Painting takes the same path,
 * with the rules drawing on a canvas wrapped around the window's DC. OnUpdate has no effect until
 * OnInitialUpdate has run. Work that has to wait for the current handler to return is posted with
 * CallAfter.
 */
#include "views/bracket_view.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>

#include "document/qorn_doc.h"
#include "model/match.h"
#include "ui/command_ids.h"
#include "ui/command_menu.h"
#include "ui/generic_dialogs.h"
#include "ui/wx_text.h"
#include "views/bracket_print.h"
#include "views/tree_canvas_wx.h"

namespace qorn {

namespace {

wxColour ToColour(CTreeColour c) { return wxColour(c.r, c.g, c.b); }

// The rules' key of a key event; 0 for a key the view does not know (the key list).
int KeyOf(const wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  switch (code) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      return kBracketKeyEnter;
    case WXK_UP:
      return kBracketKeyUp;
    case WXK_DOWN:
      return kBracketKeyDown;
    case WXK_RIGHT:
      return kBracketKeyRight;
    case WXK_CONTROL:
      return kBracketKeyControl;
    default:
      break;
  }
  // The numpad codes are consecutive, so WXK_NUMPAD7 gives '0' + 7 = '7', the same key as on the
  // digit row.
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return '0' + (code - WXK_NUMPAD0);
  // The rules compare with capitals only: 'c' (99) becomes 99 - 97 + 65 = 67, 'C'.
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if (code > 0 && code < 128) return code;
  return 0;
}

}  // namespace

CDMatchView::CDMatchView(wxWindow* parent, CQornDoc* doc, CBracketViewLinks links)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_doc(doc),
      m_links(std::move(links)) {
  // The host base is private, so the conversion has to happen inside this class; make_unique could
  // not do it.
  CBracketViewHost& host = *this;
  m_rules = std::make_unique<CBracketViewRules>(doc, host);
  // The auto-buffered DC of OnPaint requires this style; the system then erases nothing and
  // OnPaint must cover the whole window.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetScrollRate(kBracketScrollStep, kBracketScrollStep);
  Bind(wxEVT_PAINT, &CDMatchView::OnPaint, this);
  Bind(wxEVT_MOTION, &CDMatchView::OnMotion, this);
  Bind(wxEVT_MOUSEWHEEL, &CDMatchView::OnWheel, this);
  Bind(wxEVT_LEFT_DOWN, &CDMatchView::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CDMatchView::OnLeftDouble, this);
  Bind(wxEVT_RIGHT_DOWN, &CDMatchView::OnRightDown, this);
  Bind(wxEVT_KEY_DOWN, &CDMatchView::OnKey, this);
  Bind(wxEVT_SET_FOCUS, &CDMatchView::OnFocus, this);
}

CDMatchView::~CDMatchView() {
  // Runs in the destructor's body, while m_rules and the other members still exist, so the
  // callback can still use them.
  if (m_onDestroy) m_onDestroy();
}

void CDMatchView::OnInitialUpdate() {
  // A second run would drop the user's selection.
  if (m_rules->IsInitialised()) return;
  m_rules->OnInitialUpdate();
}

void CDMatchView::OnUpdate(int hint) { m_rules->OnUpdate(hint); }

void CDMatchView::PostOpenSelectedResult() {
  CallAfter([this] { m_rules->OpenSelectedResult(); });
}

// ---------------------------------------------------------------------------------------------
// Painting

void CDMatchView::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // Shifts the origin by the scroll position, so the tree is drawn in unscrolled coordinates:
  // scrolled down by 200, a point at y 250 lands on 50.
  DoPrepareDC(dc);
  CWxTreeCanvas canvas(dc);
  // The clearing happens even when the rules draw nothing, which leaves an empty tab in the
  // background colour.
  dc.SetBackground(wxBrush(ToColour(m_rules->BackgroundColour(canvas))));
  dc.Clear();
  m_rules->Draw(canvas);
}

void CDMatchView::SetScrollExtent(int width, int height) {
  SetVirtualSize(width, height);
  Refresh();
}

void CDMatchView::Repaint() { Refresh(); }

void CDMatchView::DrawNode(const CTreeNodeCaption& record, int hover) {
  wxClientDC dc(this);
  DoPrepareDC(dc);
  CWxTreeCanvas canvas(dc);
  // Draws one box at once, without a paint event. The offsets must equal those the rules subtract
  // in ClientToTree, or the box would be painted beside the one that was hit.
  m_rules->Render().DrawNode(canvas, kBracketMarginX + CTreeRender::kLeftMargin,
                             kBracketMarginY + CTreeRender::kTopMargin, record,
                             CTreeNodeState{hover, false, false});
}

CTreePoint CDMatchView::GetScrollPosition() {
  int x = 0;
  int y = 0;
  CalcUnscrolledPosition(0, 0, &x, &y);
  return {x, y};
}

CTreeSize CDMatchView::GetWindowSize() {
  const wxSize size = GetSize();
  return {size.x, size.y};
}

void CDMatchView::ScrollTo(int x, int y) {
  int ux = 1;
  int uy = 1;
  GetScrollPixelsPerUnit(&ux, &uy);
  // Scroll counts in units, not pixels: with a unit of 10, pixel 237 becomes unit 23. Targets left
  // of or above the tree are clamped to 0, and a unit of 0 cannot divide.
  Scroll(std::max(0, x) / std::max(1, ux), std::max(0, y) / std::max(1, uy));
  Refresh();
}

int CDMatchView::ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) {
  if (!m_menuChooser) return ShowCommandMenu(this, items);
  std::unique_ptr<wxMenu> menu = MakeCommandMenu(items);
  const int chosen = m_menuChooser(*menu);
  // The chooser returns a window id, which has to be turned back into a command id; 0 tells the
  // rules that nothing was chosen.
  return chosen == wxID_NONE ? 0 : ToCommandId(chosen);
}

void CDMatchView::ShowMatchInfo(const CTMatch& match, const std::string& title) {
  CDBInfoDlg dialog(this);
  dialog.SetTitleText(title);
  dialog.AddInfoObject(&match);
  dialog.ShowModal();
}

void CDMatchView::Print(bool preview) {
  if (preview) {
    PreviewBracket(this, *m_rules);
  } else {
    PrintBracket(this, *m_rules);
  }
}

void CDMatchView::UpdateAllViews(int hint) {
  CDocumentShell* shell = m_doc != nullptr ? m_doc->GetShell() : nullptr;
  // With no shell to spread the hint, the view at least updates itself.
  if (shell == nullptr) {
    OnUpdate(hint);
    return;
  }
  shell->UpdateAllViews(hint);
}

void CDMatchView::SetModified() {
  // The link is optional, and calling an empty std::function would throw.
  if (m_links.setModified) m_links.setModified();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CDMatchView::OnMotion(wxMouseEvent& event) {
  m_rules->OnMouseMove(event.GetX(), event.GetY());
  event.Skip();
}

void CDMatchView::OnWheel(wxMouseEvent& event) {
  // The scrolling itself is the window's; the hover follows once it has moved.
  event.Skip();
  // The position is copied because the event is gone by the time the posted call runs.
  const wxPoint at = event.GetPosition();
  CallAfter([this, at] { m_rules->OnMouseWheel(at.x, at.y); });
}

void CDMatchView::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  m_rules->OnLeftDown(event.GetX(), event.GetY());
  event.Skip();
}

void CDMatchView::OnLeftDouble(wxMouseEvent& event) {
  // Selects first, so the entry opens for the box under the pointer; a double click beside the
  // boxes clears the selection and opens nothing.
  m_rules->OnLeftDown(event.GetX(), event.GetY());
  m_rules->OpenSelectedResult();
}

void CDMatchView::OnRightDown(wxMouseEvent& event) {
  SetFocus();
  m_rules->OnRightDown(event.GetX(), event.GetY());
}

void CDMatchView::OnKey(wxKeyEvent& event) {
  const int key = KeyOf(event);
  // Tab moves the focus; Alt and Ctrl combinations belong to the menus and the window (Ctrl+S
  // saves whatever has the focus); Esc, and the keys that only change others (Shift, the
  // Windows keys, the locks), ask the tree for nothing.
  switch (event.GetKeyCode()) {
    case WXK_TAB:
    case WXK_ALT:
    case WXK_ESCAPE:
    case WXK_SHIFT:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_WINDOWS_MENU:
    case WXK_CAPITAL:
    case WXK_NUMLOCK:
    case WXK_SCROLL:
      event.Skip();
      return;
    default:
      break;
  }
  // ControlDown is also true for the Ctrl key itself, which goes on to the rules and is ignored
  // there.
  if (event.AltDown() || (event.ControlDown() && event.GetKeyCode() != WXK_CONTROL)) {
    event.Skip();
    return;
  }
  // The event is not skipped, so the arrows do not scroll the canvas as well.
  m_rules->OnKeyDown(key);
}

void CDMatchView::OnFocus(wxFocusEvent& event) {
  m_rules->OnFocus();
  event.Skip();
}

}  // namespace qorn
