// The window layer's prompter: message boxes, file dialogs, the text prompt and the busy cursor
// shown with wxWidgets. The choices that need no screen (style flags of a message, the answer of
// a pressed button, the file filter in wxWidgets' form, the file dialog's style) are plain
// functions below, tested on their own.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/prompter.h"

class wxTextCtrl;

namespace qorn {

// ---- Message boxes ----

// What a message request becomes in a wxMessageDialog: its style flags (icon, buttons, default
// button), the button labels, the title and how the dialog's answer maps back.
struct MessageDialogSpec {
  long style = 0;
  // Italian labels of the buttons shown (empty: not shown).
  std::string okLabel;
  std::string cancelLabel;
  std::string yesLabel;
  std::string noLabel;
  std::string title;
  // The OK button of the set stands for Retry (the Retry/Cancel set).
  bool okMeansRetry = false;
};

// Icons: Plain none, Information the information icon, Warning the warning icon, Error the
// error icon, Question the question icon. The default button is counted in the order of the set
// (OK/Cancel, Yes/No, Yes/No/Cancel, Retry/Cancel); an index outside the set takes the first.
// An empty request title takes appTitle.
MessageDialogSpec MapMessageRequest(const MessageRequest& request, const std::string& appTitle);

// The answer of the pressed button (wxID_OK, wxID_YES ...); anything else (the window closed
// without a button) is the safe answer of the set.
Answer MapDialogResult(int wxResult, MessageButtons buttons);

// ---- File dialogs ----

// The program's filter text ("Documenti (*.man)|*.man|Tutti i file (*.*)|*.*||") in wxWidgets'
// wildcard form ("Documenti (*.man)|*.man|Tutti i file (*.*)|*"). "*.*" becomes "*" (a name
// without a dot is a file too); with caseless set, letters in patterns become "[mM]" classes,
// because the GTK file chooser compares names case-sensitively. An empty or malformed filter
// gives "Tutti i file (*.*)|*".
wxString ConvertFileFilter(const std::string& windowsFilter, bool caseless);

// The style flags of the file dialog of a request (open: the file must exist; open multiple;
// save: overwrite prompt when asked).
long FileDialogStyle(const FileDialogRequest& request);

// The path chosen in a save dialog with the default extension added when the typed name has none.
std::string CompleteSavePath(const std::string& chosen, const FileDialogRequest& request);

// The name a dialog proposes: the request's own; for a save dialog without one, the program's
// proposal (platform/prompter.h ProposedSaveName: the meeting's name with the filter's
// extension), or none.
std::string ProposedFileName(const FileDialogRequest& request);

// ---- Text prompt ----

// The limit of a text prompt: maxLength when above 0; otherwise the request's own limit (0 for
// none).
int TextPromptLimit(const TextPromptRequest& request, int maxLength);

// The dialog of the text prompt: the label text above one edit (masked for passwords, limited to
// maxLength characters when above 0) and OK / Annulla.
class CTextPromptDialog : public wxDialog {
 public:
  CTextPromptDialog(wxWindow* parent, const TextPromptRequest& request, int maxLength);
  // The edit's text as Windows-1252 bytes.
  std::string GetText() const;
  wxTextCtrl* Edit() const { return m_edit; }

 private:
  wxTextCtrl* m_edit = nullptr;
};

// ---- The prompter ----

class CWxPrompter : public Prompter {
 public:
  // appTitle: the title of message boxes whose request has none.
  explicit CWxPrompter(std::string appTitle = "QORN");
  ~CWxPrompter() override;
  CWxPrompter(const CWxPrompter&) = delete;
  CWxPrompter& operator=(const CWxPrompter&) = delete;

  // The parent of the dialogs; none: the application's top window. The prompter does not own it
  // and forgets it when the window is destroyed.
  void SetParent(wxWindow* parent);
  const std::string& AppTitle() const { return m_appTitle; }
  void SetAppTitle(std::string title) { m_appTitle = std::move(title); }

  Answer ShowMessage(const MessageRequest& request) override;
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override;
  // The limit of the edit is TextPromptLimit(request, 0).
  std::optional<std::string> PromptText(const TextPromptRequest& request) override;
  // The same with an explicit limit of characters (0: as PromptText).
  std::optional<std::string> PromptTextLimited(const TextPromptRequest& request, int maxLength);
  void BeginBusy() override;
  void EndBusy() override;
  // Opening with the default application is the platform layer's (inherited).

  // Busy-cursor calls not yet ended.
  int BusyDepth() const { return m_busyDepth; }

 private:
  wxWindow* Parent() const;

  std::string m_appTitle;
  wxWeakRef<wxWindow> m_parent;
  int m_busyDepth = 0;
};

// Runs fn on the main (window) thread: at once when called there; otherwise queued to the
// application and waited for. False (fn not run) when there is no application to run it.
// A worker may call it (the prompter does, for every prompt) only while the main thread keeps
// handling events, e.g. while a progress dialog is modal; never while the main thread waits for
// that worker.
bool RunOnMainThread(const std::function<void()>& fn);

}  // namespace qorn
