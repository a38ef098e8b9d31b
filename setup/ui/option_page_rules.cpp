/*
 * Keeps the option pages' rules free of window code: combo rows, the range check of a number and
 * the choice of a team-match format. A packed code is split into format and variant, Open and the
 * Select methods keep rows and description in step, and Apply takes over the variant row before
 * PackedCode packs the pair again.
 */
#include "setup/ui/option_page_rules.h"

#include "foundation/text_helpers.h"
#include "model/team_formats.h"
#include "platform/prompter.h"
#include "ui/validators.h"

namespace qorn {

// The page stores the row index as its distributionMode ("Gironi bilanciati" is 1), so changing
// the order changes the meaning of stored values.
const std::vector<std::string>& DistributionModeRows() {
  static const std::vector<std::string> rows = {
      "Classico (teste di serie fisse e mescola rimanenti)",
      "Gironi bilanciati (mantieni ranking giocatori)",
      "Nessuno (usa serpentina iniziale)",
      "Casuale (ignora teste di serie)",
  };
  return rows;
}

bool ExchangeUnsigned(const std::string& text, unsigned low, unsigned high, unsigned* value) {
  std::string message;
  long v = 0;
  // On failure *value stays as the caller left it.
  if (!CheckIntText(text, static_cast<long>(low), static_cast<long>(high), &v, &message)) {
    ShowMessage(message, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  *value = static_cast<unsigned>(v);
  return true;
}

CGaraTeamFormatRules::CGaraTeamFormatRules(int32_t packedCode) {
  CGaraSquadraCode code;
  // An unset code is treated like one that does not unpack: both keep format 0, variant 0.
  if (code.Unpack(packedCode, true) && !code.IsUnset()) {
    m_format = code.GetFormatIndex();
    m_variant = code.GetVariantIndex();
  }
}

void CGaraTeamFormatRules::Open() {
  m_formatRows.clear();
  for (int i = 0; i < CGaraSquadraSubType::GetFormatCount(); ++i) {
    const CGaraSquadraSubType::CFormat* f = CGaraSquadraSubType::GetFormat(i);
    m_formatRows.push_back(f != nullptr ? f->name : "");
  }
  const int variant = m_variant;
  SelectFormat(m_format);
  // Must follow SelectFormat, which ends on variant row 0.
  SelectVariant(variant);
}

void CGaraTeamFormatRules::SelectFormat(int row) {
  // A row without a format falls back to format 0.
  m_format = CGaraSquadraSubType::GetFormat(row) != nullptr ? row : 0;
  m_variantRows.clear();
  if (const CGaraSquadraSubType::CFormat* f = CGaraSquadraSubType::GetFormat(m_format)) {
    for (const CGaraSquadraSubType::CVariant& v : f->variants) m_variantRows.push_back(v.name);
  }
  SelectVariant(0);
}

void CGaraTeamFormatRules::SelectVariant(int row) {
  const CGaraSquadraSubType::CFormat* f = CGaraSquadraSubType::GetFormat(m_format);
  if (f == nullptr || f->variants.empty()) {
    m_variantRow = 0;
    m_description.clear();
    return;
  }
  if (row < 0 || row >= static_cast<int>(f->variants.size())) row = 0;
  m_variantRow = row;
  m_description = f->variants[static_cast<size_t>(row)].description;
}

bool CGaraTeamFormatRules::Apply() {
  // Until here the row picked in the combo lives in m_variantRow, which PackedCode does not read.
  m_variant = m_variantRow;
  if (!CGaraSquadraCode(m_format, m_variant).IsValid()) {
    ShowMessage(kUnsupported, MessageKind::Plain, MessageButtons::Ok);
    return false;
  }
  return true;
}

int32_t CGaraTeamFormatRules::PackedCode() const {
  return CGaraSquadraCode(m_format, m_variant).Pack();
}

}  // namespace qorn
