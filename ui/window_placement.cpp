/*
 * Turns a window's rectangle into a profile value and back, and tracks the rectangle worth storing
 * while the window is maximised. Stored bytes pass through DecodePlacement and WindowRectOf before
 * PlaceWindow applies them. In a CWindowPlacement, size and move events reach
 * CNormalFramePlacement::Follow, whose answer may send the window back to its normal rectangle,
 * and Save writes what Normal gives. A window that places itself has to call Open, so that
 * following starts from the rectangle it was given.
 */
#include "ui/window_placement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <cstdint>
#include <utility>

#include "platform/profile.h"

namespace qorn {

namespace {

constexpr const char* kSettingsSection = "Settings";

// Shifting an unsigned copy fixes the byte order whatever the machine's own, and carries negative
// coordinates through: -2 becomes FE FF FF FF.
void PutInt(std::string* out, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Does no bounds check: DecodePlacement has already made sure of 16 bytes. The step through
// unsigned char keeps a byte of 0x80 or more from spreading its sign over the higher bits.
int GetInt(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int>(v);
}

}  // namespace

std::string EncodePlacement(const PlacementRect& rect) {
  std::string out;
  PutInt(&out, rect.left);
  PutInt(&out, rect.top);
  PutInt(&out, rect.right);
  PutInt(&out, rect.bottom);
  return out;
}

std::optional<PlacementRect> DecodePlacement(std::string_view bytes) {
  if (bytes.size() != kPlacementBlobSize) return std::nullopt;
  return PlacementRect{GetInt(bytes, 0), GetInt(bytes, 4), GetInt(bytes, 8), GetInt(bytes, 12)};
}

std::optional<PlacementRect> ReadPlacement(std::string_view valueName) {
  const std::optional<std::string> stored = GetProfileBinary(kSettingsSection, valueName);
  if (!stored) return std::nullopt;
  return DecodePlacement(*stored);
}

void WritePlacement(std::string_view valueName, const wxRect& r) {
  // Right and bottom are one past the last pixel, unlike wxRect::GetRight. Left 100 and width 800
  // store right 900, and WindowRectOf gets 900 - 100 = 800 back.
  const std::string bytes = EncodePlacement(
      {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()});
  WriteProfileBinary(kSettingsSection, valueName, bytes.data(), bytes.size());
}

std::optional<wxRect> WindowRectOf(const PlacementRect& rect) {
  // Stored values can be any ints, so the difference is taken in 64 bits: 2000000000 -
  // (-2000000000) = 4000000000 would overflow an int.
  const int64_t width = int64_t{rect.right} - rect.left;
  const int64_t height = int64_t{rect.bottom} - rect.top;
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return wxRect(rect.left, rect.top, static_cast<int>(width), static_cast<int>(height));
}

bool IsUsableRect(const wxRect& rect, wxSize smallest) {
  return rect.GetWidth() >= smallest.GetWidth() && rect.GetHeight() >= smallest.GetHeight();
}

bool LiesOnAScreen(const wxRect& r) {
  const wxPoint middle(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
  return wxDisplay::GetFromPoint(middle) != wxNOT_FOUND;
}

std::optional<PlacementRect> StoredPlacementOnAScreen(std::string_view valueName, wxSize smallest) {
  const std::optional<PlacementRect> stored = ReadPlacement(valueName);
  const std::optional<wxRect> rect = stored ? WindowRectOf(*stored) : std::nullopt;
  if (rect && IsUsableRect(*rect, smallest) && LiesOnAScreen(*rect)) return stored;
  return std::nullopt;
}

void PlaceWindow(wxTopLevelWindow* window, const PlacementRect& rect) {
  if (window->IsMaximized() || window->IsIconized()) window->Restore();
  // A stored rectangle turned inside out, or one whose size no window can have, keeps the
  // window's own size.
  if (const std::optional<wxRect> r = WindowRectOf(rect))
    window->SetSize(*r);
  else
    window->Move(rect.left, rect.top);
}

int RestoreWindowPlacement(wxTopLevelWindow* window, std::string_view valueName) {
  if (!window) return 0;
  if (const std::optional<PlacementRect> rect = ReadPlacement(valueName))
    PlaceWindow(window, *rect);
  return 1;
}

int SaveWindowPlacement(wxTopLevelWindow* window, std::string_view valueName) {
  if (!window || window->IsMaximized() || window->IsIconized()) return 0;
  WritePlacement(valueName, window->GetRect());
  return 1;
}

FrameState StateOf(const wxTopLevelWindow& window) {
  // The maximised test comes first, so a window that also reports itself minimised or full screen
  // counts as maximised.
  if (window.IsMaximized()) return FrameState::kMaximized;
  if (window.IsIconized() || window.IsFullScreen()) return FrameState::kOther;
  return FrameState::kNormal;
}

// Example: a window opened at A is maximised, and normal_ stays A. If it comes back at B, the
// answer is A and B is not recorded; the report of A that follows the correction is then taken as
// an ordinary one.
std::optional<wxRect> CNormalFramePlacement::Follow(const wxRect& now, FrameState state) {
  switch (state) {
    case FrameState::kMaximized:
      opening_ = false;
      maximized_ = true;
      return std::nullopt;
    case FrameState::kOther:
      // maximized_ is left as it is, so going from maximised through minimised to normal still
      // counts as leaving the maximised state.
      return std::nullopt;
    case FrameState::kNormal:
      if (opening_) return std::nullopt;
      break;
  }
  if (maximized_) {
    // Cleared before answering, so the correction is asked for once per maximising and later moves
    // by the user are followed again.
    maximized_ = false;
    if (now != normal_) return normal_;
    return std::nullopt;
  }
  if (IsUsableRect(now, smallest_)) normal_ = now;
  return std::nullopt;
}

CWindowPlacement::CWindowPlacement(wxTopLevelWindow* window, std::string valueName, wxSize smallest)
    : window_(window), valueName_(std::move(valueName)), smallest_(smallest) {
  normal_ = CNormalFramePlacement(window_->GetRect(), false, smallest_);
  window_->Bind(wxEVT_SIZE, &CWindowPlacement::OnSize, this);
  window_->Bind(wxEVT_MOVE, &CWindowPlacement::OnMove, this);
}

CWindowPlacement::~CWindowPlacement() {
  window_->Unbind(wxEVT_SIZE, &CWindowPlacement::OnSize, this);
  window_->Unbind(wxEVT_MOVE, &CWindowPlacement::OnMove, this);
}

void CWindowPlacement::Restore() {
  RestoreWindowPlacement(window_, valueName_);
  // Read from the window and not from the stored value, which may be missing or may not be what
  // the window was actually given.
  Open(window_->GetRect(), false);
}

bool CWindowPlacement::RestoreOnAScreen(std::optional<wxSize>* storedSize) {
  if (storedSize != nullptr) storedSize->reset();
  const std::optional<PlacementRect> stored = ReadPlacement(valueName_);
  const std::optional<wxRect> rect = stored ? WindowRectOf(*stored) : std::nullopt;
  if (!rect || !IsUsableRect(*rect, smallest_)) return false;
  if (!LiesOnAScreen(*rect)) {
    if (storedSize != nullptr) *storedSize = rect->GetSize();
    return false;
  }
  PlaceWindow(window_, *stored);
  Open(window_->GetRect(), false);
  return true;
}

void CWindowPlacement::Open(const wxRect& normal, bool maximized) {
  normal_ = CNormalFramePlacement(normal, maximized, smallest_);
}

wxRect CWindowPlacement::Normal() const {
  return StateOf(*window_) == FrameState::kNormal ? window_->GetRect() : normal_.Normal();
}

bool CWindowPlacement::Save() const {
  const wxRect normal = Normal();
  if (!IsUsableRect(normal, smallest_)) return false;
  WritePlacement(valueName_, normal);
  return true;
}

void CWindowPlacement::OnSize(wxSizeEvent& event) {
  // Skip lets the window's other handlers, such as its sizer layout, see the event as well.
  event.Skip();
  Follow();
}

void CWindowPlacement::OnMove(wxMoveEvent& event) {
  event.Skip();
  Follow();
}

void CWindowPlacement::Follow() {
  // Reports from before the window is shown are ignored; Restore and RestoreOnAScreen record their
  // rectangle through Open instead.
  if (!window_->IsShown()) return;
  // The resize is deferred so that it does not run inside the size or move handler. By then the
  // window may have been maximised again, hence the second look at its state. The lambda holds the
  // window and not this object.
  if (const std::optional<wxRect> back = normal_.Follow(window_->GetRect(), StateOf(*window_)))
    window_->CallAfter([window = window_, rect = *back] {
      if (StateOf(*window) == FrameState::kNormal) window->SetSize(rect);
    });
}

}  // namespace qorn
