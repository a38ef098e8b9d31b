// CGironeView: the "Gironi" tab of the main window. Four report lists top to bottom (groups,
// players of the selected group, its matches, its standings), drawn from the rows of
// CGroupViewRules (views/group_view_rules.h), which also runs the "&Gironi" commands. This class
// lays the lists out, paints their icons and colours and hands selections, clicks and commands
// to the rules.
#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <array>
#include <functional>
#include <memory>

#include "views/group_view_rules.h"

namespace qorn {

class CGironeView;
class CMyIcons;
class CQornDoc;

// One of the four lists: virtual, its cells and colours taken from the rules.
class CGroupListCtrl : public wxListCtrl {
 public:
  CGroupListCtrl(CGironeView* view, wxWindow* parent, int list, long style);

 protected:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;
  wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;

 private:
  CGironeView* m_view;
  int m_list;
  mutable wxItemAttr m_attr;
};

// What the main frame gives the view.
struct CGroupViewLinks {
  // Marks the document modified (and tells the window title).
  std::function<void()> setModified;
};

class CGironeView : public wxPanel, private CGroupViewHost {
 public:
  CGironeView(wxWindow* parent, CQornDoc* doc, CGroupViewLinks links = {});
  ~CGironeView() override;

  // The first display: columns and layout (later calls do nothing).
  void OnInitialUpdate();
  // The document changed (hint bits 0x8, 0x10, 0x1000).
  void OnUpdate(int hint);

  CGroupViewRules& Rules() { return *m_rules; }
  static bool HandlesCommand(int id);
  bool IsCommandEnabled(int id) { return m_rules->IsCommandEnabled(id); }
  bool IsCommandChecked(int id) { return m_rules->IsCommandChecked(id); }
  bool RunCommand(int id) { return m_rules->RunCommand(id); }

  wxListCtrl* GetList(int list) const { return m_lists[static_cast<size_t>(list)]; }
  // Called first when the view is destroyed.
  void SetOnDestroy(std::function<void()> fn) { m_onDestroy = std::move(fn); }

  // What the lists paint.
  wxString CellText(int list, long row, long column) const;
  int RowImage(int list, long row) const;
  void RowColours(int list, long row, long column, uint32_t* text, uint32_t* background) const;

 private:
  // CGroupViewHost
  void ListsChanged(int lists) override;
  void Repaint() override;
  void FocusMatches() override;
  void PostResultEntry() override;
  void PostGroupCompleted() override;
  void UpdateAllViews(int hint) override;
  void SetModified() override;
  std::optional<uint32_t> ChooseConstraints(
      const std::string& title, const std::vector<std::pair<std::string, bool>>& items) override;
  void RunDrawGauge(CDrawGaugeRules& rules) override;
  void ShowPlayersRanking(const CPlayersRankingRules& rules) override;
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) override;

  void BuildLists();
  void Relayout();
  void ShowSelections();
  // What is due of the rows a list shows: nothing, the rows kept in view after its rows' window
  // changed size, or the first rows after the list was rebuilt.
  enum class RowsDue { kNone, kResized, kRefilled };
  // Scrolls the players list or the standings to show the rows due (measured on the rows, not by
  // the toolkit's rows per page); false when the list is not laid out yet.
  bool ShowRows(int list, RowsDue due);
  // ShowRows on the lists with rows due, run once the toolkit has laid the lists out.
  void ShowDueRows();
  void SelectOnly(wxListCtrl* list, int row);
  void OnListSelection(int list, wxListEvent& event);
  void OnSize(wxSizeEvent& event);

  CQornDoc* m_doc;
  CGroupViewLinks m_links;
  std::unique_ptr<CGroupViewRules> m_rules;
  std::array<CGroupListCtrl*, 4> m_lists{};
  // Per list, the client size it was last laid out again for (ListCtrlRefitRows).
  std::array<wxSize, 4> m_rowsLaidOutFor{};
  std::unique_ptr<CMyIcons> m_groupIcons;
  std::unique_ptr<CMyIcons> m_matchIcons;
  bool m_initialised = false;
  bool m_syncing = false;
  // Per list, what is due of its rows; m_rowsCheckDue: ShowDueRows runs after the next idle time.
  std::array<RowsDue, 4> m_rowsDue{};
  bool m_rowsCheckDue = false;
  std::function<void()> m_onDestroy;
};

}  // namespace qorn
