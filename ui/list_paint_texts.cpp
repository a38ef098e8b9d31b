#include "ui/list_paint_texts.h"

#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "foundation/scope_exit.h"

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
// The list keeps this many pixels between a cell's image and its text.
constexpr int kImageMargin = 5;
// A text given shortened is measured to fit this many pixels short of its room, so that it fits
// whatever the list's own measure of it differs by: otherwise the list would shorten its "..." as
// part of the text.
constexpr int kFitSlack = 1;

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

size_t ShortenedLength(int textWidth, size_t length, const std::function<int(size_t)>& charWidth,
                       int ellipsisWidth, int room) {
  if (textWidth <= room) return length;
  long long width = textWidth;
  size_t kept = length;
  while (kept > 1) {
    width -= charWidth(kept - 1);
    --kept;
    if (width + ellipsisWidth <= room) break;
  }
  return width + ellipsisWidth <= room ? kept : 0;
}

void LayOutListRows(wxListCtrl* list) {
  if (list == nullptr) return;
  // What the list does at its idle time: lays out its rows and sets its scroll bars when its items
  // changed, leaving the painting to the toolkit's next drawing.
  list->OnInternalIdle();
}

// Pushed onto the rows' window: counts the paintings that run through it (the list's own
// painting runs within, further down the window's handlers).
class CListPaintTexts::Watch : public wxEvtHandler {
 public:
  explicit Watch(CListPaintTexts& owner) : owner_(owner) {}
  bool ProcessEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT) return wxEvtHandler::ProcessEvent(event);
    const ScopedValue<int> painting(owner_.painting_, owner_.painting_ + 1);
    const long cells = owner_.paintedCells_;
    const bool done = wxEvtHandler::ProcessEvent(event);
    if (owner_.painting_ == 1) owner_.measure_.reset();
    if (owner_.paintedCells_ != cells) ++owner_.rowPaintings_;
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

wxString CListPaintTexts::CellText(long column, const wxString& text, int image) const {
  if (painting_ > 0) ++paintedCells_;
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
    if (!(measuredFont_ == list_->GetFont())) {
      measuredFont_ = list_->GetFont();
      charWidths_.clear();
      textWidths_.clear();
      ellipsisWidth_ = -1;
    }
    measure_ = std::move(dc);
  }
  const int margin = kMarginChars * charWidth_;
  const long long estimate = static_cast<long long>(text.length()) * charWidth_;
  // A text that on average characters runs past the room its cell leaves it goes shortened as the
  // list would shorten it, where the list draws it from the column's left edge.
  const std::optional<int> textRoom = TextRoom(column, image, room);
  if (textRoom && estimate > *textRoom) {
    const wxString shortened = Shortened(text, *textRoom);
    if (!shortened.empty()) return shortened;
  }
  // A text too short to run that far past on average characters is not measured.
  if (estimate <= room + 2LL * margin) return text;
  wxArrayInt widths;
  if (!measure_->GetPartialTextExtents(text, widths) || widths.size() != text.length()) return text;
  const size_t keep =
      PaintedTextLength(std::vector<int>(widths.begin(), widths.end()), room, margin);
  return keep < text.length() ? text.Left(keep) : text;
}

std::optional<int> CListPaintTexts::TextRoom(long column, int image, int room) const {
  wxListItem format;
  format.SetMask(wxLIST_MASK_FORMAT);
  if (!list_->GetColumn(static_cast<int>(column), format) ||
      format.GetAlign() != wxLIST_FORMAT_LEFT || list_->GetContentScaleFactor() != 1.0)
    return std::nullopt;
  if (image < 0) return room;
  const wxImageList* images = list_->GetImageList(wxIMAGE_LIST_SMALL);
  int imageWidth = 0;
  int imageHeight = 0;
  if (images == nullptr || !images->GetSize(image, imageWidth, imageHeight)) return std::nullopt;
  const int left = room - imageWidth - kImageMargin;
  if (left <= 0) return std::nullopt;
  return left;
}

wxString CListPaintTexts::Shortened(const wxString& text, int room) const {
  const wxString ellipsis("...");
  if (ellipsisWidth_ < 0) ellipsisWidth_ = measure_->GetTextExtent(ellipsis).x;
  const int textWidth = TextWidth(text);
  // A text that fits after all is given whole, as the list draws it.
  if (textWidth <= room) return text;
  const size_t kept = ShortenedLength(
      textWidth, text.length(), [&](size_t i) { return CharWidth(text[i]); }, ellipsisWidth_, room);
  if (kept == 0) return wxString();
  wxString shortened = text.Left(kept) + ellipsis;
  if (TextWidth(shortened) > room - kFitSlack) return wxString();
  return shortened;
}

size_t CListPaintTexts::TextHash::operator()(const wxString& text) const {
  return std::hash<std::wstring_view>()(std::wstring_view(text.wx_str(), text.length()));
}

int CListPaintTexts::TextWidth(const wxString& text) const {
  const auto found = textWidths_.find(text);
  if (found != textWidths_.end()) return found->second;
  if (textWidths_.size() >= kRememberedWidths) textWidths_.clear();
  const int width = measure_->GetTextExtent(text).x;
  ++measuredTexts_;
  textWidths_.emplace(text, width);
  return width;
}

int CListPaintTexts::CharWidth(wxUniChar c) const {
  const auto found = charWidths_.find(c.GetValue());
  if (found != charWidths_.end()) return found->second;
  const int width = measure_->GetTextExtent(wxString(c)).x;
  charWidths_.emplace(c.GetValue(), width);
  return width;
}

}  // namespace qorn
