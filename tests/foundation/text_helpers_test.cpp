/*
 * Pins down the edge cases of the text functions, mostly through tables of input and expected
 * result, with null, empty, negative and extreme values among them. Each test builds its own data,
 * so the order of the tests does not matter. A random test then feeds the list parser and the line
 * wrapper noisy text and checks only the rules that hold for any input, such as distinct values
 * and a maximum line length.
 */
#include "foundation/text_helpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/text_row.h"

namespace qorn {
namespace {

using Lines = std::vector<std::string>;

TEST(TextHelpers, CharacterTests) {
  EXPECT_TRUE(IsCharInSet(' '));
  EXPECT_TRUE(IsCharInSet('\r'));
  EXPECT_FALSE(IsCharInSet('x'));
  EXPECT_FALSE(IsCharInSet('\0'));  // the terminator of the set is not a member
  // A null set stands for the default set, as it does for HasSpecialChars and TrimString below. An
  // empty set is different: it has no members.
  EXPECT_TRUE(IsCharInSet(' ', nullptr));

  // Only the low byte counts, so 0x100 + ' ' is a blank. NUL is one too, though IsCharInSet
  // refuses it; the vertical tab and the no-break space 0xA0 are not.
  for (int c : {0, int{'\t'}, int{'\n'}, int{'\r'}, int{' '}, 0x100 + ' '})
    EXPECT_TRUE(IsBlankChar(c)) << c;
  for (int c : {int{'a'}, int{'\v'}, 0xA0, -1}) EXPECT_FALSE(IsBlankChar(c)) << c;
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText(" \t\r\n"));
  EXPECT_TRUE(IsBlankText(nullptr));
  EXPECT_FALSE(IsBlankText("  a "));

  // A blank line counts as a comment whatever the set is. Otherwise the mark must be the first
  // character after the blanks, so a note behind "key=1" does not count.
  EXPECT_EQ(IsCommentLine(""), 1);
  EXPECT_EQ(IsCommentLine(" \t"), 1);
  EXPECT_EQ(IsCommentLine("   # note"), 1);
  EXPECT_EQ(IsCommentLine("key=1 # note"), 0);
  EXPECT_EQ(IsCommentLine(" ;x", ";#"), 1);
  EXPECT_EQ(IsCommentLine("#x", ""), 0);  // an empty set never matches
  EXPECT_EQ(IsCommentLine("  ", ""), 1);
  EXPECT_EQ(IsCommentLine(nullptr), 1);

  EXPECT_TRUE(IsTextOfCharset("", "0123456789"));
  EXPECT_TRUE(IsTextOfCharset("2024", "0123456789"));
  EXPECT_FALSE(IsTextOfCharset("20x4", "0123456789"));
  EXPECT_TRUE(IsTextOfCharset(" \t"));

  EXPECT_FALSE(HasSpecialChars("Circolo Tennistavolo"));
  EXPECT_FALSE(HasSpecialChars(nullptr));
  for (const char* text : {"a\"b", "a,b", "a;b", "a\tb", "a<b", "a>b"})
    EXPECT_TRUE(HasSpecialChars(text)) << text;
  EXPECT_TRUE(HasSpecialChars("a|b", "|"));
  EXPECT_TRUE(HasSpecialChars("a;b", nullptr));

  EXPECT_TRUE(StartsWith(std::string("updates.cfg"), "updates"));
  EXPECT_FALSE(StartsWith("up", "updates"));
  EXPECT_FALSE(StartsWith("Updates", "up"));
  EXPECT_TRUE(EndsWith("gara.man", ".man"));
  EXPECT_FALSE(EndsWith("an", ".man"));
  EXPECT_TRUE(StartsWith("x", ""));
  // Null behaves as an empty text: it cannot start with "x", but it does end with "". The cast
  // below picks the pointer overload.
  EXPECT_FALSE(StartsWith(nullptr, "x"));
  EXPECT_TRUE(EndsWith(static_cast<const char*>(nullptr), ""));

  // 0xC1 is 'A' with the high bit set, and negative where char is signed; it must neither pass as
  // 10 nor index outside a table.
  const struct {
    char c;
    int value;
  } hex[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'f', 15},   {'F', 15},
             {'g', -1}, {'G', -1}, {' ', -1}, {'\xC1', -1}};
  for (const auto& h : hex) EXPECT_EQ(HexDigitValue(h.c), h.value) << h.c;
}

TEST(TextHelpers, TrimAndSplit) {
  EXPECT_EQ(TrimString(" \t\r\n "), "");
  EXPECT_EQ(TrimString(""), "");
  EXPECT_EQ(TrimString("  Mario  Rossi\t\r\n"), "Mario  Rossi");
  EXPECT_EQ(TrimString("xxaxbxx", "x"), "axb");
  EXPECT_EQ(TrimString(" a ", nullptr), "a");

  // Four separators give five pieces, the empty ones included, so a column keeps its position.
  EXPECT_EQ(SplitString(",a,,b,", ","), (Lines{"", "a", "", "b", ""}));
  // The limit drops what is left over: "tre" is lost, not joined to the second piece.
  EXPECT_EQ(SplitString("uno,due,tre", ",", 2), (Lines{"uno", "due"}));
  EXPECT_EQ(SplitString("uno,due", ",", 2), (Lines{"uno", "due"}));
  EXPECT_EQ(SplitString("uno,due", ",", 1), (Lines{"uno"}));
  EXPECT_EQ(SplitString("", ","), (Lines{""}));
  EXPECT_EQ(SplitString("a b\tc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(SplitString("a|b!cHd", "|!H"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitString("a,b", ""), (Lines{"a,b"}));
}

TEST(TextHelpers, CaseIsAsciiOnly) {
  // "È" is one Windows-1252 byte that no case function touches.
  EXPECT_EQ(ToLowerString("ÈLIA Rossi"), "Èlia rossi");
  EXPECT_EQ(ToUpperString("èlia Rossi"), "èLIA ROSSI");
  EXPECT_EQ(ToLowerString(std::string("AB\0CD", 5)), "ab");  // the copy ends at a NUL

  CStringEx original(std::string("AB\0CD", 5));
  // Lowering the copy must leave the original as it was, which the two comparisons below check.
  CStringEx lower(original);
  lower.ToLower();
  EXPECT_EQ(lower, std::string("ab\0cd", 5));  // the whole length
  EXPECT_EQ(original, std::string("AB\0CD", 5));
  EXPECT_EQ(CStringEx("Gara.MAN").ToUpper(), "GARA.MAN");
  EXPECT_EQ(CStringEx(static_cast<const char*>(nullptr)), "");

  EXPECT_EQ(CapitalizeFirst("mARIO"), "Mario");
  EXPECT_EQ(CapitalizeFirst(""), "");
  // An apostrophe or a dot starts a new word and a hyphen does not, hence "D'Angelo" but
  // "Maria-luisa".
  EXPECT_EQ(CapitalizeWords("D'ANGELO MARIA-LUISA"), "D'Angelo Maria-luisa");
  EXPECT_EQ(CapitalizeWords("c.t. san marco"), "C.T. San Marco");
  // The accented byte stays unchanged but still takes the first place in its word, so the "L"
  // after it is lowered.
  EXPECT_EQ(CapitalizeWords("ÈLIA ÒRSINI"), "Èlia Òrsini");
}

TEST(TextHelpers, NumberTexts) {
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");

  // With true, the zeros at the end of the six decimals go, and then a bare point: 2.000000
  // becomes "2". Zeros before the point stay, as 100 shows.
  EXPECT_EQ(DoubleToString(2.0, true), "2");
  EXPECT_EQ(DoubleToString(0.25, true), "0.25");
  EXPECT_EQ(DoubleToString(100.0, true), "100");
  EXPECT_EQ(DoubleToString(160.5, true), "160.5");
  EXPECT_EQ(DoubleToString(0.0, true), "0");
  EXPECT_EQ(DoubleToString(-0.5, true), "-0.5");
  EXPECT_EQ(DoubleToString(1.5, false), "1.500000");
  // This is beyond the range of a 64-bit integer, so a whole number cannot be printed by way of
  // one.
  EXPECT_EQ(DoubleToString(1e20, true), "100000000000000000000");
  EXPECT_EQ(DoubleToString(-1e300, false).size(), 309u);
  // The longest text of all: a sign, 309 digits, the point and six decimals.
  EXPECT_EQ(DoubleToString(-DBL_MAX, false).size(), 317u);
  EXPECT_EQ(DoubleToString(-DBL_MAX, true).size(), 310u);

  EXPECT_EQ(FormatSignedNumber(5, false), "+5");
  EXPECT_EQ(FormatSignedNumber(5, true), "5");
  EXPECT_EQ(FormatSignedNumber(-5, false), "-5");
  EXPECT_EQ(FormatSignedNumber(-5, true), "-5");
  EXPECT_EQ(FormatSignedNumber(0, false), "0");
  // INT_MIN has no positive counterpart in an int, so the sign cannot be made by negating the
  // number.
  EXPECT_EQ(FormatSignedNumber(INT_MIN, false), "-2147483648");
  EXPECT_EQ(FormatSignedNumber(INT_MAX, false), "+2147483647");

  EXPECT_EQ(FitToWidth("Bianchi Giovanni", 3, ' '), "Bia");
  EXPECT_EQ(FitToWidth("ab", 4, '.'), "ab..");
  EXPECT_EQ(FitToWidth("ab", 2, '.'), "ab");
  EXPECT_EQ(FitToWidth("ab", 0, '.'), "");
  EXPECT_EQ(FitToWidth("ab", -3, '.'), "");

  EXPECT_EQ(CompareInts(1, 2), -1);
  EXPECT_EQ(CompareInts(2, 2), 0);
  // A subtraction would overflow here, so the order has to come from comparing.
  EXPECT_EQ(CompareInts(INT_MAX, INT_MIN), 1);

  // The total is split into as few chunks as the maximum allows, then shared evenly, both rounded
  // up: 41 with at most 20 needs 3 chunks, and 41 / 3 gives 14. A maximum below 1 means no
  // splitting. The INT_MAX rows fail if the rounding adds to the total in an int.
  const struct {
    int total, maxChunk, size;
  } chunks[] = {{25, 20, 13}, {20, 20, 20},    {41, 20, 14},
                {40, 20, 20}, {0, 20, 0},      {10, 0, 10},
                {10, -4, 10}, {INT_MAX, 1, 1}, {INT_MAX, INT_MAX - 1, 1073741824}};
  for (const auto& c : chunks)
    EXPECT_EQ(BalancedChunkSize(c.total, c.maxChunk), c.size) << c.total << "/" << c.maxChunk;
}

TEST(TextHelpers, AppendPath) {
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/home/u/", "\\data\\ldatabase.tdb", "/home/u/data/ldatabase.tdb"},  // one separator
      {"/home/u//", "//x", "/home/u/x"},
      {"/home/u", "updates\\updates.cfg", "/home/u/updates/updates.cfg"},
      {"", "updates\\updates.cfg", "updates/updates.cfg"},  // empty folder: the name itself
      {"", "/abs/x", "/abs/x"},
      {"/", "x", "/x"},
      {"a", "", "a/"},
  };
  for (const auto& c : cases) {
    CStringEx path(c.folder);
    EXPECT_EQ(path.AppendPath(c.name), c.joined) << c.folder << " + " << c.name;
  }
}

TEST(TextHelpers, CsvQuotedField) {
  // Quotes are doubled and the field is wrapped in quotes. A leading =, +, - or @ gets an
  // apostrophe because spreadsheets would take the text for a formula; inside the text, as in
  // "a=b", it stays plain. Line breaks and tabs turn into blanks, which keeps a record on one
  // line.
  const std::pair<std::string, std::string> cases[] = {
      {"Rossi Mario", "\"Rossi Mario\""},
      {"D\"Amelio \"Nico\"", "\"D\"\"Amelio \"\"Nico\"\"\""},
      {"=SUM(A1)", "\"'=SUM(A1)\""},
      {"+39", "\"'+39\""},
      {"-x", "\"'-x\""},
      {"@cmd", "\"'@cmd\""},
      {"a=b", "\"a=b\""},
      {"line\nbreak\ttab", "\"line break tab\""},
      {"", "\"\""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvQuotedField(text), field) << text;
}

TEST(TextHelpers, HtmlEscape) {
  // The "&" of an inserted "&lt;" must not be escaped again, so the text cannot simply be replaced
  // sign by sign with "&" last.
  EXPECT_EQ(HtmlEscape("<a href=\"x\">Tom & Jerry's</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry's&lt;/a&gt;");
  EXPECT_EQ(HtmlEscape(""), "");
  EXPECT_EQ(HtmlEscapeChar('\''), "'");
  EXPECT_EQ(HtmlEscapeChar('&'), "&amp;");
  EXPECT_EQ(HtmlEscape(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextHelpers, ParseNumberList) {
  // The result is the count of values, or -1 for more than one dash in an item, -2 for a value
  // outside min to max, -3 for a missing number. max itself is excluded, so 5 to 5 admits nothing.
  // Repeated values keep their first place: "3,1-3" gives 3, 1, 2. A dash marks a range, so "-5"
  // lacks its start and is no negative number.
  const struct {
    const char* text;
    int min, max, result;
    std::vector<int> values;
  } cases[] = {
      {"1,3,5-8", 0, 100, 6, {1, 3, 5, 6, 7, 8}},
      {"3,1-3", 0, 100, 3, {3, 1, 2}},
      {"8-5", 0, 100, 4, {8, 7, 6, 5}},
      {"10-5,7-12", 0, 100, 8, {10, 9, 8, 7, 6, 5, 11, 12}},
      {" 4 , 6x", 0, 100, 2, {4, 6}},  // blanks before, text after a number
      {"0", 0, 1, 1, {0}},
      {"0-3", -5, 10, 4, {0, 1, 2, 3}},
      {"0-3,2147483646", 0, INT_MAX, 5, {0, 1, 2, 3, 2147483646}},  // no counter per possible value
      {"1-2-3", 0, 100, -1, {}},
      {"a-b-c", 0, 100, -1, {}},
      {"1-200", 0, 100, -2, {}},
      {"5,100", 0, 100, -2, {5}},
      {"5", 10, 20, -2, {}},
      {"5", 5, 5, -2, {}},
      {"99999999999", 0, INT_MAX, -2, {}},
      {"abc", 0, 100, -3, {}},
      {"", 0, 100, -3, {}},
      {"1,,2", 0, 100, -3, {1}},  // values before the error stay
      {"1,", 0, 100, -3, {1}},
      {"5-", 0, 100, -3, {}},
      {"-5", 0, 100, -3, {}},
      {"2-x", 0, 100, -3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The old 42 has to be gone afterwards, on failure too: the list is emptied before parsing.
    std::vector<int> out = {42};
    EXPECT_EQ(ParseNumberList(c.text, &out, c.min, c.max), c.result);
    EXPECT_EQ(out, c.values);
  }
  // Without a list to fill, the values are still counted.
  EXPECT_EQ(ParseNumberList("1-3", nullptr, 0, 10), 3);
}

TEST(TextHelpers, WrapText) {
  // 25 characters, three words, width 10: breaks after the words only.
  EXPECT_EQ(WrapText("abcdefgh ijklmnop qrstuvw", 10), (Lines{"abcdefgh", "ijklmnop", "qrstuvw"}));
  // A word longer than the width is cut at the width, and its rest shares a line with the next
  // word: "p qr".
  EXPECT_EQ(WrapText("abcdefghijklmnop qr", 5), (Lines{"abcde", "fghij", "klmno", "p qr"}));
  EXPECT_EQ(WrapText("ab\ncd", 10), (Lines{"ab", "cd"}));
  // A newline ends a line even when it is empty, while CR LF counts as one break and blanks at the
  // end add no line.
  EXPECT_EQ(WrapText("ab\n\ncd", 10), (Lines{"ab", "", "cd"}));
  EXPECT_EQ(WrapText("ab\r\ncd  ", 10), (Lines{"ab", "cd"}));
  EXPECT_EQ(WrapText(" abc def", 4), (Lines{" abc", "def"}));
  EXPECT_EQ(WrapText("a b", 1), (Lines{"a", "b"}));
  EXPECT_EQ(WrapText("", 10), Lines{});
  // A width below 1 counts as 1 instead of looping for ever.
  EXPECT_EQ(WrapText("ab", 0), (Lines{"a", "b"}));
  EXPECT_EQ(WrapText("ab", -5), (Lines{"a", "b"}));
}

TEST(TextRow, AlignmentAndJoin) {
  CTextRow row;
  EXPECT_EQ(row.Join(";"), "");
  // The width is a minimum and pads on the left: "ab" in 4 gets two blanks, "long text" in 3 is
  // not cut.
  row.AddText("ab", 4);
  row.AddText("long text", 3);
  row.AddInt(-7, 4);
  row.AddUnsigned(4000000000u, 0);
  row.AddInt(5, -3);  // a negative width counts as 0
  ASSERT_EQ(row.GetCount(), 5u);
  EXPECT_EQ(row.Join(";"), "  ab;long text;  -7;4000000000;5");
  // The second index is excluded, so 1 to 3 joins cells 1 and 2. The leading separator lets a row
  // be written in parts that fit together.
  EXPECT_EQ(row.Join(";", 1, 3),
            ";long text;  -7");  // a range after cell 0 starts with the separator
  EXPECT_EQ(row.Join(";", 0, 1), "  ab");
  EXPECT_EQ(row.Join(", ", 3), ", 4000000000, 5");
  EXPECT_EQ(row.Join(";", 4, 99), ";5");  // last clipped to the cells
  EXPECT_EQ(row.Join(";", -2, 1), "  ab");
  EXPECT_EQ(row.Join(";", 3, 3), "");
  EXPECT_EQ(row.Join(";", 4, 2), "");
  EXPECT_EQ(row.Join(";", 9, 12), "");
  EXPECT_EQ(row.Join(";", 0, -1), "");
}

// About four characters in five come from the alphabet, the rest are arbitrary bytes, NUL
// included. A character repeated in the alphabet turns up more often. The alphabet must not be
// empty: its last index would wrap.
std::string RandomText(std::mt19937& rng, const char* alphabet) {
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<size_t> alpha(0, std::char_traits<char>::length(alphabet) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  for (int n = length(rng); n > 0; --n) {
    text += pick(rng) < 80 ? alphabet[alpha(rng)] : static_cast<char>(byte(rng));
  }
  return text;
}

TEST(TextHelpers, RandomTextsParseAndWrapCleanly) {
  // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
  std::mt19937 rng(7321);
  std::uniform_int_distribution<int> widths(-3, 12);
  for (int i = 0; i < 20000; ++i) {
    std::string list = RandomText(rng, "0123456789,,--  9");
    std::vector<int> out;
    int count = ParseNumberList(list, &out, 2, 60);
    ASSERT_GE(count, -3) << list;
    // After an error the values read so far remain, so the count is compared on success only; the
    // checks for duplicates and range hold either way.
    if (count >= 0) {
      ASSERT_EQ(static_cast<size_t>(count), out.size()) << list;
    }
    std::set<int> distinct(out.begin(), out.end());
    ASSERT_EQ(distinct.size(), out.size()) << list;
    for (int v : out) ASSERT_TRUE(v >= 2 && v < 60) << list;

    std::string text = RandomText(rng, "abc de \n\r  fghijk");
    int width = widths(rng);
    // Follows WrapText's own rule that a width below 1 counts as 1.
    size_t limit = width < 1 ? 1 : static_cast<size_t>(width);
    for (const std::string& line : WrapText(text, width)) {
      ASSERT_LE(line.size(), limit) << text;
      // Empty lines are valid results of blank input lines, and back() must not be called on them.
      if (!line.empty()) {
        ASSERT_TRUE(line.back() != ' ' && line.back() != '\n' && line.back() != '\r') << text;
      }
    }
  }
}

}  // namespace
}  // namespace qorn

namespace qorn {

TEST(StringFormat, FormatsShortAndLongTextsWhole) {
  EXPECT_EQ(StringFormat("%d-%s", 7, "x"), "7-x");
  // Longer than the 4096 characters that one AppendFormat call adds; here the text must come back
  // uncut.
  const std::string longText(5000, 'a');
  EXPECT_EQ(StringFormat("[%s]", longText.c_str()), "[" + longText + "]");
  EXPECT_EQ(StringFormat("%s", "%n%s"), "%n%s");  // outside text stays literal
}

}  // namespace qorn
