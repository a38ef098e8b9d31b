// The bracket-creation progress dialog on the screen: a knock-out draw run on its worker thread
// to the end (picture of the finished dialog), and "Annulla" pressed while it runs.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>

#include "document/document_test_util.h"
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
        picture = ::test::SaveWindowPicture(this, "draw_progress");
        OnButton();
      });
    }
  }
};

TEST_F(SetupTest, ProgressDialogRunsTheDrawOnItsWorker) {
  CGara knockout(test::TypeIdOf("SMN"));
  CGara* gara = &knockout;
  gara->SetSigla("KO");
  gara->SetFormula(2, 0, 0);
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
}

TEST_F(SetupTest, ProgressDialogCancelledStopsTheDraw) {
  CGara knockout(test::TypeIdOf("SMN"));
  CGara* gara = &knockout;
  gara->SetSigla("KO");
  gara->SetFormula(2, 0, 0);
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
