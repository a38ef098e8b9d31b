// The tables and times chart as a PDF file ("Save PDF" of the chart): every day of the chart, the
// chart's time window, all tables 15 to a landscape page, time running down the page. A window
// longer than 12 hours is cut in two halves, each on pages of its own.
//
// CTableCoverPdf draws the pages on any CPdfDocument from what it reads of the chart (timeline,
// day list, window items, meeting); WriteTableCoverPdf writes the real file; SaveTableCoverPdf is
// the whole command with the save dialog, the messages and the viewer, through the prompter.
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CManifestazione;
class CPdfDocument;
class CPdfPage;
class CTableCoverRules;
class CTableTimeLine;

inline constexpr const char* kTableCoverPdfFilter = "Refertini (*.pdf)|*.pdf||";
inline constexpr const char* kTableCoverPdfSaved = "Dati salvati correttamente";
inline constexpr const char* kTableCoverPdfFailed = "Errore nel salvataggio del file";

class CTableCoverPdf {
 public:
  static constexpr int kTablesPerPage = 15;
  static constexpr int kMaxPiece = 43200;  // a longer window is cut in two halves
  static constexpr int kTick = 1800;
  // Geometry of a page (landscape default page), in points.
  static constexpr double kAxisX = 90;
  static constexpr double kAxisTopFromTop = 74;  // the axis top is this far below the page top
  static constexpr double kBottom = 50;
  static constexpr double kHeadHeight = 24;
  static constexpr double kRightMargin = 40;
  // A match of this length or more is labelled.
  static constexpr int kLabelledLength = 1200;

  // Everything is the caller's and is only read. meeting may be null (no meeting texts).
  CTableCoverPdf(const CTableTimeLine& timeline, const std::vector<int>& days, int startItem,
                 int endItem, const CManifestazione* meeting);
  // From the chart's current state.
  explicit CTableCoverPdf(const CTableCoverRules& rules);

  // The window in seconds of the day and the length of one piece of it.
  int GetFrom() const { return m_from; }
  int GetTo() const { return m_to; }
  int GetPiece() const { return m_piece; }
  // The pages the chart takes: days x groups of 15 tables x pieces of the window.
  int CountPages() const;

  // Adds Helvetica and Helvetica-Oblique (Helvetica must be the document's first font) and draws
  // every page. The number of pages drawn. Errors of the library pass as CPdfError.
  int Draw(CPdfDocument& doc) const;

 private:
  void DrawPage(CPdfDocument& doc, int day, int firstPosition, int pieceStart, int pieceEnd) const;
  void DrawHeader(CPdfPage* page, int day, int pieceStart, int pieceEnd) const;

  const CTableTimeLine& m_timeline;
  std::vector<int> m_days;
  const CManifestazione* m_meeting;
  int m_from = 0;
  int m_to = 0;
  int m_piece = 0;
};

// Writes the chart's PDF to path (atomically: a failed write leaves no half file). Above 0 on
// success; 0 or below on failure, with the reason in *error.
int WriteTableCoverPdf(const CTableCoverPdf& chart, const std::string& path,
                       std::string* error = nullptr);

// "Save PDF": the save dialog (cancel stops, 0), the file, "Dati salvati correttamente" and the
// viewer when the chart's option says so (1); "Errore nel salvataggio del file" on failure (-1).
int SaveTableCoverPdf(const CTableCoverRules& rules);

}  // namespace qorn
