/*
 * Shows the rows of a CSelectiveMergeRules in a check list and hands back the competitions chosen.
 * The constructor fills the list from the rules; from then on the checks live in the control,
 * until OnConfirm copies them back and asks the rules for the result. SelectiveMergeChooser wraps
 * one modal run in a function the merge can call.
 */
#include "shell/selective_merge_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

CSelectiveMergerDlg::CSelectiveMergerDlg(wxWindow* parent, CSelectiveMergeRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Import selettivo")), m_rules(rules) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Selezionare gare da importare"));
  m_list = new wxListCtrl(box->GetStaticBox(), wxID_ANY, wxDefaultPosition,
                          FromDIP(wxSize(520, 260)), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  // Has to come before CheckItem below, which needs the check boxes enabled.
  m_list->EnableCheckBoxes(true);
  m_list->InsertColumn(kSiglaColumn, ToWx("Sigla"), wxLIST_FORMAT_LEFT, FromDIP(70));
  m_list->InsertColumn(kNameColumn, ToWx("Nome Gara"), wxLIST_FORMAT_LEFT, FromDIP(180));
  m_list->InsertColumn(kStatusColumn, ToWx("Stato (nel file di importazione)"), wxLIST_FORMAT_LEFT,
                       FromDIP(230));
  const auto& rows = m_rules.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Items go in by row order, so item i is row i; OnConfirm relies on this, and sorting the list
    // would break it.
    const long item = m_list->InsertItem(static_cast<long>(i), ToWx(rows[i].sigla));
    m_list->SetItem(item, kNameColumn, ToWx(rows[i].name));
    m_list->SetItem(item, kStatusColumn, ToWx(rows[i].status));
    m_list->CheckItem(item, rows[i].checked);
  }
  box->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(4));

  m_confirm = LayOutWithConfirmColumn(this, box, [this] { OnConfirm(); });
  m_confirm->Enable(m_rules.CanConfirm());
}

void CSelectiveMergerDlg::OnConfirm() {
  for (size_t i = 0; i < m_rules.Rows().size(); ++i) {
    m_rules.SetChecked(i, m_list->IsItemChecked(static_cast<long>(i)));
  }
  // When the rules refuse, the dialog stays open with its checks.
  if (m_rules.Confirm(m_chosen)) EndModal(wxID_OK);
}

CompetitionChooser SelectiveMergeChooser(wxWindow* parent) {
  return [parent](CSelectiveMergeRules& rules, std::vector<CGara*>& chosen) {
    CSelectiveMergerDlg dlg(parent, rules);
    if (dlg.ShowModal() != wxID_OK) return false;
    chosen = dlg.Chosen();
    return true;
  };
}

}  // namespace qorn
