// The console updater's texts in the console's encoding: the program's Windows-1252 bytes as
// UTF-8, as another character set through iconv, or as the Italian apostrophes of ASCII; the names
// of the file system inside a run's line kept as they are.
#include <gtest/gtest.h>

#include <string>

#include "updater/console_text.h"

namespace qorn {
namespace {

TEST(UpdaterConsoleTextTest, TheCodePageInEachCharacterSet) {
  // "più già È € “x”" with the code page's own bytes, 0x81 unassigned.
  const std::string text = "pi\xF9 gi\xE0 \xC8 \x80 \x93x\x94 \x81";
  struct Case {
    const char* codeset;
    CConsoleText::Kind kind;
    std::string expected;
  };
  for (
      const Case& c : {
          Case{
              "UTF-8", CConsoleText::Kind::Utf8,
              "pi\xC3\xB9 gi\xC3\xA0 \xC3\x88 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xEF\xBF\xBD"},
          Case{
              "utf8", CConsoleText::Kind::Utf8,
              "pi\xC3\xB9 gi\xC3\xA0 \xC3\x88 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xEF\xBF\xBD"},
          Case{"ANSI_X3.4-1968", CConsoleText::Kind::Ascii, "piu' gia' E' ? ?x? ?"},
          Case{"", CConsoleText::Kind::Ascii, "piu' gia' E' ? ?x? ?"},
          // The euro sign where ISO-8859-15 has it; the quotes it lacks as for ASCII.
          Case{"ISO-8859-15", CConsoleText::Kind::Other, "pi\xF9 gi\xE0 \xC8 \xA4 ?x? ?"},
          Case{"CP1252", CConsoleText::Kind::Unchanged, text},
      }) {
    SCOPED_TRACE(c.codeset);
    const CConsoleText console(c.codeset);
    EXPECT_EQ(console.GetKind(), c.kind);
    EXPECT_EQ(console.Text(text), c.expected);
    EXPECT_EQ(console.Text("Ok. [1:-7] \"a\\b\" 100%\n"), "Ok. [1:-7] \"a\\b\" 100%\n");
  }
}

TEST(UpdaterConsoleTextTest, ARunsLineKeepsTheFileSystemsNames) {
  // A program text with a folder named in UTF-8 ("così") inserted.
  const std::string line = "Rimozione file: /home/cos\xC3\xAC/gi\xE0.txt";
  EXPECT_EQ(CConsoleText("UTF-8").Line(line), "Rimozione file: /home/cos\xC3\xAC/gi\xC3\xA0.txt");
  EXPECT_EQ(CConsoleText("ANSI_X3.4-1968").Line(line),
            "Rimozione file: /home/cos\xC3\xAC/gia'.txt");
  // A program text alone is never taken for a name: the bytes of "Ã¬" are two characters.
  EXPECT_EQ(CConsoleText("UTF-8").Text("\xC3\xAC"), "\xC3\x83\xC2\xAC");
  // Cut and overlong sequences are the code page's characters.
  EXPECT_EQ(CConsoleText("UTF-8").Line("\xC3"), "\xC3\x83");
  EXPECT_EQ(CConsoleText("UTF-8").Line("\xE0\x80\xAF"), "\xC3\xA0\xE2\x82\xAC\xC2\xAF");
}

}  // namespace
}  // namespace qorn
