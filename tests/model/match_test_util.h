// Helpers of the match tests: a fixture that restores the process-wide state and seeds the random
// generator, players that outlive the matches, a member pool, and result shortcuts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/prng.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_test_util.h"
#include "model/memory_stream.h"
#include "model/model_state.h"
#include "model/team_formats.h"

namespace qorn::test {

inline constexpr int32_t kCurrentDocumentVersion = 0x40034;

// The packed codes of the six team variants.
inline int32_t TeamCode(int format, int variant) {
  return CGaraSquadraCode(format, variant).Pack();
}
inline int32_t CourbillonCode() { return TeamCode(0, 0); }
inline int32_t ThreeMatchCode() { return TeamCode(0, 1); }
inline int32_t FourMatchCode() { return TeamCode(0, 2); }
inline int32_t SwaythlingCode() { return TeamCode(1, 0); }
inline int32_t OlympicCode() { return TeamCode(2, 0); }
inline int32_t OlympicModifiedCode() { return TeamCode(2, 1); }

inline std::vector<CSetScore> Sets(std::initializer_list<std::pair<int, int>> points) {
  std::vector<CSetScore> sets;
  for (const auto& p : points) sets.emplace_back(p.first, p.second);
  return sets;
}

// Enters sets and outcomes as the result dialogs do, then decides.
inline void EnterResult(CTMatch& m, const std::vector<CSetScore>& sets, int outcome0 = 0,
                        int outcome1 = 0) {
  m.SetSetScores(sets);
  m.SetSideOutcome(0, outcome0);
  m.SetSideOutcome(1, outcome1);
  m.SetStatus(kMatchInProgress);
  m.FinishResult();
}

// Decides sub-match i of a tie for side 0 (winner 1) or side 1 (winner 2) and recomputes the tie.
inline int WinSubMatch(CTMatch& tie, int i, int winner, int* shown = nullptr) {
  CTMatch* sub = tie.GetSubMatch(i);
  const int n = sub->GetSetsToWin();
  std::vector<CSetScore> sets;
  for (int s = 0; s < n; ++s) sets.push_back(winner == 1 ? CSetScore(11, 5) : CSetScore(5, 11));
  EnterResult(*sub, sets);
  int ignored = 0;
  return tie.UpdateTeamTie(shown != nullptr ? shown : &ignored);
}

class MatchTest : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    ResetMatchProcessValues();
    CPRNG::GetInstance()->Seed(nullptr, 30);
  }
  void TearDown() override {
    players_.clear();
    ResetMatchProcessValues();
    MemberTest::TearDown();
  }

  // Players that outlive every match of a test; pool index = position.
  CMember* Player(const std::string& surname, int points = 0) {
    players_.push_back(MakePlayer(surname, "", points));
    players_.back()->SetSerialIndex(static_cast<int32_t>(players_.size() - 1));
    return players_.back().get();
  }
  MemberByIndex Pool() const {
    return [this](int32_t index) -> CMember* {
      if (index < 0 || index >= static_cast<int32_t>(players_.size())) return nullptr;
      return players_[static_cast<size_t>(index)].get();
    };
  }

  std::vector<MemberRef> players_;
};

// The stored bytes of a match.
inline std::vector<unsigned char> RecordBytes(const CTMatch& m) {
  MemoryStream stream;
  EXPECT_EQ(m.Write(stream), 1);
  return stream.Bytes();
}

}  // namespace qorn::test
