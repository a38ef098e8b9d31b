// The club-ranking windows over their rules (rankings/ui/class_societa_rules.h): the ranking
// "Classifica per societa'" (CClassSocietaDlg), its PDF options (CPrefsClassSocietaDlg) and the
// advanced option (CClassSocietaAvanzate). RunClassSocietaCommand is the main window's
// "Classifica societa'".
#pragma once

#include <wx/dialog.h>

#include "rankings/ui/class_societa_rules.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace qorn {

class CQornDoc;

class CClassSocietaDlg : public wxDialog {
 public:
  enum {
    kIdClubList = 1307,
    kIdPlayerList = 1308,
    kIdBand = 1394,
    kIdTable = 1459,
    kIdSavePdf = 1309,
    kIdPdfOptions = 1310,
    kIdExportCsv = 1393,
    kIdDetails = 1395,
    kIdExportDetails = 1311,
    kIdAdvanced = 1574,
    kIdRunViewer = 1349,
  };
  // The rules must have been opened (Init) before.
  CClassSocietaDlg(wxWindow* parent, CClassSocietaRules& rules);

  wxListCtrl* ClubList() const { return m_clubs; }
  wxListCtrl* PlayerList() const { return m_players; }

 private:
  // The club list as the rules hold it; the player list emptied.
  void FillClubList();
  void FillPlayerList(int clubId);
  // After a recomputation: the lists, or the end of the window when the person declined.
  void AfterRecompute();

  CClassSocietaRules& m_rules;
  wxListCtrl* m_clubs = nullptr;
  wxListCtrl* m_players = nullptr;
  wxChoice* m_band = nullptr;
  wxChoice* m_table = nullptr;
  wxCheckBox* m_runViewer = nullptr;
};

class CPrefsClassSocietaDlg : public wxDialog {
 public:
  enum {
    kIdClubCheck = 1351,
    kIdClubSort = 1350,
    kIdPlayerCheck = 1352,
    kIdPlayerSort = 1353,
    kIdCompetitionCheck = 1379,
    kIdPlayers = 1193,
  };
  CPrefsClassSocietaDlg(wxWindow* parent, CPrefsClassSocietaRules& rules);

 private:
  void TakeChecks();
  void UpdateEnables();
  void OnConfirm();

  CPrefsClassSocietaRules& m_rules;
  wxCheckBox* m_clubCheck = nullptr;
  wxChoice* m_clubSort = nullptr;
  wxCheckBox* m_playerCheck = nullptr;
  wxChoice* m_playerSort = nullptr;
  wxCheckBox* m_competitionCheck = nullptr;
  wxTextCtrl* m_players = nullptr;
};

class CClassSocietaAvanzate : public wxDialog {
 public:
  enum { kIdGlobalAbsences = 1575 };
  CClassSocietaAvanzate(wxWindow* parent, bool& globalAbsences);

 private:
  bool& m_flag;
  wxCheckBox* m_check = nullptr;
};

// Runs the ranking on the document's meeting and clubs; true when the meeting changed (the
// caller marks the document modified).
bool RunClassSocietaCommand(wxWindow* parent, CQornDoc& doc);

}  // namespace qorn
