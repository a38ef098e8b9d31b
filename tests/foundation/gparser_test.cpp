/*
 * Exercises a parser for sectioned key=value text, from a file on disk to values looked up by
 * section tag and key. The fixture writes each text into a temporary folder and parses it with one
 * parser object, which a test may use several times. The tests fix the accepted syntax, the code
 * and message for the first bad line, integer conversion, and the AddParam hook that receives each
 * parameter. ParseFile gives 1 on success, -1 on a syntax error and -10000000 for a missing file.
 */
#include "foundation/gparser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/temp_env.h"

namespace qorn {
namespace {

using test::TempFolder;

class GParserTest : public testing::Test {
 protected:
  int Parse(const std::string& text) { return parser.ParseFile(dir.Write("c.cfg", text).c_str()); }

  // The two marker texts keep a missing section, a missing key and an empty value apart in a
  // failed comparison.
  std::string Value(const char* tag, const char* key) {
    GParser::CSection* s = parser.FindSection(tag);
    std::string v = "<no section>";
    if (s != nullptr && !s->GetString(key, &v)) v = "<missing>";
    return v;
  }

  TempFolder dir;
  GParser parser;
};

TEST_F(GParserTest, SectionsKeysValuesAndLookups) {
  // Line ends change from CRLF to a bare LF halfway, and both must work. Host stands before any
  // tag, so it belongs to [main].
  const std::string text =
      "; comment\r\n"
      "  Host = example.org  \r\n"
      "\r\n"
      "[Updates]   ; the update server\r\n"
      "Url=\"  http://x/y?a=b  \"\r\n"
      "\tEmpty =\r\n"
      "Note = a;b = c\r\n"
      "Quote = \"\r\n"
      "[ Spaced Tag ]\n"
      "host=inner\n"
      "[]\n"
      "=anonymous\n"
      "[UPDATES]\n"
      "Extra = 1\n";
  ASSERT_EQ(Parse(text), 1);
  EXPECT_EQ(parser.GetErrorCode(), 0);
  EXPECT_STREQ(parser.GetErrorText(), "");

  const auto& sections = parser.GetSections();
  // [UPDATES] matches [Updates] without regard to case and adds no fifth section. A tag keeps its
  // brackets, its inner blanks and the spelling met first.
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0]->GetTag(), "[main]");
  EXPECT_EQ(sections[1]->GetTag(), "[Updates]");
  EXPECT_EQ(sections[2]->GetTag(), "[ Spaced Tag ]");
  EXPECT_EQ(sections[3]->GetTag(), "[]");

  EXPECT_EQ(Value("[MAIN]", "HOST"), "example.org");
  EXPECT_EQ(Value("[updates]", "url"), "  http://x/y?a=b  ");
  // Only the first equal sign splits the line, and a semicolon inside a value does not start a
  // comment.
  EXPECT_EQ(Value("[Updates]", "Note"), "a;b = c");
  EXPECT_EQ(Value("[Updates]", "Quote"), "");
  EXPECT_EQ(Value("[Updates]", "Extra"), "1");          // the repeated tag continued the section
  EXPECT_EQ(Value("[ spaced tag ]", "Host"), "inner");  // same key, other section
  EXPECT_EQ(Value("[]", ""), "anonymous");
  EXPECT_EQ(parser.FindSection("Updates"), nullptr);

  GParser::CSection* updates = parser.FindSection("[Updates]");
  ASSERT_NE(updates, nullptr);
  // The last lookup in this section was Extra, made through Value, and it succeeded.
  EXPECT_EQ(updates->GetLookupStatus(), GParser::CSection::kLookupFound);
  std::string value = "untouched";
  bool isEmpty = false;
  EXPECT_TRUE(updates->GetString("EMPTY", &value, &isEmpty));
  EXPECT_EQ(value, "");
  EXPECT_TRUE(isEmpty);
  value = "untouched";
  isEmpty = true;
  EXPECT_FALSE(updates->GetString("absent", &value, &isEmpty));
  EXPECT_EQ(value, "untouched");
  EXPECT_TRUE(isEmpty);
  EXPECT_EQ(updates->GetLookupStatus(), GParser::CSection::kLookupMissing);

  GParser::CParam param;
  EXPECT_TRUE(updates->FindParam("url", &param));
  // The key comes back as the file spells it, not as it was asked for.
  EXPECT_EQ(param.key, "Url");
  EXPECT_FALSE(param.IsValueEmpty());
}

TEST_F(GParserTest, ErrorsStopAtTheFirstBadLine) {
  struct Case {
    std::string text;
    int code;
    const char* errorText;
  };
  // Code 1 is a line without an equal sign, 2 a repeated key, 3 a bad tag; lines count from 1. In
  // the third case [MAIN] continues the implicit [main], so a repeats A. The message shows the key
  // as repeated but the tag as first stored.
  const std::vector<Case> cases = {
      {"a=1\nno equal here\nb=2\n", 1, "Line 2: no equal sign found (errcode=1)"},
      {"[x]\nKey=1\n  key = 2\n", 2, "Line 3: duplicated parameter key in section [x] (errcode=2)"},
      {"A=1\n[MAIN]\na=2\n", 2, "Line 3: duplicated parameter a in section [main] (errcode=2)"},
      {"a=1\n[abc\n", 3, "Line 2: malformed section name (errcode=3)"},
      {"[abc] x\n", 3, "Line 1: syntax error in section tag (errcode=3)"},
      {"[abc]]\n", 3, "Line 1: syntax error in section tag (errcode=3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), -1);
    EXPECT_EQ(parser.GetErrorCode(), c.code);
    EXPECT_STREQ(parser.GetErrorText(), c.errorText);
  }
  // What was read before the error stays available.
  EXPECT_EQ(Parse("a=1\nbad\nb=2\n"), -1);
  EXPECT_EQ(Value("[main]", "a"), "1");
  EXPECT_EQ(Value("[main]", "b"), "<missing>");
  // A new parse clears the error and the sections of the previous one.
  EXPECT_EQ(Parse("[s]\nc=3\n"), 1);
  EXPECT_EQ(parser.GetErrorCode(), 0);
  EXPECT_STREQ(parser.GetErrorText(), "");
  EXPECT_EQ(Value("[main]", "a"), "<missing>");
  // [main] exists even when no key precedes the first tag, so [s] is the second section.
  EXPECT_EQ(parser.GetSections().size(), 2u);
}

TEST_F(GParserTest, LongKeysCutTheErrorTextSafely) {
  const std::string key(60000, 'k');
  ASSERT_EQ(Parse(key + "=1\n" + key + "=2\n"), -1);
  EXPECT_EQ(parser.GetErrorCode(), 2);
  EXPECT_EQ(strlen(parser.GetErrorText()), 199u);
  EXPECT_EQ(std::string(parser.GetErrorText()).rfind("Line 2: duplicated parameter kkk", 0), 0u);
  // SetError cuts any message.
  EXPECT_EQ(parser.SetError(7, 9, std::string(500, 'm').c_str()), 9);
  EXPECT_EQ(strlen(parser.GetErrorText()), 199u);
}

TEST_F(GParserTest, IntegerValues) {
  ASSERT_EQ(Parse("a=12abc\nb=abc\nc= -7\nd=+3\ne=\nf=99999999999\ng=-99999999999\nh=- 1\n"), 1);
  GParser::CSection* s = parser.FindSection("[main]");
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* key;
    bool found;
    int value;
  };
  // Leading digits count and the rest is ignored, so "12abc" gives 12. Values out of range stop at
  // INT_MAX or INT_MIN, and "- 1" is no number because a blank follows the sign.
  const std::vector<Case> cases = {
      {"a", true, 12},      {"b", false, 0}, {"c", true, -7},
      {"d", true, 3},       {"e", false, 0}, {"f", true, INT_MAX},
      {"g", true, INT_MIN}, {"h", false, 0}, {"missing", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A start value of 42 shows that a failed GetInt writes 0, whereas a failed GetString leaves
    // the caller's value alone.
    int value = 42;
    EXPECT_EQ(s->GetInt(c.key, &value), c.found);
    EXPECT_EQ(value, c.value);
  }
  bool isEmpty = false;
  int value = 5;
  EXPECT_FALSE(s->GetInt("e", &value, &isEmpty));
  EXPECT_TRUE(isEmpty);
  EXPECT_EQ(value, 0);
}

TEST_F(GParserTest, SelectSectionAndMissingFile) {
  // 1 means the section was added, 0 that the tag was already there in some letter case. No [main]
  // appears, as nothing was parsed.
  EXPECT_EQ(parser.SelectSection("[One]"), 1);
  EXPECT_EQ(parser.SelectSection("[ONE]"), 0);
  EXPECT_EQ(parser.GetSections().size(), 1u);
  parser.ClearSections();
  EXPECT_TRUE(parser.GetSections().empty());

  testing::internal::CaptureStdout();
  EXPECT_EQ(parser.ParseFile(dir.File("none.cfg").c_str()), -10000000);
  testing::internal::GetCapturedStdout();
}

// A subclass may take parameters over itself.
TEST_F(GParserTest, AddParamCanBeReplaced) {
  struct Collecting : GParser {
    // Both k lines arrive and the parse succeeds, so replacing this method also replaces the
    // refusal of repeated keys. Returning 1 lets the parse go on.
    int AddParam(CSection* section, const CParam& param) override {
      seen.push_back(section->GetTag() + ":" + param.key + "=" + param.value);
      return 1;
    }
    std::vector<std::string> seen;
  } collecting;
  ASSERT_EQ(collecting.ParseFile(dir.Write("d.cfg", "k=1\nk=2\n[s]\nx=y\n").c_str()), 1);
  EXPECT_EQ(collecting.seen, (std::vector<std::string>{"[main]:k=1", "[main]:k=2", "[s]:x=y"}));
}

TEST_F(GParserTest, RandomInputIsHandledSafely) {
  std::mt19937 rng(777);
  // A brace list adds no terminator, so sizeof counts just the 14 listed characters, the explicit
  // NUL among them.
  const char pieces[] = {'[',  ']',  '=', ';', ' ', '\t', '"',
                         '\r', '\n', 'a', 'A', 'b', '\0', '\xe9'};
  for (int round = 0; round < 400; ++round) {
    std::string text(rng() % 300, '\0');
    for (char& c : text) {
      // About one character in eight is an arbitrary byte; the others are mostly syntax
      // characters, so that many lines reach the tag, quote and comment rules.
      c = (rng() % 8 == 0) ? static_cast<char>(rng() & 0xFF) : pieces[rng() % sizeof pieces];
    }
    int result = Parse(text);
    ASSERT_TRUE(result == 1 || result == -1) << result;
    if (result == -1) {
      ASSERT_GE(parser.GetErrorCode(), 1);
      ASSERT_LE(parser.GetErrorCode(), 3);
      ASSERT_LT(strlen(parser.GetErrorText()), GParser::kErrorTextSize);
    }
    ASSERT_NE(parser.FindSection("[main]"), nullptr);
    for (const auto& s : parser.GetSections()) {
      int v = 0;
      // The numbers are ignored; the conversion only has to survive whatever values the random
      // text produced.
      for (const auto& p : s->GetParams()) s->GetInt(p.key.c_str(), &v);
    }
  }
}

}  // namespace
}  // namespace qorn
