/*
 * Shows message boxes, file choosers, a text prompt and a busy cursor on the main thread,
 * whichever thread asks. The prompter's methods put their work in a lambda that runs at once on
 * the main thread, or is queued there while the calling thread waits. Free functions turn a
 * request into flags, labels and wildcards and turn the dialog's result back into an answer. A
 * save dialog may go round several times, because a path completed with an extension can need an
 * overwrite question of its own, asked through ShowMessage.
 */
#include "ui/wx_prompter.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <system_error>

#include "foundation/text_helpers.h"
#include "ui/file_chooser_labels.h"
#include "ui/wx_path.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

constexpr const char* kYesLabel = "Sì";
constexpr const char* kNoLabel = "No";
constexpr const char* kOkLabel = "OK";
constexpr const char* kCancelLabel = "Annulla";
constexpr const char* kRetryLabel = "Riprova";
constexpr const char* kAllFilesWildcard = "Tutti i file (*.*)|*";
constexpr const char* kOpenTitle = "Apri";
constexpr const char* kSaveTitle = "Salva con nome";
constexpr const char* kReplaceQuestion = "%s esiste già.\nSostituirlo?";

// The index counts from 0 in the order of the set. With YesNoCancel, 1 makes No the default and 2
// makes it Cancel; YesNo has no third button, so 2 falls back to Yes.
long DefaultButtonFlag(MessageButtons buttons, int index) {
  switch (buttons) {
    case MessageButtons::Ok:
      return wxOK_DEFAULT;
    case MessageButtons::OkCancel:
    case MessageButtons::RetryCancel:
      return index == 1 ? wxCANCEL_DEFAULT : wxOK_DEFAULT;
    case MessageButtons::YesNo:
      return index == 1 ? wxNO_DEFAULT : wxYES_DEFAULT;
    case MessageButtons::YesNoCancel:
      return index == 1 ? wxNO_DEFAULT : index == 2 ? wxCANCEL_DEFAULT : wxYES_DEFAULT;
  }
  return 0;
}

// Each ASCII letter becomes a class of its two cases, so "*.man" gives "*.[mM][aA][nN]". Other
// bytes, accented letters included, are copied as they are and still match exactly.
std::string CaselessPattern(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    if (!lower && !upper) {
      out += c;
      continue;
    }
    const char l = lower ? c : static_cast<char>(c - 'A' + 'a');
    const char u = upper ? c : static_cast<char>(c - 'a' + 'A');
    out += '[';
    out += l;
    out += u;
    out += ']';
  }
  return out;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path without a slash has no folder part and gives an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The error_code overload reports a failed lookup as false instead of throwing, so a path that
// can't be examined counts as not existing.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(path), ec);
}

// Runs fn on the main thread and hands its value back.
template <typename T, typename Fn>
T OnMainThread(Fn fn, T fallback) {
  if (wxThread::IsMain()) return fn();
  T result = fallback;
  // The lambda writes to locals of this frame by reference, which holds because RunOnMainThread
  // returns only after fn has run. Without an application fn does not run and result keeps the
  // fallback.
  RunOnMainThread([&] { result = fn(); });
  return result;
}

}  // namespace

// ---- Message boxes ----

MessageDialogSpec MapMessageRequest(const MessageRequest& request, const std::string& appTitle) {
  MessageDialogSpec layout;
  layout.title = request.title.empty() ? appTitle : request.title;
  long icon = wxICON_NONE;
  switch (request.kind) {
    case MessageKind::Plain:
      icon = wxICON_NONE;
      break;
    case MessageKind::Information:
      icon = wxICON_INFORMATION;
      break;
    case MessageKind::Warning:
      icon = wxICON_WARNING;
      break;
    case MessageKind::Error:
      icon = wxICON_ERROR;
      break;
    case MessageKind::Question:
      icon = wxICON_QUESTION;
      break;
  }
  long buttons = wxOK;
  switch (request.buttons) {
    case MessageButtons::Ok:
      buttons = wxOK;
      layout.okLabel = kOkLabel;
      break;
    case MessageButtons::OkCancel:
      buttons = wxOK | wxCANCEL;
      layout.okLabel = kOkLabel;
      layout.cancelLabel = kCancelLabel;
      break;
    // Retry is shown as a relabelled OK button, so the dialog returns wxID_OK for it.
    // MapDialogResult needs the button set to turn that back into Answer::Retry.
    case MessageButtons::RetryCancel:
      buttons = wxOK | wxCANCEL;
      layout.okLabel = kRetryLabel;
      layout.cancelLabel = kCancelLabel;
      layout.okMeansRetry = true;
      break;
    case MessageButtons::YesNo:
      buttons = wxYES_NO;
      layout.yesLabel = kYesLabel;
      layout.noLabel = kNoLabel;
      break;
    case MessageButtons::YesNoCancel:
      buttons = wxYES_NO | wxCANCEL;
      layout.yesLabel = kYesLabel;
      layout.noLabel = kNoLabel;
      layout.cancelLabel = kCancelLabel;
      break;
  }
  layout.style =
      icon | buttons | wxCENTRE | DefaultButtonFlag(request.buttons, request.defaultButton);
  return layout;
}

// An id counts only when the set has that button. For example, wxID_CANCEL from a YesNo set leaves
// the switch and takes the safe answer, as an unknown id does.
Answer MapDialogResult(int wxResult, MessageButtons buttons) {
  switch (wxResult) {
    case wxID_OK:
      if (buttons == MessageButtons::RetryCancel) return Answer::Retry;
      if (buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel) return Answer::Ok;
      break;
    case wxID_YES:
      if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel)
        return Answer::Yes;
      break;
    case wxID_NO:
      if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel)
        return Answer::No;
      break;
    case wxID_CANCEL:
      if (buttons == MessageButtons::OkCancel || buttons == MessageButtons::YesNoCancel ||
          buttons == MessageButtons::RetryCancel)
        return Answer::Cancel;
      break;
    default:
      break;
  }
  return SafeAnswer(buttons);
}

// ---- File dialogs ----

wxString ConvertFileFilter(const std::string& windowsFilter, bool caseless) {
  const std::optional<std::vector<FileFilter>> filters = ParseFileFilter(windowsFilter);
  if (!filters || filters->empty()) return ToWx(kAllFilesWildcard);
  std::string out;
  // Description and patterns alternate, separated by '|', and the patterns of one filter are
  // joined by ';'. A filter "Testi" with "*.man" and "*.txt", followed by "Tutti" with "*.*",
  // gives "Testi|*.man;*.txt|Tutti|*" when caseless is off.
  for (const FileFilter& f : *filters) {
    if (!out.empty()) out += '|';
    out += f.description;
    out += '|';
    bool first = true;
    for (const std::string& pattern : f.patterns) {
      if (!first) out += ';';
      first = false;
      if (pattern == "*.*" || pattern == "*")
        out += '*';
      else
        out += caseless ? CaselessPattern(pattern) : pattern;
    }
  }
  return ToWx(out);
}

long FileDialogStyle(const FileDialogRequest& request) {
  switch (request.mode) {
    case FileDialogRequest::Mode::Open:
      return wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    case FileDialogRequest::Mode::OpenMultiple:
      return wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
    case FileDialogRequest::Mode::Save:
      return wxFD_SAVE | (request.confirmOverwrite ? wxFD_OVERWRITE_PROMPT : 0);
  }
  return wxFD_OPEN;
}

std::string CompleteSavePath(const std::string& chosen, const FileDialogRequest& request) {
  return WithDefaultExtension(chosen, request.defaultExtension);
}

std::string ProposedFileName(const FileDialogRequest& request) {
  // An open dialog keeps an empty name empty; a proposal is made only for saving.
  if (!request.initialName.empty() || request.mode != FileDialogRequest::Mode::Save)
    return request.initialName;
  return ProposedSaveName(request);
}

// ---- Text prompt ----

int TextPromptLimit(const TextPromptRequest& request, int maxLength) {
  if (maxLength > 0) return maxLength;
  return request.maxLength > 0 ? request.maxLength : 0;
}

CTextPromptDialog::CTextPromptDialog(wxWindow* parent, const TextPromptRequest& request,
                                     int maxLength)
    : wxDialog(parent, wxID_ANY, ToWx(request.title)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  if (!request.label.empty())
    top->Add(new wxStaticText(this, wxID_ANY, ToWx(request.label)), 0, wxALL, 10);
  m_edit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(260, -1),
                          request.masked ? wxTE_PASSWORD : 0);
  // A limit of 0 leaves the edit unlimited.
  if (maxLength > 0) m_edit->SetMaxLength(static_cast<unsigned long>(maxLength));
  std::string initial = request.initialText;
  // SetMaxLength governs what the user enters, so a longer initial text is cut here first. With a
  // limit of 5, a text of 8 bytes keeps its first 5.
  if (maxLength > 0 && initial.size() > static_cast<size_t>(maxLength))
    initial.resize(static_cast<size_t>(maxLength));
  // ChangeValue sets the text without sending a text-changed event, which SetValue would send.
  m_edit->ChangeValue(ToWx(initial));
  top->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  // The standard ids let wxDialog end the modal loop by itself with wxID_OK or wxID_CANCEL, so no
  // handlers are bound. Realize must follow the last AddButton, since it is what places the
  // buttons in the platform's order.
  auto* buttons = new wxStdDialogButtonSizer();
  auto* ok = new wxButton(this, wxID_OK, ToWx(kOkLabel));
  buttons->AddButton(ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, ToWx(kCancelLabel)));
  buttons->Realize();
  ok->SetDefault();
  top->Add(buttons, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(top);
  m_edit->SetFocus();
  CentreOnParent();
}

std::string CTextPromptDialog::GetText() const { return FromWx(m_edit->GetValue()); }

// ---- The prompter ----

CWxPrompter::CWxPrompter(std::string appTitle) : m_appTitle(std::move(appTitle)) {}

// Resets the current prompter first if it is this one, so that later callers don't reach a
// destroyed object. Busy calls still open are then ended, but only on the main thread: elsewhere
// each EndBusy would block until the main thread handled it.
CWxPrompter::~CWxPrompter() {
  if (&CurrentPrompter() == this) ResetCurrentPrompter();
  if (wxThread::IsMain())
    while (m_busyDepth > 0) EndBusy();
}

void CWxPrompter::SetParent(wxWindow* parent) { m_parent = parent; }

wxWindow* CWxPrompter::Parent() const {
  if (m_parent) return m_parent.get();
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

Answer CWxPrompter::ShowMessage(const MessageRequest& request) {
  // The calling thread blocks until the box is answered. If there is no application to show it,
  // the caller gets the safe answer of the set.
  return OnMainThread<Answer>(
      [&] {
        const MessageDialogSpec layout = MapMessageRequest(request, m_appTitle);
        wxMessageDialog dialog(Parent(), ToWx(request.text), ToWx(layout.title), layout.style);
        // Each label setter fits one combination of buttons, so these cases must stay in step with
        // the style flags chosen in MapMessageRequest.
        switch (request.buttons) {
          case MessageButtons::Ok:
            dialog.SetOKLabel(ToWx(layout.okLabel));
            break;
          case MessageButtons::OkCancel:
          case MessageButtons::RetryCancel:
            dialog.SetOKCancelLabels(ToWx(layout.okLabel), ToWx(layout.cancelLabel));
            break;
          case MessageButtons::YesNo:
            dialog.SetYesNoLabels(ToWx(layout.yesLabel), ToWx(layout.noLabel));
            break;
          case MessageButtons::YesNoCancel:
            dialog.SetYesNoCancelLabels(ToWx(layout.yesLabel), ToWx(layout.noLabel),
                                        ToWx(layout.cancelLabel));
            break;
        }
        return MapDialogResult(dialog.ShowModal(), request.buttons);
      },
      SafeAnswer(request.buttons));
}

// Gives nullopt when the person cancels, when no path comes back or when there is no application.
// Saving loops until a path is accepted or the chooser is cancelled.
std::optional<FileDialogResult> CWxPrompter::ShowFileDialog(const FileDialogRequest& request) {
  return OnMainThread<std::optional<FileDialogResult>>(
      [&]() -> std::optional<FileDialogResult> {
        const bool save = request.mode == FileDialogRequest::Mode::Save;
        // The GTK chooser compares names case-sensitively; open dialogs show every case.
        const wxString wildcard = ConvertFileFilter(request.filter, !save);
        std::string title = request.title;
        if (title.empty()) title = save ? kSaveTitle : kOpenTitle;
        std::string folder = request.initialFolder;
        std::string name = ProposedFileName(request);
        for (;;) {
          // A new chooser is built on each round, because folder and name change after a refused
          // replacement.
          wxFileDialog dialog(Parent(), ToWx(title), PathToWx(folder), PathToWx(name), wildcard,
                              FileDialogStyle(request));
          LabelFileChooserButtons(&dialog, save);
          const std::optional<std::vector<FileFilter>> parsed = ParseFileFilter(request.filter);
          const int filters = parsed ? static_cast<int>(parsed->size()) : 0;
          // Requests count filters from 1 and wxWidgets from 0: index 2 selects entry 1. With two
          // filters, 0 or 3 is out of range and leaves the chooser's own default. The result is
          // shifted back by one below.
          if (request.filterIndex >= 1 && request.filterIndex <= filters)
            dialog.SetFilterIndex(request.filterIndex - 1);
          if (dialog.ShowModal() != wxID_OK) return std::nullopt;
          FileDialogResult result;
          result.filterIndex = dialog.GetFilterIndex() + 1;
          if (request.mode == FileDialogRequest::Mode::OpenMultiple) {
            wxArrayString paths;
            dialog.GetPaths(paths);
            for (const wxString& p : paths) result.paths.push_back(PathFromWx(p));
            if (result.paths.empty()) return std::nullopt;
            return result;
          }
          const std::string chosen = PathFromWx(dialog.GetPath());
          if (chosen.empty()) return std::nullopt;
          if (!save) {
            result.paths.push_back(chosen);
            return result;
          }
          const std::string completed = CompleteSavePath(chosen, request);
          // The chooser asked about the name as typed; a name completed here is asked about now.
          if (completed != chosen && request.confirmOverwrite && FileExists(completed)) {
            char text[1024];
            // A very long name is cut to fit the buffer, which shortens the question but can't
            // overrun it.
            std::snprintf(text, sizeof text, kReplaceQuestion, BaseName(completed).c_str());
            MessageRequest question;
            question.text = text;
            question.title = title;
            question.kind = MessageKind::Warning;
            question.buttons = MessageButtons::YesNo;
            // Index 1 is No, so pressing Enter does not replace the file.
            question.defaultButton = 1;
            // This already runs on the main thread, so ShowMessage opens the box directly instead
            // of queueing it and waiting for itself.
            if (ShowMessage(question) != Answer::Yes) {
              // After a refusal the chooser reopens on the completed path: "/home/a/verbale.man"
              // gives the folder "/home/a" and the name "verbale.man".
              folder = FolderOf(completed);
              name = BaseName(completed);
              continue;
            }
          }
          result.paths.push_back(completed);
          return result;
        }
      },
      std::nullopt);
}

std::optional<std::string> CWxPrompter::PromptText(const TextPromptRequest& request) {
  return PromptTextLimited(request, 0);
}

std::optional<std::string> CWxPrompter::PromptTextLimited(const TextPromptRequest& request,
                                                          int maxLength) {
  return OnMainThread<std::optional<std::string>>(
      [&]() -> std::optional<std::string> {
        // Works on a copy because the request is const and an empty title is replaced by the
        // application's.
        TextPromptRequest r = request;
        if (r.title.empty()) r.title = m_appTitle;
        CTextPromptDialog dialog(Parent(), r, TextPromptLimit(request, maxLength));
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        // OK on an empty edit gives an empty string, which callers can tell from the nullopt of a
        // cancel.
        return dialog.GetText();
      },
      std::nullopt);
}

void CWxPrompter::BeginBusy() {
  // The cursor call and the count change together on the main thread, so the count needs no lock
  // between workers. Without an application neither happens.
  RunOnMainThread([this] {
    wxBeginBusyCursor();
    ++m_busyDepth;
  });
}

void CWxPrompter::EndBusy() {
  RunOnMainThread([this] {
    // An EndBusy without its BeginBusy stops here; passing it on could end a busy cursor that
    // other code began.
    if (m_busyDepth <= 0) return;
    --m_busyDepth;
    wxEndBusyCursor();
  });
}

bool RunOnMainThread(const std::function<void()>& fn) {
  if (wxThread::IsMain()) {
    fn();
    return true;
  }
  wxAppConsole* app = wxAppConsole::GetInstance();
  if (!app) return false;
  // The promise is shared because std::promise can't be copied, while the queued lambda must be
  // copyable to be held in a std::function.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  app->CallAfter([fn, done] {
    // An exception from fn must not escape into the event loop. It is stored in the promise and
    // thrown again by get on the thread that asked.
    try {
      fn();
    } catch (...) {
      done->set_exception(std::current_exception());
      return;
    }
    done->set_value();
  });
  // Blocks until the main loop has handled the queued call, hence the rule that the main thread
  // must not be waiting for this worker.
  finished.get();
  return true;
}

}  // namespace qorn
