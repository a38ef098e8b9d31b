// "Fascia oraria": the editor of one time band, three texts (date, start, end). Its rules are
// CFasciaOrariaRules (logistics/time_band_editor.h); the caller fills them, shows the dialog and
// reads them after OK.
#pragma once

#include <wx/dialog.h>

#include "logistics/time_band_editor.h"

class wxTextCtrl;

namespace qorn {

class CFasciaOrariaDlg : public wxDialog {
 public:
  enum { kIdDate = 1193, kIdStart = 1194, kIdEnd = 1195 };
  CFasciaOrariaDlg(wxWindow* parent, CFasciaOrariaRules& rules);

  // OK: the rules check the texts; the dialog closes only when they accept them.
  bool OnOK();

  wxTextCtrl* DateEdit() const { return m_date; }
  wxTextCtrl* StartEdit() const { return m_start; }
  wxTextCtrl* EndEdit() const { return m_end; }

 private:
  CFasciaOrariaRules& m_rules;
  wxTextCtrl* m_date = nullptr;
  wxTextCtrl* m_start = nullptr;
  wxTextCtrl* m_end = nullptr;
};

// Shows the editor modally over rules: true after OK. The runner of the band list's commands.
bool RunFasciaOrariaDlg(wxWindow* parent, CFasciaOrariaRules& rules);

}  // namespace qorn
