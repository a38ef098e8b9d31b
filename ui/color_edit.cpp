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
  InitColors();
  return true;
}

void CColorEdit::InitColors() {
  background_ = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  text_ = 0;
  SetForegroundColour(ToWxColour(text_));
  SetBackgroundColour(ToWxColour(background_));
}

void CColorEdit::SetBkColor(ColorRef color) {
  background_ = color & 0xFFFFFFu;
  SetBackgroundColour(ToWxColour(background_));
  Refresh(true);
  Update();
}

void CColorEdit::SetReadOnly(bool readOnly) {
  SetBkColor(readOnly ? background_ : 0xFFFFFFu);
  SetEditable(!readOnly);
}

}  // namespace qorn
