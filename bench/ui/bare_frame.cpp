// The floor of the start-up benchmark: a program that shows a bare wx frame of the main window's
// size and nothing else. Started with "--test-idle-report=FILE" it writes the time it took once
// the frame is shown and idle, exactly as the program does (shell/idle_mark.h), then ends.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <string>

#include "shell/idle_mark.h"

namespace {

constexpr const char* kIdleReportOption = "--test-idle-report=";

class CBareFrameApp : public wxApp {
 public:
  bool OnInit() override {
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i].ToStdString();
      if (argument.rfind(kIdleReportOption, 0) == 0)
        reportPath_ = argument.substr(std::char_traits<char>::length(kIdleReportOption));
    }
    frame_ = new wxFrame(nullptr, wxID_ANY, "Quorvane", wxDefaultPosition, wxSize(1024, 720));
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

 private:
  wxFrame* frame_ = nullptr;
  std::string reportPath_;
  qorn::CIdleMark mark_;
  wxTimer timer_;
};

}  // namespace

wxIMPLEMENT_APP(CBareFrameApp);
