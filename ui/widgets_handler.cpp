/*
 * Keeps a dialog's controls anchored while it is resized. Attach takes the reference size,
 * AddControl records where a control lies, and OnSize works each new rectangle out from its record
 * and the total growth since Attach, so repeated resizes do not add up errors. The records and the
 * reference size belong together: attach first, then add the controls before the dialog changes
 * size.
 */
#include "ui/widgets_handler.h"

#include <algorithm>

namespace qorn {

bool AnchoredRect(const CAnchorRect& rect, int mode, int dx, int dy, CAnchorRect* out) {
  CAnchorRect r = rect;
  if (mode == kAnchorMove) {
    r.left += dx;
    r.top += dy;
  } else if (mode == kAnchorStretch) {
    // A recorded width of 50 with dx = -80 gives max(0, -30) = 0.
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
  m_dialog = dialog;
  m_attachedSize = dialog->GetSize();
  return true;
}

int CWidgetsHandler::AddControl(int controlId, int mode) {
  if (!m_dialog) return 0;
  wxWindow* control = nullptr;
  for (wxWindow* child : m_dialog->GetChildren()) {
    if (child->GetId() == controlId) {
      control = child;
      break;
    }
  }
  if (!control) return 0;
  // A direct child's position is already in the dialog's client coordinates.
  const wxRect r = control->GetRect();
  Record& record = m_records[controlId];
  record.control = control;
  record.rect = CAnchorRect{r.x, r.y, r.width, r.height};
  record.mode = mode;
  return 1;
}

bool CWidgetsHandler::OnSize() {
  if (!m_dialog) return false;
  const wxSize now = m_dialog->GetSize();
  const int dx = now.GetWidth() - m_attachedSize.GetWidth();
  const int dy = now.GetHeight() - m_attachedSize.GetHeight();
  for (auto& [id, record] : m_records) {
    CAnchorRect r;
    if (!AnchoredRect(record.rect, record.mode, dx, dy, &r)) return false;
    // A computed -1 is a real coordinate here; without the flag SetSize would read it as "keep the
    // present value".
    if (record.control)
      record.control->SetSize(r.left, r.top, r.width, r.height, wxSIZE_ALLOW_MINUS_ONE);
  }
  m_dialog->Refresh(true);
  return true;
}

void CWidgetsHandler::RemoveAll() {
  m_records.clear();
  m_dialog = nullptr;
  m_attachedSize = wxSize();
}

}  // namespace qorn
