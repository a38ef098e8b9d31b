// The tables and times chart's canvas over a wxDC (the chart area's buffered paint DC, or a
// client DC for the pressed stretch). Gives the DC back its pen, brush, colours and mode.
#pragma once

#include <wx/dc.h>

#include "logistics/chart_canvas.h"

namespace qorn {

class CWxChartCanvas : public CChartCanvas {
 public:
  explicit CWxChartCanvas(wxDC& dc);
  ~CWxChartCanvas() override;
  CWxChartCanvas(const CWxChartCanvas&) = delete;
  CWxChartCanvas& operator=(const CWxChartCanvas&) = delete;

  void FillRectangle(int left, int top, int width, int height, CChartColour fill) override;
  void DrawBox(int left, int top, int width, int height, CChartColour fill,
               CChartColour pen) override;
  void FrameRectangle(int left, int top, int width, int height, CChartColour pen) override;
  void DrawText(const std::string& text, int x, int y, CChartColour colour,
                CChartColour background) override;
  CChartSize GetTextExtent(const std::string& text) override;

 private:
  wxDC& m_dc;
  wxPen m_pen;
  wxBrush m_brush;
  wxColour m_text;
  wxColour m_background;
  int m_mode;
};

}  // namespace qorn
