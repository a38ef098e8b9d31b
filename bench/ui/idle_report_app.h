// The application of the start-up benchmark's floors: it shows the frame that MakeFrame makes
// and, started with "--test-idle-report=FILE", writes the time it took once the frame is shown
// and idle, exactly as the program does (shell/idle_mark.h), then ends. Started with
// "--read-file=FILE" as well, it first reads that file in blocks of 64 KB and runs the CRC-32
// over them (zlib's), as a program reads its database before it lists it. The frame takes the
// size and place the program's main window takes the first time (shell/frame_placement.h), so
// that both draw as many pixels.
#pragma once

#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/frame_placement.h"
#include "shell/idle_mark.h"

namespace qorn::bench {

class CIdleReportApp : public wxApp {
 public:
  bool OnInit() override {
    static constexpr const char* kIdleReportOption = "--test-idle-report=";
    static constexpr const char* kReadFileOption = "--read-file=";
    std::string readPath;
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i].ToStdString();
      if (argument.rfind(kIdleReportOption, 0) == 0)
        reportPath_ = argument.substr(std::char_traits<char>::length(kIdleReportOption));
      if (argument.rfind(kReadFileOption, 0) == 0)
        readPath = argument.substr(std::char_traits<char>::length(kReadFileOption));
    }
    // A file that cannot be read ends the program without a report: the benchmark says so.
    if (!readPath.empty() && !ReadWithCrc(readPath)) return false;
    frame_ = MakeFrame();
    PlaceAsMainWindow(frame_);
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
  static bool ReadWithCrc(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::vector<unsigned char> block(65536);
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t n = 0;
    size_t total = 0;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) {
      crc = crc32(crc, block.data(), static_cast<uInt>(n));
      total += n;
    }
    std::fclose(file);
    // Kept, so that the work is not optimised away.
    volatile uLong kept = crc;
    (void)kept;
    return total > 0;
  }

  // The frame to show.
  virtual wxFrame* MakeFrame() = 0;

  // The main window's first size, a share of the screen's free area, centred on the screen.
  static void PlaceAsMainWindow(wxFrame* frame) {
    const wxRect area = wxDisplay(frame).GetClientArea();
    wxSize size = frame->GetSize();
    size.IncTo(wxSize(area.GetWidth() * kFirstFrameScreenShare / 100,
                      area.GetHeight() * kFirstFrameScreenShare / 100));
    size.DecTo(area.GetSize());
    frame->SetSize(size);
    frame->CentreOnScreen();
  }

 private:
  wxFrame* frame_ = nullptr;
  std::string reportPath_;
  CIdleMark mark_;
  wxTimer timer_;
};

}  // namespace qorn::bench
