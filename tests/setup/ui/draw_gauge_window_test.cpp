// The bracket-creation progress dialog on the screen: a knock-out draw run on its worker thread
// to the end (picture of the finished dialog), "Annulla" pressed while it runs, and the bar's
// colour (green for the groups, black for the knock-out).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/settings.h>

#include "document/document_test_util.h"
#include "engines/singolo_girone.h"
#include "formats/mixed_tournament.h"
#include "model/gara.h"
#include "model/tournament.h"
#include "setup/ui/tabellone_gauge.h"
#include "setup_test_util.h"
#include "support/ui/window_picture.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::SetupTest;

// The gauge with a test's hands: "Annulla" at the first report; the button's label once the
// draw is done.
class TestGauge : public CTabelloneGauge {
 public:
  using CTabelloneGauge::CTabelloneGauge;
  bool cancelAtFirstReport = false;
  std::string buttonWhenDone;
  std::string picture;
  std::string barName = "knockout";
  std::string barPicture;
  // The colour in the middle of the full bar, from its picture.
  wxColour BarColour() const {
    const wxSize size = GetProgressBar()->GetClientSize();
    return ::test::PictureColourAt(barPicture, size.GetWidth() / 2, size.GetHeight() / 2);
  }

 protected:
  void OnWorkerMessage(int code) override {
    CTabelloneGauge::OnWorkerMessage(code);
    if (code == kWorkerMsgProgress && cancelAtFirstReport) {
      cancelAtFirstReport = false;
      OnButton();
    }
    if (code == kWorkerMsgDone) {
      buttonWhenDone = FromWx(GetButton()->GetLabel());
      CallAfter([this] {
        picture = ::test::SaveWindowPicture(this, "draw_progress_" + barName);
        barPicture = ::test::SaveWindowPicture(GetProgressBar(), "draw_progress_bar_" + barName);
        OnButton();
      });
    }
  }
};

TEST_F(SetupTest, ProgressDialogRunsTheDrawOnItsWorker) {
  CGara knockout(test::TypeIdOf("SMN"));
  CGara* gara = &knockout;
  gara->SetSigla("KO");
  gara->SetFormula(kFormulaKnockOut, 0, 0);
  Fill(*gara, 64);
  ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
  CDrawGaugeRules rules(gara->GetTournament());
  TestGauge gauge(nullptr, rules);
  gauge.SetAutoClose(false);
  EXPECT_EQ(gauge.ShowModal(), wxID_OK);
  EXPECT_GE(rules.GetResult(), 0) << gara->GetTournament()->GetErrorText();
  EXPECT_EQ(gauge.buttonWhenDone, "Completato");
  EXPECT_FALSE(gauge.picture.empty());
  EXPECT_EQ(FromWx(gauge.GetTitle()), kGaugeDrawTitle);
  EXPECT_EQ(gara->GetCurrentPhase(), 2);  // the knock-out
  EXPECT_EQ(gauge.BarColour().GetAsString(wxC2S_HTML_SYNTAX), "#000000");
}

TEST_F(SetupTest, ProgressBarTakesTheColourOfTheDraw) {
  struct Case {
    int formula, entries;
    std::string name;
    wxColour colour;
  };
  for (const Case& c : {Case{kMixedFormatCode, 12, "groups", wxColour(0, 122, 0)},
                        Case{kSingleGroupFormatCode, 6, "single_group",
                             wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)}}) {
    SCOPED_TRACE(c.name);
    CGara gara(test::TypeIdOf("SMN"));
    gara.SetSigla("GR");
    gara.SetFormula(c.formula, 0, 0);
    Fill(gara, c.entries);
    ASSERT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
    CDrawGaugeRules rules(gara.GetTournament());
    TestGauge gauge(nullptr, rules);
    gauge.SetAutoClose(false);
    gauge.barName = c.name;
    EXPECT_EQ(gauge.ShowModal(), wxID_OK);
    EXPECT_GE(rules.GetResult(), 0) << gara.GetTournament()->GetErrorText();
    EXPECT_EQ(gauge.BarColour().GetAsString(wxC2S_HTML_SYNTAX),
              c.colour.GetAsString(wxC2S_HTML_SYNTAX));
  }
}

TEST_F(SetupTest, ProgressDialogCancelledStopsTheDraw) {
  CGara knockout(test::TypeIdOf("SMN"));
  CGara* gara = &knockout;
  gara->SetSigla("KO");
  gara->SetFormula(kFormulaKnockOut, 0, 0);
  Fill(*gara, 64);
  ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
  CDrawGaugeRules rules(gara->GetTournament());
  TestGauge gauge(nullptr, rules);
  gauge.cancelAtFirstReport = true;
  EXPECT_EQ(gauge.ShowModal(), wxID_CANCEL);
  EXPECT_LT(rules.GetResult(), 0);
  EXPECT_STREQ(gara->GetTournament()->GetErrorText(), kDrawInterruptedText);
}

}  // namespace
}  // namespace qorn
