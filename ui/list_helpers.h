// Helpers over report-style list controls, choice/combo boxes and an edit that keeps the user's
// text while it is disabled. The rules that need no screen are plain functions next to them.
#pragma once

#include <wx/font.h>
#include <wx/listbase.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class wxButton;
class wxDialog;
class wxListCtrl;
class wxSizer;
class wxWindow;
class wxItemContainer;

namespace qorn {

// ---- List controls ----

// One selected row: its index and its item data.
struct CListSelection {
  int item = -1;
  wxUIntPtr data = 0;
  bool operator==(const CListSelection&) const = default;
};

// A column of a report list: its heading, its width in DIPs and its alignment.
struct CListColumn {
  const char* heading;
  int width;
  wxListColumnFormat format;
};

// At most this many characters of a column heading are passed to the control.
inline constexpr size_t kMaxColumnTextLength = 199;

// The heading text actually passed: the first kMaxColumnTextLength bytes.
std::string ClippedColumnText(const std::string& text);
// Whether ListCtrlSelectItem accepts the index for a list of count rows (-1 clears the selection).
bool IsSelectableIndex(int index, int count);

// Sets only the heading text of the column; false when the column does not exist.
bool ListCtrlSetColumnText(wxListCtrl* list, int column, const std::string& text);
// The room a list needs beside a cell's text (its margins), in DIPs.
inline constexpr int kListCellPadding = 14;
// The widths of texts in a window's font as the window measures them (GetTextExtent), each text
// measured once and then remembered: a list that sizes its columns to their texts anew for each
// content shown meets the same texts again (a competition shown before, the column titles).
class CTextWidths {
 public:
  // At most this many widths are remembered; then all are forgotten and measured anew.
  static constexpr size_t kLimit = 8192;
  // The widths asked next are those of the window: the widths remembered are forgotten when its
  // font or scale is another than theirs.
  void Use(const wxWindow* window);
  // The text's width in the window of the last Use (0 before any).
  int Width(const std::string& text);

 private:
  const wxWindow* window_ = nullptr;
  wxFont font_;
  double scale_ = 0;
  std::unordered_map<std::string, int> widths_;
};

// The width, in pixels, that the column needs to show its title and each of the texts whole beside
// the list's margins, `extra` pixels more for each text (a row's image before it); 0 when the
// column does not exist. With `widths`, texts measured before are not measured again.
int ListCtrlColumnWidthFor(wxListCtrl* list, int column, const std::vector<std::string>& texts,
                           int extra = 0, CTextWidths* widths = nullptr);
// The texts of a column worth measuring for its width: the `limit` longest different ones (in a
// column of numbers the longest texts are the widest), so that a long list is not measured whole.
std::vector<std::string> LongestTexts(std::vector<std::string> texts, size_t limit);
// Deletes the columns from the first until none is left; the number deleted.
int ListCtrlDeleteColumns(wxListCtrl* list);

// The toolkit's report list lays its rows' window out on its own size events only, and its scroll
// bars come and go without one: the rows' window can keep the room it had beside them. Where the
// shown list's rows' window (its lowest child, below the header) does not reach its client area's
// right and bottom edges, the list is laid out again, once until its rows' window fills it again or
// its client size changes (*laidOutFor remembers the size it was laid out for). True where it was.
bool ListCtrlRefitRows(wxListCtrl* list, wxSize* laidOutFor);
// Appends one record per selected row, in row order; the size of the vector afterwards.
int ListCtrlGetSelection(wxListCtrl* list, std::vector<CListSelection>* selection);
// The index of the first selected row, or -1.
int ListCtrlGetFirstSelected(wxListCtrl* list);
// The indexes of the selected rows, in list order.
std::vector<int> ListCtrlSelectedRows(wxListCtrl* list);
// Ends a dialog with code: EndModal while it runs modally, else the code is set and it is hidden.
void EndDialogWith(wxDialog* dialog, int code);
// Lays a list dialog out: its content (a boxed list) on the left, "Conferma" (OK, whose click
// calls onConfirm) above "Annulla" on the right; fits and centres the dialog. The "Conferma"
// button, for its enabler.
wxButton* LayOutWithConfirmColumn(wxDialog* dialog, wxSizer* content,
                                  std::function<void()> onConfirm);
// 0 without any change when index is below -1 or not below the row count; otherwise clears the
// selection and focus of every row, and for an index of 0 or more selects, focuses and shows
// that row; 1.
int ListCtrlSelectItem(wxListCtrl* list, int index);
// 0 for an empty flag list; otherwise clears the selection and focus of every row, selects
// (without focus) each row whose flag is not 0 (flags beyond the rows are ignored) and shows the
// first selected row; 1.
int ListCtrlSelectItems(wxListCtrl* list, const std::vector<int>& flags);

// ---- Choice and combo boxes ----

// Empties the box (its entries only: a combo's typed text stays) and adds every string in order.
void FillComboBox(const std::vector<std::string>& strings, wxItemContainer* box);

// ---- Edit that keeps its text while disabled ----

// The rule of CEditEx without a window: the user's text saved when the edit is disabled and
// given back when it is enabled again.
class CSavedTextRule {
 public:
  // The edit goes from enabled (wasEnabled) to disabled: the current text is saved then only.
  void OnDisable(bool wasEnabled, const std::string& currentText);
  // The edit goes to enabled: true with *restore set when it was disabled until then (the saved
  // text is then forgotten).
  bool OnEnable(bool wasEnabled, std::string* restore);
  const std::string& Saved() const { return m_saved; }

 private:
  std::string m_saved;
};

// An edit that shows a substitute text while disabled and gives the user's text back when it is
// enabled again. Every way of enabling or disabling it (also wxWindow::Enable) keeps the rule.
class CEditEx : public wxTextCtrl {
 public:
  CEditEx() = default;
  CEditEx(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
          long style = 0);

  bool Enable(bool enable = true) override;
  // Disables the edit and shows text (the user's text stays saved).
  void DisableWithText(const std::string& text);
  // Enables (true) or disables (false); the previous disabled state.
  bool SetEnabled(bool enable);

 private:
  CSavedTextRule m_rule;
};

}  // namespace qorn
