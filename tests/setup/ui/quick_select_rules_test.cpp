// The quick selection of a competition type without a screen: orders, filters, the deprecated
// types, the sort caption and OK; and the team-match format page's rules.
#include "setup/ui/quick_select_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/categories.h"
#include "model/gara_types.h"
#include "model/team_formats.h"
#include "platform/profile.h"
#include "setup/ui/option_page_rules.h"
#include "setup_test_util.h"

namespace qorn {
namespace {

using Q = CGaraSelRapidaRules;

class QuickSelectTest : public test::SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    SetQuickSelectSortState(0);
  }
  void TearDown() override {
    SetQuickSelectSortState(0);
    SetupTest::TearDown();
  }
  static std::vector<int> Ids(const Q& rules) {
    std::vector<int> ids;
    for (const Q::Row& row : rules.Rows()) ids.push_back(row.id);
    return ids;
  }
};

TEST_F(QuickSelectTest, CategoryOrderDownIsTheExactReverseOfUp) {
  Q rules;
  rules.Load(*CGaraTypeTable::Instance());
  rules.Open();
  EXPECT_EQ(rules.SortCaption(), "Ordin.: Default up");
  EXPECT_FALSE(rules.ShowDeprecated());
  const std::vector<int> plain = Ids(rules);
  EXPECT_TRUE(std::none_of(plain.begin(), plain.end(), IsDeprecatedGaraType));
  EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end()));

  rules.SetShowDeprecated(true, -1);
  for (int i = 0; i < 4; ++i) rules.Next();
  EXPECT_EQ(rules.SortCaption(), "Ordin.: Categoria up");
  const std::vector<int> up = Ids(rules);
  ASSERT_EQ(static_cast<int>(up.size()), CGaraTypeTable::Instance()->GetCount());
  // Deprecated first, then by category and id.
  EXPECT_TRUE(IsDeprecatedGaraType(up.front()));
  EXPECT_FALSE(IsDeprecatedGaraType(up.back()));
  for (size_t i = 1; i < up.size(); ++i) {
    const GaraTypeRecord* a = FindGaraType(up[i - 1]);
    const GaraTypeRecord* b = FindGaraType(up[i]);
    if (IsDeprecatedGaraType(a->id) != IsDeprecatedGaraType(b->id)) continue;
    EXPECT_TRUE(a->level < b->level || (a->level == b->level && a->id < b->id))
        << a->id << " " << b->id;
  }
  rules.Next();
  rules.Next();
  rules.Next();
  rules.Next();
  rules.Next();
  EXPECT_EQ(rules.SortCaption(), "Ordin.: Categoria down");
  std::vector<int> down = Ids(rules);
  std::reverse(down.begin(), down.end());
  EXPECT_EQ(down, up);
  // The numbers of the first column follow the list.
  EXPECT_EQ(rules.Rows()[0].cells[CGaraSelRapidaRules::kNumberColumn], "1");
  EXPECT_EQ(rules.Rows()[0].cells.size(), Q::ColumnTitles().size());
}

TEST_F(QuickSelectTest, PrevAtTheStartGoesToCategoryDownAndOkKeepsTheState) {
  Q rules;
  rules.Load(*CGaraTypeTable::Instance());
  rules.Open();
  rules.Prev();
  EXPECT_EQ(rules.SortCaption(), "Ordin.: Categoria down");
  prompter_.ExpectMessage("Nessun elemento selezionato", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(rules.Confirm(-1));
  EXPECT_EQ(GetProfileInt("Extra_Settings", "QuickGaraSelectOrderLogic", -1), -1);
  ASSERT_TRUE(rules.Confirm(0));
  EXPECT_EQ(rules.GetSelectedId(), rules.Rows()[0].id);
  EXPECT_EQ(GetProfileInt("Extra_Settings", "QuickGaraSelectOrderLogic", -1), 9);

  // The next opening starts where the last one was confirmed; a value out of range is ignored.
  SetQuickSelectSortState(0);
  Q again;
  again.Load(*CGaraTypeTable::Instance());
  again.Open();
  EXPECT_EQ(again.SortCaption(), "Ordin.: Categoria down");
  WriteProfileInt("Extra_Settings", "QuickGaraSelectOrderLogic", 12);
  Q ignored;
  ignored.Load(*CGaraTypeTable::Instance());
  ignored.Open();
  EXPECT_EQ(ignored.SortCaption(), "Ordin.: Categoria down");
}

TEST_F(QuickSelectTest, FiltersAndTheSelectedType) {
  const int smn = test::TypeIdOf("SMN");
  Q rules;
  rules.Load(*CGaraTypeTable::Instance());
  rules.SetSelectedId(smn);
  rules.Open();
  ASSERT_GE(rules.SelectedRow(), 0);
  const Q::Row& row = rules.Rows()[static_cast<size_t>(rules.SelectedRow())];
  EXPECT_EQ(row.cells[CGaraSelRapidaRules::kNameColumn], "Singolo Maschile 5^");
  EXPECT_EQ(row.cells[CGaraSelRapidaRules::kSiglaColumn], "SMN");
  EXPECT_EQ(row.cells[CGaraSelRapidaRules::kKindColumn], "1");
  EXPECT_EQ(row.cells[CGaraSelRapidaRules::kSexColumn], "M");
  EXPECT_EQ(row.cells[CGaraSelRapidaRules::kWeightColumn], "1.0");
  EXPECT_EQ(row.cells[CGaraSelRapidaRules::kIdColumn], StringFormat("%d", smn));

  // Singles of women: the preselected type is no longer visible.
  rules.SetKindRow(1);
  rules.SetSexRow(2);
  rules.Refresh();
  EXPECT_EQ(rules.SelectedRow(), -1);
  for (const Q::Row& r : rules.Rows()) {
    const GaraTypeRecord* t = FindGaraType(r.id);
    EXPECT_EQ(t->kind, 1);
    EXPECT_EQ(t->sex, 2);
  }
  // Men again: it is selected again.
  rules.SetSexRow(1);
  rules.Refresh();
  EXPECT_GE(rules.SelectedRow(), 0);
  // The category filter keeps only the 5th category.
  std::vector<std::string> categories = Q::CategoryRows();
  auto fifth = std::find(categories.begin(), categories.end(), CategoryName(5, false));
  ASSERT_NE(fifth, categories.end());
  rules.SetCategoryRow(static_cast<int>(fifth - categories.begin()));
  rules.Refresh();
  ASSERT_FALSE(rules.Rows().empty());
  for (const Q::Row& r : rules.Rows()) EXPECT_EQ(FindGaraType(r.id)->level, 5);

  // A deprecated preselected type opens with the deprecated types shown.
  Q deprecated;
  deprecated.Load(*CGaraTypeTable::Instance());
  deprecated.SetSelectedId(test::TypeIdOf("SMJ"));
  deprecated.Open();
  EXPECT_TRUE(deprecated.ShowDeprecated());
  EXPECT_GE(deprecated.SelectedRow(), 0);
  // Clearing the box with that row selected forgets it (it is no longer listed).
  deprecated.SetShowDeprecated(false, deprecated.SelectedRow());
  EXPECT_EQ(deprecated.SelectedRow(), -1);
}

TEST_F(QuickSelectTest, TeamFormatPageShowsVariantsAndDescriptions) {
  ASSERT_GT(CGaraSquadraSubType::GetFormatCount(), 0);
  for (int f = 0; f < CGaraSquadraSubType::GetFormatCount(); ++f) {
    SCOPED_TRACE(f);
    const CGaraSquadraSubType::CFormat* format = CGaraSquadraSubType::GetFormat(f);
    CGaraTeamFormatRules rules(CGaraSquadraCode(f, 0).Pack());
    rules.Open();
    EXPECT_EQ(rules.FormatIndex(), f);
    EXPECT_EQ(rules.VariantRows().size(), format->variants.size());
    // A single variant: the combo is disabled, with that variant and its description.
    EXPECT_EQ(rules.VariantEnabled(), format->variants.size() > 1);
    EXPECT_EQ(rules.VariantRow(), 0);
    EXPECT_EQ(rules.Description(), format->variants[0].description);
    const int last = static_cast<int>(format->variants.size()) - 1;
    rules.SelectVariant(last);
    EXPECT_EQ(rules.Description(), format->variants[static_cast<size_t>(last)].description);
    // A row that is no variant falls back on the first.
    rules.SelectVariant(99);
    EXPECT_EQ(rules.VariantRow(), 0);
    rules.SelectVariant(last);
    ASSERT_TRUE(rules.Apply());
    EXPECT_EQ(rules.PackedCode(), CGaraSquadraCode(f, last).Pack());
  }
}

TEST_F(QuickSelectTest, OptionRangesAreEnforced) {
  unsigned value = 0;
  EXPECT_TRUE(ExchangeUnsigned("10", 2, 10, &value));
  EXPECT_EQ(value, 10u);
  prompter_.ExpectMessage("Inserire un valore compreso fra 2 e 10", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(ExchangeUnsigned("11", 2, 10, &value));
  prompter_.ExpectMessage("Inserire un valore compreso fra 1 e 240", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(ExchangeUnsigned("-3", 1, 240, &value));
  EXPECT_EQ(value, 10u);
}

}  // namespace
}  // namespace qorn
