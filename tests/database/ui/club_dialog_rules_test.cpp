// The rules of the club dialog and of the quick find of a club.
#include "database/ui/club_dialog_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "database/societa.h"
#include "database/ui/pane_test_util.h"
#include "model/model_state.h"
#include "model/regions.h"
#include "support/reset_state.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

// Runs the rules objects behind the club dialog and the quick find directly, with no window, on
// one registry held by the fixture. A test fills the fields as the controls would, queues the
// messages it expects in the scripted prompter, then calls Confirm or Find and compares the result
// and the registry. The dialog's Confirm gives 1 when the club was stored, 0 after a refusal and
// -1 when a question was answered No. After a refusal the same rules object can be corrected and
// confirmed again, and several tests rely on this.
class ClubDialogRulesTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetAllLibraries(); }
  void TearDown() override {
    prompter_.Verify();
    test::ResetAllLibraries();
  }
  // A new national club named name in region, province letters.
  CSocietaDlgRules NewClub(const std::string& name, int region, const std::string& province) {
    CSocietaDlgRules rules;
    // Only a pointer is kept, so the returned copy and any further rules of the same test all work
    // on the fixture's clubs.
    rules.registry = &clubs_;
    rules.name = name;
    // Regions count from 1 and the list rows from 0: region 7 is row 6.
    rules.regionIndex = region - 1;
    rules.province = province;
    rules.Start();
    return rules;
  }
  // Call this before the action that shows the message, because it only queues the expectation.
  void ExpectMessage(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  }

  ScriptedPrompter prompter_;
  CSocieta clubs_;
  // Looked up by province letters, so the tests hold no region numbers of their own. These
  // initialisers run when the fixture is constructed, before SetUp.
  const int lombardia_ = FindProvince("MI")->region;
  const int lazio_ = FindProvince("RM")->region;
};

TEST_F(ClubDialogRulesTest, NameChecksComeFirstAndKeepTheDialogOpen) {
  struct Case {
    const char* name;
    const char* message;
  };
  // An empty name and one of white space only have different messages, and tabs and line ends
  // count as white space. Region and province match here, so only the name can be refused.
  for (Case c : {Case{"", kClubNameEmptyText}, Case{"   ", kClubNameBlankText},
                 Case{"\t\r\n", kClubNameBlankText}, Case{"Roma, club", kClubNameCharsText},
                 Case{"A \"B\"", kClubNameCharsText}, Case{"<Club>", kClubNameCharsText},
                 Case{"A;B", kClubNameCharsText}}) {
    CSocietaDlgRules rules = NewClub(c.name, lombardia_, "MI");
    ExpectMessage(c.message);
    EXPECT_EQ(rules.Confirm(), 0) << c.name;
  }
  EXPECT_EQ(clubs_.ClubCount(), 0);
}

TEST_F(ClubDialogRulesTest, ProvinceMustBelongToTheRegion) {
  // MI is a known province of another region, so the refusal names both the region chosen and the
  // right one.
  CSocietaDlgRules rules = NewClub("Club Roma", lazio_, "MI");
  ExpectMessage("La provincia \"MI\" (\"" + std::string(FindProvince("MI")->name) +
                "\") non si trova nella regione \"" + RegionName(lazio_) +
                "\", bensi' nella regione \"" + RegionName(lombardia_) + "\".");
  EXPECT_EQ(rules.Confirm(), 0);
  // A digit makes the letters invalid, which is refused outright. Unknown letters such as XX lead
  // to a question instead.
  rules.province = "1X";
  ExpectMessage(kClubProvinceInvalidText);
  EXPECT_EQ(rules.Confirm(), 0);
  // Lower case is accepted and stored in capitals: "rm" gives the packed code of "RM".
  rules.province = "rm";
  EXPECT_EQ(rules.Confirm(), 1);
  ASSERT_EQ(clubs_.ClubCount(), 1);
  const int32_t id = clubs_.FindByName("Club Roma").value();
  EXPECT_EQ(clubs_.GetProvinceCode(id), StringToPackedCode("RM"));
  EXPECT_EQ(clubs_.GetRegion(id), lazio_);
}

TEST_F(ClubDialogRulesTest, UnknownProvinceIsAskedFor) {
  CSocietaDlgRules rules = NewClub("Club X", lazio_, "XX");
  const std::string question =
      "Il programma non conosce alcuna provincia con iniziali \"XX\". Si desidera procedere "
      "ugualmente ?";
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_EQ(rules.Confirm(), -1);
  EXPECT_EQ(clubs_.ClubCount(), 0);
  // The No left nothing behind, so the same rules ask again, and Yes stores the unknown letters as
  // they are.
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  EXPECT_EQ(rules.Confirm(), 1);
  EXPECT_EQ(clubs_.GetProvinceCode(clubs_.FindByName("Club X").value()), StringToPackedCode("XX"));
}

TEST_F(ClubDialogRulesTest, InternationalClubNeedsThreeLetters) {
  CSocietaDlgRules rules = NewClub("Paris TT", lazio_, "RM");
  EXPECT_TRUE(rules.KindListEnabled());  // the registry is empty
  rules.kindIndex = CSocietaDlgRules::kInternational;
  // The handler works from kindIndex, so the index has to be set first.
  rules.OnDatabaseKindChange();
  EXPECT_EQ(rules.regionIndex, -1);
  EXPECT_EQ(rules.province, "");
  EXPECT_TRUE(rules.NationEnabled());
  EXPECT_FALSE(rules.RegionEnabled());
  // Two letters are refused, while three pass even in lower case.
  rules.nation = "FR";
  ExpectMessage(kClubNationLengthText);
  EXPECT_EQ(rules.Confirm(), 0);
  rules.nation = "fra";
  EXPECT_EQ(rules.Confirm(), 1);
  CSocieta::CSocRecord club;
  ASSERT_TRUE(clubs_.GetClub(clubs_.FindByName("Paris TT").value(), &club));
  // An international club is stored with zero for both region and province.
  EXPECT_EQ(club.regionId, 0);
  EXPECT_EQ(club.provinceCode, 0);
  // Back to national: "IT" and the first region.
  rules.kindIndex = CSocietaDlgRules::kNational;
  rules.OnDatabaseKindChange();
  EXPECT_EQ(rules.nation, "IT");
  EXPECT_EQ(rules.regionIndex, 0);
  // A second club may no longer change the kind.
  CSocietaDlgRules second = NewClub("Altro", lazio_, "RM");
  EXPECT_FALSE(second.KindListEnabled());
}

TEST_F(ClubDialogRulesTest, RegionalDatabaseTakesOnlyItsRegion) {
  SetActiveRegionIndex(5);
  // Both the region and the letters XX are wrong for this database. Only the refusal is queued,
  // because the region is checked before the question about an unknown province.
  CSocietaDlgRules rules = NewClub("Club", 7, "XX");
  const std::string refusal =
      "Non e' possibile impostare questa regione, perche' il database correntemente definito "
      "e' per la regione: " +
      RegionName(5);
  ExpectMessage(refusal);
  EXPECT_EQ(rules.Confirm(), 0);
  rules.kindIndex = CSocietaDlgRules::kInternational;
  rules.OnDatabaseKindChange();
  // The nation has its three letters, so what is refused is the international kind itself, with
  // the same text.
  rules.nation = "FRA";
  ExpectMessage(refusal);
  EXPECT_EQ(rules.Confirm(), 0);
  EXPECT_EQ(clubs_.ClubCount(), 0);
}

TEST_F(ClubDialogRulesTest, ModifyKeepsTheIdAndRefusesATakenName) {
  const int32_t a = test::AddItalianClub(clubs_, "Alfa", lazio_, "RM");
  test::AddItalianClub(clubs_, "Beta", lazio_, "RM");
  CSocietaDlgRules rules = NewClub("Beta", lazio_, "RM");
  ExpectMessage("Esiste già una società con nome \"Beta\"");
  EXPECT_EQ(rules.Confirm(), 0);
  // The name is still "Beta" but the club being changed is Alfa, so the clash is with another id
  // and has its own message.
  rules.modifyMode = true;
  rules.clubId = a;
  EXPECT_EQ(rules.Caption(), "Modifica società");
  EXPECT_FALSE(rules.KindListEnabled());
  ExpectMessage(
      "Impossibile modificare il nome della società in \"Beta\" perchè ne esiste già una con "
      "quel nome e id diverso");
  EXPECT_EQ(rules.Confirm(), 0);
  // A free name changes the record in place: the id stays and the count remains 2.
  rules.name = "Alfa nuova";
  EXPECT_EQ(rules.Confirm(), 1);
  EXPECT_EQ(clubs_.GetClubName(a), "Alfa nuova");
  EXPECT_EQ(clubs_.ClubCount(), 2);
}

TEST_F(ClubDialogRulesTest, QuickFindByCodeOrNameWrapsRound) {
  const int32_t roma = test::AddItalianClub(clubs_, "TT Roma", lazio_, "RM");
  const int32_t romana = test::AddItalianClub(clubs_, "A.S. Romana", lazio_, "RM");
  test::AddItalianClub(clubs_, "Milano", lombardia_, "MI");
  CSocQuickFindRules rules(&clubs_);
  ASSERT_EQ(rules.Rows().size(), 3u);
  EXPECT_EQ(rules.Rows()[0].name, "A.S. Romana");  // by name
  EXPECT_EQ(rules.Rows()[0].code, StringFormat("%06d", romana));
  EXPECT_EQ(rules.Rows()[0].region, RegionName(lazio_));
  EXPECT_EQ(rules.InitialSelection(), 0);

  // From the row after the selection, wrapping round; capitals find lower-case names.
  EXPECT_EQ(rules.Find("ROMA", 0), 2);
  EXPECT_EQ(rules.Find("ROMA", 2), 0);
  EXPECT_EQ(rules.Find(StringFormat("%06d", roma), 0), 2);
  ExpectMessage(kQuickFindNothingFoundText);
  // A failed search returns the row it started from, so the selection stays where it was.
  EXPECT_EQ(rules.Find("Napoli", 1), 1);
  EXPECT_EQ(rules.Find("Roma", -1), -1);  // nothing selected: nothing happens

  ExpectMessage(kQuickFindNothingSelectedText);
  EXPECT_FALSE(rules.Confirm(-1));
  // A refused Confirm leaves the id at -1; only a valid row sets it.
  EXPECT_EQ(rules.GetSelectedClubId(), -1);
  EXPECT_TRUE(rules.Confirm(2));
  EXPECT_EQ(rules.GetSelectedClubId(), roma);
}

}  // namespace
}  // namespace qorn
