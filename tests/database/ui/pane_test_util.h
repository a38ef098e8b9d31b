// Helpers of the database pane tests: a clubs registry and a player database built in the test,
// with players spread over the clubs in a fixed, seeded way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "foundation/dates.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace qorn::test {

// Adds an Italian club (nation code 0, so its location shows region and province) and returns
// its id.
inline int32_t AddItalianClub(CSocieta& clubs, const std::string& name, int32_t region,
                              const char* province) {
  int32_t id = -1;
  EXPECT_EQ(clubs.AddClub(name, region, 0, StringToPackedCode(province), &id), 1) << name;
  return id;
}

// Adds a foreign club of the nation's letters and returns its id.
inline int32_t AddForeignClub(CSocieta& clubs, const std::string& name, const char* nation) {
  int32_t code = 0;
  EXPECT_TRUE(ParseNationality(nation, &code));
  int32_t id = -1;
  EXPECT_EQ(clubs.AddClub(name, 0, code, 0, &id), 1) << name;
  return id;
}

// A new database player with one reference (for CDataBase::AddMember).
inline CMember* MakeDbPlayer(const std::string& surname, const std::string& firstName,
                             int32_t clubId, int32_t points, int sex = 1) {
  auto* m = new CMember(1);
  m->SetName(surname, firstName);
  m->SetClubId(clubId);
  m->SetNationalPoints(points);
  m->SetRegionalPoints(points / 2);
  m->SetSexCode(sex);
  m->UpdateCategoryFromPoints();
  return m;
}

// Fills the registry with clubCount Italian clubs ("Società NNN", regions 1..20) and the database
// with playerCount players spread over them, names and points from a seeded generator; links
// the players to their clubs and counts the clubs' players. The club ids, in order of creation.
inline std::vector<int32_t> FillSampleDatabase(CSocieta& clubs, CDataBase& database, int clubCount,
                                               int playerCount) {
  static const char* const kProvinces[] = {"MI", "TO", "RM", "NA", "PV", "GE", "BO", "FI"};
  std::vector<int32_t> ids;
  for (int c = 0; c < clubCount; ++c) {
    ids.push_back(
        AddItalianClub(clubs, StringFormat("Società %03d", c), 1 + c % 20, kProvinces[c % 8]));
  }
  const uint32_t seed = 0x5eed;
  CPRNG::GetInstance()->Seed(&seed, static_cast<int>(sizeof seed));
  static const char* const kSurnames[] = {"Rossi", "bianchi", "Verdi",    "Neri",   "gialli",
                                          "Russo", "Ferrari", "esposito", "Romano", "Colombo"};
  for (int i = 0; i < playerCount; ++i) {
    const int32_t club = ids[CPRNG::GetInstance()->Modulo(static_cast<unsigned>(ids.size()))];
    const int points = static_cast<int>(CPRNG::GetInstance()->Modulo(20000));
    const int sex = 1 + static_cast<int>(CPRNG::GetInstance()->Modulo(2));
    CMember* m = MakeDbPlayer(kSurnames[CPRNG::GetInstance()->Modulo(10)], StringFormat("N%05d", i),
                              club, points, sex);
    m->SetCardNumber(100000 + i);
    m->SetUniqueId(i + 1);
    m->SetBirthDate(DateToDay(1 + i % 12, 1 + i % 28, 1960 + i % 50));
    m->SetRankPosition(i % 7 == 0 ? kNoRankPosition : 1 + i);
    database.AddMember(CMemberRef::Adopt(m));
  }
  database.LinkClubs(clubs);
  clubs.CountPlayers(database.Members());
  return ids;
}

}  // namespace qorn::test
