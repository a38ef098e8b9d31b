/*
 * Builds the dialog that edits one player and moves values between its controls and rules_, which
 * holds the fields, the settings and the club list. Showing it modally makes wxWidgets call
 * TransferDataToWindow, which fills the controls and applies the settings, so these must be set
 * beforehand. The OK button's default handling calls Validate and, if that passes,
 * TransferDataFromWindow, which puts what ReadControls read into rules_. The club takes another
 * path: its events write the chosen index into rules_ at once. Writing to the player is a separate
 * step for the caller.
 */
#include "database/ui/player_card.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/ui/dialog_layout.h"
#include "database/ui/entry_dialog_rules.h"
#include "platform/prompter.h"
#include "ui/list_helpers.h"
#include "ui/validators.h"
#include "ui/wx_text.h"

namespace qorn {

using entry_layout::AddClubBox;
using entry_layout::AddLabelled;
using entry_layout::FinishLayout;

namespace {

// The item order matters to the callers: the card exchanges positions in the list with the rules,
// not texts. The parent window owns the control and deletes it.
wxChoice* Choice(wxWindow* parent, int id, const std::vector<std::string>& items, int width) {
  auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1));
  FillComboBox(items, choice);
  return choice;
}

wxTextCtrl* Edit(wxWindow* parent, int id, int width) {
  return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

}  // namespace

// Creates the controls without values; TransferDataToWindow fills them once the settings are
// known. The creation order is also the default tab order, so moving a line changes how the
// keyboard walks through the card.
CPlayerCard::CPlayerCard(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kPlayerCardCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* content = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);

  // Identity.
  auto* identity = new wxFlexGridSizer(2, 2, 2);
  identity->AddGrowableCol(1, 1);
  firstName_ = Edit(this, kIdFirstName, 220);
  // Limits typing; ReadControls checks the length again on the converted text.
  firstName_->SetMaxLength(kPlayerFirstNameMax);
  surname_ = Edit(this, kIdSurname, 220);
  cardNumber_ = Edit(this, kIdCardNumber, 120);
  sex_ = Choice(this, kIdSex, SexItems(), 140);
  birthDate_ = Edit(this, kIdBirthDate, 120);
  birthDate_->SetMaxLength(kPlayerBirthDateMax);
  nationality_ = Choice(this, kIdNationality, NationalityItems(), 140);
  sector_ = Choice(this, kIdSector, SectorChoiceItems(), 200);
  AddLabelled(identity, this, "Nome", firstName_);
  AddLabelled(identity, this, "Cognome", surname_);
  AddLabelled(identity, this, "N. Tessera", cardNumber_);
  AddLabelled(identity, this, "Sesso", sex_);
  AddLabelled(identity, this, "Data di nascita", birthDate_);
  AddLabelled(identity, this, "Nazionalita'", nationality_);
  AddLabelled(identity, this, "Settore", sector_);
  columns->Add(identity, 1, wxEXPAND | wxRIGHT, 8);

  // Ranking data.
  auto* ranking = new wxBoxSizer(wxVERTICAL);
  // Both category lists share these items, so a position means the same rank in either of them.
  const std::vector<std::string> categories = CategoryItems();
  auto* national = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Dati nazionali"));
  auto* nationalGrid = new wxFlexGridSizer(2, 2, 2);
  // Controls inside a wxStaticBoxSizer take the static box as parent, not the dialog, so that they
  // are drawn and destroyed together with the box around them.
  nationalPoints_ = Edit(national->GetStaticBox(), kIdNationalPoints, 90);
  nationalCategory_ = Choice(national->GetStaticBox(), kIdNationalCategory, categories, 140);
  AddLabelled(nationalGrid, national->GetStaticBox(), "Punti", nationalPoints_);
  AddLabelled(nationalGrid, national->GetStaticBox(), "Categoria", nationalCategory_);
  national->Add(nationalGrid, 0, wxALL, 2);
  auto* regional = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Dati regionali"));
  auto* regionalGrid = new wxFlexGridSizer(2, 2, 2);
  regionalPoints_ = Edit(regional->GetStaticBox(), kIdRegionalPoints, 90);
  regionalCategory_ = Choice(regional->GetStaticBox(), kIdRegionalCategory, categories, 140);
  AddLabelled(regionalGrid, regional->GetStaticBox(), "Punti", regionalPoints_);
  AddLabelled(regionalGrid, regional->GetStaticBox(), "Categoria", regionalCategory_);
  regional->Add(regionalGrid, 0, wxALL, 2);
  ranking->Add(national, 0, wxEXPAND | wxBOTTOM, 4);
  ranking->Add(regional, 0, wxEXPAND);
  columns->Add(ranking, 0, wxEXPAND);
  content->Add(columns, 0, wxEXPAND | wxBOTTOM, 6);

  // Club.
  AddClubBox(this, content, "Società di appartenenza", 380, kIdClub, kIdFind, &club_, &find_);

  // Bib, fee, id, mark.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  bibLabel_ = new wxStaticText(this, kIdBibLabel, ToWx("Numero schiena"));
  bib_ = Edit(this, kIdBib, 70);
  feeLabel_ = new wxStaticText(this, kIdFeeLabel, ToWx("Quota iscrizione"));
  fee_ = Edit(this, kIdFee, 80);
  // The id is shown for information: ReadControls doesn't read it back, and the value in rules_
  // stays in force.
  playerId_ = new wxTextCtrl(this, kIdPlayerId, wxString(), wxDefaultPosition, wxSize(100, -1),
                             wxTE_READONLY);
  row->Add(bibLabel_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
  row->Add(bib_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 12);
  row->Add(feeLabel_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
  row->Add(fee_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 12);
  row->AddStretchSpacer(1);
  row->Add(new wxStaticText(this, wxID_ANY, ToWx("DBID")), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
  row->Add(playerId_, 0, wxALIGN_CENTRE_VERTICAL);
  content->Add(row, 0, wxEXPAND | wxBOTTOM, 6);
  mark_ = new wxCheckBox(this, kIdMark,
                         ToWx("Alcuni dati possono non essere aggiornati (visualizza giocatore con "
                              "colore diverso)"));
  content->Add(mark_, 0);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // The standard ids wxID_OK and wxID_CANCEL bring the default dialog handling with them: OK runs
  // Validate and TransferDataFromWindow before closing, Cancel closes without either.
  ok_ = new wxButton(this, wxID_OK, ToWx("Conferma"));
  cancel_ = new wxButton(this, wxID_CANCEL, ToWx("Annulla"));
  ok_->SetDefault();
  buttons->Add(ok_, 0, wxALL, 4);
  buttons->Add(cancel_, 0, wxALL, 4);
  FinishLayout(this, content, buttons);

  Bind(wxEVT_BUTTON, &CPlayerCard::OnFindClub, this, kIdFind);
  Bind(wxEVT_CHOICE, &CPlayerCard::OnClub, this, kIdClub);
}

// Runs when the dialog is initialised and does the work in order: visibility, values, club list,
// editability, and at last the size, which depends on what was hidden.
bool CPlayerCard::TransferDataToWindow() {
  const CPlayerCardFields& f = rules_.Fields();
  const bool bibShown = rules_.bibMode > kBibHidden;
  bibLabel_->Show(bibShown);
  bib_->Show(bibShown);
  bib_->SetEditable(rules_.bibMode >= kBibEditable);
  feeLabel_->Show(!rules_.hideFee);
  fee_->Show(!rules_.hideFee);

  // ChangeValue, unlike SetValue, sends no text event, so filling the card doesn't look like
  // typing.
  firstName_->ChangeValue(ToWx(f.firstName));
  surname_->ChangeValue(ToWx(f.surname));
  cardNumber_->ChangeValue(ToWx(std::to_string(f.cardNumber)));
  nationalPoints_->ChangeValue(ToWx(std::to_string(f.nationalPoints)));
  regionalPoints_->ChangeValue(ToWx(std::to_string(f.regionalPoints)));
  nationalCategory_->SetSelection(f.nationalCategoryIndex);
  regionalCategory_->SetSelection(f.regionalCategoryIndex);
  sex_->SetSelection(f.sexIndex);
  birthDate_->ChangeValue(ToWx(f.birthDate));
  nationality_->SetSelection(f.nationalityIndex);
  // The cast turns a negative index into a huge number, so one comparison covers both ends. With
  // the seven sector items, 6 is selected, while 7 and -1 show no selection; ReadControls then
  // keeps the stored value.
  sector_->SetSelection(static_cast<unsigned>(f.sectorIndex) < sector_->GetCount() ? f.sectorIndex
                                                                                   : wxNOT_FOUND);
  bib_->ChangeValue(ToWx(std::to_string(f.bibNumber)));
  fee_->ChangeValue(ToWx(FormatEntryFee(f.feeCents)));
  playerId_->ChangeValue(ToWx(std::to_string(f.playerId)));
  mark_->SetValue(f.mark);

  CClubChoice& clubs = rules_.Clubs();
  // The list is filled before the names go into the combo, because clubIndex is a position in that
  // list and must match the combo's items. A clubIndex of -1 equals wxNOT_FOUND and leaves the
  // combo without a selection.
  clubs.Fill();
  if (!clubs.IsEmpty()) FillComboBox(clubs.Names(), club_);
  club_->SetSelection(clubs.IsEmpty() ? 0 : f.clubIndex);

  ApplyReadOnly();
  // Hidden bib or fee controls free their space, so the layout is computed again before the dialog
  // shrinks or grows to fit it.
  Layout();
  Fit();
  return true;
}

// Text fields become non-editable rather than disabled, so their text can still be selected and
// copied; choices, the check box and the button have no such state and are disabled. The bib has
// its own mode and is handled in TransferDataToWindow.
void CPlayerCard::ApplyReadOnly() {
  const bool ro = rules_.readOnly;
  for (wxTextCtrl* edit : {firstName_, surname_, birthDate_, cardNumber_}) edit->SetEditable(!ro);
  for (wxWindow* w : {static_cast<wxWindow*>(sex_), static_cast<wxWindow*>(nationality_),
                      static_cast<wxWindow*>(club_), static_cast<wxWindow*>(sector_),
                      static_cast<wxWindow*>(mark_)}) {
    w->Enable(!ro);
  }
  // A search needs a search function to run and a registry to search in; without either the button
  // stays disabled even on an editable card.
  find_->Enable(!ro && static_cast<bool>(GetClubSearchFunction()) &&
                rules_.Clubs().GetRegistry() != nullptr);
  nationalPoints_->SetEditable(rules_.NationalRankingEditable());
  nationalCategory_->Enable(rules_.NationalRankingEditable());
  regionalPoints_->SetEditable(rules_.RegionalRankingEditable());
  regionalCategory_->Enable(rules_.RegionalRankingEditable());
  if (rules_.IsViewer()) {
    // A pure viewer: one button, which closes it.
    ok_->Hide();
    // The remaining button keeps the id wxID_CANCEL, so the viewer closes without Validate or
    // TransferDataFromWindow, and ShowModal doesn't return wxID_OK. A caller that stores on
    // wxID_OK therefore writes nothing.
    cancel_->SetLabel(ToWx("Conferma"));
    cancel_->SetDefault();
  }
}

// Stops at the first refusal, when fields may already be partly filled; both callers pass a local
// copy and drop it on false.
bool CPlayerCard::ReadControls(CPlayerCardFields* fields, std::string* message,
                               wxWindow** control) const {
  CPlayerCardFields& f = *fields;
  // Starting from the current fields carries over what is not read below: the club index, the
  // player id, and the bib or fee when hidden.
  f = rules_.Fields();
  if (!ReadCardNumberText(FromWx(cardNumber_->GetValue()), &f.cardNumber)) {
    *message = CardNumberRangeText();
    *control = cardNumber_;
    return false;
  }
  // The points held go in as well, so a stored value outside the range passes as long as it is
  // left unchanged.
  if (!ReadPointsText(FromWx(nationalPoints_->GetValue()), f.nationalPoints, &f.nationalPoints)) {
    *message = PointsRangeText(true);
    *control = nationalPoints_;
    return false;
  }
  if (!ReadPointsText(FromWx(regionalPoints_->GetValue()), f.regionalPoints, &f.regionalPoints)) {
    *message = PointsRangeText(false);
    *control = regionalPoints_;
    return false;
  }
  if (rules_.bibMode > kBibHidden && !ReadBibText(FromWx(bib_->GetValue()), &f.bibNumber)) {
    *message = kBibRangeText;
    *control = bib_;
    return false;
  }
  if (!rules_.hideFee && !ParseEntryFee(FromWx(fee_->GetValue()), &f.feeCents)) {
    *message = CardFeeRangeText();
    *control = fee_;
    return false;
  }
  const std::string birth = FromWx(birthDate_->GetValue());
  // size() counts bytes of the converted string, while the control's limit counts characters, so a
  // text within the one can exceed the other.
  if (birth.size() > kPlayerBirthDateMax) {
    *message = TextLengthMessage(kPlayerBirthDateMax);
    *control = birthDate_;
    return false;
  }
  f.firstName = FromWx(firstName_->GetValue());
  if (f.firstName.size() > kPlayerFirstNameMax) {
    *message = TextLengthMessage(kPlayerFirstNameMax);
    *control = firstName_;
    return false;
  }
  f.surname = FromWx(surname_->GetValue());
  f.birthDate = birth;
  f.nationalCategoryIndex = nationalCategory_->GetSelection();
  f.regionalCategoryIndex = regionalCategory_->GetSelection();
  // No selection comes back as a negative index; sex and nationality then fall back to their first
  // item.
  f.sexIndex = sex_->GetSelection() < 0 ? 0 : sex_->GetSelection();
  f.nationalityIndex = nationality_->GetSelection() < 0 ? 0 : nationality_->GetSelection();
  // Without a selection the sector keeps the index held in rules_, so a stored choice that has no
  // item survives a confirm.
  f.sectorIndex =
      sector_->GetSelection() < 0 ? rules_.Fields().sectorIndex : sector_->GetSelection();
  f.mark = mark_->GetValue();
  return true;
}

// Two stages: ReadControls checks that the texts can be read, then CheckConfirm applies the rules
// of the card. Returning false keeps the dialog open with rules_ unchanged.
bool CPlayerCard::Validate() {
  CPlayerCardFields fields;
  std::string message;
  wxWindow* control = nullptr;
  if (!ReadControls(&fields, &message, &control)) {
    ShowMessage(message, MessageKind::Warning);
    if (control != nullptr) control->SetFocus();
    return false;
  }
  // The check runs on a copy with the same settings and club list, so values that are refused
  // never reach rules_.
  CPlayerCardRules check = rules_;
  check.Fields() = fields;
  if (const auto refusal = check.CheckConfirm()) {
    ShowMessage(*refusal, MessageKind::Warning);
    return false;
  }
  // This message doesn't stop the confirm; the card closes after it.
  if (const auto notice = check.CheckDateRoundTrip()) ShowMessage(*notice, MessageKind::Error);
  return true;
}

// Reads the controls a second time, since Validate kept nothing, and replaces the fields in one
// assignment.
bool CPlayerCard::TransferDataFromWindow() {
  CPlayerCardFields fields;
  std::string message;
  wxWindow* control = nullptr;
  if (!ReadControls(&fields, &message, &control)) return false;
  rules_.Fields() = fields;
  return true;
}

// With an empty club list the combo's selection is no index into the registry's clubs, so it is
// ignored.
void CPlayerCard::OnClub(wxCommandEvent& /*event*/) {
  if (!rules_.Clubs().IsEmpty()) rules_.PickClub(club_->GetSelection());
}

void CPlayerCard::OnFindClub(wxCommandEvent& /*event*/) {
  const std::optional<int> index = RunClubSearch(this, rules_.Clubs());
  // No result or a negative index leaves the current club as it was.
  if (index && *index >= 0) {
    rules_.PickClub(*index);
    // SetSelection sends no choice event, so OnClub doesn't run here; the rules and the combo have
    // to be set separately.
    club_->SetSelection(*index);
  }
}

}  // namespace qorn
