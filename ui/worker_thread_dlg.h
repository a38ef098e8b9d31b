// CWokerThreadDlg: a modal progress dialog that runs one long job on a worker thread of its own,
// shows its progress (a percentage bar, painted in the colour a derived class gives it, or a
// bouncing busy bar when the job cannot measure itself), lets the person ask it to stop and
// closes when the job ends. A derived class supplies the job as Run and talks to the dialog only
// through ReportProgress, GetState and PostEnd (and the other calls marked "any thread"); every
// window change happens on the main thread.
//
// Owner side:   CMyJobDlg dlg(parent); dlg.SetTitleText(...); dlg.SetWorkCaption(...);
//               if (dlg.ShowModal() == wxID_OK) ... read the job's results from dlg
// Worker side:  void Run() override { ... if (ReportProgress(p, nullptr, nullptr) == 2) {
//               PostEnd(kWorkerMsgFailed); return; } ... PostEnd(kWorkerMsgDone); }
//
// The Escape key and the close box are a cancel request like the button; the dialog never ends
// while the worker may still wait for it. The worker runs only inside ShowModal, which returns
// only after the worker has ended (it is asked to stop and joined when the modal loop ends any
// other way): a derived class's members outlive its worker without a stop of its own.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <string>

#include "foundation/thread.h"
#include "ui/busy_bar.h"
#include "ui/colour_gauge.h"
#include "ui/worker_protocol.h"

class wxButton;
class wxStaticBox;
class wxStaticText;
class wxThreadEvent;
class wxKeyEvent;
class wxCloseEvent;
class wxCommandEvent;
class wxPaintEvent;
class wxTimerEvent;
class wxInitDialogEvent;

namespace qorn {

// Colours are stored colour values 0x00BBGGRR (red in the lowest byte).
wxColour ColourFromRef(uint32_t colourRef);

// The busy bar: 24 cells, three of them lit, the lit run bouncing from end to end at each Step.
class CMyFrameBar : public wxWindow {
 public:
  CMyFrameBar(wxWindow* parent, wxWindowID id, uint32_t highlight = 0xFF0000, uint32_t base = 0);

  void SetColours(uint32_t highlight, uint32_t base);
  // Lays the cells out over the current client size and puts the highlight back at the start.
  void LayoutCells();
  // Paints the cells at the current position, then moves the highlight.
  void Step();

  const CBusyBarState& GetBarState() const { return m_shown; }
  const std::array<CBarCell, kBusyBarCells>& GetCells() const { return m_cells; }
  uint32_t GetHighlight() const { return m_highlight; }
  uint32_t GetBase() const { return m_base; }

 private:
  void OnPaint(wxPaintEvent& event);

  std::array<CBarCell, kBusyBarCells> m_cells{};
  CBusyBarState m_state;  // the next position
  CBusyBarState m_shown;  // the position painted
  uint32_t m_highlight;
  uint32_t m_base;
};

class CWokerThreadDlg : public wxDialog, public CMThread {
 public:
  // Control ids.
  enum {
    kIdCaption = 1024,
    kIdProgress = 1025,
    kIdPercent = 1028,
    kIdBusyBar = 1088,
  };
  // The busy-bar timer.
  static constexpr int kBusyTimerId = 1;
  static constexpr int kBusyTimerMs = 100;

  CWokerThreadDlg(bool busyBar, wxWindow* parent);
  ~CWokerThreadDlg() override;

  // Owner side, before showing.
  void SetTitleText(const std::string& title) { m_titleText = title; }
  void SetWorkCaption(const std::string& caption) { m_captionText = caption; }
  void SetInitialPosition(int position) { m_initialPosition = position; }
  void SetAutoClose(bool autoClose) { m_protocol.SetAutoClose(autoClose); }
  bool GetAutoClose() const { return m_protocol.GetAutoClose(); }
  bool IsBusyBarMode() const { return m_protocol.IsBusyBar(); }

  // Starts the worker once the dialog is initialised and joins it before returning; wxID_OK when
  // the job finished, wxID_CANCEL when it failed or was cancelled. A job that threw ends the
  // dialog as a failure, and its exception is thrown again here, on the main thread, to the
  // command that showed the dialog.
  int ShowModal() final;
  // How the job ended: kWorkerEndOk, kWorkerEndCancel, or kWorkerEndNone while it runs.
  int GetEndCode() const { return m_endCode; }

  // Worker side.
  int ReportProgress(int percent, const char* caption, const char* title);
  int GetState();
  void PostEnd(int code);
  // Any thread: enables or disables the button and, with a label, relabels it.
  void PostButtonState(bool enable, const char* label);
  // Any thread: the busy bar's timer (100 ms) with the highlight colour; base colour 0.
  virtual void StartBusyTimer(uint32_t highlight);
  virtual void StopBusyTimer();

  // The default job: reports 0 to 100 every 100 ms, stops on a cancel request.
  void Run() override;
  // Worker side: the job threw; the dialog ends as a failure.
  void OnRunFailed(std::exception_ptr failure) override;

 protected:
  // Main thread. Called on every tick of a dialog timer; the base does nothing and answers 0.
  virtual int OnBusyTick(int timerId);
  // Main thread: one worker message (the codes of worker_protocol.h).
  virtual void OnWorkerMessage(int code);
  // Main thread: the button, Escape or the close box.
  void OnButton();
  // Asks a running job to stop, releases it if it waits, and waits for its thread to end. Never
  // throws: it ends ShowModal's guard and the destructor.
  void StopWorker() noexcept;

  bool IsBusyTimerSet() const { return m_busyTimer.IsRunning(); }
  CMyFrameBar* GetBusyBar() const { return m_busyBar; }
  CColourGauge* GetProgressBar() const { return m_progress; }
  wxButton* GetButton() const { return m_button; }
  wxStaticText* GetPercentText() const { return m_percentText; }
  wxStaticBox* GetCaptionBox() const { return m_captionBox; }
  CWorkerProtocol& GetProtocol() { return m_protocol; }

 private:
  void Initialise();
  void Apply(const CWorkerUpdate& update, bool acknowledge);
  void OnThreadEvent(wxThreadEvent& event);
  void OnButtonEvent(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnInitDialogEvent(wxInitDialogEvent& event);
  void DoStartBusyTimer(uint32_t highlight);
  void DoStopBusyTimer();

  CWorkerProtocol m_protocol;
  std::string m_titleText = "Worker Title";
  std::string m_captionText = "Work Caption";
  int m_initialPosition = 0;
  bool m_initialised = false;
  bool m_inShowModal = false;  // the worker is started only inside ShowModal
  int m_endCode = kWorkerEndNone;

  wxStaticBox* m_captionBox = nullptr;
  CColourGauge* m_progress = nullptr;
  CMyFrameBar* m_busyBar = nullptr;
  wxStaticText* m_percentText = nullptr;
  wxButton* m_button = nullptr;
  wxTimer m_busyTimer;
};

}  // namespace qorn
