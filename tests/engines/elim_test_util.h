// Helpers of the knock-out format tests: a fixture with players that outlive the formats, straight
// knock-outs drawn for them, results entered on a node through the format, and the factory with
// stand-ins for the formats that live above the engines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engines/elim_diretta.h"
#include "engines/engines_registry.h"
#include "engines/engines_state.h"
#include "engines/factory_test_util.h"
#include "engines/round_test_util.h"
#include "model/match.h"
#include "model/member.h"
#include "model/model_state.h"
#include "model/tournament_factory.h"

namespace qorn::test {

inline constexpr int32_t kKnockoutDocumentVersion = 0x40034;

// The factory with the engines' own formats, as the program provides them.
inline void ProvideKnockoutFactory() {
  CTournamentFactory::DestroyInstance();
  RegisterEngineServices();
}

// A copy of a node's match decided for side 0 or 1 (3-0); a loser outcome other than played
// makes it a walkover or a retirement.
inline CTMatch Won(const CTMatch& match, int winnerSide, int loserOutcome = kOutcomePlayed) {
  CTMatch m(match);
  m.SetSetsWon(winnerSide, 3);
  m.SetSetsWon(1 - winnerSide, 0);
  if (loserOutcome != kOutcomePlayed) m.SetSideOutcome(1 - winnerSide, loserOutcome);
  m.SetWinnerSide(winnerSide + 1);
  m.SetStatus(kMatchFinished);
  return m;
}

class KnockoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelState();
    ResetEnginesState();
    ResetMatchProcessValues();
    CTMatch::ResetTextProcessValues();
    SeedRandomWith(11);
  }
  void TearDown() override {
    ResetEnginesState();
    ResetModelState();
    ResetMatchProcessValues();
    CTMatch::ResetTextProcessValues();
  }

  CMember* P(int i) {
    if (static_cast<int>(players_.size()) <= i) {
      for (auto& p : MakePlayers(i + 1 - static_cast<int>(players_.size()),
                                 static_cast<int>(players_.size()))) {
        players_.push_back(std::move(p));
      }
    }
    return players_[static_cast<size_t>(i)].get();
  }
  MemberByIndex Pool() {
    return [this](int32_t i) -> CMember* {
      if (i < 0 || i >= static_cast<int32_t>(players_.size())) return nullptr;
      return players_[static_cast<size_t>(i)].get();
    };
  }

  // A straight knock-out with one sheet holding players 0 .. n - 1 in that order, not drawn.
  std::unique_ptr<CElimDiretta> Entered(int n, int seeds, bool thirdPlace) {
    auto format = std::make_unique<CElimDiretta>();
    EXPECT_TRUE(format->CreateSheets(1, 0));
    format->SetThirdPlaceMatch(thirdPlace ? 1 : 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(format->AddEntrant(P(i)), 1);
    format->SetSeedCount(seeds);
    // The placement search runs short for the large draws.
    if (n > 64) format->SetQuickDraw(1);
    return format;
  }
  // The same, drawn and with its byes settled.
  std::unique_ptr<CElimDiretta> Drawn(int n, int seeds, bool thirdPlace) {
    auto format = Entered(n, seeds, thirdPlace);
    EXPECT_EQ(format->StepForward(), 1);
    EXPECT_GE(format->UpdateMatchStatus(), 0);
    return format;
  }
  // Decides the node's match through the format: its answer.
  static int Decide(CElimBase& format, CGTree* node, int winnerSide,
                    int loserOutcome = kOutcomePlayed) {
    return format.StoreNodeMatch(node, Won(*node->GetMatch(), winnerSide, loserOutcome));
  }

  std::vector<PlayerRef> players_;
};

}  // namespace qorn::test
