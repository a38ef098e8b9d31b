// A strip of tabs over a book of pages whose tabs can be disabled: a disabled tab cannot be
// chosen by click or keyboard. Tabs are named by the caller's ids (the main frame uses 4
// "Database", 5 "Gironi", 6 "Eliminatoria", 7 "Top X"). The selection rules live in
// CTabStripModel, which needs no screen.
#pragma once

#include <wx/control.h>
#include <wx/event.h>
#include <wx/panel.h>

#include <string>
#include <vector>

class wxSimplebook;

namespace qorn {

// ---- The rules ----

class CTabStripModel {
 public:
  struct Tab {
    int id = 0;
    std::string label;  // Windows-1252
    bool enabled = true;
  };

  // Appends a tab; false when the id is taken. The first tab added becomes the selection.
  bool Add(int id, const std::string& label, bool enabled = true);
  int Count() const { return static_cast<int>(m_tabs.size()); }
  const Tab& At(int index) const { return m_tabs[static_cast<size_t>(index)]; }
  // The index of the tab with that id, or -1.
  int IndexOf(int id) const;

  // Enables or disables a tab; false for an unknown id. Disabling the selected tab moves the
  // selection to the first enabled tab (none, -1, when no tab is enabled).
  bool SetEnabled(int id, bool enabled);
  bool IsEnabled(int id) const;

  // Selects a tab; false (nothing changes) for an unknown or disabled id.
  bool Select(int id);
  bool SelectIndex(int index);
  // The selected tab's index and id, or -1.
  int Selected() const { return m_selected; }
  int SelectedId() const;

  // The enabled tab after (step 1) or before (step -1) the selected one, going round; -1 when
  // there is no other enabled tab.
  int NextEnabledIndex(int step) const;

  // Layout of the tabs in a row: tab i is widths[i] + 2 * padding wide; tabs follow each other
  // from x = 0. The index of the tab at x (-1 outside every tab).
  static int HitTest(const std::vector<int>& widths, int padding, int x);
  static int TabLeft(const std::vector<int>& widths, int padding, int index);

 private:
  void FixSelection();

  std::vector<Tab> m_tabs;
  int m_selected = -1;
};

// ---- The control ----

// Sent by the strip (a wxCommandEvent whose int is the new tab id) after the selection changed,
// by the person or by SelectTab.
wxDECLARE_EVENT(QORN_EVT_TAB_CHANGED, wxCommandEvent);

class CTabBar;

class CTabStrip : public wxPanel {
 public:
  CTabStrip(wxWindow* parent, wxWindowID id = wxID_ANY);

  // The parent every page must be created with.
  wxWindow* PageParent() const;
  // Adds a page under a tab; the strip owns the page from then on. False when the id is taken
  // (the page is then destroyed) or the page's parent is not PageParent().
  bool AddTab(int tabId, const std::string& label, wxWindow* page, bool enabled = true);

  bool EnableTab(int tabId, bool enable = true);
  bool DisableTab(int tabId) { return EnableTab(tabId, false); }
  bool IsTabEnabled(int tabId) const { return m_model.IsEnabled(tabId); }
  // Selects a tab and shows its page; false for an unknown or disabled id.
  bool SelectTab(int tabId);
  // The selected tab's id, or -1.
  int GetSelectedTab() const { return m_model.SelectedId(); }
  // The page of a tab, or none.
  wxWindow* GetTabPage(int tabId) const;
  int GetTabCount() const { return m_model.Count(); }
  // The tab's rectangle in the tab bar (empty for an unknown id).
  wxRect GetTabRect(int tabId) const;

  // What a click at x of the tab bar does (also used by the bar itself): true when a tab was
  // selected.
  bool ClickAt(int x);
  // What the keys that switch tabs do (Ctrl+Tab / Ctrl+PageDown forward, Ctrl+Shift+Tab /
  // Ctrl+PageUp back, Left / Right on the bar): true when another tab was selected.
  bool StepSelection(int step);

  const CTabStripModel& Model() const { return m_model; }

 private:
  friend class CTabBar;
  void ShowSelectedPage();
  void NotifyChanged();
  void OnCharHook(wxKeyEvent& event);

  CTabStripModel m_model;
  CTabBar* m_bar = nullptr;
  wxSimplebook* m_book = nullptr;
  std::vector<wxWindow*> m_pages;  // by tab index
};

}  // namespace qorn
