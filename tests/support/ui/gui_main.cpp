// The main of the test binaries of window code: an empty temporary home, then wxWidgets is
// started before the tests run and cleaned up after them. Listing the tests needs no display.
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <cstdio>

#include "support/leak_suppressions.h"
#include "support/test_home.h"

// The GTK stack's own libraries are overlooked by the leak check (support/leak_suppressions.h).
extern "C" const char* __lsan_default_suppressions() { return qorn::test::kLeakSuppressions; }

// A failed wxWidgets assertion fails the running test instead of opening a dialog that would wait
// for a person (and hang the run).
static void FailOnWxAssert(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wxWidgets assertion failed in " << func.utf8_str().data() << ": "
      << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

int main(int argc, char** argv) {
  // An empty temporary home before the toolkit starts (it reads its settings from there too).
  const qorn::test::TestHome home;
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  wxApp* app = new wxApp();
  wxApp::SetInstance(app);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "wxWidgets could not start (is there a display? run under xvfb-run)\n");
    return 1;
  }
  wxSetAssertHandler(FailOnWxAssert);
  app->OnInit();
  const int result = RUN_ALL_TESTS();
  // A test may have made an application object of its own, which unsets the current one.
  wxApp::SetInstance(app);
  app->OnExit();
  wxEntryCleanup();
  return result;
}
