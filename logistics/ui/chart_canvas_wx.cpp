/*
 * Draws the chart's rectangles and text on a borrowed wxDC. The constructor saves the DC's pen,
 * brush, text colours and background mode, and the destructor puts them back, so the DC must
 * outlive the canvas. The drawing methods set the attributes they need themselves, which leaves
 * callers free to mix them in any order.
 */
#include "logistics/ui/chart_canvas_wx.h"

#include "ui/wx_text.h"

namespace qorn {
namespace {

wxColour ToColour(CChartColour c) { return wxColour(c.r, c.g, c.b); }

}  // namespace

CWxChartCanvas::CWxChartCanvas(wxDC& dc)
    : m_dc(dc),
      m_pen(dc.GetPen()),
      m_brush(dc.GetBrush()),
      m_text(dc.GetTextForeground()),
      m_background(dc.GetTextBackground()),
      m_mode(dc.GetBackgroundMode()) {
  // In solid mode DrawText paints the background colour behind the letters; in transparent mode
  // the colour given would have no effect.
  m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
}

CWxChartCanvas::~CWxChartCanvas() {
  // An attribute that was not valid when saved is skipped instead of being set on the DC.
  if (m_pen.IsOk()) m_dc.SetPen(m_pen);
  if (m_brush.IsOk()) m_dc.SetBrush(m_brush);
  if (m_text.IsOk()) m_dc.SetTextForeground(m_text);
  if (m_background.IsOk()) m_dc.SetTextBackground(m_background);
  m_dc.SetBackgroundMode(m_mode);
}

void CWxChartCanvas::FillRectangle(int left, int top, int width, int height, CChartColour fill) {
  if (width <= 0 || height <= 0) return;
  // DrawRectangle outlines with the current pen, so without this the fill would get a border left
  // from an earlier call.
  m_dc.SetPen(*wxTRANSPARENT_PEN);
  m_dc.SetBrush(wxBrush(ToColour(fill), wxBRUSHSTYLE_SOLID));
  m_dc.DrawRectangle(left, top, width, height);
}

void CWxChartCanvas::DrawBox(int left, int top, int width, int height, CChartColour fill,
                             CChartColour pen) {
  if (width <= 0 || height <= 0) return;
  m_dc.SetPen(wxPen(ToColour(pen), 1, wxPENSTYLE_SOLID));
  m_dc.SetBrush(wxBrush(ToColour(fill), wxBRUSHSTYLE_SOLID));
  m_dc.DrawRectangle(left, top, width, height);
}

void CWxChartCanvas::FrameRectangle(int left, int top, int width, int height, CChartColour pen) {
  if (width <= 0 || height <= 0) return;
  m_dc.SetPen(wxPen(ToColour(pen), 1, wxPENSTYLE_SOLID));
  m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
  m_dc.DrawRectangle(left, top, width, height);
}

void CWxChartCanvas::DrawText(const std::string& text, int x, int y, CChartColour colour,
                              CChartColour background) {
  if (text.empty()) return;
  m_dc.SetTextForeground(ToColour(colour));
  m_dc.SetTextBackground(ToColour(background));
  m_dc.DrawText(ToWx(text), x, y);
}

CChartSize CWxChartCanvas::GetTextExtent(const std::string& text) {
  wxCoord w = 0;
  wxCoord h = 0;
  // Empty text is measured as a space to obtain the line height, and its width is then set to 0.
  m_dc.GetTextExtent(text.empty() ? wxString(" ") : ToWx(text), &w, &h);
  if (text.empty()) w = 0;
  return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace qorn
