/*
 * Shows the possible splits of the entrants into groups as a single-choice list and hands back the
 * group total of the row taken. RunFlexRoundsDialog fills a local CFlexRoundsChoice, compares its
 * compositions with the caller's list and passes it by reference to the dialog. The constructor
 * lists the compositions, and PressOk has the same rules accept the selected row, so the result is
 * read from the rules once the modal loop has ended with wxID_OK.
 */
#include "setup/ui/flex_rounds_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "platform/prompter.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

CFlexRoundsDlg::CFlexRoundsDlg(wxWindow* parent, CFlexRoundsChoice& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Gironi flessibili")), m_rules(rules) {
  m_rules.PrepareCompositions();
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box =
      new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Selezionare numero e dimensione dei gironi"));
  const int widths[kColumnCount] = {30, 45, 45, 45, 120};
  const wxListColumnFormat formats[kColumnCount] = {wxLIST_FORMAT_LEFT, wxLIST_FORMAT_CENTRE,
                                                    wxLIST_FORMAT_CENTRE, wxLIST_FORMAT_CENTRE,
                                                    wxLIST_FORMAT_LEFT};
  m_list =
      new wxListCtrl(box->GetStaticBox(), kIdList, wxDefaultPosition, FromDIP(wxSize(400, 220)),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES |
                         wxLC_NO_SORT_HEADER | wxBORDER_SUNKEN);
  const std::vector<std::string> titles = m_rules.GetColumnTitles();
  for (size_t c = 0; c < titles.size() && c < kColumnCount; ++c) {
    // The widths are stretched by half before the DPI scaling; the integer division turns 45 into
    // 67.
    m_list->AppendColumn(ToWx(titles[c]), formats[c], FromDIP(widths[c] * 3 / 2));
  }
  const int rows = static_cast<int>(m_rules.GetCompositions().size());
  for (int r = 0; r < rows; ++r) {
    const std::vector<std::string> texts = m_rules.GetRowTexts(r);
    if (texts.empty()) continue;
    const long item = m_list->InsertItem(r, ToWx(texts[kIdColumn]));
    // InsertItem has already written column 0, so the remaining texts start at column 1.
    for (size_t c = kIdColumn + 1; c < texts.size(); ++c) {
      m_list->SetItem(item, static_cast<int>(c), ToWx(texts[c]));
    }
  }
  box->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("OK"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);

  ListCtrlSelectItem(m_list, m_rules.GetInitialSelection());
  // The handler does not skip the event, so wxDialog's own treatment of wxID_OK cannot close the
  // dialog on a refused choice.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { PressOk(); });
  CentreOnParent();
}

bool CFlexRoundsDlg::PressOk() {
  std::string message;
  // A result below 1 is a refusal: the text from Accept is shown and the dialog stays open for
  // another choice.
  if (m_rules.Accept(ListCtrlGetFirstSelected(m_list), &message) < 1) {
    ShowMessage(message, MessageKind::Plain, MessageButtons::Ok);
    return false;
  }
  // EndModal is valid only inside a modal loop; a dialog shown without one gets the return code
  // and is hidden instead.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

std::optional<int> RunFlexRoundsDialog(wxWindow* parent, int groupSize, int entrants, int chosen,
                                       const std::vector<CGroupComposition>& list) {
  CFlexRoundsChoice rules;
  rules.SetGroupSize(groupSize);
  rules.SetEntrantCount(entrants);
  rules.SetChosenTotal(chosen);
  // The dialog lists the compositions its rules work out; they are the caller's list, and a
  // caller whose list differs is not offered a choice the draw would not expect.
  if (!rules.PrepareCompositions() || rules.GetCompositions() != list) {
    ShowMessage("Errore interno", MessageKind::Error, MessageButtons::Ok);
    return std::nullopt;
  }
  // The dialog keeps a reference to rules, which is declared first and therefore outlives it.
  CFlexRoundsDlg dialog(parent, rules);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return rules.GetChosenTotal();
}

}  // namespace qorn
