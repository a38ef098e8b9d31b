/*
 * Puts the pair or team dialog and the components panel on screen, leaving the decisions to their
 * rules objects. In CSquadraDlg the values go from rules_ to the controls in TransferDataToWindow,
 * and return through Validate and then TransferDataFromWindow; the club is the exception, written
 * to rules_ as soon as it is picked. In CSquadreChildDlg, ShowEntry sets the pair and fills the
 * list, where row n is component n. Its buttons hand the selected rows to the rules and redraw
 * according to the answer, and pairChanged_ tells the owner when the pair was shown or lost
 * players.
 */
#include "database/ui/team_dialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <utility>

#include "database/ui/dialog_layout.h"
#include "database/ui/entry_dialogs.h"
#include "database/ui/player_card.h"
#include "document/qorn_doc.h"
#include "model/member.h"
#include "platform/prompter.h"
#include "ui/icon_pictures.h"
#include "ui/list_helpers.h"
#include "ui/my_icons.h"
#include "ui/validators.h"
#include "ui/wx_text.h"

namespace qorn {

using entry_layout::AddClubBox;
using entry_layout::ButtonRow;
using entry_layout::FinishLayout;

// ---- CSquadraDlg ----

CSquadraDlg::CSquadraDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kSquadraCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* content = new wxBoxSizer(wxVERTICAL);
  auto* nameBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Nome squadra"));
  // wxTE_PROCESS_ENTER is needed here and on the fee: without it the control sends no
  // wxEVT_TEXT_ENTER and OnEnter would not run.
  name_ = new wxTextCtrl(nameBox->GetStaticBox(), kIdName, wxString(), wxDefaultPosition,
                         wxSize(340, -1), wxTE_PROCESS_ENTER);
  name_->SetMaxLength(kTeamNameMax);
  nameBox->Add(name_, 0, wxEXPAND | wxALL, 4);
  content->Add(nameBox, 0, wxEXPAND | wxBOTTOM, 6);

  AddClubBox(this, content, "Società associata", 260, kIdClub, kIdFind, &club_, &find_);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  feeLabel_ = new wxStaticText(this, kIdFeeLabel, ToWx("Quota isc. (euro)"));
  fee_ = new wxTextCtrl(this, kIdFee, wxString(), wxDefaultPosition, wxSize(90, -1),
                        wxTE_PROCESS_ENTER);
  auto* dbidBox = new wxStaticBoxSizer(wxHORIZONTAL, this, ToWx("DBID"));
  dbid_ = new wxTextCtrl(dbidBox->GetStaticBox(), kIdDbid, wxString(), wxDefaultPosition,
                         wxSize(110, -1), wxTE_READONLY);
  dbidBox->Add(dbid_, 0, wxALL, 4);
  row->Add(feeLabel_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
  row->Add(fee_, 0, wxALIGN_CENTRE_VERTICAL);
  row->AddStretchSpacer(1);
  row->Add(dbidBox, 0);
  content->Add(row, 0, wxEXPAND);
  FinishLayout(this, content, ButtonRow(this, {{wxID_OK, "Conferma"}, {wxID_CANCEL, "Annulla"}}));

  Bind(wxEVT_BUTTON, &CSquadraDlg::OnFind, this, kIdFind);
  Bind(wxEVT_CHOICE, &CSquadraDlg::OnClub, this, kIdClub);
  // Return in the name or the fee confirms, as "Conferma" does.
  Bind(wxEVT_TEXT_ENTER, &CSquadraDlg::OnEnter, this, kIdName);
  Bind(wxEVT_TEXT_ENTER, &CSquadraDlg::OnEnter, this, kIdFee);
}

// Sends the dialog the same event as a click on "Conferma", so Return passes through Validate and
// TransferDataFromWindow too instead of closing the dialog by a path of its own.
void CSquadraDlg::OnEnter(wxCommandEvent& /*event*/) {
  wxCommandEvent confirm(wxEVT_BUTTON, wxID_OK);
  confirm.SetEventObject(FindWindow(wxID_OK));
  ProcessWindowEvent(confirm);
}

// wxWidgets calls this as the dialog opens, so the settings and the loaded member must be in
// rules_ before ShowModal; hideFee and clubChoiceEnabled are read here.
bool CSquadraDlg::TransferDataToWindow() {
  CClubChoice& clubs = rules_.Clubs();
  clubs.Fill();
  if (!clubs.IsEmpty()) FillComboBox(clubs.Names(), club_);
  // An index of -1 leaves the combo with nothing selected, as for a club outside the list. With no
  // clubs at all item 0 is selected, and OnClub then ignores picks, so the stored index is not
  // touched.
  club_->SetSelection(clubs.IsEmpty() ? 0 : rules_.Fields().clubIndex);
  club_->Enable(rules_.clubChoiceEnabled);
  // The search button needs three things: a choice that may change, a search function, and a
  // registry to search.
  find_->Enable(rules_.clubChoiceEnabled && static_cast<bool>(GetClubSearchFunction()) &&
                clubs.GetRegistry() != nullptr);
  feeLabel_->Show(!rules_.hideFee);
  fee_->Show(!rules_.hideFee);
  // ChangeValue sets the text without sending the text event that SetValue would.
  name_->ChangeValue(ToWx(rules_.Fields().name));
  fee_->ChangeValue(ToWx(FormatEntryFee(rules_.Fields().feeCents)));
  dbid_->ChangeValue(ToWx(std::to_string(rules_.Fields().dbid)));
  // The fee controls may just have been hidden or shown, so the sizers have to place the row
  // again.
  Layout();
  return true;
}

// Runs before TransferDataFromWindow and writes nothing to rules_, so a refusal leaves the stored
// values as they were and puts the focus on the field to correct.
bool CSquadraDlg::Validate() {
  // A hidden fee is not checked: the person could neither see nor correct it.
  if (!rules_.hideFee && !ParseEntryFee(FromWx(fee_->GetValue()), nullptr)) {
    ShowMessage(EntryFeeRangeMessage(), MessageKind::Warning);
    fee_->SetFocus();
    return false;
  }
  // SetMaxLength limits the characters typed, while size() counts the bytes of the converted
  // string, where an accented letter can take more than one.
  if (FromWx(name_->GetValue()).size() > kTeamNameMax) {
    ShowMessage(TextLengthMessage(kTeamNameMax), MessageKind::Warning);
    name_->SetFocus();
    return false;
  }
  // CheckConfirm reads the name from the fields, so the typed name is tried on a copy.
  CSquadraRules check = rules_;
  check.Fields().name = FromWx(name_->GetValue());
  if (const auto message = check.CheckConfirm()) {
    ShowMessage(*message, MessageKind::Warning);
    name_->SetFocus();
    return false;
  }
  return true;
}

bool CSquadraDlg::TransferDataFromWindow() {
  rules_.Fields().name = FromWx(name_->GetValue());
  // The fee is parsed again, this time into the fields; when it is hidden, the cents already there
  // are kept.
  if (!rules_.hideFee && !ParseEntryFee(FromWx(fee_->GetValue()), &rules_.Fields().feeCents)) {
    return false;
  }
  return true;
}

void CSquadraDlg::OnClub(wxCommandEvent& /*event*/) {
  if (!rules_.Clubs().IsEmpty()) rules_.PickClub(club_->GetSelection());
}

void CSquadraDlg::OnFind(wxCommandEvent& /*event*/) {
  const std::optional<int> index = RunClubSearch(this, rules_.Clubs());
  // No result or a negative index leaves the present choice alone. SetSelection sends no choice
  // event, so OnClub will not run and the rules must be told directly.
  if (index && *index >= 0) {
    rules_.PickClub(*index);
    club_->SetSelection(*index);
  }
}

// ---- CSquadreChildDlg ----

CSquadreChildDlg::CSquadreChildDlg(wxWindow* parent, CQornDoc* doc)
    : wxPanel(parent, wxID_ANY), doc_(doc), rules_(doc) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // With wxLC_SINGLE_SEL at most one row can be selected, though the rules accept several.
  list_ = new wxListCtrl(this, kIdList, wxDefaultPosition, wxSize(-1, 110),
                         wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  for (const CComponentColumn& column : kComponentColumns) {
    list_->AppendColumn(ToWx(column.title),
                        column.rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                        column.width);
  }
  icons_ = std::make_unique<CMyIcons>(4);
  for (int id :
       {kIconPlayerEnteredMale, kIconPlayerMale, kIconPlayerFemale, kIconClubWithPlayers}) {
    icons_->AddIcon(id);
  }
  icons_->AttachToList(list_);
  top->Add(list_, 1, wxEXPAND);
  // The buttons wrap onto a second line when the pane is narrower than the three of them.
  auto* buttons = new wxWrapSizer(wxHORIZONTAL);
  check_ = new wxButton(this, kIdCheck, ToWx("Controlla"));
  details_ = new wxButton(this, kIdDetails, ToWx("Dettagli giocatore"));
  remove_ = new wxButton(this, kIdRemove, ToWx("Elimina giocatore"));
  for (wxButton* b : {check_, details_, remove_}) buttons->Add(b, 0, wxALL, 2);
  top->Add(buttons, 0, wxEXPAND);
  SetSizer(top);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCheckPair(); }, kIdCheck);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnComponentDetails(); }, kIdDetails);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveComponents(); }, kIdRemove);
  Bind(wxEVT_SIZE, &CSquadreChildDlg::OnSize, this);
  // The name column gives way within the list's window, whatever its width.
  list_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skip lets the list control do its own resizing as well.
    event.Skip();
    FitColumns();
  });
}

CSquadreChildDlg::~CSquadreChildDlg() = default;

// A null pair or a single player empties the list, and the owner is then not told, since
// TellPairChanged needs both a competition and a pair.
void CSquadreChildDlg::ShowEntry(CGara* gara, CMember* pair) {
  rules_.Show(gara, pair);
  FillList();
  TellPairChanged();
}

void CSquadreChildDlg::TellPairChanged() {
  if (rules_.GetGara() != nullptr && rules_.GetPair() != nullptr && pairChanged_) {
    pairChanged_(rules_.GetPair());
  }
}

void CSquadreChildDlg::SetButtonsDisabled(bool disabled) {
  for (wxWindow* w : {static_cast<wxWindow*>(list_), static_cast<wxWindow*>(check_),
                      static_cast<wxWindow*>(details_), static_cast<wxWindow*>(remove_)}) {
    w->Enable(!disabled);
  }
}

// Rebuilds every row, so that the row numbers match the component indexes that the rules use to
// find a member.
void CSquadreChildDlg::FillList() {
  list_->DeleteAllItems();
  int row = 0;
  for (CMember* component : rules_.Components()) {
    list_->InsertItem(row, wxString());
    FillRow(row, component);
    ++row;
  }
  FitColumns();
}

void CSquadreChildDlg::FitColumns() {
  // A component's number, points and bib are never cut short.
  auto needed = [this](int column, int extra) {
    std::vector<std::string> texts;
    for (int row = 0; row < list_->GetItemCount(); ++row)
      texts.push_back(FromWx(list_->GetItemText(row, column)));
    return ListCtrlColumnWidthFor(list_, column, texts, extra);
  };
  int imageWidth = 0;
  int imageHeight = 0;
  if (const wxImageList* images = list_->GetImageList(wxIMAGE_LIST_SMALL)) {
    images->GetSize(0, imageWidth, imageHeight);
  }
  // The first column also holds the row's icon, so its width and a small gap are added; with no
  // image list the icon counts as 0.
  const int position = needed(kComponentPositionColumn, imageWidth + FromDIP(5));
  const int points = needed(kComponentPointsColumn, 0);
  const int bib = needed(kComponentBibColumn, 0);
  // The name gives way to them, from its first width down to a little over half of it.
  const int first = kComponentColumns[kComponentNameColumn].width;
  const int room = list_->GetClientSize().GetWidth() - position - points - bib;
  // The name column's first width is 170 and its floor 170 * 9 / 16 = 95. With 130 pixels of room
  // it gets 130, with 300 it stays at 170, and with 70 it stops at 95. The sector and category
  // columns are not counted in the room and keep their widths.
  const std::pair<int, int> widths[] = {
      {kComponentPositionColumn, position},
      {kComponentNameColumn, std::max(std::min(room, first), first * 9 / 16)},
      {kComponentPointsColumn, points},
      {kComponentBibColumn, bib}};
  for (const auto& [column, width] : widths) {
    // This runs at every resize of the list, so a width that is already right is not set again.
    if (list_->GetColumnWidth(column) != width) list_->SetColumnWidth(column, width);
  }
}

// Writes into an existing row: FillList inserts the item first, and a changed component is
// rewritten in place.
void CSquadreChildDlg::FillRow(int row, CMember* component) {
  const std::vector<std::string> cells = ComponentRowTexts(*component, row, rules_.GetGara());
  for (int column = 0; column < kComponentColumnCount; ++column) {
    list_->SetItem(row, column, ToWx(cells[static_cast<size_t>(column)]));
  }
  icons_->SetItemIcon(row, ComponentIconId(*component));
}

std::vector<int> CSquadreChildDlg::SelectedRows() const {
  std::vector<int> rows;
  // Starting from -1 finds the first selected row, and each search goes on after the last hit, so
  // the rows come in ascending order.
  for (long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = list_->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    rows.push_back(static_cast<int>(item));
  }
  return rows;
}

void CSquadreChildDlg::OnSize(wxSizeEvent& event) {
  event.Skip();  // the sizer gives the list the panel's width
}

void CSquadreChildDlg::OnCheckPair() {
  // The callback runs inside CheckPair, and ShowModal returns before it ends, so the warnings it
  // refers to last as long as the dialog does.
  rules_.CheckPair([this](const CGara* gara, const CMember* pair, const CEntryWarningList& list) {
    CWarnDlg dlg(this);
    dlg.SetViewMode(true);
    dlg.SetGara(gara);
    dlg.SetMember(pair);
    dlg.SetWarnings(list);
    dlg.ShowModal();
  });
}

void CSquadreChildDlg::OnComponentDetails() {
  const std::vector<int> rows = SelectedRows();
  CMember* component = rules_.ComponentForDetails(rows);
  if (component == nullptr) return;
  CPlayerCard card(this);
  card.SetRegistry(doc_->GetClubs());
  card.HideFee(true);
  // The card is read-only except for the bib number, which is why only that number is compared
  // afterwards.
  card.SetReadOnly(true);
  card.SetBibMode(kBibEditable);
  card.LoadFromPlayer(component);
  // Read before StoreToPlayer overwrites it; AfterComponentCard needs it to see a change and to
  // put the number back on "No".
  const int oldBib = component->GetOwnBibNumber();
  if (card.ShowModal() != wxID_OK) return;
  if (card.StoreToPlayer(component) != 1) return;
  if (rules_.AfterComponentCard(component, oldBib)) {
    // rows.front() exists here, because ComponentForDetails returns a component only for exactly
    // one selected row. The columns are fitted again since the new number may be wider.
    FillRow(rows.front(), component);
    FitColumns();
  }
}

void CSquadreChildDlg::OnRemoveComponents() {
  const std::vector<int> removed = rules_.RemoveComponents(SelectedRows());
  for (int row : removed) list_->DeleteItem(row);  // highest row first
  // The numbers of the rows left follow the components.
  FillList();
  // The pair's own row shows its points and icon without the players removed.
  if (!removed.empty()) TellPairChanged();
}

}  // namespace qorn
