// An edit with a background colour of its own (0x00BBGGRR values).
#pragma once

#include <wx/textctrl.h>

#include "ui/colors.h"

namespace qorn {

class CColorEdit : public wxTextCtrl {
 public:
  CColorEdit() = default;
  CColorEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = 0);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);

  // Remembers the colour, paints the background with it and redraws at once.
  void SetBkColor(ColorRef color);
  ColorRef GetBkColor() const { return m_background; }
  ColorRef GetTextColor() const { return m_text; }
  // Read-only keeps the present background; editable turns it white. Then sets the edit's
  // read-only state.
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return !IsEditable(); }

 private:
  void InitColors();
  ColorRef m_background = 0xFFFFFF;
  ColorRef m_text = 0;
};

}  // namespace qorn
