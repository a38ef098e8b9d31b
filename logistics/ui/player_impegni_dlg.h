// "Riepilogo impegni giocatore": the commitments of one player (logistics/player_impegni.h), one
// row per competition, and the command of the database pane that collects and shows them.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "logistics/player_impegni.h"
#include "logistics/ui/match_logistics_rules.h"

class wxListCtrl;
class wxTextCtrl;

namespace qorn {

class CManifestazione;
class CMember;

class CPlayerImpegniDlg : public wxDialog {
 public:
  static constexpr const char* kCaption = "Riepilogo impegni giocatore";
  enum { kIdPlayer = 1193, kIdList = 1321 };
  // The collector is read, not owned; it must outlive the dialog.
  CPlayerImpegniDlg(wxWindow* parent, const CPlayerImpegni& commitments);

  // The columns of the list: "Sigla", "Gara", "ID" (the entry's number), "Posizione" (where the
  // competition stands), "Squadra".
  enum Column : int { kSiglaColumn, kCompetitionColumn, kIdColumn, kStateColumn, kTeamColumn };
  static std::vector<CLogisticsColumn> Columns();
  wxListCtrl* List() const { return m_list; }
  wxTextCtrl* PlayerText() const { return m_player; }

 private:
  const CPlayerImpegni& m_commitments;
  wxListCtrl* m_list = nullptr;
  wxTextCtrl* m_player = nullptr;
};

// "Elenca impegni giocatore sel.": collects the commitments of player over the meeting; false
// when there are none (the caller says so), else shows them modally and gives true.
bool ShowPlayerCommitments(wxWindow* parent, CManifestazione& meeting, CMember& player);

}  // namespace qorn
