// The one way for code below the windows to ask or tell the person something: message boxes,
// file dialogs, a text prompt, the busy cursor and opening a file with its default application.
// The window layer installs its implementation as the current prompter; until then (and in
// programs without windows) the null prompter answers every question with its safe choice
// (Cancel, else No) and never blocks. Tests install a scripted prompter.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorn {

enum class MessageKind { Plain, Information, Warning, Error, Question };

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

// The button pressed; the numbers are fixed (callers compare and pass them on).
enum class Answer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct MessageRequest {
  std::string text;
  std::string title;  // empty: the program's title
  MessageKind kind = MessageKind::Plain;
  MessageButtons buttons = MessageButtons::Ok;
  int defaultButton = 0;  // 0 first, 1 second, 2 third button of the set
};

struct FileDialogRequest {
  enum class Mode { Open, OpenMultiple, Save };
  Mode mode = Mode::Open;
  std::string title;             // empty: the dialog's own title
  std::string filter;            // "Documenti (*.man)|*.man|Tutti i file (*.*)|*.*||"
  int filterIndex = 1;           // 1-based filter selected at first
  std::string defaultExtension;  // without the dot ("man"); added to a typed name without one
  std::string initialFolder;
  std::string initialName;
  bool confirmOverwrite = true;  // Save: ask before replacing an existing file
  // Save without an initial name: what the file holds ("Classifica societa'"), proposed after
  // the meeting's name (ProposedSaveName), so that each export proposes a name of its own.
  std::string contents;
};

struct FileDialogResult {
  std::vector<std::string> paths;  // one path, or several for OpenMultiple
  int filterIndex = 1;             // 1-based filter selected when the dialog closed
};

struct TextPromptRequest {
  std::string title;
  std::string label;
  std::string initialText;
  bool masked = false;  // passwords: the text is not shown
  int maxLength = 0;    // the most characters the edit takes; 0 for no limit
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual Answer ShowMessage(const MessageRequest& request) = 0;
  // The chosen file(s), or nothing when cancelled.
  virtual std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) = 0;
  // The entered text, or nothing when cancelled.
  virtual std::optional<std::string> PromptText(const TextPromptRequest& request) = 0;
  // The busy cursor; calls nest.
  virtual void BeginBusy() {}
  virtual void EndBusy() {}
  // Opens a file or address with its default application; false when that failed.
  virtual bool OpenWithDefaultApplication(const std::string& pathOrUrl);
};

// Answers nothing: a message box gets Cancel (or No, or OK when that is the only button),
// dialogs and prompts are cancelled, nothing is opened.
class NullPrompter : public Prompter {
 public:
  Answer ShowMessage(const MessageRequest& request) override;
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> PromptText(const TextPromptRequest& request) override;
  bool OpenWithDefaultApplication(const std::string& pathOrUrl) override;
};

// The safe answer of a button set: Cancel when offered, else No, else OK.
Answer SafeAnswer(MessageButtons buttons);

// The process-wide current prompter (the null prompter when none is set). SetCurrentPrompter
// returns the previous one (nullptr when it was the null prompter); nullptr restores the null
// prompter. The prompter must outlive its time as the current one.
Prompter& CurrentPrompter();
Prompter* SetCurrentPrompter(Prompter* prompter);
void ResetCurrentPrompter();

// Shorthands on the current prompter.
Answer ShowMessage(std::string_view text, MessageKind kind = MessageKind::Plain,
                   MessageButtons buttons = MessageButtons::Ok, int defaultButton = 0,
                   std::string_view title = {});
// A message with only "OK": its answer is not needed.
void Say(std::string_view text, MessageKind kind = MessageKind::Plain);
std::optional<std::string> AskOpenFile(std::string_view filter, std::string_view defaultExtension,
                                       std::string_view initialFolder = {},
                                       std::string_view initialName = {},
                                       std::string_view title = {});
std::optional<std::vector<std::string>> AskOpenFiles(std::string_view filter,
                                                     std::string_view initialFolder = {},
                                                     std::string_view title = {});
// What a save dialog is asked, by name at the call: `AskSaveFile({.filter = ..., .defaultExtension
// = "csv", .contents = "Lista Iscritti"})`. Only the fields of a FileDialogRequest that a caller
// chooses: the mode is always Save and every save asks before replacing a file. An export says
// what its file holds (contents), so that its dialog proposes "<meeting> - <contents>" and never
// another export's file; an export of one competition names it too ("Logistica - Singolo
// Maschile"). Every field has an initialiser, so that a call names only the fields it sets.
struct SaveFileRequest {
  std::string filter{};
  std::string defaultExtension{};  // without the dot ("csv")
  std::string initialFolder{};
  std::string initialName{};  // empty: the dialog proposes ProposedSaveName's
  std::string title{};        // empty: the dialog's own title
  std::string contents{};
};
std::optional<std::string> AskSaveFile(const SaveFileRequest& request);
std::optional<std::string> PromptText(std::string_view title, std::string_view label,
                                      std::string_view initialText = {}, bool masked = false);
// The current prompter's file dialog; a save dialog given no name proposes ProposedSaveName's.
// (AskOpenFile, AskOpenFiles and AskSaveFile go through it.) A name chosen in a save dialog that
// belongs to a folder, a FIFO, a socket or a device is refused at once (MayWriteFileName,
// platform/regular_file.h): an error message names it as chosen and says why
// (CannotWriteFileText), and the dialog answers nothing, as when cancelled.
std::optional<FileDialogResult> AskFileDialog(FileDialogRequest request);

// What a save dialog whose caller names no file proposes: the proposer's name (the program's
// shell gives the meeting's) with the selected filter's extension ("*.pdf" gives ".pdf"; else
// the default extension). A request that says what the file holds proposes the name, " - " and
// that text ("Torneo - Classifica societa'.pdf"), or that text alone without a name. Folder
// separators, the characters other systems refuse and control characters become "-", blanks
// around and leading dots go. No proposer and no contents, an empty name or no extension:
// nothing is proposed. SetSaveNameProposer returns the previous proposer.
using SaveNameProposer = std::function<std::string()>;
SaveNameProposer SetSaveNameProposer(SaveNameProposer proposer);
std::string ProposedSaveName(const FileDialogRequest& request);
bool ShellOpen(const std::string& pathOrUrl);

// Shows the busy cursor of the current prompter for its lifetime.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  Prompter* prompter_;  // the one that got BeginBusy
};

// One entry of a file filter: its description and its patterns ("*.csv", "*.txt").
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
  bool operator==(const FileFilter&) const = default;
};

// Parses a filter in the program's form "Desc|pat1;pat2|Desc|pat||": pairs separated by "|",
// ended by an empty description ("||") or by the end of the text; blanks around patterns are
// dropped. Nothing when malformed (a description without patterns, an empty pattern list or an
// empty pattern). An empty text gives no entries.
std::optional<std::vector<FileFilter>> ParseFileFilter(std::string_view filter);

// Whether a file name matches a filter pattern ("*" any run, "?" one character; letters compare
// case-insensitively, ASCII only). "*.*" matches every name.
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

// A typed file name with the default extension added when the name has no extension of its own,
// so that "gara" is saved as "gara.man". A default with a leading dot is accepted.
std::string WithDefaultExtension(std::string_view path, std::string_view defaultExtension);

}  // namespace qorn
