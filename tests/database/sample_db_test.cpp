/*
 * Generates the sample database, reads it back and checks what comes out. The tests follow the
 * data from the generated text files, through the import, to the finished database file, which is
 * loaded into a club store and a player store. They check the spread of players and clubs, where
 * the clubs lie, that the import prints no warning, and that equal options give equal bytes. The
 * last test holds the installed database against a freshly made one, so the generator and the
 * shipped file must change together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/societa.h"
#include "database_test_util.h"
#include "foundation/dates.h"
#include "model/categories.h"
#include "model/member.h"
#include "model/regions.h"
#include "model/sectors.h"
#include "platform/folders.h"
#include "support/temp_env.h"
#include "tools/sample_db/sample_data.h"

namespace qorn {
namespace {

using test::DatabaseTest;
using test::TempFolder;

// Splits at semicolons. An empty field in the middle is kept, but one after the last separator is
// not: "a;;b" gives three fields, "a;b;" only two.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ';')) fields.push_back(field);
  return fields;
}

// The carriage return goes first, so that a blank line ending in CR LF counts as empty and is
// dropped. A '#' marks a comment only as the very first character.
std::vector<std::string> DataLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

class SampleDbTest : public DatabaseTest {
 protected:
  // GoogleTest builds a new fixture for each test, so files made by one test are not counted or
  // read by another.
  TempFolder dir_;
};

TEST_F(SampleDbTest, SampleLoadsWithTheAskedSpread) {
  const SampleDbOptions options;
  const std::string path = dir_.File("sample.tdb");
  std::string error;
  ASSERT_TRUE(MakeSampleDatabase(path, options, dir_.File("ascii"), &error)) << error;

  CSocieta clubs;
  CDataBase db;
  CDBCompiler reader;
  ASSERT_EQ(reader.Read(path, clubs, db), kDbReadOk);
  EXPECT_EQ(reader.GetTimestamp(), "20260101120000");
  EXPECT_EQ(db.GetName(), "Database di esempio");
  EXPECT_EQ(db.GetTimeStamp().year, 2026);
  EXPECT_EQ(clubs.GetTimeStamp().day, 1);

  // About 3,000 players in about 150 clubs, a few of them abroad, in every region (San Marino's
  // as the province table lists it, in region 11).
  ASSERT_EQ(db.MemberCount(), kSamplePlayerCount);
  ASSERT_EQ(clubs.ClubCount(), SampleClubCount(kSamplePlayerCount));
  EXPECT_EQ(clubs.ClubCount(), 150);
  std::set<int> clubRegions;
  std::set<std::string> clubNames;
  int foreignClubs = 0;
  // Region 0 stands for clubs abroad, which must carry a nation code instead.
  for (const auto& [id, club] : clubs.GetClubMap()) {
    clubRegions.insert(club.regionId);
    clubNames.insert(club.name);
    if (club.regionId == 0) {
      ++foreignClubs;
      EXPECT_NE(club.nationCode, 0);
    }
    EXPECT_GT(club.players, 0) << club.name;
  }
  // The set drops repeated names, so equal sizes mean that no two clubs share one.
  EXPECT_EQ(clubNames.size(), static_cast<size_t>(clubs.ClubCount()));
  EXPECT_EQ(foreignClubs, SampleForeignClubCount(kSamplePlayerCount));
  EXPECT_GE(foreignClubs, 2);
  // Valid region ids run from 0 to RegionCount() - 1, abroad included; the check after the loop
  // makes sure the next id up is not used.
  for (int r = 0; r < RegionCount(); ++r) EXPECT_EQ(clubRegions.count(r), 1u) << r;
  EXPECT_EQ(clubRegions.count(RegionCount()), 0u);

  // Players: both sexes, every category the federation's form names, every sector, some foreign,
  // plausible dates and points.
  const int reference = DateToDay(1, 1, 2026);
  std::set<int32_t> ids, cards, regions, sectorChoices, sectorsMet;
  std::set<std::pair<int, int>> categories;  // (sex, category)
  int men = 0, women = 0, foreign = 0, inForeignClubs = 0;
  for (const CMember* m : db.Members()) {
    ids.insert(m->GetUniqueId());
    cards.insert(m->GetCardNumber());
    regions.insert(m->GetClubRegion());
    sectorChoices.insert(m->GetSectorChoice());
    sectorsMet.insert(SectorOfBirthDate(reference, m->GetBirthDate()));
    (m->GetOwnSexCode() == 1 ? men : women) += 1;
    categories.insert({m->GetOwnSexCode(), m->GetNationalCategory()});
    // The stored category must equal the one worked out again from points and sex, so the two
    // cannot drift apart.
    EXPECT_EQ(m->GetNationalCategory(),
              CategoryFromPoints(m->GetNationalPoints(), m->GetOwnSexCode()));
    // A foreign player has only an estimated position, since the real ranking numbers Italians
    // alone.
    if (m->IsForeignPlayer()) {
      ++foreign;
      EXPECT_NE(m->GetNationalityText(), "IT");
      EXPECT_EQ(m->GetRankPosition(), kNoRankPosition);
      EXPECT_NE(m->GetEstimatedRankPosition(), kNoRankPosition);
    } else {
      EXPECT_NE(m->GetRankPosition(), kNoRankPosition);
    }
    if (m->GetClubRegion() == 0) ++inForeignClubs;
    EXPECT_FALSE(m->GetClubNameText().empty());
    // Ages are taken at the fixed reference day, not today, so the limits hold whenever the test
    // runs.
    const int age = YearsBetween(m->GetBirthDate(), reference);
    EXPECT_GE(age, 8);
    EXPECT_LE(age, 88);
    EXPECT_GT(m->GetNationalPoints(), 0);
    EXPECT_LE(m->GetNationalPoints(), 19500);
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kSamplePlayerCount));
  EXPECT_EQ(cards.size(), static_cast<size_t>(kSamplePlayerCount));
  for (int r = 0; r < RegionCount(); ++r) EXPECT_EQ(regions.count(r), 1u) << r;
  EXPECT_GT(men, 2 * women);
  EXPECT_GT(women, 300);
  EXPECT_GT(foreign, 50);
  EXPECT_LT(foreign, 400);
  EXPECT_GT(inForeignClubs, 0);
  // Category 7 is required for men only, and 5 must not occur for either sex: the sum below is
  // zero only if both counts are.
  for (int code : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(categories.count({1, code}), 1u) << code;
  for (int code : {1, 2, 3, 4, 6}) EXPECT_EQ(categories.count({2, code}), 1u) << code;
  EXPECT_EQ(categories.count({1, 5}) + categories.count({2, 5}), 0u);
  for (int choice = 0; choice <= 6; ++choice) EXPECT_EQ(sectorChoices.count(choice), 1u) << choice;
  for (int i = 0; i + 1 < SectorCount(); ++i) {  // the last entry is "indefinito"
    int id = 0;
    ASSERT_TRUE(GetSectorByIndex(i, &id, nullptr, nullptr));
    EXPECT_EQ(sectorsMet.count(id), 1u) << id;
  }
  EXPECT_EQ(sectorsMet.count(0), 0u);
}

TEST_F(SampleDbTest, ClubsLieOnTheTerritoryOfTheirRegion) {
  const SampleAsciiFiles files = SampleAsciiPaths(dir_.path());
  std::string error;
  ASSERT_TRUE(WriteSampleAsciiFiles(SampleDbOptions(), dir_.path(), nullptr, &error)) << error;
  const std::vector<std::string> lines = DataLines(TempFolder::Read(files.clubs));
  ASSERT_EQ(lines.size(), 147u);
  CSocieta territory;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = Fields(line);
    // Must stop the test before the fields are indexed. As Fields drops an empty last field, a
    // line ending in its sixth separator fails too.
    ASSERT_EQ(f.size(), 7u) << line;
    // atoi and atof give 0 for text that is not a number, so a garbled field shows up only through
    // the checks below.
    const int region = std::atoi(f[3].c_str());
    EXPECT_EQ(territory.CheckCoordinates(std::atof(f[4].c_str()), std::atof(f[5].c_str())), 1)
        << line;
    EXPECT_EQ(CheckProvinceRegion(f[2].c_str(), region), 1) << line;
  }
  // Player names come from the lists: two fields, no blanks to trim.
  for (const std::string& line : DataLines(TempFolder::Read(files.players))) {
    const std::vector<std::string> f = Fields(line);
    ASSERT_EQ(f.size(), 14u) << line;
    EXPECT_TRUE(IsCleanName(f[2]) && IsCleanName(f[3])) << line;
  }
}

// The import says nothing about the sample's lines: every club names a province of its region,
// every player a category of the form.
TEST_F(SampleDbTest, TheSampleIsReadWithoutAWarning) {
  const SampleDbOptions options;
  std::string error;
  testing::internal::CaptureStdout();
  const bool made = MakeSampleDatabase(dir_.File("sample.tdb"), options, std::string(), &error);
  // Capturing ends before the first ASSERT, which could otherwise leave the test with standard
  // output still redirected.
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(made) << error;
  EXPECT_EQ(said.find("Attenzione"), std::string::npos) << said.substr(0, 2000);
}

TEST_F(SampleDbTest, GenerationIsDeterministic) {
  const SampleDbOptions options;
  std::string error;
  // A named folder keeps the text files, while the empty name in the next call uses a temporary
  // one.
  ASSERT_TRUE(MakeSampleDatabase(dir_.File("a.tdb"), options, dir_.File("kept"), &error)) << error;
  ASSERT_TRUE(MakeSampleDatabase(dir_.File("b.tdb"), options, std::string(), &error)) << error;
  const std::string a = TempFolder::Read(dir_.File("a.tdb"));
  // Two empty files would also compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, TempFolder::Read(dir_.File("b.tdb")));
  // The temporary ASCII folder went away with its files.
  int entries = 0;
  // The iterator does not descend, so the kept folder counts as one entry whatever it holds.
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 3);  // a.tdb, b.tdb and the kept folder

  // Another time stamp changes the stamps and nothing else about the players.
  SampleDbOptions later = options;
  ASSERT_TRUE(SetSampleTimestamp(&later, "20270315080910"));
  EXPECT_EQ(later.headerStamp.dayOfWeek, 1);  // a Monday
  // 30 February and a stamp of 13 digits are both refused, and the earlier stamp stays in place.
  EXPECT_FALSE(SetSampleTimestamp(&later, "20270230080910"));
  EXPECT_FALSE(SetSampleTimestamp(&later, "2027031508091"));
  EXPECT_EQ(later.fileTimestamp, "20270315080910");
}

TEST_F(SampleDbTest, BuildShipsTheSampleDatabase) {
  const std::string installed = JoinNative(InstallFolder(), "data\\ldatabase.tdb");
  ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
  CSocieta clubs;
  CDataBase db;
  CDBCompiler reader;
  ASSERT_EQ(reader.Read(installed, clubs, db), kDbReadOk);
  EXPECT_EQ(db.MemberCount(), kSamplePlayerCount);
  // Made from these sources with the default options.
  std::string error;
  ASSERT_TRUE(MakeSampleDatabase(dir_.File("fresh.tdb"), SampleDbOptions(), std::string(), &error));
  // Compared byte for byte: a change to the generator or its name lists fails here until the
  // installed file is made again.
  EXPECT_EQ(TempFolder::Read(installed), TempFolder::Read(dir_.File("fresh.tdb")));
}

}  // namespace
}  // namespace qorn
