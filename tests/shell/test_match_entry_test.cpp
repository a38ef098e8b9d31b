// "Prova inserimento match": the result dialog over a new match between "Player 1" and
// "Player 2", without a screen (the host enters the result as the person would).
#include <gtest/gtest.h>

#include "model/match.h"
#include "model/member.h"
#include "results/ui/match_new_rules.h"
#include "setup_test_util.h"
#include "shell/setup_commands.h"

namespace qorn {
namespace {

using test::SetupTest;

class MatchEntryHost : public CSetupHost {
 public:
  bool confirm = true;
  std::string names[2];
  bool RunResultEntry(CTMatch& match) override {
    CMatchNewRules rules;
    EXPECT_EQ(rules.LoadFromMatch(&match), 1);
    names[0] = rules.GetSideText(0);
    names[1] = rules.GetSideText(1);
    for (int row = 0; row < 3; ++row) {
      rules.SetText(row, 0) = "11";
      rules.SetText(row, 1) = "4";
    }
    if (!confirm || !rules.Confirm()) return false;
    return rules.StoreToMatch(&match) == 1;
  }
};

TEST_F(SetupTest, TestMatchEntryOpensTheResultDialog) {
  MatchEntryHost host;
  CSetupCommands commands(Doc(), &host);
  const std::string text = commands.OnTestMatchEntry();
  EXPECT_EQ(host.names[0], "Player 1");
  EXPECT_EQ(host.names[1], "Player 2");
  EXPECT_NE(text.find("Player 1"), std::string::npos) << text;
  EXPECT_NE(text.find("3-0"), std::string::npos) << text;

  host.confirm = false;
  EXPECT_EQ(commands.OnTestMatchEntry(), "");
  // Without windows the command does nothing.
  CSetupCommands plain(Doc(), nullptr);
  EXPECT_EQ(plain.OnTestMatchEntry(), "");
}

}  // namespace
}  // namespace qorn
