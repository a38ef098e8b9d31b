/*
 * Shows the options for handing out bib numbers and implements the two dialog interfaces through
 * which the entry file commands ask the user. The options dialog edits the caller's CNSLogicRules
 * directly. The competition dialog works on rules of its own, filled from the competition and
 * stored back only after OK.
 */
#include "shell/ns_logic_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "setup/ui/competition_dlg.h"
#include "ui/wx_text.h"

namespace qorn {

CNSLogicDlg::CNSLogicDlg(wxWindow* parent, CNSLogicRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Assegnazione numeri di schiena")), rules_(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* logic = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Logica di assegnazione"));
  wxWindow* box = logic->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 8, 8);
  grid->Add(new wxStaticText(box, wxID_ANY, ToWx("Parti con l'assegnazione dal n.")), 0,
            wxALIGN_CENTER_VERTICAL);
  // The spin control works with int while the rules hold unsigned values, hence the casts here and
  // the one back in PressOk. The control's range comes from the same limits as the rules.
  start_ = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, static_cast<int>(CNSLogicRules::kMinStart),
                          static_cast<int>(CNSLogicRules::kMaxStart),
                          static_cast<int>(rules_.startNumber));
  grid->Add(start_, 0);
  grid->Add(new wxStaticText(box, wxID_ANY, ToWx("Criterio di incemento")), 0,
            wxALIGN_CENTER_VERTICAL);
  criterion_ = new wxChoice(box, wxID_ANY);
  // The position of an entry is the criterion value kept in the rules: 0 for the first, 1 for the
  // second. Reordering the entries would change the meaning of the stored value.
  criterion_->Append(ToWx("Per gara e ID di iscrizione"));
  criterion_->Append(ToWx("Società con numeri adiacenti"));
  criterion_->SetSelection(rules_.criterion);
  grid->Add(criterion_, 0, wxEXPAND);
  logic->Add(grid, 0, wxEXPAND | wxALL, 6);
  keep_ = new wxCheckBox(box, wxID_ANY, ToWx("Non assegnare ai giocatori che già lo hanno"));
  keep_->SetValue(rules_.keepExisting);
  logic->Add(keep_, 0, wxALL, 6);
  top->Add(logic, 0, wxEXPAND | wxALL, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  keep_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // The tick goes into the rules first, because ShowEnabling asks them, not the check box,
    // whether the criterion can be chosen.
    rules_.keepExisting = keep_->GetValue();
    ShowEnabling();
  });
  // The handler does not skip the event, so wxWidgets' own OK handling does not run and PressOk
  // alone decides whether the dialog closes.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  ShowEnabling();
}

void CNSLogicDlg::ShowEnabling() { criterion_->Enable(rules_.CriterionEnabled()); }

bool CNSLogicDlg::PressOk() {
  // The values are stored before the check because StartNumberValid looks at the rules. When it
  // refuses the number, the dialog stays open and false is returned.
  rules_.startNumber = static_cast<unsigned>(start_->GetValue());
  rules_.criterion = criterion_->GetSelection();
  rules_.keepExisting = keep_->GetValue();
  if (!rules_.StartNumberValid()) return false;
  // EndModal may be called only while a modal loop runs; a dialog shown without one gets its
  // return code set and is hidden instead.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

bool CWxGaraCreationDialog::Run(const CGaraCreationRequest& request, CGara& gara) {
  CDettagliGaraRules rules;
  rules.SetCaption(request.caption);
  // The codes already in use are handed over before the dialog opens, so that its rules know them
  // while the user edits.
  for (const std::string& code : request.usedCodes) rules.AddTakenSigla(code);
  rules.LoadFromGara(gara);
  rules.SetKeepPreset(true);
  CDettagliGara dialog(parent_, rules);
  if (dialog.ShowModal() != wxID_OK) return false;
  rules.StoreToGara(gara);
  return true;
}

bool CWxNSLogicDialog::Run(CNSLogicRules& rules) {
  CNSLogicDlg dialog(parent_, rules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace qorn
