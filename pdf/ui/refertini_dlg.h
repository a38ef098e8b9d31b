// The score-sheet windows over their rules (pdf/ui/refertini_rules.h): the list "Gestione
// refertini" (CRefertiniDlg), the match picker (CRefertiniAddDlg), the sheet editor
// "Nuovo/modifica refertino" (CModRefertino) and the printing properties (CRefProperties). The
// windows lay out and bind the controls; the list opens the other three through the rules'
// seams. ShowScoreSheetTable is what the document's "Tabella refertini" and the bracket view
// call.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "pdf/ui/refertini_rules.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CQornDoc;

class CRefertiniDlg : public wxDialog {
 public:
  enum {
    kIdList = 1242,
    kIdNew = 1249,
    kIdAdd = 1245,
    kIdModify = 1243,
    kIdDelete = 1244,
    kIdInvert = 1247,
    kIdSelectTicked = 1246,
    kIdTick = 1272,
    kIdUntick = 1273,
    kIdToggle = 1267,
    kIdProperties = 1250,
    kIdSavePdf = 1241,
    kIdStatus = 1258,
    kIdRunViewer = 1357,
  };
  CRefertiniDlg(wxWindow* parent, CRefertiniRules& rules);

  wxListCtrl* List() const { return m_list; }
  // The rows as the rules hold them (rebuild: made again), the check boxes, colours and counts.
  void FillRows(bool rebuild);

 private:
  void TakeSelection();
  void ShowSelection();
  void OnChecked(wxListEvent& event, bool on);
  void OnClose();

  CRefertiniRules& m_rules;
  wxListCtrl* m_list = nullptr;
  wxStaticText* m_status = nullptr;
  wxCheckBox* m_runViewer = nullptr;
  bool m_filling = false;
};

class CRefertiniAddDlg : public wxDialog {
 public:
  enum { kIdList = 1231, kIdSkip = 1256 };
  CRefertiniAddDlg(wxWindow* parent, CRefertiniAddRules& rules);
  wxListCtrl* List() const { return m_list; }

 private:
  void OnConfirm();

  CRefertiniAddRules& m_rules;
  wxListCtrl* m_list = nullptr;
  wxCheckBox* m_skip = nullptr;
};

class CModRefertino : public wxDialog {
 public:
  enum {
    kIdNumber = 1266,
    kIdMatchLine = 1195,
    kIdCompetition = 1193,
    kIdPhase = 1194,
    kIdPlayer1 = 1196,
    kIdPlayer2 = 1197,
    kIdWinner = 1199,
    kIdUmpire = 1198,
    kIdScore = 1265,
    kIdBlank = 1263,
    kIdSetResult = 1262,
  };
  CModRefertino(wxWindow* parent, CModRefertinoRules& rules);

 private:
  void ReadFields();
  void ShowState();
  void OnSetResult();
  void OnConfirm();

  CModRefertinoRules& m_rules;
  wxTextCtrl* m_number = nullptr;
  wxTextCtrl* m_fields[CModRefertinoRules::kFieldCount] = {};
  wxTextCtrl* m_score = nullptr;
  wxCheckBox* m_blank = nullptr;
  wxButton* m_setResult = nullptr;
};

class CRefProperties : public wxDialog {
 public:
  enum {
    kIdDisablePrinted = 1252,
    kIdOddPages = 1253,
    kIdSpace = 1254,
    kIdPerPage1 = 1268,
    kIdPerPage2 = 1271,
    kIdPerPage3 = 1269,
    kIdPerPage6 = 1270,
    kIdNoUmpire = 1274,
    kIdShrink = 1365,
    kIdBibNumbers = 1453,
  };
  CRefProperties(wxWindow* parent, CRefertiniOptions& options);

 private:
  void OnOk();

  CRefertiniOptions& m_options;
  wxCheckBox* m_checks[6] = {};
  wxRadioButton* m_perPage[4] = {};
};

// Runs the list of gara's score sheets; true when it ends with "Chiudi" (the list is edited in
// place, so closing the window any other way counts as "Chiudi").
bool RunScoreSheetTable(wxWindow* parent, CGara& gara);
// The list of the document's selected competition: false without one. The caller marks the
// document modified on true.
bool ShowScoreSheetTable(wxWindow* parent, CQornDoc& doc);

}  // namespace qorn
