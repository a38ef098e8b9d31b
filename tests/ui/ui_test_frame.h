// A hidden top-level frame for window tests: controls are created in it, filled, read back and
// destroyed with it; nothing is shown modally.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace qorn {

class UiFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "test", wxDefaultPosition, wxSize(400, 300));
    panel_ = new wxPanel(frame_, wxID_ANY);
  }
  void TearDown() override {
    delete frame_;
    frame_ = nullptr;
    panel_ = nullptr;
  }
  // Runs the events that are waiting (CallAfter, pending window events).
  static void Flush() {
    if (wxTheApp) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->Yield(true);
    }
  }

  wxFrame* frame_ = nullptr;
  wxPanel* panel_ = nullptr;
};

}  // namespace qorn
