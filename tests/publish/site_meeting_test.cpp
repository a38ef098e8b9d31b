// The static site end to end from a meeting of every formula drawn and played through the
// program's formats: the meeting's publication file of every competition, read back by the site
// driver and rendered, and the same tree read back in memory giving the same files; every page
// parses as HTML5. Runs once the meeting's publication writer
// (CManifestazione::WriteStreamFile) is part of the program; until then it says so and skips.
#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "formats/topx_interface.h"
#include "pdf/meeting_pdf_test_util.h"
#include "publish/site_test_util.h"
#include "publish/stream_server.h"
#include "stream/publication_file.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

class SiteMeetingTest : public test::MeetingPdfTest {
 protected:
  void SetUp() override {
    test::MeetingPdfTest::SetUp();
    ResetStaticSiteSettings();
    SetStreamDiagnosticsOutput(nullptr);
  }
  void TearDown() override {
    ResetStaticSiteSettings();
    SetStreamDiagnosticsOutput(stdout);
    test::MeetingPdfTest::TearDown();
  }
};

TEST_F(SiteMeetingTest, WholeMeetingSiteFromThePublicationFile) {
  Singles("SG", 1, 0, 5, 0, true);
  Singles("KO", 2, 0, 13, 10, true);
  Singles("GK", 0, 0, 22, 30, true, 4, true);
  Singles("T8", 3, kTopKind8, 24, 60, true);
  Singles("TAB", 3, kTopKindAB, 20, 90, true);
  Doubles("DG", 0, 0, 8, 110, true);
  Teams("SQ", 1, 0, 4, 130, true);
  test::TempFolder out;
  std::string error;
  // The meeting's publication file of every competition.
  const int written = doc_->Meeting().WriteStreamFile(out / "publish.bin", true, error);
  ASSERT_EQ(written, 1) << error;
  CLogger quiet;
  CStreamServer server(&quiet);
  ASSERT_EQ(server.ReadFile(out / "publish.bin"), 1) << server.GetLastError();
  test::TempFolder site;
  ASSERT_EQ(server.RenderSite(site.path(), "site", -1, -1), 1);
  const std::vector<std::string> names = test::SiteFolderFiles(site.path());
  // Every competition has its pages, listed in the index.
  const std::string index = test::SiteReadFile(site / "site.index");
  for (const char* sigla : {"SG", "KO", "GK", "T8", "TAB", "DG", "SQ"}) {
    EXPECT_NE(index.find(std::string(",site-") + sigla + "-"), std::string::npos) << sigla;
  }
  std::vector<std::string> pages;
  for (const std::string& name : names)
    if (EndsWith(name, ".html")) pages.push_back(site / name);
  EXPECT_GE(pages.size(), 12u);
  for (const std::string& page : pages)
    EXPECT_EQ(test::SiteReadFile(page).find("<h1>Error</h1>"), std::string::npos) << page;
  // The tree read back in memory, as "Intera manifestazione (HTML)" reads it, gives the same
  // files, byte for byte.
  std::vector<uint8_t> bytes;
  ASSERT_EQ(
      EncodePublicationTree(
          [this]() -> std::unique_ptr<CStreamObj> { return doc_->Meeting().BuildStream(true); },
          bytes, error),
      1)
      << error;
  CStreamServer memory(&quiet);
  ASSERT_EQ(memory.LoadTreeBytes(bytes), 1) << memory.GetLastError();
  test::TempFolder again;
  ASSERT_EQ(memory.RenderSite(again.path(), "site", -1, -1), 1);
  EXPECT_EQ(test::SiteFolderFiles(again.path()), names);
  for (const std::string& name : names) {
    EXPECT_EQ(test::SiteReadFile(again / name), test::SiteReadFile(site / name)) << name;
  }
  if (test::SiteHtml5Python().empty()) GTEST_SKIP() << "python3-html5lib is not installed";
  EXPECT_EQ(test::SiteHtml5Errors(pages), "");
}

}  // namespace
}  // namespace qorn
