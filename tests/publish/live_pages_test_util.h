// Helpers of the live pages' tests: a fixture over the meeting of every formula (drawn and played
// through the program's formats), the written pages read back, the golden files, and the check
// that a page parses as HTML5 without a single error (python3-html5lib, as a browser parses).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/member_ref.h"
#include "model/team_formats.h"
#include "pdf/meeting_pdf_test_util.h"
#include "platform/atomic_file.h"
#include "platform/process.h"
#include "publish/html_page.h"
#include "publish/html_phase_pages.h"

namespace qorn::test {

// Nothing when every page parses as HTML5 without errors; else the parser's complaints. Skips the
// calling test when python3 or its html5lib is missing.
inline std::string LiveHtml5Errors(const std::vector<std::string>& pages,
                                   const std::string& workFolder, bool* skipped) {
  *skipped = false;
  const std::string script = workFolder + "/live_html5_check.py";
  const std::string report = workFolder + "/live_html5_report.txt";
  std::ofstream(script) << "import sys\n"
                           "try:\n"
                           "    import html5lib\n"
                           "except ImportError:\n"
                           "    sys.exit(3)\n"
                           "out = open(sys.argv[1], 'w')\n"
                           "bad = 0\n"
                           "for path in sys.argv[2:]:\n"
                           "    parser = html5lib.HTMLParser(strict=False)\n"
                           "    with open(path, 'rb') as f:\n"
                           "        parser.parse(f.read())\n"
                           "    for pos, code, data in parser.errors:\n"
                           "        bad = 1\n"
                           "        out.write('%s:%s: %s %s\\n' % (path, pos, code, data))\n"
                           "out.close()\n"
                           "sys.exit(bad)\n";
  // Debian's package serves the system's interpreter, whatever else PATH offers.
  const std::string python =
      std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::vector<std::string> argv = {python, script, report};
  argv.insert(argv.end(), pages.begin(), pages.end());
  int exitCode = -1;
  std::string error;
  if (!RunProgram(argv, &exitCode, &error) || exitCode == 3 || exitCode == 127) {
    *skipped = true;
    return "python3 with html5lib is missing (Debian package python3-html5lib): " + error;
  }
  std::string text;
  ReadWholeFile(report, &text, 1 << 20);
  if (exitCode != 0 && text.empty())
    text = "the HTML5 check failed with code " + std::to_string(exitCode);
  return text;
}

#define EXPECT_LIVE_HTML5(pages, folder)                                             \
  do {                                                                               \
    bool liveHtml5Skipped = false;                                                   \
    const std::string liveHtml5 = LiveHtml5Errors(pages, folder, &liveHtml5Skipped); \
    if (liveHtml5Skipped) GTEST_SKIP() << liveHtml5;                                 \
    EXPECT_EQ(liveHtml5, "");                                                        \
  } while (false)

// The golden file of the live pages: tests/publish/golden/<name>. With QORN_UPDATE_GOLDEN set
// the file is written from actual instead (and the check passes).
inline std::string LiveGoldenPath(const std::string& name) {
  std::filesystem::path source = __FILE__;
  if (source.is_relative()) {
    source =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path() /
        source;
  }
  return (source.parent_path() / "golden" / name).string();
}

inline void ExpectLiveGolden(const std::string& name, const std::string& actual) {
  const std::string path = LiveGoldenPath(name);
  if (std::getenv("QORN_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(WriteFileAtomic(path, actual)) << path;
    return;
  }
  std::string expected;
  ASSERT_TRUE(ReadWholeFile(path, &expected, 16 << 20)) << "missing golden file " << path;
  EXPECT_EQ(actual, expected) << "page differs from " << path;
}

// How often needle occurs in text.
inline int LiveCount(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class LivePagesTest : public MeetingPdfTest {
 protected:
  // A team competition of n teams of three (from player `first` on) playing team ties of the
  // first team-match format.
  CGara* TeamTies(const char* sigla, int formula, int n, int first, bool simulate = true) {
    CGara* gara = AddGara(doc_->Meeting(), "TMG", sigla);
    SetUpFormula(gara, formula, 0, 4, false);
    EXPECT_TRUE(gara->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
    for (int t = 0; t < n; ++t) {
      CLeader* team =
          NewTeam({Player(first + 3 * t), Player(first + 3 * t + 1), Player(first + 3 * t + 2)}, 4);
      team->SetName(StringFormat("Squadra <%d> & \"Co\"", t + 1), "");
      EXPECT_EQ(gara->AddEntry(team, -1.0), 1);
      CMemberRef::Adopt(team).Reset();
    }
    doc_->Meeting().Gare().RecalcTeamPoints();
    DrawAndPlay(gara, simulate);
    return gara;
  }

  // Writes page for gara into the test folder under name; the result of WriteFile.
  int WritePage(CHTMLPage& page, CGara* gara, const std::string& name) {
    page.SetManifestazione(&doc_->Meeting());
    page.SetGara(gara);
    return page.WriteFile(Path(name));
  }
  std::string Page(const std::string& name) const { return ReadText(Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::string Folder() const { return Path(""); }
};

}  // namespace qorn::test
