// The publication windows over the rules of publish/publication_rules.h: the meeting sheet's page
// "Pubblicazione" (CPublicationDlg, with the code edit CPublishCodeChildDlg) and the dialog
// "Pubblicazione gare" (CPublishGaraDlg).
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

#include "publish/publication_rules.h"
#include "ui/property_sheet.h"

class wxCheckBox;
class wxListCtrl;
class wxTextCtrl;

namespace qorn {

class CManifestazione;
class CQornDoc;

// The code edit: one line of 12 characters in a fixed-width font.
class CPublishCodeChildDlg : public wxPanel {
 public:
  enum { kIdCode = 1193 };
  explicit CPublishCodeChildDlg(wxWindow* parent);
  wxTextCtrl* Edit() const { return m_edit; }

 private:
  wxTextCtrl* m_edit = nullptr;
};

// The page "Pubblicazione" of the meeting sheet: after OK the permission (and an accepted code
// while the permission is on) goes into the meeting.
class CPublicationDlg : public CPropertyPage {
 public:
  enum { kIdPermission = 1456, kIdFrame = 1458 };
  CPublicationDlg(CPropertySheet* sheet, CManifestazione* meeting);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }
  bool OnApply() override;

  CPublicationRules& Rules() { return m_rules; }
  CPublishCodeChildDlg* CodeChild() const { return m_child; }
  wxCheckBox* PermissionCheck() const { return m_permission; }

 private:
  void ShowEnabling();
  CManifestazione* m_meeting;
  CPublicationRules m_rules;
  CPublishCodeChildDlg* m_child = nullptr;
  wxCheckBox* m_permission = nullptr;
};

// The maker of the page that the meeting sheet's owner passes to the sheet.
std::function<void()> MakePublicationPage(CPropertySheet& sheet, CQornDoc& doc);

// "Pubblicazione gare": the competitions with their publication checks and the logistics box;
// "Conferma" applies the checks (CPublishGaraRules::Confirm) and ends with wxID_OK.
class CPublishGaraDlg : public wxDialog {
 public:
  enum { kIdList = 1480, kIdLogistics = 1581 };
  CPublishGaraDlg(wxWindow* parent, CPublishGaraRules& rules);

  wxListCtrl* List() const { return m_list; }
  wxCheckBox* LogisticsCheck() const { return m_logistics; }

 private:
  void OnConfirm();
  CPublishGaraRules& m_rules;
  wxListCtrl* m_list = nullptr;
  wxCheckBox* m_logistics = nullptr;
};

}  // namespace qorn
