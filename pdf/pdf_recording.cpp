/*
 * Stands in for the real PDF document and writes no file: pages log their calls as text and keep
 * the painted shapes and shown texts with the graphics state of that moment. Path parts collect
 * until a painting operator turns them into shapes, while texts take their place from a text
 * matrix that BeginText resets and ShowText advances. Misuse is checked before anything is stored,
 * so a call that throws leaves no trace in the record. Widths come from a fixed character width
 * until UseHelveticaMetrics switches to libharu's own font data.
 */
#include "pdf/pdf_recording.h"

#include <hpdf.h>

#include <cstdio>

namespace qorn {

namespace {

// Six significant digits without trailing zeros: 842 gives "842" and 123.4567 gives "123.457".
// Only the call log is rounded this way; shapes and texts keep the full values.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Builds the exception for the caller to throw. The code is the same for every misuse, so only the
// text tells them apart.
CPdfError Misuse(const char* what) { return CPdfError(0x1053, 0, what); }

}  // namespace

// The standard fonts' metrics, taken from the library itself so that the recording measures
// exactly as the real document.
struct CRecordingPdfDocument::Metrics {
  HPDF_Doc doc = nullptr;
  // Same indexes as the document's m_fonts. The handles belong to doc, and an entry is null when
  // its font could not be loaded.
  std::vector<HPDF_Font> fonts;
  // Errors are dropped here because a failure already shows as a null document or font, and
  // MeasureText then falls back to the fixed width.
  static void Ignore(HPDF_STATUS, HPDF_STATUS, void*) {}
  Metrics() { doc = HPDF_New(Ignore, nullptr); }
  ~Metrics() {
    if (doc != nullptr) HPDF_Free(doc);
  }
  HPDF_Font Load(const std::string& name) {
    return doc != nullptr ? HPDF_GetFont(doc, name.c_str(), "WinAnsiEncoding") : nullptr;
  }
};

CRecordingPdfPage::CRecordingPdfPage(CRecordingPdfDocument* doc) : m_doc(doc) {}

void CRecordingPdfPage::Record(const std::string& call) { m_calls.push_back(call); }

std::vector<std::string> CRecordingPdfPage::Strings() const {
  std::vector<std::string> out;
  out.reserve(m_texts.size());
  for (const auto& t : m_texts) out.push_back(t.text);
  return out;
}

// Compares the whole string exactly and returns the first match in drawing order, or null. The
// result points into the page's own record and must not outlive it.
const CPdfRecText* CRecordingPdfPage::FindText(const std::string& text) const {
  for (const auto& t : m_texts)
    if (t.text == text) return &t;
  return nullptr;
}

void CRecordingPdfPage::SetSize(double width, double height) {
  // The limits themselves are allowed: 3 and 14400 pass, 2.9 throws and the page keeps its old
  // size.
  if (width < 3 || height < 3 || width > 14400 || height > 14400)
    throw Misuse("page size out of range");
  m_width = width;
  m_height = height;
  Record("SetSize " + Num(width) + " " + Num(height));
}

void CRecordingPdfPage::SetLineWidth(double width) {
  if (width < 0) throw Misuse("negative line width");
  m_lineWidth = width;
  Record("SetLineWidth " + Num(width));
}

void CRecordingPdfPage::SetDash(const std::vector<double>& pattern, double phase) {
  m_dash = pattern;
  std::string call = "SetDash";
  // Pattern and phase are parted by a slash: {3, 2} with phase 0 logs "SetDash 3 2 / 0", and a
  // solid line logs "SetDash / 0".
  for (double v : pattern) call += " " + Num(v);
  Record(call + " / " + Num(phase));
}

static void CheckColour(double r, double g, double b) {
  for (double v : {r, g, b})
    if (!(v >= 0 && v <= 1)) throw Misuse("colour out of range");
}

void CRecordingPdfPage::SetRGBStroke(double r, double g, double b) {
  CheckColour(r, g, b);
  m_stroke = {r, g, b};
  Record("SetRGBStroke " + Num(r) + " " + Num(g) + " " + Num(b));
}

void CRecordingPdfPage::SetRGBFill(double r, double g, double b) {
  CheckColour(r, g, b);
  m_fillColour = {r, g, b};
  Record("SetRGBFill " + Num(r) + " " + Num(g) + " " + Num(b));
}

void CRecordingPdfPage::MoveTo(double x, double y) {
  if (m_inText) throw Misuse("path operator inside a text object");
  // The start is remembered beside the current point because ClosePath draws back to it. Moving
  // adds no part to the path.
  m_curX = m_startX = x;
  m_curY = m_startY = y;
  m_hasPoint = true;
  Record("MoveTo " + Num(x) + " " + Num(y));
}

void CRecordingPdfPage::LineTo(double x, double y) {
  if (m_inText || !m_hasPoint) throw Misuse("LineTo without a current point");
  // Each segment is stored with both ends: after MoveTo 10 20, LineTo 50 20 stores 10,20 to 50,20,
  // and the next segment begins at 50,20.
  m_path.push_back({CPdfRecShape::Kind::Line, m_curX, m_curY, x, y});
  m_curX = x;
  m_curY = y;
  Record("LineTo " + Num(x) + " " + Num(y));
}

void CRecordingPdfPage::Rectangle(double x, double y, double width, double height) {
  if (m_inText) throw Misuse("path operator inside a text object");
  // For a rectangle the last two numbers are its width and height, not the opposite corner.
  m_path.push_back({CPdfRecShape::Kind::Rect, x, y, width, height});
  m_curX = m_startX = x;
  m_curY = m_startY = y;
  m_hasPoint = true;
  Record("Rectangle " + Num(x) + " " + Num(y) + " " + Num(width) + " " + Num(height));
}

void CRecordingPdfPage::ClosePath() {
  if (!m_hasPoint) throw Misuse("ClosePath without a path");
  // The closing segment is added only when the point is away from the start, so an outline already
  // drawn back to its start gets no line of zero length.
  if (m_curX != m_startX || m_curY != m_startY)
    m_path.push_back({CPdfRecShape::Kind::Line, m_curX, m_curY, m_startX, m_startY});
  m_curX = m_startX;
  m_curY = m_startY;
  Record("ClosePath");
}

// Turns every pending part into a shape of its own, so a path of three segments gives three
// shapes. Colours, width and dash are read now, not when the part was added, as PDF applies them
// on painting.
void CRecordingPdfPage::Paint(CPdfRecShape::Paint paint) {
  if (m_inText) throw Misuse("painting inside a text object");
  for (const auto& part : m_path) {
    CPdfRecShape s;
    s.kind = part.kind;
    s.paint = paint;
    s.x1 = part.x1;
    s.y1 = part.y1;
    s.x2 = part.x2;
    s.y2 = part.y2;
    s.stroke = m_stroke;
    s.fill = m_fillColour;
    s.lineWidth = m_lineWidth;
    s.dash = m_dash;
    m_shapes.push_back(std::move(s));
  }
  m_path.clear();
  // Painting ends the path, so a LineTo after it throws until MoveTo or Rectangle sets a new
  // point.
  m_hasPoint = false;
}

void CRecordingPdfPage::Stroke() {
  Paint(CPdfRecShape::Paint::Stroke);
  Record("Stroke");
}

void CRecordingPdfPage::Fill() {
  Paint(CPdfRecShape::Paint::Fill);
  Record("Fill");
}

void CRecordingPdfPage::FillStroke() {
  Paint(CPdfRecShape::Paint::FillStroke);
  Record("FillStroke");
}

void CRecordingPdfPage::SetFontAndSize(int font, double size) {
  // The index must come from this document's AddFont, so a font has to be added before a page can
  // select it.
  if (font < 0 || font >= m_doc->GetFontCount()) throw Misuse("font not in the document");
  if (size <= 0 || size > 300) throw Misuse("font size out of range");
  m_font = font;
  m_fontSize = size;
  Record("SetFontAndSize " + Num(font) + " " + Num(size));
}

double CRecordingPdfPage::TextWidth(const std::string& text) const {
  if (m_font < 0) throw Misuse("no font set");
  return m_doc->MeasureText(m_font, m_fontSize, text);
}

void CRecordingPdfPage::BeginText() {
  if (m_inText) throw Misuse("nested text object");
  // Only stored parts count: a MoveTo with nothing drawn after it does not block the text.
  if (!m_path.empty()) throw Misuse("text object inside a path");
  m_inText = true;
  // The identity matrix in the order a, b, c, d, x, y. m_tm says where the next text goes, m_tlm
  // where the current line began; neither survives from an earlier text object.
  const double id[6] = {1, 0, 0, 1, 0, 0};
  std::copy(id, id + 6, m_tm);
  std::copy(id, id + 6, m_tlm);
  Record("BeginText");
}

void CRecordingPdfPage::EndText() {
  if (!m_inText) throw Misuse("EndText outside a text object");
  m_inText = false;
  Record("EndText");
}

void CRecordingPdfPage::MoveTextPos(double x, double y) {
  if (!m_inText) throw Misuse("MoveTextPos outside a text object");
  // The offset is applied in the line's own axes. After SetTextMatrix 0 1 -1 0 100 200, a move of
  // (0, -12) gives e = 12 + 100 = 112 and f = 200, so on text turned by 90 degrees the next line
  // lies to the right.
  double e = x * m_tlm[0] + y * m_tlm[2] + m_tlm[4];
  double f = x * m_tlm[1] + y * m_tlm[3] + m_tlm[5];
  m_tlm[4] = e;
  m_tlm[5] = f;
  // Restarts from the line's beginning and so drops the advance of the texts already shown on it.
  std::copy(m_tlm, m_tlm + 6, m_tm);
  Record("MoveTextPos " + Num(x) + " " + Num(y));
}

void CRecordingPdfPage::SetTextMatrix(double a, double b, double c, double d, double x, double y) {
  if (!m_inText) throw Misuse("SetTextMatrix outside a text object");
  const double m[6] = {a, b, c, d, x, y};
  // Replaces both matrices instead of multiplying them, so later MoveTextPos calls count from (x,
  // y).
  std::copy(m, m + 6, m_tm);
  std::copy(m, m + 6, m_tlm);
  Record("SetTextMatrix " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + Num(x) +
         " " + Num(y));
}

void CRecordingPdfPage::ShowText(const std::string& text) {
  if (!m_inText) throw Misuse("ShowText outside a text object");
  if (m_font < 0) throw Misuse("ShowText without a font");
  CPdfRecText t;
  t.text = text;
  // The position is taken before the advance below, so it is where the text starts.
  t.x = m_tm[4];
  t.y = m_tm[5];
  t.a = m_tm[0];
  t.b = m_tm[1];
  t.c = m_tm[2];
  t.d = m_tm[3];
  t.font = m_font;
  t.size = m_fontSize;
  t.width = TextWidth(text);
  t.fill = m_fillColour;
  // Moves on by the width along the text's direction, so a second ShowText continues after the
  // first: a width of 30 adds 30 to x on level text, and to y under the matrix 0 1 -1 0.
  m_tm[4] += t.width * m_tm[0];
  m_tm[5] += t.width * m_tm[1];
  m_texts.push_back(std::move(t));
  Record("ShowText " + text);
}

CRecordingPdfDocument::CRecordingPdfDocument() = default;
CRecordingPdfDocument::~CRecordingPdfDocument() = default;

void CRecordingPdfDocument::UseHelveticaMetrics() {
  if (m_realMetrics) return;
  m_realMetrics = std::make_unique<Metrics>();
  // Loads the fonts added so far in their order, which keeps the indexes equal; AddFont does the
  // same for later ones.
  for (const auto& name : m_fonts) m_realMetrics->fonts.push_back(m_realMetrics->Load(name));
}

int CRecordingPdfDocument::AddFont(const std::string& name) {
  for (size_t i = 0; i < m_fonts.size(); ++i)
    if (m_fonts[i] == name) return static_cast<int>(i);
  if (name != kPdfFontHelvetica && name != kPdfFontHelveticaOblique && name != "Helvetica-Bold" &&
      name != "Helvetica-BoldOblique" && name != "Times-Roman" && name != "Courier")
    throw Misuse("not a standard font");
  m_fonts.push_back(name);
  if (m_realMetrics) m_realMetrics->fonts.push_back(m_realMetrics->Load(name));
  return static_cast<int>(m_fonts.size()) - 1;
}

CPdfPage* CRecordingPdfDocument::AddPage() {
  m_pages.push_back(std::unique_ptr<CRecordingPdfPage>(new CRecordingPdfPage(this)));
  return m_pages.back().get();
}

CPdfPage* CRecordingPdfDocument::GetCurrentPage() {
  return m_pages.empty() ? nullptr : m_pages.back().get();
}

CPdfPage* CRecordingPdfDocument::GetPage(int index) { return Page(index); }

CRecordingPdfPage* CRecordingPdfDocument::Page(int index) {
  if (index < 0 || index >= static_cast<int>(m_pages.size())) return nullptr;
  return m_pages[index].get();
}

// Compares addresses only, so null or a page of another document gives -1 without being
// dereferenced.
int CRecordingPdfDocument::IndexOf(const CPdfPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].get() == page) return static_cast<int>(i);
  return -1;
}

CPdfOutline* CRecordingPdfDocument::CreateOutline(CPdfOutline* parent, const std::string& title) {
  auto item = std::make_unique<CRecordingPdfOutline>();
  item->title = title;
  // A null parent stays null and means the top level; a parent that becomes null only through the
  // cast is refused below.
  item->parent = dynamic_cast<CRecordingPdfOutline*>(parent);
  if (parent != nullptr && item->parent == nullptr) throw Misuse("outline of another document");
  m_outlines.push_back(std::move(item));
  return m_outlines.back().get();
}

void CRecordingPdfDocument::SetOpenAction(CPdfPage* page, double, double top, double) {
  if (IndexOf(page) < 0) throw Misuse("open action on a page of another document");
  m_openPage = page;
  m_openTop = top;
}

// Counts the attempt, remembers the path and returns the preset result, so callers can be tested
// on each outcome. *error is left untouched when that result is 1.
int CRecordingPdfDocument::SaveToFile(const std::string& path, std::string* error) {
  ++m_saves;
  m_lastPath = path;
  if (m_saveResult != 1 && error != nullptr) *error = "salvataggio non riuscito (prova)";
  return m_saveResult;
}

double CRecordingPdfDocument::MeasureText(int font, double size, const std::string& text) const {
  // Without loaded metrics, or when this font's entry is missing or null, the fixed width below is
  // used.
  if (m_realMetrics && font >= 0 && font < static_cast<int>(m_realMetrics->fonts.size()) &&
      m_realMetrics->fonts[font] != nullptr) {
    // The library gives the width in thousandths of the font size: 2000 units at size 12 make 24
    // points.
    HPDF_TextWidth tw = HPDF_Font_TextWidth(m_realMetrics->fonts[font],
                                            reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                            static_cast<HPDF_UINT>(text.size()));
    // As the library computes it, in single precision.
    return static_cast<float>(static_cast<float>(tw.width) * static_cast<float>(size) / 1000);
  }
  // Every byte counts as equally wide: four characters at size 10 measure 0.04 times
  // kFixedCharWidth.
  return static_cast<double>(text.size()) * kFixedCharWidth * size / 1000.0;
}

}  // namespace qorn
