/*
 * Shows the entries of the selected competition in a virtual list, with a choice of competition, a
 * status line, command buttons and, for some competitions, a components panel below. The rows hold
 * plain member pointers, and the list asks for text, icon and colours while painting, so these go
 * through GetRowMember, which compares a row with the competition before its member is read.
 * Buttons and menu commands take a snapshot of the selection and hand it to CEntriesCommands,
 * which calls back through the host methods at the end. Changes arrive in OnUpdate as hint bits.
 * OnInitialUpdate has to run first: until then updates and layout return at once.
 */
#include "entries/ui/entries_pane.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "platform/prompter.h"
#include "ui/choice_sizing.h"
#include "ui/colors.h"
#include "ui/command_ids.h"
#include "ui/list_helpers.h"
#include "ui/my_icons.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Starting from -1 makes the search include row 0. Rows come out in ascending order, whatever
// order they were clicked in: with rows 5 and 2 selected the result is 2, 5. It is empty when
// nothing is selected.
std::vector<int> SelectedRowsOf(const wxListCtrl* list) {
  std::vector<int> rows;
  long item = -1;
  while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
    rows.push_back(static_cast<int>(item));
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list

CEntriesListCtrl::CEntriesListCtrl(CPlayersDlg* pane, wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
      pane_(pane) {}

wxString CEntriesListCtrl::OnGetItemText(long item, long column) const {
  // The first column's cells have the row's image before their text.
  return paintTexts_.CellText(
      column, ToWx(pane_->CellText(static_cast<int>(item), static_cast<int>(column))),
      column == 0 ? OnGetItemImage(item) : -1);
}

// Called by the list while it paints; -1 means no image.
int CEntriesListCtrl::OnGetItemImage(long item) const {
  return pane_->RowImage(static_cast<int>(item));
}

// The list neither keeps nor deletes the returned attribute, so one member object serves all rows.
// It is overwritten at the next call.
wxItemAttr* CEntriesListCtrl::OnGetItemAttr(long item) const {
  const CEntryColours colours = pane_->RowColours(static_cast<int>(item));
  attr_.SetTextColour(ToWxColour(colours.text));
  attr_.SetBackgroundColour(ToWxColour(colours.background));
  return &attr_;
}

// ---------------------------------------------------------------------------------------------
// The pane

CPlayersDlg::CPlayersDlg(wxWindow* parent, CQornDoc* doc, std::unique_ptr<CEntryDialogs> dialogs,
                         CEntriesPaneLinks links)
    : wxPanel(parent, wxID_ANY), doc_(doc), dialogs_(std::move(dialogs)), links_(std::move(links)) {
  // The commands get a reference to the dialogs, so this comes after dialogs_ has taken them over.
  commands_ =
      std::make_unique<CEntriesCommands>(*doc_, static_cast<CEntriesHost&>(*this), *dialogs_);
  // Matches the counter 1 that FillEntryList passes to its first sort.
  clickCounters_.fill(1);
  BuildControls();
}

CPlayersDlg::~CPlayersDlg() {
  // Runs before anything is released, while the controls and icons still exist.
  if (onDestroy_) onDestroy_();
  // The list gives its image list up before the icons go.
  icons_.reset();
}

// Makes the controls and binds their events. The list's columns and icons wait for
// OnInitialUpdate, so a handler that fires earlier must cope with a list without columns.
void CPlayersDlg::BuildControls() {
  meeting_ = new wxButton(this, kIdMeeting, ToWx("Manifestazione"));
  meeting_->Enable(static_cast<bool>(links_.meetingSheet));
  combo_ = new wxChoice(this, kIdCompetitions);
  // Placed at the pane's width (OnSize): a meeting's many competitions need not be measured.
  SizeChoiceByShownItem(combo_);
  status_ = new wxTextCtrl(this, kIdStatus, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_READONLY);
  list_ = new CEntriesListCtrl(this, this, kIdList);
  // The caption is provisional: FillCompetitionCombo replaces it with the one for the
  // competition's kind.
  newOrCheck_ = new wxButton(this, kIdNewOrCheck, ToWx("Controlla"));
  details_ = new wxButton(this, kIdDetails, ToWx("Dettagli"));
  delete_ = new wxButton(this, kIdDelete, ToWx("Elimina"));

  meeting_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (links_.meetingSheet) links_.meetingSheet();
  });
  combo_->Bind(wxEVT_CHOICE,
               [this](wxCommandEvent& event) { OnSelectCompetition(event.GetSelection()); });
  newOrCheck_->Bind(wxEVT_BUTTON,
                    [this](wxCommandEvent&) { commands_->NewOrCheck(GetSelection()); });
  details_->Bind(wxEVT_BUTTON,
                 [this](wxCommandEvent&) { commands_->EntryDetails(GetSelection()); });
  delete_->Bind(wxEVT_BUTTON,
                [this](wxCommandEvent&) { commands_->DeleteEntries(GetSelection()); });
  // The name column gives way to the others within the list's window, whatever its width.
  list_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Lets the list do its own size handling as well.
    event.Skip();
    ApplyColumnWidths();
  });
  list_->Bind(wxEVT_LIST_COL_CLICK,
              [this](wxListEvent& event) { OnColumnClick(event.GetColumn()); });
  // Both events are needed: clearing the selection sends only the second one. The handler counts
  // the selected rows anew, so it does not matter which of the two arrives.
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnListSelection(); });
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { OnListSelection(); });
  list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) {
    std::unique_ptr<wxMenu> menu = MakeContextMenu();
    // PopupMenu returns only when the menu is closed, so the menu can be freed at the end of this
    // handler.
    if (menu) list_->PopupMenu(menu.get());
  });
  list_->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    const int id = ToCommandId(event.GetId());
    if (CarriesCommand(id)) {
      RunCommand(id);
    } else {
      // An id that is not one of the pane's commands travels on to the parent windows' handlers.
      event.Skip();
    }
  });
  Bind(wxEVT_SIZE, &CPlayersDlg::OnSize, this);
}

// The order matters. The columns must exist before FillEntryList sets their titles and widths, the
// icons must be attached before MeasureColumns reads the image size, and panelCreated_ must be set
// before RelayoutWindow, since OnSize does nothing without it. A second call has no effect.
void CPlayersDlg::OnInitialUpdate() {
  if (initialised_) return;
  initialised_ = true;
  for (int c = 0; c < kEntryColumnCount; ++c) {
    list_->AppendColumn(ToWx(kEntryColumns[c].title),
                        kEntryColumns[c].rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                        FromDIP(kEntryColumns[c].width));
  }
  icons_ = std::make_unique<CMyIcons>(5);
  for (int id : {kIconMale, kIconFemale, kIconFolder, kIconPair, kIconTeam}) icons_->AddIcon(id);
  icons_->AttachToList(list_);
  panelCreated_ = true;
  FillEntryList();
  FillCompetitionCombo();
  UpdateStatusText();
  RelayoutWindow();
  // Posted rather than called, so the views are updated after the current event has been handled.
  if (doc_->Meeting().Gare().Count() > 0) PostUpdateViews(kHintFirstDisplay);
}

void CPlayersDlg::OnUpdate(int hint) {
  if (!initialised_) return;
  // Hints are tested by bit, and the first match wins. kHintEntriesRemoved (3) and
  // kHintCompetitionChosen (0x4CA, ending in binary 1010) both contain bit 2, so both refill
  // everything. kHintPendingCommand (0x1000) has none of the tested bits and reaches only the
  // status check at the end.
  if ((hint & 2) != 0) {
    FillEntryList();
    FillCompetitionCombo();
    UpdateComponentPanel();
    UpdateStatusText();
  } else if ((hint & 4) != 0) {
    UpdateComponentPanel();
    UpdateStatusText();
  } else {
    // Bit 0x100 is also one of kHintPhaseChangeBits, so this hint refreshes the tabs and the
    // status line.
    if ((hint & 0x100) != 0) UpdatePhaseTabs();
    // A competition that moved to another phase (its next phase or Top X stage made, back to its
    // groups or entries, results cleared): the status line names the phase it is in now.
    if ((hint & kHintPhaseChangeBits) != 0) UpdateStatusText();
  }
  // Whatever changed, the status line tells the competition's state as it is now (a phase
  // made by a view changes it without a hint of this pane's own).
  const wxString status = ToWx(EntriesStatusText(Selected()));
  // ChangeValue sends no text event, and an unchanged text is not written again.
  if (status_->GetValue() != status) status_->ChangeValue(status);
}

CGara* CPlayersDlg::Selected() const { return doc_->GetSelectedGara(); }

void CPlayersDlg::FillEntryList() {
  // The rows are about to be discarded, so no entry may stay marked as selected.
  doc_->Meeting().Gare().SetSelectedEntry(nullptr);
  rows_.clear();
  rowsGara_ = nullptr;
  // The count goes to 0 together with the rows, so the list does not ask for rows that are gone.
  list_->SetItemCount(0);
  CGara* gara = Selected();
  const bool on = gara != nullptr;
  combo_->Enable(on);
  newOrCheck_->Enable(on);
  details_->Enable(on);
  delete_->Enable(on);
  // Without a competition the list stays empty and the choice and the entry buttons stay disabled.
  if (!on) {
    list_->Refresh();
    return;
  }
  // Kept for RowImage, which needs it for each painted row.
  ratingPlayers_ = RatingPlayerCount(gara);
  const int kind = gara->GetKind();
  for (int c = 0; c < kEntryColumnCount && c < list_->GetColumnCount(); ++c) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    item.SetText(ToWx(EntryColumnTitle(c, kind, doc_->GetRegionFieldLabel())));
    list_->SetColumn(c, item);
  }
  clickCounters_.fill(1);
  rows_ = MakeEntryRows(*gara);
  // Recorded with the rows: GetRowMember returns no member, and cells stay blank, unless this is
  // still the selected competition.
  rowsGara_ = gara;
  SortEntryRows(rows_, *gara, 0, 1);
  // Set only after the rows are made and sorted, because the list may ask for any index below this
  // count.
  list_->SetItemCount(static_cast<long>(rows_.size()));
  MeasureColumns(*gara);
  list_->Refresh();
  LayOutListRows(list_);
}

namespace {

// The few texts of a column that decide its width: a long list is not measured whole.
constexpr size_t kMeasuredTexts = 32;

}  // namespace

// Stores the width each column needs in neededWidths_ and the least bib width in bibLeast_, then
// lets ApplyColumnWidths share out the room. Only the kMeasuredTexts longest texts of a column are
// measured; a column that is not measured passes an empty list.
void CPlayersDlg::MeasureColumns(const CGara& gara) {
  // Each competition is measured anew: a team's bib lists do not leave the singles' bib column
  // wide, nor a singles' short bibs a team's cut.
  neededWidths_.assign(kEntryColumnCount, 0);
  bibLeast_ = 0;
  // The size stays 0 when no image list is attached, and then the entry number gets only the 5
  // pixel margin.
  int imageWidth = 0;
  int imageHeight = 0;
  if (const wxImageList* images = list_->GetImageList(wxIMAGE_LIST_SMALL)) {
    images->GetSize(0, imageWidth, imageHeight);
  }
  std::vector<std::string> texts;
  texts.reserve(rows_.size());
  for (int c = 0; c < kEntryColumnCount && c < list_->GetColumnCount(); ++c) {
    texts.clear();
    if (IsMeasuredEntryColumn(c)) {
      for (const CEntryRow& row : rows_) texts.push_back(EntryCellText(&gara, row, c));
    }
    // The entry number follows the row's icon.
    const int extra = c == kEntryIdColumn ? imageWidth + FromDIP(5) : 0;
    neededWidths_[static_cast<size_t>(c)] =
        ListCtrlColumnWidthFor(list_, c, LongestTexts(texts, kMeasuredTexts), extra, &textWidths_);
    // The least the bib lists give way to: each one's first number (a single's bib is its own
    // least, already measured).
    if (c == kEntryBibColumn) {
      for (std::string& text : texts) text = EntryBibLeastText(text);
      bibLeast_ =
          ListCtrlColumnWidthFor(list_, c, LongestTexts(texts, kMeasuredTexts), 0, &textWidths_);
    }
  }
  ApplyColumnWidths();
}

void CPlayersDlg::ApplyColumnWidths() {
  // The list's size event can arrive before the columns exist or before the first measurement,
  // when there is nothing to share out.
  if (!initialised_ || neededWidths_.empty()) return;
  std::vector<int> first;
  for (const CEntryColumn& column : kEntryColumns) first.push_back(FromDIP(column.width));
  const std::vector<int> widths =
      EntryColumnWidths(neededWidths_, first, list_->GetClientSize().GetWidth(), bibLeast_,
                        FromDIP(kEntryNameMinWidth), FromDIP(kEntryClubPeek));
  for (int c = 0; c < kEntryColumnCount && c < list_->GetColumnCount(); ++c) {
    const int width = widths[static_cast<size_t>(c)];
    // Setting a width can make a scroll bar come or go, which resizes the client area and calls
    // this method again. Leaving equal widths alone lets that come to rest.
    if (list_->GetColumnWidth(c) != width) list_->SetColumnWidth(c, width);
  }
}

void CPlayersDlg::FillCompetitionCombo() {
  CGara* gara = Selected();
  const bool wasShown = panelShown_;
  if (gara != nullptr) {
    // Kept for RowColours, which uses it for each painted row.
    requiredTeamSize_ = RequiredTeamSize(gara);
    newOrCheck_->SetLabel(ToWx(NewOrCheckCaption(gara->GetKind())));
    newOrCheck_->Enable(true);
  }
  panelShown_ = ShowsComponentsPanel(gara);
  comboItems_.clear();
  const CGare& gare = doc_->Meeting().Gare();
  // All at once, with the choice's popup list built once from the finished items: the toolkit's
  // list follows each item put in or taken out, one by one.
  wxArrayString items;
  for (const std::string& text : CompetitionItems(gare)) items.Add(ToWx(text));
  ReplaceChoiceItems(combo_, items);
  for (CGara* g : gare.GetAll()) comboItems_.push_back(g);
  const int index = gare.IndexOf(gara);
  // SetSelection sends no choice event, so this does not run OnSelectCompetition. A competition
  // that is not found (index below 0) shows the first item.
  combo_->SetSelection(index >= 0 ? index : 0);
  // A new layout is needed only when the components panel appears or disappears.
  if (panelShown_ != wasShown) RelayoutWindow();
  UpdatePhaseTabs();
}

void CPlayersDlg::OnSelectCompetition(int item) {
  BusyCursor busy;
  // The hint contains bit 2, so this pane refills its list and choice when it gets it, and nothing
  // is refilled here directly.
  if (doc_->Meeting().Gare().SetCurrent(item)) UpdateAllViews(kHintCompetitionChosen, false);
}

void CPlayersDlg::UpdatePhaseTabs() {
  for (const auto& [code, view] : PhaseTabMessages(Selected())) doc_->PostToMainFrame(code, view);
}

void CPlayersDlg::UpdateStatusText() { status_->ChangeValue(ToWx(EntriesStatusText(Selected()))); }

void CPlayersDlg::UpdateComponentPanel() {
  // Nothing to do until OnSize has made the panel, and singles have no components to show.
  if (!panelCreated_ || panel_ == nullptr) return;
  CGara* gara = Selected();
  if (gara == nullptr || gara->GetKind() == kKindSingles) return;
  const std::vector<int> selected = SelectedRowsOf(list_);
  // Only a single selected row has its components shown. With none or several, member is null: the
  // panel is disabled, the document's selected entry is cleared and the link gets null for both
  // competition and member.
  CMember* member = selected.size() == 1 ? GetRowMember(selected.front()) : nullptr;
  panel_->Enable(member != nullptr);
  doc_->Meeting().Gare().SetSelectedEntry(member);
  if (links_.showComponents) {
    links_.showComponents(panel_, member != nullptr ? gara : nullptr, member);
  }
}

void CPlayersDlg::OnListSelection() { UpdateComponentPanel(); }

wxWindow* CPlayersDlg::ComponentsPanel() {
  // Made at first need. A missing link, or one that returns null, gives a plain empty panel, so
  // callers always get a window. It starts hidden and OnSize shows it; as a child window it is
  // destroyed with the pane.
  if (panel_ == nullptr) {
    if (links_.makeComponentsPanel) panel_ = links_.makeComponentsPanel(this);
    if (panel_ == nullptr) panel_ = new wxPanel(this, kIdPanelArea);
    panel_->Hide();
  }
  return panel_;
}

void CPlayersDlg::RelayoutWindow() {
  // The event only triggers the layout: OnSize reads the real client size itself.
  wxSizeEvent event(GetSize());
  OnSize(event);
}

void CPlayersDlg::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Size events that come before OnInitialUpdate are ignored; it asks for a layout itself at the
  // end.
  if (!panelCreated_) return;
  const wxSize size = GetClientSize();
  const int cx = size.GetWidth();
  const int cy = size.GetHeight();
  const int gap = FromDIP(4);
  const int buttonHeight = newOrCheck_->GetBestSize().GetHeight();
  const int meetingWidth = meeting_->GetBestSize().GetWidth();
  meeting_->SetSize(gap, gap, meetingWidth, combo_->GetBestSize().GetHeight());
  const int comboLeft = gap + meetingWidth + gap;
  // With a gap of 4, a client width of 300 and a button 100 wide, the choice starts at 108 and is
  // 188 wide. In a pane narrower than that start the difference turns negative, so it is held at
  // 0.
  combo_->SetSize(comboLeft, gap, std::max(0, cx - comboLeft - gap), wxDefaultCoord);
  // The taller of choice and buttons sets the row's height. Heights are read back from the
  // controls, which choose their own: with 24 and 26 and a gap of 4, the status line starts at 34.
  const int statusTop = gap + std::max(combo_->GetSize().GetHeight(), buttonHeight) + gap;
  status_->SetSize(gap, statusTop, std::max(0, cx - 2 * gap), wxDefaultCoord);
  const int listTop = statusTop + status_->GetSize().GetHeight() + gap;
  const CEntriesLayout l =
      LayoutEntriesPane(cx, cy, listTop, buttonHeight, panelShown_, gap, FromDIP(kPanelHeight));
  list_->SetSize(gap, listTop, std::max(0, cx - 2 * gap), l.listHeight);
  int x = gap;
  for (wxButton* b : {newOrCheck_, details_, delete_}) {
    // Buttons share a minimum width and grow for a longer caption, so each one starts where the
    // one before really ended.
    const int w = std::max(b->GetBestSize().GetWidth(), FromDIP(90));
    b->SetSize(x, l.buttonsTop, w, buttonHeight);
    x += w + gap;
  }
  if (l.panelShown) {
    // The call creates the panel if needed, so panel_ is not null in the next lines.
    ComponentsPanel()->SetSize(l.panel.x, l.panel.y, std::max(0, cx - 2 * gap), l.panel.height);
    panel_->Show();
    UpdateComponentPanel();
  } else if (panel_ != nullptr) {
    panel_->Hide();
  }
}

// ---------------------------------------------------------------------------------------------
// Rows

CMember* CPlayersDlg::GetRowMember(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  const CEntryRow& r = rows_[static_cast<size_t>(row)];
  // The competition shown, and its entry at the row's number still the row's member: only then
  // is the member alive (the entry holds it). Otherwise the pointer is compared, never read.
  const CGara* gara = Selected();
  // Entry numbers start at 1 and the entries' indexes at 0: a row with number 3 is compared with
  // GetMember(2). The competition is compared first, so a row is never looked up in another
  // competition's entries.
  if (gara == nullptr || gara != rowsGara_ || gara->Entries().GetMember(r.number - 1) != r.member) {
    if (r.member != nullptr) RefillSoon();
    return nullptr;
  }
  return r.member;
}

bool CPlayersDlg::RowsAreCurrent() const {
  // A row that never had a member does not count as outdated, and an empty list is current.
  for (int row = 0; row < GetRowCount(); ++row) {
    if (rows_[static_cast<size_t>(row)].member != nullptr && GetRowMember(row) == nullptr)
      return false;
  }
  return true;
}

void CPlayersDlg::RefillSoon() const {
  // Paint calls reach this through GetRowMember, and the list must not be refilled while it is
  // drawing, so the work is posted. The flag turns many outdated cells into one refill.
  if (refillPosted_) return;
  refillPosted_ = true;
  auto* self = const_cast<CPlayersDlg*>(this);
  self->CallAfter([self] {
    // Cleared first, so rows that become outdated later can post again. The rows are then checked
    // anew, because another update may have refilled them in the meantime.
    self->refillPosted_ = false;
    if (!self->RowsAreCurrent()) self->OnUpdate(kHintEntriesList);
  });
}

int CPlayersDlg::FindMemberRow(const CMember* member) const {
  // Compares pointers without reading the member, so an outdated pointer does no harm here. The
  // result is -1 when no row has it.
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].member == member) return static_cast<int>(i);
  }
  return -1;
}

std::string CPlayersDlg::CellText(int row, int column) const {
  // An outdated row is painted empty until the posted refill. Past this test Selected() is the
  // competition the rows were made from.
  if (GetRowMember(row) == nullptr) return {};
  return EntryCellText(Selected(), rows_[static_cast<size_t>(row)], column);
}

int CPlayersDlg::RowImage(int row) const {
  CMember* member = GetRowMember(row);
  // There are no icons before OnInitialUpdate, nor once the destructor has released them.
  if (member == nullptr || !icons_) return -1;
  return icons_->ImageIndex(EntryIconId(*member, ratingPlayers_));
}

CEntryColours CPlayersDlg::RowColours(int row) const {
  CMember* member = GetRowMember(row);
  CGara* gara = Selected();
  if (member == nullptr || gara == nullptr) return {};
  return EntryRowColours(*gara, *member, requiredTeamSize_);
}

// Repaints the member's rows and widens the points and bib columns where the new texts need it.
// Widths only grow here: a need of 60 against a known 48 stores 60, while a need of 40 changes
// nothing. The next FillEntryList measures from the start and can narrow them again.
void CPlayersDlg::RefreshMemberRows(CMember* member) {
  CGara* gara = Selected();
  bool wider = false;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].member != member) continue;
    list_->RefreshItem(static_cast<long>(i));
    // A pair's or team's new components bring their bibs and points: their columns widen to
    // show them.
    if (gara == nullptr || neededWidths_.empty()) continue;
    for (int c : {kEntryPointsColumn, kEntryBibColumn}) {
      const int need =
          ListCtrlColumnWidthFor(list_, c, {EntryCellText(gara, rows_[i], c)}, 0, &textWidths_);
      int& known = neededWidths_[static_cast<size_t>(c)];
      if (need > known) {
        known = need;
        wider = true;
      }
    }
    const int least = ListCtrlColumnWidthFor(
        list_, kEntryBibColumn, {EntryBibLeastText(EntryCellText(gara, rows_[i], kEntryBibColumn))},
        0, &textWidths_);
    if (least > bibLeast_) {
      bibLeast_ = least;
      wider = true;
    }
  }
  // The room is shared out once, after all the member's rows have been looked at.
  if (wider) ApplyColumnWidths();
}

void CPlayersDlg::OnColumnClick(int column) {
  CGara* gara = Selected();
  if (gara == nullptr || column < 0 || column >= kEntryClickCounters) return;
  // The sort reads every row's member: rows left by a command are made anew first.
  if (!RowsAreCurrent()) FillEntryList();
  // The selection follows its members.
  std::vector<CMember*> selected;
  // The list keeps its selection by row number, so the members are noted before the sort moves
  // them. A member that goes from row 3 to row 0 is then found and selected at row 0.
  for (int row : SelectedRowsOf(list_)) selected.push_back(GetRowMember(row));
  // Incremented before use: the first click on a column after a fill sorts with 2, the next with
  // 3.
  const int counter = ++clickCounters_[static_cast<size_t>(column)];
  SortEntryRows(rows_, *gara, column, counter);
  std::vector<int> rows;
  for (CMember* m : selected) rows.push_back(FindMemberRow(m));
  SelectRows(rows);
  list_->Refresh();
}

void CPlayersDlg::SelectRows(const std::vector<int>& rows) {
  // Works on a copy of the selected rows, so deselecting while looping skips none.
  for (int row : SelectedRowsOf(list_)) list_->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  for (int row : rows) {
    // Drops the -1 that FindMemberRow gives for a member without a row.
    if (row >= 0 && row < list_->GetItemCount()) {
      list_->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
  }
}

CEntriesSelection CPlayersDlg::GetSelection() const {
  CEntriesSelection s;
  s.rows.reserve(rows_.size());
  // An outdated row stays in as null instead of being left out, so the numbers in selected still
  // match the positions in rows.
  for (int row = 0; row < GetRowCount(); ++row) s.rows.push_back(GetRowMember(row));
  s.selected = SelectedRowsOf(list_);
  if (panel_ != nullptr && links_.selectedComponent) {
    s.selectedComponent = links_.selectedComponent(panel_);
  }
  return s;
}

wxButton* CPlayersDlg::GetButton(int id) const {
  switch (id) {
    case kIdMeeting:
      return meeting_;
    case kIdNewOrCheck:
      return newOrCheck_;
    case kIdDetails:
      return details_;
    case kIdDelete:
      return delete_;
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CPlayersDlg::CarriesCommand(int id) {
  // The same ids appear in IsCommandEnabled and RunCommand. A new command must be added to all
  // three: missing here, its menu event is passed on to the parent and never run by the pane.
  switch (id) {
    case kCmdFindInRightPane:
    case kCmdSanctions:
    case kCmdLastMatch:
    case kCmdReassignFee:
    case kCmdFindEntry:
    case kCmdRestorePlaceholders:
      return true;
    default:
      return false;
  }
}

bool CPlayersDlg::IsCommandEnabled(int id) const {
  const int selected = list_->GetSelectedItemCount();
  CGara* gara = Selected();
  switch (id) {
    case kCmdFindInRightPane:
    case kCmdLastMatch:
      return HasSingleDrawnSelection(gara, selected);
    case kCmdSanctions:
      return CanEditSanctions(gara, selected);
    case kCmdReassignFee:
      return CanReassignFee(gara, selected);
    case kCmdFindEntry:
      return CanFindEntry(GetRowCount());
    case kCmdRestorePlaceholders:
      // Offered whatever the selection or competition.
      return true;
    default:
      return false;
  }
}

void CPlayersDlg::RunCommand(int id) {
  // Taken once before the command starts, since a command may change the list while it runs.
  const CEntriesSelection selection = GetSelection();
  switch (id) {
    case kCmdFindInRightPane:
      commands_->FindInRightPane(selection);
      break;
    case kCmdSanctions:
      commands_->Sanctions(selection);
      break;
    case kCmdLastMatch:
      commands_->LastMatchInfo(selection);
      break;
    case kCmdReassignFee:
      commands_->ReassignFee(selection);
      break;
    case kCmdFindEntry:
      commands_->FindEntry(selection);
      break;
    case kCmdRestorePlaceholders:
      commands_->RestorePlaceholders(selection);
      break;
    default:
      break;
  }
}

std::unique_ptr<wxMenu> CPlayersDlg::MakeContextMenu() const {
  const auto items = EntriesContextMenu(Selected(), list_->GetSelectedItemCount());
  // The right-click handler shows no menu when it gets null.
  if (items.empty()) return nullptr;
  auto menu = std::make_unique<wxMenu>();
  // ToWindowId is undone by ToCommandId in the menu handler; both must be used together for the
  // command to be recognised.
  for (const auto& [id, text] : items) menu->Append(ToWindowId(id), ToWx(text));
  return menu;
}

// ---------------------------------------------------------------------------------------------
// CEntriesHost

void CPlayersDlg::UpdateAllViews(int hint, bool fromPane) {
  CDocumentShell* shell = doc_->GetShell();
  if (shell == nullptr) {
    // Without a shell the hint goes straight to this pane, unless the pane sent it itself.
    if (!fromPane) OnUpdate(hint);
    return;
  }
  shell->UpdateAllViews(hint);
}

void CPlayersDlg::PostUpdateViews(int hint) {
  CallAfter([this, hint] { UpdateAllViews(hint, false); });
}

void CPlayersDlg::SetModified() {
  // The document's flag is set first, so whatever the link runs already finds it modified.
  doc_->SetModifiedFlag(true);
  if (links_.setModified) links_.setModified();
}

int CPlayersDlg::GetActiveViewId() const {
  return links_.activeViewId ? links_.activeViewId() : kViewDatabase;
}

void CPlayersDlg::RewriteRows(CMember* member) { RefreshMemberRows(member); }

void CPlayersDlg::SelectRow(int row, int component) {
  // A row outside the list only clears the selection.
  SelectRows({row});
  if (row >= 0 && row < list_->GetItemCount()) {
    list_->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    list_->EnsureVisible(row);
  }
  // The panel must show this member's components before one of them can be selected in it.
  UpdateComponentPanel();
  if (component >= 0 && panel_ != nullptr && links_.selectComponent) {
    links_.selectComponent(panel_, component);
  } else {
    list_->SetFocus();
  }
}

}  // namespace qorn
