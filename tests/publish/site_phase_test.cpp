// The static phase pages on trees that show one rule each: Top AB grids and their refusals, Top 4
// to Top 12 stages, bracket sheets with consolation sheets, team ties linked once.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "publish/site_test_util.h"
#include "publish/st_phase_pages.h"
#include "publish/st_topx_page.h"
#include "support/reset_state.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

// Builds small competition trees, one rule at a time, and checks the phase page written from each.
// A test adds a competition to the shared meeting root, hangs round sets, sheets or standings
// under it, then gives a page the meeting and the competition and reads the written file back.
// Trees a page refuses still produce a file, so those tests look at the global count of failed
// pages as well as the text. The root owns every node; pointers to competitions and rounds are
// borrowed and end when a test puts a new root in place.
class SitePhaseTest : public test::SiteTest {
 protected:
  void SetUp() override {
    test::SiteTest::SetUp();
    SiteSettings().refreshSeconds = 0;
    m_root = test::SiteMeetingRoot();
  }

  // A Top X competition of that kind and flags; its Top X round set.
  CStreamRoundSet* AddTopX(int kind, int flags, CStreamGara** competition) {
    *competition = test::SiteAddCompetition(m_root.get(), kStreamFormulaTopX, "Top", "TX", 51);
    auto tour = (*competition)->AttachChild(CreateStreamNode<CStreamTorneoTX>());
    // Kind and flags are stored in the tree here, but WriteTopX gives the page its own copies. A
    // caller passes the same values to both helpers to keep tree and page in step.
    tour->m_topKind = static_cast<uint8_t>(kind);
    tour->m_flags = static_cast<uint8_t>(flags);
    // The first-phase set stays empty; the caller gets the Top X set that follows it and fills
    // that one.
    test::SiteAddRoundSet(tour, kStreamRoundSetFirstPhase);
    return test::SiteAddRoundSet(tour, kStreamRoundSetTopX);
  }

  // Writes the Top X page of the competition; the page's text.
  std::string WriteTopX(CStreamGara* competition, int kind, int flags, int mode = 1) {
    CSTHTMLTopXPage page;
    page.SetTopKind(kind);
    page.SetFlags(flags);
    page.SetMode(mode);
    page.SetMeeting(m_root.get());
    // The helper returns a string, and the fatal ASSERT forms work only in functions returning
    // void, so the checks here let the writing go on.
    EXPECT_TRUE(page.SetCompetition(competition));
    // Also holds for refused trees: their error page is saved with result 1, so callers must check
    // the counter or the text.
    EXPECT_EQ(page.WriteFile(m_out / "topx.html"), 1);
    return test::SiteReadFile(m_out / "topx.html");
  }

  std::unique_ptr<CStreamObj> m_root;
  test::TempFolder m_out;
};

// The first header of every block of a full-placement table.
std::vector<std::string> SiteBlockHeads(const std::string& html) {
  std::vector<std::string> heads;
  // A block is its branch comment, a row with one blank spanning header and a row whose first real
  // header is the place range. The second blank header is optional, since not every block is
  // indented; the only capture is the "Pos ..." text.
  const std::regex head(
      "<!-- branch #[0-9]+ -->\r\n\t<tr>\r\n\t\t<th colspan='[0-9]+'>&nbsp;</"
      "th>\r\n\t</tr>\r\n\t<tr>\r\n(?:\t\t<th colspan='[0-9]+'>&nbsp;</"
      "th>\r\n)?\t\t<th>(Pos [0-9-]+)</th>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), head); it != std::sregex_iterator();
       ++it)
    heads.push_back((*it)[1].str());
  return heads;
}

TEST_F(SitePhaseTest, TopABBlocksCoverTheUpperHalfOrBoth) {
  CStreamGara* upperOnly = nullptr;
  // Flag 1 asks for the upper half only. Three columns with 4 matches cover 8 places, so the
  // blocks begin with Pos 1-8 and end with Pos 8.
  test::SiteAddTopAB(AddTopX(kStreamTopAB, 1, &upperOnly), 3, 4, 100);
  EXPECT_EQ(SiteBlockHeads(WriteTopX(upperOnly, kStreamTopAB, 1)),
            (std::vector<std::string>{"Pos 1-8", "Pos 2", "Pos 3-4", "Pos 4", "Pos 5-8", "Pos 6",
                                      "Pos 7-8", "Pos 8"}));
  CStreamGara* both = nullptr;
  // Without the flag the same three columns need 8 matches for 16 places: eight blocks for places
  // 1 to 8, then eight for places 9 to 16.
  test::SiteAddTopAB(AddTopX(kStreamTopAB, 0, &both), 3, 8, 100);
  const std::vector<std::string> heads = SiteBlockHeads(WriteTopX(both, kStreamTopAB, 0));
  // Must stop the test on a wrong size, because the next lines index up to 15.
  ASSERT_EQ(heads.size(), 16u);
  EXPECT_EQ(heads[8], "Pos 9-16");
  EXPECT_EQ(heads[15], "Pos 16");
  // A table refused as an error page would have raised this count.
  EXPECT_EQ(SiteSettings().pageExceptionCount, 0);
}

TEST_F(SitePhaseTest, TopABLastColumnHoldsWinnerThenLoser) {
  CStreamGara* competition = nullptr;
  CStreamRoundSet* set = AddTopX(kStreamTopAB, 1, &competition);
  test::SiteAddTopAB(set, 2, 2, 100);
  // The last column: match 0 won by player 2 over 1, match 1 scheduled.
  auto* last = static_cast<CStreamRound*>(set->GetChildAt(1));
  // Entrant 2 wins the three games 11-5, 11-3 and 11-9. The result is written as the loser's
  // points, which gives 5,3,9 in the winner's cell.
  last->m_matches.m_matches[0] =
      test::SiteSingle(200, 1, 2, kFlowDecided, {{5, 11}, {3, 11}, {9, 11}});
  // Match and unit each carry a status, so both are set to playable.
  last->m_matches.m_matches[1].m_status = kFlowPlayable;
  last->m_matches.m_matches[1].m_units[0].m_status = kFlowPlayable;
  last->m_matches.m_matches[1].m_scheduled = 1;
  last->m_matches.m_matches[1].m_table = 4;
  last->m_matches.m_matches[1].m_day = -1;
  CSTHTMLTopXPage page;
  page.SetTopKind(kStreamTopAB);
  page.SetFlags(1);
  page.SetMeeting(m_root.get());
  ASSERT_TRUE(page.SetCompetition(competition));
  // Fills the grid without writing a file, so single cells can be read before they become HTML.
  page.BuildGrid(2);
  const std::vector<std::string>& column = page.GetGrid()[1];
  // Each match takes two cells of the last column, winner above loser: match 0 fills cells 0 and
  // 1, match 1 starts at cell 2.
  EXPECT_EQ(column[0], "&nbsp;Bianchi Luca (102)<br>&nbsp;5,3,9");
  EXPECT_EQ(column[1], "&nbsp;Rossi Mario (101)");
  // A scheduled match shows its schedule and no result.
  EXPECT_EQ(column[2], "&nbsp;T4, ...a seguire");
  // Cells nothing fills (the lower half of an upper-only table) keep their marker.
  EXPECT_EQ(column[4], "&nbsp;X1:Y4");
}

TEST_F(SitePhaseTest, RefusedTopXTreesBecomeErrorPages) {
  struct Case {
    int kind;
    int flags;
    int columns;
    int matches;
    const char* message;
  };
  // Each row breaks one rule. Both halves with three columns need 8 matches but get 4; 13 columns
  // are too many; Top 12 gets three rounds instead of four; Top 8 gets two rounds where at most
  // one is accepted; kind 99 is unknown.
  for (const Case& c : {Case{kStreamTopAB, 0, 3, 4, "index out of bounds"},
                        Case{kStreamTopAB, 1, 13, 1, "invalid topab column count: 13"},
                        Case{12, 0, 3, 1, "top 12 without four stage rounds"},
                        Case{8, 0, 2, 1, "top 4/8 with more than one final round"},
                        Case{99, 0, 1, 1, "unknown topx type"}}) {
    SCOPED_TRACE(c.message);
    // Replacing the root destroys the previous case's tree, so the competition pointer is taken
    // anew below.
    m_root = test::SiteMeetingRoot();
    CStreamGara* competition = nullptr;
    test::SiteAddTopAB(AddTopX(c.kind, c.flags, &competition), c.columns, c.matches, 100);
    // Reset for each case, so the expected count is 1 and not a running total.
    SiteSettings().pageExceptionCount = 0;
    const std::string text = WriteTopX(competition, c.kind, c.flags);
    EXPECT_EQ(SiteSettings().pageExceptionCount, 1);
    EXPECT_NE(text.find(std::string("<p>") + c.message + "</p>"), std::string::npos);
    // The normal page heading must be gone: the error page replaces the page and is not appended
    // to it.
    EXPECT_EQ(text.find("<h1><font"), std::string::npos);
  }
}

TEST_F(SitePhaseTest, TopStagesAndFinalRankingCaptions) {
  CStreamGara* top12 = nullptr;
  CStreamRoundSet* stages = AddTopX(12, 0, &top12);
  // The four rounds are taken by position: the two groups, then the crossed semifinals, then the
  // crossed finals.
  for (int i = 0; i < 4; ++i)
    test::SiteAddRound(stages, test::SiteList({test::SiteWin(300 + i, 1, 2)}),
                       {test::SiteRankRow(1, 2, 1, 0), test::SiteRankRow(2, 1, 0, 1)});
  const std::string text = WriteTopX(top12, 12, 0);
  for (const char* caption :
       {"Incontri girone 1", "Incontri girone 2", "Semifinali incrociate", "Finali incrociate",
        "Classifica girone 2", "Classifica finale", "1&#186;/2&#186; pos."})
    EXPECT_NE(text.find(caption), std::string::npos) << caption;
  struct Case {
    int columns;
    const char* caption;
  };
  // In final-ranking mode the caption follows from the number of rounds: three give the
  // semifinals, four the finals, and five fall through to the text for an unknown group.
  for (const Case& c : {Case{3, "Semifinali incrociate"}, Case{4, "Finali incrociate"},
                        Case{5, "??? Girone sconosciuto ???"}}) {
    m_root = test::SiteMeetingRoot();
    CStreamGara* ab = nullptr;
    test::SiteAddTopAB(AddTopX(kStreamTopAB, 1, &ab), c.columns, 16, 100);
    const std::string ranking = WriteTopX(ab, kStreamTopAB, 1, CSTHTMLTopXPage::kModeFinalRanking);
    EXPECT_NE(ranking.find(std::string("align='center'>") + c.caption + "</td>"), std::string::npos)
        << c.columns;
    EXPECT_NE(ranking.find("Classifica finale"), std::string::npos);
  }
}

// A knock-out competition whose node holds the given trees.
CStreamElimin* SiteAddKnockout(CStreamObj* root, std::vector<CStreamTree> trees) {
  CStreamGara* gara = test::SiteAddCompetition(root, kStreamFormulaKnockout, "KO", "KO", 51);
  auto ko = gara->AttachChild(CreateStreamNode<CStreamTorneoEL>())
                ->AttachChild(CreateStreamNode<CStreamElimin>());
  // Position decides the role of a sheet: the first is the main one, those after it are
  // consolation sheets.
  ko->m_trees = std::move(trees);
  return ko;
}

TEST_F(SitePhaseTest, ConsolationSheetsFollowTheMainSheetWhichAloneHasThirdPlace) {
  // Entrants 1 and 3 win the first round and 1 wins the final, which leaves 2 and 4 for third
  // place. The same sheet is used three times, so only position can tell them apart.
  const CStreamTree sheet = {test::SiteList({test::SiteWin(1, 1, 2), test::SiteWin(2, 3, 4)}),
                             test::SiteList({test::SiteWin(3, 1, 3)})};
  CStreamElimin* ko = SiteAddKnockout(m_root.get(), {sheet, sheet, sheet});
  ko->m_thirdPlace = 1;
  ko->m_thirdPlaceMatch = test::SiteWin(4, 2, 4);
  CSTHTMLTreePage page;
  page.SetMeeting(m_root.get());
  ASSERT_TRUE(page.SetCompetition(static_cast<CStreamGara*>(m_root->GetChildAt(1))));
  ASSERT_EQ(page.WriteFile(m_out / "ko.html"), 1);
  const std::string text = test::SiteReadFile(m_out / "ko.html");
  const size_t main = text.find("<i>Tabellone principale</i><br>");
  const size_t first = text.find("<br><i>Tabellone di consolazione</i><br>");
  const size_t second = text.find("<br><i>Tabellone di consolazione</i><br>", first + 1);
  // Covers the first heading too: were it missing, first + 1 would wrap to 0 and the second search
  // would also find nothing.
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(main, first);
  const size_t third = text.find("3° e 4° posto");
  // Third place lies between the main heading and the first consolation heading, so inside the
  // main sheet; the next check finds no other.
  EXPECT_TRUE(main < third && third < first);
  EXPECT_EQ(text.find("3° e 4° posto", third + 1), std::string::npos);
  // Entrant 2 wins only the third-place match, so this cell with a result under the name can come
  // from no other match.
  EXPECT_NE(text.find("<td width=\"100\" rowspan=\"2\"><font size=\"1\">Bianchi Luca "
                      "(102)<br>5,7,9</font></td>"),
            std::string::npos);
}

TEST_F(SitePhaseTest, SheetTooDeepForTheTableBecomesErrorPage) {
  CStreamTree deep;
  // Each level holds a single match without entrants, so it is the number of rounds, not of
  // matches, that gets the sheet refused.
  for (int level = 0; level < 20; ++level)
    deep.push_back(test::SiteList({test::SiteSingle(level + 1, kFlowNoId, kFlowNoId, 0)}));
  SiteAddKnockout(m_root.get(), {deep});
  CSTHTMLTreePage page;
  page.SetMeeting(m_root.get());
  ASSERT_TRUE(page.SetCompetition(static_cast<CStreamGara*>(m_root->GetChildAt(1))));
  ASSERT_EQ(page.WriteFile(m_out / "ko.html"), 1);
  EXPECT_NE(test::SiteReadFile(m_out / "ko.html").find("<p>bracket table with 20 rounds</p>"),
            std::string::npos);
  EXPECT_EQ(SiteSettings().pageExceptionCount, 1);
}

TEST_F(SitePhaseTest, TeamTieMetTwiceIsListedOnceAndLinkedFromBothCells) {
  const CFlowMatch tie =
      test::SiteTie(81, 9, 10, kFlowDecided,
                    {test::SiteWin(0, 1, 5), test::SiteWin(0, 2, 6), test::SiteWin(0, 3, 7)});
  CStreamElimin* ko = SiteAddKnockout(m_root.get(), {{test::SiteList({tie})}});
  ko->m_thirdPlace = 1;
  // The tie of the bracket is also set as the third-place match, so one match id stands in two
  // cells of the page.
  ko->m_thirdPlaceMatch = tie;
  // A tie being played: linked only while it has live points.
  CFlowMatch running = test::SiteTie(82, 9, 10, kFlowPlayable, {test::SiteWin(0, 1, 5)});
  CFlowMatch scored = test::SiteTie(83, 9, 10, kFlowPlayable, {test::SiteWin(0, 1, 5)});
  // A live result of 0 already counts as live points; only this separates the accepted tie from
  // the one refused with -3.
  scored.m_units[0].m_liveResult = 0;
  CSTHTMLTeamMatches detail;
  EXPECT_EQ(detail.AddMatch(running), -3);
  EXPECT_EQ(detail.AddMatch(scored), 83);
  // Starts at -1, so the 1 checked below must have been written by the call.
  int already = -1;
  EXPECT_EQ(detail.AddMatch(scored, &already), 83);
  EXPECT_EQ(already, 1);
  // A singles match is no team tie and gives -2.
  EXPECT_EQ(detail.AddMatch(test::SiteWin(84, 1, 2)), -2);
  CFlowMatch noId = tie;
  // The copy is a decided team tie in all but its id, so -4 can only come from the missing id.
  noId.m_matchId = -1;
  EXPECT_EQ(detail.AddMatch(noId), -4);

  CSTHTMLTreePage page;
  page.SetMeeting(m_root.get());
  ASSERT_TRUE(page.SetCompetition(static_cast<CStreamGara*>(m_root->GetChildAt(1))));
  ASSERT_EQ(page.WriteFile(m_out / "ko.html"), 1);
  const std::string text = test::SiteReadFile(m_out / "ko.html");
  // The anchor pads the match id to four digits, 81 becoming match0081. The detail page is the
  // page's own name with a T added, koT.html.
  const std::string link = "<a href='koT.html#match0081'>";
  const size_t firstLink = text.find(link);
  ASSERT_NE(firstLink, std::string::npos);
  EXPECT_NE(text.find(link, firstLink + 1), std::string::npos);
  // Writing ko.html also wrote this second file; no separate call is made for it.
  const std::string details = test::SiteReadFile(m_out / "koT.html");
  const size_t anchor = details.find("<a name='match0081'>");
  ASSERT_NE(anchor, std::string::npos);
  // One anchor serves both links: the second meeting of the tie adds no second entry.
  EXPECT_EQ(details.find("<a name='match0081'>", anchor + 1), std::string::npos);
  EXPECT_NE(details.find("<a href=\"ko.html\">Pagina superiore</a>"), std::string::npos);
  // Its title names what it holds: the ties of the knock-out.
  EXPECT_NE(details.find(" - dettagli eliminatoria</font></h3>"), std::string::npos) << details;
}

// A page makes each name once while it is written: written again, it names the entrants as the
// database names them then, and a line end in a name is CR LF in the group rows, the standings
// and the bracket cells alike.
TEST_F(SitePhaseTest, NamesFollowTheDatabaseFromOneWriteToTheNext) {
  CStreamDatabase* db = static_cast<CStreamManifestazione*>(m_root.get())->GetDatabase();
  // Entry 0 is entrant 1, shown with number 101. The bare line feed must come out as CR LF on the
  // pages.
  db->m_entries[0].name = "Rossi\nMario";
  SiteAddKnockout(m_root.get(), {{test::SiteList({test::SiteWin(1, 1, 2)})}});
  CStreamGara* groups =
      test::SiteAddCompetition(m_root.get(), kStreamFormulaSingleGroup, "G", "G", 51);
  test::SiteAddRound(test::SiteAddRoundSet(groups->AttachChild(CreateStreamNode<CStreamTorneoSG>()),
                                           kStreamRoundSetFirstPhase),
                     test::SiteList({test::SiteWin(2, 1, 2)}),
                     {test::SiteRankRow(1, 2, 1, 0), test::SiteRankRow(2, 1, 0, 1)});
  CSTHTMLTreePage tree;
  tree.SetMeeting(m_root.get());
  ASSERT_TRUE(tree.SetCompetition(static_cast<CStreamGara*>(m_root->GetChildAt(1))));
  CSTHTMLGironiPage group;
  group.SetMeeting(m_root.get());
  ASSERT_TRUE(group.SetCompetition(groups));
  // Both rounds of writing use the same page objects, so a name kept from the first write would
  // show up in the second.
  auto write = [&](const std::string& name, CSTHTMLPage* page) {
    EXPECT_EQ(page->WriteFile(m_out / name), 1);
    return test::SiteReadFile(m_out / name);
  };
  std::string bracket = write("ko.html", &tree);
  std::string rows = write("g.html", &group);
  EXPECT_NE(bracket.find("\"1\">Rossi\r\nMario (101)<br>5,7,9</font>"), std::string::npos);
  EXPECT_NE(rows.find("<td width='310'>&nbsp;Rossi\r\nMario</td>"), std::string::npos);
  EXPECT_NE(rows.find("<td width='340'>&nbsp;Rossi\r\nMario</td>"), std::string::npos);

  // The name changes in the database alone; neither page is given its meeting or competition
  // again. The "&" shows that the new name is escaped as well.
  db->m_entries[0].name = "Verdi & Figli";
  bracket = write("ko.html", &tree);
  rows = write("g.html", &group);
  EXPECT_EQ(bracket.find("Rossi"), std::string::npos);
  EXPECT_EQ(rows.find("Rossi"), std::string::npos);
  EXPECT_NE(bracket.find("\"1\">Verdi &amp; Figli (101)<br>"), std::string::npos);
  EXPECT_NE(rows.find("<td width='340'>&nbsp;Verdi &amp; Figli</td>"), std::string::npos);
}

TEST_F(SitePhaseTest, PagesWithoutTheirPhaseSayNoDataYet) {
  CStreamGara* gara =
      test::SiteAddCompetition(m_root.get(), kStreamFormulaKnockout, "KO", "KO", 51);
  // The tournament node is attached without a knock-out node below it, so the page finds no phase
  // to show.
  gara->AttachChild(CreateStreamNode<CStreamTorneoEL>());
  CSTHTMLTreePage tree;
  tree.SetMeeting(m_root.get());
  EXPECT_FALSE(tree.SetCompetition(gara));
  // The refused competition does not prevent writing: the page is saved normally and carries the
  // notice.
  ASSERT_EQ(tree.WriteFile(m_out / "t.html"), 1);
  EXPECT_NE(test::SiteReadFile(m_out / "t.html").find("<h4>Dati non ancora disponibili</h4>"),
            std::string::npos);
  // Only t.html exists, so a page without ties writes no detail page.
  EXPECT_EQ(test::SiteFolderFiles(m_out.path()).size(), 1u);
}

}  // namespace
}  // namespace qorn
