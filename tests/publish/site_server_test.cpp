// The static site driver: loading publication files, the index list, the page settings of a run
// and the failure of a run whose pages became error pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "publish/site_test_util.h"
#include "publish/st_meeting_page.h"
#include "publish/stream_server.h"
#include "stream/publication_file.h"
#include "support/reset_state.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

class SiteServerTest : public test::SiteTest {
 protected:
  // A plain log in a file, which takes what a run logs of its pages.
  static bool OpenPlainLog(CLogger& log, const std::string& path) {
    log.SetMode(CLogger::kModeFile);
    log.SetPlain(true);
    log.SetLevel(10);
    return log.Open(path.c_str(), false) == 1;
  }

  CLogger m_quiet;
  test::TempFolder m_out;
};

TEST_F(SiteServerTest, IndexListOnlyAfterTheSiteWasWritten) {
  CStreamServer server(&m_quiet);
  server.SetTree(test::SiteSmallMeeting());
  // The phase pages cannot be written: the rendering stops, the meeting page reports it and no
  // list is written.
  EXPECT_EQ(server.RenderSite(m_out / "missing", "site", -1, -1), -4);
  EXPECT_TRUE(test::SiteFolderFiles(m_out.path()).empty());
  EXPECT_EQ(server.RenderSite(m_out.path(), "site", -1, -1), 1);
  EXPECT_FALSE(test::SiteReadFile(m_out / "site.index").empty());
}

TEST_F(SiteServerTest, RefreshAndLiveFlagHoldForOneRun) {
  CStreamServer server(&m_quiet);
  server.SetTree(test::SiteSmallMeeting());
  SiteSettings().liveScoreMode = 0;
  // -1 and -1: the refresh that making the meeting page left (0) and the live flag as it was.
  ASSERT_EQ(server.RenderSite(m_out.path(), "a", -1, -1), 1);
  EXPECT_EQ(test::SiteReadFile(m_out / "a-SM-0000.html").find("refresh"), std::string::npos);
  EXPECT_EQ(SiteSettings().refreshSeconds, 0);
  EXPECT_EQ(SiteSettings().liveScoreMode, 0);
  ASSERT_EQ(server.RenderSite(m_out.path(), "b", 45, 1), 1);
  const std::string page = test::SiteReadFile(m_out / "b-SM-0000.html");
  EXPECT_NE(page.find("<META HTTP-EQUIV=\"refresh\" CONTENT=\"45\">"), std::string::npos);
  EXPECT_NE(page.find("Modalita LiveScore"), std::string::npos);
  // The meeting page itself never refreshes.
  EXPECT_EQ(test::SiteReadFile(m_out / "b.html").find("refresh"), std::string::npos);
  EXPECT_EQ(SiteSettings().refreshSeconds, 0);
  EXPECT_EQ(SiteSettings().liveScoreMode, 0);
}

TEST_F(SiteServerTest, PageErrorsFailTheRunAfterTheIndex) {
  auto root = test::SiteSmallMeeting();
  CStreamGara* gara = test::SiteAddCompetition(root.get(), kStreamFormulaTopX, "Top 12", "T12", 51);
  auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoTX>());
  tour->m_topKind = 12;
  test::SiteAddRoundSet(tour, kStreamRoundSetFirstPhase);
  test::SiteAddTopAB(test::SiteAddRoundSet(tour, kStreamRoundSetTopX), 3, 1, 900);
  CStreamServer server(&m_quiet);
  server.SetTree(std::move(root));
  try {
    server.RenderSite(m_out.path(), "site", -1, -1);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "page exceptions found: 1");
  }
  // The failed page is listed and the list was written.
  EXPECT_NE(test::SiteReadFile(m_out / "site.index").find("Top 12 - Top 12"), std::string::npos);
  EXPECT_NE(test::SiteReadFile(m_out / "site-T12-0012.html").find("<h1>Error</h1>"),
            std::string::npos);
}

// A page whose file cannot be saved stops the site there, as its own save would: the pages
// before it stay, the pages after it are neither saved nor told (log, standard output), and the
// run fails. The save of each page in turn fails.
TEST_F(SiteServerTest, FailedSaveStopsTheSiteAtThatPage) {
  const std::vector<std::string> pages = {
      "site-SM-0000.html", "site-SF__U21_-0001.html", "site-DX-0002.html", "site-DX-0003.html",
      "site-T8-0004.html", "site-T8-0005.html",       "site-T8-0006.html"};
  const std::vector<std::string> competitions = {
      "1/8 : [SM] Singolare maschile\n", "2/8 : [SF <U21>] Singolare femminile <Under 21>\n",
      "3/8 : [DX] Doppio misto\n", "4/8 : [T8] Top 8 assoluto\n"};
  const int competitionOf[] = {0, 1, 2, 2, 3, 3, 3};
  static int s_syncs;
  static int s_failing;
  for (s_failing = 1; s_failing <= static_cast<int>(pages.size()); ++s_failing) {
    SCOPED_TRACE(s_failing);
    test::TempFolder out;
    test::TempFolder logFolder;
    CLogger log;
    ASSERT_TRUE(OpenPlainLog(log, logFolder / "site.log"));
    s_syncs = 0;
    SetAtomicSaveFaultForTesting([](AtomicSaveStep step) {
      return step == AtomicSaveStep::kSyncFile && ++s_syncs == s_failing ? EIO : 0;
    });
    CStreamServer server(&log);
    server.SetTree(test::SiteSmallMeeting());
    testing::internal::CaptureStdout();
    const int result = server.RenderSite(out.path(), "site", -1, -1);
    const std::string told = testing::internal::GetCapturedStdout();
    SetAtomicSaveFaultForTesting(nullptr);
    log.Close();
    EXPECT_EQ(result, -4);
    std::vector<std::string> saved(pages.begin(), pages.begin() + (s_failing - 1));
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(test::SiteFolderFiles(out.path()), saved);
    std::string toldBefore;
    for (int c = 0; c <= competitionOf[s_failing - 1]; ++c) toldBefore += competitions[c];
    EXPECT_EQ(told, toldBefore);
    const std::string failed = out / pages[s_failing - 1];
    const std::string logged = test::SiteReadFile(logFolder / "site.log");
    const std::string writing = "Writing: " + failed + "\n";
    const std::string cannot =
        "cannot save " + failed + ": " + failed + ": errore di lettura o scrittura sul disco\n";
    // The failed page is the last one written, and its failure the last line.
    EXPECT_EQ(logged.rfind("Writing: "), logged.find(writing)) << logged;
    ASSERT_GE(logged.size(), cannot.size());
    EXPECT_EQ(logged.substr(logged.size() - cannot.size()), cannot) << logged;
  }
}

// The small meeting with `extra` single groups more, a page each.
std::unique_ptr<CStreamObj> SiteMeetingWithGroups(int extra) {
  std::unique_ptr<CStreamObj> root = test::SiteSmallMeeting();
  for (int c = 0; c < extra; ++c) {
    CStreamGara* gara =
        test::SiteAddCompetition(root.get(), kStreamFormulaSingleGroup,
                                 "Girone " + std::to_string(c), "G" + std::to_string(c), 51);
    auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoSG>());
    CStreamRoundSet* set = test::SiteAddRoundSet(tour, kStreamRoundSetFirstPhase);
    test::SiteAddRound(set, test::SiteList({test::SiteWin(1000 + c, 1 + c % 4, 5 + c % 4)}),
                       {test::SiteRankRow(static_cast<uint16_t>(1 + c % 4), 2, 1, 0),
                        test::SiteRankRow(static_cast<uint16_t>(5 + c % 4), 1, 0, 1)});
  }
  return root;
}

// The site's folder is made durable once, when every page is saved; should that fail, each page
// (and the list) gets back the file it had before the run, and the run fails, naming each page:
// a small site, and one of more pages than a group of saves holds old files open.
TEST_F(SiteServerTest, FailedFolderSyncPutsEveryPageBack) {
  for (int extra : {0, 80}) {
    SCOPED_TRACE(extra);
    test::TempFolder out;
    CStreamServer server(&m_quiet);
    server.SetTree(SiteMeetingWithGroups(extra));
    ASSERT_EQ(server.RenderSite(out.path(), "site", 45, 0), 1);
    const std::vector<std::string> names = test::SiteFolderFiles(out.path());
    if (extra > 0) {
      ASSERT_GT(names.size(), AtomicFolderSync::kLimit + 16);
    }
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(test::SiteReadFile(out / name));

    test::TempFolder logFolder;
    CLogger log;
    ASSERT_TRUE(OpenPlainLog(log, logFolder / "site.log"));
    static int s_folderSyncs;
    s_folderSyncs = 0;
    SetAtomicSaveFaultForTesting([](AtomicSaveStep step) {
      return step == AtomicSaveStep::kSyncFolder && ++s_folderSyncs == 1 ? EIO : 0;
    });
    CStreamServer failing(&log);
    failing.SetTree(SiteMeetingWithGroups(extra));
    testing::internal::CaptureStdout();
    // Without the refresh element every phase page differs from the one on the disk.
    const int result = failing.RenderSite(out.path(), "site", 0, 0);
    testing::internal::GetCapturedStdout();
    SetAtomicSaveFaultForTesting(nullptr);
    log.Close();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(s_folderSyncs, 1);  // one sync for the whole site
    ASSERT_EQ(test::SiteFolderFiles(out.path()), names);
    std::vector<std::string> notBack;  // the pages that did not get their old file back
    for (size_t i = 0; i < names.size(); ++i)
      if (test::SiteReadFile(out / names[i]) != before[i]) notBack.push_back(names[i]);
    EXPECT_EQ(notBack, std::vector<std::string>{}) << notBack.size() << " of " << names.size();
    const std::string logged = test::SiteReadFile(logFolder / "site.log");
    const std::string folder = out.path();
    for (const std::string& name : names) {
      const std::string cannot = "cannot save " + (out / name) + ": " + folder +
                                 ": errore di lettura o scrittura sul disco\n";
      EXPECT_NE(logged.find(cannot), std::string::npos) << name;
    }
  }
}

TEST_F(SiteServerTest, SecondLoadReplacesTheTree) {
  std::string error;
  // The writer's leak check counts every live node: one tree at a time.
  ASSERT_EQ(WritePublicationFile(test::SiteMeetingRoot(), m_out / "a.bin", error), 1) << error;
  auto second = test::SiteMeetingRoot();
  static_cast<CStreamManifestazione*>(second.get())->m_name = "Seconda manifestazione";
  ASSERT_EQ(WritePublicationFile(std::move(second), m_out / "b.bin", error), 1) << error;
  CStreamServer server(&m_quiet);
  ASSERT_EQ(server.Load(m_out / "a.bin"), 1);
  ASSERT_EQ(server.ReadFile(m_out / "b.bin"), 1);
  ASSERT_EQ(server.RenderSite(m_out.path(), "site", -1, -1), 1);
  EXPECT_NE(test::SiteReadFile(m_out / "site.html").find("Seconda manifestazione"),
            std::string::npos);
  // A file that is no publication file keeps the tree and gives the reader's code.
  ASSERT_TRUE(WriteFileAtomic(m_out / "bad.bin", "not a publication file"));
  EXPECT_EQ(server.ReadFile(m_out / "bad.bin"), kPubReadBadMagic);
  EXPECT_EQ(server.ReadFile(m_out / "none.bin"), kPubReadCannotOpen);
  EXPECT_NE(server.GetTree(), nullptr);
}

TEST_F(SiteServerTest, NothingToRenderWithoutATree) {
  CStreamServer server(&m_quiet);
  EXPECT_THROW(server.RenderSite(m_out.path(), "site", -1, -1), CStreamException);
  EXPECT_TRUE(test::SiteFolderFiles(m_out.path()).empty());
}

}  // namespace
}  // namespace qorn

namespace qorn {
namespace {

// Trees read from damaged payloads: whatever the damage lets through, the site is written or
// refused with an exception or a code, never a crash (the sanitizers watch).
TEST_F(SiteServerTest, DamagedTreesRenderOrFailCleanly) {
  std::vector<uint8_t> bytes;
  {
    auto tree = test::SiteSmallMeeting();
    const StreamHeader header{kStreamVersionCurrent, 0};
    tree->Refresh(&header);
    ASSERT_GT(SerializeBranch(tree.get(), bytes), 0);
  }
  std::mt19937 random(20261215);
  const StreamHeader header{kStreamVersionCurrent, 0};
  int rendered = 0;
  for (int round = 0; round < 80; ++round) {
    std::vector<uint8_t> damaged = bytes;
    const int flips = 1 + static_cast<int>(random() % 3);
    for (int f = 0; f < flips; ++f)
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    std::string error;
    std::unique_ptr<CStreamObj> tree = DeserializeBranch(damaged, &header, error);
    if (tree == nullptr) continue;
    CStreamServer server(&m_quiet);
    server.SetTree(std::move(tree));
    test::TempFolder out;
    try {
      if (server.RenderSite(out.path(), "site", -1, -1) == 1) ++rendered;
    } catch (const std::exception&) {
    }
  }
  EXPECT_GT(rendered, 0);
}

}  // namespace
}  // namespace qorn
