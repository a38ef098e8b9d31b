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
  ColorRef GetBkColor() const { return background_; }
  ColorRef GetTextColor() const { return text_; }
  // Read-only keeps the present background; editable turns it white. Then sets the edit's
  // read-only state.
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return !IsEditable(); }

 private:
  void InitColors();
  ColorRef background_ = 0xFFFFFF;
  ColorRef text_ = 0;
};

}  // namespace qorn
