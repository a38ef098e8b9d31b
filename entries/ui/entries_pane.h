// CPlayersDlg: the entries pane, the left pane of the main window. It selects the current
// competition, tells its state, lists its entries (a virtual list whose rows are drawn from the
// model when painted), carries the buttons and the commands of the entries, embeds the components
// panel in pair and team competitions, and drives the main window's phase tabs.
//
// The rules are in entries/entries_rules.h and the commands in entries/entries_commands.h; this
// class lays the controls out and moves the rules into them.
#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entries/ui/entries_commands.h"
#include "entries/ui/entries_rules.h"
#include "ui/list_helpers.h"
#include "ui/list_paint_texts.h"

class wxButton;
class wxChoice;
class wxTextCtrl;
class wxMenu;

namespace qorn {

class CMyIcons;
class CPlayersDlg;
class CQornDoc;

// The entries list: cells, icons and colours come from the pane.
class CEntriesListCtrl : public wxListCtrl {
 public:
  CEntriesListCtrl(CPlayersDlg* pane, wxWindow* parent, wxWindowID id);
  const CListPaintTexts& PaintTexts() const { return paintTexts_; }

 protected:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

 private:
  CPlayersDlg* pane_;
  mutable wxItemAttr attr_;
  CListPaintTexts paintTexts_{this};
};

// What the pane asks of the program around it (the main window fills it).
struct CEntriesPaneLinks {
  // Marks the document modified (and tells the window title).
  std::function<void()> setModified;
  // The visible tab view (4 to 7).
  std::function<int()> activeViewId;
  // Opens the meeting's property sheet; the button "Manifestazione" is disabled without it.
  std::function<void()> meetingSheet;
  // The components panel of pair and team competitions: made under the pane, shown for a
  // competition and a pair or team (both null: nothing).
  std::function<wxWindow*(wxWindow* parent)> makeComponentsPanel;
  std::function<void(wxWindow* panel, CGara* gara, CMember* member)> showComponents;
  // The first selected row of the components panel's list (-1 none) and its selection.
  std::function<int(wxWindow* panel)> selectedComponent;
  std::function<void(wxWindow* panel, int component)> selectComponent;
};

class CPlayersDlg : public wxPanel, private CEntriesHost {
 public:
  enum {
    kIdList = 1004,
    kIdNewOrCheck = 1005,
    kIdDelete = 1006,
    kIdDetails = 1007,
    kIdMeeting = 1008,
    kIdCompetitions = 1009,
    kIdPanelArea = 1057,
    kIdStatus = 1086,
  };
  // The height of the components panel.
  static constexpr int kPanelHeight = 170;

  // The document must outlive the pane; dialogs runs the entry dialogs.
  CPlayersDlg(wxWindow* parent, CQornDoc* doc, std::unique_ptr<CEntryDialogs> dialogs,
              CEntriesPaneLinks links = {});
  ~CPlayersDlg() override;

  // The first display: columns, icons, the components panel, the lists; posts hint 0x4CB when
  // the meeting has competitions.
  void OnInitialUpdate();
  // The document changed (hint bits 2, 4, 0x100; a change of phase refreshes the status line).
  void OnUpdate(int hint);

  // ---- Refresh ----
  void FillEntryList();
  // Measures what the columns' texts need for the competition shown (its bibs, points, numbers
  // and the like), then sizes the columns (ApplyColumnWidths).
  void MeasureColumns(const CGara& gara);
  // Gives the columns their widths for the competition shown at the list's present width (the
  // list's every change of size does so again).
  void ApplyColumnWidths();
  void FillCompetitionCombo();
  void UpdateStatusText();
  void UpdatePhaseTabs();
  void UpdateComponentPanel();
  // The components panel, made (hidden) the first time a competition needs it: most meetings'
  // competitions are singles, and the panel is a window of its own with a list and buttons.
  wxWindow* ComponentsPanel();
  void RelayoutWindow();
  // Rewrites the rows of a member (WM_USER+1 of the components panel).
  void RefreshMemberRows(CMember* member);
  // Posts a view update to run after the current handler.
  void PostUpdateViews(int hint);

  // ---- Commands ----
  // Whether the pane carries the menu command, whether it is enabled, and runs it.
  static bool CarriesCommand(int id);
  bool IsCommandEnabled(int id) const;
  void RunCommand(int id);
  void OnColumnClick(int column);
  void OnSelectCompetition(int item);
  std::unique_ptr<wxMenu> MakeContextMenu() const;
  CEntriesCommands& Commands() { return *commands_; }
  // The selection the commands see.
  CEntriesSelection GetSelection() const;

  // ---- State ----
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  // The member of a row while the competition shown still holds it at the row's entry; null for
  // a row whose member a command replaced or removed since the list was filled (a refill follows).
  CMember* GetRowMember(int row) const;
  int FindMemberRow(const CMember* member) const;
  std::string CellText(int row, int column) const;
  int RowImage(int row) const;
  CEntryColours RowColours(int row) const;
  int GetClickCounter(int column) const { return clickCounters_[static_cast<size_t>(column)]; }
  bool IsPanelShown() const { return panelShown_; }
  CEntriesListCtrl* GetList() const { return list_; }
  wxChoice* GetCombo() const { return combo_; }
  wxTextCtrl* GetStatus() const { return status_; }
  wxButton* GetButton(int id) const;
  // The components panel of pairs and teams; null until a competition first needs it.
  wxWindow* GetComponentsPanel() const { return panel_; }
  CQornDoc* GetDocument() const { return doc_; }
  // Selects rows alone (no notification to the commands).
  void SelectRows(const std::vector<int>& rows);

  // Called first when the pane is destroyed.
  void SetOnDestroy(std::function<void()> fn) { onDestroy_ = std::move(fn); }

 private:
  // CEntriesHost
  void UpdateAllViews(int hint, bool fromPane) override;
  void SetModified() override;
  int GetActiveViewId() const override;
  void RewriteRows(CMember* member) override;
  void SelectRow(int row, int component) override;

  void BuildControls();
  void OnSize(wxSizeEvent& event);
  void OnListSelection();
  CGara* Selected() const;
  // Whether every row still shows the entry it was made from.
  bool RowsAreCurrent() const;
  // A row met whose member went: the list is filled again after the current event, once.
  void RefillSoon() const;

  CQornDoc* doc_;
  std::unique_ptr<CEntryDialogs> dialogs_;
  CEntriesPaneLinks links_;
  std::unique_ptr<CEntriesCommands> commands_;
  bool initialised_ = false;
  bool panelCreated_ = false;
  bool panelShown_ = false;
  int ratingPlayers_ = 1;
  int requiredTeamSize_ = 0;
  std::array<int, kEntryClickCounters> clickCounters_{};
  // What each column's texts need, in pixels (MeasureColumns; 0 before).
  std::vector<int> neededWidths_;
  // What the bib column needs to show each bib list's first number and "..." (MeasureColumns).
  int bibLeast_ = 0;
  // The widths of the texts measured so far in the list's font: a competition shown again, and
  // the column titles, are not measured again.
  CTextWidths textWidths_;
  // The rows hold plain pointers into the member pool: they are read only through
  // GetRowMember, which checks each against the entry it was made from, so a paint between a
  // command that replaced or removed members and the list's refill draws nothing of them.
  std::vector<CEntryRow> rows_;
  // The competition the rows were made from (compared, never read: it may be gone).
  const CGara* rowsGara_ = nullptr;
  mutable bool refillPosted_ = false;
  std::vector<CGara*> comboItems_;
  std::unique_ptr<CMyIcons> icons_;

  wxButton* meeting_ = nullptr;
  wxChoice* combo_ = nullptr;
  wxTextCtrl* status_ = nullptr;
  CEntriesListCtrl* list_ = nullptr;
  wxButton* newOrCheck_ = nullptr;
  wxButton* details_ = nullptr;
  wxButton* delete_ = nullptr;
  wxWindow* panel_ = nullptr;
  std::function<void()> onDestroy_;
};

}  // namespace qorn
