// The pair and team dialog, the components panel and the player card as windows over a document
// with a meeting of a singles, a doubles and a team competition.
#include "database/ui/team_dialogs.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "database/societa.h"
#include "database/ui/dialog_test_util.h"
#include "database/ui/player_card.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/dates.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::Click;
using test::Control;
using test::ListCell;

// Reads a text field of an open dialog as a std::string, so that accented text can be compared
// with the literals of the tests.
std::string Text(wxWindow* dialog, int id) {
  return FromWx(Control<wxTextCtrl>(dialog, id)->GetValue());
}

// Fixture for the window tests: a filled document with the doubles competition current. The
// pointers to competitions and pair belong to doc_ and end with it.
class TeamDialogsTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc_);
    doubles_ = doc_->Meeting().Gare().GetAt(1);
    teams_ = doc_->Meeting().Gare().GetAt(2);
    ASSERT_TRUE(doc_->Meeting().Gare().SetCurrent(1));
    pair_ = doubles_->Entries().GetMember(0);
    // The accented letter makes the name pass through the conversions to and from wx strings. A
    // pair has a single name, so the second part is empty.
    pair_->SetName("Coppia Città di Pavia", "");
  }
  void TearDown() override {
    // Windows destroyed in a test may still be waiting for deletion in the event queue. They are
    // let go here while the document they point to is still alive.
    test::RunPendingEvents();
    doc_.reset();
    test::QornDocTest::TearDown();
  }

  test::FakeShell shell_;
  std::unique_ptr<CQornDoc> doc_;
  CGara* doubles_ = nullptr;
  CGara* teams_ = nullptr;
  CMember* pair_ = nullptr;
};

// Edits an entered pair through the dialog: load the member and the fee, refuse one fee, accept
// the next, then store. The dialog doesn't write to the pair until StoreToMember is called after
// it closes.
TEST_F(TeamDialogsTest, DetailsOfAnEnteredPair) {
  CIscrizione entry;
  ASSERT_TRUE(doubles_->Entries().GetEntryOf(pair_, &entry));
  const int32_t club = pair_->GetClubId();
  CSquadraDlg dlg(nullptr);
  dlg.SetRegistry(doc_->GetClubs());
  // An entered pair's club can't be changed here: the choice shows the club but is disabled, and
  // storing must leave the club id as it was.
  dlg.EnableClubChoice(false);
  dlg.LoadFromMember(pair_);
  dlg.SetFee(entry.GetFee());
  EXPECT_FALSE(test::Picture(&dlg, "pair_dialog").empty());
  // ShowModal blocks, so the steps are queued beforehand and run inside its event loop while the
  // dialog is open. Capturing by reference works because ShowModal returns only after the dialog
  // is ended.
  dlg.CallAfter([&] {
    EXPECT_EQ(Text(&dlg, CSquadraDlg::kIdName), "Coppia Città di Pavia");
    EXPECT_EQ(Text(&dlg, CSquadraDlg::kIdFee), "5.00");
    auto* combo = Control<wxChoice>(&dlg, CSquadraDlg::kIdClub);
    EXPECT_FALSE(combo->IsEnabled());
    EXPECT_EQ(FromWx(combo->GetStringSelection()), doc_->GetClubName(club));
    // A fee of 1000 is refused before the entry would refuse it.
    prompter_.ExpectMessage("Inserire un valore compreso fra 0 e 999.99", MessageKind::Warning,
                            MessageButtons::Ok, Answer::Ok);
    // ChangeValue sets the text without sending a change event, so the dialog has to read the
    // field itself when OK is clicked.
    Control<wxTextCtrl>(&dlg, CSquadraDlg::kIdFee)->ChangeValue("1000");
    // The refusal must leave the dialog open, since the lines after it go on using it and end with
    // a second OK.
    Click(&dlg, wxID_OK);
    Control<wxTextCtrl>(&dlg, CSquadraDlg::kIdFee)->ChangeValue("8.2");
    Control<wxTextCtrl>(&dlg, CSquadraDlg::kIdName)->ChangeValue("Coppia Pavia");
    Click(&dlg, wxID_OK);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  // 8.2 has no exact binary form: multiplied by 100 as a double it falls just below 820, so
  // cutting off the decimals would give 819. The amount must be rounded to whole cents.
  EXPECT_EQ(dlg.GetFeeCents(), 820);
  EXPECT_EQ(dlg.GetTeamName(), "Coppia Pavia");
  dlg.StoreToMember(pair_);
  EXPECT_EQ(pair_->GetDisplayName(true), "Coppia Pavia");
  EXPECT_EQ(pair_->GetClubId(), club);
}

TEST_F(TeamDialogsTest, ReturnInTheNameOrTheFeeConfirms) {
  // The same steps run with Return sent from the name and then from the fee, each time on a new
  // dialog.
  for (int id : {CSquadraDlg::kIdName, CSquadraDlg::kIdFee}) {
    SCOPED_TRACE(id);
    CSquadraDlg dlg(nullptr);
    dlg.SetRegistry(doc_->GetClubs());
    dlg.SetTeamName("Rossi Marco:Bianchi Luca");
    dlg.SetFee(5.0);
    dlg.CallAfter([&] {
      auto* edit = Control<wxTextCtrl>(&dlg, id);
      // Without this style wxWidgets doesn't send the Enter event for a real key press. The test
      // sends the event by hand, so it would not notice a missing style unless it checked for it.
      EXPECT_TRUE(edit->HasFlag(wxTE_PROCESS_ENTER));
      Control<wxTextCtrl>(&dlg, CSquadraDlg::kIdName)->ChangeValue("Coppia Alfa");
      wxCommandEvent enter(wxEVT_TEXT_ENTER, id);
      enter.SetEventObject(edit);
      edit->ProcessWindowEvent(enter);
      // If Return failed to confirm, ShowModal would wait for ever. Ending with Cancel turns that
      // into a failed assert on the result.
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);  // Return did not confirm
    });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.GetTeamName(), "Coppia Alfa");
    EXPECT_EQ(dlg.GetFeeCents(), 500);
  }
}

TEST_F(TeamDialogsTest, NewTeamWithAClubPicked) {
  // A second list filled from the same registry gives the ids by position, so the test can name a
  // club without fixed ids.
  CClubChoice byName;  // "Alfa", "Beta", "Gamma"
  byName.SetRegistry(doc_->GetClubs());
  byName.Fill();
  ASSERT_EQ(byName.Size(), 3);
  CSquadraDlg dlg(nullptr);
  dlg.SetRegistry(doc_->GetClubs());
  dlg.SetTeamName("Nuova squadra #3");
  dlg.SetFee(teams_->GetDefaultFee());
  dlg.SetDbid(NewTeamId());
  // SelectClub takes a club id, not a position: entry 2 of the list is "Gamma", which the choice
  // must show when the dialog opens.
  dlg.SelectClub(byName.List()[2].second);
  // Captured by reference in the search function, so the steps below can change the answer between
  // one click and the next.
  int32_t searchAnswer = 0;
  SetClubSearchFunction([&](wxWindow*, CSocieta* registry) -> std::optional<int32_t> {
    EXPECT_EQ(registry, doc_->GetClubs());
    return searchAnswer;
  });
  // The search function is set outside the dialog and would outlast the test. This guard clears it
  // on leaving the test, also when an assert returns early, so that no later call reaches a lambda
  // whose locals are gone.
  struct SearchReset {
    ~SearchReset() { SetClubSearchFunction(nullptr); }
  } searchReset;
  EXPECT_FALSE(test::Picture(&dlg, "team_dialog").empty());
  dlg.CallAfter([&] {
    auto* combo = Control<wxChoice>(&dlg, CSquadraDlg::kIdClub);
    EXPECT_TRUE(combo->IsEnabled());
    EXPECT_EQ(FromWx(combo->GetStringSelection()), "Gamma");
    // The semicolon in the name typed next is refused, so the dialog stays open for the following
    // steps.
    prompter_.ExpectMessage("Il campo \"Nome\" contiene caratteri non ammessi",
                            MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    Control<wxTextCtrl>(&dlg, CSquadraDlg::kIdName)->ChangeValue("Squadra; A");
    Click(&dlg, wxID_OK);
    Control<wxTextCtrl>(&dlg, CSquadraDlg::kIdName)->ChangeValue("Squadra A");
    // SetSelection moves the choice without sending an event, so the event that a user's pick
    // would cause is sent by hand to tell the dialog.
    combo->SetSelection(0);
    wxCommandEvent pick(wxEVT_CHOICE, CSquadraDlg::kIdClub);
    pick.SetEventObject(combo);
    combo->ProcessWindowEvent(pick);
    // "Cerca": a failed search says so and changes nothing; a found club is selected.
    EXPECT_TRUE(dlg.FindWindow(CSquadraDlg::kIdFind)->IsEnabled());
    // A negative answer is a failed search. The first club, picked just above, must stay selected
    // after the message.
    searchAnswer = -1;
    prompter_.ExpectMessage("Impossibile selezionare società, errore interno", MessageKind::Error,
                            MessageButtons::Ok, Answer::Ok);
    Click(&dlg, CSquadraDlg::kIdFind);
    EXPECT_EQ(combo->GetSelection(), 0);
    // An id that is found replaces the manual pick: entry 1 is "Beta", and that is the club stored
    // at the end.
    searchAnswer = byName.List()[1].second;
    Click(&dlg, CSquadraDlg::kIdFind);
    EXPECT_EQ(FromWx(combo->GetStringSelection()), "Beta");
    Click(&dlg, wxID_OK);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  // A team is a leader member. The dialog fills it with name, club and the id given by SetDbid,
  // but doesn't take it over.
  auto* team = new CLeader();
  dlg.StoreToMember(team);
  EXPECT_EQ(team->GetDisplayName(true), "Squadra A");
  EXPECT_EQ(team->GetClubId(), byName.List()[1].second);
  EXPECT_EQ(team->GetUniqueId(), dlg.GetDbid());
  // Nothing else holds the new team, so a reference adopts it and lets it go at once, which frees
  // it without a direct delete.
  CMemberRef::Adopt(team).Reset();
}

// The panel works on the document itself: removing a row changes the pair at once, with no
// separate store step as in the dialogs.
TEST_F(TeamDialogsTest, ComponentsPanelListsAndRemoves) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "pannello");
  // The frame is the panel's parent and destroys it with itself, so the panel is never deleted
  // here.
  auto* panel = new CSquadreChildDlg(frame, doc_.get());
  CMember* changed = nullptr;
  panel->SetPairChangedHandler([&](CMember* pair) { changed = pair; });
  panel->ShowEntry(doubles_, pair_);
  // The handler must already have run when ShowEntry returns, with the pair now shown.
  EXPECT_EQ(changed, pair_);
  wxListCtrl* list = panel->GetList();
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(ListCell(list, 1, kComponentPositionColumn), "2");
  EXPECT_EQ(ListCell(list, 1, kComponentNameColumn), pair_->ComponentAt(1)->GetFullDisplayName());
  frame->SetClientSize(600, 200);
  // The frame is really shown and its events are handled before a row is selected, so the list is
  // laid out by then.
  frame->Show();
  test::RunPendingEvents();

  // The last argument is the mask of the states to change, the one before it their new value. This
  // selects row 1, the second component.
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  prompter_.ExpectMessage(
      "Con la procedura di eliminazione dalla manifestazione, i giocatori non classificati "
      "(introdotti manualmente) verranno eliminati dalla memoria del programma.\n\nProcedere con "
      "l'eliminazione degli elmenti selezionati ?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  Click(panel, CSquadreChildDlg::kIdRemove);
  EXPECT_EQ(list->GetItemCount(), 1);
  // Checked on the pair as well as in the list, to show that the component left the pair and not
  // just the view.
  EXPECT_EQ(pair_->ComponentCount(), 1);
  EXPECT_TRUE(doc_->IsModified());

  panel->SetButtonsDisabled(true);
  EXPECT_FALSE(panel->FindWindow(CSquadreChildDlg::kIdCheck)->IsEnabled());
  // A null pair is valid input and empties the list.
  panel->ShowEntry(doubles_, nullptr);
  EXPECT_EQ(list->GetItemCount(), 0);
  // Destroying a top-level window is put off until events are handled. TearDown does that before
  // it resets the document the panel was given.
  frame->Destroy();
}

// The card as used from an entry: personal data locked, bib number and fee open. A viewer then
// shows the same player with nothing to edit.
TEST_F(TeamDialogsTest, PlayerCardOfAnEntry) {
  CGara* singles = doc_->Meeting().Gare().GetAt(0);
  CMember* player = singles->Entries().GetMember(0);
  player->SetName("D'Alò", "Niccolò");
  // Month comes first in DateToDay, so (5, 9, 2001) is 9 May and the card shows "09/05/2001".
  player->SetBirthDate(DateToDay(5, 9, 2001));
  player->SetBibNumber(7);
  const int32_t club = player->GetClubId();
  CIscrizione entry;
  ASSERT_TRUE(singles->Entries().GetEntryOf(player, &entry));

  CPlayerCard card(nullptr);
  card.SetRegistry(doc_->GetClubs());
  card.SetReadOnly(true);
  // Bib and fee remain editable on the locked card, so its OK button stays visible.
  card.SetBibMode(kBibEditable);
  card.LoadFromPlayer(player);
  card.SetFee(entry.GetFee());
  EXPECT_FALSE(test::Picture(&card, "player_card").empty());
  card.CallAfter([&] {
    EXPECT_EQ(Text(&card, CPlayerCard::kIdSurname), "D'Alò");
    EXPECT_EQ(Text(&card, CPlayerCard::kIdBirthDate), "09/05/2001");
    EXPECT_FALSE(Control<wxTextCtrl>(&card, CPlayerCard::kIdSurname)->IsEditable());
    EXPECT_FALSE(card.FindWindow(CPlayerCard::kIdClub)->IsEnabled());
    EXPECT_TRUE(card.FindWindow(CPlayerCard::kIdFee)->IsShown());
    EXPECT_TRUE(card.FindWindow(wxID_OK)->IsShown());
    prompter_.ExpectMessage("Digitare un numero di schiena compreso fra 1 e 10000",
                            MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    // One above the upper limit: the message appears and the card stays open. The 10000 typed
    // afterwards is the limit itself and is accepted.
    Control<wxTextCtrl>(&card, CPlayerCard::kIdBib)->ChangeValue("10001");
    Click(&card, wxID_OK);
    Control<wxTextCtrl>(&card, CPlayerCard::kIdBib)->ChangeValue("10000");
    Control<wxTextCtrl>(&card, CPlayerCard::kIdFee)->ChangeValue("12.5");
    Click(&card, wxID_OK);
  });
  ASSERT_EQ(card.ShowModal(), wxID_OK);
  ASSERT_EQ(card.StoreToPlayer(player), 1);
  EXPECT_EQ(player->GetOwnBibNumber(), 10000);
  EXPECT_EQ(player->GetClubId(), club);
  // "12.5" is 12 and a half, held as 1250 cents. The fee is read from the card because it belongs
  // to the entry and not to the player.
  EXPECT_EQ(card.GetFeeCents(), 1250);

  // The viewer: one "Conferma" button that closes with Cancel.
  CPlayerCard viewer(nullptr);
  // With the fee hidden, the bib hidden and the rest read-only there is nothing to confirm, so the
  // OK button disappears and Cancel takes the label "Conferma".
  viewer.HideFee(true);
  viewer.SetReadOnly(true);
  viewer.SetBibMode(kBibHidden);
  viewer.LoadFromPlayer(player);
  viewer.CallAfter([&] {
    EXPECT_FALSE(viewer.FindWindow(wxID_OK)->IsShown());
    EXPECT_EQ(FromWx(viewer.FindWindow(wxID_CANCEL)->GetLabel()), "Conferma");
    EXPECT_FALSE(viewer.FindWindow(CPlayerCard::kIdBib)->IsShown());
    Click(&viewer, wxID_CANCEL);
  });
  EXPECT_EQ(viewer.ShowModal(), wxID_CANCEL);
}

TEST_F(TeamDialogsTest, PlayerCardEditsADatabasePlayer) {
  CMember* player = doc_->GetDatabase()->MemberAt(5);
  // A valid birth date to start with, so that the refusals below come from the texts the test
  // types.
  player->SetBirthDate(DateToDay(1, 1, 1995));
  CPlayerCard card(nullptr);
  card.SetRegistry(doc_->GetClubs());
  card.HideFee(true);
  card.SetBibMode(kBibHidden);
  card.LoadFromPlayer(player);
  card.CallAfter([&] {
    prompter_.ExpectMessage("Campo data non valido (formato atteso: dd/mm/aaaa)",
                            MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    // 2001 is not a leap year, so 29 February is refused. The date is put right before the points
    // are spoiled, so each click on OK meets one wrong field and one message.
    Control<wxTextCtrl>(&card, CPlayerCard::kIdBirthDate)->ChangeValue("29/02/2001");
    Click(&card, wxID_OK);
    prompter_.ExpectMessage(
        "Il campo \"Punti\" (Dati nazionali) deve essere un numero intero compreso fra 0 e 999999",
        MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    Control<wxTextCtrl>(&card, CPlayerCard::kIdBirthDate)->ChangeValue("28/02/2001");
    Control<wxTextCtrl>(&card, CPlayerCard::kIdNationalPoints)->ChangeValue("molti");
    Click(&card, wxID_OK);
    Control<wxTextCtrl>(&card, CPlayerCard::kIdNationalPoints)->ChangeValue("1234");
    Control<wxTextCtrl>(&card, CPlayerCard::kIdFirstName)->ChangeValue("Sofia");
    Click(&card, wxID_OK);
  });
  ASSERT_EQ(card.ShowModal(), wxID_OK);
  ASSERT_EQ(card.StoreToPlayer(player), 1);
  EXPECT_EQ(player->GetFirstName(), "Sofia");
  EXPECT_EQ(player->GetNationalPoints(), 1234);
  // The date stored is the corrected one, 28 February, given month first to DateToDay.
  EXPECT_EQ(player->GetBirthDate(), DateToDay(2, 28, 2001));
}

// Each number of the card that cannot be taken, letters or a number out of its range alike, is
// refused with a message naming its field and its own range, and the card stays open; points the
// player holds already are kept whatever they are.
TEST_F(TeamDialogsTest, PlayerCardNamesTheFieldAndRangeOfEachRefusedNumber) {
  CMember* player = doc_->Meeting().Gare().GetAt(0)->Entries().GetMember(0);
  player->SetBirthDate(DateToDay(1, 1, 1995));
  player->SetBibNumber(7);
  player->SetNationalPoints(1500000);  // stored beyond what a person types
  CPlayerCard card(nullptr);
  card.SetRegistry(doc_->GetClubs());
  card.SetBibMode(kBibEditable);
  card.LoadFromPlayer(player);
  card.SetFee(5.0);
  const std::string cardNumber =
      "Il campo \"N. Tessera\" deve essere un numero intero compreso fra 0 e 4294967295";
  const std::string national =
      "Il campo \"Punti\" (Dati nazionali) deve essere un numero intero compreso fra 0 e 999999";
  const std::string regional =
      "Il campo \"Punti\" (Dati regionali) deve essere un numero intero compreso fra 0 e 999999";
  const std::string bib = "Digitare un numero di schiena compreso fra 1 e 10000";
  const std::string fee =
      "Il campo \"Quota iscrizione\" deve essere un numero compreso fra 0 e 999.99";
  // Each row pairs a field with a text it must refuse. 4294967296 is 2 to the power 32, one more
  // than the card number's maximum; 99999999999 doesn't fit in 32 bits either, so it must not wrap
  // round to a valid number; "12a" begins with digits but is not a number.
  const struct {
    int id;
    const char* typed;
    // A reference and not a copy, so the message strings above must outlive the table, as they do
    // within this test.
    const std::string& message;
  } cases[] = {
      {CPlayerCard::kIdCardNumber, "abc", cardNumber},
      {CPlayerCard::kIdCardNumber, "4294967296", cardNumber},
      {CPlayerCard::kIdCardNumber, "-1", cardNumber},
      {CPlayerCard::kIdNationalPoints, "molti", national},
      {CPlayerCard::kIdNationalPoints, "1000000", national},
      {CPlayerCard::kIdNationalPoints, "-5", national},
      {CPlayerCard::kIdRegionalPoints, "12a", regional},
      {CPlayerCard::kIdRegionalPoints, "99999999999", regional},
      {CPlayerCard::kIdBib, "sette", bib},
      {CPlayerCard::kIdBib, "99999999999", bib},
      {CPlayerCard::kIdBib, "0", bib},
      {CPlayerCard::kIdFee, "cinque", fee},
      {CPlayerCard::kIdFee, "1000", fee},
  };
  card.CallAfter([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      auto* edit = Control<wxTextCtrl>(&card, c.id);
      // The good value is put back after each row. Otherwise the next click could stop at the
      // field spoiled before and show the wrong message.
      const wxString before = edit->GetValue();
      prompter_.ExpectMessage(c.message, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
      edit->ChangeValue(c.typed);
      Click(&card, wxID_OK);
      // Confirms that the refusal kept the card open. The later rows need it running as well.
      EXPECT_TRUE(card.IsModal());
      edit->ChangeValue(before);
    }
    // The stored points left as they are; the others typed at the top of their ranges.
    Control<wxTextCtrl>(&card, CPlayerCard::kIdRegionalPoints)->ChangeValue("999999");
    // The highest card number, 2 to the power 32 less 1, which uses all 32 bits.
    Control<wxTextCtrl>(&card, CPlayerCard::kIdCardNumber)->ChangeValue("4294967295");
    Click(&card, wxID_OK);
  });
  ASSERT_EQ(card.ShowModal(), wxID_OK);
  ASSERT_EQ(card.StoreToPlayer(player), 1);
  // 1500000 is above the 999999 that may be typed, but the field was left as loaded, so it is
  // neither refused nor cut down.
  EXPECT_EQ(player->GetNationalPoints(), 1500000);
  EXPECT_EQ(player->GetRegionalPoints(), 999999);
  // Compared as unsigned, because the same 32 bits read as a signed number would be -1.
  EXPECT_EQ(static_cast<uint32_t>(player->GetCardNumber()), 4294967295u);
}

}  // namespace
}  // namespace qorn
