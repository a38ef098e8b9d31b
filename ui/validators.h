// Validators of the dialogs' edits: integer and real ranges and text length. The checks are plain
// functions; the wxValidator classes move the value between a variable and the control and show
// the check's message (warning icon, through the current prompter) when it fails.
#pragma once

#include <wx/validate.h>

#include <optional>
#include <string>

namespace qorn {

// ---- The checks ----

// A whole decimal number, blanks around it allowed, with an optional sign; nothing when the text
// is not one or does not fit in a long.
std::optional<long> ParseIntText(const std::string& text);
// A real number written with a decimal point (blanks around it allowed); nothing otherwise.
std::optional<double> ParseRealText(const std::string& text);

// "Inserire un valore compreso fra %d e %d" (the bounds as given).
std::string IntRangeMessage(long lo, long hi);
// The same for real bounds, each written without trailing zeros ("0", "10000", "0.5").
std::string RealRangeMessage(double lo, double hi);
// "Inserire al massimo %d caratteri".
std::string TextLengthMessage(size_t maxLength);
// "Il campo <field> deve essere un numero intero compreso fra <lo> e <hi>": the refusal of a
// dialog with several numbers, which names the field as the person sees it (field with its
// quotes, e.g. "\"Punti\" (Dati nazionali)").
std::string FieldIntRangeMessage(const std::string& field, long lo, long hi);
// The same for a real: "Il campo <field> deve essere un numero compreso fra <lo> e <hi>".
std::string FieldRealRangeMessage(const std::string& field, double lo, double hi);

// True when text is a whole number from lo to hi (*value receives it); otherwise false with
// *message telling the range.
bool CheckIntText(const std::string& text, long lo, long hi, long* value, std::string* message);
bool CheckIntRange(long value, long lo, long hi, std::string* message);
bool CheckRealText(const std::string& text, double lo, double hi, double* value,
                   std::string* message);
bool CheckRealRange(double value, double lo, double hi, std::string* message);
// True when text has at most maxLength characters.
bool CheckTextLength(const std::string& text, size_t maxLength, std::string* message);

// A real written as the range messages write it ("%f" without trailing zeros and point).
std::string FormatRealValue(double value);

// ---- The validators ----

// Integer in [lo, hi] bound to *value; works with a wxTextCtrl (text) or a wxSpinCtrl (value).
class CIntRangeValidator : public wxValidator {
 public:
  CIntRangeValidator(int* value, long lo, long hi);
  CIntRangeValidator(const CIntRangeValidator& other);
  wxObject* Clone() const override { return new CIntRangeValidator(*this); }
  bool Validate(wxWindow* parent) override;
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  bool ReadWindow(long* value, std::string* message) const;
  int* m_value;
  long m_lo;
  long m_hi;
};

// Real in [lo, hi] bound to *value, in a wxTextCtrl.
class CRealRangeValidator : public wxValidator {
 public:
  CRealRangeValidator(double* value, double lo, double hi);
  CRealRangeValidator(const CRealRangeValidator& other);
  wxObject* Clone() const override { return new CRealRangeValidator(*this); }
  bool Validate(wxWindow* parent) override;
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  bool ReadWindow(double* value, std::string* message) const;
  double* m_value;
  double m_lo;
  double m_hi;
};

// Text of at most maxLength characters bound to *value (Windows-1252 bytes), in a wxTextCtrl;
// the edit is limited to maxLength as well.
class CTextLengthValidator : public wxValidator {
 public:
  CTextLengthValidator(std::string* value, size_t maxLength);
  CTextLengthValidator(const CTextLengthValidator& other);
  wxObject* Clone() const override { return new CTextLengthValidator(*this); }
  bool Validate(wxWindow* parent) override;
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  std::string* m_value;
  size_t m_maxLength;
};

// Shows a failed check's message (warning icon) through the current prompter and gives the
// control the focus.
void ReportValidationFailure(wxWindow* control, const std::string& message);

}  // namespace qorn
