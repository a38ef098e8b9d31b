/*
 * Builds the property page that edits a meeting's publication code and permission, and the dialog
 * that picks the competitions to publish. Each works through a rules object that holds the values
 * between the controls and the data. The page loads its rules from the meeting when it is made,
 * follows the controls as they change and stores the rules back in OnApply(). The dialog fills its
 * list from the rules and writes the ticks back in OnConfirm().
 */
#include "publish/ui/publication_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

constexpr const char* kIdentityText =
    "Il codice sottostante identifica la manifestazione sul server NORBA e viene utilizzato per "
    "autenticare l'upload dei risultati per la pubblicazione immediata.";
// The 12 is spelled out here, while the edit takes its limit from CPublicationRules::kCodeLength,
// so a change of length must touch both.
constexpr const char* kFormText =
    "Esso deve essere tassativamente composto da 12 caratteri alfanumerici. Maiuscole e "
    "minuscole sono caratteri distinti.";
constexpr const char* kPermissionText =
    "Abilita il programma a mandare i dati di questa manifestazione al server per la "
    "pubblicazione dei risultati.";

}  // namespace

// ---- The code edit ----

CPublishCodeChildDlg::CPublishCodeChildDlg(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_edit = new wxTextCtrl(this, kIdCode, wxEmptyString);
  // Set before the width is measured below, since GetTextExtent() goes by the control's current
  // font.
  m_edit->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  // This caps the length only from above; a shorter code can still be typed.
  m_edit->SetMaxLength(CPublicationRules::kCodeLength);
  // Wide enough for 12 characters of the fixed font and a margin.
  m_edit->SetMinSize(wxSize(m_edit->GetTextExtent("MMMMMMMMMMMMMMMM").x, -1));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_edit, 0);
  SetSizer(sizer);
}

// ---- The page "Pubblicazione" ----

CPublicationDlg::CPublicationDlg(CPropertySheet* sheet, CManifestazione* meeting)
    : CPropertyPage(sheet, CPublicationRules::kTitle), m_meeting(meeting) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  const int wrap = FromDIP(300);

  auto* identity = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Identificativo Manifestazione"));
  // Controls inside a wxStaticBoxSizer are made children of its static box, as wxWidgets
  // recommends, and not of the page.
  wxWindow* box = identity->GetStaticBox();
  auto* text1 = new wxStaticText(box, wxID_ANY, ToWx(kIdentityText));
  text1->Wrap(wrap);
  identity->Add(text1, 0, wxALL, 6);
  auto* text2 = new wxStaticText(box, wxID_ANY, ToWx(kFormText));
  text2->Wrap(wrap);
  identity->Add(text2, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
  m_child = new CPublishCodeChildDlg(box);
  m_child->SetId(kIdFrame);
  identity->Add(m_child, 0, wxALL, 6);
  top->Add(identity, 0, wxEXPAND | wxALL, 8);

  auto* permits = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Permessi"));
  box = permits->GetStaticBox();
  // The box has no text of its own: the long label is a separate static text, which Wrap() can
  // break into lines.
  m_permission = new wxCheckBox(box, kIdPermission, wxEmptyString);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_permission, 0, wxALIGN_TOP | wxTOP, 2);
  auto* label = new wxStaticText(box, wxID_ANY, ToWx(kPermissionText));
  // Narrower than the other texts, to leave room for the check box on its left.
  label->Wrap(wrap - FromDIP(24));
  // The label belongs to the box: a click on it toggles the box as on its own text.
  label->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (!m_permission->IsEnabled()) return;
    m_permission->SetValue(!m_permission->GetValue());
    // SetValue() sends no event, so one is made by hand. Without it the handler bound below would
    // not run, and the rules and the code edit would miss the change.
    wxCommandEvent event(wxEVT_CHECKBOX, kIdPermission);
    event.SetEventObject(m_permission);
    event.SetInt(m_permission->GetValue() ? 1 : 0);
    m_permission->ProcessWindowEvent(event);
  });
  row->Add(label, 1, wxLEFT, 4);
  permits->Add(row, 0, wxEXPAND | wxALL, 6);
  top->Add(permits, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  // The meeting's values are taken once: the window may move them to its controls again.
  if (m_meeting != nullptr) m_rules.LoadFrom(*m_meeting);

  m_child->Edit()->Bind(
      wxEVT_TEXT, [this](wxCommandEvent&) { m_rules.code = FromWx(m_child->Edit()->GetValue()); });
  // The rule is updated first because ShowEnabling() asks the rules, not the check box, whether
  // the code may be edited.
  m_permission->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_rules.permission = m_permission->GetValue();
    ShowEnabling();
  });
}

void CPublicationDlg::ShowEnabling() { m_child->Enable(m_rules.CodeEnabled()); }

// Fills the controls from the rules and not from the meeting, so values already edited survive a
// repeated transfer.
bool CPublicationDlg::TransferDataToWindow() {
  m_permission->SetValue(m_rules.permission);
  // ChangeValue() sends no wxEVT_TEXT, unlike SetValue(), so filling the edit does not write back
  // into the rules.
  m_child->Edit()->ChangeValue(ToWx(m_rules.code));
  ShowEnabling();
  return true;
}

bool CPublicationDlg::TransferDataFromWindow() {
  m_rules.permission = m_permission->GetValue();
  m_rules.code = FromWx(m_child->Edit()->GetValue());
  return true;
}

// The order matters: the controls are read first, then Ok() works on the rules, and only then does
// the meeting receive them, including whatever Ok() changed. Without a meeting the values stay in
// the page.
bool CPublicationDlg::OnApply() {
  TransferDataFromWindow();
  m_rules.Ok();
  if (m_meeting != nullptr) m_rules.StoreTo(*m_meeting);
  return true;
}

std::function<void()> MakePublicationPage(CPropertySheet& sheet, CQornDoc& doc) {
  // The page stores its values into the meeting itself when the sheet's OK applies it.
  sheet.AddPage(new CPublicationDlg(&sheet, &doc.Meeting()));
  // An empty function, as the page leaves the caller nothing to run. Calling it would throw
  // std::bad_function_call, so it has to be tested first.
  return {};
}

// ---- "Pubblicazione gare" ----

CPublishGaraDlg::CPublishGaraDlg(wxWindow* parent, CPublishGaraRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CPublishGaraRules::kTitle)), m_rules(rules) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Lista gare"));
  wxWindow* frame = box->GetStaticBox();
  // The columns' widths are the dialog units' widths scaled to pixels.
  int total = 0;
  for (const CPublishGaraRules::Column& c : CPublishGaraRules::Columns()) total += c.width;
  // Column widths are scaled by 3/2 here and in AppendColumn() alike, so the list stays wide
  // enough for its columns: a total of 200 gives 300 + 24 = 324 before FromDIP().
  m_list =
      new wxListCtrl(frame, kIdList, wxDefaultPosition, FromDIP(wxSize(total * 3 / 2 + 24, 240)),
                     wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  // Needed before CheckItem() and IsItemChecked(), which work only on a list with check boxes
  // enabled.
  m_list->EnableCheckBoxes(true);
  for (const CPublishGaraRules::Column& c : CPublishGaraRules::Columns()) {
    m_list->AppendColumn(ToWx(c.title), wxLIST_FORMAT_LEFT, FromDIP(c.width * 3 / 2));
  }
  const auto& rows = m_rules.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // InsertItem() sets the text of the first list column, so the number goes in here and the loop
    // below adds the other cells. Items are inserted in row order, and OnConfirm() relies on item
    // i being row i.
    const long item = m_list->InsertItem(static_cast<long>(i),
                                         ToWx(rows[i].cells[CPublishGaraRules::kNumberColumn]));
    for (size_t c = CPublishGaraRules::kNumberColumn + 1; c < rows[i].cells.size(); ++c) {
      m_list->SetItem(item, static_cast<int>(c), ToWx(rows[i].cells[c]));
    }
    m_list->CheckItem(item, rows[i].checked);
  }
  box->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(4));
  box->Add(new wxStaticText(frame, wxID_ANY, ToWx(CPublishGaraRules::kNote)), 0, wxALL, FromDIP(4));
  m_logistics = new wxCheckBox(frame, kIdLogistics, ToWx(CPublishGaraRules::kLogisticsLabel));
  m_logistics->SetValue(m_rules.publishLogistics);
  box->Add(m_logistics, 0, wxALL, FromDIP(4));

  // Being the default button, it also answers the Enter key.
  LayOutWithConfirmColumn(this, box, [this] { OnConfirm(); })->SetDefault();
}

// The ticks reach the rules only here, so leaving the dialog another way does not alter them.
// Confirm() runs after all values are in, and wxID_OK becomes the result of ShowModal().
void CPublishGaraDlg::OnConfirm() {
  for (size_t i = 0; i < m_rules.Rows().size(); ++i) {
    m_rules.SetChecked(i, m_list->IsItemChecked(static_cast<long>(i)));
  }
  m_rules.publishLogistics = m_logistics->GetValue();
  m_rules.Confirm();
  EndModal(wxID_OK);
}

}  // namespace qorn
