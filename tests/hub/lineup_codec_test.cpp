// The team line-up codec: tokens encoded from a tie, applied to a tie with their checks, the
// tokens the hub changed, the tie's hub text both ways and the texts of the upload block.
#include "hub/lineup_codec.h"

#include <gtest/gtest.h>

#include "hub/co_sync_test_util.h"  // IWYU pragma: keep
#include "support/reset_state.h"

namespace qorn {
namespace {

class LineupCodecTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetAllLibraries(); }
  void TearDown() override { test::ResetAllLibraries(); }
};

// The token list part of a tie's hub text (after the "^" and the live flags).
std::string LineupTokens(const std::string& text) {
  const size_t bang = text.find('!');
  return bang == std::string::npos ? std::string() : text.substr(bang);
}

TEST_F(LineupCodecTest, EncodesSinglesAndDoublesTokensInOrder) {
  test::CoSyncTeams teams;
  teams.FullLineup();
  std::string token;
  ASSERT_TRUE(EncodeSubMatchLineup(teams.Tie(), 0, token));
  EXPECT_EQ(token, "M1S01");
  ASSERT_TRUE(EncodeSubMatchLineup(teams.Tie(), 1, token));
  EXPECT_EQ(token, "M2S10");
  ASSERT_TRUE(EncodeSubMatchLineup(teams.Tie(), 2, token));
  EXPECT_EQ(token, "M3S0101");
  const std::string text = EncodeTeamHubText(teams.Tie());
  EXPECT_EQ(text.substr(0, 1), "G");
  EXPECT_EQ(LineupTokens(text), "!M1S01!M2S10!M3S0101!M4S00!M5S11");
  EXPECT_EQ(EncodeHubText(teams.Tie(), false), text);
}

TEST_F(LineupCodecTest, TheFirstSubMatchWithoutLineupEndsTheTokenList) {
  test::CoSyncTeams teams;
  teams.Singles(0, 0, 1);
  teams.Singles(2, 1, 0);  // a doubles slot without its second players
  teams.Singles(3, 2, 2);
  EXPECT_EQ(LineupTokens(EncodeTeamHubText(teams.Tie())), "!M1S01");
  std::string token;
  EXPECT_FALSE(EncodeSubMatchLineup(teams.Tie(), 1, token));
  EXPECT_TRUE(token.empty());
  EXPECT_FALSE(EncodeSubMatchLineup(teams.Tie(), 7, token));
  CTMatch single(3, 0);
  EXPECT_FALSE(EncodeSubMatchLineup(single, 0, token));
}

TEST_F(LineupCodecTest, APlayerIndexAboveNineEndsTheListAndIsLogged) {
  test::CoSyncTeams teams(12);
  teams.Singles(0, 0, 9);
  teams.Singles(1, 10, 1);  // index 10 cannot travel in one character
  teams.Singles(3, 2, 2);
  test::CoSyncLog log;
  EXPECT_EQ(LineupTokens(EncodeTeamHubText(teams.Tie(), &log)), "!M1S09");
  EXPECT_TRUE(log.Contains("indice giocatore oltre 9 nel sotto incontro 2")) << log.Text();
  // Whatever is encoded decodes again: the hub never gets a token its decoder refuses.
  CTMatch copy(teams.Tie());
  EXPECT_EQ(DecodeHubText(copy, EncodeTeamHubText(teams.Tie()), true), 1);
}

TEST_F(LineupCodecTest, TokenChecksGiveTheirCodes) {
  test::CoSyncTeams teams;
  teams.Singles(0, 0, 1);
  struct Case {
    const char* token;
    int code;
  } cases[] = {
      {"M2S10", 1},     {"M3S0112", 1},   {"M2S1", -1},     {"X2S10", -2},
      {"M2X10", -3},    {"M6S10", -4},    {"M0S10", -4},    {"M2S100", -5},
      {"M3S01", -5},    {"M2S30", -21},   {"M2S1a", -22},   {"M2S01", -201},
      {"M3S0301", -31}, {"M3S0103", -32}, {"M3S0001", -41}, {"M3S0122", -42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyLineupToken(teams.Tie(), c.token, true), c.code) << c.token;
  }
  CTMatch single(5, 0);
  EXPECT_EQ(ApplyLineupToken(single, "M1S01", true), -103);
}

TEST_F(LineupCodecTest, ApplyLineupChecksEveryTokenBeforeChangingAnything) {
  test::CoSyncTeams teams;
  teams.Singles(0, 0, 1);
  // The second token gives sub-match 2 the pair of sub-match 1: nothing changes.
  EXPECT_EQ(ApplyLineup(teams.Tie(), "M4S22HM2S01"), -302);
  EXPECT_EQ(teams.Tie().GetSubMatch(3)->GetParticipant(0), nullptr);
  EXPECT_EQ(ApplyLineup(teams.Tie(), ""), -141);
  EXPECT_EQ(ApplyLineup(teams.Tie(), "M4S22HM3S1202"), 1);
  EXPECT_EQ(teams.Tie().GetSubMatch(3)->GetParticipant(0), teams.Player(0, 2));
  EXPECT_EQ(teams.Tie().GetSubMatch(2)->GetParticipant(1), teams.Player(1, 0));
  EXPECT_EQ(teams.Tie().GetSubMatch(2)->GetPartner(0), teams.Player(0, 2));
  EXPECT_EQ(teams.Tie().GetSubMatch(2)->GetPartner(1), teams.Player(1, 2));
  CTMatch single(5, 0);
  EXPECT_EQ(ApplyLineup(single, "M1S01"), -101);
  CTMatch noTeams(6, CGaraSquadraCode(0, 0).Pack());
  noTeams.BuildSubMatches(3);
  EXPECT_EQ(ApplyLineup(noTeams, "M1S01"), -102);
}

TEST_F(LineupCodecTest, DecodingATieTextCarriesTheLineupAcross) {
  test::CoSyncTeams teams;
  teams.FullLineup();
  teams.Tie().SetTable(7);
  const std::string text = EncodeTeamHubText(teams.Tie());

  test::CoSyncTeams other;  // the same teams are needed: the receiver is a copy without line-up
  CTMatch receiver(teams.Tie());
  for (int i = 0; i < receiver.GetSubMatchCount(); ++i) {
    receiver.GetSubMatch(i)->SetParticipant(0, nullptr);
    receiver.GetSubMatch(i)->SetParticipant(1, nullptr);
    receiver.GetSubMatch(i)->SetPartner(0, nullptr);
    receiver.GetSubMatch(i)->SetPartner(1, nullptr);
  }
  receiver.SetTable(0);
  EXPECT_EQ(DecodeHubText(receiver, text, false), 2);  // logistics changed
  EXPECT_EQ(receiver.GetTable(), 7);
  EXPECT_EQ(EncodeTeamHubText(receiver), text);

  // Without "^" the logistics part is skipped and the rest applied.
  CTMatch bare(teams.Tie());
  EXPECT_EQ(DecodeHubText(bare, "T!M1S22", false), 1);
  EXPECT_EQ(bare.GetSubMatch(0)->GetParticipant(0), teams.Player(0, 2));

  struct Case {
    std::string text;
    int code;
  } cases[] = {
      {"", -1},           {"^T", -1},
      {"X^T", -2},        {"G*^T", -1},  // not base64: the logistics decoder's code
      {"Q", -100 - 4000}, {"T!M1S0", -301 - 3000},
  };
  for (const Case& c : cases) {
    CTMatch target(teams.Tie());
    EXPECT_EQ(DecodeHubText(target, c.text, false), c.code) << c.text;
  }
}

// The time of the tie's last change travels after the live flags, where a reader that does not
// know it reads the flags from their first characters as before (a four-match tie's "C" too).
TEST_F(LineupCodecTest, TheTiesChangeTimeTravelsInItsText) {
  test::CoSyncTeams teams;
  teams.FullLineup();
  const std::string plain = EncodeTeamHubText(teams.Tie());
  EXPECT_EQ(plain.find("^u"), std::string::npos);
  EXPECT_EQ(TeamHubTextTime(plain), 0);
  teams.Tie().SetSyncId(134420239068014186);
  const std::string text = EncodeTeamHubText(teams.Tie());
  EXPECT_EQ(text, plain.substr(0, plain.find('!')) + "^u134420239068014186" +
                      plain.substr(plain.find('!')));
  EXPECT_EQ(TeamHubTextTime(text), 134420239068014186);
  CTMatch receiver(teams.Tie());
  receiver.SetSyncId(0);
  EXPECT_EQ(DecodeHubText(receiver, text, true), 1);
  EXPECT_EQ(receiver.GetSyncId(), 134420239068014186);
  EXPECT_EQ(EncodeTeamHubText(receiver), text);
  // What a reader without the time hands to the live flags.
  const std::string first = SplitHubText(text.substr(text.find('^') + 1), '!')[0];
  EXPECT_EQ(first, "T^u134420239068014186");
  EXPECT_EQ(CTMatch(teams.Tie()).ParseLiveFlagsText(first), 1);
  CTMatch four(5, CGaraSquadraCode(0, 2).Pack());
  EXPECT_EQ(four.ParseLiveFlagsText("C1^u134420239068014186"), 1);
  EXPECT_EQ(four.GetTossLock(), 1);
  // A time that does not read is no time; the rest of the text still applies.
  for (const char* bad : {"G/A==^T^u!M1S01", "G/A==^T^u-5!M1S01", "G/A==^T^ux1!M1S01"}) {
    EXPECT_EQ(TeamHubTextTime(bad), 0) << bad;
    CTMatch target(teams.Tie());
    target.SetSyncId(0);
    EXPECT_EQ(DecodeHubText(target, bad, true), 1) << bad;
    EXPECT_EQ(target.GetSyncId(), 0) << bad;
  }
}

TEST_F(LineupCodecTest, DiffFindsOnlyTheTokensTheHubChanged) {
  test::CoSyncTeams teams;
  teams.FullLineup();
  const std::string own = EncodeTeamHubText(teams.Tie());
  std::string out = "x";
  EXPECT_EQ(DiffTeamLineup(teams.Tie(), own, out), 0);
  EXPECT_TRUE(out.empty());

  const std::string head = own.substr(0, own.find('!'));
  EXPECT_EQ(DiffTeamLineup(teams.Tie(), head + "!M1S01!M2S22!M3S0101", out), 1);
  EXPECT_EQ(out, "M2S22");

  teams.Singles(3, 0, 0);
  CTMatch partial(teams.Tie());
  partial.GetSubMatch(4)->SetParticipant(0, nullptr);  // only four tokens locally
  EXPECT_EQ(DiffTeamLineup(partial, head + "!M4S00!M5S21!M1S11", out), 2);
  EXPECT_EQ(out, "M5S21HM1S11");

  test::CoSyncLog log;
  EXPECT_EQ(DiffTeamLineup(teams.Tie(), head + "!M6S00", out, &log), -1);
  EXPECT_TRUE(log.Contains("?invalid submatch index: M6S00"));
  CTMatch single(3, 0);
  EXPECT_EQ(DiffTeamLineup(single, "x", out), -1);
}

TEST_F(LineupCodecTest, UploadTextsCarryTheSubMatchesNotInStep) {
  test::CoSyncTeams teams;
  teams.FullLineup();
  CTMatch& tie = teams.Tie();
  const std::string own = EncodeTeamHubText(tie);
  SetHubInStep(*tie.GetSubMatch(1), true);
  std::string expected = "X0" + own;
  for (int i : {0, 2, 3, 4}) {
    expected += "|X" + std::to_string(i + 1) + tie.GetSubMatch(i)->EncodeSyncText(true);
  }
  EXPECT_EQ(BuildTeamUploadText(tie, true), expected);
  EXPECT_NE(BuildTeamUploadText(tie, false).find("|X2"), std::string::npos);

  // Only as many sub-matches as the text has tokens.
  tie.GetSubMatch(2)->SetPartner(0, nullptr);
  const std::string cut = BuildTeamUploadText(tie, false);
  EXPECT_NE(cut.find("|X2"), std::string::npos);
  EXPECT_EQ(cut.find("|X3"), std::string::npos);

  CTMatch single(9, 0);
  std::string text;
  EXPECT_TRUE(BuildUploadText(single, text));
  EXPECT_EQ(text, "X0" + single.EncodeSyncText(false));
  EXPECT_EQ(BuildTeamUploadText(single, true), single.EncodeSyncText(false));
  EXPECT_EQ(JoinStrings({"a", "", "b"}, 'H'), "aHHb");
}

}  // namespace
}  // namespace qorn
