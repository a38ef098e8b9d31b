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

#include "database/ui/database_doc_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/entry_dialogs.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entry_dialogs_wx.h"
#include "exchange/exchange_commands.h"
#include "exchange/first_commitments.h"
#include "exchange/import_meeting.h"
#include "hub/co_sync.h"
#include "hub/notify_commands.h"
#include "hub/ui/co_sync_dlg.h"
#include "hub/ui/hub_dialogs.h"
#include "hub/ui/live_score_commands.h"
#include "hub/ui/live_score_pages.h"
#include "hub/ui/notify_overview_dlg.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "logistics/ui/player_impegni_dlg.h"
#include "logistics/ui/table_cover_dlg.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/installer.h"
#include "network/ui/updater_dlg.h"
#include "network/ui/web_update_command.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "pdf/ui/refertini_dlg.h"
#include "platform/profile.h"
#include "publish/ui/publication_dlg.h"
#include "publish/ui/publish_commands.h"
#include "rankings/report_commands.h"
#include "rankings/ui/class_societa_dlg.h"
#include "rankings/ui/medals_dlg.h"
#include "setup/ui/auto_entry_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "shell/about_dlg.h"
#include "shell/command_failure.h"
#include "shell/command_table.h"
#include "shell/database_changes_dlg.h"
#include "shell/frame_placement.h"
#include "shell/maintenance_commands.h"
#include "shell/new_document_dlg.h"
#include "shell/ns_logic_dlg.h"
#include "shell/preferences_sheet.h"
#include "shell/program_icon.h"
#include "shell/selective_merge_dlg.h"
#include "shell/setup_commands.h"
#include "shell/setup_host.h"
#include "shell/startup.h"
#include "shell/tip_dlg.h"
#include "ui/generic_dialogs.h"
#include "ui/tab_strip.h"
#include "ui/wx_text.h"
#include "views/bracket_commands.h"
#include "views/bracket_view.h"
#include "views/group_player_commands.h"
#include "views/group_view.h"
#include "views/topx_view.h"

namespace qorn {

namespace {

// The document's database, information and web-update commands. True when the document changed.
bool RunDatabaseDocCommand(wxWindow* parent, CQornDoc& doc, int id) {
  auto showInfo = [parent](const std::string& title, const std::vector<const CInfoObj*>& objects) {
    CDBInfoDlg dialog(parent);
    if (!title.empty()) dialog.SetTitleText(title);
    for (const CInfoObj* object : objects) dialog.AddInfoObject(object);
    dialog.ShowModal();
  };
  switch (id) {
    case kCmdImportDatabase:
      OnImportDatabase(doc);
      return false;
    case kCmdExportDatabase:
      OnExportDatabase(doc);
      return false;
    case kCmdDatabaseInfo:
      OnDatabaseInfo(doc, showInfo);
      return false;
    case kCmdCompetitionInfo:
      OnCompetitionInfo(doc, showInfo);
      return false;
    case kCmdRecomputeRanking:
      return OnRecomputeRanking(doc);
    case kCmdWebUpdate:
      OnWebUpdate([parent](bool skipProgram) { return RunUpdaterDialog(parent, skipProgram); },
                  IsProgramUpdatePending(), CQornDoc::GetFolderName(3), ShowTextFile);
      return false;
    default:
      return false;
  }
}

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

bool IsRecentId(int id) { return id >= kCmdFileRecent1 && id < kCmdFileRecent1 + kRecentFileCount; }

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
  CDataBasePlayersDlg* pane = CreateDatabasePane(page, &controller.Doc());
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
  for (int id : BuiltToolbarLayout()) {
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

bool CMainFrame::RunCommand(int id) {
  if (IsRecentId(id)) {
    controller_.OpenRecent(id - kCmdFileRecent1);
    return true;
  }
  switch (id) {
    case kCmdFileNew:
      controller_.NewDocument();
      return true;
    case kCmdFileOpen:
      controller_.Open();
      return true;
    case kCmdFileSave:
      controller_.Save();
      return true;
    case kCmdFileSaveAs:
      controller_.SaveAs();
      return true;
    case kCmdAppExit:
      Close();
      return true;
    case kCmdTipOfTheDay:
      ShowTipOfTheDay(this);
      return true;
    case kCmdShowHistory:
      controller_.ShowHistory();
      return true;
    case kCmdPreferences:
      RunPreferences(this, controller_.Doc());
      return true;
    case kCmdAutoEnterWinners:
      AutoEnterWinners(this, controller_.Doc());
      return true;
    case kCmdTablesTimesChart:
      RunTablesTimesChartDlg(this, controller_.Doc());
      return true;
    case kCmdScoreSheetTable:
      if (ShowScoreSheetTable(this, controller_.Doc())) controller_.SetModified();
      return true;
    case kCmdEloCompetition:
    case kCmdEloMeeting:
      if (!IsCommandEnabled(id, ReadCommandState(controller_.Doc()))) return true;
      ExportEloStatistics(controller_.Doc(), id == kCmdEloCompetition);
      return true;
    case kCmdDumpPlayerStatus:
      DumpPlayerStatus(controller_.Doc());
      return true;
    case kCmdDumpDayAthletes:
      DumpDayAthletes(controller_.Doc());
      return true;
    case kCmdMedalTable:
      RunMedalTable(this, controller_.Doc());
      return true;
    case kCmdFeesStatement:
      RunFeesStatement(this, controller_.Doc());
      return true;
    case kCmdExportPdf:
      RunPdfExport(this, controller_.Doc().Meeting(), controller_.Doc().GetClubs());
      return true;
    case kCmdClubRanking:
      if (RunClassSocietaCommand(this, controller_.Doc())) controller_.SetModified();
      return true;
    case kCmdImportMeeting: {
      const CImportMeetingOutcome outcome =
          RunImportMeeting(controller_.Doc(), std::max(0, ReadDebugLevelSetting(MachineProfile())),
                           SelectiveMergeChooser(this));
      if (outcome.openNow) {
        SetPathToOpen(outcome.mergedPath);
        PostTabMessage(kTabOpenHeldPath, 0);
      }
      return true;
    }
    case kCmdAppAbout:
      ShowAboutBox(this);
      return true;
    case kCmdNotificationSummary:
      if (RunNotificationSummary(this, controller_.Doc())) {
        // The command marked the document itself; the controller shows it in the title.
        controller_.Doc().SetModifiedFlag(false);
        controller_.SetModified();
      }
      return true;
    case kCmdExportNotificationData:
      OnExportNotificationData(controller_.Doc());
      return true;
    case kCmdEditCut:
    case kCmdEditCopy:
    case kCmdEditPaste:
      RunTextCommand(id);
      return true;
    case kCmdUpdateRatings:
    case kCmdEnterPlaceholders:
    case kCmdShowSectorTable:
    case kCmdTestConflicts:
    case kCmdTestTimePreview:
    case kCmdWritePublicationFile:
    case kCmdTestStreamTiming:
    case kCmdDumpDatabase:
    case kCmdUpdateMatchStatus:
    case kCmdSubstitutePlayer:
    case kCmdDumpGeneric:
      if (RunMaintenanceCommand(id)) {
        // The command marked the document itself; the controller shows it in the title.
        controller_.Doc().SetModifiedFlag(false);
        controller_.SetModified();
      }
      return true;
    case kCmdImportDatabase:
    case kCmdExportDatabase:
    case kCmdDatabaseInfo:
    case kCmdCompetitionInfo:
    case kCmdRecomputeRanking:
    case kCmdWebUpdate:
      if (IsCommandEnabled(id, ReadCommandState(controller_.Doc())) &&
          RunDatabaseDocCommand(this, controller_.Doc(), id)) {
        // The command marked the document itself; the controller shows it in the title.
        controller_.Doc().SetModifiedFlag(false);
        controller_.SetModified();
      }
      return true;
    case kCmdSelectPublished:
    case kCmdPublishToServer:
    case kCmdSavePublicationFile:
    case kCmdExportMeetingHtml:
      if (IsCommandEnabled(id, ReadCommandState(controller_.Doc())) && RunPublishCommand(id)) {
        // The command marked the document itself; the controller shows it in the title.
        controller_.Doc().SetModifiedFlag(false);
        controller_.SetModified();
      }
      return true;
    case kCmdExportAllEntries:
    case kCmdExportSelectedEntries:
    case kCmdExportPlayerActivity:
    case kCmdExportBibList:
    case kCmdExportAbsentList:
    case kCmdImportEntries:
    case kCmdReassignBibNumbers:
    case kCmdImportBibNumbers:
    case kCmdExportFirstCommitments:
    case kCmdExportFinalRanking:
    case kCmdExportSinglesPlacings:
    case kCmdExportDoublesPlacings:
      if (IsCommandEnabled(id, ReadCommandState(controller_.Doc())) && RunExchangeCommand(id)) {
        // The command marked the document itself; the controller shows it in the title.
        controller_.Doc().SetModifiedFlag(false);
        controller_.SetModified();
      }
      return true;
    default:
      // The group view's commands (the debug check too, which has no menu entry) while its
      // tab is the visible one.
      if (CGironeView::HandlesCommand(id)) {
        if (groupView_ == nullptr || GetVisibleViewId() != kViewGroups) return false;
        if (!groupView_->IsCommandEnabled(id)) return true;
        return groupView_->RunCommand(id);
      }
      // The selected match's information: the visible phase view's.
      if (FindCommand(id) != nullptr && FindCommand(id)->enabler == CommandEnabler::kPhaseView) {
        if (bracketView_ != nullptr && GetVisibleViewId() == kViewKnockout) {
          if (!bracketView_->IsCommandEnabled(id)) return true;
          return bracketView_->RunCommand(id);
        }
        if (topxView_ != nullptr && GetVisibleViewId() == kViewTopX) {
          if (!topxView_->IsCommandEnabled(id)) return true;
          return topxView_->RunCommand(id);
        }
        return false;
      }
      // The Top X view's commands while its tab is the visible one.
      if (FindCommand(id) != nullptr && FindCommand(id)->enabler == CommandEnabler::kTopXView) {
        if (topxView_ == nullptr || GetVisibleViewId() != kViewTopX) return false;
        if (!topxView_->IsCommandEnabled(id)) return true;
        return topxView_->RunCommand(id);
      }
      // The bracket view's commands (the debug ones too, which have no menu entry) while its
      // tab is the visible one.
      if (FindCommand(id) != nullptr && FindCommand(id)->enabler == CommandEnabler::kBracketView) {
        if (bracketView_ == nullptr || GetVisibleViewId() != kViewKnockout) return false;
        if (!bracketView_->IsCommandEnabled(id)) return true;
        return bracketView_->RunCommand(id);
      }
      if (bracketView_ != nullptr && GetVisibleViewId() == kViewKnockout &&
          bracketView_->HandlesCommand(id)) {
        if (!bracketView_->IsCommandEnabled(id)) return true;
        return bracketView_->RunCommand(id);
      }
      if (CLiveScoreCommands::HandlesCommand(id)) return RunLiveScoreCommand(id);
      if (databasePane_ != nullptr && IsCommandBuilt(id) &&
          CDataBasePlayersDlg::HandlesCommand(id)) {
        return databasePane_->RunCommand(id);
      }
      return RunSetupCommand(id);
  }
}

bool CMainFrame::RunMaintenanceCommand(int id) {
  CQornDoc& doc = controller_.Doc();
  switch (id) {
    case kCmdUpdateRatings:
      return OnUpdateRatings(doc);
    case kCmdEnterPlaceholders:
      return CanEnterPlaceholders(doc, 0) && OnEnterPlaceholders(doc);
    case kCmdShowSectorTable:
      if (const CGara* gara = doc.GetSelectedGara()) {
        CSecViewDlg dialog(this);
        dialog.SetReferenceDay(gara->GetDayNumber());
        dialog.ShowModal();
      }
      return false;
    case kCmdTestConflicts:
      OnTestConflicts(doc, [this](const std::vector<CMatchConflict>& conflicts) {
        CMatchConflictsDlg dialog(this);
        dialog.SetConflicts(&conflicts);
        return dialog.ShowModal() == wxID_OK;
      });
      return false;
    case kCmdTestTimePreview: {
      CPreviwOrariRules rules;
      RunSchedulePreview(this, rules);
      return false;
    }
    case kCmdWritePublicationFile:
      if (doc.Meeting().Gare().Count() > 0) OnWritePublicationFile(doc);
      return false;
    case kCmdTestStreamTiming:
      if (doc.Meeting().Gare().Count() > 0) OnTestStreamTiming(doc);
      return false;
    case kCmdDumpDatabase:
      OnDumpDatabase(doc);
      return false;
    case kCmdUpdateMatchStatus:
      OnUpdateMatchStatus(doc);
      return false;
    case kCmdSubstitutePlayer:
      return HasSelectedTournament(doc) && OnSubstitutePlayer(doc);
    case kCmdDumpGeneric:
      OnDumpGeneric(doc);
      return false;
    default:
      return false;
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

bool CMainFrame::RunExchangeCommand(int id) {
  CQornDoc& doc = controller_.Doc();
  switch (id) {
    case kCmdExportAllEntries:
      return OnExportAllEntries(doc);
    case kCmdExportSelectedEntries:
      return OnExportSelectedEntries(doc);
    case kCmdExportPlayerActivity:
      return OnExportPlayerActivity(doc);
    case kCmdExportBibList:
      return OnExportBibList(doc);
    case kCmdExportAbsentList:
      return OnExportAbsentList(doc);
    case kCmdImportEntries: {
      CWxGaraCreationDialog creation(this);
      return OnImportEntries(doc, &creation);
    }
    case kCmdReassignBibNumbers: {
      CWxNSLogicDialog dialog(this);
      return OnReassignBibNumbers(doc, dialog);
    }
    case kCmdImportBibNumbers:
      return OnImportBibNumbers(doc);
    case kCmdExportFirstCommitments:
      return OnExportFirstCommitments(doc);
    case kCmdExportFinalRanking:
      return OnExportFinalRanking(doc);
    case kCmdExportSinglesPlacings:
      return OnExportSinglesPlacings(doc);
    case kCmdExportDoublesPlacings:
      return OnExportDoublesPlacings(doc);
    default:
      return false;
  }
}

bool CMainFrame::RunPublishCommand(int id) {
  CQornDoc& doc = controller_.Doc();
  switch (id) {
    case kCmdSelectPublished:
      return OnSelectPublished(doc, PublishGaraDialog(this));
    case kCmdPublishToServer:
      return OnPublishToServer(doc);
    case kCmdSavePublicationFile:
      return OnSavePublicationFile(doc);
    case kCmdExportMeetingHtml:
      return OnExportMeetingHtml(doc);
    default:
      return false;
  }
}

bool CMainFrame::RunLiveScoreCommand(int id) {
  CQornDoc& doc = controller_.Doc();
  CHubDialogRunner runner(doc, this);
  CLiveScoreCommands commands(
      doc, HubConnectionEnabled(), runner,
      [this](const std::string& message) { return AskUploadConfirmation(this, message); });
  if (commands.RunCommand(id)) {
    // The command marked the document itself; the controller shows it in the title.
    doc.SetModifiedFlag(false);
    controller_.SetModified();
  }
  if (!commands.PathToOpen().empty()) {
    SetPathToOpen(commands.PathToOpen());
    PostTabMessage(kTabOpenHeldPath, 0);
  }
  return true;
}

bool CMainFrame::RunSetupCommand(int id) {
  CWxSetupHost host(this);
  CSetupCommands commands(controller_.Doc(), &host);
  switch (id) {
    case kCmdCreateDraw:
      commands.OnCreateDraw();
      break;
    case kCmdCreateDrawFromCsv:
      commands.OnCreateDrawFromCsv();
      break;
    case kCmdFakeMeeting:
      commands.OnFakeMeeting();
      break;
    case kCmdFakeCompetitions:
      commands.OnFakeCompetitions();
      break;
    case kCmdFakeEntries:
      commands.OnFakeEntries();
      break;
    case kCmdTestRollingDraw:
      commands.OnTestRollingDraw();
      break;
    case kCmdFullSimulation:
      commands.OnFullSimulation();
      break;
    case kCmdRetiredTablesBox:
    case kCmdRetiredCommitmentsDump:
      commands.OnRetiredCommand();
      break;
    case kCmdOpenLogFolder:
      commands.OnOpenLogFolder();
      break;
    case kCmdDumpEntries:
      commands.OnDumpEntries();
      break;
    case kCmdTestGroupMatches:
      commands.OnTestGroupMatches();
      break;
    case kCmdTestFindDialog:
      commands.OnTestFindDialog();
      break;
    case kCmdTestClubQuickFind:
      commands.OnTestClubQuickFind();
      break;
    case kCmdTestMatchEntry:
      commands.OnTestMatchEntry();
      break;
    default:
      return false;
  }
  return true;
}

void CMainFrame::OnMenuCommand(wxCommandEvent& event) {
  const int id = ToCommandId(event.GetId());
  // What a command throws ends here, told to the person; the program goes on with the meeting
  // (shell/command_failure.h).
  CCommandGuard guard(controller_, id);
  try {
    if (CPlayersDlg::CarriesCommand(id) && IsCommandBuilt(id)) {
      if (entriesPane_ != nullptr && entriesPane_->IsCommandEnabled(id))
        entriesPane_->RunCommand(id);
      return;
    }
    if (id == kCmdFilePrint || id == kCmdFilePrintPreview) {
      if (!RunCommand(id)) event.Skip();
      return;
    }
    if (!IsCommandBuilt(id) || !RunCommand(id)) event.Skip();
  } catch (...) {
    guard.Failed();
  }
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  const CommandTableEntry* entry = FindCommand(ToCommandId(event.GetId()));
  if (entry == nullptr || !entry->built) {
    event.Skip();
    return;
  }
  if (entry->enabler == CommandEnabler::kEntriesPane) {
    event.Enable(entriesPane_ != nullptr && entriesPane_->IsCommandEnabled(entry->id));
    return;
  }
  if (entry->enabler == CommandEnabler::kGroupView) {
    const bool shown = groupView_ != nullptr && GetVisibleViewId() == kViewGroups;
    event.Enable(shown && groupView_->IsCommandEnabled(entry->id));
    if (entry->kind == CommandKind::kCheck) {
      event.Check(groupView_ != nullptr && groupView_->IsCommandChecked(entry->id));
    }
    return;
  }
  if (entry->enabler == CommandEnabler::kBracketView) {
    const bool shown = bracketView_ != nullptr && GetVisibleViewId() == kViewKnockout;
    event.Enable(shown && bracketView_->IsCommandEnabled(entry->id));
    if (entry->kind == CommandKind::kCheck) {
      event.Check(bracketView_ != nullptr && bracketView_->IsCommandChecked(entry->id));
    }
    return;
  }
  if (entry->enabler == CommandEnabler::kTopXView) {
    const bool shown = topxView_ != nullptr && GetVisibleViewId() == kViewTopX;
    event.Enable(shown && topxView_->IsCommandEnabled(entry->id));
    return;
  }
  if (entry->enabler == CommandEnabler::kPhaseView) {
    const int visible = GetVisibleViewId();
    bool enabled = false;
    if (visible == kViewKnockout && bracketView_ != nullptr) {
      enabled = bracketView_->IsCommandEnabled(entry->id);
    } else if (visible == kViewTopX && topxView_ != nullptr) {
      enabled = topxView_->IsCommandEnabled(entry->id);
    }
    event.Enable(enabled);
    return;
  }
  if (entry->enabler == CommandEnabler::kFocusedText) {
    event.Enable(IsTextCommandEnabled(entry->id));
    return;
  }
  if (entry->enabler == CommandEnabler::kDatabasePane) {
    event.Enable(databasePane_ != nullptr && databasePane_->IsCommandEnabled(entry->id));
    if (entry->kind == CommandKind::kCheck) {
      event.Check(databasePane_ != nullptr && databasePane_->IsCommandChecked(entry->id));
    }
    return;
  }
  event.Enable(qorn::IsEnabled(entry->enabler, ReadCommandState(controller_.Doc())));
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
