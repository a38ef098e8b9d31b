// The fixture of the single-match logistics, schedule preview and commitments tests: a meeting
// made and drawn through the program's own wiring, with a singles competition of groups followed
// by a knock-out (16 players in four groups, drawn), a doubles competition (eight pairs, drawn),
// a team competition (four teams of three, not drawn) and a straight knock-out of 16 players.
// Player 0 is entered alone in the singles, inside "Coppia 3" and inside "Squadra 2".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "setup/ui/setup_test_util.h"

namespace qorn::test {

class LogisticsMeetingTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    CManifestazione& meeting = doc_->Meeting();
    meeting.SetName("Campionati provinciali");
    singles_ = AddGara(meeting, "SMN", "SMN");
    singles_->SetName("Singolo Maschile 5^ categoria");
    singles_->SetFormula(kFormulaCombined, 0, 0);
    Fill(*singles_, 16);
    Draw(*singles_);

    doubles_ = AddGara(meeting, "DMN", "DMN");
    doubles_->SetName("Doppio Maschile");
    doubles_->SetFormula(kFormulaCombined, 0, 0);
    for (int i = 0; i < 8; ++i) {
      // Coppia 3 holds players 0 and 20; the others hold two of the players 16 to 31.
      CLeader* pair = NewTeam({Player(i == 2 ? 0 : 17 + 2 * i), Player(16 + 2 * i)}, 2);
      pair->SetName(StringFormat("Coppia %d", i + 1), "");
      ASSERT_EQ(doubles_->AddEntry(pair, 5.0), 1);
      CMemberRef::Adopt(pair).Reset();
    }
    Draw(*doubles_);

    teams_ = AddGara(meeting, "TMG", "TMG");
    teams_->SetName("Squadre Città di Pavia");
    for (int t = 0; t < 4; ++t) {
      // Squadra 2 holds players 43, 44 and 0.
      CLeader* team =
          NewTeam({Player(40 + 3 * t), Player(41 + 3 * t), Player(t == 1 ? 0 : 42 + 3 * t)}, 4);
      team->SetName(StringFormat("Squadra %d", t + 1), "");
      ASSERT_EQ(teams_->AddEntry(team, 5.0), 1);
      CMemberRef::Adopt(team).Reset();
    }

    knockout_ = AddGara(meeting, "SMN", "KO");
    knockout_->SetName("Coppa Primavera");
    knockout_->SetFormula(kFormulaKnockOut, 0, 0);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(knockout_->AddEntry(Player(60 + i), 5.0), 1);
    ASSERT_GE(knockout_->CreateTournament(), 1) << knockout_->GetMessage();
    ASSERT_GE(knockout_->GetTournament()->StepForward(), 0);
  }
  void TearDown() override {
    doc_.reset();
    SetupTest::TearDown();
  }

  CGroupedMatches* Group(int i) { return singles_->GetTournament()->GetGroup(i); }

  std::unique_ptr<CQornDoc> doc_;
  CGara* singles_ = nullptr;
  CGara* doubles_ = nullptr;
  CGara* teams_ = nullptr;
  CGara* knockout_ = nullptr;
};

}  // namespace qorn::test
