/*
 * Collects one player's commitments over a meeting and shows them in a read-only modal list.
 * ShowPlayerCommitments gathers the data first and opens the dialog only if there is something to
 * show; the constructor then fills the whole window once, and nothing is written back to the
 * commitments.
 */
#include "logistics/ui/player_impegni_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "model/member.h"
#include "ui/wx_text.h"

namespace qorn {

CPlayerImpegniDlg::CPlayerImpegniDlg(wxWindow* parent, const CPlayerImpegni& commitments)
    : wxDialog(parent, wxID_ANY, ToWx(kCaption)), m_commitments(commitments) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* playerBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Giocatore"));
  const CMember* player = m_commitments.GetPlayer();
  m_player = new wxTextCtrl(playerBox->GetStaticBox(), kIdPlayer,
                            ToWx(player != nullptr ? player->GetDisplayName(true) : std::string()),
                            wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  playerBox->Add(m_player, 0, wxEXPAND | wxALL, 4);
  top->Add(playerBox, 0, wxEXPAND | wxALL, 8);

  auto* listBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Impegni"));
  const std::vector<CLogisticsColumn> columns = Columns();
  // The columns add up to 50+165+30+100+200 = 545; 545 * 5 / 4 + 24 = 705 is the list's width
  // before FromDIP.
  int width = 0;
  for (const CLogisticsColumn& c : columns) width += c.width;
  m_list = new wxListCtrl(listBox->GetStaticBox(), kIdList, wxDefaultPosition,
                          FromDIP(wxSize(width * 5 / 4 + 24, 240)),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES |
                              wxLC_NO_SORT_HEADER | wxBORDER_SUNKEN);
  for (const CLogisticsColumn& c : columns) {
    m_list->AppendColumn(
        ToWx(c.title),
        c.align == CLogisticsColumn::Align::Right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
        FromDIP(c.width * 5 / 4));
  }
  const auto& rows = m_commitments.GetCommitments();
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> texts = CommitmentRowTexts(rows[r]);
    // The first text creates the row and the loop below adds the others, so every commitment must
    // give at least one text, and the texts must come in the order of the Column enum.
    const long row = m_list->InsertItem(static_cast<long>(r), ToWx(texts[kSiglaColumn]));
    for (size_t c = kSiglaColumn + 1; c < texts.size(); ++c) {
      m_list->SetItem(row, static_cast<int>(c), ToWx(texts[c]));
    }
  }
  listBox->Add(m_list, 1, wxEXPAND | wxALL, 4);
  top->Add(listBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

  // With the id wxID_OK the dialog's built-in handling ends the modal loop, so no handler is
  // bound.
  auto* close = new wxButton(this, wxID_OK, ToWx("Chiudi"));
  close->SetDefault();
  top->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  CentreOnParent();
}

std::vector<CLogisticsColumn> CPlayerImpegniDlg::Columns() {
  using A = CLogisticsColumn::Align;
  return {{"Sigla", 50, A::Left},
          {"Gara", 165, A::Left},
          {"ID", 30, A::Right},
          {"Posizione", 100, A::Left},
          {"Squadra", 200, A::Left}};
}

bool ShowPlayerCommitments(wxWindow* parent, CManifestazione& meeting, CMember& player) {
  CPlayerImpegni commitments;
  // The player has to be set before Collect, which is given only the meeting.
  commitments.SetPlayer(&player);
  commitments.Collect(&meeting);
  if (commitments.GetCount() == 0) return false;
  // The dialog refers to the local collector; as it is declared later it is destroyed first.
  CPlayerImpegniDlg dialog(parent, commitments);
  dialog.ShowModal();
  return true;
}

}  // namespace qorn
