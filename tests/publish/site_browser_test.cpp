// The static site as a browser shows it: headless Chromium opens the index and three phase pages
// of the small meeting, saves a screenshot of each under the test artifacts ("site_browser") and
// prints each to PDF, whose text must hold the page's titles and placings. Runs as the CTest test
// "publish.browser" (label browser); the sharded runs skip it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "publish/site_test_util.h"
#include "publish/stream_server.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/reset_state.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

std::string SiteBrowserProgram() {
  const std::string probe = testing::TempDir() + "/site_chromium_probe.txt";
  for (const char* name : {"chromium", "chromium-browser"})
    if (test::SiteRunCaptured({name, "--version"}, probe) == 0) return name;
  return std::string();
}

TEST(SiteBrowser, IndexAndPhasePagesShowTitlesAndPlacings) {
  if (std::getenv("QORN_BROWSER_TEST") == nullptr)
    GTEST_SKIP() << "runs as the CTest test publish.browser (label browser)";
  const std::string chromium = SiteBrowserProgram();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  test::ResetAllLibraries();
  ResetStaticSiteSettings();
  // No address outside the machine: the stylesheet link points at a file that is not there.
  SiteSettings().stylesheetUrl = "bootstrap.min.css";
  const std::string folder = ::test::ArtifactsFolder() + "/site_browser";
  mkdir(folder.c_str(), 0755);
  {
    CLogger quiet;
    CStreamServer server(&quiet);
    server.SetTree(test::SiteSmallMeeting());
    ASSERT_EQ(server.RenderSite(folder, "site", -1, -1), 1);
  }
  ResetStaticSiteSettings();
  test::TempFolder profile;
  struct Page {
    const char* file;
    std::vector<std::string> texts;  // in this order on the page
  };
  const std::vector<Page> pages = {
      {"site.html",
       {"Campionati <Regionali> 2026", "Bologna - Giovanili & Assoluti", "Lista gare",
        "Singolare maschile - gironi", "Singolare femminile <Under 21> - eliminatoria diretta",
        "Top AB giovanile - Top AB (classifica finale)"}},
      {"site-SM-0000.html",
       {"Campionati <Regionali> 2026", "Singolare maschile - fase gironi", "Incontri girone 1",
        "Classifica girone 1", "Rossi Mario", "Verdi Giò", "Bianchi Luca", "Neri <Nino> & \"Co\"",
        "Pagina superiore"}},
      {"site-SF__U21_-0001.html",
       {"Singolare femminile <Under 21> - fase eliminatoria", "Tabellone principale",
        "Rossi Mario (101)", "3° e 4° posto", "Tabellone di consolazione"}},
      {"site-TAB-0008.html",
       {"Top AB giovanile - Top AB, parte alta", "Pos 1-8", "Rossi Mario (101)", "Pos 8"}}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.file);
    const std::string url = "file://" + folder + "/" + page.file;
    const std::string base =
        folder + "/" + std::string(page.file).substr(0, std::string(page.file).size() - 5);
    const std::vector<std::string> common = {chromium,
                                             "--headless",
                                             "--no-sandbox",
                                             "--disable-gpu",
                                             "--no-first-run",
                                             "--user-data-dir=" + profile.path(),
                                             "--window-size=1024,768"};
    std::vector<std::string> shot = common;
    shot.push_back("--screenshot=" + base + ".png");
    shot.push_back(url);
    ASSERT_EQ(test::SiteRunCaptured(shot, base + ".screenshot.log"), 0);
    struct stat info {};
    EXPECT_EQ(stat((base + ".png").c_str(), &info), 0);
    EXPECT_GT(info.st_size, 1000);
    std::vector<std::string> print = common;
    print.push_back("--no-pdf-header-footer");
    print.push_back("--print-to-pdf=" + base + ".pdf");
    print.push_back(url);
    ASSERT_EQ(test::SiteRunCaptured(print, base + ".print.log"), 0);
    const std::string text = test::PdfText(base + ".pdf");
    size_t at = 0;
    for (const std::string& expected : page.texts) {
      const size_t found = text.find(expected, at);
      EXPECT_NE(found, std::string::npos) << "\"" << expected << "\" in:\n" << text;
      if (found != std::string::npos) at = found + expected.size();
    }
  }
}

}  // namespace
}  // namespace qorn
