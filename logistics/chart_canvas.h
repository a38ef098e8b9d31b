// The drawing surface of the tables and times chart: filled rectangles, outlined boxes, frames
// and texts in colours, with text extents. The chart draws only through it, so the same drawing
// goes to the window (CWxChartCanvas, logistics/ui/chart_canvas_wx.h) or to a recording kept for
// the tests and the benchmark (CRecordingChartCanvas). Coordinates are device pixels; texts are
// Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

struct CChartColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const CChartColour&) const = default;
  // Each of the three bytes complemented.
  CChartColour Inverted() const {
    return {static_cast<uint8_t>(255 - r), static_cast<uint8_t>(255 - g),
            static_cast<uint8_t>(255 - b)};
  }
};

struct CChartSize {
  int width = 0;
  int height = 0;
  bool operator==(const CChartSize&) const = default;
};

class CChartCanvas {
 public:
  virtual ~CChartCanvas() = default;

  // The rectangle of width x height pixels from (left, top), filled, without outline.
  virtual void FillRectangle(int left, int top, int width, int height, CChartColour fill) = 0;
  // The same rectangle filled and outlined with a one-pixel pen.
  virtual void DrawBox(int left, int top, int width, int height, CChartColour fill,
                       CChartColour pen) = 0;
  // Only the outline of the rectangle, with a one-pixel pen.
  virtual void FrameRectangle(int left, int top, int width, int height, CChartColour pen) = 0;
  // Text with its top-left corner at (x, y), on its background.
  virtual void DrawText(const std::string& text, int x, int y, CChartColour colour,
                        CChartColour background) = 0;
  virtual CChartSize GetTextExtent(const std::string& text) = 0;
};

// Keeps every drawing call; every character is charWidth pixels wide, every text lineHeight
// pixels high.
class CRecordingChartCanvas : public CChartCanvas {
 public:
  enum class Kind { Fill, Box, Frame, Text };
  struct Op {
    Kind kind = Kind::Fill;
    int left = 0;
    int top = 0;
    int width = 0;  // texts: their measured extent
    int height = 0;
    CChartColour colour;     // fill, or the text colour
    CChartColour secondary;  // pen of a box, or a text's background
    std::string text;
  };

  explicit CRecordingChartCanvas(int charWidth = 7, int lineHeight = 14)
      : m_charWidth(charWidth), m_lineHeight(lineHeight) {}

  void FillRectangle(int left, int top, int width, int height, CChartColour fill) override;
  void DrawBox(int left, int top, int width, int height, CChartColour fill,
               CChartColour pen) override;
  void FrameRectangle(int left, int top, int width, int height, CChartColour pen) override;
  void DrawText(const std::string& text, int x, int y, CChartColour colour,
                CChartColour background) override;
  CChartSize GetTextExtent(const std::string& text) override;

  const std::vector<Op>& Ops() const { return m_ops; }
  void Clear() { m_ops.clear(); }
  // The texts drawn, in order.
  std::vector<std::string> Texts() const;

 private:
  int m_charWidth;
  int m_lineHeight;
  std::vector<Op> m_ops;
};

}  // namespace qorn
