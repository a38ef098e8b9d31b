// The selection panel's rules (checks from and to the text of runs, the bulk buttons) and the
// distribution page's rules (the rows, "Modifica n. tavoli" with its refusals, "Default").
#include "logistics/ui/match_select_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logistics_test_util.h"

namespace qorn {
namespace {

class Numbered : public CCheckPanelRules::CVParam {
 public:
  explicit Numbered(int n) : m_n(n) {}
  int GetNumber() const override { return m_n; }

 private:
  int m_n;
};

class Panel : public CCheckPanelRules {
 public:
  explicit Panel(const std::vector<int>& numbers) {
    for (int n : numbers) AddItem(std::make_unique<Numbered>(n));
  }
  std::vector<CSelectColumn> Columns() const override { return {}; }
  std::vector<std::string> RowTexts(int) const override { return {}; }
  std::vector<bool> Checks() const {
    std::vector<bool> out;
    for (int i = 0; i < GetCount(); ++i) out.push_back(IsChecked(i));
    return out;
  }
};

TEST(MatchSelectPanel, ChecksFromText) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
    int result;
    int missing;
    std::vector<bool> checks;
  };
  const Case cases[] = {
      {"1-3, 7", {1, 2, 3, 7, 8}, 1, -1, {true, true, true, true, false}},
      // No entry numbered 2: told with its number, entry 1 stays checked.
      {"1-3, 7", {1, 3, 7}, 0, 2, {true, false, false}},
      // A number above every entry is not read.
      {"3, 900", {1, 3}, 1, -1, {false, true}},
      // Reading ends at the first item it cannot read.
      {"1, x, 3", {1, 3}, 1, -1, {true, false}},
      // Two entries with one number: the later is meant.
      {"5", {5, 5}, 1, -1, {false, true}},
      {"", {1}, 1, -1, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Panel panel(c.numbers);
    int missing = -1;
    EXPECT_EQ(panel.CheckFromText(c.text, &missing), c.result);
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(panel.Checks(), c.checks);
  }
}

TEST(MatchSelectPanel, CheckedTextAndBulkButtons) {
  Panel panel({1, 2, 3, 7, 9, 10});
  EXPECT_EQ(panel.GetCheckedText(), "");
  // "Inverti selez." with rows 2 and 3 of five selected selects rows 1, 4 and 5.
  EXPECT_EQ(CCheckPanelRules::InvertSelection({false, true, true, false, false}),
            (std::vector<bool>{true, false, false, true, true}));
  EXPECT_EQ(CCheckPanelRules::SelectAll({false, true}), (std::vector<bool>{true, true}));
  panel.ApplyToSelection({true, true, true, true, false, true},
                         CCheckPanelRules::CheckAction::Check);
  EXPECT_EQ(panel.GetCheckedText(), "1-3, 7, 10");
  // "Comm. spunta" on a checked and an unchecked row swaps their checks.
  panel.ApplyToSelection({false, false, false, true, true, false},
                         CCheckPanelRules::CheckAction::Toggle);
  EXPECT_EQ(panel.GetCheckedText(), "1-3, 9-10");
  panel.ApplyToSelection({true, false, true}, CCheckPanelRules::CheckAction::Uncheck);
  EXPECT_EQ(panel.GetCheckedText(), "2, 9-10");
  panel.SetChecked(0, true);
  EXPECT_EQ(panel.Checks(), (std::vector<bool>{true, true, false, false, true, true}));
}

class MatchSelectDistribution : public test::LogisticsDocTest {};

TEST_F(MatchSelectDistribution, RowsModifyAndDefault) {
  CCaseTab table = DefaultCaseTab();
  EXPECT_EQ(table[6], 3);
  EXPECT_EQ(table[7], 3);
  EXPECT_EQ(table[12], 6);
  table[6] = 1;
  CTavAdvGironiDistribRules page(table);
  ASSERT_EQ(page.GetRowCount(), 10);
  EXPECT_EQ(page.RowTexts(0), (std::vector<std::string>{"3", "3", "1-1", "1"}));
  EXPECT_EQ(page.RowTexts(3), (std::vector<std::string>{"6", "15", "1-3", "1"}));
  EXPECT_EQ(page.RowTexts(9), (std::vector<std::string>{"12", "66", "1-6", "6"}));

  // The row of 7 players accepts 1 to 3.
  const char* title = "Numero di tavoli su cui distribuire i 21 incontri";
  prompter_.ExpectTextPrompt(title, "4").WithLabel("Inserire un valore compreso fra 1 e 3");
  prompter_.ExpectMessage("Input fuori dai limiti consentiti", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(page.Modify(4));
  // A number too long for an int is out of range, not read past its end.
  prompter_.ExpectTextPrompt(title, "99999999999999999999");
  prompter_.ExpectMessage("Input fuori dai limiti consentiti", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(page.Modify(4));
  prompter_.ExpectTextPrompt(title, "a");
  prompter_.ExpectMessage("Input non valido", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(page.Modify(4));
  prompter_.ExpectTextPrompt(title, std::nullopt);
  EXPECT_FALSE(page.Modify(4));
  EXPECT_EQ(page.GetTable()[7], 3);
  prompter_.ExpectTextPrompt(title, "1").WithInitialText("3");
  EXPECT_TRUE(page.Modify(4));
  EXPECT_EQ(page.GetTable()[7], 1);

  prompter_.ExpectMessage("Nessuna voce selezionata", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(page.Modify(-1));
  prompter_.ExpectMessage("Errore interno", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(page.Modify(10));

  // "Default" gives 3 back to the rows of 6 and 7 players.
  page.Restore();
  EXPECT_EQ(page.GetTable()[6], 3);
  EXPECT_EQ(page.GetTable()[7], 3);
  EXPECT_EQ(page.GetTable()[12], 6);
}

}  // namespace
}  // namespace qorn
