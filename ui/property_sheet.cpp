/*
 * Runs a dialog of pages: the buttons, the close box and the book's page events all end in calls
 * to the pages' virtual operations, with the marks kept in the rules object deciding which pages
 * are called. A page is filled when first shown, gives its values up when left, and is applied
 * only if it was shown. Page numbers index the book, the page vector and the rules alike, so the
 * three must grow together. Pages are added first, then Finish shows page 0 before the dialog
 * runs.
 */
#include "ui/property_sheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "ui/wx_text.h"

namespace qorn {

// ---- The rules ----

void CPropertySheetRules::Resize(int pageCount) {
  // Growing keeps the marks of the pages already there; new ones start neither activated nor
  // modified.
  m_pages.resize(static_cast<size_t>(pageCount < 0 ? 0 : pageCount));
}

void CPropertySheetRules::MarkActivated(int page) {
  if (page >= 0 && page < PageCount()) m_pages[static_cast<size_t>(page)].activated = true;
}

bool CPropertySheetRules::IsActivated(int page) const {
  return page >= 0 && page < PageCount() && m_pages[static_cast<size_t>(page)].activated;
}

void CPropertySheetRules::SetModified(int page, bool modified) {
  if (page >= 0 && page < PageCount()) m_pages[static_cast<size_t>(page)].modified = modified;
}

bool CPropertySheetRules::IsModified(int page) const {
  return page >= 0 && page < PageCount() && m_pages[static_cast<size_t>(page)].modified;
}

bool CPropertySheetRules::ApplyEnabled() const {
  for (const Page& p : m_pages)
    if (p.modified) return true;
  return false;
}

int CPropertySheetRules::RunApply(int currentPage, const std::function<bool(int)>& leaveCurrent,
                                  const std::function<bool(int)>& apply) {
  // Only the current page is asked to let go, since the others gave up their values when they were
  // left. A negative number means there is no page to ask.
  if (currentPage >= 0 && leaveCurrent && !leaveCurrent(currentPage)) return -2;
  for (int i = 0; i < PageCount(); ++i) {
    if (!m_pages[static_cast<size_t>(i)].activated) continue;
    // With pages 0 and 2 of three activated, page 1 is passed over. If page 2 refuses, 2 is
    // returned with page 0 already applied and all modified marks kept, so the next attempt
    // applies page 0 again.
    if (apply && !apply(i)) return i;
  }
  for (Page& p : m_pages) p.modified = false;
  return -1;
}

// ---- Pages ----

CPropertyPage::CPropertyPage(CPropertySheet* sheet, const std::string& title)
    : wxPanel(sheet->PageParent(), wxID_ANY), m_sheet(sheet), m_title(title) {
  // Validators of controls inside boxes and sub-panels take part too.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

// Validation comes first, so a page that fails it takes no values from its controls.
bool CPropertyPage::OnKillActive() { return Validate() && TransferDataFromWindow(); }

void CPropertyPage::SetModified(bool modified) { m_sheet->SetPageModified(this, modified); }

void CPropertyPage::CancelToClose() { m_sheet->CancelToClose(); }

// ---- The sheet ----

CPropertySheet::CPropertySheet(wxWindow* parent, const std::string& title, bool withApply)
    : wxPropertySheetDialog(parent, wxID_ANY, ToWx(title), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* buttons = new wxStdDialogButtonSizer();
  m_ok = new wxButton(this, wxID_OK, ToWx(CPropertySheetRules::kOkLabel));
  m_cancel = new wxButton(this, wxID_CANCEL, ToWx(CPropertySheetRules::kCancelLabel));
  buttons->AddButton(m_ok);
  buttons->AddButton(m_cancel);
  if (withApply) {
    m_apply = new wxButton(this, wxID_APPLY, ToWx(CPropertySheetRules::kApplyLabel));
    buttons->AddButton(m_apply);
  }
  buttons->Realize();
  GetInnerSizer()->Add(buttons, 0, wxEXPAND | wxALL, 5);
  m_ok->SetDefault();

  // These handlers do not skip the event, so the dialog's own handling of OK and Cancel, which
  // would close it without asking the pages, does not run.
  m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); });
  if (m_apply) m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressApply(); });
  Bind(wxEVT_CLOSE_WINDOW, &CPropertySheet::OnClose, this);
  GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CPropertySheet::OnPageChanging, this);
  GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CPropertySheet::OnPageChanged, this);
  // Escape works as the Cancel button, and only while it is enabled.
  SetEscapeId(wxID_CANCEL);
  UpdateButtons();
}

wxWindow* CPropertySheet::PageParent() const { return GetBookCtrl(); }

void CPropertySheet::AddPage(CPropertyPage* page) {
  // A page made with another parent is ignored and does not become part of the sheet.
  if (!page || page->GetParent() != GetBookCtrl()) return;
  // The vector and the rules grow before the book does, so a page event sent during the adding
  // finds its number in range.
  m_pages.push_back(page);
  m_rules.Resize(PageCount());
  GetBookCtrl()->AddPage(page, ToWx(page->Title()), false);
}

void CPropertySheet::Finish() {
  m_finished = true;
  LayoutDialog();
  if (!m_pages.empty()) {
    // ChangeSelection sends no page events, so Activate has to be called by hand, here and
    // wherever else it is used.
    GetBookCtrl()->ChangeSelection(0);
    Activate(0);
  }
  UpdateButtons();
}

int CPropertySheet::ShowModal() {
  if (!m_finished) Finish();
  return wxPropertySheetDialog::ShowModal();
}

CPropertyPage* CPropertySheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::CurrentPage() const { return GetBookCtrl()->GetSelection(); }

bool CPropertySheet::SetCurrentPage(int index) {
  if (index < 0 || index >= PageCount()) return false;
  const int current = CurrentPage();
  if (index == current) return true;
  // For the same reason the page being left is asked here directly; a refusal leaves the selection
  // as it was.
  if (current >= 0 && current < PageCount() &&
      !m_pages[static_cast<size_t>(current)]->OnKillActive())
    return false;
  GetBookCtrl()->ChangeSelection(static_cast<size_t>(index));
  Activate(index);
  return true;
}

// The index must be valid. Values go to the controls only the first time, so coming back to a page
// does not overwrite what was typed there.
void CPropertySheet::Activate(int index) {
  if (!m_rules.IsActivated(index)) {
    m_rules.MarkActivated(index);
    m_pages[static_cast<size_t>(index)]->TransferDataToWindow();
  }
  m_pages[static_cast<size_t>(index)]->OnSetActive();
}

int CPropertySheet::IndexOf(const CPropertyPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == page) return static_cast<int>(i);
  return -1;
}

void CPropertySheet::SetPageModified(CPropertyPage* page, bool modified) {
  // A page not yet added has index -1, which the rules ignore, so a mark set from a page's
  // constructor is lost.
  m_rules.SetModified(IndexOf(page), modified);
  UpdateButtons();
}

void CPropertySheet::CancelToClose() {
  m_rules.CancelToClose();
  UpdateButtons();
}

void CPropertySheet::UpdateButtons() {
  m_ok->SetLabel(ToWx(m_rules.OkLabel()));
  m_cancel->Enable(m_rules.CancelEnabled());
  if (m_apply) m_apply->Enable(m_rules.ApplyEnabled());
}

bool CPropertySheet::ApplyAll() {
  const int failed = m_rules.RunApply(
      CurrentPage(), [this](int i) { return m_pages[static_cast<size_t>(i)]->OnKillActive(); },
      [this](int i) { return m_pages[static_cast<size_t>(i)]->OnApply(); });
  // Both -1 (all applied) and -2 (the current page would not let go) leave the selection alone.
  if (failed >= 0) {
    // The page that refused becomes current, without asking the present one again.
    GetBookCtrl()->ChangeSelection(static_cast<size_t>(failed));
    Activate(failed);
  }
  UpdateButtons();
  return failed == -1;
}

bool CPropertySheet::PressOk() {
  if (!ApplyAll()) return false;
  End(wxID_OK);
  return true;
}

bool CPropertySheet::PressApply() { return ApplyAll(); }

bool CPropertySheet::PressCancel() {
  // All activated pages are asked before any is told, so one refusal leaves no page half
  // cancelled.
  for (int i = 0; i < PageCount(); ++i)
    if (m_rules.IsActivated(i) && !m_pages[static_cast<size_t>(i)]->OnQueryCancel()) return false;
  for (int i = 0; i < PageCount(); ++i)
    if (m_rules.IsActivated(i)) m_pages[static_cast<size_t>(i)]->OnCancel();
  End(wxID_CANCEL);
  return true;
}

void CPropertySheet::End(int code) {
  // The code is set here for a sheet shown without ShowModal too; such a sheet is only hidden, not
  // destroyed.
  SetReturnCode(code);
  if (IsModal())
    EndModal(code);
  else
    Hide();
}

void CPropertySheet::OnPageChanging(wxBookCtrlEvent& event) {
  // Events of a book inside a page travel up to this handler as well; their page numbers are not
  // the sheet's, so they are passed on.
  if (event.GetEventObject() != GetBookCtrl()) {
    event.Skip();
    return;
  }
  const int old = event.GetOldSelection();
  if (old >= 0 && old < PageCount() && !m_pages[static_cast<size_t>(old)]->OnKillActive())
    event.Veto();
}

void CPropertySheet::OnPageChanged(wxBookCtrlEvent& event) {
  if (event.GetEventObject() != GetBookCtrl()) {
    event.Skip();
    return;
  }
  const int now = event.GetSelection();
  if (now >= 0 && now < PageCount()) Activate(now);
}

void CPropertySheet::OnClose(wxCloseEvent& event) {
  // The close box acts as Cancel, also after cancel-to-close (what was done at once stays done).
  if (!PressCancel() && event.CanVeto()) event.Veto();
}

}  // namespace qorn
