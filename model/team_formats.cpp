/*
 * Holds the table of team-tie formats, built on first use, and answers questions about packed
 * format codes. The table lists the slots and rules of each variant, while the code class takes
 * its match count, wins and doubles from small functions keyed on kind and variant index. The same
 * rules therefore stand in two places, and the self-test compares them. A packed code stores table
 * positions, so the order of formats and variants is part of the stored data. Pointers handed out
 * lead into the table and end with DestroyTable.
 */
#include "model/team_formats.h"

#include <algorithm>
#include <memory>

namespace qorn {

namespace {

using CFormat = CGaraSquadraSubType::CFormat;
using CVariant = CGaraSquadraSubType::CVariant;

// Gives each new format its main variant at once, so variants[0] exists before BuildTable fills in
// the rules. The pointer returned leads into the vector and holds only while the vector does not
// reallocate.
CFormat* AddFormat(std::vector<CFormat>& formats, const char* name, const char* code,
                   const char* description, int kind) {
  CFormat& format = formats.emplace_back();
  format.name = name;
  format.code = code;
  format.description = description;
  format.kind = kind;
  CVariant& main = format.variants.emplace_back();
  main.name = "Variante principale";
  main.description = description;
  main.number = 1;
  return &format;
}

// The number is the size after the append, so the second variant gets 2. The append may move the
// earlier variants, which makes any older CVariant pointer of this format stale.
CVariant* AddVariant(CFormat* format, const char* name, const char* description) {
  CVariant& variant = format->variants.emplace_back();
  variant.name = name;
  variant.description = description;
  variant.number = static_cast<int>(format->variants.size());
  return &variant;
}

// Checks nothing: matchCount must equal the number of slots assigned afterwards, and Validate
// compares the two.
void SetRules(CVariant* variant, int winsNeeded, int minimumPlayed, int matchCount,
              int playersPerSide, int modified) {
  variant->winsNeeded = winsNeeded;
  variant->minimumPlayed = minimumPlayed;
  variant->matchCount = matchCount;
  variant->playersPerSide = playersPerSide;
  variant->modified = modified;
}

std::unique_ptr<std::vector<CFormat>> BuildTable() {
  auto table = std::make_unique<std::vector<CFormat>>();
  std::vector<CFormat>& formats = *table;
  // Room for the three formats below, so that no append moves one already built.
  formats.reserve(3);
  CFormat* format = nullptr;
  CVariant* variant = nullptr;
  format = AddFormat(formats, "Courbillon", "CB",
                     "Sequenza partite: A-X/B-Y/Doppio/A-Y/B-X\n\n"
                     "L'incontro termina quando una delle due squadre vince 3 partite.",
                     1);
  variant = &format->variants[0];
  SetRules(variant, 3, 3, 5, 2, 0);
  // Slots follow the sequence in the description: {0, -1, 0, -1} is A-X, {0, 1, 0, 1} is the
  // doubles A/B-X/Y, and {0, -1, 1, -1} is A-Y.
  variant->slots = {{0, -1, 0, -1}, {1, -1, 1, -1}, {0, 1, 0, 1}, {0, -1, 1, -1}, {1, -1, 0, -1}};
  variant = AddVariant(format, "Tre partite",
                       "Sequenza partite: A-X/B-Y/Doppio/A-Y/B-X\n\n"
                       "L'incontro termina dopo che sono state disputate 3 partite.");
  // Two wins take the tie, but the minimum of 3 equals the match count, so the third match is
  // played even at 2-0.
  SetRules(variant, 2, 3, 3, 2, 0);
  variant->slots = {{0, -1, 0, -1}, {1, -1, 1, -1}, {0, 1, 0, 1}};
  variant = AddVariant(format, "Quattro partite",
                       "Sequenza partite: A-X/B-Y/A-Y/B-X\n\n"
                       "L'incontro termina quando una squadra vince 3 partite oppure dopo 4 "
                       "incontri applicando l'opportuna logica di spareggio.");
  // Four matches can end 2-2 with neither side at 3 wins, the case for which the description asks
  // for a tie-break.
  SetRules(variant, 3, 3, 4, 2, 0);
  variant->slots = {{0, -1, 0, -1}, {1, -1, 1, -1}, {0, -1, 1, -1}, {1, -1, 0, -1}};
  format = AddFormat(formats, "New Swaythling", "NS",
                     "Sequenza partite: A-X/B-Y/C-Z/A-Y/B-X\n\n"
                     "L'incontro termina quando una delle due squadre vince 3 partite.",
                     2);
  variant = &format->variants[0];
  SetRules(variant, 3, 3, 5, 3, 0);
  variant->slots = {{0, -1, 0, -1}, {1, -1, 1, -1}, {2, -1, 2, -1}, {0, -1, 1, -1}, {1, -1, 0, -1}};
  format = AddFormat(formats, "Olimpica", "OL",
                     "Sequenza partite: B/C – Y/Z (doppio)/A-X/C-Z/A-Y/B-X", 3);
  variant = &format->variants[0];
  SetRules(variant, 3, 3, 5, 3, 0);
  variant->slots = {{1, 2, 1, 2}, {0, -1, 0, -1}, {2, -1, 2, -1}, {0, -1, 1, -1}, {1, -1, 0, -1}};
  variant = AddVariant(format, "Formula modificata",
                       "Sequenza partite: B/C – Y/Z (doppio)/A-X/C-Z/A-Y/B-X\n\n"
                       "Nell'eventuale 5° set vince chi totalizza per primo 6 punti.");
  // Same slots as the main variant; only the last argument, the modified flag, differs.
  SetRules(variant, 3, 3, 5, 3, 1);
  variant->slots = {{1, 2, 1, 2}, {0, -1, 0, -1}, {2, -1, 2, -1}, {0, -1, 1, -1}, {1, -1, 0, -1}};
  return table;
}

std::unique_ptr<std::vector<CFormat>> g_formats;

// Rebuilds the table after DestroyTable too, so a reference kept from before that call must not be
// used again.
const std::vector<CFormat>& Formats() {
  if (!g_formats) g_formats = BuildTable();
  return *g_formats;
}

// The rules that a format kind and variant index fix for the code functions.
int MatchCountFor(int kind, int variant) {
  switch (kind) {
    case 1:
      // The variant is not range-checked: for kind 1, index 1 gives 3, index 2 gives 4 and any
      // other index 5. Only an unknown kind gives -1.
      return variant == 1 ? 3 : (variant == 2 ? 4 : 5);
    case 2:
    case 3:
      return 5;
    default:
      return -1;
  }
}

int WinsNeededFor(int kind, int variant) {
  switch (kind) {
    case 1:
      return variant == 1 ? 2 : 3;
    case 2:
    case 3:
      return 3;
    default:
      return -1;
  }
}

// Must agree with the slots in BuildTable: for kind 1 only variant 2 lacks a doubles match, kind 2
// has none, and kind 3 has one in both variants.
bool HasDoublesFor(int kind, int variant) { return (kind == 1 && variant != 2) || kind == 3; }

// Not the opposite of IsDoublesSlot: {0, 1, 0, -1} is neither, and Validate refuses it.
bool IsSinglesSlot(const CGaraSquadraSubType::CSlot& slot) {
  return slot.home2 == -1 && slot.away2 == -1;
}

}  // namespace

bool IsDoublesSlot(const CGaraSquadraSubType::CSlot& slot) {
  return slot.home2 >= 0 && slot.away2 >= 0;
}

// ---- CGaraSquadraSubType::CVariant ----

std::string CGaraSquadraSubType::CVariant::SlotListText() const {
  std::string text;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i > 0) text += ", ";
    // Flag 1 marks the doubles, so the variant "Tre partite" reads "A-X, B-Y, A/B-X/Y (doppio)".
    text += SlotText(*this, static_cast<int>(i), 1);
  }
  return text;
}

int CGaraSquadraSubType::CVariant::DoublesCount() const {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), IsDoublesSlot));
}

int CGaraSquadraSubType::CVariant::PlayersUsed() const {
  // Starting at -1 gives 0 without slots, and the -1 of a missing second player never raises the
  // maximum. C-Z has index 2, hence 3 players.
  int highest = -1;
  for (const CSlot& slot : slots) {
    highest = std::max({highest, slot.home1, slot.home2, slot.away1, slot.away2});
  }
  return highest + 1;
}

bool CGaraSquadraSubType::CVariant::Validate() const {
  if (winsNeeded != 2 && winsNeeded != 3) return false;
  if (minimumPlayed < winsNeeded) return false;
  if (matchCount < 3 || matchCount > 5 || modified >= 2) return false;
  if (playersPerSide != 2 && playersPerSide != 3) return false;
  if (matchCount != static_cast<int>(slots.size())) return false;
  for (size_t i = 0; i < slots.size(); ++i) {
    for (size_t j = i + 1; j < slots.size(); ++j) {
      // Equality compares all four fields, so A-X and A-Y may both occur but A-X only once. The
      // count check above has already limited the list to five slots.
      if (slots[i] == slots[j]) return false;
    }
  }
  const auto isPosition = [this](int index) { return index >= 0 && index < playersPerSide; };
  for (const CSlot& slot : slots) {
    // Every position a slot names must be one of the side's players.
    if (!isPosition(slot.home1) || !isPosition(slot.away1)) return false;
    if (IsSinglesSlot(slot)) continue;
    if (!IsDoublesSlot(slot)) return false;  // only one second player set
    if (!isPosition(slot.home2) || !isPosition(slot.away2)) return false;
    if (slot.home2 == slot.home1 || slot.away2 == slot.away1) return false;
  }
  return true;
}

// ---- CGaraSquadraSubType ----

int CGaraSquadraSubType::GetFormatCount() { return static_cast<int>(Formats().size()); }

// The pointer stays good until DestroyTable; callers rely on null for a negative index such as
// that of an unset code.
const CGaraSquadraSubType::CFormat* CGaraSquadraSubType::GetFormat(int index) {
  const std::vector<CFormat>& formats = Formats();
  if (index < 0 || index >= static_cast<int>(formats.size())) return nullptr;
  return &formats[index];
}

void CGaraSquadraSubType::DestroyTable() { g_formats.reset(); }

int CGaraSquadraSubType::SelfTest() { return SelfTestFormats(Formats()); }

// Stops at the first fault. All variants of a format pass Validate before its rules are compared,
// so -f-100 comes before the other codes of that format. A bad variant in format 1 gives -101, a
// wrong number of wins there -501.
int CGaraSquadraSubType::SelfTestFormats(const std::vector<CFormat>& formats) {
  for (size_t index = 0; index < formats.size(); ++index) {
    const CFormat& format = formats[index];
    const int f = static_cast<int>(index);
    for (const CVariant& variant : format.variants) {
      if (!variant.Validate()) return -f - 100;
    }
    for (size_t v = 0; v < format.variants.size(); ++v) {
      const CVariant& variant = format.variants[v];
      const int variantIndex = static_cast<int>(v);
      const bool hasDoubles = HasDoublesFor(format.kind, variantIndex);
      const int doubles = variant.DoublesCount();
      if (hasDoubles && doubles == 0) return -f - 300;
      if (!hasDoubles && doubles > 0) return -f - 200;
      // Reached with more than one doubles slot only when the code expects doubles; otherwise
      // -f-200 has already been returned.
      if (doubles > 1) return -f - 400;
      if (WinsNeededFor(format.kind, variantIndex) != variant.winsNeeded) return -f - 500;
      if (MatchCountFor(format.kind, variantIndex) != variant.matchCount) return -f - 600;
    }
  }
  return 1;
}

std::string CGaraSquadraSubType::SlotText(const CVariant& variant, int i, int flags) {
  if (i < 0 || i >= static_cast<int>(variant.slots.size())) return "N.D.";
  const CSlot& slot = variant.slots[i];
  // Letters are counted on from 'A' and 'X', so 0 to 2 give A to C and X to Z. The positions are
  // not checked here; Validate keeps them in that range.
  const auto home = [](int index) { return static_cast<char>('A' + index); };
  const auto away = [](int index) { return static_cast<char>('X' + index); };
  std::string text;
  if (IsDoublesSlot(slot)) {
    text = {home(slot.home1), '/', home(slot.home2), '-', away(slot.away1), '/', away(slot.away2)};
    if ((flags & 1) != 0) text += " (doppio)";
  } else {
    text = {home(slot.home1), '-', away(slot.away1)};
    if ((flags & 2) != 0) text += " (singolo)";
  }
  return text;
}

// ---- CGaraSquadraCode ----

CGaraSquadraCode::CGaraSquadraCode(int32_t packed) {
  if (packed > 0) Unpack(packed, false);
}

// Format 0 with variant 2 packs to 1 + (2 << 16) = 131073. The added 1 keeps format 0, variant 0
// apart from the stored 0, and the 15-bit mask leaves the sign bit clear.
int32_t CGaraSquadraCode::Pack() const {
  const uint32_t low = static_cast<uint32_t>(m_format + 1) & 0xFFFFu;
  const uint32_t high = (static_cast<uint32_t>(m_variant) & 0x7FFFu) << 16;
  return static_cast<int32_t>(low | high);
}

// Reads 0 as format 0, variant 0, the same pair that 1 gives, so a caller that must tell "no team
// format" apart tests for 0 first. Without validation, 65536 gives format -1, variant 1, which
// IsUnset reports.
bool CGaraSquadraCode::Unpack(int32_t packed, bool validate) {
  if (packed == 0) {
    m_format = 0;
    m_variant = 0;
    return true;
  }
  // Decoded into a separate object, so a refused code leaves this one as it was.
  const CGaraSquadraCode unpacked(
      static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFFu) - 1,
      static_cast<int>((static_cast<uint32_t>(packed) >> 16) & 0x7FFFu));
  if (validate && !unpacked.IsValid()) return false;
  *this = unpacked;
  return true;
}

bool CGaraSquadraCode::IsValid() const {
  const CGaraSquadraSubType::CFormat* format = CGaraSquadraSubType::GetFormat(m_format);
  return m_format <= 2 && format != nullptr && m_variant >= 0 &&
         m_variant < static_cast<int>(format->variants.size());
}

// Returns 0 for an index outside the table, which sends the rule functions to their -1 or false
// answers.
int CGaraSquadraCode::Kind() const {
  const CGaraSquadraSubType::CFormat* format = CGaraSquadraSubType::GetFormat(m_format);
  return format == nullptr ? 0 : format->kind;
}

int CGaraSquadraCode::MatchCount() const { return MatchCountFor(Kind(), m_variant); }

int CGaraSquadraCode::WinsNeeded() const { return WinsNeededFor(Kind(), m_variant); }

bool CGaraSquadraCode::HasDoubles() const { return HasDoublesFor(Kind(), m_variant); }

// The index is the position in which BuildTable adds "Quattro partite"; adding a variant before it
// would shift this test and the meaning of stored codes.
bool CGaraSquadraCode::IsFourMatchVariant() const { return Kind() == 1 && m_variant == 2; }

bool CGaraSquadraCode::IsModifiedVariant() const { return Kind() == 3 && m_variant == 1; }

std::string CGaraSquadraCode::GetName() const {
  const CGaraSquadraSubType::CFormat* format = CGaraSquadraSubType::GetFormat(m_format);
  if (format == nullptr) return "n.d.";
  std::string name = format->name;
  if (m_variant > 0) {
    if (m_variant < static_cast<int>(format->variants.size())) {
      name += " (" + format->variants[m_variant].name + ")";
    } else {
      name += " (variante sconosciuta)";
    }
  }
  return name;
}

// The variant is shown counting from 1 and is not checked against the table: format 2, variant 1
// gives "OL/2".
std::string CGaraSquadraCode::GetShortCode() const {
  const CGaraSquadraSubType::CFormat* format = CGaraSquadraSubType::GetFormat(m_format);
  if (format == nullptr) return "??";
  return format->code + "/" + std::to_string(m_variant + 1);
}

const CGaraSquadraSubType::CVariant* FindTeamVariant(int32_t packed, CGaraSquadraCode* out) {
  // Tested before Unpack, which would accept 0 and lead to the first format's main variant.
  if (packed == 0) return nullptr;
  CGaraSquadraCode code;
  if (!code.Unpack(packed, true)) return nullptr;
  const CGaraSquadraSubType::CVariant* variant = FindCodeVariant(code);
  if (variant != nullptr && out != nullptr) *out = code;
  return variant;
}

// Checks both indexes itself, because a code built from a pair or unpacked without validation may
// lie outside the table.
const CGaraSquadraSubType::CVariant* FindCodeVariant(const CGaraSquadraCode& code) {
  if (code.IsUnset()) return nullptr;
  const CGaraSquadraSubType::CFormat* format =
      CGaraSquadraSubType::GetFormat(code.GetFormatIndex());
  if (format == nullptr || code.GetVariantIndex() < 0 ||
      code.GetVariantIndex() >= static_cast<int>(format->variants.size())) {
    return nullptr;
  }
  return &format->variants[static_cast<size_t>(code.GetVariantIndex())];
}

}  // namespace qorn
