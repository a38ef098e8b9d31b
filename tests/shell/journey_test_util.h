// What the journey tests share: a person at the main window who answers each question as the
// organiser would and fails the journey on an error or warning it did not expect, types the
// numbers and file names the test queues, and works the windows through their own
// events (tab clicks, the competition selector, list selections, menu commands, the result
// dialog's fields and buttons); and what the views list, read row by row, to compare a meeting
// before and after the program was closed and started again.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <deque>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "database/ui/dialog_test_util.h"
#include "document/qorn_doc.h"
#include "engines/ko_tree.h"
#include "entries/ui/entries_pane.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "platform/prompter.h"
#include "rankings/ui/class_societa_dlg.h"
#include "results/ui/match_new.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/selective_merge_dlg.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"
#include "ui/command_ids.h"
#include "ui/tab_strip.h"
#include "ui/wx_text.h"
#include "views/bracket_view.h"
#include "views/bracket_view_rules.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"
#include "views/topx_view.h"
#include "views/topx_view_rules.h"

namespace qorn::test {

// One message the program showed the person: its kind, its buttons, its text and the answer.
struct JourneyMessage {
  MessageKind kind = MessageKind::Plain;
  MessageButtons buttons = MessageButtons::Ok;
  std::string text;
  Answer answer = Answer::Ok;
};

// Whether a message asks something (more than one button) rather than tells it.
inline bool IsQuestion(MessageButtons buttons) { return buttons != MessageButtons::Ok; }

// The person's answer to a question of the program, chosen by a part of its text.
struct JourneyAnswer {
  const char* part;
  Answer answer;
};

// The questions the program asks along a journey, answered as the organiser would.
inline const std::vector<JourneyAnswer>& JourneyAnswers() {
  static const std::vector<JourneyAnswer> answers = {
      // Results already played are kept when the rest is simulated.
      {"risimulare", Answer::No},
      // A knock-out made without seeds is meant so.
      {"non vi siano teste di serie", Answer::Yes},
      // The entries file names the competitions the import is to make.
      {"crei le gare se non gia' esistenti", Answer::Yes},
      // The draw is made to close the entries of the competition and start playing it.
      {"chiusura della fase di iscrizione", Answer::Yes},
      {"chiusura della fase a gironi", Answer::Yes},
      // The results already set are kept when the whole competition is simulated.
      {"mantenere i risultait gia' impostati", Answer::Yes},
      {"mantenga comunque validi i match", Answer::Yes},
      // A file just saved by the program is loaded at once.
      {"File salvato correttamente. Caricarlo ora?", Answer::Yes},
      // A winner with fewer ranking points than the loser is a result like any other.
      {"punti in meno del giocatore sconfitto", Answer::Yes},
      // The organiser moves the meeting on when the program asks.
      {"La creazione della parte alta del Top 8", Answer::Yes},
      {"Procedere con simulazione dell'intera gara?", Answer::Yes},
      {"procedere ugualmente ?", Answer::Yes},
      // A match that became playable gets its score sheet.
      {"creare un refertino veloce", Answer::Yes},
      // A failed import's log is read.
      {"Si desidera visualizzare file di log?", Answer::Yes},
      // A step back from the knock-out is meant, with its tables and times.
      {"cancellare l'intera struttura ad eliminatoria diretta", Answer::Yes},
      {"rimuovere anche le informazioni relative ai tavoli/orari", Answer::Yes},
      // A result is cleared on purpose.
      {"cancellare il risultato dell'incontro", Answer::Yes},
      // The site just written is looked at.
      {"Lanciare browser per visualizzare l'HTML prodotto ?", Answer::Yes},
  };
  return answers;
}

// The person at the main window. Every message is kept with its kind; questions are answered
// per question: first what the test scripted (Reply), then the organiser's usual answers
// (JourneyAnswers); the queued texts go to text prompts and the queued paths to file dialogs
// (none left: the dialog is cancelled). When the person leaves, the test fails on each error or
// warning it did not expect (Expect) and on each question nobody knew the answer to (given the
// safe answer), naming them.
class JourneyPerson : public Prompter {
 public:
  JourneyPerson() : previous_(SetCurrentPrompter(this)) {}
  ~JourneyPerson() override {
    SetCurrentPrompter(previous_);
    for (const std::string& complaint : Complaints()) ADD_FAILURE() << complaint;
  }
  JourneyPerson(const JourneyPerson&) = delete;
  JourneyPerson& operator=(const JourneyPerson&) = delete;

  std::vector<std::string> messages;  // the texts of the messages, in order
  std::vector<JourneyMessage> shown;  // the same messages with kind, buttons and answer
  std::deque<std::string> texts;
  std::deque<std::string> files;

  // An error or warning this part of the journey expects (a part of its text): it may come.
  void Expect(MessageKind kind, const std::string& part) { expected_.push_back({kind, part}); }
  // The answer to the questions whose text holds part (before the usual answers).
  void Reply(const std::string& part, Answer answer) { scripted_.push_back({part, answer}); }
  // The messages of a kind whose text holds part.
  int Count(MessageKind kind, const std::string& part = {}) const {
    int n = 0;
    for (const JourneyMessage& m : shown)
      n += m.kind == kind && m.text.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // What the test would fail on if the person left now.
  std::vector<std::string> Complaints() const {
    std::vector<std::string> out;
    for (const JourneyMessage& m : shown) {
      if (IsQuestion(m.buttons)) {
        if (!AnswerTo(m.text)) out.push_back("a question nobody answers: \"" + m.text + "\"");
      } else if ((m.kind == MessageKind::Error || m.kind == MessageKind::Warning) &&
                 !Expected(m.kind, m.text)) {
        out.push_back(std::string("an unexpected ") +
                      (m.kind == MessageKind::Error ? "error" : "warning") + ": \"" + m.text +
                      "\"");
      }
    }
    return out;
  }

  Answer ShowMessage(const MessageRequest& request) override {
    JourneyMessage m{request.kind, request.buttons, request.text, Answer::Ok};
    if (IsQuestion(request.buttons)) {
      const std::optional<Answer> answer = AnswerTo(request.text);
      m.answer = answer ? *answer : SafeAnswer(request.buttons);
    }
    messages.push_back(request.text);
    shown.push_back(m);
    return m.answer;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest&) override {
    if (files.empty()) return std::nullopt;
    FileDialogResult result;
    result.paths.push_back(files.front());
    files.pop_front();
    return result;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override {
    if (texts.empty()) return std::nullopt;
    std::string text = texts.front();
    texts.pop_front();
    return text;
  }
  // What the program would show in another application (a web page, a log): kept, not opened.
  std::vector<std::string> opened;
  bool OpenWithDefaultApplication(const std::string& pathOrUrl) override {
    opened.push_back(pathOrUrl);
    return true;
  }
  std::string Last() const { return messages.empty() ? std::string() : messages.back(); }

 private:
  std::optional<Answer> AnswerTo(const std::string& text) const {
    for (const auto& a : scripted_)
      if (text.find(a.part) != std::string::npos) return a.answer;
    for (const JourneyAnswer& a : JourneyAnswers())
      if (text.find(a.part) != std::string::npos) return a.answer;
    return std::nullopt;
  }
  bool Expected(MessageKind kind, const std::string& text) const {
    for (const auto& [k, part] : expected_)
      if (k == kind && text.find(part) != std::string::npos) return true;
    return false;
  }
  struct Scripted {
    std::string part;
    Answer answer;
  };
  std::vector<Scripted> scripted_;
  std::vector<std::pair<MessageKind, std::string>> expected_;
  Prompter* previous_;
};

// Every row of a list, its cells joined by " | ", prefixed with what it is.
inline void ListRows(wxListCtrl* list, const std::string& what, std::vector<std::string>& out) {
  if (list == nullptr) {
    out.push_back(what + ": no list");
    return;
  }
  for (long row = 0; row < list->GetItemCount(); ++row) {
    std::string text = what + " #" + std::to_string(row) + ":";
    for (int column = 0; column < list->GetColumnCount(); ++column)
      text += " | " + Cell(list, static_cast<int>(row), column);
    out.push_back(text);
  }
}

// Selects one row of a list alone, as a click does (the list's selection events follow).
inline void ClickRow(wxListCtrl* list, long row) {
  for (long item = -1;
       (item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;) {
    if (item != row) list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
  }
  list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list->EnsureVisible(row);
  RunPending();
}

// A choice control's item chosen as the person does: the selection, then its event.
inline void Choose(wxChoice* choice, int item) {
  choice->SetSelection(item);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetEventObject(choice);
  event.SetInt(item);
  choice->ProcessWindowEvent(event);
  RunPending();
}

// A click on a tab of the main window's strip: false when the tab is disabled.
inline bool ClickTab(CMainFrame* frame, int viewId) {
  CTabStrip* strip = frame->GetTabStrip();
  const wxRect rect = strip->GetTabRect(viewId);
  if (rect.IsEmpty() || !strip->ClickAt(rect.GetX() + rect.GetWidth() / 2)) return false;
  RunPending();
  return frame->GetVisibleViewId() == viewId;
}

// The competition chosen in the entries pane's selector; false when it is not there.
inline bool ChooseCompetition(CMainFrame* frame, const std::string& sigla) {
  CPlayersDlg* pane = frame->GetEntriesPane();
  const CGare& gare = pane->GetDocument()->Meeting().Gare();
  for (int i = 0; i < gare.Count(); ++i) {
    if (gare.GetAt(i)->GetSigla() != sigla) continue;
    if (!pane->GetCombo()->IsEnabled() || pane->GetCombo()->GetCount() <= static_cast<unsigned>(i))
      return false;
    Choose(pane->GetCombo(), i);
    return gare.GetCurrent() == gare.GetAt(i);
  }
  return false;
}

// The modal dialog of type T shown now, or null.
template <typename T>
T* ModalOf() {
  T* shown = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* d = dynamic_cast<T*>(w);
    if (d != nullptr && d->IsModal()) shown = d;
  }
  return shown;
}

// Runs fn on the result dialog once it is open (from within its modal loop; the dialog may open
// at once or after the view posted it); a dialog still open afterwards is cancelled. The flag
// says whether it opened.
inline void WhenResultDialogOpens(std::function<void(CMatchNew&)> fn, bool* seen, int tries = 40) {
  wxTheApp->CallAfter([fn, seen, tries] {
    CMatchNew* dialog = ModalOf<CMatchNew>();
    if (dialog == nullptr) {
      if (tries > 0) WhenResultDialogOpens(fn, seen, tries - 1);
      return;
    }
    *seen = true;
    fn(*dialog);
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
}

// The sets typed as the person does, one field after the other, and the last field left.
inline void TypeSets(CMatchNew& dialog, const std::vector<std::pair<int, int>>& sets) {
  for (size_t row = 0; row < sets.size(); ++row) {
    const int r = static_cast<int>(row);
    Control<wxTextCtrl>(&dialog, CMatchNew::kIdSide1Set + r)
        ->ChangeValue(wxString::Format("%d", sets[row].first));
    Control<wxTextCtrl>(&dialog, CMatchNew::kIdSide2Set + r)
        ->ChangeValue(wxString::Format("%d", sets[row].second));
  }
  if (sets.empty()) return;
  const int last = CMatchNew::kIdSide2Set + static_cast<int>(sets.size()) - 1;
  wxFocusEvent leave(wxEVT_KILL_FOCUS, last);
  leave.SetEventObject(dialog.FindWindow(last));
  dialog.FindWindow(last)->ProcessWindowEvent(leave);
  wxTheApp->ProcessPendingEvents();
}

// A win in four sets for side 0 or 1.
inline std::vector<std::pair<int, int>> FourSets(int winner) {
  const std::vector<std::pair<int, int>> sets = {{11, 8}, {9, 11}, {11, 6}, {12, 10}};
  if (winner == 0) return sets;
  std::vector<std::pair<int, int>> flipped;
  for (const auto& [a, b] : sets) flipped.emplace_back(b, a);
  return flipped;
}

// What the main window's menu shows of a command: enabled or not.
inline bool MenuEnabled(CMainFrame* frame, int id) {
  wxUpdateUIEvent update(ToWindowId(id));
  update.SetEventObject(frame);
  frame->ProcessWindowEvent(update);
  return update.GetSetEnabled() && update.GetEnabled();
}

// The menu command, enabled in the menu, that opens the result dialog of the selected match: fn
// works the dialog from within its modal loop (a dialog it leaves open is cancelled).
inline void WorkResultDialog(CMainFrame* frame, int command,
                             const std::function<void(CMatchNew&)>& fn) {
  bool seen = false;
  WhenResultDialogOpens(fn, &seen);
  EXPECT_TRUE(MenuEnabled(frame, command)) << command;
  EXPECT_TRUE(frame->RunCommand(command));
  WaitUntil([&seen] { return seen; }, kHungTestDeadline, RunPending);
  RunPending();
  EXPECT_TRUE(seen) << "the result dialog did not open";
}

// The result of the selected match typed in the result dialog that the menu command opens: a win
// in four sets for side `winner`, the dialog's count of sets won checked, a picture of it where
// named, confirmed with OK. The person is the one at the window, named on a refusal.
inline void TypeResultInDialog(CMainFrame* frame, const JourneyPerson& person, int command,
                               int winner, const std::string& picture = {}) {
  WorkResultDialog(frame, command, [&](CMatchNew& dialog) {
    TypeSets(dialog, FourSets(winner));
    EXPECT_EQ(FromWx(Control<wxStaticText>(
                         &dialog, winner == 0 ? CMatchNew::kIdSide1Won : CMatchNew::kIdSide2Won)
                         ->GetLabel()),
              "3");
    if (!picture.empty()) {
      EXPECT_FALSE(::test::SaveWindowPicture(&dialog, picture).empty());
    }
    Click(&dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal()) << person.Last();
  });
}

// The menu command that opens a dialog of type T, and in it the button that writes a file (to
// the file the person gives), then `also` run on the dialog, then OK. False when the dialog did
// not open.
template <typename T>
bool ExportThroughDialog(CMainFrame* frame, int command, int button,
                         const std::function<void(T*)>& also) {
  bool shown = false;
  WhenModalOf<T>(
      [&also, button](T* dialog) {
        PressEnabledButton(dialog, button);
        if (also) also(dialog);
        PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame->RunCommand(command));
  RunPending();
  EXPECT_TRUE(shown) << "no dialog for command " << command;
  return shown;
}

// "Esporta PDF": the meeting's PDF saved from its dialog.
inline bool ExportPdfThroughDialog(CMainFrame* frame,
                                   const std::function<void(CPdfExportDlg*)>& also = {}) {
  return ExportThroughDialog(frame, kCmdExportPdf, CPdfExportDlg::kIdSavePdf, also);
}

// The clubs' ranking exported to CSV from its dialog.
inline bool ExportClubRankingThroughDialog(
    CMainFrame* frame, const std::function<void(CClassSocietaDlg*)>& also = {}) {
  return ExportThroughDialog(frame, kCmdClubRanking, CClassSocietaDlg::kIdExportCsv, also);
}

// "Import gare/risultati" from the menu: the person gives the other file of the meeting and, where
// the merge writes one, the merged file's name; the competitions the merge dialog proposes are
// confirmed with OK; a merged file is waited for until it is open. False when the dialog did not
// open.
inline bool MergeThroughDialog(CMainFrame* frame, CDocController& controller, JourneyPerson& person,
                               const std::string& other, const std::string& merged,
                               const std::function<void(CSelectiveMergerDlg*)>& also = {}) {
  person.files.push_back(other);
  if (!merged.empty()) person.files.push_back(merged);
  bool chosen = false;
  WhenModalOf<CSelectiveMergerDlg>(
      [&also](CSelectiveMergerDlg* dialog) {
        if (also) also(dialog);
        PressEnabledButton(dialog, wxID_OK);
      },
      &chosen);
  EXPECT_TRUE(frame->RunCommand(kCmdImportMeeting));
  if (!merged.empty()) {
    WaitUntil([&] { return controller.Doc().GetPathName() == merged; }, kHungTestDeadline,
              RunPending);
  }
  RunPending();
  EXPECT_TRUE(chosen) << person.Last();
  return chosen;
}

// The first box of a round of the knock-out tree whose result can be set: both players there
// (not a bye), no result yet, and the box open to editing. Null when there is none.
template <typename Round>
const CTreeNodeCaption* FirstOpenBox(const Round& round, CTournament* t) {
  for (const CTreeNodeCaption& box : round) {
    const CTMatch* match = box.node != nullptr ? box.node->GetMatch() : nullptr;
    if (match != nullptr && match->GetStatus() < kMatchFinished &&
        match->GetParticipant(0) != nullptr && match->GetParticipant(1) != nullptr &&
        t->GetNodeEditMode(box.node) == 1)
      return &box;
  }
  return nullptr;
}

// What the person sees of every competition, chosen in turn in the entries pane: the selector,
// the status line and the entries; the phase tabs that can be clicked; the groups with each
// group's players, matches and standings; the knock-out tree's boxes; each Top X stage's lists.
// The competition chosen at the end is the first.
inline std::vector<std::string> WhatTheViewsList(CMainFrame* frame) {
  std::vector<std::string> out;
  CPlayersDlg* pane = frame->GetEntriesPane();
  const CGare& gare = pane->GetDocument()->Meeting().Gare();
  out.push_back("competitions " + std::to_string(gare.Count()));
  for (int i = 0; i < gare.Count(); ++i) {
    const std::string sigla = gare.GetAt(i)->GetSigla();
    if (!ChooseCompetition(frame, sigla)) {
      out.push_back(sigla + ": cannot be chosen");
      continue;
    }
    out.push_back(sigla + " selector: " + FromWx(pane->GetCombo()->GetStringSelection()));
    out.push_back(sigla + " status: " + FromWx(pane->GetStatus()->GetValue()));
    for (int row = 0; row < pane->GetRowCount(); ++row) {
      std::string text = sigla + " entry #" + std::to_string(row) + ":";
      for (int column = 0; column < pane->GetList()->GetColumnCount(); ++column)
        text += " | " + pane->CellText(row, column);
      out.push_back(text);
    }
    std::string tabs = sigla + " tabs:";
    for (int id : {kViewGroups, kViewKnockout, kViewTopX})
      tabs += frame->GetTabStrip()->IsTabEnabled(id) ? " on" : " off";
    out.push_back(tabs);

    if (ClickTab(frame, kViewGroups)) {
      CGironeView* view = frame->GetGroupView();
      wxListCtrl* groups = view->GetList(CGroupViewRules::kGroupsList);
      ListRows(groups, sigla + " groups", out);
      for (long g = 0; g < groups->GetItemCount(); ++g) {
        ClickRow(groups, g);
        const std::string group = sigla + " group " + std::to_string(g + 1);
        ListRows(view->GetList(CGroupViewRules::kPlayersList), group + " players", out);
        ListRows(view->GetList(CGroupViewRules::kMatchesList), group + " matches", out);
        ListRows(view->GetList(CGroupViewRules::kStandingsList), group + " standings", out);
      }
    }
    if (ClickTab(frame, kViewKnockout)) {
      CBracketViewRules& rules = frame->GetBracketView()->Rules();
      const auto& rounds = rules.Render().Rounds();
      for (size_t r = 0; r < rounds.size(); ++r) {
        for (const CTreeNodeCaption& box : rounds[r]) {
          out.push_back(sigla + " tree " + std::to_string(r) + "/" + std::to_string(box.index) +
                        ": " + box.GetPlayerText(0) + " " + box.GetScoreText(0) + " - " +
                        box.GetPlayerText(1) + " " + box.GetScoreText(1));
        }
      }
      if (rounds.empty()) out.push_back(sigla + " tree: nothing laid out");
    }
    if (ClickTab(frame, kViewTopX)) {
      CTopXView* view = frame->GetTopXView();
      wxChoice* stages = view->GetStageSelector();
      for (unsigned s = 0; s < stages->GetCount(); ++s) {
        Choose(stages, static_cast<int>(s));
        const std::string stage = sigla + " stage " + FromWx(stages->GetString(s));
        out.push_back(stage + ": " + FromWx(view->GetStageLabel()->GetLabel()));
        ListRows(view->GetList(CTopXViewRules::kPlayersList), stage + " players", out);
        ListRows(view->GetList(CTopXViewRules::kMatchesList), stage + " matches", out);
        ListRows(view->GetList(CTopXViewRules::kStandingsList), stage + " standings", out);
      }
    }
  }
  if (gare.Count() > 0) ChooseCompetition(frame, gare.GetAt(0)->GetSigla());
  return out;
}

// A row without the card numbers that a load adds to homonyms' names ("Rossi Mario (700123)"):
// players of the same name are told apart once a file is read, as the preferences say.
inline std::string WithoutHomonymMarks(const std::string& row) {
  static const std::regex mark(" \\([0-9]+\\)");
  return std::regex_replace(row, mark, "");
}

// The two listings row by row (homonyms' marks aside): the first rows that differ are reported.
inline void ExpectSameRows(const std::vector<std::string>& before,
                           const std::vector<std::string>& after, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(before.size(), after.size());
  int reported = 0;
  for (size_t i = 0; i < std::max(before.size(), after.size()) && reported < 10; ++i) {
    const std::string a = i < before.size() ? WithoutHomonymMarks(before[i]) : "(none)";
    const std::string b = i < after.size() ? WithoutHomonymMarks(after[i]) : "(none)";
    if (a == b) continue;
    ADD_FAILURE() << "row " << i << "\n before: " << a << "\n after:  " << b;
    ++reported;
  }
}

}  // namespace qorn::test
