/*
 * Turns a competition's group rounds and knock-out trees into HTML tables. Each page is first
 * given a competition, looks up its node in the tournament and keeps a pointer to it; WriteBody
 * then renders that node or reports that there is no data. While the tables are written, matches
 * are offered to the detail page, whose answer decides whether a score becomes a link, so
 * rendering also fills that page. Names come from the shared, already escaped texts, and other
 * texts are made ready for the page before a cursor appends them to m_out.
 */
#include "publish/st_phase_pages.h"

#include <algorithm>

#include "foundation/text_helpers.h"
#include "stream/stream_obj.h"

namespace qorn {

// ---- groups ----

CSTHTMLGironiPage::CSTHTMLGironiPage() { m_detailPage = std::make_unique<CSTHTMLTeamMatches>(); }

// Competition and detail page are set before the search, so they change even when it fails. A
// false result leaves m_roundSet null, which WriteBody answers with NoDataYet. The first round set
// of the wanted kind wins, and the pointer leads into the tree, which must outlive the page's
// writing.
bool CSTHTMLGironiPage::FindRoundSet(CStreamGara* competition, int topX) {
  m_competition = competition;
  m_roundSet = nullptr;
  if (m_detailPage != nullptr) m_detailPage->SetCompetition(competition);
  CStreamTorneo* tournament = competition != nullptr ? competition->FindTournament() : nullptr;
  if (tournament == nullptr) return false;
  for (CStreamObj* child : tournament->GetChildren()) {
    if (child == nullptr || child->GetTypeId() != kStreamTypeRoundSet) continue;
    auto* set = static_cast<CStreamRoundSet*>(child);
    if (set->m_kind == topX) {
      m_roundSet = set;
      return true;
    }
  }
  return false;
}

// Kind 0 marks the round set of the groups; WriteBody derives its rr flag from the same value.
bool CSTHTMLGironiPage::SetCompetition(CStreamGara* competition) {
  return FindRoundSet(competition, 0);
}

int CSTHTMLGironiPage::WriteBody() {
  if (m_roundSet == nullptr) return NoDataYet();
  const bool rr = m_roundSet->m_kind == 0;
  int i = 0;
  for (CStreamObj* child : m_roundSet->GetChildren()) {
    if (child != nullptr && child->GetTypeId() == kStreamTypeRound)
      WriteRound(i, static_cast<CStreamRound*>(child), rr);
    // Counts skipped children too, so a caption follows the position in the set: a round, a null
    // and a round give groups 1 and 3. Outside the groups the position chooses the caption, 2 for
    // the semifinals and 3 for the finals.
    ++i;
  }
  return 1;
}

void CSTHTMLGironiPage::WriteRound(int index, CStreamRound* round, bool rr) {
  std::string caption;
  if (rr) {
    caption = "Incontri girone " + std::to_string(index + 1);
  } else if (index == 2) {
    caption = "Semifinali incrociate";
  } else if (index == 3) {
    caption = "Finali incrociate";
  } else {
    caption = "??? Girone sconosciuto ???";
  }
  if (WriteMatchTable(round->m_matches, caption, rr) != 1) return;
  const std::vector<CFlowRankRow>& rows = round->m_rank.m_rows;
  // Without ranking rows only the match table is written, and the closing rule below is left out
  // as well.
  if (rows.empty()) return;
  if (rr) {
    Write("<table border='black' width='100%'><tr bgcolor='silver'>\n");
    WriteParts("\t<td colspan='2' align='center'>Classifica girone ", index + 1, "</td>\n");
    WriteParts("\t<td width='30' align='center'>PTS</td>\n",
               "\t<td width='30' align='center'>G</td>\n",
               "\t<td width='30' align='center'>V</td>\n",
               "\t<td width='30' align='center'>P</td>\n", "</tr>\n");
    int position = 1;
    for (const CFlowRankRow& row : rows) WriteStandingsRow(position++, row);
  } else {
    Write("<table border='black' width='100%'>\n\t<tr bgcolor='silver'>\n");
    Write("\t\t<td colspan='2' align='center'>Classifica finale</td>\n");
    Write("\t</tr>\n");
    int k = 0;
    for (const CFlowRankRow& row : rows) {
      Write("\t<tr>\n");
      WriteParts("\t\t<td width='20' align='center'>", k + 1, "</td>\n",
                 "\t\t<td width='340'>&nbsp;");
      WriteName(row.m_id, "");
      WriteParts("</td></tr>\n");
      ++k;
    }
  }
  // Closes the table that either branch above has opened.
  WriteParts("</table><br>\n", "<hr>\n", "<br>\n");
}

void CSTHTMLGironiPage::WriteStandingsRow(int position, const CFlowRankRow& row) {
  CPageCursor out(m_out);
  out.Literal("<tr>\n");
  out.Literal("\t<td width='20' align='center'>");
  // The mark replaces the number but still uses up its position: if the third row is not
  // qualified, the fourth still shows 4.
  if (row.m_notQualified)
    out.Literal("R");
  else
    out.Number(position);
  out.Literal("</td>\n");
  out.Literal("\t<td width='340'>&nbsp;");
  out.Append(NameText(row.m_id, ""));
  out.Literal("</td>\n");
  // The order must match the PTS, G, V, P headings in WriteRound. Matches played are not read from
  // the row but summed: 3 won and 1 lost give 4.
  for (int value : {static_cast<int>(row.m_points), static_cast<int>(row.m_won + row.m_lost),
                    static_cast<int>(row.m_won), static_cast<int>(row.m_lost)}) {
    out.Literal("\t<td width='30' align='center'>");
    out.Number(value);
    out.Literal("</td>\n");
  }
  out.Literal("</tr>\n");
}

int CSTHTMLGironiPage::WriteMatchTable(const CFlowMatchList& list, const std::string& caption,
                                       bool rr) {
  WriteParts("<table border='black' width='100%'>\n", "\t<tr bgcolor='silver'>\n");
  // The position column exists only when rr is false, so the caption then spans three columns
  // instead of two; score and detail take the other two.
  WriteParts("\t\t<td colspan='", rr ? 2 : 3, "' align='center'>", Escaped{caption.c_str()},
             "</td>\n", "\t\t<td colspan='2' align='center'>");
  if (list.CountScheduled() > 0)
    WriteParts("Orari / Risultati");
  else
    WriteParts("Risultati");
  WriteParts("</td>\n", "\t</tr>\n");
  int counter = 1;
  CFlowText result;
  CFlowText detail;
  std::string text;  // a text of the rarer rows, as the page takes it
  for (const CFlowMatch& match : list.m_matches) {
    if (!match.m_units.empty()) {
      SetCurrentMatch(&match);
      // The buffers are reused from row to row, so each is emptied before the next match writes
      // into it.
      result.Clear();
      match.PutScoreText(&result);
      // The detail of a schedule or a team tie is made as a string, that of a single match in
      // place.
      detail.Clear();
      std::string longDetail;
      const bool shortDetail = match.PutShortDetailText(&detail);
      if (!shortDetail) longDetail = match.GetDetailText();
      // Offering the match is also what puts it on the detail page. A negative answer means no
      // link for this row; 0 or above is the number the link is made from.
      const int n = m_detailPage != nullptr ? m_detailPage->AddMatch(match) : -1;
      // MatchLinkOpen and MatchLinkClose are empty without a link.
      const bool red = n < 0 && match.GetLiveWinner() == 2;
      // The cursor lives for one row, so none is open when Write appends the end of the table to
      // m_out.
      CPageCursor out(m_out);
      out.Literal("\t<tr>\n");
      if (!rr) {
        out.Literal("<td width='80' align='center'>");
        out.Number(counter);
        out.Literal("&#186;/");
        out.Number(counter + 1);
        out.Literal("&#186; pos.</td>");
      }
      out.Literal("\t\t<td width='310'>&nbsp;");
      // NameText returns the fallback unchanged, so it has to be given already escaped.
      out.Append(NameText(match.m_sideId[0], "&lt;?&gt;"));
      out.Literal("</td>\n");
      out.Literal("\t\t<td width='310'>&nbsp;");
      out.Append(NameText(match.m_sideId[1], "&lt;?&gt;"));
      out.Literal("</td>\n");
      out.Literal("\t\t<td width='30' align='center'>");
      if (n >= 0) {
        text = PageReadyText(MatchLinkOpen(n).c_str());
        out.Append(text);
      }
      out.Append(result.View());
      if (n >= 0) out.Literal("</a>");
      out.Literal("</td>\n");
      out.Literal("\t\t<td width='220'>");
      // One flag opens the font here and closes it after the detail, together with the "(P)" mark.
      // A row with a link is not coloured, as the flag requires a negative n.
      if (red) out.Literal("<font color='red'>");
      out.Literal("&nbsp;");
      if (shortDetail) {
        out.Append(detail.View());
      } else {
        text = PageEscapedText(longDetail.c_str());
        out.Append(text);
      }
      if (red) out.Literal(" (P)</font>");
      out.Literal("</td>\n");
      out.Literal("\n");
      out.Literal("\t</tr>\n");
    }
    // Advances for matches without units as well, so later rows keep their places: the matches
    // stand for positions 1/2, 3/4 and 5/6 even if the second has no row.
    counter += 2;
  }
  // Leaves no pointer to a match of the list behind once the table is done.
  SetCurrentMatch(nullptr);
  Write("</table><br>\n");
  return 1;
}

// ---- knock-out ----

class CSTHTMLTreePage::SheetOutput {
 public:
  // The shared table writer sees only this small interface, while the cursor appends straight to
  // the page's own m_out.
  explicit SheetOutput(CSTHTMLTreePage* page) : m_cursor(page->m_out) {}
  template <size_t N>
  [[gnu::always_inline]] void Literal(const char (&text)[N]) {
    m_cursor.Literal(text);
  }
  // The cells give their texts as the page text takes them.
  [[gnu::always_inline]] void Text(std::string_view text) { m_cursor.Append(text); }
  [[gnu::always_inline]] void Number(int value) { m_cursor.Number(value); }

 private:
  CPageCursor m_cursor;
};

// The texts of a cell as FillBracketCell makes them, as the page text takes them: the names from
// the site's names, the scores made in place.
class CSTHTMLTreePage::SheetCells {
 public:
  // Keeps references to the levels and names, so both must outlive the object. The levels must not
  // be empty, because EntrantText reads the first one; WriteSheet returns earlier in that case. A
  // null thirdPlace is allowed as long as the two third-place methods are not called.
  SheetCells(CSTHTMLTreePage* page, const std::vector<CFlowMatchList>& levels,
             const CFlowMatch* thirdPlace)
      : m_page(page), m_names(page->Names()), m_levels(levels), m_thirdPlace(thirdPlace) {}

  // Slots count from 0 down the first round, two to a match: slot 5 is side 1 of match 2. False
  // means that the first round has no such match. A status of 0 or below gives a dash, an invalid
  // id the X text.
  bool EntrantText(int slot, std::string_view* text) {
    const std::vector<CFlowMatch>& first = m_levels.front().m_matches;
    const size_t k = static_cast<size_t>(slot / 2);
    if (k >= first.size()) return false;
    const CFlowMatch& m = first[k];
    if (m.m_status <= 0) {
      *text = "-";
    } else {
      const uint16_t id = m.m_sideId[slot % 2];
      *text = IsValidFlowId(id) ? m_names.PageWithClubs(id) : "&lt; X &gt;";
    }
    return true;
  }
  // Rounds count back from the final while levels count forward: with three levels, round 2 is
  // level 0. The round must be below the number of levels, since only the index is checked. On
  // false the cell is left as the caller preset it.
  bool MatchTexts(int round, int index, BracketCellView* cell) {
    // Round 0 is the final, the last level.
    const size_t level = m_levels.size() - 1 - static_cast<size_t>(round);
    const std::vector<CFlowMatch>& matches = m_levels[level].m_matches;
    if (index < 0 || static_cast<size_t>(index) >= matches.size()) return false;
    Fill(matches[static_cast<size_t>(index)], cell);
    return true;
  }
  // Participants are numbered 1 and 2, the sides 0 and 1.
  std::string_view ThirdPlaceEntrantText(int participant) {
    const uint16_t id = m_thirdPlace->m_sideId[participant - 1];
    return IsValidFlowId(id) ? m_names.PageWithClubs(id) : "-";
  }
  void ThirdPlaceTexts(BracketCellView* cell) { Fill(*m_thirdPlace, cell); }

 private:
  // FillBracketCell's texts of m (the loser's line is not in the table).
  void Fill(const CFlowMatch& m, BracketCellView* cell) {
    // Stays negative unless a branch below offers the match to the detail page, so dashes and
    // schedules carry no link.
    int linkNumber = -1;
    // Tested before the schedule and the status, so outcome 2 on both sides shows the X text
    // whatever else the match holds.
    if (m.m_outcome[0] == 2 && m.m_outcome[1] == 2) {
      cell->line1 = "&lt; X &gt;";
      cell->line2 = "-";
    } else if (m.m_scheduled != 0) {
      // The text is kept in a member because the cell refers to it after this method has returned.
      m_text1 = PageReadyText(HtmlEscape(m.GetScheduleText()).c_str());
      cell->line1 = m_text1;
      cell->fontAttribute = m.GetStatus() == 1 ? "color=\"#707070\" " : "color=\"#a1a1a1\" ";
    } else {
      const int s = m.GetStatus();
      if (s == 1) {
        // A match of status 1 shows its running score marked "(P)" with the detail below it;
        // without live points it shows only a dash.
        if (m.HasLivePoints()) {
          m_line1.Clear();
          m.PutScoreText(&m_line1);
          m_line1.Put(" (P)");
          cell->line1 = m_line1.View();
          m_line2.Clear();
          // When the short form is not available, the detail is made as a string and has to be
          // escaped and given page line ends first.
          if (m.PutShortDetailText(&m_line2)) {
            cell->line2 = m_line2.View();
          } else {
            m_text2 = PageReadyText(HtmlEscape(m.GetDetailText()).c_str());
            cell->line2 = m_text2;
          }
          if (m_page->m_detailPage != nullptr) linkNumber = m_page->m_detailPage->AddMatch(m);
        } else {
          cell->line1 = "-";
        }
      } else if (s > 1) {
        const uint16_t winner = m.GetWinnerId();
        // Without a valid winner nothing is set here, and the cell keeps the texts its caller
        // preset.
        if (IsValidFlowId(winner)) {
          cell->line1 = m_names.PageWithClubs(winner);
          m_line2.Clear();
          m.PutWinnerScoreText(&m_line2);
          cell->line2 = m_line2.View();
          // The detail page may refuse the match with a negative number, and the winner then
          // appears without a link.
          if (m_page->m_detailPage != nullptr) linkNumber = m_page->m_detailPage->AddMatch(m);
        }
      } else {
        cell->line1 = "-";
      }
    }
    if (linkNumber >= 0) {
      m_link = PageReadyText(m_page->MatchLinkOpen(linkNumber).c_str());
      cell->linkOpen = m_link;
      cell->linkClose = "</a>";
    }
  }

  CSTHTMLTreePage* m_page;
  CSiteNames& m_names;
  const std::vector<CFlowMatchList>& m_levels;
  const CFlowMatch* m_thirdPlace;
  // These buffers hold the texts behind the cell last filled. The next call of Fill overwrites
  // them, so a cell must be written out before another one is asked for.
  CFlowText m_line1;
  CFlowText m_line2;
  std::string m_text1;
  std::string m_text2;
  std::string m_link;
};

// The detail page exists from construction, so that SetMeeting and SetCompetition can pass their
// nodes on to it.
CSTHTMLTreePage::CSTHTMLTreePage() { m_detailPage = std::make_unique<CSTHTMLTeamMatches>(); }

// The old node is dropped first, so a failed search cannot leave the knock-out of an earlier
// competition behind. A null competition, a missing tournament and a tournament without a
// knock-out node all give false, and the first such node is used.
bool CSTHTMLTreePage::SetCompetition(CStreamGara* competition) {
  m_competition = competition;
  m_knockout = nullptr;
  if (m_detailPage != nullptr) m_detailPage->SetCompetition(competition);
  CStreamTorneo* tournament = competition != nullptr ? competition->FindTournament() : nullptr;
  if (tournament == nullptr) return false;
  for (CStreamObj* child : tournament->GetChildren()) {
    if (child != nullptr && child->GetTypeId() == kStreamTypeElimin) {
      m_knockout = static_cast<CStreamElimin*>(child);
      return true;
    }
  }
  return false;
}

int CSTHTMLTreePage::WriteBody() {
  if (m_knockout == nullptr) return NoDataYet();
  const auto& trees = m_knockout->m_trees;
  for (size_t t = 0; t < trees.size(); ++t) {
    if (trees.size() >= 2)
      Write(t == 0 ? "<i>Tabellone principale</i><br>\n"
                   : "<br><i>Tabellone di consolazione</i><br>\n");
    // Only the first tree can carry the third-place match, and only when the node's flag is set;
    // null tells WriteSheet to leave it out.
    const CFlowMatch* third =
        t == 0 && m_knockout->m_thirdPlace != 0 ? &m_knockout->m_thirdPlaceMatch : nullptr;
    const int result = WriteSheet(trees[t], third);
    // A tree without levels does not stop the loop, because WriteSheet then returns the 1 of its
    // note.
    if (result <= 0) return result;
  }
  return 1;
}

// The first level is the opening round and the last one the final, so the first sets the height of
// the table: 8 entrants make 4 matches there and 3 levels in all.
int CSTHTMLTreePage::WriteSheet(const std::vector<CFlowMatchList>& levels,
                                const CFlowMatch* thirdPlace) {
  if (levels.empty()) return WriteNote("Questa pagina non contiene dati");
  SheetCells cells(this, levels, thirdPlace);
  {
    // The block ends the output, and with it its cursor on m_out, before the page is written to
    // again.
    SheetOutput output(this);
    WriteKnockoutTable(output, cells, static_cast<int>(levels.size()),
                       static_cast<int>(levels.front().m_matches.size()), m_cellWidth,
                       thirdPlace != nullptr);
  }
  SetCurrentMatch(nullptr);
  return 1;
}

}  // namespace qorn
