// The main window: menus, toolbar and status bar around a splitter with the entries pane on the
// left and, on the right, a tab strip with the views "Database" (4), "Gironi" (5),
// "Eliminatoria" (6) and "Top X" (7). The rest of the program drives the tabs through the tab
// protocol (shell/tab_protocol.h), whose messages the frame posts to itself and applies once the
// current command has returned. At start only "Database" is enabled.
//
// The entries pane and the three phase views are built in, each phase view the first time its
// tab is shown or the view is asked for (a meeting without drawn phases never needs them);
// SetTabView (and SetEntriesPane) put other windows in their places.
#pragma once

#include <wx/frame.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "shell/command_failure.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/frame_placement.h"
#include "shell/tab_protocol.h"
#include "ui/command_ids.h"

class wxMenu;
class wxMenuItem;
class wxPanel;
class wxSplitterWindow;
class wxCommandEvent;
class wxUpdateUIEvent;
class wxCloseEvent;
class wxIdleEvent;
class wxTextEntry;

namespace qorn {

class CDataBasePlayersDlg;
class CDMatchView;
class CGironeView;
class CPlayersDlg;
class CTabStrip;
class CTopXView;

// The status bar's fields after the message field: caps lock, num lock, scroll lock.
inline constexpr const char* kStatusReady = "Pronto";
inline constexpr const char* kStatusCaps = "MA";
inline constexpr const char* kStatusNum = "NUM";
inline constexpr const char* kStatusScroll = "BS";
// The width of the entries pane at the first run (later runs keep the width the person left).
inline constexpr int kEntriesPaneWidth = 325;

class CMainFrame : public wxFrame, public CFrameLink, public CMeetingWindow {
 public:
  // Registers itself as the controller's frame (and leaves it when destroyed). The controller
  // must outlive the frame.
  explicit CMainFrame(CDocController& controller);
  ~CMainFrame() override;

  CDocController& Controller() override { return controller_; }

  // ---- Tab protocol ----

  // Posts (code, value) to the frame; it is applied when the event loop next runs.
  bool PostTabMessage(int code, int value) override;
  // Applies a message at once (what a posted message does when it arrives).
  void OnTabMessage(int code, int value);
  // The path that code 5 opens.
  void SetPathToOpen(const std::string& path) { pathToOpen_ = path; }
  const std::string& GetPathToOpen() const { return pathToOpen_; }
  // 4 to 7: the view that is shown.
  int GetVisibleViewId() const { return tabs_.Selected(); }
  const CTabProtocol& Tabs() const { return tabs_; }
  // The tab strip of the right side.
  CTabStrip* GetTabStrip() const { return strip_; }

  // ---- Panes ----

  // The page of a tab view; the view window is its only child (a placeholder at first).
  wxWindow* GetTabPage(int viewId) const;
  // Puts view into the page of viewId (reparented), replacing the placeholder or the earlier
  // view, which is destroyed. False for another id or a null view.
  bool SetTabView(int viewId, wxWindow* view);
  // The entries pane's host; SetEntriesPane replaces its content in the same way.
  wxWindow* GetEntriesHost() const;
  bool SetEntriesPane(wxWindow* pane);
  // The entries pane (null while another window stands in its place).
  CPlayersDlg* GetEntriesPane() const { return entriesPane_; }
  // The database pane (null until the "Database" tab is made).
  CDataBasePlayersDlg* GetDatabasePane() const { return databasePane_; }
  // The group view of the "Gironi" tab (null while another window stands in its place).
  CGironeView* GetGroupView() {
    MakePhaseViewOnce(kViewGroups);
    return groupView_;
  }
  // The bracket view of the "Eliminatoria" tab (null while another window stands in its place).
  CDMatchView* GetBracketView() {
    MakePhaseViewOnce(kViewKnockout);
    return bracketView_;
  }
  // The Top X view of the "Top X" tab (null while another window stands in its place).
  CTopXView* GetTopXView() {
    MakePhaseViewOnce(kViewTopX);
    return topxView_;
  }

  // ---- CFrameLink ----
  bool RunNewDocumentDialog(CNewDocumentRules& rules) override;
  void DocumentChanged(const std::string& title) override;
  void RecentFilesChanged() override;

  // Shows "MA", "NUM" and "BS" in the status bar while caps, num and scroll lock are on (also
  // done whenever the frame is idle).
  void UpdateLockIndicators();

  // ---- Commands: each row of the command table carries its handler (shell/command_table.h) ----

  // True when the row's command is on, as its menu item and toolbar button show it: its rule over
  // the document, or, for a command a view, a pane or the focused text control takes, that one's
  // own (a view's only while its tab is in front).
  bool IsCommandOn(const CommandTableEntry& row) const;
  // The check of a check item: the view's or the pane's that takes it.
  bool IsCommandChecked(const CommandTableEntry& row) const;
  // What the row's menu item or toolbar button does: runs its handler when the row is on, and
  // answers as the handler does (false when it is not there to take the command); runs nothing
  // and answers false while the row is off. A row that sends the meeting (MeetingUse
  // kReadsAndSends) first asks about an untrusted meeting; "No" ends it there (true). No command
  // guard: RunCommand is the door.
  bool RunMenuCommand(const CommandTableEntry& row);
  // The one door of a command, by its number (the command number, not the window id): the menu's
  // and toolbar's event comes through here, and so do the journeys. A row of the table runs as
  // RunMenuCommand runs it, only while it is on; a command without a row (Ctrl+P's print, the
  // developer commands) runs its entry. Everything under the command guard: a failure is told to
  // the person and the meeting marked as its row says. True when the command ran (and when it
  // failed while running); false for an id that is neither, for a row that is off, or when the
  // view or pane is not there to take it. What the command did is its own business (its messages
  // have told the person).
  bool RunCommand(int id);
  // The toolbar's cut, copy and paste: they act on the text control of this window that has the
  // focus, and only where it has something to act on.
  bool IsTextCommandEnabled(int id) const;
  void RunTextCommand(int id);

 private:
  // Runs a command's handler, first asking about an untrusted meeting when the command sends it
  // and its row leaves the question to the door (true after "No": the command ran and ended).
  bool RunHandler(CommandHandler run, int id, MeetingUse use);
  void BuildMenuBar();
  void InstallAccelerators();
  wxTextEntry* FocusedTextEntry() const;
  void BuildToolBar();
  void BuildStatusBar();
  void BuildClient();
  // Makes the phase view of viewId (5 to 7) in its page unless it was made before.
  void MakePhaseViewOnce(int viewId);
  // Makes the phase view of the tab shown.
  void MakeShownPhaseView();
  void RefreshTabStrip();
  void RefreshRecentMenu();
  void OnMenuCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  void OnTabChosen(int viewId);
  void OnClose(wxCloseEvent& event);
  void OnIdle(wxIdleEvent& event);

  CDocController& controller_;
  CTabProtocol tabs_;
  std::string pathToOpen_;
  // Where the window lies: placed before the bars and panes are made, asked when it closes.
  std::unique_ptr<CMainFramePlacement> placement_;
  wxSplitterWindow* splitter_ = nullptr;
  wxPanel* entriesHost_ = nullptr;
  CPlayersDlg* entriesPane_ = nullptr;
  CTabStrip* strip_ = nullptr;
  // The database pane, which runs and enables the commands of its own (it lives as long as the
  // frame).
  CDataBasePlayersDlg* databasePane_ = nullptr;
  // The group view; its commands run while its tab is the visible one.
  CGironeView* groupView_ = nullptr;
  // The bracket view; its commands run while its tab is the visible one.
  CDMatchView* bracketView_ = nullptr;
  // The Top X view; its commands run while its tab is the visible one.
  CTopXView* topxView_ = nullptr;
  std::array<wxPanel*, kTabViewCount> pages_{};
  // The phase view of each tab has been made (or another window put in its place).
  std::array<bool, kTabViewCount> phaseViewMade_{};
  // The recent files' place in the "&File" menu, and the separator that follows them.
  wxMenu* recentMenu_ = nullptr;
  size_t recentPosition_ = 0;
  wxMenuItem* recentSeparator_ = nullptr;
  // The lock states shown in the status bar (-1: not shown yet).
  std::array<int, 3> locks_{-1, -1, -1};
};

}  // namespace qorn
