/*
 * Makes a top-level window, shows it and checks IsShown, which needs a working display.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>

namespace qorn {
namespace {

TEST(ShellSmoke, WindowsCanBeMadeUnderTheTestDisplay) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "QORN");
  frame->Show();
  EXPECT_TRUE(frame->IsShown());
  frame->Destroy();
}

}  // namespace
}  // namespace qorn
