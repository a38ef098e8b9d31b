// The names the save dialogs propose, through the program's main window, as a person who presses
// Return in every save dialog meets them: the meeting PDF ("&File > Esporta PDF"), then the club
// ranking's PDF and CSV, the medal table, the fee statement and the score sheets, all into one
// folder. Each export proposes a name of its own, so none of them replaces another's file, and
// the meeting PDF keeps the meeting's name. Then every export of the program, each save dialog
// cancelled: no two of them propose one name with one extension. Last, every export (the site and
// the publication files too) and "Salva con nome", each save dialog answered with a name that is
// no file (a folder, a FIFO, a link to a FIFO, a socket, a device): each is refused at once with
// a message naming it as chosen, and nothing waits.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/ui/database_doc_commands.h"
#include "document/full_simulation.h"
#include "exchange/exchange_commands.h"
#include "hub/notify_commands.h"
#include "logistics/table_cover.h"
#include "logistics/table_cover_pdf.h"
#include "model/gara.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "pdf/ui/refertini_dlg.h"
#include "platform/prompter.h"
#include "platform/regular_file.h"
#include "rankings/ui/class_societa_dlg.h"
#include "rankings/ui/medals_dlg.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/not_a_file.h"
#include "support/pdf_reader.h"
#include "support/ui/window_test_util.h"
#include "views/bracket_commands.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;

// Presses Return in every save dialog: the proposed name in the folder. Messages get OK, and No
// where they ask a question (so no viewer is started); nothing is opened.
class ReturnPerson : public Prompter {
 public:
  explicit ReturnPerson(std::string folder)
      : folder_(std::move(folder)), previous_(SetCurrentPrompter(this)) {}
  ~ReturnPerson() override { SetCurrentPrompter(previous_); }

  struct Saved {
    std::string filter;
    std::string proposed;
  };
  std::vector<Saved> saved;
  std::vector<std::string> messages;

  std::string PathOf(const std::string& name) const {
    return (std::filesystem::path(folder_) / name).string();
  }

  Answer ShowMessage(const MessageRequest& request) override {
    messages.push_back(request.text);
    return request.buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    if (request.mode != FileDialogRequest::Mode::Save) return std::nullopt;
    saved.push_back({request.filter, request.initialName});
    if (request.initialName.empty()) return std::nullopt;
    FileDialogResult result;
    result.paths.push_back(PathOf(request.initialName));
    result.filterIndex = request.filterIndex;
    return result;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override { return std::nullopt; }
  bool OpenWithDefaultApplication(const std::string&) override { return true; }

 private:
  std::string folder_;
  Prompter* previous_;
};

// Cancels every save dialog and keeps what it proposed; messages get OK, and No where they ask.
class CancellingPerson : public Prompter {
 public:
  CancellingPerson() : previous_(SetCurrentPrompter(this)) {}
  ~CancellingPerson() override { SetCurrentPrompter(previous_); }

  std::vector<std::string> proposed;

  Answer ShowMessage(const MessageRequest& request) override {
    return request.buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    if (request.mode == FileDialogRequest::Mode::Save) proposed.push_back(request.initialName);
    return std::nullopt;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override { return std::nullopt; }
  bool OpenWithDefaultApplication(const std::string&) override { return true; }

 private:
  Prompter* previous_;
};

// Answers the save dialogs with each of names in turn; messages get OK, and No where they ask.
class NotAFilePerson : public Prompter {
 public:
  explicit NotAFilePerson(std::vector<test::NotAFile> names)
      : names_(std::move(names)), previous_(SetCurrentPrompter(this)) {}
  ~NotAFilePerson() override { SetCurrentPrompter(previous_); }

  // The refusal each answered name should have brought, in order.
  std::vector<std::string> expected;
  std::vector<std::string> messages;

  Answer ShowMessage(const MessageRequest& request) override {
    messages.push_back(request.text);
    return request.buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    if (request.mode != FileDialogRequest::Mode::Save) return std::nullopt;
    const test::NotAFile& name = names_[next_++ % names_.size()];
    expected.push_back(CannotWriteFileText(name.path, name.reason));
    FileDialogResult result;
    result.paths.push_back(name.path);
    result.filterIndex = request.filterIndex;
    return result;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override { return std::nullopt; }
  bool OpenWithDefaultApplication(const std::string&) override { return true; }

 private:
  std::vector<test::NotAFile> names_;
  size_t next_ = 0;
  Prompter* previous_;
};

class ExportFileNamesEndToEndTest : public test::MainWindowTest {
 protected:
  // A meeting with a combined competition of 16 drawn, and every export run in the order of
  // kEveryExport: run takes each menu command, press each dialog's commands with its buttons.
  CGara* DrawCombined() {
    CQornDoc& doc = controller_->Doc();
    doc.Meeting().SetName("Torneo di Natale");
    doc.Elo().enabled = true;
    CGara* gara = EnterSampleMen("G16", kFormulaCombined, 4, 16);
    if (gara == nullptr) return nullptr;
    gara->SetName("Singolo Maschile");
    return DrawFromMenu(gara) ? gara : nullptr;
  }
  // Every export, each once per round: the menu commands through run, the dialogs' buttons each
  // pressed rounds times.
  void RunEveryExport(CGara* gara, int rounds, const std::function<void(int)>& run) {
    auto repeated = [rounds](std::vector<int> buttons) {
      std::vector<int> all;
      for (int id : buttons)
        for (int i = 0; i < rounds; ++i) all.push_back(id);
      return all;
    };
    auto runAll = [&](std::initializer_list<int> commands) {
      for (int command : commands)
        for (int i = 0; i < rounds; ++i) run(command);
    };
    // The groups' exports, shown after the draw; then the competition is played to its end.
    ASSERT_EQ(frame_->GetVisibleViewId(), kViewGroups);
    runAll({kCmdGroupExportCsv, kCmdGroupExportHtml});
    ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
    // The meeting's and the selected competition's exports.
    runAll({kCmdExportPlayerActivity, kCmdExportAllEntries, kCmdExportSelectedEntries,
            kCmdExportBibList, kCmdExportAbsentList, kCmdExportDatabase, kCmdExportNotificationData,
            kCmdExportFirstCommitments, kCmdExportFinalRanking, kCmdExportSinglesPlacings,
            kCmdExportDoublesPlacings, kCmdEloCompetition, kCmdEloMeeting, kCmdDumpEntries,
            kCmdDumpDatabase});
    // The knock-out's.
    ShowTree();
    runAll({kCmdBracketExportLogistics, kCmdBracketExportBase, kCmdBracketExportHtml,
            kCmdBracketDumpTree});
    // The tables-and-times chart's PDF, and the exports that name their files themselves.
    for (int i = 0; i < rounds; ++i)
      SaveTableCoverPdf(CTableCoverRules(nullptr, &controller_->Doc().Meeting()));
    PressInDialog<CPdfExportDlg>(kCmdExportPdf, repeated({CPdfExportDlg::kIdSavePdf}));
    PressInDialog<CClassSocietaDlg>(
        kCmdClubRanking, repeated({CClassSocietaDlg::kIdSavePdf, CClassSocietaDlg::kIdExportCsv,
                                   CClassSocietaDlg::kIdExportDetails}));
    PressInDialog<CMedalistDlg>(kCmdMedalTable, repeated({CMedalistDlg::kIdExport}));
    PressInDialog<CCostiAdv>(kCmdFeesStatement, repeated({CCostiAdv::kIdSave}));
  }

  // Opens the dialog of type T with the menu command and presses each button in turn.
  template <typename T>
  void PressInDialog(int command, std::vector<int> buttons) {
    bool shown = false;
    test::WhenModalOf<T>(
        [buttons](T* dialog) {
          for (int id : buttons) test::PressEnabledButton(dialog, id);
        },
        &shown);
    EXPECT_TRUE(frame_->RunCommand(command));
    RunPending();
    EXPECT_TRUE(shown) << command;
  }
};

TEST_F(ExportFileNamesEndToEndTest, EachExportProposesANameOfItsOwn) {
  CQornDoc& doc = controller_->Doc();
  doc.Meeting().SetName("Torneo di Natale");
  CGara* gara = EnterSampleMen("K16", kFormulaKnockOut, 0, 16);
  ASSERT_NE(gara, nullptr);
  gara->SetName("Singolo Maschile Città di Pavia");
  ASSERT_TRUE(gara->SetDefaultFee(7.5));
  gara->UpdateEntryFees(false);
  ASSERT_TRUE(DrawFromMenu(gara));
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);

  ReturnPerson person(Path(""));
  PressInDialog<CPdfExportDlg>(kCmdExportPdf, {CPdfExportDlg::kIdSavePdf});
  const std::string meetingPdf = person.PathOf("Torneo di Natale.pdf");
  ASSERT_TRUE(std::filesystem::exists(meetingPdf));
  const auto meetingPdfSize = std::filesystem::file_size(meetingPdf);

  PressInDialog<CClassSocietaDlg>(kCmdClubRanking,
                                  {CClassSocietaDlg::kIdSavePdf, CClassSocietaDlg::kIdExportCsv,
                                   CClassSocietaDlg::kIdExportDetails});
  PressInDialog<CMedalistDlg>(kCmdMedalTable, {CMedalistDlg::kIdExport});
  PressInDialog<CCostiAdv>(kCmdFeesStatement, {CCostiAdv::kIdSave});
  bool listShown = false;
  test::WhenModalOf<CRefertiniDlg>(
      [&](CRefertiniDlg* list) {
        bool pickerShown = false;
        test::WhenModalOf<CRefertiniAddDlg>(
            [](CRefertiniAddDlg* picker) {
              picker->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
              test::PressEnabledButton(picker, wxID_OK);
            },
            &pickerShown);
        test::PressEnabledButton(list, CRefertiniDlg::kIdAdd);
        EXPECT_TRUE(pickerShown);
        test::PressEnabledButton(list, CRefertiniDlg::kIdSavePdf);
        test::PressEnabledButton(list, wxID_OK);
      },
      &listShown);
  EXPECT_TRUE(frame_->RunCommand(kCmdScoreSheetTable));
  RunPending();
  EXPECT_TRUE(listShown);

  // What each save dialog proposed, in the order the person saved.
  const std::vector<std::string> expected = {
      "Torneo di Natale.pdf",
      "Torneo di Natale - Classifica societa'.pdf",
      "Torneo di Natale - Classifica societa'.csv",
      "Torneo di Natale - Dettagli classifica societa'.txt",
      "Torneo di Natale - Medagliere.pdf",
      "Torneo di Natale - Tabella dei costi.pdf",
      "Torneo di Natale - Refertini.pdf",
  };
  ASSERT_EQ(person.saved.size(), expected.size());
  std::set<std::string> names;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(person.saved[i].proposed, expected[i]) << person.saved[i].filter;
    names.insert(person.saved[i].proposed);
    EXPECT_TRUE(std::filesystem::exists(person.PathOf(expected[i]))) << expected[i];
  }
  EXPECT_EQ(names.size(), expected.size()) << "two exports proposed one name";
  // The meeting PDF is still the one the export wrote.
  EXPECT_EQ(std::filesystem::file_size(meetingPdf), meetingPdfSize);
  EXPECT_NE(test::PdfText(meetingPdf).find("Città di Pavia"), std::string::npos);
}

TEST_F(ExportFileNamesEndToEndTest, NoTwoExportsProposeOneName) {
  CGara* gara = DrawCombined();
  ASSERT_NE(gara, nullptr);

  CancellingPerson person;
  auto run = [&](int command) {
    const size_t before = person.proposed.size();
    EXPECT_TRUE(frame_->RunCommand(command)) << command;
    RunPending();
    EXPECT_EQ(person.proposed.size(), before + 1) << "no save dialog for " << command;
  };
  RunEveryExport(gara, 1, run);

  // What each save dialog proposed, in the order above; the meeting PDF keeps the bare name.
  const std::string m = "Torneo di Natale";
  const std::vector<std::string> expected = {
      m + " - Gironi - Singolo Maschile.csv",
      m + " - Gironi - Singolo Maschile.html",
      m + " - Attivita' giocatori.csv",
      m + " - Lista Iscritti.csv",
      m + " - Lista Iscritti - Singolo Maschile.csv",
      m + " - Lista per numero di schiena.csv",
      m + " - Assenti ritirati squalificati.csv",
      m + " - Database giocatori.tdb",
      m + " - Notifiche ai giocatori.txt",
      m + " - Primi impegni giocatori.html",
      m + " - Classifica finale.csv",
      m + " - Posizionamento giocatori singolo.csv",
      m + " - Posizionamento giocatori doppio.csv",
      m + " - Statistiche ELO - Singolo Maschile.txt",
      m + " - Statistiche ELO.txt",
      m + " - Riepilogo Iscritti - Singolo Maschile.txt",
      m + " - Dump database.txt",
      m + " - Logistica - Singolo Maschile.csv",
      m + " - Tabellone eliminatoria - Singolo Maschile.csv",
      m + " - Tabellone eliminatoria - Singolo Maschile.html",
      m + " - Dump eliminatoria - Singolo Maschile.txt",
      m + " - Prospetto tavoli orari.pdf",
      m + ".pdf",
      m + " - Classifica societa'.pdf",
      m + " - Classifica societa'.csv",
      m + " - Dettagli classifica societa'.txt",
      m + " - Medagliere.pdf",
      m + " - Tabella dei costi.pdf",
  };
  EXPECT_EQ(person.proposed, expected);
  std::set<std::string> names;
  for (const std::string& name : person.proposed) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << "two exports propose " << name;
  }
}

// A name chosen in a save dialog that is no file, through every export and the document's save:
// refused at once, each with a message naming it as the person chose it, where a FIFO froze the
// window until something read it and a device was written into and reported done.
TEST_F(ExportFileNamesEndToEndTest, EveryExportRefusesANameThatIsNotAFile) {
  CGara* gara = DrawCombined();
  ASSERT_NE(gara, nullptr);
  const std::string folder = Path("nomi");
  std::vector<test::NotAFile> names = test::MakeNamesThatAreNotFiles(folder);
  std::erase_if(names, [](const test::NotAFile& n) { return n.kind == std::string("missing"); });
  names.push_back({"device", "/dev/null", kNamedDeviceText});
  const int rounds = static_cast<int>(names.size());

  test::FifoWatchdog watchdog(test::FifoOf(folder), test::FifoWatchdog::Opens::kReadingEnd);
  NotAFilePerson person(names);
  auto run = [&](int command) {
    const size_t before = person.expected.size();
    EXPECT_TRUE(frame_->RunCommand(command)) << command;
    RunPending();
    EXPECT_EQ(person.expected.size(), before + 1) << "no save dialog for " << command;
  };
  RunEveryExport(gara, rounds, run);
  // The whole meeting's site, the publication files, and the document's own "Salva con nome".
  controller_->Doc().Meeting().SetPublicationAllowed(true);
  gara->SetPublished(true);
  for (int command :
       {kCmdExportMeetingHtml, kCmdSavePublicationFile, kCmdWritePublicationFile, kCmdFileSaveAs}) {
    for (int i = 0; i < rounds; ++i) run(command);
  }
  EXPECT_TRUE(watchdog.Returned()) << "an export waited for a reader of the FIFO";

  // Each answer was refused with its own message, and nothing else was said (no export done).
  EXPECT_EQ(person.expected.size(), 32u * names.size());
  EXPECT_EQ(person.messages, person.expected);
  EXPECT_TRUE(std::filesystem::is_fifo(test::FifoOf(folder)));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/cartella.man"));
  EXPECT_TRUE(controller_->Doc().GetPathName().empty());
}

}  // namespace
}  // namespace qorn
