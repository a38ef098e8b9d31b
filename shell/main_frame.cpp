#include "shell/main_frame.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textentry.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "database/ui/database_pane.h"
#include "database/ui/entry_dialogs.h"
#include "database/ui/player_order_file.h"
#include "document/untrusted_meeting.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entry_dialogs_wx.h"
#include "exchange/first_commitments.h"
#include "hub/ui/live_score_commands.h"
#include "hub/ui/live_score_pages.h"
#include "logistics/ui/player_impegni_dlg.h"
#include "publish/ui/publication_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "shell/command_failure.h"
#include "shell/command_table.h"
#include "shell/database_changes_dlg.h"
#include "shell/frame_placement.h"
#include "shell/new_document_dlg.h"
#include "shell/program_icon.h"
#include "ui/tab_strip.h"
#include "ui/wx_text.h"
#include "views/bracket_commands.h"
#include "views/bracket_view.h"
#include "views/group_view.h"
#include "views/topx_view.h"

namespace qorn {

namespace {

// The picture of a toolbar button (16 x 16).
wxBitmap ToolBitmap(int id) {
  wxArtID art;
  switch (id) {
    case kCmdFileNew:
      art = wxART_NEW;
      break;
    case kCmdFileOpen:
      art = wxART_FILE_OPEN;
      break;
    case kCmdFileSave:
      art = wxART_FILE_SAVE;
      break;
    case kCmdAppAbout:
      art = wxART_HELP;
      break;
    case kCmdEditCut:
      art = wxART_CUT;
      break;
    case kCmdEditCopy:
      art = wxART_COPY;
      break;
    case kCmdEditPaste:
      art = wxART_PASTE;
      break;
    case kCmdGroupFindPlayer:    // "Trova giocatore nei gironi"
    case kCmdGroupFindMatch:     // "Trova incontro nei gironi"
    case kCmdBracketFindPlayer:  // "Trova giocatore nell'eliminatoria"
    case kCmdBracketFindMatch:   // "Trova incontro nell'eliminatoria"
      art = wxART_FIND;
      break;
    case kCmdBracketZoomReset:  // "Zoom Reset"
      art = wxART_GO_HOME;
      break;
    case kCmdBracketZoomIn:  // "Zoom In"
      art = wxART_PLUS;
      break;
    case kCmdBracketZoomOut:  // "Zoom Out"
      art = wxART_MINUS;
      break;
    case kCmdBracketConsolation:  // "Mostra tabellone di consolazione"
      art = wxART_REDO;
      break;
    case kCmdBracketNarrow:  // "Restringi traverse"
      art = wxART_GO_BACK;
      break;
    case kCmdBracketWiden:  // "Allarga traverse"
      art = wxART_GO_FORWARD;
      break;
    case kCmdLiveScoreSyncCompetition:  // "Sincronizzazione gara corrente"
      art = wxART_REFRESH;
      break;
    default:
      art = wxART_MISSING_IMAGE;
      break;
  }
  wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16));
  if (!bitmap.IsOk()) bitmap = wxBitmap(16, 16);
  return bitmap;
}

// The label of a command without its mnemonic and accelerator, for tooltips.
wxString PlainLabel(int id) {
  const CommandTableEntry* e = FindCommand(id);
  if (e == nullptr) return wxEmptyString;
  std::string path = e->menuPath;
  size_t last = path.rfind(" > ");
  if (last != std::string::npos) path = path.substr(last + 3);
  return wxStripMenuCodes(ToWx(path));
}

// The database pane as a view of the document, registered for as long as the pane lives.
class CDatabasePaneView : public CDocView {
 public:
  explicit CDatabasePaneView(CDataBasePlayersDlg* pane) : pane_(pane) {}
  void OnDocumentUpdate(CQornDoc&, int hint, CDocView*) override { pane_->OnUpdate(hint); }

 private:
  CDataBasePlayersDlg* pane_;
};

// The pane clears *slot when it goes.
CDataBasePlayersDlg* MakeDatabasePane(wxWindow* page, CDocController& controller,
                                      CDataBasePlayersDlg** slot) {
  CDataBasePlayersDlg* pane = CreateDatabasePane(page, &controller.Doc(),
                                                 CQornDoc::GetDataFolderPath(kPlayerOrderFileName));
  CPlayerInfoServices services;
  services.showCommitments = [pane, &controller](CMember& member) {
    return ShowPlayerCommitments(pane, controller.Doc().Meeting(), member);
  };
  services.writeActivity = [&controller](CMember& member, const std::string& path) {
    return WritePlayerActivity(controller.Doc().Meeting(), member, path);
  };
  pane->SetPlayerInfoServices(std::move(services));
  auto* view = new CDatabasePaneView(pane);
  controller.Views().Add(view);
  pane->SetOnDestroy([&controller, view, slot, pane] {
    if (*slot == pane) *slot = nullptr;
    controller.Views().Remove(view);
    delete view;
  });
  return pane;
}

// The entries pane as a view of the document, registered for as long as the pane lives.
class CEntriesPaneView : public CDocView {
 public:
  explicit CEntriesPaneView(CPlayersDlg* pane) : pane_(pane) {}
  void OnDocumentUpdate(CQornDoc&, int hint, CDocView*) override { pane_->OnUpdate(hint); }

 private:
  CPlayersDlg* pane_;
};

CPlayersDlg* MakeEntriesPane(wxWindow* host, CDocController& controller, CMainFrame* frame) {
  CEntriesPaneLinks links = MakeEntriesPaneLinks();
  links.setModified = [&controller] { controller.SetModified(true); };
  links.activeViewId = [frame] { return frame->GetVisibleViewId(); };
  // "Manifestazione": the meeting sheet (general data, competitions, dependencies, export,
  // publication, live score); its "Mostra" opens the summary of the database changes.
  links.meetingSheet = [frame, &controller] {
    ShowMeetingDetails(frame, controller.Doc(),
                       [frame](const CDataBase* db, const CSocieta* clubs) {
                         CModDBNORBA dialog(frame, db, clubs);
                         dialog.ShowModal();
                       },
                       {MakePublicationPage, LiveScorePubPageMaker()});
  };
  auto* pane = new CPlayersDlg(host, &controller.Doc(), std::make_unique<CWxEntryDialogs>(host),
                               std::move(links));
  auto* view = new CEntriesPaneView(pane);
  controller.Views().Add(view);
  pane->SetOnDestroy([&controller, view] {
    controller.Views().Remove(view);
    delete view;
  });
  pane->OnInitialUpdate();
  return pane;
}

// Puts view as the only child of host, destroying what was there.
bool PutInto(wxWindow* host, wxWindow* view) {
  if (host == nullptr || view == nullptr) return false;
  if (view->GetParent() != host) view->Reparent(host);
  wxWindowList children = host->GetChildren();
  for (wxWindow* child : children) {
    if (child != view) child->Destroy();
  }
  wxSizer* sizer = host->GetSizer();
  sizer->Clear(false);
  sizer->Add(view, 1, wxEXPAND);
  host->Layout();
  return true;
}

// A phase view as a view of the document, registered for as long as the view lives.
template <typename View>
class CPhaseViewAdapter : public CDocView {
 public:
  explicit CPhaseViewAdapter(View* view) : view_(view) {}
  void OnDocumentUpdate(CQornDoc&, int hint, CDocView*) override { view_->OnUpdate(hint); }

 private:
  View* view_;
};

// Makes a phase view in page (View over Links: the group, bracket or Top X view); the view clears
// *slot when it goes.
template <typename View, typename Links>
View* MakePhaseView(wxWindow* page, CDocController& controller, View** slot) {
  Links links;
  links.setModified = [&controller] { controller.SetModified(true); };
  auto* view = new View(page, &controller.Doc(), std::move(links));
  auto* adapter = new CPhaseViewAdapter<View>(view);
  controller.Views().Add(adapter);
  view->SetOnDestroy([&controller, adapter, slot, view] {
    if (*slot == view) *slot = nullptr;
    controller.Views().Remove(adapter);
    delete adapter;
  });
  view->OnInitialUpdate();
  return view;
}

}  // namespace

CMainFrame::CMainFrame(CDocController& controller)
    : wxFrame(nullptr, wxID_ANY, ToWx(controller.GetFrameTitle()), wxDefaultPosition,
              wxSize(1024, 720)),
      controller_(controller) {
  // The program's icon, as the desktop shows it.
  SetIcons(ProgramIcons());
  // The size and place first: the bars and panes are then laid out once, at the size they open
  // at, rather than at the default size and again at the restored one.
  placement_ = std::make_unique<CMainFramePlacement>(this);
  BuildMenuBar();
  BuildToolBar();
  BuildStatusBar();
  BuildClient();
  controller_.SetFrame(this);

  Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
  InstallAccelerators();

  // Only "Database" can be chosen at first.
  PostTabMessage(kTabDisable, kViewGroups);
  PostTabMessage(kTabDisable, kViewKnockout);
  PostTabMessage(kTabDisable, kViewTopX);
}

CMainFrame::~CMainFrame() {
  if (controller_.GetFrame() == this) controller_.SetFrame(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Building

void CMainFrame::BuildMenuBar() {
  auto* bar = new wxMenuBar();
  // Fills a menu with the items of a popup of the table.
  std::function<void(wxMenu*, const std::vector<MenuItemSpec>&)> fill =
      [&](wxMenu* menu, const std::vector<MenuItemSpec>& items) {
        bool afterRecent = false;
        for (const MenuItemSpec& item : items) {
          if (item.kind == CommandKind::kRecentFile) {
            // The recent files come and go: only their place is kept, with the separator that
            // follows them.
            if (recentMenu_ == nullptr) {
              recentMenu_ = menu;
              recentPosition_ = menu->GetMenuItemCount();
            }
            afterRecent = true;
            continue;
          }
          if (item.kind == CommandKind::kSeparator) {
            if (!afterRecent) menu->AppendSeparator();
          } else if (item.IsPopup()) {
            auto* sub = new wxMenu();
            fill(sub, item.items);
            menu->AppendSubMenu(sub, ToWx(item.text));
          } else if (item.kind == CommandKind::kCheck) {
            menu->AppendCheckItem(ToWindowId(item.id), ToWx(item.text), ToWx(item.help));
          } else {
            menu->Append(ToWindowId(item.id), ToWx(item.text), ToWx(item.help));
          }
          afterRecent = false;
        }
      };
  for (const MenuItemSpec& top : BuildMenuSpec()) {
    auto* menu = new wxMenu();
    fill(menu, top.items);
    bar->Append(menu, ToWx(top.text));
  }
  SetMenuBar(bar);
  RefreshRecentMenu();
}

// The menus' accelerators (and Ctrl+P, which prints the view in front and has no menu item) are
// the frame's own table too: the toolkit looks a key up in the frame's table before the focused
// window sees it, so Ctrl+S saves whether the tree, a list or a text field has the focus, while
// the keys a view handles itself stay its own.
void CMainFrame::InstallAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  entries.emplace_back(wxACCEL_CTRL, 'P', ToWindowId(kCmdFilePrint));
  std::function<void(const wxMenu*)> collect = [&](const wxMenu* menu) {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSubMenu()) {
        collect(item->GetSubMenu());
        continue;
      }
      const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
      if (accel && accel->IsOk()) {
        entries.emplace_back(accel->GetFlags(), accel->GetKeyCode(), item->GetId());
      }
    }
  };
  if (wxMenuBar* bar = GetMenuBar()) {
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) collect(bar->GetMenu(i));
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CMainFrame::BuildToolBar() {
  wxToolBar* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP);
  if (toolbar == nullptr) return;
  toolbar->SetToolBitmapSize(wxSize(16, 16));
  for (int id : ToolbarLayout()) {
    if (id == 0) {
      toolbar->AddSeparator();
    } else {
      // The tooltip names the command; the status bar gives its text while the pointer rests
      // on the button, as for its menu item.
      toolbar->AddTool(ToWindowId(id), PlainLabel(id), ToolBitmap(id), wxNullBitmap, wxITEM_NORMAL,
                       PlainLabel(id), ToWx(CommandStatusText(id)));
    }
  }
  toolbar->Realize();
}

void CMainFrame::BuildStatusBar() {
  wxStatusBar* status = CreateStatusBar(4);
  if (status == nullptr) return;
  const int widths[4] = {-1, FromDIP(40), FromDIP(40), FromDIP(40)};
  status->SetStatusWidths(4, widths);
  status->SetStatusText(ToWx(kStatusReady), 0);
  SetStatusBarPane(0);
  UpdateLockIndicators();
}

void CMainFrame::UpdateLockIndicators() {
  wxStatusBar* status = GetStatusBar();
  if (status == nullptr) return;
  static const wxKeyCode keys[3] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
  static const char* const texts[3] = {kStatusCaps, kStatusNum, kStatusScroll};
  for (size_t i = 0; i < 3; ++i) {
    int on = wxGetKeyState(keys[i]) ? 1 : 0;
    if (on == locks_[i]) continue;
    locks_[i] = on;
    status->SetStatusText(on ? ToWx(texts[i]) : wxString(), static_cast<int>(i) + 1);
  }
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
  UpdateLockIndicators();
  event.Skip();
}

void CMainFrame::BuildClient() {
  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_LIVE_UPDATE | wxSP_3D);
  splitter_->SetMinimumPaneSize(FromDIP(80));
  splitter_->SetSashGravity(0.0);

  // Left: the entries pane.
  entriesHost_ = new wxPanel(splitter_, wxID_ANY);
  entriesHost_->SetSizer(new wxBoxSizer(wxVERTICAL));
  entriesPane_ = MakeEntriesPane(entriesHost_, controller_, this);
  SetEntriesPane(entriesPane_);

  // Right: the tab strip with the database pane and the three phase views, each in a page of
  // its own.
  auto* right = new wxPanel(splitter_, wxID_ANY);
  strip_ = new CTabStrip(right);
  for (int id = kFirstTabView; id <= kLastTabView; ++id) {
    auto* page = new wxPanel(strip_->PageParent(), wxID_ANY);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    pages_[static_cast<size_t>(id - kFirstTabView)] = page;
    strip_->AddTab(id, TabTitle(id), page, true);
    if (id == kViewDatabase) {
      databasePane_ = MakeDatabasePane(page, controller_, &databasePane_);
      PutInto(page, databasePane_);
    } else {
      // The phase views come when first needed (MakePhaseViewOnce).
      PutInto(page, new wxPanel(page, wxID_ANY));
    }
  }
  strip_->SelectTab(kViewDatabase);
  strip_->Bind(QORN_EVT_TAB_CHANGED,
               [this](wxCommandEvent& event) { OnTabChosen(event.GetInt()); });
  auto* rightSizer = new wxBoxSizer(wxVERTICAL);
  rightSizer->Add(strip_, 1, wxEXPAND);
  right->SetSizer(rightSizer);

  splitter_->SplitVertically(entriesHost_, right,
                             StoredEntriesPaneWidth(FromDIP(kEntriesPaneWidth)));
}

wxWindow* CMainFrame::GetEntriesHost() const { return entriesHost_; }

// ---------------------------------------------------------------------------------------------
// Panes

wxWindow* CMainFrame::GetTabPage(int viewId) const {
  if (!IsTabView(viewId)) return nullptr;
  return pages_[static_cast<size_t>(viewId - kFirstTabView)];
}

bool CMainFrame::SetTabView(int viewId, wxWindow* view) {
  const bool put = PutInto(GetTabPage(viewId), view);
  // Another window in a phase view's place keeps it: the view is not made over it later.
  if (put) phaseViewMade_[static_cast<size_t>(viewId - kFirstTabView)] = true;
  return put;
}

void CMainFrame::MakePhaseViewOnce(int viewId) {
  if (!IsTabView(viewId) || viewId == kViewDatabase) return;
  bool& made = phaseViewMade_[static_cast<size_t>(viewId - kFirstTabView)];
  if (made) return;
  made = true;
  wxWindow* page = GetTabPage(viewId);
  // Made now, a view shows at once what the document holds, as the updates it missed would have
  // made it show.
  if (viewId == kViewGroups) {
    groupView_ = MakePhaseView<CGironeView, CGroupViewLinks>(page, controller_, &groupView_);
    PutInto(page, groupView_);
    groupView_->OnUpdate(kGroupHintGroupsList);
  } else if (viewId == kViewKnockout) {
    bracketView_ = MakePhaseView<CDMatchView, CBracketViewLinks>(page, controller_, &bracketView_);
    PutInto(page, bracketView_);
    bracketView_->OnUpdate(kBracketHintRebuild);
  } else if (viewId == kViewTopX) {
    topxView_ = MakePhaseView<CTopXView, CTopXViewLinks>(page, controller_, &topxView_);
    PutInto(page, topxView_);
    topxView_->OnUpdate(kTopXHintRebuild);
  }
}

void CMainFrame::MakeShownPhaseView() { MakePhaseViewOnce(tabs_.Selected()); }

bool CMainFrame::SetEntriesPane(wxWindow* pane) {
  if (pane != entriesPane_) entriesPane_ = dynamic_cast<CPlayersDlg*>(pane);
  return PutInto(entriesHost_, pane);
}

// ---------------------------------------------------------------------------------------------
// Tab protocol

bool CMainFrame::PostTabMessage(int code, int value) {
  // Posted, never sent: the message acts once the current command has returned. The frame's
  // pending calls go with it when it is destroyed.
  CallAfter([this, code, value] { OnTabMessage(code, value); });
  return true;
}

void CMainFrame::OnTabMessage(int code, int value) {
  CTabProtocol::Effect effect = tabs_.Apply(code, value);
  MakeShownPhaseView();
  if (effect.changed || effect.activate) RefreshTabStrip();
  if (effect.activate) {
    wxWindow* page = GetTabPage(tabs_.Selected());
    if (page != nullptr && !page->GetChildren().empty()) page->GetChildren().front()->SetFocus();
  }
  if (effect.openPath && !pathToOpen_.empty()) controller_.OpenPath(pathToOpen_);
}

void CMainFrame::RefreshTabStrip() {
  // The selection first, so that no disabled tab stays in front.
  strip_->EnableTab(tabs_.Selected(), true);
  strip_->SelectTab(tabs_.Selected());
  for (int id = kFirstTabView; id <= kLastTabView; ++id) {
    strip_->EnableTab(id, tabs_.IsEnabled(id));
  }
}

void CMainFrame::OnTabChosen(int viewId) {
  // A click on an enabled tab; the protocol's state follows the strip.
  if (!tabs_.Choose(viewId)) RefreshTabStrip();
  MakeShownPhaseView();
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CMainFrame::IsCommandOn(const CommandTableEntry& row) const {
  switch (row.enabler) {
    case CommandEnabler::kEntriesPane:
      return entriesPane_ != nullptr && entriesPane_->IsCommandEnabled(row.id);
    case CommandEnabler::kDatabasePane:
      return databasePane_ != nullptr && databasePane_->IsCommandEnabled(row.id);
    case CommandEnabler::kGroupView:
      return groupView_ != nullptr && GetVisibleViewId() == kViewGroups &&
             groupView_->IsCommandEnabled(row.id);
    case CommandEnabler::kBracketView:
      return bracketView_ != nullptr && GetVisibleViewId() == kViewKnockout &&
             bracketView_->IsCommandEnabled(row.id);
    case CommandEnabler::kTopXView:
      return topxView_ != nullptr && GetVisibleViewId() == kViewTopX &&
             topxView_->IsCommandEnabled(row.id);
    case CommandEnabler::kPhaseView:
      if (GetVisibleViewId() == kViewKnockout) {
        return bracketView_ != nullptr && bracketView_->IsCommandEnabled(row.id);
      }
      return GetVisibleViewId() == kViewTopX && topxView_ != nullptr &&
             topxView_->IsCommandEnabled(row.id);
    case CommandEnabler::kFocusedText:
      return IsTextCommandEnabled(row.id);
    default:
      // A rule over the document; a rule of an owner left out above keeps the command off.
      return DocumentRuleOn(row.enabler, ReadCommandState(controller_.Doc())).value_or(false);
  }
}

bool CMainFrame::IsCommandChecked(const CommandTableEntry& row) const {
  switch (row.enabler) {
    case CommandEnabler::kDatabasePane:
      return databasePane_ != nullptr && databasePane_->IsCommandChecked(row.id);
    case CommandEnabler::kGroupView:
      return groupView_ != nullptr && groupView_->IsCommandChecked(row.id);
    case CommandEnabler::kBracketView:
      return bracketView_ != nullptr && bracketView_->IsCommandChecked(row.id);
    default:
      return false;
  }
}

bool CMainFrame::RunMenuCommand(const CommandTableEntry& row) {
  if (row.run == nullptr || !IsCommandOn(row)) return false;
  return RunHandler(row.run, row.id, row.meeting);
}

bool CMainFrame::RunHandler(CommandHandler run, int id, MeetingUse use) {
  // A command that sends the meeting or writes it for publication: an untrusted meeting leaves
  // only once the person has said so, before anything of the command's own ("No" ends it).
  if (DoorAsksBeforeSending(use) && !MayUntrustedMeetingLeave(controller_.Doc())) return true;
  return run(*this, id);
}

bool CMainFrame::RunCommand(int id) {
  const CommandTableEntry* row = FindCommand(id);
  const UnlistedCommandEntry* unlisted = row == nullptr ? FindUnlistedCommand(id) : nullptr;
  if (row == nullptr && unlisted == nullptr) return false;
  // What a command throws ends here, told to the person; the program goes on with the meeting
  // (shell/command_failure.h).
  CCommandGuard guard(controller_, id, row != nullptr ? row->meeting : unlisted->meeting);
  try {
    return row != nullptr ? RunMenuCommand(*row) : RunHandler(unlisted->run, id, unlisted->meeting);
  } catch (...) {
    guard.Failed();
    return true;
  }
}

wxTextEntry* CMainFrame::FocusedTextEntry() const {
  wxWindow* focus = wxWindow::FindFocus();
  if (focus == nullptr || wxGetTopLevelParent(focus) != this) return nullptr;
  return dynamic_cast<wxTextEntry*>(focus);
}

bool CMainFrame::IsTextCommandEnabled(int id) const {
  wxTextEntry* entry = FocusedTextEntry();
  if (entry == nullptr) return false;
  switch (id) {
    case kCmdEditCut:
      return entry->CanCut();
    case kCmdEditCopy:
      return entry->CanCopy();
    case kCmdEditPaste:
      return entry->CanPaste();
    default:
      return false;
  }
}

void CMainFrame::RunTextCommand(int id) {
  if (!IsTextCommandEnabled(id)) return;
  wxTextEntry* entry = FocusedTextEntry();
  switch (id) {
    case kCmdEditCut:
      entry->Cut();
      break;
    case kCmdEditCopy:
      entry->Copy();
      break;
    case kCmdEditPaste:
      entry->Paste();
      break;
    default:
      break;
  }
}

void CMainFrame::OnMenuCommand(wxCommandEvent& event) {
  const int id = ToCommandId(event.GetId());
  // A command without a row comes here only by a key of the main window (Ctrl+P).
  const UnlistedCommandEntry* unlisted = FindUnlistedCommand(id);
  if (FindCommand(id) == nullptr && (unlisted == nullptr || !unlisted->byKey)) {
    event.Skip();
    return;
  }
  if (!RunCommand(id)) event.Skip();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  const CommandTableEntry* entry = FindCommand(ToCommandId(event.GetId()));
  if (entry == nullptr) {
    event.Skip();
    return;
  }
  event.Enable(IsCommandOn(*entry));
  if (entry->kind == CommandKind::kCheck) event.Check(IsCommandChecked(*entry));
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !controller_.CanClose()) {
    event.Veto();
    return;
  }
  placement_->Save(splitter_->GetSashPosition());
  Destroy();
}

// ---------------------------------------------------------------------------------------------
// CFrameLink

bool CMainFrame::RunNewDocumentDialog(CNewDocumentRules& rules) {
  return qorn::RunNewDocumentDialog(this, rules);
}

void CMainFrame::DocumentChanged(const std::string& title) { SetTitle(ToWx(title)); }

void CMainFrame::RecentFilesChanged() { RefreshRecentMenu(); }

void CMainFrame::RefreshRecentMenu() {
  if (recentMenu_ == nullptr) return;
  for (int i = 0; i < kRecentFileCount; ++i) {
    const int id = ToWindowId(kCmdFileRecent1 + i);
    if (recentMenu_->FindItem(id) != nullptr) recentMenu_->Destroy(id);
  }
  if (recentSeparator_ != nullptr) {
    recentMenu_->Destroy(recentSeparator_);
    recentSeparator_ = nullptr;
  }
  const CRecentFiles& recent = controller_.Recent();
  const int count = std::min(recent.Count(), kRecentFileCount);
  size_t position = recentPosition_;
  for (int i = 0; i < count; ++i) {
    recentMenu_->Insert(position++, ToWindowId(kCmdFileRecent1 + i), ToWx(recent.MenuText(i)),
                        ToWx(recent.Get(i)));
  }
  if (count > 0 && position < recentMenu_->GetMenuItemCount()) {
    recentSeparator_ = recentMenu_->InsertSeparator(position);
  }
}

}  // namespace qorn
