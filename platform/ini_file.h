// An INI text held in memory: sections of "key=value" lines, read leniently and written back
// whole. Section and key names compare case-insensitively (ASCII). Values are bytes: on writing,
// backslashes, control bytes and blanks at either end are escaped ("\\", "\xHH"), so that any
// byte string reads back unchanged; other backslashes read as they stand.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qorn {

// A section and a key are found through an index of their names, never by a walk through what
// comes before them: reading or changing a value costs the same in a file of 50,000 sections as
// in one of five, and a parse is one pass over the text. The index hashes names under a key drawn
// once per process, so that no file can choose names that all fall on one place of it.
class IniFile {
 public:
  // Replaces the content with the parsed text. Never fails: lines that are neither a section
  // header, a "key=value" line, a comment (";" or "#") nor blank are dropped; keys before any
  // section header are kept in a nameless section; a repeated section joins the first one; of
  // repeated keys the first counts.
  void Parse(std::string_view text);
  // The text: comments and values in their order, LF line ends. A text that would begin with
  // the bytes EF BB BF (a key of the nameless section) gets a blank line in front, so that the
  // reader does not take them for a byte-order mark.
  std::string Serialize() const;

  // The value, or nothing when the section or key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Sets a value, adding the section and key when missing (an existing key keeps its spelling).
  // False when the name cannot be stored: an empty key, a key with "=", or a name with control
  // bytes, blanks at either end or (for a section) "]".
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  static bool IsValidSectionName(std::string_view name);
  static bool IsValidKeyName(std::string_view name);
  static std::string EscapeValue(std::string_view value);
  static std::string UnescapeValue(std::string_view text);

 private:
  // Names compared as the file compares them: ASCII letters without regard to case.
  struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  using NameIndex = std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual>;

  struct Line {
    bool isComment = false;
    std::string key;    // for a value line
    std::string value;  // unescaped value, or the comment text
  };
  struct Section {
    std::string name;
    bool hasHeader = true;
    std::vector<Line> lines;
    // A value line's key -> its place in lines, kept once the section has kIndexedFrom lines
    // (a few lines are looked through faster than indexed).
    NameIndex keys;
  };
  static constexpr size_t kIndexedFrom = 16;
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  // The section of that name, added at the end (the nameless one in front) when missing.
  Section& SelectSection(std::string_view name);
  static const Line* FindValue(const Section& section, std::string_view key);
  static size_t FindValueIndex(const Section& section, std::string_view key);
  static void AddLine(Section& section, Line line);

  std::vector<Section> sections_;
  NameIndex index_;  // a section's name -> its place in sections_
};

// ASCII-only case-insensitive equality, independent of the locale.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

}  // namespace qorn
