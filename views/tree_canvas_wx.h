// The knock-out tree's canvas over a wxDC: a window's paint or client DC, or a printer's.
#pragma once

#include <wx/dc.h>

#include <vector>

#include "views/tree_canvas.h"

namespace qorn {

class CWxTreeCanvas : public CTreeCanvas {
 public:
  // printing: the DC belongs to a print job (the renderer then uses the print colours).
  explicit CWxTreeCanvas(wxDC& dc, bool printing = false);
  // Gives the DC back its pen, brush, colours and font as they were.
  ~CWxTreeCanvas() override;
  CWxTreeCanvas(const CWxTreeCanvas&) = delete;
  CWxTreeCanvas& operator=(const CWxTreeCanvas&) = delete;

  bool IsPrinting() const override { return m_printing; }
  void SaveState() override;
  void RestoreState() override;
  void SetPen(CTreeColour colour, int width) override;
  void SetBrush(CTreeColour colour) override;
  void SetTextColour(CTreeColour colour) override;
  void SetTextBackground(CTreeColour colour) override;
  void SetFont(const CTreeFont& font) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRectangle(int left, int top, int right, int bottom) override;
  void DrawPolyline(const std::vector<CTreePoint>& points) override;
  void DrawText(const std::string& text, int x, int y) override;
  CTreeSize GetTextExtent(const std::string& text) override;

 private:
  struct State {
    wxPen pen;
    wxBrush brush;
    wxColour text;
    wxColour background;
    wxFont font;
  };
  State Current() const;
  void Apply(const State& state);

  wxDC& m_dc;
  bool m_printing;
  State m_initial;
  int m_initialMode;
  std::vector<State> m_saved;
};

}  // namespace qorn
