#include "ui/widgets_handler.h"

#include <algorithm>

namespace qorn {

bool AnchoredRect(const CAnchorRect& rect, int mode, int dx, int dy, CAnchorRect* out) {
  CAnchorRect r = rect;
  if (mode == kAnchorMove) {
    r.left += dx;
    r.top += dy;
  } else if (mode == kAnchorStretch) {
    r.width = std::max(0, r.width + dx);
    r.height = std::max(0, r.height + dy);
  } else {
    return false;
  }
  *out = r;
  return true;
}

bool CWidgetsHandler::Attach(wxWindow* dialog) {
  if (!dialog) return false;
  dialog_ = dialog;
  attachedSize_ = dialog->GetSize();
  return true;
}

int CWidgetsHandler::AddControl(int controlId, int mode) {
  if (!dialog_) return 0;
  wxWindow* control = nullptr;
  for (wxWindow* child : dialog_->GetChildren()) {
    if (child->GetId() == controlId) {
      control = child;
      break;
    }
  }
  if (!control) return 0;
  // A direct child's position is already in the dialog's client coordinates.
  const wxRect r = control->GetRect();
  Record& record = records_[controlId];
  record.control = control;
  record.rect = CAnchorRect{r.x, r.y, r.width, r.height};
  record.mode = mode;
  return 1;
}

bool CWidgetsHandler::OnSize() {
  if (!dialog_) return false;
  const wxSize now = dialog_->GetSize();
  const int dx = now.GetWidth() - attachedSize_.GetWidth();
  const int dy = now.GetHeight() - attachedSize_.GetHeight();
  for (auto& [id, record] : records_) {
    CAnchorRect r;
    if (!AnchoredRect(record.rect, record.mode, dx, dy, &r)) return false;
    if (record.control)
      record.control->SetSize(r.left, r.top, r.width, r.height, wxSIZE_ALLOW_MINUS_ONE);
  }
  dialog_->Refresh(true);
  return true;
}

void CWidgetsHandler::RemoveAll() {
  records_.clear();
  dialog_ = nullptr;
  attachedSize_ = wxSize();
}

}  // namespace qorn
