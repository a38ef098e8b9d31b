/*
 * Drives the tips reader and its dialog over small tips files written into the test's own folder.
 * A restart of the program is played by making a new CTipFile on the same file and profile, so
 * whatever carries over from one start to the next does so through the profile's "Tip" section:
 * FilePos, TimeStamp and StartUp. Tests that check stored values let the object go out of scope
 * before they read the profile.
 */
#include "shell/tip_dlg.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <wx/app.h>
#include <wx/button.h>

#include <filesystem>

#include "platform/profile.h"
#include "startup_test_util.h"
#include "support/not_a_file.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

using test::WriteTextFile;

class TipTest : public test::StartupFolderTest {
 protected:
  void SetUp() override {
    StartupFolderTest::SetUp();
    // Messages raised while reading tips go to the script instead of opening a box that would wait
    // for a person.
    SetCurrentPrompter(&prompter_);
  }

  std::string TipsPath() const { return Path("install/Tips.tip"); }

  // The time is set after the write, which would otherwise leave the current time; a test thus
  // decides whether a rewritten file counts as a new one.
  void WriteTips(const std::string& text, time_t mtime = 1700000000) {
    WriteTextFile(TipsPath(), text);
    SetTime(mtime);
  }
  void SetTime(time_t mtime) {
    struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimes(TipsPath().c_str(), times), 0);
  }
  // One start of the program: the tip it shows.
  std::string NextStart() {
    CTipFile tips(UserProfile(), TipsPath());
    return tips.Tip();
  }

  ScriptedPrompter prompter_;
};

TEST_F(TipTest, SuccessiveStartsShowTheTipsInTurnAndWrapRound) {
  WriteTips("; tips\nPrimo\nSecondo\n\nTerzo\n");
  EXPECT_EQ(NextStart(), "Primo\n");
  EXPECT_EQ(NextStart(), "Secondo\n");
  EXPECT_EQ(NextStart(), "Terzo\n");
  EXPECT_EQ(NextStart(), "Primo\n");
  EXPECT_EQ(GetProfileString("Tip", "TimeStamp"), CTipFile::FileTimeText(TipsPath()));
}

TEST_F(TipTest, MoreTipsInOneShowingAdvanceTheStoredPosition) {
  WriteTips("A\nB\nC\n");
  {
    CTipFile tips(UserProfile(), TipsPath());
    EXPECT_EQ(tips.Tip(), "A\n");
    tips.NextTip();
    EXPECT_EQ(tips.Tip(), "B\n");
  }
  // "A\n" fills bytes 0 and 1, "B\n" bytes 2 and 3, so the next unread tip starts at 4.
  EXPECT_EQ(GetProfileInt("Tip", "FilePos", -1), 4);
  EXPECT_EQ(NextStart(), "C\n");
}

TEST_F(TipTest, AReplacedFileStartsFromItsFirstTip) {
  WriteTips("A\nB\nC\n");
  NextStart();
  NextStart();
  // The two starts left position 4, which in the new text falls inside "Nuovo" and would give
  // "o\n"; the different time makes reading begin at 0 instead.
  WriteTips("Nuovo\nAltro\n", 1800000000);
  EXPECT_EQ(NextStart(), "Nuovo\n");
  EXPECT_EQ(NextStart(), "Altro\n");
}

TEST_F(TipTest, LinesThatAreNotTipsAreNeverShown) {
  WriteTips(";commento\n rientrata\n\ttabulata\n\r\n\nVero\n;fine\n");
  EXPECT_EQ(NextStart(), "Vero\n");
  // The second start has only ";fine" ahead of it, so it wraps round and passes over all the
  // rejected lines again.
  EXPECT_EQ(NextStart(), "Vero\n");
}

TEST_F(TipTest, CrLfLineEndsAndLongLines) {
  // A tip is read in pieces of at most 999 characters: 2500 = 999 + 999 + 502. Only the last piece
  // carries the line end, with CR LF reduced to "\n".
  const std::string longLine(2500, 'x');
  WriteTips("Uno\r\n" + longLine + "\r\nDue");
  CTipFile tips(UserProfile(), TipsPath());
  EXPECT_EQ(tips.Tip(), "Uno\n");
  tips.NextTip();
  EXPECT_EQ(tips.Tip(), std::string(999, 'x'));
  tips.NextTip();
  EXPECT_EQ(tips.Tip(), std::string(999, 'x'));
  tips.NextTip();
  EXPECT_EQ(tips.Tip(), std::string(502, 'x') + "\n");
  tips.NextTip();
  EXPECT_EQ(tips.Tip(), "Due");  // the last line without its end
  tips.NextTip();
  EXPECT_EQ(tips.Tip(), "Uno\n");
}

TEST_F(TipTest, AFileWithoutTipsEndsTheSearch) {
  // With nothing to show, wrapping round at the end of the file could go on forever; the search
  // has to give up with an empty tip.
  for (const char* text : {"", "; solo commenti\n\n  \n"}) {
    SCOPED_TRACE(text);
    WriteTips(text);
    CTipFile tips(UserProfile(), TipsPath());
    EXPECT_TRUE(tips.IsOpen());
    EXPECT_EQ(tips.Tip(), "");
    tips.NextTip();
    EXPECT_EQ(tips.Tip(), "");
  }
}

TEST_F(TipTest, WithoutAFileNothingIsReadOrStored) {
  {
    CTipFile tips(UserProfile(), Path("install/none.tip"));
    EXPECT_FALSE(tips.IsOpen());
    EXPECT_EQ(tips.Tip(), "");
    EXPECT_TRUE(tips.ShowAtStartup());
  }
  // The default answer of ShowAtStartup must not be written back either.
  EXPECT_FALSE(UserProfile().HasSection("Tip"));
}

// A FIFO (or a link to one) under the tips file's name is no tips file: the start goes on at once.
TEST_F(TipTest, ATipsFileThatIsAFifoIsNotWaitedFor) {
  const std::vector<test::NotAFile> names = test::MakeNamesThatAreNotFiles(Path("install"));
  for (const test::NotAFile& name : names) {
    SCOPED_TRACE(name.kind);
    // Starts as true, so that false afterwards proves the lambda ran and the name was refused.
    // Opening a FIFO for reading normally blocks until a writer appears.
    bool open = true;
    EXPECT_TRUE(test::ReturnsWithoutAWriter(test::FifoOf(Path("install")), [&] {
      CTipFile tips(UserProfile(), name.path);
      open = tips.IsOpen();
    }));
    EXPECT_FALSE(open);
  }
}

TEST_F(TipTest, AStoredPositionThatCannotBeReachedSaysSoAndReadsOn) {
  WriteTips("A\nB\n");
  // The stamp has to match the file, or the stored position would be dropped as belonging to
  // another file and the seek never tried.
  WriteProfileString("Tip", "TimeStamp", CTipFile::FileTimeText(TipsPath()));
  WriteProfileInt("Tip", "FilePos", -5);
  prompter_.ExpectMessage(kTipSeekErrorText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(NextStart(), "A\n");
  // A position past the end wraps round.
  WriteProfileInt("Tip", "FilePos", 500);
  // Unlike -5, seeking to 500 in a file of 4 bytes succeeds and the read then meets the end, so no
  // message is scripted here.
  EXPECT_EQ(NextStart(), "A\n");
}

// Not wanted at start-up, the dialog is not made, and the next start has the following tip.
TEST_F(TipTest, AStartWithoutTheDialogStillMovesOnToTheNextTip) {
  WriteTips("A\nB\n");
  WriteProfileInt("Tip", "StartUp", 1);
  // ShowTipAtStartup is given no path, so the program's own lookup must lead to this test's file.
  ASSERT_EQ(TipsFilePath(), TipsPath());
  ShowTipAtStartup(nullptr);
  EXPECT_EQ(NextStart(), "B\n");
}

TEST_F(TipTest, TheShowAtStartupChoiceIsStored) {
  WriteTips("A\n");
  {
    CTipFile tips(UserProfile(), TipsPath());
    EXPECT_TRUE(tips.ShowAtStartup());
    tips.StoreShowAtStartup(false);
  }
  // The stored value is the inverse of the choice: 1 means do not show. The default of -1 tells a
  // missing entry from a stored 0.
  EXPECT_EQ(GetProfileInt("Tip", "StartUp", -1), 1);
  {
    CTipFile tips(UserProfile(), TipsPath());
    EXPECT_FALSE(tips.ShowAtStartup());
    tips.StoreShowAtStartup(true);
  }
  EXPECT_EQ(GetProfileInt("Tip", "StartUp", -1), 0);
}

TEST(TipLayout, FollowsThePlacesOfTheControls) {
  const TipLayout layout = ComputeTipLayout({0, 0, 400, 200}, {60, 52, 330, 140}, 12, 10);
  EXPECT_EQ(layout.band, (TipRect{0, 0, 50, 200}));
  EXPECT_EQ(layout.bulb, (TipRect{12, 10, 26, 32}));
  EXPECT_EQ(layout.line, (TipRect{0, 48, 400, 1}));
  // Heading and tip share their lower edge: 10 + 182 = 52 + 140 = 192.
  EXPECT_EQ(layout.heading, (TipRect{60, 10, 330, 182}));
  EXPECT_EQ(layout.tip, (TipRect{60, 52, 330, 140}));
}

TEST_F(TipTest, TheDialogShowsTheTipsAndStoresTheBoxOnlyOnClose) {
  WriteTips("A\nB\nC\n");
  {
    CTipDlg dialog(nullptr, UserProfile(), TipsPath());
    EXPECT_EQ(dialog.Rules().Tip(), "A\n");
    EXPECT_TRUE(dialog.IsShowAtStartupChecked());
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.Rules().Tip(), "B\n");
    // Escape: the box is not stored.
    dialog.SetShowAtStartupChecked(false);
    // Queued before the modal loop starts, since ShowIfAvailable returns only once the dialog has
    // been ended.
    dialog.CallAfter([&dialog] { dialog.EndModal(wxID_CANCEL); });
    EXPECT_EQ(dialog.ShowIfAvailable(), wxID_CANCEL);
  }
  EXPECT_EQ(GetProfileInt("Tip", "StartUp", -1), -1);
  {
    CTipDlg dialog(nullptr, UserProfile(), TipsPath());
    // Escape discards the box but not the position: B was shown last, so C follows.
    EXPECT_EQ(dialog.Rules().Tip(), "C\n");
    dialog.SetShowAtStartupChecked(false);
    dialog.CallAfter([&dialog] {
      // A click sent through the button runs the dialog's own OK handling, which stores the box;
      // calling EndModal directly would bypass it.
      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
      click.SetEventObject(dialog.FindWindow(wxID_OK));
      dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(dialog.ShowIfAvailable(), wxID_OK);
  }
  EXPECT_EQ(GetProfileInt("Tip", "StartUp", -1), 1);
  EXPECT_EQ(NextStart(), "A\n");
}

TEST_F(TipTest, WithoutATipsFileTheDialogIsNotShownAndItsNextButtonIsOff) {
  CTipDlg dialog(nullptr, UserProfile(), Path("install/none.tip"));
  // No close is queued here, so the test would hang if the dialog were shown modally.
  EXPECT_EQ(dialog.ShowIfAvailable(), wxID_CANCEL);
  EXPECT_FALSE(dialog.FindWindow(170)->IsEnabled());
  EXPECT_FALSE(dialog.IsShown());
}

TEST_F(TipTest, TheShippedTipsFileHoldsTipsInItalian) {
  // This file lies in tests/shell of the source tree; the tips file in share. A relative name
  // (a compiler cache may shorten it) is relative to the build tree, where the compiler ran: the
  // binary's third parent (<tree>/tests/shell/<binary>).
  std::filesystem::path source = __FILE__;
  if (source.is_relative())
    source =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path() /
        source;
  const std::string path =
      (source.parent_path().parent_path().parent_path() / "share" / "Tips.tip").string();
  CTipFile tips(UserProfile(), path);
  ASSERT_TRUE(tips.IsOpen());
  int count = 0;
  const std::string first = tips.Tip();
  // Goes round the file once, until the first tip comes back; the limit of 100 ends the loop if it
  // never does.
  do {
    ++count;
    EXPECT_LE(tips.Tip().size(), 1000u);
    // Where char is signed, an accented letter's byte is negative and would pass the comparison
    // without the cast.
    for (char c : tips.Tip()) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << tips.Tip();
    tips.NextTip();
  } while (tips.Tip() != first && count < 100);
  EXPECT_GE(count, 10);
  EXPECT_LE(count, 15);
}

}  // namespace
}  // namespace qorn
