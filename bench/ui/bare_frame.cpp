// The floor of the start-up benchmark: a program that shows a bare wx frame of the main window's
// size and nothing else (bench/ui/idle_report_app.h writes its idle report and ends it).
#include <wx/frame.h>

#include "bench/ui/idle_report_app.h"

namespace {

class CBareFrameApp : public qorn::bench::CIdleReportApp {
 protected:
  wxFrame* MakeFrame() override {
    return new wxFrame(nullptr, wxID_ANY, "Quorvane", wxDefaultPosition, wxSize(1024, 720));
  }
};

}  // namespace

wxIMPLEMENT_APP(CBareFrameApp);
