#include "ui/list_paint_texts.h"

#include <wx/event.h>
#include <wx/listctrl.h>

namespace qorn {

namespace {

// A column this close to the window counts as showing (the list's cells start a few pixels into
// their column).
constexpr int kSlack = 8;

}  // namespace

bool ColumnShows(int columnLeft, int columnWidth, int viewLeft, int viewWidth, int slack) {
  const long long left = columnLeft;
  const long long right = left + (columnWidth > 0 ? columnWidth : 0);
  return right + slack >= viewLeft && left - slack <= static_cast<long long>(viewLeft) + viewWidth;
}

// Pushed onto the rows' window: counts the paintings that run through it (the list's own
// painting runs within, further down the window's handlers).
class CListPaintTexts::Watch : public wxEvtHandler {
 public:
  explicit Watch(CListPaintTexts& owner) : owner_(owner) {}
  bool ProcessEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT) return wxEvtHandler::ProcessEvent(event);
    struct Count {
      int& painting;
      explicit Count(int& p) : painting(p) { ++painting; }
      ~Count() { --painting; }
    } count(owner_.painting_);
    return wxEvtHandler::ProcessEvent(event);
  }

 private:
  CListPaintTexts& owner_;
};

CListPaintTexts::CListPaintTexts(wxListCtrl* list) : list_(list) {
#if defined(__WXGTK__)
  // The list's own window for its rows (the other child is the header), found by its address;
  // should it not be found, every text is given, as without this.
  if (list_ != nullptr) {
    for (wxWindow* child : list_->GetChildren()) {
      if (static_cast<void*>(child) == static_cast<void*>(list_->m_mainWin)) rows_ = child;
    }
  }
#endif
  if (rows_ != nullptr) {
    watch_ = new Watch(*this);
    rows_->PushEventHandler(watch_);
  }
}

CListPaintTexts::~CListPaintTexts() {
  if (rows_ != nullptr && watch_ != nullptr) rows_->RemoveEventHandler(watch_);
  delete watch_;
}

wxString CListPaintTexts::CellText(long column, const wxString& text) const {
  if (painting_ == 0 || list_ == nullptr || rows_ == nullptr || text.empty()) return text;
  const int count = list_->GetColumnCount();
  if (column < 0 || column >= count) return text;
  int left = 0;
  for (int c = 0; c < column; ++c) left += list_->GetColumnWidth(c);
  // Where the window's left edge lies in the list's own coordinates (it scrolls sideways).
  int viewLeft = 0;
  list_->CalcUnscrolledPosition(0, 0, &viewLeft, nullptr);
  const int width = list_->GetColumnWidth(static_cast<int>(column));
  if (ColumnShows(left, width, viewLeft, rows_->GetClientSize().x, kSlack)) return text;
  return wxString();
}

}  // namespace qorn
