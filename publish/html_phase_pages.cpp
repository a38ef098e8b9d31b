/*
 * Writes the bodies of three pages: groups, Top X and bracket. In each, HasContent both decides
 * whether there is something to show and stores what the body needs, the group list or the sheet,
 * so it must run before WriteBody. The Top X page shares the list, the match table and the
 * standings code of the group page and chooses a layout for each stage. The bracket page leaves
 * the layout to WriteTable and has methods that give the text of single cells. Matches shown with
 * a result are also offered to the detail page, whose answer decides whether the result becomes a
 * link.
 */
#include "publish/html_phase_pages.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/standings.h"
#include "engines/tree_table.h"
#include "formats/topab_column.h"
#include "formats/topab_play.h"
#include "formats/topx_interface.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"

namespace qorn {

namespace {

// Ratios from this value on are shown as unbounded.
constexpr double kUnboundedRatio = 9999.0;

// The order must match the cells array in WriteStandingsRow, which fills these ten columns by
// position.
constexpr const char* kStandingsColumns[] = {"PTS", "G",  "V",  "P",  "IT",
                                             "ST",  "PT", "IR", "SR", "PR"};

// The limit itself counts as unbounded: 9999.0 gives "+inf.", while 2.0 gives "2.000".
std::string LivePageRatio(double value) {
  return value >= kUnboundedRatio ? std::string("+inf.") : StringFormat("%.3lf", value);
}

// The winner of a match as the match would name it, read from a copy: asking a match whose one
// side is missing stores the winner's side, and a page never changes the model.
CMember* LivePageWinner(const CTMatch& match) {
  CTMatch copy(match);
  return copy.GetWinner();
}

// Asks a copy, as LivePageWinner does, so that nothing the question may store reaches the model.
CMember* LivePageLoser(const CTMatch& match) {
  CTMatch copy(match);
  return copy.GetLoser(false);
}

// A bracket's name of a member: its name and its club id; "< X >" for nobody.
std::string LiveBracketName(const CMember* member) {
  if (member == nullptr) return "&lt; X &gt;";
  return StringFormat("%s (%d)", HtmlEscape(member->GetFullDisplayName()).c_str(),
                      static_cast<int>(member->GetClubId()));
}

}  // namespace

// Reads the places off the last column: match 0 gives places 1 and 2, match 1 gives 3 and 4, the
// winner first. The result is empty when the column is of another type, has a next column or still
// holds an undecided match, so callers can take empty as "no ranking yet".
std::vector<std::pair<int, CMember*>> TopABFinalRanking(CGroupedMatches& column) {
  std::vector<std::pair<int, CMember*>> rows;
  auto* col = dynamic_cast<CTopABMatchesColumn*>(&column);
  if (col == nullptr || col->GetNext() != nullptr) return rows;
  for (int i = 0; i < col->GetMatchCount(); ++i) {
    CTMatch* m = col->GetMatch(i);
    // A cancelled match does not hold up the ranking. Any other match short of finished drops the
    // rows gathered so far, so a partial ranking is not returned.
    if (m->GetStatus() != kMatchCancelled && m->GetStatus() < kMatchFinished) {
      rows.clear();
      return rows;
    }
    // A cancelled match still takes its two places, with null members, so that the matches after
    // it keep their positions.
    CMember* winner = m->GetStatus() == kMatchCancelled ? nullptr : LivePageWinner(*m);
    CMember* loser = m->GetStatus() == kMatchCancelled ? nullptr : LivePageLoser(*m);
    rows.emplace_back(2 * i + 1, winner);
    rows.emplace_back(2 * i + 2, loser);
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// Group page

CHTMLGironiPage::CHTMLGironiPage() { SetDetailPage(std::make_unique<CHTMLTeamMatches>()); }

CTournament* CHTMLGironiPage::GetTournament() const {
  return GetGara() != nullptr ? GetGara()->GetTournament() : nullptr;
}

// Refills m_groups on each call, so writing the page twice does not list a group twice. The groups
// stay the tournament's own; the list holds plain pointers.
int CHTMLGironiPage::HasContent() {
  if (CHTMLPage::HasContent() < 1) return 0;
  CTournament* t = GetTournament();
  if (t == nullptr || !t->HasGroupPhase() || t->GetGroupCount() <= 0) return 0;
  m_groups.clear();
  for (int i = 0; i < t->GetGroupCount(); ++i) {
    if (CGroupedMatches* group = t->GetGroup(i); group != nullptr) m_groups.push_back(group);
  }
  return 1;
}

// The result of WriteGroup is not looked at: a group that cannot be shown does not stop the
// others, and the page still gets its tail.
int CHTMLGironiPage::WriteBody() {
  for (size_t i = 0; i < m_groups.size(); ++i) WriteGroup(static_cast<int>(i), m_groups[i]);
  return 1;
}

int CHTMLGironiPage::WriteGroup(int index, CGroupedMatches* group) {
  if (group == nullptr || !IsRoundRobinGroup(*group)) return -1;
  return WriteRoundRobinGroup(index, group);
}

// Writes the match table, then the standings. The index counts from 0 and the captions from 1, so
// index 0 is "girone 1".
int CHTMLGironiPage::WriteRoundRobinGroup(int index, CGroupedMatches* group) {
  if (WriteMatchTable(group, StringFormat("Incontri girone %d", index + 1)) != 1) return 1;
  std::vector<CStandingsRowOut> rows;
  // Collected before the standings table is opened, so a failure here leaves the match table alone
  // and no table half written.
  if (CTopXInterface::CollectStandingsRows(group, rows) != 1) return 1;
  Write(kHtmlTableOpen);
  Writef("<td colspan='2' align='center'>Classifica girone %d</td>\n", index + 1);
  for (const char* column : kStandingsColumns) {
    Writef("\t<td width='%d' align='center'>%s</td>\n", kStandingsValueWidth, column);
  }
  Write("</tr>\n");
  for (size_t i = 0; i < rows.size(); ++i) WriteStandingsRow(static_cast<int>(i) + 1, rows[i]);
  Write("</table><br>\n<hr>\n<br>\n");
  return 1;
}

// An excluded member shows "R" in place of the position but still uses it up: if the third row is
// excluded, the next one shows 4.
void CHTMLGironiPage::WriteStandingsRow(int position, const CStandingsRowOut& row) {
  const bool excluded = (row.exclusionFlags & 1) != 0;
  Write("<tr>");
  // Both branches give a plain character pointer; the formatted string behind the second lives
  // until the whole call ends, so the pointer stays valid while Writef reads it.
  Writef("<td width='%d' align='center'>%s</td>", kPositionWidth,
         excluded ? "R" : StringFormat("%d", position).c_str());
  Writef("<td width='%d'>%s</td>\n", kStandingsNameWidth, LivePageName(row.member).c_str());
  // Without a match played, differences and ratios show a dash, while points, matches, wins and
  // losses are still printed as numbers.
  const bool played = row.played > 0;
  const std::string cells[] = {
      StringFormat("%d", row.points),
      StringFormat("%d", row.played),
      StringFormat("%d", row.wins),
      StringFormat("%d", row.losses),
      played ? FormatSignedNumber(row.matchDifference, false) : "-",
      played ? FormatSignedNumber(row.setDifference, false) : "-",
      played ? FormatSignedNumber(row.pointDifference, false) : "-",
      played ? LivePageRatio(row.matchesRatioValue) : "-",
      played ? LivePageRatio(row.setsRatioValue) : "-",
      played ? LivePageRatio(row.pointsRatioValue) : "-",
  };
  for (const std::string& cell : cells) {
    Writef("\t<td width='%d' align='center'>%s</td>\n", kStandingsValueWidth, cell.c_str());
  }
  Write("</tr>\n");
}

// Expects the row to be open, with any leading cell written, and closes it. Each call also offers
// the match to the detail page, so calling it twice for one team encounter would list it there
// twice.
void CHTMLGironiPage::WriteMatchCells(CTMatch& match) {
  // Comes first because the link around the result needs the number. Without a detail page, or for
  // a match without sub-matches, n is negative and the result is plain text.
  const int n = GetDetailPage() != nullptr ? GetDetailPage()->AddMatch(&match) : -1;
  Writef("<td width='%d'>%s</td>", kNameWidth, LivePageName(match.GetParticipant(0)).c_str());
  Writef("<td width='%d'>%s</td>", kNameWidth, LivePageName(match.GetParticipant(1)).c_str());
  Writef("<td width='%d' align='center'>%s%s%s</td>", kResultWidth, MatchLinkOpen(n).c_str(),
         HtmlEscape(match.GetResultText(1)).c_str(), MatchLinkClose(n).c_str());
  Writef("<td width='%d'>%s</td></tr>\n", kNoteWidth,
         HtmlEscape(match.GetTeamLiveScoreText(false)).c_str());
}

int CHTMLGironiPage::WriteMatchTable(CGroupedMatches* group, const std::string& caption) {
  const bool roundRobin = IsRoundRobinGroup(*group);
  Write(kHtmlTableOpen);
  // A round-robin table has two name columns under the caption; other stages have a place column
  // before them, hence 3. The last two columns are the result and the note.
  Writef(
      "<td colspan='%d' align='center'>%s</td><td colspan='2' align='center'>Risultati</td></tr>\n",
      roundRobin ? 2 : 3, HtmlEscape(caption).c_str());
  int position = 1;
  for (int i = 0; i < group->GetMatchCount(); ++i) {
    CTMatch* match = group->GetMatch(i);
    if (match != nullptr && match->GetParticipant(0) != nullptr &&
        match->GetParticipant(1) != nullptr) {
      Write("<tr>");
      if (!roundRobin) {
        Writef("<td width='%d' align='center'>%d&#186;/%d&#186; pos.</td>", kStagePositionWidth,
               position, position + 1);
      }
      WriteMatchCells(*match);
    }
    // Outside the test on purpose of the numbering: a match with a missing side gives no row but
    // keeps its two places, so the match at index 2 is always for places 5 and 6.
    position += 2;
  }
  Write("</table><br>\n");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Top X page

CHTMLTopXPage::CHTMLTopXPage() = default;

// The angle brackets of "<non definito>" can stay raw because WriteHead escapes the whole title. A
// kind other than kTopKindAB is printed as a number, so 16 gives "Top 16, parte alta".
std::string CHTMLTopXPage::PhaseName() const {
  CTournament* t = GetTournament();
  if (t == nullptr || t->GetFormatCode() != kFormulaTopX) return "<non definito>";
  if (t->GetTopKind() == kTopKindAB && t->GetTopXPlay() != nullptr) {
    return t->GetTopXPlay()->GetPlayName() + ", parte alta";
  }
  return StringFormat("Top %d, parte alta", t->GetTopKind());
}

// Calls the check of CHTMLPage directly and not that of the group page, so no group phase is asked
// for; the stages of the play fill m_groups instead.
int CHTMLTopXPage::HasContent() {
  if (CHTMLPage::HasContent() < 1) return 0;
  CTournament* t = GetTournament();
  if (t == nullptr || t->GetFormatCode() != kFormulaTopX) return 0;
  CTopXInterface* play = t->GetTopXPlay();
  if (play == nullptr) return 0;
  m_groups.clear();
  for (int i = 0; i < play->GetStageCount(); ++i) {
    if (CGroupedMatches* stage = play->GetStageMatches(i); stage != nullptr) {
      m_groups.push_back(stage);
    }
  }
  return 1;
}

// Leaves the table open: the caller adds the rows and closes it.
void CHTMLTopXPage::WriteFinalRankingHeader() {
  Write(kHtmlTableOpen);
  Write("<td colspan='2' align='center'>Classifica finale</td>\n");
  Write("</tr>\n");
}

int CHTMLTopXPage::WriteGroup(int index, CGroupedMatches* stage) {
  CTournament* t = GetTournament();
  if (t == nullptr || t->GetFormatCode() != kFormulaTopX || stage == nullptr) return 1;
  CTopXInterface* play = t->GetTopXPlay();
  if (play == nullptr) return 1;
  // Tested before the round-robin case because a column of this kind can also pass
  // IsRoundRobinGroup, and WriteTopABStage handles that itself.
  if (t->GetTopKind() == kTopKindAB) return WriteTopABStage(index, stage);
  if (IsRoundRobinGroup(*stage)) return WriteRoundRobinGroup(index, stage);

  if (WriteMatchTable(stage, play->GetStageName(index)) != 1) return 1;
  // Brings the ranking up to date before GetRankedPlayer is read below.
  stage->ComputeStandings();
  WriteFinalRankingHeader();
  for (int k = 0; k < stage->GetPlayerCount(); ++k) {
    Write("<tr>");
    Writef("<td width='%d' align='center'>%d</td>", kPositionWidth, k + 1);
    Writef("<td width='%d'>%s</td>", kStandingsNameWidth,
           LivePageName(stage->GetRankedPlayer(k)).c_str());
    Write("</tr>\n");
  }
  Write("</table><br>\n<hr>\n<br>\n");
  return 1;
}

int CHTMLTopXPage::WriteTopABStage(int index, CGroupedMatches* column) {
  CTournament* t = GetTournament();
  CTopXInterface* play = t != nullptr ? t->GetTopXPlay() : nullptr;
  if (t == nullptr || t->GetFormatCode() != kFormulaTopX || play == nullptr) return 0;
  const int written = WriteTopABMatchTable(column, play->GetStageName(index));
  if (written <= 0) return written;
  // Passing this test is not enough for a ranking: TopABFinalRanking still gives no rows unless
  // the column is the last one and decided.
  if (IsRoundRobinGroup(*column)) return WriteTopABFinalRanking(column);
  return 1;
}

// Shows the match number in the first column, where WriteMatchTable shows a pair of places. A
// match with a missing side gets no row.
int CHTMLTopXPage::WriteTopABMatchTable(CGroupedMatches* column, const std::string& caption) {
  Write(kHtmlTableOpen);
  Writef(
      "<td colspan='3' align='center'>%s</td><td colspan='2' align='center'>Risultati</td></tr>\n",
      HtmlEscape(caption).c_str());
  for (int i = 0; i < column->GetMatchCount(); ++i) {
    CTMatch* match = column->GetMatch(i);
    if (match == nullptr || match->GetParticipant(0) == nullptr ||
        match->GetParticipant(1) == nullptr) {
      continue;
    }
    Write("<tr>");
    Writef("<td width='%d' align='center'>%d</td>", kStagePositionWidth, match->GetNumber());
    WriteMatchCells(*match);
  }
  Write("</table><br>\n");
  return 1;
}

int CHTMLTopXPage::WriteTopABFinalRanking(CGroupedMatches* column) {
  const std::vector<std::pair<int, CMember*>> rows = TopABFinalRanking(*column);
  // Returns before the header is written, so an undecided column does not leave an empty table.
  if (rows.empty()) return 0;
  WriteFinalRankingHeader();
  for (const auto& [position, member] : rows) {
    // The position travels with the member, so a gap stays visible: if place 2 is a placeholder,
    // the rows read 1, 3, 4.
    if (member == nullptr || member->IsPlaceholder()) continue;
    Write("<tr>");
    Writef("<td width='%d' align='center'>%d</td>", kPositionWidth, position);
    Writef("<td width='%d'>%s</td>", kStandingsNameWidth, LivePageName(member).c_str());
    Write("</tr>\n");
  }
  Write("</table><br>\n<hr>\n<br>\n");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Bracket page

CHTMLTreePage::CHTMLTreePage() { SetDetailPage(std::make_unique<CHTMLTeamMatches>()); }

// The base check comes first because it makes sure the competition is set, which the next line
// uses without a test. The sheet kept in m_sheet is what every other method of this page reads.
int CHTMLTreePage::HasContent() {
  if (CHTMLPage::HasContent() < 1) return 0;
  CTournament* t = GetGara()->GetTournament();
  if (t == nullptr || !t->HasKnockoutPhase()) return 0;
  m_sheet = t->GetSheet(0);
  if (m_sheet == nullptr) return 0;
  // A sheet holds at most 1,024 places; anything else is not a sheet this page can lay out.
  const int rounds = m_sheet->GetRoundCount();
  return rounds >= 1 && rounds <= kMaxKnockoutTableRounds ? 1 : 0;
}

int CHTMLTreePage::WriteBody() {
  const int rounds = m_sheet->GetRoundCount();
  // Rounds are indexed from 0, so with 4 rounds the last index is 3; a stop round of 4 leaves
  // nothing to draw and the notice is written instead.
  if (rounds - 1 < m_sheet->GetStopRound()) {
    Write("<h4>Questa pagina non contiene dati</h4>\n");
    return 1;
  }
  // The table is built in its own string, so if WriteTable throws, no part of it reaches the page.
  // Both notices return 1, which lets WriteFile add the tail.
  std::string table;
  try {
    WriteTable(&table, rounds, m_sheet->GetRoundSize(rounds - 1), m_cellWidth,
               m_sheet->GetThirdPlaceNode() != nullptr);
  } catch (const std::exception&) {
    Write("<h4>Questa pagina non contiene dati</h4>\n");
    return 1;
  }
  Write(table);
  return 1;
}

// Slots number the sides of the matches in the last-indexed round, two to a match: slot 5 is match
// 2, side 1. False means there is no match to take a name from.
bool CHTMLTreePage::EntrantCellText(int slot, std::string* text) {
  CGTree* node = m_sheet->GetNode(m_sheet->GetRoundCount() - 1, slot / 2);
  const CTMatch* match = node != nullptr ? node->GetMatch() : nullptr;
  if (match == nullptr) return false;
  if (match->GetStatus() == kMatchNotPlayable) {
    *text = "-";
  } else {
    *text = LiveBracketName(match->GetParticipant(slot % 2));
  }
  return true;
}

// Needs a match that is not null. The texts it stores are already escaped, so they must not be
// escaped again. A match past kMatchPlayable without a winner shows the same X as an empty side,
// with a dash for the score.
void CHTMLTreePage::FillMatchCell(CTMatch* match, BracketCell* cell) {
  const int n = GetDetailPage()->AddMatch(match);
  if (match->GetStatus() <= kMatchPlayable) {
    cell->line1 = "-";
    cell->line2.clear();
  } else if (CMember* winner = LivePageWinner(*match); winner != nullptr) {
    cell->line1 = LiveBracketName(winner);
    cell->line2 = HtmlEscape(match->GetWinnerScoreText());
  } else {
    cell->line1 = "&lt; X &gt;";
    cell->line2 = "-";
  }
  // A negative number leaves both link strings empty, so they can be put around the text in any
  // case.
  cell->linkNumber = n;
  cell->linkOpen = MatchLinkOpen(n);
  cell->linkClose = MatchLinkClose(n);
}

// False means the sheet has no such node. A node without a match is a real cell and shows a dash;
// its link fields are left as the caller set them.
bool CHTMLTreePage::MatchCellTexts(int round, int index, BracketCell* cell) {
  CGTree* node = m_sheet->GetNode(round, index);
  if (node == nullptr) return false;
  if (CTMatch* match = node->GetMatch(); match != nullptr) {
    FillMatchCell(match, cell);
  } else {
    cell->line1 = "-";
    cell->line2.clear();
  }
  return true;
}

// The participant counts from 1 here and from 0 in the match, so 1 reads side 0. Without a node or
// a match the text is that of nobody.
std::string CHTMLTreePage::ThirdPlaceEntrantText(int participant) {
  CGTree* node = m_sheet->GetThirdPlaceNode();
  const CTMatch* match = node != nullptr ? node->GetMatch() : nullptr;
  return LiveBracketName(match != nullptr ? match->GetParticipant(participant - 1) : nullptr);
}

// A missing match becomes a dash with no score. An existing one goes through FillMatchCell, so a
// finished team encounter for third place is listed on the detail page too.
void CHTMLTreePage::ThirdPlaceCellTexts(BracketCell* cell) {
  CGTree* node = m_sheet->GetThirdPlaceNode();
  CTMatch* match = node != nullptr ? node->GetMatch() : nullptr;
  if (match == nullptr) {
    cell->line1 = "-";
    cell->line2.clear();
    return;
  }
  FillMatchCell(match, cell);
}

}  // namespace qorn
