// The fixture of the meeting setup tests: private folders, a scripted prompter, the program's
// formats wired, and players to enter.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_state.h"
#include "model/gara.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn::test {

class SetupTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
  }
  void TearDown() override {
    for (CMember* m : members_) CMemberRef::Adopt(m).Reset();
    members_.clear();
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // The i-th test player (made on first use), with decreasing points.
  CMember* Player(int i) {
    while (static_cast<int>(members_.size()) <= i) {
      const int k = static_cast<int>(members_.size());
      members_.push_back(
          NewPlayer(StringFormat("Giocatore%04d", k), 1000 + k, 1 + k % 7, 3, 20000 - 10 * k));
    }
    return members_[static_cast<size_t>(i)];
  }

  // Enters the first n test players.
  void Fill(CGara& gara, int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(gara.AddEntry(Player(i), 5.0), 1);
  }

  // Draws the competition and plays its first step (the draw of the groups or the sheet).
  static void Draw(CGara& gara) {
    ASSERT_GE(gara.CreateTournament(), 1) << gara.GetMessage();
    ASSERT_GE(gara.GetTournament()->StepForward(), 1) << gara.GetTournament()->GetErrorText();
  }

  std::vector<CMember*> members_;
};

}  // namespace qorn::test
