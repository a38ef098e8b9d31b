/*
 * Checks a property sheet at two levels: first its page rules alone, with lambdas in place of
 * pages, then a real sheet built in a hidden frame. In the window tests both pages write the calls
 * they receive into one shared log, so the order of activation, apply and cancel can be compared
 * as a list. Numbers travel from the fixture's fields through a range validator into each page's
 * edit and back again when the page is left or applied. Refusals put up a message, which a
 * ScriptedPrompter must be told to expect beforehand.
 */
#include "ui/property_sheet.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include "support/scripted_prompter.h"
#include "ui/validators.h"
#include "ui/wx_text.h"
#include "ui_test_frame.h"

namespace qorn {
namespace {

TEST(PropertySheetRules, OnlyVisitedPagesApplyAndTheFirstRefusalStops) {
  // Page 1 is deliberately left unactivated, so its absence from the applied list shows that
  // unvisited pages are skipped.
  CPropertySheetRules rules(3);
  rules.MarkActivated(0);
  rules.MarkActivated(2);
  rules.SetModified(2, true);
  EXPECT_TRUE(rules.ApplyEnabled());

  std::vector<int> applied;
  int refuse = 2;
  // The index is recorded before the answer is given, so a page that refuses still appears in the
  // list.
  auto apply = [&](int i) {
    applied.push_back(i);
    return i != refuse;
  };
  // RunApply takes the current page, a check that this page may be left, and the apply step. It
  // answers -2 when the check fails, the index of the page that refused, or -1 when all went
  // through.
  EXPECT_EQ(rules.RunApply(
                0, [](int) { return false; }, apply),
            -2);  // current page holds on
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(rules.RunApply(
                0, [](int) { return true; }, apply),
            2);
  EXPECT_EQ(applied, (std::vector<int>{0, 2}));  // page 1 was never shown
  EXPECT_TRUE(rules.ApplyEnabled());             // still modified

  // No page has index -1, so nothing refuses from here on.
  refuse = -1;
  applied.clear();
  // The current page is now 2, yet page 0 is still applied first: the order follows the index, not
  // the current page.
  EXPECT_EQ(rules.RunApply(
                2, [](int) { return true; }, apply),
            -1);
  EXPECT_EQ(applied, (std::vector<int>{0, 2}));
  EXPECT_FALSE(rules.ApplyEnabled());

  EXPECT_EQ(rules.OkLabel(), "OK");
  EXPECT_TRUE(rules.CancelEnabled());
  rules.CancelToClose();
  EXPECT_EQ(rules.OkLabel(), "Chiudi");
  EXPECT_FALSE(rules.CancelEnabled());
}

// A page with one validated number and a log of what the sheet asked of it.
class CountPage : public CPropertyPage {
 public:
  CountPage(CPropertySheet* sheet, const std::string& title, int* value,
            std::vector<std::string>* log)
      : CPropertyPage(sheet, title), log_(log) {
    edit = new wxTextCtrl(this, wxID_ANY);
    // SetValidator keeps a clone, so a temporary will do, but the int behind the pointer must
    // outlive the page.
    edit->SetValidator(CIntRangeValidator(value, 1, 10));
  }
  void OnSetActive() override { log_->push_back(Title() + ":active"); }
  bool OnApply() override {
    log_->push_back(Title() + ":apply");
    return applyResult;
  }
  void OnCancel() override { log_->push_back(Title() + ":cancel"); }

  wxTextCtrl* edit;
  bool applyResult = true;

 private:
  std::vector<std::string>* log_;
};

class PropertySheetWindow : public UiFrameTest {
 protected:
  // The pages need the sheet as parent, and both are added before Finish. The order of adding
  // gives them the indexes 0 and 1 used below.
  void SetUp() override {
    UiFrameTest::SetUp();
    sheet_ = new CPropertySheet(frame_, "Preferenze");
    first_ = new CountPage(sheet_, "Generale", &a_, &log_);
    second_ = new CountPage(sheet_, "Stampa", &b_, &log_);
    sheet_->AddPage(first_);
    sheet_->AddPage(second_);
    sheet_->Finish();
  }
  // The sheet is a child of the frame, so it has to go first; deleted after the frame, it would be
  // destroyed twice.
  void TearDown() override {
    delete sheet_;
    UiFrameTest::TearDown();
  }

  int a_ = 2, b_ = 3;
  std::vector<std::string> log_;
  CPropertySheet* sheet_ = nullptr;
  CountPage* first_ = nullptr;
  CountPage* second_ = nullptr;
};

TEST_F(PropertySheetWindow, OkAppliesVisitedPagesAndRefusalKeepsTheSheet) {
  EXPECT_EQ(first_->edit->GetValue(), "2");
  EXPECT_EQ(sheet_->OkButton()->GetLabel(), "OK");
  EXPECT_EQ(sheet_->CancelButton()->GetLabel(), "Annulla");
  EXPECT_EQ(sheet_->ApplyButton()->GetLabel(), "Applica");
  EXPECT_FALSE(sheet_->ApplyButton()->IsEnabled());

  // ChangeValue sends no text event, so the page has to be marked as modified by hand.
  first_->edit->ChangeValue("7");
  first_->SetModified();
  EXPECT_TRUE(sheet_->ApplyButton()->IsEnabled());
  ASSERT_TRUE(sheet_->PressApply());
  EXPECT_EQ(a_, 7);
  EXPECT_EQ(log_, (std::vector<std::string>{"Generale:active", "Generale:apply"}));
  EXPECT_FALSE(sheet_->ApplyButton()->IsEnabled());

  // A value out of range keeps the current page (and the sheet) in place.
  first_->edit->ChangeValue("11");
  {
    ScriptedPrompter prompter;
    prompter.ExpectMessage("Inserire un valore compreso fra 1 e 10", MessageKind::Warning,
                           MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(sheet_->SetCurrentPage(1));
    // A click on the other tab is refused the same way.
    wxBookCtrlEvent click(wxEVT_BOOKCTRL_PAGE_CHANGING, sheet_->GetBookCtrl()->GetId(), 1, 0);
    click.SetEventObject(sheet_->GetBookCtrl());
    prompter.ExpectMessage("Inserire un valore compreso fra 1 e 10", MessageKind::Warning,
                           MessageButtons::Ok, Answer::Ok);
    sheet_->GetBookCtrl()->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(click.IsAllowed());
    prompter.ExpectMessage("Inserire un valore compreso fra 1 e 10", MessageKind::Warning,
                           MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(sheet_->PressOk());
  }
  EXPECT_EQ(sheet_->CurrentPage(), 0);

  first_->edit->ChangeValue("4");
  ASSERT_TRUE(sheet_->SetCurrentPage(1));
  EXPECT_EQ(second_->edit->GetValue(), "3");  // filled when first shown
  second_->applyResult = false;
  ASSERT_TRUE(sheet_->SetCurrentPage(0));
  log_.clear();
  // Page 0 is in front and applies, then page 1 refuses. Bringing page 1 forward activates it
  // again, which is the third log entry.
  EXPECT_FALSE(sheet_->PressOk());
  EXPECT_EQ(sheet_->CurrentPage(), 1);  // the page that refused comes forward
  EXPECT_EQ(log_, (std::vector<std::string>{"Generale:apply", "Stampa:apply", "Stampa:active"}));

  second_->applyResult = true;
  ASSERT_TRUE(sheet_->PressOk());
  EXPECT_EQ(sheet_->GetReturnCode(), wxID_OK);
  EXPECT_EQ(a_, 4);
}

TEST_F(PropertySheetWindow, CancelToCloseDisablesCancel) {
  EXPECT_TRUE(sheet_->CancelButton()->IsEnabled());
  // The call is made on a page, but it changes the buttons of the sheet that holds it.
  first_->CancelToClose();
  EXPECT_EQ(sheet_->OkButton()->GetLabel(), "Chiudi");
  EXPECT_FALSE(sheet_->CancelButton()->IsEnabled());
  EXPECT_TRUE(sheet_->Rules().IsCancelToClose());

  // The close box still ends the sheet as a cancel; only the visited page hears of it.
  ASSERT_TRUE(sheet_->Close());
  EXPECT_EQ(sheet_->GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(log_, (std::vector<std::string>{"Generale:active", "Generale:cancel"}));
  EXPECT_EQ(a_, 2);
}

}  // namespace
}  // namespace qorn
