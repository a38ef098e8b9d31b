// What the journey tests share: a person at the main window who answers every question with Yes,
// types the numbers and file names the test queues, and works the windows through their own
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

#include "document/qorn_doc.h"
#include "entries/ui/entries_pane.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "platform/prompter.h"
#include "results/ui/match_new.h"
#include "shell/main_frame.h"
#include "support/ui/window_test_util.h"
#include "ui/tab_strip.h"
#include "ui/wx_text.h"
#include "views/bracket_view.h"
#include "views/bracket_view_rules.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"
#include "views/topx_view.h"
#include "views/topx_view_rules.h"

namespace qorn::test {

// Yes to every question (but No to simulating again what was played), OK to every message; the
// queued texts to text prompts and the queued
// paths to file dialogs (none left: the dialog is cancelled). Every message text is kept.
class JourneyPerson : public Prompter {
 public:
  JourneyPerson() : previous_(SetCurrentPrompter(this)) {}
  ~JourneyPerson() override { SetCurrentPrompter(previous_); }
  JourneyPerson(const JourneyPerson&) = delete;
  JourneyPerson& operator=(const JourneyPerson&) = delete;

  std::vector<std::string> messages;
  std::deque<std::string> texts;
  std::deque<std::string> files;

  Answer ShowMessage(const MessageRequest& request) override {
    messages.push_back(request.text);
    if (request.buttons != MessageButtons::YesNo &&
        request.buttons != MessageButtons::YesNoCancel) {
      return Answer::Ok;
    }
    // Results already played are kept when the rest is simulated.
    return request.text.find("risimulare") != std::string::npos ? Answer::No : Answer::Yes;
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

// Runs fn on the result dialog once it is open (from within its modal loop; the dialog may open
// at once or after the view posted it); a dialog still open afterwards is cancelled. The flag
// says whether it opened.
inline void WhenResultDialogOpens(std::function<void(CMatchNew&)> fn, bool* seen, int tries = 40) {
  wxTheApp->CallAfter([fn, seen, tries] {
    CMatchNew* dialog = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* d = dynamic_cast<CMatchNew*>(w);
      if (d != nullptr && d->IsModal()) dialog = d;
    }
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
