#include "ui/list_paint_texts.h"

#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace qorn {

namespace {

// A column this close to the window counts as showing (the list's cells start a few pixels into
// their column).
constexpr int kSlack = 8;
// The list keeps 8 pixels of a column's width clear of its text.
constexpr int kCellPadding = 8;
// A text is cut where it runs two average characters past its column's room (whatever the
// list's own measures differ by from these): the list then takes off the few characters past
// the room and those that make way for its "...".
constexpr int kMarginChars = 2;

}  // namespace

bool ColumnShows(int columnLeft, int columnWidth, int viewLeft, int viewWidth, int slack) {
  const long long left = columnLeft;
  const long long right = left + (columnWidth > 0 ? columnWidth : 0);
  return right + slack >= viewLeft && left - slack <= static_cast<long long>(viewLeft) + viewWidth;
}

size_t PaintedTextLength(const std::vector<int>& prefixWidths, int room, int margin) {
  const auto past = std::find_if(prefixWidths.begin(), prefixWidths.end(),
                                 [&](int width) { return width > room + margin; });
  if (past == prefixWidths.end()) return prefixWidths.size();
  return static_cast<size_t>(past - prefixWidths.begin()) + 1;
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
    const bool done = wxEvtHandler::ProcessEvent(event);
    if (owner_.painting_ == 1) owner_.measure_.reset();
    return done;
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
  if (!ColumnShows(left, width, viewLeft, rows_->GetClientSize().x, kSlack)) return wxString();
  // The room the list leaves for the text (less an icon's, for a cell that has one: this is the
  // most it can be).
  const int room = width - kCellPadding;
  if (room <= 0 || text.Find('\n') != wxNOT_FOUND) return text;
  if (!measure_) {
    auto dc = std::make_unique<wxMemoryDC>();
    dc->SetFont(list_->GetFont());
    charWidth_ = std::max(1, dc->GetCharWidth());
    measure_ = std::move(dc);
  }
  const int margin = kMarginChars * charWidth_;
  // A text too short to run that far past on average characters is not measured.
  if (static_cast<long long>(text.length()) * charWidth_ <= room + 2LL * margin) return text;
  wxArrayInt widths;
  if (!measure_->GetPartialTextExtents(text, widths) || widths.size() != text.length()) return text;
  const size_t keep =
      PaintedTextLength(std::vector<int>(widths.begin(), widths.end()), room, margin);
  return keep < text.length() ? text.Left(keep) : text;
}

}  // namespace qorn
