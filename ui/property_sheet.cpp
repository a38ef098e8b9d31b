#include "ui/property_sheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "ui/wx_text.h"

namespace qorn {

// ---- The rules ----

void CPropertySheetRules::Resize(int pageCount) {
  pages_.resize(static_cast<size_t>(pageCount < 0 ? 0 : pageCount));
}

void CPropertySheetRules::MarkActivated(int page) {
  if (page >= 0 && page < PageCount()) pages_[static_cast<size_t>(page)].activated = true;
}

bool CPropertySheetRules::IsActivated(int page) const {
  return page >= 0 && page < PageCount() && pages_[static_cast<size_t>(page)].activated;
}

void CPropertySheetRules::SetModified(int page, bool modified) {
  if (page >= 0 && page < PageCount()) pages_[static_cast<size_t>(page)].modified = modified;
}

bool CPropertySheetRules::IsModified(int page) const {
  return page >= 0 && page < PageCount() && pages_[static_cast<size_t>(page)].modified;
}

bool CPropertySheetRules::ApplyEnabled() const {
  for (const Page& p : pages_)
    if (p.modified) return true;
  return false;
}

int CPropertySheetRules::RunApply(int currentPage, const std::function<bool(int)>& leaveCurrent,
                                  const std::function<bool(int)>& apply) {
  if (currentPage >= 0 && leaveCurrent && !leaveCurrent(currentPage)) return -2;
  for (int i = 0; i < PageCount(); ++i) {
    if (!pages_[static_cast<size_t>(i)].activated) continue;
    if (apply && !apply(i)) return i;
  }
  for (Page& p : pages_) p.modified = false;
  return -1;
}

// ---- Pages ----

CPropertyPage::CPropertyPage(CPropertySheet* sheet, const std::string& title)
    : wxPanel(sheet->PageParent(), wxID_ANY), sheet_(sheet), title_(title) {
  // Validators of controls inside boxes and sub-panels take part too.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

bool CPropertyPage::OnKillActive() { return Validate() && TransferDataFromWindow(); }

void CPropertyPage::SetModified(bool modified) { sheet_->SetPageModified(this, modified); }

void CPropertyPage::CancelToClose() { sheet_->CancelToClose(); }

// ---- The sheet ----

CPropertySheet::CPropertySheet(wxWindow* parent, const std::string& title, bool withApply)
    : wxPropertySheetDialog(parent, wxID_ANY, ToWx(title), wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* buttons = new wxStdDialogButtonSizer();
  ok_ = new wxButton(this, wxID_OK, ToWx(CPropertySheetRules::kOkLabel));
  cancel_ = new wxButton(this, wxID_CANCEL, ToWx(CPropertySheetRules::kCancelLabel));
  buttons->AddButton(ok_);
  buttons->AddButton(cancel_);
  if (withApply) {
    apply_ = new wxButton(this, wxID_APPLY, ToWx(CPropertySheetRules::kApplyLabel));
    buttons->AddButton(apply_);
  }
  buttons->Realize();
  GetInnerSizer()->Add(buttons, 0, wxEXPAND | wxALL, 5);
  ok_->SetDefault();

  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
  cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); });
  if (apply_) apply_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressApply(); });
  Bind(wxEVT_CLOSE_WINDOW, &CPropertySheet::OnClose, this);
  GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CPropertySheet::OnPageChanging, this);
  GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CPropertySheet::OnPageChanged, this);
  // Escape works as the Cancel button, and only while it is enabled.
  SetEscapeId(wxID_CANCEL);
  UpdateButtons();
}

wxWindow* CPropertySheet::PageParent() const { return GetBookCtrl(); }

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page || page->GetParent() != GetBookCtrl()) return;
  pages_.push_back(page);
  rules_.Resize(PageCount());
  GetBookCtrl()->AddPage(page, ToWx(page->Title()), false);
}

void CPropertySheet::Finish() {
  finished_ = true;
  LayoutDialog();
  if (!pages_.empty()) {
    GetBookCtrl()->ChangeSelection(0);
    Activate(0);
  }
  UpdateButtons();
}

int CPropertySheet::ShowModal() {
  if (!finished_) Finish();
  return wxPropertySheetDialog::ShowModal();
}

CPropertyPage* CPropertySheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::CurrentPage() const { return GetBookCtrl()->GetSelection(); }

bool CPropertySheet::SetCurrentPage(int index) {
  if (index < 0 || index >= PageCount()) return false;
  const int current = CurrentPage();
  if (index == current) return true;
  if (current >= 0 && current < PageCount() &&
      !pages_[static_cast<size_t>(current)]->OnKillActive())
    return false;
  GetBookCtrl()->ChangeSelection(static_cast<size_t>(index));
  Activate(index);
  return true;
}

void CPropertySheet::Activate(int index) {
  if (!rules_.IsActivated(index)) {
    rules_.MarkActivated(index);
    pages_[static_cast<size_t>(index)]->TransferDataToWindow();
  }
  pages_[static_cast<size_t>(index)]->OnSetActive();
}

int CPropertySheet::IndexOf(const CPropertyPage* page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) return static_cast<int>(i);
  return -1;
}

void CPropertySheet::SetPageModified(CPropertyPage* page, bool modified) {
  rules_.SetModified(IndexOf(page), modified);
  UpdateButtons();
}

void CPropertySheet::CancelToClose() {
  rules_.CancelToClose();
  UpdateButtons();
}

void CPropertySheet::UpdateButtons() {
  ok_->SetLabel(ToWx(rules_.OkLabel()));
  cancel_->Enable(rules_.CancelEnabled());
  if (apply_) apply_->Enable(rules_.ApplyEnabled());
}

bool CPropertySheet::ApplyAll() {
  const int failed = rules_.RunApply(
      CurrentPage(), [this](int i) { return pages_[static_cast<size_t>(i)]->OnKillActive(); },
      [this](int i) { return pages_[static_cast<size_t>(i)]->OnApply(); });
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
  for (int i = 0; i < PageCount(); ++i)
    if (rules_.IsActivated(i) && !pages_[static_cast<size_t>(i)]->OnQueryCancel()) return false;
  for (int i = 0; i < PageCount(); ++i)
    if (rules_.IsActivated(i)) pages_[static_cast<size_t>(i)]->OnCancel();
  End(wxID_CANCEL);
  return true;
}

void CPropertySheet::End(int code) {
  SetReturnCode(code);
  if (IsModal())
    EndModal(code);
  else
    Hide();
}

void CPropertySheet::OnPageChanging(wxBookCtrlEvent& event) {
  if (event.GetEventObject() != GetBookCtrl()) {
    event.Skip();
    return;
  }
  const int old = event.GetOldSelection();
  if (old >= 0 && old < PageCount() && !pages_[static_cast<size_t>(old)]->OnKillActive())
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
