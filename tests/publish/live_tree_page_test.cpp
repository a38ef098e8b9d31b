// The live bracket page: the main draw sheet of a knock-out laid out as a bracket table, straight
// from the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "publish/html_phase_pages.h"
#include "tests/publish/live_pages_test_util.h"

namespace qorn::test {
namespace {

// The cell text expected for an entrant: the escaped name, then the club id in brackets. The
// member must not be null, so it fits only places that are filled.
std::string LiveTreeName(const CMember* member) {
  return StringFormat("%s (%d)", HtmlEscape(member->GetFullDisplayName()).c_str(),
                      static_cast<int>(member->GetClubId()));
}

TEST_F(LivePagesTest, TheBracketPageLaysOutThePlayedMainSheet) {
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "KO");
  SetUpFormula(gara, 2, 0, 0, false);
  // Set before the draw, which is when the sheet gets its node for the third place.
  gara->SetThirdPlaceMatch(1);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
  // Renamed after the entry and before the play: the page reads names from the model when it is
  // written, so the new name must show, escaped.
  Player(3)->SetName("D'Amico <&>", "\"Gigi\"");
  DrawAndPlay(gara, true);
  CTreeTable* sheet = gara->GetTournament()->GetSheet(0);
  ASSERT_NE(sheet, nullptr);
  // Eight entrants halve to 4, 2 and 1 matches, so there are three rounds. Round 0 is the final
  // and round 2 the first one played.
  ASSERT_EQ(sheet->GetRoundCount(), 3);
  ASSERT_NE(sheet->GetThirdPlaceNode(), nullptr);

  CHTMLTreePage page;
  ASSERT_EQ(WritePage(page, gara, "tabellone.html"), kHtmlPageWritten);
  EXPECT_EQ(page.GetSheet(), sheet);
  const std::string html = Page("tabellone.html");
  EXPECT_NE(html.find(" - fase eliminatoria</font></h3>"), std::string::npos);
  EXPECT_EQ(LiveCount(html, "<table border=\"1\">\r\n<tbody>\r\n"), 1);
  // One START comment for each of the eight bracket rows and one for the third-place rows.
  EXPECT_EQ(LiveCount(html, "<!-- START: "), 8 + 1);
  EXPECT_NE(html.find("<tr>  <!-- START: 8 -->"), std::string::npos);
  EXPECT_EQ(html.find("<tr>  <!-- START: 9 -->"), std::string::npos);
  // Every entrant, in slot order, with its club id.
  size_t at = 0;
  for (int k = 0; k < 8; ++k) {
    // Slot k belongs to match k / 2 and side k % 2: slot 5 is side 1 of match 2. The search goes
    // on from the last find, so the order of the slots is checked too.
    const CTMatch* match = sheet->GetNode(2, k / 2)->GetMatch();
    const std::string cell = "<td width=\"100\"><font size=\"1\">" +
                             LiveTreeName(match->GetParticipant(k % 2)) + "</font></td>";
    const size_t found = html.find(cell, at);
    ASSERT_NE(found, std::string::npos) << cell;
    at = found;
  }
  // The final's cell spans the whole table and names the winner with the score.
  CTMatch* final = sheet->GetNode(0, 0)->GetMatch();
  CTMatch copy(*final);
  const std::string finalCell = "<td rowspan=\"8\" width=\"100\"><font size=\"1\">" +
                                LiveTreeName(copy.GetWinner()) + "<br>" +
                                HtmlEscape(final->GetWinnerScoreText()) + "</font></td>";
  EXPECT_NE(html.find(finalCell), std::string::npos) << finalCell;
  // A cell is as tall as the slots that feed it. In eight rows the first round has four cells of 2
  // rows, the next two of 4, and the final one of 8.
  EXPECT_EQ(LiveCount(html, "<td rowspan=\"2\" width=\"100\">"), 4);
  EXPECT_EQ(LiveCount(html, "<td rowspan=\"4\" width=\"100\">"), 2);
  // The third-place rows: the label without colspan below three rounds.
  EXPECT_NE(html.find("<tr>  <!-- START: 3' e 4' posto -->\r\n<td colspan=\"2\" rowspan=\"2\" "
                      "align=\"right\"><font size=\"1\">3\xB0 e 4\xB0 posto</font></td>"),
            std::string::npos);
  const CTMatch* third = sheet->GetThirdPlaceNode()->GetMatch();
  // The second side stands in the last third-place row, directly before the closing comment, so
  // this also fixes where the block ends.
  EXPECT_NE(
      html.find("<td width=\"100\"><font size=\"1\">" + LiveTreeName(third->GetParticipant(1)) +
                "</font></td>\r\n</tr>  <!-- END: 3' e 4' posto -->"),
      std::string::npos);
  // Names are escaped; single matches need no detail page.
  EXPECT_EQ(html.find(Player(3)->GetFullDisplayName()), std::string::npos);
  // Goes with the check above: the raw name being absent counts only if the escaped one is
  // present.
  EXPECT_NE(html.find(HtmlEscape(Player(3)->GetFullDisplayName())), std::string::npos);
  EXPECT_FALSE(Exists("tabelloneT.html"));
  EXPECT_LIVE_HTML5(std::vector<std::string>{Path("tabellone.html")}, Folder());
}

TEST_F(LivePagesTest, AnUnplayedBracketShowsDashesAndNeverChangesTheModel) {
  CGara* gara = Singles("KO", 2, 0, 6, 0, false);
  CTreeTable* sheet = gara->GetTournament()->GetSheet(0);
  ASSERT_NE(sheet, nullptr);
  std::vector<CTMatch*> matches;
  sheet->CollectMatches(matches);
  // The winners are noted before the page is written and compared afterwards, so a page that
  // settled a bye or a result in the document while drawing it would be caught.
  std::vector<int> winnerSides;
  for (CTMatch* m : matches) winnerSides.push_back(m->GetWinnerSide());

  CHTMLTreePage page;
  ASSERT_EQ(WritePage(page, gara, "ko.html"), kHtmlPageWritten);
  const std::string html = Page("ko.html");
  // Six entrants in eight places: the later rounds wait ("-"), byes show as "< X >".
  EXPECT_GE(LiveCount(html, "<font size=\"1\">-<br></font>"), 1);
  EXPECT_GE(LiveCount(html, "&lt; X &gt;"), 1);
  EXPECT_NE(html.find("<h4> (incontri disputati <font color='red'>"), std::string::npos);
  for (size_t i = 0; i < matches.size(); ++i)
    EXPECT_EQ(matches[i]->GetWinnerSide(), winnerSides[i]);
  EXPECT_LIVE_HTML5(std::vector<std::string>{Path("ko.html")}, Folder());

  // A sheet whose first round is not played has no data to show.
  const int stop = sheet->GetStopRound();
  sheet->SetStopRound(sheet->GetRoundCount());
  CHTMLTreePage empty;
  // A sheet with nothing to show is still content: the page is written with a notice in place of
  // the table, unlike a competition that has no sheet.
  ASSERT_EQ(WritePage(empty, gara, "empty.html"), kHtmlPageWritten);
  sheet->SetStopRound(stop);
  const std::string none = Page("empty.html");
  EXPECT_NE(none.find("<h4>Questa pagina non contiene dati</h4>\r\n</body></html>"),
            std::string::npos);
  EXPECT_EQ(none.find("<table"), std::string::npos);
}

TEST_F(LivePagesTest, TheBracketPageNeedsAKnockOutSheet) {
  CGara* single = Singles("SG", 1, 0, 4, 20, false);
  CHTMLTreePage refused;
  // A single group has no knock-out sheet, so the page is refused and no file appears.
  EXPECT_EQ(WritePage(refused, single, "sg.html"), kHtmlPageNoContent);
  EXPECT_FALSE(Exists("sg.html"));
  // While the groups are played, the knock-out's sheet waits: every place and match "-".
  CGara* groups = Singles("GK", 0, 0, 16, 0, false);
  CHTMLTreePage waiting;
  ASSERT_EQ(WritePage(waiting, groups, "gk.html"), kHtmlPageWritten);
  const std::string html = Page("gk.html");
  // Eight empty places, one for each slot of the first round.
  EXPECT_EQ(LiveCount(html, "<td width=\"100\"><font size=\"1\">-</font></td>"), 8);
  // A bracket of eight holds 4 + 2 + 1 = 7 matches. The added 1 is a further dash cell outside
  // these.
  EXPECT_EQ(LiveCount(html, "<font size=\"1\">-<br></font>"), 7 + 1);
}

TEST_F(LivePagesTest, TeamTiesOfTheBracketLinkToTheirDetailPage) {
  CGara* gara = TeamTies("SQ", 2, 4, 0);
  CTreeTable* sheet = gara->GetTournament()->GetSheet(0);
  ASSERT_NE(sheet, nullptr);
  CHTMLTreePage page;
  ASSERT_EQ(WritePage(page, gara, "squadre.html"), kHtmlPageWritten);
  ASSERT_TRUE(Exists("squadreT.html"));
  const std::string html = Page("squadre.html");
  const std::string detail = Page("squadreT.html");
  std::vector<CTMatch*> matches;
  sheet->CollectMatches(matches);
  // Four teams need two semifinals and a final. The lower bound guards the loop below, which would
  // pass without checking anything on an empty list.
  ASSERT_GE(matches.size(), 3u);
  for (CTMatch* m : matches) {
    // Exactly one link and one anchor for each match, both made from its number in four digits, so
    // no jump leads nowhere or to two places.
    EXPECT_EQ(LiveCount(html, StringFormat("<a href='squadreT.html#match%04d'>", m->GetNumber())),
              1)
        << m->GetNumber();
    EXPECT_EQ(LiveCount(detail, StringFormat("<a name='match%04d'>", m->GetNumber())), 1);
  }
  EXPECT_NE(detail.find(" - dettagli eliminatoria</font></h3>"), std::string::npos);
  EXPECT_NE(detail.find("\">Pagina superiore</a>"), std::string::npos);
  // Team names with markup are escaped.
  EXPECT_EQ(html.find("Squadra <"), std::string::npos);
  EXPECT_LIVE_HTML5((std::vector<std::string>{Path("squadre.html"), Path("squadreT.html")}),
                    Folder());
}

TEST_F(LivePagesTest, ASmallBracketPageMatchesItsGoldenFile) {
  doc_->Meeting().SetDate("12/05/2026");
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "KO");
  SetUpFormula(gara, 2, 0, 0, false);
  // With four entrants and a third-place match the golden page covers a table of two rounds
  // together with the third-place rows.
  gara->SetThirdPlaceMatch(1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
  DrawAndPlay(gara, true);
  CHTMLTreePage page;
  ASSERT_EQ(WritePage(page, gara, "tabellone.html"), kHtmlPageWritten);
  ExpectLiveGolden("live_bracket_page.html", Page("tabellone.html"));
}

}  // namespace
}  // namespace qorn::test
