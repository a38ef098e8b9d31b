// A journey through the player card from the main window: "Database > Modifica giocatore" on a
// player entered nowhere and "Database > Nuovo giocatore" (the card without a bib number, a new
// player with a club of the registry), then the same player entered and its entry's card from
// the entries pane, where the bib number is shown, checked and kept.
// Pictures: player_card_journey_modify.png, player_card_journey_new.png,
// player_card_journey_entry.png.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <string>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/club_choice.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/player_card.h"
#include "document/document_test_util.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entries_rules.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/member.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/command_ids.h"
#include "ui/wx_text.h"

namespace qorn {
namespace player_card_journey_test {
namespace {

using test::RunPending;

// Types text into the card's edit as the person does (the edit sends its text event).
void Type(wxWindow* card, int id, const std::string& text) {
  auto* edit = dynamic_cast<wxTextCtrl*>(card->FindWindow(id));
  ASSERT_NE(edit, nullptr) << "edit " << id;
  edit->SetValue(ToWx(text));
}

std::string Shown(wxWindow* card, int id) {
  auto* edit = dynamic_cast<wxTextCtrl*>(card->FindWindow(id));
  return edit != nullptr ? FromWx(edit->GetValue()) : "<no edit>";
}

class PlayerCardJourneyTest : public test::JourneyFixture {
 protected:
  CDataBasePlayersDlg* DatabasePane() {
    EXPECT_TRUE(test::ClickTab(frame_, kViewDatabase));
    return dynamic_cast<CDataBasePlayersDlg*>(
        frame_->GetTabPage(kViewDatabase)->GetChildren().front());
  }
  // The person clicks the member's row: it alone is selected.
  void SelectOnly(CDataBasePlayersDlg* pane, const CMember* member) {
    wxListCtrl* list = pane->GetPlayersList();
    const int row = pane->FindMemberRow(member);
    ASSERT_GE(row, 0);
    for (int r = 0; r < list->GetItemCount(); ++r) {
      list->SetItemState(r, r == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
  }
};

TEST_F(PlayerCardJourneyTest, DatabasePlayersHaveNoBibAndAnEntryKeepsItsOwn) {
  Start();
  CGara* gara = test::AddGara(TheDoc().Meeting(), "SMN", "SMN");
  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  CDataBasePlayersDlg* pane = DatabasePane();
  ASSERT_NE(pane, nullptr);
  CDataBase& db = *TheDoc().GetDatabase();

  // "Modifica giocatore" on a man entered nowhere: new points, "Conferma".
  CMember* player = nullptr;
  for (int i = 0; i < db.MemberCount() && player == nullptr; ++i) {
    CMember* m = db.MemberAt(i);
    CEntryWarningList warnings;
    if (m->GetSexCode() == 1 && gara->CheckEntry(m, warnings) == 0) player = m;
  }
  ASSERT_NE(player, nullptr);
  const int32_t bib = player->GetOwnBibNumber();
  const int32_t club = player->GetClubId();
  SelectOnly(pane, player);
  person_->Reply("Si è sicuri di voler apportare modifiche alla sua scheda", Answer::Yes);
  bool shown = false;
  test::WhenModalOf<CPlayerCard>(
      [](CPlayerCard* card) {
        EXPECT_FALSE(::test::SaveWindowPicture(card, "player_card_journey_modify").empty());
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdBib)->IsShown());
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdBibLabel)->IsShown());
        Type(card, CPlayerCard::kIdNationalPoints, "1234");
        test::PressEnabledButton(card, wxID_OK);
        EXPECT_FALSE(card->IsModal()) << "\"Conferma\" refused";
      },
      &shown);
  Command(CDatabaseCommands::kCmdModifyPlayer);
  ASSERT_TRUE(shown);
  EXPECT_EQ(player->GetNationalPoints(), 1234);
  EXPECT_EQ(player->GetOwnBibNumber(), bib);
  EXPECT_EQ(player->GetClubId(), club);
  EXPECT_EQ(person_->Count(MessageKind::Warning, "numero di schiena"), 0);

  // "Nuovo giocatore": the card starts from zero with the first club of the list (no club is
  // chosen in the pane).
  ASSERT_LT(pane->GetClubFilter(), 1);
  CClubChoice clubs;
  clubs.SetRegistry(TheDoc().GetClubs());
  clubs.Fill();
  ASSERT_FALSE(clubs.IsEmpty());
  const auto [firstName, firstId] = clubs.List().front();
  const int before = db.MemberCount();
  shown = false;
  test::WhenModalOf<CPlayerCard>(
      [&firstName](CPlayerCard* card) {
        EXPECT_FALSE(::test::SaveWindowPicture(card, "player_card_journey_new").empty());
        auto* combo = dynamic_cast<wxChoice*>(card->FindWindow(CPlayerCard::kIdClub));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(FromWx(combo->GetStringSelection()), firstName);
        EXPECT_EQ(Shown(card, CPlayerCard::kIdCardNumber), "0");
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdBib)->IsShown());
        Type(card, CPlayerCard::kIdSurname, "Nuovi");
        Type(card, CPlayerCard::kIdFirstName, "Ada");
        Type(card, CPlayerCard::kIdBirthDate, "03/04/2005");
        test::PressEnabledButton(card, wxID_OK);
        EXPECT_FALSE(card->IsModal()) << "\"Conferma\" refused";
      },
      &shown);
  Command(CDatabaseCommands::kCmdNewPlayer);
  ASSERT_TRUE(shown);
  ASSERT_EQ(db.MemberCount(), before + 1);
  CMember* added = db.MemberAt(before);
  EXPECT_EQ(added->GetSurname(), "Nuovi");
  EXPECT_EQ(added->GetClubId(), firstId);
  EXPECT_EQ(added->GetClubRegion(), TheDoc().GetClubs()->GetRegion(firstId));
  const int row = pane->FindMemberRow(added);
  ASSERT_GE(row, 0);
  EXPECT_EQ(test::Cell(pane->GetPlayersList(), row, kPlayerClubColumn), firstName);
  EXPECT_NE(test::Cell(pane->GetPlayersList(), row, kPlayerLocationColumn), "?!");

  // The edited player entered ("Iscrivi"); the entry's card shows its bib, checks and keeps it.
  SelectOnly(pane, player);
  test::PressEnabledButton(pane, CDataBasePlayersDlg::kIdEnter);
  RunPending();
  ASSERT_EQ(gara->CountEntries(), 1) << person_->Last();
  CPlayersDlg* entries = frame_->GetEntriesPane();
  ASSERT_TRUE(test::ChooseCompetition(frame_, "SMN"));
  ASSERT_EQ(entries->GetRowMember(0), player);
  entries->SelectRows({0});
  person_->Expect(MessageKind::Warning, "Digitare un numero di schiena compreso fra 1 e 10000");
  shown = false;
  test::WhenModalOf<CPlayerCard>(
      [](CPlayerCard* card) {
        EXPECT_FALSE(::test::SaveWindowPicture(card, "player_card_journey_entry").empty());
        auto* bibEdit = dynamic_cast<wxTextCtrl*>(card->FindWindow(CPlayerCard::kIdBib));
        ASSERT_NE(bibEdit, nullptr);
        EXPECT_TRUE(bibEdit->IsShown());
        EXPECT_TRUE(bibEdit->IsEditable());
        EXPECT_TRUE(card->FindWindow(CPlayerCard::kIdFee)->IsShown());
        Type(card, CPlayerCard::kIdBib, "0");
        test::PressEnabledButton(card, wxID_OK);
        EXPECT_TRUE(card->IsModal()) << "a bib of 0 confirmed";
        Type(card, CPlayerCard::kIdBib, "12");
        test::PressEnabledButton(card, wxID_OK);
        EXPECT_FALSE(card->IsModal()) << "\"Conferma\" refused";
      },
      &shown);
  test::PressEnabledButton(entries, CPlayersDlg::kIdDetails);
  RunPending();
  ASSERT_TRUE(shown);
  EXPECT_EQ(person_->Count(MessageKind::Warning, "numero di schiena"), 1);
  EXPECT_EQ(player->GetOwnBibNumber(), 12);
  EXPECT_EQ(entries->CellText(0, kEntryBibColumn), "12");
}

}  // namespace
}  // namespace player_card_journey_test
}  // namespace qorn
