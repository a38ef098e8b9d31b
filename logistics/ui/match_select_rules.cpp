/*
 * Holds the logic behind the selection panel and the group distribution page, free of any window
 * code. The panel part keeps a list of owned entries, each with a check flag, and converts between
 * the checked entries and a text of number runs by way of a bit set indexed by entry number. A
 * subclass fills that list with matches and supplies the columns and row texts. The distribution
 * part edits a 20-byte table indexed by group size, which separate functions load from and save to
 * the profile. Bad row indexes are answered with empty results or a refusal, so callers may pass
 * an index such as -1 for no row.
 */
#include "logistics/ui/match_select_rules.h"

#include <algorithm>
#include <optional>

#include "foundation/leading_int.h"
#include "foundation/text_helpers.h"
#include "foundation/vect_convert.h"
#include "model/match.h"
#include "platform/profile.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

// The text form of a bit set covers the numbers 0 .. largest; numbers beyond a sane match count
// would only cost memory.
constexpr int kMaxNumberedEntry = 1 << 20;

}  // namespace

// ---------------------------------------------------------------------------------------------
// CCheckPanelRules

void CCheckPanelRules::AddItem(std::unique_ptr<CVParam> entry) {
  // Null is dropped here, so the other methods can use param without testing it.
  if (entry == nullptr) return;
  m_entries.push_back({false, std::move(entry)});
}

const CCheckPanelRules::CVParam* CCheckPanelRules::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_entries[static_cast<size_t>(index)].param.get();
}

// An index out of range counts as unchecked, and SetChecked ignores it in the same way.
bool CCheckPanelRules::IsChecked(int index) const {
  return index >= 0 && index < GetCount() && m_entries[static_cast<size_t>(index)].checked;
}

void CCheckPanelRules::SetChecked(int index, bool checked) {
  if (index >= 0 && index < GetCount()) m_entries[static_cast<size_t>(index)].checked = checked;
}

// Starting from -1 makes the bit set size, this value plus one, zero for an empty list. Entries
// numbered 3 and 7 give 7 and thus 8 bits, for the numbers 0 to 7.
int CCheckPanelRules::LargestNumber() const {
  int largest = -1;
  for (const CEntry& e : m_entries) largest = std::max(largest, e.param->GetNumber());
  return std::min(largest, kMaxNumberedEntry);
}

// Only adds checks; entries checked before the call stay so. With entries 1, 2 and 7, the text
// "1-3, 7" checks 1 and 2, then stops at 3 with *missing = 3 and returns 0, so 7 is not reached.
// On success *missing is left untouched, and it may be null.
int CCheckPanelRules::CheckFromText(const std::string& text, int* missing) {
  CVectConvert bits;
  bits.Resize(LargestNumber() + 1);
  bits.FromText(text);
  for (int n = 0; n < bits.BitCount(); ++n) {
    if (bits.GetBit(n) != 1) continue;
    // Two entries with one number: the one added later is meant.
    int found = -1;
    // No break on a hit, because the last one counts: if entries 0 and 4 both carry number 7,
    // found ends as 4 and entry 0 keeps its state.
    for (int i = 0; i < GetCount(); ++i) {
      if (m_entries[static_cast<size_t>(i)].param->GetNumber() == n) found = i;
    }
    if (found < 0) {
      if (missing != nullptr) *missing = n;
      return 0;
    }
    m_entries[static_cast<size_t>(found)].checked = true;
  }
  return 1;
}

// The text knows numbers, not entries: two checked entries with the same number show up once, and
// reading the text back checks only the later of them.
std::string CCheckPanelRules::GetCheckedText() const {
  CVectConvert bits;
  bits.Resize(LargestNumber() + 1);
  for (const CEntry& e : m_entries) {
    if (e.checked) bits.SetBit(e.param->GetNumber());
  }
  return bits.ToText();
}

std::vector<bool> CCheckPanelRules::SelectAll(const std::vector<bool>& selection) {
  return std::vector<bool>(selection.size(), true);
}

std::vector<bool> CCheckPanelRules::InvertSelection(const std::vector<bool>& selection) {
  std::vector<bool> out(selection.size());
  for (size_t i = 0; i < selection.size(); ++i) out[i] = !selection[i];
  return out;
}

void CCheckPanelRules::ApplyToSelection(const std::vector<bool>& selection, CheckAction action) {
  // Stops at the shorter of the two lists, so a selection of another length than the entries is
  // harmless to index.
  for (size_t i = 0; i < selection.size() && i < m_entries.size(); ++i) {
    if (!selection[i]) continue;
    bool& checked = m_entries[i].checked;
    checked = action == CheckAction::Check     ? true
              : action == CheckAction::Uncheck ? false
                                               : !checked;
  }
}

// ---------------------------------------------------------------------------------------------
// CCheckMatchesRules

int CCheckMatchesRules::CMatchParam::GetNumber() const {
  // The -1 keeps an entry without a match out of reach of CheckFromText, which looks up numbers
  // from 0 upwards.
  return m_match != nullptr ? m_match->GetNumber() : -1;
}

// The panel owns the entry but the entry only points to the match, so the match must live as long
// as the list, whose RowTexts reads the names through it.
void CCheckMatchesRules::AddMatch(CTMatch* match, int kind, int group, int position) {
  AddItem(std::make_unique<CMatchParam>(match, kind, group, position));
}

// Gives null both for an index out of range and for an entry of another type, which the public
// AddItem allows.
const CCheckMatchesRules::CMatchParam* CCheckMatchesRules::GetMatchItem(int index) const {
  return dynamic_cast<const CMatchParam*>(GetItem(index));
}

// The order must agree with the Column enum and with the texts that RowTexts returns.
std::vector<CSelectColumn> CCheckMatchesRules::Columns() const {
  return {{"ID", 40},  {"Tipo", 30},         {"P..", 30},
          {"SP.", 30}, {"Giocatore 1", 140}, {"Giocatore 2", 140}};
}

std::vector<std::string> CCheckMatchesRules::RowTexts(int index) const {
  const CMatchParam* p = GetMatchItem(index);
  if (p == nullptr) return {};
  // Both names stay empty when the entry has no match; the row is still shown, with -1 as its
  // number.
  std::string names[2];
  for (int side = 0; side < 2; ++side) {
    if (p->GetMatch() != nullptr) p->GetMatch()->GetParticipantName(side, names[side]);
  }
  const char* kind = p->GetKind() == 1 ? "gir." : p->GetKind() == 2 ? "elim." : "?";
  return {StringFormat("%d", p->GetNumber()),   kind,     StringFormat("%d", p->GetGroup()),
          StringFormat("%d", p->GetPosition()), names[0], names[1]};
}

// ---------------------------------------------------------------------------------------------
// CaseTab

CCaseTab DefaultCaseTab() {
  CCaseTab table{};
  // Each match takes two players, so n / 2 is the most matches a group can play at once: 4 for a
  // group of 9, where one player rests.
  for (size_t n = 0; n < table.size(); ++n) table[n] = static_cast<uint8_t>(n / 2);
  return table;
}

// Lays the stored bytes over the defaults, so a missing or short value leaves the remaining sizes
// at n / 2, and bytes past the twentieth are ignored.
CCaseTab LoadCaseTab() {
  CCaseTab table = DefaultCaseTab();
  if (std::optional<std::string> stored = GetProfileBinary("Settings", "CaseTab")) {
    // A byte above half the group size is no table count for that size: it keeps its default.
    const size_t n = std::min(stored->size(), table.size());
    for (size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<uint8_t>((*stored)[i]);
      // The limit follows the index: at i = 9 it is 4, so a stored 3 is taken and a stored 5 is
      // dropped.
      if (byte <= i / 2) table[i] = byte;
    }
  }
  return table;
}

bool SaveCaseTab(const CCaseTab& table) {
  return WriteProfileBinary("Settings", "CaseTab", table.data(), table.size());
}

// ---------------------------------------------------------------------------------------------
// CTavAdvGironiDistribRules

std::vector<CSelectColumn> CTavAdvGironiDistribRules::Columns() {
  using A = CSelectColumn::Align;
  return {{"N. giocatori", 75, A::Right},
          {"N. incontri", 62, A::Right},
          {"Limiti", 50, A::Right},
          {"N. tavoli", 62, A::Right}};
}

std::vector<std::string> CTavAdvGironiDistribRules::RowTexts(int row) const {
  if (row < 0 || row >= GetRowCount()) return {};
  const int n = row + kSmallestGroup;
  // A round robin plays each pair once, hence n * (n - 1) / 2 matches. Row 5 is a group of 8: 28
  // matches, limits 1-4 and the byte at index 8.
  return {StringFormat("%d", n), StringFormat("%d", n * (n - 1) / 2),
          StringFormat("%d-%d", 1, n / 2), StringFormat("%d", m_table[static_cast<size_t>(n)])};
}

// Asks for a new number and stores it only after all checks pass; each refusal before that leaves
// the table as it was.
bool CTavAdvGironiDistribRules::Modify(int row) {
  if (row < 0) {
    Say(kNoSelectionText);
    return false;
  }
  if (row >= GetRowCount()) {
    Say(kInternalErrorText);
    return false;
  }
  const int n = row + kSmallestGroup;
  const std::optional<std::string> answer = PromptText(
      StringFormat(kPromptTitleFormat, n * (n - 1) / 2), StringFormat(kPromptLabelFormat, n / 2),
      StringFormat("%d", m_table[static_cast<size_t>(n)]));
  // No answer means the prompt was cancelled, which ends quietly without a message.
  if (!answer) return false;
  int value = 0;
  const LeadingInt read = ParseLeadingInt(answer->c_str(), &value);
  if (read == LeadingInt::kNone) {
    Say(kBadInputText);
    return false;
  }
  // A number too long for an int is out of range like any other too large number.
  if (read == LeadingInt::kOverflow || value < 1 || value > n / 2) {
    Say(kOutOfRangeText);
    return false;
  }
  // The cast loses nothing, since the largest group shown is 12 and value is therefore at most 6.
  m_table[static_cast<size_t>(n)] = static_cast<uint8_t>(value);
  return true;
}

}  // namespace qorn
