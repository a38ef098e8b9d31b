// The static site's pages: the small meeting against its golden files (from the tree and through
// a publication file), every page parsing as HTML5, the page base, the meeting index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "publish/site_test_util.h"
#include "publish/st_meeting_page.h"
#include "publish/st_phase_pages.h"
#include "publish/stream_server.h"
#include "stream/publication_file.h"
#include "support/reset_state.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

// Renders meetings built in memory into temporary folders and checks what lands there: file names,
// exact bytes, HTML5 validity, escaping and error pages. The first cases go the whole way from
// tree through server to folder and read the written files back; the later ones mostly drive a
// single page object, which is given its meeting and then written. The golden comparison is shared
// by two routes, the tree itself and a publication file, so both must give the same bytes. Page
// settings and the count of failed pages are global state, which tests set before they write a
// page that depends on them.
class SitePagesTest : public test::SiteTest {
 protected:
  // Renders the tree with base name "site" into the folder; the driver's result.
  int Render(std::unique_ptr<CStreamObj> tree, const std::string& folder) {
    CStreamServer server(&m_quiet);
    server.SetTree(std::move(tree));
    // The two -1 ask for no refresh time or live flag of this run's own: the refresh stays at the
    // 0 the meeting page leaves and the live flag stays as it was.
    return server.RenderSite(folder, "site", -1, -1);
  }

  // Servers get only the address of this log, so it lives in the fixture and outlasts those made
  // inside a test.
  CLogger m_quiet;
};

std::string SiteGoldenFolder() { return std::string(QORN_SITE_GOLDEN_DIR) + "/site"; }

// Every file of the folder against the golden files, byte for byte; QORN_UPDATE_GOLDEN=1 writes
// the golden files instead.
void SiteExpectGolden(const std::string& folder) {
  const std::vector<std::string> names = test::SiteFolderFiles(folder);
  if (const char* update = std::getenv("QORN_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
    // The old golden files go first; otherwise a page that is no longer rendered would stay in the
    // golden folder and the next comparison of names would fail.
    for (const std::string& old : test::SiteFolderFiles(SiteGoldenFolder()))
      std::remove((SiteGoldenFolder() + "/" + old).c_str());
    for (const std::string& name : names)
      ASSERT_TRUE(WriteFileAtomic(SiteGoldenFolder() + "/" + name,
                                  test::SiteReadFile(folder + "/" + name)));
    // The skip returns from this helper only. The calling test runs on to its next statement and
    // is then reported as skipped.
    GTEST_SKIP() << "golden files written";
  }
  // The names are compared before the contents: a missing or surplus page ends the helper here,
  // with both lists in the message.
  ASSERT_EQ(names, test::SiteFolderFiles(SiteGoldenFolder()));
  // A differing page does not stop the loop, so one run names each page that changed.
  for (const std::string& name : names)
    EXPECT_EQ(test::SiteReadFile(folder + "/" + name),
              test::SiteReadFile(SiteGoldenFolder() + "/" + name))
        << name;
}

TEST_F(SitePagesTest, SmallMeetingMatchesGoldenFilesAndParsesAsHtml5) {
  test::TempFolder out;
  ASSERT_EQ(Render(test::SiteSmallMeeting(), out.path()), 1);
  // One page per phase, the detail page of the team tie, the index and its list; the competition
  // without a draw has no page; the code's "<" and space become "_".
  EXPECT_EQ(test::SiteFolderFiles(out.path()),
            (std::vector<std::string>{
                "site-DX-0002.html", "site-DX-0003.html", "site-SF__U21_-0001.html",
                "site-SM-0000.html", "site-SQ-0009.html", "site-SQ-0009G.html", "site-T8-0004.html",
                "site-T8-0005.html", "site-T8-0006.html", "site-TAB-0007.html",
                "site-TAB-0008.html", "site-TAB-0009-final.html", "site.html", "site.index"}));
  SiteExpectGolden(out.path());
  std::vector<std::string> pages;
  for (const std::string& name : test::SiteFolderFiles(out.path()))
    if (EndsWith(name, ".html")) pages.push_back(out / name);
  // Placed after the golden comparison, so a machine without the parser still checks names and
  // bytes and skips only the HTML5 part.
  if (test::SiteHtml5Python().empty()) GTEST_SKIP() << "python3-html5lib is not installed";
  EXPECT_EQ(test::SiteHtml5Errors(pages), "");
}

// The page of a team competition's ties met in its groups says so in its title, after the
// competition's name.
TEST_F(SitePagesTest, TheTeamTiesPageNamesItsPhaseInItsTitle) {
  test::TempFolder out;
  ASSERT_EQ(Render(test::SiteSmallMeeting(), out.path()), 1);
  // The detail page takes the name of its phase page with a G added: site-SQ-0009.html has its
  // ties in site-SQ-0009G.html.
  const std::string page = test::SiteReadFile(out / "site-SQ-0009G.html");
  EXPECT_NE(page.find("<h3><font face=\"Arial\">Squadre maschili - dettagli gironi</font></h3>"),
            std::string::npos)
      << page;
}

TEST_F(SitePagesTest, PublicationFileRendersTheSameSite) {
  test::TempFolder out;
  std::string error;
  ASSERT_EQ(WritePublicationFile(test::SiteSmallMeeting(), out / "publish.bin", error), 1) << error;
  CStreamServer server(&m_quiet);
  ASSERT_EQ(server.ReadFile(out / "publish.bin"), 1) << server.GetLastError();
  // The site gets a folder of its own: publish.bin in the same folder would appear among the names
  // compared with the golden files.
  test::TempFolder site;
  ASSERT_EQ(server.RenderSite(site.path(), "site", -1, -1), 1);
  SiteExpectGolden(site.path());
}

TEST_F(SitePagesTest, IndexListsEveryPageWithItsResultSystemCode) {
  test::TempFolder out;
  ASSERT_EQ(Render(test::SiteSmallMeeting(), out.path()), 1);
  const std::string index = test::SiteReadFile(out / "site.index");
  // Cuts out the first two lines: the inner find gives the first line end, the search from two
  // characters later gives the second, and the last + 2 keeps its CR LF. The names in the list are
  // HTML-escaped, so <Under 21> reads &lt;Under 21&gt;.
  EXPECT_EQ(index.substr(0, index.find("\r\n", index.find("\r\n") + 2) + 2),
            StringFormat("%d,site-SM-0000.html,Singolare maschile - gironi\r\n"
                         "%d,site-SF__U21_-0001.html,Singolare femminile &lt;Under 21&gt; - "
                         "eliminatoria diretta\r\n",
                         UlmexCodeOf(51), UlmexCodeOf(52)));
  const std::string main = test::SiteReadFile(out / "site.html");
  EXPECT_NE(main.find("<a href=\"site-TAB-0009-final.html\">Top AB giovanile - Top AB (classifica "
                      "finale)</a><br>"),
            std::string::npos);
  // The phase still being played carries its completeness.
  EXPECT_NE(main.find("<a href=\"site-SM-0000.html\">Singolare maschile - gironi</a>&nbsp;&nbsp;"
                      "&nbsp;(incontri disputati <font color='red'>3/6</font>"),
            std::string::npos);
  // The competition without a draw has no page, and the index must not name it either.
  EXPECT_EQ(main.find("Senza tabellone"), std::string::npos);
  // Each phase page links back to the index.
  EXPECT_NE(test::SiteReadFile(out / "site-DX-0003.html")
                .find("<a href=\"site.html\">Pagina superiore</a>"),
            std::string::npos);
}

TEST_F(SitePagesTest, CodesAndBaseNamesAreSafeInFileNamesAndLinks) {
  struct Case {
    const char* code;
    const char* part;
  };
  // Each character outside the accepted set gives one underscore: in "SF <U21>" the space, "<" and
  // ">" make SF__U21_. The ò, two bytes in UTF-8, also gives a single one. Dots inside a name
  // stay.
  for (const Case& c :
       {Case{"SM", "SM"}, Case{"SF <U21>", "SF__U21_"}, Case{"a/b\\c?d*e", "a_b_c_d_e"},
        Case{"../../etc", ".._.._etc"}, Case{".hidden", "_hidden"}, Case{"x\"y'z&", "x_y_z_"},
        Case{"Giò-1_a.b", "Gi_-1_a.b"}, Case{"", ""}}) {
    std::string expected = c.part;
    // A leading dot is replaced as well. In this table only "../../etc" still needs it: .._.._etc
    // becomes _._.._etc, which neither climbs to a parent folder nor names a hidden file.
    if (!expected.empty() && expected[0] == '.') expected[0] = '_';
    EXPECT_EQ(SiteFileNamePart(c.code), expected) << c.code;
  }
  // A competition code cannot lead out of the folder; the base name chosen by the user is escaped
  // in the links.
  auto root = test::SiteMeetingRoot();
  // The code holds a path step and a quote that would close the href attribute. It becomes
  // _._x__onclick__y, the quotes, the space and the equals sign each turned into an underscore.
  CStreamGara* gara = test::SiteAddCompetition(root.get(), kStreamFormulaSingleGroup, "G",
                                               "../x\" onclick=\"y", 51);
  test::SiteAddRoundSet(gara->AttachChild(CreateStreamNode<CStreamTorneoSG>()), 0);
  test::TempFolder out;
  CStreamServer server(&m_quiet);
  server.SetTree(std::move(root));
  ASSERT_EQ(server.RenderSite(out.path(), "a&b", -1, -1), 1);
  // Unlike the code, the base name goes into the file names unchanged; its "&" is escaped only
  // where the index writes it into a link.
  EXPECT_EQ(test::SiteFolderFiles(out.path()),
            (std::vector<std::string>{"a&b-_._x__onclick__y-0000.html", "a&b.html", "a&b.index"}));
  EXPECT_NE(test::SiteReadFile(out / "a&b.html")
                .find("<a href=\"a&amp;b-_._x__onclick__y-0000.html\">G - gironi</a>"),
            std::string::npos);
}

TEST_F(SitePagesTest, MeetingWithoutCompetitionsSaysSoInRed) {
  test::TempFolder out;
  ASSERT_EQ(Render(test::SiteMeetingRoot(), out.path()), 1);
  EXPECT_NE(test::SiteReadFile(out / "site.html")
                .find("<font color='red'>Nessuna gara nell'elenco</font><br>\r\n"),
            std::string::npos);
  // No pages means no lines, and the run still counts as a success.
  EXPECT_EQ(test::SiteReadFile(out / "site.index"), "");
}

// A page whose body fails.
class SiteFailingPage : public CSTHTMLGironiPage {
 public:
  // The message mixes markup characters with a non-ASCII letter, so the test can tell escaping,
  // which must change the first, from the encoding, which must keep the second.
  int WriteBody() override { throw CStreamException("bad <tree> & \"node\" è"); }
};

TEST_F(SitePagesTest, FailingBodyLeavesOnlyTheEscapedErrorPage) {
  test::TempFolder out;
  auto root = test::SiteSmallMeeting();
  SiteFailingPage page;
  page.SetMeeting(root.get());
  // The counter is global and grows with each failed page, so it starts from zero here to count
  // this page alone.
  SiteSettings().pageExceptionCount = 0;
  // A failing body still gives 1, because a file was saved. The failure shows only in the counter,
  // which the site driver turns into an exception at the end of a run.
  EXPECT_EQ(page.WriteFile(out / "x.html"), 1);
  EXPECT_EQ(SiteSettings().pageExceptionCount, 1);
  const std::string text = test::SiteReadFile(out / "x.html");
  // Comparing the whole file proves that nothing the page produced before the exception is left in
  // front of the error text.
  EXPECT_EQ(text, WithCrLf(ErrorPageText("bad <tree> & \"node\" è")));
  EXPECT_NE(text.find("<p>bad &lt;tree&gt; &amp; &quot;node&quot; \xC3\xA8</p>"),
            std::string::npos);
  if (!test::SiteHtml5Python().empty()) {
    EXPECT_EQ(test::SiteHtml5Errors({out / "x.html"}), "");
  }
}

TEST_F(SitePagesTest, HeadCarriesRefreshAndLiveLineOnlyWhenSet) {
  auto root = test::SiteSmallMeeting();
  // The meeting's competitions start at child 1. The cast is unchecked, so a change in the order
  // of the small meeting's children must be followed here.
  auto* competition = static_cast<CStreamGara*>(root->GetChildAt(1));
  test::TempFolder out;
  struct Case {
    int refresh;
    int live;
    bool hasRefresh;
    bool hasLive;
  };
  for (const Case& c :
       {Case{0, 0, false, false}, Case{30, 0, true, false}, Case{0, 1, false, true}}) {
    // Both settings are written for each case, because they are global and would otherwise carry
    // over from the case before.
    SiteSettings().refreshSeconds = c.refresh;
    SiteSettings().liveScoreMode = c.live;
    CSTHTMLGironiPage page;
    page.SetMeeting(root.get());
    ASSERT_TRUE(page.SetCompetition(competition));
    ASSERT_EQ(page.WriteFile(out / "g.html"), 1);
    const std::string text = test::SiteReadFile(out / "g.html");
    EXPECT_EQ(text.find("<META HTTP-EQUIV=\"refresh\" CONTENT=\"30\">") != std::string::npos,
              c.hasRefresh);
    // The searched text stops after the colon, so the update time that follows is not fixed by the
    // test.
    EXPECT_EQ(
        text.find("<font color='blue'>Modalita LiveScore, ultimo aggiornamento dal server: ") !=
            std::string::npos,
        c.hasLive);
    EXPECT_NE(text.find("<h3><font face=\"Arial\">Singolare maschile - fase gironi</font></h3>"),
              std::string::npos);
  }
}

TEST_F(SitePagesTest, CompletenessTextOnlyWhilePhaseIsOpen) {
  // 3 of 8 matches played is 3 / 8 = 37.5%.
  EXPECT_EQ(CSTHTMLPage::CompletenessText({3, 8, 1}),
            "(incontri disputati <font color='red'>3/8</font>, completezza: <font "
            "color='red'>37.5%</font>)");
  EXPECT_EQ(CSTHTMLPage::CompletenessText({8, 8, 1}), "");
  // With no matches at all the text is empty too, instead of showing 0/0.
  EXPECT_EQ(CSTHTMLPage::CompletenessText({0, 0, 0}), "");
}

TEST_F(SitePagesTest, MeetingNodeMustHoldExactlyOneDatabase) {
  CSTHTMLGironiPage page;
  auto expectRefusal = [&](CStreamObj* node, const char* text) {
    try {
      page.SetMeeting(node);
      // This failure is recorded without throwing the exception type caught below, so an accepted
      // node cannot pass for a refusal.
      ADD_FAILURE() << "accepted, expected " << text;
    } catch (const CStreamException& e) {
      EXPECT_STREQ(e.what(), text);
    }
  };
  expectRefusal(nullptr, "invalid pointer type");
  auto gara = CreateStreamNode<CStreamGara>();
  // A competition is a valid tree node, so the call compiles; the wrong type is found at run time
  // and gets the same message as null.
  expectRefusal(gara.get(), "invalid pointer type");
  auto meeting = CreateStreamNode<CStreamManifestazione>();
  expectRefusal(meeting.get(), "no database object found");
  meeting->AttachChild(CreateStreamNode<CStreamDatabase>());
  meeting->AttachChild(CreateStreamNode<CStreamDatabase>());
  // The meeting has gone from no database to two, and the same page object is used after each
  // refusal.
  expectRefusal(meeting.get(), "too many database objects found");
}

TEST_F(SitePagesTest, PageThatCannotBeCreatedGivesMinusOne) {
  test::TempFolder out;
  auto root = test::SiteSmallMeeting();
  CSTHTMLGironiPage page;
  page.SetMeeting(root.get());
  // Writing does not create the missing folder. A page that cannot be saved gives -1, while one
  // whose body fails gives 1.
  EXPECT_EQ(page.WriteFile(out / "missing/g.html"), -1);
  EXPECT_TRUE(test::SiteFolderFiles(out.path()).empty());
}

}  // namespace
}  // namespace qorn
