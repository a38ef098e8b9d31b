/*
 * Carries the tree's drawing calls over to a wxDC that the caller owns and that must outlive the
 * canvas. The constructor records the DC's attributes and the destructor puts them back, while
 * SaveState and RestoreState keep a stack of the same snapshots in between. The setters write
 * straight to the DC, so drawing and measuring work with whatever pen, brush, font and colours
 * were set last.
 */
#include "views/tree_canvas_wx.h"

#include <wx/font.h>

#include "ui/wx_text.h"

namespace qorn {
namespace {

wxColour ToColour(CTreeColour c) { return wxColour(c.r, c.g, c.b); }

}  // namespace

// m_initial calls Current(), which reads m_dc, so m_dc has to stay declared before it.
CWxTreeCanvas::CWxTreeCanvas(wxDC& dc, bool printing)
    : m_dc(dc), m_printing(printing), m_initial(Current()), m_initialMode(dc.GetBackgroundMode()) {
  // Texts are drawn on their background, filled here as a rectangle (DrawText), never by the DC:
  // the GTK print DC fills a text's background after it has placed the text and so loses the
  // place, and every text of the page lands at its top-left corner.
  m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

CWxTreeCanvas::~CWxTreeCanvas() {
  Apply(m_initial);
  m_dc.SetBackgroundMode(m_initialMode);
}

CWxTreeCanvas::State CWxTreeCanvas::Current() const {
  return {m_dc.GetPen(), m_dc.GetBrush(), m_dc.GetTextForeground(), m_dc.GetTextBackground(),
          m_dc.GetFont()};
}

void CWxTreeCanvas::Apply(const State& state) {
  // An attribute the DC reported as not set has no valid value to put back, so it is skipped and
  // the current one stays.
  if (state.pen.IsOk()) m_dc.SetPen(state.pen);
  if (state.brush.IsOk()) m_dc.SetBrush(state.brush);
  if (state.text.IsOk()) m_dc.SetTextForeground(state.text);
  if (state.background.IsOk()) m_dc.SetTextBackground(state.background);
  if (state.font.IsOk()) m_dc.SetFont(state.font);
}

void CWxTreeCanvas::SaveState() { m_saved.push_back(Current()); }

void CWxTreeCanvas::RestoreState() {
  if (m_saved.empty()) return;
  Apply(m_saved.back());
  m_saved.pop_back();
}

void CWxTreeCanvas::SetPen(CTreeColour colour, int width) {
  m_dc.SetPen(wxPen(ToColour(colour), width, wxPENSTYLE_SOLID));
}

void CWxTreeCanvas::SetBrush(CTreeColour colour) {
  m_dc.SetBrush(wxBrush(ToColour(colour), wxBRUSHSTYLE_SOLID));
}

void CWxTreeCanvas::SetTextColour(CTreeColour colour) { m_dc.SetTextForeground(ToColour(colour)); }

void CWxTreeCanvas::SetTextBackground(CTreeColour colour) {
  m_dc.SetTextBackground(ToColour(colour));
}

void CWxTreeCanvas::SetFont(const CTreeFont& font) {
  // A width of 0 lets the font keep its natural proportions for the given pixel height.
  wxFontInfo info(wxSize(0, font.height));
  info.Family(wxFONTFAMILY_ROMAN).FaceName(ToWx(font.face));
  if (font.weight >= 700) info.Bold();
  m_dc.SetFont(wxFont(info));
}

void CWxTreeCanvas::DrawLine(int x1, int y1, int x2, int y2) { m_dc.DrawLine(x1, y1, x2, y2); }

void CWxTreeCanvas::DrawRectangle(int left, int top, int right, int bottom) {
  m_dc.DrawRectangle(left, top, right - left, bottom - top);
}

void CWxTreeCanvas::DrawPolyline(const std::vector<CTreePoint>& points) {
  if (points.size() < 2) return;
  std::vector<wxPoint> wx;
  wx.reserve(points.size());
  for (const CTreePoint& p : points) wx.emplace_back(p.x, p.y);
  m_dc.DrawLines(static_cast<int>(wx.size()), wx.data());
}

void CWxTreeCanvas::DrawText(const std::string& text, int x, int y) {
  if (text.empty()) return;
  const wxString shown = ToWx(text);
  const wxColour background = m_dc.GetTextBackground();
  if (background.IsOk()) {
    wxCoord w = 0;
    wxCoord h = 0;
    m_dc.GetTextExtent(shown, &w, &h);
    const wxPen pen = m_dc.GetPen();
    const wxBrush brush = m_dc.GetBrush();
    // Without the transparent pen the fill would get an outline; pen and brush are put back
    // because the caller goes on drawing with them.
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
    m_dc.DrawRectangle(x, y, w, h);
    m_dc.SetPen(pen);
    m_dc.SetBrush(brush);
  }
  m_dc.DrawText(shown, x, y);
}

CTreeSize CWxTreeCanvas::GetTextExtent(const std::string& text) {
  wxCoord w = 0;
  wxCoord h = 0;
  // An empty text still needs a line height, so a space is measured and its width dropped.
  m_dc.GetTextExtent(text.empty() ? wxString(" ") : ToWx(text), &w, &h);
  if (text.empty()) w = 0;
  return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace qorn
