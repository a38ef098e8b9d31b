/*
 * Lets the state of two players be picked from three radio buttons each. The dialog works on its
 * own copy of the rules: the constructor lays out the names and disables what the mode forbids,
 * TransferDataToWindow shows the preset choices, and OnConfirm reads them back and checks them
 * before closing. A button's column, 0 to 2, is the value of the choice, so labels and ids must
 * keep the order of the kPlayer constants.
 */
#include "results/ui/absence_dialog.h"

#include <wx/button.h>
#include <wx/control.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/prompter.h"
#include "ui/wx_text.h"

namespace qorn {

CMatchDAD::CMatchDAD(wxWindow* parent, const CMatchDADRules& rules)
    : wxDialog(parent, wxID_ANY, "Dettagli assenze"), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  static const int kIds[2][3] = {{kIdFirstPresent, kIdFirstNotPresent, kIdFirstDisqualified},
                                 {kIdSecondPresent, kIdSecondNotPresent, kIdSecondDisqualified}};
  static const char* const kLabels[3] = {"Presente", "Non presente", "Squalificato"};
  for (int player = 0; player < 2; ++player) {
    auto* box = new wxStaticBoxSizer(
        new wxStaticBox(this,
                        player == 0 ? static_cast<int>(wxID_ANY) : static_cast<int>(kIdSecondBox),
                        player == 0 ? "Giocatore #1" : "Giocatore #2"),
        wxVERTICAL);
    wxStaticBox* parentBox = box->GetStaticBox();
    // The name as it stands: a label would take its "&" for the mark of a shortcut key.
    auto* name = new wxStaticText(parentBox, player == 0 ? kIdFirstName : kIdSecondName,
                                  wxControl::EscapeMnemonics(ToWx(m_rules.GetName(player))),
                                  wxDefaultPosition, wxSize(300, -1));
    box->Add(name, 0, wxEXPAND | wxALL, 4);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    for (int v = 0; v < 3; ++v) {
      // wxRB_GROUP on the first button starts a new group, which keeps the two players' choices
      // independent.
      m_radio[player][v] =
          new wxRadioButton(parentBox, kIds[player][v], kLabels[v], wxDefaultPosition,
                            wxDefaultSize, v == 0 ? wxRB_GROUP : 0);
      radios->Add(m_radio[player][v], 0, wxRIGHT, 10);
    }
    box->Add(radios, 0, wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    // Disabling the static box disables its children too, the name and the radio buttons.
    if (player == 1 && !m_rules.IsSecondPlayerEnabled()) parentBox->Enable(false);
  }
  if (!m_rules.IsFirstPresentEnabled()) m_radio[0][0]->Enable(false);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "Conferma");
  ok->Bind(wxEVT_BUTTON, &CMatchDAD::OnConfirm, this);
  buttons->Add(ok, 0, wxRIGHT, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
}

bool CMatchDAD::TransferDataToWindow() {
  const int choice[2] = {m_rules.first, m_rules.second};
  for (int player = 0; player < 2; ++player) {
    for (int v = 0; v < 3; ++v) m_radio[player][v]->SetValue(choice[player] == v);
  }
  return true;
}

bool CMatchDAD::TransferDataFromWindow() {
  for (int v = 0; v < 3; ++v) {
    // If no button of a player is set, the previous choice stays.
    if (m_radio[0][v]->GetValue()) m_rules.first = v;
    if (m_radio[1][v]->GetValue()) m_rules.second = v;
  }
  return true;
}

void CMatchDAD::OnConfirm(wxCommandEvent&) {
  // The choices are stored before the check, so m_rules may hold refused ones after a cancel; they
  // count only when the dialog ends with wxID_OK.
  TransferDataFromWindow();
  const std::string refusal = m_rules.CheckConfirm();
  if (!refusal.empty()) {
    ShowMessage(refusal);
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace qorn
