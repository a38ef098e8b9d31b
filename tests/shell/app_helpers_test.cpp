// The about box, the window placement and the program's command line.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "platform/profile.h"
#include "shell/about_dlg.h"
#include "shell/qorn_app.h"
#include "startup_test_util.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

TEST(AboutBox, BuildDateFromTheCompilersTexts) {
  struct Case {
    const char* date;
    const char* time;
    const char* text;
  };
  for (const Case& c : {Case{"Mar  5 2024", "07:08:09", "05/03/2024 - 07:08:09"},
                        Case{"Dec 31 1999", "23:59:59", "31/12/1999 - 23:59:59"},
                        Case{"Foo 12 2024", "07:08:09", ""}, Case{"Jan 12 2024", "7-8-9", ""},
                        Case{"Jan 32 2024", "07:08:09", ""}, Case{"", "", ""}}) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(FormatBuildDate(c.date, c.time), c.text);
  }
  EXPECT_EQ(FormatBuildDate(nullptr, "07:08:09"), "");
  EXPECT_EQ(BuildDateText().size(), std::string("05/03/2024 - 07:08:09").size());
}

TEST(AboutBox, ShowsVersionBuildDateAndNotice) {
  auto* dialog = new CAboutDlg(nullptr);
  EXPECT_EQ(FromWx(dialog->GetTitle()), "Informazioni su Quorvane");
  auto label = [dialog](int id) {
    auto* text = wxDynamicCast(dialog->FindWindow(id), wxStaticText);
    return text ? FromWx(text->GetLabel()) : std::string("<none>");
  };
  EXPECT_EQ(label(1221), "Versione: 1.2.5.13");
  EXPECT_EQ(label(1212), "Ultima data di compilazione: " + BuildDateText() + " / CV12");
  EXPECT_EQ(label(1546), kAboutNotice);
  dialog->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(WindowPlacement, SixteenBytesHoldTheRectangle) {
  const PlacementRect rect{-10, 20, 810, 620};
  const std::string bytes = EncodePlacement(rect);
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xF6\xFF\xFF\xFF", 4));
  EXPECT_EQ(DecodePlacement(bytes), rect);
  EXPECT_EQ(DecodePlacement(bytes.substr(0, 15)), std::nullopt);
  EXPECT_EQ(DecodePlacement(bytes + "x"), std::nullopt);
  EXPECT_EQ(DecodePlacement(""), std::nullopt);
}

class WindowPlacementTest : public test::StartupFolderTest {};

TEST_F(WindowPlacementTest, RestoresOnlyAnExactSixteenByteValue) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(50, 60), wxSize(300, 200));
  EXPECT_EQ(RestoreWindowPlacement(nullptr, "TestXY"), 0);
  EXPECT_EQ(RestoreWindowPlacement(frame, "TestXY"), 1);  // missing: stays
  EXPECT_EQ(frame->GetSize(), wxSize(300, 200));

  const std::string fifteen = EncodePlacement({10, 20, 410, 320}).substr(0, 15);
  WriteProfileBinary("Settings", "TestXY", fifteen.data(), fifteen.size());
  EXPECT_EQ(RestoreWindowPlacement(frame, "TestXY"), 1);
  EXPECT_EQ(frame->GetSize(), wxSize(300, 200));

  const std::string sixteen = EncodePlacement({10, 20, 410, 320});
  WriteProfileBinary("Settings", "TestXY", sixteen.data(), sixteen.size());
  EXPECT_EQ(RestoreWindowPlacement(frame, "TestXY"), 1);
  EXPECT_EQ(frame->GetRect(), wxRect(10, 20, 400, 300));

  frame->SetSize(30, 40, 500, 250);
  EXPECT_EQ(SaveWindowPlacement(frame, "OtherXY"), 1);
  EXPECT_EQ(GetProfileBinary("Settings", "OtherXY"), EncodePlacement({30, 40, 530, 290}));
  EXPECT_EQ(SaveWindowPlacement(nullptr, "OtherXY"), 0);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(ProgramArguments, DocumentAndTestSwitches) {
  struct Case {
    std::vector<std::string> args;
    CProgramOptions expected;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"/tmp/gara.man"}, {"/tmp/gara.man", "", "", false, "", "", ""}},
      {{"a.man", "b.man"}, {"a.man", "", "", false, "", "", ""}},
      {{"--test-report=/tmp/r.txt", "--test-close", "x.man"},
       {"x.man", "/tmp/r.txt", "", true, "", "", ""}},
      {{"--test-screenshot=/tmp/s.png", "-v", "--other"},
       {"", "", "/tmp/s.png", false, "", "", ""}},
      {{"", "c.man"}, {"c.man", "", "", false, "", "", ""}},
      {{"--test-idle-report=/tmp/i.txt", "--test-close"}, {"", "", "", true, "/tmp/i.txt", "", ""}},
      {{"--test-open=/tmp/o.man", "--test-open-report=/tmp/o.txt", "d.man"},
       {"d.man", "", "", false, "", "/tmp/o.man", "/tmp/o.txt"}},
  };
  for (const Case& c : cases) {
    const CProgramOptions o = ParseProgramArguments(c.args);
    EXPECT_EQ(o.documentPath, c.expected.documentPath);
    EXPECT_EQ(o.testReportPath, c.expected.testReportPath);
    EXPECT_EQ(o.testScreenshotPath, c.expected.testScreenshotPath);
    EXPECT_EQ(o.testCloseAfterStart, c.expected.testCloseAfterStart);
    EXPECT_EQ(o.testIdleReportPath, c.expected.testIdleReportPath);
    EXPECT_EQ(o.testOpenPath, c.expected.testOpenPath);
    EXPECT_EQ(o.testOpenReportPath, c.expected.testOpenReportPath);
  }
}

}  // namespace
}  // namespace qorn
