/*
 * A text control that keeps its own copy of its colours, so the getters answer from the fields and
 * SetReadOnly can repaint with the stored background.
 */
#include "ui/color_edit.h"

#include <wx/settings.h>

namespace qorn {

CColorEdit::CColorEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style) {
  Create(parent, id, value, pos, size, style);
}

bool CColorEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                        const wxSize& size, long style) {
  if (!wxTextCtrl::Create(parent, id, value, pos, size, style)) return false;
  // Runs after the base Create so that the colours go to an existing control; on failure the
  // fields keep their values.
  InitColors();
  return true;
}

void CColorEdit::InitColors() {
  m_background = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  m_text = 0;
  SetForegroundColour(ToWxColour(m_text));
  SetBackgroundColour(ToWxColour(m_background));
}

void CColorEdit::SetBkColor(ColorRef color) {
  // Without the mask GetBkColor could return a top byte that ToWxColour drops.
  m_background = color & 0xFFFFFFu;
  SetBackgroundColour(ToWxColour(m_background));
  Refresh(true);
  Update();
}

void CColorEdit::SetReadOnly(bool readOnly) {
  SetBkColor(readOnly ? m_background : 0xFFFFFFu);
  SetEditable(!readOnly);
}

}  // namespace qorn
