/*
 * Checks a fixed catalogue of team match formats and the integer codes that refer to it. A format
 * holds variants, and a variant lists its slots, the pairings to be played, from which the slot
 * texts, the doubles count and the number of players used are worked out. CGaraSquadraCode packs a
 * format and a variant into one number and answers questions about them from the catalogue. The
 * table is shared and built on demand, so the fixture destroys it after each test; tests that need
 * faulty data alter copies.
 */
#include "model/team_formats.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace qorn {
namespace {

using CFormat = CGaraSquadraSubType::CFormat;
using CVariant = CGaraSquadraSubType::CVariant;
using CSlot = CGaraSquadraSubType::CSlot;

// Runs the self-test over a changed copy of the catalogue.
class SelfTestProbe : public CGaraSquadraSubType {
 public:
  // The formats are copied anew on each run, so a change made for one case reaches neither the
  // next case nor the shared table.
  static int Run(const std::function<void(std::vector<CFormat>&)>& change) {
    std::vector<CFormat> formats;
    for (int i = 0; i < GetFormatCount(); ++i) formats.push_back(*GetFormat(i));
    change(formats);
    return SelfTestFormats(formats);
  }
};

// The format must exist, because its pointer is used unchecked; a bad variant index makes at()
// throw. The result refers into the shared table, so do not keep it beyond DestroyTable.
const CVariant& VariantOf(int format, int variant) {
  return CGaraSquadraSubType::GetFormat(format)->variants.at(variant);
}

class TeamFormats : public ::testing::Test {
 protected:
  void TearDown() override { CGaraSquadraSubType::DestroyTable(); }
};

TEST_F(TeamFormats, Catalogue) {
  ASSERT_EQ(CGaraSquadraSubType::GetFormatCount(), 3);
  EXPECT_EQ(CGaraSquadraSubType::GetFormat(-1), nullptr);
  EXPECT_EQ(CGaraSquadraSubType::GetFormat(3), nullptr);
  EXPECT_EQ(CGaraSquadraSubType::SelfTest(), 1);

  struct FormatCase {
    const char* name;
    const char* code;
    int kind;
    size_t variants;
  };
  const FormatCase formats[] = {
      {"Courbillon", "CB", 1, 3}, {"New Swaythling", "NS", 2, 1}, {"Olimpica", "OL", 3, 2}};
  for (int f = 0; f < 3; ++f) {
    const CFormat* format = CGaraSquadraSubType::GetFormat(f);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->name, formats[f].name);
    EXPECT_EQ(format->code, formats[f].code);
    EXPECT_EQ(format->kind, formats[f].kind);
    ASSERT_EQ(format->variants.size(), formats[f].variants);
    // A format has no description of its own wording: it carries that of its first variant.
    EXPECT_EQ(format->description, format->variants[0].description);
    EXPECT_EQ(format->variants[0].name, "Variante principale");
    for (size_t v = 0; v < format->variants.size(); ++v) {
      EXPECT_EQ(format->variants[v].number, static_cast<int>(v) + 1);
    }
  }

  struct VariantCase {
    int format, variant;
    const char* name;
    int wins, minimum, matches, players, modified;
    const char* slots;
    int doubles, playersUsed;
  };
  // Slots read home against away, with A, B, C facing X, Y, Z. Row 0/1 shows why wins and minimum
  // are separate values: two wins are enough for victory, but the minimum of 3 equals the match
  // count, so a side leading 2-0 still plays the third match.
  const VariantCase variants[] = {
      {0, 0, "Variante principale", 3, 3, 5, 2, 0, "A-X, B-Y, A/B-X/Y (doppio), A-Y, B-X", 1, 2},
      {0, 1, "Tre partite", 2, 3, 3, 2, 0, "A-X, B-Y, A/B-X/Y (doppio)", 1, 2},
      {0, 2, "Quattro partite", 3, 3, 4, 2, 0, "A-X, B-Y, A-Y, B-X", 0, 2},
      {1, 0, "Variante principale", 3, 3, 5, 3, 0, "A-X, B-Y, C-Z, A-Y, B-X", 0, 3},
      {2, 0, "Variante principale", 3, 3, 5, 3, 0, "B/C-Y/Z (doppio), A-X, C-Z, A-Y, B-X", 1, 3},
      {2, 1, "Formula modificata", 3, 3, 5, 3, 1, "B/C-Y/Z (doppio), A-X, C-Z, A-Y, B-X", 1, 3},
  };
  for (const VariantCase& c : variants) {
    SCOPED_TRACE(testing::Message() << c.format << "/" << c.variant);
    const CVariant& v = VariantOf(c.format, c.variant);
    EXPECT_EQ(v.name, c.name);
    EXPECT_EQ(v.winsNeeded, c.wins);
    EXPECT_EQ(v.GetMinimumPlayed(), c.minimum);
    EXPECT_EQ(v.matchCount, c.matches);
    EXPECT_EQ(v.playersPerSide, c.players);
    EXPECT_EQ(v.modified, c.modified);
    EXPECT_EQ(v.SlotListText(), c.slots);
    EXPECT_EQ(v.DoublesCount(), c.doubles);
    EXPECT_EQ(v.PlayersUsed(), c.playersUsed);
    EXPECT_TRUE(v.Validate());
  }
}

TEST_F(TeamFormats, DescriptionsAreExactWindows1252Texts) {
  EXPECT_EQ(VariantOf(0, 0).description,
            "Sequenza partite: A-X/B-Y/Doppio/A-Y/B-X\n\nL'incontro termina quando una delle due "
            "squadre vince 3 partite.");
  EXPECT_EQ(VariantOf(0, 1).description,
            "Sequenza partite: A-X/B-Y/Doppio/A-Y/B-X\n\nL'incontro termina dopo che sono state "
            "disputate 3 partite.");
  EXPECT_EQ(VariantOf(0, 2).description,
            "Sequenza partite: A-X/B-Y/A-Y/B-X\n\nL'incontro termina quando una squadra vince 3 "
            "partite oppure dopo 4 incontri applicando l'opportuna logica di spareggio.");
  EXPECT_EQ(VariantOf(1, 0).description,
            "Sequenza partite: A-X/B-Y/C-Z/A-Y/B-X\n\nL'incontro termina quando una delle due "
            "squadre vince 3 partite.");
  // The dash is the single byte 0x96 and the degree sign 0xB0.
  EXPECT_EQ(VariantOf(2, 0).description, "Sequenza partite: B/C \x96 Y/Z (doppio)/A-X/C-Z/A-Y/B-X");
  // The space after \xB0 also ends the hex escape; a hex digit placed directly behind it would be
  // read as part of the same character.
  EXPECT_EQ(VariantOf(2, 1).description,
            "Sequenza partite: B/C \x96 Y/Z (doppio)/A-X/C-Z/A-Y/B-X\n\nNell'eventuale 5\xB0 "
            "set vince chi totalizza per primo 6 punti.");
  // The dash typed in the source must compile to one byte. With UTF-8 as the execution character
  // set it would become three bytes and this check would fail, pointing to the compiler settings
  // and not to the catalogue.
  EXPECT_EQ(std::string("–"), "\x96");
}

TEST_F(TeamFormats, SlotText) {
  const CVariant& cb = VariantOf(0, 0);
  struct Case {
    int slot, flags;
    const char* text;
  };
  // The flags are bits: 1 adds "(doppio)" to a doubles slot, 2 adds "(singolo)" to a singles slot.
  // Slot 2 is a doubles, so flag 2 leaves it bare, while slot 4 is a singles and gets its label
  // with 3. The variant has slots 0 to 4, so 5 is already "N.D.".
  const Case cases[] = {
      {2, 1, "A/B-X/Y (doppio)"},
      {2, 2, "A/B-X/Y"},
      {2, 3, "A/B-X/Y (doppio)"},
      {0, 2, "A-X (singolo)"},
      {0, 1, "A-X"},
      {4, 3, "B-X (singolo)"},
      {3, 0, "A-Y"},
      {5, 1, "N.D."},
      {7, 1, "N.D."},
      {-1, 1, "N.D."},
      {INT_MIN, 3, "N.D."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGaraSquadraSubType::SlotText(cb, c.slot, c.flags), c.text)
        << c.slot << "/" << c.flags;
  }
  // A default variant has no slots, so even index 0 is out of range, and Validate refuses it.
  const CVariant empty;
  EXPECT_EQ(CGaraSquadraSubType::SlotText(empty, 0, 3), "N.D.");
  EXPECT_EQ(empty.SlotListText(), "");
  EXPECT_EQ(empty.DoublesCount(), 0);
  EXPECT_EQ(empty.PlayersUsed(), 0);
  EXPECT_FALSE(empty.Validate());

  // The four numbers are home player, home partner, away player and away partner, with -1 for no
  // partner. Both sides need a partner; one alone does not make a doubles.
  EXPECT_TRUE(IsDoublesSlot({0, 1, 0, 1}));
  EXPECT_FALSE(IsDoublesSlot({0, -1, 0, -1}));
  EXPECT_FALSE(IsDoublesSlot({0, 1, 0, -1}));
}

TEST_F(TeamFormats, PackAndUnpack) {
  EXPECT_EQ(CGaraSquadraCode(0, 0).Pack(), 1);
  // The low 16 bits hold the format plus 1 and the bits above them the variant: (2 + 1) + 1 *
  // 65536 = 65539. Because of the added 1, a packed format is never confused with an empty low
  // half.
  EXPECT_EQ(CGaraSquadraCode(2, 1).Pack(), 65539);

  CGaraSquadraCode code(1, 0);
  EXPECT_TRUE(code.Unpack(65539, true));
  EXPECT_EQ(code.GetFormatIndex(), 2);
  EXPECT_EQ(code.GetVariantIndex(), 1);
  // 0 is accepted even with validation and selects format 0, variant 0, although 0x10000, whose
  // low half is also empty, is refused below.
  EXPECT_TRUE(code.Unpack(0, true));
  EXPECT_EQ(code.GetFormatIndex(), 0);
  EXPECT_EQ(code.GetVariantIndex(), 0);
  EXPECT_TRUE(code.IsValid());

  // Variant 3 of "CB" does not exist: refused with validation, the code keeps its value.
  const int32_t cbVariant3 = CGaraSquadraCode(0, 3).Pack();
  EXPECT_EQ(cbVariant3, 196609);
  CGaraSquadraCode kept(1, 0);
  EXPECT_FALSE(kept.Unpack(cbVariant3, true));
  EXPECT_EQ(kept.GetFormatIndex(), 1);
  EXPECT_EQ(kept.GetVariantIndex(), 0);
  EXPECT_FALSE(kept.Unpack(0x10000, true));  // no format
  EXPECT_FALSE(kept.Unpack(4, true));        // format 3
  EXPECT_FALSE(kept.Unpack(-1, true));
  // After four refusals the code is still format 1, variant 0, which packs to 1 + 1 = 2.
  EXPECT_EQ(kept.Pack(), 2);
  // Without validation it is taken as it is.
  EXPECT_TRUE(kept.Unpack(cbVariant3, false));
  EXPECT_EQ(kept.GetVariantIndex(), 3);
  EXPECT_FALSE(kept.IsValid());

  // Every valid code survives a round trip.
  for (int f = 0; f < CGaraSquadraSubType::GetFormatCount(); ++f) {
    for (int v = 0; v < static_cast<int>(CGaraSquadraSubType::GetFormat(f)->variants.size()); ++v) {
      // With one argument the constructor takes a packed value, with two it takes indexes.
      const CGaraSquadraCode packed(CGaraSquadraCode(f, v).Pack());
      EXPECT_EQ(packed.GetFormatIndex(), f);
      EXPECT_EQ(packed.GetVariantIndex(), v);
      EXPECT_TRUE(packed.IsValid());
    }
  }

  // The constructor unpacks only values above 0.
  EXPECT_EQ(CGaraSquadraCode().Pack(), 1);
  EXPECT_EQ(CGaraSquadraCode(-5).Pack(), 1);
  EXPECT_EQ(CGaraSquadraCode(65539).Pack(), 65539);
  // The empty low half gives format -1. That it is kept shows that the constructor unpacks without
  // validation; a refusal would have left the default 0/0.
  EXPECT_TRUE(CGaraSquadraCode(0x10000).IsUnset());
  // Bit 31 never gets set.
  EXPECT_GE(CGaraSquadraCode(0, INT_MAX).Pack(), 0);
  EXPECT_FALSE(CGaraSquadraCode(0, -1).IsValid());
}

TEST_F(TeamFormats, CodeFunctionsAndNames) {
  struct Case {
    int format, variant;
    int matches, wins;
    bool doubles, fourMatch, modified, valid;
    const char* name;
    const char* shortCode;
  };
  // A known format with an unknown variant, such as {0, 3}, answers with the numbers of its first
  // variant, 5 and 3, while IsValid and the name reveal the problem. An unknown format has no such
  // fallback and gives -1. Short codes show the variant plus 1, so variant 3 reads "CB/4".
  const Case cases[] = {
      {0, 0, 5, 3, true, false, false, true, "Courbillon", "CB/1"},
      {0, 1, 3, 2, true, false, false, true, "Courbillon (Tre partite)", "CB/2"},
      {0, 2, 4, 3, false, true, false, true, "Courbillon (Quattro partite)", "CB/3"},
      {0, 3, 5, 3, true, false, false, false, "Courbillon (variante sconosciuta)", "CB/4"},
      {1, 0, 5, 3, false, false, false, true, "New Swaythling", "NS/1"},
      {1, 1, 5, 3, false, false, false, false, "New Swaythling (variante sconosciuta)", "NS/2"},
      {2, 0, 5, 3, true, false, false, true, "Olimpica", "OL/1"},
      {2, 1, 5, 3, true, false, true, true, "Olimpica (Formula modificata)", "OL/2"},
      {-1, 0, -1, -1, false, false, false, false, "n.d.", "??"},
      {3, 0, -1, -1, false, false, false, false, "n.d.", "??"},
      {65534, 32767, -1, -1, false, false, false, false, "n.d.", "??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << "/" << c.variant);
    const CGaraSquadraCode code(c.format, c.variant);
    EXPECT_EQ(code.MatchCount(), c.matches);
    EXPECT_EQ(code.WinsNeeded(), c.wins);
    EXPECT_EQ(code.HasDoubles(), c.doubles);
    EXPECT_EQ(code.IsFourMatchVariant(), c.fourMatch);
    EXPECT_EQ(code.IsModifiedVariant(), c.modified);
    EXPECT_EQ(code.IsValid(), c.valid);
    // Unset means a negative format; format 3 is invalid but not unset.
    EXPECT_EQ(code.IsUnset(), c.format < 0);
    EXPECT_EQ(code.GetName(), c.name);
    EXPECT_EQ(code.GetShortCode(), c.shortCode);
  }
  CGaraSquadraCode garbage;
  EXPECT_TRUE(garbage.Unpack(-1, false));
  // With all bits set, the low half gives 65535 - 1 = 65534, and bits 16 to 30 give 32767; the
  // sign bit is left out.
  EXPECT_EQ(garbage.GetFormatIndex(), 65534);
  EXPECT_EQ(garbage.GetVariantIndex(), 32767);
}

TEST_F(TeamFormats, ValidateRefusesInconsistentVariants) {
  const CVariant base = VariantOf(1, 0);  // NS: five singles between three players a side
  ASSERT_TRUE(base.Validate());
  CVariant withDoubles = base;
  // A and C against Y and Z. As this passes, the faulty doubles below are refused for their
  // positions and not for being doubles.
  withDoubles.slots[4] = {0, 2, 1, 2};
  EXPECT_TRUE(withDoubles.Validate());

  struct Case {
    const char* what;
    std::function<void(CVariant&)> change;
  };
  // Numeric cases lie just outside what the catalogue uses: 2 to 3 wins, 2 to 3 players, 3 to 5
  // matches.
  const Case cases[] = {
      {"wins 1", [](CVariant& v) { v.winsNeeded = 1; }},
      {"wins 4", [](CVariant& v) { v.winsNeeded = 4; }},
      {"minimum below wins", [](CVariant& v) { v.minimumPlayed = 2; }},
      {"modified 2", [](CVariant& v) { v.modified = 2; }},
      {"players 1", [](CVariant& v) { v.playersPerSide = 1; }},
      {"players 4", [](CVariant& v) { v.playersPerSide = 4; }},
      {"matches 6",
       [](CVariant& v) {
         // Count and slot list grow together, and C-X is new to the list, so neither a mismatch
         // nor a repeated slot explains the refusal.
         v.matchCount = 6;
         v.slots.push_back({2, -1, 0, -1});
       }},
      {"matches 2",
       [](CVariant& v) {
         v.matchCount = 2;
         v.slots.resize(2);
       }},
      {"matches and slots differ", [](CVariant& v) { v.slots.pop_back(); }},
      {"repeated slot", [](CVariant& v) { v.slots[4] = v.slots[0]; }},
      {"one second player",
       [](CVariant& v) {
         v.slots[4] = {0, 1, 0, -1};
       }},
      {"other negative second",
       [](CVariant& v) {
         // A missing partner is written as -1; another negative number does not count as "none".
         v.slots[4] = {0, -2, 1, -1};
       }},
      {"same home player twice",
       [](CVariant& v) {
         v.slots[4] = {1, 1, 0, 2};
       }},
      {"same away player twice",
       [](CVariant& v) {
         v.slots[4] = {0, 1, 2, 2};
       }},
      {"position beyond the side",
       [](CVariant& v) {
         // Three players have positions 0 to 2, so 3 would be a fourth.
         v.slots[4] = {3, -1, 0, -1};
       }},
      {"negative position",
       [](CVariant& v) {
         v.slots[4] = {-1, -1, 0, -1};
       }},
      {"second beyond the side",
       [](CVariant& v) {
         v.slots[4] = {0, 3, 0, 1};
       }},
  };
  for (const Case& c : cases) {
    CVariant variant = base;
    c.change(variant);
    EXPECT_FALSE(variant.Validate()) << c.what;
  }
}

TEST_F(TeamFormats, SelfTestCodes) {
  struct Case {
    const char* what;
    std::function<void(std::vector<CFormat>&)> change;
    int code;
  };
  // A failure code is -(100 * rule + format index), so -302 is rule 3 on format 2. Rule 1 is
  // variant validity, 2 doubles where none are allowed, 3 doubles missing, 4 too many doubles, 5
  // the wins and 6 the number of matches. Changes for rules 2 to 6 keep the variant valid in
  // itself, so that rule 1 does not apply.
  const Case cases[] = {
      {"nothing", [](std::vector<CFormat>&) {}, 1},
      {"CB invalid", [](std::vector<CFormat>& f) { f[0].variants[2].winsNeeded = 4; }, -100},
      {"NS invalid", [](std::vector<CFormat>& f) { f[1].variants[0].playersPerSide = 4; }, -101},
      {"OL invalid", [](std::vector<CFormat>& f) { f[2].variants[1].modified = 2; }, -102},
      {"CB four matches with doubles",
       [](std::vector<CFormat>& f) {
         f[0].variants[2].slots[3] = {0, 1, 0, 1};
       },
       -200},
      {"NS with doubles",
       [](std::vector<CFormat>& f) {
         f[1].variants[0].slots[2] = {1, 2, 1, 2};
       },
       -201},
      {"CB three matches without doubles",
       [](std::vector<CFormat>& f) {
         f[0].variants[1].slots[2] = {0, -1, 1, -1};
       },
       -300},
      {"OL without doubles",
       [](std::vector<CFormat>& f) {
         f[2].variants[0].slots[0] = {1, -1, 2, -1};
       },
       -302},
      {"CB two doubles",
       [](std::vector<CFormat>& f) {
         // B/A against Y/X has the same players as slot 2, but in another order. Slots are
         // compared position by position, so this is no repeated slot, and the result is -400 and
         // not -100.
         f[0].variants[0].slots[3] = {1, 0, 1, 0};
       },
       -400},
      {"OL two doubles",
       [](std::vector<CFormat>& f) {
         f[2].variants[1].slots[1] = {0, 1, 0, 1};
       },
       -402},
      {"CB wins", [](std::vector<CFormat>& f) { f[0].variants[0].winsNeeded = 2; }, -500},
      {"NS wins", [](std::vector<CFormat>& f) { f[1].variants[0].winsNeeded = 2; }, -501},
      {"OL wins", [](std::vector<CFormat>& f) { f[2].variants[1].winsNeeded = 2; }, -502},
      {"CB matches",
       [](std::vector<CFormat>& f) {
         // The count and the slots must change together, with B-X new to this variant; a mismatch
         // would make it invalid and give -100.
         f[0].variants[1].matchCount = 4;
         f[0].variants[1].slots.push_back({1, -1, 0, -1});
       },
       -600},
      {"NS matches",
       [](std::vector<CFormat>& f) {
         f[1].variants[0].matchCount = 4;
         f[1].variants[0].slots.pop_back();
       },
       -601},
      {"OL matches",
       [](std::vector<CFormat>& f) {
         f[2].variants[0].matchCount = 4;
         f[2].variants[0].slots.pop_back();
       },
       -602},
  };
  for (const Case& c : cases) EXPECT_EQ(SelfTestProbe::Run(c.change), c.code) << c.what;
  // The live catalogue is untouched.
  EXPECT_EQ(CGaraSquadraSubType::SelfTest(), 1);
}

TEST_F(TeamFormats, DestroyedTableIsBuiltAgain) {
  EXPECT_EQ(CGaraSquadraSubType::GetFormatCount(), 3);
  CGaraSquadraSubType::DestroyTable();
  // A second call in a row, with the table already gone, is allowed.
  CGaraSquadraSubType::DestroyTable();
  // The name lookup is the first use after the destruction, so it has to bring the table back by
  // itself.
  EXPECT_EQ(CGaraSquadraCode(65539).GetName(), "Olimpica (Formula modificata)");
  EXPECT_EQ(CGaraSquadraSubType::GetFormatCount(), 3);
  EXPECT_EQ(CGaraSquadraSubType::SelfTest(), 1);
}

}  // namespace
}  // namespace qorn
