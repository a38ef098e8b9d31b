// The rules of the small entry dialogs, without windows.
#include "database/ui/entry_dialog_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/qorn_doc_test_util.h"
#include "foundation/dates.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "ui/icon_pictures.h"

namespace qorn {
namespace {

// Scaling by 100 in binary falls just short for 8.20, 0.29 and 4.35 (8.20 * 100 is
// 819.9999999999999), so cutting off the fraction would lose a cent; these cases hold the
// conversion to rounding. The upper bound applies after rounding: 999.994 becomes 99999, while
// 999.995 would reach 100000 and is refused. The sign counts before rounding, since -0.004 would
// otherwise pass as 0.
TEST(EntryFeeTest, RoundsToTheCentWithinOneBound) {
  struct Case {
    double amount;
    bool accepted;
    int32_t cents;
  };
  const Case cases[] = {
      {8.20, true, 820},
      {0.29, true, 29},
      {4.35, true, 435},
      {0.0, true, 0},
      {999.99, true, 99999},
      {999.994, true, 99999},
      {999.995, false, 0},
      {1000.0, false, 0},
      {10000.0, false, 0},
      {-0.01, false, 0},
      {-0.004, false, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},
      {std::numeric_limits<double>::infinity(), false, 0},
  };
  for (const Case& c : cases) {
    // A refused amount must leave the output as it was. The start value is -7 because 0 is a valid
    // fee and would hide a stray write.
    int32_t cents = -7;
    EXPECT_EQ(EntryFeeToCents(c.amount, &cents), c.accepted) << c.amount;
    EXPECT_EQ(cents, c.accepted ? c.cents : -7) << c.amount;
  }
  // The entry record takes every fee the dialogs let through, and refuses the first one above.
  CIscrizione entry;
  EXPECT_TRUE(entry.SetFee(999.99));
  EXPECT_EQ(entry.fee, 99999);
  EXPECT_FALSE(entry.SetFee(1000.0));
}

TEST(EntryFeeTest, TypedTextsAndTheirMessage) {
  int32_t cents = 0;
  EXPECT_TRUE(ParseEntryFee(" 8.20 ", &cents));
  EXPECT_EQ(cents, 820);
  // The decimal sign is the point, so "8,20" is refused rather than read as 8. An empty text is
  // refused too, not taken as a fee of 0.
  for (const char* bad : {"", "abc", "8,20", "1000", "-1", "1e3"}) {
    EXPECT_FALSE(ParseEntryFee(bad, &cents)) << bad;
  }
  EXPECT_EQ(EntryFeeRangeMessage(), "Inserire un valore compreso fra 0 e 999.99");
  EXPECT_EQ(FormatEntryFee(820), "8.20");
  EXPECT_EQ(FormatEntryFee(5), "0.05");
  EXPECT_EQ(FormatEntryFee(99999), "999.99");
}

// Row numbers start at 1 and follow the list's order. A severity outside the three known ones,
// here 9, gets the same icon as a broken rule, yet only kWarningBlocking stops the entry.
TEST(WarningRowsTest, IconsBySeverityAndBlockingDisablesEntering) {
  CEntryWarningList list = {{"nota", nullptr, kWarningNote},
                            {"regola", nullptr, kWarningRule},
                            {"blocco", nullptr, kWarningBlocking},
                            {"strano", nullptr, 9}};
  const std::vector<CWarnRow> rows = BuildWarningRows(list);
  const std::vector<CWarnRow> expected = {{"1", "nota", kIconConflictWarning},
                                          {"2", "regola", kIconConflictError},
                                          {"3", "blocco", kIconConflictInfo},
                                          {"4", "strano", kIconConflictError}};
  EXPECT_EQ(rows, expected);
  EXPECT_FALSE(AllowsEntering(list));
  // Index 2 is the blocking warning. The rule warning and the unknown severity 9 stay in the list,
  // and entering is allowed again.
  list.erase(list.begin() + 2);
  EXPECT_TRUE(AllowsEntering(list));
  EXPECT_TRUE(BuildWarningRows({}).empty());
}

class EntryDialogRulesTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc_);
  }
  void TearDown() override {
    // The document goes before the base fixture is taken down, the reverse of the order in SetUp.
    doc_.reset();
    test::QornDocTest::TearDown();
  }
  CGara* Gara(int index) { return doc_->Meeting().Gare().GetAt(index); }

  // Declared before doc_, which is built with its address, so it is destroyed after the document.
  test::FakeShell shell_;
  std::unique_ptr<CQornDoc> doc_;
};

TEST_F(EntryDialogRulesTest, WarnHeaderOfAPlayerAndOfAPair) {
  CGara* singles = Gara(0);
  ASSERT_EQ(singles->SetDate("15/03/2026"), 1);
  CMember* player = singles->Entries().GetMember(0);
  // DateToDay takes month, day, year: this is 1 July 2000. On 15 March 2026 the 26th birthday is
  // still to come, so the header must say 25; a plain difference of years would give 26.
  player->SetBirthDate(DateToDay(7, 1, 2000));
  const CWarnHeader header = BuildWarnHeader(player, singles);
  EXPECT_EQ(header.name, player->GetFullDisplayName());
  EXPECT_EQ(header.category, player->GetCategoryName(false));
  // Both the sector and the age are taken on the day of the competition, not on today's date, so
  // the expected text does not change with the day the test runs.
  EXPECT_EQ(
      header.sector,
      std::string(SectorName(player->GetSector(singles->GetDayNumber()), false)) + " (età 25)");
  EXPECT_EQ(header.type, singles->GetType()->name);
  EXPECT_EQ(header.sigla, "SMN");
  EXPECT_EQ(header.date, "15/03/2026");

  // A pair shows only the competition; without a competition nothing at all.
  CGara* doubles = Gara(1);
  const CWarnHeader pair = BuildWarnHeader(doubles->Entries().GetMember(0), doubles);
  EXPECT_TRUE(pair.name.empty() && pair.category.empty() && pair.sector.empty());
  EXPECT_EQ(pair.sigla, "DMN");
  EXPECT_EQ(BuildWarnHeader(player, nullptr), CWarnHeader{});
  EXPECT_EQ(BuildWarnHeader(nullptr, singles), CWarnHeader{});
}

// Codes 1, 2 and 0x7FFF map to the items 0, 1 and 2 of the reason list. Other non-zero codes,
// negative ones included, still mean disqualified but select no item (-1), so the code has to be
// kept apart from the index to survive Store.
TEST_F(EntryDialogRulesTest, SanctionCodesGoBackAsTheyCame) {
  CMember* player = Gara(0)->Entries().GetMember(0);
  struct Case {
    int32_t code;
    int reasonIndex;
  };
  for (const Case c : {Case{1, 0}, Case{2, 1}, Case{0x7FFF, 2}, Case{5, -1}, Case{-3, -1}}) {
    CSanctionState state;
    state.Load(player, c.code, "nota");
    EXPECT_EQ(state.GetState(), 1);
    EXPECT_EQ(state.GetReasonIndex(), c.reasonIndex) << c.code;
    EXPECT_EQ(state.GetCaption(), player->GetFullDisplayName());
    int32_t code = 0;
    std::string notes;
    state.Store(&code, &notes);
    // An unknown stored code stays a disqualification: confirming unchanged keeps it.
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(notes, "nota");
  }
  // Picking a reason gives its code: "Problemi disciplinari" 2, "Altro" 0x7FFF.
  CSanctionState state;
  // Starting from the unknown code 5 shows that a picked reason replaces a kept code.
  state.Load(player, 5, "x");
  state.SelectReason(1);
  int32_t code = 0;
  std::string notes;
  state.Store(&code, &notes);
  EXPECT_EQ(code, 2);
  state.SelectReason(2);
  state.Store(&code, &notes);
  EXPECT_EQ(code, 0x7FFF);
  state.SelectReason(7);  // no such item: unchanged
  state.Store(&code, &notes);
  EXPECT_EQ(code, 0x7FFF);
}

TEST_F(EntryDialogRulesTest, InOrderEmptiesTheNotesAtOnce) {
  CSanctionState state;
  // Before the first Load the state is neither in order (0) nor disqualified (1).
  EXPECT_EQ(state.GetState(), -1);
  state.Load(nullptr, 2, "rissa");
  EXPECT_TRUE(state.ReasonEnabled());
  state.SetState(0);
  EXPECT_FALSE(state.ReasonEnabled());
  EXPECT_EQ(state.GetNotes(), "");
  state.SetNotes("ignorata");
  EXPECT_EQ(state.GetNotes(), "");
  // Neither start value is an expected result, so the checks below pass only if Store writes both
  // outputs.
  int32_t code = 9;
  std::string notes = "x";
  state.Store(&code, &notes);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(notes, "");
  // Back to disqualified from "in order": the first reason, unless one is picked.
  state.Load(nullptr, 0, "ignored");
  EXPECT_EQ(state.GetState(), 0);
  EXPECT_EQ(state.GetNotes(), "");
  state.SetState(1);
  state.SetNotes("assente");
  state.Store(&code, &notes);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(notes, "assente");
}

TEST(SectorTableTest, RowsCoverTheCenturyInOrder) {
  const int day = DateToDay(9, 1, 2026);
  EXPECT_EQ(SectorTableCaption(day), "Data di riferimento: 01/09/2026");
  const std::vector<CSectorRow> rows = BuildSectorRows(day);
  ASSERT_GE(rows.size(), 3u);
  std::vector<SectorDayRange> ranges;
  SectorYearRanges(ranges, day, kSectorTableSpan);
  // The loop needs no range of its own: equal counts tie the rows to the ranges for the same day
  // and span.
  ASSERT_EQ(rows.size(), ranges.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].number, std::to_string(i + 1));
    // An assertion that stops the test, because the next line reads the first character. The cast
    // there matters too: std::isupper is undefined for negative char values.
    ASSERT_FALSE(rows[i].name.empty());
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(rows[i].name[0]))) << rows[i].name;
    // Dates are compared as day numbers because the day comes first in the text: "01/09/2026"
    // sorts before "15/03/2026" though it is the later day.
    EXPECT_LE(ParseDate(rows[i].from.c_str()), ParseDate(rows[i].to.c_str()));
    EXPECT_GE(ParseDate(rows[i].from.c_str()), day - kSectorTableSpan);
    EXPECT_LE(ParseDate(rows[i].to.c_str()), day);
  }
}

TEST_F(EntryDialogRulesTest, PlaceholderChoice) {
  CPlaceholderChoice choice;
  EXPECT_EQ(choice.InitialSelection(), -1);
  choice.Confirm(choice.InitialSelection());
  EXPECT_EQ(choice.GetChosen(), -1);

  CGara* singles = Gara(0);
  // The first of each pair is the member's index among the entries. GetChosen answers with the
  // position in this list instead: Confirm(1) gives 1, which stands for entry 4.
  std::vector<std::pair<int, CMember*>> list = {{2, singles->Entries().GetMember(2)},
                                                {4, singles->Entries().GetMember(4)}};
  choice.SetPlaceholders(list);
  EXPECT_EQ(choice.Items(), (std::vector<std::string>{list[0].second->GetFullDisplayName(),
                                                      list[1].second->GetFullDisplayName()}));
  EXPECT_EQ(choice.InitialSelection(), 0);
  choice.Confirm(1);
  EXPECT_EQ(choice.GetChosen(), 1);
  // With two items, 2 is past the end; the earlier choice of 1 is dropped, not kept.
  choice.Confirm(2);
  EXPECT_EQ(choice.GetChosen(), -1);
}

}  // namespace
}  // namespace qorn
