/*
 * Turns each drawing call into one Op appended to a list, so a drawing can be examined in call
 * order without a window. Text is measured by fixed sizes instead of a font.
 */
#include "logistics/chart_canvas.h"

namespace qorn {

void CRecordingChartCanvas::FillRectangle(int left, int top, int width, int height,
                                          CChartColour fill) {
  m_ops.push_back({Kind::Fill, left, top, width, height, fill, {}, {}});
}

void CRecordingChartCanvas::DrawBox(int left, int top, int width, int height, CChartColour fill,
                                    CChartColour pen) {
  m_ops.push_back({Kind::Box, left, top, width, height, fill, pen, {}});
}

void CRecordingChartCanvas::FrameRectangle(int left, int top, int width, int height,
                                           CChartColour pen) {
  // A frame has no fill, so its pen is kept in colour and secondary stays at its default.
  m_ops.push_back({Kind::Frame, left, top, width, height, pen, {}, {}});
}

void CRecordingChartCanvas::DrawText(const std::string& text, int x, int y, CChartColour colour,
                                     CChartColour background) {
  const CChartSize size = GetTextExtent(text);
  m_ops.push_back({Kind::Text, x, y, size.width, size.height, colour, background, text});
}

CChartSize CRecordingChartCanvas::GetTextExtent(const std::string& text) {
  // Counts bytes: with the default 7 by 14, a four-byte text measures 28 by 14, and an empty one
  // is 0 wide but still 14 high.
  return {static_cast<int>(text.size()) * m_charWidth, m_lineHeight};
}

std::vector<std::string> CRecordingChartCanvas::Texts() const {
  std::vector<std::string> texts;
  for (const Op& op : m_ops) {
    if (op.kind == Kind::Text) texts.push_back(op.text);
  }
  return texts;
}

}  // namespace qorn
