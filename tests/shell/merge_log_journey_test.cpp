// Journeys through the files a meeting gives out, as a person works the main window:
//  - the same match played differently on two computers: "Import gare/risultati" fails, and its
//    log ("lastimport.log"), at the default log level, says why and names the competition and
//    the match on either side, so the person can find the conflict;
//  - the copies merged once they agree: the merged file, the saved meeting and the exports are
//    created as the umask says, the export dialogs propose the meeting's name, and the recent
//    files menu shows every entry by its path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/menu.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/ui/dialog_test_util.h"
#include "journey_test_util.h"
#include "main_window_test_util.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "platform/atomic_file.h"
#include "rankings/ui/class_societa_dlg.h"
#include "setup/ui/meeting_rules.h"
#include "shell/selective_merge_dlg.h"
#include "support/artifacts.h"
#include "ui/command_ids.h"
#include "ui/wx_text.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace merge_log_journey {

namespace fs = std::filesystem;

using test::JourneyPerson;
using test::RunPending;

// The journey's person, who also keeps what each file dialog proposed.
class NamingPerson : public JourneyPerson {
 public:
  std::vector<FileDialogRequest> asked;
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    asked.push_back(request);
    return JourneyPerson::ShowFileDialog(request);
  }
};

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::string ReadAll(const std::string& path) {
  std::string text;
  std::string error;
  ReadWholeFile(path, &text, 1 << 24, &error);
  return text;
}

// The line of text that holds `from`.
std::string LineAt(const std::string& text, size_t from) {
  const size_t start = text.rfind('\n', from);
  const size_t begin = start == std::string::npos ? 0 : start + 1;
  return text.substr(begin, text.find('\n', from) - begin);
}

class MergeLogJourneyTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    mask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(mask_);
    MainWindowTest::TearDown();
  }

  // The meeting's name typed in the meeting sheet and confirmed.
  void NameTheMeeting(const std::string& name) {
    CManGeneralValues general;
    general.LoadFrom(TheDoc().Meeting());
    general.name = name;
    CGaraDefRules list(&TheDoc().Meeting().Gare());
    ApplyMeetingSheet(TheDoc(), general, false, list);
    RunPending();
  }

  // "Salva" or "Salva con nome" to path.
  void SaveTo(int command, const std::string& path) {
    JourneyPerson person;
    person.files.push_back(path);
    EXPECT_TRUE(frame_->RunCommand(command));
    RunPending();
    EXPECT_EQ(TheDoc().GetPathName(), path) << person.Last();
    EXPECT_TRUE(person.messages.empty()) << person.Last();
  }

  // In the "Gironi" tab, the group's first match typed in the result dialog: won by `winner` in
  // four sets.
  CTMatch* TypeFirstGroupMatch(int winner) {
    EXPECT_TRUE(test::ClickTab(frame_, kViewGroups));
    CGironeView* view = frame_->GetGroupView();
    test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), 0);
    test::ClickRow(view->GetList(CGroupViewRules::kMatchesList), 0);
    CTMatch* match = view->Rules().GetSelectedMatch();
    EXPECT_NE(match, nullptr);
    if (match == nullptr) return nullptr;
    JourneyPerson person;
    test::TypeResultInDialog(frame_, person, kCmdGroupSetResult, winner);
    // The only question a result may bring: the upset warning, confirmed.
    for (const std::string& message : person.messages) {
      EXPECT_NE(message.find("Si desidera confermare il risultato ?"), std::string::npos)
          << message;
    }
    EXPECT_EQ(match->GetWinnerSide(), winner + 1);
    return match;
  }

  // A drawn single group of four, "Gara GU", in a meeting named "Torneo di Natale", saved as
  // prima.man; the copy of the other computer, seconda.man, where the first match went to
  // `winner` and was saved; then prima.man opened again here.
  void TwoCopiesTheOtherPlayed(int winner) {
    CGara* gara = EnterSampleMen("GU", kFormulaSingleGroup, 0, 4);
    ASSERT_NE(gara, nullptr);
    ASSERT_TRUE(DrawFromMenu(gara));
    NameTheMeeting("Torneo di Natale");
    SaveTo(kCmdFileSave, Path("prima.man"));
    SaveTo(kCmdFileSaveAs, Path("seconda.man"));
    TypeFirstGroupMatch(winner);
    SaveTo(kCmdFileSave, Path("seconda.man"));
    JourneyPerson person;
    ASSERT_TRUE(controller_->OpenPath(Path("prima.man"))) << person.Last();
    RunPending();
  }

  // "Import gare/risultati" of path, the proposed competitions confirmed; the person's messages.
  std::vector<std::string> Import(const std::string& path, const std::string& mergedPath,
                                  std::vector<std::string>* opened = nullptr) {
    JourneyPerson person;
    test::MergeThroughDialog(frame_, *controller_, person, path, mergedPath);
    if (opened != nullptr) *opened = person.opened;
    return person.messages;
  }

  mode_t mask_ = 022;
};

TEST_F(MergeLogJourneyTest, AFailedMergeNamesTheCompetitionAndTheMatchInItsLog) {
  // On the other computer the first match went to the first player.
  TwoCopiesTheOtherPlayed(0);
  ASSERT_FALSE(HasFatalFailure());
  // Here, in the first file, the same match went to the second.
  ASSERT_EQ(TheDoc().GetPathName(), Path("prima.man"));
  CTMatch* here = TypeFirstGroupMatch(1);
  ASSERT_NE(here, nullptr);
  SaveTo(kCmdFileSave, Path("prima.man"));

  std::vector<std::string> opened;
  const std::vector<std::string> messages = Import(Path("seconda.man"), {}, &opened);
  // The failure, the offer of the log, nothing else; the open meeting is as it was.
  EXPECT_EQ(messages, (std::vector<std::string>{"Import dati fallito",
                                                "Si desidera visualizzare file di log?"}));
  EXPECT_EQ(TheDoc().GetPathName(), Path("prima.man"));
  EXPECT_FALSE(TheDoc().IsModified());
  EXPECT_EQ(here->GetWinnerSide(), 2);
  const std::string logPath = CQornDoc::GetDataPath(2, "lastimport.log");
  EXPECT_EQ(opened, std::vector<std::string>{logPath});

  // The log at the default level: why, then which competition and which match, each side's.
  const std::string log = ReadAll(logPath);
  // Kept for a person to read beside the pictures.
  WriteFileAtomic(::test::ArtifactsFolder() + "/journey_merge_conflict_lastimport.log", log);
  EXPECT_EQ(log.find("inizio fusione gara"), std::string::npos) << log;
  const size_t why = log.find("Motivo: risultati differenti (codice: -13)");
  ASSERT_NE(why, std::string::npos) << log;
  const size_t gara = log.find("gara: Gara GU [GU]", why);
  ASSERT_NE(gara, std::string::npos) << log;
  const std::string first = here->GetParticipant(0)->GetFullDisplayName();
  const std::string second = here->GetParticipant(1)->GetFullDisplayName();
  const std::string number = here->GetNumberText();
  const size_t open = log.find("incontro nella manifestazione aperta: " + number, gara);
  ASSERT_NE(open, std::string::npos) << log;
  const std::string openLine = LineAt(log, open);
  EXPECT_NE(openLine.find(first + " - " + second + " : 1-3"), std::string::npos) << openLine;
  const size_t imported = log.find("incontro nel file importato: " + number, open);
  ASSERT_NE(imported, std::string::npos) << log;
  const std::string importedLine = LineAt(log, imported);
  EXPECT_NE(importedLine.find(first + " - " + second + " : 3-1"), std::string::npos)
      << importedLine;
  EXPECT_NE(log.find("fusione dati fallita, codice: 0", imported), std::string::npos) << log;
}

TEST_F(MergeLogJourneyTest, MergedSavedAndExportedFilesFollowTheUmaskAndAreNamedAfterTheMeeting) {
  // The other computer played the first match; here nothing was played since.
  TwoCopiesTheOtherPlayed(0);
  ASSERT_FALSE(HasFatalFailure());
  const std::string merged = Path("merge/Torneo di Natale 2026 - unione dei due tavoli.man");
  fs::create_directories(Path("merge"));
  const std::vector<std::string> messages = Import(Path("seconda.man"), merged);
  EXPECT_EQ(messages, std::vector<std::string>{"File salvato correttamente. Caricarlo ora?"});
  ASSERT_EQ(TheDoc().GetPathName(), merged);

  // The merged file, like the saved ones, is created as the umask says (022 here).
  EXPECT_EQ(ModeOf(merged), 0644);
  EXPECT_EQ(ModeOf(Path("prima.man")), 0644);
  EXPECT_EQ(ModeOf(Path("seconda.man")), 0644);

  // The exports propose the meeting's name, never their filter's; the club ranking says what its
  // file holds after it.
  NamingPerson person;
  person.files = {Path("out/natale.pdf"), Path("out/societa.csv"), Path("out/natale.html")};
  fs::create_directories(Path("out"));
  test::ExportPdfThroughDialog(frame_);
  test::ExportClubRankingThroughDialog(frame_);
  EXPECT_TRUE(frame_->RunCommand(kCmdExportMeetingHtml));
  RunPending();
  std::vector<std::string> proposed;
  for (const FileDialogRequest& request : person.asked) proposed.push_back(request.initialName);
  EXPECT_EQ(proposed, (std::vector<std::string>{"Torneo di Natale.pdf",
                                                "Torneo di Natale - Classifica societa'.csv",
                                                "Torneo di Natale.html"}));
  for (const char* name : {"out/natale.pdf", "out/societa.csv", "out/natale.html"}) {
    EXPECT_EQ(ModeOf(Path(name)), 0644) << name;
  }

  // The recent files: the merged file (a long name) shown by its path like the others.
  wxMenuBar* bar = frame_->GetMenuBar();
  int shownEntries = 0;
  for (int i = 0; i < 4; ++i) {
    wxMenuItem* item = bar->FindItem(ToWindowId(kCmdFileRecent1 + i));
    if (item == nullptr) continue;
    ++shownEntries;
    // "1 /tmp/.../prima.man": the number, then the path.
    const std::string label = FromWx(item->GetItemLabelText());
    const size_t blank = label.find(' ');
    ASSERT_NE(blank, std::string::npos) << label;
    EXPECT_EQ(label.compare(blank + 1, 1, "/"), 0) << label;
  }
  EXPECT_GE(shownEntries, 3);
  const std::string newest = FromWx(bar->FindItem(ToWindowId(kCmdFileRecent1))->GetItemLabelText());
  EXPECT_NE(newest.find("unione dei due tavoli.man"), std::string::npos) << newest;
}

}  // namespace merge_log_journey
}  // namespace qorn
