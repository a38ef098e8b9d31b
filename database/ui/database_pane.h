// CDataBasePlayersDlg: the "Database" tab of the main window. It shows the clubs registry (top,
// while "ShowCompanies" is on) and the player database (bottom) of the document in two virtual
// list controls, whose rows are drawn from the model when they are painted: a database of
// 100,000 players is listed without inserting its rows one by one. The pane sorts either list
// by column, filters the players by the selected club, labels the kind of database, searches the
// rows, and locates a player when the document hands it a command.
//
// The rules (texts, icons, colours, orders, filter, label, split, search, commands) are in
// database/ui/database_pane_rules.h; this class moves them into the controls.
#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/ui/database_commands.h"
#include "database/ui/database_pane_rules.h"
#include "database/ui/player_row_sort.h"
#include "ui/command_ids.h"
#include "ui/find_terms.h"
#include "ui/list_paint_texts.h"
#include "ui/sort_column.h"

class wxBoxSizer;
class wxButton;
class wxMenu;
class wxStaticBitmap;
class wxStaticText;
class wxSizeEvent;
class wxListEvent;
class wxContextMenuEvent;
class wxCommandEvent;

namespace qorn {

class CDataBasePlayersDlg;
class CMember;
class CMyIcons;
class CQornDoc;

// The list controls of the pane: virtual lists whose cells, icons and colours the pane gives.
class CPaneListCtrl : public wxListCtrl {
 public:
  enum class Kind { kPlayers, kClubs };
  CPaneListCtrl(CDataBasePlayersDlg* pane, Kind kind, wxWindow* parent, wxWindowID id);
  const CListPaintTexts& PaintTexts() const { return paintTexts_; }

 protected:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

 private:
  CDataBasePlayersDlg* pane_;
  Kind kind_;
  mutable wxItemAttr attr_;
  CListPaintTexts paintTexts_{this};
};

class CDataBasePlayersDlg : public wxPanel, public CDatabasePaneHost {
 public:
  // Control ids.
  enum {
    kIdEnter = 1000,     // "Iscrivi"
    kIdDetails = 1001,   // "Dettagli"
    kIdSearch = 1002,    // "Ricerca"
    kIdDoubles = 1355,   // "Lista doppi"
    kIdClubs = 1087,     // clubs list
    kIdPlayers = 1003,   // players list
    kIdKindIcon = 1536,  // warning icon of the database-kind label
    kIdKindLabel = 1537,
  };
  // The id of the context menu's item "Creazione Veloce Squadra".
  static constexpr int kIdQuickTeam = ToWindowId(CDatabaseCommands::kCmdQuickPair);
  // The image lists' sizes (players, clubs).
  static constexpr int kPlayerIconsSize = 10;
  static constexpr int kClubIconsSize = 32;

  // Reads "ShowCompanies" of the profile section "Settings" (default 0) and makes the controls,
  // the icon lists and the two search settings. The document must outlive the pane.
  CDataBasePlayersDlg(wxWindow* parent, CQornDoc* doc);
  // Writes "ShowCompanies" back (0 or 1).
  ~CDataBasePlayersDlg() override;

  // The first time only: columns, icons, the warning picture, then FillClubList.
  void OnInitialUpdate();
  // The document changed: refreshes the "Lista doppi" button and the label (once the pane has
  // been filled), refills everything on hint bit 0, else handles the pending command on hint
  // 0x1000.
  void OnUpdate(int hint);

  // ---- Refresh operations (also for the pane's commands) ----

  // The clubs list and then the players list; the filter is reset.
  void FillClubList() override;
  // The players of the database that pass the filter, sorted.
  void FillPlayerList();
  // Inserts a row for the member at row (appended when beyond the list); its place.
  int InsertPlayerRow(int row, CMember* member);
  // Makes row show member (and repaints it).
  void FillPlayerRow(int row, CMember* member);
  // Removes the row of member (the member is not touched); false when it has none.
  bool RemovePlayerRow(const CMember* member);
  // Shows or hides "Lista doppi" for the selected competition, then the label.
  void UpdateDoublesButton();
  // The database-kind label and its place on the button row.
  void ShowDatabaseKind(bool doublesShown);
  // While the document's database is being read: empty lists, and the label says so.
  void ShowDatabaseReading();
  // Lays the pane out with its current size; the columns share the lists' width.
  void Relayout();
  // The columns of each list fill its width in proportion to their own widths, until the person
  // sizes a column of that list by hand.
  void FitColumns();
  // The header of each list's sort column shows the direction of the sort.
  void ShowSortIndicators();

  // ---- Search, locate ----

  // "Ricerca": the search dialog on the shown list's search terms, then the search.
  void OnSearchCommand();
  // Runs the search with terms over the clubs list (clubs true) or the players list: 1 found (the
  // row is selected, shown and focused, and the terms' from-start flag is cleared), 0 none
  // ("Elemento non trovato !").
  int RunListSearch(CFindTerms& terms, bool clubs);
  // Handles the document's pending command.
  void HandleDatabaseCommand();
  // Selects the member's row alone and focuses the list; "Giocatore \"%s\" non trovato nel
  // database" when no row holds it. True when found.
  bool SelectMemberRow(CMember* member);
  // Selects a clubs row alone (the players list follows the filter); false outside the list.
  bool SelectClubRow(int row);
  // A click on a column of a list.
  void OnPlayersColumnClick(int column);
  void OnClubsColumnClick(int column);
  // The context menu of the players list: null when it would be empty.
  std::unique_ptr<wxMenu> MakePlayersContextMenu() const;

  // ---- State ----

  bool GetShowCompanies() const { return showCompanies_; }
  int GetClubFilter() const { return clubFilter_; }
  bool IsInitialised() const { return initialised_; }
  CSortColumn& PlayersSort() { return playersSort_; }
  CSortColumn& ClubsSort() { return clubsSort_; }
  CFindTerms& PlayersFindTerms() { return playersTerms_; }
  CFindTerms& ClubsFindTerms() { return clubsTerms_; }
  CPaneListCtrl* GetPlayersList() const { return players_; }
  wxListCtrl* GetClubsList() const { return clubs_; }
  wxButton* GetButton(int id) const;
  wxStaticText* GetKindLabel() const { return kindLabel_; }
  wxStaticBitmap* GetKindIcon() const { return kindIcon_; }
  CQornDoc* GetDocument() const { return doc_; }

  // Rows. A players row's member is given only while it is still the database's member at the
  // row's place (null otherwise), so a list that outlived its database is never read.
  int GetPlayerRowCount() const { return static_cast<int>(playerRows_.size()); }
  CMember* GetRowMember(int row) const;
  int FindMemberRow(const CMember* member) const;
  int GetClubRowCount() const { return static_cast<int>(clubRows_.size()); }
  // The club id of a row, -1 outside the list.
  int32_t GetRowClubId(int row) const;
  int FindClubRow(int32_t clubId) const;
  // The members of the selected rows, in row order.
  std::vector<CMember*> GetSelectedMembers() const;
  std::vector<int32_t> GetSelectedClubIds() const;

  // What the cells show (the list controls ask for them).
  std::string PlayerText(int row, int column) const;
  std::string ClubText(int row, int column) const;
  int PlayerImage(int row) const;
  int ClubImage(int row) const;
  CRowColours PlayerColours(int row) const;
  uint32_t ClubColour(int row) const;

  // ---- Commands of the pane (buttons, context menu, and the menus through the main frame) ----

  // Whether the pane handles the command, and whether it is enabled and checked now.
  static bool HandlesCommand(int id) { return CDatabaseCommands::IsCommand(id); }
  bool IsCommandEnabled(int id) const;
  bool IsCommandChecked(int id) const;
  // Runs one of the pane's commands; false for another id.
  bool RunCommand(int id);
  // The dialogs the commands open (the windows by default; tests put recorded ones in).
  void SetCommandDialogs(std::unique_ptr<CDatabaseCommandDialogs> dialogs);
  // The walkers of the information commands (commitments, activity file), which libraries above
  // this one give the pane when it is made.
  void SetPlayerInfoServices(CPlayerInfoServices services);
  CDatabaseCommands& Commands() { return *commands_; }

  // ---- CDatabasePaneHost ----
  std::vector<CMember*> SelectedMembers() const override { return GetSelectedMembers(); }
  std::vector<int32_t> SelectedClubIds() const override;
  bool ShowCompanies() const override { return showCompanies_; }
  void SetShowCompanies(bool on) override;
  int ClubFilter() const override { return clubFilter_; }
  void RefreshMemberRow(CMember* member) override;
  void RemoveMemberRow(const CMember* member) override { RemovePlayerRow(member); }
  void SelectClub(int32_t clubId) override { SelectClubRow(FindClubRow(clubId)); }
  void UpdateAllViews(int hint) override;

  // Called first when the pane is destroyed (the owner takes it out of the document's views).
  void SetOnDestroy(std::function<void()> fn) { onDestroy_ = std::move(fn); }
  // Where the players list keeps its order between runs (player_order_file.h); none when empty.
  // A fill that lists every player takes the order from there when nothing was shown before, and
  // writes it there when it had to sort.
  void SetPlayerOrderFile(std::string path) { playerOrderFile_ = std::move(path); }

 private:
  void BuildControls();
  void OnSize(wxSizeEvent& event);
  void OnClubSelected(wxListEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  // The filter from the clubs selection; refills the players list when it changed.
  void ApplyClubSelection();
  // The rows' places in the current database again (rows of members no longer there go).
  void ReindexPlayerRows();
  void ResortPlayers();
  void ResortClubs();
  // Posts a kind 2 command for the member to the views.
  void PostSelectMember(CMember* member);
  void PlaceKindWidgets(bool doublesShown);

  CQornDoc* doc_;
  bool showCompanies_ = false;
  int clubFilter_ = kClubFilterAll;
  bool initialised_ = false;
  bool readyForLayout_ = false;
  bool doublesRefreshWanted_ = false;
  bool doublesShown_ = false;
  bool fitPlayerColumns_ = true;
  bool fitClubColumns_ = true;
  int selectionGuard_ = 0;  // programmatic selection changes under way
  CSortColumn playersSort_;
  CSortColumn clubsSort_;
  CFindTerms playersTerms_;
  CFindTerms clubsTerms_;
  std::unique_ptr<CMyIcons> playerIcons_;
  std::unique_ptr<CMyIcons> clubIcons_;
  CPlayerRows playerRows_;
  // What the order of playerRows_ was made from, for the next refill.
  CPlayerOrderStamp playersStamp_;
  std::string playerOrderFile_;
  std::vector<int32_t> clubRows_;
  // The persons entered in the meeting, for the player icons: asked of the meeting once after
  // each change of the list or the document, not once a row.
  mutable std::optional<std::vector<const CMember*>> enteredPersons_;

  wxBoxSizer* buttonRow_ = nullptr;
  wxButton* enter_ = nullptr;
  wxButton* details_ = nullptr;
  wxButton* search_ = nullptr;
  wxButton* doubles_ = nullptr;
  wxStaticBitmap* kindIcon_ = nullptr;
  wxStaticText* kindLabel_ = nullptr;
  CPaneListCtrl* clubs_ = nullptr;
  CPaneListCtrl* players_ = nullptr;
  std::unique_ptr<CDatabaseCommandDialogs> dialogs_;
  std::unique_ptr<CDatabaseCommands> commands_;
  CPlayerInfoServices services_;
  std::function<void()> onDestroy_;
};

// The creation function the main frame calls: the pane over the document, filled once, keeping its
// players list's order in playerOrderFile between runs (SetPlayerOrderFile; none when empty).
CDataBasePlayersDlg* CreateDatabasePane(wxWindow* parent, CQornDoc* doc,
                                        std::string playerOrderFile = {});

}  // namespace qorn
