// The connection settings file: what a read accepts and refuses, what it keeps of a file that
// fails half-way, the rewrite of a file without the portal host, and the written file itself
// (header, every section, owner-only, secrets never logged).
#include "network/update_agent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "support/log_capture.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

// A file with every section and key. The three ports differ, and the two secrets are words found
// nowhere else in it, so the last test can search the log for them.
const char* const kFull =
    "[Control]\nUpdateDB=1\nUpdatePrg=0\n\n"
    "[Updates]\nServerAddress2=www.example.org\nServerPort=8080\nServerPagePath=/upd/main.txt\n\n"
    "[Proxy]\nUseProxy=1\nProxyAddress=proxy.local\nProxyPort=3128\nUseAuthentication=1\n"
    "ProxyUser=mario\nProxyPassword=segreto1\n\n"
    "[LiveScores]\nEnableLiveScoreHubConnection=1\nHubServerAddress=10.0.0.7\n"
    "HubServerPort=12001\nSharedSecret=condiviso2\n";

TEST(UpdateAgentTest, ReadsEveryKeyOfACompleteFile) {
  test::TempFolder dir;
  CUpdateAgent agent;
  ASSERT_EQ(agent.ReadConfig(dir.Write("u.cfg", kFull)), 1);
  const CConnectionSettings& s = agent.Settings();
  EXPECT_EQ(s.updateDb, 1);
  EXPECT_EQ(s.serverAddress, "www.example.org");
  EXPECT_EQ(s.serverPort, 8080);
  EXPECT_EQ(s.serverPagePath, "/upd/main.txt");
  EXPECT_EQ(s.proxyAddress, "proxy.local");
  EXPECT_EQ(s.proxyPort, 3128);
  EXPECT_EQ(s.proxyUser, "mario");
  EXPECT_EQ(s.proxyPassword, "segreto1");
  EXPECT_EQ(s.enableHub, 1);
  EXPECT_EQ(s.hubAddress, "10.0.0.7");
  EXPECT_EQ(s.hubPort, 12001);
  EXPECT_EQ(s.sharedSecret, "condiviso2");
  // The portal host was given in the file, so there is no default to write back.
  EXPECT_FALSE(agent.ConfigNeedsRewrite());
}

// Every refusal returns 0 with the same general error text; the section and key at fault appear
// only in the log, which is why each case names a log line.
TEST(UpdateAgentTest, RefusedFilesNameTheirFaultAndKeepWhatWasRead) {
  struct Case {
    const char* name;
    std::string text;
    const char* logged;  // a line that must be logged
  };
  const std::string control = "[Control]\nUpdateDB=1\nUpdatePrg=1\n";
  const std::string updates = "[Updates]\nServerAddress2=h\nServerPort=%PORT%\nServerPagePath=/p\n";
  // Puts a port in place of the six-character marker and sets the control section in front, giving
  // a file that is complete apart from the optional proxy.
  auto withPort = [&](const std::string& port) {
    std::string u = updates;
    u.replace(u.find("%PORT%"), 6, port);
    return control + u;
  };
  // A port outside 1 to 65535 is logged as not valid, while text that is no number counts as not
  // defined. The first case cuts the control section off again.
  const Case cases[] = {
      {"no control", withPort("80").substr(control.size()),
       "Errore: impossibile trovare la sezione: [Control]"},
      {"port 0", withPort("0"), "Errore: nella sesione [Updates], parametro ServerPort non valido"},
      {"port 65536", withPort("65536"),
       "Errore: nella sesione [Updates], parametro ServerPort non valido"},
      {"port not a number", withPort("abc"),
       "Errore: nella sesione [Updates], parametro ServerPort non definito"},
      {"proxy without its password",
       withPort("80") + "[Proxy]\nUseProxy=1\nProxyAddress=px\nProxyPort=81\n"
                        "UseAuthentication=1\nProxyUser=u\n",
       "Errore: nella sesione [Proxy], parametro ProxyPassword non definito"},
  };
  test::TempFolder dir;
  for (const Case& c : cases) {
    // A new capture for each case, so a line logged by an earlier one cannot satisfy the search.
    test::LogCapture log;
    CUpdateAgent agent;
    EXPECT_EQ(agent.ReadConfig(dir.Write("u.cfg", c.text)), 0) << c.name;
    EXPECT_EQ(agent.GetErrorText(), kConfigParseErrorText) << c.name;
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), c.logged), log.lines.end()) << c.name;
  }
  // Keys read before the failure keep their values: the proxy address and user.
  CUpdateAgent agent;
  // Index 4 is the proxy case without a password, so this depends on the order of the table.
  // Reading stops at the missing key, after the address and user were stored.
  ASSERT_EQ(agent.ReadConfig(dir.Write("u.cfg", cases[4].text)), 0);
  EXPECT_EQ(agent.Settings().updateDb, 1);
  EXPECT_EQ(agent.Settings().proxyAddress, "px");
  EXPECT_EQ(agent.Settings().proxyUser, "u");
  // A file that is not there is the parser's failure.
  EXPECT_LT(CUpdateAgent().ReadConfig(dir / "none.cfg"), 1);
}

// A missing ServerAddress2 is not a fault: the read succeeds with the default host and asks for a
// rewrite. Writing to the same path then adds the sections the file lacked.
TEST(UpdateAgentTest, AFileWithoutPortalHostIsRewrittenWithEverySection) {
  test::TempFolder dir;
  const std::string path = dir.Write(
      "u.cfg", "[Control]\nUpdateDB=0\nUpdatePrg=0\n[Updates]\nServerPort=80\nServerPagePath=/x\n");
  CUpdateAgent agent;
  ASSERT_EQ(agent.ReadConfig(path), 1);
  EXPECT_TRUE(agent.ConfigNeedsRewrite());
  EXPECT_EQ(agent.Settings().serverAddress, kDefaultPortalHost);
  ASSERT_EQ(agent.WriteConfig(path), 1);
  const std::string text = test::TempFolder::Read(path);
  // Lines are written with CRLF although the file read had plain LF. An empty secret still gets
  // its key.
  for (const char* part :
       {"[Control]\r\n", "[Updates]\r\n", "[Proxy]\r\n", "[LiveScores]\r\n", "SharedSecret=\r\n"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_NE(text.find(std::string("ServerAddress2=") + kDefaultPortalHost), std::string::npos);
}

// Settings read from a complete file are written out, read back and compared whole, so a key lost
// or changed in writing shows up.
TEST(UpdateAgentTest, WrittenFileReadsBackOwnerOnlyAndNeverLogsASecret) {
  test::TempFolder dir;
  CUpdateAgent agent;
  ASSERT_EQ(agent.ReadConfig(dir.Write("in.cfg", kFull)), 1);
  const std::string path = dir / "out.cfg";
  // Starts after the first read, so the lines searched below come from the write and from reading
  // the result.
  test::LogCapture log;
  ASSERT_EQ(agent.WriteConfig(path), 1);
  const std::string text = test::TempFolder::Read(path);
  // rfind from position 0 can match only at the start, so this checks that the file begins with
  // the header.
  EXPECT_EQ(text.rfind(";\r\n; file coi parametri per gli aggiornamenti del programma\r\n"
                       "; Quorvane (QORN)\r\n",
                       0),
            0u);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask leaves the permission bits alone: read and write for the owner, nothing for group or
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  CUpdateAgent back;
  ASSERT_EQ(back.ReadConfig(path), 1);
  EXPECT_EQ(back.Settings(), agent.Settings());
  for (const std::string& line : log.lines) {
    EXPECT_EQ(line.find("segreto1"), std::string::npos) << line;
    EXPECT_EQ(line.find("condiviso2"), std::string::npos) << line;
  }
  // A folder that does not exist cannot take the file.
  EXPECT_EQ(agent.WriteConfig(dir / "missing/u.cfg"), 0);
}

}  // namespace
}  // namespace qorn
