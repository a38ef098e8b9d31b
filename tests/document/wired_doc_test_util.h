// A document over the program's real wiring (formats, engines) and a test database, for the tests
// of the commands, views and printing that work on drawn competitions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/program_wiring.h"
#include "database/database.h"
#include "document/qorn_doc.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_state.h"
#include "model/gara.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn::test {

// SetUp wires the program, writes a database of `players` players (WriteDatabaseFile) under
// databaseName, loads it into doc_ and names the meeting; TearDown destroys the document and the
// formats' state. Fixtures that hold objects of the document reset them before calling TearDown.
class WiredDocTest : public QornDocTest {
 protected:
  WiredDocTest(std::string databaseName, int players, std::string meetingName = "Torneo di prova")
      : databaseName_(std::move(databaseName)),
        players_(players),
        meetingName_(std::move(meetingName)) {}

  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
    WriteDatabaseFile(Path(databaseName_), players_);
    doc_ = std::make_unique<CQornDoc>(&shell_);
    ASSERT_EQ(doc_->LoadPlayerDatabase(Path(databaseName_), 0, false), 1);
    doc_->Meeting().SetName(meetingName_);
  }
  void TearDown() override {
    doc_.reset();
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // Enters the database's first n players into gara, draws it (its phase object made) and builds
  // its first stage, as the draw command does.
  void EnterAndDraw(CGara* gara, int n) {
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    if (gara->GetTournament() != nullptr) {
      EXPECT_GE(gara->GetTournament()->StepForward(), 0) << gara->GetTournament()->GetErrorText();
    }
  }

  std::unique_ptr<CQornDoc> doc_;

 private:
  std::string databaseName_;
  int players_;
  std::string meetingName_;
};

}  // namespace qorn::test
