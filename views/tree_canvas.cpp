#include "views/tree_canvas.h"

#include "foundation/text_helpers.h"

namespace qorn {

void CRecordingTreeCanvas::SaveState() { m_saved.push_back(m_state); }

void CRecordingTreeCanvas::RestoreState() {
  if (m_saved.empty()) return;
  m_state = m_saved.back();
  m_saved.pop_back();
}

void CRecordingTreeCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  Op& op = m_ops.emplace_back();
  op.kind = Kind::Line;
  op.coords = {x1, y1, x2, y2};
  op.pen = m_state.pen;
  op.penWidth = m_state.penWidth;
}

void CRecordingTreeCanvas::DrawRectangle(int left, int top, int right, int bottom) {
  Op& op = m_ops.emplace_back();
  op.kind = Kind::Rectangle;
  op.coords = {left, top, right, bottom};
  op.pen = m_state.pen;
  op.penWidth = m_state.penWidth;
  op.fill = m_state.brush;
}

void CRecordingTreeCanvas::DrawPolyline(const std::vector<CTreePoint>& points) {
  Op& op = m_ops.emplace_back();
  op.kind = Kind::Polyline;
  for (const CTreePoint& p : points) {
    op.coords.push_back(p.x);
    op.coords.push_back(p.y);
  }
  op.pen = m_state.pen;
  op.penWidth = m_state.penWidth;
}

void CRecordingTreeCanvas::DrawText(const std::string& text, int x, int y) {
  Op& op = m_ops.emplace_back();
  op.kind = Kind::Text;
  op.coords = {x, y};
  op.text = text;
  op.fill = m_state.background;
  op.textColour = m_state.text;
}

std::string CRecordingTreeCanvas::Describe(const Op& op) {
  const std::vector<int>& c = op.coords;
  switch (op.kind) {
    case Kind::Line:
      return StringFormat("line %d,%d-%d,%d", c[0], c[1], c[2], c[3]);
    case Kind::Rectangle:
      return StringFormat("rect %d,%d-%d,%d", c[0], c[1], c[2], c[3]);
    case Kind::Polyline: {
      std::string s = "poly";
      for (size_t i = 0; i + 1 < c.size(); i += 2) s += StringFormat(" %d,%d", c[i], c[i + 1]);
      return s;
    }
    case Kind::Text:
      return StringFormat("text %d,%d '%s'", c[0], c[1], op.text.c_str());
  }
  return {};
}

std::vector<std::string> CRecordingTreeCanvas::Describe() const {
  std::vector<std::string> lines;
  lines.reserve(m_ops.size());
  for (const Op& op : m_ops) lines.push_back(Describe(op));
  return lines;
}

}  // namespace qorn
