/*
 * Sizes, selects and lays out report lists, refills choice boxes, arranges and ends dialogs, and
 * keeps an edit's text while it is disabled. Column widths come from measured texts, with
 * CTextWidths as an optional memory that the caller keeps between calls. Both selecting functions
 * clear every row before they set the rows asked for. CEditEx leaves it to CSavedTextRule to
 * decide when text is saved and given back, and passes it the state from before each change.
 */
#include "ui/list_helpers.h"

#include <wx/button.h>
#include <wx/ctrlsub.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>

#include "ui/wx_text.h"

namespace qorn {

// ---- List controls ----

std::string ClippedColumnText(const std::string& text) {
  return text.size() > kMaxColumnTextLength ? text.substr(0, kMaxColumnTextLength) : text;
}

bool IsSelectableIndex(int index, int count) { return index >= -1 && index < count; }

bool ListCtrlSetColumnText(wxListCtrl* list, int column, const std::string& text) {
  if (!list || column < 0 || column >= list->GetColumnCount()) return false;
  wxListItem item;
  item.SetMask(wxLIST_MASK_TEXT);
  if (!list->GetColumn(column, item)) return false;
  // SetColumn changes only what the mask names, so the column's width and alignment stay as they
  // are.
  item.SetMask(wxLIST_MASK_TEXT);
  item.SetText(ToWx(ClippedColumnText(text)));
  return list->SetColumn(column, item);
}

void CTextWidths::Use(const wxWindow* window) {
  // The window is kept by pointer and not owned: it must still exist when Width measures a new
  // text.
  window_ = window;
  if (window == nullptr) return;
  const wxFont font = window->GetFont();
  const double scale = window->GetDPIScaleFactor();
  // The remembered widths are keyed by text alone, so they hold for one font and scale; windows
  // that agree in both share them.
  if (!(font == font_) || scale != scale_) {
    widths_.clear();
    font_ = font;
    scale_ = scale;
  }
}

int CTextWidths::Width(const std::string& text) {
  if (window_ == nullptr) return 0;
  const auto found = widths_.find(text);
  if (found != widths_.end()) return found->second;
  if (widths_.size() >= kLimit) widths_.clear();
  const int width = window_->GetTextExtent(ToWx(text)).GetWidth();
  widths_.emplace(text, width);
  return width;
}

int ListCtrlColumnWidthFor(wxListCtrl* list, int column, const std::vector<std::string>& texts,
                           int extra, CTextWidths* widths) {
  if (!list || column < 0 || column >= list->GetColumnCount()) return 0;
  if (widths != nullptr) widths->Use(list);
  wxListItem title;
  title.SetMask(wxLIST_MASK_TEXT);
  int widest = 0;
  if (list->GetColumn(column, title)) {
    // A title the program's bytes hold (all of its own) is remembered as they are.
    const std::string bytes = widths != nullptr ? FromWx(title.GetText()) : std::string();
    // A title that changes on the way through FromWx and ToWx is measured directly and not
    // remembered.
    widest = widths != nullptr && ToWx(bytes) == title.GetText()
                 ? widths->Width(bytes)
                 : list->GetTextExtent(title.GetText()).GetWidth();
  }
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    const int width =
        widths != nullptr ? widths->Width(text) : list->GetTextExtent(ToWx(text)).GetWidth();
    // The extra goes to texts only, not to the title: a title of 60 and a text of 80 with 20 extra
    // give 100, then the padding is added.
    widest = std::max(widest, width + extra);
  }
  return widest + list->FromDIP(kListCellPadding);
}

std::vector<std::string> LongestTexts(std::vector<std::string> texts, size_t limit) {
  // Equal texts must end up side by side for std::unique, hence the second key. With a limit of 2,
  // "7", "12", "7", "105" sort to "105", "12", "7", "7" and leave "105", "12".
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  if (texts.size() > limit) texts.resize(limit);
  return texts;
}

bool ListCtrlRefitRows(wxListCtrl* list, wxSize* laidOutFor) {
  if (list == nullptr || !list->IsShown()) return false;
  wxWindow* rows = nullptr;
  for (wxWindow* child : list->GetChildren()) {
    if (rows == nullptr || child->GetPosition().y > rows->GetPosition().y) rows = child;
  }
  if (rows == nullptr) return false;
  const wxSize client = list->GetClientSize();
  const wxRect room = rows->GetRect();
  // GetRight and GetBottom name the last pixel inside: a window 300 wide at x 0 has its right at
  // 299, hence the + 1.
  if (room.GetRight() + 1 == client.x && room.GetBottom() + 1 == client.y) {
    *laidOutFor = wxSize();  // filled: the next time it falls short, at any size, it is mended
    return false;
  }
  // Without this, a list whose rows cannot fill it would be laid out again at every call.
  if (*laidOutFor == client) return false;
  *laidOutFor = client;
  // The size is stored before the event goes out, because the event is handled at once and its
  // handler may come back here.
  list->SendSizeEvent();
  return true;
}

int ListCtrlDeleteColumns(wxListCtrl* list) {
  if (!list) return 0;
  // The remaining columns move down by one, so the next is again column 0; a failed deletion ends
  // the loop.
  int deleted = 0;
  while (list->GetColumnCount() > 0 && list->DeleteColumn(0)) ++deleted;
  return deleted;
}

int ListCtrlGetSelection(wxListCtrl* list, std::vector<CListSelection>* selection) {
  if (!selection) return 0;
  if (list) {
    // GetNextItem searches after the row given, so -1 starts at row 0.
    long item = -1;
    while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
      selection->push_back(CListSelection{static_cast<int>(item), list->GetItemData(item)});
  }
  return static_cast<int>(selection->size());
}

std::vector<int> ListCtrlSelectedRows(wxListCtrl* list) {
  std::vector<CListSelection> selection;
  ListCtrlGetSelection(list, &selection);
  std::vector<int> rows;
  for (const CListSelection& s : selection) rows.push_back(s.item);
  return rows;
}

void EndDialogWith(wxDialog* dialog, int code) {
  // EndModal is valid only while the dialog runs modally.
  if (dialog->IsModal()) {
    dialog->EndModal(code);
  } else {
    dialog->SetReturnCode(code);
    dialog->Hide();
  }
}

wxButton* LayOutWithConfirmColumn(wxDialog* dialog, wxSizer* content,
                                  std::function<void()> onConfirm) {
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* confirm = new wxButton(dialog, wxID_OK, ToWx("Conferma"));
  buttons->Add(confirm, 0, wxEXPAND | wxBOTTOM, dialog->FromDIP(4));
  buttons->Add(new wxButton(dialog, wxID_CANCEL, ToWx("Annulla")), 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(content, 1, wxEXPAND | wxALL, dialog->FromDIP(8));
  top->Add(buttons, 0, wxTOP | wxRIGHT, dialog->FromDIP(14));
  dialog->SetSizerAndFit(top);
  dialog->CentreOnParent();
  // The handler does not skip the event, so wxDialog's own handling of OK does not run: onConfirm
  // has to end the dialog itself. Whatever it captures must live as long as the dialog.
  dialog->Bind(
      wxEVT_BUTTON, [onConfirm = std::move(onConfirm)](wxCommandEvent&) { onConfirm(); }, wxID_OK);
  return confirm;
}

int ListCtrlGetFirstSelected(wxListCtrl* list) {
  if (!list) return -1;
  return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

namespace {

void ClearSelectionAndFocus(wxListCtrl* list) {
  const int count = list->GetItemCount();
  for (int i = 0; i < count; ++i)
    if (list->GetItemState(i, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED) != 0)
      list->SetItemState(i, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

}  // namespace

int ListCtrlSelectItem(wxListCtrl* list, int index) {
  if (!list || !IsSelectableIndex(index, list->GetItemCount())) return 0;
  ClearSelectionAndFocus(list);
  if (index >= 0) {
    list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(index);
  }
  return 1;
}

int ListCtrlSelectItems(wxListCtrl* list, const std::vector<int>& flags) {
  if (!list || flags.empty()) return 0;
  ClearSelectionAndFocus(list);
  const int count = list->GetItemCount();
  int first = -1;
  // Flags 0, 1, 0, 1, 1 on a list of 4 rows select rows 1 and 3 and show row 1. Flags that are all
  // 0 just clear the selection.
  for (size_t i = 0; i < flags.size() && static_cast<int>(i) < count; ++i) {
    if (flags[i] == 0) continue;
    list->SetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (first < 0) first = static_cast<int>(i);
  }
  if (first >= 0) list->EnsureVisible(first);
  return 1;
}

// ---- Choice and combo boxes ----

void FillComboBox(const std::vector<std::string>& strings, wxItemContainer* box) {
  // Entries are deleted one by one because a combo box's Clear would empty its typed text too.
  if (!box) return;
  while (box->GetCount() > 0) box->Delete(0);
  if (strings.empty()) return;
  wxArrayString items;
  items.reserve(strings.size());
  for (const std::string& s : strings) items.Add(ToWx(s));
  box->Append(items);
}

// ---- Edit that keeps its text while disabled ----

void CSavedTextRule::OnDisable(bool wasEnabled, const std::string& currentText) {
  // A second disabling finds the substitute text in the edit, which must not replace the user's.
  if (wasEnabled) m_saved = currentText;
}

bool CSavedTextRule::OnEnable(bool wasEnabled, std::string* restore) {
  if (wasEnabled) return false;
  if (restore) *restore = m_saved;
  m_saved.clear();
  return true;
}

CEditEx::CEditEx(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style) {}

bool CEditEx::Enable(bool enable) {
  // Read before the state changes, and for the edit alone: IsEnabled would also be false under a
  // disabled parent.
  const bool wasEnabled = IsThisEnabled();
  if (enable) {
    const bool changed = wxTextCtrl::Enable(true);
    std::string restore;
    // ChangeValue sends no text event, so handlers do not take the restored text for typing.
    if (m_rule.OnEnable(wasEnabled, &restore)) ChangeValue(ToWx(restore));
    return changed;
  }
  m_rule.OnDisable(wasEnabled, FromWx(GetValue()));
  return wxTextCtrl::Enable(false);
}

void CEditEx::DisableWithText(const std::string& text) {
  // Disabling comes first, so that the user's text is saved before it is overwritten: with "12"
  // typed, showing "-" and then "x" still gives "12" back on enabling.
  Enable(false);
  ChangeValue(ToWx(text));
}

bool CEditEx::SetEnabled(bool enable) {
  const bool wasDisabled = !IsThisEnabled();
  Enable(enable);
  return wasDisabled;
}

}  // namespace qorn
