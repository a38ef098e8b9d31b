// Helpers of the member tests: owning handles, a player factory, a fake clubs registry and a
// fixture that restores the process-wide state and checks that no person outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "foundation/prng.h"
#include "model/club_lookup.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "model/sectors.h"

namespace qorn::test {

struct MemberReleaser {
  void operator()(CMember* m) const { CMemberRef::Adopt(m).Reset(); }
};
// Owns one reference.
using MemberRef = std::unique_ptr<CMember, MemberReleaser>;
using LeaderRef = std::unique_ptr<CLeader, MemberReleaser>;

inline MemberRef MakePlayer(const std::string& surname, const std::string& firstName = "",
                            int nationalPoints = 0, int sex = 1) {
  MemberRef m(new CMember(1));
  m->SetName(surname, firstName);
  m->SetNationalPoints(nationalPoints);
  m->SetSexCode(sex);
  return m;
}

inline LeaderRef MakeLeader() { return LeaderRef(new CLeader()); }

// Clubs 12 "Alfa" (Milano / MI) and 34 "Beta" (Roma / RM); every other id is not listed.
class FakeClubs : public CClubLookup {
 public:
  std::string GetClubName(int clubId) const override {
    if (clubId == 12) return "Alfa";
    if (clubId == 34) return "Beta";
    return std::string();
  }
  std::string GetLocationText(int clubId, bool shortForm) const override {
    if (clubId == 12) return shortForm ? "MI" : "Milano";
    if (clubId == 34) return shortForm ? "RM" : "Roma";
    return shortForm ? "?" : "sconosciuta";
  }
};

class MemberTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelState();
    ResetSectorRules();
    CPRNG::GetInstance()->Seed(nullptr, 20);
    livePersonsAtStart_ = LivePersonCount();
  }
  void TearDown() override {
    EXPECT_EQ(LivePersonCount(), livePersonsAtStart_) << "a person outlived the test";
    ResetModelState();
    ResetSectorRules();
  }

 private:
  int livePersonsAtStart_ = 0;
};

}  // namespace qorn::test
