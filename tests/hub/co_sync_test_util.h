// Helpers shared by the hub tests: a log file the code under test writes through a CLogInterface,
// and small teams and ties built without a document.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/document_test_util.h"
#include "foundation/logger.h"
#include "model/match.h"
#include "model/member.h"
#include "model/team_formats.h"
#include "support/temp_env.h"

namespace qorn::test {

// A CLogInterface writing every level into a file of a temporary folder.
class CoSyncLog : public CLogInterface {
 public:
  CoSyncLog() {
    auto* logger = new CLogger();
    logger->SetMode(CLogger::kModeFile);
    logger->SetLevel(20);
    logger->SetPlain(true);
    path_ = folder_.path() + "/test.log";
    EXPECT_EQ(logger->Open(path_.c_str(), false), 1);
    SetLogger(logger, true);
  }
  // Closes and reopens the file so that everything logged so far is read.
  std::string Text() {
    GetLogger()->Close();
    GetLogger()->Open(path_.c_str(), true);
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Contains(const std::string& part) { return Text().find(part) != std::string::npos; }

 private:
  TempFolder folder_;
  std::string path_;
};

// Two teams of `size` players and a tie between them in the first team format (singles,
// singles, doubles, singles, singles), each sub-match with 3 sets to win.
class CoSyncTeams {
 public:
  explicit CoSyncTeams(int size = 3) {
    for (int t = 0; t < 2; ++t) {
      std::vector<CMember*> players;
      for (int i = 0; i < size; ++i) {
        CMember* p = NewPlayer("Giocatore" + std::to_string(t * 100 + i), 1000 + t * 100 + i, 1, 1);
        players.push_back(p);
        owned_.push_back(p);
      }
      teams_[t] = NewTeam(players, size + 1);
    }
    tie_ = std::make_unique<CTMatch>(42, CGaraSquadraCode(0, 0).Pack());
    tie_->BuildSubMatches(3);
    tie_->SetParticipant(0, teams_[0]);
    tie_->SetParticipant(1, teams_[1]);
  }
  ~CoSyncTeams() {
    tie_.reset();
    for (CLeader* t : teams_) ReleaseMember(t);
    for (CMember* p : owned_) ReleaseMember(p);
  }
  CoSyncTeams(const CoSyncTeams&) = delete;
  CoSyncTeams& operator=(const CoSyncTeams&) = delete;

  CMember* Player(int team, int i) const { return teams_[team]->GetComponent(i); }
  CTMatch& Tie() { return *tie_; }
  // Singles sub-match i between team-1 player a and team-2 player b.
  void Singles(int i, int a, int b) {
    CTMatch* sub = tie_->GetSubMatch(i);
    sub->SetParticipant(0, Player(0, a));
    sub->SetParticipant(1, Player(1, b));
  }
  void Doubles(int i, int a1, int a2, int b1, int b2) {
    Singles(i, a1, b1);
    tie_->GetSubMatch(i)->SetPartner(0, Player(0, a2));
    tie_->GetSubMatch(i)->SetPartner(1, Player(1, b2));
  }
  // The usual full line-up: 01, 10, doubles 01/01 (stored 0,1 / 0,1), 00, 11.
  void FullLineup() {
    Singles(0, 0, 1);
    Singles(1, 1, 0);
    Doubles(2, 0, 1, 0, 1);
    Singles(3, 0, 0);
    Singles(4, 1, 1);
  }

 private:
  CLeader* teams_[2] = {nullptr, nullptr};
  std::vector<CMember*> owned_;
  std::unique_ptr<CTMatch> tie_;
};

}  // namespace qorn::test
