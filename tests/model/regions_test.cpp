/*
 * Checks the region and province lookups and how the two tables fit together. Regions count from 1
 * and provinces from 0; a province record carries its region number, and CheckProvinceRegion tells
 * whether a code and a region belong together. Lookups outside the tables must give fixed
 * fallbacks: an empty name with "UNK", or a null record.
 */
#include "model/regions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qorn {
namespace {

TEST(Regions, NamesAndCodesByIndex) {
  EXPECT_EQ(RegionCount(), 22);
  struct Case {
    int index;
    const char* name;
    const char* code;
  };
  const Case cases[] = {
      {1, "Valle d'Aosta", "VAO"},
      {4, "Lombardia", "LOM"},
      {9, "Emilia-Romagna", "EMR"},
      {21, "Sardegna", "SAR"},
      {22, "SanMarino", "S.M"},
      {0, "", "UNK"},
      {23, "", "UNK"},
      {-1, "", "UNK"},
      {2147483647, "", "UNK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(RegionName(c.index), c.name);
    EXPECT_EQ(RegionCode(c.index), c.code);
  }
  for (int i = 1; i <= RegionCount(); ++i) {
    EXPECT_FALSE(RegionName(i).empty());
    EXPECT_EQ(RegionCode(i).size(), 3u);
  }
}

TEST(Regions, ProvinceTableIsComplete) {
  ASSERT_EQ(ProvinceCount(), 111);
  EXPECT_EQ(GetProvinceByIndex(-1), nullptr);
  EXPECT_EQ(GetProvinceByIndex(111), nullptr);
  std::set<std::string> codes;
  std::set<int> regionsWithProvinces;
  for (int i = 0; i < ProvinceCount(); ++i) {
    const ProvinceRecord* province = GetProvinceByIndex(i);
    ASSERT_NE(province, nullptr);
    const std::string code = province->code;
    EXPECT_EQ(code.size(), 2u) << code;
    EXPECT_TRUE(codes.insert(code).second) << "duplicate " << code;
    EXPECT_GE(province->region, 1) << code;
    // Region 22 has a name and a code, but no province points to it, so the limit is 21 and not
    // RegionCount().
    EXPECT_LE(province->region, 21) << code;
    regionsWithProvinces.insert(province->region);
    // Pointers are compared, so the lookup must return the table's own record and not a copy.
    EXPECT_EQ(FindProvince(province->code), province);
  }
  EXPECT_EQ(regionsWithProvinces.size(), 21u);
}

TEST(Regions, FindProvinceIgnoresCase) {
  for (const char* code : {"mi", "MI", "Mi", "mI"}) {
    const ProvinceRecord* milano = FindProvince(code);
    ASSERT_NE(milano, nullptr) << code;
    EXPECT_STREQ(milano->name, "Milano");
    EXPECT_EQ(milano->region, 4);
  }
  const ProvinceRecord* forli = FindProvince("fc");
  ASSERT_NE(forli, nullptr);
  EXPECT_STREQ(forli->name, "Forli'-Cesena");
  EXPECT_EQ(forli->region, 9);
  // The last code has the right length and a valid first letter; its non-ASCII second byte is what
  // makes it fail.
  for (const char* code : {"ZZ", "", "M", "MIL", "M\xC9"})
    EXPECT_EQ(FindProvince(code), nullptr) << code;
  EXPECT_EQ(FindProvince(nullptr), nullptr);
}

TEST(Regions, CheckProvinceRegion) {
  struct Case {
    const char* code;
    int region;
    int expected;
  };
  // 1 is a match, -2 a known province with another region, -1 an unknown code. The code is judged
  // first: "ZZ" with region 0 gives -1, while "MI" with region -1 gives -2.
  const Case cases[] = {
      {"MI", 4, 1},  {"mi", 4, 1},  {"MI", 5, -2}, {"SM", 11, 1}, {"SM", 22, -2},   {"AO", 1, 1},
      {"SS", 21, 1}, {"ZZ", 4, -1}, {"ZZ", 0, -1}, {"", 1, -1},   {nullptr, 4, -1}, {"MI", -1, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckProvinceRegion(c.code, c.region), c.expected)
        << (c.code != nullptr ? c.code : "(null)") << " " << c.region;
  }
}

}  // namespace
}  // namespace qorn
