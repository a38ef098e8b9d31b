/*
 * Checks how members are shown in rows and put in order. CMemberSorter serves lists sorted by one
 * chosen column, while the free compare functions return a sign for names, for sex with rank
 * position, and for ranking. Ranking looks at points, then birth date, then tie-break keys mixed
 * with a seed, so ties fall differently from seed to seed but repeat for the same one. The active
 * region index is shared state that decides whether rows and ranking use national or regional
 * points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/dates.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/member_test_util.h"

namespace qorn {
namespace {

using test::FakeClubs;
using test::LeaderRef;
using test::MakeLeader;
using test::MakePlayer;
using test::MemberRef;
using MemberOrderTest = test::MemberTest;

// The pointers are borrowed, so refs has to outlive the result. Sorting the result leaves refs in
// its own order.
std::vector<const CMember*> Raw(const std::vector<MemberRef>& refs) {
  std::vector<const CMember*> out;
  for (const MemberRef& r : refs) out.push_back(r.get());
  return out;
}

std::vector<std::string> Surnames(const std::vector<const CMember*>& members) {
  std::vector<std::string> out;
  for (const CMember* m : members) out.push_back(m->GetSurname());
  return out;
}

TEST_F(MemberOrderTest, DisplayRows) {
  FakeClubs clubs;
  // A row that was not filled stands for a bye; filling it from a member sets bye to 0.
  const CMemberInfo bye;
  EXPECT_EQ(bye.name, "<BYE>");
  EXPECT_EQ(bye.nationality, "UNK");
  EXPECT_EQ(bye.club, "UNK");
  EXPECT_EQ(bye.uniqueId, -1);
  EXPECT_EQ(bye.bye, 1);
  EXPECT_EQ(bye.sexCode, 1);
  EXPECT_EQ(bye.points, -1);

  MemberRef a = MakePlayer("Rossi", "Mario", 900, 1);
  a->SetNote("x");
  a->SetClubId(12);
  a->SetUniqueId(77);
  a->SetRegionalPoints(90);
  std::vector<CMemberInfo> rows;
  a->AppendDisplayRows(&clubs, rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Rossi Mario (x)");
  EXPECT_EQ(rows[0].nationality, "IT");
  EXPECT_EQ(rows[0].club, "Alfa");
  EXPECT_EQ(rows[0].uniqueId, 77);
  EXPECT_EQ(rows[0].bye, 0);
  EXPECT_EQ(rows[0].sexCode, 1);
  EXPECT_EQ(rows[0].points, 900);

  // A non-zero region index makes the row show regional points, 90 in place of 900. It goes back
  // to 0 below because the team rows expect national points.
  SetActiveRegionIndex(5);
  CMemberInfo row;
  a->SetClubId(99);  // not listed
  a->FillDisplayRow(&clubs, row);
  EXPECT_EQ(row.points, 90);
  EXPECT_EQ(row.club, "");
  a->FillDisplayRow(nullptr, row);
  EXPECT_EQ(row.club, "");
  SetActiveRegionIndex(0);

  std::vector<MemberRef> players;
  LeaderRef team = MakeLeader();
  for (int i = 0; i < 5; ++i) {
    players.push_back(MakePlayer("P" + std::to_string(i), "", 100 * i, 2));
    team->AddComponent(players.back().get(), 0);
  }
  rows.clear();
  // A team gives one row per component and none for itself, in the order of adding: row 3 is P3
  // with 100 * 3 = 300 points.
  team->AppendDisplayRows(&clubs, rows);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3].name, "P3");
  EXPECT_EQ(rows[3].points, 300);
  EXPECT_EQ(rows[3].sexCode, 2);
  LeaderRef pair = MakeLeader();
  pair->AddComponent(players[0].get(), 0);
  pair->AddComponent(a.get(), 0);
  rows.clear();
  pair->AppendDisplayRows(&clubs, rows);
  EXPECT_EQ(rows.size(), 2u);
}

TEST_F(MemberOrderTest, SorterTypes) {
  FakeClubs clubs;
  std::vector<MemberRef> refs;
  refs.push_back(MakePlayer("Verdi", "", 700));
  refs.push_back(MakePlayer("Bianchi", "", 900));
  refs.push_back(MakePlayer("bianchi", "", 700));
  refs.push_back(MakePlayer("Neri", "", 500));
  refs[0]->SetTieBreakKey(5);
  refs[2]->SetTieBreakKey(0x80000000u);  // larger as unsigned
  refs[0]->SetBibNumber(3);
  refs[1]->SetBibNumber(1);
  refs[2]->SetBibNumber(4);
  refs[3]->SetBibNumber(2);
  refs[0]->SetClubId(34);  // Beta, Roma
  refs[1]->SetClubId(12);  // Alfa, Milano
  refs[2]->SetClubId(99);  // unlisted: "" and "sconosciuta"
  refs[3]->SetClubId(12);

  struct Case {
    int type;
    std::vector<std::string> expected;
  };
  // Type 2 puts the most points first and settles the tie at 700 by the larger tie-break key; read
  // as signed, 0x80000000 would be negative and Verdi would come before bianchi. Type 3 goes by
  // bib number, 1 to 4. Type 4 goes by club name, with the empty one first, and type 5 by the
  // second text noted above, Milano, Roma, sconosciuta.
  const Case cases[] = {
      {1, {"Bianchi", "Neri", "Verdi", "bianchi"}},  // bytes: upper case before lower
      {2, {"Bianchi", "bianchi", "Verdi", "Neri"}}, {3, {"Bianchi", "Neri", "Verdi", "bianchi"}},
      {4, {"bianchi", "Bianchi", "Neri", "Verdi"}}, {5, {"Bianchi", "Neri", "Verdi", "bianchi"}},
  };
  for (const Case& c : cases) {
    std::vector<const CMember*> members = Raw(refs);
    // Members that the sorter holds equal keep the order of refs, so Bianchi and Neri, both of
    // club 12, have one expected order.
    std::stable_sort(members.begin(), members.end(), CMemberSorter(&clubs, c.type));
    EXPECT_EQ(Surnames(members), c.expected) << "type " << c.type;
  }
  // For a type outside 1 to 5 neither member is less than the other, so they count as equal.
  const CMemberSorter none(&clubs, 6);
  EXPECT_FALSE(none.Less(refs[0].get(), refs[1].get()));
  EXPECT_FALSE(none.Less(refs[1].get(), refs[0].get()));
  // Without a registry the club names are all empty.
  const CMemberSorter noClubs(nullptr, 4);
  EXPECT_FALSE(noClubs.Less(refs[0].get(), refs[1].get()));
}

TEST_F(MemberOrderTest, ComparePlayerNamesIgnoresAsciiCase) {
  struct Case {
    const char* s1;
    const char* f1;
    const char* s2;
    const char* f2;
    int sign;
  };
  const Case cases[] = {
      {"Rossi", "Mario", "ROSSI", "mario", 0},
      {"Rossi", "Anna", "rossi", "Bruno", -1},
      {"Verdi", "", "Rossi", "", 1},
      {"Ros", "", "Rossi", "", -1},
      {"A_", "", "AB", "", -1},      // as lower case: '_' sorts before 'b'
      {"Àlfa", "", "àlfa", "", -1},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    MemberRef a = MakePlayer(c.s1, c.f1);
    MemberRef b = MakePlayer(c.s2, c.f2);
    // Only the sign of the result is relied on, so it is reduced to -1, 0 or 1 below.
    const int r = ComparePlayerNames(a.get(), b.get());
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.s1 << " " << c.f1 << " / " << c.s2 << " " << c.f2;
  }
}

TEST_F(MemberOrderTest, CompareBySexOrders) {
  MemberRef man = MakePlayer("M", "", 0, 1);
  MemberRef woman = MakePlayer("W", "", 0, 2);
  MemberRef man2 = MakePlayer("M2", "", 0, 1);
  man->SetRankPosition(10);
  woman->SetRankPosition(1);
  man2->SetRankPosition(20);
  struct Case {
    int order;
    int manVsWoman;
    int manVsMan2;
  };
  // The expected signs fit two bits. With bit 2 clear the woman comes first, with it set the man
  // does; bit 1 reverses the rank positions within one sex, so 10 against 20 gives 1 and not -1.
  // Higher bits change nothing: 4 acts as 0, 6 as 2, and -1, with both bits set, as 3.
  const Case cases[] = {
      {0, 1, -1}, {1, 1, 1}, {2, -1, -1}, {3, -1, 1}, {4, 1, -1}, {6, -1, -1}, {-1, -1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareBySex(man.get(), woman.get(), c.order), c.manVsWoman) << c.order;
    EXPECT_EQ(CompareBySex(woman.get(), man.get(), c.order), -c.manVsWoman) << c.order;
    EXPECT_EQ(CompareBySex(man.get(), man2.get(), c.order), c.manVsMan2) << c.order;
    EXPECT_EQ(CompareBySex(man.get(), man.get(), c.order), 0);
  }
  // Order 2 puts the man first whatever the positions.
  man->SetRankPosition(1000);
  EXPECT_EQ(CompareBySex(man.get(), woman.get(), 2), -1);
}

TEST_F(MemberOrderTest, CompareByRankingPointsThenBirthThenScrambledKeys) {
  MemberRef a = MakePlayer("A", "", 900);
  MemberRef b = MakePlayer("B", "", 700);
  EXPECT_EQ(CompareByRanking(a.get(), b.get(), 1), 1);
  EXPECT_EQ(CompareByRanking(b.get(), a.get(), 1), -1);
  b->SetNationalPoints(900);
  a->SetBirthDate(DateToDay(1, 1, 1990));
  b->SetBirthDate(DateToDay(1, 1, 1995));
  EXPECT_EQ(CompareByRanking(a.get(), b.get(), 1), -1);  // older is smaller
  b->SetBirthDate(a->GetBirthDate());
  a->SetTieBreakKey(123);
  b->SetTieBreakKey(456);
  // Points and birth dates are equal by now, so the result has to be that of the seeded key
  // comparison, for zero and negative seeds too.
  for (int seed : {0, 1, 77, -5}) {
    EXPECT_EQ(CompareByRanking(a.get(), b.get(), seed), CompareTieBreakKeys(123, 456, seed));
  }
  b->SetTieBreakKey(123);
  EXPECT_EQ(CompareByRanking(a.get(), b.get(), 9), 0);
  // Regional points when the regional kind is active.
  a->SetRegionalPoints(1);
  // National points, birth dates and tie-break keys are equal here, so -1 can come only from the
  // regional points, 1 against 2.
  b->SetRegionalPoints(2);
  SetActiveRegionIndex(4);
  EXPECT_EQ(CompareByRanking(a.get(), b.get(), 9), -1);
}

// Over many random members: the same answer for the same seed, antisymmetric, and a strict weak
// order that std::sort can rely on; ties fall differently for different seeds.
TEST_F(MemberOrderTest, CompareByRankingIsAConsistentOrder) {
  // The fixed seed repeats the same members on each run. Four point values and three birth dates
  // make only 12 combinations for 400 members, and about one in five gets key 7, so both
  // tie-breaks and full ties come up.
  std::mt19937 rng(4242);
  std::vector<MemberRef> refs;
  for (int i = 0; i < 400; ++i) {
    MemberRef m = MakePlayer("M" + std::to_string(i), "", static_cast<int>(rng() % 4) * 100);
    m->SetBirthDate(2450000 + static_cast<int>(rng() % 3));
    m->SetTieBreakKey(rng() % 5 == 0 ? 7u : static_cast<uint32_t>(rng()));
    refs.push_back(std::move(m));
  }
  const std::vector<const CMember*> members = Raw(refs);
  for (int round = 0; round < 20000; ++round) {
    const CMember* a = members[rng() % members.size()];
    const CMember* b = members[rng() % members.size()];
    const int seed = static_cast<int>(rng());
    const int r = CompareByRanking(a, b, seed);
    ASSERT_TRUE(r == -1 || r == 0 || r == 1);
    ASSERT_EQ(CompareByRanking(a, b, seed), r);
    ASSERT_EQ(CompareByRanking(b, a, seed), -r);
  }

  std::vector<std::vector<std::string>> orders;
  for (int seed : {1, 2}) {
    std::vector<const CMember*> sorted = members;
    // Puts the highest ranking first. The test has to be > 0, since std::sort needs false for
    // equal members; >= 0 would break its contract.
    std::sort(sorted.begin(), sorted.end(), [seed](const CMember* x, const CMember* y) {
      return CompareByRanking(x, y, seed) > 0;
    });
    for (size_t i = 1; i < sorted.size(); ++i) {
      ASSERT_GE(CompareByRanking(sorted[i - 1], sorted[i], seed), 0);
    }
    orders.push_back(Surnames(sorted));
  }
  // Both sorts start from the same list, so the difference is due to the seed.
  EXPECT_NE(orders[0], orders[1]);
}

TEST_F(MemberOrderTest, MixTieBreakKeyIsAFixedFunctionOfKeyAndSeed) {
  std::mt19937 rng(99);
  for (int i = 0; i < 1000; ++i) {
    const uint32_t key = static_cast<uint32_t>(rng());
    const uint32_t other = static_cast<uint32_t>(rng());
    const int seed = static_cast<int>(rng());
    EXPECT_EQ(MixTieBreakKey(key, static_cast<uint32_t>(seed)),
              MixTieBreakKey(key, static_cast<uint32_t>(seed)));
    EXPECT_EQ(CompareTieBreakKeys(key, key, seed), 0);
    const uint32_t mk = MixTieBreakKey(key, static_cast<uint32_t>(seed));
    const uint32_t mo = MixTieBreakKey(other, static_cast<uint32_t>(seed));
    // Comparing two keys means comparing their mixed values as unsigned numbers.
    EXPECT_EQ(CompareTieBreakKeys(key, other, seed), mk > mo ? 1 : (mk < mo ? -1 : 0));
  }
  // The table is frozen: these values must never change between builds.
  EXPECT_EQ(MixTieBreakKey(0, 0), 1459704588u);
  EXPECT_EQ(MixTieBreakKey(0x12345678u, 42), 4249445595u);
  EXPECT_EQ(MixTieBreakKey(0xFFFFFFFFu, 0xFFFFFFFFu), 3802695119u);
}

}  // namespace
}  // namespace qorn
