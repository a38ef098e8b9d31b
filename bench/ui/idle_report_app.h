// The application of the start-up benchmark's floors: it shows the frame that MakeFrame makes
// and, started with "--test-idle-report=FILE", writes the time it took once the frame is shown
// and idle, exactly as the program does (shell/idle_mark.h), then ends.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <string>

#include "shell/idle_mark.h"

namespace qorn::bench {

class CIdleReportApp : public wxApp {
 public:
  bool OnInit() override {
    static constexpr const char* kIdleReportOption = "--test-idle-report=";
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i].ToStdString();
      if (argument.rfind(kIdleReportOption, 0) == 0)
        reportPath_ = argument.substr(std::char_traits<char>::length(kIdleReportOption));
    }
    frame_ = MakeFrame();
    SetTopWindow(frame_);
    frame_->Show();
    frame_->Update();
    CallAfter([this] {
      if (!mark_.Arm(frame_, reportPath_)) {
        frame_->Close();
        return;
      }
      // Ends once the moment is written.
      timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!mark_.Written()) return;
        timer_.Stop();
        frame_->Close();
      });
      timer_.Start(20);
    });
    return true;
  }

 protected:
  // The frame to show, of the main window's size.
  virtual wxFrame* MakeFrame() = 0;

 private:
  wxFrame* frame_ = nullptr;
  std::string reportPath_;
  CIdleMark mark_;
  wxTimer timer_;
};

}  // namespace qorn::bench
