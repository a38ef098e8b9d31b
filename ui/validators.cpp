/*
 * Checks typed numbers and text against limits and moves accepted values between dialog controls
 * and the caller's variables. Text is parsed strictly first, then compared with the range, and a
 * refusal yields an Italian message naming the limits. The validators are thin layers over these
 * checks: Validate reports a failure to the person, while TransferFromWindow repeats the check
 * silently and writes the variable only when it passes. Each validator holds a pointer to the
 * caller's variable, so that variable must live as long as the validator and its clones are used.
 */
#include "ui/validators.h"

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/prompter.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// Removes only spaces and tabs at the ends; blanks inside remain and make the parsers refuse the
// text, as in "1 000".
std::string Trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<long> ParseIntText(const std::string& text) {
  const std::string t = Trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // Refuses empty text and a lone sign.
  if (i == t.size()) return std::nullopt;
  // strtol would itself skip leading white space such as a line break, which Trim leaves in place;
  // this test refuses it.
  for (size_t k = i; k < t.size(); ++k)
    if (!IsDigit(t[k])) return std::nullopt;
  // strtol sets errno on overflow but never clears it on success, so an older ERANGE would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(t.c_str(), &end, 10);
  if (errno == ERANGE || end != t.c_str() + t.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseRealText(const std::string& text) {
  const std::string t = Trim(text);
  // Sign, digits, an optional point with digits, an optional exponent; at least one digit.
  size_t i = 0, digits = 0;
  // The form is checked by hand because strtod also takes "inf", "nan" and hexadecimal numbers.
  // Digits on either side of the point suffice, so "5." and ".5" pass and "." does not.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exp;
    // An exponent mark needs digits after it: "1e" and "1e+" are refused.
    if (exp == 0) return std::nullopt;
  }
  // Anything left over refuses the text: in "1,5" the scan stops at the comma.
  if (i != t.size()) return std::nullopt;
  // The numeric locale is "C" for the whole process, so strtod reads the point.
  errno = 0;
  const double value = std::strtod(t.c_str(), nullptr);
  // Catches numbers of valid form that a double cannot hold, such as "1e999".
  if (errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatRealValue(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", value);
  std::string s(buf);
  // Zeros are stripped only after a point, so 10000 goes from "10000.000000" to "10000." and then
  // "10000", keeping its own zeros; 0.5 becomes "0.5".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.0000001 prints as "-0.000000" and would be left as "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string IntRangeMessage(long lo, long hi) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Inserire un valore compreso fra %ld e %ld", lo, hi);
  return buf;
}

std::string RealRangeMessage(double lo, double hi) {
  return "Inserire un valore compreso fra " + FormatRealValue(lo) + " e " + FormatRealValue(hi);
}

std::string TextLengthMessage(size_t maxLength) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Inserire al massimo %zu caratteri", maxLength);
  return buf;
}

std::string FieldIntRangeMessage(const std::string& field, long lo, long hi) {
  char buf[96];
  // The buffer holds only the fixed tail with the two bounds; the field name is joined as a
  // string, so its length does not matter here.
  std::snprintf(buf, sizeof buf, " deve essere un numero intero compreso fra %ld e %ld", lo, hi);
  return "Il campo " + field + buf;
}

std::string FieldRealRangeMessage(const std::string& field, double lo, double hi) {
  return "Il campo " + field + " deve essere un numero compreso fra " + FormatRealValue(lo) +
         " e " + FormatRealValue(hi);
}

bool CheckIntRange(long value, long lo, long hi, std::string* message) {
  if (value >= lo && value <= hi) return true;
  if (message) *message = IntRangeMessage(lo, hi);
  return false;
}

// Text that is no number gets the same range message as a number out of range. *value is written
// only on success, and both pointers may be null.
bool CheckIntText(const std::string& text, long lo, long hi, long* value, std::string* message) {
  const std::optional<long> parsed = ParseIntText(text);
  if (!parsed) {
    if (message) *message = IntRangeMessage(lo, hi);
    return false;
  }
  if (!CheckIntRange(*parsed, lo, hi, message)) return false;
  if (value) *value = *parsed;
  return true;
}

bool CheckRealRange(double value, double lo, double hi, std::string* message) {
  if (value >= lo && value <= hi) return true;  // false for NaN too
  if (message) *message = RealRangeMessage(lo, hi);
  return false;
}

bool CheckRealText(const std::string& text, double lo, double hi, double* value,
                   std::string* message) {
  const std::optional<double> parsed = ParseRealText(text);
  if (!parsed) {
    if (message) *message = RealRangeMessage(lo, hi);
    return false;
  }
  if (!CheckRealRange(*parsed, lo, hi, message)) return false;
  if (value) *value = *parsed;
  return true;
}

bool CheckTextLength(const std::string& text, size_t maxLength, std::string* message) {
  if (text.size() <= maxLength) return true;
  if (message) *message = TextLengthMessage(maxLength);
  return false;
}

void ReportValidationFailure(wxWindow* control, const std::string& message) {
  ShowMessage(message, MessageKind::Warning, MessageButtons::Ok);
  if (control) {
    control->SetFocus();
    // In a text edit the refused text is selected, so that typing replaces it; other controls only
    // get the focus.
    if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(control)) text->SelectAll();
  }
}

// ---- Integer range ----

CIntRangeValidator::CIntRangeValidator(int* value, long lo, long hi)
    : m_value(value), m_lo(std::max<long>(lo, INT_MIN)), m_hi(std::min<long>(hi, INT_MAX)) {}

// The base is built by default, so Copy has to carry over its own state. wxWidgets keeps a clone
// of the validator given to a control; every copy points to the same variable.
CIntRangeValidator::CIntRangeValidator(const CIntRangeValidator& other)
    : wxValidator(), m_value(other.m_value), m_lo(other.m_lo), m_hi(other.m_hi) {
  Copy(other);
}

// A spin control's number is stored in *value even when it is out of range, while a text edit's is
// stored only when accepted. Any other control, or none, gives false without a message.
bool CIntRangeValidator::ReadWindow(long* value, std::string* message) const {
  wxWindow* w = GetWindow();
  if (wxSpinCtrl* spin = dynamic_cast<wxSpinCtrl*>(w)) {
    *value = spin->GetValue();
    return CheckIntRange(*value, m_lo, m_hi, message);
  }
  if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(w))
    return CheckIntText(FromWx(text->GetValue()), m_lo, m_hi, value, message);
  return false;
}

bool CIntRangeValidator::Validate(wxWindow*) {
  wxWindow* w = GetWindow();
  // A disabled control never blocks the dialog, whatever it contains.
  if (!w || !w->IsEnabled()) return true;
  long value = 0;
  std::string message;
  if (ReadWindow(&value, &message)) return true;
  // The message is still empty when the control is of neither supported kind; the range text then
  // stands in.
  ReportValidationFailure(w, message.empty() ? IntRangeMessage(m_lo, m_hi) : message);
  return false;
}

bool CIntRangeValidator::TransferToWindow() {
  // Without a variable the validator only checks, and both transfers succeed without doing
  // anything.
  if (!m_value) return true;
  wxWindow* w = GetWindow();
  if (wxSpinCtrl* spin = dynamic_cast<wxSpinCtrl*>(w)) {
    // The range comes first because the spin control limits a value to its current range: with the
    // default 0 to 100, setting 500 would not hold.
    spin->SetRange(static_cast<int>(m_lo), static_cast<int>(m_hi));
    spin->SetValue(*m_value);
    return true;
  }
  if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(w)) {
    // ChangeValue sends no text event, so filling the dialog does not look like typing.
    text->ChangeValue(wxString::Format("%d", *m_value));
    return true;
  }
  return false;
}

bool CIntRangeValidator::TransferFromWindow() {
  if (!m_value) return true;
  long value = 0;
  // No message here, as reporting is left to Validate. On failure the variable keeps its old
  // value; on success the number fits an int because the constructor narrowed the bounds to that
  // range.
  if (!ReadWindow(&value, nullptr)) return false;
  *m_value = static_cast<int>(value);
  return true;
}

// ---- Real range ----

CRealRangeValidator::CRealRangeValidator(double* value, double lo, double hi)
    : m_value(value), m_lo(lo), m_hi(hi) {}

CRealRangeValidator::CRealRangeValidator(const CRealRangeValidator& other)
    : wxValidator(), m_value(other.m_value), m_lo(other.m_lo), m_hi(other.m_hi) {
  Copy(other);
}

bool CRealRangeValidator::ReadWindow(double* value, std::string* message) const {
  wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
  // Only text edits are supported; the false without a message makes Validate fall back to the
  // range text.
  if (!text) return false;
  return CheckRealText(FromWx(text->GetValue()), m_lo, m_hi, value, message);
}

bool CRealRangeValidator::Validate(wxWindow*) {
  wxWindow* w = GetWindow();
  if (!w || !w->IsEnabled()) return true;
  double value = 0;
  std::string message;
  if (ReadWindow(&value, &message)) return true;
  ReportValidationFailure(w, message.empty() ? RealRangeMessage(m_lo, m_hi) : message);
  return false;
}

bool CRealRangeValidator::TransferToWindow() {
  if (!m_value) return true;
  wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
  if (!text) return false;
  // Writes the number as the range messages do, with a decimal point and at most six decimals, a
  // form ParseRealText reads back.
  text->ChangeValue(ToWx(FormatRealValue(*m_value)));
  return true;
}

bool CRealRangeValidator::TransferFromWindow() {
  if (!m_value) return true;
  double value = 0;
  if (!ReadWindow(&value, nullptr)) return false;
  *m_value = value;
  return true;
}

// ---- Text length ----

CTextLengthValidator::CTextLengthValidator(std::string* value, size_t maxLength)
    : m_value(value), m_maxLength(maxLength) {}

CTextLengthValidator::CTextLengthValidator(const CTextLengthValidator& other)
    : wxValidator(), m_value(other.m_value), m_maxLength(other.m_maxLength) {
  Copy(other);
}

bool CTextLengthValidator::Validate(wxWindow*) {
  wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
  // A control that is not a text edit passes here, unlike in the range validators, but both
  // transfers fail for it.
  if (!text || !text->IsEnabled()) return true;
  std::string message;
  // The length is counted on the converted string, the same form that TransferFromWindow stores.
  if (CheckTextLength(FromWx(text->GetValue()), m_maxLength, &message)) return true;
  ReportValidationFailure(text, message);
  return false;
}

bool CTextLengthValidator::TransferToWindow() {
  wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
  if (!text) return false;
  // wxWidgets takes a maximum of 0 as no limit and supports the limit only for single-line edits.
  // In the cases left out, the check in Validate alone enforces the length.
  if (m_maxLength > 0 && m_maxLength < static_cast<size_t>(INT_MAX) && !text->IsMultiLine())
    text->SetMaxLength(static_cast<unsigned long>(m_maxLength));
  if (m_value) text->ChangeValue(ToWx(*m_value));
  return true;
}

bool CTextLengthValidator::TransferFromWindow() {
  wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
  if (!text) return false;
  const std::string value = FromWx(text->GetValue());
  // Checked again because a transfer can be called without Validate; text that is too long leaves
  // the variable as it was.
  if (!CheckTextLength(value, m_maxLength, nullptr)) return false;
  if (m_value) *m_value = value;
  return true;
}

}  // namespace qorn
