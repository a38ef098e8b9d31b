// The live HTML pages written straight from the document: the page base's steps and results, the
// group page, the detail page of team encounters and the Top X page, on competitions of every
// formula drawn and played through the program's formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/standings.h"
#include "formats/topab_play.h"
#include "formats/topx_interface.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"
#include "publish/html_page.h"
#include "publish/html_phase_pages.h"
#include "tests/publish/live_pages_test_util.h"

namespace qorn::test {
namespace {

// A group page whose hooks can be made to fail, counting the content checks.
class LiveHookPage : public CHTMLGironiPage {
 public:
  // BeforeWrite and AfterWrite hand these back to WriteFile: 1 lets the writing go on, 0 makes
  // that hook refuse.
  int before = 1;
  int after = 1;
  // Tells a page refused for missing input (0 checks) from one refused later (1 check), a
  // difference that the result code alone would not prove.
  int contentChecks = 0;
  // Counts the call and then passes on the group page's own answer, so the page under test still
  // decides as it normally would.
  int HasContent() override {
    ++contentChecks;
    return CHTMLGironiPage::HasContent();
  }
  int BeforeWrite() override { return before; }
  int AfterWrite() override { return after; }
};

// Each row of the table breaks one condition and leaves the others good, so the result code names
// the step that stopped WriteFile. The counter and the file on disk then show how far it had come.
TEST_F(LivePagesTest, WriteFileChecksItsInputThenTheContentThenItsHooks) {
  CGara* drawn = Singles("SG", 1, 0, 4);
  // Added to the meeting but not drawn, so it passes the input check and fails only when the page
  // asks for content.
  CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "ND");
  struct Case {
    const char* what;
    CGara* gara;
    bool meeting;
    std::string name;
    int before;
    int after;
    int result;
    int contentChecks;
    bool written;
  };
  // Reading down the table gives the order of the steps. The first three rows stop with 0 content
  // checks, so input is tested first. "before refuses" leaves no file, while "after refuses" does:
  // AfterWrite runs once the page is saved, and its failure does not remove the file.
  const std::vector<Case> cases = {
      {"no competition", nullptr, true, "a.html", 1, 1, kHtmlPageMissingInput, 0, false},
      {"no meeting", drawn, false, "b.html", 1, 1, kHtmlPageMissingInput, 0, false},
      {"no path", drawn, true, "", 1, 1, kHtmlPageMissingInput, 0, false},
      {"no phase object", undrawn, true, "c.html", 1, 1, kHtmlPageNoContent, 1, false},
      {"before refuses", drawn, true, "d.html", 0, 1, kHtmlPageBeforeWriteFailed, 1, false},
      {"no such folder", drawn, true, "none/e.html", 1, 1, kHtmlPageCannotCreate, 1, false},
      {"after refuses", drawn, true, "f.html", 1, 0, kHtmlPageAfterWriteFailed, 1, true},
      {"written", drawn, true, "g.html", 1, 1, kHtmlPageWritten, 1, true},
  };
  for (const Case& c : cases) {
    // A new page for each case, because the counter must start at 0 and a meeting set by an
    // earlier row would hide the "no meeting" case.
    LiveHookPage page;
    page.before = c.before;
    page.after = c.after;
    if (c.meeting) page.SetManifestazione(&doc_->Meeting());
    page.SetGara(c.gara);
    // The empty name goes in as an empty string and not through Path, since Path("") is the test
    // folder and would no longer be a missing path.
    EXPECT_EQ(page.WriteFile(c.name.empty() ? std::string() : Path(c.name)), c.result) << c.what;
    EXPECT_EQ(page.contentChecks, c.contentChecks) << c.what;
    if (!c.name.empty()) {
      EXPECT_EQ(Exists(c.name), c.written) << c.what;
    }
  }
  // The base page (and so any page) checks the meeting and the competition itself.
  CHTMLPage base;
  // The two inputs are added one at a time: with none or with the competition alone the answer is
  // 0, and it turns to 1 when the meeting is there too.
  EXPECT_EQ(base.HasContent(), 0);
  base.SetGara(drawn);
  EXPECT_EQ(base.HasContent(), 0);
  base.SetManifestazione(&doc_->Meeting());
  EXPECT_EQ(base.HasContent(), 1);
}

// Called with each step of an atomic save. An errno value makes that step fail and 0 lets it pass,
// so here the save gets as far as the rename and breaks there with EIO.
int LiveFailTheRename(AtomicSaveStep step) { return step == AtomicSaveStep::kRename ? EIO : 0; }

TEST_F(LivePagesTest, APageThatCannotBeSavedLeavesTheOldFileAsItWas) {
  CGara* gara = Singles("SG", 1, 0, 4);
  // The old page has to be written before the fault is installed, or this save would fail as well.
  ASSERT_TRUE(WriteFileAtomic(Path("gironi.html"), "vecchia pagina"));
  SetAtomicSaveFaultForTesting(&LiveFailTheRename);
  CHTMLGironiPage page;
  const int result = WritePage(page, gara, "gironi.html");
  // The fault is global to the process, so it is taken out right after the one write it is meant
  // for. The second write below would fail if it were still set.
  SetAtomicSaveFaultForTesting(nullptr);
  EXPECT_EQ(result, kHtmlPageCannotCreate);
  EXPECT_EQ(Page("gironi.html"), "vecchia pagina");
  // The same competition and path now succeed, which shows that the failed save left nothing
  // behind that blocks a later one.
  CHTMLGironiPage again;
  EXPECT_EQ(WritePage(again, gara, "gironi.html"), kHtmlPageWritten);
  EXPECT_NE(Page("gironi.html").find("Incontri girone 1"), std::string::npos);
}

// Writes the same competition twice, first undecided and without a place, then played and with
// one, so that both forms of the second title and of the share line are seen.
TEST_F(LivePagesTest, TheHeadCarriesTheEscapedTitlesAndTheShareOfDecidedMatches) {
  doc_->Meeting().SetName("Coppa <Città> & \"Amici\"");
  doc_->Meeting().SetPlace("");
  doc_->Meeting().SetDate("12/05/2026");
  CGara* gara = Singles("SG", 1, 0, 4, 0, false);
  gara->SetName("Singolare <A>");
  CHTMLGironiPage page;
  ASSERT_EQ(WritePage(page, gara, "gironi.html"), kHtmlPageWritten);
  const std::string html = Page("gironi.html");
  // rfind with position 0 can match only at the very start, so this tests a prefix: nothing may
  // come before the doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\r\n<html><head>", 0), 0u);
  EXPECT_NE(html.find("<h1><font face=\"Arial\">Coppa &lt;Città&gt; &amp; &quot;Amici&quot;</font>"
                      "</h1>\r\n"),
            std::string::npos);
  // An empty place: the second title alone, without " - ".
  EXPECT_NE(html.find("<h2><font face=\"Arial\">12/05/2026</font></h2>\r\n"), std::string::npos);
  EXPECT_NE(html.find("<h3><font face=\"Arial\">Singolare &lt;A&gt; - fase gironi</font></h3>"),
            std::string::npos);
  // Nothing played of six matches.
  EXPECT_NE(html.find("<h4> (incontri disputati <font color='red'>0/6</font>"), std::string::npos);
  // The link back belongs to detail pages, so a page written directly must not carry it.
  EXPECT_EQ(html.find("Pagina superiore"), std::string::npos);
  // The closing text is 7 + 7 characters of tags and 2 of line end, 16 in all, so nothing may
  // follow it.
  EXPECT_EQ(html.substr(html.size() - 16), "</body></html>\r\n");

  doc_->Meeting().SetPlace("Pavia");
  // Once the six matches are decided the share would be 6/6, for which the page leaves the line
  // out.
  EXPECT_EQ(SimulateGaraToEnd(*gara), 1);
  CHTMLGironiPage played;
  ASSERT_EQ(WritePage(played, gara, "gironi.html"), kHtmlPageWritten);
  const std::string done = Page("gironi.html");
  EXPECT_NE(done.find("<h2><font face=\"Arial\">Pavia - 12/05/2026</font></h2>"),
            std::string::npos);
  EXPECT_EQ(done.find("<h4>"), std::string::npos) << "a complete phase shows no share";
}

TEST_F(LivePagesTest, TheShareOfDecidedMatchesAndTheDetailFileNames) {
  // The percentage is decided matches over the total with one decimal: 3 / 8 = 0.375, shown as
  // 37.5%.
  EXPECT_EQ(CHTMLPage::CompletenessText(3, 8),
            " (incontri disputati <font color='red'>3/8</font>, completezza: <font "
            "color='red'>37.5%</font>)");
  EXPECT_EQ(CHTMLPage::CompletenessText(8, 8), "");
  // With no matches at all there is no share to work out, so the text is empty just as for a
  // complete phase, and nothing is divided by zero.
  EXPECT_EQ(CHTMLPage::CompletenessText(0, 0), "");

  CHTMLPage base;
  CHTMLGironiPage groups;
  CHTMLTopXPage topX;
  CHTMLTeamMatches detail;
  // The folder is dropped and a letter that depends on the page class goes in before the
  // extension: gironi.html gives gironiG.html. The bare name lets the link work wherever the two
  // files are put together.
  EXPECT_EQ(groups.DetailFileName("/out/gironi.html"), "gironiG.html");
  EXPECT_EQ(topX.DetailFileName("/out/top.htm"), "topX.htm");
  // Without an extension the letter is simply added at the end.
  EXPECT_EQ(base.DetailFileName("pagina"), "paginaN");
  // The dot in the folder name "a.b" must not be taken for the start of the extension.
  EXPECT_EQ(detail.DetailFileName("a.b/c.html"), "cN.html");
  // A negative number stands for "no link", and opening and closing must agree on it, or a stray
  // tag would be left in the page. Number 0 still gets a closing tag.
  EXPECT_EQ(base.MatchLinkOpen(-1), "");
  EXPECT_EQ(CHTMLPage::MatchLinkClose(-1), "");
  EXPECT_EQ(CHTMLPage::MatchLinkClose(0), "</a>");
  EXPECT_EQ(HtmlAttributeEscape("l'\"a\"&<b>"), "l&#39;&quot;a&quot;&amp;&lt;b&gt;");
  // The group page owns a detail page, while the base and the detail page itself have none, so
  // details are not nested further.
  EXPECT_EQ(groups.GetDetailPage() != nullptr, true);
  EXPECT_EQ(base.GetDetailPage(), nullptr);
  EXPECT_EQ(detail.GetDetailPage(), nullptr);
}

TEST_F(LivePagesTest, TheGroupPageShowsEveryGroupsMatchesAndStandings) {
  CGara* gara = Singles("GK", 0, 0, 16);
  Player(0)->SetName("O'Brien <Jr>", "Anna & \"Bea\"");
  CHTMLGironiPage page;
  ASSERT_EQ(WritePage(page, gara, "gironi.html"), kHtmlPageWritten);
  const std::string html = Page("gironi.html");
  CTournament* t = gara->GetTournament();
  ASSERT_EQ(t->GetGroupCount(), 4);
  ASSERT_EQ(page.GetGroups().size(), 4u);
  // The headings count groups from 1, while GetGroup counts from 0.
  for (int g = 1; g <= 4; ++g) {
    EXPECT_EQ(LiveCount(html, StringFormat("'center'>Incontri girone %d</td>", g)), 1) << g;
    EXPECT_EQ(LiveCount(html, StringFormat("'center'>Classifica girone %d</td>", g)), 1) << g;
  }
  EXPECT_EQ(LiveCount(html, "\t<td width='30' align='center'>PTS</td>\r\n"), 4);
  // Each group has 6 such cells, as many as a group of four has matches, and 10 in its table head.
  // Each of the 16 players has 10 in his standings row. That makes 24 + 40 + 160 = 224 cells of
  // this width.
  EXPECT_EQ(LiveCount(html, "<td width='30' align='center'>"), 4 * 6 + 4 * 10 + 16 * 10);
  // Every standings row of the first group, position by position, with the model's names.
  std::vector<CStandingsRowOut> rows;
  // The expected rows come from the model's own standings, so the test follows whatever results
  // the simulation gave and checks the page's order against them.
  ASSERT_EQ(CTopXInterface::CollectStandingsRows(t->GetGroup(0), rows), 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string cell = StringFormat(
        "<tr><td width='20' align='center'>%d</td><td width='320'>%s</td>", static_cast<int>(i) + 1,
        HtmlEscape(rows[i].member->GetFullDisplayName()).c_str());
    EXPECT_NE(html.find(cell), std::string::npos) << cell;
  }
  // Names from the model are escaped wherever they stand.
  const std::string raw = Player(0)->GetFullDisplayName();
  // Makes sure that the name really holds markup. If it did not, finding no raw name in the page
  // would prove nothing.
  ASSERT_NE(raw.find("<Jr>"), std::string::npos);
  EXPECT_EQ(html.find(raw), std::string::npos);
  EXPECT_NE(HtmlEscape(raw).find("&lt;Jr&gt;"), std::string::npos);
  // In a group of four a player stands in three matches and in one standings row, hence at least
  // four times.
  EXPECT_GE(LiveCount(html, HtmlEscape(raw)), 4);
  // Single matches have no detail page.
  EXPECT_FALSE(page.GetDetailPage()->HasMatches());
  EXPECT_FALSE(Exists("gironiG.html"));
  EXPECT_EQ(html.find("<a href"), std::string::npos);
  // This macro may skip the test when the HTML5 parser is missing, and a skip returns from the
  // test body, so it comes after the other checks.
  EXPECT_LIVE_HTML5(std::vector<std::string>{Path("gironi.html")}, Folder());
}

TEST_F(LivePagesTest, AStandingsRowShowsExclusionUnboundedRatiosAndNoResultsYet) {
  CGara* gara = Singles("SG", 1, 0, 4, 0, false);
  struct Case {
    const char* what;
    int exclusion;
    int played;
    double ratio;
    std::string expected;
  };
  const std::string name = "<td width='320'>N</td>\r\n";
  // Builds the ten value cells in column order: points, played, wins, losses, the three
  // differences and the three ratios.
  auto cells = [](std::vector<std::string> values) {
    std::string out;
    for (const std::string& v : values) out += "\t<td width='30' align='center'>" + v + "</td>\r\n";
    return out;
  };
  // The rows share most of their values and differ in one rule each. An exclusion flag puts R in
  // place of position 3. A ratio of 9999 reads "+inf.". With 0 played, the differences and ratios
  // turn into dashes although the row holds +1 and -2, while points, wins and losses are still
  // printed.
  const std::vector<Case> cases = {
      {"played", 0, 3, 1.5,
       "<tr><td width='20' align='center'>3</td>" + name +
           cells({"5", "3", "2", "1", "+1", "-2", "0", "1.500", "1.500", "1.500"}) + "</tr>\r\n"},
      {"excluded, unbounded", 1, 3, 9999.0,
       "<tr><td width='20' align='center'>R</td>" + name +
           cells({"5", "3", "2", "1", "+1", "-2", "0", "+inf.", "+inf.", "+inf."}) + "</tr>\r\n"},
      {"nothing played", 0, 0, 0.0,
       "<tr><td width='20' align='center'>3</td>" + name +
           cells({"5", "0", "2", "1", "-", "-", "-", "-", "-", "-"}) + "</tr>\r\n"},
  };
  for (const Case& c : cases) {
    // Replaces the body by a single hand-made row, so the row's text can be compared exactly
    // without playing a competition that happens to give these numbers.
    class RowPage : public CHTMLGironiPage {
     public:
      CStandingsRowOut row;
      int WriteBody() override {
        WriteStandingsRow(3, row);
        return 1;
      }
    } page;
    CMember* member = Player(1);
    member->SetName("N", "");
    page.row.member = member;
    page.row.exclusionFlags = c.exclusion;
    page.row.points = 5;
    page.row.played = c.played;
    page.row.wins = 2;
    page.row.losses = 1;
    page.row.matchDifference = 1;
    page.row.setDifference = -2;
    page.row.pointDifference = 0;
    page.row.matchesRatioValue = c.ratio;
    page.row.setsRatioValue = c.ratio;
    page.row.pointsRatioValue = c.ratio;
    ASSERT_EQ(WritePage(page, gara, "row.html"), kHtmlPageWritten);
    EXPECT_NE(Page("row.html").find(c.expected), std::string::npos) << c.what << "\n"
                                                                    << Page("row.html");
  }
}

TEST_F(LivePagesTest, FinishedTeamEncountersGetADetailPageLinkedBothWays) {
  CGara* gara = TeamTies("SQ", 1, 4, 0);
  CHTMLGironiPage page;
  ASSERT_EQ(WritePage(page, gara, "gironi.html"), kHtmlPageWritten);
  const std::string html = Page("gironi.html");
  CGroupedMatches* group = gara->GetTournament()->GetGroup(0);
  // Four teams meeting once each give 4 * 3 / 2 = 6 encounters.
  ASSERT_EQ(group->GetMatchCount(), 6);
  ASSERT_TRUE(Exists("gironiG.html"));
  const std::string detail = Page("gironiG.html");
  std::vector<int> numbers;
  for (int i = 0; i < group->GetMatchCount(); ++i)
    numbers.push_back(group->GetMatch(i)->GetNumber());
  for (int number : numbers) {
    // Link and anchor must be built from the same four-digit number, so match 7 is match0007 on
    // both pages. A different padding on one side would break the jump.
    EXPECT_EQ(LiveCount(html, StringFormat("<a href='gironiG.html#match%04d'>", number)), 1);
    EXPECT_EQ(LiveCount(detail, StringFormat("<a name='match%04d'>", number)), 1);
  }
  // The detail page lists the encounters by match number, each with its sub-matches.
  std::sort(numbers.begin(), numbers.end());
  // Each search starts where the last anchor was found, so an entry out of order is not found and
  // the test fails. The number shown after # is the running place from 1, not the match number.
  size_t at = 0;
  for (size_t k = 0; k < numbers.size(); ++k) {
    const std::string anchor =
        StringFormat("<a name='match%04d'><font color='red'>Incontro #%d</font>", numbers[k],
                     static_cast<int>(k) + 1);
    const size_t found = detail.find(anchor, at);
    ASSERT_NE(found, std::string::npos) << anchor;
    at = found;
  }
  // At least three sub-match rows for each of the six encounters, 18 in all.
  EXPECT_GE(LiveCount(detail, "<tr><td width='310'>"), 6 * 3);
  EXPECT_NE(detail.find("<h3><font face=\"Arial\">" + HtmlEscape(gara->GetName()) +
                        " - dettagli gironi</font></h3>"),
            std::string::npos);
  // The way back uses the path exactly as WriteFile got it, whereas the links to the details use
  // the bare file name.
  EXPECT_NE(detail.find("<br>\r\n<a href=\"" + Path("gironi.html") +
                        "\">Pagina superiore</a><br>\r\n</body></html>\r\n"),
            std::string::npos);
  // The extra parentheses keep the comma inside the braces from splitting the macro's argument in
  // two.
  EXPECT_LIVE_HTML5((std::vector<std::string>{Path("gironi.html"), Path("gironiG.html")}),
                    Folder());
}

TEST_F(LivePagesTest, OnlyFinishedTeamEncountersBetweenTwoSidesAreListed) {
  CGara* teams = TeamTies("SQ", 1, 4, 0, false);
  CGara* singles = Singles("SG", 1, 0, 4, 20, false);
  CGroupedMatches* group = teams->GetTournament()->GetGroup(0);
  // A copy of a match that is not played. It is also unfinished, so the answer kTeamMatchNotTeam
  // further down shows that the kind of match is tested before its status.
  CTMatch singleMatch = *singles->GetTournament()->GetGroup(0)->GetMatch(0);
  ASSERT_EQ(SimulateGaraToEnd(*teams), 1);
  CTMatch played = *group->GetMatch(1);
  // The altered matches are copies of one finished encounter with a single thing changed, so each
  // refusal has one cause and the group itself stays intact.
  CTMatch oneSided = played;
  oneSided.SetParticipant(1, nullptr);
  CTMatch unfinished = played;
  // A cancelled encounter keeps its sub-matches but still counts as not finished.
  unfinished.SetStatus(kMatchCancelled);

  CHTMLTeamMatches detail;
  EXPECT_EQ(detail.AddMatch(nullptr), kTeamMatchNone);
  EXPECT_EQ(detail.AddMatch(&singleMatch), kTeamMatchNotTeam);
  EXPECT_EQ(detail.AddMatch(&oneSided), kTeamMatchMissingSide);
  EXPECT_EQ(detail.AddMatch(&unfinished), kTeamMatchNotFinished);
  EXPECT_FALSE(detail.HasMatches());
  EXPECT_EQ(detail.AddMatch(&played), played.GetNumber());
  // Adding the same encounter again is accepted and stored a second time, hence the count of 2:
  // whoever fills the page must add each encounter once.
  EXPECT_EQ(detail.AddMatch(&played), played.GetNumber());
  EXPECT_EQ(detail.GetMatchCount(), 2u);
}

TEST_F(LivePagesTest, ATeamEncounterStillOpenHasNoLinkAndNoDetailEntry) {
  CGara* gara = TeamTies("SQ", 1, 4, 0, false);
  CGroupedMatches* group = gara->GetTournament()->GetGroup(0);
  CTMatch* first = group->GetMatch(0);
  // One of the six encounters gets a result and five stay open, so exactly one link and one detail
  // entry may appear.
  ASSERT_GT(first->SimulateResult(), 0);
  CHTMLGironiPage page;
  ASSERT_EQ(WritePage(page, gara, "gironi.html"), kHtmlPageWritten);
  const std::string html = Page("gironi.html");
  EXPECT_EQ(LiveCount(html, "<a href='gironiG.html#match"), 1);
  EXPECT_EQ(LiveCount(html, StringFormat("#match%04d'>", first->GetNumber())), 1);
  EXPECT_EQ(LiveCount(Page("gironiG.html"), "<a name='match"), 1);
}

TEST_F(LivePagesTest, TheTopXPageShowsEveryStageOfEachTopKind) {
  struct Case {
    const char* sigla;
    int kind;
    int players;
    int first;
    const char* phaseName;
  };
  // Each kind takes its own range of players (60 to 75, 80 to 103, 110 to 139, 0 to 19), so no
  // player enters two of these competitions.
  const std::vector<Case> cases = {
      {"T4", kTopKind4, 16, 60, "Top 4, parte alta"},
      {"T8", kTopKind8, 24, 80, "Top 8, parte alta"},
      {"T12", kTopKind12, 30, 110, "Top 12, parte alta"},
      {"TAB", kTopKindAB, 20, 0, "Top AB, parte alta"},
  };
  std::vector<std::string> pages;
  for (const Case& c : cases) {
    CGara* gara = Singles(c.sigla, 3, c.kind, c.players, c.first);
    CTournament* t = gara->GetTournament();
    ASSERT_EQ(t->GetCurrentPhase(), 3) << c.sigla;
    CTopXInterface* play = t->GetTopXPlay();
    CHTMLTopXPage page;
    const std::string name = std::string(c.sigla) + ".html";
    ASSERT_EQ(WritePage(page, gara, name), kHtmlPageWritten) << c.sigla;
    pages.push_back(Path(name));
    const std::string html = Page(name);
    EXPECT_NE(html.find(" - " + std::string(c.phaseName) + "</font></h3>"), std::string::npos)
        << c.sigla;
    ASSERT_EQ(static_cast<int>(page.GetGroups().size()), play->GetStageCount()) << c.sigla;
    // Counted by comparing two truths: for Top AB a stage adds one when it is a round robin, for
    // the other kinds when it is not.
    int rankings = 0;
    for (int s = 0; s < play->GetStageCount(); ++s) {
      CGroupedMatches* stage = play->GetStageMatches(s);
      // Top AB shows its stage name in this form for each stage. The other kinds do so for stages
      // of pairs, so their round robins are left out of this check.
      if (c.kind == kTopKindAB || !IsRoundRobinGroup(*stage)) {
        EXPECT_NE(html.find(">" + HtmlEscape(play->GetStageName(s)) + "</td><td colspan='2'"),
                  std::string::npos)
            << c.sigla << " " << s;
      }
      // A final ranking under each stage of pairs, and under the last Top AB column.
      rankings += IsRoundRobinGroup(*stage) == (c.kind == kTopKindAB) ? 1 : 0;
      for (int m = 0; m < stage->GetMatchCount(); ++m) {
        CTMatch* match = stage->GetMatch(m);
        // A match may still lack a side, and the names below are read through both pointers.
        if (match->GetParticipant(0) == nullptr || match->GetParticipant(1) == nullptr) continue;
        const std::string names =
            "<td width='310'>" + HtmlEscape(match->GetParticipant(0)->GetFullDisplayName()) +
            "</td><td width='310'>" + HtmlEscape(match->GetParticipant(1)->GetFullDisplayName()) +
            "</td>";
        EXPECT_NE(html.find(names), std::string::npos) << c.sigla << " " << s << " " << m;
      }
    }
    EXPECT_EQ(LiveCount(html, ">Classifica finale</td>"), rankings) << c.sigla;
    // Top AB rows start with the match number.
    if (c.kind == kTopKindAB) {
      const CTMatch* firstMatch = play->GetStageMatches(0)->GetMatch(0);
      EXPECT_NE(html.find(StringFormat("<tr><td width='80' align='center'>%d</td>",
                                       firstMatch->GetNumber())),
                std::string::npos);
    }
    // Stages of pairs show the positions each match is played for, from 1 and 2.
    if (c.kind == kTopKind12) {
      // The positions are written with the numeric entity for the ordinal sign, so this text does
      // not depend on the page's encoding.
      EXPECT_NE(html.find("<td width='80' align='center'>1&#186;/2&#186; pos.</td>"),
                std::string::npos)
          << c.sigla;
    }
  }
  EXPECT_LIVE_HTML5(pages, Folder());
}

TEST_F(LivePagesTest, TheTopXPageNeedsATopXPlay) {
  CGara* groups = Singles("GK", 0, 0, 16);
  CHTMLTopXPage page;
  // A formula without a top phase is refused as having no content before a file is made, and the
  // phase name falls back to a fixed text.
  EXPECT_EQ(WritePage(page, groups, "top.html"), kHtmlPageNoContent);
  EXPECT_EQ(page.PhaseName(), "<non definito>");
  EXPECT_FALSE(Exists("top.html"));
}

TEST_F(LivePagesTest, TheTopAFinalRankingSkipsPlaceholdersButKeepsTheirPositions) {
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "TA");
  gara->SetFormula(kFormulaTopX, kTopKindAB, 0);
  gara->SetGroupSize(4);
  // With the consolation flag cleared the same kind is titled "Top A", and without a group phase
  // the entrants go straight into the draw.
  gara->SetOptionFlags((gara->GetOptionFlags() & ~kGaraConsolation) | kGaraNoGroupPhase);
  // Seven entrants for eight places leave one place to a placeholder, which is the case this test
  // is about.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
  ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
  ASSERT_GE(gara->GetTournament()->StepForward(), 0);
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
  CTopXInterface* play = gara->GetTournament()->GetTopXPlay();
  ASSERT_NE(play, nullptr);
  CGroupedMatches* last = play->GetStageMatches(play->GetStageCount() - 1);
  const auto ranking = TopABFinalRanking(*last);
  // The ranking keeps eight entries, placeholder included, so the positions of the real players
  // are not shifted.
  ASSERT_EQ(ranking.size(), 8u);
  CHTMLTopXPage page;
  ASSERT_EQ(WritePage(page, gara, "topa.html"), kHtmlPageWritten);
  const std::string html = Page("topa.html");
  EXPECT_NE(html.find(" - Top A, parte alta</font></h3>"), std::string::npos);
  int listed = 0;
  for (const auto& [position, member] : ranking) {
    const std::string cell = StringFormat("<tr><td width='20' align='center'>%d</td>", position);
    const bool real = member != nullptr && !member->IsPlaceholder();
    // A row must be there exactly when the entry is a real member. The skipped place leaves a gap
    // in the numbers and the players after it are not renumbered.
    EXPECT_EQ(html.find(cell) != std::string::npos, real) << position;
    listed += real ? 1 : 0;
  }
  EXPECT_EQ(listed, 7);
  // A column that is not the last one has no final ranking.
  EXPECT_TRUE(TopABFinalRanking(*play->GetStageMatches(0)).empty());
}

TEST_F(LivePagesTest, ASmallGroupPageMatchesItsGoldenFile) {
  // The head prints the meeting's date, so it is fixed here to keep the golden text the same on
  // any day.
  doc_->Meeting().SetDate("12/05/2026");
  CGara* gara = Singles("SG", 1, 0, 4);
  CHTMLGironiPage page;
  ASSERT_EQ(WritePage(page, gara, "gironi.html"), kHtmlPageWritten);
  // The whole page is compared, names and scores included, so a change in the simulated results
  // shows up here as well as a change of layout.
  ExpectLiveGolden("live_group_page.html", Page("gironi.html"));
}

}  // namespace
}  // namespace qorn::test
