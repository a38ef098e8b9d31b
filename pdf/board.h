// The board model: printed output described before it is drawn. A board is a page layout (title,
// subtitle, margins, header band, a colour palette) that holds boxed entities: tables made of
// cells (CMultiRowTable) and text boxes (CTextBox). board_draw.h puts them on PDF pages and
// board_pages.h lays whole boards over pages (multi-table boards, stacked boards).
//
// Lengths are PDF points held as integers; page coordinates have y growing upwards from the bottom
// edge and a rectangle is (x, y, width, height) with (x, y) its lower-left corner. Colours are RGB
// triples of doubles from 0 to 1. Texts are Windows-1252 bytes (see PdfString in board_draw.h).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qorn {

class CPdfPage;

// A rectangle of whole points: (x, y) is its lower-left corner.
struct CBoardRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CBoardRect&) const = default;
};

// Alignment codes of table columns, cells and drawn text lines (right is 1, centre 2).
inline constexpr int kBoardAlignLeft = 0;
inline constexpr int kBoardAlignRight = 1;
inline constexpr int kBoardAlignCentre = 2;
// The least room between the title and the subtitle of a page header, and the smallest size they
// are drawn at to fit side by side.
inline constexpr double kPageHeaderGap = 12.0;
inline constexpr double kMinPageHeaderFontSize = 8.0;

class CAbstractBoard {
 public:
  struct CRgb {
    double r = 0;
    double g = 0;
    double b = 0;
    bool operator==(const CRgb&) const = default;
  };
  static constexpr CRgb kWhite{1, 1, 1};
  static constexpr CRgb kBlack{0, 0, 0};

  // An ordered list of colours. Every board and every boxed entity starts with its own copy of
  // the default palette (white, black, light grey, ...: twelve colours).
  class CPalette {
   public:
    CPalette();  // the default palette
    // Appends a colour and returns its index.
    int Add(const CRgb& colour);
    int GetCount() const { return static_cast<int>(m_colours.size()); }
    // The colour at index; black outside the list.
    CRgb Get(int index) const;
    void Clear() { m_colours.clear(); }

   private:
    std::vector<CRgb> m_colours;
  };

  // Kind codes of boxed entities. Codes 0 (pie chart), 1 (graph), 3 (bar table) and 5
  // (self-drawn) are reserved: the program has no entity of these kinds.
  static constexpr int kKindMultiRowTable = 2;
  static constexpr int kKindTextBox = 4;

  // What a board places in a box.
  class CBoxedEntity {
   public:
    virtual ~CBoxedEntity() = default;
    virtual int GetKind() const = 0;

    std::string m_title;  // for a table, its first caption
    CPalette m_palette;
    bool m_frame = true;  // a stacked board strokes the outline of the entity's box
  };

  // One cell of a table: a plain value, built by the report builders and copied in with
  // CMultiRowTable::SetCell.
  struct CCell {
    std::string text;
    CRgb background = kWhite;  // white is not painted
    CRgb textColour = kBlack;  // also the colour of the rule line
    // Text wider than the cell: 0 shortens it and appends "...", 1 shrinks the font in steps of
    // half a point, anything else draws it unchanged.
    int overflow = 0;
    bool vertical = false;   // rotated by 90 degrees, reading upwards
    bool rule = false;       // a thin line through the middle, interrupted around the text
    int baselineOffset = 0;  // added to the baseline; negative lowers the text
  };

  struct CTableSize {
    int columns = 0;  // column records, n + 1
    int rows = 0;     // rows with the header, m + 1
    bool operator==(const CTableSize&) const = default;
  };

  class CAbstractTable : public CBoxedEntity {
   public:
    // The row pitch: font size + cell spacing.
    virtual int GetRowHeight() const { return m_fontSize + m_cellSpacing; }
    virtual CTableSize GetSize() const = 0;

    int m_spaceAfter = 0;   // kept below the table in a multi-table board
    int m_spaceBefore = 0;  // kept above it
    std::string m_secondCaption;
    // A multi-table board prints the rows of the page ("%d-%d/%d") where the second caption goes.
    bool m_showRowRange = true;
    int m_fontSize = 8;  // Helvetica size of all cells
    int m_rowCount = 0;  // data rows + 1 (the header row)
    int m_cellSpacing = 5;
  };

  // A grid of n + 1 columns and m + 1 rows (row 0 is the header row) stored column by column.
  // The builders fill columns 0..n-1; column n stays empty and still takes its share of the width.
  class CMultiRowTable : public CAbstractTable {
   public:
    static constexpr int kMaxColumns = 30;
    static constexpr int kMaxRows = 100000;

    struct CColumn {
      double share = 1.0;  // the column gets width x share / (sum of the shares)
      std::vector<CCell> cells;
      int align = kBoardAlignRight;
    };

    // Requires 1 <= n <= kMaxColumns and 1 <= m <= kMaxRows, else throws std::invalid_argument
    // (no table exists). With inverse set, column 0 and the header row are white on black.
    CMultiRowTable(int n, int m, bool inverse);
    // The same, but null instead of an exception when n or m is out of range.
    static std::unique_ptr<CMultiRowTable> Create(int n, int m, bool inverse);
    static bool IsValidSize(int n, int m);

    int GetKind() const override { return kKindMultiRowTable; }
    CTableSize GetSize() const override;

    // 0 when column is not in 0..n or row not in 0..m, else copies the cell and returns 1.
    int SetCell(int column, int row, const CCell& cell);
    // 0 when column is not in 0..n, else stores the value and returns 1.
    int SetColumnAlign(int column, int code);
    int SetColumnWidth(int column, double share);
    // A negative argument leaves that value unchanged; bit 1 when before was stored, 2 for after.
    int SetMargins(int before, int after);
    void GetMargins(int* before, int* after) const;
    void SetCaptions(const std::string& first, const std::string& second);
    std::string GetSecondCaption() const { return m_secondCaption; }

    // The last data row that fits below a header in height, starting at data row first.
    int GetLastFittingRow(int height, int first) const;

    // Reading the grid: null or 0 outside it.
    const CCell* GetCell(int column, int row) const;
    const std::vector<CColumn>& Columns() const { return m_columns; }
    int GetDataRows() const { return m_rowCount - 1; }

   private:
    std::vector<CColumn> m_columns;
  };

  // Lines of text centred (or placed at a fixed x) in a box.
  class CTextBox : public CBoxedEntity {
   public:
    struct CLine {
      std::string text;
      int align = kBoardAlignCentre;
      CRgb colour = kBlack;
      int size = 8;
      int gap = 3;  // below the line, unless it is the last
    };

    int GetKind() const override { return kKindTextBox; }
    void AddLine(const std::string& text, const CRgb& colour, int size, int gap, int align);
    void AddLine(const std::string& text, int size, int gap, int align);

    std::vector<CLine> m_lines;
    // 0 or more: lines not centred are placed at this page x (starting there when left-aligned,
    // ending there when right-aligned); negative: every line is centred on the box.
    int m_textX = -1;
  };

  CAbstractBoard() = default;
  virtual ~CAbstractBoard() = default;
  CAbstractBoard(const CAbstractBoard&) = delete;
  CAbstractBoard& operator=(const CAbstractBoard&) = delete;

  void SetTitles(const std::string& title, const std::string& subtitle);

  // Draws a page header: the text at the header font size on the header baseline (alignment 0 at
  // the left margin, 1 ending at the right margin, 2 centred on the page), the rule under it,
  // and recomputes the content area for this page. Defined in board_draw.cpp.
  void DrawPageHeader(CPdfPage* page, const std::string& text, int alignment,
                      double fontSize = 0.0);
  // Draws the title on the left and the subtitle (when there is one) on the right of the header,
  // never over each other: when they do not fit side by side both get smaller, down to
  // kMinPageHeaderFontSize, and then the title is shortened with "...".
  void DrawPageHeaders(CPdfPage* page, const std::string& title, const std::string& subtitle);
  // Draws one boxed entity in a box: the frame (palette colour 2) when the entity has one, then
  // the table or the text box at the board's fill ratio. 1 when drawn; 0 for a kind without a
  // handler (its frame only; "Error: no handler for type: %d\n" on the standard output).
  int DrawEntity(CPdfPage* canvas, const CBoxedEntity& entity, int x, int y, int width,
                 int height) const;

  CBoardRect GetContentArea() const { return m_content; }

  std::string m_title;
  std::string m_subtitle;
  int m_hSpacing = 10;   // horizontal inner spacing
  int m_vSpacing = 10;   // vertical inner spacing
  CBoardRect m_content;  // refreshed by every page header
  int m_headerOffset = 5;
  int m_headerFontSize = 16;
  int m_headerBand = 21;
  int m_vMargin = 50;
  int m_hMargin = 50;
  // A table or text box drawn in a box uses this share of its width and (ratio + 1) / 2 of its
  // height, centred; 1 or more uses the whole box.
  double m_boxFillRatio = 0.9;
  CPalette m_palette;
};

// A cell that holds only a text.
inline CAbstractBoard::CCell TextCell(const std::string& text, int baselineOffset = 0) {
  CAbstractBoard::CCell cell;
  cell.text = text;
  cell.baselineOffset = baselineOffset;
  return cell;
}

// A board whose pages may be landscape: every page it starts gets width and height swapped.
class CRotableBoard : public CAbstractBoard {
 public:
  bool m_landscape = false;
};

}  // namespace qorn
