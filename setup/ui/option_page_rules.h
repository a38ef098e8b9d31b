// The rules of the competition option pages: the ranges of their numbers and the team-match
// format page (formats, variants, description and the check of its OK).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

// The rows of the group-filling algorithm combo (the distribution modes of the group draw).
const std::vector<std::string>& DistributionModeRows();

// Reads an unsigned number within low..high from an edit's text: true with the value; false
// after the range message (shown through the prompter).
bool ExchangeUnsigned(const std::string& text, unsigned low, unsigned high, unsigned* value);

class CGaraTeamFormatRules {
 public:
  static constexpr const char* kUnsupported = "Opzione attualmente non supportata";

  // The format and variant of a packed code (format 0, variant 0 for a code that does not unpack).
  explicit CGaraTeamFormatRules(int32_t packedCode = 0);

  // The opening: the format rows, the format selected, its variants, the variant selected.
  void Open();
  // The format combo changed: its variants, row 0 selected, its description.
  void SelectFormat(int row);
  // The variant combo changed: the description (row 0 when the row is not a variant).
  void SelectVariant(int row);
  // OK of the page: false after "Opzione attualmente non supportata".
  bool Apply();

  int32_t PackedCode() const;
  int FormatIndex() const { return m_format; }
  int VariantIndex() const { return m_variant; }
  const std::vector<std::string>& FormatRows() const { return m_formatRows; }
  const std::vector<std::string>& VariantRows() const { return m_variantRows; }
  bool VariantEnabled() const { return m_variantRows.size() > 1; }
  int VariantRow() const { return m_variantRow; }
  const std::string& Description() const { return m_description; }

 private:
  int m_format = 0;
  int m_variant = 0;
  int m_variantRow = 0;
  std::vector<std::string> m_formatRows;
  std::vector<std::string> m_variantRows;
  std::string m_description;
};

}  // namespace qorn
