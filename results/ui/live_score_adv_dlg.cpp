/*
 * Shows time-out, card and service of both sides of a live score and changes them by buttons. A
 * button calls its method of m_rules, which acts on the caller's score at once, and RefreshPanel
 * then replays the events and repaints. The two CLiveRow windows keep no state of their own but
 * ask the same rules for each cell while painting, so a change becomes visible only after a
 * replay.
 */
#include "results/ui/live_score_adv_dlg.h"

#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "ui/wx_text.h"

namespace qorn {

// A side's painted row: time-out, card and service cells (the last of double width).
class CLiveRow : public wxWindow {
 public:
  CLiveRow(wxWindow* parent, wxWindowID id, const CLiveScoreAdvRules& rules, int side)
      : wxWindow(parent, id), m_rules(rules), m_side(side) {
    SetMinSize(wxSize(260, 26));
    // With this style wxWidgets does not erase the background, so OnPaint has to clear the whole
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CLiveRow::OnPaint, this);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // Rounded down to a multiple of 4 so that the quarters are whole pixels: 262 gives 260 and q =
    // 65. The cells then start at 0, 65 and 130, each one pixel short of its share to leave a gap.
    const int width = size.x - size.x % 4;
    const int q = width / 4;
    dc.SetFont(
        wxFont(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_TELETYPE).Bold().FaceName("Courier")));
    const wxRect cells[3] = {wxRect(0, 0, q - 1, size.y), wxRect(q, 0, q - 1, size.y),
                             wxRect(2 * q, 0, 2 * q - 1, size.y)};
    for (int i = 0; i < 3; ++i) {
      const CLiveCell cell = m_rules.GetCell(m_side, i);
      dc.SetBrush(wxBrush(ToWxColour(cell.background)));
      dc.SetPen(wxPen(ToWxColour(cell.background)));
      dc.DrawRectangle(cells[i]);
      if (cell.label.empty()) continue;
      dc.SetTextForeground(ToWxColour(cell.text));
      const wxSize extent = dc.GetTextExtent(ToWx(cell.label));
      dc.DrawText(ToWx(cell.label), cells[i].x + (cells[i].width - extent.x) / 2,
                  cells[i].y + (cells[i].height - extent.y) / 2);
    }
  }
  // A reference to the dialog's rules, not a copy: painting must see the state of the latest
  // replay.
  const CLiveScoreAdvRules& m_rules;
  int m_side;
};

CLiveScoreAdvDlg::CLiveScoreAdvDlg(wxWindow* parent, CLiveScore& score, const std::string& captionA,
                                   const std::string& captionB)
    : wxDialog(parent, wxID_ANY, "Live score proprieta' avanzate"),
      m_rules(score, captionA, captionB) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  for (int side = 0; side < 2; ++side) {
    auto* box = new wxStaticBoxSizer(
        // The side's name as it stands, its "&" not taken for the mark of a shortcut key.
        new wxStaticBox(this, side == 0 ? kIdBoxA : kIdBoxB,
                        wxControl::EscapeMnemonics(ToWx(m_rules.GetCaption(side)))),
        wxHORIZONTAL);
    wxStaticBox* b = box->GetStaticBox();
    box->Add(new wxButton(b, side == 0 ? kIdTimeoutA : kIdTimeoutB, "Timeout"), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 4);
    box->Add(new wxButton(b, side == 0 ? kIdCardA : kIdCardB, "Cartellino"), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 4);
    m_row[side] = new CLiveRow(b, side == 0 ? kIdRowA : kIdRowB, m_rules, side);
    box->Add(m_row[side], 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdSwapService, "Inverti servizio"), 0, wxRIGHT, 8);
  m_undo = new wxButton(this, kIdUndo, "<--");
  buttons->Add(m_undo, 0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, kIdClose, "Chiudi"));
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  // Button events travel up through the parents, so this one binding also serves the buttons
  // inside the static boxes.
  Bind(wxEVT_BUTTON, &CLiveScoreAdvDlg::OnCommand, this);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
    event.Skip();
    // Deferred because the event arrives while the dialog is still opening, and a failed replay
    // shows a message and ends the dialog.
    CallAfter([this] { RefreshPanel(); });
  });
}

void CLiveScoreAdvDlg::RefreshPanel() {
  if (!m_rules.Refresh()) {
    if (IsModal()) EndModal(wxID_OK);
    return;
  }
  m_undo->Enable(m_rules.IsUndoEnabled());
  // This is wxWindow::Refresh, not the method of the rules: it marks the dialog and its children,
  // the rows among them, for repainting.
  Refresh();
}

void CLiveScoreAdvDlg::OnCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kIdTimeoutA:
      m_rules.ToggleTimeout(0);
      break;
    case kIdTimeoutB:
      m_rules.ToggleTimeout(1);
      break;
    case kIdCardA:
      m_rules.StepCard(0);
      break;
    case kIdCardB:
      m_rules.StepCard(1);
      break;
    case kIdSwapService:
      m_rules.SwapService();
      break;
    case kIdUndo:
      m_rules.Undo();
      break;
    case kIdClose:
      // Closing does not take anything back, as the changes are already in the score.
      EndModal(wxID_OK);
      return;
    default:
      event.Skip();
      return;
  }
  // Reached after each change, also one that was refused, so the rows and the undo button follow
  // what the score really holds.
  RefreshPanel();
}

}  // namespace qorn
