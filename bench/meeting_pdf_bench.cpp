// The whole-meeting PDF of a large meeting, as "Salva PDF" of the export window makes it: 30
// competitions with about 3,000 entries (six knock-outs of 256 entrants, eight groups followed by
// a knock-out, eight Top 8 and eight single groups), every one played to its end, rendered with
// every content and written to a real file. Targets: under 10 s and a peak resident memory under
// 200 MB (the "seconds" and "peak_rss_mb" counters; "bytes" is the file's size). And the same
// PDF beside its floor, the same pages and drawing calls made through libharu alone
// (BM_MeetingPdfOverHaruFloor; goal: 1.5x at most): the calls of one rendering are recorded,
// then replayed straight into libharu, which saves the file.
#include <benchmark/benchmark.h>
#include <hpdf.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "bench/bench_document.h"
#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "database/database.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "formats/topx_interface.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_haru.h"
#include "pdf/pdf_rend.h"
#include "pdf/pdf_state.h"
#include "tools/sample_db/sample_data.h"

namespace meeting_pdf_bench {

using namespace qorn;

// Both the number of players asked of the bench database and the modulus that keeps MemberAt
// within it.
constexpr int kPlayers = 3000;

// A temporary document with the played meeting. An empty error means that the construction went
// through; otherwise it stopped at the first failure, and the benchmarks skip with that text.
struct MeetingPdfBenchMeeting {
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  std::string error;

  MeetingPdfBenchMeeting() {
    if (!bench::MakeBenchDocument("qorn_meeting_pdf_bench", kPlayers, folder, doc, error)) return;
    doc->Meeting().SetName("Campionati nazionali di prova");
    // Formula, Top kind, entrants; 30 competitions, 3,008 entries.
    struct Plan {
      int formula, topKind, entrants, count;
    };
    // The entries add up as 6 * 256 + 8 * 96 + 8 * 80 + 8 * 8 = 1536 + 768 + 640 + 64 = 3008.
    const Plan plans[] = {{2, 0, 256, 6}, {0, 0, 96, 8}, {3, kTopKind8, 80, 8}, {1, 0, 8, 8}};
    CDataBase& db = *doc->GetDatabase();
    const int typeId = CGaraTypeTable::Instance()->FindBySigla("SMN");
    int number = 0;
    for (const Plan& plan : plans) {
      // number runs on across the plans while c restarts, so the codes G00 to G29 are unique and
      // each competition starts at another player.
      for (int c = 0; c < plan.count; ++c, ++number) {
        auto gara = std::make_unique<CGara>(typeId);
        gara->SetSigla(StringFormat("G%02d", number));
        gara->SetName(StringFormat("Gara numero %d", number));
        gara->SetFormula(plan.formula, plan.topKind, 0);
        gara->SetGroupSize(4);
        for (int e = 0; e < plan.entrants; ++e) {
          // Steps of 7 enter nobody twice: the largest field spans 7 * 255 = 1785 places, less
          // than 3000. Competition 6 starts at 6 * 499 = 2994 and its second entrant wraps to 3001
          // % 3000 = 1.
          gara->AddEntry(db.MemberAt((number * 499 + e * 7) % kPlayers), -1.0);
        }
        CGara* raw = gara.get();
        if (!doc->Meeting().Gare().Add(std::move(gara))) {
          error = "cannot add a competition";
          return;
        }
        // Each test relies on the one before: the tournament pointer is checked before StepForward
        // uses it, and only a tournament that has stepped forward is simulated.
        if (raw->CreateTournament() < 1 || raw->GetTournament() == nullptr ||
            raw->GetTournament()->StepForward() < 0 || SimulateGaraToEnd(*raw) != 1) {
          error = "cannot play " + raw->GetSigla() + ": " + raw->GetMessage();
          return;
        }
      }
    }
  }
  ~MeetingPdfBenchMeeting() {
    // The document is closed before its folder is removed. The error_code overload reports a
    // failed removal without throwing, which a destructor must not do.
    doc.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

// Built on the first call and shared by both benchmarks of the PDF. Its destructor removes the
// folder at exit, so the files written there last until then.
MeetingPdfBenchMeeting& TheMeeting() {
  static MeetingPdfBenchMeeting meeting;
  return meeting;
}

// The value is the high-water mark of the whole process: it includes building the meeting and
// whatever ran earlier, and it doesn't fall when memory is freed.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_RenderAndSaveMeetingPdf(benchmark::State& state) {
  MeetingPdfBenchMeeting& meeting = TheMeeting();
  if (!meeting.error.empty()) {
    state.SkipWithError(meeting.error.c_str());
    return;
  }
  CManifestazione& m = meeting.doc->Meeting();
  std::vector<CDocRend::CGaraExportItem> selection;
  for (int i = 0; i < m.Gare().Count(); ++i) selection.emplace_back(m.Gare().GetAt(i));
  CDocRend::CPdfGlobalAttributes options;
  options.Load();
  const std::string path = meeting.folder + "/manifestazione.pdf";
  double seconds = 0;
  for (auto _ : state) {
    // The clock covers constructing the renderer, rendering and saving. The selection and the
    // options are prepared before the loop, and the counter keeps the last iteration's time.
    const auto start = std::chrono::steady_clock::now();
    CPdfRend rend(&m, meeting.doc->GetClubs(), &options);
    rend.SetTitle(m.GetFullTitle());
    rend.SetSelection(selection);
    if (rend.Render() != 1 || rend.Save(path) != 1) {
      state.SkipWithError("the meeting PDF could not be made");
      break;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::error_code ec;
  state.counters["seconds"] = seconds;
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
  // The error_code overload keeps a missing file, after a failed save, from throwing here.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  state.counters["competitions"] = m.Gare().Count();
}
BENCHMARK(BM_RenderAndSaveMeetingPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(1));

// One drawing call of a rendering: what it is, the page or outline it goes to, its numbers and
// its text (an offset into the recording's texts).
enum class Op : uint8_t {
  kAddFont,
  kAddPage,
  kSetSize,
  kLineWidth,
  kDash,
  // kStroke and kFill record a change of colour; the painting itself is kDoStroke, kDoFill and
  // kDoFillStroke.
  kStroke,
  kFill,
  kMoveTo,
  kLineTo,
  kRectangle,
  kClosePath,
  kDoStroke,
  kDoFill,
  kDoFillStroke,
  kFontAndSize,
  kBeginText,
  kEndText,
  kTextPos,
  kTextMatrix,
  kShowText,
  kOutline,
  kOutlineOpened,
  kOutlineDestination,
  kOpenAction,
  kPageModeOutlines,
  kCompression
};
// The meaning of the fields depends on op. Besides the uses noted below, other holds the font
// index for kFontAndSize and the number of pattern entries for kDash. Operations on the whole
// document, such as kCompression, leave target at -1.
struct Call {
  Op op;
  int target = -1;  // page, outline or font index
  int other = -1;   // the parent outline, the destination's page
  // Six places because a text matrix needs six numbers. A dash uses the first five for its pattern
  // and the last for its phase.
  double v[6] = {};
  // An offset and not a pointer, since the text buffer may move when it grows.
  uint32_t text = 0;
  uint32_t length = 0;
};

struct Recording {
  std::vector<Call> calls;
  std::string texts;
  void Add(Call call) { calls.push_back(call); }
  void Add(Call call, const std::string& text) {
    // The offset must be read before the text is appended. The added zero lets the replay use the
    // text in place as a C string: "AB" and then "C" get the offsets 0 and 3, and the buffer is 5
    // bytes long.
    call.text = static_cast<uint32_t>(texts.size());
    call.length = static_cast<uint32_t>(text.size());
    texts += text;
    texts += '\0';
    calls.push_back(call);
  }
};

class RecordingOutline;

// A page that draws on a real one and notes each drawing call.
class RecordingPage : public CPdfPage {
 public:
  RecordingPage(CPdfPage* real, int index, Recording* rec)
      : real_(real), index_(index), rec_(rec) {}
  // Questions are passed on to the real page, so the renderer gets libharu's answers and lays out
  // the page as it would without the recording.
  double GetWidth() const override { return real_->GetWidth(); }
  double GetHeight() const override { return real_->GetHeight(); }
  void SetSize(double w, double h) override {
    Note(Op::kSetSize, w, h);
    real_->SetSize(w, h);
  }
  void SetLineWidth(double w) override {
    Note(Op::kLineWidth, w);
    real_->SetLineWidth(w);
  }
  double GetLineWidth() const override { return real_->GetLineWidth(); }
  void SetDash(const std::vector<double>& pattern, double phase) override {
    Call c{Op::kDash, index_};
    // At most five entries are noted, so that v[5] stays free for the phase. The pattern {3, 2}
    // with phase 1 gives v = {3, 2, 0, 0, 0, 1} and other = 2.
    for (size_t i = 0; i < pattern.size() && i < 5; ++i) c.v[i] = pattern[i];
    c.other = static_cast<int>(std::min<size_t>(pattern.size(), 5));
    c.v[5] = phase;
    rec_->Add(c);
    real_->SetDash(pattern, phase);
  }
  void SetRGBStroke(double r, double g, double b) override {
    Note(Op::kStroke, r, g, b);
    real_->SetRGBStroke(r, g, b);
  }
  void SetRGBFill(double r, double g, double b) override {
    Note(Op::kFill, r, g, b);
    real_->SetRGBFill(r, g, b);
  }
  void MoveTo(double x, double y) override {
    Note(Op::kMoveTo, x, y);
    real_->MoveTo(x, y);
  }
  void LineTo(double x, double y) override {
    Note(Op::kLineTo, x, y);
    real_->LineTo(x, y);
  }
  void Rectangle(double x, double y, double w, double h) override {
    Note(Op::kRectangle, x, y, w, h);
    real_->Rectangle(x, y, w, h);
  }
  void ClosePath() override {
    Note(Op::kClosePath);
    real_->ClosePath();
  }
  void Stroke() override {
    Note(Op::kDoStroke);
    real_->Stroke();
  }
  void Fill() override {
    Note(Op::kDoFill);
    real_->Fill();
  }
  void FillStroke() override {
    Note(Op::kDoFillStroke);
    real_->FillStroke();
  }
  void SetFontAndSize(int font, double size) override {
    Call c{Op::kFontAndSize, index_, font};
    c.v[0] = size;
    rec_->Add(c);
    real_->SetFontAndSize(font, size);
  }
  int GetFont() const override { return real_->GetFont(); }
  double GetFontSize() const override { return real_->GetFontSize(); }
  double TextWidth(const std::string& text) const override { return real_->TextWidth(text); }
  void BeginText() override {
    Note(Op::kBeginText);
    real_->BeginText();
  }
  void EndText() override {
    Note(Op::kEndText);
    real_->EndText();
  }
  void MoveTextPos(double x, double y) override {
    Note(Op::kTextPos, x, y);
    real_->MoveTextPos(x, y);
  }
  void SetTextMatrix(double a, double b, double c, double d, double x, double y) override {
    // Filled by hand because Note takes only four numbers.
    Call call{Op::kTextMatrix, index_};
    const double v[6] = {a, b, c, d, x, y};
    std::copy(v, v + 6, call.v);
    rec_->Add(call);
    real_->SetTextMatrix(a, b, c, d, x, y);
  }
  void ShowText(const std::string& text) override {
    rec_->Add(Call{Op::kShowText, index_}, text);
    real_->ShowText(text);
  }
  int Index() const { return index_; }
  CPdfPage* Real() const { return real_; }

 private:
  // Numbers that are not given are stored as 0; the replay reads just those that belong to the
  // operation.
  void Note(Op op, double a = 0, double b = 0, double c = 0, double d = 0) {
    Call call{op, index_};
    call.v[0] = a;
    call.v[1] = b;
    call.v[2] = c;
    call.v[3] = d;
    rec_->Add(call);
  }
  // Not owned: the real page belongs to the real document, which must outlive this wrapper.
  CPdfPage* real_;
  int index_;
  Recording* rec_;
};

class RecordingOutline : public CPdfOutline {
 public:
  RecordingOutline(CPdfOutline* real, int index, Recording* rec)
      : real_(real), index_(index), rec_(rec) {}
  void SetOpened(bool opened) override {
    Call c{Op::kOutlineOpened, index_};
    c.v[0] = opened ? 1 : 0;
    rec_->Add(c);
    real_->SetOpened(opened);
  }
  void SetDestination(CPdfPage* page, double left, double top, double zoom) override {
    // The cast holds because the renderer gets its pages from RecordingDocument, which hands out
    // only RecordingPage objects. The page must not be null. The real outline has to be given the
    // real page, not the wrapper.
    auto* p = static_cast<RecordingPage*>(page);
    Call c{Op::kOutlineDestination, index_, p->Index()};
    c.v[0] = left;
    c.v[1] = top;
    c.v[2] = zoom;
    rec_->Add(c);
    real_->SetDestination(p->Real(), left, top, zoom);
  }
  int Index() const { return index_; }
  CPdfOutline* Real() const { return real_; }

 private:
  CPdfOutline* real_;
  int index_;
  Recording* rec_;
};

// A document that renders for real through libharu and notes the drawing calls (the questions
// the renderer asks, such as text widths, are not noted: they are not drawing).
class RecordingDocument : public CPdfDocument {
 public:
  explicit RecordingDocument(Recording* rec) : rec_(rec) {}
  int AddFont(const std::string& name) override {
    // The count before the call tells a new font from a known one: a new font gets the index equal
    // to the old count. Only then is a call noted, so the replay's font list grows in step and the
    // recorded indices fit it.
    const int count = real_.GetFontCount();
    const int font = real_.AddFont(name);
    if (font == count) rec_->Add(Call{Op::kAddFont, font}, name);
    return font;
  }
  int GetFontCount() const override { return real_.GetFontCount(); }
  CPdfPage* AddPage() override {
    CPdfPage* page = real_.AddPage();
    // The index is the page's position in pages_. The replay adds its pages in the same order, so
    // the same index finds the matching page there.
    const int index = static_cast<int>(pages_.size());
    rec_->Add(Call{Op::kAddPage, index});
    pages_.push_back(std::make_unique<RecordingPage>(page, index, rec_));
    return pages_.back().get();
  }
  CPdfPage* GetCurrentPage() override { return pages_.empty() ? nullptr : pages_.back().get(); }
  int GetPageCount() const override { return static_cast<int>(pages_.size()); }
  CPdfPage* GetPage(int index) override {
    return index < 0 || index >= GetPageCount() ? nullptr
                                                : pages_[static_cast<size_t>(index)].get();
  }
  CPdfOutline* CreateOutline(CPdfOutline* parent, const std::string& title) override {
    auto* p = static_cast<RecordingOutline*>(parent);
    CPdfOutline* outline = real_.CreateOutline(p != nullptr ? p->Real() : nullptr, title);
    // Numbered by creation, like the pages. A parent exists before its children, so its index is
    // already filled when the replay reaches the child; -1 stands for the top level.
    const int index = static_cast<int>(outlines_.size());
    rec_->Add(Call{Op::kOutline, index, p != nullptr ? p->Index() : -1}, title);
    outlines_.push_back(std::make_unique<RecordingOutline>(outline, index, rec_));
    return outlines_.back().get();
  }
  void SetOpenAction(CPdfPage* page, double left, double top, double zoom) override {
    // As for outline destinations, the page must be a non-null RecordingPage of this document, and
    // it is unwrapped for the real one.
    auto* p = static_cast<RecordingPage*>(page);
    Call c{Op::kOpenAction, p->Index()};
    c.v[0] = left;
    c.v[1] = top;
    c.v[2] = zoom;
    rec_->Add(c);
    real_.SetOpenAction(p->Real(), left, top, zoom);
  }
  void SetPageModeUseOutlines() override {
    rec_->Add(Call{Op::kPageModeOutlines});
    real_.SetPageModeUseOutlines();
  }
  void SetCompression(bool on) override {
    Call c{Op::kCompression};
    c.v[0] = on ? 1 : 0;
    rec_->Add(c);
    real_.SetCompression(on);
  }
  int SaveToFile(const std::string& path, std::string* error) override {
    return real_.SaveToFile(path, error);
  }

 private:
  Recording* rec_;
  // Declared before the wrappers and therefore destroyed after them, so their raw pointers don't
  // outlast the real document.
  CHaruPdfDocument real_;
  std::vector<std::unique_ptr<RecordingPage>> pages_;
  std::vector<std::unique_ptr<RecordingOutline>> outlines_;
};

// libharu's HPDF_REAL is a float, so the recorded doubles are narrowed explicitly in this one
// place.
HPDF_REAL R(double v) { return static_cast<HPDF_REAL>(v); }

// The floor: the recorded calls straight into libharu, then libharu's own save. False when the
// library reports an error.
bool ReplayThroughHaru(const Recording& rec, const std::string& path) {
  // Without an error handler libharu calls nothing back on a failure but keeps the error in the
  // document, so one test after the loop is enough.
  HPDF_Doc doc = HPDF_New(nullptr, nullptr);
  if (doc == nullptr) return false;
  // The starting mode; a recorded kCompression call replaces it.
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  std::vector<HPDF_Font> fonts;
  std::vector<HPDF_Page> pages;
  std::vector<HPDF_Outline> outlines;
  HPDF_Encoder encoder = nullptr;
  for (const Call& c : rec.calls) {
    // Calls without a text have offset 0, and their cases don't use this pointer.
    const char* text = rec.texts.data() + c.text;
    // Looked up for each call, although target is a font or an outline for some operations. Those
    // cases ignore page, so a handle found by chance does no harm; an index out of range gives
    // null.
    HPDF_Page page = c.target >= 0 && static_cast<size_t>(c.target) < pages.size()
                         ? pages[static_cast<size_t>(c.target)]
                         : nullptr;
    switch (c.op) {
      case Op::kAddFont:
        fonts.push_back(HPDF_GetFont(doc, text, "WinAnsiEncoding"));
        break;
      case Op::kAddPage:
        pages.push_back(HPDF_AddPage(doc));
        // A new page starts at the default size, which stays unless a kSetSize call follows.
        HPDF_Page_SetWidth(pages.back(), R(kPdfDefaultPageWidth));
        HPDF_Page_SetHeight(pages.back(), R(kPdfDefaultPageHeight));
        break;
      case Op::kSetSize:
        HPDF_Page_SetWidth(page, R(c.v[0]));
        HPDF_Page_SetHeight(page, R(c.v[1]));
        break;
      case Op::kLineWidth:
        HPDF_Page_SetLineWidth(page, R(c.v[0]));
        break;
      case Op::kDash: {
        HPDF_UINT16 pattern[8] = {};
        // other is at most 5, so the eight places suffice. An empty pattern is passed as null with
        // length 0, which gives a solid line.
        for (int i = 0; i < c.other; ++i) pattern[i] = static_cast<HPDF_UINT16>(c.v[i]);
        HPDF_Page_SetDash(page, c.other > 0 ? pattern : nullptr, static_cast<HPDF_UINT>(c.other),
                          static_cast<HPDF_UINT>(c.v[5]));
        break;
      }
      case Op::kStroke:
        HPDF_Page_SetRGBStroke(page, R(c.v[0]), R(c.v[1]), R(c.v[2]));
        break;
      case Op::kFill:
        HPDF_Page_SetRGBFill(page, R(c.v[0]), R(c.v[1]), R(c.v[2]));
        break;
      case Op::kMoveTo:
        HPDF_Page_MoveTo(page, R(c.v[0]), R(c.v[1]));
        break;
      case Op::kLineTo:
        HPDF_Page_LineTo(page, R(c.v[0]), R(c.v[1]));
        break;
      case Op::kRectangle:
        HPDF_Page_Rectangle(page, R(c.v[0]), R(c.v[1]), R(c.v[2]), R(c.v[3]));
        break;
      case Op::kClosePath:
        HPDF_Page_ClosePath(page);
        break;
      case Op::kDoStroke:
        HPDF_Page_Stroke(page);
        break;
      case Op::kDoFill:
        HPDF_Page_Fill(page);
        break;
      case Op::kDoFillStroke:
        HPDF_Page_FillStroke(page);
        break;
      case Op::kFontAndSize:
        HPDF_Page_SetFontAndSize(page, fonts[static_cast<size_t>(c.other)], R(c.v[0]));
        break;
      case Op::kBeginText:
        HPDF_Page_BeginText(page);
        break;
      case Op::kEndText:
        HPDF_Page_EndText(page);
        break;
      case Op::kTextPos:
        HPDF_Page_MoveTextPos(page, R(c.v[0]), R(c.v[1]));
        break;
      case Op::kTextMatrix:
        HPDF_Page_SetTextMatrix(page, R(c.v[0]), R(c.v[1]), R(c.v[2]), R(c.v[3]), R(c.v[4]),
                                R(c.v[5]));
        break;
      case Op::kShowText:
        HPDF_Page_ShowText(page, text);
        break;
      case Op::kOutline:
        // Fetched once, at the first outline, and reused for the later titles.
        if (encoder == nullptr) encoder = HPDF_GetEncoder(doc, "WinAnsiEncoding");
        outlines.push_back(HPDF_CreateOutline(
            doc, c.other >= 0 ? outlines[static_cast<size_t>(c.other)] : nullptr, text, encoder));
        break;
      case Op::kOutlineOpened:
        HPDF_Outline_SetOpened(outlines[static_cast<size_t>(c.target)],
                               c.v[0] != 0 ? HPDF_TRUE : HPDF_FALSE);
        break;
      case Op::kOutlineDestination: {
        // Here target is the outline and other the page it leads to, so the page comes from other
        // and not from the lookup above the switch.
        HPDF_Destination dst = HPDF_Page_CreateDestination(pages[static_cast<size_t>(c.other)]);
        HPDF_Destination_SetXYZ(dst, R(c.v[0]), R(c.v[1]), R(c.v[2]));
        HPDF_Outline_SetDestination(outlines[static_cast<size_t>(c.target)], dst);
        break;
      }
      case Op::kOpenAction: {
        HPDF_Destination dst = HPDF_Page_CreateDestination(page);
        HPDF_Destination_SetXYZ(dst, R(c.v[0]), R(c.v[1]), R(c.v[2]));
        HPDF_SetOpenAction(doc, dst);
        break;
      }
      case Op::kPageModeOutlines:
        HPDF_SetPageMode(doc, HPDF_PAGE_MODE_USE_OUTLINE);
        break;
      case Op::kCompression:
        HPDF_SetCompressionMode(doc, c.v[0] != 0 ? HPDF_COMP_ALL : HPDF_COMP_NONE);
        break;
    }
  }
  // The file is saved only when no replayed call left an error, so true means that both the
  // drawing and the save succeeded.
  const bool ok = HPDF_GetError(doc) == HPDF_OK && HPDF_SaveToFile(doc, path.c_str()) == HPDF_OK;
  // Frees the fonts, pages and outlines along with the document, so their handles need no release
  // of their own.
  HPDF_Free(doc);
  return ok;
}

// The meeting's PDF as "Salva PDF" makes it, beside the same drawing calls through libharu
// alone, in alternating rounds.
void BM_MeetingPdfOverHaruFloor(benchmark::State& state) {
  MeetingPdfBenchMeeting& meeting = TheMeeting();
  if (!meeting.error.empty()) {
    state.SkipWithError(meeting.error.c_str());
    return;
  }
  CManifestazione& m = meeting.doc->Meeting();
  std::vector<CDocRend::CGaraExportItem> selection;
  for (int i = 0; i < m.Gare().Count(); ++i) selection.emplace_back(m.Gare().GetAt(i));
  CDocRend::CPdfGlobalAttributes options;
  options.Load();
  const std::string path = meeting.folder + "/manifestazione.pdf";
  const std::string floorPath = meeting.folder + "/floor.pdf";
  Recording rec;
  int pages = 0;
  {
    auto document = std::make_unique<RecordingDocument>(&rec);
    // Kept because the move below gives the document to the renderer. The pointer holds only while
    // rend lives, so the page count is read before the block ends.
    RecordingDocument* recording = document.get();
    CPdfRend rend(&m, meeting.doc->GetClubs(), &options, std::move(document));
    rend.SetTitle(m.GetFullTitle());
    rend.SetSelection(selection);
    // Rendering alone fills the recording; nothing is saved here. The block then frees the
    // renderer and the recorded document before the timed rounds, while rec stays for the replay.
    if (rend.Render() != 1) {
      state.SkipWithError("the meeting PDF could not be made");
      return;
    }
    pages = recording->GetPageCount();
  }
  bench::FloorRatio ratio;
  for (auto _ : state) {
    // Five rounds of each side. The first function does the full job with a plain renderer,
    // without the cost of recording; the second only replays the calls. Both include writing their
    // file, each to its own path.
    ratio = bench::MeasureAgainstFloor(
        5,
        [&](bench::RoundTimer& timer) {
          timer.Start();
          CPdfRend rend(&m, meeting.doc->GetClubs(), &options);
          rend.SetTitle(m.GetFullTitle());
          rend.SetSelection(selection);
          const bool ok = rend.Render() == 1 && rend.Save(path) == 1;
          timer.Stop();
          return ok;
        },
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const bool ok = ReplayThroughHaru(rec, floorPath);
          timer.Stop();
          return ok;
        });
    if (!ratio.ok) {
      state.SkipWithError("the PDF or its floor failed");
      break;
    }
  }
  std::error_code ec;
  state.counters["pages"] = pages;
  state.counters["calls"] = static_cast<double>(rec.calls.size());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  // Reported beside "bytes" so that a floor file of a very different size shows that the two sides
  // did not do the same work.
  state.counters["floor_bytes"] = static_cast<double>(std::filesystem::file_size(floorPath, ec));
  bench::ReportFloorRatio(state, ratio, 1.5);
}
BENCHMARK(BM_MeetingPdfOverHaruFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(1));

}  // namespace meeting_pdf_bench
