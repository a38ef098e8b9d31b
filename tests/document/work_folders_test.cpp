// The work folders of the data folder ("tmp", "log", "updates"): made one at a time, each made
// folder logged once, a folder already there left alone, and a name taken by a file reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/qorn_doc.h"
#include "document/qorn_doc_test_util.h"
#include "platform/atomic_file.h"
#include "support/log_capture.h"

namespace qorn {
namespace {

class WorkFoldersTest : public test::QornDocTest {};

TEST_F(WorkFoldersTest, EachFolderIsMadeOnceAndLoggedWhenMade) {
  const std::string data = Path("data");
  std::filesystem::remove_all(data);
  test::LogCapture log;

  // The first folder brings the data folder with it; only the work folder is logged.
  EXPECT_EQ(CQornDoc::CreateWorkFolder(2), 1);
  EXPECT_TRUE(std::filesystem::is_directory(data + "/log"));
  EXPECT_FALSE(std::filesystem::exists(data + "/tmp"));
  EXPECT_EQ(log.lines, std::vector<std::string>{"creata cartella di lavoro: " + data + "/log"});
  EXPECT_EQ(CQornDoc::CreateWorkFolder(2), 2);
  EXPECT_EQ(log.lines.size(), 1u);

  // The three in their order: those missing are made and logged, the one there is not.
  EXPECT_EQ(CQornDoc::CreateWorkFolders(), 1);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"creata cartella di lavoro: " + data + "/log",
                                      "creata cartella di lavoro: " + data + "/tmp",
                                      "creata cartella di lavoro: " + data + "/updates"}));
  log.lines.clear();
  EXPECT_EQ(CQornDoc::CreateWorkFolders(), 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(WorkFoldersTest, ANameTakenByAFileFailsAndIsCounted) {
  const std::string data = Path("data");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  ASSERT_TRUE(WriteFileAtomic(data + "/tmp", "not a folder"));
  EXPECT_EQ(CQornDoc::CreateWorkFolder(1), 0);
  EXPECT_EQ(CQornDoc::CreateWorkFolders(), -1);
  EXPECT_TRUE(std::filesystem::is_regular_file(data + "/tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(data + "/log"));
  EXPECT_TRUE(std::filesystem::is_directory(data + "/updates"));
}

}  // namespace
}  // namespace qorn
