/*
 * Shows a ranking in a report list, working on its own copy of the rules, so later changes to the
 * caller's object do not reach an open dialog. The constructor creates the columns and attaches
 * the icons before it fills the rows, since filling needs both. Each row's texts, icon and colour
 * come from the rules' Line; the dialog only converts them for the list.
 */
#include "views/players_ranking_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "ui/icon_pictures.h"
#include "ui/my_icons.h"
#include "ui/wx_text.h"

namespace qorn {

CPlayersRankingDlg::CPlayersRankingDlg(wxWindow* parent, const CPlayersRankingRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(kRankingDefaultTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  wxBusyCursor busy;
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
  m_list = new wxListCtrl(group->GetStaticBox(), kIdList, wxDefaultPosition, wxSize(420, 360),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  for (const CRankingColumn& c : m_rules.Columns()) {
    m_list->AppendColumn(ToWx(c.title), c.rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                         c.width);
  }
  m_icons = std::make_unique<CMyIcons>(5);
  for (int id : {kIconMatchPlayed, kIconMatchPlaying, kIconMatchWaiting, kIconMatchNotPlayable,
                 kIconMatchExtra}) {
    m_icons->AddIcon(id);
  }
  m_icons->AttachToList(m_list);
  group->Add(m_list, 1, wxEXPAND | wxALL, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, ToWx("Chiudi")), 0, wxALL, 6);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(group, 1, wxEXPAND | wxALL, 6);
  top->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(top);
  // Escape acts as the single button, so both ways out end the dialog with wxID_OK.
  SetEscapeId(wxID_OK);
  SetTitle(ToWx(m_rules.title));
  FillRows();
}

// The child list is destroyed by the base class, after m_icons has gone. Detaching the images here
// keeps the list from pointing at a freed image list in between.
CPlayersRankingDlg::~CPlayersRankingDlg() {
  if (m_list != nullptr) m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

void CPlayersRankingDlg::FillRows() {
  m_list->DeleteAllItems();
  for (int i = 0; i < static_cast<int>(m_rules.rows.size()); ++i) {
    const CRankingLine line = m_rules.Line(i);
    const long row = m_list->InsertItem(i, ToWx(line.texts[kRankingPlaceColumn]),
                                        m_icons->ImageIndex(line.icon));
    // InsertItem has already set the first column, so the remaining texts start from the next one.
    for (size_t c = kRankingPlaceColumn + 1; c < line.texts.size(); ++c) {
      m_list->SetItem(row, static_cast<int>(c), ToWx(line.texts[c]));
    }
    m_list->SetItemTextColour(
        row, wxColour((line.colour >> 16) & 0xFF, (line.colour >> 8) & 0xFF, line.colour & 0xFF));
  }
}

}  // namespace qorn
