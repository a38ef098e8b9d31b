/*
 * Drives the prompt functions and BusyCursor against a ScriptedPrompter and checks its answers and
 * its failure reports. A test queues expectations, makes the matching calls, and the prompter
 * takes the expectations in the order they were queued. Constructing one makes it the current
 * prompter and destroying it brings back the previous one, so scope decides who answers. Wrong
 * prompts, leftovers and unbalanced busy calls show up as non-fatal gtest failures, which
 * EXPECT_NONFATAL_FAILURE catches here.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/platform_globals.h"

namespace qorn {
namespace {

TEST(ScriptedPrompter, AnswersTheScriptInOrder) {
  ScriptedPrompter prompter;
  prompter
      .ExpectMessage("Salvare le modifiche?", MessageKind::Question, MessageButtons::YesNoCancel,
                     Answer::Yes)
      .WithDefaultButton(0);
  prompter.ExpectSaveFile("Documenti (*.man)|*.man||", "/tmp/gara.man")
      .WithDefaultExtension("man")
      .WithInitialName("gara")
      .WithTitle("Salva con nome");
  prompter.ExpectOpenFiles("CSV (*.csv)|*.csv||", {"/a.csv", "/b.csv"}).AnswerFilterIndex(1);
  prompter.ExpectOpenFile("CSV (*.csv)|*.csv||", std::nullopt);
  prompter.ExpectTextPrompt("Password", "segreta").WithLabel("Password del documento").Masked();
  prompter.ExpectOpen("/tmp/report.pdf", false);
  EXPECT_EQ(prompter.Remaining(), 6u);

  EXPECT_EQ(
      ShowMessage("Salvare le modifiche?", MessageKind::Question, MessageButtons::YesNoCancel),
      Answer::Yes);
  EXPECT_EQ(AskSaveFile({.filter = "Documenti (*.man)|*.man||",
                         .defaultExtension = "man",
                         .initialName = "gara",
                         .title = "Salva con nome"}),
            "/tmp/gara.man");
  EXPECT_EQ(AskOpenFiles("CSV (*.csv)|*.csv||"), (std::vector<std::string>{"/a.csv", "/b.csv"}));
  EXPECT_EQ(AskOpenFile("CSV (*.csv)|*.csv||", "csv"), std::nullopt);
  EXPECT_EQ(PromptText("Password", "Password del documento", "", true), "segreta");
  EXPECT_FALSE(ShellOpen("/tmp/report.pdf"));
  {
    // Two cursors alive at once count as depth 2, and leaving the scope takes it back to 0.
    BusyCursor outer;
    BusyCursor inner;
    EXPECT_EQ(prompter.BusyDepth(), 2);
  }
  EXPECT_EQ(prompter.BusyDepth(), 0);
  EXPECT_EQ(prompter.Remaining(), 0u);
}

TEST(ScriptedPrompter, MismatchesFailTheTestAndGetTheSafeAnswer) {
  ScriptedPrompter prompter;
  prompter.ExpectMessage("Testo atteso", MessageKind::Warning, MessageButtons::YesNo, Answer::Yes);
  // Starts as Ok, a value neither scripted nor expected, so the No below must come from the call.
  Answer answer = Answer::Ok;
  EXPECT_NONFATAL_FAILURE(
      answer = ShowMessage("Testo diverso", MessageKind::Warning, MessageButtons::YesNo),
      "text: expected \"Testo atteso\"");
  // The scripted Yes is dropped on a mismatch: a yes/no box yields No.
  EXPECT_EQ(answer, Answer::No);

  prompter.ExpectMessage("Errore", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_NONFATAL_FAILURE(ShowMessage("Errore", MessageKind::Warning), "kind: expected error");

  prompter.ExpectSaveFile("A|*.a||", "/x.a");
  EXPECT_NONFATAL_FAILURE(
      EXPECT_EQ(AskSaveFile({.filter = "B|*.b||", .defaultExtension = "b"}), std::nullopt),
      "filter: expected \"A|*.a||\"");

  prompter.ExpectOpenFile("A|*.a||", "/x.a");
  EXPECT_NONFATAL_FAILURE(ShowMessage("Domanda", MessageKind::Question, MessageButtons::OkCancel),
                          "prompt of another kind");

  // Reported as unexpected because the queue is empty: the mismatched prompts above used up their
  // expectations too.
  EXPECT_NONFATAL_FAILURE(PromptText("Nome", "Nome"), "unexpected prompt");

  // Queuing an answer the box cannot give is accepted; the failure comes when the box is shown.
  prompter.ExpectMessage("Continuare?", MessageKind::Question, MessageButtons::YesNo, Answer::Ok);
  EXPECT_NONFATAL_FAILURE(ShowMessage("Continuare?", MessageKind::Question, MessageButtons::YesNo),
                          "is not one of the buttons");
}

TEST(ScriptedPrompter, LeftoversFailAndThePreviousPrompterComesBack) {
  ResetPlatformGlobals();
  Prompter* before = &CurrentPrompter();
  // The body is a lambda so that the destructors run inside EXPECT_NONFATAL_FAILURE; the leftover
  // is reported when outer dies.
  auto nested = [] {
    ScriptedPrompter outer;
    {
      ScriptedPrompter inner;
      EXPECT_EQ(&CurrentPrompter(), &inner);
    }
    EXPECT_EQ(&CurrentPrompter(), &outer);
    outer.ExpectMessage("Mai mostrato", MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  };
  EXPECT_NONFATAL_FAILURE(nested(),
                          "never shown:\n  message box information [OK] \"Mai mostrato\" -> OK");
  EXPECT_EQ(&CurrentPrompter(), before);

  auto unbalanced = [] {
    ScriptedPrompter p;
    p.EndBusy();
  };
  EXPECT_NONFATAL_FAILURE(unbalanced(), "busy cursor ended without being begun");
}

}  // namespace
}  // namespace qorn
