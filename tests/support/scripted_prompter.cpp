/*
 * Plays a prepared list of prompts and answers to code that asks the user something, and turns
 * each difference into a gtest failure. The Expect calls queue expectations; each prompt shown
 * takes the front one through Next, is compared field by field into a list of problems, and Report
 * raises them as one failure. Only a prompt without problems gets the scripted answer. The queue
 * and the busy depth are guarded by a mutex, which is released before a failure is raised. The
 * order of the Expect calls is therefore the order in which the prompts must appear.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qorn {

namespace {

const char* ToString(FileDialogRequest::Mode mode) {
  switch (mode) {
    case FileDialogRequest::Mode::Open:
      return "open file";
    case FileDialogRequest::Mode::OpenMultiple:
      return "open files";
    case FileDialogRequest::Mode::Save:
      return "save file";
  }
  // Reached only for a value outside the enumerators. The switch has no default label, so a
  // compiler can warn when a new mode is not handled.
  return "?";
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The DescribeRequest overloads list every field that an expectation can check, so a failure shows
// the whole prompt and not just the part that differs.
std::string DescribeRequest(const MessageRequest& r) {
  std::ostringstream out;
  out << "message box " << ToString(r.kind) << " " << ToString(r.buttons) << " " << Quote(r.text)
      << " (title " << Quote(r.title) << ", default button " << r.defaultButton << ")";
  return out.str();
}

std::string DescribeRequest(const FileDialogRequest& r) {
  std::ostringstream out;
  out << ToString(r.mode) << " dialog, filter " << Quote(r.filter) << " (title " << Quote(r.title)
      << ", extension " << Quote(r.defaultExtension) << ", folder " << Quote(r.initialFolder)
      << ", name " << Quote(r.initialName) << ", filter index " << r.filterIndex << ")";
  return out.str();
}

std::string DescribeRequest(const TextPromptRequest& r) {
  std::ostringstream out;
  out << "text prompt " << Quote(r.title) << " (label " << Quote(r.label) << ", initial "
      << Quote(r.initialText) << (r.masked ? ", masked" : "") << ")";
  return out.str();
}

// Adds a mismatch line when an expected field differs.
template <typename T>
void Check(std::vector<std::string>* problems, const char* field, const std::optional<T>& expected,
           const T& actual) {
  // An expectation that was never set matches anything, so a test pays only for the fields it
  // names. A default button set to 2 but shown as 1 gives "default button: expected 2, shown 1".
  if (!expected || *expected == actual) return;
  std::ostringstream out;
  out << field << ": expected " << *expected << ", shown " << actual;
  problems->push_back(out.str());
}

// Unlike Check, this compares without an optional, so callers test optional fields first. The
// quotes make empty texts and stray spaces visible in the failure.
void CheckText(std::vector<std::string>* problems, const char* field, const std::string& expected,
               const std::string& actual) {
  if (expected != actual)
    problems->push_back(std::string(field) + ": expected " + Quote(expected) + ", shown " +
                        Quote(actual));
}

// Tells whether the scripted answer is a button the box really has: Cancel fits YesNoCancel but
// not YesNo. It guards against a script that gives the code an answer no user could give.
bool AnswerFits(MessageButtons buttons, Answer answer) {
  switch (buttons) {
    case MessageButtons::Ok:
      return answer == Answer::Ok;
    case MessageButtons::OkCancel:
      return answer == Answer::Ok || answer == Answer::Cancel;
    case MessageButtons::YesNo:
      return answer == Answer::Yes || answer == Answer::No;
    case MessageButtons::YesNoCancel:
      return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case MessageButtons::RetryCancel:
      return answer == Answer::Retry || answer == Answer::Cancel;
  }
  return false;
}

void Report(const std::string& shown, const std::string& expected,
            const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::ostringstream out;
  out << "ScriptedPrompter: prompt differs from the expected one.\n  shown:    " << shown
      << "\n  expected: " << expected;
  for (const std::string& p : problems) out << "\n  " << p;
  // ADD_FAILURE is not fatal: the test goes on after it, which is why the callers still need an
  // answer to return.
  ADD_FAILURE() << out.str();
}

}  // namespace

const char* ToString(MessageKind kind) {
  switch (kind) {
    case MessageKind::Plain:
      return "plain";
    case MessageKind::Information:
      return "information";
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Error:
      return "error";
    case MessageKind::Question:
      return "question";
  }
  return "?";
}

const char* ToString(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return "[OK]";
    case MessageButtons::OkCancel:
      return "[OK/Cancel]";
    case MessageButtons::YesNo:
      return "[Yes/No]";
    case MessageButtons::YesNoCancel:
      return "[Yes/No/Cancel]";
    case MessageButtons::RetryCancel:
      return "[Retry/Cancel]";
  }
  return "?";
}

const char* ToString(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return "OK";
    case Answer::Cancel:
      return "Cancel";
    case Answer::Retry:
      return "Retry";
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
  }
  return "?";
}

// Expectation builders.
using E = ScriptedPrompter::Expectation;
// The builder calls change the expectation already in the queue and return it for chaining. They
// must be made before the prompt is shown, since Next removes the element and the reference then
// dangles.
E& E::WithTitle(std::string t) {
  title = std::move(t);
  return *this;
}
E& E::WithDefaultButton(int index) {
  defaultButton = index;
  return *this;
}
E& E::WithDefaultExtension(std::string e) {
  defaultExtension = std::move(e);
  return *this;
}
E& E::WithInitialFolder(std::string f) {
  initialFolder = std::move(f);
  return *this;
}
E& E::WithInitialName(std::string n) {
  initialName = std::move(n);
  return *this;
}
E& E::WithFilterIndex(int index) {
  filterIndex = index;
  return *this;
}
// This value is not compared with the request; ShowFileDialog hands it back as the filter the user
// chose.
E& E::AnswerFilterIndex(int index) {
  answerFilterIndex = index;
  return *this;
}
E& E::WithInitialText(std::string t) {
  initialText = std::move(t);
  return *this;
}
// Masked(false) still checks, and demands an unmasked prompt; without a call to Masked either kind
// passes.
E& E::Masked(bool m) {
  masked = m;
  return *this;
}
E& E::WithLabel(std::string l) {
  label = std::move(l);
  return *this;
}

// Gives only the main fields of each type, for Report and Verify. Optional fields such as the
// folder or the extension appear in the problem lines when they differ.
std::string E::Describe() const {
  std::ostringstream out;
  switch (type) {
    case Type::Message:
      out << "message box " << ToString(kind) << " " << ToString(buttons) << " " << Quote(text)
          << " -> " << ToString(answer);
      break;
    case Type::File:
      out << ToString(mode) << " dialog, filter " << Quote(filter);
      break;
    case Type::Text:
      out << "text prompt " << Quote(title.value_or(""));
      break;
    case Type::Open:
      out << "opening " << Quote(text) << " with its default application";
      break;
  }
  return out.str();
}

// The initializer installs this object and keeps the prompter it replaced. Nested instances must
// be destroyed in reverse order of creation, or a destructor would put back a pointer to one that
// is already gone.
ScriptedPrompter::ScriptedPrompter() : previous_(SetCurrentPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter() {
  // The previous prompter goes back first, so new prompts no longer reach this object while its
  // leftovers are reported.
  SetCurrentPrompter(previous_);
  Verify();
  if (busyDepth_ != 0)
    ADD_FAILURE() << "ScriptedPrompter: busy cursor begun " << busyDepth_
                  << " time(s) more than ended";
}

ScriptedPrompter::Expectation& ScriptedPrompter::Add(Expectation e) {
  std::lock_guard<std::mutex> lock(mutex_);
  expected_.push_back(std::move(e));
  // The reference stays good while more expectations are added, because push_back on a deque does
  // not move its existing elements.
  return expected_.back();
}

ScriptedPrompter::Expectation& ScriptedPrompter::ExpectMessage(std::string text, MessageKind kind,
                                                               MessageButtons buttons,
                                                               Answer answer) {
  Expectation e;
  e.type = Expectation::Type::Message;
  e.text = std::move(text);
  e.kind = kind;
  e.buttons = buttons;
  e.answer = answer;
  return Add(std::move(e));
}

ScriptedPrompter::Expectation& ScriptedPrompter::ExpectOpenFile(std::string filter,
                                                                std::optional<std::string> answer) {
  Expectation e;
  e.type = Expectation::Type::File;
  e.mode = FileDialogRequest::Mode::Open;
  e.filter = std::move(filter);
  // Without an answer the paths stay empty, which ShowFileDialog reads as a cancelled dialog.
  if (answer) e.paths.push_back(std::move(*answer));
  return Add(std::move(e));
}

ScriptedPrompter::Expectation& ScriptedPrompter::ExpectOpenFiles(std::string filter,
                                                                 std::vector<std::string> answer) {
  Expectation e;
  e.type = Expectation::Type::File;
  e.mode = FileDialogRequest::Mode::OpenMultiple;
  e.filter = std::move(filter);
  e.paths = std::move(answer);
  return Add(std::move(e));
}

ScriptedPrompter::Expectation& ScriptedPrompter::ExpectSaveFile(std::string filter,
                                                                std::optional<std::string> answer) {
  Expectation e;
  e.type = Expectation::Type::File;
  e.mode = FileDialogRequest::Mode::Save;
  e.filter = std::move(filter);
  if (answer) e.paths.push_back(std::move(*answer));
  return Add(std::move(e));
}

ScriptedPrompter::Expectation& ScriptedPrompter::ExpectTextPrompt(
    std::string title, std::optional<std::string> answer) {
  Expectation e;
  e.type = Expectation::Type::Text;
  // The title is stored in the optional field that WithTitle also sets, so a later WithTitle
  // replaces the title expected here.
  e.title = std::move(title);
  e.textAnswer = std::move(answer);
  return Add(std::move(e));
}

ScriptedPrompter::Expectation& ScriptedPrompter::ExpectOpen(std::string pathOrUrl, bool result) {
  Expectation e;
  e.type = Expectation::Type::Open;
  // The path shares the text field with message boxes; the type decides how Describe and the
  // checks read it.
  e.text = std::move(pathOrUrl);
  e.openResult = result;
  return Add(std::move(e));
}

void ScriptedPrompter::Verify() {
  std::deque<Expectation> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping empties the queue under the lock and leaves the report to run without it. A second
    // Verify, such as the destructor's after an explicit one, then finds nothing and does not
    // repeat the failure.
    left.swap(expected_);
  }
  if (left.empty()) return;
  std::ostringstream out;
  out << "ScriptedPrompter: " << left.size() << " expected prompt(s) never shown:";
  for (const Expectation& e : left) out << "\n  " << e.Describe();
  ADD_FAILURE() << out.str();
}

size_t ScriptedPrompter::Remaining() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return expected_.size();
}

int ScriptedPrompter::BusyDepth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busyDepth_;
}

std::optional<ScriptedPrompter::Expectation> ScriptedPrompter::Next(Expectation::Type type,
                                                                    const std::string& shown) {
  std::optional<Expectation> next;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!expected_.empty()) {
      // The expectation is used up even when its type turns out wrong. With a message box and then
      // a save dialog in the script, a text prompt shown first costs the message box, and the next
      // prompt is compared with the save dialog.
      next = std::move(expected_.front());
      expected_.pop_front();
    }
  }
  if (!next) {
    ADD_FAILURE() << "ScriptedPrompter: unexpected prompt (none left in the script)\n  shown: "
                  << shown;
    return std::nullopt;
  }
  if (next->type != type) {
    ADD_FAILURE() << "ScriptedPrompter: prompt of another kind than expected\n  shown:    " << shown
                  << "\n  expected: " << next->Describe();
    return std::nullopt;
  }
  return next;
}

Answer ScriptedPrompter::ShowMessage(const MessageRequest& request) {
  std::string shown = DescribeRequest(request);
  std::optional<Expectation> e = Next(Expectation::Type::Message, shown);
  // Next has already failed the test here, so the code under test just gets the harmless answer
  // for its button set.
  if (!e) return SafeAnswer(request.buttons);
  std::vector<std::string> problems;
  CheckText(&problems, "text", e->text, request.text);
  if (e->kind != request.kind)
    problems.push_back(std::string("kind: expected ") + ToString(e->kind) + ", shown " +
                       ToString(request.kind));
  if (e->buttons != request.buttons)
    problems.push_back(std::string("buttons: expected ") + ToString(e->buttons) + ", shown " +
                       ToString(request.buttons));
  if (e->title) CheckText(&problems, "title", *e->title, request.title);
  Check(&problems, "default button", e->defaultButton, request.defaultButton);
  // Checked only when all else matched, so the buttons are known to be the expected ones and a
  // wrong button set is not reported twice.
  if (problems.empty() && !AnswerFits(request.buttons, e->answer))
    problems.push_back(std::string("the scripted answer ") + ToString(e->answer) +
                       " is not one of the buttons");
  Report(shown, e->Describe(), problems);
  return problems.empty() ? e->answer : SafeAnswer(request.buttons);
}

std::optional<FileDialogResult> ScriptedPrompter::ShowFileDialog(const FileDialogRequest& request) {
  std::string shown = DescribeRequest(request);
  std::optional<Expectation> e = Next(Expectation::Type::File, shown);
  if (!e) return std::nullopt;
  std::vector<std::string> problems;
  if (e->mode != request.mode)
    problems.push_back(std::string("dialog: expected ") + ToString(e->mode) + ", shown " +
                       ToString(request.mode));
  CheckText(&problems, "filter", e->filter, request.filter);
  if (e->title) CheckText(&problems, "title", *e->title, request.title);
  if (e->defaultExtension)
    CheckText(&problems, "default extension", *e->defaultExtension, request.defaultExtension);
  if (e->initialFolder)
    CheckText(&problems, "initial folder", *e->initialFolder, request.initialFolder);
  if (e->initialName) CheckText(&problems, "initial name", *e->initialName, request.initialName);
  Check(&problems, "filter index", e->filterIndex, request.filterIndex);
  Report(shown, e->Describe(), problems);
  // A mismatch and a scripted cancel look the same to the caller; only the reported failure tells
  // them apart.
  if (!problems.empty() || e->paths.empty()) return std::nullopt;
  FileDialogResult result;
  result.paths = e->paths;
  // The scripted filter index wins when it is above 0. For a request with index 1,
  // AnswerFilterIndex(3) returns 3, and leaving it at 0 returns 1.
  result.filterIndex = e->answerFilterIndex > 0 ? e->answerFilterIndex : request.filterIndex;
  return result;
}

std::optional<std::string> ScriptedPrompter::PromptText(const TextPromptRequest& request) {
  std::string shown = DescribeRequest(request);
  std::optional<Expectation> e = Next(Expectation::Type::Text, shown);
  if (!e) return std::nullopt;
  std::vector<std::string> problems;
  if (e->title) CheckText(&problems, "title", *e->title, request.title);
  if (e->label) CheckText(&problems, "label", *e->label, request.label);
  if (e->initialText) CheckText(&problems, "initial text", *e->initialText, request.initialText);
  Check(&problems, "masked", e->masked, request.masked);
  Report(shown, e->Describe(), problems);
  if (!problems.empty()) return std::nullopt;
  // An empty optional means the prompt was cancelled, while an empty string is a confirmed empty
  // entry; the two must stay distinct.
  return e->textAnswer;
}

void ScriptedPrompter::BeginBusy() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++busyDepth_;
}

void ScriptedPrompter::EndBusy() {
  bool unbalanced = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The depth never drops below 0. An end without a begin fails at once instead of leaving -1,
    // which a later begin would cancel out unnoticed.
    if (busyDepth_ == 0)
      unbalanced = true;
    else
      --busyDepth_;
  }
  if (unbalanced) ADD_FAILURE() << "ScriptedPrompter: busy cursor ended without being begun";
}

bool ScriptedPrompter::OpenWithDefaultApplication(const std::string& pathOrUrl) {
  // Worded like Describe's text for the same type, so the shown and expected lines in a failure
  // differ only in the path.
  std::string shown = "opening " + Quote(pathOrUrl) + " with its default application";
  std::optional<Expectation> e = Next(Expectation::Type::Open, shown);
  if (!e) return false;
  std::vector<std::string> problems;
  CheckText(&problems, "path", e->text, pathOrUrl);
  Report(shown, e->Describe(), problems);
  // ExpectOpen with a false result lets a test play a failed opening without failing itself; a
  // wrong path returns false as well, but after a reported failure.
  return problems.empty() && e->openResult;
}

}  // namespace qorn
