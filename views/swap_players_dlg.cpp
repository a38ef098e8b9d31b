/*
 * Shows the rows held by a CSwapPlayersRules object in a two-column list and forwards button
 * presses to it. Row data flows one way, from the rules into the list through FillRows; the list
 * gives back just the selected indices. The constructor opens the rules before the first fill, and
 * a swap or an import is followed by a check whether the confirm button is due. The two Run
 * functions build the rules, run the dialog modally and return whether it ended with OK.
 */
#include "views/swap_players_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <vector>

#include "platform/prompter.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Splits a 0xRRGGBB value into its bytes: 0xFF0000 gives red 255, green 0, blue 0.
wxColour Colour(uint32_t rgb) {
  return wxColour(static_cast<unsigned char>((rgb >> 16) & 0xFF),
                  static_cast<unsigned char>((rgb >> 8) & 0xFF),
                  static_cast<unsigned char>(rgb & 0xFF));
}

constexpr const char* kHintText =
    "Per scambiare due giocatori, selezionare il primo quindi tenere premuto\nil tasto CTRL, "
    "selezionare il secondo e premere il tasto qui a fianco.";

}  // namespace

CSwapPlayersDlg::CSwapPlayersDlg(wxWindow* parent, CSwapPlayersRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(rules.GetTitle())), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Posizionamento giocatori"));
  m_list =
      new wxListCtrl(box->GetStaticBox(), kIdList, wxDefaultPosition, FromDIP(wxSize(360, 420)),
                     wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  m_list->InsertColumn(CSwapPlayersRules::kIdColumn, ToWx("ID"), wxLIST_FORMAT_RIGHT, FromDIP(50));
  m_list->InsertColumn(CSwapPlayersRules::kNameColumn, ToWx("Nome"), wxLIST_FORMAT_LEFT,
                       FromDIP(260));
  box->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);

  auto* swapRow = new wxBoxSizer(wxHORIZONTAL);
  swapRow->Add(new wxStaticText(this, wxID_ANY, ToWx(kHintText)), 1, wxALIGN_CENTER_VERTICAL);
  auto* swap = new wxButton(this, kIdSwap, ToWx("Scambia"));
  swapRow->Add(swap, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  top->Add(swapRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* import = new wxButton(this, kIdImport, ToWx("Import CSV"));
  auto* exportButton = new wxButton(this, kIdExport, ToWx("Export CSV"));
  m_ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  auto* cancel = new wxButton(this, wxID_CANCEL, ToWx("Annulla"));
  buttons->Add(import, 0, wxRIGHT, 4);
  buttons->Add(exportButton, 0);
  buttons->AddStretchSpacer();
  buttons->Add(m_ok, 0, wxRIGHT, 4);
  buttons->Add(cancel, 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  m_rules.Open();
  FillRows();
  // Hidden after the sizer has been fitted, so the dialog's size already has room for the button
  // when ShowOkWhenDue brings it back.
  m_ok->Hide();
  Layout();

  swap->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressSwap(); });
  import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressImport();
});
exportButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressExport(); });
m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
CentreOnParent();
}  // namespace qorn

void CSwapPlayersDlg::FillRows() {
  const int count = m_rules.GetRowCount();
  // Items are rebuilt just when the row count differs. After a swap the count is the same, so the
  // existing items are rewritten in place.
  if (m_list->GetItemCount() != count) {
    m_list->DeleteAllItems();
    for (int r = 0; r < count; ++r)
      m_list->InsertItem(r, ToWx(CSwapPlayersRules::RowNumberText(r)));
  }
  for (int r = 0; r < count; ++r) {
    m_list->SetItem(r, CSwapPlayersRules::kIdColumn, ToWx(CSwapPlayersRules::RowNumberText(r)));
    m_list->SetItem(r, CSwapPlayersRules::kNameColumn, ToWx(m_rules.RowName(r)));
    m_list->SetItemData(r, m_rules.IsRowBound(r) ? 1 : 0);
    m_list->SetItemTextColour(r, Colour(m_rules.RowTextColour(r)));
    m_list->SetItemBackgroundColour(r, Colour(CSwapPlayersRules::RowBackgroundColour(r)));
  }
}

// Works in one direction: once shown, the button is not hidden again by this dialog.
void CSwapPlayersDlg::ShowOkWhenDue() {
  if (m_rules.IsOkShown() && !m_ok->IsShown()) {
    m_ok->Show();
    Layout();
  }
}

void CSwapPlayersDlg::PressSwap() {
  std::vector<CListSelection> selection;
  ListCtrlGetSelection(m_list, &selection);
  std::vector<int> rows;
  // The number of selected rows is not checked here; Swap refuses anything but two and says so.
  for (const CListSelection& s : selection) rows.push_back(s.item);
  if (m_rules.Swap(rows)) FillRows();
  ShowOkWhenDue();
}

void CSwapPlayersDlg::PressImport() {
  m_rules.RunImport();
  // Exchanges made before a stop stay in the rows.
  FillRows();
  ShowOkWhenDue();
}

void CSwapPlayersDlg::PressExport() { m_rules.RunExport(); }

bool CSwapPlayersDlg::PressOk() {
  // A refusal leaves the dialog open with its rows as they are.
  if (!m_rules.Confirm()) return false;
  // EndModal is valid only for a dialog started with ShowModal; otherwise the return code is set
  // by hand and the window hidden.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

bool RunSwapEliminDlg(wxWindow* parent, CTreeTable* sheet, const std::string& competitionCode) {
  if (sheet == nullptr) return false;
  // Declared before the dialog, which keeps a reference to it, so the rules are destroyed after
  // the dialog.
  CSwapEliminRules rules(sheet);
  rules.SetCompetitionCode(competitionCode);
  CSwapPlayersDlg dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

bool RunSwapTopABDlg(wxWindow* parent, CTournament* tournament,
                     const std::string& competitionCode) {
  CSwapTopABRules rules;
  // Attaching comes before the dialog is built, because its constructor loads the rows from the
  // attached play.
  if (!rules.Attach(tournament)) {
    ShowMessage(CSwapTopABRules::kCannotAttachText, MessageKind::Plain, MessageButtons::Ok);
    return false;
  }
  rules.SetCompetitionCode(competitionCode);
  CSwapPlayersDlg dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace qorn
