#include "shell/frame_placement.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <optional>

#include "platform/profile.h"
#include "ui/gtk_calls.h"
#include "ui/window_placement.h"

namespace qorn {

namespace {

constexpr const char* kSettingsSection = "Settings";
// The narrowest and widest entries pane a stored width may give.
constexpr int kMinEntriesPaneWidth = 80;
constexpr int kMaxEntriesPaneWidth = 4000;

const wxSize kMinFrameSize(kMinFrameWidth, kMinFrameHeight);

}  // namespace

MainFrameOpening RestoreMainFramePlacement(wxFrame* frame) {
  if (frame == nullptr) return {};
  if (const std::optional<PlacementRect> stored =
          StoredPlacementOnAScreen(kMainFramePlacementKey, kMinFrameSize)) {
    PlaceWindow(frame, *stored);
  } else {
    const wxRect area = wxDisplay(frame).GetClientArea();
    const wxSize first(area.GetWidth() * kFirstFrameScreenShare / 100,
                       area.GetHeight() * kFirstFrameScreenShare / 100);
    wxSize size = frame->GetSize();
    size.IncTo(first);
    size.DecTo(area.GetSize());
    frame->SetSize(size);
    frame->CentreOnScreen();
  }
  MainFrameOpening opening;
  opening.normal = frame->GetRect();
  opening.maximized = GetProfileInt(kSettingsSection, kMainFrameMaximizedKey, 0) != 0;
  if (opening.maximized)
    frame->Maximize();
  else
    opening.openAt = frame->GetPosition();
  return opening;
}

bool PlaceNativeWindowBeforeMapping(wxTopLevelWindow* window, wxPoint at) {
  if (window == nullptr || window->IsMaximized() || window->IsFullScreen() || window->IsIconized())
    return false;
  const auto getWindow = Gtk().gtk_widget_get_window;
  const auto isVisible = Gtk().gdk_window_is_visible;
  const auto move = Gtk().gdk_window_move;
  if (getWindow == nullptr || isVisible == nullptr || move == nullptr) return false;
  void* widget = window->GetHandle();
  void* native = widget != nullptr ? getWindow(widget) : nullptr;
  // The frame's client area may be made while the toolkit maps the frame, before it shows the
  // native window: what counts is whether the native window is shown.
  if (native == nullptr || isVisible(native) != 0) return false;
  // The frame's corner: the window manager puts the frame where the window asks to be.
  move(native, at.x, at.y);
  return true;
}

bool KeepsAskedSizeWhenFrameSizesArriveLate(wxSize asked, wxSize now) {
  return now != asked && now.x >= asked.x && now.y >= asked.y;
}

bool StillAsGrownByLateFrameSizes(FrameState state, wxSize grown, wxSize client, wxSize now,
                                  wxSize clientNow) {
  return state == FrameState::kNormal && now == grown && clientNow == client;
}

void SaveMainFramePlacement(wxFrame* frame, const wxRect& normal, int entriesPaneWidth) {
  if (frame == nullptr) return;
  const wxRect r = StateOf(*frame) == FrameState::kNormal ? frame->GetRect() : normal;
  if (IsUsableRect(r, kMinFrameSize)) WritePlacement(kMainFramePlacementKey, r);
  if (!frame->IsIconized())
    WriteProfileInt(kSettingsSection, kMainFrameMaximizedKey, frame->IsMaximized() ? 1 : 0);
  if (entriesPaneWidth >= kMinEntriesPaneWidth && entriesPaneWidth <= kMaxEntriesPaneWidth)
    WriteProfileInt(kSettingsSection, kEntriesPaneWidthKey, entriesPaneWidth);
}

int StoredEntriesPaneWidth(int fallback) {
  const int width = GetProfileInt(kSettingsSection, kEntriesPaneWidthKey, fallback);
  return width >= kMinEntriesPaneWidth && width <= kMaxEntriesPaneWidth ? width : fallback;
}

CMainFramePlacement::CMainFramePlacement(wxFrame* frame)
    : frame_(frame), normal_(frame, kMainFramePlacementKey, kMinFrameSize) {
  const MainFrameOpening opening = RestoreMainFramePlacement(frame_);
  openAt_ = opening.openAt;
  normal_.Open(opening.normal, opening.maximized);
  frame_->Bind(wxEVT_CREATE, &CMainFramePlacement::OnCreate, this);
  frame_->Bind(wxEVT_SIZE, &CMainFramePlacement::OnSize, this);
}

CMainFramePlacement::~CMainFramePlacement() {
  frame_->Unbind(wxEVT_CREATE, &CMainFramePlacement::OnCreate, this);
  frame_->Unbind(wxEVT_SIZE, &CMainFramePlacement::OnSize, this);
}

void CMainFramePlacement::Save(int entriesPaneWidth) const {
  SaveMainFramePlacement(frame_, normal_.Normal(), entriesPaneWidth);
}

// The native window is made when the frame is first shown: it goes where the frame was placed
// before the window manager maps it (see PlaceNativeWindowBeforeMapping).
void CMainFramePlacement::OnCreate(wxWindowCreateEvent& event) {
  event.Skip();
  if (event.GetWindow() != frame_ || !openAt_) return;
  PlaceNativeWindowBeforeMapping(frame_, *openAt_);
  askedSize_ = frame_->GetSize();
  clientAtCreate_ = frame_->GetClientSize();
  openAt_.reset();
}

// A window manager slow to tell its frame sizes (a loaded machine): the toolkit shows the frame
// without waiting for them, its client area as large as the whole frame asked, and when they come
// it grows the frame by them, keeping the client area. The frame then takes the outer size it was
// placed at once more, so that it opens at the size it was left and does not grow by its frame
// from start to start. A client area that changes (a person's resize, a maximise) ends the watch;
// one that changes before the frame takes the size back (the frame does so once the events waiting
// have run, which on a loaded machine may be after the person or the window manager sized it)
// keeps the size given.
void CMainFramePlacement::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!askedSize_ || !frame_->IsShown()) return;
  if (StateOf(*frame_) != FrameState::kNormal || frame_->GetClientSize() != clientAtCreate_) {
    askedSize_.reset();
    return;
  }
  const wxSize grown = frame_->GetSize();
  if (KeepsAskedSizeWhenFrameSizesArriveLate(*askedSize_, grown)) {
    const wxSize asked = *askedSize_;
    askedSize_.reset();
    frame_->CallAfter([frame = frame_, asked, grown, client = clientAtCreate_] {
      if (StillAsGrownByLateFrameSizes(StateOf(*frame), grown, client, frame->GetSize(),
                                       frame->GetClientSize()))
        frame->SetSize(asked);
    });
  }
}

}  // namespace qorn
