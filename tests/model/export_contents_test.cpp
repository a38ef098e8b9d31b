// What an export of one competition says its file holds, and the name its save dialog proposes.
#include "model/export_contents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/gara.h"
#include "platform/platform_globals.h"
#include "platform/prompter.h"

namespace qorn {
namespace {

// Spaces and tabs around the name are dropped before it is joined on. A name of nothing but blanks
// counts as no name, so no dangling " - " is left behind.
TEST(ContentsFor, NamesTheCompetitionWhenItHasAName) {
  struct Case {
    const char* what;
    const char* competition;
    const char* contents;
  } cases[] = {
      {"Logistica", "Singolo Maschile", "Logistica - Singolo Maschile"},
      {"Logistica", " \tSingolo Maschile\t ", "Logistica - Singolo Maschile"},
      {"Lista Iscritti", "", "Lista Iscritti"},
      {"Lista Iscritti", " \t ", "Lista Iscritti"},
      {"Gironi", "Doppio 1/2", "Gironi - Doppio 1/2"},  // the dialog cleans the name, not this
  };
  for (const Case& c : cases) {
    CGara gara;
    gara.SetName(c.competition);
    EXPECT_EQ(ContentsFor(c.what, &gara), c.contents) << '"' << c.competition << '"';
  }
  // An export without a selected competition names only what it holds.
  EXPECT_EQ(ContentsFor("Statistiche ELO", nullptr), "Statistiche ELO");
}

// The proposed name is joined from the proposer's text, the contents and the default extension.
// The slash of "Doppio 1/2" becomes a hyphen only at this stage, since a file name cannot hold it.
TEST(ContentsFor, TwoCompetitionsOfOneExportProposeTwoNames) {
  ResetPlatformGlobals();
  // Notes the proposed name and answers with no result, as a cancelled dialog does, so AskSaveFile
  // gets no path to go on with.
  struct Recorder : NullPrompter {
    std::vector<std::string> proposed;
    std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
      proposed.push_back(request.initialName);
      return std::nullopt;
    }
  } person;
  SetCurrentPrompter(&person);
  SetSaveNameProposer([] { return std::string("Torneo di Natale"); });
  for (const char* competition : {"Singolo Maschile", "Doppio 1/2"}) {
    CGara gara;
    gara.SetName(competition);
    AskSaveFile({.filter = "Export Logistica (*.csv)|*.csv||",
                 .defaultExtension = "csv",
                 .contents = ContentsFor("Logistica", &gara)});
  }
  EXPECT_EQ(person.proposed,
            (std::vector<std::string>{"Torneo di Natale - Logistica - Singolo Maschile.csv",
                                      "Torneo di Natale - Logistica - Doppio 1-2.csv"}));
  // The prompter is a local object of this test, so the global pointer to it has to be cleared
  // before the test returns.
  SetCurrentPrompter(nullptr);
  ResetPlatformGlobals();
}

}  // namespace
}  // namespace qorn
