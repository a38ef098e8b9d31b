// Helpers shared by the hub tests: a log file the code under test writes through a CLogInterface,
// small teams and ties built without a document, and a meeting with the fake hub.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/document_test_util.h"
#include "foundation/logger.h"
#include "hub/co_sync.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "network/hub_protocol.h"
#include "network/update_agent.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_rend.h"
#include "support/artifacts.h"
#include "support/fake_hub.h"
#include "support/temp_env.h"
#include "support/wait.h"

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
    for (CLeader* t : teams_) CMemberRef::Adopt(t).Reset();
    for (CMember* p : owned_) CMemberRef::Adopt(p).Reset();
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

// A JSON string literal of a Windows-1252 text (the hub's lines are ASCII).
inline std::string CoSyncJson(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A meeting over the program's wiring, a fake hub and the connection settings pointing at it.
class CoSyncTest : public MeetingPdfTest {
 protected:
  static constexpr const char* kLabel = "PAVIA_2026";
  static constexpr const char* kPassword = "pw-manifestazione";

  void SetUp() override {
    MeetingPdfTest::SetUp();
    doc_->Meeting().SetLiveScoreLabel(kLabel);
    doc_->Meeting().SetLiveScorePassword(kPassword);
  }
  void TearDown() override {
    hub_.Stop();
    MeetingPdfTest::TearDown();
  }

  // Starts the hub and writes the settings file (hub secret given, or the hub's own).
  void StartHub(const std::string& script = "{}", const std::vector<std::string>& faults = {},
                const std::string& secret = CFakeHub::kDefaultSecret) {
    hub_.Stop();
    hubFolder_ = std::make_unique<TempFolder>();  // a transcript of its own
    ASSERT_TRUE(hub_.Start(hubFolder_->path(), script, faults)) << hub_.Error();
    WriteSettings("127.0.0.1", hub_.Port(), secret);
  }
  void WriteSettings(const std::string& host, int port, const std::string& secret) {
    CUpdateAgent agent;
    agent.Settings().enableHub = 1;
    agent.Settings().hubAddress = host;
    agent.Settings().hubPort = port;
    agent.Settings().sharedSecret = secret;
    ASSERT_EQ(agent.WriteConfig(ConfigPath()), 1);
  }
  std::string ConfigPath() const { return files_.path() + "/updates.cfg"; }

  // An engine for the operation with short time-outs.
  std::unique_ptr<CCoSync> MakeSync(int operation) {
    auto sync = std::make_unique<CCoSync>(doc_.get());
    sync->SetOperation(operation);
    sync->SetConfigPath(ConfigPath());
    sync->SetReceiveTimeoutMs(1000);
    sync->SetTestDelayMs(10);
    return sync;
  }
  std::string LogText() const { return TempFolder::Read(CCoSync::GetLogPath()); }
  // The hub writes its transcript as it reads: a line not there yet is waited for. The engine
  // has ended its run, so the hub has read all it will read once its connection is closed.
  bool Sent(const std::string& line) const {
    auto seen = [&] {
      for (const std::string& l : hub_.ClientLines()) {
        if (l == line) return true;
      }
      return false;
    };
    return WaitUntil([&] { return seen() || hub_.WaitIdle(0); }) && seen();
  }
  bool NotSent(const std::string& line) const {
    for (const std::string& l : hub_.ClientLines()) {
      if (l == line) return false;
    }
    return true;
  }
  int CountSent(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : hub_.ClientLines()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  TempFolder files_;  // the settings file and the files the hub sends
  std::unique_ptr<TempFolder> hubFolder_;
  CFakeHub hub_;
};

// The meeting as the computer would print it, every competition with every content, saved as
// <name>.pdf among the tests' pictures, for a person to compare what two computers show.
inline void SaveMeetingPdfPicture(CQornDoc& doc, const std::string& name) {
  CDocRend::CPdfGlobalAttributes options;
  CPdfRend rend(&doc.Meeting(), doc.GetClubs(), &options);
  std::vector<CDocRend::CGaraExportItem> selection;
  CGare& gare = doc.Meeting().Gare();
  for (int g = 0; g < gare.Count(); ++g) selection.emplace_back(gare.GetAt(g));
  rend.SetSelection(selection);
  rend.SetTitle(doc.Meeting().GetFullTitle());
  ASSERT_EQ(rend.Render(), 1);
  EXPECT_EQ(rend.Save(::test::ArtifactsFolder() + "/" + name + ".pdf"), 1);
}

}  // namespace qorn::test
