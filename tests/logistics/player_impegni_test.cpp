// The commitments of a player over a meeting made through the program's wiring: entered alone,
// in a pair and in a team, drawn and not drawn, concluded competitions with their places, and
// the database pane's command for a player entered nowhere.
#include "logistics/player_impegni.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/ui/command_test_util.h"
#include "database/ui/database_commands.h"
#include "document/full_simulation.h"
#include "logistics/ui/player_impegni_dlg.h"
#include "logistics_match_test_util.h"
#include "model/member_ref.h"

namespace qorn {
namespace {

class PlayerImpegniTest : public test::LogisticsMeetingTest {
 protected:
  std::vector<std::vector<std::string>> Rows(CMember* player) {
    CPlayerImpegni commitments;
    commitments.SetPlayer(player);
    EXPECT_EQ(commitments.Collect(&doc_->Meeting()), 1);
    std::vector<std::vector<std::string>> rows;
    for (const auto& c : commitments.GetCommitments()) {
      EXPECT_EQ(c.player, player);
      rows.push_back(CommitmentRowTexts(c));
    }
    return rows;
  }
  // How many entrants of gara have each state.
  static std::map<std::string, int> StateCounts(const CGara& gara) {
    std::map<std::string, int> counts;
    for (int i = 0; i < gara.Entries().Count(); ++i) {
      ++counts[GetCommitmentState(gara, gara.Entries().GetMember(i))];
    }
    return counts;
  }
};

TEST_F(PlayerImpegniTest, AlonePairAndTeamDrawnAndNotDrawn) {
  using Row = std::vector<std::string>;
  EXPECT_EQ(Rows(Player(0)),
            (std::vector<Row>{
                {"SMN", "Singolo Maschile 5^ categoria", "1", "gara in corso", ""},
                {"DMN", "Doppio Maschile", "3", "gara in corso", "Coppia 3"},
                {"TMG", "Squadre Città di Pavia", "2", "gara non iniziata", "Squadra 2"},
            }));
  // A partner of the pair only: one commitment, with the pair.
  EXPECT_EQ(Rows(Player(20)),
            (std::vector<Row>{{"DMN", "Doppio Maschile", "3", "gara in corso", "Coppia 3"}}));
  // Walking again starts afresh.
  CPlayerImpegni commitments;
  commitments.SetPlayer(Player(44));
  ASSERT_EQ(commitments.Collect(&doc_->Meeting()), 1);
  ASSERT_EQ(commitments.Collect(&doc_->Meeting()), 1);
  ASSERT_EQ(commitments.GetCount(), 1);
  EXPECT_EQ(commitments.GetCommitments()[0].gara, teams_);
  EXPECT_EQ(commitments.GetCommitments()[0].entryNumber, 2);
}

TEST_F(PlayerImpegniTest, ConcludedCompetitionsGiveThePlaces) {
  ASSERT_EQ(SimulateGaraToEnd(*knockout_), 1);
  ASSERT_TRUE(knockout_->IsConcluded());
  const std::map<std::string, int> knockout = StateCounts(*knockout_);
  // 16 players: the losers of a round share the places from half its entrants plus one.
  EXPECT_EQ(knockout.at("1' posto"), 1);
  EXPECT_EQ(knockout.at("2' posto"), 1);
  EXPECT_EQ(knockout.at("[5'...8'] posto"), 4);
  EXPECT_EQ(knockout.at("[9'...16'] posto"), 8);
  int semifinalists = 0;
  for (const char* s : {"3' posto", "4' posto"}) {
    if (knockout.count(s) != 0) semifinalists += knockout.at(s);
  }
  EXPECT_EQ(semifinalists, 2);

  // Groups and a knock-out: those who stayed in the groups are not qualified; a pair's
  // components take the pair's place.
  ASSERT_EQ(SimulateGaraToEnd(*singles_), 1);
  ASSERT_EQ(SimulateGaraToEnd(*doubles_), 1);
  const std::map<std::string, int> singles = StateCounts(*singles_);
  EXPECT_EQ(singles.at("non qualificato"), 8);
  EXPECT_EQ(singles.at("1' posto"), 1);
  const std::string pairState = GetCommitmentState(*doubles_, doubles_->Entries().GetMember(2));
  EXPECT_EQ(GetCommitmentState(*doubles_, Player(0)), pairState);
  EXPECT_EQ(GetCommitmentState(*doubles_, Player(20)), pairState);
  EXPECT_NE(pairState, "gara in corso");

  // A single group of pairs: each component has its pair's place.
  CGara* group = test::AddGara(doc_->Meeting(), "DMN", "DG");
  group->SetFormula(kFormulaSingleGroup, 0, 0);
  for (int i = 0; i < 4; ++i) {
    CLeader* pair = test::NewTeam({Player(80 + 2 * i), Player(81 + 2 * i)}, 2);
    pair->SetName(StringFormat("Girone %d", i + 1), "");
    ASSERT_EQ(group->AddEntry(pair, 5.0), 1);
    CMemberRef::Adopt(pair).Reset();
  }
  Draw(*group);
  ASSERT_EQ(SimulateGaraToEnd(*group), 1);
  std::map<std::string, int> places;
  for (int i = 0; i < 8; ++i) {
    const std::string state = GetCommitmentState(*group, Player(80 + i));
    EXPECT_EQ(state, GetCommitmentState(*group, group->Entries().GetMember(i / 2)));
    ++places[state];
  }
  EXPECT_EQ(places, (std::map<std::string, int>{
                        {"1' posto", 2}, {"2' posto", 2}, {"3' posto", 2}, {"4' posto", 2}}));

  EXPECT_EQ(GetCommitmentState(*teams_, Player(0)), "gara non iniziata");
  EXPECT_EQ(GetCommitmentState(*knockout_, Player(0)), "");
}

TEST_F(PlayerImpegniTest, APlayerEnteredNowhereGetsTheMessageAndNoDialog) {
  CMember* nobody = Player(99);
  EXPECT_TRUE(Rows(nobody).empty());
  EXPECT_FALSE(ShowPlayerCommitments(nullptr, doc_->Meeting(), *nobody));

  // The database pane's command over the same walker.
  test::FakePane pane;
  test::FakeDialogs dialogs;
  CPlayerInfoServices services;
  int shown = 0;
  services.showCommitments = [&](CMember& member) {
    ++shown;
    return ShowPlayerCommitments(nullptr, doc_->Meeting(), member);
  };
  CDatabaseCommands commands(*doc_, pane, dialogs, services);
  EXPECT_FALSE(commands.IsEnabled(CDatabaseCommands::kCmdCommitments));
  EXPECT_TRUE(commands.Run(CDatabaseCommands::kCmdCommitments));  // no selection: nothing
  EXPECT_EQ(shown, 0);
  pane.selected = {nobody};
  EXPECT_TRUE(commands.IsEnabled(CDatabaseCommands::kCmdCommitments));
  prompter_.ExpectMessage("Il giocatore \"" + nobody->GetDisplayName(false) +
                              "\" non e' al momento iscritto a "
                              "nessuna gara",
                          MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(commands.Run(CDatabaseCommands::kCmdCommitments));
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace qorn
