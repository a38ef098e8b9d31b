/*
 * Draws the matches of a meeting as a chart of tables against time of day and saves it as a PDF.
 * The constructor turns half-hour items into a window in seconds and settles the piece length;
 * Draw then makes a page for each day, group of 15 tables and piece. Each page asks the timeline
 * for the segments of its tables and maps seconds to points. SaveTableCoverPdf gets a path, builds
 * the chart, passes it to WriteTableCoverPdf and reports the outcome. The timeline must be indexed
 * first, because the tables come from its list.
 */
#include "logistics/table_cover_pdf.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "logistics/table_cover.h"
#include "logistics/table_timeline.h"
#include "model/gara.h"
#include "model/match.h"
#include "pdf/board_draw.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_haru.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr double kHeaderSize = 12;
constexpr double kHeaderLineGap = 15;
constexpr double kHeaderLeft = 40;
constexpr double kTickSize = 8;
constexpr double kTickLength = 4;
constexpr int kPlayedAbove = 2;  // a status above it: the match is over

// Whole minutes only, the seconds are dropped: 5400 gives "1:30".
std::string HourText(int seconds) {
  return StringFormat("%d:%02d", seconds / 3600, seconds / 60 % 60);
}

}  // namespace

// Keeps a reference to the timeline and the bare meeting pointer, so both must outlive the chart;
// the day list is copied.
CTableCoverPdf::CTableCoverPdf(const CTableTimeLine& timeline, const std::vector<int>& days,
                               int startItem, int endItem, const CManifestazione* meeting)
    : m_timeline(timeline), m_days(days), m_meeting(meeting) {
  // Items count half hours from midnight and the end item is included: items 16 to 40 give 28800
  // to 73800, that is 8:00 to 20:30.
  m_from = startItem * kTick;
  m_to = endItem * kTick + kTick;
  // A window of exactly 12 hours stays whole. The 45000 seconds of 8:00 to 20:30 are cut into
  // pieces of 22500, so the second one starts at 14:15, off the half hour.
  m_piece = m_to - m_from > kMaxPiece ? (m_to - m_from) / 2 : kMaxPiece;
}

// Dereferences the timeline, so the caller must have checked that the rules have one, as
// SaveTableCoverPdf does.
CTableCoverPdf::CTableCoverPdf(const CTableCoverRules& rules)
    : CTableCoverPdf(*rules.GetTimeLine(), rules.GetDays(), rules.GetStartItem(),
                     rules.GetEndItem(), rules.GetMeeting()) {}

int CTableCoverPdf::CountPages() const {
  if (m_to <= m_from || m_piece <= 0) return 0;
  // Rounds up, so 16 tables take two groups. The product has to agree with the three nested loops
  // of Draw.
  const int groups = (m_timeline.GetTableCount() + kTablesPerPage - 1) / kTablesPerPage;
  const int pieces = (m_to - m_from + m_piece - 1) / m_piece;
  return static_cast<int>(m_days.size()) * groups * pieces;
}

int CTableCoverPdf::Draw(CPdfDocument& doc) const {
  doc.AddFont(kPdfFontHelvetica);
  doc.AddFont(kPdfFontHelveticaOblique);
  // An empty window gives no pages, and a piece length of 0 would keep the innermost loop from
  // advancing.
  if (m_to <= m_from || m_piece <= 0) return 0;
  int pages = 0;
  for (int day : m_days)
    for (int first = 0; first < m_timeline.GetTableCount(); first += kTablesPerPage)
      for (int start = m_from; start < m_to; start += m_piece) {
        // The last piece is clipped to the window's end, so no page runs past it.
        DrawPage(doc, day, first, start, std::min(start + m_piece, m_to));
        ++pages;
      }
  return pages;
}

void CTableCoverPdf::DrawHeader(CPdfPage* page, int day, int pieceStart, int pieceEnd) const {
  const double W = page->GetWidth();
  const double H = page->GetHeight();
  const std::string window =
      CTableCoverRules::DayText(day) + StringFormat(", fascia oraria: %d:%02d - %d:%02d",
                                                    pieceStart / 3600, pieceStart / 60 % 60,
                                                    pieceEnd / 3600, pieceEnd / 60 % 60);
  // Without a meeting both texts stay empty and the loop below skips the second line.
  std::string name;
  std::string place;
  if (m_meeting) {
    name = m_meeting->GetName();
    place = m_meeting->GetPlace();
    if (!m_meeting->GetDate().empty()) place += ", " + m_meeting->GetDate();
  }
  // The chart and its window on the first line, the meeting on the second.
  const std::string texts[2][2] = {{"Prospetto tavoli / orari: ", window}, {name, place}};
  page->SetFontAndSize(kBoardFont, kHeaderSize);
  for (int line = 0; line < 2; ++line) {
    const double y = H - 30 - line * kHeaderLineGap;
    if (!texts[line][0].empty())
      DrawAlignedTextAt(page, kHeaderLeft, y, PdfString(texts[line][0]), kTextAtLeft);
    if (!texts[line][1].empty())
      DrawAlignedTextAt(page, W - kRightMargin, y, PdfString(texts[line][1]), kTextAtRight);
  }
}

void CTableCoverPdf::DrawPage(CPdfDocument& doc, int day, int firstPosition, int pieceStart,
                              int pieceEnd) const {
  CPdfPage* page = doc.AddPage();
  // Height and width are passed swapped, which turns the default page to landscape; the sizes read
  // back below depend on it.
  page->SetSize(kPdfDefaultPageHeight, kPdfDefaultPageWidth);
  page->SetLineWidth(0.5);
  page->SetRGBStroke(0, 0, 0);
  page->SetRGBFill(0, 0, 0);
  DrawHeader(page, day, pieceStart, pieceEnd);

  const double W = page->GetWidth();
  const double top = page->GetHeight() - kAxisTopFromTop;
  // Points per second. A piece fills the whole axis whatever its length, so shorter pieces are
  // drawn at a larger scale.
  const double scale = (top - kBottom) / (pieceEnd - pieceStart);

  // The time axis: a tick at the start of the piece, every half hour after it and at its end.
  page->MoveTo(kAxisX, top);
  page->LineTo(kAxisX, kBottom);
  page->Stroke();
  page->SetFontAndSize(kBoardFont, kTickSize);
  // Rounded up, with the last tick clamped to the end: 22500 seconds give 13, so ticks fall at 0,
  // 1800 and so on to 21600, then at 22500 instead of 23400.
  const int ticks = (pieceEnd - pieceStart + kTick - 1) / kTick;
  for (int k = 0; k <= ticks; ++k) {
    const int t = std::min(pieceStart + k * kTick, pieceEnd);
    // PDF coordinates grow upwards while time runs down the page, hence the subtraction from the
    // top.
    const double y = top - (t - pieceStart) * scale;
    page->MoveTo(kAxisX - kTickLength, y);
    page->LineTo(kAxisX, y);
    page->Stroke();
    DrawAlignedTextAt(page, kAxisX - kTickLength - 2, y - kTickSize / 3, HourText(t), kTextAtRight);
  }

  // 130 is kAxisX plus kRightMargin, so the fifteenth column ends exactly at the right margin. It
  // must change along with them.
  const double columnWidth = (W - 130) / kTablesPerPage;
  std::vector<CTableTimeLine::CSegment> segments;
  for (int c = 0; c < kTablesPerPage; ++c) {
    const double x = kAxisX + c * columnWidth;
    const int position = firstPosition + c;
    const bool used = position < m_timeline.GetTableCount();
    const int table = used ? m_timeline.GetTableAt(position) : 0;

    page->SetRGBStroke(0, 0, 0);
    page->Rectangle(x, top, columnWidth, kHeadHeight);
    page->Stroke();
    page->Rectangle(x, kBottom, columnWidth, top - kBottom);
    page->Stroke();
    DrawTableTennisIcon(page, x + 3, top + 6, 16, 12);
    // A column past the last table stays blank.
    if (used) {
      page->SetFontAndSize(kBoardFont, 10);
      DrawAlignedTextAt(page, x + columnWidth - 3, top + 8, StringFormat("%03d", table),
                        kTextAtRight);
    }
    if (!used) continue;

    m_timeline.GetSegments(day, pieceStart, pieceEnd, table, segments);
    for (const auto& segment : segments) {
      // A segment without entries is a stretch when the table is free; the empty background shows
      // it.
      if (segment.entries.empty()) continue;
      const double y1 = top - (segment.start - pieceStart) * scale;
      const double height = segment.length * scale;
      const double bx = x + 2;
      const double bw = columnWidth - 4;
      // Rectangle takes the lower left corner, which is the end of the segment, not its start.
      const double by = y1 - height;
      page->SetRGBStroke(0, 0, 0);
      // Two or more matches at once on a table are a clash: a red box with both diagonals and no
      // label. Only the shared stretch is marked, as the segments split where the overlap begins
      // and ends.
      if (segment.entries.size() >= 2) {
        page->SetRGBFill(1, 0, 0);
        page->Rectangle(bx, by, bw, height);
        page->FillStroke();
        page->MoveTo(bx, by);
        page->LineTo(bx + bw, y1);
        page->Stroke();
        page->MoveTo(bx, y1);
        page->LineTo(bx + bw, by);
        page->Stroke();
        continue;
      }
      page->SetRGBFill(0.95, 0.95, 0.95);
      page->Rectangle(bx, by, bw, height);
      page->FillStroke();
      // Tests the segment, not the match: a match of 30 minutes cut in two equal parts by a page
      // break has 900 seconds on each page and gets no label on either.
      if (segment.length < kLabelledLength) continue;
      const CTableTimeLine::CEntry& entry = segment.entries.front();
      const std::string sigla = entry.gara ? PdfString(entry.gara->GetSigla()) : std::string();
      std::string number;
      if (entry.match) {
        number = StringFormat("%d", static_cast<int>(entry.match->GetNumber()));
        if (entry.match->GetStatus() > kPlayedAbove) number += "*";
      }
      page->SetRGBFill(0, 0, 0);
      const double cx = bx + bw / 2;
      const double cy = by + height / 2;
      // Boxes at least 22 points high have room for two lines; lower ones get a single line in
      // smaller type.
      if (height - 2 >= 20) {
        page->SetFontAndSize(kBoardFont, 8);
        DrawAlignedTextAt(page, cx, cy + 1, sigla, kTextAtCentre);
        DrawAlignedTextAt(page, cx, cy - 8, number, kTextAtCentre);
      } else {
        page->SetFontAndSize(kBoardFont, 6);
        DrawAlignedTextAt(page, cx, cy - 2, sigla + ", " + number, kTextAtCentre);
      }
    }
    // Text is painted in the fill colour, so black must be restored before the next column writes
    // its table number.
    page->SetRGBFill(0, 0, 0);
  }
}

// Returns 1 or 0 and turns standard exceptions from drawing or saving into the error text. Drawing
// comes first, so a chart without pages never reaches SaveToFile.
int WriteTableCoverPdf(const CTableCoverPdf& chart, const std::string& path, std::string* error) {
  try {
    CHaruPdfDocument doc;
    if (chart.Draw(doc) <= 0) {
      if (error) *error = "nessuna pagina da scrivere";
      return 0;
    }
    return doc.SaveToFile(path, error) > 0 ? 1 : 0;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return 0;
  }
}

int SaveTableCoverPdf(const CTableCoverRules& rules) {
  std::optional<std::string> path = AskSaveFile({.filter = kTableCoverPdfFilter,
                                                 .defaultExtension = "pdf",
                                                 .contents = "Prospetto tavoli orari"});
  // A cancelled dialog returns 0 without a message, which keeps it apart from a failure, -1.
  if (!path) return 0;
  std::string error;
  int result = 0;
  // Without a timeline the result stays 0 and the error empty, so the user gets the general
  // failure text with no reason below it.
  if (rules.GetTimeLine() != nullptr) {
    const CTableCoverPdf chart(rules);
    result = WriteTableCoverPdf(chart, *path, &error);
  }
  if (result <= 0) {
    std::string text = kTableCoverPdfFailed;
    if (!error.empty()) text += "\n" + error;
    ShowMessage(text, MessageKind::Error);
    return -1;
  }
  ShowMessage(kTableCoverPdfSaved, MessageKind::Information);
  if (rules.GetRunViewer()) CurrentPrompter().OpenWithDefaultApplication(*path);
  return 1;
}

}  // namespace qorn
