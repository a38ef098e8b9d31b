/*
 * Builds the modal dialogs and moves values between their controls and the rules. The caller sets
 * the data first; ShowModal then makes wxWidgets call TransferDataToWindow, which fills the
 * controls. On a standard OK button wxDialog runs Validate and TransferDataFromWindow before
 * closing, and the caller reads the result through getters. CWarnDlg differs: its own button
 * handlers record an outcome and close the dialog. The control pointers are not owned here, as
 * wxWidgets destroys child windows with their parent.
 */
#include "database/ui/entry_dialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/ui/dialog_layout.h"
#include "platform/prompter.h"
#include "ui/icon_pictures.h"
#include "ui/my_icons.h"
#include "ui/wx_text.h"

namespace qorn {

using entry_layout::AddLabelled;
using entry_layout::ButtonRow;
using entry_layout::FinishLayout;

namespace {

constexpr long kListStyle = wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES;

// Read-only stops typing, but ChangeValue still works, which is how the transfer methods fill
// these fields. The parent window owns the returned control.
wxTextCtrl* ReadOnlyText(wxWindow* parent, int id, int width) {
  return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1),
                        wxTE_READONLY);
}

}  // namespace

// ---- CWarnDlg ----

CWarnDlg::CWarnDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kWarnDlgCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* content = new wxBoxSizer(wxVERTICAL);
  auto* notice = new wxStaticText(this, wxID_ANY, ToWx(kWarnDlgNotice));
  notice->Wrap(440);
  content->Add(notice, 0, wxEXPAND | wxBOTTOM, 6);

  auto* header = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Caratteristiche giocatore/gara"));
  // Controls laid out in a static box sizer are created as children of the box itself, not of the
  // dialog.
  wxWindow* box = header->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 2, 2);
  grid->AddGrowableCol(1, 1);
  name_ = ReadOnlyText(box, kIdName, 320);
  category_ = ReadOnlyText(box, kIdCategory, 320);
  sector_ = ReadOnlyText(box, kIdSector, 320);
  type_ = ReadOnlyText(box, kIdType, 320);
  sigla_ = ReadOnlyText(box, kIdSigla, 320);
  date_ = ReadOnlyText(box, kIdDate, 320);
  AddLabelled(grid, box, "Cognome e nome", name_);
  AddLabelled(grid, box, "Categoria", category_);
  AddLabelled(grid, box, "Settore", sector_);
  AddLabelled(grid, box, "Caratteristiche gara", type_);
  AddLabelled(grid, box, "Sigla", sigla_);
  AddLabelled(grid, box, "Data", date_);
  header->Add(grid, 0, wxEXPAND | wxALL, 4);
  content->Add(header, 0, wxEXPAND | wxBOTTOM, 6);

  auto* conflicts = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Elenco conflitti"));
  list_ = new wxListCtrl(conflicts->GetStaticBox(), kIdList, wxDefaultPosition, wxSize(420, 160),
                         kListStyle);
  list_->InsertColumn(kWarnNumberColumn, ToWx("#"), wxLIST_FORMAT_RIGHT, 35);
  list_->InsertColumn(kWarnTextColumn, ToWx("Messaggio"), wxLIST_FORMAT_LEFT, 350);
  // The three icons registered here are the ones BuildWarningRows can put in a row. A new icon
  // there must be added here as well, or SetItemIcon would be given one that was not registered.
  icons_ = std::make_unique<CMyIcons>(3);
  icons_->AddIcon(kIconConflictInfo);
  icons_->AddIcon(kIconConflictWarning);
  icons_->AddIcon(kIconConflictError);
  icons_->AttachToList(list_);
  conflicts->Add(list_, 1, wxEXPAND | wxALL, 4);
  content->Add(conflicts, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  enter_ = new wxButton(this, wxID_OK, ToWx("Iscrivi"));
  dontEnter_ = new wxButton(this, kIdDontEnter, ToWx("Non iscrivere"));
  cancel_ = new wxButton(this, wxID_CANCEL, ToWx("Annulla"));
  // The Enter key thus answers "Non iscrivere", so a player is not entered by a hasty key press.
  dontEnter_->SetDefault();
  for (wxButton* b : {enter_, dontEnter_, cancel_}) buttons->Add(b, 0, wxALL, 4);
  FinishLayout(this, content, buttons);

  // These handlers do not call Skip, so the standard wxDialog handling of OK and Cancel does not
  // run after them. Each has to set outcome_ and end the modal loop itself.
  Bind(wxEVT_BUTTON, &CWarnDlg::OnEnter, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CWarnDlg::OnDontEnter, this, kIdDontEnter);
  Bind(wxEVT_BUTTON, &CWarnDlg::OnCancel, this, wxID_CANCEL);
}

// Defined here because the header only forward-declares CMyIcons, and the unique_ptr needs the
// complete type to delete it.
CWarnDlg::~CWarnDlg() = default;

// Refills everything from the pointers and the warnings set by the caller, so the setters must be
// called before ShowModal. The pointers are not owned and must stay valid until then.
bool CWarnDlg::TransferDataToWindow() {
  const CWarnHeader header = BuildWarnHeader(member_, gara_);
  name_->ChangeValue(ToWx(header.name));
  category_->ChangeValue(ToWx(header.category));
  sector_->ChangeValue(ToWx(header.sector));
  type_->ChangeValue(ToWx(header.type));
  sigla_->ChangeValue(ToWx(header.sigla));
  date_->ChangeValue(ToWx(header.date));

  // Clearing first keeps a second transfer from adding the same rows again.
  list_->DeleteAllItems();
  long row = 0;
  for (const CWarnRow& warning : BuildWarningRows(warnings_)) {
    // InsertItem creates the row and fills column 0; the text and icon can only be set on a row
    // that exists.
    list_->InsertItem(row, ToWx(warning.number));
    list_->SetItem(row, kWarnTextColumn, ToWx(warning.text));
    icons_->SetItemIcon(static_cast<int>(row), warning.icon);
    ++row;
  }
  // One blocking warning greys out "Iscrivi"; "Non iscrivere" stays usable.
  enter_->Enable(AllowsEntering(warnings_));
  enter_->Show(!viewMode_);
  dontEnter_->Show(!viewMode_);
  cancel_->SetLabel(ToWx(viewMode_ ? "Chiudi" : "Annulla"));
  // The constructor's default button is hidden in view mode, so the default moves to the one
  // button left.
  if (viewMode_) cancel_->SetDefault();
  // Hidden buttons and the changed label alter the sizes, so the sizers must run again.
  Layout();
  return true;
}

void CWarnDlg::OnEnter(wxCommandEvent& /*event*/) {
  // Repeats the conditions that hide or disable the button, so the outcome does not depend on the
  // control's state alone.
  if (viewMode_ || !AllowsEntering(warnings_)) return;
  outcome_ = CWarnOutcome::kEnter;
  EndModal(wxID_OK);
}

void CWarnDlg::OnDontEnter(wxCommandEvent& /*event*/) {
  if (viewMode_) return;
  outcome_ = CWarnOutcome::kDontEnter;
  // Ends with wxID_OK just as OnEnter does, so the result of ShowModal cannot tell the two apart;
  // callers have to ask GetOutcome.
  EndModal(wxID_OK);
}

void CWarnDlg::OnCancel(wxCommandEvent& /*event*/) {
  // Set explicitly so that an answer from an earlier showing of the same object does not remain.
  outcome_ = CWarnOutcome::kCancel;
  EndModal(wxID_CANCEL);
}

// ---- CSanzioniDlg ----

CSanzioniDlg::CSanzioniDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kSanctionsCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Stato del giocatore"));
  wxWindow* box = group->GetStaticBox();
  // wxRB_GROUP starts a group that the next radio button joins, which makes the two exclude each
  // other.
  inOrder_ = new wxRadioButton(box, kIdInOrder, ToWx("Giocatore in regola"), wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP);
  disqualified_ =
      new wxRadioButton(box, kIdDisqualified, ToWx("Giocatore squalificato dalla gara"));
  group->Add(inOrder_, 0, wxALL, 4);
  group->Add(disqualified_, 0, wxALL, 4);
  auto* grid = new wxFlexGridSizer(2, 2, 2);
  grid->AddGrowableCol(1, 1);
  wxArrayString items;
  // Items are added in the order of SanctionReasonItems, so the selection can be used directly as
  // a reason index.
  for (const std::string& item : SanctionReasonItems()) items.Add(ToWx(item));
  reason_ = new wxChoice(box, kIdReason, wxDefaultPosition, wxSize(260, -1), items);
  notes_ =
      new wxTextCtrl(box, kIdNotes, wxString(), wxDefaultPosition, wxSize(260, 70), wxTE_MULTILINE);
  AddLabelled(grid, box, "Motivo della squalifica", reason_);
  AddLabelled(grid, box, "Note libere", notes_);
  group->Add(grid, 1, wxEXPAND | wxALL, 4);
  FinishLayout(this, group, ButtonRow(this, {{wxID_OK, "Conferma"}, {wxID_CANCEL, "Annulla"}}));

  Bind(wxEVT_RADIOBUTTON, &CSanzioniDlg::OnStateChanged, this, kIdInOrder);
  Bind(wxEVT_RADIOBUTTON, &CSanzioniDlg::OnStateChanged, this, kIdDisqualified);
  Bind(wxEVT_CHOICE, &CSanzioniDlg::OnReason, this, kIdReason);
}

int CSanzioniDlg::LoadFromEntry(const CMember* member, int32_t code, const std::string& notes) {
  // Touches no control; the values appear when TransferDataToWindow runs.
  state_.Load(member, code, notes);
  return 1;
}

// Reads state_, not the controls. The radio and choice handlers change state_ while the dialog is
// open, so it may hold edits even after "Annulla"; store only when ShowModal returned wxID_OK.
int CSanzioniDlg::StoreToEntry(int32_t* code, std::string* notes) const {
  state_.Store(code, notes);
  return 1;
}

bool CSanzioniDlg::TransferDataToWindow() {
  // With no member name the title stays the general caption given in the constructor.
  if (!state_.GetCaption().empty()) SetTitle(ToWx(state_.GetCaption()));
  // A state of -1, when nothing was loaded, is shown as in order.
  inOrder_->SetValue(state_.GetState() != 1);
  disqualified_->SetValue(state_.GetState() == 1);
  // An index of -1 is wxNOT_FOUND and clears the selection, so a code without an item shows no
  // reason.
  reason_->SetSelection(state_.GetReasonIndex());
  notes_->ChangeValue(ToWx(state_.GetNotes()));
  UpdateControls();
  return true;
}

bool CSanzioniDlg::TransferDataFromWindow() {
  // The state goes first, because SetNotes drops the text unless the state is already
  // disqualified. The reason is not read here, as OnReason has stored it at each pick.
  state_.SetState(disqualified_->GetValue() ? 1 : 0);
  state_.SetNotes(FromWx(notes_->GetValue()));
  UpdateControls();
  return true;
}

void CSanzioniDlg::UpdateControls() {
  const bool on = state_.ReasonEnabled();
  reason_->Enable(on);
  notes_->Enable(on);
  // Mirrors SetState(0), which empties the stored notes; otherwise the disabled field would still
  // show the old text.
  if (!on) notes_->ChangeValue(wxString());
}

// Serves both radio buttons and looks at the resulting selection, not at the sender.
void CSanzioniDlg::OnStateChanged(wxCommandEvent& /*event*/) {
  if (disqualified_->GetValue()) {
    state_.SetState(1);
    // Picks up what is in the field, so that text typed but not yet transferred is kept.
    state_.SetNotes(FromWx(notes_->GetValue()));
  } else {
    state_.SetState(0);
  }
  reason_->SetSelection(state_.GetReasonIndex());
  UpdateControls();
}

void CSanzioniDlg::OnReason(wxCommandEvent& /*event*/) {
  state_.SelectReason(reason_->GetSelection());
}

// ---- CNuovaQuotaDlg ----

CNuovaQuotaDlg::CNuovaQuotaDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kNewFeeCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* content = new wxBoxSizer(wxVERTICAL);
  content->Add(new wxStaticText(this, wxID_ANY, ToWx(kNewFeeLabel)), 0, wxBOTTOM, 6);
  fee_ = new wxTextCtrl(this, kIdFee, wxString(), wxDefaultPosition, wxSize(120, -1));
  content->Add(fee_, 0, wxALIGN_CENTRE_HORIZONTAL);
  FinishLayout(this, content, ButtonRow(this, {{wxID_OK, "Conferma"}, {wxID_CANCEL, "Annulla"}}));
}

void CNuovaQuotaDlg::SetFee(double amount) {
  int32_t cents = 0;
  // An amount outside the fee bound starts the dialog at 0: 8.20 gives 820, while -1 or 1000 gives
  // 0.
  cents_ = EntryFeeToCents(amount, &cents) ? cents : 0;
}

bool CNuovaQuotaDlg::TransferDataToWindow() {
  fee_->ChangeValue(ToWx(FormatEntryFee(cents_)));
  return true;
}

bool CNuovaQuotaDlg::Validate() {
  // Passing null only tests the text, so cents_ keeps its value while the input is refused.
  if (!ParseEntryFee(FromWx(fee_->GetValue()), nullptr)) {
    ShowMessage(EntryFeeRangeMessage(), MessageKind::Warning);
    fee_->SetFocus();
    // Returning false keeps the dialog open and stops TransferDataFromWindow from being called.
    return false;
  }
  return true;
}

bool CNuovaQuotaDlg::TransferDataFromWindow() {
  // Parses the text again, this time into cents_; "8.20" becomes 820. On failure cents_ is
  // unchanged and false keeps the dialog open.
  return ParseEntryFee(FromWx(fee_->GetValue()), &cents_);
}

// ---- CSecViewDlg ----

CSecViewDlg::CSecViewDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kSectorTableCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Data di riferimento"));
  group_ = group->GetStaticBox();
  // The sizer created the box without a chosen id, so it is set afterwards.
  group_->SetId(kIdGroup);
  list_ = new wxListCtrl(group_, kIdList, wxDefaultPosition, wxSize(360, 260), kListStyle);
  list_->InsertColumn(kSectorNumberColumn, ToWx("#"), wxLIST_FORMAT_LEFT, 30);
  list_->InsertColumn(kSectorNameColumn, ToWx("Settore"), wxLIST_FORMAT_LEFT, 120);
  list_->InsertColumn(kSectorFromColumn, ToWx("dal"), wxLIST_FORMAT_RIGHT, 90);
  list_->InsertColumn(kSectorToColumn, ToWx("al"), wxLIST_FORMAT_RIGHT, 90);
  group->Add(list_, 1, wxEXPAND | wxALL, 4);
  FinishLayout(this, group, ButtonRow(this, {{wxID_OK, "Chiudi"}}));
}

bool CSecViewDlg::TransferDataToWindow() {
  // Replaces the constructor's plain label with one that includes the date.
  group_->SetLabel(ToWx(SectorTableCaption(referenceDay_)));
  // Kept in a member so that GetRows returns exactly what the list shows.
  rows_ = BuildSectorRows(referenceDay_);
  list_->DeleteAllItems();
  long row = 0;
  for (const CSectorRow& sector : rows_) {
    list_->InsertItem(row, ToWx(sector.number));
    list_->SetItem(row, kSectorNameColumn, ToWx(sector.name));
    list_->SetItem(row, kSectorFromColumn, ToWx(sector.from));
    list_->SetItem(row, kSectorToColumn, ToWx(sector.to));
    ++row;
  }
  return true;
}

// ---- CPlaceHolderReplaceDlg ----

CPlaceHolderReplaceDlg::CPlaceHolderReplaceDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kPlaceholderCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* grid = new wxFlexGridSizer(2, 2, 2);
  grid->AddGrowableCol(1, 1);
  player_ = ReadOnlyText(this, kIdPlayer, 320);
  player_->SetMaxLength(kPlaceholderPlayerTextMax);
  placeholders_ = new wxChoice(this, kIdPlaceholders, wxDefaultPosition, wxSize(320, -1));
  AddLabelled(grid, this, "Giocatore nel database", player_);
  AddLabelled(grid, this, "Segnaposto da sostituire", placeholders_);
  FinishLayout(this, grid, ButtonRow(this, {{wxID_OK, "Conferma"}, {wxID_CANCEL, "Annulla"}}));
}

bool CPlaceHolderReplaceDlg::TransferDataToWindow() {
  // substr accepts a count beyond the end, so shorter names pass through whole.
  player_->ChangeValue(ToWx(playerText_.substr(0, kPlaceholderPlayerTextMax)));
  placeholders_->Clear();
  // Appended in list order, so a selection is also a position in the placeholder list.
  for (const std::string& item : choice_.Items()) placeholders_->Append(ToWx(item));
  placeholders_->SetSelection(choice_.InitialSelection());
  return true;
}

bool CPlaceHolderReplaceDlg::TransferDataFromWindow() {
  // With an empty list the selection is -1; OK still closes the dialog and GetChosen then returns
  // -1.
  choice_.Confirm(placeholders_->GetSelection());
  return true;
}

}  // namespace qorn
