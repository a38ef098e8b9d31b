// The live-score commands from the main window: refused while live score is off, without the hub
// connection or without a shared secret; then each command once against the tests' fake hub, with
// the synchronisation dialog running the engine on its worker thread, the upload confirmation,
// the outcome messages and the received meeting offered as a copy.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "engines/phase_records.h"
#include "entries/ui/entries_pane.h"
#include "formats/topx_interface.h"
#include "hub/co_sync.h"
#include "hub/play_to_phase.h"
#include "hub/ui/hub_dialogs.h"
#include "hub/ui/live_score_commands.h"
#include "hub/ui/live_score_pages.h"
#include "journey_test_util.h"
#include "model/match.h"
#include "model/tournament.h"
#include "network/hub_client.h"
#include "network/update_agent.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "shell/startup.h"
#include "support/fake_hub.h"
#include "support/temp_env.h"
#include "support/ui/window_picture.h"
#include "views/topx_view.h"
#include "views/topx_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;

constexpr const char* kHubUiLabel = "Torneo_di_prova";

class HubUiMainWindowTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetHubConnectionEnabled(true);
    SetLiveScoreOptions(kLiveScoreOn);
    CQornDoc& doc = controller_->Doc();
    doc.Meeting().SetLiveScoreLabel(kHubUiLabel);
    doc.Meeting().SetLiveScorePassword("parola");
    doc.SetPathName(Path("Torneo.man"));
  }
  void TearDown() override {
    hub_.Stop();
    SetHubConnectionEnabled(false);
    SetLiveScoreOptions(0);
    MainWindowTest::TearDown();
  }
  void WriteSettings(int port, const std::string& secret) {
    CUpdateAgent agent;
    agent.Settings().serverAddress = "risultati.example";
    agent.Settings().enableHub = 1;
    agent.Settings().hubAddress = "127.0.0.1";
    agent.Settings().hubPort = port;
    agent.Settings().sharedSecret = secret;
    const std::string path = CUpdateAgent::DefaultConfigPath();
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(agent.WriteConfig(path), 1);
  }
  // The fake hub with the script; false (test skipped) while the engine is not in the build.
  bool StartHub(const std::string& script) {
    EXPECT_TRUE(hub_.Start(hubFolder_.path(), script)) << hub_.Error();
    WriteSettings(hub_.Port(), test::CFakeHub::kDefaultSecret);
    return hub_.Running();
  }
  bool Sent(const std::string& line) const {
    const std::vector<std::string> lines = hub_.ClientLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool Enabled(int id) { return frame_->IsCommandOn(*FindCommand(id)); }

  // ---- Two computers through the stand-in hub ----
  // The current competition of the open meeting and its match with this number.
  CGara* Current() { return controller_->Doc().GetSelectedGara(); }
  CTMatch* Match(int number) {
    CPhaseMatchSet set;
    Current()->GetTournament()->CollectPhaseMatches(&set);
    for (CTMatch* m : set.matches) {
      if (m->GetNumber() == number) return m;
    }
    ADD_FAILURE() << "no match " << number;
    return nullptr;
  }
  std::string Player(int number, int side) {
    const CMember* member = Match(number)->GetParticipant(side);
    return member != nullptr ? member->GetDisplayName(false) : std::string();
  }
  // The numbers of the matches of a Top AB column with both players, waiting for their result.
  std::vector<int> OpenMatches(int column) {
    CTournament* t = Current()->GetTournament();
    t->UpdateMatchStatus();
    std::vector<int> numbers;
    for (CTMatch& m : t->GetTopXPlay()->GetStageMatches(column)->GetMatchVector()) {
      if (m.GetEffectiveStatus() == kMatchPlayable && m.CountParticipants() == 2 &&
          !m.HasPlaceholder()) {
        numbers.push_back(m.GetNumber());
      }
    }
    return numbers;
  }
  // The number of the column's match where the player plays with an opponent (0 none).
  int NextMatch(const std::string& player, int column) {
    for (CTMatch& m :
         Current()->GetTournament()->GetTopXPlay()->GetStageMatches(column)->GetMatchVector()) {
      for (int side : {0, 1}) {
        const CMember* p = m.GetParticipant(side);
        if (p != nullptr && p->GetDisplayName(false) == player &&
            m.GetParticipant(1 - side) != nullptr) {
          return m.GetNumber();
        }
      }
    }
    return 0;
  }
  // A result entered on the open computer and carried on by the competition.
  void Enter(int number, const char* sets) {
    CTMatch* m = Match(number);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->ApplySetScoresText(sets, true)) << number << ": " << sets;
    CResultUpdate update;
    update.match = m;
    update.phase = m->FloatingVals().GetPhaseKind();
    ASSERT_GE(Current()->GetTournament()->PropagateResult(update), 0) << number;
    controller_->SetModified(true);
  }
  // The open computer saves its meeting and the other computer's meeting is opened.
  void SwitchTo(const char* file) {
    ASSERT_TRUE(controller_->Save());
    ASSERT_TRUE(controller_->OpenPath(Path(file)));
    ASSERT_TRUE(controller_->IsOpenDocument(Path(file)));
    ASSERT_NE(Current(), nullptr);
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
  }
  // "Sincronizzazione gara corrente" against the hub, which answers each match with the text
  // last sent for it; what the session sends is kept for the next one.
  void Synchronise() {
    hub_.Stop();
    std::string script = R"({"matches": {)";
    for (const auto& [key, text] : hubTexts_) {
      script += (script.back() == '{' ? "\"" : ", \"") + key + "\": [\"" + text + "\"]";
    }
    ASSERT_TRUE(StartHub(script + "}}"));
    const size_t seen = hub_.ClientLines().size();
    prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                            Answer::Yes);
    EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreSyncCompetition));
    prompter_.Verify();
    RunPending();
    // The transcript goes on from the sessions before: this session's lines follow them, its
    // upload block among them.
    const std::vector<std::string> lines = hub_.ClientLines();
    ASSERT_NE(std::find(lines.begin() + static_cast<std::ptrdiff_t>(seen), lines.end(), "ENDBLOCK"),
              lines.end());
    for (size_t i = seen; i < lines.size(); ++i) {
      // "MATCH: %2d; label/sigla/%06d; X0<text>;"
      if (lines[i].rfind("MATCH: ", 0) != 0) continue;
      const size_t key = lines[i].find("; ") + 2;
      const size_t text = lines[i].find("; ", key) + 2;
      const size_t slash = lines[i].rfind('/', text);
      ASSERT_EQ(lines[i].compare(text, 2, "X0"), 0) << lines[i];
      hubTexts_[lines[i].substr(key, slash + 1 - key) +
                std::to_string(std::atoi(lines[i].c_str() + slash + 1)) + "/0"] =
          lines[i].substr(text + 2, lines[i].size() - text - 3);
    }
  }
  // The sets won ("3-0") in the match's text last sent to the hub, read into a copy of the local
  // match.
  std::string UploadedSets(int number) {
    const std::string key = std::string(kHubUiLabel) + "/" + Current()->GetSigla() + "/" +
                            std::to_string(number) + "/0";
    if (hubTexts_.count(key) == 0) return "(not sent)";
    CTMatch copy(*Match(number));
    copy.Reset(false);
    if (copy.DecodeSyncText(hubTexts_[key], false) < 1) return "(not readable)";
    return std::to_string(copy.GetSetsWon(0)) + "-" + std::to_string(copy.GetSetsWon(1));
  }
  // The open computer's final placings: "place name" in order.
  std::vector<std::string> Placings() {
    CPlacementList ranking;
    EXPECT_GE(Current()->GetFinalRanking(ranking), 1);
    std::vector<std::string> out;
    for (const CPlacement& p : ranking) {
      out.push_back(std::to_string(p.place) + " " + p.member->GetDisplayName(false));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The Top X tab with the column chosen.
  void ShowColumn(int column) {
    ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
    CTopXView* topx = frame_->GetTopXView();
    ASSERT_NE(topx, nullptr);
    test::Choose(topx->GetStageSelector(), column);
    frame_->Raise();
    RunPending();
  }

  test::TempFolder hubFolder_;
  test::CFakeHub hub_;
  std::map<std::string, std::string> hubTexts_;
};

TEST_F(HubUiMainWindowTest, CommandsAreRefusedWithoutLiveScoreOrSecret) {
  const int ids[] = {kCmdLiveScoreAutoSync, kCmdLiveScoreSyncCompetition, kCmdLiveScoreUpload,
                     kCmdLiveScoreDownload};
  // Live score off for the meeting: every command disabled, and the door runs none of them.
  SetLiveScoreOptions(0);
  for (int id : ids) {
    EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(frame_->RunCommand(id));
    prompter_.Verify();
  }
  // Synchronisation options disabled: only the download.
  SetLiveScoreOptions(kLiveScoreOn | kLiveScoreNoSyncOptions);
  EXPECT_TRUE(Enabled(kCmdLiveScoreDownload));
  EXPECT_FALSE(Enabled(kCmdLiveScoreUpload));
  // The hub connection off in the settings.
  SetLiveScoreOptions(kLiveScoreOn);
  SetHubConnectionEnabled(false);
  for (int id : ids) EXPECT_FALSE(Enabled(id)) << id;
  SetHubConnectionEnabled(true);
  for (int id : ids) EXPECT_TRUE(Enabled(id)) << id;

  // No shared secret: the commands say so before asking anything.
  WriteSettings(12000, "");
  for (int id : ids) {
    prompter_.ExpectMessage(kHubNoSecretText, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    EXPECT_TRUE(frame_->RunCommand(id));
    prompter_.Verify();
  }
  // A question answered No connects to nothing.
  WriteSettings(12000, "segreto");
  prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreSyncCompetition));
  EXPECT_FALSE(controller_->Doc().IsModified());
}

// The entries pane's "Manifestazione" opens the meeting sheet with its "Live Score" page last;
// what is set there is the meeting's after OK, and the commands follow it.
TEST_F(HubUiMainWindowTest, MeetingSheetFromTheEntriesPaneSetsTheLiveScoreOptions) {
  SetLiveScoreOptions(0);
  EXPECT_FALSE(Enabled(kCmdLiveScoreSyncCompetition));
  bool ran = false;
  test::WhenModalOf<CPropertySheet>(
      [](CPropertySheet* sheet) {
        // General data, competitions, dependencies, export, publication, live score.
        ASSERT_EQ(sheet->PageCount(), 6);
        ASSERT_EQ(sheet->Page(4)->Title(), "Pubblicazione");
        ASSERT_EQ(sheet->Page(5)->Title(), "Live Score");
        ASSERT_TRUE(sheet->SetCurrentPage(5));
        auto* page = dynamic_cast<CLiveScorePubDlg*>(sheet->Page(5));
        ASSERT_NE(page, nullptr);
        test::SetCheckBox(page, CLiveScorePubDlg::kIdLiveOn, true);
        page->LabelEdit()->ChangeValue("Coppa_2026");
        EXPECT_TRUE(sheet->PressOk());
      },
      &ran);
  ASSERT_NE(frame_->GetEntriesPane(), nullptr);
  test::PressEnabledButton(frame_->GetEntriesPane(), CPlayersDlg::kIdMeeting);
  RunPending();
  EXPECT_TRUE(ran);
  EXPECT_EQ(controller_->Doc().Meeting().GetLiveScoreLabel(), "Coppa_2026");
  EXPECT_EQ(GetLiveScoreOptions(), kLiveScoreOn);
  EXPECT_TRUE(Enabled(kCmdLiveScoreSyncCompetition));
}

TEST_F(HubUiMainWindowTest, UploadWithPinAgainstTheHub) {
  ASSERT_TRUE(StartHub("{}"));
  bool ran = false;
  test::WhenModalOf<CUploadManWarning>(
      [](CUploadManWarning* dlg) {
        test::SetCheckBox(dlg, CUploadManWarning::kIdConfirm, true);
        dlg->PinEdit()->ChangeValue("42");
        test::PressEnabledButton(dlg, wxID_OK);
      },
      &ran);
  prompter_.ExpectMessage(kHubDoneText, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreUpload));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(Sent("UPLOADMAN"));
  EXPECT_TRUE(Sent(kHubUiLabel));
  EXPECT_TRUE(Sent("0042"));
  EXPECT_TRUE(Sent("CLOSE"));
  EXPECT_TRUE(std::filesystem::exists(hub_.ReceivedFile("upload.man")));
  // The engine's temporary copy went with the dialog.
  EXPECT_FALSE(std::filesystem::exists(CCoSync::GetUploadFilePath()));
}

TEST_F(HubUiMainWindowTest, AutomaticSynchronisationSavesTheMergedMeeting) {
  ASSERT_TRUE(StartHub(std::string(R"({"list": ["1|)") + kHubUiLabel + R"(|0"]})"));
  prompter_.ExpectMessage(kAutoSyncQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectSaveFile(kHubCopyFilter, Path("Torneo-HUB-002.man"))
      .WithInitialName("Torneo-HUB-002.man");
  prompter_.ExpectMessage(kLoadHubCopyQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreAutoSync));
  prompter_.Verify();
  EXPECT_TRUE(Sent("LISTMAN"));
  EXPECT_TRUE(Sent("SYNCMAN"));
  EXPECT_TRUE(Sent("DOWNLOADMAN"));
  // The hub sent back the meeting it merged: the copy holds it, byte for byte.
  EXPECT_EQ(test::TempFolder::Read(Path("Torneo-HUB-002.man")),
            test::TempFolder::Read(hub_.ReceivedFile("sync.man")));
  EXPECT_TRUE(frame_->GetPathToOpen().empty());
}

TEST_F(HubUiMainWindowTest, DownloadRefusedByTheHubShowsTheReason) {
  ASSERT_TRUE(StartHub(R"({"replies": {"DOWNLOADMAN": "404 manifestazione sconosciuta"}})"));
  prompter_.ExpectMessage(kAutoSyncQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage(
      "Operazione fallita, codice errore: 0.\nMotivo: manifestazione sconosciuta.\n\n"
      "Visualizzare il file di log?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter_.ExpectOpen(CCoSync::GetLogPath());
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreDownload));
  EXPECT_TRUE(Sent("DOWNLOADMAN"));
}

// A single group of four: the hub sends a newer result for one match and a different result for
// a match it locks. The newer one is taken; the locked one stays as it was and is reported as a
// match whose result could not be brought in.
TEST_F(HubUiMainWindowTest, CompetitionSynchronisationReportsTheLockedMatch) {
  CGara* gara = EnterSampleMen("SMN", 1, 0, 4);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));
  gara->GetTournament()->UpdateMatchStatus();
  CPhaseMatchSet set;
  gara->GetTournament()->CollectPhaseMatches(&set);
  ASSERT_EQ(set.matches.size(), 6u);
  CTMatch* taken = set.matches[0];
  CTMatch* locked = set.matches[1];
  ASSERT_TRUE(locked->ApplySetScoresText("11-5, 11-7, 11-9", true));
  const std::string lockedBefore = locked->GetResultText(0);
  auto hubText = [](const CTMatch& match, const char* sets, char flags) {
    CTMatch copy(match);
    EXPECT_TRUE(copy.ApplySetScoresText(sets, true)) << sets;
    std::string text = copy.EncodeSyncText(false);
    text.back() = flags;  // the hub's flag word: 1 the hub does not let the match change
    return text;
  };
  auto key = [gara](const CTMatch* match) {
    return std::string(kHubUiLabel) + "/" + gara->GetSigla() + "/" +
           std::to_string(match->GetNumber()) + "/0";
  };
  const std::string script = R"({"matches": {")" + key(taken) + R"(": [")" +
                             hubText(*taken, "11-3, 11-4, 11-5", '0') + R"("], ")" + key(locked) +
                             R"(": [")" + hubText(*locked, "5-11, 7-11, 9-11", '1') + R"("]}})";
  controller_->SetModified(false);
  ASSERT_TRUE(StartHub(script));
  prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  std::string first;
  std::string second;
  locked->GetParticipantName(0, first);
  locked->GetParticipantName(1, second);
  prompter_.ExpectMessage(
      StringFormat("Non è stato possibile aggiornare il risultato di 1 incontri\n\n"
                   "Partite/incontri non sincronizzati:\nID %d: %s - %s, Risultato: %s",
                   locked->GetNumber(), first.c_str(), second.c_str(),
                   locked->GetScoreSummary(1, nullptr).c_str()),
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreSyncCompetition));
  prompter_.Verify();
  RunPending();
  EXPECT_TRUE(Sent("UPDATESESSION"));
  EXPECT_EQ(taken->GetSetsWon(0), 3);
  EXPECT_EQ(locked->GetResultText(0), lockedBefore);
  EXPECT_TRUE(controller_->Doc().IsModified());
}

// A Top 12 in the first step of its stage (two groups of six, a few results entered) synchronised
// from "Sincronizzazione gara corrente": the session asks the hub for the thirty matches of both
// groups, takes its newer result for a match of the second group and sends the stage's other
// matches, and the run ends with "Operazione portata a termine correttamente"; the Top X tab
// shows the result taken (picture top12_stage_synced.png).
TEST_F(HubUiMainWindowTest, TopTwelveStageSynchronisesWithTheHub) {
  CGara* gara = EnterSampleMen("T12", kFormulaTopX, 4, 30);
  ASSERT_NE(gara, nullptr);
  gara->SetFormula(kFormulaTopX, kTopKind12, 0);
  ASSERT_TRUE(DrawFromMenu(gara));
  // The groups and the knock-out played, every open match given a simulated result.
  ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(gara, 3));
  CTournament* t = gara->GetTournament();
  CTopXInterface* play = t->GetTopXPlay();
  ASSERT_NE(play, nullptr);
  std::vector<CTMatch*> stage;
  for (int s : {0, 1}) {
    for (CTMatch& m : play->GetStageMatches(s)->GetMatchVector()) stage.push_back(&m);
  }
  ASSERT_EQ(stage.size(), 30u);
  for (CTMatch* m : {stage[0], stage[1]}) {
    ASSERT_TRUE(m->ApplySetScoresText("11-5, 11-7, 11-9", true));
    CResultUpdate update;
    update.match = m;
    update.phase = 3;
    ASSERT_GE(t->PropagateResult(update), 0);
  }
  CTMatch* fromHub = stage[15];
  CTMatch decided(*fromHub);
  ASSERT_TRUE(decided.ApplySetScoresText("4-11, 6-11, 11-9, 8-11", true));
  const std::string key = std::string(kHubUiLabel) + "/" + gara->GetSigla() + "/" +
                          std::to_string(fromHub->GetNumber()) + "/0";
  ASSERT_TRUE(
      StartHub(R"({"matches": {")" + key + R"(": [")" + decided.EncodeSyncText(false) + R"("]}})"));
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();

  prompter_.ExpectMessage(kSyncCompetitionQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  EXPECT_TRUE(frame_->RunCommand(kCmdLiveScoreSyncCompetition));
  prompter_.Verify();
  RunPending();
  EXPECT_TRUE(Sent("REQ: " + key));
  const std::vector<std::string> lines = hub_.ClientLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("REQ: ", 0) == 0; }),
            30);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("MATCH: ", 0) == 0; }),
            29);
  EXPECT_EQ(fromHub->GetSetsWon(1), 3);

  // The second group of the stage in the Top X tab, the hub's result in its row.
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  CTopXView* topx = frame_->GetTopXView();
  ASSERT_NE(topx, nullptr);
  test::Choose(topx->GetStageSelector(), 1);
  frame_->Raise();
  RunPending();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "top12_stage_synced").empty());
  std::vector<std::string> rows;
  test::ListRows(topx->GetList(CTopXViewRules::kMatchesList), "match", rows);
  ASSERT_EQ(rows.size(), 15u);
  const std::string home = fromHub->GetParticipant(0)->GetDisplayName(false);
  const std::string away = fromHub->GetParticipant(1)->GetDisplayName(false);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [&](const std::string& row) {
                            return row.find(" | " + home + " | " + away + " | 1-3 | ") !=
                                       std::string::npos &&
                                   row.find("4-11, 6-11, 11-9, 8-11") != std::string::npos;
                          }),
            1)
      << rows[0];
}

// Two computers of one Top AB (its groups played), each a copy of the same meeting file opened in
// the main window in turn, exchange their results through the stand-in hub, which answers each
// request with the text last sent for the match. Both enter the first round, and disagree on its
// first match: computer B has it won by the other player, so the next matches of its two players
// hold other players on B. B's "Sincronizzazione gara corrente" ends well all the same: the hub's
// texts of those matches are refused, B keeps its own and sends them (pictures
// topab_disagreement_a.png and topab_disagreement_b.png, the second round on A and on B). Once B's
// result is corrected, the two share the rounds as two tables would, each synchronising after its
// results, and both reach the same final placings (pictures topab_placings_a.png and
// topab_placings_b.png).
TEST_F(HubUiMainWindowTest, TopABComputersThatDisagreeOnAFirstResultReachTheSamePlacings) {
  CGara* gara = EnterSampleMen("TAB", kFormulaTopX, 4, 16);
  ASSERT_NE(gara, nullptr);
  gara->SetFormula(kFormulaTopX, kTopKindAB, 0);
  ASSERT_TRUE(DrawFromMenu(gara));
  ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(gara, 3));
  const int columns = gara->GetTournament()->GetTopXPlay()->GetStageCount();
  ASSERT_GE(columns, 3);
  ASSERT_TRUE(controller_->SaveTo(Path("B.man")));
  ASSERT_TRUE(controller_->SaveTo(Path("A.man")));

  // Computer A enters the first round, its first match won by the first player, and sends it.
  std::vector<int> first = OpenMatches(0);
  ASSERT_EQ(first.size(), 8u);
  const int disputed = first[0];
  for (int number : first) {
    ASSERT_NO_FATAL_FAILURE(
        Enter(number, number == disputed ? "11-5, 11-7, 11-9" : "11-9, 9-11, 11-8, 11-6"));
  }
  const std::string winner = Player(disputed, 0);
  const std::string loser = Player(disputed, 1);
  const int next = NextMatch(winner, 1);
  ASSERT_GT(next, 0);
  ASSERT_NO_FATAL_FAILURE(Synchronise());
  ASSERT_NO_FATAL_FAILURE(ShowColumn(1));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "topab_disagreement_a").empty());

  // Computer B enters the same round with the first match the other way round: the winner's next
  // match holds the other player there. Its session takes none of A's texts for those matches and
  // ends well, B's results sent.
  ASSERT_NO_FATAL_FAILURE(SwitchTo("B.man"));
  for (int number : first) {
    ASSERT_NO_FATAL_FAILURE(
        Enter(number, number == disputed ? "5-11, 7-11, 9-11" : "11-9, 9-11, 11-8, 11-6"));
  }
  ASSERT_EQ(NextMatch(loser, 1), next);
  ASSERT_NO_FATAL_FAILURE(Synchronise());
  EXPECT_EQ(Match(disputed)->GetSetsWon(1), 3);
  EXPECT_EQ(NextMatch(loser, 1), next);
  EXPECT_NE(NextMatch(winner, 1), next) << "the next match took A's players";
  EXPECT_EQ(UploadedSets(disputed), "0-3");
  ASSERT_NO_FATAL_FAILURE(ShowColumn(1));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "topab_disagreement_b").empty());

  // B's result is corrected; then each round is shared: A enters the first half of its matches
  // and synchronises, B the other half and synchronises (taking A's), A synchronises again
  // (taking B's).
  ASSERT_NO_FATAL_FAILURE(Enter(disputed, "11-5, 11-7, 11-9"));
  EXPECT_EQ(NextMatch(winner, 1), next);
  ASSERT_NO_FATAL_FAILURE(Synchronise());
  ASSERT_NO_FATAL_FAILURE(SwitchTo("A.man"));
  ASSERT_NO_FATAL_FAILURE(Synchronise());
  for (int c = 1; c < columns; ++c) {
    SCOPED_TRACE(c);
    const std::vector<int> round = OpenMatches(c);
    ASSERT_EQ(round.size(), 8u);
    for (size_t i = 0; i < round.size() / 2; ++i) {
      ASSERT_NO_FATAL_FAILURE(
          Enter(round[i], i % 2 == 0 ? "11-4, 11-6, 11-8" : "8-11, 11-6, 6-11, 9-11"));
    }
    ASSERT_NO_FATAL_FAILURE(Synchronise());
    ASSERT_NO_FATAL_FAILURE(SwitchTo("B.man"));
    ASSERT_EQ(OpenMatches(c), round);
    for (size_t i = round.size() / 2; i < round.size(); ++i) {
      ASSERT_NO_FATAL_FAILURE(
          Enter(round[i], i % 2 == 0 ? "11-4, 11-6, 11-8" : "8-11, 11-6, 6-11, 9-11"));
    }
    ASSERT_NO_FATAL_FAILURE(Synchronise());
    EXPECT_TRUE(OpenMatches(c).empty());
    ASSERT_NO_FATAL_FAILURE(SwitchTo("A.man"));
    ASSERT_NO_FATAL_FAILURE(Synchronise());
    EXPECT_TRUE(OpenMatches(c).empty());
  }

  // Both at the end, with the same placings.
  const std::vector<std::string> placingsA = Placings();
  ASSERT_EQ(placingsA.size(), 16u);
  ASSERT_NO_FATAL_FAILURE(ShowColumn(columns - 1));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "topab_placings_a").empty());
  ASSERT_NO_FATAL_FAILURE(SwitchTo("B.man"));
  EXPECT_EQ(Placings(), placingsA);
  ASSERT_NO_FATAL_FAILURE(ShowColumn(columns - 1));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "topab_placings_b").empty());
}

}  // namespace
}  // namespace qorn
