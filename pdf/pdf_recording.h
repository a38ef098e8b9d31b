// A PDF document that keeps every drawing call instead of writing a file: the tests and the
// benchmarks check layouts on it exactly. Besides the raw calls of each page it keeps what they
// amount to: the texts shown (with their position, font, size, matrix and fill colour) and the
// painted paths (lines and rectangles with the stroke or fill colour and the line width).
//
// Text widths: by default every character is kFixedCharWidth thousandths of the font size wide
// (so a 10-point text of 4 characters is 20 points), which keeps expected positions easy to work
// out by hand; UseHelveticaMetrics() measures with the standard fonts' real metrics, exactly as
// the real document does. Misuse that the library refuses (text outside a text object, showing
// text before a font is set, an unknown font) throws CPdfError here too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/pdf_canvas.h"

namespace qorn {

struct CPdfRecRgb {
  double r = 0;
  double g = 0;
  double b = 0;
  bool operator==(const CPdfRecRgb&) const = default;
};

// One text shown: origin of its first character (from the text matrix), the matrix itself.
struct CPdfRecText {
  std::string text;
  double x = 0;
  double y = 0;
  double a = 1, b = 0, c = 0, d = 1;  // the text matrix's linear part
  int font = -1;
  double size = 0;
  double width = 0;  // TextWidth at the time it was shown
  CPdfRecRgb fill;
};

// One painted path element: a line (x1, y1)-(x2, y2) or a rectangle (x1, y1, width x2, height y2).
struct CPdfRecShape {
  enum class Kind { Line, Rect };
  enum class Paint { Stroke, Fill, FillStroke };
  Kind kind = Kind::Line;
  Paint paint = Paint::Stroke;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  CPdfRecRgb stroke;
  CPdfRecRgb fill;
  double lineWidth = 1;
  std::vector<double> dash;  // empty: solid
};

class CRecordingPdfPage : public CPdfPage {
 public:
  // The raw calls, in order, as text: "MoveTo 10 20", "ShowText abc", "SetFontAndSize 0 8" ...
  // (numbers printed with %g).
  const std::vector<std::string>& Calls() const { return m_calls; }
  const std::vector<CPdfRecText>& Texts() const { return m_texts; }
  const std::vector<CPdfRecShape>& Shapes() const { return m_shapes; }
  // Only the shown strings, in order.
  std::vector<std::string> Strings() const;
  // The first text whose string is text; null when none.
  const CPdfRecText* FindText(const std::string& text) const;

  double GetWidth() const override { return m_width; }
  double GetHeight() const override { return m_height; }
  void SetSize(double width, double height) override;
  void SetLineWidth(double width) override;
  double GetLineWidth() const override { return m_lineWidth; }
  void SetDash(const std::vector<double>& pattern, double phase) override;
  void SetRGBStroke(double r, double g, double b) override;
  void SetRGBFill(double r, double g, double b) override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void Rectangle(double x, double y, double width, double height) override;
  void ClosePath() override;
  void Stroke() override;
  void Fill() override;
  void FillStroke() override;
  void SetFontAndSize(int font, double size) override;
  int GetFont() const override { return m_font; }
  double GetFontSize() const override { return m_fontSize; }
  double TextWidth(const std::string& text) const override;
  void BeginText() override;
  void EndText() override;
  void MoveTextPos(double x, double y) override;
  void SetTextMatrix(double a, double b, double c, double d, double x, double y) override;
  void ShowText(const std::string& text) override;

 private:
  friend class CRecordingPdfDocument;
  CRecordingPdfPage(class CRecordingPdfDocument* doc);
  void Record(const std::string& call);
  void Paint(CPdfRecShape::Paint paint);

  CRecordingPdfDocument* m_doc;
  double m_width = kPdfDefaultPageWidth;
  double m_height = kPdfDefaultPageHeight;
  double m_lineWidth = 1;
  std::vector<double> m_dash;
  CPdfRecRgb m_stroke;
  CPdfRecRgb m_fillColour;
  int m_font = -1;
  double m_fontSize = 0;
  bool m_inText = false;
  double m_tm[6] = {1, 0, 0, 1, 0, 0};   // text matrix
  double m_tlm[6] = {1, 0, 0, 1, 0, 0};  // text line matrix
  // The path under construction: its elements and the current point.
  struct PathPart {
    CPdfRecShape::Kind kind;
    double x1, y1, x2, y2;
  };
  std::vector<PathPart> m_path;
  double m_curX = 0, m_curY = 0, m_startX = 0, m_startY = 0;
  bool m_hasPoint = false;
  std::vector<std::string> m_calls;
  std::vector<CPdfRecText> m_texts;
  std::vector<CPdfRecShape> m_shapes;
};

class CRecordingPdfOutline : public CPdfOutline {
 public:
  std::string title;
  CRecordingPdfOutline* parent = nullptr;
  bool opened = false;
  CPdfPage* page = nullptr;  // destination; null until set
  double left = 0, top = 0, zoom = 0;

  void SetOpened(bool o) override { opened = o; }
  void SetDestination(CPdfPage* p, double l, double t, double z) override {
    page = p;
    left = l;
    top = t;
    zoom = z;
  }
};

class CRecordingPdfDocument : public CPdfDocument {
 public:
  static constexpr int kFixedCharWidth = 500;

  CRecordingPdfDocument();
  ~CRecordingPdfDocument() override;

  // Measure texts with the standard fonts' real metrics from now on.
  void UseHelveticaMetrics();
  bool UsesHelveticaMetrics() const { return m_realMetrics != nullptr; }

  int AddFont(const std::string& name) override;
  int GetFontCount() const override { return static_cast<int>(m_fonts.size()); }
  const std::vector<std::string>& FontNames() const { return m_fonts; }
  CPdfPage* AddPage() override;
  CPdfPage* GetCurrentPage() override;
  int GetPageCount() const override { return static_cast<int>(m_pages.size()); }
  CPdfPage* GetPage(int index) override;
  // The recording page at index (null outside the pages).
  CRecordingPdfPage* Page(int index);
  // The document order index of page, -1 when it is not one of ours.
  int IndexOf(const CPdfPage* page) const;

  CPdfOutline* CreateOutline(CPdfOutline* parent, const std::string& title) override;
  void SetOpenAction(CPdfPage* page, double left, double top, double zoom) override;
  void SetPageModeUseOutlines() override { m_useOutlines = true; }
  void SetCompression(bool on) override { m_compression = on; }
  // Writes nothing; counts the calls. Returns SetSaveResult's value (1 by default).
  int SaveToFile(const std::string& path, std::string* error = nullptr) override;

  // The outline items in creation order.
  const std::vector<std::unique_ptr<CRecordingPdfOutline>>& Outlines() const { return m_outlines; }
  CPdfPage* OpenActionPage() const { return m_openPage; }
  double OpenActionTop() const { return m_openTop; }
  bool UsesOutlines() const { return m_useOutlines; }
  bool Compression() const { return m_compression; }
  int SaveCount() const { return m_saves; }
  const std::string& LastSavePath() const { return m_lastPath; }
  void SetSaveResult(int result) { m_saveResult = result; }

  // The width of text in font at size, as the pages measure it.
  double MeasureText(int font, double size, const std::string& text) const;

 private:
  struct Metrics;
  std::vector<std::string> m_fonts;
  std::vector<std::unique_ptr<CRecordingPdfPage>> m_pages;
  std::vector<std::unique_ptr<CRecordingPdfOutline>> m_outlines;
  std::unique_ptr<Metrics> m_realMetrics;
  CPdfPage* m_openPage = nullptr;
  double m_openTop = 0;
  bool m_useOutlines = false;
  bool m_compression = true;
  int m_saves = 0;
  int m_saveResult = 1;
  std::string m_lastPath;
};

}  // namespace qorn
