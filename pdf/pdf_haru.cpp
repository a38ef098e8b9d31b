/*
 * Forwards drawing and document calls to libharu and turns the errors it reports into C++
 * exceptions. The library calls back into HaruErrorHandler, which only stores the code in the
 * shared Impl; the wrapper that made the call then runs Check, which clears the stored code and
 * throws. Pages and outline items keep a raw pointer to that Impl, so they are usable only while
 * their document lives. Saving lets the library build the document in its memory stream, copies
 * the stream into a string and hands that to the atomic file writer.
 */
#include "pdf/pdf_haru.h"

#include <hpdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"

namespace qorn {

namespace {

// Used for the fonts and for the outline titles, so page texts and bookmarks read the same bytes
// the same way.
constexpr const char* kEncoding = "WinAnsiEncoding";

// The code is printed in hex with at least four digits and the detail in decimal: 0x1053 with
// detail 0 gives "errore della libreria PDF 0x1053 (0)".
std::string ErrorText(HPDF_STATUS code, HPDF_STATUS detail) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "errore della libreria PDF 0x%04lX (%lu)",
                static_cast<unsigned long>(code), static_cast<unsigned long>(detail));
  return buf;
}

}  // namespace

class CHaruPdfPage;
class CHaruPdfOutline;

// The state shared by the document, its pages and its outline items. It must stay at one address,
// because the library holds it as the error handler's user pointer and every wrapper points to it.
struct CHaruPdfDocument::Impl {
  HPDF_Doc doc = nullptr;
  // The first error the library reported since the last check.
  HPDF_STATUS error = HPDF_OK;
  // Belongs to error and means something only while error is not HPDF_OK.
  HPDF_STATUS detail = 0;
  // Runs parallel to fonts: the index AddFont returns is valid in both.
  std::vector<std::string> fontNames;
  std::vector<HPDF_Font> fonts;
  // Held by pointer so that a CPdfPage* given to a caller stays valid when the vector grows.
  std::vector<std::unique_ptr<CHaruPdfPage>> pages;
  std::vector<std::unique_ptr<CHaruPdfOutline>> outlines;

  // Throws the pending library error, if any, and clears it.
  void Check() {
    if (error == HPDF_OK) return;
    // Both numbers are copied first, because the pending error has to be cleared before the throw;
    // otherwise the next call that succeeds would throw this one again.
    HPDF_STATUS code = error;
    HPDF_STATUS d = detail;
    error = HPDF_OK;
    detail = 0;
    // The library keeps an error state of its own too, which has to be reset before the document
    // can be used again.
    if (doc != nullptr) HPDF_ResetError(doc);
    throw CPdfError(code, d, ErrorText(code, d));
  }
  HPDF_Font Font(int index) {
    // Catches -1, the value of a page without a font, as well as indexes past the last font added.
    if (index < 0 || index >= static_cast<int>(fonts.size()))
      throw CPdfError(HPDF_INVALID_FONT, 0, ErrorText(HPDF_INVALID_FONT, 0));
    return fonts[index];
  }
};

namespace {

// Runs inside the library's C frames, so it must not throw. Only the first report before a Check
// is kept, since later ones can be mere consequences of it.
void HaruErrorHandler(HPDF_STATUS code, HPDF_STATUS detail, void* user) {
  auto* impl = static_cast<CHaruPdfDocument::Impl*>(user);
  if (impl->error == HPDF_OK) {
    impl->error = code;
    impl->detail = detail;
  }
}

}  // namespace

// Wraps a page handle that the library owns and frees with the document. Drawing calls convert the
// doubles to the library's real type and then run Check, so a failure surfaces at the call that
// caused it.
class CHaruPdfPage : public CPdfPage {
 public:
  CHaruPdfPage(CHaruPdfDocument::Impl* doc, HPDF_Page page) : m_doc(doc), m_page(page) {}
  HPDF_Page Handle() const { return m_page; }

  double GetWidth() const override { return HPDF_Page_GetWidth(m_page); }
  double GetHeight() const override { return HPDF_Page_GetHeight(m_page); }
  void SetSize(double width, double height) override {
    // One Check covers both calls, because the handler keeps the first error of the two.
    HPDF_Page_SetWidth(m_page, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(m_page, static_cast<HPDF_REAL>(height));
    m_doc->Check();
  }
  void SetLineWidth(double width) override {
    HPDF_Page_SetLineWidth(m_page, static_cast<HPDF_REAL>(width));
    m_doc->Check();
  }
  double GetLineWidth() const override { return HPDF_Page_GetLineWidth(m_page); }
  void SetDash(const std::vector<double>& pattern, double phase) override {
    // The library is given at most eight whole numbers: further entries are dropped, negative ones
    // become 0 and fractions are cut, so {3.7, 2} is sent as 3 and 2.
    HPDF_UINT16 ptn[8] = {};
    size_t n = std::min<size_t>(pattern.size(), 8);
    for (size_t i = 0; i < n; ++i)
      ptn[i] = static_cast<HPDF_UINT16>(std::clamp(pattern[i], 0.0, 65535.0));
    // With no entries a null pattern and count 0 are passed, which restores the solid line.
    HPDF_Page_SetDash(m_page, n ? ptn : nullptr, static_cast<HPDF_UINT>(n),
                      static_cast<HPDF_UINT>(std::max(phase, 0.0)));
    m_doc->Check();
  }
  void SetRGBStroke(double r, double g, double b) override {
    HPDF_Page_SetRGBStroke(m_page, static_cast<HPDF_REAL>(r), static_cast<HPDF_REAL>(g),
                           static_cast<HPDF_REAL>(b));
    m_doc->Check();
  }
  void SetRGBFill(double r, double g, double b) override {
    HPDF_Page_SetRGBFill(m_page, static_cast<HPDF_REAL>(r), static_cast<HPDF_REAL>(g),
                         static_cast<HPDF_REAL>(b));
    m_doc->Check();
  }
  void MoveTo(double x, double y) override {
    HPDF_Page_MoveTo(m_page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    m_doc->Check();
  }
  void LineTo(double x, double y) override {
    HPDF_Page_LineTo(m_page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    m_doc->Check();
  }
  void Rectangle(double x, double y, double width, double height) override {
    HPDF_Page_Rectangle(m_page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    m_doc->Check();
  }
  void ClosePath() override {
    HPDF_Page_ClosePath(m_page);
    m_doc->Check();
  }
  void Stroke() override {
    HPDF_Page_Stroke(m_page);
    m_doc->Check();
  }
  void Fill() override {
    HPDF_Page_Fill(m_page);
    m_doc->Check();
  }
  void FillStroke() override {
    HPDF_Page_FillStroke(m_page);
    m_doc->Check();
  }
  void SetFontAndSize(int font, double size) override {
    // Font() throws on a bad index while the arguments are evaluated, before the library is
    // touched.
    HPDF_Page_SetFontAndSize(m_page, m_doc->Font(font), static_cast<HPDF_REAL>(size));
    m_doc->Check();
    // Set only after Check, so a refused font or size leaves GetFont reporting the previous font.
    m_font = font;
  }
  int GetFont() const override { return m_font; }
  double GetFontSize() const override { return HPDF_Page_GetCurrentFontSize(m_page); }
  double TextWidth(const std::string& text) const override {
    // Measuring needs a font chosen on this very page; one set on an earlier page does not carry
    // over.
    if (m_font < 0)
      throw CPdfError(HPDF_PAGE_FONT_NOT_FOUND, 0, ErrorText(HPDF_PAGE_FONT_NOT_FOUND, 0));
    if (text.empty()) return 0;
    // Measures up to the first zero byte, the same stretch that ShowText prints. Check may run
    // from this const method because it changes the Impl, not the page.
    double w = HPDF_Page_TextWidth(m_page, text.c_str());
    m_doc->Check();
    return w;
  }
  void BeginText() override {
    HPDF_Page_BeginText(m_page);
    m_doc->Check();
  }
  void EndText() override {
    HPDF_Page_EndText(m_page);
    m_doc->Check();
  }
  void MoveTextPos(double x, double y) override {
    HPDF_Page_MoveTextPos(m_page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    m_doc->Check();
  }
  void SetTextMatrix(double a, double b, double c, double d, double x, double y) override {
    HPDF_Page_SetTextMatrix(m_page, static_cast<HPDF_REAL>(a), static_cast<HPDF_REAL>(b),
                            static_cast<HPDF_REAL>(c), static_cast<HPDF_REAL>(d),
                            static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    m_doc->Check();
  }
  void ShowText(const std::string& text) override {
    // The library stops at a zero byte; the texts never hold one on purpose.
    HPDF_Page_ShowText(m_page, text.c_str());
    m_doc->Check();
  }

 private:
  CHaruPdfDocument::Impl* m_doc;
  HPDF_Page m_page;
  // The index in Impl::fonts, kept here because the library's page knows only its own font handle.
  int m_font = -1;
};

// Wraps an outline handle owned by the library; like the page, it reports errors through the
// document's Impl.
class CHaruPdfOutline : public CPdfOutline {
 public:
  CHaruPdfOutline(CHaruPdfDocument::Impl* doc, HPDF_Outline outline)
      : m_doc(doc), m_outline(outline) {}
  HPDF_Outline Handle() const { return m_outline; }
  void SetOpened(bool opened) override {
    HPDF_Outline_SetOpened(m_outline, opened ? HPDF_TRUE : HPDF_FALSE);
    m_doc->Check();
  }
  void SetDestination(CPdfPage* page, double left, double top, double zoom) override {
    // The library needs its own page handle, so a null page or one of another implementation is
    // refused here.
    auto* p = dynamic_cast<CHaruPdfPage*>(page);
    if (p == nullptr) throw CPdfError(HPDF_INVALID_PAGE, 0, ErrorText(HPDF_INVALID_PAGE, 0));
    // The destination is created, filled and then attached, with a Check after each step so that a
    // failed one is never passed on.
    HPDF_Destination dst = HPDF_Page_CreateDestination(p->Handle());
    m_doc->Check();
    HPDF_Destination_SetXYZ(dst, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(top),
                            static_cast<HPDF_REAL>(zoom));
    m_doc->Check();
    HPDF_Outline_SetDestination(m_outline, dst);
    m_doc->Check();
  }

 private:
  CHaruPdfDocument::Impl* m_doc;
  HPDF_Outline m_outline;
};

CHaruPdfDocument::CHaruPdfDocument() : m_impl(std::make_unique<Impl>()) {
  // Impl already exists at this point, so the handler has a valid target even for errors raised
  // while the library starts.
  m_impl->doc = HPDF_New(HaruErrorHandler, m_impl.get());
  if (m_impl->doc == nullptr)
    throw CPdfError(HPDF_FAILD_TO_ALLOC_MEM, 0, ErrorText(HPDF_FAILD_TO_ALLOC_MEM, 0));
  HPDF_SetCompressionMode(m_impl->doc, HPDF_COMP_ALL);
  m_impl->Check();
}

// Freeing the document releases the library's pages, outlines and fonts. The wrappers are
// destroyed afterwards with Impl, which works because they make no library calls when they go.
CHaruPdfDocument::~CHaruPdfDocument() {
  if (m_impl->doc != nullptr) HPDF_Free(m_impl->doc);
}

int CHaruPdfDocument::AddFont(const std::string& name) {
  for (size_t i = 0; i < m_impl->fontNames.size(); ++i)
    if (m_impl->fontNames[i] == name) return static_cast<int>(i);
  // Name and handle are stored only after Check, so a font the library refuses leaves no entry and
  // the two vectors stay in step.
  HPDF_Font font = HPDF_GetFont(m_impl->doc, name.c_str(), kEncoding);
  m_impl->Check();
  m_impl->fontNames.push_back(name);
  m_impl->fonts.push_back(font);
  return static_cast<int>(m_impl->fonts.size()) - 1;
}

int CHaruPdfDocument::GetFontCount() const { return static_cast<int>(m_impl->fonts.size()); }

CPdfPage* CHaruPdfDocument::AddPage() {
  HPDF_Page page = HPDF_AddPage(m_impl->doc);
  m_impl->Check();
  m_impl->pages.push_back(std::make_unique<CHaruPdfPage>(m_impl.get(), page));
  CPdfPage* p = m_impl->pages.back().get();
  // The size is set explicitly, so new pages measure 596 x 842 whatever the library's own default
  // is.
  p->SetSize(kPdfDefaultPageWidth, kPdfDefaultPageHeight);
  return p;
}

CPdfPage* CHaruPdfDocument::GetCurrentPage() {
  // The current page is the last one added, even when an earlier page was drawn on since.
  return m_impl->pages.empty() ? nullptr : m_impl->pages.back().get();
}

int CHaruPdfDocument::GetPageCount() const { return static_cast<int>(m_impl->pages.size()); }

CPdfPage* CHaruPdfDocument::GetPage(int index) {
  if (index < 0 || index >= static_cast<int>(m_impl->pages.size())) return nullptr;
  return m_impl->pages[index].get();
}

CPdfOutline* CHaruPdfDocument::CreateOutline(CPdfOutline* parent, const std::string& title) {
  HPDF_Outline parentHandle = nullptr;
  // Null is a valid parent and means the top level, so it is told apart here from a parent whose
  // cast fails.
  if (parent != nullptr) {
    auto* p = dynamic_cast<CHaruPdfOutline*>(parent);
    if (p == nullptr) throw CPdfError(HPDF_INVALID_OUTLINE, 0, ErrorText(HPDF_INVALID_OUTLINE, 0));
    parentHandle = p->Handle();
  }
  // The titles are Windows-1252 bytes; without this encoder the library would not know how to read
  // their accented letters.
  HPDF_Encoder encoder = HPDF_GetEncoder(m_impl->doc, kEncoding);
  m_impl->Check();
  HPDF_Outline outline = HPDF_CreateOutline(m_impl->doc, parentHandle, title.c_str(), encoder);
  m_impl->Check();
  m_impl->outlines.push_back(std::make_unique<CHaruPdfOutline>(m_impl.get(), outline));
  return m_impl->outlines.back().get();
}

void CHaruPdfDocument::SetOpenAction(CPdfPage* page, double left, double top, double zoom) {
  auto* p = dynamic_cast<CHaruPdfPage*>(page);
  if (p == nullptr) throw CPdfError(HPDF_INVALID_PAGE, 0, ErrorText(HPDF_INVALID_PAGE, 0));
  // The same three checked steps as for an outline item, with the document as the target.
  HPDF_Destination dst = HPDF_Page_CreateDestination(p->Handle());
  m_impl->Check();
  HPDF_Destination_SetXYZ(dst, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(top),
                          static_cast<HPDF_REAL>(zoom));
  m_impl->Check();
  HPDF_SetOpenAction(m_impl->doc, dst);
  m_impl->Check();
}

void CHaruPdfDocument::SetPageModeUseOutlines() {
  HPDF_SetPageMode(m_impl->doc, HPDF_PAGE_MODE_USE_OUTLINE);
  m_impl->Check();
}

void CHaruPdfDocument::SetCompression(bool on) {
  HPDF_SetCompressionMode(m_impl->doc, on ? HPDF_COMP_ALL : HPDF_COMP_NONE);
  m_impl->Check();
}

// Builds the document in the library's memory stream and reads it back in pieces. The string is
// sized in advance from the stream's size and cut at the end to what was really read.
std::string CHaruPdfDocument::SaveToString() {
  HPDF_SaveToStream(m_impl->doc);
  m_impl->Check();
  HPDF_UINT32 size = HPDF_GetStreamSize(m_impl->doc);
  m_impl->Check();
  std::string out;
  out.resize(size);
  // Moves the reading position back to the start of the stream.
  HPDF_ResetStream(m_impl->doc);
  m_impl->Check();
  size_t got = 0;
  while (got < size) {
    // Goes in as the room left and comes out as the bytes delivered: with a size of 10000, a first
    // read of 4096 makes the next one ask for 5904.
    HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(size - got);
    HPDF_STATUS st =
        HPDF_ReadFromStream(m_impl->doc, reinterpret_cast<HPDF_BYTE*>(out.data() + got), &chunk);
    got += chunk;
    if (st == HPDF_STREAM_EOF) {
      m_impl->error = HPDF_OK;  // the end of the stream is reported as an error; it is not one
      HPDF_ResetError(m_impl->doc);
      break;
    }
    m_impl->Check();
    // A read that delivers nothing without an error would otherwise repeat for ever.
    if (chunk == 0) break;
  }
  out.resize(got);
  return out;
}

int CHaruPdfDocument::SaveToFile(const std::string& path, std::string* error) {
  std::string bytes;
  // The bytes are complete in memory before the disk is touched, so a library failure returns 0
  // and leaves an existing file as it was.
  try {
    bytes = SaveToString();
  } catch (const CPdfError& e) {
    if (error != nullptr) *error = e.what();
    return 0;
  }
  std::string why;
  if (!WriteFileAtomic(path, bytes, &why)) {
    if (error != nullptr) *error = why;
    // The value of kPdfNotWritable.
    return -3;
  }
  return 1;
}

}  // namespace qorn
