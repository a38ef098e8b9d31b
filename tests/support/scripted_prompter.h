// A prompter for tests: the test lists, in order, the prompts the code must show and the answer
// to each. An unexpected prompt, a prompt that differs from the next expected one (kind, text,
// buttons, filter ...) or expectations left over when the prompter is destroyed (or at Verify)
// fail the current test; the prompt then gets the safe answer (Cancel, No, nothing).
// It is the current prompter for its lifetime and restores the previous one afterwards.
//
//   ScriptedPrompter prompter;
//   prompter.ExpectMessage("Salvare le modifiche?", MessageKind::Question,
//                          MessageButtons::YesNoCancel, Answer::Yes);
//   prompter.ExpectSaveFile("Documenti (*.man)|*.man||",
//   "/tmp/x/a.man").WithDefaultExtension("man");
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace qorn {

class ScriptedPrompter : public Prompter {
 public:
  // One expected prompt; the With... calls add checks of further fields.
  class Expectation {
   public:
    Expectation& WithTitle(std::string title);
    Expectation& WithDefaultButton(int index);
    Expectation& WithDefaultExtension(std::string extension);
    Expectation& WithInitialFolder(std::string folder);
    Expectation& WithInitialName(std::string name);
    Expectation& WithFilterIndex(int index);    // checked on the request
    Expectation& AnswerFilterIndex(int index);  // given back in the result
    Expectation& WithInitialText(std::string text);
    Expectation& Masked(bool masked = true);
    Expectation& WithLabel(std::string label);

   private:
    friend class ScriptedPrompter;
    enum class Type { Message, File, Text, Open };
    std::string Describe() const;

    Type type = Type::Message;
    // Message
    std::string text;
    MessageKind kind = MessageKind::Plain;
    MessageButtons buttons = MessageButtons::Ok;
    Answer answer = Answer::Ok;
    std::optional<int> defaultButton;
    // File dialog
    FileDialogRequest::Mode mode = FileDialogRequest::Mode::Open;
    std::string filter;
    std::vector<std::string> paths;  // empty: cancelled
    std::optional<std::string> defaultExtension, initialFolder, initialName;
    std::optional<int> filterIndex;
    int answerFilterIndex = 0;  // 0: the requested one
    // Text prompt (label in text)
    std::optional<std::string> label, initialText;
    std::optional<bool> masked;
    std::optional<std::string> textAnswer;
    // Opening with the default application (path in text)
    bool openResult = true;
    // Any
    std::optional<std::string> title;
  };

  ScriptedPrompter();
  ~ScriptedPrompter() override;
  ScriptedPrompter(const ScriptedPrompter&) = delete;
  ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

  // A message box with exactly this text, kind and button set; the answer is the button pressed.
  Expectation& ExpectMessage(std::string text, MessageKind kind, MessageButtons buttons,
                             Answer answer);
  // File dialogs with exactly this filter; nullopt / empty answers cancel.
  Expectation& ExpectOpenFile(std::string filter, std::optional<std::string> answer);
  Expectation& ExpectOpenFiles(std::string filter, std::vector<std::string> answer);
  Expectation& ExpectSaveFile(std::string filter, std::optional<std::string> answer);
  // A text prompt with exactly this title; nullopt cancels.
  Expectation& ExpectTextPrompt(std::string title, std::optional<std::string> answer);
  // Opening this path with its default application; result is what the call returns.
  Expectation& ExpectOpen(std::string pathOrUrl, bool result = true);

  // Fails the test for every expectation not yet met, and forgets them.
  void Verify();
  size_t Remaining() const;
  int BusyDepth() const;

  Answer ShowMessage(const MessageRequest& request) override;
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> PromptText(const TextPromptRequest& request) override;
  void BeginBusy() override;
  void EndBusy() override;
  bool OpenWithDefaultApplication(const std::string& pathOrUrl) override;

 private:
  Expectation& Add(Expectation e);
  // Takes the next expectation when it has the type; otherwise fails the test with what was
  // shown and returns nothing.
  std::optional<Expectation> Next(Expectation::Type type, const std::string& shown);

  mutable std::mutex mutex_;
  std::deque<Expectation> expected_;
  Prompter* previous_;
  int busyDepth_ = 0;
};

const char* ToString(MessageKind kind);
const char* ToString(MessageButtons buttons);
const char* ToString(Answer answer);

}  // namespace qorn
