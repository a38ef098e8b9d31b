// The windows of the medal table ("Medagliere", CMedalistDlg) and of the entry-fee statement
// ("Visualizzazione costi", CCostiAdv, with its "Proprieta export costi in PDF" dialog
// CCostiPDFPropDlg), over their rules (rankings/ui/medals_rules.h). RunMedalTable and
// RunFeesStatement are what the document's commands call; neither changes the document.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "rankings/ui/medals_rules.h"

class wxCheckBox;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;

namespace qorn {

class CQornDoc;

class CMedalistDlg : public wxDialog {
 public:
  enum { kIdClubs = 1482, kIdDetails = 1484, kIdExport = 1554 };
  // Runs the ranking and fills the club list.
  CMedalistDlg(wxWindow* parent, CMedalistRules& rules);

  wxListCtrl* Clubs() const { return m_clubs; }
  wxListCtrl* Details() const { return m_details; }
  // What a change of the club list's row does: the details of that club.
  void ShowClubDetails(int row);

 private:
  CMedalistRules& m_rules;
  wxListCtrl* m_clubs = nullptr;
  wxListCtrl* m_details = nullptr;
  std::vector<int32_t> m_codes;
};

class CCostiPDFPropDlg : public wxDialog {
 public:
  enum { kIdClubsOnly = 1286, kIdPlayers = 1154, kIdAll = 1287, kIdComma = 1431 };
  CCostiPDFPropDlg(wxWindow* parent, int tableType, bool comma);
  int GetTableType() const;
  bool GetComma() const;

 private:
  wxRadioButton* m_radio[3] = {};
  wxCheckBox* m_comma = nullptr;
};

class CCostiAdv : public wxDialog {
 public:
  enum {
    kIdClubs = 1277,
    kIdPlayers = 1278,
    kIdGaras = 1279,
    kIdTotal = 1280,
    kIdProperties = 1285,
    kIdSave = 1281,
  };
  // The rules are initialised (Init) by the caller.
  CCostiAdv(wxWindow* parent, CCostiRules& rules);

  wxListCtrl* Clubs() const { return m_clubs; }
  wxListCtrl* Players() const { return m_players; }
  wxListCtrl* Garas() const { return m_garas; }
  wxStaticText* Total() const { return m_total; }
  // A club row selected: its players (-1 clears them); a player row: its competitions.
  void ShowClubPlayers(int row);
  void ShowPlayerGaras(int row);

 private:
  CCostiRules& m_rules;
  wxListCtrl* m_clubs = nullptr;
  wxListCtrl* m_players = nullptr;
  wxListCtrl* m_garas = nullptr;
  wxStaticText* m_total = nullptr;
  std::vector<int32_t> m_codes;
  int32_t m_club = -1;
};

// "Ge&stione > Medagliere".
void RunMedalTable(wxWindow* parent, CQornDoc& doc);
// "&Iscrizioni > Calcolo dei costi": the team-competitions notice, then the statement.
void RunFeesStatement(wxWindow* parent, CQornDoc& doc);

}  // namespace qorn
