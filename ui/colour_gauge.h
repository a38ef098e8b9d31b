// CColourGauge: a progress bar painted by the program itself, so that the colour it is given
// reaches the screen (a native bar keeps the theme's colour whatever foreground it is set). It
// offers the part of a native gauge the program uses: SetRange, GetRange, SetValue, GetValue,
// Pulse, and SetForegroundColour for the colour of the filled part (the system highlight colour
// while none is set). CGaugeState holds the bar's state and geometry as plain data.
#pragma once

#include <wx/window.h>

class wxDC;
class wxPaintEvent;

namespace qorn {

// The bar's state: a value within 0..range, or, once pulsed, a block that moves one step at each
// Pulse and bounces between the ends; a value set afterwards ends the pulsing.
class CGaugeState {
 public:
  // Pulses from one end of the bar to the other.
  static constexpr int kPulseSteps = 20;
  // The moving block's width, in percent of the bar.
  static constexpr int kPulseBlockPercent = 20;

  explicit CGaugeState(int range = 100) { SetRange(range); }

  // A negative range counts as 0; the value is kept within the new range.
  void SetRange(int range);
  int GetRange() const { return m_range; }
  // Values outside 0..range are clamped.
  void SetValue(int value);
  int GetValue() const { return m_value; }
  void Pulse();
  bool IsPulsing() const { return m_pulsing; }
  int GetPulsePosition() const { return m_pulsePosition; }

  // The filled part [left, right) of a bar width pixels wide: from 0 to width * value / range,
  // or the moving block while pulsing. Empty (left == right) when nothing is filled.
  struct CSpan {
    int left = 0;
    int right = 0;
    bool operator==(const CSpan&) const = default;
  };
  CSpan FilledSpan(int width) const;

 private:
  int m_range = 100;
  int m_value = 0;
  bool m_pulsing = false;
  int m_pulsePosition = 0;
  int m_pulseDirection = 1;
};

class CColourGauge : public wxWindow {
 public:
  CColourGauge(wxWindow* parent, wxWindowID id, int range = 100,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  void SetRange(int range);
  int GetRange() const { return m_state.GetRange(); }
  void SetValue(int value);
  int GetValue() const { return m_state.GetValue(); }
  void Pulse();
  const CGaugeState& GetState() const { return m_state; }

  bool SetForegroundColour(const wxColour& colour) override;
  // The colour of the filled part: the foreground colour once one is set, else the highlight.
  wxColour GetBarColour() const;
  // Paints the bar as it stands into a dc the size given (the paint handler's work).
  void Draw(wxDC& dc, const wxSize& size) const;

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);

  CGaugeState m_state;
};

}  // namespace qorn
