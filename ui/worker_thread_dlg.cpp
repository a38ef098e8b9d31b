/*
 * Shows a modal progress dialog while a job runs on its own thread. Run reports through the
 * protocol, whose poster queues a thread event; on the main thread Apply moves the protocol's
 * answer into the controls and then releases the worker. The button, Escape and the close box take
 * the same way through OnButton. ShowModal starts the worker, runs the modal loop, stops and joins
 * the worker, and rethrows what the job threw.
 */
#include "ui/worker_thread_dlg.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The id of the worker messages among the dialog's thread events.
constexpr int kWorkerEventId = 0x402;

}  // namespace

// Red is in the lowest byte, then green, then blue: the 0xFF0000 given to the busy bar below is
// pure blue.
wxColour ColourFromRef(uint32_t colourRef) {
  return wxColour(static_cast<unsigned char>(colourRef & 0xFF),
                  static_cast<unsigned char>((colourRef >> 8) & 0xFF),
                  static_cast<unsigned char>((colourRef >> 16) & 0xFF));
}

// ---- CMyFrameBar ----

CMyFrameBar::CMyFrameBar(wxWindow* parent, wxWindowID id, uint32_t highlight, uint32_t base)
    : wxWindow(parent, id), m_highlight(highlight), m_base(base) {
  Bind(wxEVT_PAINT, &CMyFrameBar::OnPaint, this);
  // A resize lays the cells out again but keeps the running pattern; LayoutCells also starts the
  // pattern over.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    m_cells = LayoutBusyBar(size.GetWidth(), size.GetHeight());
    Refresh();
    event.Skip();
  });
}

void CMyFrameBar::SetColours(uint32_t highlight, uint32_t base) {
  m_highlight = highlight;
  m_base = base;
  Refresh();
}

void CMyFrameBar::LayoutCells() {
  const wxSize size = GetClientSize();
  m_cells = LayoutBusyBar(size.GetWidth(), size.GetHeight());
  m_state.Reset();
  m_shown.Reset();
}

void CMyFrameBar::Step() {
  // Copied before advancing, so the first step after LayoutCells shows the starting pattern and
  // not its successor.
  m_shown = m_state;
  m_state.Advance();
  Refresh();
}

void CMyFrameBar::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetPen(*wxTRANSPARENT_PEN);
  const wxBrush lit(ColourFromRef(m_highlight));
  const wxBrush base(ColourFromRef(m_base));
  for (int i = 0; i < kBusyBarCells; ++i) {
    const CBarCell& cell = m_cells[i];
    // A cell without area, as a very small bar may give, is not drawn.
    if (cell.right <= cell.left || cell.bottom <= cell.top) continue;
    dc.SetBrush(m_shown.IsLit(i) ? lit : base);
    dc.DrawRectangle(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
  }
}

// ---- CWokerThreadDlg ----

CWokerThreadDlg::CWokerThreadDlg(bool busyBar, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("Worker Title"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      CMThread(0),
      m_protocol(this, busyBar) {
  // The dialog passed itself to m_protocol as the baton. That base is destroyed after the members,
  // so it outlives the protocol as required.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(m_captionText));
  m_captionBox = group->GetStaticBox();
  m_captionBox->SetId(kIdCaption);

  m_progress = new CColourGauge(m_captionBox, kIdProgress, 100, wxDefaultPosition, wxSize(320, 20));
  m_busyBar = new CMyFrameBar(m_captionBox, kIdBusyBar, 0xFF0000, 0);
  m_busyBar->SetMinSize(m_progress->GetMinSize());
  // The widest text is set first, so that fitting the dialog reserves enough room;
  // wxST_NO_AUTORESIZE keeps later labels from changing the control's size.
  m_percentText = new wxStaticText(m_captionBox, kIdPercent, ToWx("100 %"), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  group->Add(m_progress, 0, wxEXPAND | wxALL, 6);
  group->Add(m_busyBar, 0, wxEXPAND | wxALL, 6);
  group->Add(m_percentText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  top->Add(group, 1, wxEXPAND | wxALL, 8);

  m_button = new wxButton(this, wxID_CANCEL, ToWx("Annulla"));
  m_button->SetDefault();
  top->Add(m_button, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  // Hidden only after the fit, so the dialog was measured with both bars in it.
  m_busyBar->Hide();
  CentreOnParent();

  m_busyTimer.SetOwner(this, kBusyTimerId);
  // Called on the worker thread with the protocol's lock held, so it must not wait. wxQueueEvent
  // takes ownership of the event and returns before it is handled.
  m_protocol.SetPoster([this](int code) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, kWorkerEventId);
    event->SetInt(code);
    wxQueueEvent(this, event);
  });

  Bind(wxEVT_THREAD, &CWokerThreadDlg::OnThreadEvent, this, kWorkerEventId);
  // Handled without Skip, which keeps wxDialog from ending the modal loop on wxID_CANCEL by
  // itself; the protocol decides when the dialog ends.
  Bind(wxEVT_BUTTON, &CWokerThreadDlg::OnButtonEvent, this, wxID_CANCEL);
  Bind(wxEVT_CHAR_HOOK, &CWokerThreadDlg::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &CWokerThreadDlg::OnClose, this);
  Bind(wxEVT_TIMER, &CWokerThreadDlg::OnTimer, this);
  Bind(wxEVT_INIT_DIALOG, &CWokerThreadDlg::OnInitDialogEvent, this);
}

CWokerThreadDlg::~CWokerThreadDlg() {
  m_busyTimer.Stop();
  // The worker uses the protocol and posts to this window, so it has to be gone before either is
  // destroyed.
  StopWorker();
}

// Abandon comes before Join because a worker blocked in ReportProgress could never end. Join then
// lasts until Run returns, so a long job should ask for the state often.
void CWokerThreadDlg::StopWorker() noexcept {
  try {
    m_protocol.Abandon();
  } catch (const std::system_error&) {
    // The shared lock failed: the worker is released all the same, so that the join below ends.
    try {
      Signal(1);
    } catch (const std::system_error&) {
    }
  }
  Join();
}

int CWokerThreadDlg::ShowModal() {
  // While a job runs, the program's other windows get no update-UI events: their menu and toolbar
  // handlers read the document, which the job may be changing on its thread (a draw attaches its
  // phase object and builds its sheets there).
  const ScopeExit updateUiBack(
      [mode = wxUpdateUIEvent::GetMode()]() noexcept { wxUpdateUIEvent::SetMode(mode); });
  // In this mode only windows with the extra style wxWS_EX_PROCESS_UI_UPDATES are sent update-UI
  // events.
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
  int result = wxID_CANCEL;
  {
    // However the modal loop ends (should it throw, too), no worker outlives this call.
    ScopeExit stop([this]() noexcept { StopWorker(); });
    ScopedValue<bool> inShowModal(m_inShowModal, true);
    if (!m_initialised) InitDialog();
    if (m_initialised) Start();
    result = wxDialog::ShowModal();
  }
  // Taken after the block above has joined the worker, so a late failure is not missed, and thrown
  // on the caller's thread.
  if (std::exception_ptr failure = TakeFailure()) std::rethrow_exception(failure);
  return result;
}

void CWokerThreadDlg::OnInitDialogEvent(wxInitDialogEvent&) { Initialise(); }

void CWokerThreadDlg::Initialise() {
  // wxDialog may send the init event again when it is shown; a second pass would put the starting
  // texts and position back over reported ones.
  if (m_initialised) return;
  m_initialised = true;
  m_progress->SetRange(100);
  m_progress->SetValue(std::clamp(m_initialPosition, 0, 100));
  m_captionBox->SetLabel(ToWx(m_captionText));
  SetTitle(ToWx(m_titleText));
  if (IsBusyBarMode()) {
    m_progress->Hide();
    m_busyBar->Show();
    m_percentText->SetLabel(wxString());
  } else {
    m_busyBar->Hide();
    m_progress->Show();
  }
  // The visible bar has changed, so the sizer has to share out the space again.
  Layout();
  if (m_inShowModal) Start();
}

int CWokerThreadDlg::ReportProgress(int percent, const char* caption, const char* title) {
  return m_protocol.ReportProgress(percent, caption, title);
}

int CWokerThreadDlg::GetState() { return m_protocol.GetState(); }

void CWokerThreadDlg::PostEnd(int code) { m_protocol.PostEnd(code); }

void CWokerThreadDlg::PostButtonState(bool enable, const char* label) {
  // Null leaves the label alone, while an empty string clears it. The text is copied because the
  // caller's pointer may be gone when a deferred call runs.
  const bool relabel = label != nullptr;
  const std::string text = relabel ? label : "";
  auto apply = [this, enable, relabel, text] {
    if (relabel) m_button->SetLabel(ToWx(text));
    m_button->Enable(enable);
  };
  if (wxThread::IsMain()) {
    apply();
  } else {
    CallAfter(apply);
  }
}

void CWokerThreadDlg::StartBusyTimer(uint32_t highlight) {
  if (wxThread::IsMain()) {
    DoStartBusyTimer(highlight);
  } else {
    CallAfter([this, highlight] { DoStartBusyTimer(highlight); });
  }
}

void CWokerThreadDlg::StopBusyTimer() {
  if (wxThread::IsMain()) {
    DoStopBusyTimer();
  } else {
    CallAfter([this] { DoStopBusyTimer(); });
  }
}

void CWokerThreadDlg::DoStartBusyTimer(uint32_t highlight) {
  // Ticks arrive through the event loop, so the cells are laid out and coloured before the first
  // one is handled.
  m_busyTimer.Start(kBusyTimerMs);
  m_busyBar->LayoutCells();
  m_busyBar->SetColours(highlight, 0);
}

void CWokerThreadDlg::DoStopBusyTimer() {
  if (m_busyTimer.IsRunning()) m_busyTimer.Stop();
}

int CWokerThreadDlg::OnBusyTick(int) { return 0; }

void CWokerThreadDlg::OnTimer(wxTimerEvent& event) { OnBusyTick(event.GetId()); }

// A sample job: 101 steps of 100 ms, so at least 10.1 seconds. A cancel request is noticed when a
// report returns, and stays set, so ignoring the first report's answer loses nothing. Each path
// posts its end code as the last action.
void CWokerThreadDlg::Run() {
  ReportProgress(0, "Caption", "Title");
  for (int i = 0; i <= 100; ++i) {
    if (ReportProgress(i, nullptr, nullptr) == kWorkerCancelRequested) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      PostEnd(kWorkerMsgFailed);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  PostEnd(kWorkerMsgDone);
}

// The base takes the exception before the end code is posted, since that code may end the dialog
// and bring ShowModal to TakeFailure. Without the post, the modal loop would not learn that the
// worker has stopped.
void CWokerThreadDlg::OnRunFailed(std::exception_ptr failure) {
  CMThread::OnRunFailed(std::move(failure));
  PostEnd(kWorkerMsgFailed);
}

void CWokerThreadDlg::OnThreadEvent(wxThreadEvent& event) { OnWorkerMessage(event.GetInt()); }

void CWokerThreadDlg::OnWorkerMessage(int code) { Apply(m_protocol.OnMessage(code), true); }

void CWokerThreadDlg::OnButton() { Apply(m_protocol.OnButton(), false); }

void CWokerThreadDlg::Apply(const CWorkerUpdate& update, bool acknowledge) {
  if (update.caption) m_captionBox->SetLabel(ToWx(*update.caption));
  if (update.title) SetTitle(ToWx(*update.title));
  // A report of 150 arrives here as 100, giving "100 %" and a full bar; -1 leaves both as they
  // are.
  if (update.percent >= 0) {
    m_percentText->SetLabel(ToWx(StringFormat("%d %%", update.percent)));
    m_progress->SetValue(update.percent);
  }
  if (update.buttonLabel) m_button->SetLabel(ToWx(*update.buttonLabel));
  if (update.buttonEnabled >= 0) m_button->Enable(update.buttonEnabled != 0);
  // Comes after the controls are set, so ReportProgress returns only once its values are in them,
  // and before the join, which would otherwise wait for a worker that is itself waiting.
  if (acknowledge) m_protocol.Acknowledge();
  // Asked for only once an end code has been handled; posting that code is the worker's last
  // action, so the wait is short.
  if (update.joinWorker) Join();
  if (update.endDialog != kWorkerEndNone) {
    // Kept even when the dialog is not modal: OnClose reads it to see whether the job has already
    // ended.
    m_endCode = update.endDialog;
    DoStopBusyTimer();
    if (IsModal()) EndModal(update.endDialog == kWorkerEndOk ? wxID_OK : wxID_CANCEL);
  }
}

void CWokerThreadDlg::OnButtonEvent(wxCommandEvent&) { OnButton(); }

void CWokerThreadDlg::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    OnButton();  // a cancel request, never a way out while the job runs
    // Returning without Skip keeps the dialog from also turning Escape into a press of the cancel
    // button.
    return;
  }
  event.Skip();
}

void CWokerThreadDlg::OnClose(wxCloseEvent& event) {
  OnButton();
  // While a veto is possible the window stays open, and the end comes through Apply once the
  // worker has posted its end code.
  if (event.CanVeto()) {
    event.Veto();
    return;
  }
  // A close that cannot be refused: stop the job first, so that no one waits any more.
  if (m_endCode == kWorkerEndNone) {
    StopWorker();
    m_endCode = kWorkerEndCancel;
    if (IsModal()) EndModal(wxID_CANCEL);
  }
}

}  // namespace qorn
