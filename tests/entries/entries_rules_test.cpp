// The rules of the entries pane: titles, cells, colours, sorts, status line, phase tabs,
// enablers, layout and the fee bound.
#include "entries/ui/entries_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "entries/entries_test_util.h"
#include "model/iscritti.h"
#include "model/kind_codes.h"
#include "model/member_info.h"

namespace qorn {
namespace {

// Adds nothing to EntriesTest but a suite name; the functions under test take the competition as
// an argument, so most checks need no command or dialog.
class EntriesRulesTest : public test::EntriesTest {};

TEST_F(EntriesRulesTest, TitlesFollowTheCompetitionKind) {
  struct Case {
    int column;
    const char* singles;
    const char* doubles;
    const char* teams;
  };
  // Pairs and teams share their headings except for the name column. The bib heading changes as
  // soon as an entry has several players, and sector and category then show a maximum.
  const Case cases[] = {{kEntryNameColumn, "Giocatori", "Squadra (doppio)", "Squadra (libera)"},
                        {kEntryBibColumn, "NS", "n.g.", "n.g."},
                        {kEntryRegionColumn, "Nazione", "Nazione", "Nazione"},
                        {kEntrySectorColumn, "Settore", "Settore max.", "Settore max."},
                        {kEntryCategoryColumn, "Categoria", "Categoria max.", "Categoria max."},
                        {kEntryRankingColumn, "Class.glob.", "Class.glob.", "Class.glob."}};
  for (const Case& c : cases) {
    // The region heading is the label passed in, returned unchanged for the three kinds.
    EXPECT_EQ(EntryColumnTitle(c.column, kKindSingles, "Nazione"), c.singles);
    EXPECT_EQ(EntryColumnTitle(c.column, kKindDoubles, "Nazione"), c.doubles);
    EXPECT_EQ(EntryColumnTitle(c.column, kKindTeams, "Nazione"), c.teams);
  }
}

// The widths come from what the competition shown needs, whatever was shown before: the number
// and points as wide as their texts, then the name, the club and last the bibs within the list's
// window.
TEST(EntryColumnWidthsTest, EachCompetitionGetsItsOwnWidths) {
  // Serves as the fallback when nothing was measured, and as the least width of the columns after
  // the club: a needed 70 becomes 75, while 90 stays 90.
  const std::vector<int> first = {50, 160, 50, 30, 75, 75, 75, 75, 75, 75};
  struct Case {
    const char* what;
    std::vector<int> needed;  // ID, name, points, bibs, club, region, sector, category, fee, rank
    int bibLeast;
    int listWidth;
    std::vector<int> widths;
  };
  // With a window of 317, the long team name gets 317 - 42 - 49 - 50 = 176. The pair with a club
  // of 50 leaves 317 - 42 - 120 - 49 - 50 = 56 for the bibs. With a club of 200 the bibs keep
  // their 70, and 36 remain in view for the club. At 200 the name would get 59 and is held at 90,
  // even though the columns then run past the window.
  const Case cases[] = {
      {"singles: names and bibs whole, the club after them",
       {42, 120, 49, 36, 60, 90, 70, 70, 50, 80},
       36,
       317,
       {42, 120, 49, 36, 60, 90, 75, 75, 75, 80}},
      {"teams: the bib lists give way to their first numbers, the name whole",
       {42, 150, 49, 126, 400, 90, 70, 100, 50, 80},
       50,
       317,
       {42, 150, 49, 50, 400, 90, 75, 100, 75, 80}},
      {"teams: a name too long for the pane takes what the bibs' first numbers leave",
       {42, 200, 49, 126, 400, 0, 0, 0, 0, 0},
       50,
       317,
       {42, 176, 49, 50, 400, 75, 75, 75, 75, 75}},
      {"pairs: the club shows whole where the bibs give way",
       {42, 120, 49, 70, 50, 0, 0, 0, 0, 0},
       50,
       317,
       {42, 120, 49, 56, 50, 75, 75, 75, 75, 75}},
      {"pairs: a club that cannot show whole leaves the bibs whole beside its peek",
       {42, 120, 49, 70, 200, 0, 0, 0, 0, 0},
       50,
       317,
       {42, 120, 49, 70, 200, 75, 75, 75, 75, 75}},
      {"a wide pane: everything whole",
       {42, 150, 49, 126, 400, 0, 0, 0, 0, 0},
       50,
       900,
       {42, 150, 49, 126, 400, 75, 75, 75, 75, 75}},
      {"a narrow pane: the name never below its minimum",
       {42, 150, 49, 126, 400, 0, 0, 0, 0, 0},
       50,
       200,
       {42, 90, 49, 50, 400, 75, 75, 75, 75, 75}},
      {"nothing measured: the first widths", {}, 0, 317, {50, 160, 50, 30, 75, 75, 75, 75, 75, 75}},
  };
  for (const Case& c : cases) {
    // 90 is the minimum for the name. The bib minimum comes from the case, because it depends on
    // the text of the first number.
    EXPECT_EQ(EntryColumnWidths(c.needed, first, c.listWidth, c.bibLeast, 90, 28), c.widths)
        << c.what;
  }
  // Cuts after the first number and marks the rest with dots; a single number or an empty text has
  // nothing to cut.
  EXPECT_EQ(EntryBibLeastText("146-147-148-149"), "146...");
  EXPECT_EQ(EntryBibLeastText("146"), "146");
  EXPECT_EQ(EntryBibLeastText(""), "");
}

TEST_F(EntriesRulesTest, CellsShowNumberFeeAndIconOfEachRow) {
  CGara* singles = Select(0);
  // The rows are built before the fee changes, yet the cell must show the new one: it is read from
  // the competition's entry and not kept in the row.
  std::vector<CEntryRow> rows = MakeEntryRows(*singles);
  ASSERT_EQ(rows.size(), 6u);
  CIscrizione e;
  ASSERT_TRUE(singles->Entries().GetEntry(0, &e));
  e.fee = 820;
  ASSERT_TRUE(singles->Entries().SetEntry(0, e));
  // Numbers shown to the user count from 1.
  EXPECT_EQ(EntryCellText(singles, rows[0], kEntryIdColumn), "1");
  EXPECT_EQ(EntryCellText(singles, rows[0], kEntryNameColumn),
            rows[0].member->GetDisplayName(true));
  // Fees are held in cents and shown with two decimals, 820 as 8.20.
  EXPECT_EQ(EntryCellText(singles, rows[0], kEntryFeeColumn), "8.20");
  // Without a competition these cells are empty instead of failing.
  EXPECT_EQ(EntryCellText(nullptr, rows[0], kEntryFeeColumn), "");
  EXPECT_EQ(EntryCellText(nullptr, rows[0], kEntrySectorColumn), "");

  rows[0].member->SetSexCode(1);
  rows[1].member->SetSexCode(2);
  EXPECT_EQ(EntryIconId(*rows[0].member, 1), kIconMale);
  EXPECT_EQ(EntryIconId(*rows[1].member, 1), kIconFemale);
  // Taken by index without selecting it, since the icon depends on the member and the arguments
  // passed.
  CGara* doubles = Gare().GetAt(1);
  CMember* pair = doubles->Entries().GetMember(0);
  EXPECT_EQ(EntryIconId(*pair, 2), kIconPair);
  CGara* teams = Gare().GetAt(2);
  EXPECT_EQ(EntryIconId(*teams->Entries().GetMember(0), 0), kIconTeam);
}

TEST_F(EntriesRulesTest, ColoursOfFreeEntriesSanctionsAndShortTeams) {
  CGara* singles = Select(0);
  CMember* m = singles->Entries().GetMember(0);
  CEntryWarningList warnings;
  const int severity = singles->CheckEntryRules(m, warnings);
  // The colour check below covers severities 0 and 1, black and green, so a higher one stops the
  // test here.
  ASSERT_LT(severity, 2) << "the fixture's players may be entered";
  EXPECT_EQ(EntryRowColours(*singles, *m, 0).text,
            severity == 0 ? EntryRgb(0, 0, 0) : EntryRgb(0, 160, 0));
  CIscrizione e;
  ASSERT_TRUE(singles->Entries().GetEntryOf(m, &e));
  e.fee = 0;
  ASSERT_TRUE(singles->Entries().SetEntryOf(m, e));
  // A free entry is blue whatever its severity.
  EXPECT_EQ(EntryRowColours(*singles, *m, 0).text, EntryRgb(0, 0, 255));
  struct Case {
    int32_t code;
    CEntryColours colours;
  };
  // Codes 1, 2 and 0x7FFF have colours of their own; another nonzero code such as 5 gets black and
  // grey.
  const Case cases[] = {{1, {EntryRgb(255, 255, 0), EntryRgb(255, 128, 0)}},
                        {2, {EntryRgb(255, 255, 0), EntryRgb(255, 0, 0)}},
                        {0x7FFF, {EntryRgb(255, 255, 0), EntryRgb(255, 0, 255)}},
                        {5, {EntryRgb(0, 0, 0), EntryRgb(208, 208, 208)}}};
  for (const Case& c : cases) {
    // The fee is still 0 from above, so these cases also show that a sanction takes precedence
    // over the blue of a free entry.
    e.flags = c.code;
    ASSERT_TRUE(singles->Entries().SetEntryOf(m, e));
    EXPECT_EQ(EntryRowColours(*singles, *m, 0), c.colours) << c.code;
  }
  // A team of three where four are needed: light red, unless sanctioned.
  CGara* teams = Gare().GetAt(2);
  CMember* team = teams->Entries().GetMember(0);
  // The last argument is the number of players needed: the team's three fall short of 4. The calls
  // above pass 0, which asks for no minimum.
  EXPECT_EQ(EntryRowColours(*teams, *team, 4).background, EntryRgb(255, 215, 215));
}

TEST_F(EntriesRulesTest, SortsByClickCounter) {
  CGara* singles = Select(0);
  // Kept in entry order as the reference for each sort.
  const std::vector<CEntryRow> original = MakeEntryRows(*singles);
  std::vector<CEntryRow> rows = original;
  SortEntryRows(rows, *singles, kEntryIdColumn,
                2);  // the id column clicked once: reverse entry order
  ASSERT_EQ(rows.size(), original.size());
  EXPECT_EQ(rows.front(), original.back());
  EXPECT_EQ(rows.back(), original.front());
  std::vector<CEntryRow> same = rows;
  // The rows go in already reversed, so a fallback to entry order would be noticed as well.
  SortEntryRows(same, *singles, kEntrySectorColumn, 2);  // "Settore" is never sorted
  EXPECT_EQ(same, rows);
  // The fees, ascending on odd counters.
  for (int i = 0; i < singles->CountEntries(); ++i) {
    CIscrizione e;
    ASSERT_TRUE(singles->Entries().GetEntry(i, &e));
    // Gives 1000, 900 and so on down to 500 for the sixth entry, so ascending fees are exactly the
    // reverse of the entry order.
    e.fee = 1000 - 100 * i;
    ASSERT_TRUE(singles->Entries().SetEntry(i, e));
  }
  // Starts again from entry order, so the result does not depend on the sort before.
  rows = original;
  SortEntryRows(rows, *singles, kEntryFeeColumn, 3);
  EXPECT_EQ(rows.front(), original.back());
  // "Class.glob." is the reverse of CompareBySex's order for every counter.
  for (int counter : {1, 2, 3, 4}) {
    rows = original;
    SortEntryRows(rows, *singles, kEntryRankingColumn, counter);
    for (size_t i = 1; i < rows.size(); ++i) {
      // Compares neighbours with the same counter that the sort received. Zero is allowed, as
      // players may tie.
      EXPECT_GE(CompareBySex(rows[i - 1].member, rows[i].member, counter), 0) << counter;
    }
  }
}

TEST_F(EntriesRulesTest, StatusAndPhaseTabsWithoutADraw) {
  EXPECT_EQ(EntriesStatusText(nullptr), kNoCompetitionStatus);
  // The messages of the tabs while there is no draw; a missing competition and an undrawn one must
  // give the same list.
  const std::vector<std::pair<int, int>> idle = {{1, 4}, {3, 6}, {3, 7}, {3, 5}};
  EXPECT_EQ(PhaseTabMessages(nullptr), idle);
  CGara* singles = Select(0);
  EXPECT_EQ(PhaseTabMessages(singles), idle);
  const std::string status = EntriesStatusText(singles);
  // rfind with position 0 can match at the start alone, so this is a prefix test. The tournament
  // text after it is left open, apart from the closing bracket.
  EXPECT_EQ(status.rfind("Iscrizioni in corso (n. iscritti 6, torneo: ", 0), 0u) << status;
  EXPECT_EQ(status.back(), ')');
  // An empty set of competitions still yields one item, so the list is never blank.
  EXPECT_EQ(CompetitionItems(CGare()), std::vector<std::string>{kNoCompetitionItem});
  EXPECT_EQ(CompetitionItemText(*singles), "S1: Gara S1");
  // Wrapped in a string so that the texts are compared rather than addresses.
  EXPECT_EQ(NewOrCheckCaption(1), std::string("Controlla"));
  EXPECT_EQ(NewOrCheckCaption(2), std::string("Nuovo doppio"));
  EXPECT_EQ(NewOrCheckCaption(3), std::string("Nuova squadra"));
}

TEST_F(EntriesRulesTest, EnablersAndContextMenu) {
  CGara* singles = Select(0);
  EXPECT_FALSE(HasSingleDrawnSelection(singles, 1));  // not drawn
  // Sanctions need a competition and exactly one row, while a fee can be reassigned to several
  // rows at once.
  EXPECT_TRUE(CanEditSanctions(singles, 1));
  EXPECT_FALSE(CanEditSanctions(singles, 2));
  EXPECT_FALSE(CanEditSanctions(nullptr, 1));
  EXPECT_TRUE(CanReassignFee(singles, 2));
  EXPECT_FALSE(CanReassignFee(singles, 0));
  EXPECT_TRUE(EntriesContextMenu(singles, 0).empty());
  // One row allows both commands, with the sanctions first.
  const auto one = EntriesContextMenu(singles, 1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].first, kCmdSanctions);
  EXPECT_EQ(one[1].first, kCmdReassignFee);
  // Three rows are too many for sanctions, so a single item is left.
  EXPECT_EQ(EntriesContextMenu(singles, 3).size(), 1u);
}

TEST(EntriesLayoutTest, PanelTopNeverAboveFourButtonHeights) {
  const CEntriesLayout tall = LayoutEntriesPane(300, 700, 60, 25, true, 4, 170);
  // 700 - 170 = 530 for the panel, and one button height of 25 above it gives 505. The list then
  // fills the space from 60 down to the gap of 4.
  EXPECT_EQ(tall.panel.y, 530);
  EXPECT_EQ(tall.buttonsTop, 505);
  EXPECT_EQ(tall.listHeight, 505 - 4 - 60);
  const CEntriesLayout shortPane = LayoutEntriesPane(300, 150, 60, 25, true, 4, 170);
  // 150 - 170 would be negative, so the panel is held at 4 * 25 = 100. The buttons then start at
  // 75, and the list keeps 75 - 4 - 60 = 11.
  EXPECT_EQ(shortPane.panel.y, 100);
  EXPECT_EQ(shortPane.listHeight, 11);
  const CEntriesLayout noPanel = LayoutEntriesPane(300, 700, 60, 25, false, 4, 170);
  EXPECT_FALSE(noPanel.panelShown);
  // Without the panel the buttons move to the bottom edge, 700 - 25 = 675.
  EXPECT_EQ(noPanel.buttonsTop, 675);
}

TEST(EntryFeeTest, OneBoundRoundedToTheCent) {
  struct Case {
    double amount;
    bool ok;
    int32_t cents;
  };
  // As a double, 0.29 * 100 comes out just below 29, so truncating would give 28. NaN compares
  // false with everything, so a check that merely looks for values below 0 or from 1000 up would
  // let it through.
  const Case cases[] = {{8.20, true, 820},
                        {0.29, true, 29},
                        {0.0, true, 0},
                        {999.99, true, 99999},
                        {1000.0, false, 0},
                        {-0.01, false, 0},
                        {std::numeric_limits<double>::quiet_NaN(), false, 0}};
  for (const Case& c : cases) {
    // No case expects -7, so an accepted amount that leaves the result unwritten fails.
    int32_t cents = -7;
    EXPECT_EQ(EntryFeeToCents(c.amount, &cents), c.ok) << c.amount;
    // For a refused amount just the return value is checked; callers should not rely on what the
    // result then holds.
    if (c.ok) {
      EXPECT_EQ(cents, c.cents) << c.amount;
    }
  }
}

}  // namespace
}  // namespace qorn
