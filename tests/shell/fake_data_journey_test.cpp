// "Iscrizioni > Simulazione" as a person uses it from the main window: "Crea gare fittizie" makes
// as many competitions as asked, also in a meeting that already holds competitions of the types
// it draws, and the teams of "Crea iscrizioni fittizzie" hold players of the competition's sex.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/document_test_util.h"
#include "foundation/text_helpers.h"
#include "journey_fixture.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "ui/command_ids.h"

namespace qorn {
namespace {

class FakeDataJourneyTest : public test::JourneyFixture {};

TEST_F(FakeDataJourneyTest, FakeCompetitionsMakeTheCountAsked) {
  Start();
  std::srand(65);
  CGare& gare = TheDoc().Meeting().Gare();
  // A first run fills most of the meeting with competitions of the types' own codes; the second
  // draws its types among all of them again.
  for (const int asked : {230, 16}) {
    SCOPED_TRACE(asked);
    const int before = gare.Count();
    person_->texts.push_back(std::to_string(asked));
    Command(kCmdFakeCompetitions);
    ASSERT_EQ(gare.Count(), before + asked) << person_->Last();
    for (int i = before; i < gare.Count(); ++i) {
      EXPECT_EQ(gare.GetAt(i)->GetName().rfind(StringFormat("(IN%03d) ", i + 1), 0), 0u)
          << gare.GetAt(i)->GetName();
    }
  }
  EXPECT_EQ(static_cast<int>(frame_->GetEntriesPane()->GetCombo()->GetCount()), 246);
}

TEST_F(FakeDataJourneyTest, FakeTeamsHoldPlayersOfTheCompetitionsSex) {
  Start();
  struct Case {
    const char* type;
    const char* sigla;
    int sex;
  };
  for (const Case& c : {Case{"TMU17", "TM", 1}, Case{"TFU17", "TF", 2}}) {
    test::AddGara(TheDoc().Meeting(), c.type, c.sigla);
  }
  controller_->UpdateAllViews(kRefreshViewsHint);
  test::RunPending();
  for (const Case& c : {Case{"TMU17", "TM", 1}, Case{"TFU17", "TF", 2}}) {
    SCOPED_TRACE(c.sigla);
    FakeEntries(c.sigla, 8);
    for (CMember* team : Gara(c.sigla)->Entries().GetMembers()) {
      ASSERT_EQ(team->ComponentCount(), 4);
      for (int i = 0; i < team->ComponentCount(); ++i) {
        EXPECT_EQ(team->ComponentAt(i)->GetSexCode(), c.sex)
            << team->GetDisplayName(false) << ": " << team->ComponentAt(i)->GetDisplayName(false);
      }
    }
  }
}

}  // namespace
}  // namespace qorn
