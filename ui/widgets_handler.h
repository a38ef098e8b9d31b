// Anchoring of a dialog's controls when it is resized: a control either moves with the dialog's
// bottom-right corner (mode 1) or stretches with it (mode 2). The geometry is plain data
// (CAnchorRect, AnchoredRect); the handler applies it to the windows.
#pragma once

// wx/weakref.h does not include what it uses (std::is_base_of): the window header first.
#include <wx/window.h>
// clang-format off
#include <wx/weakref.h>
// clang-format on

#include <map>

namespace qorn {

struct CAnchorRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CAnchorRect&) const = default;
};

enum AnchorMode { kAnchorMove = 1, kAnchorStretch = 2 };

// The rectangle of a control recorded at rect when the dialog has grown by (dx, dy) since it was
// attached: mode 1 keeps the size and moves to (left + dx, top + dy); mode 2 keeps the top-left
// corner and adds dx to the width and dy to the height (never below 0). False for another mode.
bool AnchoredRect(const CAnchorRect& rect, int mode, int dx, int dy, CAnchorRect* out);

class CWidgetsHandler {
 public:
  virtual ~CWidgetsHandler() = default;

  // False for none; else remembers the dialog and its present size.
  bool Attach(wxWindow* dialog);
  bool IsAttached() const { return m_dialog != nullptr; }
  // 0 when no dialog is attached or it has no direct child with that id; else records the
  // control, its rectangle in the dialog's client area and the mode (replacing an earlier record
  // of the id); 1.
  int AddControl(int controlId, int mode);
  // False when no dialog is attached. Else applies every record in id order to the dialog's
  // present size; a record whose mode is neither 1 nor 2 stops the walk (false, no redraw);
  // otherwise the dialog is redrawn and the result is true. Controls destroyed meanwhile are
  // skipped.
  bool OnSize();
  // Forgets the records and the dialog.
  void RemoveAll();

  int RecordCount() const { return static_cast<int>(m_records.size()); }

 private:
  struct Record {
    wxWeakRef<wxWindow> control;
    CAnchorRect rect;
    int mode = 0;
  };
  wxWeakRef<wxWindow> m_dialog;
  wxSize m_attachedSize;
  std::map<int, Record> m_records;
};

}  // namespace qorn
