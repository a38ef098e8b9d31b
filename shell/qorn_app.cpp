#include "shell/qorn_app.h"

#include <wx/frame.h>

namespace qorn {

bool CQornApp::OnInit() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "QORN");
  frame->Show();
  return true;
}

}  // namespace qorn
