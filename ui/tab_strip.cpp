/*
 * Keeps a row of tabs, the pages under them and the selection in step. The model decides which tab
 * may be selected, the bar draws the model and passes clicks and arrow keys to the strip, and the
 * strip shows the page and tells its owner. Each strip method that can move the selection notes
 * the selected index first and compares afterwards, so the page switch and the event happen only
 * on a real change. Model tabs, m_pages and book pages share one index order, which holds because
 * tabs are only appended.
 */
#include "ui/tab_strip.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>

#include "ui/wx_text.h"

namespace qorn {

// ---- The rules ----

bool CTabStripModel::Add(int id, const std::string& label, bool enabled) {
  if (IndexOf(id) >= 0) return false;
  m_tabs.push_back(Tab{id, label, enabled});
  FixSelection();
  return true;
}

int CTabStripModel::IndexOf(int id) const {
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i].id == id) return static_cast<int>(i);
  return -1;
}

bool CTabStripModel::SetEnabled(int id, bool enabled) {
  const int index = IndexOf(id);
  if (index < 0) return false;
  m_tabs[static_cast<size_t>(index)].enabled = enabled;
  // FixSelection does nothing while a tab is selected, so the selection has to be dropped first.
  // With ids 4, 5, 6 all enabled and 4 selected, disabling 4 gives -1 here and then index 1, the
  // tab with id 5.
  if (!enabled && m_selected == index) m_selected = -1;
  // Needed on enabling too: when no tab was selected, the newly enabled one becomes the selection.
  FixSelection();
  return true;
}

bool CTabStripModel::IsEnabled(int id) const {
  const int index = IndexOf(id);
  return index >= 0 && m_tabs[static_cast<size_t>(index)].enabled;
}

bool CTabStripModel::Select(int id) { return SelectIndex(IndexOf(id)); }

bool CTabStripModel::SelectIndex(int index) {
  if (index < 0 || index >= Count() || !m_tabs[static_cast<size_t>(index)].enabled) return false;
  m_selected = index;
  return true;
}

int CTabStripModel::SelectedId() const {
  return m_selected < 0 ? -1 : m_tabs[static_cast<size_t>(m_selected)].id;
}

int CTabStripModel::NextEnabledIndex(int step) const {
  const int n = Count();
  if (n == 0 || step == 0) return -1;
  // Only the sign of step counts; a step of 3 still moves to the nearest enabled tab.
  const int dir = step > 0 ? 1 : -1;
  // With no selection the walk starts just outside the row, so its first step lands on tab 0 going
  // forward or on tab n - 1 going back.
  int i = m_selected < 0 ? (dir > 0 ? -1 : n) : m_selected;
  for (int k = 0; k < n; ++k) {
    // The remainder of a negative number is negative in C++, hence the added n: with n = 4, going
    // back from 0 gives -1, then 3.
    i = ((i + dir) % n + n) % n;
    if (i == m_selected) break;
    if (m_tabs[static_cast<size_t>(i)].enabled) return i;
  }
  return -1;
}

void CTabStripModel::FixSelection() {
  if (m_selected >= 0) return;
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i].enabled) {
      m_selected = static_cast<int>(i);
      return;
    }
}

// With widths 30 and 40 and padding 10, tab 1 starts at 50. An index equal to the number of tabs
// gives the total width, here 110, which DoGetBestSize uses.
int CTabStripModel::TabLeft(const std::vector<int>& widths, int padding, int index) {
  int x = 0;
  for (int i = 0; i < index && i < static_cast<int>(widths.size()); ++i)
    x += widths[static_cast<size_t>(i)] + 2 * padding;
  return x;
}

// A tab's right edge belongs to the next tab: with widths 30 and 40 and padding 10, x = 49 hits
// tab 0 and x = 50 hits tab 1.
int CTabStripModel::HitTest(const std::vector<int>& widths, int padding, int x) {
  if (x < 0) return -1;
  int left = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    const int right = left + widths[i] + 2 * padding;
    if (x < right) return static_cast<int>(i);
    left = right;
  }
  return -1;
}

// ---- The tab bar ----

wxDEFINE_EVENT(QORN_EVT_TAB_CHANGED, wxCommandEvent);

class CTabBar : public wxControl {
 public:
  static constexpr int kPadding = 10;
  static constexpr int kVertical = 5;

  explicit CTabBar(CTabStrip* strip)
      : wxControl(strip, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                  wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
        m_strip(strip) {
    // wxAutoBufferedPaintDC requires this background style, and it keeps the system from erasing
    // the bar before OnPaint fills it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, GetCharHeight() + 2 * kVertical + 2));
    Bind(wxEVT_PAINT, &CTabBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTabBar::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &CTabBar::OnKeyDown, this);
    // The dotted focus frame is drawn only while the bar has the focus, so gaining or losing it
    // needs a repaint. Skip leaves the default focus handling in place.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    });
  }

  bool AcceptsFocus() const override { return true; }
  bool AcceptsFocusFromKeyboard() const override { return true; }

  // Measured anew on each call with the bar's current font, so painting, hit testing and
  // GetTabRect work from the same widths.
  std::vector<int> Widths() const {
    std::vector<int> widths;
    const CTabStripModel& model = m_strip->Model();
    for (int i = 0; i < model.Count(); ++i)
      widths.push_back(GetTextExtent(ToWx(model.At(i).label)).GetWidth());
    return widths;
  }

 protected:
  wxSize DoGetBestSize() const override {
    const std::vector<int> widths = Widths();
    const int w = CTabStripModel::TabLeft(widths, kPadding, static_cast<int>(widths.size()));
    return wxSize(w + 1, GetCharHeight() + 2 * kVertical + 2);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetFont(GetFont());
    const CTabStripModel& model = m_strip->Model();
    const std::vector<int> widths = Widths();
    const wxColour border = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (int i = 0; i < model.Count(); ++i) {
      const CTabStripModel::Tab& tab = model.At(i);
      const int left = CTabStripModel::TabLeft(widths, kPadding, i);
      const int width = widths[static_cast<size_t>(i)] + 2 * kPadding;
      const bool selected = i == model.Selected();
      // Unselected tabs start 2 pixels lower and are 2 pixels shorter, so all tabs end at the same
      // bottom edge and the selected one stands out.
      const wxRect r(left, selected ? 0 : 2, width, size.GetHeight() - (selected ? 0 : 2));
      dc.SetPen(wxPen(border));
      dc.SetBrush(wxBrush(
          wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE)));
      dc.DrawRectangle(r);
      dc.SetTextForeground(
          wxSystemSettings::GetColour(tab.enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
      dc.DrawText(ToWx(tab.label), left + kPadding, r.y + kVertical);
      if (selected && HasFocus()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT), 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(wxRect(r).Deflate(3));
      }
    }
    // Drawn last, so that the line runs over the bottom edges of the tabs.
    dc.SetPen(wxPen(border));
    dc.DrawLine(0, size.GetHeight() - 1, size.GetWidth(), size.GetHeight() - 1);
  }

  void OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    m_strip->ClickAt(event.GetX());
  }

  void OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
      case WXK_LEFT:
        m_strip->StepSelection(-1);
        break;
      case WXK_RIGHT:
        m_strip->StepSelection(1);
        break;
      default:
        event.Skip();
    }
  }

  CTabStrip* m_strip;
};

// ---- The strip ----

CTabStrip::CTabStrip(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE) {
  m_bar = new CTabBar(this);
  m_book = new wxSimplebook(this, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_bar, 0, wxEXPAND);
  sizer->Add(m_book, 1, wxEXPAND);
  SetSizer(sizer);
  // The char hook arrives before the focused control handles the key and travels up through the
  // parents, so the shortcuts also work while the focus is inside a page.
  Bind(wxEVT_CHAR_HOOK, &CTabStrip::OnCharHook, this);
}

wxWindow* CTabStrip::PageParent() const { return m_book; }

bool CTabStrip::AddTab(int tabId, const std::string& label, wxWindow* page, bool enabled) {
  // A page refused here is left untouched and stays with the caller, while one refused for a taken
  // id is destroyed below.
  if (!page || page->GetParent() != m_book) return false;
  const int before = m_model.Selected();
  if (!m_model.Add(tabId, label, enabled)) {
    page->Destroy();
    return false;
  }
  m_pages.push_back(page);
  // Added without selecting it: the model decides the selection, and ShowSelectedPage applies it.
  m_book->AddPage(page, ToWx(label), false);
  // wxWidgets caches the best size, so it must be dropped before Layout for the new tab's width to
  // count.
  m_bar->InvalidateBestSize();
  Layout();
  m_bar->Refresh();
  // True only when nothing was selected before and this tab is enabled; a first tab added disabled
  // leaves the selection at -1.
  if (m_model.Selected() != before) {
    ShowSelectedPage();
    NotifyChanged();
  } else {
    page->Hide();
  }
  return true;
}

bool CTabStrip::EnableTab(int tabId, bool enable) {
  const int before = m_model.Selected();
  if (!m_model.SetEnabled(tabId, enable)) return false;
  m_bar->Refresh();
  // Disabling the last enabled tab also counts as a change: the event then carries -1.
  if (m_model.Selected() != before) {
    ShowSelectedPage();
    NotifyChanged();
  }
  return true;
}

bool CTabStrip::SelectTab(int tabId) {
  const int before = m_model.Selected();
  if (!m_model.Select(tabId)) return false;
  // Selecting the current tab again succeeds without sending an event.
  if (m_model.Selected() != before) {
    ShowSelectedPage();
    m_bar->Refresh();
    NotifyChanged();
  }
  return true;
}

wxWindow* CTabStrip::GetTabPage(int tabId) const {
  const int index = m_model.IndexOf(tabId);
  return index < 0 ? nullptr : m_pages[static_cast<size_t>(index)];
}

wxRect CTabStrip::GetTabRect(int tabId) const {
  const int index = m_model.IndexOf(tabId);
  if (index < 0) return wxRect();
  const std::vector<int> widths = m_bar->Widths();
  return wxRect(CTabStripModel::TabLeft(widths, CTabBar::kPadding, index), 0,
                widths[static_cast<size_t>(index)] + 2 * CTabBar::kPadding,
                m_bar->GetClientSize().GetHeight());
}

bool CTabStrip::ClickAt(int x) {
  const int index = CTabStripModel::HitTest(m_bar->Widths(), CTabBar::kPadding, x);
  if (index < 0 || !m_model.At(index).enabled) return false;
  return SelectTab(m_model.At(index).id);
}

bool CTabStrip::StepSelection(int step) {
  const int index = m_model.NextEnabledIndex(step);
  if (index < 0) return false;
  return SelectTab(m_model.At(index).id);
}

void CTabStrip::ShowSelectedPage() {
  const int index = m_model.Selected();
  // ChangeSelection, unlike SetSelection, sends no page events of the book. With no selection the
  // book keeps the page it shows.
  if (index >= 0) m_book->ChangeSelection(static_cast<size_t>(index));
}

void CTabStrip::NotifyChanged() {
  wxCommandEvent event(QORN_EVT_TAB_CHANGED, GetId());
  event.SetEventObject(this);
  event.SetInt(m_model.SelectedId());
  // Handlers run before this call returns, when model and book already agree on the new tab. As a
  // command event it also climbs to the parent windows.
  ProcessWindowEvent(event);
}

void CTabStrip::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (event.ControlDown() && !event.AltDown()) {
    if (key == WXK_TAB) {
      // The key is consumed even when there is no other enabled tab to go to.
      StepSelection(event.ShiftDown() ? -1 : 1);
      return;
    }
    if (key == WXK_PAGEDOWN) {
      StepSelection(1);
      return;
    }
    if (key == WXK_PAGEUP) {
      StepSelection(-1);
      return;
    }
  }
  event.Skip();
}

}  // namespace qorn
