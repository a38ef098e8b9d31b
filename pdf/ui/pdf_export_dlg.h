// The whole-meeting PDF export windows over their rules (pdf/ui/pdf_export_rules.h): the list
// "Esportazione dati in PDF" (CPdfExportDlg), the print properties of the selected rows
// (CPrintPropsDlg) and the global PDF options (CGlobPrintingProps). The windows lay out and bind
// the controls; RunPdfExport is what the document's "Esporta PDF" calls.
#pragma once

#include <wx/dialog.h>

#include "pdf/ui/pdf_export_rules.h"

class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace qorn {

class CManifestazione;
class CSocieta;

class CPdfExportDlg : public wxDialog {
 public:
  enum {
    kIdList = 1333,
    kIdSelectAll = 1342,
    kIdDeselectAll = 1341,
    kIdModify = 1334,
    kIdViewer = 1336,
    kIdGlobalSettings = 1335,
    kIdSavePdf = 1337,
  };
  CPdfExportDlg(wxWindow* parent, CPdfExportRules& rules);
  // The options go back to the profile, whichever way the window closed.
  ~CPdfExportDlg() override;

  wxListCtrl* List() const { return m_list; }
  // Every row again: the check boxes, texts and colours of the records.
  void FillList();

 private:
  void UpdateItem(int row);
  void OnChecked(wxListEvent& event, bool on);
  void OnModify();
  void OnSavePdf();

  CPdfExportRules& m_rules;
  wxListCtrl* m_list = nullptr;
  wxCheckBox* m_viewer = nullptr;
  bool m_updating = false;  // the window is setting check boxes itself
};

class CPrintPropsDlg : public wxDialog {
 public:
  enum {
    kIdEntries = 1338,
    kIdGroups = 1339,
    kIdPartialRanking = 1353,
    kIdKnockout = 1340,
    kIdTopX = 1438,
    kIdTruncate = 1346,
    kIdLevel = 1193,
  };
  CPrintPropsDlg(wxWindow* parent, CPrintPropsRules& rules);

 private:
  void ShowLevel();
  void OnConfirm();

  CPrintPropsRules& m_rules;
  wxCheckBox* m_contents[kPrintPropsContentCount] = {};
  wxCheckBox* m_truncate = nullptr;
  wxTextCtrl* m_level = nullptr;
};

class CGlobPrintingProps : public wxDialog {
 public:
  enum {
    kIdSort = 1343,
    kIdGlobalSort = 1348,
    kIdGlobalMemberList = 1347,
    kIdGlobalAbsentList = 1361,
    kIdTopPlayers = 1433,
    kIdTreeLowerCaption = 1344,
    kIdNoPageOffsetter = 1345,
    kIdCompactNotation = 1354,
    kIdEttu = 1364,
    kIdDepth = 1193,
  };
  CGlobPrintingProps(wxWindow* parent, CGlobPrintingRules& rules);

 private:
  void OnConfirm();

  CGlobPrintingRules& m_rules;
  wxChoice* m_sort = nullptr;
  wxChoice* m_globalSort = nullptr;
  wxCheckBox* m_checks[CGlobPrintingRules::kCheckCount] = {};
  wxTextCtrl* m_depth = nullptr;
};

// Runs the export window on the meeting and its clubs registry.
void RunPdfExport(wxWindow* parent, CManifestazione& meeting, CSocieta* clubs);

}  // namespace qorn
