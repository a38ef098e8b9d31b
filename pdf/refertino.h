// Score sheets ("refertini"): the form handed to the umpire of one match. CRefertino holds the
// texts and results of one sheet and draws it in any box of a PDF page on a grid of 65 x 30
// units; CRefertinoPage collects sheets and writes them into a PDF file one, two, three or six
// per page. A sheet is filled from a match of a competition (FillRefertino) or from a stored
// score-sheet record (FillRefertinoFromRecord).
//
// Both fonts of the file (Helvetica, font 0, and Helvetica-Oblique, font 1) are in WinAnsiEncoding,
// so the model's Windows-1252 texts print as they are (accented letters, the degree sign of
// "3° e 4° posto"); the sheet's own marks are WinAnsi codes too: the ordinal indicator 0xBA of the
// Italian column labels, the bullet 0x95 of an absent side and the multiplication sign 0xD7 of a
// set not played.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qorn {

class CGara;
class CPdfDocument;
class CRefertinoRecord;
class CTMatch;

// What a sheet shows.
inline constexpr uint8_t kRefertinoDecided = 0;  // everything filled, with the result
inline constexpr uint8_t kRefertinoBlank = 1;    // an empty form: no participants, no results
inline constexpr uint8_t kRefertinoToPlay = 2;   // participants and headings, no results

// Outcome of a side.
inline constexpr int kSidePlayed = 0;
inline constexpr int kSideRetired = 1;
inline constexpr int kSideAbsent = 2;

// Kinds of match for FillRefertino.
inline constexpr int kRefertinoGroupMatch = 1;
inline constexpr int kRefertinoKnockoutMatch = 2;
inline constexpr int kRefertinoTopXMatch = 3;

// Special characters of the sheet (WinAnsi codes).
inline constexpr char kSheetBullet = '\x95';
inline constexpr char kSheetTimes = '\xD7';
inline constexpr char kSheetOrdinal = '\xBA';

// A text of the model as the sheet prints it. The fonts are WinAnsi, so every character is kept
// as it is (the degree sign included).
std::string ScoreSheetText(const std::string& text);

class CRefertino {
 public:
  // One text of the sheet, in sheet units.
  class CTextCell {
   public:
    int alignment = 1;   // 0 left, 2 right, anything else centred
    double inset = 1.0;  // distance of left- and right-aligned text from the cell's side
    int font = 0;        // 0 Helvetica, 1 Helvetica-Oblique
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::string text;
    double sizeFactor = 3.0;  // sets the starting font size
    bool framed = false;      // the cell's rectangle is stroked
    bool vertical = false;    // the text is written upwards
  };

  // The winner and umpire labels are taken in the current report language.
  CRefertino();
  virtual ~CRefertino() = default;
  CRefertino(const CRefertino&) = default;
  CRefertino& operator=(const CRefertino&) = default;

  // side 1 or 2, outcome kSidePlayed, kSideRetired or kSideAbsent: 1; anything else 0.
  int SetSideOutcome(int side, int outcome);
  int GetSideOutcome(int side) const;  // 0 for a bad side

  // Appends one pair (points of a set, or sets won in a sub-match of a tie): the number of pairs
  // held; 0 when best-of pairs are already held.
  int AddScore(int side1, int side2);
  const std::vector<std::pair<int, int>>& GetScores() const { return m_scores; }

  // 3, 5 or 7: 1; anything else 0 and the old value stays (5 at first).
  int SetBestOf(int n);
  int GetBestOf() const { return m_bestOf; }

  // The box on the page in points; sets the unit sizes (width / 65, height / 30).
  void SetBox(int x, int y, int width, int height);

  // Draws the sheet on the document's current page (texts prepared and laid out anew each time,
  // so the same sheet may be drawn again in another box). 0.
  int Draw(CPdfDocument& document);

  // Texts; side is 1 or 2 (another side sets nothing and reads empty).
  void SetSideName(int side, const std::string& text);
  const std::string& GetSideName(int side) const;
  void SetBib(int side, const std::string& text);
  const std::string& GetBib(int side) const;
  void SetSecondBib(int side, const std::string& text);
  const std::string& GetSecondBib(int side) const;
  void SetSecondLine(int side, const std::string& text);
  const std::string& GetSecondLine(int side) const;
  void SetWinnerName(const std::string& text) { m_winnerName = text; }
  const std::string& GetWinnerName() const { return m_winnerName; }
  void SetUmpireName(const std::string& text) { m_umpireName = text; }
  const std::string& GetUmpireName() const { return m_umpireName; }
  void SetMatchLine(const std::string& text) { m_matchLine = text; }
  const std::string& GetMatchLine() const { return m_matchLine; }
  void SetCompetition(const std::string& text) { m_competition = text; }
  const std::string& GetCompetition() const { return m_competition; }
  void SetPhase(const std::string& text) { m_phase = text; }
  const std::string& GetPhase() const { return m_phase; }
  const std::string& GetWinnerLabel() const { return m_winnerLabel; }
  const std::string& GetUmpireLabel() const { return m_umpireLabel; }

  // Flags.
  void SetBibColumn(bool on) { m_bibColumn = on; }
  bool GetBibColumn() const { return m_bibColumn; }
  void SetSecondLines(bool on) { m_secondLines = on; }
  bool GetSecondLines() const { return m_secondLines; }
  void SetConsolation(bool on) { m_consolation = on; }  // "CONSOLAZIONE " before the match line
  bool GetConsolation() const { return m_consolation; }
  void SetDoubles(bool on) { m_doubles = on; }
  bool GetDoubles() const { return m_doubles; }
  void SetMode(uint8_t mode) { m_mode = mode; }  // kRefertinoDecided, kRefertinoBlank, ...
  uint8_t GetMode() const { return m_mode; }
  // The team-match format code; 0 for a single match (the columns then read "set").
  void SetTeamFormat(int code) { m_teamFormat = code; }
  int GetTeamFormat() const { return m_teamFormat; }

  // The cells as the last Draw laid them out (for the tests).
  const std::vector<CTextCell>& LaidOutCells() const { return m_laidOut; }

 private:
  enum Cell {
    kBib1,
    kBib2,
    kSecondBib1,
    kSecondBib2,
    kSecondLine1,
    kSecondLine2,
    kName1,
    kName2,
    kWinnerName,
    kUmpireName,
    kWinnerLabel,
    kUmpireLabel,
    kCompetition,
    kPhase,
    kSetsWon1,
    kSetsWon2,
    kMatchLine,
    kCellCount
  };

  void PrepareTexts();
  void Layout();
  void DrawFrame(CPdfDocument& document);
  void DrawContents(CPdfDocument& document);
  void DrawTextCell(CPdfDocument& document, const CTextCell& cell);
  void DrawSlantedText(CPdfDocument& document, const std::string& text, double x, double y,
                       double width, double height);
  void DrawRetiredMark(CPdfDocument& document, int side);
  void Place(Cell cell, double x, double y, double width, double height, double size);

  int m_outcome[2] = {kSidePlayed, kSidePlayed};
  std::vector<std::pair<int, int>> m_scores;
  int m_bestOf = 5;
  int m_boxX = 0;
  int m_boxY = 0;
  int m_boxW = 0;
  int m_boxH = 0;
  double m_sx = 0;
  double m_sy = 0;
  CTextCell m_cells[kCellCount];
  std::vector<CTextCell> m_score1;
  std::vector<CTextCell> m_score2;
  std::vector<CTextCell> m_columnLabel;
  bool m_bibColumn = false;
  bool m_secondLines = false;
  bool m_consolation = false;
  bool m_doubles = false;
  uint8_t m_mode = kRefertinoDecided;
  int m_teamFormat = 0;
  std::string m_sideName[2];
  std::string m_winnerName;
  std::string m_umpireName;
  std::string m_matchLine;
  std::string m_competition;
  std::string m_phase;
  std::string m_winnerLabel;
  std::string m_umpireLabel;
  std::string m_bib[2];
  std::string m_secondBib[2];
  std::string m_secondLine[2];
  int m_language = 0;             // report language when the sheet was made
  bool m_useBibColumn = false;    // the bib column of the current drawing
  bool m_useSecondLines = false;  // the second lines of the current drawing
  std::vector<CTextCell> m_laidOut;
};

// Fills sheet from match of competition as kind (kRefertinoGroupMatch, kRefertinoKnockoutMatch,
// kRefertinoTopXMatch): 1 when filled; 0 for a competition without a phase object or another
// kind. A match below status "disputato" gives a sheet to play (mode 2), else a decided sheet
// with the winner, the scores and the sides' outcomes.
int FillRefertino(const CGara& competition, int kind, const CTMatch& match, CRefertino& sheet);

// Fills sheet from a stored score-sheet record: 1. The record's texts map to the sheet as:
// competition = the further text, or the match's note (where the competition puts its name
// when it collects its records) while the further text is empty; phase = phase text; match line
// = time text; umpire = referee text; winner = winner text; side names, bibs and second bibs;
// second lines = the team texts (on when the record has them); doubles = pair flag;
// consolation = extra mark; mode = blank mark; team format, best-of and scores from the match.
int FillRefertinoFromRecord(const CRefertinoRecord& record, CRefertino& sheet);

// Sheets laid out on pages and written to one PDF file.
class CRefertinoPage {
 public:
  static constexpr int kDefaultHorizontalMargin = 50;
  static constexpr int kDefaultVerticalMargin = 30;

  CRefertinoPage() = default;
  virtual ~CRefertinoPage() = default;

  // Appends a copy of sheet (umpire emptied when the omit-umpire flag is set; bib column as the
  // page's flag): the number of sheets held.
  int AddRefertino(const CRefertino& sheet);
  const std::vector<CRefertino>& Sheets() const { return m_sheets; }
  int Count() const { return static_cast<int>(m_sheets.size()); }

  // Below 1 the sheets are drawn reduced inside a thin cutting border.
  void SetScale(double scale) { m_scale = scale; }
  double GetScale() const { return m_scale; }
  void SetOmitUmpire(bool on) { m_omitUmpire = on; }
  bool GetOmitUmpire() const { return m_omitUmpire; }
  void SetBibColumn(bool on) { m_bibColumn = on; }
  bool GetBibColumn() const { return m_bibColumn; }
  // 1, 2, 3 or 6: 1; anything else 0 and nothing changes (6 at first).
  int SetPerPage(int n);
  int GetPerPage() const { return m_perPage; }
  // An empty page goes before every printed page but the first.
  void SetOddPagesOnly(bool on) { m_oddPagesOnly = on; }
  bool GetOddPagesOnly() const { return m_oddPagesOnly; }
  void SetGaps(double horizontal, double vertical) {
    m_gapX = horizontal;
    m_gapY = vertical;
  }
  double GetHorizontalGap() const { return m_gapX; }
  double GetVerticalGap() const { return m_gapY; }
  void SetMargins(int horizontal, int vertical) {
    m_marginX = horizontal;
    m_marginY = vertical;
  }

  // Adds the pages of the sheets to document (its fonts 0 and 1 must be Helvetica and
  // Helvetica-Oblique). Throws CPdfError on a misuse the PDF library refuses.
  void RenderPages(CPdfDocument& document);

  // Writes the sheets to a PDF file at path, atomically (a complete file or none): 1; -1 when no
  // PDF document can be made; 0 when the PDF library failed or the file cannot be written (the
  // file at path is then left as it was). *error gets the reason.
  int WriteFile(const std::string& path, std::string* error = nullptr);

 private:
  std::vector<CRefertino> m_sheets;
  double m_scale = 1.0;
  bool m_omitUmpire = false;
  bool m_bibColumn = false;
  int m_perPage = 6;
  bool m_oddPagesOnly = false;
  double m_gapX = 0;
  double m_gapY = 0;
  int m_marginX = kDefaultHorizontalMargin;
  int m_marginY = kDefaultVerticalMargin;
};

}  // namespace qorn
