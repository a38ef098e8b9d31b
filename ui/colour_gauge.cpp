/*
 * Draws a progress bar that shows either a filled share of its range or a block sliding to and
 * fro. CGaugeState holds the numbers and turns them into a horizontal span. CColourGauge changes
 * that state through its setters, asks for a repaint, and reads the span back when painting.
 */
#include "ui/colour_gauge.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>

namespace qorn {

// ---- CGaugeState ----

void CGaugeState::SetRange(int range) {
  m_range = std::max(range, 0);
  // A smaller range pulls the value down with it, so the value stays within 0 to m_range.
  m_value = std::clamp(m_value, 0, m_range);
}

void CGaugeState::SetValue(int value) {
  m_value = std::clamp(value, 0, m_range);
  m_pulsing = false;
}

void CGaugeState::Pulse() {
  if (!m_pulsing) {
    m_pulsing = true;
    m_pulsePosition = 0;
    m_pulseDirection = 1;
    return;
  }
  // The direction flips before a step that would leave 0 to kPulseSteps, so each end position is
  // shown once per bounce.
  if (m_pulsePosition + m_pulseDirection < 0 || m_pulsePosition + m_pulseDirection > kPulseSteps) {
    m_pulseDirection = -m_pulseDirection;
  }
  m_pulsePosition += m_pulseDirection;
}

CGaugeState::CSpan CGaugeState::FilledSpan(int width) const {
  if (width <= 0) return {};
  if (m_pulsing) {
    const int block = std::max(1, width * kPulseBlockPercent / 100);
    // At kPulseSteps left is width - block, so the block ends flush with the right edge; 64 bits
    // keep the product from overflowing.
    const int left =
        static_cast<int>(static_cast<int64_t>(width - block) * m_pulsePosition / kPulseSteps);
    return {left, left + block};
  }
  if (m_range <= 0) return {};
  // Rounds down: value 1 of range 3 over width 100 gives the span 0 to 33.
  return {0, static_cast<int>(static_cast<int64_t>(width) * m_value / m_range)};
}

// ---- CColourGauge ----

namespace {

// The sunken frame: one line of shadow above and left, one of light below and right, and a line
// of the trough between the frame and the bar.
constexpr int kFrame = 1;
constexpr int kGap = 1;

}  // namespace

CColourGauge::CColourGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos,
                           const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), m_state(range) {
  // Draw fills the whole area itself, so a separate background erase would only add flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (size != wxDefaultSize) SetMinSize(size);
  Bind(wxEVT_PAINT, &CColourGauge::OnPaint, this);
}

void CColourGauge::SetRange(int range) {
  if (range == m_state.GetRange()) return;
  m_state.SetRange(range);
  Refresh();
}

void CColourGauge::SetValue(int value) {
  const CGaugeState before = m_state;
  m_state.SetValue(value);
  // Leaving the pulse needs a repaint even when the value is unchanged, because the block must
  // give way to the filled share.
  if (m_state.GetValue() != before.GetValue() || before.IsPulsing()) Refresh();
}

void CColourGauge::Pulse() {
  m_state.Pulse();
  Refresh();
}

bool CColourGauge::SetForegroundColour(const wxColour& colour) {
  if (!wxWindow::SetForegroundColour(colour)) return false;
  Refresh();
  return true;
}

wxColour CColourGauge::GetBarColour() const {
  if (UseForegroundColour()) return GetForegroundColour();
  return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
}

wxSize CColourGauge::DoGetBestClientSize() const { return wxSize(100, 20); }

void CColourGauge::Draw(wxDC& dc, const wxSize& size) const {
  const int width = size.GetWidth();
  const int height = size.GetHeight();
  if (width <= 0 || height <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(0, 0, width, height);

  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  // DrawLine leaves out its end point, so the shadow stops one pixel short and the light lines own
  // the top right and bottom left corners.
  dc.DrawLine(0, 0, width - 1, 0);
  dc.DrawLine(0, 0, 0, height - 1);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
  dc.DrawLine(0, height - 1, width, height - 1);
  dc.DrawLine(width - 1, 0, width - 1, height - 1);

  const int inset = kFrame + kGap;
  const int innerWidth = width - 2 * inset;
  const int innerHeight = height - 2 * inset;
  if (innerWidth <= 0 || innerHeight <= 0) return;
  // A gauge 100 pixels wide has 96 inside the frame; at half its range the bar covers x 2 to 49.
  const CGaugeState::CSpan span = m_state.FilledSpan(innerWidth);
  if (span.right <= span.left) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(GetBarColour()));
  dc.DrawRectangle(inset + span.left, inset, span.right - span.left, innerHeight);
}

void CColourGauge::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  Draw(dc, GetClientSize());
}

}  // namespace qorn
