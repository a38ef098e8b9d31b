// The fixture of the journeys: the program installed with its player database (nothing waits for
// a person), started and quit as a person does across a day, and the person at the window for
// the whole journey, who fails it on an error or warning it did not expect. The steps every
// journey takes through the main window's menus: fake entries, the draw, "Salva", the program
// started again on the saved file.
#pragma once

#include <gtest/gtest.h>
#include <wx/odcombo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "document/document_settings.h"
#include "document/document_test_util.h"
#include "engines/engines_state.h"
#include "entries/ui/entries_pane.h"
#include "journey_test_util.h"
#include "main_window_test_util.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/tournament_factory.h"
#include "platform/profile.h"
#include "setup/ui/competition_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "setup_test_util.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "ui/command_ids.h"
#include "ui/property_sheet.h"
#include "ui/wx_text.h"

namespace qorn::test {

class JourneyFixture : public SetupTest, public MainWindowHost {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // The program's installation with its player database; nothing waits for a person.
    std::filesystem::create_directories(Path("install/data"));
    std::filesystem::copy_file(QORN_TEST_SAMPLE_DATABASE, Path("install/data/ldatabase.tdb"));
    std::filesystem::create_directories(Path("run"));
    WriteProfileInt("Settings", "DefaultEmptyDB", 0);
    MachineProfile().WriteInt("Settings", "TreeAnnealerMask", 0);
    person_ = std::make_unique<JourneyPerson>();
  }
  void TearDown() override {
    QuitIfRunning();
    // Leaving, the person names every error or warning the journey did not expect.
    person_.reset();
    SetupTest::TearDown();
  }

  // The program starts: its wiring, the document controller and the main window over a new
  // document, as the program makes them.
  void Start() { OpenMainWindow(1200, 860); }

  // The program ends: the window and the document go, with the process-wide values a new process
  // would not have.
  virtual void Quit() {
    CloseMainWindow();
    ResetDocumentSettings();
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    WireProgram();
  }
  void QuitIfRunning() {
    if (frame_ != nullptr) Quit();
  }

  // The program started again with the file, as from the command line.
  void StartWith(const std::string& path) {
    Start();
    ASSERT_TRUE(controller_->OpenPath(path));
    RunPending();
    ASSERT_EQ(TheDoc().GetPathName(), path);
    EXPECT_FALSE(TheDoc().IsModified());
  }

  // What the main window's menu shows of a command: enabled or not.
  bool MenuEnabled(int id) { return test::MenuEnabled(frame_, id); }

  // A menu command of the view in front, enabled in the menu.
  void Command(int id) {
    EXPECT_TRUE(MenuEnabled(id)) << id;
    EXPECT_TRUE(frame_->RunCommand(id)) << id;
    RunPending();
  }

  // "Crea iscrizioni fittizzie" for the competition chosen in the selector: n of them.
  void FakeEntries(const std::string& sigla, int n) {
    ASSERT_TRUE(ChooseCompetition(frame_, sigla));
    person_->texts.push_back(std::to_string(n));
    EXPECT_TRUE(frame_->RunCommand(kCmdFakeEntries));
    RunPending();
    EXPECT_EQ(Gara(sigla)->CountEntries(), n) << person_->Last();
  }

  // "Crea tabellone" from the menu on the competition chosen in the selector.
  void Draw(const std::string& sigla) {
    ASSERT_TRUE(ChooseCompetition(frame_, sigla));
    ASSERT_TRUE(MenuEnabled(kCmdCreateDraw)) << sigla;
    EXPECT_TRUE(frame_->RunCommand(kCmdCreateDraw));
    RunPending();
    ASSERT_NE(Gara(sigla)->GetTournament(), nullptr) << sigla << ": " << person_->Last();
  }

  // The file saved with "Salva" (the name asked the first time) or another command that asks
  // for it ("Salva con nome").
  void Save(const std::string& path, int command = kCmdFileSave) {
    person_->files.push_back(path);
    EXPECT_TRUE(frame_->RunCommand(command));
    RunPending();
    EXPECT_EQ(TheDoc().GetPathName(), path) << person_->Last();
    EXPECT_FALSE(TheDoc().IsModified());
  }

  // The meeting saved to path, what the views list, the program closed and started again on the
  // file: the views list the same.
  void SaveQuitAndReopen(const std::string& path) {
    Save(path);
    const std::vector<std::string> before = WhatTheViewsList(frame_);
    Quit();
    StartWith(path);
    if (HasFatalFailure()) return;
    ExpectSameRows(before, WhatTheViewsList(frame_), "reopened");
  }

  // "Manifestazione" in the entries pane, "Nuova gara" on its page "Gare", the competition
  // dialog worked by `fill` and confirmed, the sheet confirmed.
  void NewCompetition(const std::function<void(CDettagliGara*)>& fill) {
    const int before = TheDoc().Meeting().Gare().Count();
    bool sheetShown = false;
    test::WhenModalOf<CPropertySheet>(
        [&](CPropertySheet* sheet) {
          sheetShown = true;
          CGaraDef* page = nullptr;
          for (int i = 0; i < sheet->PageCount() && page == nullptr; ++i)
            page = dynamic_cast<CGaraDef*>(sheet->Page(i));
          ASSERT_NE(page, nullptr);
          ASSERT_TRUE(sheet->SetCurrentPage(1));
          bool dialogShown = false;
          test::WhenModalOf<CDettagliGara>(
              [&](CDettagliGara* dialog) {
                dialogShown = true;
                fill(dialog);
                EXPECT_TRUE(dialog->PressOk()) << person_->Last();
              },
              &dialogShown);
          page->PressNew();
          EXPECT_TRUE(dialogShown);
          EXPECT_TRUE(sheet->PressOk());
        },
        &sheetShown);
    test::PressEnabledButton(frame_->GetEntriesPane(), CPlayersDlg::kIdMeeting);
    RunPending();
    EXPECT_TRUE(sheetShown);
    ASSERT_EQ(TheDoc().Meeting().Gare().Count(), before + 1) << person_->Last();
  }

  // The type row of the competition dialog chosen as a click on it does.
  static void ChooseType(CDettagliGara* dialog, const char* typeSigla) {
    const int id = test::TypeIdOf(typeSigla);
    wxOwnerDrawnComboBox* combo = dialog->TypeCombo();
    for (unsigned row = 0; row < combo->GetCount(); ++row) {
      if (FromWx(combo->GetString(row)) != FindGaraType(id)->name) continue;
      combo->SetSelection(static_cast<int>(row));
      wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
      event.SetEventObject(combo);
      event.SetInt(static_cast<int>(row));
      combo->ProcessWindowEvent(event);
      RunPending();
      return;
    }
    ADD_FAILURE() << "no type row " << typeSigla;
  }

  std::unique_ptr<JourneyPerson> person_;
};

}  // namespace qorn::test
