/*
 * Shows three text fields filled from a CFasciaOrariaRules and gives their contents back to it on
 * OK. The dialog does no checking itself: Accept decides whether it may close. It holds the rules
 * by reference, so they must outlive it.
 */
#include "logistics/ui/fascia_oraria_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/wx_text.h"

namespace qorn {

CFasciaOrariaDlg::CFasciaOrariaDlg(wxWindow* parent, CFasciaOrariaRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CFasciaOrariaRules::kCaption)), m_rules(rules) {
  auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(10, 8)));
  // Label and field are added as a pair to fill one row of the two-column grid. The order of
  // creation is also the tab order.
  auto addField = [this, grid](int id, const char* label, const std::string& text, int maxChars) {
    grid->Add(new wxStaticText(this, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(this, id, ToWx(text), wxDefaultPosition, FromDIP(wxSize(130, -1)));
    edit->SetMaxLength(static_cast<unsigned long>(maxChars));
    grid->Add(edit, 0, wxEXPAND);
    return edit;
  };
  m_date = addField(kIdDate, CFasciaOrariaRules::kDateLabel, m_rules.GetDateText(),
                    CFasciaOrariaRules::kDateMaxChars);
  m_start = addField(kIdStart, CFasciaOrariaRules::kStartLabel, m_rules.GetStartText(),
                     CFasciaOrariaRules::kTimeMaxChars);
  m_end = addField(kIdEnd, CFasciaOrariaRules::kEndLabel, m_rules.GetEndText(),
                   CFasciaOrariaRules::kTimeMaxChars);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("OK"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 12);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);

  // This handler takes the place of wxDialog's own OK handling, which would close the dialog
  // without asking Accept. Cancel keeps the standard behaviour.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  m_date->SetFocus();
  CentreOnParent();
}

bool CFasciaOrariaDlg::OnOK() {
  if (!m_rules.Accept(FromWx(m_date->GetValue()), FromWx(m_start->GetValue()),
                      FromWx(m_end->GetValue()))) {
    return false;
  }
  // EndModal may be called only while ShowModal is running; a dialog shown modelessly is hidden
  // instead, with the same return code.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

bool RunFasciaOrariaDlg(wxWindow* parent, CFasciaOrariaRules& rules) {
  // The dialog is gone on return, so the caller reads the accepted texts from rules.
  CFasciaOrariaDlg dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace qorn
