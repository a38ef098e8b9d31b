#include "views/group_view.h"

#include <wx/menu.h>

#include <algorithm>

#include "document/qorn_doc.h"
#include "foundation/scope_exit.h"
#include "setup/ui/tabellone_gauge.h"
#include "ui/command_ids.h"
#include "ui/command_menu.h"
#include "ui/icon_pictures.h"
#include "ui/list_helpers.h"
#include "ui/my_icons.h"
#include "ui/wx_text.h"
#include "views/group_player_commands.h"
#include "views/players_ranking_dlg.h"
#include "views/shown_rows.h"

namespace qorn {

namespace {

wxColour ToColour(uint32_t rgb) {
  return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

constexpr long kListStyle =
    wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxLC_NO_SORT_HEADER;

int ListAlign(int align) {
  if (align == 1) return wxLIST_FORMAT_CENTRE;
  if (align == 2) return wxLIST_FORMAT_RIGHT;
  return wxLIST_FORMAT_LEFT;
}

// The columns' widths are given for a small dialog font: they grow by a quarter (as the group
// dialogs' lists do) and never cut their heading or the widest first-column text (sample).
// withIcon: the first column also holds the row's icon, which takes its width from the text.
void AddColumns(wxListCtrl* list, const CGroupColumn* columns, int count, bool withIcon,
                const char* sample = nullptr) {
  for (int i = 0; i < count; ++i) {
    int width = list->FromDIP(columns[i].width * 5 / 4);
    width = std::max(width, list->GetTextExtent(ToWx(columns[i].title)).x + 16);
    if (i == 0 && sample != nullptr)
      width = std::max(width, list->GetTextExtent(ToWx(sample)).x + 16);
    if (withIcon && i == 0) width += kIconSize + 8;
    list->AppendColumn(ToWx(columns[i].title),
                       static_cast<wxListColumnFormat>(ListAlign(columns[i].align)), width);
  }
}

// How a report list shows its rows now, measured on the rows themselves: the window they are
// drawn in (the list's lowest child: its header lies above it), the height of a row and of the
// line the list centres in it (the text, or the row's icon where taller). The toolkit's own count
// of rows per page is not used: it is the list's height at its last layout divided by whole rows,
// which leaves out a last row whose margin only is cut, and lags behind the list's scroll bars
// coming and going.
CShownRows MeasureRows(wxListCtrl* list) {
  CShownRows shown;
  shown.count = list->GetItemCount();
  shown.top = static_cast<int>(list->GetTopItem());
  wxWindow* rows = nullptr;
  for (wxWindow* child : list->GetChildren()) {
    if (rows == nullptr || child->GetPosition().y > rows->GetPosition().y) rows = child;
  }
  if (rows != nullptr) shown.area = rows->GetClientSize().y;
  wxRect rect;
  if (shown.count > 0 && list->GetItemRect(shown.top, rect)) shown.pitch = rect.height;
  shown.line = list->GetTextExtent("H").y;
  if (list->GetImageList(wxIMAGE_LIST_SMALL) != nullptr)
    shown.line = std::max(shown.line, kIconSize);
  return shown;
}

// Scrolls the list by whole rows to the first row given.
void ScrollToTop(wxListCtrl* list, const CShownRows& shown, int top) {
  if (top != shown.top) list->ScrollList(0, (top - shown.top) * shown.pitch);
}

// Scrolls the list by whole rows so that the row shows, and only where it does not: the toolkit's
// own EnsureVisible scrolls a row whose bottom lies within a few pixels of the list's bottom as
// though it were hidden.
void ShowRow(wxListCtrl* list, int row) {
  const CShownRows shown = MeasureRows(list);
  if (!shown.Known()) {
    list->EnsureVisible(row);
    return;
  }
  ScrollToTop(list, shown, shown.TopShowing(row));
}

int SelectedRow(wxListCtrl* list) {
  return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

std::unique_ptr<CMyIcons> StatusIcons() {
  auto icons = std::make_unique<CMyIcons>(4);
  for (int id : {kIconMatchWaiting, kIconMatchPlayed, kIconMatchPlaying, kIconMatchLive})
    icons->AddIcon(id);
  return icons;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The lists

CGroupListCtrl::CGroupListCtrl(CGironeView* view, wxWindow* parent, int list, long style)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style),
      m_view(view),
      m_list(list) {}

wxString CGroupListCtrl::OnGetItemText(long item, long column) const {
  return m_view->CellText(m_list, item, column);
}

int CGroupListCtrl::OnGetItemImage(long item) const { return m_view->RowImage(m_list, item); }

// The toolkit's list asks for the attributes of whole rows only: the row's own colours (a
// highlighted match row is tinted whole).
wxItemAttr* CGroupListCtrl::OnGetItemAttr(long item) const { return OnGetItemColumnAttr(item, -1); }

wxItemAttr* CGroupListCtrl::OnGetItemColumnAttr(long item, long column) const {
  uint32_t text = kGroupBlack;
  uint32_t background = kGroupWhite;
  m_view->RowColours(m_list, item, column, &text, &background);
  m_attr.SetTextColour(ToColour(text));
  m_attr.SetBackgroundColour(ToColour(background));
  return &m_attr;
}

// ---------------------------------------------------------------------------------------------
// The view

CGironeView::CGironeView(wxWindow* parent, CQornDoc* doc, CGroupViewLinks links)
    : wxPanel(parent, wxID_ANY), m_doc(doc), m_links(std::move(links)) {
  m_rules = std::make_unique<CGroupViewRules>(doc, static_cast<CGroupViewHost&>(*this));
  m_groupIcons = StatusIcons();
  m_matchIcons = StatusIcons();
  BuildLists();
  Bind(wxEVT_SIZE, &CGironeView::OnSize, this);
  // The lists lay themselves out at idle time: ShowDueRows comes after that.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    // A list whose scroll bars went (the window going back from maximised) without its rows'
    // window following is laid out again; its rows' window's size event makes its rows due.
    for (size_t i = 0; i < m_lists.size(); ++i) ListCtrlRefitRows(m_lists[i], &m_rowsLaidOutFor[i]);
    if (!m_rowsCheckDue) return;
    m_rowsCheckDue = false;
    CallAfter([this] { ShowDueRows(); });
  });
}

CGironeView::~CGironeView() {
  if (m_onDestroy) m_onDestroy();
  // The lists go before the icons' owner forgets them.
  for (CGroupListCtrl* list : m_lists) {
    if (list != nullptr) list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
  }
}

bool CGironeView::HandlesCommand(int id) {
  // The view's own commands, then the player, order and logistics commands.
  return CGroupViewRules::HandlesCommand(id) || CGroupPlayerCommands::Handles(id);
}

void CGironeView::BuildLists() {
  for (int i = 0; i < 4; ++i) {
    auto* list = new CGroupListCtrl(this, this, i, kListStyle);
    m_lists[static_cast<size_t>(i)] = list;
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this, i](wxListEvent& e) { OnListSelection(i, e); });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this, i](wxListEvent& e) { OnListSelection(i, e); });
    // The groups, players and matches lists have a context menu.
    if (i != CGroupViewRules::kStandingsList) {
      list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK,
                 [this, i](wxListEvent&) { m_rules->OnContextMenu(i); });
    }
  }
  m_lists[CGroupViewRules::kMatchesList]->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
    m_rules->OnMatchActivated(static_cast<int>(e.GetIndex()));
  });
  m_groupIcons->AttachToList(m_lists[CGroupViewRules::kGroupsList]);
  m_matchIcons->AttachToList(m_lists[CGroupViewRules::kMatchesList]);
}

void CGironeView::OnInitialUpdate() {
  if (m_initialised) return;
  m_initialised = true;
  AddColumns(m_lists[CGroupViewRules::kGroupsList], kGroupsListColumns, kGroupsColumns, true);
  AddColumns(m_lists[CGroupViewRules::kPlayersList], kPlayersListColumns, kPlayersColumns, false,
             "10 (R)");
  AddColumns(m_lists[CGroupViewRules::kMatchesList], kMatchesListColumns, kMatchesColumns, true);
  AddColumns(m_lists[CGroupViewRules::kStandingsList], kStandingsListColumns, kStandingsColumns,
             false);
  // The rows' window of the players list and of the standings changes size with the window, and
  // as the list's scroll bars come and go after the rows are in: the rows they show are due again.
  for (int i : {CGroupViewRules::kPlayersList, CGroupViewRules::kStandingsList}) {
    for (wxWindow* child : m_lists[static_cast<size_t>(i)]->GetChildren()) {
      child->Bind(wxEVT_SIZE, [this, i](wxSizeEvent& event) {
        event.Skip();
        RowsDue& due = m_rowsDue[static_cast<size_t>(i)];
        if (due == RowsDue::kNone) due = RowsDue::kResized;
        m_rowsCheckDue = true;
      });
    }
  }
  Relayout();
}

void CGironeView::OnUpdate(int hint) {
  if (!m_initialised) OnInitialUpdate();
  Relayout();
  m_rules->OnUpdate(hint);
  Relayout();
}

void CGironeView::OnSize(wxSizeEvent& event) {
  Relayout();
  event.Skip();
}

void CGironeView::Relayout() {
  if (!m_initialised) return;
  const wxSize size = GetClientSize();
  const auto rects =
      LayoutGroupView(size.GetWidth(), size.GetHeight(), 0, 0, m_rules->IsSingleGroup());
  for (size_t i = 0; i < rects.size(); ++i) {
    m_lists[i]->SetSize(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    m_lists[i]->Show(rects[i].height > 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Cells

wxString CGironeView::CellText(int list, long row, long column) const {
  if (row < 0 || column < 0) return wxString();
  const auto r = static_cast<size_t>(row);
  const auto c = static_cast<size_t>(column);
  switch (list) {
    case CGroupViewRules::kGroupsList:
      if (r < m_rules->GroupRows().size() && c < kGroupsColumns)
        return ToWx(m_rules->GroupRows()[r].texts[c]);
      break;
    case CGroupViewRules::kPlayersList:
      if (r < m_rules->PlayerRows().size() && c < kPlayersColumns)
        return ToWx(m_rules->PlayerRows()[r].texts[c]);
      break;
    case CGroupViewRules::kMatchesList:
      if (r < m_rules->MatchRows().size() && c < kMatchesColumns)
        return ToWx(m_rules->MatchRows()[r].texts[c]);
      break;
    case CGroupViewRules::kStandingsList:
      if (r < m_rules->StandingsRows().size() && c < kStandingsColumns)
        return ToWx(m_rules->StandingsRows()[r].texts[c]);
      break;
    default:
      break;
  }
  return wxString();
}

int CGironeView::RowImage(int list, long row) const {
  const auto r = static_cast<size_t>(row);
  if (list == CGroupViewRules::kGroupsList && row >= 0 && r < m_rules->GroupRows().size())
    return m_groupIcons->ImageIndex(m_rules->GroupRows()[r].icon);
  if (list == CGroupViewRules::kMatchesList && row >= 0 && r < m_rules->MatchRows().size())
    return m_matchIcons->ImageIndex(m_rules->MatchRows()[r].icon);
  return -1;
}

void CGironeView::RowColours(int list, long row, long column, uint32_t* text,
                             uint32_t* background) const {
  if (row < 0) return;
  const auto r = static_cast<size_t>(row);
  switch (list) {
    case CGroupViewRules::kGroupsList:
      if (r < m_rules->GroupRows().size()) *text = m_rules->GroupRows()[r].textColour;
      break;
    case CGroupViewRules::kPlayersList:
      if (r < m_rules->PlayerRows().size() && m_rules->PlayerRows()[r].flag == 1) *text = kGroupRed;
      break;
    case CGroupViewRules::kMatchesList:
      if (r < m_rules->MatchRows().size()) {
        *text = m_rules->MatchRows()[r].textColour;
        if (column >= 0) {
          *background =
              m_rules->MatchCellBackground(static_cast<int>(row), static_cast<int>(column));
        } else if (m_rules->GetMatchHighlight(static_cast<int>(row)) != 0) {
          *background = kGroupHighlight;
        }
      }
      break;
    case CGroupViewRules::kStandingsList:
      if (r < m_rules->StandingsRows().size() && m_rules->StandingsRows()[r].flag == 1)
        *text = kGroupRed;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Selections

void CGironeView::SelectOnly(wxListCtrl* list, int row) {
  const long count = list->GetItemCount();
  long item = -1;
  while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
    if (item != row) list->SetItemState(item, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  }
  if (row >= 0 && row < count) {
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ShowRow(list, row);
  }
}

void CGironeView::ShowSelections() {
  ScopedValue<bool> syncing(m_syncing, true);
  SelectOnly(m_lists[CGroupViewRules::kGroupsList], m_rules->GetSelectedGroupIndex());
  SelectOnly(m_lists[CGroupViewRules::kPlayersList], m_rules->GetSelectedPlayerRow());
  SelectOnly(m_lists[CGroupViewRules::kMatchesList], m_rules->GetSelectedMatchRow());
  SelectOnly(m_lists[CGroupViewRules::kStandingsList], m_rules->GetSelectedStandingsRow());
}

// The toolkit keeps the scroll a list held before its rows were replaced, and its scroll bars come
// and go as it lays the rows out. A rebuilt players list or standings (another group, a command
// that changed the group) shows from its first row, then its selected row where that does not show
// from there; a list whose rows' window changed size shows from its first row where all its rows
// fit, else keeps its selected row shown. Done at once, and again once the toolkit has laid the
// lists out; a list not laid out yet keeps its rebuild due.
bool CGironeView::ShowRows(int list, RowsDue due) {
  wxListCtrl* ctrl = m_lists[static_cast<size_t>(list)];
  const CShownRows shown = MeasureRows(ctrl);
  if (!shown.Known()) return false;
  const int selected = SelectedRow(ctrl);
  ScrollToTop(
      ctrl, shown,
      due == RowsDue::kRefilled ? shown.TopAfterRefill(selected) : shown.TopAfterResize(selected));
  return true;
}

void CGironeView::ShowDueRows() {
  for (int i : {CGroupViewRules::kPlayersList, CGroupViewRules::kStandingsList}) {
    RowsDue& due = m_rowsDue[static_cast<size_t>(i)];
    if (due == RowsDue::kNone) continue;
    if (ShowRows(i, due) || due == RowsDue::kResized) due = RowsDue::kNone;
  }
}

void CGironeView::OnListSelection(int list, wxListEvent& event) {
  if (m_syncing) return;
  wxListCtrl* ctrl = m_lists[static_cast<size_t>(list)];
  const long first = ctrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  const bool selected = event.GetEventType() == wxEVT_LIST_ITEM_SELECTED;
  const int row = selected ? static_cast<int>(event.GetIndex()) : static_cast<int>(first);
  switch (list) {
    case CGroupViewRules::kGroupsList:
      if (selected) m_rules->OnGroupSelected(row);
      break;
    case CGroupViewRules::kPlayersList:
      m_rules->OnPlayerSelected(row);
      break;
    case CGroupViewRules::kMatchesList:
      m_rules->OnMatchSelected(ctrl->GetSelectedItemCount() == 1 ? static_cast<int>(first) : -1);
      break;
    case CGroupViewRules::kStandingsList:
      m_rules->OnStandingsSelected(row);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// CGroupViewHost

void CGironeView::ListsChanged(int lists) {
  for (int i = 0; i < 4; ++i) {
    if ((lists & (1 << i)) == 0) continue;
    CGroupListCtrl* list = m_lists[static_cast<size_t>(i)];
    long count = 0;
    switch (i) {
      case CGroupViewRules::kGroupsList:
        count = static_cast<long>(m_rules->GroupRows().size());
        break;
      case CGroupViewRules::kPlayersList:
        count = static_cast<long>(m_rules->PlayerRows().size());
        if (list->GetColumnCount() > kGroupPlayerRegionColumn) {
          wxListItem column;
          column.SetMask(wxLIST_MASK_TEXT);
          column.SetText(ToWx(m_rules->GetRegionLabel()));
          list->SetColumn(kGroupPlayerRegionColumn, column);
        }
        break;
      case CGroupViewRules::kMatchesList:
        count = static_cast<long>(m_rules->MatchRows().size());
        break;
      default:
        count = static_cast<long>(m_rules->StandingsRows().size());
        break;
    }
    {
      ScopedValue<bool> syncing(m_syncing, true);
      if (list->GetItemCount() != count) list->SetItemCount(count);
    }
    list->Refresh();
    if (i == CGroupViewRules::kPlayersList || i == CGroupViewRules::kStandingsList) {
      m_rowsDue[static_cast<size_t>(i)] = RowsDue::kRefilled;
      m_rowsCheckDue = true;
    }
  }
  ShowSelections();
  Relayout();
  for (int i : {CGroupViewRules::kPlayersList, CGroupViewRules::kStandingsList}) {
    if ((lists & (1 << i)) != 0) ShowRows(i, RowsDue::kRefilled);
  }
}

void CGironeView::Repaint() {
  ShowSelections();
  m_lists[CGroupViewRules::kMatchesList]->Refresh();
}

void CGironeView::FocusMatches() { m_lists[CGroupViewRules::kMatchesList]->SetFocus(); }

void CGironeView::PostResultEntry() {
  CallAfter([this] { m_rules->RunPostedResultEntry(); });
}

void CGironeView::PostGroupCompleted() {
  CallAfter([this] { m_rules->OnGroupCompleted(); });
}

void CGironeView::UpdateAllViews(int hint) {
  CDocumentShell* shell = m_doc != nullptr ? m_doc->GetShell() : nullptr;
  if (shell == nullptr) {
    OnUpdate(hint);
    return;
  }
  shell->UpdateAllViews(hint);
}

void CGironeView::SetModified() {
  if (m_links.setModified) m_links.setModified();
}

std::optional<uint32_t> CGironeView::ChooseConstraints(
    const std::string& title, const std::vector<std::pair<std::string, bool>>& items) {
  return AskDrawConstraints(this, title, items);
}

void CGironeView::RunDrawGauge(CDrawGaugeRules& rules) {
  CTabelloneGauge gauge(this, rules);
  gauge.ShowModal();
}

void CGironeView::ShowPlayersRanking(const CPlayersRankingRules& rules) {
  CPlayersRankingDlg dlg(this, rules);
  dlg.ShowModal();
}

int CGironeView::ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) {
  return ShowCommandMenu(this, items);
}

}  // namespace qorn
