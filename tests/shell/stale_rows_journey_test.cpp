// The lists of the main window while a command that replaces members speaks: a singles
// competition of eight placeholders ("Iscrivi giocatori fittizi") drawn in two groups, on the
// "Database" tab. The person names a placeholder with a database player ("Assegna nominativo"),
// substitutes one by numbers ("Sostituzione rozza dei giocatori"), turns a named one back
// ("Rimuovi nominativo") and, before the draw, removes one ("Elimina"), each with the affected
// row of the entries list selected and with no row selected. Under every message the shown lists
// are painted again, as the message box's own loop paints them: no paint may read a member the
// command let go (the sanitizers fail the run), and the entries list shows the competition's
// entries as they are. After the command the list shows the player where the placeholder was,
// the placeholder again, or no row of the removed one. And "Nuovo" with a player database that
// cannot be read: the database pane draws none of the players the old meeting let go; and
// "Riapertura fase precedente" of a knock-out: its tab shown again draws what is left.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/entry_dialogs.h"
#include "entries/ui/entries_commands.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entries_rules.h"
#include "foundation/text_helpers.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/kind_codes.h"
#include "model/member.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/maintenance_commands.h"
#include "shell/new_document_dlg.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"
#include "views/bracket_commands.h"
#include "views/bracket_view.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;

// The person who, while a message is up, sees the windows drawn again beneath it.
class PaintingPerson : public test::JourneyPerson {
 public:
  explicit PaintingPerson(std::function<void()> underMessage)
      : underMessage_(std::move(underMessage)) {}
  Answer ShowMessage(const MessageRequest& request) override {
    if (underMessage_) underMessage_();
    return JourneyPerson::ShowMessage(request);
  }

 private:
  std::function<void()> underMessage_;
};

class StaleRowsJourney : public test::JourneyFixture {
 protected:
  bool RowSelected() const { return rowSelected_; }
  CPlayersDlg* Entries() { return frame_->GetEntriesPane(); }
  CDataBasePlayersDlg* DatabasePane() { return frame_->GetDatabasePane(); }

  // The competition of eight placeholders drawn in two groups of four (or not drawn), the
  // "Database" tab in front, and from now on the lists painted under every message.
  void StartWithDrawnPlaceholders(bool draw = true) {
    Start();
    NewCompetition([](CDettagliGara* dialog) {
      ChooseType(dialog, "SM6");
      test::Choose(dialog->FormulaCombo(), kFormulaCombined);
      test::Choose(dialog->GroupSizeCombo(), 1);  // groups of four
    });
    ASSERT_FALSE(HasFatalFailure());
    gara_ = TheDoc().Meeting().Gare().GetAt(0);
    ASSERT_TRUE(test::ChooseCompetition(frame_, gara_->GetSigla()));
    person_->texts.push_back("8");
    Command(kCmdEnterPlaceholders);
    ASSERT_EQ(gara_->CountEntries(), 8) << person_->Last();
    if (draw) Draw(gara_->GetSigla());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::ClickTab(frame_, kViewDatabase));
    PaintUnderMessages();
  }
  void PaintUnderMessages() {
    person_.reset();
    person_ = std::make_unique<PaintingPerson>([this] { UnderMessage(); });
  }

  // The entries list's row of a member, -1 when none shows it.
  int RowOf(const CMember* member) {
    for (int row = 0; row < Entries()->GetRowCount(); ++row)
      if (Entries()->GetRowMember(row) == member) return row;
    return -1;
  }

  // The affected row chosen, or, after a click on it, a click on the list's empty part.
  void ChooseEntriesRow(const CMember* member) {
    const int row = RowOf(member);
    ASSERT_GE(row, 0);
    test::ClickRow(Entries()->GetList(), row);
    if (!RowSelected()) {
      Entries()->GetList()->SetItemState(row, 0, wxLIST_STATE_SELECTED);
      RunPending();
    }
    ASSERT_EQ(Entries()->GetList()->GetSelectedItemCount(), RowSelected() ? 1 : 0);
  }

  // A woman of the database with ranking points, not entered.
  CMember* WomanNotEntered() {
    const CDataBase* database = TheDoc().GetDatabase();
    for (int i = 0; i < database->MemberCount(); ++i) {
      CMember* m = database->MemberAt(i);
      if (m->GetSexCode() == kSexFemale && m->GetPoints() > 0 && gara_->Entries().IndexOf(m) <= 0)
        return m;
    }
    return nullptr;
  }

  CMember* PlaceholderAt(int entry) {
    CIscrizione e;
    EXPECT_TRUE(gara_->Entries().GetEntry(entry, &e));
    EXPECT_EQ(e.kind, kEntryPlaceholder);
    return e.member;
  }

  // Whether a row of the entries list shows the text in its name column.
  bool ListShowsName(const std::string& name) {
    for (int row = 0; row < Entries()->GetRowCount(); ++row)
      if (Entries()->CellText(row, kEntryNameColumn) == name) return true;
    return false;
  }

  // Under a message: every shown list painted from what it holds now, then what the entries
  // list shows compared with the competition's entries (pointers compared, never read).
  void UnderMessage() {
    PaintShownLists();
    if (gara_ == nullptr) return;
    int shown = 0;
    for (int row = 0; row < Entries()->GetRowCount(); ++row) {
      const CMember* member = Entries()->GetRowMember(row);
      if (member == nullptr) continue;
      ++shown;
      if (gara_->Entries().IndexOf(member) <= 0) ++staleRowsUnderMessages_;
    }
    if (shown != gara_->CountEntries()) ++staleRowsUnderMessages_;
  }

  // One window painted from what it holds now, at once (Update): a paint left to the display's
  // next frame did not always come while the test yielded, as it waited under a message.
  void PaintWindow(wxWindow* window) {
    painted_.assign(1, false);
    paintedWindows_ = {window};
    window->Bind(wxEVT_PAINT, &StaleRowsJourney::OnListPaint, this);
    window->Refresh();
    window->Update();
    EXPECT_TRUE(
        test::WaitUntil([&] { return painted_[0]; }, test::kHungTestDeadline, [] { wxYield(); }));
    window->Unbind(wxEVT_PAINT, &StaleRowsJourney::OnListPaint, this);
    paintedWindows_.clear();
  }

  // Every shown list's rows painted from what they hold now, at once, as PaintWindow does.
  void PaintShownLists() {
    std::vector<wxWindow*> rows;
    std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
      for (wxWindow* child : window->GetChildren()) {
        auto* list = dynamic_cast<wxListCtrl*>(child);
        if (list == nullptr) {
          walk(child);
          continue;
        }
        if (!list->IsShownOnScreen() || list->GetItemCount() == 0) continue;
        for (wxWindow* part : list->GetChildren()) {
          if (static_cast<void*>(part) == static_cast<void*>(list->m_mainWin) &&
              part->GetClientSize().GetWidth() > 0 && part->GetClientSize().GetHeight() > 0)
            rows.push_back(part);
        }
      }
    };
    walk(frame_);
    painted_.assign(rows.size(), false);
    paintedWindows_ = rows;
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i]->Bind(wxEVT_PAINT, &StaleRowsJourney::OnListPaint, this);
      rows[i]->Refresh();
    }
    for (wxWindow* w : rows) w->Update();
    EXPECT_TRUE(test::WaitUntil(
        [&] { return std::find(painted_.begin(), painted_.end(), false) == painted_.end(); },
        test::kHungTestDeadline, [] { wxYield(); }));
    for (wxWindow* w : rows) w->Unbind(wxEVT_PAINT, &StaleRowsJourney::OnListPaint, this);
    paintedWindows_.clear();
  }

 public:
  void OnListPaint(wxPaintEvent& event) {
    for (size_t i = 0; i < paintedWindows_.size(); ++i)
      if (paintedWindows_[i] == event.GetEventObject()) painted_[i] = true;
    event.Skip();
  }

 protected:
  bool rowSelected_ = true;
  CGara* gara_ = nullptr;
  int staleRowsUnderMessages_ = 0;
  std::vector<wxWindow*> paintedWindows_;
  std::vector<bool> painted_;
};

class StaleRowsJourneyTest : public StaleRowsJourney, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StaleRowsJourney::SetUp();
    rowSelected_ = GetParam();
  }
};

// "Assegna nominativo" with "Conferma", "Sì" to "Sostituire …?" and "Sì" to the points question.
void NamePlaceholder(CMainFrame* frame, test::JourneyPerson& person, int choice) {
  bool shown = false;
  test::WhenModalOf<CPlaceHolderReplaceDlg>(
      [choice](CPlaceHolderReplaceDlg* dialog) {
        auto* placeholders =
            dynamic_cast<wxChoice*>(dialog->FindWindow(CPlaceHolderReplaceDlg::kIdPlaceholders));
        ASSERT_NE(placeholders, nullptr);
        test::Choose(placeholders, choice);
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  person.Reply("Sostituire:", Answer::Yes);
  person.Reply("punti in classifica", Answer::Yes);
  EXPECT_TRUE(test::MenuEnabled(frame, CDatabaseCommands::kCmdNamePlaceholder));
  EXPECT_TRUE(frame->RunCommand(CDatabaseCommands::kCmdNamePlaceholder));
  RunPending();
  EXPECT_TRUE(shown);
}

TEST_P(StaleRowsJourneyTest, NamingAPlaceholderShowsThePlayerInItsRow) {
  StartWithDrawnPlaceholders();
  ASSERT_FALSE(HasFatalFailure());
  CMember* placeholder = PlaceholderAt(0);
  const std::string placeholderName = placeholder->GetDisplayName(true);
  CMember* woman = WomanNotEntered();
  ASSERT_NE(woman, nullptr);
  ChooseEntriesRow(placeholder);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(DatabasePane()->SelectMemberRow(woman));
  RunPending();

  NamePlaceholder(frame_, *person_, 0);

  EXPECT_EQ(person_->Count(MessageKind::Information, kCmdDoneText), 1) << person_->Last();
  EXPECT_EQ(gara_->Entries().IndexOf(woman), 1);
  EXPECT_EQ(staleRowsUnderMessages_, 0);
  EXPECT_TRUE(ListShowsName(woman->GetDisplayName(true)));
  EXPECT_FALSE(ListShowsName(placeholderName));
  EXPECT_EQ(Entries()->GetRowCount(), 8);
}

TEST_P(StaleRowsJourneyTest, SubstitutingAPlaceholderByNumberShowsThePlayerInItsRow) {
  StartWithDrawnPlaceholders();
  ASSERT_FALSE(HasFatalFailure());
  CMember* placeholder = PlaceholderAt(3);
  const std::string placeholderName = placeholder->GetDisplayName(true);
  CMember* woman = WomanNotEntered();
  ASSERT_NE(woman, nullptr);
  ChooseEntriesRow(placeholder);
  ASSERT_FALSE(HasFatalFailure());

  person_->texts.push_back(StringFormat("%d,%d", placeholder->GetUniqueId(), woman->GetUniqueId()));
  person_->Reply("Sostituire:", Answer::Yes);
  EXPECT_TRUE(frame_->RunCommand(kCmdSubstitutePlayer));
  RunPending();

  EXPECT_EQ(person_->Count(MessageKind::Information, kSubstituteDoneText), 1) << person_->Last();
  EXPECT_EQ(gara_->Entries().IndexOf(woman), 4);
  EXPECT_EQ(staleRowsUnderMessages_, 0);
  EXPECT_TRUE(ListShowsName(woman->GetDisplayName(true)));
  EXPECT_FALSE(ListShowsName(placeholderName));
}

TEST_P(StaleRowsJourneyTest, TurningANamedPlayerBackShowsThePlaceholderInItsRow) {
  StartWithDrawnPlaceholders();
  ASSERT_FALSE(HasFatalFailure());
  CMember* woman = WomanNotEntered();
  ASSERT_NE(woman, nullptr);
  ASSERT_TRUE(DatabasePane()->SelectMemberRow(woman));
  RunPending();
  NamePlaceholder(frame_, *person_, 0);
  ASSERT_EQ(gara_->Entries().IndexOf(woman), 1);

  // "Rimuovi nominativo" needs the player's row: with none selected it does nothing.
  ChooseEntriesRow(woman);
  ASSERT_FALSE(HasFatalFailure());
  person_->Reply("Ritrasformare", Answer::Yes);
  frame_->RunCommand(kCmdRestorePlaceholders);
  RunPending();

  EXPECT_EQ(staleRowsUnderMessages_, 0);
  if (RowSelected()) {
    EXPECT_EQ(person_->Count(MessageKind::Information, kRestoreDoneText), 1) << person_->Last();
    EXPECT_LE(gara_->Entries().IndexOf(woman), 0);
    EXPECT_FALSE(ListShowsName(woman->GetDisplayName(true)));
  } else {
    EXPECT_EQ(gara_->Entries().IndexOf(woman), 1);
    EXPECT_TRUE(ListShowsName(woman->GetDisplayName(true)));
  }
  EXPECT_EQ(Entries()->GetRowCount(), 8);
}

// "Elimina" of the entries pane on a placeholder before the draw: the entry lets it go.
TEST_P(StaleRowsJourneyTest, RemovingAPlaceholderTakesItsRowAway) {
  StartWithDrawnPlaceholders(false);
  ASSERT_FALSE(HasFatalFailure());
  CMember* placeholder = PlaceholderAt(2);
  const std::string placeholderName = placeholder->GetDisplayName(true);
  ChooseEntriesRow(placeholder);
  ASSERT_FALSE(HasFatalFailure());
  person_->Reply("Procedere con l'eliminazione", Answer::Yes);
  test::PressEnabledButton(Entries(), CPlayersDlg::kIdDelete);
  RunPending();

  EXPECT_EQ(staleRowsUnderMessages_, 0);
  EXPECT_EQ(gara_->CountEntries(), RowSelected() ? 7 : 8) << person_->Last();
  EXPECT_EQ(Entries()->GetRowCount(), gara_->CountEntries());
  EXPECT_EQ(ListShowsName(placeholderName), !RowSelected());
}

INSTANTIATE_TEST_SUITE_P(RowSelectedOrNot, StaleRowsJourneyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "RowSelected" : "NoRowSelected";
                         });

// "Nuovo" when the player database cannot be read: the document lets its players go and says so
// before it takes an empty database. Under the message the database pane draws none of them.
TEST_F(StaleRowsJourney, ANewMeetingWithoutItsDatabaseShowsNoPlayerItLetGo) {
  Start();
  ASSERT_TRUE(test::ClickTab(frame_, kViewDatabase));
  ASSERT_GT(DatabasePane()->GetPlayersList()->GetItemCount(), 0);
  PaintUnderMessages();
  // The database the new meeting would read is damaged.
  {
    std::ofstream damaged(CQornDoc::DefaultDatabasePath(), std::ios::binary | std::ios::trunc);
    damaged << "non un database";
  }
  person_->Expect(MessageKind::Error, "Errore nel caricamento del database interno");
  person_->Expect(MessageKind::Plain, "Errore nel caricamento del database interno");
  bool asked = false;
  test::WhenModalOf<CNewDocumentDlg>(
      [](CNewDocumentDlg* dialog) { test::PressEnabledButton(dialog, wxID_OK); }, &asked);
  EXPECT_TRUE(frame_->RunCommand(kCmdFileNew));
  RunPending();
  EXPECT_TRUE(asked);
  EXPECT_EQ(person_->Count(MessageKind::Plain, "Errore nel caricamento del database interno") +
                person_->Count(MessageKind::Error, "Errore nel caricamento del database interno"),
            1)
      << person_->Last();
  EXPECT_EQ(DatabasePane()->GetPlayersList()->GetItemCount(), 0);
}

// "Riapertura fase precedente" of the bracket view: the knock-out goes, the groups come back to
// the front. The knock-out tab shown again draws no box of the tree that went.
TEST_F(StaleRowsJourney, ReopeningTheGroupsLeavesNoBoxOfTheKnockOutThatWent) {
  Start();
  NewCompetition([](CDettagliGara* dialog) {
    ChooseType(dialog, "SM6");
    test::Choose(dialog->FormulaCombo(), kFormulaCombined);
    test::Choose(dialog->GroupSizeCombo(), 1);  // groups of four
  });
  ASSERT_FALSE(HasFatalFailure());
  CGara* gara = TheDoc().Meeting().Gare().GetAt(0);
  FakeEntries(gara->GetSigla(), 16);
  Draw(gara->GetSigla());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  Command(kCmdGroupSimulateAll);
  Command(kCmdGroupNextPhase);
  ASSERT_TRUE(gara->GetTournament()->HasKnockoutPhase());
  ASSERT_TRUE(test::ClickTab(frame_, kViewKnockout));
  PaintWindow(frame_->GetBracketView());

  PaintUnderMessages();
  Command(kCmdBracketReopenPrevious);
  ASSERT_EQ(frame_->GetVisibleViewId(), kViewGroups) << person_->Last();
  EXPECT_EQ(gara->GetTournament()->CanReopenPreviousPhase(), 0);
  if (test::ClickTab(frame_, kViewKnockout)) PaintWindow(frame_->GetBracketView());
}

}  // namespace
}  // namespace qorn
