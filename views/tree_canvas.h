// The drawing surface of the knock-out tree: lines, rectangles, closed polylines and texts in
// colours, pens of a width, a font, and text extents. The tree renderer draws only through it,
// so the same drawing goes to a window or a printer (CWxTreeCanvas, tree_canvas_wx.h), to a
// recording kept for the tests and the benchmark (CRecordingTreeCanvas), or nowhere
// (CNullTreeCanvas). Coordinates are device pixels; texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

struct CTreeColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const CTreeColour&) const = default;
};

struct CTreePoint {
  int x = 0;
  int y = 0;
  bool operator==(const CTreePoint&) const = default;
};

struct CTreeSize {
  int width = 0;
  int height = 0;
  bool operator==(const CTreeSize&) const = default;
};

// A font by its height in pixels, weight (400 normal, 700 bold) and face.
struct CTreeFont {
  int height = 0;
  int weight = 400;
  std::string face;
};

class CTreeCanvas {
 public:
  virtual ~CTreeCanvas() = default;

  // The drawing goes to a printer (the renderer then uses the print colours).
  virtual bool IsPrinting() const = 0;
  // Saves and restores the pen, brush, text colours and font.
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;

  virtual void SetPen(CTreeColour colour, int width) = 0;
  virtual void SetBrush(CTreeColour colour) = 0;
  virtual void SetTextColour(CTreeColour colour) = 0;
  virtual void SetTextBackground(CTreeColour colour) = 0;
  virtual void SetFont(const CTreeFont& font) = 0;

  // A line with the pen from (x1, y1) up to but not including (x2, y2).
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // The rectangle (left, top) .. (right, bottom), outlined with the pen and filled with the brush.
  virtual void DrawRectangle(int left, int top, int right, int bottom) = 0;
  // Lines through the points in order, with the pen.
  virtual void DrawPolyline(const std::vector<CTreePoint>& points) = 0;
  // Text with its top-left corner at (x, y), on the text background.
  virtual void DrawText(const std::string& text, int x, int y) = 0;
  virtual CTreeSize GetTextExtent(const std::string& text) = 0;
};

// Fixed text metrics for the canvases that do not draw: every character is charWidth pixels
// wide, every text lineHeight pixels high.
class CMeasuringTreeCanvas : public CTreeCanvas {
 public:
  explicit CMeasuringTreeCanvas(int charWidth = 7, int lineHeight = 14, bool printing = false)
      : m_charWidth(charWidth), m_lineHeight(lineHeight), m_printing(printing) {}
  bool IsPrinting() const override { return m_printing; }
  CTreeSize GetTextExtent(const std::string& text) override {
    return {static_cast<int>(text.size()) * m_charWidth, m_lineHeight};
  }

 private:
  int m_charWidth;
  int m_lineHeight;
  bool m_printing;
};

// Draws on another canvas with every position stretched by (sx, sy) from the origin, as a printed
// page shows one tile of the tree stretched over its printable area. The texts stay upright:
// their font is scaled by the vertical factor only, and text extents are given back in the
// unstretched units, so the names are shortened to the stretched boxes.
class CScaledTreeCanvas : public CTreeCanvas {
 public:
  CScaledTreeCanvas(CTreeCanvas& inner, double sx, double sy);
  bool IsPrinting() const override { return m_inner.IsPrinting(); }
  void SaveState() override { m_inner.SaveState(); }
  void RestoreState() override { m_inner.RestoreState(); }
  void SetPen(CTreeColour colour, int width) override { m_inner.SetPen(colour, width); }
  void SetBrush(CTreeColour colour) override { m_inner.SetBrush(colour); }
  void SetTextColour(CTreeColour colour) override { m_inner.SetTextColour(colour); }
  void SetTextBackground(CTreeColour colour) override { m_inner.SetTextBackground(colour); }
  void SetFont(const CTreeFont& font) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRectangle(int left, int top, int right, int bottom) override;
  void DrawPolyline(const std::vector<CTreePoint>& points) override;
  void DrawText(const std::string& text, int x, int y) override;
  CTreeSize GetTextExtent(const std::string& text) override;

 private:
  int X(int x) const;
  int Y(int y) const;

  CTreeCanvas& m_inner;
  double m_sx;
  double m_sy;
};

// Draws nothing.
class CNullTreeCanvas : public CMeasuringTreeCanvas {
 public:
  using CMeasuringTreeCanvas::CMeasuringTreeCanvas;
  void SaveState() override {}
  void RestoreState() override {}
  void SetPen(CTreeColour, int) override {}
  void SetBrush(CTreeColour) override {}
  void SetTextColour(CTreeColour) override {}
  void SetTextBackground(CTreeColour) override {}
  void SetFont(const CTreeFont&) override {}
  void DrawLine(int, int, int, int) override {}
  void DrawRectangle(int, int, int, int) override {}
  void DrawPolyline(const std::vector<CTreePoint>&) override {}
  void DrawText(const std::string&, int, int) override {}
};

// Keeps every drawing call with the colours in force when it was made.
class CRecordingTreeCanvas : public CMeasuringTreeCanvas {
 public:
  enum class Kind { Line, Rectangle, Polyline, Text };
  struct Op {
    Kind kind = Kind::Line;
    std::vector<int> coords;  // line x1 y1 x2 y2; rectangle l t r b; polyline x y ...; text x y
    std::string text;
    CTreeColour pen;  // lines, rectangles, polylines
    int penWidth = 0;
    CTreeColour fill;  // rectangles: the brush; texts: the text background
    CTreeColour textColour;
    CTreeFont font;  // texts
  };

  using CMeasuringTreeCanvas::CMeasuringTreeCanvas;

  void SaveState() override;
  void RestoreState() override;
  void SetPen(CTreeColour colour, int width) override {
    m_state.pen = colour;
    m_state.penWidth = width;
  }
  void SetBrush(CTreeColour colour) override { m_state.brush = colour; }
  void SetTextColour(CTreeColour colour) override { m_state.text = colour; }
  void SetTextBackground(CTreeColour colour) override { m_state.background = colour; }
  void SetFont(const CTreeFont& font) override { m_state.font = font; }
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRectangle(int left, int top, int right, int bottom) override;
  void DrawPolyline(const std::vector<CTreePoint>& points) override;
  void DrawText(const std::string& text, int x, int y) override;

  const std::vector<Op>& Ops() const { return m_ops; }
  void Clear() { m_ops.clear(); }
  // One line per call without colours: "line x1,y1-x2,y2", "rect l,t-r,b", "poly x,y x,y ...",
  // "text x,y 'text'".
  static std::string Describe(const Op& op);
  std::vector<std::string> Describe() const;
  int SavedDepth() const { return static_cast<int>(m_saved.size()); }

 private:
  struct State {
    CTreeColour pen;
    int penWidth = 1;
    CTreeColour brush;
    CTreeColour text;
    CTreeColour background;
    CTreeFont font;
  };
  State m_state;
  std::vector<State> m_saved;
  std::vector<Op> m_ops;
};

}  // namespace qorn
