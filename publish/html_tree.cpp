/*
 * Builds HTML bracket tables as strings, by two separate routes. For a knock-out sheet, WriteTable
 * connects two small adapters to the WriteKnockoutTable template: one appends to the caller's
 * string, the other turns the hooks' strings into views. For a full-placement draw,
 * CFullHtmlTree::Render lists the branches, renders each block with a fresh CHtmlTreeWrapper and
 * gathers the rows between its own table tags. Depth and switches have to be set before Render,
 * which reads them as they stand.
 */
#include "publish/html_tree.h"

#include <charconv>
#include <cstring>

#include "foundation/text_helpers.h"
#include "stream/stream_obj.h"

namespace qorn {

namespace {

[[noreturn]] void RefuseTable(const std::string& text) { throw CStreamException(text); }

// A bracket table appended to a string.
class StringTableOutput {
 public:
  explicit StringTableOutput(std::string* out) : m_out(out) {}
  template <size_t N>
  void Literal(const char (&text)[N]) {
    // N counts the literal's closing NUL, so one character less is appended.
    m_out->append(text, N - 1);
  }
  void Text(std::string_view text) { m_out->append(text); }
  void Number(int value) {
    char digits[16];
    // to_chars writes no terminator, so the length comes from the returned end pointer.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_out->append(digits, static_cast<size_t>(end - digits));
  }

 private:
  std::string* m_out;
};

// A text up to its first NUL, as "%s" takes it.
std::string_view UpToNul(const std::string& text) { return std::string_view(text.c_str()); }

// The cell texts of a table from its hooks.
class HookCells {
 public:
  explicit HookCells(CKnockoutHtmlTable* table) : m_table(table) {}
  bool EntrantText(int slot, std::string_view* text) {
    // Emptied first, so that a hook which leaves the text alone gives an empty cell and not the
    // previous entrant.
    m_text.clear();
    if (!m_table->EntrantCellText(slot, &m_text)) return false;
    *text = UpToNul(m_text);
    return true;
  }
  bool MatchTexts(int round, int index, BracketCellView* cell) {
    m_cell.Reset();
    if (!m_table->MatchCellTexts(round, index, &m_cell)) return false;
    View(cell);
    return true;
  }
  std::string_view ThirdPlaceEntrantText(int participant) {
    // Kept in the member because a view of the returned temporary would dangle after this call.
    m_text = m_table->ThirdPlaceEntrantText(participant);
    return UpToNul(m_text);
  }
  void ThirdPlaceTexts(BracketCellView* cell) {
    m_cell.Reset();
    m_table->ThirdPlaceCellTexts(&m_cell);
    View(cell);
  }

 private:
  // The loser line and link number are left out, as the table writes neither. The views point into
  // m_cell and go stale at the next Reset.
  void View(BracketCellView* cell) const {
    cell->fontAttribute = UpToNul(m_cell.fontAttribute);
    cell->line1 = UpToNul(m_cell.line1);
    cell->linkOpen = UpToNul(m_cell.linkOpen);
    cell->line2 = UpToNul(m_cell.line2);
    cell->linkClose = UpToNul(m_cell.linkClose);
  }

  CKnockoutHtmlTable* m_table;
  std::string m_text;
  // One cell filled after another, its strings keeping their room.
  BracketCell m_cell;
};

}  // namespace

void BracketCell::Reset() {
  line1 = "&lt; X &gt;";
  fontAttribute.clear();
  loserLine = "&lt; X &gt;";
  linkOpen.clear();
  line2.clear();
  linkClose.clear();
  linkNumber = -1;
}

// The upper limit protects the template's per-column arrays, which are indexed from 0 to rounds.
// Zero matches is accepted and gives no match rows.
void CheckKnockoutTableSize(int rounds, int firstRoundMatches) {
  if (rounds < 1 || rounds > kMaxKnockoutTableRounds)
    RefuseTable(StringFormat("bracket table with %d rounds", rounds));
  if (firstRoundMatches < 0)
    RefuseTable(StringFormat("bracket table with %d matches", firstRoundMatches));
}

// The size is checked before the first append, so a refused size leaves out unchanged.
void CKnockoutHtmlTable::WriteTable(std::string* out, int rounds, int firstRoundMatches,
                                    int cellWidth, bool thirdPlace) {
  StringTableOutput output(out);
  HookCells cells(this);
  WriteKnockoutTable(output, cells, rounds, firstRoundMatches, cellWidth, thirdPlace);
}

std::string TreeTableStyle() {
  return "<style>\ntable, th {\n\tborder: 0px solid black;\n\ttable-layout: fixed\n}\n</style>";
}

void CHtmlTreeBackBone::Clear() { m_output.clear(); }

bool CHtmlTreeBackBone::SetDepth(int d) {
  if (d < 0 || d > kMaxHtmlTreeDepth) return false;
  m_depth = d;
  return true;
}

// Depth 3 gives 8, 4, 2, 1 for columns 0 to 3; a column past the depth gives 0 instead of a
// negative shift.
int CHtmlTreeBackBone::RowSpanOf(int c) const {
  const int shift = m_depth - c;
  return shift >= 0 && shift <= kMaxHtmlTreeDepth ? 1 << shift : 0;
}

void CHtmlTreeBackBone::Begin() {
  // Assigns, so a repeated Render starts afresh; without table tags the rows add up until Clear.
  if (!m_noTableTags) m_output = m_openingTag + "\n";
}

void CHtmlTreeBackBone::End() {
  if (!m_noTableTags) m_output += "</table>\n";
}

std::string CHtmlTreeBackBone::HeaderFiller(int n) {
  if (n <= 0) return std::string();
  return StringFormat("\t\t<th colspan='%d'>&nbsp;</th>\n", n);
}

std::string CSimpleHtmlTree::CellText(int x, int y) { return StringFormat("%d,%d", x, y); }

void CSimpleHtmlTree::WriteHeaderRow() {
  m_output += "\t<tr>\n";
  if (!m_mirrored) m_output += HeaderFiller(m_fillerColspan);
  for (int c = 0; c <= m_depth; ++c) {
    // Here the span counts the positions still open, not table rows: depth 2 from position 5 reads
    // Pos 5-8, Pos 5-6, Pos 5, and the reverse when mirrored.
    const int span = RowSpanOf(m_mirrored ? m_depth - c : c);
    const std::string text =
        span == 1 ? StringFormat("Pos %d", m_firstPosition)
                  : StringFormat("Pos %d-%d", m_firstPosition, m_firstPosition + span - 1);
    m_output += "\t\t<th>" + text + "</th>\n";
  }
  if (m_mirrored) m_output += HeaderFiller(m_fillerColspan);
  m_output += "\t</tr>\n";
}

void CSimpleHtmlTree::Render() {
  // Each counter holds the first row its column has free; values left from an earlier Render would
  // suppress cells.
  for (int& counter : m_rowCounters) counter = 0;
  Begin();
  if (m_firstPosition >= 0) WriteHeaderRow();
  std::string attributes = m_cellAttributes;
  if (m_mirrored) attributes += " align='right'";
  const int rows = 1 << m_depth;
  for (int e = 0; e < rows; ++e) {
    m_output += "\t<tr>\n";
    if (!m_mirrored) m_output += HeaderFiller(m_fillerColspan);
    for (int i = 0; i <= m_depth; ++i) {
      const int d = m_mirrored ? m_depth - i : i;
      // A cell begun in an earlier row still covers this one. With depth 2, rows 0 to 3 write
      // columns 0-2, 0, 0-1 and 0.
      if (e < m_rowCounters[d]) continue;
      const std::string text = CellText(d + m_xOffset, m_yOffset + (e >> d));
      m_rowCounters[d] += 1 << d;
      m_output += StringFormat("\t\t<td rowspan='%d' %s>", 1 << d, attributes.c_str());
      m_output += text;
      m_output += "</td>\n";
    }
    if (m_mirrored) m_output += HeaderFiller(m_fillerColspan);
    m_output += "\t</tr>\n";
  }
  End();
}

void CFullHtmlTree::Clear() {
  // Depth and the mirror, two-row and header switches survive.
  CHtmlTreeBackBone::Clear();
  m_branches.clear();
  m_firstPosition = 1;
}

std::string CFullHtmlTree::CellText(int x, int y) { return StringFormat("X:%d, Y:%d", x, y); }

// For n >= 0 this adds 2^n entries: n = 3 gives 3, 0, 1, 0, 2, 0, 1, 0.
void CFullHtmlTree::BuildBranches(int n) {
  m_branches.push_back(n);
  for (int k = 0; k < n; ++k) BuildBranches(k);
}

void CFullHtmlTree::Render() {
  m_branches.clear();
  BuildBranches(m_depth - 1);
  Begin();
  const int count = static_cast<int>(m_branches.size());
  for (int b = 0; b < count; ++b) {
    const int v = m_branches[b];
    // The block has v + 2 columns, so a fillers complete the D + 1 of the whole table: D = 3, v =
    // 0 puts two fillers beside columns 2 and 3.
    const int a = m_depth - v - 1;
    for (int h = 0; h < (m_twoRowsPerBranch ? 2 : 1); ++h) {
      CHtmlTreeWrapper wrapper(this);
      wrapper.SetDepth(h == 0 ? v + 1 : 0);
      if (h == 0)
        wrapper.SetOrigin(a, 2 * b);
      else
        wrapper.SetOrigin(m_depth, 2 * b + 1);
      wrapper.SetFillerColspan(h == 0 ? a : m_depth);
      wrapper.SetTableTags(false);
      wrapper.SetMirrored(m_mirrorSecondHalf && 2 * b >= count);
      // A branch accounts for two positions: starting from 1, branch b = 2 is headed from 5 and
      // its one-cell block is 6.
      if (m_headerRows) wrapper.SetFirstPosition(m_firstPosition + 2 * b + h);
      wrapper.Render();
      m_output += StringFormat("\t<!-- branch #%d -->\n", b + 1);
      m_output += "\t<tr>\n";
      m_output += HeaderFiller(m_depth + 2);
      m_output += "\t</tr>\n";
      m_output += wrapper.GetOutput();
    }
  }
  End();
}

std::string TeamTiesPhaseName(int phase) {
  // The codes match PhaseCode of the live phase pages.
  switch (phase) {
    case 1:
      return "dettagli gironi";
    case 2:
      return "dettagli eliminatoria";
    case 3:
      return "dettagli fase alta top x";
    default:
      return "fase indefinita";
  }
}

}  // namespace qorn
