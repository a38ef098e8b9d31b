// Small text toolbox: character tests, trimming and splitting, case, number texts, escaping,
// number lists and word wrapping. Strings are Windows-1252 bytes; case changes touch only ASCII
// letters and never depend on the locale.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qorn {

// The default blank set: space, tab, LF, CR. Wherever a set may be null, null means this set.
inline constexpr const char* kBlanks = " \t\n\r";
// The characters that make a CSV field need quoting.
inline constexpr const char* kSpecialChars = "\",;\t<>";

// A string with path and case helpers; no fields of its own.
class CStringEx : public std::string {
 public:
  CStringEx() = default;
  CStringEx(const char* text)
      : std::string(text != nullptr ? text : "") {}                // NOLINT: implicit by design
  CStringEx(const std::string& text) : std::string(text) {}        // NOLINT: implicit by design
  CStringEx(std::string&& text) : std::string(std::move(text)) {}  // NOLINT: implicit by design

  // Appends name as a path element: this path's trailing "\" and "/" are dropped, one "/" follows,
  // then name without its leading "\" and "/", with its backslashes turned into "/". An empty path
  // becomes name itself (backslashes turned into "/"). Returns this string.
  CStringEx& AppendPath(const char* name);
  // Changes the ASCII letters of the whole string in place (embedded NULs included); returns it,
  // so that CStringEx(text).ToLower() is a lower-case copy.
  CStringEx& ToLower();
  CStringEx& ToUpper();
  // Base64 decoding of the string's text: bytes written, or -1 (see Base64Decode).
  int DecodeBase64(void* out, int maxLength) const;
};

// Character and C-string tests. A NUL character is never part of a set.
bool IsCharInSet(char c, const char* set = kBlanks);
bool IsBlankChar(int c);             // NUL, tab, LF, CR or space
bool IsBlankText(const char* text);  // every character blank; empty or null text is blank
// 1 when the line is blank or its first non-blank character is one of commentChars, else 0.
int IsCommentLine(const char* line, const char* commentChars = "#");
bool IsTextOfCharset(const char* text, const char* set = kBlanks);
bool HasSpecialChars(const char* text, const char* set = kSpecialChars);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool StartsWith(const char* s, const char* prefix);  // a null text counts as empty
bool EndsWith(const char* s, const char* suffix);
int HexDigitValue(char c);  // 0..15, -1 for other characters

// String functions.
std::string TrimString(const std::string& text, const char* set = kBlanks);
// Every separator ends a part: adjacent separators give empty parts, an empty text one empty part.
// With maxParts above 0 at most that many parts are returned and the rest of the text is dropped.
std::vector<std::string> SplitString(const std::string& text, const char* separators = kBlanks,
                                     int maxParts = 0);
std::string ToLowerString(const std::string& text);  // ends at an embedded NUL
std::string ToUpperString(const std::string& text);  // ends at an embedded NUL
// The upper case of an ASCII letter; every other byte as it is.
inline char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string CapitalizeFirst(const std::string& text);
// Upper case at the start and after a space, an apostrophe or a full stop; lower case elsewhere.
std::string CapitalizeWords(const std::string& text);
std::string IntToString(int value);
// "%lf"; with trimZeros the trailing zeros of the fraction and then the point are removed.
std::string DoubleToString(double value, bool trimZeros);
// "0", "-" and the digits, or "+" and the digits ("+" left out with noPlus).
std::string FormatSignedNumber(int value, bool noPlus);

// printf into a string of any length. Formats are literals of our own; outside text only ever
// goes in as an argument.
std::string StringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StringFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// The first width characters of a longer text, else the text padded on the right with fill.
// A negative width counts as 0.
std::string FitToWidth(const std::string& text, int width, char fill);
int CompareInts(int a, int b);
// total when it is not above maxChunk, else the size of the fewest equal chunks of at most
// maxChunk that cover total (25, 20 -> 13). A maxChunk below 1 gives total.
int BalancedChunkSize(int total, int maxChunk);

// Escaping for HTML: the double quote, "&", "<" and ">" become entities.
// The entity of c; empty for any other byte.
constexpr std::string_view HtmlEntity(char c) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
  }
}
std::string HtmlEscapeChar(char c);
std::string HtmlEscape(const std::string& text);
// Appends HtmlEscape(text) to out.
void AppendHtmlEscaped(std::string* out, std::string_view text);
// text as one quoted CSV field: quotes doubled, control characters made blanks, and a leading
// "=", "+", "-" or "@" (which a spreadsheet would take for a formula) made harmless by a quote.
std::string CsvQuotedField(const std::string& text);
// text as it stands, or between double quotes with its quotes doubled when it holds a double quote
// or one of the characters of specials (the separator, line ends): RFC 4180 style.
std::string CsvFieldQuotedIfNeeded(const std::string& text, std::string_view specials);
// The text with every LF preceded by CR (for texts built with "\n" and written to files).
std::string WithCrLf(const std::string& text);

// Parses a comma-separated list of numbers and ranges ("1,3,5-8", "8-5" counts down) whose values
// lie in [min, max). Each value is appended to out the first time it is met. Returns the number of
// values, -1 for a part with more than two "-" pieces, -2 for a value out of range, -3 for a piece
// that is not a number (an empty text or part included). Values appended before an error stay.
int ParseNumberList(const std::string& text, std::vector<int>* out, int min, int max);

// Breaks text into lines of at most width characters, at the last space or at a newline; a word
// longer than width is cut. Trailing CR, LF and spaces of each line are removed. A width below 1
// counts as 1.
std::vector<std::string> WrapText(const std::string& text, int width);

// ASCII case-insensitive comparison of two texts (-1, 0, 1), as the C library's case-insensitive
// comparison: ASCII letters lowered, bytes unsigned, the texts read where they lie.
inline int CompareTextNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace qorn
