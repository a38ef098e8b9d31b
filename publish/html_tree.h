// Brackets drawn in HTML with row spans instead of pictures.
//
// CKnockoutHtmlTable writes the bracket table of one knock-out draw sheet: a column of entrants and
// one column per round, each match cell spanning the rows of the two cells it joins, and two extra
// rows for the third-place match. The live bracket page and the static bracket page both lay their
// sheets out with it; they give the cell texts through its hooks.
//
// CSimpleHtmlTree and CFullHtmlTree lay out the full-placement table of a draw in which every
// position is played out (the Top AB stage): CFullHtmlTree cuts the placement tree into branches,
// one per block of positions, and lays each branch out with a CSimpleHtmlTree; the cell texts come
// from CellText, which the owner overrides.
//
// Every text given through the hooks is written as it is: the pages escape what they take from
// the model or from a publication tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qorn {

// The most rounds a knock-out bracket table lays out (a draw of 2^19 entrants); a sheet read from
// a file with more is refused (CStreamException).
inline constexpr int kMaxKnockoutTableRounds = 19;
// The deepest full-placement table: depth D gives D + 1 columns and 2^D rows.
inline constexpr int kMaxHtmlTreeDepth = 16;
// The width of every cell of the knock-out bracket tables of both page kinds.
inline constexpr int kBracketCellWidth = 100;

// The texts of one match cell of a bracket. The pages fill it: line 1 and the loser line start as
// "&lt; X &gt;", the other texts empty and the link number -1.
struct BracketCell {
  std::string line1;
  // Written before "size" in the cell's font tag, e.g. "color=\"#707070\" " (static pages only).
  std::string fontAttribute;
  std::string loserLine;
  std::string linkOpen;
  std::string line2;
  std::string linkClose;
  int linkNumber = -1;

  // The texts a cell starts with (the strings keep their room, so that a table fills one cell
  // after another without allocating).
  void Reset();
};

// The texts of one match cell as a bracket table writes them.
struct BracketCellView {
  std::string_view fontAttribute;
  std::string_view line1 = "&lt; X &gt;";
  std::string_view linkOpen;
  std::string_view line2;
  std::string_view linkClose;
};

// Throws CStreamException for rounds outside 1 .. kMaxKnockoutTableRounds or a negative match
// count.
void CheckKnockoutTableSize(int rounds, int firstRoundMatches);

// Writes the bracket table of one draw sheet to out. R rounds (round 0 the final, round R - 1 the
// first round) and M matches in round R - 1 give R + 1 columns and 2M rows: column 0 holds the
// entrants (player slot k is side k % 2 of first-round match k / 2), column c >= 1 the matches of
// round R - c, the cell of node k of column c covering rows k * 2^c + 1 .. (k + 1) * 2^c; the
// third-place rows follow when thirdPlace is set. Every cell is cellWidth wide. A sheet without
// rounds has no table (its page writes a line of its own instead).
//
// out takes the pieces of the table: Literal(text) (a literal of this table, line ends "\n"),
// Text(view) (a text as it stands) and Number(n) ("%d"). cells gives the texts, each view valid
// until the next call:
//   bool EntrantText(int slot, std::string_view* text): false when the sheet has no such slot
//     (no cell is written);
//   bool MatchTexts(int round, int index, BracketCellView* cell): the cell of match `index` of
//     round `round` (0 the final), handed over as BracketCellView() makes it; false when the round
//     has no such match (no cell is written);
//   std::string_view ThirdPlaceEntrantText(int participant): participant 1 or 2 of the
//     third-place match;
//   void ThirdPlaceTexts(BracketCellView* cell): the third-place match's cell.
// Throws as CheckKnockoutTableSize.
// Inline, so that an output writing through a CPageCursor keeps its position in registers.
template <typename Out, typename Cells>
[[gnu::always_inline]] inline void WriteKnockoutTable(Out& out, Cells& cells, int rounds,
                                                      int firstRoundMatches, int cellWidth,
                                                      bool thirdPlace) {
  CheckKnockoutTableSize(rounds, firstRoundMatches);
  auto entrantCell = [&](std::string_view text) {
    out.Literal("<td width=\"");
    out.Number(cellWidth);
    out.Literal("\"><font size=\"1\">");
    out.Text(text);
    out.Literal("</font></td>\n");
  };
  // A binary counter and a cell counter per column: the row r (from 1) holds the cells of the
  // columns 0 .. t, t being the number of trailing zero bits of r - 1 (every column in row 1);
  // column c's cell in it is the one after the pos[c] it has written.
  int digit[kMaxKnockoutTableRounds + 1];
  int pos[kMaxKnockoutTableRounds + 1];
  for (int c = 0; c <= rounds; ++c) {
    digit[c] = 1;
    pos[c] = 0;
  }
  out.Literal("<table border=\"1\">\n");
  out.Literal("<tbody>\n");
  const int rows = 2 * firstRoundMatches;
  for (int r = 1; r <= rows; ++r) {
    out.Literal("<tr>  <!-- START: ");
    out.Number(r);
    out.Literal(" -->\n");
    for (int c = 0; c <= rounds; ++c) {
      const int index = pos[c]++;
      const bool last = ++digit[c] < 2;
      if (!last) digit[c] = 0;
      if (c == 0) {
        std::string_view text;
        if (cells.EntrantText(index, &text)) entrantCell(text);
      } else {
        BracketCellView cell;
        if (cells.MatchTexts(rounds - c, index, &cell)) {
          out.Literal("<td rowspan=\"");
          out.Number(1 << c);
          out.Literal("\" width=\"");
          out.Number(cellWidth);
          out.Literal("\"><font ");
          out.Text(cell.fontAttribute);
          out.Literal("size=\"1\">");
          out.Text(cell.line1);
          out.Literal("<br>");
          out.Text(cell.linkOpen);
          out.Text(cell.line2);
          out.Text(cell.linkClose);
          out.Literal("</font></td>\n");
        }
      }
      if (last) break;
    }
    out.Literal("</tr>  <!-- END: ");
    out.Number(r);
    out.Literal(" -->\n");
  }
  if (thirdPlace) {
    out.Literal("<tr>  <!-- START: 3' e 4' posto -->\n");
    if (rounds - 1 < 2) {
      out.Literal("<td rowspan=\"2\" align=\"right\"><font size=\"1\">3° e 4° posto</font></td>\n");
    } else {
      out.Literal("<td colspan=\"");
      out.Number(rounds - 1);
      out.Literal("\" rowspan=\"2\" align=\"right\"><font size=\"1\">3° e 4° posto</font></td>\n");
    }
    entrantCell(cells.ThirdPlaceEntrantText(1));
    BracketCellView cell;
    cells.ThirdPlaceTexts(&cell);
    out.Literal("<td width=\"");
    out.Number(cellWidth);
    out.Literal("\" rowspan=\"2\"><font size=\"1\">");
    out.Text(cell.linkOpen);
    out.Text(cell.line1);
    out.Literal("<br>");
    out.Text(cell.line2);
    out.Text(cell.linkClose);
    out.Literal("</font></td>\n");
    out.Literal("</tr><tr>\n");
    entrantCell(cells.ThirdPlaceEntrantText(2));
    out.Literal("</tr>  <!-- END: 3' e 4' posto -->\n");
  }
  out.Literal("</tbody></table>\n");
}

// The knock-out bracket table of one draw sheet (as WriteKnockoutTable lays it out), its cell
// texts given through virtual hooks.
class CKnockoutHtmlTable {
 public:
  CKnockoutHtmlTable() = default;
  virtual ~CKnockoutHtmlTable() = default;
  CKnockoutHtmlTable(const CKnockoutHtmlTable&) = delete;
  CKnockoutHtmlTable& operator=(const CKnockoutHtmlTable&) = delete;

  // The text of the entrant cell of player slot `slot`; false when the sheet has no such slot (no
  // cell is written).
  virtual bool EntrantCellText(int slot, std::string* text) = 0;
  // The texts of the cell of match `index` of round `round` (0 the final); false when the round
  // has no such match (no cell is written).
  virtual bool MatchCellTexts(int round, int index, BracketCell* cell) = 0;
  // The texts of the two participants' cells (participant 1 or 2) of the third-place match.
  virtual std::string ThirdPlaceEntrantText(int participant) = 0;
  // The texts of the third-place match's cell.
  virtual void ThirdPlaceCellTexts(BracketCell* cell) = 0;

  // Appends the table of a sheet of `rounds` rounds whose first round holds `firstRoundMatches`
  // matches, every cell `cellWidth` wide, with the third-place rows when thirdPlace is set; each
  // text of the hooks up to its first NUL. The caller writes its "no data" line for a sheet
  // without rounds instead. Throws as CheckKnockoutTableSize.
  void WriteTable(std::string* out, int rounds, int firstRoundMatches, int cellWidth,
                  bool thirdPlace);
};

// "<style>...</style>", the style block that a page writes before a full-placement table.
std::string TreeTableStyle();

// The phase a page of team ties names in its title, live or static: the ties of the groups (1),
// of the knock-out (2) or of a Top X stage's upper phase (3); any other code "fase indefinita".
std::string TeamTiesPhaseName(int phase);

// The common part of the full-placement tables: the table's opening tag, the depth and the output.
class CHtmlTreeBackBone {
 public:
  CHtmlTreeBackBone() = default;
  // Empties the output.
  virtual void Clear();
  virtual ~CHtmlTreeBackBone() = default;
  // Builds the output.
  virtual void Render() = 0;
  CHtmlTreeBackBone(const CHtmlTreeBackBone&) = delete;
  CHtmlTreeBackBone& operator=(const CHtmlTreeBackBone&) = delete;

  // Stores d when 0 <= d <= kMaxHtmlTreeDepth; else false and the depth stays.
  bool SetDepth(int d);
  int GetDepth() const { return m_depth; }
  // 2^(D - c).
  int RowSpanOf(int c) const;
  // Unless the table tags are suppressed, the output becomes the opening tag and "\n".
  void Begin();
  // Unless the table tags are suppressed, appends "</table>\n".
  void End();
  // "\t\t<th colspan='n'>&nbsp;</th>\n" for n > 0, else empty.
  static std::string HeaderFiller(int n);
  // on: the rendering writes the table's own opening and closing tags (the default); off: only
  // rows, so that several renderings can share one table.
  void SetTableTags(bool on) { m_noTableTags = !on; }
  const std::string& GetOpeningTag() const { return m_openingTag; }
  const std::string& GetOutput() const { return m_output; }

 protected:
  std::string m_openingTag = "<table border='black'>";
  bool m_noTableTags = false;
  std::string m_output;
  int m_depth = 0;
};

// One tree of depth D: D + 1 columns and 2^D rows, column d holding cells of row span 2^d; an
// optional header row names the positions each column decides.
class CSimpleHtmlTree : public CHtmlTreeBackBone {
 public:
  CSimpleHtmlTree() = default;
  ~CSimpleHtmlTree() override = default;
  void Render() override;
  // The text of the cell at (x, y), offsets included: "x,y" here.
  virtual std::string CellText(int x, int y);

  // Offsets added to the cell coordinates.
  void SetOrigin(int x, int y) {
    m_xOffset = x;
    m_yOffset = y;
  }
  // Mirrored: the columns run from D down to 0 and the filler follows the cells.
  void SetMirrored(bool mirrored) { m_mirrored = mirrored; }
  // The position the header row starts from; -1 (the default): no header row.
  void SetFirstPosition(int position) { m_firstPosition = position; }
  // The colspan of the filler cell that each row starts (or, mirrored, ends) with; 0: none.
  void SetFillerColspan(int colspan) { m_fillerColspan = colspan; }
  // Attributes written into every cell after its row span.
  void SetCellAttributes(const std::string& attributes) { m_cellAttributes = attributes; }
  // Appends the header row to the output.
  void WriteHeaderRow();

 protected:
  std::string m_cellAttributes;
  int m_rowCounters[kMaxHtmlTreeDepth + 1] = {};
  bool m_mirrored = false;
  int m_xOffset = 0;
  int m_yOffset = 0;
  int m_firstPosition = -1;
  int m_fillerColspan = 0;
};

// The full-placement table of depth D: one block per branch of the placement tree, listed in
// pre-order (2, 0, 1, 0 for D = 3), each laid out by a CSimpleHtmlTree in one shared table. The
// first coordinate of a cell is its column in the whole table, the second its row in the owner's
// cell grid.
class CFullHtmlTree : public CHtmlTreeBackBone {
 public:
  // A CSimpleHtmlTree whose cell texts are its owner's.
  class CHtmlTreeWrapper : public CSimpleHtmlTree {
   public:
    explicit CHtmlTreeWrapper(CFullHtmlTree* owner) : m_owner(owner) {}
    std::string CellText(int x, int y) override { return m_owner->CellText(x, y); }

   private:
    CFullHtmlTree* m_owner;
  };

  CFullHtmlTree() = default;
  // Empties the output and the branch list; the first position goes back to 1.
  void Clear() override;
  ~CFullHtmlTree() override = default;
  void Render() override;
  // The text of the cell at (x, y): "X:x, Y:y" here; owners override it.
  virtual std::string CellText(int x, int y);

  // Turns the header rows on and sets the position of the first block.
  void SetFirstPosition(int position) {
    m_headerRows = true;
    m_firstPosition = position;
  }
  int GetFirstPosition() const { return m_firstPosition; }
  void SetHeaderRows(bool on) { m_headerRows = on; }
  // The blocks of the second half of the branches are mirrored.
  void SetMirrorSecondHalf(bool on) { m_mirrorSecondHalf = on; }
  // Each branch is followed by the one-cell block of its loser's position.
  void SetTwoRowsPerBranch(bool on) { m_twoRowsPerBranch = on; }
  // Appends n to the branch list, then the branches of 0, 1, ..., n - 1 in that order.
  void BuildBranches(int n);
  const std::vector<int>& GetBranches() const { return m_branches; }

 protected:
  bool m_mirrorSecondHalf = false;
  bool m_twoRowsPerBranch = true;
  std::vector<int> m_branches;
  bool m_headerRows = true;
  int m_firstPosition = 1;
};

}  // namespace qorn
