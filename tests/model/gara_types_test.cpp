/*
 * Checks a catalogue of competition types: lookup by id, by sigla, by name and by legacy index,
 * the external results code worked out from kind and sex, and the self-test over the rows. The
 * fixture takes the shared instance before a test and destroys it afterwards, so its tests don't
 * share a catalogue. Tests that need faulty rows build a table of their own from an array closed
 * by the end record. Some start from a copy of the built-in rows and change one field.
 */
#include "model/gara_types.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"

namespace qorn {
namespace {

// Builds a catalogue over a table of the test's own.
class TestGaraTypeTable : public CGaraTypeTable {
 public:
  // The table is passed as a bare pointer without a length, so the array must be closed by kEnd.
  explicit TestGaraTypeTable(const GaraTypeRecord* table) : CGaraTypeTable(table) {}
};

constexpr GaraTypeRecord kEnd = {0, 0, nullptr, 0.0, nullptr, 0, 0, 0, 0};

// Fixes group, weight, age sector and level, because the tests that use it vary just id, name,
// sigla, kind and sex. The record holds the two string pointers as given, so the texts must
// outlive it; the callers pass literals.
GaraTypeRecord Row(int id, const char* name, const char* sigla, int kind, int sex) {
  return {id, 1, name, 0.0, sigla, kind, sex, 0, 0};
}

class GaraTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = CGaraTypeTable::Instance();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use table_
    // without checking it again.
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override { CGaraTypeTable::DestroyInstance(); }

  // The built-in rows in ascending id order, ended by the end record.
  std::vector<GaraTypeRecord> CopyOfCatalogue() const {
    // The copy is in id order, not in built-in order, so a position in it is not the index that
    // FindBySigla reports. The name and sigla pointers are shared with the catalogue: a test
    // changes a row by pointing it to another text.
    std::vector<int> ids;
    std::vector<GaraTypeRecord> rows;
    for (int id : table_->GetSortedList(ids)) rows.push_back(*table_->FindById(id));
    rows.push_back(kEnd);
    return rows;
  }

  const CGaraTypeTable* table_ = nullptr;
};

TEST_F(GaraTypes, CatalogueHasUniqueIdsAndSiglasAndPassesItsSelfTest) {
  EXPECT_EQ(table_->GetCount(), 373);
  // The stale 99 shows that the list is replaced: had the ids been appended, the size would be
  // 374.
  std::vector<int> ids = {99};
  table_->GetSortedList(ids);
  ASSERT_EQ(ids.size(), 373u);
  std::set<std::string> siglas;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Strictly ascending order also proves that no id occurs twice.
    if (i > 0) {
      EXPECT_LT(ids[i - 1], ids[i]);
    }
    const GaraTypeRecord* record = table_->FindById(ids[i]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, ids[i]);
    // Siglas are compared in upper case because lookup ignores case; insert gives false in second
    // for a repeat.
    EXPECT_TRUE(siglas.insert(ToUpperString(record->sigla)).second) << record->sigla;
    EXPECT_GT(GetExternalResultsCode(*record), 0) << record->id;
  }
  // A passing self-test must leave the message as it was, and must accept a null message.
  std::string message = "untouched";
  EXPECT_EQ(table_->SelfTest(&message), 1);
  EXPECT_EQ(message, "untouched");
  EXPECT_EQ(table_->SelfTest(nullptr), 1);
}

TEST_F(GaraTypes, SpotRows) {
  struct Case {
    int id;
    int group;
    const char* name;
    double weight;
    const char* sigla;
    int kind, sex, ageSector, level;
  };
  // The rows cover kinds 1 to 3 (singles, doubles, teams) and sexes 1 to 3 (men, women, mixed).
  // The age sector is no small index: it goes up to 1005 here.
  const Case cases[] = {
      {1, 1, "Singolo Maschile Giovanissimi", 0.5, "SMG", 1, 1, 1, 0},
      {5, 1, "Doppio Misto Giovanissimi", 0.0, "DXG", 2, 3, 1, 0},
      {7, 1, "Squadre Femminili Giovanissimi", 0.5, "TFG", 3, 2, 1, 0},
      {47, 5, "Squadre Femminili Under21", 0.5, "TFU", 3, 2, 5, 0},
      {49, 23, "Singolo Maschile 6^", 1.0, "SM6", 1, 1, 0, 7},
      {50, 23, "Doppio Maschile 6^", 1.0, "DM6", 2, 1, 0, 7},
      {51, 6, "Singolo Maschile 5^", 1.0, "SMN", 1, 1, 0, 5},
      {58, 7, "Doppio Maschile 4\xB0", 0.0, "DM4", 2, 1, 0, 4},
      {72, 10, "Singolo Femminile Assoluto", 1.0, "SF1", 1, 2, 0, 1},
      {76, 11, "Singolo Maschile Veterani 40-50", 0.5, "SM40", 1, 1, 7, 0},
      {110, 17, "Doppio Misto Veterani over 80", 0.0, "DX80", 2, 3, 13, 0},
      {135, 18, "Doppio Misto Promo Generico (P)", 0.0, "DXP", 2, 3, 1005, 0},
      {381, 19, "Doppio Open Misto CIP classe 1/5", 0.0, "XOP15", 2, 3, 0, 0},
      {401, 19, "Singolo Maschile Esordienti CIP classe 1/5;", 0.0, "SME01", 1, 1, 0, 0},
      {512, 20, "Singolo Femminile TOP 12", 0.0, "STF12", 1, 2, 0, 0},
      {665, 20, "Singolo Maschile Top453/2000", 0.0, "SMT14", 1, 1, 0, 0},
      {1021, 21, "Singolo M/F Open A", 0.0, "SXO51", 1, 3, 0, 0},
      {714, 23, "Squadre Femminili Under13", 0.0, "TFU13", 3, 2, 120, 0},
      {742, 23, "Squadre Femminili Under21", 0.0, "TFU21", 3, 2, 160, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const GaraTypeRecord* r = table_->FindById(c.id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->group, c.group);
    EXPECT_STREQ(r->name, c.name);
    // Exact comparison of doubles is sound here, since 0.0, 0.5 and 1.0 have exact binary values.
    EXPECT_EQ(r->weight, c.weight);
    EXPECT_STREQ(r->sigla, c.sigla);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->sex, c.sex);
    EXPECT_EQ(r->ageSector, c.ageSector);
    EXPECT_EQ(r->level, c.level);
  }
  // The degree sign is the single Windows-1252 byte.
  EXPECT_EQ(std::string(table_->FindById(56)->name), "Singolo Maschile 4\xB0");
  // Fails when the compiler encodes the typed sign as UTF-8, which would give two bytes instead of
  // one.
  EXPECT_EQ(std::string("°"), "\xB0");
  // 0 is the id of the end record, which must not be found as a row; 48 lies in a gap between the
  // used ids 47 and 49.
  for (int id : {0, 48, 136, 1100, -1, INT_MIN, INT_MAX})
    EXPECT_EQ(table_->FindById(id), nullptr) << id;
}

TEST_F(GaraTypes, FindBySiglaIgnoresCase) {
  // The index is a position in built-in order, from 0. Id 742 has the last one, 372, although
  // higher ids such as 1021 exist. The 99 shows that a failed lookup writes -1 as well.
  int index = 99;
  EXPECT_EQ(table_->FindBySigla("smg", &index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(table_->FindBySigla("SmU21", &index), 736);
  EXPECT_EQ(index, 366);
  EXPECT_EQ(table_->FindBySigla("tfu21", &index), 742);
  EXPECT_EQ(index, 372);
  EXPECT_EQ(table_->FindBySigla("SXO51"), 1021);
  // The last two texts show that blanks are not trimmed and that the start of a sigla is not
  // enough.
  for (const char* text : {"XYZ", "", "SMG ", "SM"}) {
    index = 99;
    EXPECT_EQ(table_->FindBySigla(text, &index), -1) << text;
    EXPECT_EQ(index, -1);
  }
  EXPECT_EQ(table_->FindBySigla(nullptr, &index), -1);
  EXPECT_EQ(table_->FindBySigla(nullptr), -1);
}

TEST_F(GaraTypes, FindIdByNameTakesTheFirstInBuiltInOrder) {
  EXPECT_EQ(table_->FindIdByName("Singolo Maschile Under21"), 41);
  // Ids 47 and 742 both bear this name; the earlier row, 47, wins. Case is ignored here too.
  EXPECT_EQ(table_->FindIdByName("squadre femminili UNDER21"), 47);
  EXPECT_EQ(table_->FindIdByName("Singolo Maschile Under19"), 729);
  EXPECT_EQ(table_->FindIdByName("Singolo Maschile 4\xB0"), 56);
  EXPECT_EQ(table_->FindIdByName("Singolo Maschile"), -1);
  EXPECT_EQ(table_->FindIdByName(""), -1);
  EXPECT_EQ(table_->FindIdByName(nullptr), -1);
  EXPECT_EQ(FindGaraTypeIdByName("Doppio Misto Open L"), 1090);
  // Equal pointers show that the free function answers from the same shared instance as table_.
  EXPECT_EQ(FindGaraType(1090), table_->FindById(1090));
  EXPECT_EQ(FindGaraType(48), nullptr);
}

TEST_F(GaraTypes, LegacyTypeIdByIndex) {
  // Indexes 0 to 256 have an id and 257 onwards give -1, even though the catalogue has 373 rows.
  // Ids near the end of the range don't follow a sequence: 249 gives 686, 250 gives 537.
  const std::pair<int, int> cases[] = {{0, 1},     {1, 2},        {249, 686},   {250, 537},
                                       {251, 678}, {252, 679},    {253, 688},   {254, 689},
                                       {255, 690}, {256, 687},    {257, -1},    {-1, -1},
                                       {372, -1},  {INT_MIN, -1}, {INT_MAX, -1}};
  for (const auto& [index, id] : cases) EXPECT_EQ(table_->LegacyTypeIdByIndex(index), id) << index;
}

TEST_F(GaraTypes, ExternalResultsCodes) {
  // An unknown id gives -1, which differs from the codes -2 to -5 for a known row with a bad kind
  // or sex.
  const std::pair<int, int> byId[] = {{1, 1}, {2, 2}, {3, 3},     {4, 4},    {5, 5},
                                      {6, 6}, {7, 7}, {1021, 10}, {1081, 5}, {48, -1}};
  for (const auto& [id, code] : byId) EXPECT_EQ(table_->ExternalResultsCodeById(id), code) << id;

  // kind, sex -> code, every other kind or sex included.
  const int expected[5][5] = {
      {-2, -2, -2, -2, -2},  // kind 0
      {-3, 1, 2, 10, -3},    // singles
      {-5, 3, 4, 5, -5},     // doubles
      {-4, 6, 7, 10, -4},    // teams
      {-2, -2, -2, -2, -2},  // kind 4
  };
  // Values 0 and 4 lie just outside the valid 1 to 3. A bad kind gives -2 whatever the sex; a bad
  // sex gives a code of its own per kind, so kind 2 with sex 4 gives -5.
  for (int kind = 0; kind < 5; ++kind) {
    for (int sex = 0; sex < 5; ++sex) {
      EXPECT_EQ(GetExternalResultsCode(Row(1, "x", "x", kind, sex)), expected[kind][sex])
          << kind << "/" << sex;
    }
  }
}

TEST(GaraTypeDeprecation, IdsOneToFortySeven) {
  const std::pair<int, bool> cases[] = {{0, false},  {1, true},   {47, true},
                                        {48, false}, {49, false}, {-1, false}};
  for (const auto& [id, deprecated] : cases) EXPECT_EQ(IsDeprecatedGaraType(id), deprecated) << id;
}

TEST_F(GaraTypes, DestroyedInstanceIsBuiltAgain) {
  CGaraTypeTable::DestroyInstance();
  // The second call finds no instance and must do nothing. From here on table_ must not be used,
  // as it was taken from the destroyed instance.
  CGaraTypeTable::DestroyInstance();
  CGaraTypeTable* again = CGaraTypeTable::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetCount(), 373);
  EXPECT_EQ(CGaraTypeTable::Instance(), again);
}

TEST(GaraTypeTable, DuplicateIdFailsTheConstruction) {
  const GaraTypeRecord rows[] = {Row(1, "Singolo Maschile A", "SMA", 1, 1),
                                 Row(2, "Singolo Maschile B", "SMB", 1, 1),
                                 Row(1, "Singolo Maschile C", "SMC", 1, 1), kEnd};
  try {
    TestGaraTypeTable table(rows);
    // Reached just when the constructor did not throw. The repeated ids are not neighbours, so
    // comparing adjacent rows would not find them.
    FAIL() << "built";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "invalid codemap");
  }
}

TEST(GaraTypeTable, EmptyTable) {
  const GaraTypeRecord rows[] = {kEnd};
  TestGaraTypeTable table(rows);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.LegacyTypeIdByIndex(0), -1);
  // Index 250 is answered even without rows, so its id is fixed and not read from the table,
  // unlike index 0.
  EXPECT_EQ(table.LegacyTypeIdByIndex(250), 537);
  EXPECT_EQ(table.FindBySigla("SMA"), -1);
  std::string message;
  EXPECT_EQ(table.SelfTest(&message), 1);
}

TEST_F(GaraTypes, SelfTestFindsARepeatedSiglaInTheWholeCatalogue) {
  std::vector<GaraTypeRecord> rows = CopyOfCatalogue();
  // Position 200 in id order is far from id 5, so the repeat must be found across the table. The
  // message shows the sigla as the later row spells it.
  rows[200].sigla = "dxg";  // the sigla of id 5 in another case
  TestGaraTypeTable copy(rows.data());
  std::string message;
  EXPECT_EQ(copy.SelfTest(&message), 0);
  EXPECT_EQ(message, "ripetuta sigla: dxg");

  rows[200].sigla = "SMT16";
  TestGaraTypeTable copy2(rows.data());
  EXPECT_EQ(copy2.SelfTest(&message), 0);
  EXPECT_EQ(message, "ripetuta sigla: SMT16");
  EXPECT_EQ(copy2.SelfTest(nullptr), 0);
}

TEST(GaraTypeTable, SelfTestFindsSiglasEqualIgnoringCaseThatSortApart) {
  // Byte order puts "SMB" between "SMA" and "sma".
  const GaraTypeRecord rows[] = {Row(1, "Singolo Maschile A", "SMA", 1, 1),
                                 Row(2, "Singolo Maschile B", "SMB", 1, 1),
                                 Row(3, "Singolo Maschile C", "sma", 1, 1), kEnd};
  TestGaraTypeTable table(rows);
  std::string message;
  EXPECT_EQ(table.SelfTest(&message), 0);
  EXPECT_EQ(message, "ripetuta sigla: sma");
  // With a repeated sigla the lookup still answers, with the first row.
  EXPECT_EQ(table.FindBySigla("SMA"), 1);
}

TEST(GaraTypeTable, SelfTestMessages) {
  struct Case {
    GaraTypeRecord row;
    const char* message;
  };
  const Case cases[] = {
      {Row(10, "Singolo Maschile X", "SMX", 1, 4),
       "codice Ulmex non valido (-3) per gara: Singolo Maschile X [SMX]"},
      {Row(10, "Singolo Maschile X", "SMX", 4, 1),
       "codice Ulmex non valido (-2) per gara: Singolo Maschile X [SMX]"},
      {Row(10, "Singolo Maschile X", "SMX", 2, 1), "tipologia singolo errata: Singolo Maschile X"},
      {Row(10, "Doppio Maschile X", "DMX", 3, 1), "tipologia doppio errata: Doppio Maschile X"},
      {Row(10, "Squadre Maschili X", "TMX", 1, 1), "tipologia team errata: Squadre Maschili X"},
      {Row(10, "singolo Maschile X", "SMX", 1, 1), "tipologia sconosciutasingolo Maschile X"},
      {Row(10, "Torneo Maschile X", "SMX", 1, 1), "tipologia sconosciutaTorneo Maschile X"},
      {Row(10, "Singolo Open X", "SOX", 1, 1), "tipologia sesso sconosciuta: singolo open x SEX=1"},
      {Row(10, "Singolo Femminile X", "SFX", 1, 1),
       "tipologia sesso errata: singolo femminile x SEX=1"},
      {Row(10, "Doppio Misto X", "DXX", 2, 2), "tipologia sesso errata: doppio misto x SEX=2"},
      {Row(10, "Singolo M/F X", "SXX", 1, 1), "tipologia sesso errata: singolo m/f x SEX=1"},
      // "maschil" is looked for first and decides.
      {Row(10, "Doppio Maschile e Femminile", "DXY", 2, 3),
       "tipologia sesso errata: doppio maschile e femminile SEX=3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The first row is sound, so the message must come from the second. The cases also show the
    // order of the checks: kind 4 is reported as a bad results code before the name is compared
    // with the kind. The start of the name is matched with its case, while the sex is looked for
    // in the lower-case name.
    const GaraTypeRecord rows[] = {Row(1, "Singolo Maschile A", "SMA", 1, 1), c.row, kEnd};
    TestGaraTypeTable table(rows);
    std::string message;
    EXPECT_EQ(table.SelfTest(&message), 0);
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
}  // namespace qorn
