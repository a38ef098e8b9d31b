/*
 * Checks number parsing, range and length checks, and the validators that apply them to controls.
 * The plain functions are tested first, with their results and message texts. The window tests
 * then follow a value from a variable into a control and back, where Validate reports a bad entry
 * and TransferDataFromWindow writes the variable. Pointers to the variables are handed to the
 * validators, so those variables must live as long as they are in use.
 */
#include "ui/validators.h"

#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "support/scripted_prompter.h"
#include "ui/wx_text.h"
#include "ui_test_frame.h"

namespace qorn {
namespace {

TEST(Validators, ParseNumbers) {
  struct IntCase {
    const char* text;
    std::optional<long> value;
  };
  // Surrounding spaces and a sign are accepted, but the rest must be decimal digits to the end. A
  // number too large for long is refused, not cut down to the limit.
  for (const IntCase& c :
       {IntCase{"12", 12}, IntCase{" -7 ", -7}, IntCase{"+3", 3}, IntCase{"", std::nullopt},
        IntCase{"-", std::nullopt}, IntCase{"1.5", std::nullopt}, IntCase{"12a", std::nullopt},
        IntCase{"0x10", std::nullopt}, IntCase{"99999999999999999999", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseIntText(c.text), c.value);
  }
  struct RealCase {
    const char* text;
    std::optional<double> value;
  };
  // The decimal sign is the point, so "1,5" fails, and digits may be missing on one side of it but
  // not on both. Words such as "nan" and an overflowing "1e999" are refused, so a parsed value is
  // always finite.
  for (const RealCase& c :
       {RealCase{"12.5", 12.5}, RealCase{" 3 ", 3.0}, RealCase{"-.5", -0.5}, RealCase{"5.", 5.0},
        RealCase{"1e3", 1000.0}, RealCase{".", std::nullopt}, RealCase{"1,5", std::nullopt},
        RealCase{"nan", std::nullopt}, RealCase{"inf", std::nullopt},
        RealCase{"1e999", std::nullopt}, RealCase{"1e", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRealText(c.text), c.value);
  }
}

TEST(Validators, RangesSayWhichRange) {
  std::string message;
  long v = 0;
  // The bounds belong to the range: 10000 passes and 10001 does not.
  EXPECT_TRUE(CheckIntText("10000", 1, 10000, &v, &message));
  EXPECT_EQ(v, 10000);
  EXPECT_FALSE(CheckIntText("10001", 1, 10000, &v, &message));
  EXPECT_EQ(message, "Inserire un valore compreso fra 1 e 10000");
  message.clear();
  // Text that is no number gets the same message as a number outside the range.
  EXPECT_FALSE(CheckIntText("abc", 0, 2048, &v, &message));
  EXPECT_EQ(message, "Inserire un valore compreso fra 0 e 2048");
  EXPECT_EQ(v, 10000);  // untouched on failure
  EXPECT_TRUE(CheckIntRange(0, 0, 2147483647, nullptr));
  EXPECT_FALSE(CheckIntRange(-1, 0, 2147483647, &message));
  EXPECT_EQ(message, "Inserire un valore compreso fra 0 e 2147483647");

  double d = 0;
  EXPECT_TRUE(CheckRealText("10000", 0, 10000, &d, &message));
  EXPECT_EQ(d, 10000.0);
  EXPECT_FALSE(CheckRealText("10000.01", 0, 10000, &d, &message));
  EXPECT_EQ(message, "Inserire un valore compreso fra 0 e 10000");
  EXPECT_FALSE(CheckRealRange(0.25, 0.5, 2.75, &message));
  EXPECT_EQ(message, "Inserire un valore compreso fra 0.5 e 2.75");
  // NaN compares false with both bounds, so a check that merely asks whether the value is below or
  // above them would let it through.
  EXPECT_FALSE(CheckRealRange(std::nan(""), 0, 1, &message));

  EXPECT_TRUE(CheckTextLength(std::string(1024, 'a'), 1024, &message));
  EXPECT_FALSE(CheckTextLength(std::string(1025, 'a'), 1024, &message));
  EXPECT_EQ(message, "Inserire al massimo 1024 caratteri");

  // Negative zero is shown without its sign, so an edit never displays "-0".
  EXPECT_EQ(FormatRealValue(-0.0), "0");
  EXPECT_EQ(FormatRealValue(12.50), "12.5");
}

class ValidatorWindow : public UiFrameTest {};

TEST_F(ValidatorWindow, IntegerEditMovesValueAndRefusesOutsideTheRange) {
  int value = 5;
  auto* edit = new wxTextCtrl(panel_, wxID_ANY);
  edit->SetValidator(CIntRangeValidator(&value, 1, 10000));
  ASSERT_TRUE(panel_->TransferDataToWindow());
  EXPECT_EQ(edit->GetValue(), "5");

  edit->ChangeValue("42");
  // Validate only checks; the variable changes in the transfer that follows.
  ASSERT_TRUE(panel_->Validate());
  ASSERT_TRUE(panel_->TransferDataFromWindow());
  EXPECT_EQ(value, 42);

  edit->ChangeValue("0");
  {
    ScriptedPrompter prompter;
    prompter.ExpectMessage("Inserire un valore compreso fra 1 e 10000", MessageKind::Warning,
                           MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(panel_->Validate());
  }
  // The transfer refuses the bad text as well, so the variable keeps 42 even if a caller goes on
  // after a failed Validate.
  EXPECT_FALSE(panel_->TransferDataFromWindow());
  EXPECT_EQ(value, 42);

  edit->Disable();  // a disabled edit is not checked
  EXPECT_TRUE(panel_->Validate());
}

TEST_F(ValidatorWindow, SpinRealAndTextValidators) {
  int count = 3;
  double fee = 7.5;
  std::string answer = "Citt\xE0";
  auto* spin = new wxSpinCtrl(panel_, wxID_ANY);
  spin->SetValidator(CIntRangeValidator(&count, 0, 2048));
  auto* feeEdit = new wxTextCtrl(panel_, wxID_ANY);
  feeEdit->SetValidator(CRealRangeValidator(&fee, 0, 10000));
  auto* text = new wxTextCtrl(panel_, wxID_ANY);
  text->SetValidator(CTextLengthValidator(&answer, 12));
  ASSERT_TRUE(panel_->TransferDataToWindow());
  EXPECT_EQ(spin->GetValue(), 3);
  // The validator hands its range to the spin control, whose default maximum of 100 would
  // otherwise not admit the 2000 set below.
  EXPECT_EQ(spin->GetMax(), 2048);
  EXPECT_EQ(feeEdit->GetValue(), "7.5");
  EXPECT_EQ(FromWx(text->GetValue()), "Citt\xE0");

  spin->SetValue(2000);
  feeEdit->ChangeValue("12.25");
  // Nine characters, within the limit of 12; the accented letter must survive the conversion in
  // both directions.
  text->ChangeValue(ToWx("Propriet\xE0"));
  ASSERT_TRUE(panel_->Validate());
  ASSERT_TRUE(panel_->TransferDataFromWindow());
  EXPECT_EQ(count, 2000);
  EXPECT_EQ(fee, 12.25);
  EXPECT_EQ(answer, "Propriet\xE0");

  // The other two controls still hold valid entries, so the single expected message comes from the
  // fee.
  feeEdit->ChangeValue("20000");
  ScriptedPrompter prompter;
  prompter.ExpectMessage("Inserire un valore compreso fra 0 e 10000", MessageKind::Warning,
                         MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(panel_->Validate());
}

}  // namespace
}  // namespace qorn
