// An INI text held in memory: sections of "key=value" lines, read leniently and written back
// whole. Section and key names compare case-insensitively (ASCII). Values are bytes: on writing,
// backslashes, control bytes and blanks at either end are escaped ("\\", "\xHH"), so that any
// byte string reads back unchanged; other backslashes read as they stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorn {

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
  struct Line {
    bool isComment = false;
    std::string key;    // for a value line
    std::string value;  // unescaped value, or the comment text
  };
  struct Section {
    std::string name;
    bool hasHeader = true;
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

// ASCII-only case-insensitive equality, independent of the locale.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

}  // namespace qorn
