// The database pane as a window over a document with a few thousand players: filled, sorted,
// filtered, searched, handed commands, and destroyed.
#include "database/ui/database_pane.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/pane_test_util.h"
#include "database/ui/player_row_sort.h"
#include "document/qorn_doc_test_util.h"
#include "model/gare.h"
#include "model/member_ref.h"
#include "platform/profile.h"
#include "support/ui/window_test_util.h"
#include "ui/generic_dialogs.h"
#include "ui/icon_pictures.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunPending;

// The shell of the tests that also passes every view update on to the pane, as the main
// frame's view list does.
class RoutingShell : public test::FakeShell {
 public:
  CDataBasePlayersDlg* pane = nullptr;
  void UpdateAllViews(int hint) override {
    FakeShell::UpdateAllViews(hint);
    if (pane != nullptr) pane->OnUpdate(hint);
  }
};

constexpr int kPlayers = 3000;
constexpr int kClubs = 40;

class DatabasePaneTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&routing_);
    doc_->CreateEmptyDatabase();
    clubIds_ = test::FillSampleDatabase(*doc_->GetClubs(), *doc_->GetDatabase(), kClubs, kPlayers);
    frame_ = new wxFrame(nullptr, wxID_ANY, "pane");
    frame_->SetClientSize(900, 700);
  }
  void TearDown() override {
    routing_.pane = nullptr;
    if (frame_ != nullptr) frame_->Destroy();
    frame_ = nullptr;
    pane_ = nullptr;
    RunPending();
    doc_.reset();
    test::QornDocTest::TearDown();
  }

  // Creates the pane (ShowCompanies as given, keeping its order in orderFile) filling the frame.
  void MakePane(bool showCompanies, const std::string& orderFile = {}) {
    WriteProfileInt("Settings", "ShowCompanies", showCompanies ? 1 : 0);
    pane_ = CreateDatabasePane(frame_, doc_.get(), orderFile);
    routing_.pane = pane_;
    pane_->SetSize(frame_->GetClientSize());
    frame_->Show();
    RunPending();
  }

  CDataBase& Db() { return *doc_->GetDatabase(); }
  wxListCtrl* Players() { return pane_->GetPlayersList(); }
  wxListCtrl* Clubs() { return pane_->GetClubsList(); }
  std::string Cell(wxListCtrl* list, int row, int column) {
    return FromWx(list->GetItemText(row, column));
  }
  int SelectedRow(wxListCtrl* list) {
    return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  }
  int SelectedCount(wxListCtrl* list) { return list->GetSelectedItemCount(); }
  int CountOfClub(int32_t club) {
    return static_cast<int>(
        std::count_if(Db().Members().begin(), Db().Members().end(),
                      [&](const CMember* m) { return m->GetClubId() == club; }));
  }
  // A club of the registry that has players.
  int32_t ClubWithPlayers() {
    for (int32_t id : clubIds_) {
      if (CountOfClub(id) > 1) return id;
    }
    return -1;
  }
  // Sends the list's selection notification as the control does when the person clicks.
  void NotifyClubSelected(int row) {
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, CDataBasePlayersDlg::kIdClubs);
    event.SetEventObject(Clubs());
    event.m_itemIndex = row;
    Clubs()->GetEventHandler()->ProcessEvent(event);
  }

  // The list shows the rows of a stable sort of the database's players (those the filter passes)
  // by the pane's sort, each row reading its member.
  void ExpectListedInSortOrder() {
    const CSortColumn& sort = pane_->PlayersSort();
    const int column = sort.GetColumn();
    const int direction = column == kPlayerRankingColumn || sort.GetOrder() ? 1 : -1;
    CPlayerRows expected = FilterPlayerRows(Db(), pane_->GetClubFilter());
    std::stable_sort(
        expected.begin(), expected.end(), [&](const CPlayerRow& a, const CPlayerRow& b) {
          return direction * ComparePlayerKeys(*a.member, *b.member, column, doc_->GetClubs(),
                                               sort.GetCounterModulo(4)) <
                 0;
        });
    ASSERT_EQ(pane_->GetPlayerRowCount(), static_cast<int>(expected.size()));
    ASSERT_EQ(Players()->GetItemCount(), static_cast<long>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(pane_->GetRowMember(static_cast<int>(i)), expected[i].member) << i;
  }

  RoutingShell routing_;
  std::unique_ptr<CQornDoc> doc_;
  std::vector<int32_t> clubIds_;
  wxFrame* frame_ = nullptr;
  CDataBasePlayersDlg* pane_ = nullptr;
};

TEST_F(DatabasePaneTest, ListsEveryPlayerWithItsTextsIconsAndColours) {
  MakePane(false);
  EXPECT_TRUE(pane_->IsInitialised());
  EXPECT_EQ(pane_->GetClubFilter(), kClubFilterAll);
  ASSERT_EQ(Players()->GetItemCount(), kPlayers);
  ASSERT_EQ(pane_->GetPlayerRowCount(), kPlayers);
  EXPECT_FALSE(Clubs()->IsShown());
  EXPECT_EQ(Players()->GetColumnCount(), kPlayerColumnCount);
  EXPECT_EQ(Clubs()->GetColumnCount(), kClubColumnCount);
  EXPECT_TRUE(Players()->HasFlag(wxLC_VIRTUAL));
  EXPECT_TRUE(Clubs()->HasFlag(wxLC_VIRTUAL));

  // Column titles; the location column's title is the document's region-field label.
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(Players()->GetColumn(kPlayerLocationColumn, column));
  EXPECT_EQ(FromWx(column.GetText()), "Regione/Provincia");
  ASSERT_TRUE(Players()->GetColumn(kPlayerClubColumn, column));
  EXPECT_EQ(FromWx(column.GetText()), "Società");

  // The cells are the rules' texts of each row's member; the initial order is by name.
  for (int row : {0, 1, 1500, kPlayers - 1}) {
    CMember* m = pane_->GetRowMember(row);
    ASSERT_NE(m, nullptr);
    for (int c = 0; c < kPlayerColumnCount; ++c) {
      EXPECT_EQ(Cell(Players(), row, c), PlayerCellText(*m, c, doc_->GetClubs()))
          << row << "/" << c;
    }
    EXPECT_EQ(pane_->PlayerImage(row), 0 + (m->GetSexCode() == 1 ? 0 : 1));  // 146, 148 first
  }
  for (int row = 1; row < kPlayers; ++row) {
    ASSERT_LE(
        ComparePlayerKeys(*pane_->GetRowMember(row - 1), *pane_->GetRowMember(row), 0, nullptr), 0);
  }

  // Entering a member somewhere changes its icon (and only his); marking it, its colour.
  CMember* m = pane_->GetRowMember(10);
  CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "S1");
  ASSERT_EQ(gara->AddEntry(m, 0.0), 1);
  m->SetMarkFlag(1);
  m->SetForeignFlag(1);
  pane_->FillPlayerRow(10, m);
  EXPECT_EQ(pane_->PlayerImage(10), m->GetSexCode() == 1 ? 2 : 3);
  EXPECT_EQ(pane_->PlayerImage(11), pane_->GetRowMember(11)->GetSexCode() == 1 ? 0 : 1);
  EXPECT_EQ(pane_->PlayerColours(10),
            (CRowColours{RgbColour(255, 0, 0), RgbColour(255, 255, 216)}));
  // Out of the entries again, the next refresh shows him as not entered.
  ASSERT_EQ(gara->Entries().RemoveMembers({m}), 1);
  pane_->FillPlayerRow(10, m);
  EXPECT_EQ(pane_->PlayerImage(10), m->GetSexCode() == 1 ? 0 : 1);

  // Buttons: all enabled; no doubles competition.
  EXPECT_TRUE(pane_->GetButton(CDataBasePlayersDlg::kIdSearch)->IsEnabled());
  EXPECT_TRUE(pane_->GetButton(CDataBasePlayersDlg::kIdEnter)->IsEnabled());
  EXPECT_TRUE(pane_->GetButton(CDataBasePlayersDlg::kIdDetails)->IsEnabled());
  EXPECT_FALSE(pane_->GetButton(CDataBasePlayersDlg::kIdDoubles)->IsShown());
  EXPECT_EQ(FromWx(pane_->GetKindLabel()->GetLabel()), "Database campionato italiano");
  EXPECT_FALSE(pane_->GetKindIcon()->IsShown());
  EXPECT_EQ(pane_->MakePlayersContextMenu(), nullptr);

  // Without the clubs the players list takes the pane below the buttons.
  const wxRect button = pane_->GetButton(CDataBasePlayersDlg::kIdEnter)->GetRect();
  const wxSize size = pane_->GetClientSize();
  EXPECT_EQ(Players()->GetRect(),
            wxRect(0, button.GetBottom() + 1, size.x, size.y - button.height));
}

TEST_F(DatabasePaneTest, ColumnClicksSortAndKeepTheSelection) {
  MakePane(false);
  CMember* chosen = pane_->GetRowMember(123);
  Players()->SetItemState(123, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);

  // The header shows the sort column and its direction: names ascending at first.
  EXPECT_EQ(Players()->GetSortIndicator(), kPlayerNameColumn);
  EXPECT_TRUE(Players()->IsAscendingSortIndicator());
  pane_->OnPlayersColumnClick(kPlayerPointsColumn);  // "Punti": first click descending
  for (int row = 1; row < kPlayers; ++row) {
    ASSERT_GE(pane_->GetRowMember(row - 1)->GetPoints(), pane_->GetRowMember(row)->GetPoints());
  }
  EXPECT_EQ(Players()->GetSortIndicator(), kPlayerPointsColumn);
  EXPECT_FALSE(Players()->IsAscendingSortIndicator());
  EXPECT_EQ(pane_->GetSelectedMembers(), std::vector<CMember*>{chosen});
  EXPECT_EQ(SelectedCount(Players()), 1);

  pane_->OnPlayersColumnClick(kPlayerPointsColumn);  // second click ascending
  for (int row = 1; row < kPlayers; ++row) {
    ASSERT_LE(pane_->GetRowMember(row - 1)->GetPoints(), pane_->GetRowMember(row)->GetPoints());
  }
  EXPECT_TRUE(Players()->IsAscendingSortIndicator());
  EXPECT_EQ(pane_->GetSelectedMembers(), std::vector<CMember*>{chosen});
  pane_->OnPlayersColumnClick(40);  // no such column: nothing changes
  EXPECT_EQ(pane_->PlayersSort().GetColumn(), kPlayerPointsColumn);

  // A refill keeps the sort.
  pane_->OnUpdate(kRefreshViewsHint);
  EXPECT_LE(pane_->GetRowMember(0)->GetPoints(), pane_->GetRowMember(1)->GetPoints());
}

// Over a start and the opening of a meeting that keeps the database's players, the players are
// sorted once: the open's refill finds the order the list shows still the sort's and keeps it, by
// the stamp of that order alone (no check along it).
TEST_F(DatabasePaneTest, SortsOnceOverTheStartAndTheOpenOfAMeetingWithTheSamePlayers) {
  const std::string path = Path("torneo.man");
  ASSERT_EQ(doc_->SaveCopyToFile(path), 1);
  const long sorts = PlayerRowSortCount();
  MakePane(false);
  EXPECT_EQ(PlayerRowSortCount() - sorts, 1);
  const CMember* shown = pane_->GetRowMember(0);
  const long checks = PlayerRowOrderCheckCount();
  ASSERT_TRUE(doc_->OnOpenDocument(path));
  RunPending();
  EXPECT_EQ(PlayerRowSortCount() - sorts, 1);
  EXPECT_EQ(PlayerRowOrderCheckCount(), checks);
  // The rows read the players of the meeting opened, in the sort's order.
  EXPECT_NE(pane_->GetRowMember(0), shown);
  ExpectListedInSortOrder();
}

// The start keeps the players list's order in its file; the next start (the pane made again over
// the same players) lists them in that order with no sort and no check along it, and the open of a
// meeting with the same players after it none either.
TEST_F(DatabasePaneTest, TheNextStartListsThePlayersInTheOrderKeptWithoutASort) {
  const std::string file = Path("ldatabase.order");
  const std::string meeting = Path("torneo.man");
  ASSERT_EQ(doc_->SaveCopyToFile(meeting), 1);
  const long sorts = PlayerRowSortCount();
  MakePane(false, file);
  EXPECT_EQ(PlayerRowSortCount() - sorts, 1);
  std::vector<const CMember*> first;
  for (int row = 0; row < pane_->GetPlayerRowCount(); ++row)
    first.push_back(pane_->GetRowMember(row));
  routing_.pane = nullptr;
  pane_->Destroy();
  RunPending();

  const long checks = PlayerRowOrderCheckCount();
  MakePane(false, file);
  EXPECT_EQ(PlayerRowSortCount() - sorts, 1);
  EXPECT_EQ(PlayerRowOrderCheckCount(), checks);
  ASSERT_EQ(pane_->GetPlayerRowCount(), static_cast<int>(first.size()));
  for (int row = 0; row < pane_->GetPlayerRowCount(); ++row)
    ASSERT_EQ(pane_->GetRowMember(row), first[static_cast<size_t>(row)]) << row;
  ExpectListedInSortOrder();

  ASSERT_TRUE(doc_->OnOpenDocument(meeting));
  RunPending();
  EXPECT_EQ(PlayerRowSortCount() - sorts, 1);
  EXPECT_EQ(PlayerRowOrderCheckCount(), checks);
  ExpectListedInSortOrder();
}

// A refill after a change the order depends on sorts again and gives the sort's order; a refill
// after none sorts nothing and checks nothing.
TEST_F(DatabasePaneTest, RefillSortsAgainWhenWhatTheOrderDependsOnChanged) {
  MakePane(false);
  const struct {
    const char* what;
    std::function<void()> change;
    long sorts;
  } cases[] = {
      {"nothing", [] {}, 0},
      {"a player renamed", [&] { pane_->GetRowMember(0)->SetName("Zanardi", "Ugo"); }, 1},
      {"a player added",
       [&] {
         Db().AddMember(CMemberRef::Adopt(test::MakeDbPlayer("Abate", "Ada", clubIds_[3], 10)));
       },
       1},
      {"the sort column changed", [&] { pane_->PlayersSort().OnColumnClick(kPlayerPointsColumn); },
       1},
      {"nothing, by points", [] {}, 0},
      {"the location column chosen (descending)",
       [&] { pane_->PlayersSort().OnColumnClick(kPlayerLocationColumn); }, 1},
      {"the first row's club moved to another province",
       [&] {
         const int32_t club = pane_->GetRowMember(0)->GetClubId();
         CSocieta::CSocRecord record;
         ASSERT_TRUE(doc_->GetClubs()->GetClub(club, &record));
         ASSERT_EQ(doc_->GetClubs()->UpdateClub(record.name, record.regionId, record.nationCode,
                                                club, StringToPackedCode("AA")),
                   1);
       },
       1},
      {"nothing, by location", [] {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const long sorts = PlayerRowSortCount();
    const long checks = PlayerRowOrderCheckCount();
    pane_->FillPlayerList();
    EXPECT_EQ(PlayerRowSortCount() - sorts, c.sorts);
    // After no change the stamp of the order shown keeps it, with no check along it.
    if (c.sorts == 0) {
      EXPECT_EQ(PlayerRowOrderCheckCount(), checks);
    }
    ExpectListedInSortOrder();
  }
}

TEST_F(DatabasePaneTest, ColumnsShareTheListsWidth) {
  MakePane(true);
  auto total = [](wxListCtrl* list) {
    int sum = 0;
    for (int c = 0; c < list->GetColumnCount(); ++c) sum += list->GetColumnWidth(c);
    return sum;
  };
  frame_->SetClientSize(1200, 700);
  pane_->SetSize(frame_->GetClientSize());
  RunPending();
  for (wxListCtrl* list : {Players(), Clubs()}) {
    const int room = list->GetClientSize().x;
    EXPECT_LE(total(list), room);
    EXPECT_GE(total(list), room - pane_->FromDIP(4) - 1);
  }
  // The first column stays the widest of the players, as it is drawn.
  EXPECT_GT(Players()->GetColumnWidth(kPlayerNameColumn),
            Players()->GetColumnWidth(kPlayerPointsColumn) * 3);

  // A column sized by hand stays as sized.
  Players()->SetColumnWidth(kPlayerClubColumn, 40);
  wxListEvent drag(wxEVT_LIST_COL_END_DRAG, CDataBasePlayersDlg::kIdPlayers);
  drag.SetEventObject(Players());
  Players()->GetEventHandler()->ProcessEvent(drag);
  frame_->SetClientSize(1000, 700);
  pane_->SetSize(frame_->GetClientSize());
  RunPending();
  EXPECT_EQ(Players()->GetColumnWidth(kPlayerClubColumn), 40);
}

TEST_F(DatabasePaneTest, ClubsListFiltersThePlayers) {
  MakePane(true);
  ASSERT_TRUE(Clubs()->IsShown());
  ASSERT_EQ(Clubs()->GetItemCount(), kClubs);
  // No club selected: only members of club id 0, which there are none.
  EXPECT_EQ(pane_->GetClubFilter(), kClubFilterNone);
  EXPECT_EQ(Players()->GetItemCount(), 0);

  // Rows in name order, with the clubs' texts and colours (clubs inserted by the user).
  CSocieta& registry = *doc_->GetClubs();
  for (int row = 0; row < kClubs; ++row) {
    const int32_t id = pane_->GetRowClubId(row);
    CSocieta::CSocRecord club;
    ASSERT_TRUE(registry.GetClub(id, &club));
    EXPECT_EQ(Cell(Clubs(), row, kClubNameColumn), club.name);
    EXPECT_EQ(Cell(Clubs(), row, kClubCodeColumn), StringFormat("%06d", id));
    EXPECT_EQ(pane_->ClubColour(row), ClubTextColour(club));
    if (row > 0) {
      EXPECT_LT(Cell(Clubs(), row - 1, kClubNameColumn), Cell(Clubs(), row, kClubNameColumn));
    }
  }

  const int32_t club = ClubWithPlayers();
  const int clubRow = pane_->FindClubRow(club);
  ASSERT_GE(clubRow, 0);
  ASSERT_TRUE(pane_->SelectClubRow(clubRow));
  EXPECT_EQ(pane_->GetClubFilter(), club);
  EXPECT_EQ(Players()->GetItemCount(), CountOfClub(club));
  for (int row = 0; row < pane_->GetPlayerRowCount(); ++row) {
    EXPECT_EQ(pane_->GetRowMember(row)->GetClubId(), club);
  }

  // The same club again does not refill: the players' selection stays.
  Players()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  NotifyClubSelected(clubRow);
  EXPECT_EQ(SelectedCount(Players()), 1);

  // Two clubs selected: as none.
  const int other = clubRow == 0 ? 1 : 0;
  Clubs()->SetItemState(other, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  NotifyClubSelected(other);
  EXPECT_EQ(pane_->GetClubFilter(), kClubFilterNone);
  EXPECT_EQ(Players()->GetItemCount(), 0);

  // A click on "Gioc." sorts the clubs by their players, the most first; the selection stays.
  const std::vector<int32_t> selected = pane_->GetSelectedClubIds();
  pane_->OnClubsColumnClick(kClubPlayersColumn);
  for (int row = 1; row < kClubs; ++row) {
    EXPECT_GE(std::stoi(Cell(Clubs(), row - 1, kClubPlayersColumn)),
              std::stoi(Cell(Clubs(), row, kClubPlayersColumn)));
  }
  EXPECT_EQ(Clubs()->GetSortIndicator(), kClubPlayersColumn);
  EXPECT_FALSE(Clubs()->IsAscendingSortIndicator());
  std::vector<int32_t> after = pane_->GetSelectedClubIds();
  std::vector<int32_t> before = selected;
  std::sort(after.begin(), after.end());
  std::sort(before.begin(), before.end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(pane_->GetClubFilter(), kClubFilterNone);

  // Two thirds of the height below the buttons to the clubs, one third to the players.
  const wxRect button = pane_->GetButton(CDataBasePlayersDlg::kIdEnter)->GetRect();
  const wxSize size = pane_->GetClientSize();
  const CPaneSplit split = SplitPane(size.x, size.y, button.GetBottom() + 1, button.height, true);
  EXPECT_EQ(Clubs()->GetRect(),
            wxRect(split.clubs.x, split.clubs.y, split.clubs.width, split.clubs.height));
  EXPECT_EQ(Players()->GetRect(),
            wxRect(split.players.x, split.players.y, split.players.width, split.players.height));
}

// While the document's database is read on a worker the pane shows empty lists and says why,
// without waiting for the reading; the reading's finish fills it.
TEST_F(DatabasePaneTest, ShowsTheDatabaseBeingReadWithoutWaitingForIt) {
  MakePane(false);
  WriteDatabaseFile(InstallDatabasePath());
  SetSilentNewDocument(true);
  routing_.stored = NewDocumentChoice{0, false};
  doc_->ReadNextDatabaseInBackground(nullptr);
  ASSERT_TRUE(doc_->OnNewDocument());
  RunPending();
  EXPECT_TRUE(doc_->IsReadingDatabase());
  EXPECT_EQ(pane_->GetPlayersList()->GetItemCount(), 0);
  EXPECT_EQ(FromWx(pane_->GetKindLabel()->GetLabel()), kDatabaseReadingText);
  EXPECT_EQ(doc_->FinishDatabaseRead(), 1);
  RunPending();
  EXPECT_EQ(pane_->GetPlayersList()->GetItemCount(), 12);
  EXPECT_NE(FromWx(pane_->GetKindLabel()->GetLabel()), kDatabaseReadingText);
}

TEST_F(DatabasePaneTest, KindLabelFollowsTheRegistryAndTheDoublesButton) {
  MakePane(false);
  wxButton* search = pane_->GetButton(CDataBasePlayersDlg::kIdSearch);
  wxButton* doubles = pane_->GetButton(CDataBasePlayersDlg::kIdDoubles);
  const int searchRight = search->GetRect().x + search->GetRect().width;
  EXPECT_EQ(pane_->GetKindLabel()->GetPosition().x, searchRight + 8);

  // Mixed Italian and foreign clubs: the warning icon and the label further on.
  test::AddForeignClub(*doc_->GetClubs(), "Club Paris", "FRA");
  pane_->UpdateDoublesButton();
  EXPECT_EQ(FromWx(pane_->GetKindLabel()->GetLabel()), "Database inconsistente");
  ASSERT_TRUE(pane_->GetKindIcon()->IsShown());
  const int iconWidth = pane_->GetKindIcon()->GetSize().x;
  EXPECT_EQ(pane_->GetKindIcon()->GetPosition().x, searchRight + 8);
  EXPECT_EQ(pane_->GetKindLabel()->GetPosition().x, searchRight + iconWidth + 16);

  // A doubles competition shows "Lista doppi" (disabled: its command comes later) and moves the
  // label after it; any document update refreshes it.
  CGare& gare = doc_->Meeting().Gare();
  test::AddGara(doc_->Meeting(), "DMN", "D1");
  ASSERT_TRUE(gare.SetCurrent(0));
  pane_->OnUpdate(2);
  ASSERT_TRUE(doubles->IsShown());
  EXPECT_TRUE(doubles->IsEnabled());
  const int doublesRight = doubles->GetRect().x + doubles->GetRect().width;
  EXPECT_GT(doublesRight, searchRight);
  EXPECT_EQ(pane_->GetKindIcon()->GetPosition().x, doublesRight + 8);
  EXPECT_EQ(pane_->GetKindLabel()->GetPosition().x, doublesRight + iconWidth + 16);
  // The players' context menu offers the quick pair.
  std::unique_ptr<wxMenu> menu = pane_->MakePlayersContextMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetMenuItemCount(), 1u);
  EXPECT_EQ(FromWx(menu->FindItem(CDataBasePlayersDlg::kIdQuickTeam)->GetItemLabelText()),
            "Creazione Veloce Squadra");
  EXPECT_TRUE(menu->IsEnabled(CDataBasePlayersDlg::kIdQuickTeam));

  // A singles competition hides it again.
  test::AddGara(doc_->Meeting(), "SMN", "S1");
  ASSERT_TRUE(gare.SetCurrent(1));
  pane_->OnUpdate(2);
  EXPECT_FALSE(doubles->IsShown());
  EXPECT_EQ(pane_->GetKindLabel()->GetPosition().x, searchRight + iconWidth + 16);
  EXPECT_EQ(pane_->MakePlayersContextMenu(), nullptr);

  // Without a registry the label stays as it is.
  doc_->DestroyDatabase();
  pane_->UpdateDoublesButton();
  EXPECT_EQ(FromWx(pane_->GetKindLabel()->GetLabel()), "Database inconsistente");
}

TEST_F(DatabasePaneTest, SearchSelectsTheRowAndContinuesAfterIt) {
  MakePane(false);
  CFindTerms& terms = pane_->PlayersFindTerms();
  terms.conditions[0].active = true;
  terms.conditions[0].field = 0;
  terms.conditions[0].text = "ROSSI";  // not case-sensitive
  terms.fromStart = 1;

  ASSERT_EQ(pane_->RunListSearch(terms, false), 1);
  const int first = SelectedRow(Players());
  ASSERT_GE(first, 0);
  EXPECT_EQ(pane_->GetRowMember(first)->GetSurname(), "Rossi");
  EXPECT_EQ(terms.fromStart, 0);
  EXPECT_EQ(terms.conditions[0].text, "ROSSI");  // the person's text stays as typed

  ASSERT_EQ(pane_->RunListSearch(terms, false), 1);
  const int second = SelectedRow(Players());
  EXPECT_GT(second, first);
  EXPECT_EQ(SelectedCount(Players()), 1);
  EXPECT_EQ(pane_->GetRowMember(second)->GetSurname(), "Rossi");

  // Two terms with "all": the surname and the card number of one member.
  CMember* target = pane_->GetRowMember(2500);
  terms.conditions[1].active = true;
  terms.conditions[1].field = 3;
  terms.conditions[1].text = StringFormat("%d", target->GetCardNumber());
  terms.conditions[0].text = target->GetSurname();
  terms.fromStart = 1;
  ASSERT_EQ(pane_->RunListSearch(terms, false), 1);
  EXPECT_EQ(SelectedRow(Players()), 2500);

  // Case-sensitive search of a lower-cased surname finds nothing.
  terms.conditions[1].active = false;
  terms.conditions[0].text = "rossi";
  terms.caseSensitive = 1;
  terms.fromStart = 1;
  prompter_.ExpectMessage("Elemento non trovato !", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_EQ(pane_->RunListSearch(terms, false), 0);
  EXPECT_EQ(terms.fromStart, 1);
}

TEST_F(DatabasePaneTest, SearchCommandRunsTheDialogOnTheClubsWhenShown) {
  MakePane(true);
  CFindTerms& terms = pane_->ClubsFindTerms();
  terms.conditions[0].active = true;
  terms.conditions[0].field = 0;
  terms.conditions[0].text = "società 017";
  terms.fromStart = 1;

  // The dialog is closed as the person would: first with "Annulla" (nothing happens), then
  // after "Trova".
  auto closeWith = [](int answer) {
    wxTheApp->CallAfter([answer] {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<CFindDlg*>(window);
        if (dialog != nullptr && dialog->IsModal()) dialog->EndModal(answer);
      }
    });
  };
  closeWith(wxID_CANCEL);
  pane_->OnSearchCommand();
  EXPECT_EQ(SelectedCount(Clubs()), 0);
  EXPECT_EQ(terms.fromStart, 1);

  closeWith(wxID_OK);
  pane_->OnSearchCommand();
  const int row = SelectedRow(Clubs());
  ASSERT_GE(row, 0);
  EXPECT_EQ(Cell(Clubs(), row, kClubNameColumn), "Società 017");
  // The players follow the found club.
  EXPECT_EQ(pane_->GetClubFilter(), pane_->GetRowClubId(row));
  EXPECT_EQ(Players()->GetItemCount(), CountOfClub(pane_->GetRowClubId(row)));
  EXPECT_EQ(terms.fromStart, 0);
  RunPending();
}

TEST_F(DatabasePaneTest, LocateCommandSelectsClubThenPlayerOnce) {
  MakePane(true);
  const int32_t club = ClubWithPlayers();
  CMember* target = nullptr;
  for (CMember* m : Db().Members()) {
    if (m->GetClubId() == club) target = m;
  }
  ASSERT_NE(target, nullptr);

  CCommand* command = doc_->NewCommand();
  command->targetFlags = kDatabaseCommandTarget;
  command->kind = 1;
  command->AddMember(target);
  routing_.updates.clear();
  pane_->OnUpdate(kDatabaseCommandHint);

  // The club was selected (the players follow it), then a kind 2 command selected the player.
  EXPECT_EQ(pane_->GetSelectedClubIds(), std::vector<int32_t>{club});
  EXPECT_EQ(pane_->GetClubFilter(), club);
  EXPECT_EQ(pane_->GetSelectedMembers(), std::vector<CMember*>{target});
  EXPECT_EQ(routing_.updates, std::vector<int>{kDatabaseCommandHint});
  ASSERT_NE(doc_->GetCommand(), nullptr);
  EXPECT_EQ(doc_->GetCommand()->kind, 2);
  EXPECT_EQ(doc_->GetCommand()->targetFlags, kDatabaseCommandTarget);

  // A member whose club is not in the list: the club selection stays and the member is looked
  // for in the players list as it is; not there, it is reported once.
  CMember* stranger = test::MakeDbPlayer("Sconosciuto", "Tizio", 987654, 0);
  stranger->SetNote("x");
  command = doc_->NewCommand();
  command->targetFlags = kDatabaseCommandTarget;
  command->kind = 0;
  command->AddMember(stranger);
  prompter_.ExpectMessage("Database: Ricevuto comando di test", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectMessage("Giocatore \"Sconosciuto Tizio (x)\" non trovato nel database",
                          MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  pane_->OnUpdate(kDatabaseCommandHint);
  EXPECT_EQ(pane_->GetSelectedClubIds(), std::vector<int32_t>{club});
  CMemberRef::Adopt(stranger).Reset();

  // A command for another view, or without its member, does nothing.
  command = doc_->NewCommand();
  command->targetFlags = 4;
  command->kind = 2;
  command->AddMember(target);
  pane_->OnUpdate(kDatabaseCommandHint);
  command = doc_->NewCommand();
  command->targetFlags = kDatabaseCommandTarget;
  command->kind = 1;
  pane_->OnUpdate(kDatabaseCommandHint);
  EXPECT_EQ(pane_->GetSelectedMembers(), std::vector<CMember*>{target});
}

TEST_F(DatabasePaneTest, LocateWithoutClubsSelectsThePlayerDirectly) {
  MakePane(false);
  CMember* target = Db().MemberAt(1234);
  CCommand* command = doc_->NewCommand();
  command->targetFlags = kDatabaseCommandTarget;
  command->kind = 1;
  command->AddMember(target);
  routing_.updates.clear();
  pane_->OnUpdate(kDatabaseCommandHint);
  EXPECT_EQ(pane_->GetSelectedMembers(), std::vector<CMember*>{target});
  EXPECT_TRUE(routing_.updates.empty());
  EXPECT_EQ(doc_->GetCommand(), command);
}

TEST_F(DatabasePaneTest, ListOutlivingItsDatabaseIsNeverRead) {
  MakePane(false);
  ASSERT_EQ(pane_->GetPlayerRowCount(), kPlayers);
  // The database is replaced without the pane being told (as while a new document is made).
  doc_->CreateEmptyDatabase();
  EXPECT_EQ(pane_->GetRowMember(0), nullptr);
  EXPECT_EQ(Cell(Players(), 0, kPlayerNameColumn), "");
  EXPECT_EQ(pane_->PlayerImage(0), -1);
  EXPECT_EQ(pane_->PlayerColours(0), CRowColours());
  Players()->Refresh();
  Players()->Update();
  // A sort drops the rows of members that are gone instead of comparing them.
  pane_->OnPlayersColumnClick(kPlayerClubColumn);
  EXPECT_EQ(pane_->GetPlayerRowCount(), 0);
  EXPECT_EQ(Players()->GetItemCount(), 0);

  // The refresh of a new document lists the new database.
  test::FillSampleDatabase(*doc_->GetClubs(), *doc_->GetDatabase(), 5, 50);
  pane_->OnUpdate(kRefreshViewsHint);
  EXPECT_EQ(Players()->GetItemCount(), 50);
  EXPECT_NE(pane_->GetRowMember(49), nullptr);
}

TEST_F(DatabasePaneTest, RowsFollowRemovalsAndInsertions) {
  MakePane(false);
  CMember* gone = pane_->GetRowMember(5);
  CMember* kept = pane_->GetRowMember(6);
  Players()->SetItemState(6, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  CMemberRef back = Db().RemoveMember(gone);
  ASSERT_EQ(back.Get(), gone);
  ASSERT_TRUE(pane_->RemovePlayerRow(gone));
  EXPECT_FALSE(pane_->RemovePlayerRow(gone));
  EXPECT_EQ(Players()->GetItemCount(), kPlayers - 1);
  EXPECT_EQ(pane_->GetRowMember(5), kept);
  EXPECT_EQ(pane_->GetSelectedMembers(), std::vector<CMember*>{kept});
  // Every row still reads its member after the database's places moved.
  for (int row = 0; row < pane_->GetPlayerRowCount(); ++row) {
    ASSERT_NE(pane_->GetRowMember(row), nullptr) << row;
  }
  Db().AddMember(std::move(back));
  EXPECT_EQ(pane_->InsertPlayerRow(0, gone), 0);
  EXPECT_EQ(pane_->GetRowMember(0), gone);
  EXPECT_EQ(Players()->GetItemCount(), kPlayers);
}

TEST_F(DatabasePaneTest, ShowCompaniesIsWrittenBackWhenThePaneGoes) {
  MakePane(true);
  WriteProfileInt("Settings", "ShowCompanies", 7);
  routing_.pane = nullptr;
  bool told = false;
  pane_->SetOnDestroy([&told] { told = true; });
  pane_->Destroy();
  pane_ = nullptr;
  EXPECT_TRUE(told);
  EXPECT_EQ(GetProfileInt("Settings", "ShowCompanies", -1), 1);
}

}  // namespace
}  // namespace qorn
