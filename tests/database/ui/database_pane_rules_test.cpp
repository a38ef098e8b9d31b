// The rules of the database pane on a database built in the test, without windows.
#include "database/ui/database_pane_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/database.h"
#include "database/database_test_util.h"
#include "database/societa.h"
#include "database/ui/pane_test_util.h"
#include "database/ui/player_row_sort.h"
#include "document/qorn_doc.h"
#include "foundation/dates.h"
#include "model/categories.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "model/regions.h"
#include "platform/huge_pages.h"
#include "ui/find_terms.h"
#include "ui/icon_pictures.h"
#include "ui/sort_column.h"

namespace qorn {
namespace {

using test::AddForeignClub;
using test::AddItalianClub;
using test::MakeDbPlayer;

class PaneRulesTest : public test::DatabaseTest {
 protected:
  void TearDown() override {
    SetActiveRegionIndex(0);
    test::DatabaseTest::TearDown();
  }

  // The surnames of the rows, in row order.
  static std::vector<std::string> Surnames(const CPlayerRows& rows) {
    std::vector<std::string> names;
    for (const CPlayerRow& r : rows) names.push_back(r.member->GetSurname());
    return names;
  }

  // Sorts the rows after clicking column the given number of times.
  void SortAfterClicks(CPlayerRows& rows, int column, int clicks, const CSocieta* registry) {
    CSortColumn sort;
    for (int i = 0; i < clicks; ++i) ASSERT_EQ(sort.OnColumnClick(column), 1);
    SortPlayerRows(rows, sort, registry);
  }

  // The database's rows in the order of a stable sort by the pane's comparison of the sort's
  // column, its way.
  static CPlayerRows StableSortedRows(const CDataBase& db, const CSortColumn& sort) {
    CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);
    const int column = sort.GetColumn();
    const int direction = sort.GetOrder() ? 1 : -1;
    std::stable_sort(rows.begin(), rows.end(), [&](const CPlayerRow& a, const CPlayerRow& b) {
      return direction * ComparePlayerKeys(*a.member, *b.member, column, nullptr) < 0;
    });
    return rows;
  }

  // The database's rows sorted after clicking column the given number of times are those of a
  // stable sort by the pane's comparison (nothing to check where the clicks leave another column
  // sorted: the club column with none).
  static void ExpectSortedAsTheStableSort(const CDataBase& db, int column, int clicks) {
    SCOPED_TRACE(testing::Message() << "column " << column << " clicks " << clicks);
    CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);
    CSortColumn sort;
    for (int i = 0; i < clicks; ++i) sort.OnColumnClick(column);
    if (sort.GetColumn() != column) return;
    const CPlayerRows expected = StableSortedRows(db, sort);
    SortPlayerRows(rows, sort, nullptr);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i], expected[i]) << i;
  }
};

// ---- Cells, icons, colours -----------------------------------------------------------------

TEST_F(PaneRulesTest, PlayerCellsShowTheMemberAndItsClub) {
  CSocieta clubs;
  CDataBase db;
  const int32_t club = AddItalianClub(clubs, "Tennistavolo Pavia", 9, "PV");
  CMember* m = MakeDbPlayer("Rossi", "Mario", club, 1234);
  m->SetNote("nota");
  m->SetBirthDate(DateToDay(3, 7, 1985));
  m->SetRankPosition(42);
  db.AddMember(CMemberRef::Adopt(m));
  db.LinkClubs(clubs);

  EXPECT_EQ(PlayerCellText(*m, kPlayerNameColumn, &clubs),
            "Rossi Mario");  // no note in the short form
  EXPECT_EQ(PlayerCellText(*m, kPlayerPointsColumn, &clubs), "1234");
  EXPECT_EQ(PlayerCellText(*m, kPlayerClubColumn, &clubs), "Tennistavolo Pavia");
  EXPECT_EQ(PlayerCellText(*m, kPlayerLocationColumn, &clubs), RegionCode(9) + " (PV)");
  EXPECT_EQ(PlayerCellText(*m, kPlayerLocationColumn, nullptr), "<n.d.>");
  EXPECT_EQ(PlayerCellText(*m, kPlayerBirthColumn, &clubs), "07/03/1985");
  EXPECT_EQ(PlayerCellText(*m, kPlayerCategoryColumn, &clubs),
            CategoryName(m->GetCategory(), false));
  EXPECT_EQ(PlayerCellText(*m, kPlayerRankingColumn, &clubs), "42");
  EXPECT_EQ(PlayerCellText(*m, kPlayerColumnCount, &clubs), "");
  EXPECT_EQ(PlayerCellText(*m, -1, &clubs), "");
  m->SetRankPosition(kNoRankPosition);
  EXPECT_EQ(PlayerCellText(*m, kPlayerRankingColumn, &clubs), "N.D.");

  // A regional database shows the regional points.
  SetActiveRegionIndex(9);
  EXPECT_EQ(PlayerCellText(*m, kPlayerPointsColumn, &clubs), "617");
}

TEST_F(PaneRulesTest, ClubCellsAndForeignLocation) {
  CSocieta clubs;
  const int32_t italian = AddItalianClub(clubs, "Alfa", 3, "MI");
  const int32_t foreign = AddForeignClub(clubs, "Club Paris", "FRA");
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(clubs.GetClub(italian, &rec));
  rec.players = 7;
  EXPECT_EQ(ClubCellText(italian, rec, kClubNameColumn), "Alfa");
  EXPECT_EQ(ClubCellText(italian, rec, kClubCodeColumn), StringFormat("%06d", italian));
  EXPECT_EQ(ClubCellText(italian, rec, kClubPlayersColumn), "7");
  EXPECT_EQ(ClubCellText(italian, rec, kClubRegionColumn), RegionName(3));
  EXPECT_EQ(ClubCellText(italian, rec, kClubProvinceColumn), "MI");
  EXPECT_EQ(ClubCellText(italian, rec, kClubColumnCount), "");
  CSocieta::CSocRecord small;
  small.name = "Beta";
  EXPECT_EQ(ClubCellText(5, small, kClubCodeColumn), "000005");
  EXPECT_EQ(ClubCellText(5, small, kClubRegionColumn), "");    // unknown region
  EXPECT_EQ(ClubCellText(5, small, kClubProvinceColumn), "");  // no province

  CMember* m = MakeDbPlayer("Dupont", "Jean", foreign, 10);
  EXPECT_EQ(PlayerCellText(*m, kPlayerLocationColumn, &clubs), "FRA");
  CMemberRef::Adopt(m).Reset();
}

TEST_F(PaneRulesTest, IconsFollowEntryAndSex) {
  struct Case {
    bool entered;
    int sex;
    int icon;
  };
  const Case cases[] = {
      {false, 1, kIconPlayerMale},         {false, 2, kIconPlayerFemale},
      {true, 1, kIconPlayerEnteredMale},   {true, 2, kIconPlayerEnteredFemale},
      {true, 0, kIconPlayerEnteredFemale},
  };
  for (const Case& c : cases) {
    CMemberRef m = CMemberRef::Adopt(MakeDbPlayer("X", "Y", 1, 0, c.sex));
    EXPECT_EQ(PlayerIconId(*m, c.entered), c.icon) << c.entered << "/" << c.sex;
  }

  // Entered is asked of the meeting: a player entered alone or in a pair or team, in any
  // competition (once, though entered both ways); one held by something else (here a pair not
  // entered) is not entered.
  CGare gare;
  auto singles = std::make_unique<CGara>();
  auto doubles = std::make_unique<CGara>();
  singles->SetSigla("S1");
  doubles->SetSigla("D1");
  CMemberRef alone = CMemberRef::Adopt(MakeDbPlayer("A", "", 1, 0));
  CMemberRef paired = CMemberRef::Adopt(MakeDbPlayer("B", "", 1, 0));
  CMemberRef free = CMemberRef::Adopt(MakeDbPlayer("C", "", 1, 0));
  CMemberRef pair = CMemberRef::Adopt(new CLeader());
  CMemberRef idle = CMemberRef::Adopt(new CLeader());
  ASSERT_EQ(static_cast<CLeader*>(pair.Get())->AddComponent(paired.Get(), 0), 1);
  ASSERT_EQ(static_cast<CLeader*>(idle.Get())->AddComponent(free.Get(), 0), 1);
  ASSERT_EQ(singles->Entries().Add(alone, 0), 1);
  ASSERT_EQ(singles->Entries().Add(paired, 0), 1);
  ASSERT_EQ(doubles->Entries().Add(pair, 0), 1);
  ASSERT_TRUE(gare.Add(std::move(singles)));
  ASSERT_TRUE(gare.Add(std::move(doubles)));
  std::vector<const CMember*> expected = {alone.Get(), paired.Get()};
  std::sort(expected.begin(), expected.end(), std::less<const CMember*>());
  const std::vector<const CMember*> entered = EnteredPersons(gare);
  EXPECT_EQ(entered, expected);
  EXPECT_TRUE(IsEnteredPerson(entered, alone.Get()));
  EXPECT_TRUE(IsEnteredPerson(entered, paired.Get()));
  EXPECT_FALSE(IsEnteredPerson(entered, free.Get()));
  EXPECT_FALSE(IsEnteredPerson(entered, pair.Get()));
  EXPECT_TRUE(EnteredPersons(CGare()).empty());
  CSocieta::CSocRecord club;
  EXPECT_EQ(ClubIconId(club), kIconClubEmpty);
  club.players = 1;
  EXPECT_EQ(ClubIconId(club), kIconClubWithPlayers);
}

TEST_F(PaneRulesTest, RowColours) {
  CMember* m = MakeDbPlayer("X", "Y", 1, 0);
  EXPECT_EQ(PlayerRowColours(*m), CRowColours());
  m->SetMarkFlag(1);
  EXPECT_EQ(PlayerRowColours(*m).text, RgbColour(255, 0, 0));
  EXPECT_EQ(PlayerRowColours(*m).background, RgbColour(255, 255, 255));
  m->SetForeignFlag(1);
  EXPECT_EQ(PlayerRowColours(*m).background, RgbColour(255, 255, 216));
  m->SetMarkFlag(0);
  EXPECT_EQ(PlayerRowColours(*m).text, RgbColour(0, 0, 0));
  CMemberRef::Adopt(m).Reset();

  struct Case {
    int status;
    int players;
    uint32_t colour;
  };
  const Case cases[] = {
      {1, 3, RgbColour(0, 0, 255)}, {1, 0, RgbColour(176, 176, 255)},
      {2, 1, RgbColour(255, 0, 0)}, {2, 0, RgbColour(255, 176, 0)},
      {0, 5, RgbColour(0, 0, 0)},   {0, 0, RgbColour(176, 176, 176)},
      {7, 1, RgbColour(0, 0, 0)},   {-1, 0, RgbColour(176, 176, 176)},
  };
  for (const Case& c : cases) {
    CSocieta::CSocRecord club;
    club.status = c.status;
    club.players = c.players;
    EXPECT_EQ(ClubTextColour(club), c.colour) << c.status << "/" << c.players;
  }
}

// ---- Filter --------------------------------------------------------------------------------

TEST_F(PaneRulesTest, ClubFilter) {
  CSocieta clubs;
  CDataBase db;
  const int32_t a = AddItalianClub(clubs, "Alfa", 3, "MI");
  const int32_t b = AddItalianClub(clubs, "Beta", 3, "MI");
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("A1", "", a, 0)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("B1", "", b, 0)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("A2", "", a, 0)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("Z0", "", 0, 0)));  // club id 0
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("N", "", -1, 0)));  // no club

  CPlayerRows all = FilterPlayerRows(db, kClubFilterAll);
  ASSERT_EQ(all.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(all[static_cast<size_t>(i)], (CPlayerRow{db.MemberAt(i), i}));
  }
  CPlayerRows ofA = FilterPlayerRows(db, a);
  EXPECT_EQ(ofA, (CPlayerRows{{db.MemberAt(0), 0}, {db.MemberAt(2), 2}}));
  // No club selected: only club id 0 passes (a member without a club has -1).
  EXPECT_EQ(Surnames(FilterPlayerRows(db, kClubFilterNone)), std::vector<std::string>{"Z0"});
  EXPECT_TRUE(FilterPlayerRows(db, 12345).empty());

  EXPECT_EQ(ClubFilterFromSelection({}), 0);
  EXPECT_EQ(ClubFilterFromSelection({b}), b);
  EXPECT_EQ(ClubFilterFromSelection({a, b}), 0);

  EXPECT_EQ(ClubRows(clubs), (std::vector<int32_t>{std::min(a, b), std::max(a, b)}));
}

// ---- Orders --------------------------------------------------------------------------------

TEST_F(PaneRulesTest, InitialOrderIsNamesAscendingAndPointsClickGoesDescendingThenAscending) {
  CDataBase db;
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("verdi", "B", 1, 300)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("Bianchi", "Z", 1, 900)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("bianchi", "A", 1, 100)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("Alberti", "", 1, 300)));
  CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);

  CSortColumn sort;
  SortPlayerRows(rows, sort, nullptr);
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"Alberti", "bianchi", "Bianchi", "verdi"}));
  EXPECT_EQ(rows[1].member->GetFirstName(), "A");

  ASSERT_EQ(sort.OnColumnClick(kPlayerPointsColumn), 1);
  SortPlayerRows(rows, sort, nullptr);
  // Descending points; the two with 300 keep the order they had (Alberti before verdi).
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"Bianchi", "Alberti", "verdi", "bianchi"}));
  ASSERT_EQ(sort.OnColumnClick(kPlayerPointsColumn), 1);
  SortPlayerRows(rows, sort, nullptr);
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"bianchi", "Alberti", "verdi", "Bianchi"}));

  // Regional points in a regional database.
  SetActiveRegionIndex(4);
  db.MemberAt(0)->SetRegionalPoints(5000);
  SortAfterClicks(rows, kPlayerPointsColumn, 1, nullptr);
  EXPECT_EQ(rows.front().member, db.MemberAt(0));
}

TEST_F(PaneRulesTest, TextColumnsCompareWithoutCaseAndCategoriesPutNoneHighest) {
  CSocieta clubs;
  CDataBase db;
  const int32_t a = AddItalianClub(clubs, "zeta club", 3, "MI");
  const int32_t b = AddItalianClub(clubs, "Alfa", 12, "RM");
  const int32_t c = AddForeignClub(clubs, "Esteri", "ESP");
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("P1", "", a, 0)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("P2", "", b, 0)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("P3", "", c, 0)));
  db.LinkClubs(clubs);
  CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);

  // Club name: first click descending.
  SortAfterClicks(rows, kPlayerClubColumn, 1, &clubs);
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"P1", "P3", "P2"}));
  SortAfterClicks(rows, kPlayerClubColumn, 2, &clubs);
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"P2", "P3", "P1"}));

  // Location texts, ascending after two clicks.
  std::vector<std::pair<std::string, std::string>> expected;
  for (const CPlayerRow& r : rows) {
    expected.emplace_back(ToLowerString(r.member->GetClubLocationText(&clubs, true)),
                          r.member->GetSurname());
  }
  std::sort(expected.begin(), expected.end());
  SortAfterClicks(rows, kPlayerLocationColumn, 2, &clubs);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].member->GetSurname(), expected[i].second) << i;
  }

  // Categories: after two clicks (ascending), a member without a category comes last.
  db.MemberAt(0)->SetNationalCategory(0);
  db.MemberAt(1)->SetNationalCategory(CategoryAtRank(0));
  db.MemberAt(2)->SetNationalCategory(CategoryAtRank(2));
  SortAfterClicks(rows, kPlayerCategoryColumn, 2, &clubs);
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"P3", "P2", "P1"}));

  // Birth dates.
  db.MemberAt(0)->SetBirthDate(DateToDay(1, 1, 2000));
  db.MemberAt(1)->SetBirthDate(DateToDay(1, 1, 1990));
  db.MemberAt(2)->SetBirthDate(DateToDay(1, 1, 2010));
  SortAfterClicks(rows, kPlayerBirthColumn, 1, &clubs);
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"P3", "P1", "P2"}));
}

TEST_F(PaneRulesTest, SexColumnCyclesThroughFourOrders) {
  CDataBase db;
  CMember* m1 = MakeDbPlayer("M1", "", 1, 0, 1);
  CMember* m2 = MakeDbPlayer("M2", "", 1, 0, 1);
  CMember* f1 = MakeDbPlayer("F1", "", 1, 0, 2);
  CMember* f2 = MakeDbPlayer("F2", "", 1, 0, 2);
  m1->SetRankPosition(1);
  m2->SetRankPosition(5);
  f1->SetRankPosition(2);
  f2->SetRankPosition(9);
  for (CMember* m : {m2, f2, m1, f1}) db.AddMember(CMemberRef::Adopt(m));
  CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);
  // Clicks 1..4 give counters 2, 3, 4, 5: orders 2, 3, 0, 1 (no odd/even reversal).
  const std::vector<std::vector<std::string>> expected = {
      {"M1", "M2", "F1", "F2"},  // 2: male first, better position first
      {"M2", "M1", "F2", "F1"},  // 3: male first, worse first
      {"F1", "F2", "M1", "M2"},  // 0: female first, better first
      {"F2", "F1", "M2", "M1"},  // 1: female first, worse first
  };
  CSortColumn sort;
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(sort.OnColumnClick(kPlayerRankingColumn), 1);
    SortPlayerRows(rows, sort, nullptr);
    EXPECT_EQ(Surnames(rows), expected[i]) << "click " << i + 1;
  }
}

// Rows already in the sort's order (a database file listing its players by name) are found so in
// one pass and left as they are; rows out of it are sorted.
TEST_F(PaneRulesTest, RowsAlreadyInOrderAreNotSorted) {
  CDataBase db;
  for (const char* surname : {"Alberti", "bianchi", "Bianchi", "Neri", "rossi", "Rossi", "Verdi"})
    db.AddMember(CMemberRef::Adopt(MakeDbPlayer(surname, "Anna", 1, 100)));
  const CPlayerRows inDatabaseOrder = FilterPlayerRows(db, kClubFilterAll);
  CSortColumn sort;
  CPlayerRows rows = inDatabaseOrder;
  long sorts = PlayerRowSortCount();
  SortPlayerRows(rows, sort, nullptr);
  EXPECT_EQ(PlayerRowSortCount(), sorts);
  EXPECT_EQ(rows, inDatabaseOrder);

  // Names descending: the same rows are out of order.
  ASSERT_EQ(sort.OnColumnClick(kPlayerNameColumn), 1);
  SortPlayerRows(rows, sort, nullptr);
  EXPECT_EQ(PlayerRowSortCount(), sorts + 1);
  EXPECT_EQ(Surnames(rows), (std::vector<std::string>{"Verdi", "rossi", "Rossi", "Neri", "bianchi",
                                                      "Bianchi", "Alberti"}));

  // One pair out of order at the very end is found.
  db.MemberAt(6)->SetName("Abate", "Anna");
  CSortColumn byName;
  rows = inDatabaseOrder;
  sorts = PlayerRowSortCount();
  SortPlayerRows(rows, byName, nullptr);
  EXPECT_EQ(PlayerRowSortCount(), sorts + 1);
  EXPECT_EQ(Surnames(rows).front(), "Abate");
}

// A refill keeps the order shown before only where it holds the same places of the database, each
// once, and is still the sort's; otherwise it sorts, and either way gives the sort's order.
TEST_F(PaneRulesTest, RefillKeepsTheEarlierOrderOnlyWhileItIsStillTheSortsOrder) {
  CDataBase db;
  for (const char* surname : {"Verdi", "bianchi", "Rossi", "Bianchi", "Alberti", "Neri"})
    db.AddMember(CMemberRef::Adopt(MakeDbPlayer(surname, "Anna", 1, 100)));
  const CSortColumn sort;
  CPlayerRows sorted = FilterPlayerRows(db, kClubFilterAll);
  SortPlayerRows(sorted, sort, nullptr);
  const std::vector<std::string> byName = {"Alberti", "bianchi", "Bianchi",
                                           "Neri",    "Rossi",   "Verdi"};
  ASSERT_EQ(Surnames(sorted), byName);

  // Earlier rows: only their places are read (their members may be gone with a replaced database).
  auto placesOnly = [](CPlayerRows rows) {
    for (CPlayerRow& r : rows) r.member = nullptr;
    return rows;
  };
  CPlayerRows duplicated = placesOnly(sorted);
  duplicated[5].index = duplicated[0].index;
  CPlayerRows shorter = placesOnly(sorted);
  shorter.pop_back();
  CPlayerRows outside = placesOnly(sorted);
  outside[2].index = 6;
  CPlayerRows stale = placesOnly(sorted);
  std::swap(stale[1], stale[4]);
  const struct {
    const char* what;
    CPlayerRows earlier;
    long sorts;
  } cases[] = {
      {"the same places in the sort's order", placesOnly(sorted), 0},
      {"nothing shown before", CPlayerRows(), 1},
      {"a place twice", duplicated, 1},
      {"fewer rows", shorter, 1},
      {"a place outside the database", outside, 1},
      {"an order no longer the sort's", stale, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);
    const long sorts = PlayerRowSortCount();
    OrderPlayerRows(rows, c.earlier, sort, nullptr);
    EXPECT_EQ(PlayerRowSortCount() - sorts, c.sorts);
    EXPECT_EQ(rows, sorted);
  }
}

// The refill's check of the order shown before, in the text columns both ways: texts that differ
// in case only, that are equal, that share their first sixteen bytes and more (surname and first
// name together) and part after them, and, in two more databases, texts with a zero byte of their
// own. The order of a stable sort by the pane's comparison is kept without a sort; the same order
// with any two neighbouring rows swapped is not.
TEST_F(PaneRulesTest, RefillChecksTheEarlierOrderOfTextsAsTheSortOrdersThem) {
  auto makeDatabase = [](std::vector<std::string> pieces, unsigned seed) {
    auto db = std::make_unique<CDataBase>();
    std::mt19937 rng(seed);
    auto text = [&] {
      std::string t;
      const size_t parts = rng() % 4;
      for (size_t k = 0; k < parts; ++k) t += pieces[rng() % pieces.size()];
      return t;
    };
    for (int i = 0; i < 150; ++i) {
      CMember* m = MakeDbPlayer(text(), text(), 1, 0);
      m->SetClubNameText(text());
      db->AddMember(CMemberRef::Adopt(m));
    }
    return db;
  };
  const auto plain =
      makeDatabase({"Della Valle ", "della valle", "Sant'Angelo", "sant'angela", "Ro", "ro"}, 5);
  const auto zeros = makeDatabase({"Ro", std::string("R\0o", 3), "Della Valle "}, 6);
  // Two whose surname and first name run together the same, zero bytes and all ("R" comes before
  // "R\0o"), and one between them, in no order of the sort's.
  CDataBase alike;
  alike.AddMember(CMemberRef::Adopt(MakeDbPlayer("R", std::string("o\0x", 3), 1, 0)));
  alike.AddMember(CMemberRef::Adopt(MakeDbPlayer("Q", "z", 1, 0)));
  alike.AddMember(CMemberRef::Adopt(MakeDbPlayer(std::string("R\0o", 3), "x", 1, 0)));
  for (const CDataBase* db : {plain.get(), zeros.get(), &alike}) {
    for (int column : {kPlayerNameColumn, kPlayerClubColumn}) {
      if (db == &alike && column != kPlayerNameColumn) continue;  // no clubs
      for (int clicks : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "column " << column << " clicks " << clicks);
        CSortColumn sort;
        for (int i = 0; i < clicks; ++i) sort.OnColumnClick(column);
        const CPlayerRows sorted = StableSortedRows(*db, sort);
        for (size_t swapped = 0; swapped < sorted.size(); ++swapped) {
          CPlayerRows earlier = sorted;
          const bool same = swapped + 1 >= sorted.size();
          if (!same) std::swap(earlier[swapped], earlier[swapped + 1]);
          CPlayerRows rows = FilterPlayerRows(*db, kClubFilterAll);
          const long sorts = PlayerRowSortCount();
          OrderPlayerRows(rows, earlier, sort, nullptr);
          ASSERT_EQ(PlayerRowSortCount() - sorts, same ? 0 : 1) << swapped;
          ASSERT_EQ(rows, sorted) << swapped;
        }
      }
    }
  }
}

// A refill with the stamp of the order shown before keeps that order while every fresh row's key
// at its place is as stamped, and otherwise gives the sort's order all the same: a name changed in
// place (the same players at the same places), the shown rows in another order of equal keys (as a
// sort by another column and back leaves them), the sort turned the other way, the points changed
// under the points column. The order it leaves is kept by the next refill with no sort and no
// check along it, in every kind of column.
TEST_F(PaneRulesTest, RefillWithAStampKeepsTheOrderOnlyWhileEveryKeyIsAsStamped) {
  struct Case {
    const char* what;
    int column;  // the column the list is sorted by first
    void (*change)(CDataBase& db, CPlayerRows& shown, CSortColumn& sort);
  };
  const Case cases[] = {
      {"nothing changed", kPlayerNameColumn, [](CDataBase&, CPlayerRows&, CSortColumn&) {}},
      {"a surname changed in place", kPlayerNameColumn,
       [](CDataBase& db, CPlayerRows&, CSortColumn&) {
         db.Members()[4]->SetName("Zanella", "Anna");  // "Alberti", first, goes last
       }},
      {"a surname changed in case only", kPlayerNameColumn,
       [](CDataBase& db, CPlayerRows&, CSortColumn&) {
         db.Members()[0]->SetName("VERDI", "Anna");
       }},
      {"equal names shown in another order", kPlayerNameColumn,
       [](CDataBase&, CPlayerRows& shown, CSortColumn&) {
         std::swap(shown[1], shown[2]);  // "bianchi" and "Bianchi"
       }},
      {"the sort turned the other way", kPlayerNameColumn,
       [](CDataBase&, CPlayerRows&, CSortColumn& sort) { sort.OnColumnClick(kPlayerNameColumn); }},
      {"nothing changed under the club column", kPlayerClubColumn,
       [](CDataBase&, CPlayerRows&, CSortColumn&) {}},
      {"nothing changed under the location column", kPlayerLocationColumn,
       [](CDataBase&, CPlayerRows&, CSortColumn&) {}},
      {"nothing changed under the ranking column", kPlayerRankingColumn,
       [](CDataBase&, CPlayerRows&, CSortColumn&) {}},
      {"points changed under the points column", kPlayerPointsColumn,
       [](CDataBase& db, CPlayerRows&, CSortColumn&) { db.Members()[2]->SetPoints(5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDataBase db;
    const char* const surnames[] = {"Verdi", "bianchi", "Rossi", "Bianchi", "Alberti", "Neri"};
    for (int i = 0; i < 6; ++i)
      db.AddMember(CMemberRef::Adopt(MakeDbPlayer(surnames[i], "Anna", 1, 100 + 10 * (i % 3))));
    CSortColumn sort;
    if (c.column != sort.GetColumn()) sort.OnColumnClick(c.column);
    CPlayerOrderStamp stamp;
    CPlayerRows shown = FilterPlayerRows(db, kClubFilterAll);
    OrderPlayerRows(shown, CPlayerRows(), sort, nullptr, &stamp);
    ASSERT_TRUE(stamp.known);
    ASSERT_EQ(shown, StableSortedRows(db, sort));
    c.change(db, shown, sort);

    CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);
    OrderPlayerRows(rows, shown, sort, nullptr, &stamp);
    EXPECT_EQ(rows, StableSortedRows(db, sort));
    CPlayerRows again = FilterPlayerRows(db, kClubFilterAll);
    const long sorts = PlayerRowSortCount();
    const long checks = PlayerRowOrderCheckCount();
    OrderPlayerRows(again, rows, sort, nullptr, &stamp);
    EXPECT_EQ(PlayerRowSortCount(), sorts);
    EXPECT_EQ(PlayerRowOrderCheckCount(), checks);
    EXPECT_EQ(again, rows);
  }
}

TEST_F(PaneRulesTest, ClubsSortByEachColumn) {
  CSocieta clubs;
  const int32_t a = AddItalianClub(clubs, "beta", 12, "RM");
  const int32_t b = AddItalianClub(clubs, "Alfa", 3, "mi");
  const int32_t c = AddItalianClub(clubs, "Gamma", 3, "BG");
  CDataBase db;
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("x", "", c, 0)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("y", "", c, 0)));
  db.AddMember(CMemberRef::Adopt(MakeDbPlayer("z", "", a, 0)));
  clubs.CountPlayers(db.Members());
  std::vector<int32_t> ids = ClubRows(clubs);

  auto sorted = [&](int column, int clicks) {
    CSortColumn sort;
    for (int i = 0; i < clicks; ++i) sort.OnColumnClick(column);
    std::vector<int32_t> out = ids;
    SortClubRows(out, sort, clubs);
    return out;
  };
  EXPECT_EQ(sorted(kClubNameColumn, 0), (std::vector<int32_t>{b, a, c}));
  EXPECT_EQ(sorted(kClubNameColumn, 1), (std::vector<int32_t>{c, a, b}));
  std::vector<int32_t> byId = {a, b, c};
  std::sort(byId.begin(), byId.end());
  EXPECT_EQ(sorted(kClubCodeColumn, 2), byId);
  EXPECT_EQ(sorted(kClubPlayersColumn, 1), (std::vector<int32_t>{c, a, b}));
  // Regions by name: region 3 before 12 or after, as their names order.
  const bool threeFirst = CompareTextNoCase(RegionName(3), RegionName(12)) < 0;
  std::vector<int32_t> regions = sorted(kClubRegionColumn, 2);
  EXPECT_EQ(regions.back() == a, threeFirst);
  // Provinces without case: BG, mi, RM.
  EXPECT_EQ(sorted(kClubProvinceColumn, 2), (std::vector<int32_t>{c, b, a}));
}

TEST_F(PaneRulesTest, NamesAlikeInTheirFirstEightLettersSortByTheWholeNameTiesKeepingTheirOrder) {
  // Names that share their first eight letters, differ in case only, are prefixes of one another
  // or are empty, in both directions, against a stable sort by the pane's comparison.
  const char* surnames[] = {"Martinel",  "martinel", "Martinelli", "MARTINELLI",  "Martinello",
                            "Martinell", "Martin",   "",           "Martinelli ", "martinelLA"};
  const char* firstNames[] = {"Anna", "anna", "Annamaria", "ANNAMARIa", "Annamari", ""};
  CDataBase db;
  std::mt19937 rng(44);
  for (int i = 0; i < 300; ++i)
    db.AddMember(CMemberRef::Adopt(MakeDbPlayer(surnames[rng() % std::size(surnames)],
                                                firstNames[rng() % std::size(firstNames)], 1, 0)));
  for (int clicks : {0, 1}) {
    SCOPED_TRACE(clicks);
    CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);
    CPlayerRows expected = rows;
    const int direction = clicks == 0 ? 1 : -1;
    std::stable_sort(
        expected.begin(), expected.end(), [&](const CPlayerRow& a, const CPlayerRow& b) {
          return direction * ComparePlayerKeys(*a.member, *b.member, kPlayerNameColumn, nullptr) <
                 0;
        });
    SortAfterClicks(rows, kPlayerNameColumn, clicks, nullptr);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i].member, expected[i].member) << i;
  }
}

TEST_F(PaneRulesTest, TextsAlikeBeyondSixteenBytesSortByTheWholeTextTiesKeepingTheirOrder) {
  // Clubs' names and players' names that share more than their first sixteen bytes, differ after
  // them in case only, are prefixes of one another across the sixteenth byte, or are equal texts
  // of different players; in both directions, against a stable sort by the pane's comparison.
  const char* texts[] = {"Associazione Sportiva",
                         "associazione sportiva",
                         "Associazione Sport",
                         "Associazione Sporti",
                         "ASSOCIAZIONE SPORTIVA B",
                         "Associazione Spor",
                         "Associazione Spo",
                         "Associazione Sp",
                         "Associazione Sportiva a",
                         "Associazione Sportiva A",
                         "Associazione Sportiva",
                         "Associazione",
                         ""};
  CDataBase db;
  std::mt19937 rng(55);
  for (int i = 0; i < 400; ++i) {
    CMember* m =
        MakeDbPlayer(texts[rng() % std::size(texts)], texts[rng() % std::size(texts)], 1, 0);
    m->SetClubNameText(std::string(texts[rng() % std::size(texts)]));
    db.AddMember(CMemberRef::Adopt(m));
  }
  for (int column : {kPlayerNameColumn, kPlayerClubColumn})
    for (int clicks : {0, 1, 2}) ExpectSortedAsTheStableSort(db, column, clicks);
}

TEST_F(PaneRulesTest, LargeDatabaseSortsInEveryColumn) {
  CSocieta clubs;
  CDataBase db;
  test::FillSampleDatabase(clubs, db, 300, 100000);
  CPlayerRows rows = FilterPlayerRows(db, kClubFilterAll);
  ASSERT_EQ(rows.size(), 100000u);
  for (int column : {kPlayerPointsColumn, kPlayerClubColumn, kPlayerLocationColumn,
                     kPlayerBirthColumn, kPlayerNameColumn}) {
    CSortColumn sort;
    sort.OnColumnClick(column);
    sort.OnColumnClick(column);  // ascending
    SortPlayerRows(rows, sort, &clubs);
    for (size_t i = 1; i < rows.size(); ++i) {
      ASSERT_LE(ComparePlayerKeys(*rows[i - 1].member, *rows[i].member, column, &clubs), 0)
          << "column " << column << " row " << i;
    }
  }
  // Every member is still there once.
  std::vector<int> indexes;
  for (const CPlayerRow& r : rows) indexes.push_back(r.index);
  std::sort(indexes.begin(), indexes.end());
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(indexes[static_cast<size_t>(i)], i);
}

// ---- Label, layout, competitions -----------------------------------------------------------

TEST_F(PaneRulesTest, DatabaseKindLabel) {
  EXPECT_EQ(DatabaseKindLabel(nullptr), std::nullopt);
  CSocieta clubs;
  EXPECT_EQ(DatabaseKindLabel(&clubs), (CKindLabel{"Database vuoto", false}));
  AddItalianClub(clubs, "Alfa", 3, "MI");
  EXPECT_EQ(DatabaseKindLabel(&clubs), (CKindLabel{"Database campionato italiano", false}));
  AddForeignClub(clubs, "Paris", "FRA");
  EXPECT_EQ(DatabaseKindLabel(&clubs), (CKindLabel{"Database inconsistente", true}));
  CSocieta foreign;
  AddForeignClub(foreign, "Madrid", "ESP");
  EXPECT_EQ(DatabaseKindLabel(&foreign), (CKindLabel{"Database internazionale", false}));
}

TEST_F(PaneRulesTest, KindLabelPlaceAndPaneSplit) {
  EXPECT_EQ(PlaceKindLabel(200, 16, false), (CKindLabelPlace{208, 208}));
  EXPECT_EQ(PlaceKindLabel(200, 16, true), (CKindLabelPlace{208, 232}));
  EXPECT_EQ(PlaceKindLabel(0, 32, true), (CKindLabelPlace{8, 48}));

  // h = 130 - 30 = 100: two thirds (66) and one third (33), truncated.
  EXPECT_EQ(SplitPane(400, 130, 30, 30, true),
            (CPaneSplit{{0, 30, 400, 66}, {0, 96, 400, 33}, true}));
  EXPECT_EQ(SplitPane(400, 130, 30, 30, false), (CPaneSplit{{}, {0, 30, 400, 100}, false}));
  // A pane smaller than its buttons gives empty lists.
  EXPECT_EQ(SplitPane(-5, 10, 30, 30, true), (CPaneSplit{{0, 30, 0, 0}, {0, 30, 0, 0}, true}));
}

TEST_F(PaneRulesTest, DoublesButtonAndContextMenuFollowTheCompetition) {
  auto make = [](const char* sigla) {
    return std::make_unique<CGara>(CGaraTypeTable::Instance()->FindBySigla(sigla));
  };
  auto singles = make("SMN");
  auto doubles = make("DMN");
  auto teams = make("TMG");
  CGara unknown(-1);
  EXPECT_FALSE(ShowsDoublesButton(nullptr));
  EXPECT_FALSE(ShowsDoublesButton(singles.get()));
  EXPECT_TRUE(ShowsDoublesButton(doubles.get()));
  EXPECT_FALSE(ShowsDoublesButton(teams.get()));
  EXPECT_FALSE(ShowsDoublesButton(&unknown));
  EXPECT_FALSE(IsDoublesCompetitionSelected(nullptr));
  EXPECT_FALSE(IsDoublesCompetitionSelected(singles.get()));
  EXPECT_TRUE(IsDoublesCompetitionSelected(doubles.get()));
  EXPECT_FALSE(IsDoublesCompetitionSelected(teams.get()));
  EXPECT_TRUE(IsDoublesCompetitionSelected(&unknown));  // kind -1 is neither 1 nor 3
}

// ---- Search --------------------------------------------------------------------------------

TEST_F(PaneRulesTest, SearchFieldsAndTexts) {
  CFindTerms players;
  AddPlayerSearchFields(players);
  EXPECT_EQ(players.GetFields(), (std::vector<std::string>{
                                     "Cognome e nome giocatore", "Nome societa'", "Punti giocatore",
                                     "n.tessera giocatore", "Regione giocatore"}));
  CFindTerms clubTerms;
  AddClubSearchFields(clubTerms);
  EXPECT_EQ(clubTerms.GetFields(), (std::vector<std::string>{"Nome societa'", "Codice societa'"}));

  CSocieta clubs;
  CDataBase db;
  const int32_t club = AddItalianClub(clubs, "TT Brescia", 9, "BS");
  CMember* m = MakeDbPlayer("Galli", "Anna", club, 840, 2);
  m->SetCardNumber(77123);
  db.AddMember(CMemberRef::Adopt(m));
  db.LinkClubs(clubs);
  EXPECT_EQ(PlayerSearchText(*m, 0), "Galli Anna");
  EXPECT_EQ(PlayerSearchText(*m, 1), "TT Brescia");
  EXPECT_EQ(PlayerSearchText(*m, 2), "840");
  EXPECT_EQ(PlayerSearchText(*m, 3), "77123");
  EXPECT_EQ(PlayerSearchText(*m, 4), RegionName(9));
  EXPECT_EQ(PlayerSearchText(*m, 5), std::nullopt);
  EXPECT_EQ(PlayerSearchText(*m, -1), std::nullopt);
  SetActiveRegionIndex(9);
  EXPECT_EQ(PlayerSearchText(*m, 2), "420");  // regional points

  EXPECT_EQ(ClubSearchText(clubs, club, 0), "TT Brescia");
  EXPECT_EQ(ClubSearchText(clubs, club, 1), StringFormat("%06d", club));
  EXPECT_EQ(ClubSearchText(clubs, club, 2), std::nullopt);
  EXPECT_EQ(ClubSearchText(clubs, club + 1, 0), std::nullopt);

  // The search hands the terms lower-cased when it is not case-sensitive.
  EXPECT_EQ(MatchSearchTerm(std::string("Galli Anna"), "li an", false), 1);
  EXPECT_EQ(MatchSearchTerm(std::string("Galli Anna"), "li an", true), 0);
  EXPECT_EQ(MatchSearchTerm(std::string("Galli Anna"), "li An", true), 1);
  EXPECT_EQ(MatchSearchTerm(std::string("abc"), "", false), 1);
  EXPECT_EQ(MatchSearchTerm(std::nullopt, "", false), 0);
}

// ---- Commands ------------------------------------------------------------------------------

TEST_F(PaneRulesTest, DatabaseCommandDecisions) {
  // A command holds a reference on its member: a real one.
  const CMemberRef owned = CMemberRef::Adopt(new CMember(1));
  CMember* member = owned.Get();
  using A = CDatabaseCommandAction;
  struct Case {
    int flags;
    int kind;
    bool withObject;
    A expected;
  };
  const Case cases[] = {
      {2, 1, true, {A::kLocate, false, member}},
      {2 | 4, 0, true, {A::kLocate, true, member}},
      {2, 2, true, {A::kSelect, false, member}},
      {2, 0, false, {A::kNone, true, nullptr}},
      {2, 1, false, {}},
      {2, 2, false, {}},
      {2, 3, true, {}},
      {2, -1, true, {}},
      {4, 1, true, {}},  // not for the database pane
      {0, 2, true, {}},
  };
  for (const Case& c : cases) {
    CCommand command;
    command.targetFlags = c.flags;
    command.kind = c.kind;
    if (c.withObject) command.AddMember(member);
    EXPECT_EQ(DecideDatabaseCommand(&command), c.expected) << c.flags << "/" << c.kind;
  }
  EXPECT_EQ(DecideDatabaseCommand(nullptr), A());
}

TEST_F(PaneRulesTest, CompareTextNoCaseIsAsciiOnly) {
  EXPECT_EQ(CompareTextNoCase("abc", "ABC"), 0);
  EXPECT_EQ(CompareTextNoCase("abc", "ABD"), -1);
  EXPECT_EQ(CompareTextNoCase("ab", "AB "), -1);
  EXPECT_EQ(CompareTextNoCase("b", "A"), 1);
  // Letters beyond ASCII are compared as bytes ("È" 0xC8 against "è" 0xE8).
  EXPECT_NE(CompareTextNoCase("\xC8", "\xE8"), 0);
}

TEST(DatabasePaneRules, ColumnWidthsFillTheRoomInProportion) {
  // Too little room: the columns' own widths (scaled), the list scrolls.
  EXPECT_EQ(FitColumnWidths(kClubColumns, kClubColumnCount, 100, 1.0),
            (std::vector<int>{300, 50, 50, 100, 50}));
  EXPECT_EQ(FitColumnWidths(kClubColumns, kClubColumnCount, 100, 2.0),
            (std::vector<int>{600, 100, 100, 200, 100}));
  // More room: shared in proportion, ending at the edge.
  EXPECT_EQ(FitColumnWidths(kClubColumns, kClubColumnCount, 1100, 1.0),
            (std::vector<int>{600, 100, 100, 200, 100}));
  const std::vector<int> players = FitColumnWidths(kPlayerColumns, kPlayerColumnCount, 1001, 1.0);
  EXPECT_EQ(std::accumulate(players.begin(), players.end(), 0), 1001);
  EXPECT_EQ(players[0], 170 * 1001 / 630);
  EXPECT_TRUE(FitColumnWidths(kPlayerColumns, 0, 500, 1.0).empty());
}

TEST(DatabasePaneRules, SortIndicatorFollowsTheClicks) {
  CSortColumn sort;
  EXPECT_TRUE(SortIndicatorAscending(sort, true));  // names, ascending
  sort.OnColumnClick(kPlayerPointsColumn);
  EXPECT_FALSE(SortIndicatorAscending(sort, true));  // first click: descending
  sort.OnColumnClick(kPlayerPointsColumn);
  EXPECT_TRUE(SortIndicatorAscending(sort, false));
  // "Class.glob." cycles through four orders: better positions first on the even ones.
  const bool expected[] = {true, false, true, false};
  for (bool up : expected) {
    sort.OnColumnClick(kPlayerRankingColumn);
    EXPECT_EQ(SortIndicatorAscending(sort, true), up) << sort.GetCounterModulo(4);
    EXPECT_EQ(SortIndicatorAscending(sort, false), sort.GetOrder() == 1);
  }
}

// Texts of every length from 0 to 24 bytes, of a few letters in both cases, a space, an
// apostrophe and an accented letter (two bytes above 0x7F), so that texts part at every byte of
// their first sixteen and beyond: by name and by club, both ways, against a stable sort by the
// pane's comparison.
TEST_F(PaneRulesTest, RandomTextsOfEveryLengthSortAsTheStableSort) {
  const std::vector<std::string> pieces = {"a", "A", "b", "B", " ", "'", "\xC3\xA9"};
  std::mt19937 rng(77);
  auto text = [&] {
    std::string t;
    const size_t length = rng() % 25;
    while (t.size() < length) t += pieces[rng() % pieces.size()];
    return t;
  };
  CDataBase db;
  for (int i = 0; i < 20000; ++i) {
    CMember* m = MakeDbPlayer(text(), text(), 1, 0);
    m->SetClubNameText(text());
    db.AddMember(CMemberRef::Adopt(m));
  }
  for (int column : {kPlayerNameColumn, kPlayerClubColumn})
    for (int clicks : {1, 2}) ExpectSortedAsTheStableSort(db, column, clicks);
}

// A database's worth of rows: the rows and the sort's keys lie in large arrays (in huge pages, or
// in small pages asked for at once), and the rows move to their places in the list itself. Names
// and points with many ties, by name and by points, both ways, against a stable sort by the
// pane's comparison.
TEST_F(PaneRulesTest, ADatabasesWorthOfRowsSortsAsTheStableSortWithAndWithoutHugePages) {
  const char* surnames[] = {"Rossi", "rossi", "Bianchi", "Della Valle Sant'Angelo", "Verdi", ""};
  const char* firstNames[] = {"Anna", "Mario", "Maria Giovanna Antonietta", ""};
  CDataBase db;
  std::mt19937 rng(66);
  for (int i = 0; i < 60000; ++i)
    db.AddMember(CMemberRef::Adopt(MakeDbPlayer(surnames[rng() % std::size(surnames)],
                                                firstNames[rng() % std::size(firstNames)], 1,
                                                static_cast<int>(rng() % 50))));
  const bool system = HugePagesAvailable();
  for (bool huge : {true, false}) {
    SetHugePagesAvailableForTesting(huge);
    SCOPED_TRACE(testing::Message() << "huge " << huge);
    for (int column : {0, 1})
      for (int clicks : {column == 0 ? 0 : 1, 2}) ExpectSortedAsTheStableSort(db, column, clicks);
  }
  SetHugePagesAvailableForTesting(system);
}

// Every column, both ways, and the sex column through its four orders, on players that tie in
// every column, of clubs whose names part only after their sixteenth byte, with rows without a
// member among them: the order of a stable sort by the pane's comparison, then the rows without a
// member in their order.
TEST_F(PaneRulesTest, EveryColumnSortsAsTheStableSortWithRowsWithoutAMemberLast) {
  CSocieta clubs;
  const int32_t clubIds[] = {
      AddItalianClub(clubs, "Associazione Sportiva Dilettantistica Pavia", 9, "PV"),
      AddItalianClub(clubs, "ASSOCIAZIONE SPORTIVA DILETTANTISTICA PAVESE", 9, "pv"),
      AddItalianClub(clubs, "Associazione Sportiva Dilettantistica", 3, "MI"),
      AddItalianClub(clubs, "Alfa", 12, "RM"), AddForeignClub(clubs, "Esteri", "ESP")};
  const char* surnames[] = {
      "Rossi", "rossi", "Bianchi", "Della Valle Sant'Angelo", "della valle sant'angelo B", ""};
  const char* firstNames[] = {"Anna", "mario", "Maria Giovanna Antonietta", ""};
  const int categories[] = {0, CategoryAtRank(0), CategoryAtRank(2), 99};
  CDataBase db;
  std::mt19937 rng(88);
  for (int i = 0; i < 3000; ++i) {
    CMember* m =
        MakeDbPlayer(surnames[rng() % std::size(surnames)],
                     firstNames[rng() % std::size(firstNames)], clubIds[rng() % std::size(clubIds)],
                     static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 2));
    m->SetBirthDate(DateToDay(1, 1, 1990 + static_cast<int>(rng() % 4)));
    m->SetNationalCategory(categories[rng() % std::size(categories)]);
    m->SetRankPosition(rng() % 4 == 0 ? kNoRankPosition : static_cast<int>(rng() % 60));
    db.AddMember(CMemberRef::Adopt(m));
  }
  db.LinkClubs(clubs);
  CPlayerRows all = FilterPlayerRows(db, kClubFilterAll);
  all.insert(all.begin() + 10, CPlayerRow{nullptr, 7});
  all.insert(all.begin() + 2000, CPlayerRow{nullptr, 3});

  for (int column = 0; column < kPlayerColumnCount; ++column) {
    CSortColumn sort;
    for (int clicks = 1; clicks <= 4; ++clicks) {
      ASSERT_EQ(sort.OnColumnClick(column), 1);
      SCOPED_TRACE(testing::Message() << "column " << column << " clicks " << clicks);
      const int direction = column == kPlayerRankingColumn || sort.GetOrder() ? 1 : -1;
      const int sexOrder = sort.GetCounterModulo(4);
      CPlayerRows expected = all;
      const auto withoutMember =
          std::stable_partition(expected.begin(), expected.end(),
                                [](const CPlayerRow& r) { return r.member != nullptr; });
      std::stable_sort(
          expected.begin(), withoutMember, [&](const CPlayerRow& a, const CPlayerRow& b) {
            return direction * ComparePlayerKeys(*a.member, *b.member, column, &clubs, sexOrder) <
                   0;
          });
      CPlayerRows rows = all;
      SortPlayerRows(rows, sort, &clubs);
      ASSERT_EQ(rows.size(), expected.size());
      for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i], expected[i]) << i;
    }
  }
}

}  // namespace
}  // namespace qorn
