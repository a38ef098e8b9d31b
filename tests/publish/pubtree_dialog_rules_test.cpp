// The rules of the publication windows: the meeting's publication id and permission, and the
// choice of the competitions to publish.
#include <gtest/gtest.h>

#include <string>

#include "document/document_test_util.h"
#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "publish/publication_rules.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

// Exercises the publication rules at three levels: the bare test of an id's form, the load, edit,
// Ok and store cycle on a meeting, and the list of competitions with its ticks. In the second,
// values are copied from the meeting into the rules, changed there, judged by Ok and written back
// by StoreTo, so the meeting is touched only by the last step. In the third, ticks stay inside the
// rules until Confirm sets the flags of the competitions. The tests share no state.
TEST(PubTreeCodeRulesTest, OnlyTwelveAsciiLettersOrDigitsAreAMeetingId) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Length is tested from both sides, with 11 and 13 characters. The accented letter makes a text
  // of 12 visible characters that takes 13 bytes in UTF-8.
  const Case cases[] = {
      {"Ab3dE6gH9jK2", true},  {"000000000000", true},
      {"Ab3dE6gH9jK", false},  {"Ab3dE6gH9jK23", false},
      {"Ab3dE6 H9jK2", false}, {"Ab3dE6-H9jK2", false},
      {"Ab3dE6gH9jKè", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPublicationRules::IsValidMeetingId(c.text), c.valid) << c.text;
  }
  // The explicit length keeps the zero byte: 11 letters plus it make a size of 12, so only the
  // check of each character can refuse it. Through the table's plain pointer the text would end at
  // 11.
  EXPECT_FALSE(CPublicationRules::IsValidMeetingId(std::string("Ab3dE6gH9jK\0", 12)));
}

TEST(PubTreeCodeRulesTest, OkStoresAValidCodeOnlyWithThePermission) {
  struct Case {
    const char* code;
    bool permission;
    bool refused;  // the message is shown
    const char* stored;
  };
  const char* old = "OldOldOld123";
  const Case cases[] = {
      {"NewNewNew456", true, false, "NewNewNew456"},
      {"NewNewNew456", false, false, old},
      {"NewNewNew45", true, true, old},
      {"NewNew-New45", false, true, old},
  };
  for (const Case& c : cases) {
    CManifestazione meeting;
    ASSERT_TRUE(meeting.SetMeetingId(old));
    // Starts from the opposite permission, so the last check of the loop passes only if StoreTo
    // really wrote the new one.
    meeting.SetPublicationAllowed(!c.permission);
    CPublicationRules rules;
    rules.LoadFrom(meeting);
    EXPECT_EQ(rules.code, old);
    EXPECT_EQ(rules.CodeEnabled(), !c.permission);
    rules.code = c.code;
    rules.permission = c.permission;
    EXPECT_EQ(rules.CodeEnabled(), c.permission);
    {
      ScriptedPrompter prompter;
      // A bad code matters only with the permission: the fourth row has a wrong code but no
      // permission, so Ok shows nothing and the old id stays.
      if (c.refused) {
        prompter.ExpectMessage(
            "L'ID di stringa non e' valido. Deve essere esattamente di 12 caratteri, composto "
            "solo da numeri o lettere (maiuscole o minuscole). Verra' mantenuto quello precedente",
            MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
      }
      rules.Ok();
    }
    EXPECT_EQ(rules.CodeAccepted(), !c.refused) << c.code;
    // Storing also follows a refusal: in the third row the id stays the old one while the
    // permission still becomes true.
    rules.StoreTo(meeting);
    EXPECT_EQ(meeting.GetMeetingId(), c.stored) << c.code;
    EXPECT_EQ(meeting.GetPublicationAllowed(), c.permission);
  }
}

class PubTreeGaraRulesTest : public test::WiredDocTest {
 protected:
  PubTreeGaraRulesTest() : WiredDocTest("pubgare.tdb", 20, "Regionale di prova") {}
};

TEST_F(PubTreeGaraRulesTest, RowsShowTheCompetitionsAndConfirmSetsTheirFlags) {
  CGara* sm = test::AddGara(doc_->Meeting(), "SMN", "SM");
  CGara* sf = test::AddGara(doc_->Meeting(), "SMN", "SF");
  CGara* gv = test::AddGara(doc_->Meeting(), "SMN", "GV");
  sf->SetPublished(true);
  // Only the first competition is drawn, which gives its row a status text different from that of
  // the third.
  EnterAndDraw(sm, 6);

  CPublishGaraRules rules(&doc_->Meeting().Gare(), true);
  EXPECT_TRUE(rules.publishLogistics);
  ASSERT_EQ(rules.Rows().size(), 3u);
  EXPECT_EQ(
      rules.Rows()[0].cells,
      (std::vector<std::string>{"1", "SM", "Gara SM", sm->GetDateText(), sm->GetStatusText()}));
  EXPECT_EQ(rules.Rows()[2].cells[CPublishGaraRules::kNumberColumn], "3");
  EXPECT_FALSE(rules.Rows()[0].checked);
  EXPECT_TRUE(rules.Rows()[1].checked);
  EXPECT_NE(rules.Rows()[0].cells[CPublishGaraRules::kStatusColumn],
            rules.Rows()[2].cells[CPublishGaraRules::kStatusColumn]);  // drawn, not drawn

  rules.SetChecked(0, true);
  rules.SetChecked(1, false);
  rules.SetChecked(7, true);        // no such row: ignored
  EXPECT_FALSE(sm->IsPublished());  // nothing changes before "Conferma"
  rules.Confirm();
  EXPECT_TRUE(sm->IsPublished());
  EXPECT_FALSE(sf->IsPublished());
  EXPECT_FALSE(gv->IsPublished());
  // The count is 1 before and after, since one flag was set and another cleared; the three checks
  // above show which one moved.
  EXPECT_EQ(doc_->Meeting().Gare().CountPublished(), 1);
}

}  // namespace
}  // namespace qorn
