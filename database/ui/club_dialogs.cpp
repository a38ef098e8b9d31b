/*
 * Shows the two club dialogs and passes their values to and from the rules objects, which make the
 * decisions. The club dialog works on the opener's rules by reference: values go to the controls
 * at the start, come back before each rule is run, and go out again after a change of kind. The
 * quick find owns its rules and shows their rows in the same order, so a list position is also a
 * row index. InstallClubQuickFind connects the quick find to the search function that the club
 * choice calls.
 */
#include "database/ui/club_dialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/ui/club_choice.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

wxStaticText* Label(wxWindow* parent, const char* text) {
  return new wxStaticText(parent, wxID_ANY, ToWx(text));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Club dialog

CSocietaDlg::CSocietaDlg(wxWindow* parent, CSocietaDlgRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(rules.Caption())), rules_(rules) {
  // Start must run before the controls are filled, because it may still change the nation, region
  // and province.
  rules_.Start();
  auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
  grid->AddGrowableCol(1, 1);

  kind_ = new wxChoice(this, 1167);
  // The order of the items matters: position 0 is kNational and position 1 is kInternational, and
  // ToControls and FromControls rely on it.
  kind_->Append(ToWx("Nazionale"));
  kind_->Append(ToWx("Internazionale"));
  grid->Add(Label(this, "Database"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(kind_, 1, wxEXPAND);

  nation_ = new wxTextCtrl(this, 1194);
  nation_->SetMaxLength(CSocietaDlgRules::kNationMaxLength);
  grid->Add(Label(this, "Codice naz."), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(nation_, 0);

  region_ = new wxChoice(this, 1166);
  for (const std::string& name : CSocietaDlgRules::RegionItems()) region_->Append(ToWx(name));
  grid->Add(Label(this, "Regione di appartenenza"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(region_, 1, wxEXPAND);

  province_ = new wxTextCtrl(this, 1193);
  province_->SetMaxLength(CSocietaDlgRules::kProvinceMaxLength);
  grid->Add(Label(this, "Provincia"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(province_, 0);

  name_ = new wxTextCtrl(this, 1165, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(320, -1)));
  name_->SetMaxLength(CSocietaDlgRules::kNameMaxLength);
  grid->Add(Label(this, "Nome società"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(name_, 1, wxEXPAND);

  auto* note = new wxStaticText(this, wxID_ANY, ToWx(kClubKindNote));
  // Wrapping comes before SetSizerAndFit so that the dialog is sized for the wrapped note and not
  // for one very long line.
  note->Wrap(FromDIP(440));

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  buttons->Add(ok, 0, wxRIGHT, FromDIP(6));
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")));
  ok->SetDefault();

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, FromDIP(10));
  top->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
  SetSizerAndFit(top);

  ToControls();
  // Whether the kind may change is settled once here, since the registry is not written to while
  // the dialog stays open.
  kind_->Enable(rules_.KindListEnabled());
  ApplyKind();

  kind_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    // The edits are read back first; otherwise ToControls would overwrite what was typed with the
    // older values in the rules. The rule then adjusts nation, region and province, and the result
    // is shown.
    FromControls();
    rules_.OnDatabaseKindChange();
    ToControls();
    ApplyKind();
  });
  // This handler takes the place of the standard one for the OK button, which would close the
  // dialog without asking the rules.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); }, wxID_OK);
  CentreOnParent();
}

void CSocietaDlg::ToControls() {
  kind_->SetSelection(rules_.kindIndex);
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  nation_->ChangeValue(ToWx(rules_.nation));
  // An index outside the list, such as the -1 of an international club, shows as no selection.
  region_->SetSelection(rules_.regionIndex >= 0 &&
                                rules_.regionIndex < static_cast<int>(region_->GetCount())
                            ? rules_.regionIndex
                            : wxNOT_FOUND);
  province_->ChangeValue(ToWx(rules_.province));
  name_->ChangeValue(ToWx(rules_.name));
}

void CSocietaDlg::FromControls() {
  rules_.kindIndex =
      kind_->GetSelection() == 1 ? CSocietaDlgRules::kInternational : CSocietaDlgRules::kNational;
  rules_.nation = FromWx(nation_->GetValue());
  // With nothing selected this gives wxNOT_FOUND, which is -1, the same value the rules use for no
  // region.
  rules_.regionIndex = region_->GetSelection();
  rules_.province = FromWx(province_->GetValue());
  rules_.name = FromWx(name_->GetValue());
}

void CSocietaDlg::ApplyKind() {
  nation_->Enable(rules_.NationEnabled());
  region_->Enable(rules_.RegionEnabled());
  province_->Enable(rules_.RegionEnabled());
}

void CSocietaDlg::OnConfirm() {
  FromControls();
  // Both 0 (refused) and -1 (the person chose to stay) leave the dialog open with the typed values
  // in place.
  if (rules_.Confirm() == 1) EndModal(wxID_OK);
}

// The rules belong to the caller and are changed in place. After a cancel they may still hold
// values set by Start, a change of kind or a refused confirmation, so only a true result means
// that they were stored.
bool RunClubDialog(wxWindow* parent, CSocietaDlgRules& rules) {
  CSocietaDlg dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

// ---------------------------------------------------------------------------------------------
// Quick find

CSocQuickFindDlg::CSocQuickFindDlg(wxWindow* parent, const CSocieta* registry)
    : wxDialog(parent, wxID_ANY, ToWx("Ricerca rapida società"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      rules_(registry) {
  auto* searchBox = new wxStaticBoxSizer(wxHORIZONTAL, this, ToWx("Stringa da cercare"));
  // The controls inside a static box have the box itself as parent, as wxWidgets advises, and not
  // the dialog.
  search_ = new wxTextCtrl(searchBox->GetStaticBox(), 1184);
  search_->SetMaxLength(255);
  auto* find = new wxButton(searchBox->GetStaticBox(), 1185, ToWx("Trova"));
  searchBox->Add(search_, 1, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(4));
  searchBox->Add(find, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(4));

  auto* listBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Lista società"));
  list_ =
      new wxListCtrl(listBox->GetStaticBox(), 1087, wxDefaultPosition, FromDIP(wxSize(400, 300)),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  list_->InsertColumn(kQuickFindCodeColumn, ToWx("Codice"), wxLIST_FORMAT_LEFT, FromDIP(60));
  list_->InsertColumn(kQuickFindNameColumn, ToWx("Nome società"), wxLIST_FORMAT_LEFT, FromDIP(220));
  list_->InsertColumn(kQuickFindRegionColumn, ToWx("Regione"), wxLIST_FORMAT_LEFT, FromDIP(100));
  long index = 0;
  // Rows are inserted in rule order and the list has no sort style, so item n stays row n. Find
  // and Confirm depend on this; adding sorting to the control would make them act on the wrong
  // club.
  for (const CSocQuickFindRules::Row& row : rules_.Rows()) {
    const long item = list_->InsertItem(index++, ToWx(row.code));
    list_->SetItem(item, kQuickFindNameColumn, ToWx(row.name));
    list_->SetItem(item, kQuickFindRegionColumn, ToWx(row.region));
    list_->SetItemData(item, static_cast<long>(row.id));
  }
  // An empty registry gives -1, and then nothing is selected.
  if (rules_.InitialSelection() >= 0) ListCtrlSelectItem(list_, rules_.InitialSelection());
  listBox->Add(list_, 1, wxEXPAND | wxALL, FromDIP(4));

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, ToWx("Conferma")), 0, wxRIGHT, FromDIP(6));
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")));
  // Enter in the search box therefore runs the search instead of confirming the selected club.
  find->SetDefault();

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(searchBox, 0, wxEXPAND | wxALL, FromDIP(8));
  top->Add(listBox, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(8));
  // The fitted size also becomes the smallest size of this resizable dialog; extra height goes to
  // the list, the only part with a vertical share.
  SetSizerAndFit(top);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnFind(); }, 1185);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); }, wxID_OK);
  CentreOnParent();
}

void CSocQuickFindDlg::OnFind() {
  const int selected = ListCtrlGetFirstSelected(list_);
  const int row = rules_.Find(FromWx(search_->GetValue()), selected);
  // The selection is touched only when the search moved it; a row below 0 means that nothing was
  // selected before and nothing was found.
  if (row >= 0 && row != selected) ListCtrlSelectItem(list_, row);
}

void CSocQuickFindDlg::OnConfirm() {
  // Without a valid selection the rules show their message and the dialog stays open.
  if (rules_.Confirm(ListCtrlGetFirstSelected(list_))) EndModal(wxID_OK);
}

// Must run before the first club search, since RunClubSearch does nothing while no function is
// installed. The function captures nothing, so it stays valid for as long as it is installed.
void InstallClubQuickFind() {
  SetClubSearchFunction([](wxWindow* parent, CSocieta* registry) -> std::optional<int32_t> {
    CSocQuickFindDlg dialog(parent, registry);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // The id is copied out while the dialog still exists; after OK it is the id of a listed row.
    return dialog.GetSelectedClubId();
  });
}

}  // namespace qorn
