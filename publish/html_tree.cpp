#include "publish/html_tree.h"

#include <charconv>
#include <cstring>

#include "foundation/text_helpers.h"
#include "stream/stream_obj.h"

namespace qorn {

namespace {

[[noreturn]] void RefuseTable(const std::string& text) { throw CStreamException(text); }

// The pieces of the bracket table, as "%d" and "%s" would write them (a text up to its first NUL):
// a table of a large draw is tens of thousands of them.
void AppendNumber(std::string* out, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, static_cast<size_t>(end - digits));
}

void AppendText(std::string* out, const std::string& text) {
  out->append(text.c_str(), std::strlen(text.c_str()));
}

// A literal of this file (no NUL inside), its length known where it is compiled.
template <size_t N>
void AppendLiteral(std::string* out, const char (&text)[N]) {
  out->append(text, N - 1);
}

// "<td width=\"%d\"><font size=\"1\">%s</font></td>\n"
void AppendEntrantCell(std::string* out, int cellWidth, const std::string& text) {
  AppendLiteral(out, "<td width=\"");
  AppendNumber(out, cellWidth);
  AppendLiteral(out, "\"><font size=\"1\">");
  AppendText(out, text);
  AppendLiteral(out, "</font></td>\n");
}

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

void CKnockoutHtmlTable::WriteMatchCell(std::string* out, BracketCell* scratch, int rowSpan,
                                        int cellWidth, int round, int index) {
  scratch->Reset();
  if (!MatchCellTexts(round, index, scratch)) return;
  const BracketCell& cell = *scratch;
  AppendLiteral(out, "<td rowspan=\"");
  AppendNumber(out, rowSpan);
  AppendLiteral(out, "\" width=\"");
  AppendNumber(out, cellWidth);
  AppendLiteral(out, "\"><font ");
  AppendText(out, cell.fontAttribute);
  AppendLiteral(out, "size=\"1\">");
  AppendText(out, cell.line1);
  AppendLiteral(out, "<br>");
  AppendText(out, cell.linkOpen);
  AppendText(out, cell.line2);
  AppendText(out, cell.linkClose);
  AppendLiteral(out, "</font></td>\n");
}

void CKnockoutHtmlTable::WriteTable(std::string* out, int rounds, int firstRoundMatches,
                                    int cellWidth, bool thirdPlace) {
  if (rounds < 1 || rounds > kMaxKnockoutTableRounds)
    RefuseTable(StringFormat("bracket table with %d rounds", rounds));
  if (firstRoundMatches < 0)
    RefuseTable(StringFormat("bracket table with %d matches", firstRoundMatches));
  // A binary counter and a cell counter per column: the row r (from 1) holds the cells of the
  // columns 0 .. t, t being the number of trailing zero bits of r - 1 (every column in row 1).
  std::vector<int> digit(rounds + 1, 1);
  std::vector<int> pos(rounds + 1, 0);
  std::vector<int> old(rounds + 1, 0);
  AppendLiteral(out, "<table border=\"1\">\n");
  AppendLiteral(out, "<tbody>\n");
  const int rows = 2 * firstRoundMatches;
  std::string text;
  BracketCell cell;
  for (int r = 1; r <= rows; ++r) {
    AppendLiteral(out, "<tr>  <!-- START: ");
    AppendNumber(out, r);
    AppendLiteral(out, " -->\n");
    old = pos;
    for (int c = 0; c <= rounds; ++c) {
      ++pos[c];
      ++digit[c];
      if (digit[c] < 2) break;
      digit[c] = 0;
    }
    for (int c = 0; c <= rounds; ++c) {
      if (c == 0) {
        text.clear();
        if (EntrantCellText(old[0], &text)) AppendEntrantCell(out, cellWidth, text);
      } else {
        WriteMatchCell(out, &cell, 1 << c, cellWidth, rounds - c, old[c]);
      }
      if (digit[c] != 0) break;
    }
    AppendLiteral(out, "</tr>  <!-- END: ");
    AppendNumber(out, r);
    AppendLiteral(out, " -->\n");
  }
  if (thirdPlace) {
    AppendLiteral(out, "<tr>  <!-- START: 3' e 4' posto -->\n");
    if (rounds - 1 < 2)
      AppendLiteral(
          out, "<td rowspan=\"2\" align=\"right\"><font size=\"1\">3° e 4° posto</font></td>\n");
    else
      *out += StringFormat(
          "<td colspan=\"%d\" rowspan=\"2\" align=\"right\"><font size=\"1\">%s</font></td>\n",
          rounds - 1, "3° e 4° posto");
    AppendEntrantCell(out, cellWidth, ThirdPlaceEntrantText(1));
    cell.Reset();
    ThirdPlaceCellTexts(&cell);
    *out += StringFormat(
        "<td width=\"%d\" rowspan=\"2\"><font size=\"1\">%s%s<br>%s%s</font></td>\n", cellWidth,
        cell.linkOpen.c_str(), cell.line1.c_str(), cell.line2.c_str(), cell.linkClose.c_str());
    AppendLiteral(out, "</tr><tr>\n");
    AppendEntrantCell(out, cellWidth, ThirdPlaceEntrantText(2));
    AppendLiteral(out, "</tr>  <!-- END: 3' e 4' posto -->\n");
  }
  AppendLiteral(out, "</tbody></table>\n");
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

int CHtmlTreeBackBone::RowSpanOf(int c) const {
  const int shift = m_depth - c;
  return shift >= 0 && shift <= kMaxHtmlTreeDepth ? 1 << shift : 0;
}

void CHtmlTreeBackBone::Begin() {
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
  CHtmlTreeBackBone::Clear();
  m_branches.clear();
  m_firstPosition = 1;
}

std::string CFullHtmlTree::CellText(int x, int y) { return StringFormat("X:%d, Y:%d", x, y); }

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

}  // namespace qorn
