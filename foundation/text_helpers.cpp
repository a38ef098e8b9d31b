/*
 * Text routines built on a few small character tests: changing case, trimming, splitting,
 * formatting numbers, escaping for HTML and CSV, reading number lists and wrapping lines.
 * IsCharInSet carries the set tests, trimming and splitting, so its rule for a null set reaches
 * them as well, and ParseNumberList in turn rests on SplitString. Case is changed for ASCII
 * letters alone. The functions keep no state between calls; results come back as new strings,
 * except where a method changes its own string or an output pointer is filled.
 */
#include "foundation/text_helpers.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

#include "foundation/leading_int.h"

namespace qorn {

namespace {

// Works without the locale, so bytes above 127, such as accented letters, pass unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// CStringEx

CStringEx& CStringEx::AppendPath(const char* name) {
  // The copy allows name to point into this string, which is changed below.
  std::string tail = name != nullptr ? name : "";
  // With nothing to join to, leading separators stay, so an absolute name remains absolute.
  if (empty()) {
    for (char& c : tail) {
      if (c == '\\') c = '/';
    }
    assign(tail);
    return *this;
  }
  while (!empty() && IsPathSeparator(back())) pop_back();
  size_t skip = 0;
  while (skip < tail.size() && IsPathSeparator(tail[skip])) ++skip;
  // Exactly one separator joins the two: "dir//" and "\sub\f" give "dir/sub/f". It also restores a
  // root that the loop above stripped: "/" and "a" give "/a". An empty name leaves the path ending
  // in "/".
  push_back('/');
  for (size_t i = skip; i < tail.size(); ++i) push_back(tail[i] == '\\' ? '/' : tail[i]);
  return *this;
}

CStringEx& CStringEx::ToLower() {
  for (char& c : *this) c = AsciiLower(c);
  return *this;
}

CStringEx& CStringEx::ToUpper() {
  for (char& c : *this) c = AsciiUpper(c);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Character and C-string tests

bool IsCharInSet(char c, const char* set) {
  // A null set stands for the blanks. NUL matches no set, because the loop stops at the
  // terminator.
  if (set == nullptr) set = kBlanks;
  for (; *set != '\0'; ++set) {
    if (*set == c) return true;
  }
  return false;
}

bool IsBlankChar(int c) {
  // Only the low 8 bits count, so a char that was negative as an int is compared as its byte.
  // Unlike in IsCharInSet, NUL is a blank here.
  unsigned char b = static_cast<unsigned char>(c);
  return b == 0 || b == '\t' || b == '\n' || b == '\r' || b == ' ';
}

bool IsBlankText(const char* text) {
  if (text == nullptr) return true;
  for (; *text != '\0'; ++text) {
    if (!IsBlankChar(*text)) return false;
  }
  return true;
}

// Null, empty and blank lines count as comments too, so a caller can skip them with the same test.
// NUL is itself a blank for IsBlankChar, which is why skipping the blanks needs its own check for
// the end.
int IsCommentLine(const char* line, const char* commentChars) {
  if (line == nullptr) return 1;
  if (commentChars == nullptr) commentChars = "#";
  while (*line != '\0' && IsBlankChar(*line)) ++line;
  if (*line == '\0') return 1;
  return IsCharInSet(*line, commentChars) ? 1 : 0;
}

bool IsTextOfCharset(const char* text, const char* set) {
  // Null and empty texts pass, as they hold no character outside the set.
  if (text == nullptr) return true;
  for (; *text != '\0'; ++text) {
    if (!IsCharInSet(*text, set)) return false;
  }
  return true;
}

bool HasSpecialChars(const char* text, const char* set) {
  if (text == nullptr) return false;
  // The default is filled in here, since IsCharInSet would take a null set as the blanks.
  if (set == nullptr) set = kSpecialChars;
  for (; *text != '\0'; ++text) {
    if (IsCharInSet(*text, set)) return true;
  }
  return false;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  // The size test comes first; an empty prefix matches any text.
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool StartsWith(const char* s, const char* prefix) {
  // Null counts as empty, so a null prefix matches any text. The explicit views select the other
  // overload; plain pointers would call this function again.
  return StartsWith(std::string_view(s != nullptr ? s : ""),
                    std::string_view(prefix != nullptr ? prefix : ""));
}

bool EndsWith(const char* s, const char* suffix) {
  return EndsWith(std::string_view(s != nullptr ? s : ""),
                  std::string_view(suffix != nullptr ? suffix : ""));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// String functions

std::string TrimString(const std::string& text, const char* set) {
  // A text made up of set characters alone leaves begin at the end, and the result is empty.
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsCharInSet(text[begin], set)) ++begin;
  while (end > begin && IsCharInSet(text[end - 1], set)) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> SplitString(const std::string& text, const char* separators,
                                     int maxParts) {
  // Separators side by side or at an end give empty parts: "a,,b" has three, and an empty text
  // gives one empty part.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsCharInSet(text[i], separators)) continue;
    parts.push_back(text.substr(start, i - start));
    start = i + 1;
    // Whatever follows the last part allowed is dropped, not joined to it: "a,b,c" with a maxParts
    // of 2 gives "a" and "b".
    if (maxParts > 0 && parts.size() >= static_cast<size_t>(maxParts)) return parts;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string ToLowerString(const std::string& text) {
  // Building from c_str() ends the result at the first NUL, whereas CapitalizeFirst and
  // CapitalizeWords keep the full length.
  std::string out(text.c_str());
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string ToUpperString(const std::string& text) {
  std::string out(text.c_str());
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string CapitalizeFirst(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) out[i] = i == 0 ? AsciiUpper(out[i]) : AsciiLower(out[i]);
  return out;
}

std::string CapitalizeWords(const std::string& text) {
  std::string out = text;
  // Starting with a blank makes the first letter a capital. A blank, an apostrophe or a point
  // starts a new word, a hyphen does not: "rock'n roll-over" becomes "Rock'N Roll-over".
  char previous = ' ';
  for (char& c : out) {
    c = (previous == ' ' || previous == '\'' || previous == '.') ? AsciiUpper(c) : AsciiLower(c);
    previous = c;
  }
  return out;
}

std::string IntToString(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

std::string DoubleToString(double value, bool trimZeros) {
  // "%lf" writes at most 317 characters for any double (a sign, 309 digits, the point and six
  // decimals; "-inf" and "-nan" are shorter), so one buffer holds every value.
  char buffer[320];
  const int written = std::snprintf(buffer, sizeof buffer, "%lf", value);
  if (written < 0 || static_cast<size_t>(written) >= sizeof buffer) return std::string();
  std::string out(buffer, static_cast<size_t>(written));
  if (trimZeros) {
    // "2.500000" becomes "2.5" and "3.000000" becomes "3", losing the point as well. Without a
    // point, as in "inf", nothing is cut, so zeros of a whole number are not at risk.
    size_t point = out.find('.');
    if (point != std::string::npos) {
      size_t end = out.size();
      while (end > point + 1 && out[end - 1] == '0') --end;
      if (end == point + 1) end = point;
      out.resize(end);
    }
  }
  return out;
}

std::string FormatSignedNumber(int value, bool noPlus) {
  // Zero has no sign, whatever noPlus says.
  if (value == 0) return "0";
  // The magnitude in 64 bits, so that the smallest int has its digits too.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%s%" PRId64, value < 0 ? "-" : (noPlus ? "" : "+"),
                magnitude);
  return buffer;
}

std::string FitToWidth(const std::string& text, int width, char fill) {
  // A negative width acts as 0 and gives an empty text. Fill goes on the right; a longer text
  // loses its end.
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  if (text.size() > w) return text.substr(0, w);
  std::string out = text;
  out.append(w - text.size(), fill);
  return out;
}

int CompareInts(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

int BalancedChunkSize(int total, int maxChunk) {
  if (total <= maxChunk || maxChunk < 1) return total;
  // Rounds up to the fewest chunks that respect maxChunk, then spreads the total over them: 9 with
  // a maxChunk of 8 needs 2 chunks, so the size is 5, not 8 with 1 left over. The sums are in 64
  // bits because total + maxChunk may exceed an int.
  int64_t chunks = (static_cast<int64_t>(total) + maxChunk - 1) / maxChunk;
  return static_cast<int>((total + chunks - 1) / chunks);
}

// ---------------------------------------------------------------------------------------------
// Escaping

std::string HtmlEscapeChar(char c) {
  // An empty entity means that the character stands for itself.
  const std::string_view entity = HtmlEntity(c);
  return entity.empty() ? std::string(1, c) : std::string(entity);
}

namespace {

// The bytes HtmlEscape replaces.
constexpr std::array<bool, 256> kHtmlSpecial = [] {
  std::array<bool, 256> special{};
  // These must be bytes for which HtmlEntity has a text: AppendHtmlEscaped skips a marked byte and
  // adds its entity, so one with an empty entity would vanish.
  for (unsigned char c : {'"', '&', '<', '>'}) special[c] = true;
  return special;
}();

// The first byte from `from` on that HtmlEscape replaces; the size of the text when none.
size_t FindHtmlSpecial(std::string_view text, size_t from) {
  while (from < text.size() && !kHtmlSpecial[static_cast<unsigned char>(text[from])]) ++from;
  return from;
}

}  // namespace

std::string HtmlEscape(const std::string& text) {
  // Most texts hold nothing to escape and are copied whole.
  if (FindHtmlSpecial(text, 0) == text.size()) return text;
  std::string out;
  out.reserve(text.size() + 16);
  AppendHtmlEscaped(&out, text);
  return out;
}

void AppendHtmlEscaped(std::string* out, std::string_view text) {
  // The runs between the escaped characters go in whole.
  for (size_t run = 0;;) {
    // For "a<b" the first pass adds "a" and the entity and sets run to 2; the second adds "b" and
    // returns. After a special character at the very end, the last run is simply empty.
    const size_t i = FindHtmlSpecial(text, run);
    out->append(text.data() + run, i - run);
    if (i == text.size()) return;
    const std::string_view entity = HtmlEntity(text[i]);
    out->append(entity.data(), entity.size());
    run = i + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Number lists

int ParseNumberList(const std::string& text, std::vector<int>* out, int min, int max) {
  // Reads lists such as "3-1,2,5", which gives 3, 2, 1, 5: a range may run downwards, and a
  // repeated value keeps its first place. Values must lie in min .. max - 1. Returns the count, or
  // -1 for a part with more than one "-", -2 for a value out of range and -3 for a piece without a
  // number. After an error, out still holds the values of the parts before it. A null out gives
  // the count alone.
  std::vector<int> scratch;
  if (out == nullptr) out = &scratch;
  out->clear();
  // Values already given, as disjoint ranges first -> last, so that a wide range or a huge max
  // costs no memory beyond the list itself.
  std::map<int64_t, int64_t> seen;
  auto isSeen = [&seen](int64_t v) {
    // Finds the first range that starts above v. As the ranges are disjoint, only the one before
    // it can contain v.
    auto it = seen.upper_bound(v);
    if (it == seen.begin()) return false;
    --it;
    return v <= it->second;
  };
  auto markSeen = [&seen](int64_t lo, int64_t hi) {
    // Joins the new range with those it overlaps or touches, so the ranges stay disjoint. With 1-3
    // and 5-7 present, marking 4 first takes in 1-3, then 5-7, and leaves 1-7.
    auto it = seen.upper_bound(lo);
    if (it != seen.begin()) {
      auto before = std::prev(it);
      if (before->second + 1 >= lo) {
        lo = before->first;
        hi = std::max(hi, before->second);
        it = seen.erase(before);
      }
    }
    while (it != seen.end() && it->first <= hi + 1) {
      hi = std::max(hi, it->second);
      it = seen.erase(it);
    }
    seen.emplace(lo, hi);
  };

  for (const std::string& part : SplitString(text, ",")) {
    std::vector<std::string> pieces = SplitString(part, "-");
    if (pieces.size() > 2) return -1;
    int ends[2] = {0, 0};
    bool outOfRange = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      LeadingInt result = ParseLeadingInt(pieces[i].c_str(), &ends[i]);
      if (result == LeadingInt::kNone) return -3;
      // Only noted for now: if the second piece has no number, the answer is -3 rather than -2.
      if (result == LeadingInt::kOverflow) outOfRange = true;
    }
    if (pieces.size() == 1) ends[1] = ends[0];
    if (outOfRange) return -2;
    for (int v : ends) {
      if (v < min || v >= max) return -2;
    }
    int64_t step = ends[0] <= ends[1] ? 1 : -1;
    for (int64_t v = ends[0];; v += step) {
      // The end is tested after the push, so both ends are included and a single number passes
      // once.
      if (!isSeen(v)) out->push_back(static_cast<int>(v));
      if (v == ends[1]) break;
    }
    // Marked only after the loop; done earlier, the range would find its own values already seen
    // and add none.
    markSeen(std::min(ends[0], ends[1]), std::max(ends[0], ends[1]));
  }
  return static_cast<int>(out->size());
}

// ---------------------------------------------------------------------------------------------
// Word wrapping

std::vector<std::string> WrapText(const std::string& text, int width) {
  std::vector<std::string> lines;
  // A width of at least 1 ensures that each pass below consumes something.
  const size_t w = width < 1 ? 1 : static_cast<size_t>(width);
  size_t pos = 0;
  const size_t n = text.size();
  while (pos < n) {
    const size_t remaining = n - pos;
    const size_t look = std::min(w, remaining);
    size_t lastSpace = 0;
    bool sawSpace = false;
    bool atNewline = false;
    // Unless a newline or a blank gives a better place, the line is cut at the full width, which
    // splits a word longer than that.
    size_t end = look;
    for (size_t i = 0; i < look; ++i) {
      char c = text[pos + i];
      if (c == '\n') {
        atNewline = true;
        end = i;
        break;
      }
      if (c == ' ') {
        lastSpace = i;
        sawSpace = true;
      }
    }
    // Breaks at the last blank when more text follows: "the cat sat" at width 5 sees "the c" and
    // gives "the", then "cat" and "sat". A blank at position 0 is not used, as it would give an
    // empty line.
    if (!atNewline && remaining > w && sawSpace && lastSpace > 0) end = lastSpace;
    std::string line = text.substr(pos, end);
    size_t consumed = end;
    // The blank or newline at the break belongs to neither line. Two newlines in a row still give
    // an empty line between them, but one at the very end adds none.
    if (pos + end < n && (text[pos + end] == ' ' || text[pos + end] == '\n')) ++consumed;
    pos += consumed;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string StringFormatV(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  char small[256];
  // The first pass uses up its argument list, so it works on a copy and leaves args for a second
  // pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  // One byte more than the text, for the NUL that vsnprintf writes; the resize then drops it.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string StringFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = StringFormatV(format, args);
  va_end(args);
  return out;
}

std::string CsvFieldQuotedIfNeeded(const std::string& text, std::string_view specials) {
  // A quote in the text forces quoting even when specials does not list it, since quotes inside
  // are doubled: 5" pipe becomes "5"" pipe".
  bool quote = text.find('"') != std::string::npos;
  for (char c : specials) quote = quote || text.find(c) != std::string::npos;
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // Expects bare \n line ends: a \r already in front of one is kept, and another is added.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string CsvQuotedField(const std::string& text) {
  std::string field = "\"";
  // A spreadsheet may take a field that starts with one of these as a formula; the apostrophe
  // makes it text. This covers negative numbers too: -5 becomes "'-5".
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) {
    field += '\'';
  }
  for (char c : text) {
    // As a signed char, a byte above 127 would be negative and be mistaken for a control character
    // below. Control characters, line ends among them, become blanks, so the field stays on one
    // line.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"') {
      field += "\"\"";
    } else if (u < 32 || u == 127) {
      field += ' ';
    } else {
      field += c;
    }
  }
  return field + "\"";
}

}  // namespace qorn
