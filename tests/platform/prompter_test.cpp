/*
 * Exercises the layer through which the program asks a person something: free functions such as
 * ShowMessage and AskSaveFile pass the question to the current prompter and return its answer.
 * With no prompter installed a default one replies, so code that asks can run with nobody there.
 * The current prompter is shared global state held by pointer, so tests that depend on it reset
 * the globals first, and a prompter living on a test's stack is uninstalled before the test ends.
 * The filter and extension helpers are checked separately, from text in to value out.
 */
#include "platform/prompter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform_globals.h"

namespace qorn {
namespace {

TEST(NullPrompter, AnswersEverythingWithTheSafeChoice) {
  ResetPlatformGlobals();
  struct Case {
    MessageButtons buttons;
    Answer answer;
  } cases[] = {
      {MessageButtons::Ok, Answer::Ok},
      {MessageButtons::OkCancel, Answer::Cancel},
      {MessageButtons::YesNo, Answer::No},
      {MessageButtons::YesNoCancel, Answer::Cancel},
      {MessageButtons::RetryCancel, Answer::Cancel},
  };
  // Cancel wins wherever it is offered; YesNo has no Cancel and falls to No, and a lone Ok leaves
  // nothing else to answer.
  for (const Case& c : cases)
    EXPECT_EQ(ShowMessage("Sovrascrivere?", MessageKind::Question, c.buttons), c.answer);
  EXPECT_EQ(AskOpenFile("Documenti (*.man)|*.man||", "man"), std::nullopt);
  EXPECT_EQ(AskOpenFiles("CSV (*.csv)|*.csv||"), std::nullopt);
  EXPECT_EQ(AskSaveFile({.filter = "Documenti (*.man)|*.man||", .defaultExtension = "man"}),
            std::nullopt);
  EXPECT_EQ(PromptText("Password", "Inserire la password", "", true), std::nullopt);
  EXPECT_FALSE(ShellOpen("/etc/hostname"));  // opens nothing
  // Nothing is asserted: building and destroying the cursor with no prompter installed is the
  // check.
  BusyCursor busy;
}

TEST(CurrentPrompter, SetGetAndReset) {
  ResetPlatformGlobals();
  // Kept by reference so that later checks compare addresses, proving the very same default object
  // comes back.
  Prompter& null = CurrentPrompter();
  NullPrompter mine;
  // The setter returns what was installed before, and nullptr stands for the default here, not the
  // default's own address.
  EXPECT_EQ(SetCurrentPrompter(&mine), nullptr);
  EXPECT_EQ(&CurrentPrompter(), &mine);
  EXPECT_EQ(SetCurrentPrompter(nullptr), &mine);
  EXPECT_EQ(&CurrentPrompter(), &null);
  // Installed again so that the reset has something to remove.
  SetCurrentPrompter(&mine);
  ResetCurrentPrompter();
  EXPECT_EQ(&CurrentPrompter(), &null);
}

TEST(FileFilter, ParsesTheProgramsForm) {
  std::optional<std::vector<FileFilter>> f =
      ParseFileFilter("Documenti (*.man)|*.man|Tutti i file (*.*)|*.*||");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->size(), 2u);
  EXPECT_EQ((*f)[0].description, "Documenti (*.man)");
  EXPECT_EQ((*f)[0].patterns, std::vector<std::string>{"*.man"});
  EXPECT_EQ((*f)[1].description, "Tutti i file (*.*)");
  EXPECT_EQ((*f)[1].patterns, std::vector<std::string>{"*.*"});

  // The space after the semicolon is dropped, while the pattern keeps its capitals.
  f = ParseFileFilter("Testo (*.csv;*.txt)|*.csv; *.TXT");  // no closing "||"
  ASSERT_TRUE(f);
  ASSERT_EQ(f->size(), 1u);
  EXPECT_EQ((*f)[0].patterns, (std::vector<std::string>{"*.csv", "*.TXT"}));

  f = ParseFileFilter("A|*.a||ignored|*.b");  // "||" ends the list
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(), 1u);
  EXPECT_EQ(ParseFileFilter(""), std::vector<FileFilter>{});

  // Each fails for want of a pattern: a description with none after it, or a pattern that is empty
  // between semicolons or blank once trimmed.
  for (const char* bad :
       {"Solo descrizione", "A|*.a|B", "A|*.a|B||", "A||", "A|*.a;;*.b||", "A| |"})
    EXPECT_EQ(ParseFileFilter(bad), std::nullopt) << bad;
}

TEST(FileFilter, PatternsAndDefaultExtension) {
  // A pattern must cover the whole name, ignoring case, so "gara.man.bak" fails "*.man". "*.*"
  // also accepts a name without a dot, and "?" takes exactly one character, accented letters
  // included: "a.cv" leaves nothing for the final "v" of "*.c?v".
  struct Match {
    const char* name;
    const char* pattern;
    bool matches;
  } matches[] = {
      {"gara.man", "*.man", true}, {"GARA.MAN", "*.man", true}, {"gara.man.bak", "*.man", false},
      {"noext", "*.*", true},      {"a.csv", "*.c?v", true},    {"a.cv", "*.c?v", false},
      {"abc", "a*b*c", true},      {"ac", "a*b*c", false},      {"x", "*", true},
      {"", "*.man", false},        {"à.man", "?.MAN", true},
  };
  for (const Match& m : matches)
    EXPECT_EQ(MatchesFilePattern(m.name, m.pattern), m.matches) << m.name << " " << m.pattern;

  // Only the last path component decides: the dot in "/d.x/gara" does not count as an extension. A
  // trailing dot and a leading one merge, so "gara." with ".man" gives "gara.man", and a path
  // ending in a slash has no name to extend.
  struct Ext {
    const char* typed;
    const char* ext;
    const char* result;
  } exts[] = {
      {"/d/gara", "man", "/d/gara.man"},
      {"/d/gara.man", "man", "/d/gara.man"},
      {"/d/gara.txt", "man", "/d/gara.txt"},
      {"/d/gara.", ".man", "/d/gara.man"},
      {"/d.x/gara", "man", "/d.x/gara.man"},
      {"/d/gara", "", "/d/gara"},
      {"/d/", "man", "/d/"},
  };
  for (const Ext& e : exts) EXPECT_EQ(WithDefaultExtension(e.typed, e.ext), e.result) << e.typed;
}

// AskSaveFile hands every field of its request to a save dialog, and what the file holds is
// proposed after the meeting's name; a name of the caller's own is proposed as it stands.
TEST(AskSaveFile, HandsItsRequestToASaveDialog) {
  ResetPlatformGlobals();
  // Deriving from NullPrompter leaves just the file dialog to override; it copies each request and
  // answers as if the dialog had been cancelled.
  struct Recorder : NullPrompter {
    std::vector<FileDialogRequest> asked;
    std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
      asked.push_back(request);
      return std::nullopt;
    }
  } person;
  SetCurrentPrompter(&person);
  SetSaveNameProposer([] { return std::string("Torneo di Natale"); });
  EXPECT_EQ(AskSaveFile({.filter = "Dump (*.txt)|*.txt||",
                         .defaultExtension = "txt",
                         .initialFolder = "/srv/gare",
                         .initialName = "dump.txt",
                         .title = "Dump",
                         .contents = "Dump database"}),
            std::nullopt);
  ASSERT_EQ(person.asked.size(), 1u);
  // Refers into the vector, so it must not be used once the vector is cleared below.
  const FileDialogRequest& all = person.asked[0];
  EXPECT_EQ(all.mode, FileDialogRequest::Mode::Save);
  EXPECT_EQ(all.filter, "Dump (*.txt)|*.txt||");
  EXPECT_EQ(all.defaultExtension, "txt");
  EXPECT_EQ(all.initialFolder, "/srv/gare");
  EXPECT_EQ(all.initialName, "dump.txt");
  EXPECT_EQ(all.title, "Dump");
  EXPECT_EQ(all.contents, "Dump database");
  // The caller set neither this nor confirmOverwrite; these are the values the dialog gets by
  // default.
  EXPECT_EQ(all.filterIndex, 1);
  EXPECT_TRUE(all.confirmOverwrite);

  person.asked.clear();
  // With no initialName the proposal is built as meeting name, " - ", contents, then the
  // extension, where "*.csv" counts as "csv".
  AskSaveFile({.filter = "Export Logistica (*.csv)|*.csv||",
               .defaultExtension = "*.csv",
               .contents = "Logistica - Singolo Maschile"});
  // A slash cannot stand in a file name, so "1/2" is proposed as "1-2".
  AskSaveFile({.filter = "Tabellone gironi (*.html)|*.html||",
               .defaultExtension = "html",
               .contents = "Gironi - Doppio 1/2"});
  // Says nothing: the meeting's name.
  AskSaveFile({.filter = "Lista Iscritti (*.csv)|*.csv||", .defaultExtension = "csv"});
  std::vector<std::string> proposed;
  for (const FileDialogRequest& r : person.asked) proposed.push_back(r.initialName);
  EXPECT_EQ(proposed, (std::vector<std::string>{
                          "Torneo di Natale - Logistica - Singolo Maschile.csv",
                          "Torneo di Natale - Gironi - Doppio 1-2.html", "Torneo di Natale.csv"}));
  SetCurrentPrompter(nullptr);
  ResetPlatformGlobals();
}

}  // namespace
}  // namespace qorn
