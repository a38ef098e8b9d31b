#include "publish/st_phase_pages.h"

#include <algorithm>

#include "foundation/text_helpers.h"
#include "stream/stream_obj.h"

namespace qorn {

// ---- the page base's bracket cell ----

void CSTHTMLPage::FillBracketCell(BracketCell* cell) {
  const CFlowMatch* m = m_currentMatch;
  if (m == nullptr) return;
  if (m->m_outcome[0] == 2 && m->m_outcome[1] == 2) {
    cell->line1 = "&lt; X &gt;";
    cell->line2 = "-";
  } else if (m->m_scheduled != 0) {
    cell->line1 = HtmlEscape(m->GetScheduleText());
    cell->line2.clear();
    cell->fontAttribute = m->GetStatus() == 1 ? "color=\"#707070\" " : "color=\"#a1a1a1\" ";
  } else {
    const int s = m->GetStatus();
    if (s == 1) {
      if (m->HasLivePoints()) {
        cell->line1 = HtmlEscape(m->GetScoreText()) + " (P)";
        cell->line2 = HtmlEscape(m->GetDetailText());
        if (m_detailPage != nullptr) cell->linkNumber = m_detailPage->AddMatch(*m);
      } else {
        cell->line1 = "-";
        cell->loserLine = "-";
        cell->line2.clear();
      }
    } else if (s > 1) {
      const uint16_t winner = m->GetWinnerId();
      if (IsValidFlowId(winner)) {
        cell->line1 = NameWithClubs(winner);
        cell->line2 = HtmlEscape(m->GetWinnerScoreText());
        if (m_detailPage != nullptr) cell->linkNumber = m_detailPage->AddMatch(*m);
      }
      const uint16_t loser = m->GetLoserId();
      if (IsValidFlowId(loser)) cell->loserLine = NameWithClubs(loser);
    } else {
      cell->line1 = "-";
      cell->line2.clear();
    }
  }
  cell->linkOpen = MatchLinkOpen(cell->linkNumber);
  cell->linkClose = MatchLinkClose(cell->linkNumber);
}

// ---- team ties ----

bool CSTHTMLTeamMatches::SetCompetition(CStreamGara* competition) {
  m_competition = competition;
  return true;
}

int CSTHTMLTeamMatches::AddMatch(const CFlowMatch& match, int* already) {
  if (already != nullptr) *already = 0;
  if (!match.m_team != 0) return -2;
  const int status = match.GetStatus();
  if (status != 3 && status != 1) return -3;
  if (match.m_matchId < 0) return -4;
  if (status == 1 && !match.HasLivePoints()) return -3;
  if (m_taken.insert(match.m_matchId).second) {
    Add(match);
  } else if (already != nullptr) {
    *already = 1;
  }
  return match.m_matchId;
}

int CSTHTMLTeamMatches::WriteBody() {
  std::vector<CFlowMatch>& matches = m_matches;
  std::stable_sort(matches.begin(), matches.end(), [](const CFlowMatch& a, const CFlowMatch& b) {
    return a.m_matchId < b.m_matchId;
  });
  int k = 0;
  for (const CFlowMatch& match : matches) {
    ++k;
    if (match.m_units.empty()) continue;
    WriteF("<a name='match%04d'><font color='red'>Incontro #%d/%d</font></a>\n", match.m_matchId,
           match.m_matchId, k);
    Write("<table border='black' width='100%'><tr bgcolor='silver'>\n");
    WriteF("<td>%s</td><td>%s</td><td colspan='2' align='center'>%s</td></tr>\n",
           NameOf(match.m_sideId[0], "<?>").c_str(), NameOf(match.m_sideId[1], "<?>").c_str(),
           HtmlEscape(match.GetScoreText()).c_str());
    for (const CFlowMatchUnit& unit : match.m_units) {
      std::string sides[2];
      for (int s = 0; s < 2; ++s) {
        sides[s] = NameOf(static_cast<uint16_t>(unit.m_sideId[s]), "<?>");
        std::string partner;
        std::vector<uint32_t> ids;
        if (m_database != nullptr &&
            m_database->Get(static_cast<uint16_t>(unit.m_partnerId[s]), partner, ids))
          sides[s] += "<br>" + HtmlEscape(partner);
      }
      std::string note = HtmlEscape(unit.GetDetailText());
      if (unit.m_status == 1 && unit.m_liveResult == 2)
        note = "<font color='red'>" + note + "</font>";
      WriteF(
          "<tr><td width='310'>%s</td><td width='310'>%s</td><td width='30' "
          "align='center'>%s</td><td width='220'>%s</td></tr>\n",
          sides[0].c_str(), sides[1].c_str(), HtmlEscape(unit.GetSetsText()).c_str(), note.c_str());
    }
    Write("</table><br>\n\n");
  }
  return 1;
}

// ---- groups ----

CSTHTMLGironiPage::CSTHTMLGironiPage() { m_detailPage = std::make_unique<CSTHTMLTeamMatches>(); }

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
  if (rows.empty()) return;
  if (rr) {
    Write("<table border='black' width='100%'><tr bgcolor='silver'>\n");
    WriteParts("\t<td colspan='2' align='center'>Classifica girone ", index + 1, "</td>\n");
    for (const char* name : {"PTS", "G", "V", "P"})
      WriteParts("\t<td width='", m_numberWidth, "' align='center'>", name, "</td>\n");
    Write("</tr>\n");
    int position = 1;
    for (const CFlowRankRow& row : rows) WriteStandingsRow(position++, row);
  } else {
    Write("<table border='black' width='100%'>\n\t<tr bgcolor='silver'>\n");
    Write("\t\t<td colspan='2' align='center'>Classifica finale</td>\n");
    Write("\t</tr>\n");
    int k = 0;
    for (const CFlowRankRow& row : rows) {
      Write("\t<tr>\n");
      WriteParts("\t\t<td width='", m_positionWidth, "' align='center'>", k + 1, "</td>\n");
      WriteParts("\t\t<td width='", m_standingsNameWidth, "'>&nbsp;",
                 Escaped{PlainNameOf(row.m_id, "")}, "</td></tr>\n");
      ++k;
    }
  }
  WriteParts("</table><br>\n", "<hr>\n", "<br>\n");
}

void CSTHTMLGironiPage::WriteStandingsRow(int position, const CFlowRankRow& row) {
  Write("<tr>\n");
  WriteParts("\t<td width='", m_positionWidth, "' align='center'>");
  if (row.m_notQualified)
    WriteParts("R");
  else
    WriteParts(position);
  WriteParts("</td>\n", "\t<td width='", m_standingsNameWidth, "'>&nbsp;",
             Escaped{PlainNameOf(row.m_id, "")}, "</td>\n");
  for (int value : {static_cast<int>(row.m_points), static_cast<int>(row.m_won + row.m_lost),
                    static_cast<int>(row.m_won), static_cast<int>(row.m_lost)})
    WriteParts("\t<td width='", m_numberWidth, "' align='center'>", value, "</td>\n");
  Write("</tr>\n");
}

int CSTHTMLGironiPage::WriteMatchTable(const CFlowMatchList& list, const std::string& caption,
                                       bool rr) {
  const char* title = list.CountScheduled() > 0 ? "Orari / Risultati" : "Risultati";
  WriteParts("<table border='black' width='100%'>\n", "\t<tr bgcolor='silver'>\n");
  WriteParts("\t\t<td colspan='", rr ? 2 : 3, "' align='center'>", Escaped{caption.c_str()},
             "</td>\n\t\t<td colspan='2' align='center'>", title, "</td>\n\t</tr>\n");
  int counter = 1;
  for (const CFlowMatch& match : list.m_matches) {
    if (!match.m_units.empty()) {
      SetCurrentMatch(&match);
      const std::string result = match.GetScoreText();
      const std::string detail = match.GetDetailText();
      Write("\t<tr>\n");
      if (!rr)
        WriteParts("<td width='", m_stagePositionWidth, "' align='center'>", counter, "&#186;/",
                   counter + 1, "&#186; pos.</td>");
      const int n = m_detailPage != nullptr ? m_detailPage->AddMatch(match) : -1;
      // MatchLinkOpen and MatchLinkClose are empty without a link.
      const bool red = n < 0 && match.GetLiveWinner() == 2;
      WriteParts("\t\t<td width='", m_nameWidth1, "'>&nbsp;",
                 Escaped{PlainNameOf(match.m_sideId[0], "<?>")}, "</td>\n");
      WriteParts("\t\t<td width='", m_nameWidth2, "'>&nbsp;",
                 Escaped{PlainNameOf(match.m_sideId[1], "<?>")}, "</td>\n");
      WriteParts("\t\t<td width='", m_resultWidth, "' align='center'>");
      if (n >= 0) WriteParts(MatchLinkOpen(n));
      WriteParts(Escaped{result.c_str()});
      if (n >= 0) WriteParts(MatchLinkClose(n));
      WriteParts("</td>\n", "\t\t<td width='", m_noteWidth, "'>");
      if (red) Write("<font color='red'>");
      WriteParts("&nbsp;", Escaped{detail.c_str()});
      if (red) Write(" (P)</font>");
      Write("</td>\n");
      WriteParts("\n", "\t</tr>\n");
    }
    counter += 2;
  }
  SetCurrentMatch(nullptr);
  Write("</table><br>\n");
  return 1;
}

// ---- knock-out ----

namespace {

// The bracket table of one sheet, its cells from the flow matches of its levels.
class CSiteSheetTable : public CKnockoutHtmlTable {
 public:
  CSiteSheetTable(CSTHTMLTreePage* page, const std::vector<CFlowMatchList>& levels,
                  const CFlowMatch* thirdPlace,
                  std::function<const std::string&(uint16_t)> nameWithClubs)
      : m_page(page),
        m_levels(levels),
        m_thirdPlace(thirdPlace),
        m_nameWithClubs(std::move(nameWithClubs)) {}

  bool EntrantCellText(int slot, std::string* text) override {
    const std::vector<CFlowMatch>& first = m_levels.front().m_matches;
    const size_t k = static_cast<size_t>(slot / 2);
    if (k >= first.size()) return false;
    const CFlowMatch& m = first[k];
    if (m.m_status <= 0) {
      *text = "-";
    } else {
      const uint16_t id = m.m_sideId[slot % 2];
      if (IsValidFlowId(id))
        *text = m_nameWithClubs(id);
      else
        *text = "&lt; X &gt;";
    }
    return true;
  }
  bool MatchCellTexts(int round, int index, BracketCell* cell) override {
    // Round 0 is the final, the last level.
    const size_t level = m_levels.size() - 1 - static_cast<size_t>(round);
    const std::vector<CFlowMatch>& matches = m_levels[level].m_matches;
    if (index < 0 || static_cast<size_t>(index) >= matches.size()) return false;
    m_page->SetCurrentMatch(&matches[static_cast<size_t>(index)]);
    m_page->FillBracketCell(cell);
    m_page->SetCurrentMatch(nullptr);
    return true;
  }
  std::string ThirdPlaceEntrantText(int participant) override {
    const uint16_t id = m_thirdPlace->m_sideId[participant - 1];
    return IsValidFlowId(id) ? m_nameWithClubs(id) : "-";
  }
  void ThirdPlaceCellTexts(BracketCell* cell) override {
    m_page->SetCurrentMatch(m_thirdPlace);
    m_page->FillBracketCell(cell);
    m_page->SetCurrentMatch(nullptr);
  }

 private:
  CSTHTMLTreePage* m_page;
  const std::vector<CFlowMatchList>& m_levels;
  const CFlowMatch* m_thirdPlace;
  std::function<const std::string&(uint16_t)> m_nameWithClubs;
};

}  // namespace

class CSTHTMLTreePage::SheetOutput {
 public:
  explicit SheetOutput(CSTHTMLTreePage* page) : m_page(page) {}
  template <size_t N>
  [[gnu::always_inline]] void Literal(const char (&text)[N]) {
    m_page->WriteParts(text);
  }
  void Text(const std::string& text) { m_page->WriteParts(text); }
  void Number(int value) { m_page->WriteParts(value); }

 private:
  CSTHTMLTreePage* m_page;
};

CSTHTMLTreePage::CSTHTMLTreePage() { m_detailPage = std::make_unique<CSTHTMLTeamMatches>(); }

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
    const CFlowMatch* third =
        t == 0 && m_knockout->m_thirdPlace != 0 ? &m_knockout->m_thirdPlaceMatch : nullptr;
    const int result = WriteSheet(trees[t], third);
    if (result <= 0) return result;
  }
  return 1;
}

int CSTHTMLTreePage::WriteSheet(const std::vector<CFlowMatchList>& levels,
                                const CFlowMatch* thirdPlace) {
  if (levels.empty()) return WriteNote("Questa pagina non contiene dati");
  CSiteSheetTable table(this, levels, thirdPlace,
                        [this](uint16_t id) -> const std::string& { return NameWithClubs(id); });
  SheetOutput output(this);
  table.WriteTableTo(output, static_cast<int>(levels.size()),
                     static_cast<int>(levels.front().m_matches.size()), m_cellWidth,
                     thirdPlace != nullptr);
  SetCurrentMatch(nullptr);
  return 1;
}

}  // namespace qorn
