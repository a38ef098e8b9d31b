// The meeting sheet's page "Export" (CExportPage) over CExportPageRules: it lays out the controls
// and moves their values; every check, file and message is the rules'.
#pragma once

#include "setup/ui/export_page_rules.h"
#include "ui/property_sheet.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CExportPage : public CPropertyPage {
 public:
  enum {
    kIdYear = 1193,
    kIdTournament = 1194,
    kIdCommittee = 1195,
    kIdExcludePromotional = 1366,
    kIdExportResults = 1289,
    kIdChangeCount = 1328,
    kIdShowChanges = 1298,
    kIdExportChanges = 1297,
  };

  CExportPage(CPropertySheet* sheet, CManifestazione* meeting, const CDataBase* database,
              const CSocieta* clubs);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }
  bool OnApply() override;

  // What "Mostra" opens; the sheet's maker sets it.
  void SetChangesViewer(CExportPageRules::ChangesViewer viewer) { m_viewer = std::move(viewer); }
  CExportPageRules& Rules() { return m_rules; }

  wxTextCtrl* YearEdit() const { return m_year; }
  wxTextCtrl* TournamentEdit() const { return m_tournament; }
  wxTextCtrl* CommitteeEdit() const { return m_committee; }
  wxCheckBox* ExcludeCheck() const { return m_exclude; }
  wxStaticText* ChangeLabel() const { return m_changes; }
  wxButton* ShowButton() const { return m_show; }
  wxButton* ExportChangesButton() const { return m_exportChanges; }

  // The buttons' actions (also called by tests).
  void PressExportResults();
  void PressShowChanges();
  void PressExportChanges();

 private:
  void ReadControls();
  CExportPageRules m_rules;
  CExportPageRules::ChangesViewer m_viewer;
  wxTextCtrl* m_year = nullptr;
  wxTextCtrl* m_tournament = nullptr;
  wxTextCtrl* m_committee = nullptr;
  wxCheckBox* m_exclude = nullptr;
  wxStaticText* m_changes = nullptr;
  wxButton* m_show = nullptr;
  wxButton* m_exportChanges = nullptr;
};

}  // namespace qorn
