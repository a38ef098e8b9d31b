/*
 * Shows the document's clubs and players in a panel with two virtual lists, a row of buttons and a
 * label for the kind of database. The lists store no text: they ask the pane for each cell, and
 * the pane answers from clubRows_, playerRows_ and the document, so those vectors and the lists'
 * item counts have to change together. Filling runs from clubs to players: FillClubList sets
 * clubFilter_, and FillPlayerList filters and orders by it. While selectionGuard_ is above zero,
 * club selection events are ignored. OnInitialUpdate must follow construction before anything is
 * laid out. Button and menu commands pass through RunCommand to CDatabaseCommands.
 */
#include "database/ui/database_pane.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/club_dialogs.h"
#include "database/ui/pane_dialogs.h"
#include "database/ui/player_order_file.h"
#include "database/ui/player_row_sort.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "ui/colors.h"
#include "ui/generic_dialogs.h"
#include "ui/icon_pictures.h"
#include "ui/list_helpers.h"
#include "ui/my_icons.h"
#include "ui/search_list.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Read by the constructor and written back by the destructor, so the choice lasts from one run to
// the next.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kShowCompaniesKey = "ShowCompanies";

std::vector<int> SelectedRows(const wxListCtrl* list) {
  std::vector<int> rows;
  long item = -1;
  // The search starts after the given item, so -1 begins at row 0 and the rows come out in
  // ascending order.
  while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
    rows.push_back(static_cast<int>(item));
  }
  return rows;
}

// Clears the selection and focus of the given rows, then selects the rows in select (the first
// of them also focused when focusFirst).
void ReplaceSelection(wxListCtrl* list, const std::vector<int>& clear,
                      const std::vector<int>& select, int focus) {
  const long count = list->GetItemCount();
  // Clearing comes before selecting, so a row named in both lists ends up selected. Row numbers
  // outside the list are skipped, and a focus of -1 gives no row the focus.
  for (int row : clear) {
    if (row >= 0 && row < count) {
      list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
  }
  for (int row : select) {
    if (row >= 0 && row < count) {
      list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
  }
  if (focus >= 0 && focus < count) {
    list->SetItemState(focus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list controls

CPaneListCtrl::CPaneListCtrl(CDataBasePlayersDlg* pane, Kind kind, wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
      pane_(pane),
      kind_(kind) {}

// Called by the control whenever it needs a cell, so it has to stay cheap and must cope with a row
// whose member or club is gone; the pane then answers with an empty text.
wxString CPaneListCtrl::OnGetItemText(long item, long column) const {
  const int row = static_cast<int>(item);
  const int col = static_cast<int>(column);
  // The first column's cells have the row's image before their text.
  return paintTexts_.CellText(
      column,
      ToWx(kind_ == Kind::kPlayers ? pane_->PlayerText(row, col) : pane_->ClubText(row, col)),
      column == 0 ? OnGetItemImage(item) : -1);
}

int CPaneListCtrl::OnGetItemImage(long item) const {
  const int row = static_cast<int>(item);
  return kind_ == Kind::kPlayers ? pane_->PlayerImage(row) : pane_->ClubImage(row);
}

// The control does not take over the returned pointer, so the attribute is a member that lives on
// after the call. It is reused from row to row, which is why both colours are set each time.
wxItemAttr* CPaneListCtrl::OnGetItemAttr(long item) const {
  const int row = static_cast<int>(item);
  if (kind_ == Kind::kPlayers) {
    CRowColours colours = pane_->PlayerColours(row);
    attr_.SetTextColour(ToWxColour(colours.text));
    attr_.SetBackgroundColour(ToWxColour(colours.background));
  } else {
    attr_.SetTextColour(ToWxColour(pane_->ClubColour(row)));
    attr_.SetBackgroundColour(ToWxColour(RgbColour(255, 255, 255)));
  }
  return &attr_;
}

// ---------------------------------------------------------------------------------------------
// Construction

CDataBasePlayersDlg::CDataBasePlayersDlg(wxWindow* parent, CQornDoc* doc)
    : wxPanel(parent, wxID_ANY), doc_(doc) {
  // Without a stored value the club list starts hidden.
  showCompanies_ = GetProfileInt(kSettingsSection, kShowCompaniesKey, 0) != 0;
  playerIcons_ = std::make_unique<CMyIcons>(kPlayerIconsSize);
  playerIcons_->AddIcon(kIconPlayerMale);
  playerIcons_->AddIcon(kIconPlayerFemale);
  playerIcons_->AddIcon(kIconPlayerEnteredMale);
  playerIcons_->AddIcon(kIconPlayerEnteredFemale);
  clubIcons_ = std::make_unique<CMyIcons>(kClubIconsSize);
  clubIcons_->AddIcon(kIconClubWithPlayers);
  clubIcons_->AddIcon(kIconClubEmpty);
  AddPlayerSearchFields(playersTerms_);
  AddClubSearchFields(clubsTerms_);
  dialogs_ = MakePaneDialogs(this, doc_);
  services_ = PlayerInfoServices();
  // Built last because it is given the dialogs and services made just above. It is built from
  // *doc_, so the document passed to the constructor must not be null.
  commands_ = std::make_unique<CDatabaseCommands>(*doc_, *this, *dialogs_, services_);
  BuildControls();
}

CDataBasePlayersDlg::~CDataBasePlayersDlg() {
  // The callback is moved out and the member cleared before the call, so it runs once even if it
  // leads back to the pane. It runs first, while the child windows still exist.
  if (onDestroy_) {
    std::function<void()> fn = std::move(onDestroy_);
    onDestroy_ = nullptr;
    fn();
  }
  // The lists ask the pane for their rows: they go while the pane is whole.
  DestroyChildren();
  WriteProfileInt(kSettingsSection, kShowCompaniesKey, showCompanies_ ? 1 : 0);
}

void CDataBasePlayersDlg::BuildControls() {
  const int buttonWidth = ConvertDialogToPixels(wxSize(50, 14)).x;
  const int gap = ConvertDialogToPixels(wxSize(2, 0)).x;
  auto makeButton = [&](int id, const char* text) {
    auto* button = new wxButton(this, id, ToWx(text));
    // The width is at least 50 dialog units and grows with the label, so a long caption or a large
    // font is not cut off.
    button->SetMinSize(wxSize(std::max(buttonWidth, button->GetBestSize().x), -1));
    return button;
  };
  enter_ = makeButton(kIdEnter, "Iscrivi");
  details_ = makeButton(kIdDetails, "Dettagli");
  search_ = makeButton(kIdSearch, "Ricerca");
  doubles_ = makeButton(kIdDoubles, "Lista doppi");
  doubles_->Hide();

  buttonRow_ = new wxBoxSizer(wxHORIZONTAL);
  buttonRow_->Add(enter_, 0, wxRIGHT, gap);
  buttonRow_->Add(details_, 0, wxRIGHT, gap);
  buttonRow_->Add(search_, 0, wxRIGHT, gap);
  buttonRow_->Add(doubles_, 0, wxRIGHT, gap);
  // The button row is the only part laid out by a sizer; the pane places the rest itself.
  SetSizer(buttonRow_, true);
  SetAutoLayout(false);

  kindIcon_ = new wxStaticBitmap(this, kIdKindIcon, wxBitmap(kIconSize, kIconSize));
  kindIcon_->Hide();
  kindLabel_ = new wxStaticText(this, kIdKindLabel, ToWx("Test"));

  clubs_ = new CPaneListCtrl(this, CPaneListCtrl::Kind::kClubs, this, kIdClubs);
  players_ = new CPaneListCtrl(this, CPaneListCtrl::Kind::kPlayers, this, kIdPlayers);
  // Stays hidden until Relayout shows it according to the split.
  clubs_->Hide();

  Bind(wxEVT_SIZE, &CDataBasePlayersDlg::OnSize, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearchCommand(); }, kIdSearch);
  Bind(
      wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { OnPlayersColumnClick(e.GetColumn()); },
      kIdPlayers);
  Bind(
      wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { OnClubsColumnClick(e.GetColumn()); },
      kIdClubs);
  Bind(wxEVT_LIST_ITEM_SELECTED, &CDataBasePlayersDlg::OnClubSelected, this, kIdClubs);
  // A column the person has sized stays as sized: that list's columns no longer follow the pane.
  Bind(
      wxEVT_LIST_COL_END_DRAG,
      [this](wxListEvent& e) {
        // Clearing the flag makes FitColumns leave this list alone from now on; the other list
        // keeps its own flag.
        fitPlayerColumns_ = false;
        e.Skip();
      },
      kIdPlayers);
  Bind(
      wxEVT_LIST_COL_END_DRAG,
      [this](wxListEvent& e) {
        fitClubColumns_ = false;
        e.Skip();
      },
      kIdClubs);
  // Bound on the player list itself, so a right click on the club list or on the buttons does not
  // bring up this menu.
  players_->Bind(wxEVT_CONTEXT_MENU, &CDataBasePlayersDlg::OnContextMenu, this);
  for (int id : {kIdEnter, kIdDetails, kIdDoubles}) {
    // The id is captured by value, since the loop variable is gone by the time a button is
    // pressed.
    Bind(
        wxEVT_BUTTON, [this, id](wxCommandEvent&) { RunCommand(id); }, id);
  }
  // The menu is popped up on the player list, and its command event travels up from there to the
  // pane.
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { RunCommand(CDatabaseCommands::kCmdQuickPair); },
      kIdQuickTeam);
}

// Second stage of construction: inserts the columns, attaches the images, fills the lists and lays
// the pane out. A second call returns at once, as it would insert the columns again.
void CDataBasePlayersDlg::OnInitialUpdate() {
  if (initialised_) return;
  initialised_ = true;
  readyForLayout_ = true;
  for (int c = 0; c < kPlayerColumnCount; ++c) {
    const CPaneColumn& col = kPlayerColumns[c];
    players_->InsertColumn(c, ToWx(col.title),
                           col.rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                           FromDIP(col.width));
  }
  for (int c = 0; c < kClubColumnCount; ++c) {
    const CPaneColumn& col = kClubColumns[c];
    clubs_->InsertColumn(c, ToWx(col.title),
                         col.rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                         FromDIP(col.width));
  }
  // The sort arrows sit on column headers, so the columns have to exist first.
  ShowSortIndicators();
  playerIcons_->AttachToList(players_);
  clubIcons_->AttachToList(clubs_);
  wxBitmap warning = IconPicture(kIconWarning);
  // If the picture cannot be made, the blank bitmap from BuildControls stays.
  if (warning.IsOk()) kindIcon_->SetBitmap(warning);
  FillClubList();
  Relayout();
}

// The order file is set before OnInitialUpdate because the first fill of the player list happens
// in there, and that is when the kept order is useful. The returned pane belongs to its parent
// window, as wxWidgets children do, so the caller must not delete it.
CDataBasePlayersDlg* CreateDatabasePane(wxWindow* parent, CQornDoc* doc,
                                        std::string playerOrderFile) {
  InstallClubQuickFind();
  auto* pane = new CDataBasePlayersDlg(parent, doc);
  pane->SetPlayerOrderFile(std::move(playerOrderFile));
  pane->OnInitialUpdate();
  return pane;
}

wxButton* CDataBasePlayersDlg::GetButton(int id) const {
  switch (id) {
    case kIdEnter:
      return enter_;
    case kIdDetails:
      return details_;
    case kIdSearch:
      return search_;
    case kIdDoubles:
      return doubles_;
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Updates

void CDataBasePlayersDlg::OnUpdate(int hint) {
  // An update may mean that entries were added or removed, so the cached set is dropped here;
  // PlayerImage builds it again when it is next needed.
  enteredPersons_.reset();
  if (doc_ != nullptr && doc_->IsReadingDatabase()) {
    // The database is still being read: the lists stay empty until the document has it (its
    // refresh comes then), and the label says why.
    if ((hint & 1) != 0) ShowDatabaseReading();
    return;
  }
  // The flag is set by the first FillClubList, which updates the button itself; from then on each
  // update that gets this far does it here.
  if (doublesRefreshWanted_) UpdateDoublesButton();
  // The lowest bit of the hint asks for a full refill. On an initialised pane that branch wins, so
  // a hint carrying the command bits as well refills the lists and does not run the command.
  if (initialised_ && (hint & 1) != 0) {
    FillClubList();
  } else if ((hint & kDatabaseCommandHint) != 0) {
    HandleDatabaseCommand();
  }
}

void CDataBasePlayersDlg::FillClubList() {
  BusyCursor busy;
  if (!doublesRefreshWanted_) {
    UpdateDoublesButton();
    doublesRefreshWanted_ = true;
  }
  CSocieta* registry = doc_ != nullptr ? doc_->GetClubs() : nullptr;
  if (registry == nullptr) {
    clubFilter_ = kClubFilterAll;
    return;
  }
  {
    // Emptying and refilling the list can raise selection events, which would refill the players
    // halfway through. The guard is a count, not a flag, so guards can nest: 0 becomes 1, an inner
    // one makes it 2, and each puts back the value it found.
    const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
    clubs_->DeleteAllItems();
    clubRows_.clear();
    if (showCompanies_) {
      clubRows_ = ClubRows(*registry);
      clubsSort_.data = doc_;
      SortClubRows(clubRows_, clubsSort_, *registry);
      clubs_->SetItemCount(static_cast<long>(clubRows_.size()));
      // A freshly filled club list has no selection, so the filter starts at none; with the club
      // list hidden there is nothing to choose from and the filter is all.
      clubFilter_ = kClubFilterNone;
    } else {
      clubFilter_ = kClubFilterAll;
    }
    clubs_->Refresh();
  }
  FillPlayerList();
}

void CDataBasePlayersDlg::FillPlayerList() {
  BusyCursor busy;
  enteredPersons_.reset();
  players_->DeleteAllItems();
  // The order shown so far: the new rows keep it where it is still the sort's.
  CPlayerRows shown;
  // The swap leaves playerRows_ empty, so the early return below also leaves no rows behind. The
  // old rows are then handed on as the order to start from.
  shown.swap(playerRows_);
  CDataBase* database = doc_ != nullptr ? doc_->GetDatabase() : nullptr;
  if (database == nullptr) {
    players_->Refresh();
    return;
  }
  // The title of this column comes from the document and is asked for again on each fill.
  ListCtrlSetColumnText(players_, kPlayerLocationColumn, doc_->GetRegionFieldLabel());
  playerRows_ = FilterPlayerRows(*database, clubFilter_);
  playersSort_.data = doc_;
  // Every player listed: the order kept from the last run serves where nothing was shown before
  // (the start), and an order made anew is kept for the next.
  if (!playerOrderFile_.empty() && clubFilter_ == kClubFilterAll && playerRows_.size() > 1) {
    OrderPlayerRowsKeptInFile(playerOrderFile_, playerRows_, std::move(shown), playersSort_,
                              doc_->GetClubs(), &playersStamp_);
  } else {
    OrderPlayerRows(playerRows_, std::move(shown), playersSort_, doc_->GetClubs(), &playersStamp_);
  }
  // Set once the rows are final, because the control may ask for the contents of rows below this
  // count.
  players_->SetItemCount(static_cast<long>(playerRows_.size()));
  players_->Refresh();
  LayOutListRows(players_);
}

int CDataBasePlayersDlg::InsertPlayerRow(int row, CMember* member) {
  // A row outside 0 to the count means the end: with 5 rows, both -1 and 9 become 5.
  if (row < 0 || row > GetPlayerRowCount()) row = GetPlayerRowCount();
  // An index of -1 marks a member with no known place in the database. GetRowMember returns null
  // for such a row, so it is drawn empty.
  CPlayerRow entry{member, -1};
  if (CDataBase* database = doc_->GetDatabase()) {
    const std::vector<CMember*>& members = database->Members();
    auto it = std::find(members.begin(), members.end(), member);
    if (it != members.end()) entry.index = static_cast<int>(it - members.begin());
  }
  playerRows_.insert(playerRows_.begin() + row, entry);
  players_->SetItemCount(static_cast<long>(playerRows_.size()));
  players_->Refresh();
  return row;
}

void CDataBasePlayersDlg::FillPlayerRow(int row, CMember* member) {
  if (row < 0 || row >= GetPlayerRowCount()) return;
  enteredPersons_.reset();  // the row is rewritten after its member was entered or changed
  CPlayerRow& entry = playerRows_[static_cast<size_t>(row)];
  // For the same member the stored index is kept and the row is just redrawn; another member needs
  // its place in the database looked up.
  if (entry.member != member) {
    entry.member = member;
    entry.index = -1;
    if (CDataBase* database = doc_->GetDatabase()) {
      const std::vector<CMember*>& members = database->Members();
      auto it = std::find(members.begin(), members.end(), member);
      if (it != members.end()) entry.index = static_cast<int>(it - members.begin());
    }
  }
  players_->RefreshItem(row);
}

bool CDataBasePlayersDlg::RemovePlayerRow(const CMember* member) {
  // The member is found by its address alone and is not read, so it may already have left the
  // database.
  const int row = FindMemberRow(member);
  if (row < 0) return false;
  {
    const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
    // The selection follows the rows that stay.
    std::vector<int> selected = SelectedRows(players_);
    std::vector<int> moved;
    for (int r : selected) {
      // Rows below the removed one move up by one: with 2, 5 and 7 selected and row 5 removed,
      // rows 2 and 6 are selected afterwards.
      if (r != row) moved.push_back(r > row ? r - 1 : r);
    }
    playerRows_.erase(playerRows_.begin() + row);
    // The old selection is cleared while the list still has its old length and the new one is set
    // after the count has dropped, so the row numbers fit the list both times.
    ReplaceSelection(players_, selected, {}, -1);
    players_->SetItemCount(static_cast<long>(playerRows_.size()));
    ReplaceSelection(players_, {}, moved, -1);
  }
  // The remaining rows still hold places from before the removal; without this step GetRowMember
  // would compare them with the wrong member and show them empty.
  ReindexPlayerRows();
  players_->Refresh();
  return true;
}

void CDataBasePlayersDlg::ReindexPlayerRows() {
  CDataBase* database = doc_->GetDatabase();
  if (database == nullptr) {
    playerRows_.clear();
    players_->SetItemCount(0);
    return;
  }
  // A map from member to place lets the rows be matched in one pass instead of one search through
  // the database per row.
  std::unordered_map<const CMember*, int> places;
  const std::vector<CMember*>& members = database->Members();
  places.reserve(members.size());
  for (size_t i = 0; i < members.size(); ++i) places.emplace(members[i], static_cast<int>(i));
  CPlayerRows rows;
  rows.reserve(playerRows_.size());
  for (const CPlayerRow& row : playerRows_) {
    auto it = places.find(row.member);
    // Rows whose member is no longer in the database are left out; the rest keep their order and
    // get their current place.
    if (it != places.end()) rows.push_back(CPlayerRow{row.member, it->second});
  }
  if (rows.size() != playerRows_.size()) {
    // When rows were dropped, the selected row numbers would point at other members, so the
    // selection is cleared. With the same number of rows it can stay.
    const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
    ReplaceSelection(players_, SelectedRows(players_), {}, -1);
    players_->SetItemCount(static_cast<long>(rows.size()));
  }
  playerRows_.swap(rows);
}

void CDataBasePlayersDlg::UpdateDoublesButton() {
  const bool show = ShowsDoublesButton(doc_ != nullptr ? doc_->GetSelectedGara() : nullptr);
  // Remembered because Relayout and ShowDatabaseReading place the label by it later.
  doublesShown_ = show;
  // Comes before the label is placed, since PlaceKindWidgets checks whether the button is visible.
  doubles_->Show(show);
  ShowDatabaseKind(show);
}

void CDataBasePlayersDlg::ShowDatabaseReading() {
  // The lists are emptied under the guard so that no selection event starts a refill from a
  // database still being read.
  const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
  clubs_->DeleteAllItems();
  clubRows_.clear();
  clubs_->SetItemCount(0);
  players_->SetItemCount(0);
  playerRows_.clear();
  clubs_->Refresh();
  players_->Refresh();
  kindIcon_->Show(false);
  kindLabel_->SetLabel(ToWx(kDatabaseReadingText));
  PlaceKindWidgets(doublesShown_);
}

void CDataBasePlayersDlg::ShowDatabaseKind(bool doublesShown) {
  // While the database is being read the label holds the text set by ShowDatabaseReading and must
  // not be overwritten.
  if (doc_ != nullptr && doc_->IsReadingDatabase()) return;
  std::optional<CKindLabel> label = DatabaseKindLabel(doc_ != nullptr ? doc_->GetClubs() : nullptr);
  // Without a label for this registry, whatever is shown now stays.
  if (!label) return;
  kindIcon_->Show(label->showIcon);
  kindLabel_->SetLabel(ToWx(label->text));
  PlaceKindWidgets(doublesShown);
}

void CDataBasePlayersDlg::PlaceKindWidgets(bool doublesShown) {
  const wxSize size = GetClientSize();
  const int rowHeight = buttonRow_->CalcMin().y;
  // The row is laid out first, because the button positions read below are final only after that.
  buttonRow_->SetDimension(wxPoint(0, 0), wxSize(std::max(size.x, 0), rowHeight));
  // The label begins to the right of the last visible button, which is the doubles button when
  // shown and the search button otherwise.
  const wxButton* last = doublesShown && doubles_->IsShown() ? doubles_ : search_;
  const wxRect rect = last->GetRect();
  const CKindLabelPlace place =
      PlaceKindLabel(rect.x + rect.width, kindIcon_->GetSize().x, kindIcon_->IsShown());
  const int buttonHeight = enter_->GetSize().y;
  // Icon and label are centred on the button height: a 16 pixel icon beside 24 pixel buttons gets
  // a top of 4.
  kindIcon_->Move(place.iconLeft, (buttonHeight - kindIcon_->GetSize().y) / 2);
  kindLabel_->Move(place.labelLeft, (buttonHeight - kindLabel_->GetSize().y) / 2);
}

void CDataBasePlayersDlg::OnSize(wxSizeEvent&) {
  // Size events can arrive before OnInitialUpdate has inserted the columns; they are ignored until
  // then, and OnInitialUpdate lays out at its end.
  if (!readyForLayout_) return;
  Relayout();
}

void CDataBasePlayersDlg::Relayout() {
  if (!readyForLayout_) return;
  // Must come first: the lists are placed below the enter button, whose rectangle is set in here.
  PlaceKindWidgets(doublesShown_);
  const wxSize size = GetClientSize();
  const wxRect button = enter_->GetRect();
  const CPaneSplit split =
      SplitPane(size.x, size.y, button.y + button.height, button.height, showCompanies_);
  if (split.clubsShown) {
    clubs_->SetSize(split.clubs.x, split.clubs.y, split.clubs.width, split.clubs.height);
  }
  clubs_->Show(split.clubsShown);
  players_->SetSize(split.players.x, split.players.y, split.players.width, split.players.height);
  // Comes last because it uses the new width of each list and whether the club list is visible.
  FitColumns();
}

void CDataBasePlayersDlg::FitColumns() {
  auto fit = [this](wxListCtrl* list, const CPaneColumn* columns, int count) {
    // Widths are set when the list has the full set of columns and not before.
    if (list->GetColumnCount() != count) return;
    // The rows' width: the list's inside, less a little room so that no horizontal scroll bar
    // comes up.
    const int available = list->GetClientSize().x - FromDIP(4);
    // The last argument is the display scale as a fraction: where FromDIP turns 1000 into 1500 it
    // is 1.5. Scaling 1000 instead of 1 keeps the digits that integer rounding would lose.
    const std::vector<int> widths =
        FitColumnWidths(columns, count, available, FromDIP(1000) / 1000.0);
    for (int c = 0; c < count; ++c) {
      // Columns that already have the right width are left alone, which saves needless redrawing
      // while the pane is being resized.
      if (list->GetColumnWidth(c) != widths[static_cast<size_t>(c)])
        list->SetColumnWidth(c, widths[static_cast<size_t>(c)]);
    }
  };
  if (fitPlayerColumns_) fit(players_, kPlayerColumns, kPlayerColumnCount);
  if (fitClubColumns_ && clubs_->IsShown()) fit(clubs_, kClubColumns, kClubColumnCount);
}

void CDataBasePlayersDlg::ShowSortIndicators() {
  players_->ShowSortIndicator(playersSort_.GetColumn(), SortIndicatorAscending(playersSort_, true));
  clubs_->ShowSortIndicator(clubsSort_.GetColumn(), SortIndicatorAscending(clubsSort_, false));
}

// ---------------------------------------------------------------------------------------------
// Rows

CMember* CDataBasePlayersDlg::GetRowMember(int row) const {
  // Callers must be ready for null, which stands for a row number out of range, a database that is
  // gone or a stored place that no longer fits. An index of 7 with 7 members is already outside,
  // since places run from 0 to 6.
  if (row < 0 || row >= GetPlayerRowCount() || doc_ == nullptr) return nullptr;
  const CPlayerRow& entry = playerRows_[static_cast<size_t>(row)];
  const CDataBase* database = doc_->GetDatabase();
  if (database == nullptr || entry.index < 0 || entry.index >= database->MemberCount()) {
    return nullptr;
  }
  // Only a member that is still the database's at that place is read.
  return database->Members()[static_cast<size_t>(entry.index)] == entry.member ? entry.member
                                                                               : nullptr;
}

int CDataBasePlayersDlg::FindMemberRow(const CMember* member) const {
  if (member == nullptr) return -1;
  for (size_t i = 0; i < playerRows_.size(); ++i) {
    // Compares addresses without reading the members, so rows with an outdated pointer do no harm
    // here.
    if (playerRows_[i].member == member) return static_cast<int>(i);
  }
  return -1;
}

int32_t CDataBasePlayersDlg::GetRowClubId(int row) const {
  // Covers the -1 that the list control returns for "no row" as well as rows beyond the end.
  if (row < 0 || row >= GetClubRowCount()) return -1;
  return clubRows_[static_cast<size_t>(row)];
}

int CDataBasePlayersDlg::FindClubRow(int32_t clubId) const {
  auto it = std::find(clubRows_.begin(), clubRows_.end(), clubId);
  return it == clubRows_.end() ? -1 : static_cast<int>(it - clubRows_.begin());
}

std::vector<CMember*> CDataBasePlayersDlg::GetSelectedMembers() const {
  std::vector<CMember*> members;
  for (int row : SelectedRows(players_)) {
    // Rows whose member is gone are left out, so the result can be shorter than the selection.
    if (CMember* member = GetRowMember(row)) members.push_back(member);
  }
  return members;
}

std::vector<int32_t> CDataBasePlayersDlg::GetSelectedClubIds() const {
  std::vector<int32_t> ids;
  for (int row : SelectedRows(clubs_)) {
    if (row < GetClubRowCount()) ids.push_back(clubRows_[static_cast<size_t>(row)]);
  }
  return ids;
}

std::string CDataBasePlayersDlg::PlayerText(int row, int column) const {
  const CMember* member = GetRowMember(row);
  return member != nullptr ? PlayerCellText(*member, column, doc_->GetClubs()) : std::string();
}

std::string CDataBasePlayersDlg::ClubText(int row, int column) const {
  const CSocieta* registry = doc_ != nullptr ? doc_->GetClubs() : nullptr;
  CSocieta::CSocRecord club;
  // An id the registry has no record for gives an empty cell; ClubImage and ClubColour fall back
  // to no image and black in the same way.
  if (registry == nullptr || !registry->GetClub(GetRowClubId(row), &club)) return std::string();
  return ClubCellText(GetRowClubId(row), club, column);
}

int CDataBasePlayersDlg::PlayerImage(int row) const {
  const CMember* member = GetRowMember(row);
  if (member == nullptr) return -1;
  // Built on the first image asked for after a reset and then shared by all rows, so the entries
  // are not searched again for each row drawn. Code that changes entries must cause a reset, as
  // OnUpdate, FillPlayerList and FillPlayerRow do.
  if (!enteredPersons_) enteredPersons_ = EnteredPersons(doc_->Meeting().Gare());
  const bool entered = IsEnteredPerson(*enteredPersons_, member);
  return playerIcons_->ImageIndex(PlayerIconId(*member, entered));
}

int CDataBasePlayersDlg::ClubImage(int row) const {
  const CSocieta* registry = doc_ != nullptr ? doc_->GetClubs() : nullptr;
  CSocieta::CSocRecord club;
  if (registry == nullptr || !registry->GetClub(GetRowClubId(row), &club)) return -1;
  return clubIcons_->ImageIndex(ClubIconId(club));
}

CRowColours CDataBasePlayersDlg::PlayerColours(int row) const {
  const CMember* member = GetRowMember(row);
  return member != nullptr ? PlayerRowColours(*member) : CRowColours();
}

uint32_t CDataBasePlayersDlg::ClubColour(int row) const {
  const CSocieta* registry = doc_ != nullptr ? doc_->GetClubs() : nullptr;
  CSocieta::CSocRecord club;
  if (registry == nullptr || !registry->GetClub(GetRowClubId(row), &club)) {
    return RgbColour(0, 0, 0);
  }
  return ClubTextColour(club);
}

// ---------------------------------------------------------------------------------------------
// Selection, sorting

void CDataBasePlayersDlg::OnClubSelected(wxListEvent& event) {
  event.Skip();
  // Code that selects clubs under the guard applies the filter itself once it is done.
  if (selectionGuard_ > 0) return;
  ApplyClubSelection();
}

void CDataBasePlayersDlg::ApplyClubSelection() {
  const int filter = ClubFilterFromSelection(GetSelectedClubIds());
  // Selecting several clubs raises one event per row. When the filter comes out the same,
  // refilling would only cost time and lose the player selection.
  if (filter == clubFilter_) return;
  clubFilter_ = filter;
  FillPlayerList();
}

bool CDataBasePlayersDlg::SelectClubRow(int row) {
  if (row < 0 || row >= GetClubRowCount()) return false;
  {
    // The helper may raise several events while it moves the selection. They are held back, and
    // the filter is applied once below, so the player list is already refilled when this returns.
    const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
    ListCtrlSelectItem(clubs_, row);
  }
  ApplyClubSelection();
  return true;
}

void CDataBasePlayersDlg::OnPlayersColumnClick(int column) {
  // A result other than 1 leaves the arrows and the order as they are.
  if (playersSort_.OnColumnClick(column) != 1) return;
  ShowSortIndicators();
  ResortPlayers();
}

void CDataBasePlayersDlg::OnClubsColumnClick(int column) {
  if (clubsSort_.OnColumnClick(column) != 1) return;
  ShowSortIndicators();
  ResortClubs();
}

void CDataBasePlayersDlg::ResortPlayers() {
  // Rows whose member is gone are dropped before the members are compared.
  for (int row = 0; row < GetPlayerRowCount(); ++row) {
    // One outdated row is enough: ReindexPlayerRows drops all of them together, and the loop must
    // stop because the rows have changed under it.
    if (GetRowMember(row) == nullptr) {
      ReindexPlayerRows();
      break;
    }
  }
  const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
  const std::vector<int> selected = SelectedRows(players_);
  const long focusedRow = players_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  const CMember* focused = GetRowMember(static_cast<int>(focusedRow));
  // The selection is remembered by member, as row numbers mean something else after the sort.
  std::unordered_set<const CMember*> chosen;
  for (int row : selected) {
    if (row < GetPlayerRowCount()) chosen.insert(playerRows_[static_cast<size_t>(row)].member);
  }

  playersSort_.data = doc_;
  SortPlayerRows(playerRows_, playersSort_, doc_->GetClubs());

  // The selection stays with its members.
  std::vector<int> reselect;
  int focus = -1;
  for (size_t i = 0; i < playerRows_.size(); ++i) {
    // Example: with A, B, C shown and C selected, a reversed order puts C in row 0, so row 2 is
    // cleared and row 0 selected.
    if (chosen.count(playerRows_[i].member) != 0) reselect.push_back(static_cast<int>(i));
    if (focused != nullptr && playerRows_[i].member == focused) focus = static_cast<int>(i);
  }
  std::vector<int> clear = selected;
  // The focused row need not be selected, so it is added to the rows to clear; otherwise the old
  // focus could stay behind.
  if (focusedRow >= 0) clear.push_back(static_cast<int>(focusedRow));
  ReplaceSelection(players_, clear, reselect, focus);
  players_->Refresh();
}

void CDataBasePlayersDlg::ResortClubs() {
  const CSocieta* registry = doc_->GetClubs();
  // Sorting needs the registry, so without one the rows keep their order.
  if (registry == nullptr) return;
  const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
  const std::vector<int> selected = SelectedRows(clubs_);
  const long focusedRow = clubs_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  const int32_t focused = GetRowClubId(static_cast<int>(focusedRow));
  std::unordered_set<int32_t> chosen;
  for (int row : selected) chosen.insert(GetRowClubId(row));

  clubsSort_.data = doc_;
  SortClubRows(clubRows_, clubsSort_, *registry);

  std::vector<int> reselect;
  int focus = -1;
  for (size_t i = 0; i < clubRows_.size(); ++i) {
    if (chosen.count(clubRows_[i]) != 0) reselect.push_back(static_cast<int>(i));
    // The row number is tested as well because the id is -1 when no row had the focus, and that
    // must not match a club.
    if (focusedRow >= 0 && clubRows_[i] == focused) focus = static_cast<int>(i);
  }
  std::vector<int> clear = selected;
  if (focusedRow >= 0) clear.push_back(static_cast<int>(focusedRow));
  ReplaceSelection(clubs_, clear, reselect, focus);
  clubs_->Refresh();
}

// ---------------------------------------------------------------------------------------------
// Context menu

std::unique_ptr<wxMenu> CDataBasePlayersDlg::MakePlayersContextMenu() const {
  // The menu has one entry, for doubles, so without a selected doubles competition there is no
  // menu at all.
  if (doc_ == nullptr || !IsDoublesCompetitionSelected(doc_->GetSelectedGara())) return nullptr;
  auto menu = std::make_unique<wxMenu>();
  menu->Append(kIdQuickTeam, ToWx(kPaneQuickTeamText));
  return menu;
}

void CDataBasePlayersDlg::OnContextMenu(wxContextMenuEvent& event) {
  // PopupMenu returns after the menu has closed, so the menu can be owned by this function and
  // freed at its end.
  std::unique_ptr<wxMenu> menu = MakePlayersContextMenu();
  if (!menu) return;
  wxPoint point = event.GetPosition();
  // A menu opened from the keyboard comes without a position. That value is passed on unconverted,
  // and wxWidgets then chooses the place; a real position arrives in screen coordinates.
  if (point != wxDefaultPosition) point = players_->ScreenToClient(point);
  players_->PopupMenu(menu.get(), point);
}

// ---------------------------------------------------------------------------------------------
// Search

void CDataBasePlayersDlg::OnSearchCommand() {
  // Read once before the dialog opens, so that the terms shown and the list searched belong
  // together.
  const bool onClubs = showCompanies_;
  // A reference to the member, not a copy: what the search changes in the terms is still there the
  // next time, separately for clubs and players.
  CFindTerms& terms = onClubs ? clubsTerms_ : playersTerms_;
  CFindDlg dialog(this);
  dialog.SetTerms(&terms);
  if (dialog.ShowModal() != wxID_OK) return;
  RunListSearch(terms, onClubs);
}

int CDataBasePlayersDlg::RunListSearch(CFindTerms& terms, bool clubs) {
  wxListCtrl* list = clubs ? static_cast<wxListCtrl*>(clubs_) : players_;
  CListCtrlRows rows(list);
  CSearchRecord record;
  record.terms = terms;
  record.list = &rows;
  // Tests one condition against one row. A row whose member is gone, or a club without a registry,
  // leaves text unset, and MatchSearchTerm decides what that means.
  record.match = [this, clubs](const CSearchRecord& r, int condition) -> int {
    const CFindCondition& term = r.terms.conditions[static_cast<size_t>(condition)];
    std::optional<std::string> text;
    if (clubs) {
      if (const CSocieta* registry = doc_->GetClubs()) {
        text = ClubSearchText(*registry, GetRowClubId(r.row), term.field);
      }
    } else if (const CMember* member = GetRowMember(r.row)) {
      text = PlayerSearchText(*member, term.field);
    }
    return MatchSearchTerm(text, term.text, r.terms.caseSensitive != 0);
  };
  int found = 0;
  {
    BusyCursor busy;
    CSearchListCtrl search;
    found = search.Search(&record);
  }
  // The terms stay as they were when nothing is found, fromStart included.
  if (found != 1) {
    ShowMessage(kPaneNotFoundText);
    return 0;
  }
  if (clubs) {
    // A club found must also bring up its players, which SelectClubRow does; a player found is
    // just selected in the list.
    SelectClubRow(record.row);
  } else {
    const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
    ListCtrlSelectItem(players_, record.row);
  }
  list->SetFocus();
  // Changed in the caller's terms, since the record holds a copy that ends with this call.
  terms.fromStart = 0;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Commands handed to the pane

void CDataBasePlayersDlg::HandleDatabaseCommand() {
  if (doc_ == nullptr) return;
  // Everything the command says is read now: a posted command replaces (and deletes) it.
  const CDatabaseCommandAction action = DecideDatabaseCommand(doc_->GetCommand());
  if (action.announceTest) ShowMessage(kPaneTestCommandText, MessageKind::Information);
  switch (action.kind) {
    case CDatabaseCommandAction::kSelect:
      SelectMemberRow(action.member);
      return;
    case CDatabaseCommandAction::kLocate:
      if (showCompanies_) {
        // The member may be missing from the player list because another club is chosen, so its
        // club is selected first and the players are refilled. If the club has no row, the member
        // is looked for in the list as it stands.
        const int row = FindClubRow(action.member->GetClubId());
        if (row >= 0) {
          SelectClubRow(row);
          // The selection is sent as a new command, so other views hear of it too.
          PostSelectMember(action.member);
          return;
        }
      }
      SelectMemberRow(action.member);
      return;
    default:
      return;
  }
}

void CDataBasePlayersDlg::PostSelectMember(CMember* member) {
  CCommand* command = doc_->NewCommand();
  // Without a new command nothing is selected and no message is given.
  if (command == nullptr) return;
  command->kind = 2;
  command->targetFlags = kDatabaseCommandTarget;
  command->AddMember(member);
  // The command has to be complete before this point, because OnUpdate reads it back from the
  // document. Without a shell the pane delivers the hint to itself.
  if (CDocumentShell* shell = doc_->GetShell()) {
    shell->UpdateAllViews(kDatabaseCommandHint);
  } else {
    OnUpdate(kDatabaseCommandHint);
  }
}

bool CDataBasePlayersDlg::SelectMemberRow(CMember* member) {
  if (member == nullptr) return false;
  const int row = FindMemberRow(member);
  // Happens for a member hidden by the club filter as well as for one not in the database. Its
  // name is read for the message, so the pointer must still be valid.
  if (row < 0) {
    ShowMessage(StringFormat(kPaneMemberNotFoundFormat, member->GetFullDisplayName().c_str()));
    return false;
  }
  {
    const ScopedValue<int> guard(selectionGuard_, selectionGuard_ + 1);
    ListCtrlSelectItem(players_, row);
  }
  players_->SetFocus();
  return true;
}

}  // namespace qorn

namespace qorn {

// ---------------------------------------------------------------------------------------------
// Commands

bool CDataBasePlayersDlg::IsCommandEnabled(int id) const {
  return doc_ != nullptr && commands_->IsEnabled(id);
}

bool CDataBasePlayersDlg::IsCommandChecked(int id) const { return commands_->IsChecked(id); }

bool CDataBasePlayersDlg::RunCommand(int id) {
  // Ids that the pane does not handle return false without reaching the command object, so the
  // caller can tell they were not taken.
  if (doc_ == nullptr || !HandlesCommand(id)) return false;
  return commands_->Run(id);
}

void CDataBasePlayersDlg::SetCommandDialogs(std::unique_ptr<CDatabaseCommandDialogs> dialogs) {
  // The command object was built from the old dialogs, which end here, so it is rebuilt in the
  // next statement and must not be used in between. The new dialogs must not be null.
  dialogs_ = std::move(dialogs);
  commands_ = std::make_unique<CDatabaseCommands>(*doc_, *this, *dialogs_, services_);
}

void CDataBasePlayersDlg::SetPlayerInfoServices(CPlayerInfoServices services) {
  services_ = std::move(services);
  // Rebuilt so that later commands work with the new services; the dialogs stay the same.
  commands_ = std::make_unique<CDatabaseCommands>(*doc_, *this, *dialogs_, services_);
}

std::vector<int32_t> CDataBasePlayersDlg::SelectedClubIds() const {
  // With the club list hidden, commands see no club as selected.
  return showCompanies_ ? GetSelectedClubIds() : std::vector<int32_t>();
}

void CDataBasePlayersDlg::SetShowCompanies(bool on) {
  showCompanies_ = on;
  // The order matters: filling sets the filter for the new state and Relayout then shows or hides
  // the club list. The setting reaches the profile when the pane is destroyed.
  FillClubList();
  Relayout();
}

void CDataBasePlayersDlg::RefreshMemberRow(CMember* member) {
  const int row = FindMemberRow(member);
  // A member that the current filter leaves out has no row, and nothing needs redrawing.
  if (row >= 0) FillPlayerRow(row, member);
}

void CDataBasePlayersDlg::UpdateAllViews(int hint) {
  // Without a shell to pass the hint on, this pane is the one view to update.
  if (CDocumentShell* shell = doc_ != nullptr ? doc_->GetShell() : nullptr) {
    shell->UpdateAllViews(hint);
  } else {
    OnUpdate(hint);
  }
}

}  // namespace qorn
