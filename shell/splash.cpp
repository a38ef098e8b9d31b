/*
 * Paints a startup picture in memory, shows it in a borderless window and keeps it up for a
 * minimum time. CSplashFactory drives the sequence: its timer starts at construction, Start
 * creates the window, WaitMinimum sleeps in slices while letting it paint, and Close takes it down
 * and hands the focus on. CSplashWnd holds the window behaviour and gets its picture and overlay
 * through virtual methods, which CMySplashWnd supplies. The window refuses ordinary close requests
 * until the factory allows them.
 */
#include "shell/splash.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/graphics.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

#include "platform/clock.h"
#include "shell/startup.h"
#include "ui/wx_text.h"

namespace qorn {

// ---- CSplashTimer ----

CSplashTimer::CSplashTimer(TickFunction tick)
    : tick_(tick ? std::move(tick) : TickFunction(&TickCount)), start_(tick_()) {}

// Unsigned subtraction keeps the result right across one wrap of the counter: from 0xFFFFFFF0 to
// 0x10 gives 32 ms.
uint32_t CSplashTimer::Elapsed() const { return tick_() - start_; }

uint32_t CSplashTimer::Remaining(uint32_t minimumMs) const {
  const uint32_t elapsed = Elapsed();
  // The test comes first because the unsigned difference would wrap to a huge wait once the
  // minimum has passed.
  return elapsed >= minimumMs ? 0 : minimumMs - elapsed;
}

void CSplashTimer::WaitMinimum(uint32_t minimumMs, const SleepFunction& sleep) const {
  // The clock is read again on every round, so time spent inside sleep, painting included, counts
  // towards the minimum. With the minimum already reached, sleep isn't called at all.
  for (uint32_t left = Remaining(minimumMs); left > 0; left = Remaining(minimumMs))
    sleep(std::min(left, kCheckIntervalMs));
}

SplashPoint SplashVersionOrigin(int pictureWidth, int textWidth) {
  return {pictureWidth - textWidth - kSplashVersionRightMargin, kSplashVersionTop};
}

// ---- The picture ----

wxBitmap MakeSplashPicture() {
  wxBitmap bitmap(kSplashWidth, kSplashHeight, 24);
  // An invalid bitmap goes back as it is; Create then reports failure.
  if (!bitmap.IsOk()) return bitmap;
  wxMemoryDC dc(bitmap);
  const int w = kSplashWidth, h = kSplashHeight;
  // Sky: light at the top (the version line is drawn there in black), deeper below.
  dc.GradientFillLinear(wxRect(0, 0, w, h), wxColour(236, 244, 252), wxColour(40, 86, 150),
                        wxSOUTH);
  // Without a graphics context the picture is just the gradient, still a valid bitmap.
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (gc) {
    // A table seen from above at a slant: green top, white border and centre line, the net.
    wxGraphicsPath table = gc->CreatePath();
    table.MoveToPoint(110, 300);
    table.AddLineToPoint(390, 300);
    table.AddLineToPoint(340, 190);
    table.AddLineToPoint(160, 190);
    table.CloseSubpath();
    gc->SetBrush(wxBrush(wxColour(22, 110, 70)));
    gc->SetPen(wxPen(*wxWHITE, 3));
    gc->DrawPath(table);
    gc->SetPen(wxPen(*wxWHITE, 1));
    gc->StrokeLine(250, 190, 250, 300);
    gc->SetPen(wxPen(wxColour(230, 230, 230), 2));
    // The net stands at mid-height of the table, y = (190 + 300) / 2 = 245. There the slanted
    // sides are at x = (110 + 160) / 2 = 135 and (390 + 340) / 2 = 365, so moving a table corner
    // means recomputing these ends.
    gc->StrokeLine(135, 245, 365, 245);
    gc->SetPen(wxPen(wxColour(60, 60, 60), 1));
    for (int x = 140; x <= 360; x += 6) gc->StrokeLine(x, 245, x, 233);
    gc->StrokeLine(135, 233, 365, 233);
    // The ball and its path.
    gc->SetPen(wxPen(wxColour(255, 255, 255, 140), 2, wxPENSTYLE_SHORT_DASH));
    wxGraphicsPath flight = gc->CreatePath();
    flight.MoveToPoint(200, 280);
    flight.AddQuadCurveToPoint(260, 150, 318, 205);
    gc->StrokePath(flight);
    gc->SetPen(wxPen(wxColour(200, 90, 10), 1));
    gc->SetBrush(wxBrush(wxColour(255, 140, 30)));
    // The box's corner is given, so the centre is (319, 203), close to the flight curve's end at
    // (318, 205).
    gc->DrawEllipse(312, 196, 14, 14);
    // The name.
    gc->SetFont(wxFontInfo(40).Family(wxFONTFAMILY_SWISS).Bold(), wxColour(20, 50, 100));
    double tw = 0, th = 0;
    gc->GetTextExtent("QORN", &tw, &th);
    gc->DrawText("QORN", (w - tw) / 2, 60);
    gc->SetFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS), wxColour(20, 50, 100));
    const wxString subtitle = ToWx("Gestione delle manifestazioni di tennistavolo");
    gc->GetTextExtent(subtitle, &tw, &th);
    gc->DrawText(subtitle, (w - tw) / 2, 125);
    gc->SetFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS), *wxWHITE);
    const wxString product = ToWx(kProductName);
    gc->GetTextExtent(product, &tw, &th);
    gc->DrawText(product, (w - tw) / 2, h - th - 14);
  }
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

void DrawSplashVersion(wxDC& dc, int pictureWidth) {
  const wxString text = ToWx(SplashVersionText());
  const wxSize extent = dc.GetTextExtent(text);
  const SplashPoint at = SplashVersionOrigin(pictureWidth, extent.GetWidth());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(*wxBLACK);
  dc.DrawText(text, at.x, at.y);
  dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
}

void YieldForPaint() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    // Only UI events such as painting are dispatched; other categories stay queued.
    loop->YieldFor(wxEVT_CATEGORY_UI);
    return;
  }
  // Before the application's main loop runs there is no active loop to yield through, so a
  // temporary one is made active for this call, and the activator restores the previous state on
  // return.
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  loop.YieldFor(wxEVT_CATEGORY_UI);
}

// ---- CSplashWnd ----

CSplashWnd::CSplashWnd() = default;

CSplashWnd::~CSplashWnd() = default;

// The base class has no picture, so its Create fails unless a derived class overrides this.
wxBitmap CSplashWnd::LoadPicture() { return wxBitmap(); }

void CSplashWnd::DrawOverlay(wxDC&) {}

// Must be called after construction, since LoadPicture is virtual. The picture is loaded first
// because it gives the window its size. On false the caller still owns the object.
bool CSplashWnd::Create() {
  picture_ = LoadPicture();
  if (!picture_.IsOk()) return false;
  if (!wxFrame::Create(nullptr, wxID_ANY, ToWx(kProductName), wxDefaultPosition, picture_.GetSize(),
                       wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW))
    return false;
  // The size is the picture's; setting the client size of a borderless frame before it is
  // shown confuses GTK, so it is given at creation only.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The handlers are bound before Show so that the first paint already reaches OnPaint.
  Bind(wxEVT_PAINT, &CSplashWnd::OnPaint, this);
  Bind(wxEVT_CLOSE_WINDOW, &CSplashWnd::OnClose, this);
  Bind(wxEVT_LEFT_DOWN, &CSplashWnd::OnMouseDown, this);
  Bind(wxEVT_MOTION, &CSplashWnd::OnMouseMove, this);
  Bind(wxEVT_LEFT_UP, &CSplashWnd::OnMouseUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSplashWnd::OnCaptureLost, this);
  CentreOnScreen();
  Show();
  // Asks for the paint at once, as no event loop may be running yet.
  Update();
  return true;
}

void CSplashWnd::OnPaint(wxPaintEvent&) {
  // The buffered DC relies on the wxBG_STYLE_PAINT set in Create. Picture and overlay reach the
  // screen together, without flicker.
  wxAutoBufferedPaintDC dc(this);
  dc.DrawBitmap(picture_, 0, 0, false);
  DrawOverlay(dc);
}

void CSplashWnd::OnClose(wxCloseEvent& event) {
  // A close that can't be vetoed goes through even when closing isn't allowed.
  if (!closeAllowed_ && event.CanVeto()) {
    event.Veto();
    return;
  }
  Destroy();
}

void CSplashWnd::OnMouseDown(wxMouseEvent& event) {
  if (!draggable_) return event.Skip();
  // The grabbed point in client coordinates; it stays under the pointer during the whole drag.
  dragOffset_ = event.GetPosition();
  if (!HasCapture()) CaptureMouse();
}

void CSplashWnd::OnMouseMove(wxMouseEvent& event) {
  if (!draggable_ || !HasCapture() || !event.Dragging()) return event.Skip();
  // With the window at (100, 100) and grabbed at (30, 20), a pointer now at client (35, 20) is at
  // screen (135, 120), which moves the window to (105, 100).
  Move(ClientToScreen(event.GetPosition()) - dragOffset_);
}

void CSplashWnd::OnMouseUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  event.Skip();
}

// wxWidgets requires a window that captures the mouse to handle this event. Nothing is left to
// undo: the capture is already gone, and OnMouseMove checks HasCapture.
void CSplashWnd::OnCaptureLost(wxMouseCaptureLostEvent&) {}

// ---- CMySplashWnd ----

wxBitmap CMySplashWnd::LoadPicture() { return MakeSplashPicture(); }

void CMySplashWnd::DrawOverlay(wxDC& dc) { DrawSplashVersion(dc, Picture().GetWidth()); }

// ---- CSplashFactory ----

CSplashFactory::CSplashFactory(CSplashTimer::TickFunction tick) : timer_(std::move(tick)) {}

CSplashFactory::~CSplashFactory() { Close(nullptr); }

// Calling it again while a splash is up keeps that window and returns true.
bool CSplashFactory::Start() {
  if (window_) return true;
  auto* window = new CMySplashWnd();
  if (!window->Create()) {
    // Never created as a window: a plain delete.
    delete window;
    return false;
  }
  window_ = window;
  return true;
}

void CSplashFactory::WaitMinimum(uint32_t minimumMs) {
  timer_.WaitMinimum(minimumMs, [this](uint32_t ms) {
    // Let the splash paint while waiting; the person's input waits for the main window.
    if (window_) YieldForPaint();
    wxMilliSleep(ms);
  });
}

int CSplashFactory::Close(wxWindow* focus) {
  if (!window_) return 0;
  CSplashWnd* window = window_;
  // Cleared before closing, so a further Close, such as the destructor's, finds nothing to do and
  // returns 0.
  window_ = nullptr;
  window->AllowClose();
  window->Close(true);
  if (!focus && wxTheApp) focus = wxTheApp->GetTopWindow();
  // GetTopWindow may return the splash itself when no main window is set, and the focus must not
  // go to a closing window. The comparison is still valid because Destroy defers deletion of
  // top-level windows.
  if (focus && focus != window) {
    // The focus may be a child control, so its enclosing top-level window is raised first.
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(focus), wxTopLevelWindow)) top->Raise();
    focus->SetFocus();
  }
  return 1;
}

}  // namespace qorn
