// A whole meeting set up from the program's commands on the real main window: a new document
// with the sample database, the meeting's data, a competition of groups followed by a knock-out
// and a straight knock-out made by "Nuova gara" through the competition dialog's rules, fake
// entries, both drawn through the draw command (its progress dialog on the screen), played by the
// full simulation, saved and opened again: competitions, draws and results are all back.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <filesystem>
#include <memory>

#include "document/meeting.h"
#include "journey_fixture.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "setup/ui/competition_rules.h"
#include "setup/ui/meeting_rules.h"
#include "setup_test_util.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"

namespace qorn {
namespace {

using test::YesPrompter;

using test::RunPending;

// What a competition shows of its draw and results: sigla, formula, phase, concluded, ranking.
std::string Describe(const CGara& gara) {
  std::string text = gara.GetSigla() + " formula " + std::to_string(gara.GetFormulaCode()) +
                     " phase " + std::to_string(gara.GetCurrentPhase()) +
                     (gara.IsConcluded() ? " concluded" : " open") + " entries " +
                     std::to_string(gara.CountEntries()) + ":";
  CPlacementList ranking;
  gara.GetFinalRanking(ranking);
  for (const CPlacement& p : ranking) {
    text += " " + std::to_string(p.place) + "=" +
            (p.member != nullptr ? std::to_string(p.member->GetUniqueId()) : "?");
  }
  return text;
}

using MeetingSetupWindowTest = test::JourneyFixture;

TEST_F(MeetingSetupWindowTest, MeetingIsSetUpDrawnSimulatedSavedAndOpenedAgain) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  CMainFrame* frame = frame_;
  CQornDoc& doc = TheDoc();
  ASSERT_NE(doc.GetDatabase(), nullptr);
  ASSERT_GT(doc.GetDatabase()->MemberCount(), 1000);

  // The meeting's data and two competitions.
  CManifestazione& meeting = doc.Meeting();
  meeting.SetName("Torneo di Natale");
  meeting.SetPlace("Parma");
  meeting.SetOrganiser("Società Sportiva Più");
  meeting.SetDate("20/12/2026");
  struct Made {
    int kind, sex, formula;
    const char* sigla;
    const char* entries;
  };
  const Made made[] = {{1, 1, 0, "GKO", "30"}, {1, 2, 2, "KO", "20"}};
  CGare& gare = meeting.Gare();
  YesPrompter yes;
  for (const Made& m : made) {
    // "Nuova gara" of the meeting's competition list, confirmed in the competition dialog.
    CGaraDefRules list(&gare);
    ASSERT_TRUE(list.NewGara([&](CDettagliGaraRules& r) {
      r.Open();
      r.SetCopyName(false);
      r.SetTypeIndex(r.FindTypeIndex(OpenTypeId(m.kind, m.sex)));
      r.SelectFormula(m.formula);
      r.SetSigla(m.sigla);
      r.SetName(std::string("Gara ") + m.sigla);
      return r.Confirm();
    }));
    ASSERT_TRUE(gare.SetCurrent(gare.Count() - 1));
    ASSERT_EQ(gare.GetCurrent()->GetSigla(), m.sigla);
    ASSERT_EQ(gare.GetCurrent()->GetFormulaCode(), m.formula);
    // Fake entries, then the draw, then the full simulation, each from its command.
    yes.texts.push_back(m.entries);
    EXPECT_TRUE(frame->RunCommand(kCmdFakeEntries));
    EXPECT_EQ(gare.GetCurrent()->CountEntries(), std::stoi(m.entries));
    EXPECT_TRUE(frame->IsCommandOn(*FindCommand(kCmdCreateDraw)));
    EXPECT_TRUE(frame->RunCommand(kCmdCreateDraw));
    RunPending();
    ASSERT_NE(gare.GetCurrent()->GetTournament(), nullptr)
        << (yes.messages.empty() ? "" : yes.messages.back().text);
    EXPECT_FALSE(frame->IsCommandOn(*FindCommand(kCmdCreateDraw)));
    EXPECT_TRUE(frame->RunCommand(kCmdFullSimulation));
    EXPECT_TRUE(gare.GetCurrent()->IsConcluded()) << m.sigla;
    // The phase tabs follow the competition the entries pane shows: groups only for the
    // groups-plus-knock-out.
    RunPending();
    EXPECT_EQ(frame->Tabs().IsEnabled(kViewGroups), m.formula == kFormulaCombined) << m.sigla;
    EXPECT_TRUE(frame->Tabs().IsEnabled(kViewKnockout)) << m.sigla;
  }
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(::test::SaveWindowPicture(frame, "meeting_setup_main_window").empty());

  std::vector<std::string> before;
  for (const CGara* gara : gare.GetAll()) before.push_back(Describe(*gara));
  const std::string path = Path("natale.man");
  ASSERT_TRUE(controller_->SaveTo(path));
  EXPECT_FALSE(doc.IsModified());

  // Opened again in a fresh document.
  CQornDoc reopened(&shell_);
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  EXPECT_EQ(reopened.Meeting().GetName(), "Torneo di Natale");
  std::vector<std::string> after;
  for (const CGara* gara : reopened.Meeting().Gare().GetAll()) after.push_back(Describe(*gara));
  EXPECT_EQ(after, before);
  ASSERT_EQ(after.size(), 2u);
}

}  // namespace
}  // namespace qorn
