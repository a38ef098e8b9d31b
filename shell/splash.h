// The splash window: a borderless top-most picture with the program's version, shown while the
// program starts. It lives on the main thread (only that thread may own windows); the start-up
// lets it paint between its steps and closes it once it has been up for its minimum time.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <cstdint>
#include <functional>

namespace qorn {

// ---- Rules without windows ----

// The minimum display time of the splash: counts from construction on an injected millisecond
// clock (wrap-around safe).
class CSplashTimer {
 public:
  using TickFunction = std::function<uint32_t()>;
  using SleepFunction = std::function<void(uint32_t milliseconds)>;

  explicit CSplashTimer(TickFunction tick);

  uint32_t Elapsed() const;
  // Milliseconds still to wait for the minimum (0 once it has passed).
  uint32_t Remaining(uint32_t minimumMs) const;
  // Returns once minimumMs have passed since construction, checking at least every 100 ms and
  // calling sleep between the checks.
  void WaitMinimum(uint32_t minimumMs, const SleepFunction& sleep) const;

  static constexpr uint32_t kCheckIntervalMs = 100;

 private:
  TickFunction tick_;
  uint32_t start_;
};

// Size of the splash picture.
inline constexpr int kSplashWidth = 500;
inline constexpr int kSplashHeight = 364;
// The version line: its right end this far from the picture's right edge, its top at this y.
inline constexpr int kSplashVersionRightMargin = 7;
inline constexpr int kSplashVersionTop = 13;

struct SplashPoint {
  int x = 0;
  int y = 0;
  bool operator==(const SplashPoint&) const = default;
};
// Where the version text of the given width starts on a picture of the given width.
SplashPoint SplashVersionOrigin(int pictureWidth, int textWidth);

// ---- Windows ----

// Lets pending paints and size changes happen, never the person's input; also before the main
// loop runs (the start-up's steps call it while the splash is up).
void YieldForPaint();

// The program's splash picture, drawn in code (kSplashWidth x kSplashHeight).
wxBitmap MakeSplashPicture();

// A borderless top-most window showing a picture; it ignores close requests until the program
// allows them, and can be dragged by any point.
class CSplashWnd : public wxFrame {
 public:
  CSplashWnd();
  ~CSplashWnd() override;

  // Makes the picture and the window (centred, shown): false when either cannot be made.
  virtual bool Create();
  // Lets the next close request close the window.
  void AllowClose() { closeAllowed_ = true; }
  bool IsCloseAllowed() const { return closeAllowed_; }
  const wxBitmap& Picture() const { return picture_; }

 protected:
  // The picture shown; the base has none.
  virtual wxBitmap LoadPicture();
  // Drawn over the picture after it is painted; the base draws nothing.
  virtual void DrawOverlay(wxDC& dc);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxBitmap picture_;
  bool closeAllowed_ = false;
  bool draggable_ = true;
  wxPoint dragOffset_;
};

// The program's splash: the picture made in code with "QORN V.1.2.5.13" drawn at its top right.
class CMySplashWnd : public CSplashWnd {
 protected:
  wxBitmap LoadPicture() override;
  void DrawOverlay(wxDC& dc) override;
};

// Draws the version line of the program's splash on a picture of the given width.
void DrawSplashVersion(wxDC& dc, int pictureWidth);

// Starts, times and closes the splash. The timer starts at construction.
class CSplashFactory {
 public:
  explicit CSplashFactory(CSplashTimer::TickFunction tick = {});
  ~CSplashFactory();  // Close(nullptr)
  CSplashFactory(const CSplashFactory&) = delete;
  CSplashFactory& operator=(const CSplashFactory&) = delete;

  // Makes and shows the program's splash: whether the window was created.
  bool Start();
  // Waits (letting the windows paint) until the minimum time has passed since construction.
  void WaitMinimum(uint32_t minimumMs);
  // Closes the splash and gives the focus to the window (or the application's top window): 0
  // when no splash was up, else 1.
  int Close(wxWindow* focus);

  CSplashWnd* Window() const { return window_; }
  const CSplashTimer& Timer() const { return timer_; }

 private:
  CSplashTimer timer_;
  CSplashWnd* window_ = nullptr;
};

}  // namespace qorn
