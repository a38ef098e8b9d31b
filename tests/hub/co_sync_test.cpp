// The synchronisation engine's meeting transfers against the fake hub: upload with and without
// PIN, merge on the hub (merged meeting, error report, unknown answer), download, the automatic
// choice from the meeting list, the settings checks and the connection faults.
#include "hub/co_sync.h"

#include <gtest/gtest.h>

#include "hub/co_sync_test_util.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

// Runs the meeting-wide operations of CCoSync against a scripted fake hub and judges each run by
// its return code, the lines the hub received, the files left on disk and the log. A test first
// calls StartHub, which also writes the settings file with the hub's address and port, then
// MakeSync, which points the engine at that file, and then Run. The upload and download paths are
// static, so all engines share them and an engine's leftovers would show up in the next case. For
// that reason the loops end each engine before the next run.
class CoSyncTransferTest : public test::CoSyncTest {
 protected:
  void SetUp() override {
    CoSyncTest::SetUp();
    // Four entries in one competition, so that the meeting sent to the hub has content.
    Singles("SM", 1, 0, 4, 0, false);
  }
};

TEST_F(CoSyncTransferTest, UploadSendsTheMeetingWithItsCredentialsAndPin) {
  StartHub();
  auto sync = MakeSync(kCoSyncUpload);
  sync->SetPin("7");
  EXPECT_EQ(sync->Run(), 1) << sync->GetErrorText();
  EXPECT_TRUE(Sent("UPLOADMAN"));
  EXPECT_TRUE(Sent(kLabel));
  EXPECT_TRUE(Sent(kPassword));
  // Sent compares whole lines, so this proves that the PIN "7" is padded to four digits.
  EXPECT_TRUE(Sent("0007"));
  EXPECT_TRUE(Sent("CLOSE"));
  EXPECT_EQ(CountSent("[file "), 1);
  EXPECT_GT(test::TempFolder::Read(hub_.ReceivedFile("upload.man")).size(), 100u);
  const std::string upload = CCoSync::GetUploadFilePath();
  EXPECT_TRUE(FileExists(upload.c_str()));
  sync.reset();
  EXPECT_FALSE(FileExists(upload.c_str()));  // removed with the engine
  const std::string log = LogText();
  EXPECT_NE(log.find("inizio upload file"), std::string::npos);
  EXPECT_NE(log.find("operazione completata con successo (retcode: 1)"), std::string::npos);
  EXPECT_NE(log.find("removing 1 temporary file(s)"), std::string::npos);
  // The secret shared with the hub must not be written to the log.
  EXPECT_EQ(log.find(test::CFakeHub::kDefaultSecret), std::string::npos);
}

TEST_F(CoSyncTransferTest, AnEmptyPinIsSentAsMinusOneAndARefusalKeepsTheReason) {
  StartHub(R"({"replies": {"UPLOADMAN": "403 PIN di autorizzazione errato"}})");
  auto sync = MakeSync(kCoSyncUpload);
  EXPECT_EQ(sync->Run(), 0);
  EXPECT_TRUE(Sent("-1"));
  // The reply line is split in two: the leading number becomes the reply code and the rest the
  // error text. Run itself returns 0, hence the pair 0/403 in the log.
  EXPECT_EQ(sync->GetReplyCode(), 403);
  EXPECT_EQ(sync->GetErrorText(), "PIN di autorizzazione errato");
  EXPECT_NE(LogText().find("UpSyncProto fallito, codice: 0/403"), std::string::npos);
}

TEST_F(CoSyncTransferTest, MergeOnTheHubByReply) {
  // The reply to SYNCMAN alone decides the result: 200 gives 1 and goes on to fetch the merged
  // meeting, 801 gives 2 and fetches the error report, 500 gives 3.
  struct Case {
    const char* reply;
    int result;
  } cases[] = {{"200 OK", 1}, {"801 errori di fusione", 2}, {"500 boh", 3}};
  const std::string report = files_.Write("report.txt", "gara SM: incontro 3 diverso\r\n");
  for (const Case& c : cases) {
    hub_.Stop();
    // The script takes the path of the report, not its text: CoSyncJson escapes only quotes and
    // backslashes, so the line break in the report could not go through it.
    StartHub(std::string(R"({"error_report": )") + test::CoSyncJson(report) +
             R"(, "replies": {"SYNCMAN": )" + test::CoSyncJson(c.reply) + "}}");
    auto sync = MakeSync(kCoSyncMerge);
    EXPECT_EQ(sync->Run(), c.result) << c.reply;
    EXPECT_TRUE(Sent("SYNCMAN"));
    if (c.result == 1) {
      EXPECT_TRUE(Sent("DOWNLOADMAN"));
      EXPECT_TRUE(FileExists(CCoSync::GetDownloadFilePath().c_str()));
    }
    // The report written here must also outlive the 500 case that follows, as the check after the
    // loop shows.
    if (c.result == 2) {
      EXPECT_EQ(test::TempFolder::Read(CCoSync::GetMergeErrorLogPath()),
                "gara SM: incontro 3 diverso\r\n");
    }
    sync.reset();
    EXPECT_FALSE(FileExists(CCoSync::GetDownloadFilePath().c_str())) << c.reply;
    EXPECT_FALSE(FileExists(CCoSync::GetUploadFilePath().c_str())) << c.reply;
  }
  // The hub's merge report stays for the person to read.
  EXPECT_TRUE(FileExists(CCoSync::GetMergeErrorLogPath().c_str()));
}

TEST_F(CoSyncTransferTest, DownloadReceivesTheMeeting) {
  const std::string meeting = files_.Write("hub.man", std::string(5000, 'x'));
  StartHub(std::string(R"({"download": )") + test::CoSyncJson(meeting) + "}");
  auto sync = MakeSync(kCoSyncDownload);
  EXPECT_EQ(sync->Run(), 1) << sync->GetErrorText();
  EXPECT_EQ(test::TempFolder::Read(CCoSync::GetDownloadFilePath()), std::string(5000, 'x'));

  hub_.Stop();
  // The first engine still exists and its good download lies at the same path. The failed run must
  // therefore leave no file there at all, not even the earlier one.
  StartHub(std::string(R"({"download": )") + test::CoSyncJson(meeting) + "}", {"bad_crc"});
  auto broken = MakeSync(kCoSyncDownload);
  EXPECT_EQ(broken->Run(), -7);
  EXPECT_FALSE(FileExists(CCoSync::GetDownloadFilePath().c_str()));
}

TEST_F(CoSyncTransferTest, AutomaticSyncChoosesFromTheMeetingList) {
  // A list line holds a number, the meeting's label and a value. For our label -1 leads to an
  // upload and 0 to a merge; no line with the label gives -22 and a value that is not a number
  // gives -21. The short line "3|due" does no harm, as the second case still merges.
  struct Case {
    std::vector<std::string> list;
    int result;
    const char* command;
  } cases[] = {
      {{"1|PAVIA_2026|-1"}, 1, "UPLOADMAN"},
      {{"1|ALTRA|5", "2|PAVIA_2026|0", "3|due"}, 1, "SYNCMAN"},
      {{"1|PAVIA_2026|0", "2|PAVIA_2026|-1"}, 1, "UPLOADMAN"},  // the later line counts
      {{"1|pavia_2026|-1"}, -22, nullptr},                      // case matters
      {{"1|PAVIA_2026|dieci"}, -21, nullptr},
  };
  for (const Case& c : cases) {
    hub_.Stop();
    std::string list;
    for (const std::string& l : c.list) list += (list.empty() ? "" : ", ") + test::CoSyncJson(l);
    StartHub(R"({"list": [)" + list + "]}");
    auto sync = MakeSync(kCoSyncAuto);
    EXPECT_EQ(sync->Run(), c.result) << c.list.front();
    EXPECT_TRUE(Sent("LISTMAN"));
    if (c.command != nullptr) {
      EXPECT_TRUE(Sent(c.command)) << c.list.front();
    } else {
      EXPECT_TRUE(NotSent("UPLOADMAN"));
      EXPECT_TRUE(NotSent("SYNCMAN"));
    }
  }
  hub_.Stop();
  // The same line would choose a merge, but with this fault in the list the run ends with -10.
  StartHub(R"({"list": ["1|PAVIA_2026|0"]})", {"missing_dot"});
  EXPECT_EQ(MakeSync(kCoSyncAuto)->Run(), -10);
}

TEST_F(CoSyncTransferTest, SettingsAreCheckedBeforeAnyConnection) {
  auto missing = MakeSync(kCoSyncUpload);
  missing->SetConfigPath(files_.path() + "/none.cfg");
  EXPECT_EQ(missing->Run(), kCoSyncConfigUnreadable);

  // A host name of 256 characters is already too long.
  WriteSettings(std::string(256, 'h'), 12000, "x");
  EXPECT_EQ(MakeSync(kCoSyncUpload)->Run(), kCoSyncHostTooLong);

  WriteSettings("127.0.0.1", 1, "");
  auto noSecret = MakeSync(kCoSyncGara);
  EXPECT_EQ(noSecret->Run(), kCoSyncNoSecret);
  EXPECT_EQ(noSecret->GetErrorText(), kHubNoSecretText);

  // The settings still have no secret from the step above, yet this operation succeeds; MakeSync
  // cuts its wait to 10 ms.
  auto test = MakeSync(kCoSyncTest);  // no connection, success after the wait
  EXPECT_EQ(test->Run(), 1);
  EXPECT_EQ(LogText().find("avvio connessione remota"), std::string::npos);
}

TEST_F(CoSyncTransferTest, ConnectionAndHubFaultsGiveTheirCodes) {
  WriteSettings("127.0.0.1", 1, "x");
  EXPECT_EQ(MakeSync(kCoSyncDownload)->Run(), -2);

  // The third argument goes only into the settings file. The hub keeps its own secret, so the two
  // differ and the run gives -3.
  StartHub("{}", {}, "un altro segreto");
  auto refused = MakeSync(kCoSyncDownload);
  EXPECT_EQ(refused->Run(), -3);
  EXPECT_EQ(refused->GetErrorText(), "autenticazione fallita (shared secret non corrisponde)");

  // The part after "@" names the command the fault applies to. A stalled or cut reply line gives
  // -2, a reply without a code -1, and any damage to the file block -7.
  struct Case {
    const char* fault;
    int result;
  } cases[] = {
      {"stall@DOWNLOADMAN", -2}, {"no_code@DOWNLOADMAN", -1}, {"close_mid_line@DOWNLOADMAN", -2},
      {"digest_mismatch", -7},   {"oversize_block", -7},      {"wrong_marker", -7},
      {"close_mid_block", -7},
  };
  const std::string meeting = files_.Write("hub.man", std::string(3000, 'y'));
  for (const Case& c : cases) {
    hub_.Stop();
    StartHub(std::string(R"({"download": )") + test::CoSyncJson(meeting) + "}", {c.fault});
    auto sync = MakeSync(kCoSyncDownload);
    EXPECT_EQ(sync->Run(), c.result) << c.fault;
    // Bytes that were not verified are gone at once, not only when the engine ends.
    EXPECT_FALSE(FileExists(CCoSync::GetDownloadFilePath().c_str())) << c.fault;
  }
}

TEST_F(CoSyncTransferTest, ADownloadWithAWrongDigestNeverStaysBehind) {
  const std::string meeting = files_.Write("hub.man", std::string(3000, 'y'));
  // Three ways to the same broken download. The merge gets no scripted reply to SYNCMAN and still
  // reaches the download, so it gives -7 like the plain one. The automatic run picks the merge
  // from the value 0 and reports -17 instead.
  struct Case {
    int operation;
    const char* list;
    int result;
  } cases[] = {
      {kCoSyncDownload, "[]", -7},
      {kCoSyncMerge, "[]", -7},
      {kCoSyncAuto, R"(["1|PAVIA_2026|0"])", -17},
  };
  for (const Case& c : cases) {
    hub_.Stop();
    StartHub(std::string(R"({"download": )") + test::CoSyncJson(meeting) + R"(, "list": )" +
                 c.list + "}",
             {"digest_mismatch@DOWNLOADMAN"});
    auto sync = MakeSync(c.operation);
    EXPECT_EQ(sync->Run(), c.result) << c.operation;
    EXPECT_FALSE(FileExists(CCoSync::GetDownloadFilePath().c_str())) << c.operation;
  }
}

}  // namespace
}  // namespace qorn
