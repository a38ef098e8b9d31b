// The PDF drawing surface of every printed output: a document of pages, each page a canvas with
// the PDF operators the reports use (paths, colours, line width and dash, text objects with the
// text matrix, text widths in the current font), the standard fonts, the outline (bookmarks) with
// XYZ destinations and the open action. Two implementations: CHaruPdfDocument (pdf_haru.h) writes
// the real file through libharu; CRecordingPdfDocument (pdf_recording.h) keeps every call for the
// tests and benchmarks, so layouts are checked exactly without reading PDF files.
//
// Geometry is in points, y growing upwards from the bottom of the page. Texts are Windows-1252
// bytes and every font uses WinAnsiEncoding, so the model's accented letters print as they are.
// A misuse of the library (text outside a text object, a font the document does not hold, an
// invalid value) throws CPdfError from the call; the code that writes the file catches it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qorn {

// The PDF library's default page, which the reports take as their portrait page.
inline constexpr double kPdfDefaultPageWidth = 596;
inline constexpr double kPdfDefaultPageHeight = 842;

// The standard fonts the reports add, by name.
inline constexpr const char* kPdfFontHelvetica = "Helvetica";
inline constexpr const char* kPdfFontHelveticaOblique = "Helvetica-Oblique";

// A failure of the PDF library: its error code and detail number.
class CPdfError : public std::runtime_error {
 public:
  CPdfError(unsigned long code, unsigned long detail, const std::string& what)
      : std::runtime_error(what), m_code(code), m_detail(detail) {}
  unsigned long Code() const { return m_code; }
  unsigned long Detail() const { return m_detail; }

 private:
  unsigned long m_code;
  unsigned long m_detail;
};

// One page. The graphics state (font and size, colours, line width, dash) starts as the PDF
// default on every new page: no font, black, width 1, solid.
class CPdfPage {
 public:
  virtual ~CPdfPage() = default;

  // Media box.
  virtual double GetWidth() const = 0;
  virtual double GetHeight() const = 0;
  virtual void SetSize(double width, double height) = 0;

  // Graphics state.
  virtual void SetLineWidth(double width) = 0;
  virtual double GetLineWidth() const = 0;
  // An empty pattern is a solid line.
  virtual void SetDash(const std::vector<double>& pattern, double phase) = 0;
  virtual void SetRGBStroke(double r, double g, double b) = 0;
  virtual void SetRGBFill(double r, double g, double b) = 0;

  // Paths: built with MoveTo/LineTo/Rectangle, painted by Stroke, Fill or FillStroke.
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  virtual void Rectangle(double x, double y, double width, double height) = 0;
  virtual void ClosePath() = 0;
  virtual void Stroke() = 0;
  virtual void Fill() = 0;
  virtual void FillStroke() = 0;

  // Text. font is an index returned by CPdfDocument::AddFont.
  virtual void SetFontAndSize(int font, double size) = 0;
  // -1 before any font was set on this page.
  virtual int GetFont() const = 0;
  virtual double GetFontSize() const = 0;
  // The width of text in the current font and size (exact, not truncated).
  virtual double TextWidth(const std::string& text) const = 0;
  virtual void BeginText() = 0;
  virtual void EndText() = 0;
  // Inside a text object: the next line starts (x, y) from the start of the current line.
  virtual void MoveTextPos(double x, double y) = 0;
  // Inside a text object: the text matrix (a, b, c, d, x, y).
  virtual void SetTextMatrix(double a, double b, double c, double d, double x, double y) = 0;
  virtual void ShowText(const std::string& text) = 0;

  // Convenience: one text object showing text with its start at (x, y).
  void TextOut(double x, double y, const std::string& text) {
    BeginText();
    MoveTextPos(x, y);
    ShowText(text);
    EndText();
  }
};

// An item of the document's outline (the bookmarks); owned by its document.
class CPdfOutline {
 public:
  virtual ~CPdfOutline() = default;
  virtual void SetOpened(bool opened) = 0;
  // Points the item at page with an XYZ destination (left, top, zoom).
  virtual void SetDestination(CPdfPage* page, double left, double top, double zoom) = 0;
};

// A PDF document under construction. Pages and outline items belong to it.
class CPdfDocument {
 public:
  virtual ~CPdfDocument() = default;

  // Adds one of the standard Type1 fonts (kPdfFontHelvetica, ...) in WinAnsiEncoding and returns
  // its index: 0 for the first font added, then 1, ... Adding a font twice gives its first index.
  virtual int AddFont(const std::string& name) = 0;
  virtual int GetFontCount() const = 0;

  // A new page at the end of the document, kPdfDefaultPageWidth x kPdfDefaultPageHeight; it
  // becomes the current page.
  virtual CPdfPage* AddPage() = 0;
  virtual CPdfPage* GetCurrentPage() = 0;  // the last page added; null before the first
  virtual int GetPageCount() const = 0;
  virtual CPdfPage* GetPage(int index) = 0;  // in document order; null outside 0..count-1

  // An outline item under parent (null: at the top level, under the outline root).
  virtual CPdfOutline* CreateOutline(CPdfOutline* parent, const std::string& title) = 0;
  // The document opens at page with an XYZ destination.
  virtual void SetOpenAction(CPdfPage* page, double left, double top, double zoom) = 0;
  // The viewer shows the outline when it opens the document.
  virtual void SetPageModeUseOutlines() = 0;
  // Deflate compression of page contents (on by default).
  virtual void SetCompression(bool on) = 0;

  // Writes the document to path atomically (a complete file or the old one, never half a file).
  // 1 on success; kPdfNotWritable when the file cannot be written (folder missing, no permission,
  // disk full);
  // 0 when the library fails to produce the document. *error then holds the reason.
  static constexpr int kPdfNotWritable = -3;
  virtual int SaveToFile(const std::string& path, std::string* error = nullptr) = 0;
};

}  // namespace qorn
