// The players list's order kept between runs: the next start takes it without a sort while every
// player's key is as it was, and a file that does not fit (another database, another version, cut
// short, damaged) only costs the sort it would have cost anyway.
#include "database/ui/player_order_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/database_test_util.h"
#include "database/ui/database_pane_rules.h"
#include "database/ui/player_row_sort.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "support/temp_env.h"
#include "ui/sort_column.h"

namespace qorn {
namespace {

using test::MakeDbPlayer;

class PlayerOrderFileTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    test::DatabaseTest::SetUp();
    const char* const surnames[] = {"Verdi", "bianchi", "Rossi", "Bianchi", "Alberti", "Neri"};
    for (int i = 0; i < 6; ++i)
      db_->AddMember(CMemberRef::Adopt(MakeDbPlayer(surnames[i], "Anna", 1, 100 + 10 * i)));
    path_ = folder_.File("ldatabase.order");
  }
  void TearDown() override {
    db_.reset();
    test::DatabaseTest::TearDown();
  }

  // The list's first fill of a run, as the pane makes it: the sorts made and the checks along an
  // order.
  struct Fill {
    CPlayerRows rows;
    bool sorted = false;
    long sorts = 0;
    long checks = 0;
  };
  Fill FirstFill(const CSortColumn& sort) {
    Fill fill;
    fill.rows = FilterPlayerRows(*db_, kClubFilterAll);
    CPlayerOrderStamp stamp;
    const long sorts = PlayerRowSortCount();
    const long checks = PlayerRowOrderCheckCount();
    fill.sorted = OrderPlayerRowsKeptInFile(path_, fill.rows, CPlayerRows(), sort, nullptr, &stamp);
    fill.sorts = PlayerRowSortCount() - sorts;
    fill.checks = PlayerRowOrderCheckCount() - checks;
    return fill;
  }

  // The rows in the order of a stable sort by the pane's comparison.
  CPlayerRows StableSorted(const CSortColumn& sort) {
    CPlayerRows rows = FilterPlayerRows(*db_, kClubFilterAll);
    const int direction = sort.GetOrder() ? 1 : -1;
    std::stable_sort(rows.begin(), rows.end(), [&](const CPlayerRow& a, const CPlayerRow& b) {
      return direction * ComparePlayerKeys(*a.member, *b.member, sort.GetColumn(), nullptr) < 0;
    });
    return rows;
  }

  std::unique_ptr<CDataBase> db_ = std::make_unique<CDataBase>();
  test::TempFolder folder_;
  std::string path_;
};

// The first run sorts and keeps the order; the next takes it from the file with no sort and no
// check along it; a name changed since (the database updated) sorts again, right, and the run
// after takes the new order.
TEST_F(PlayerOrderFileTest, TheNextRunTakesTheOrderWhileEveryKeyIsAsItWas) {
  CSortColumn byName;
  const Fill first = FirstFill(byName);
  EXPECT_TRUE(first.sorted);
  EXPECT_EQ(first.rows, StableSorted(byName));

  const Fill next = FirstFill(byName);
  EXPECT_FALSE(next.sorted);
  EXPECT_EQ(next.sorts, 0);
  EXPECT_EQ(next.checks, 0);
  EXPECT_EQ(next.rows, first.rows);

  db_->Members()[4]->SetName("Zanella", "Anna");  // "Alberti", first, goes last
  const Fill changed = FirstFill(byName);
  EXPECT_TRUE(changed.sorted);
  EXPECT_EQ(changed.rows, StableSorted(byName));

  const Fill after = FirstFill(byName);
  EXPECT_EQ(after.sorts, 0);
  EXPECT_EQ(after.checks, 0);
  EXPECT_EQ(after.rows, changed.rows);

  // The list sorted by another column: the file of the name order does not serve, and is
  // replaced by the points order.
  CSortColumn byPoints;
  byPoints.OnColumnClick(kPlayerPointsColumn);
  const Fill points = FirstFill(byPoints);
  EXPECT_TRUE(points.sorted);
  EXPECT_EQ(points.rows, StableSorted(byPoints));
  EXPECT_EQ(FirstFill(byPoints).sorts, 0);
}

// A file that does not fit is never taken: ReadPlayerOrderFile refuses those that are not whole
// files of this version (leaving what it was given as it was); the places of the others are
// checked by the fill, which sorts unless a check along the file's order finds it the sort's (the
// keys' hash of another database of the same names). Either way the list comes out in the sort's
// order, and the file is written again as the first run wrote it.
TEST_F(PlayerOrderFileTest, AFileThatDoesNotFitCostsNoMoreThanTheSort) {
  CSortColumn byName;
  FirstFill(byName);
  const std::string good = test::TempFolder::Read(path_);
  ASSERT_EQ(good.size(), 48u + 4 * 6);
  auto word = [](std::string& bytes, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b)
      bytes[at + static_cast<size_t>(b)] = static_cast<char>(v >> (8 * b));
  };
  struct Case {
    const char* what;
    bool readable;  // ReadPlayerOrderFile takes it (the fill then refuses it or checks it)
    bool keptByCheck;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"no file", false, false, nullptr},
      {"empty", false, false, [](std::string& b) { b.clear(); }},
      {"another kind of file", false, false, [](std::string& b) { b[0] = 'X'; }},
      {"another version", false, false, [&](std::string& b) { word(b, 8, kPlayerOrderRules + 1); }},
      {"cut short", false, false, [](std::string& b) { b.pop_back(); }},
      {"a place more", false, false, [](std::string& b) { b.append(4, '\0'); }},
      {"a count larger than a database holds", false, false,
       [&](std::string& b) { word(b, 24, ~0u); }},
      {"a place given twice", true, false, [&](std::string& b) { word(b, 48 + 4, b[48]); }},
      {"a place past the last player", true, false, [&](std::string& b) { word(b, 48, 6); }},
      {"a negative place", true, false, [&](std::string& b) { word(b, 48, ~0u); }},
      {"two places swapped", true, false,
       [](std::string& b) { std::swap_ranges(b.begin() + 48, b.begin() + 52, b.begin() + 52); }},
      {"the keys' hash of another database", true, true, [&](std::string& b) { word(b, 40, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    if (c.damage) c.damage(bytes);
    std::remove(path_.c_str());
    if (c.damage) folder_.Write("ldatabase.order", bytes);

    CPlayerRows earlier(2);
    CPlayerOrderStamp stamp;
    stamp.count = 99;
    EXPECT_EQ(ReadPlayerOrderFile(path_, &earlier, &stamp), c.readable);
    if (!c.readable) {
      EXPECT_EQ(earlier.size(), 2u);
      EXPECT_EQ(stamp.count, 99u);
    }
    const Fill fill = FirstFill(byName);
    EXPECT_EQ(fill.sorts, c.keptByCheck ? 0 : 1);
    EXPECT_EQ(fill.rows, StableSorted(byName));
    EXPECT_EQ(test::TempFolder::Read(path_), good);
  }
}

// A refill with rows shown before (a command, the open of a meeting with players of its own) that
// has to sort leaves the file as the start wrote it.
TEST_F(PlayerOrderFileTest, ARefillDuringTheSessionLeavesTheFileToTheNextStart) {
  CSortColumn byName;
  const Fill first = FirstFill(byName);
  const std::string written = test::TempFolder::Read(path_);
  ASSERT_FALSE(written.empty());
  db_->Members()[4]->SetName("Zanella", "Anna");
  CPlayerRows rows = FilterPlayerRows(*db_, kClubFilterAll);
  CPlayerOrderStamp stamp;
  EXPECT_TRUE(OrderPlayerRowsKeptInFile(path_, rows, first.rows, byName, nullptr, &stamp));
  EXPECT_EQ(rows, StableSorted(byName));
  EXPECT_EQ(test::TempFolder::Read(path_), written);
}

TEST_F(PlayerOrderFileTest, NothingIsWrittenWithoutAStampOfTheRows) {
  CPlayerRows rows = FilterPlayerRows(*db_, kClubFilterAll);
  CPlayerOrderStamp stamp;
  EXPECT_FALSE(WritePlayerOrderFile(path_, rows, stamp));  // not known
  OrderPlayerRows(rows, CPlayerRows(), CSortColumn(), nullptr, &stamp);
  rows.pop_back();
  EXPECT_FALSE(WritePlayerOrderFile(path_, rows, stamp));  // of other rows
  EXPECT_FALSE(WritePlayerOrderFile(folder_.File("no folder/ldatabase.order"),
                                    FilterPlayerRows(*db_, kClubFilterAll), stamp));
  EXPECT_TRUE(test::TempFolder::Read(path_).empty());
}

}  // namespace
}  // namespace qorn
