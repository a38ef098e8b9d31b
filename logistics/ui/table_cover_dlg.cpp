/*
 * Shows the table occupation chart in a dialog with its own event loop, next to an optional
 * selector panel. The controls pass each choice to the shared rules object, and the chart area is
 * then repainted by letting those rules draw themselves at the current size. RunChart blocks until
 * EndChart asks its loop to stop. The panel exists only while m_panel is set, and closing it also
 * resets the filter in the rules. The rules are held by reference and must outlive the dialog.
 */
#include "logistics/ui/table_cover_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <optional>

#include "document/qorn_doc.h"
#include "logistics/table_cover_pdf.h"
#include "logistics/ui/chart_canvas_wx.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {

// The chart area: drawn off screen and copied in one step at every paint.
class CTableCoverArea : public wxWindow {
 public:
  // The drawing depends on the whole client size, so the style asks for a full repaint on resize
  // rather than just the newly exposed strip.
  CTableCoverArea(wxWindow* parent, CTableCoverRules& rules)
      : wxWindow(parent, CTableCoverDlg::kIdChart, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE),
        m_rules(rules) {
    // wxAutoBufferedPaintDC requires this background style; it also stops the system from erasing
    // the area before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(FromDIP(wxSize(560, 260)));
    Bind(wxEVT_PAINT, &CTableCoverArea::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      // A result of zero or more means that the press hit something, and only then is a repaint
      // needed. Skip leaves the click to the default handling as well.
      if (m_rules.Press(event.GetX(), event.GetY()) >= 0) Refresh(false);
      event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
      if (m_rules.GetPressed() >= 0) {
        m_rules.Release();
        Refresh(false);
      }
      event.Skip();
    });
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetFont(GetFont());
    CWxChartCanvas canvas(dc);
    const wxSize size = GetClientSize();
    m_rules.Draw(size.x, size.y, canvas);
  }

  CTableCoverRules& m_rules;
};

namespace {

wxArrayString ToWxItems(const std::vector<std::string>& items) {
  wxArrayString out;
  for (const std::string& item : items) out.Add(ToWx(item));
  return out;
}

}  // namespace

CTableCoverDlg::CTableCoverDlg(wxWindow* parent, CTableCoverRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(kTableCoverCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  // Must come before the controls are built, since they take their first values, such as the
  // viewer check, from the rules.
  m_rules.LoadOptions();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(MakeChoicesRow(), 0, wxEXPAND | wxALL, FromDIP(8));
  sizer->Add(MakeChartBox(), 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
  sizer->Add(MakeButtonsRow(), 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizer(sizer);
  SetSize(FromDIP(wxSize(900, 620)));
  SetMinSize(sizer->GetMinSize());

  // Without days the box has no items, so there is nothing to select.
  if (!m_rules.GetDays().empty()) m_day->SetSelection(m_rules.GetDayItem());
  m_start->SetSelection(m_rules.GetStartItem());
  m_end->SetSelection(m_rules.GetEndItem());

  BindControls();

  // Where it was left, as the main window opens; centred over its owner when nothing usable is
  // stored or that place lies off every screen (at the stored size, when there is one).
  std::optional<wxSize> storedSize;
  // storedSize may be filled even when restoring fails. The fallback therefore sets size and
  // position first and then hands the final rectangle to m_placement.
  if (!m_placement.RestoreOnAScreen(&storedSize)) {
    if (storedSize) SetSize(*storedSize);
    CentreOnParent();
    m_placement.Open(GetRect(), false);
  }
}

wxSizer* CTableCoverDlg::MakeChoicesRow() {
  // The day, the window and the scroll buttons.
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto addCombo = [this, top](const char* label, int id, const std::vector<std::string>& items) {
    top->Add(new wxStaticText(this, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             FromDIP(4));
    auto* combo = new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, ToWxItems(items));
    top->Add(combo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
    return combo;
  };
  m_day = addCombo("Data", kIdDay, m_rules.DayItems());
  m_start = addCombo("Inizio", kIdStart, CTableCoverRules::StartItems());
  m_end = addCombo("Fine", kIdEnd, CTableCoverRules::EndItems());
  top->AddStretchSpacer();
  const struct {
    int id;
    const char* text;
  } scrolls[] = {{kIdPageUp, "--"}, {kIdRowUp, "-"}, {kIdRowDown, "+"}, {kIdPageDown, "++"}};
  for (const auto& s : scrolls) {
    auto* button =
        new wxButton(this, s.id, ToWx(s.text), wxDefaultPosition, FromDIP(wxSize(40, -1)));
    top->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(4));
    // The id is copied into the handler because the array of buttons is local and gone by the time
    // a button is pressed.
    Bind(
        wxEVT_BUTTON, [this, id = s.id](wxCommandEvent&) { Scroll(id); }, s.id);
  }
  return top;
}

wxSizer* CTableCoverDlg::MakeChartBox() {
  // The chart in its group box.
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Copertura"));
  m_area = new CTableCoverArea(box->GetStaticBox(), m_rules);
  box->Add(m_area, 1, wxEXPAND | wxALL, FromDIP(4));
  return box;
}

wxSizer* CTableCoverDlg::MakeButtonsRow() {
  // The panel's check, the PDF and "Chiudi".
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  m_panelCheck = new wxCheckBox(this, kIdPanel, ToWx("Visualizza pannello di modifica"));
  bottom->Add(m_panelCheck, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  m_runViewer =
      new wxCheckBox(this, kIdRunViewer, ToWx("Lancia visualizzatore PDF dopo salvataggio"));
  m_runViewer->SetValue(m_rules.GetRunViewer());
  bottom->Add(m_runViewer, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
  m_savePdf = new wxButton(this, kIdSavePdf, ToWx("Save PDF"));
  bottom->Add(m_savePdf, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
  bottom->Add(new wxButton(this, kIdClose, ToWx("Chiudi")), 0, wxALIGN_CENTER_VERTICAL);
  return bottom;
}

void CTableCoverDlg::BindControls() {
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseDay(m_day->GetSelection()); }, kIdDay);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseStart(m_start->GetSelection()); }, kIdStart);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseEnd(m_end->GetSelection()); }, kIdEnd);
  Bind(
      wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetPanelChecked(m_panelCheck->GetValue()); },
      kIdPanel);
  Bind(
      wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_rules.SetRunViewer(m_runViewer->GetValue()); },
      kIdRunViewer);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnSavePdf(); }, kIdSavePdf);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, kIdClose);
  // The hook sees keys before the focused control does, so Enter confirms the dialog even when a
  // button has the focus. Escape closes just the panel, and other keys go on as usual.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      OnCancel();
    } else if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
               event.GetEventObject() != m_panel) {
      OnOK();
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // While the chart runs, closing the window acts like Escape: the panel goes and the dialog
    // stays. A close that cannot be vetoed takes the default path.
    if (event.CanVeto() && IsRunning()) {
      OnCancel();
      event.Veto();
      return;
    }
    event.Skip();
  });
}

// Destroys a remaining panel directly, without the placement saving, filter reset and redraw of
// ClosePanel; after RunChart the pointer is already null.
CTableCoverDlg::~CTableCoverDlg() {
  if (m_panel != nullptr) {
    m_panel->Destroy();
    m_panel = nullptr;
  }
}

wxWindow* CTableCoverDlg::ChartArea() const { return m_area; }

// Runs the dialog like a modal one, but with a loop of its own so that the panel can be used
// beside it. wxWindowDisabler disables the top-level windows that exist at this moment except this
// one; a panel opened later is not affected.
int CTableCoverDlg::RunChart() {
  m_result = wxID_OK;
  {
    wxWindowDisabler disabler(this);
    Show();
    Raise();
    wxGUIEventLoop loop;
    // Points to a local object, so it is set only for the duration of Run and cleared straight
    // after.
    m_loop = &loop;
    loop.Run();
    m_loop = nullptr;
  }
  if (m_panel != nullptr) ClosePanel();
  // By now the inner block has ended and the other windows are enabled again, so the owner can
  // take the activation when the dialog disappears.
  Hide();
  return m_result;
}

// ScheduleExit lets the current handler finish before Run returns. Outside a run only the result
// is recorded.
void CTableCoverDlg::EndChart(int code) {
  m_result = code;
  if (m_loop != nullptr) m_loop->ScheduleExit(code);
}

void CTableCoverDlg::OnSavePdf() {
  // SaveTableCoverPdf receives just the rules, so the state of the check box has to be stored
  // there first.
  m_rules.SetRunViewer(m_runViewer->GetValue());
  SaveTableCoverPdf(m_rules);
}

// Leaves without the SaveOptions and m_placement.Save calls that OnOK makes; a panel still open is
// closed by RunChart.
void CTableCoverDlg::OnClose() { EndChart(wxID_OK); }

void CTableCoverDlg::OnOK() {
  m_rules.SetRunViewer(m_runViewer->GetValue());
  m_rules.SaveOptions();
  if (m_panel != nullptr) {
    ClosePanel();
    m_panelCheck->SetValue(false);
  }
  m_placement.Save();
  EndChart(wxID_OK);
}

void CTableCoverDlg::OnCancel() {
  // Affects the panel alone; with none open nothing happens and the loop keeps running.
  if (m_panel != nullptr) {
    ClosePanel();
    m_panelCheck->SetValue(false);
  }
}

void CTableCoverDlg::OpenPanel() {
  // Keeps to one panel at a time, since m_panel could not track a second.
  if (m_panel != nullptr) ClosePanel();
  m_panel = new CTTSelector(this, this);
  m_panel->Show();
  Redraw();
}

void CTableCoverDlg::ClosePanel() {
  if (m_panel == nullptr) return;
  // The placement must be read while the window still exists. The pointer is cleared right after
  // Destroy so that later calls see no panel, and the redraw comes last so that it shows the chart
  // without the filter.
  m_panel->SavePlacement();
  m_panel->Destroy();
  m_panel = nullptr;
  m_rules.ResetFilter();
  Redraw();
}

void CTableCoverDlg::OnPanelCancelled() {
  // SetValue raises no check-box event, so this does not lead back into SetPanelChecked.
  m_panelCheck->SetValue(false);
  ClosePanel();
}

void CTableCoverDlg::SetPanelChecked(bool checked) {
  m_panelCheck->SetValue(checked);
  if (checked) {
    OpenPanel();
  } else {
    ClosePanel();
  }
}

void CTableCoverDlg::Redraw() {
  if (m_area != nullptr) m_area->Refresh(false);
}

void CTableCoverDlg::ChooseDay(int item) {
  if (m_rules.SetDayItem(item)) m_day->SetSelection(item);
  Redraw();
}

void CTableCoverDlg::ChooseStart(int item) {
  m_rules.SetStartItem(item);
  // Both boxes are read back from the rules, here and in ChooseEnd, so that a bound the rules
  // adjust is shown as they hold it.
  m_start->SetSelection(m_rules.GetStartItem());
  m_end->SetSelection(m_rules.GetEndItem());
  Redraw();
}

void CTableCoverDlg::ChooseEnd(int item) {
  m_rules.SetEndItem(item);
  m_start->SetSelection(m_rules.GetStartItem());
  m_end->SetSelection(m_rules.GetEndItem());
  Redraw();
}

void CTableCoverDlg::Scroll(int id) {
  switch (id) {
    case kIdPageUp:
      m_rules.PageUp();
      break;
    case kIdPageDown:
      m_rules.PageDown();
      break;
    case kIdRowUp:
      m_rules.RowUp();
      break;
    case kIdRowDown:
      m_rules.RowDown();
      break;
    default:
      // An unknown id scrolls nothing and skips the repaint.
      return;
  }
  Redraw();
}

int RunTablesTimesChartDlg(wxWindow* parent, CQornDoc& doc) {
  // The dialog lives inside the callback and is gone before the rules it was lent; the value
  // returned is that of RunTablesTimesChart, not of RunChart.
  return RunTablesTimesChart(doc, [parent](CTableCoverRules& rules) {
    CTableCoverDlg chart(parent, rules);
    chart.RunChart();
  });
}

}  // namespace qorn
