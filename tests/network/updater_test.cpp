// The console updater run as a program: its command line, its questions, its exit codes, the
// settings it prints (never a secret, never written back) and the unattended copy.
#include "updater/updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "updater_test_util.h"

namespace qorn {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const kUpdaterConfig =
    "[Control]\r\nUpdateDB=0\r\nUpdatePrg=0\r\n"
    "[Updates]\r\nServerAddress2=127.0.0.1\r\nServerPort=9\r\nServerPagePath=/ref.txt\r\n"
    "[Proxy]\r\nUseProxy=0\r\nProxyAddress=proxy.example\r\nProxyPort=3128\r\n"
    "UseAuthentication=1\r\nProxyUser=utente-segreto\r\nProxyPassword=password-segreta\r\n";

TEST(UpdaterCommandLineTest, OptionsQuestionsAndTheirExitCodes) {
  test::CUpdaterSandbox box;
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::string expected;
  };
  const Case cases[] = {
      // The option is compared exactly: capitals are not recognised.
      {{"-REPUPDATE", "x"}, "", kUpdaterExitFailure, "Utilizzo: " + box.program() + "\n"},
      {{"-x"}, "", kUpdaterExitFailure, "Utilizzo: "},
      {{"-repupdate"}, "", kUpdaterExitMissingDestination, "?missing destination folder\n"},
      // Declined, also after characters other than S and N, and at the end of the input.
      {{}, "n", kUpdaterExitOk, "(S/N): "},
      {{}, "xy 1\nN", kUpdaterExitOk, "(S/N): "},
      {{}, "", kUpdaterExitOk, "(S/N): "},
  };
  for (const Case& c : cases) {
    const test::CUpdaterRun run = box.Run(c.args, c.input);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_THAT(run.output, HasSubstr("QORN Updater V1.08\nUltima data di compilazione: "));
    EXPECT_THAT(run.output, HasSubstr(c.expected));
    // Nothing of the run proper happened.
    EXPECT_THAT(run.output, Not(HasSubstr("[Updates]")));
  }
}

TEST(UpdaterConfigTest, AnUnreadableSettingsFileEndsWithCodeThree) {
  test::CUpdaterSandbox box;
  box.WriteFile(box.ConfigPath(), "[Control]\r\nUpdateDB=0\r\n");  // no "[Updates]"
  const test::CUpdaterRun run = box.Run({}, "s");
  EXPECT_EQ(run.exitCode, kUpdaterExitBadConfig) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Rilevata installazione del programma QORN in: "));
  EXPECT_THAT(run.output, HasSubstr("Errore durante la lettura del file di configurazione: " +
                                    box.ConfigPath()));
}

TEST(UpdaterConfigTest, PrintsTheSettingsWithoutCredentialsAndNeverWritesThem) {
  test::CUpdaterSandbox box;
  box.WriteFile(box.ConfigPath(), kUpdaterConfig);
  const test::CUpdaterRun run = box.Run({}, "S");
  EXPECT_THAT(run.output,
              HasSubstr("\n[Updates]\nServerAddress2=127.0.0.1\nServerPort=9\n"
                        "ServerPagePath=/ref.txt\n\n[Proxy]\nUseProxy=0\n"
                        "ProxyAddress=proxy.example\nProxyPort=3128\nUseAuthentication=1\n\n\n"));
  EXPECT_THAT(run.output, Not(HasSubstr("segret")));
  // The plain secrets of a hand-written file stay as they were: only the program writes it.
  EXPECT_EQ(test::TempFolder::Read(box.ConfigPath()), kUpdaterConfig);
}

TEST(UpdaterUploadTestTest, RefusedClearlyWhileTheTestServerIsNotConfigured) {
  test::CUpdaterSandbox box;
  for (const char* profile :
       {"", "[Settings]\nUploadTestServer=127.0.0.1\n", "[Settings]\nUploadTestCode=ABC\n",
        "[Settings]\nUploadTestServer=127.0.0.1\nUploadTestCode=ABC\nUploadTestPort=70000\n"}) {
    box.WriteProfile(profile);
    const test::CUpdaterRun run = box.Run({"-t"});
    EXPECT_EQ(run.exitCode, kUpdaterExitFailure) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Test di upload non configurato"));
    EXPECT_THAT(run.output, HasSubstr("Return code: 0\n"));
  }
}

}  // namespace
}  // namespace qorn
