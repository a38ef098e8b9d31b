/*
 * Turns model data and typed text into the plain values the entry dialogs show, and turns the
 * choices made there back into values for the model. The fee, warning and sector functions keep
 * nothing between calls. CSanctionState and CPlaceholderChoice do: they are filled first, changed
 * by the dialog, and then read by its caller.
 */
#include "database/ui/entry_dialog_rules.h"

#include <cctype>
#include <cmath>

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/sectors.h"
#include "ui/icon_pictures.h"
#include "ui/validators.h"

namespace qorn {

// ---- Entry fee ----

bool EntryFeeToCents(double amount, int32_t* cents) {
  // A negative amount is refused before rounding, so -0.001 fails although it would round to 0
  // cents.
  if (!std::isfinite(amount) || amount < 0.0) return false;
  int32_t value = 0;
  if (!AmountToCents(amount, &value)) return false;
  // The bound is tested on the rounded cents, because rounding can reach it: 999.996 becomes
  // 100000 and is refused.
  if (value < 0 || value >= kEntryFeeLimitCents) return false;
  // A null cents makes this a pure check, which CNuovaQuotaDlg::Validate relies on.
  if (cents != nullptr) *cents = value;
  return true;
}

bool ParseEntryFee(const std::string& text, int32_t* cents) {
  const std::optional<double> amount = ParseRealText(text);
  if (!amount) return false;
  return EntryFeeToCents(*amount, cents);
}

std::string EntryFeeRangeMessage() {
  return RealRangeMessage(0.0, (kEntryFeeLimitCents - 1) / 100.0);
}

std::string FormatEntryFee(int32_t cents) {
  // The sign is printed apart because -5 / 100 is 0 and would lose it; -5 gives "-0.05".
  const char* sign = cents < 0 ? "-" : "";
  // Widened first, since the magnitude of the lowest int32_t does not fit in 32 bits.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(cents));
  return StringFormat("%s%lld.%02lld", sign, static_cast<long long>(magnitude / 100),
                      static_cast<long long>(magnitude % 100));
}

// ---- Warnings ----

std::vector<CWarnRow> BuildWarningRows(const CEntryWarningList& warnings) {
  std::vector<CWarnRow> rows;
  rows.reserve(warnings.size());
  int number = 0;
  for (const CEntryWarning& warning : warnings) {
    CWarnRow row;
    row.number = StringFormat("%d", ++number);
    row.text = warning.text;
    if (warning.severity == kWarningBlocking) {
      row.icon = kIconConflictInfo;
    } else if (warning.severity == kWarningNote) {
      row.icon = kIconConflictWarning;
    } else {
      row.icon = kIconConflictError;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool AllowsEntering(const CEntryWarningList& warnings) {
  for (const CEntryWarning& warning : warnings) {
    if (warning.severity == kWarningBlocking) return false;
  }
  return true;
}

CWarnHeader BuildWarnHeader(const CMember* member, const CGara* gara) {
  CWarnHeader header;
  // Without both objects every text stays empty, the competition's included.
  if (member == nullptr || gara == nullptr) return header;
  if (!member->IsLeader()) {
    // Sector and age are both taken on the day of the competition, not today.
    const int day = gara->GetDayNumber();
    header.name = member->GetFullDisplayName();
    header.category = member->GetCategoryName(false);
    header.sector =
        StringFormat("%s (età %d)", SectorName(member->GetSector(day), false), member->GetAge(day));
  }
  if (const GaraTypeRecord* type = gara->GetType(); type != nullptr) {
    header.type = type->name;
    header.sigla = type->sigla;
  }
  header.date = gara->GetDateText();
  return header;
}

// ---- Sanctions ----

const std::vector<std::string>& SanctionReasonItems() {
  static const std::vector<std::string> kItems = {"Assenza/rinuncia ingiustificata",
                                                  "Problemi disciplinari", "Altro"};
  return kItems;
}

namespace {
// Runs parallel to SanctionReasonItems: the same index names the same reason. A new reason needs
// an entry in both and a higher bound in GetReasonIndex and SelectReason.
constexpr int32_t kReasonCodes[] = {kSanctionAbsence, kSanctionDiscipline, kSanctionOther};
}  // namespace

void CSanctionState::Load(const CMember* member, int32_t code, const std::string& notes) {
  caption_ = member != nullptr ? member->GetFullDisplayName() : std::string();
  if (code == kSanctionNone) {
    state_ = 0;
    // Gives the first reason as the starting choice if the player is then switched to
    // disqualified.
    code_ = kSanctionAbsence;
    notes_.clear();
  } else {
    state_ = 1;
    code_ = code;
    notes_ = notes;
  }
}

void CSanctionState::Store(int32_t* code, std::string* notes) const {
  // State -1, before Load, is stored as in order too.
  if (state_ != 1) {
    if (code != nullptr) *code = kSanctionNone;
    if (notes != nullptr) notes->clear();
    return;
  }
  if (code != nullptr) *code = code_;
  if (notes != nullptr) *notes = notes_;
}

void CSanctionState::SetState(int state) {
  state_ = state == 1 ? 1 : 0;
  // Only the notes go; code_ stays, so switching back to disqualified shows the earlier reason
  // again.
  if (state_ == 0) notes_.clear();
}

int CSanctionState::GetReasonIndex() const {
  for (int i = 0; i < 3; ++i) {
    if (kReasonCodes[i] == code_) return i;
  }
  return -1;
}

void CSanctionState::SelectReason(int index) {
  // An index of -1, from a choice with nothing selected, leaves a stored code without an item
  // untouched.
  if (index >= 0 && index < 3) code_ = kReasonCodes[index];
}

void CSanctionState::SetNotes(const std::string& notes) {
  // Ignored unless disqualified, so SetState(1) has to come before SetNotes.
  if (state_ == 1) notes_ = notes;
}

// ---- Table of age sectors ----

std::string SectorTableCaption(int referenceDay) {
  return StringFormat("Data di riferimento: %s", FormatDate(referenceDay, 0).c_str());
}

std::vector<CSectorRow> BuildSectorRows(int referenceDay) {
  std::vector<SectorDayRange> ranges;
  SectorYearRanges(ranges, referenceDay, kSectorTableSpan);
  std::vector<CSectorRow> rows;
  int number = 0;
  for (const SectorDayRange& range : ranges) {
    CSectorRow row;
    row.number = StringFormat("%d", ++number);
    row.name = SectorName(range.sector, false);
    if (!row.name.empty()) {
      // The cast to unsigned char is needed because toupper is undefined for negative char values.
      row.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(row.name[0])));
    }
    row.from = FormatDate(range.firstDay, 0);
    row.to = FormatDate(range.lastDay, 0);
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- Placeholder to replace ----

void CPlaceholderChoice::SetPlaceholders(std::vector<std::pair<int, CMember*>> list) {
  list_ = std::move(list);
  // The old choice was a position in the replaced list.
  chosen_ = -1;
}

std::vector<std::string> CPlaceholderChoice::Items() const {
  std::vector<std::string> items;
  items.reserve(list_.size());
  for (const auto& [index, member] : list_) {
    // A null member still gets an item, so that item positions keep matching list positions.
    items.push_back(member != nullptr ? member->GetFullDisplayName() : std::string());
  }
  return items;
}

void CPlaceholderChoice::Confirm(int selection) {
  // The result is a position in list_, not the entry index stored in the pair.
  chosen_ = selection >= 0 && selection < static_cast<int>(list_.size()) ? selection : -1;
}

}  // namespace qorn
