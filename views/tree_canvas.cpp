/*
 * Implements two canvases that stand behind the same drawing interface. The scaling one keeps no
 * drawing of its own: it converts positions and font height, passes the call to the inner canvas,
 * and converts measured text back to the caller's units. The recording one copies the current pen,
 * brush, colours and font into each stored call, so later setter calls leave earlier records
 * unchanged.
 */
#include "views/tree_canvas.h"

#include <algorithm>
#include <cmath>

#include "foundation/text_helpers.h"

namespace qorn {

// A factor that is zero, negative or NaN fails the test and becomes 1, so GetTextExtent can divide
// by it.
CScaledTreeCanvas::CScaledTreeCanvas(CTreeCanvas& inner, double sx, double sy)
    : m_inner(inner), m_sx(sx > 0.0 ? sx : 1.0), m_sy(sy > 0.0 ? sy : 1.0) {}

// Rounds to the nearest pixel, halves away from zero: 5 at 1.5 gives 7.5, so 8. Positions are
// scaled, not widths, so shapes sharing an edge still share it afterwards.
int CScaledTreeCanvas::X(int x) const { return static_cast<int>(std::lround(x * m_sx)); }

int CScaledTreeCanvas::Y(int y) const { return static_cast<int>(std::lround(y * m_sy)); }

void CScaledTreeCanvas::SetFont(const CTreeFont& font) {
  CTreeFont scaled = font;
  // Keeps at least one pixel: height 1 at 0.3 would round to 0.
  scaled.height = std::max(1, Y(font.height));
  m_inner.SetFont(scaled);
}

void CScaledTreeCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  m_inner.DrawLine(X(x1), Y(y1), X(x2), Y(y2));
}

void CScaledTreeCanvas::DrawRectangle(int left, int top, int right, int bottom) {
  m_inner.DrawRectangle(X(left), Y(top), X(right), Y(bottom));
}

void CScaledTreeCanvas::DrawPolyline(const std::vector<CTreePoint>& points) {
  std::vector<CTreePoint> scaled;
  scaled.reserve(points.size());
  for (const CTreePoint& p : points) scaled.push_back({X(p.x), Y(p.y)});
  m_inner.DrawPolyline(scaled);
}

void CScaledTreeCanvas::DrawText(const std::string& text, int x, int y) {
  m_inner.DrawText(text, X(x), Y(y));
}

// The inner canvas measures with its own font; dividing undoes the stretch, so 70 pixels at a
// horizontal factor of 2 come back as 35.
CTreeSize CScaledTreeCanvas::GetTextExtent(const std::string& text) {
  const CTreeSize size = m_inner.GetTextExtent(text);
  return {static_cast<int>(std::lround(size.width / m_sx)),
          static_cast<int>(std::lround(size.height / m_sy))};
}

void CRecordingTreeCanvas::SaveState() { m_saved.push_back(m_state); }

void CRecordingTreeCanvas::RestoreState() {
  // A restore without a matching save leaves the state as it is.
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
  // For a text, fill holds the text background, not the brush.
  op.fill = m_state.background;
  op.textColour = m_state.text;
  op.font = m_state.font;
}

std::string CRecordingTreeCanvas::Describe(const Op& op) {
  // The fixed indexes below rely on the coordinate counts the Draw methods store: four for lines
  // and rectangles, two for texts.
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
