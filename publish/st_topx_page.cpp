/*
 * Writes the body of a Top X page from one competition's round set. Top 4, Top 8 and Top 12 go
 * through WriteRound(), while a Top AB becomes a single HTML table. For that table BuildGrid()
 * first turns each match of a column into two texts, a main one and a loser one, and CellText()
 * then serves them to Render(). The row offset chooses the upper or lower half of the grid, so it
 * is set before each render.
 */
#include "publish/st_topx_page.h"

#include "foundation/text_helpers.h"
#include "stream/stream_obj.h"

namespace qorn {

bool CSTHTMLTopXPage::SetCompetition(CStreamGara* competition) {
  return FindRoundSet(competition, 1);
}

bool CSTHTMLTopXPage::HasSecondHalf() const {
  if (m_topKind == kStreamTopAB) return (m_flags & 1) == 0;
  return true;
}

std::string CSTHTMLTopXPage::PhaseName() const {
  if (m_topKind == kStreamTopAB) return "Top AB, parte alta";
  return StringFormat("Top %d, parte alta", m_topKind);
}

// Throws for a child that is missing or is no round, so callers use the result unchecked. The
// reference leads into the tree itself, which must not change while pointers to its matches are
// held.
const CFlowMatchList& CSTHTMLTopXPage::ColumnMatches(int c) const {
  CStreamObj* child = m_roundSet->GetChildAt(c);
  if (child == nullptr || child->GetTypeId() != kStreamTypeRound)
    throw CStreamException("malformed rebuilt tree");
  return static_cast<CStreamRound*>(child)->m_matches;
}

// Each half has b = 2^n rows, cut in column c into blocks of w rows: even blocks take the main
// text, odd blocks the loser text of the same matches. With n = 3, column 1 has w = 2: rows 0-1
// show matches 0 and 1, rows 2-3 their losers, rows 4-7 the same for matches 2 and 3.
void CSTHTMLTopXPage::BuildGrid(int n) {
  const int b = 1 << n;
  m_grid.assign(static_cast<size_t>(n), std::vector<std::string>());
  for (int c = 0; c < n; ++c) {
    std::vector<std::string>& column = m_grid[static_cast<size_t>(c)];
    column.reserve(static_cast<size_t>(2 * b));
    // Placeholders cover both halves; without a second half the rows from b on keep them, and
    // WriteBody() skips the render that would start there.
    for (int k = 0; k < 2 * b; ++k) column.push_back(StringFormat("&nbsp;X%d:Y%d", c, k));
  }
  const int halves = HasSecondHalf() ? 2 : 1;
  for (int c = 0; c < n; ++c) {
    const std::vector<CFlowMatch>& matches = ColumnMatches(c).m_matches;
    const int count = static_cast<int>(matches.size());
    const int w = std::max(1, b >> (c + 1));
    std::vector<std::string>& column = m_grid[static_cast<size_t>(c)];
    for (int h = 0; h < halves; ++h) {
      for (int j = 0; j < b; ++j) {
        const int q = j / w;
        const int r = j % w;
        // Halving q leads both blocks of a pair to the same match. For n = 3, c = 1, h = 1, j = 7:
        // q = 3, r = 1, a = 1 + 2 + 4 = 7, the last of the 8 matches needed.
        const int a = r + (q / 2) * w + h * b / 2;
        if (a >= count) throw CStreamException("index out of bounds");
        SetCurrentMatch(&matches[static_cast<size_t>(a)]);
        BracketCell cell;
        cell.line1 = "&lt; X &gt;";
        cell.loserLine = "&lt; X &gt;";
        FillBracketCell(&cell);
        const int index = h * b + j;
        if (index >= static_cast<int>(column.size())) throw CStreamException("abmtx out of bounds");
        if (q % 2 == 1) {
          column[static_cast<size_t>(index)] = "&nbsp;" + cell.loserLine;
        } else if (!cell.line2.empty()) {
          column[static_cast<size_t>(index)] =
              "&nbsp;" + cell.line1 + "<br>&nbsp;" + cell.linkOpen + cell.line2 + cell.linkClose;
        } else {
          column[static_cast<size_t>(index)] = "&nbsp;" + cell.line1;
        }
        SetCurrentMatch(nullptr);
      }
    }
  }
}

// Two rows share a first-round match: r = 5 is side 1 of match 2. The match is still current on
// return, and CellText() clears it.
std::string CSTHTMLTopXPage::EntrantText(int r) {
  const std::vector<CFlowMatch>& first = ColumnMatches(0).m_matches;
  const int index = r / 2;
  if (index < 0 || index >= static_cast<int>(first.size()))
    return StringFormat("ys err: x=%d, ys=%d, yh=%d", 0, index, static_cast<int>(first.size()));
  const CFlowMatch& match = first[static_cast<size_t>(index)];
  SetCurrentMatch(&match);
  std::string text = "&nbsp;";
  if (match.GetStatus() <= 0) {
    text += "-";
  } else {
    const uint16_t id = match.m_sideId[r % 2];
    text += IsValidFlowId(id) ? NameWithClubs(id) : "&lt; X &gt;";
  }
  return text;
}

std::string CSTHTMLTopXPage::GridText(int c, int r) const {
  if (c < 0 || c >= static_cast<int>(m_grid.size())) return "?x: " + StringFormat("(%d,%d)", c, r);
  const std::vector<std::string>& column = m_grid[static_cast<size_t>(c)];
  if (r < 0 || r >= static_cast<int>(column.size())) return "?y: " + StringFormat("(%d,%d)", c, r);
  return column[static_cast<size_t>(r)];
}

std::string CSTHTMLTopXPage::CellText(int x, int y) {
  const int r = y + m_gridRowOffset;
  std::string text;
  if (x == 0)
    text = EntrantText(r);
  else if (x >= 1 && x <= static_cast<int>(m_grid.size()))
    text = GridText(x - 1, r);
  else
    text = StringFormat("&nbsp;xs err: x=%d, y=%d, tofs=%d", x, y, m_gridRowOffset);
  SetCurrentMatch(nullptr);
  return text;
}

int CSTHTMLTopXPage::WriteBody() {
  if (m_roundSet == nullptr) return NoDataYet();
  const int n = static_cast<int>(m_roundSet->GetChildren().size());
  if (m_topKind == 4 || m_topKind == 8) {
    if (n != 1) throw CStreamException("top 4/8 with more than one final round");
    CStreamObj* child = m_roundSet->GetChildAt(0);
    if (child == nullptr || child->GetTypeId() != kStreamTypeRound)
      throw CStreamException("malformed rebuilt tree");
    WriteRound(0, static_cast<CStreamRound*>(child), true);
    return 1;
  }
  if (m_topKind == 12) {
    if (n != 4) throw CStreamException("top 12 without four stage rounds");
    // The first two rounds are written as round robins, the last two as stages. A child that is no
    // round is passed over here, where Top 4 and Top 8 throw.
    for (int i = 0; i < n; ++i) {
      CStreamObj* child = m_roundSet->GetChildAt(i);
      if (child != nullptr && child->GetTypeId() == kStreamTypeRound)
        WriteRound(i, static_cast<CStreamRound*>(child), i < 2);
    }
    return 1;
  }
  if (m_topKind != kStreamTopAB) throw CStreamException("unknown topx type");
  // Checked before the grid is sized: 12 columns already mean 8,192 texts in each.
  if (n < 1 || n > kMaxSiteTopABColumns)
    throw CStreamException(StringFormat("invalid topab column count: %d", n));
  if (m_mode == kModeFinalRanking) {
    CStreamObj* last = m_roundSet->GetChildAt(n - 1);
    if (last != nullptr && last->GetTypeId() == kStreamTypeRound)
      WriteRound(n - 1, static_cast<CStreamRound*>(last), false);
    return 1;
  }
  WriteParts(TreeTableStyle(), "\n");
  BuildGrid(n);
  m_gridRowOffset = 0;
  // The table tag is written once by hand and closed at the end, so both renders share one table.
  SetTableTags(false);
  WriteParts("\t", GetOpeningTag(), "\n");
  SetDepth(n);
  SetMirrorSecondHalf(false);
  SetTwoRowsPerBranch(true);
  SetHeaderRows(true);
  Render();
  WriteParts(GetOutput(), "\n");
  Clear();
  if (HasSecondHalf()) {
    // For n = 3 the lower half starts at grid row 8 and its places at 9.
    m_gridRowOffset = 1 << n;
    SetDepth(n);
    SetMirrorSecondHalf(false);
    SetTwoRowsPerBranch(true);
    SetFirstPosition((1 << n) + 1);
    Render();
    WriteParts(GetOutput(), "\n");
    Clear();
  }
  Write("\t</table>\n");
  m_grid.clear();
  m_gridRowOffset = 0;
  return 1;
}

}  // namespace qorn
