// The formats of a tie between two teams: which singles and doubles matches are played in which
// order, how many wins decide the tie, and the packed code that competitions and matches store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

// The built-in catalogue of the team-match formats, built on first use.
class CGaraSquadraSubType {
 public:
  // One match of a tie: position indexes of the players of each side (0 = A/X, 1 = B/Y, 2 = C/Z);
  // the second players are -1 in a singles match.
  struct CSlot {
    int home1;
    int home2;
    int away1;
    int away2;
    bool operator==(const CSlot&) const = default;
  };

  class CVariant {
   public:
    std::string name;
    std::string description;   // the sequence of matches and the end rule, shown to the user
    int number = 0;            // 1-based position in its format
    std::vector<CSlot> slots;  // in playing order
    int winsNeeded = 0;        // matches a side must win to take the tie
    int minimumPlayed = 0;     // matches always played, even once the tie is decided
    int matchCount = 0;        // equals the number of slots
    int playersPerSide = 0;    // persons of a side who play singles
    int modified = 0;          // 1: a deciding fifth game is won by the first to reach 6 points

    // SlotText(i, 1) of every slot joined by ", "; empty without slots.
    std::string SlotListText() const;
    int DoublesCount() const;
    // 1 + the highest position index in any field of any slot; 0 without slots.
    int PlayersUsed() const;
    int GetMinimumPlayed() const { return minimumPlayed; }
    // True when wins needed is 2 or 3 and minimum played at least that, the number of matches is
    // 3, 4 or 5 and equals the number of slots, the modified flag is below 2, players per side is
    // 2 or 3, no two slots are equal, and every slot is a singles slot (both second players -1)
    // or a doubles slot (both 0 or more, each unlike its side's first player) whose positions all
    // lie in 0..players per side - 1.
    bool Validate() const;
  };

  class CFormat {
   public:
    std::string name;
    std::string code;
    std::string description;         // that of variant 0
    int kind = 0;                    // 1, 2, 3 in table order
    std::vector<CVariant> variants;  // variant 0 is the main one
  };

  // The number of formats (3); this and every other use builds the catalogue first.
  static int GetFormatCount();
  // Null out of range.
  static const CFormat* GetFormat(int index);
  // 1 when every format passes, else the negative code of the first fault:
  // -f-100 a variant fails Validate, -f-200 doubles where the code has none, -f-300 no doubles
  // where the code has them, -f-400 more than one doubles slot, -f-500 wins needed and -f-600
  // number of matches different from the code's (f = format index).
  static int SelfTest();
  // Slot i as "A-X" or "A/B-X/Y"; flags bit 0 appends " (doppio)" to a doubles slot, bit 1
  // " (singolo)" to a singles slot. "N.D." for an index out of range.
  static std::string SlotText(const CVariant& variant, int i, int flags);
  // Drops the catalogue; the next use builds it again.
  static void DestroyTable();

 protected:
  // The self-test over a given list of formats.
  static int SelfTestFormats(const std::vector<CFormat>& formats);
};

// True when both second players are 0 or more.
bool IsDoublesSlot(const CGaraSquadraSubType::CSlot& slot);

// A team-match format and variant, as one packed int32: (format index + 1) in the low 16 bits and
// the variant index in bits 16 to 30; 0 is stored for "no team format".
class CGaraSquadraCode {
 public:
  // Format 0, variant 0, then the packed value unpacked without validation when it is above 0.
  explicit CGaraSquadraCode(int32_t packed = 0);
  CGaraSquadraCode(int formatIndex, int variantIndex)
      : m_format(formatIndex), m_variant(variantIndex) {}

  int GetFormatIndex() const { return m_format; }
  int GetVariantIndex() const { return m_variant; }

  int32_t Pack() const;
  // 0 gives format 0, variant 0 and true. With validate an invalid pair is refused (false) and the
  // code keeps its value.
  bool Unpack(int32_t packed, bool validate);
  bool IsValid() const;
  bool IsUnset() const { return m_format < 0; }
  // Sub-matches of a tie: 3, 4 or 5; -1 without a format.
  int MatchCount() const;
  // 2 or 3; -1 without a format.
  int WinsNeeded() const;
  bool HasDoubles() const;
  bool IsFourMatchVariant() const;
  bool IsModifiedVariant() const;
  // "Courbillon", "Courbillon (Quattro partite)", "... (variante sconosciuta)"; "n.d." without a
  // format.
  std::string GetName() const;
  // "CB/1" and the like; "??" without a format.
  std::string GetShortCode() const;

 private:
  int Kind() const;

  int m_format = 0;
  int m_variant = 0;
};

// The format variant a packed code names, with the code itself through out (when given); null for
// code 0 and for a code that does not name a format and variant of the catalogue.
const CGaraSquadraSubType::CVariant* FindTeamVariant(int32_t packed,
                                                     CGaraSquadraCode* out = nullptr);
// The variant an unpacked code names; null for an unset code and one outside the catalogue.
const CGaraSquadraSubType::CVariant* FindCodeVariant(const CGaraSquadraCode& code);

}  // namespace qorn
