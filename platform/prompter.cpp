/*
 * Carries questions and messages from code below the windows to whichever prompter is current, and
 * does the text work around file dialogs. The free functions pack their arguments into a request
 * and hand it to the current prompter, or to a static null prompter when none is set. File
 * questions pass through AskFileDialog, which fills in a proposed name for a save, turns an empty
 * choice into a cancel and refuses names that may not be written. The current prompter and the
 * save name proposer are process-wide globals behind one mutex, which is released before either is
 * called.
 */
#include "platform/prompter.h"

#include "platform/platform_globals.h"
#include "platform/process.h"
#include "platform/regular_file.h"

namespace qorn {

namespace {

// A function-local static is built at first use, even with several threads, so a reference to it
// can be handed out at any time.
NullPrompter& TheNullPrompter() {
  static NullPrompter prompter;
  return prompter;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The result is a view into the caller's text, so that text must outlive it and stay unchanged.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The filter index and the overwrite question keep the defaults of FileDialogRequest: the first
// filter, and asking before a file is replaced.
std::optional<FileDialogResult> AskFiles(FileDialogRequest::Mode mode, std::string_view filter,
                                         std::string_view defaultExtension,
                                         std::string_view initialFolder,
                                         std::string_view initialName, std::string_view title,
                                         std::string_view contents = {}) {
  FileDialogRequest request;
  request.mode = mode;
  request.filter = std::string(filter);
  request.defaultExtension = std::string(defaultExtension);
  request.initialFolder = std::string(initialFolder);
  request.initialName = std::string(initialName);
  request.title = std::string(title);
  request.contents = std::string(contents);
  return AskFileDialog(std::move(request));
}

}  // namespace

std::optional<FileDialogResult> AskFileDialog(FileDialogRequest request) {
  if (request.mode == FileDialogRequest::Mode::Save && request.initialName.empty())
    request.initialName = ProposedSaveName(request);
  std::optional<FileDialogResult> result = CurrentPrompter().ShowFileDialog(request);
  // An accepted dialog without paths counts as cancelled; AskOpenFile and AskSaveFile rely on this
  // when they take paths.front() unchecked.
  if (!result || result->paths.empty()) return std::nullopt;
  if (request.mode == FileDialogRequest::Mode::Save) {
    // Nothing is written into a folder, a pipe or a device: no writer waits for a reader, and no
    // export is told done that went nowhere.
    std::string reason;
    if (!MayWriteFileName(result->paths.front(), &reason)) {
      ShowMessage(CannotWriteFileText(result->paths.front(), reason), MessageKind::Error);
      return std::nullopt;
    }
  }
  return result;
}

SaveNameProposer SetSaveNameProposer(SaveNameProposer proposer) {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  SaveNameProposer previous = std::move(g.saveNameProposer);
  // The old proposer was moved out above, so this assignment only fills the emptied slot.
  g.saveNameProposer = std::move(proposer);
  return previous;
}

std::string ProposedSaveName(const FileDialogRequest& request) {
  SaveNameProposer proposer;
  {
    detail::PlatformGlobals& g = detail::Globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    // Copied under the lock but called after it is released: a proposer that asks for the current
    // prompter would otherwise lock the same non-recursive mutex twice.
    proposer = g.saveNameProposer;
  }
  std::string stem = proposer ? proposer() : std::string();
  if (!request.contents.empty()) {
    const std::string_view name = TrimBlanks(stem);
    // name points into stem, which is safe because the right side is built as a new string before
    // stem is replaced. " Torneo " with contents "Iscritti" gives "Torneo - Iscritti"; a blank
    // name gives "Iscritti" alone.
    stem = name.empty() ? request.contents : std::string(name) + " - " + request.contents;
  }
  for (char& c : stem) {
    // Where char is signed, bytes from 128 up are negative and would pass for control characters;
    // the cast keeps accented UTF-8 letters intact.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
      c = '-';
  }
  std::string_view trimmed = TrimBlanks(stem);
  while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
  // Removing dots can expose blanks again: " .. gara" becomes ".. gara", then " gara", then
  // "gara".
  trimmed = TrimBlanks(trimmed);
  std::string extension;
  const std::optional<std::vector<FileFilter>> filters = ParseFileFilter(request.filter);
  if (filters && !filters->empty()) {
    const int count = static_cast<int>(filters->size());
    // The 1-based filter index becomes 0-based; one outside the list falls back to the first
    // filter.
    const int index =
        request.filterIndex >= 1 && request.filterIndex <= count ? request.filterIndex - 1 : 0;
    for (const std::string& pattern : (*filters)[static_cast<size_t>(index)].patterns) {
      // Takes the first pattern whose extension is literal: "*.*" and "*.htm?" are passed over,
      // "*.tar.gz" gives "tar.gz".
      if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
          pattern.find_first_of("*?", 2) == std::string::npos) {
        extension = pattern.substr(2);
        break;
      }
    }
  }
  // Also reached when the filter is malformed or empty. The default must come without its dot,
  // since the return below adds one.
  if (extension.empty()) extension = request.defaultExtension;
  if (trimmed.empty() || extension.empty()) return {};
  return std::string(trimmed) + "." + extension;
}

bool Prompter::OpenWithDefaultApplication(const std::string& pathOrUrl) {
  // The qualification is needed: inside the class the bare name finds this member, not the free
  // function.
  return qorn::OpenWithDefaultApplication(pathOrUrl, nullptr);
}

Answer SafeAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return Answer::Ok;
    case MessageButtons::YesNo:
      return Answer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel:
      return Answer::Cancel;
  }
  // Reached only by a value outside the enumerators, for instance from a cast.
  return Answer::Cancel;
}

Answer NullPrompter::ShowMessage(const MessageRequest& request) {
  return SafeAnswer(request.buttons);
}

std::optional<FileDialogResult> NullPrompter::ShowFileDialog(const FileDialogRequest&) {
  return std::nullopt;
}

std::optional<std::string> NullPrompter::PromptText(const TextPromptRequest&) {
  return std::nullopt;
}

bool NullPrompter::OpenWithDefaultApplication(const std::string&) { return false; }

Prompter& CurrentPrompter() {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  // The lock covers reading the pointer, not the use of the reference, so a replaced prompter must
  // stay alive until calls already inside it have returned.
  return g.prompter ? *g.prompter : TheNullPrompter();
}

Prompter* SetCurrentPrompter(Prompter* prompter) {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  Prompter* previous = g.prompter;
  g.prompter = prompter;
  return previous;
}

void ResetCurrentPrompter() { SetCurrentPrompter(nullptr); }

Answer ShowMessage(std::string_view text, MessageKind kind, MessageButtons buttons,
                   int defaultButton, std::string_view title) {
  MessageRequest request;
  request.text = std::string(text);
  request.title = std::string(title);
  request.kind = kind;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  return CurrentPrompter().ShowMessage(request);
}

void Say(std::string_view text, MessageKind kind) { ShowMessage(text, kind); }

std::optional<std::string> AskOpenFile(std::string_view filter, std::string_view defaultExtension,
                                       std::string_view initialFolder, std::string_view initialName,
                                       std::string_view title) {
  std::optional<FileDialogResult> r = AskFiles(FileDialogRequest::Mode::Open, filter,
                                               defaultExtension, initialFolder, initialName, title);
  if (!r) return std::nullopt;
  return r->paths.front();
}

std::optional<std::vector<std::string>> AskOpenFiles(std::string_view filter,
                                                     std::string_view initialFolder,
                                                     std::string_view title) {
  std::optional<FileDialogResult> r =
      AskFiles(FileDialogRequest::Mode::OpenMultiple, filter, {}, initialFolder, {}, title);
  if (!r) return std::nullopt;
  return r->paths;
}

std::optional<std::string> AskSaveFile(const SaveFileRequest& request) {
  std::optional<FileDialogResult> r =
      AskFiles(FileDialogRequest::Mode::Save, request.filter, request.defaultExtension,
               request.initialFolder, request.initialName, request.title, request.contents);
  if (!r) return std::nullopt;
  return r->paths.front();
}

std::optional<std::string> PromptText(std::string_view title, std::string_view label,
                                      std::string_view initialText, bool masked) {
  TextPromptRequest request;
  request.title = std::string(title);
  request.label = std::string(label);
  request.initialText = std::string(initialText);
  request.masked = masked;
  return CurrentPrompter().PromptText(request);
}

bool ShellOpen(const std::string& pathOrUrl) {
  return CurrentPrompter().OpenWithDefaultApplication(pathOrUrl);
}

// The prompter is remembered so that EndBusy reaches the one that got BeginBusy, even if another
// becomes current in between.
BusyCursor::BusyCursor() : prompter_(&CurrentPrompter()) { prompter_->BeginBusy(); }

BusyCursor::~BusyCursor() { prompter_->EndBusy(); }

std::optional<std::vector<FileFilter>> ParseFileFilter(std::string_view filter) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  // "<=" also yields the empty part after a final "|": "A|*.a||" splits into "A", "*.a", "" and
  // "", and an empty text into one empty part.
  while (pos <= filter.size()) {
    size_t bar = filter.find('|', pos);
    if (bar == std::string_view::npos) bar = filter.size();
    parts.push_back(filter.substr(pos, bar - pos));
    pos = bar + 1;
  }
  std::vector<FileFilter> result;
  for (size_t i = 0; i < parts.size(); i += 2) {
    // Parsing stops here, so whatever follows an empty description is ignored.
    if (parts[i].empty()) break;  // "||" or the end
    if (i + 1 >= parts.size()) return std::nullopt;
    FileFilter entry;
    entry.description = std::string(parts[i]);
    std::string_view patterns = parts[i + 1];
    size_t p = 0;
    while (p <= patterns.size()) {
      size_t semi = patterns.find(';', p);
      if (semi == std::string_view::npos) semi = patterns.size();
      std::string_view one = TrimBlanks(patterns.substr(p, semi - p));
      // Covers an empty list as well as a stray separator: "*.a;" leaves an empty pattern after
      // the ";" and the whole filter is rejected.
      if (one.empty()) return std::nullopt;
      entry.patterns.emplace_back(one);
      p = semi + 1;
    }
    result.push_back(std::move(entry));
  }
  return result;
}

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  // Without this case "*.*" would demand a dot and miss a name such as "LEGGIMI".
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative glob with one back-tracking point for the last "*".
  size_t n = 0, p = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so that a "*" in the pattern stays a wildcard even
    // when the name has a "*" there.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Lets the last "*" take one more character and retries what follows it. For "a.b.csv"
      // against "*.csv", the first dot matches, "b" fails against "c", and the retries move on
      // until ".csv" fits at the end.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match nothing; any other pattern left over means the name was too short.
  return p == pattern.size();
}

std::string WithDefaultExtension(std::string_view path, std::string_view defaultExtension) {
  std::string result(path);
  if (!defaultExtension.empty() && defaultExtension.front() == '.')
    defaultExtension.remove_prefix(1);
  if (defaultExtension.empty() || result.empty()) return result;
  size_t slash = result.find_last_of('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = result.find_last_of('.');
  // A dot counts only inside the name, neither first nor last: "/v1.2/gara", ".gara" and "gara."
  // have no extension.
  bool hasExtension = dot != std::string::npos && dot > nameStart && dot + 1 < result.size();
  if (hasExtension) return result;
  if (nameStart == result.size()) return result;  // a folder, not a name
  // "gara." already has its dot and becomes "gara.man", not "gara..man".
  if (result.back() != '.') result += '.';
  result += defaultExtension;
  return result;
}

}  // namespace qorn
