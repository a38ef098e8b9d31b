// The pages of the meeting sheet "Dettagli manifestazione" built here: "Generale" (CManGeneral),
// "Gare" (CGaraDef) and "Dipendenze" (CDependencesDlg), followed by "Export" (export_page.h) and
// the pages of later libraries that the sheet's owner passes as makers (the publication page);
// ShowMeetingDetails builds the sheet over a document, runs it and applies it. Their rules are in
// meeting_rules.h and dependency_rules.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "setup/ui/dependency_rules.h"
#include "setup/ui/export_page.h"
#include "setup/ui/meeting_rules.h"
#include "ui/property_sheet.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace qorn {

class CManGeneral : public CPropertyPage {
 public:
  static constexpr const char* kTitle = "Generale";
  CManGeneral(CPropertySheet* sheet, CManGeneralValues& values);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }
  wxTextCtrl* NotesEdit() const { return m_notes; }
  wxTextCtrl* NameEdit() const { return m_name; }

 private:
  CManGeneralValues& m_values;
  wxTextCtrl* m_code = nullptr;
  wxTextCtrl* m_date = nullptr;
  wxTextCtrl* m_organiser = nullptr;
  wxTextCtrl* m_place = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxTextCtrl* m_notes = nullptr;
};

// The competition list of the page "Gare": a virtual list over the rules' rows, so that a meeting
// of 255 competitions shows at once.
class CGaraListCtrl;

class CGaraDef : public CPropertyPage {
 public:
  static constexpr const char* kTitle = "Gare";
  CGaraDef(CPropertySheet* sheet, CGaraDefRules& rules);
  bool TransferDataToWindow() override;

  // The buttons' actions (also called by tests).
  void PressNew();
  void PressModify();
  void PressDelete();
  // The competition dialog the buttons open; tests replace it.
  void SetDialogRunner(CompetitionDialogRunner run) { m_run = std::move(run); }
  wxListCtrl* List() const;
  // The text colour of a row (0xRRGGBB).
  uint32_t RowColour(int row) const;
  // Fills the list from the rules.
  void FillList();

 private:
  void ShowRow(int index);
  CGaraDefRules& m_rules;
  CompetitionDialogRunner m_run;
  CGaraListCtrl* m_list = nullptr;
};

class CDependencesDlg : public CPropertyPage {
 public:
  CDependencesDlg(CPropertySheet* sheet, CGare* gare, bool automatic);
  bool TransferDataToWindow() override;
  void OnSetActive() override;
  CDependencesRules& Rules() { return m_rules; }
  bool Automatic() const { return m_rules.Automatic(); }
  wxListCtrl* List() const { return m_list; }
  wxChoice* Combo() const { return m_combo; }
  wxCheckBox* AutoCheck() const { return m_auto; }
  // Shows the rules' state in the controls.
  void ShowRules();

 private:
  CDependencesRules m_rules;
  wxChoice* m_combo = nullptr;
  wxListCtrl* m_list = nullptr;
  wxCheckBox* m_auto = nullptr;
  bool m_filling = false;
};

// A page that a subsystem above this library adds after "Export": the maker adds the page to the
// sheet (preset from the document) and returns what stores its values into the document once
// the sheet has ended with OK (run before the sheet's own values are applied).
using MeetingSheetPageMaker = std::function<std::function<void()>(CPropertySheet&, CQornDoc&)>;

// The meeting sheet over a document, made and filled; the caller runs it.
class CMeetingSheet {
 public:
  CMeetingSheet(wxWindow* parent, CQornDoc& doc,
                const std::vector<MeetingSheetPageMaker>& more = {});
  ~CMeetingSheet();
  CPropertySheet& Sheet() { return *m_sheet; }
  CManGeneral* General() const { return m_general; }
  CGaraDef* Competitions() const { return m_competitions; }
  CDependencesDlg* Dependencies() const { return m_dependencies; }
  CExportPage* Export() const { return m_export; }
  // After OK: ApplyMeetingSheet; the hint.
  int Apply();

 private:
  CQornDoc& m_doc;
  CManGeneralValues m_values;
  CGaraDefRules m_rules;
  std::unique_ptr<CPropertySheet> m_sheet;
  CManGeneral* m_general = nullptr;
  CGaraDef* m_competitions = nullptr;
  CDependencesDlg* m_dependencies = nullptr;
  CExportPage* m_export = nullptr;
  std::vector<std::function<void()>> m_stores;
};

// "Dettagli manifestazione": runs the meeting sheet; true after OK (the meeting then holds the
// sheet's values and the views were updated). The page "Export" shows the database changes
// through viewer ("Mostra"); more: the pages that the libraries above add, in order.
bool ShowMeetingDetails(wxWindow* parent, CQornDoc& doc,
                        CExportPageRules::ChangesViewer viewer = {},
                        const std::vector<MeetingSheetPageMaker>& more = {});

}  // namespace qorn
