// CPlayersRankingDlg ("Classifica"): the read-only ranking list of players that the group view
// shows for its qualifiers and pre-qualified players. The rows, bands and texts come from
// CPlayersRankingRules (views/players_ranking_rules.h); one button, "Chiudi".
#pragma once

#include <wx/dialog.h>

#include <memory>

#include "views/players_ranking_rules.h"

class wxListCtrl;

namespace qorn {

class CMyIcons;

class CPlayersRankingDlg : public wxDialog {
 public:
  enum { kIdList = 1107 };

  CPlayersRankingDlg(wxWindow* parent, const CPlayersRankingRules& rules);
  ~CPlayersRankingDlg() override;

  wxListCtrl* GetList() const { return m_list; }

 private:
  void FillRows();

  CPlayersRankingRules m_rules;
  wxListCtrl* m_list = nullptr;
  std::unique_ptr<CMyIcons> m_icons;
};

}  // namespace qorn
