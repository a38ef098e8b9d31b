/*
 * Shows the Top X tab with wxWidgets controls: a stage selector, a label and three virtual lists.
 * The lists store no text; while painting they ask the view, which reads the current rows of its
 * rules object. Refreshes come back through Changed, whose bits say which controls to bring up to
 * date, and the person's selections travel the other way into the rules. The m_syncing flag
 * separates the two directions, so a selection set by the code is not reported as a choice.
 * OnInitialUpdate has to run first, as updates and layout do nothing before it.
 */
#include "views/topx_view.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include <algorithm>

#include "document/qorn_doc.h"
#include "foundation/scope_exit.h"
#include "ui/command_ids.h"
#include "ui/command_menu.h"
#include "ui/icon_pictures.h"
#include "ui/list_helpers.h"
#include "ui/my_icons.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Unpacks a colour stored as 0xRRGGBB: 0xFF8000 becomes red 255, green 128, blue 0.
wxColour ToColour(uint32_t rgb) {
  return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

constexpr long kListStyle =
    wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxLC_NO_SORT_HEADER;
// The margin around the selector and the lists.
constexpr int kMargin = 4;

int ListAlign(int align) {
  if (align == 1) return wxLIST_FORMAT_CENTRE;
  if (align == 2) return wxLIST_FORMAT_RIGHT;
  return wxLIST_FORMAT_LEFT;
}

// The columns' widths are given for a small dialog font: they grow by a quarter (as the other
// views' lists do) and never cut their heading or the widest first-column text (sample).
// withIcon: the first column also holds the row's icon.
void AddColumns(wxListCtrl* list, const std::vector<CTopXColumn>& columns, bool withIcon,
                const char* sample = nullptr) {
  for (size_t i = 0; i < columns.size(); ++i) {
    // Multiplying before dividing loses a fraction only once: a width of 45 gives 225 / 4 = 56,
    // which is then scaled for the display.
    int width = list->FromDIP(columns[i].width * 5 / 4);
    width = std::max(width, list->GetTextExtent(ToWx(columns[i].title)).x + 16);
    if (i == 0 && sample != nullptr)
      width = std::max(width, list->GetTextExtent(ToWx(sample)).x + 16);
    // The icon's room is added after the text widths are compared, so the icon does not take space
    // from the text.
    if (withIcon && i == 0) width += kIconSize + 8;
    list->AppendColumn(ToWx(columns[i].title),
                       static_cast<wxListColumnFormat>(ListAlign(columns[i].align)), width);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The lists

CTopXListCtrl::CTopXListCtrl(CTopXView* view, wxWindow* parent, int list)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kListStyle),
      m_view(view),
      m_list(list) {}

wxString CTopXListCtrl::OnGetItemText(long item, long column) const {
  return m_view->CellText(m_list, item, column);
}

int CTopXListCtrl::OnGetItemImage(long item) const { return m_view->RowImage(m_list, item); }

wxItemAttr* CTopXListCtrl::OnGetItemAttr(long item) const {
  // wxWidgets reads the attribute through the returned pointer after this call, so it has to be a
  // member and not a local. One object serves all rows because it is recoloured on each request.
  m_attr.SetTextColour(ToColour(m_view->RowTextColour(m_list, item)));
  return &m_attr;
}

// ---------------------------------------------------------------------------------------------
// The view

CTopXView::CTopXView(wxWindow* parent, CQornDoc* doc, CTopXViewLinks links)
    : wxPanel(parent, wxID_ANY), m_doc(doc), m_links(std::move(links)) {
  // The conversion to the privately inherited host interface is possible only inside this class.
  m_rules = std::make_unique<CTopXViewRules>(doc, static_cast<CTopXViewHost&>(*this));
  m_icons = std::make_unique<CMyIcons>(5);
  // These are the ids TopXMatchStatusIcon can return; RowImage later turns them into image
  // indexes.
  for (int id : {kTopXIconPlayable, kTopXIconFinished, kTopXIconCancelled, kTopXIconNotPlayable,
                 kTopXIconLive}) {
    m_icons->AddIcon(id);
  }
  // The icons must exist by now, since BuildControls attaches them to the matches list.
  BuildControls();
  Bind(wxEVT_SIZE, &CTopXView::OnSize, this);
  // A list whose scroll bars went without its rows' window following is laid out again.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    for (size_t i = 0; i < m_lists.size(); ++i) ListCtrlRefitRows(m_lists[i], &m_rowsLaidOutFor[i]);
  });
}

CTopXView::~CTopXView() {
  // Runs while the rules and the controls are still alive, so the callback can still use the view.
  if (m_onDestroy) m_onDestroy();
  // The list gives the icons up before their owner goes.
  if (m_lists[CTopXViewRules::kMatchesList] != nullptr)
    m_lists[CTopXViewRules::kMatchesList]->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

void CTopXView::BuildControls() {
  m_stages = new wxChoice(this, wxID_ANY, wxPoint(kMargin, kMargin), FromDIP(wxSize(320, -1)));
  m_stages->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    // Without the guard, a refresh that rewrites the selector could start another stage refresh.
    if (!m_syncing) m_rules->OnStageSelected(m_stages->GetSelection());
  });
  // The label keeps the size Relayout gives it, and a text that is too long ends in an ellipsis.
  m_label = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  for (int i = 0; i < 3; ++i) {
    auto* list = new CTopXListCtrl(this, this, i);
    // The loop index is both the place in m_lists and the list id passed to the rules, so it has
    // to agree with the kPlayersList, kMatchesList and kStandingsList values.
    m_lists[static_cast<size_t>(i)] = list;
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this, i](wxListEvent&) { OnListSelection(i); });
    // Deselection is heard too, so that an emptied selection reaches the rules as row -1.
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this, i](wxListEvent&) { OnListSelection(i); });
    if (i != CTopXViewRules::kStandingsList) {
      list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this, i](wxListEvent& e) {
        // The clicked row becomes the selection first, as a left click would.
        ShowSelection(i, static_cast<int>(e.GetIndex()));
        // ShowSelection silences the list's own events, so the rules are told here. This must come
        // before the menu, whose items depend on the selected row.
        OnListSelection(i);
        m_rules->OnContextMenu(i);
      });
    }
  }
  m_icons->AttachToList(m_lists[CTopXViewRules::kMatchesList]);
}

void CTopXView::OnInitialUpdate() {
  // A second run would append the columns again.
  if (m_initialised) return;
  AddColumns(m_lists[CTopXViewRules::kPlayersList], TopXPlayersColumns(), false, "10 (R)");
  AddColumns(m_lists[CTopXViewRules::kMatchesList], TopXMatchesColumns(), true, "1000/100");
  // Set before the rules start, because their first update calls back into Changed and Relayout,
  // and Relayout does nothing while this is false. The standings columns also arrive through that
  // callback.
  m_initialised = true;
  m_rules->OnInitialUpdate();
  Relayout();
}

void CTopXView::OnUpdate(int hint) {
  if (!m_initialised) return;
  m_rules->OnUpdate(hint);
}

void CTopXView::ChooseStage(int index) {
  // wxChoice sends no event for a selection made by code, so the rules are told directly.
  m_stages->SetSelection(index);
  m_rules->OnStageSelected(index);
}

void CTopXView::OnSize(wxSizeEvent& event) {
  Relayout();
  event.Skip();
}

void CTopXView::Relayout() {
  if (!m_initialised || m_stages == nullptr) return;
  const wxSize client = GetClientSize();
  const wxSize choice = m_stages->GetBestSize();
  // At normal scale a client width of 1000 gives a selector of 320, a label starting at 4 + 320 +
  // 12 = 336 and a label width of 660. With a client width of 200 the selector shrinks to 192 and
  // the label width is held at 0.
  const int choiceWidth = std::min(FromDIP(320), std::max(0, client.GetWidth() - 2 * kMargin));
  m_stages->SetSize(kMargin, kMargin, choiceWidth, choice.GetHeight());
  const int labelX = kMargin + choiceWidth + 3 * kMargin;
  const int labelHeight = m_label->GetBestSize().GetHeight();
  m_label->SetSize(labelX, kMargin + (choice.GetHeight() - labelHeight) / 2,
                   std::max(0, client.GetWidth() - labelX - kMargin), labelHeight);
  const int top = kMargin + choice.GetHeight() + kMargin;
  const auto rects =
      LayoutTopXView(m_rules->GetLayoutMode(), client.GetWidth(), client.GetHeight(), 0, top);
  // The rectangles come in the order of the list ids: players, matches, standings.
  for (size_t i = 0; i < rects.size(); ++i) {
    m_lists[i]->SetSize(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    m_lists[i]->Show(rects[i].visible);
  }
}

void CTopXView::FillStandingsColumns() {
  wxListCtrl* list = m_lists[CTopXViewRules::kStandingsList];
  // The number of columns differs between Top AB and the other kinds, so the old ones are all
  // removed first.
  list->DeleteAllColumns();
  AddColumns(list, m_rules->StandingsColumns(), false);
}

// ---------------------------------------------------------------------------------------------
// Cells

wxString CTopXView::CellText(int list, long row, long column) const {
  // Negative values are refused before the casts, which would turn them into huge indexes. A list
  // may also ask for a row the rules have already dropped, before Changed has corrected its item
  // count; the bounds checks below then give an empty text.
  if (row < 0 || column < 0) return wxString();
  const auto r = static_cast<size_t>(row);
  const auto c = static_cast<size_t>(column);
  switch (list) {
    case CTopXViewRules::kPlayersList:
      if (r < m_rules->PlayerRows().size() && c < kTopXPlayersColumns)
        return ToWx(m_rules->PlayerRows()[r].texts[c]);
      break;
    case CTopXViewRules::kMatchesList:
      if (r < m_rules->MatchRows().size() && c < kTopXMatchesColumns)
        return ToWx(m_rules->MatchRows()[r].texts[c]);
      break;
    case CTopXViewRules::kStandingsList:
      // Standings rows carry as many texts as there were columns when they were filled, so the
      // row's own size is the limit and not a constant.
      if (r < m_rules->StandingsRows().size() && c < m_rules->StandingsRows()[r].texts.size())
        return ToWx(m_rules->StandingsRows()[r].texts[c]);
      break;
    default:
      break;
  }
  return wxString();
}

int CTopXView::RowImage(int list, long row) const {
  if (list != CTopXViewRules::kMatchesList || row < 0 ||
      static_cast<size_t>(row) >= m_rules->MatchRows().size())
    return -1;
  return m_icons->ImageIndex(m_rules->MatchRows()[static_cast<size_t>(row)].icon);
}

uint32_t CTopXView::RowTextColour(int list, long row) const {
  if (list != CTopXViewRules::kMatchesList || row < 0) return kTopXBlack;
  return m_rules->MatchTextColour(static_cast<int>(row));
}

// ---------------------------------------------------------------------------------------------
// Selections

void CTopXView::ShowSelection(int list, int row) {
  wxListCtrl* ctrl = m_lists[static_cast<size_t>(list)];
  // The events raised by the changes below are dropped by OnListSelection, so the rules keep the
  // row they asked for.
  ScopedValue<bool> syncing(m_syncing, true);
  long item = -1;
  while ((item = ctrl->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
    // The wanted row is skipped, so it is not switched off and on again when already selected. A
    // row of -1 matches nothing and leaves the list without a selection.
    if (item != row) ctrl->SetItemState(item, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  }
  if (row >= 0 && row < ctrl->GetItemCount()) {
    ctrl->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ctrl->EnsureVisible(row);
  }
}

void CTopXView::OnListSelection(int list) {
  if (m_syncing) return;
  wxListCtrl* ctrl = m_lists[static_cast<size_t>(list)];
  // The row is read from the control and not from the event: after a deselection that leaves
  // nothing selected this gives -1.
  const int first = static_cast<int>(ctrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  if (list == CTopXViewRules::kMatchesList) {
    m_rules->OnMatchSelected(first);
  } else if (list == CTopXViewRules::kPlayersList) {
    m_rules->OnPlayerSelected(first);
  }
}

// ---------------------------------------------------------------------------------------------
// CTopXViewHost

void CTopXView::Changed(int parts) {
  if (m_stages == nullptr) return;
  if ((parts & kStages) != 0) {
    ScopedValue<bool> syncing(m_syncing, true);
    wxArrayString texts;
    for (const std::string& text : m_rules->StageTexts()) texts.Add(ToWx(text));
    // Replacing the strings clears the choice, so they are replaced only when they differ, and the
    // selection is set afterwards in either case.
    if (m_stages->GetStrings() != texts) m_stages->Set(texts);
    m_stages->SetSelection(m_rules->GetSelectedStage() >= 0 ? m_rules->GetSelectedStage()
                                                            : wxNOT_FOUND);
  }
  // The columns are rebuilt before the standings rows are shown in them.
  if ((parts & kStandingsColumns) != 0) FillStandingsColumns();
  if ((parts & kLabel) != 0) m_label->SetLabel(ToWx(m_rules->GetStageLabel()));
  const int lists[3] = {kPlayers, kMatches, kStandings};
  for (int i = 0; i < 3; ++i) {
    if ((parts & lists[i]) == 0) continue;
    CTopXListCtrl* list = m_lists[static_cast<size_t>(i)];
    long count = 0;
    if (i == CTopXViewRules::kPlayersList) count = static_cast<long>(m_rules->PlayerRows().size());
    if (i == CTopXViewRules::kMatchesList) count = static_cast<long>(m_rules->MatchRows().size());
    if (i == CTopXViewRules::kStandingsList)
      count = static_cast<long>(m_rules->StandingsRows().size());
    {
      // Guarded so that a selection event during the count change cannot overwrite the row held by
      // the rules before ShowSelection restores it.
      ScopedValue<bool> syncing(m_syncing, true);
      list->SetItemCount(count);
    }
    if (i == CTopXViewRules::kPlayersList) ShowSelection(i, m_rules->GetSelectedPlayerRow());
    if (i == CTopXViewRules::kMatchesList) ShowSelection(i, m_rules->GetSelectedMatchRow());
    // With an unchanged count the control has no sign that its texts are different, so a repaint
    // is requested.
    list->Refresh();
  }
  if ((parts & kLayout) != 0) Relayout();
}

void CTopXView::FocusPlayers() { m_lists[CTopXViewRules::kPlayersList]->SetFocus(); }

void CTopXView::UpdateAllViews(int hint) {
  CDocumentShell* shell = m_doc != nullptr ? m_doc->GetShell() : nullptr;
  // Without a shell there are no other views to reach, and this view updates itself alone.
  if (shell == nullptr) {
    OnUpdate(hint);
    return;
  }
  shell->UpdateAllViews(hint);
}

void CTopXView::SetModified() {
  if (m_links.setModified) m_links.setModified();
}

int CTopXView::ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) {
  // The rules take a result of 0 as nothing chosen.
  return ShowCommandMenu(this, items);
}

}  // namespace qorn
