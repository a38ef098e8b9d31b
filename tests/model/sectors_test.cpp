/*
 * Checks how a birth date is turned into an age sector under two selectable rule sets. The sector
 * follows from the birth year relative to a season that starts on 1 July, limited by the age at
 * the reference date. The selected set is state shared by the lookups, the name list and the day
 * ranges, so the fixture restores set one before and after its tests. Day ranges are compared with
 * a day-by-day scan, and table building is tested on hand-made tables.
 */
#include "model/sectors.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "model/sectors_detail.h"

namespace qorn {
namespace {

class SectorsTest : public testing::Test {
 protected:
  void SetUp() override { ResetSectorRules(); }
  void TearDown() override { ResetSectorRules(); }
};

// DateToDay takes the month first. This wrapper lets the tests write day, month, year; swapped
// arguments would still compile, as all are int.
int Day(int d, int m, int y) { return DateToDay(m, d, y); }

TEST_F(SectorsTest, RuleSetZeroFollowsTheSeasonOfTheReferenceDate) {
  ASSERT_TRUE(SelectSectorRules(0));
  struct Case {
    int refDay, refMonth, refYear, birthDay, birthMonth, birthYear, sector;
  };
  // In season 2024 a birth in 2014 lies 10 years back and gives sector 1. From 1 July 2025 the
  // same birth lies 11 years back and gives sector 2. The day within the birth year matters at the
  // age limit: on 15/9/2024 someone born on 15/9/2016 is exactly 8 and counts, while someone born
  // on 1/10/2016 is still 7 and gets 0.
  const Case cases[] = {
      // Season 2024.
      {15, 9, 2024, 10, 3, 2014, 1},
      {15, 9, 2024, 1, 6, 2012, 2},
      {15, 9, 2024, 1, 6, 2002, 6},
      {15, 9, 2024, 1, 6, 1945, 13},
      {15, 9, 2024, 1, 6, 1946, 12},
      {15, 9, 2024, 31, 12, 2010, 3},
      {15, 9, 2024, 1, 1, 2007, 4},
      {15, 9, 2024, 1, 1, 2003, 5},
      {15, 9, 2024, 1, 1, 1966, 8},
      {15, 9, 2024, 1, 1, 1965, 9},
      // Still season 2024 in March 2025.
      {15, 3, 2025, 10, 3, 2014, 1},
      {15, 3, 2025, 1, 6, 2012, 2},
      {15, 3, 2025, 1, 6, 2002, 6},
      {15, 3, 2025, 1, 6, 1945, 13},
      {15, 3, 2025, 1, 6, 1946, 12},
      // Season 2025 from July.
      {1, 7, 2025, 10, 3, 2014, 2},
      {30, 6, 2025, 10, 3, 2014, 1},
      // The youngest band needs age 8: born in season - 7, or season - 8 after the birthday.
      {15, 9, 2024, 10, 3, 2017, 0},
      {15, 9, 2024, 1, 10, 2016, 0},
      {15, 9, 2024, 15, 9, 2016, 1},
      // Not born yet, or too old for any band.
      {15, 9, 2024, 1, 1, 2030, 0},
      {15, 9, 2024, 1, 1, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SectorOfBirthDate(Day(c.refDay, c.refMonth, c.refYear),
                                Day(c.birthDay, c.birthMonth, c.birthYear)),
              c.sector)
        << c.birthDay << "/" << c.birthMonth << "/" << c.birthYear << " at " << c.refDay << "/"
        << c.refMonth << "/" << c.refYear;
  }
}

TEST_F(SectorsTest, RuleSetOneHasTheNewerYoungBands) {
  EXPECT_EQ(GetSectorRules(), 1);
  ASSERT_TRUE(SelectSectorRules(0));
  EXPECT_EQ(SectorName(1, false), std::string("giovanissimi"));
  ASSERT_TRUE(SelectSectorRules(1));
  EXPECT_EQ(GetSectorRules(), 1);
  const int ref = Day(15, 9, 2024);
  // Set one has six bands, 110 to 160, for the years that set zero divides into sectors 1 to 5.
  // The births in 2002 and 1945 give 6 and 13 in both sets.
  const std::pair<int, int> births[] = {{2014, 110}, {2013, 120}, {2012, 120}, {2010, 130},
                                        {2008, 140}, {2006, 150}, {2004, 160}, {2003, 160},
                                        {2002, 6},   {1945, 13}};
  for (auto [year, sector] : births)
    EXPECT_EQ(SectorOfBirthDate(ref, Day(1, 1, year)), sector) << year;
  // Sector 1 belongs to set zero, so with set one selected it is named like an unknown id.
  EXPECT_EQ(SectorName(1, false), std::string("indefinito"));
  EXPECT_EQ(SectorName(140, true), std::string("allv. "));
  EXPECT_EQ(SectorName(160, false), std::string("under21"));
  EXPECT_EQ(SectorCount(), 15);
}

TEST_F(SectorsTest, SelectingRejectsUnknownSetsAndResetRestoresSetOne) {
  EXPECT_FALSE(SelectSectorRules(-1));
  EXPECT_FALSE(SelectSectorRules(2));
  EXPECT_EQ(GetSectorRules(), 1);
  ASSERT_TRUE(SelectSectorRules(0));
  EXPECT_EQ(GetSectorRules(), 0);
  ASSERT_TRUE(SelectSectorRules(0));
  EXPECT_EQ(SectorCount(), 14);
  ResetSectorRules();
  EXPECT_EQ(GetSectorRules(), 1);
  EXPECT_EQ(SectorCount(), 15);
  EXPECT_EQ(SectorOfBirthDate(Day(15, 9, 2024), Day(1, 1, 2014)), 110);
}

TEST_F(SectorsTest, RecordsAreFoundAfterAnyChange) {
  // Built on demand, even before any other sector operation.
  const SectorEntry* s = FindSectorEntry(110);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->minAge, 8);
  EXPECT_EQ(s->crossSector, 0);
  EXPECT_EQ(FindSectorEntry(1), nullptr);
  ASSERT_TRUE(SelectSectorRules(0));
  EXPECT_EQ(FindSectorEntry(110), nullptr);
  s = FindSectorEntry(4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->crossSector, 1);
  EXPECT_EQ(s->firstYearOffset, -17);
  // The last offset is exclusive: in season 2024, -17 and -14 cover 2007 to 2009, while a birth in
  // 2010 already gives sector 3, as in the first test.
  EXPECT_EQ(s->lastYearOffset, -14);
  EXPECT_EQ(s->maxAge, 999);
  // Sector 0 has a place in the name list but no band behind it, so there is no entry to find.
  EXPECT_EQ(FindSectorEntry(0), nullptr);
  EXPECT_EQ(FindSectorEntry(INT_MIN), nullptr);
}

TEST_F(SectorsTest, NameListOfRuleSetZero) {
  ASSERT_TRUE(SelectSectorRules(0));
  const char* expected[][3] = {
      {"1", "giovanissimi", "giovn."},    {"2", "ragazzi", "ragaz."},
      {"3", "allievi", "allv. "},         {"4", "juniores", "junr"},
      {"5", "under21", "und21"},          {"6", "seniores", "senrs"},
      {"7", "settore 40-50", "40-50"},    {"8", "settore 50-60", "50-60"},
      {"9", "settore 60-65", "60-65"},    {"10", "settore 65-70", "65-70"},
      {"11", "settore 70-75", "70-75"},   {"12", "settore 75-80", "75-80"},
      {"13", "settore over 80", "ovr80"}, {"0", "indefinito", "???"},
  };
  ASSERT_EQ(SectorCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < SectorCount(); ++i) {
    int id = -1;
    std::string longName;
    std::string shortName;
    ASSERT_TRUE(GetSectorByIndex(i, &id, &longName, &shortName));
    EXPECT_EQ(id, std::stoi(expected[i][0]));
    EXPECT_EQ(longName, expected[i][1]);
    EXPECT_EQ(shortName, expected[i][2]);
    EXPECT_EQ(SectorIndexOf(id), i);
    EXPECT_EQ(SectorName(id, false), longName);
    EXPECT_EQ(SectorName(id, true), shortName);
  }
  EXPECT_TRUE(GetSectorByIndex(0, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetSectorByIndex(-1, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetSectorByIndex(14, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetSectorByIndex(INT_MAX, nullptr, nullptr, nullptr));
  // The explicit choices and any other id are named as "not defined".
  for (int id : {1001, 1006, 110, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(SectorIndexOf(id), -1);
    EXPECT_EQ(SectorName(id, false), std::string("indefinito"));
    EXPECT_EQ(SectorName(id, true), std::string("???"));
  }
}

TEST_F(SectorsTest, PreviousSectorCyclesThroughTheNameList) {
  ASSERT_TRUE(SelectSectorRules(0));
  // The step goes one place back in the name list and wraps around. Sector 1 stands first, so it
  // leads to the last entry, 0, and 0 in turn leads to 13.
  EXPECT_EQ(PreviousSector(1), 0);
  EXPECT_EQ(PreviousSector(2), 1);
  EXPECT_EQ(PreviousSector(6), 5);
  EXPECT_EQ(PreviousSector(0), 13);
  EXPECT_EQ(PreviousSector(110), 0);
  EXPECT_EQ(PreviousSector(INT_MAX), 0);
  ASSERT_TRUE(SelectSectorRules(1));
  // 110 gives 0 here because it stands first in the list of set one; under set zero it gave 0 as
  // an unlisted id.
  EXPECT_EQ(PreviousSector(110), 0);
  EXPECT_EQ(PreviousSector(6), 160);
  EXPECT_EQ(PreviousSector(1), 0);
}

TEST_F(SectorsTest, YearRangesMatchTheSectorOfEveryDay) {
  ASSERT_TRUE(SelectSectorRules(0));
  const int ref = Day(15, 9, 2024);
  // The dummy entry must be gone after the call: results replace the old content and are not
  // appended.
  std::vector<SectorDayRange> ranges{{1, 2, 3}};
  EXPECT_EQ(SectorYearRanges(ranges, ref, 365 * 12), 1);
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0].sector, 0);
  EXPECT_EQ(ranges[0].firstDay, Day(16, 9, 2016));
  EXPECT_EQ(ranges[0].lastDay, ref);
  EXPECT_EQ(ranges[1].sector, 1);
  EXPECT_EQ(ranges[1].firstDay, Day(1, 1, 2014));
  EXPECT_EQ(ranges[1].lastDay, Day(15, 9, 2016));
  EXPECT_EQ(ranges[2].sector, 2);
  // The window reaches back 4380 days, to 18/9/2012. That lies inside sector 2, so the range is
  // cut there and does not run to the start of the band.
  EXPECT_EQ(ranges[2].firstDay, ref - 365 * 12);
  EXPECT_EQ(ranges[2].lastDay, Day(31, 12, 2013));

  // Far enough back to pass the oldest band, which ends at age 999 (its first birth year,
  // season - 2006, lies beyond that).
  EXPECT_EQ(SectorYearRanges(ranges, ref, 2100 * 366), 1);
  ASSERT_EQ(ranges.size(), 14u);
  // Sector 0 occurs at both ends, for the too young and the too old, yet gets a single range over
  // the whole window. A range therefore gives the first and last day with a sector; days between
  // them can belong to others.
  EXPECT_EQ(ranges[0].firstDay, ref - 2100 * 366);
  EXPECT_EQ(ranges[0].lastDay, ref);
  EXPECT_EQ(ranges[13].sector, 13);
  // Someone born on 15/9/1025 is exactly 999 at the reference date and already outside, so the
  // upper age limit is exclusive, unlike the lower one.
  EXPECT_EQ(ranges[13].firstDay, Day(16, 9, 1025));
  EXPECT_EQ(ranges[13].lastDay, Day(31, 12, 1945));

  // Against the sector of each single day, for both rule sets and awkward reference dates.
  for (int set : {0, 1}) {
    ASSERT_TRUE(SelectSectorRules(set));
    // The dates cover a leap day, a new calendar year within a running season, and the two days
    // around a change of season.
    for (int refDay : {ref, Day(29, 2, 2024), Day(1, 1, 2025), Day(30, 6, 2025), Day(1, 7, 2025)}) {
      const int span = 90 * 366;
      std::vector<SectorDayRange> expected;
      // Going backwards makes the first day found for a sector its lastDay; later finds then just
      // move firstDay down.
      for (int day = refDay; day >= refDay - span; --day) {
        const int sector = SectorOfBirthDate(refDay, day);
        auto it = std::find_if(expected.begin(), expected.end(),
                               [&](auto& r) { return r.sector == sector; });
        if (it == expected.end()) {
          expected.push_back({day, day, sector});
        } else {
          it->firstDay = day;
        }
      }
      // Ranges are ordered by sector number and not by age: under set one, 110 to 160 come after
      // 13 although they are the youngest bands.
      std::sort(expected.begin(), expected.end(),
                [](auto& a, auto& b) { return a.sector < b.sector; });
      ASSERT_EQ(SectorYearRanges(ranges, refDay, span), 1);
      ASSERT_EQ(ranges.size(), expected.size()) << set << " " << FormatDate(refDay, 0);
      for (size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(ranges[i].sector, expected[i].sector);
        EXPECT_EQ(ranges[i].firstDay, expected[i].firstDay) << ranges[i].sector;
        EXPECT_EQ(ranges[i].lastDay, expected[i].lastDay) << ranges[i].sector;
      }
    }
  }
}

TEST_F(SectorsTest, AbsurdDaysAndSpansAreHarmless) {
  std::vector<SectorDayRange> ranges{{1, 2, 3}};
  // A negative span gives no ranges but still returns 1; a span of 0 covers the reference day
  // alone.
  EXPECT_EQ(SectorYearRanges(ranges, Day(1, 1, 2024), -1), 1);
  EXPECT_TRUE(ranges.empty());
  EXPECT_EQ(SectorYearRanges(ranges, Day(1, 1, 2024), 0), 1);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].sector, 0);
  for (int ref : {INT_MIN, -1, 0, INT_MAX, Day(1, 1, 2024)}) {
    for (int span : {INT_MAX, INT_MIN, 1000000}) {
      EXPECT_EQ(SectorYearRanges(ranges, ref, span), 1);
      for (const SectorDayRange& r : ranges) EXPECT_LE(r.firstDay, r.lastDay);
    }
    for (int birth : {INT_MIN, -1, 0, INT_MAX}) EXPECT_GE(SectorOfBirthDate(ref, birth), 0);
  }
  EXPECT_EQ(SectorYearRanges(ranges, INT_MIN, INT_MAX), 1);
  ASSERT_EQ(ranges.size(), 1u);
  // INT_MIN minus INT_MAX does not fit in an int, so the window has to stop at INT_MIN, which
  // leaves one day.
  EXPECT_EQ(ranges[0].firstDay, INT_MIN);
  EXPECT_EQ(ranges[0].lastDay, INT_MIN);
}

TEST(SectorTableBuilding, FaultyTablesAreRefused) {
  using namespace sectors_detail;
  // Band 1 starts at offset -10, so band 2 would have to end at -10. As the end is exclusive, -11
  // leaves the births of season - 11 without a band.
  std::vector<SectorEntry> gap = {{1, 0, -10, 0, 8, 999}, {2, 1, -12, -11, 0, 999}};
  try {
    AddSectors(gap);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "sectors not adjacent");
  }
  try {
    BuildNameList({});
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "sector table empty");
  }
  // 0 is the "not defined" entry of the name list, so a band may not use it; 999 is refused with
  // the same message.
  for (int id : {999, 0}) {
    try {
      BuildNameList({{1, 0, -10, 0, 8, 999}, {id, 0, -20, -10, 0, 999}});
      FAIL() << "no exception for " << id;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid sectable");
    }
  }
  // The built-in sets join band to band.
  for (int set : {0, 1}) EXPECT_EQ(AddSectors(RuleSetSectors(set)).size(), set == 0 ? 13u : 14u);
}

}  // namespace
}  // namespace qorn
