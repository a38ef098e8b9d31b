// The player card as the database pane's commands open it, over the real pane and its dialogs:
// a database player has no bib number (neither shown nor asked for), a new player starts from
// zero with a new id and a club of the registry, the details are a pure viewer.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/pane_test_util.h"
#include "database/ui/player_card.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "platform/profile.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace card_commands_test {
namespace {

using test::RunPending;

constexpr int kPlayers = 200;
constexpr int kClubs = 12;

class PlayerCardCommandsTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    doc_->CreateEmptyDatabase();
    clubIds_ = test::FillSampleDatabase(*doc_->GetClubs(), *doc_->GetDatabase(), kClubs, kPlayers);
    frame_ = new wxFrame(nullptr, wxID_ANY, "pane");
    frame_->SetClientSize(900, 700);
    WriteProfileInt("Settings", "ShowCompanies", 0);
    pane_ = CreateDatabasePane(frame_, doc_.get());
    pane_->SetSize(frame_->GetClientSize());
    frame_->Show();
    RunPending();
  }
  void TearDown() override {
    frame_->Destroy();
    RunPending();
    doc_.reset();
    test::QornDocTest::TearDown();
  }

  CDataBase& Db() { return *doc_->GetDatabase(); }
  wxListCtrl* Players() { return pane_->GetPlayersList(); }
  // The person clicks the row: it alone is selected.
  void SelectRow(int row) {
    for (int r = 0; r < Players()->GetItemCount(); ++r) {
      Players()->SetItemState(r, r == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
  }
  int RowOf(const CMember* member) {
    for (int r = 0; r < pane_->GetPlayerRowCount(); ++r) {
      if (pane_->GetRowMember(r) == member) return r;
    }
    return -1;
  }

  std::unique_ptr<CQornDoc> doc_;
  std::vector<int32_t> clubIds_;
  wxFrame* frame_ = nullptr;
  CDataBasePlayersDlg* pane_ = nullptr;
};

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

std::string ClubShown(wxWindow* card) {
  auto* combo = dynamic_cast<wxChoice*>(card->FindWindow(CPlayerCard::kIdClub));
  return combo != nullptr ? FromWx(combo->GetStringSelection()) : "<no combo>";
}

// "Modifica giocatore" on a player entered nowhere: no bib shown, none asked for, the change
// stored; "Dettagli" on the same player: the pure viewer.
TEST_F(PlayerCardCommandsTest, ModifyPlayerNeitherShowsNorAsksABib) {
  const int row = 10;
  CMember* player = pane_->GetRowMember(row);
  ASSERT_EQ(player->GetOwnBibNumber(), 0);
  const int32_t club = player->GetClubId();
  SelectRow(row);
  prompter_.ExpectMessage(
      StringFormat(kCmdModifyFederationFormat, player->GetDisplayName(false).c_str()),
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  bool shown = false;
  test::WhenModalOf<CPlayerCard>(
      [](CPlayerCard* card) {
        EXPECT_FALSE(::test::SaveWindowPicture(card, "player_card_database_modify").empty());
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdBib)->IsShown());
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdBibLabel)->IsShown());
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdFee)->IsShown());
        EXPECT_TRUE(card->FindWindow(CPlayerCard::kIdClub)->IsEnabled());
        Type(card, CPlayerCard::kIdNationalPoints, "1717");
        test::PressEnabledButton(card, wxID_OK);
        EXPECT_FALSE(card->IsModal()) << "\"Conferma\" refused";
      },
      &shown);
  ASSERT_TRUE(pane_->RunCommand(CDatabaseCommands::kCmdModifyPlayer));
  ASSERT_TRUE(shown);
  EXPECT_EQ(player->GetNationalPoints(), 1717);
  EXPECT_EQ(player->GetOwnBibNumber(), 0);
  EXPECT_EQ(player->GetClubId(), club);
  EXPECT_EQ(player->GetOrigin(), 2);
  EXPECT_TRUE(doc_->IsModified());

  SelectRow(RowOf(player));
  shown = false;
  test::WhenModalOf<CPlayerCard>(
      [](CPlayerCard* card) {
        EXPECT_FALSE(::test::SaveWindowPicture(card, "player_card_database_details").empty());
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdBib)->IsShown());
        EXPECT_FALSE(card->FindWindow(wxID_OK)->IsShown());
        EXPECT_EQ(FromWx(card->FindWindow(wxID_CANCEL)->GetLabel()), "Conferma");
        test::PressEnabledButton(card, wxID_CANCEL);
        EXPECT_FALSE(card->IsModal());
      },
      &shown);
  ASSERT_TRUE(pane_->RunCommand(CDatabaseCommands::kCmdDetails));
  EXPECT_TRUE(shown);
}

// "Nuovo giocatore": the card starts from zero with a new player id and a club of the registry
// (the club chosen in the pane, else the first of the list); the player is stored with it.
TEST_F(PlayerCardCommandsTest, NewPlayerStartsFromZeroWithAClubOfTheRegistry) {
  const CSocieta& registry = *doc_->GetClubs();
  const std::string firstClub = "Società 000";
  ASSERT_EQ(registry.GetClubName(clubIds_[0]), firstClub);
  const int before = Db().MemberCount();
  std::string shownId;
  bool shown = false;
  test::WhenModalOf<CPlayerCard>(
      [&](CPlayerCard* card) {
        EXPECT_FALSE(::test::SaveWindowPicture(card, "player_card_database_new").empty());
        EXPECT_EQ(ClubShown(card), firstClub);
        EXPECT_EQ(Shown(card, CPlayerCard::kIdCardNumber), "0");
        EXPECT_EQ(Shown(card, CPlayerCard::kIdNationalPoints), "0");
        EXPECT_EQ(Shown(card, CPlayerCard::kIdRegionalPoints), "0");
        EXPECT_EQ(Shown(card, CPlayerCard::kIdSurname), "");
        EXPECT_EQ(Shown(card, CPlayerCard::kIdBirthDate), "");
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdBib)->IsShown());
        EXPECT_FALSE(card->FindWindow(CPlayerCard::kIdFee)->IsShown());
        shownId = Shown(card, CPlayerCard::kIdPlayerId);
        Type(card, CPlayerCard::kIdSurname, "Nuovi");
        Type(card, CPlayerCard::kIdFirstName, "Ada");
        Type(card, CPlayerCard::kIdBirthDate, "03/04/2005");
        test::PressEnabledButton(card, wxID_OK);
        EXPECT_FALSE(card->IsModal()) << "\"Conferma\" refused";
      },
      &shown);
  ASSERT_TRUE(pane_->RunCommand(CDatabaseCommands::kCmdNewPlayer));
  ASSERT_TRUE(shown);
  ASSERT_EQ(Db().MemberCount(), before + 1);
  CMember* added = Db().MemberAt(before);
  EXPECT_EQ(added->GetSurname(), "Nuovi");
  EXPECT_EQ(added->GetClubId(), clubIds_[0]);
  EXPECT_EQ(added->GetClubRegion(), registry.GetRegion(clubIds_[0]));
  EXPECT_EQ(added->GetCardNumber(), 0);
  EXPECT_EQ(added->GetOrigin(), 1);
  const auto id = static_cast<uint32_t>(added->GetUniqueId());
  EXPECT_EQ(std::to_string(id), shownId);
  EXPECT_NE(id & (1u << 29), 0u) << "not a new player's id";
  // Listed with its club and the club's place, as the club's other players.
  const int row = RowOf(added);
  ASSERT_GE(row, 0);
  int other = -1;
  for (int r = 0; r < pane_->GetPlayerRowCount() && other < 0; ++r) {
    if (r != row && pane_->GetRowMember(r)->GetClubId() == clubIds_[0]) other = r;
  }
  ASSERT_GE(other, 0);
  EXPECT_EQ(test::Cell(Players(), row, kPlayerClubColumn), firstClub);
  EXPECT_EQ(test::Cell(Players(), row, kPlayerLocationColumn),
            test::Cell(Players(), other, kPlayerLocationColumn));

  // With the clubs list shown and a club chosen there, the card offers that club.
  ASSERT_TRUE(pane_->RunCommand(CDatabaseCommands::kCmdShowClubs));
  const int32_t club = clubIds_[7];
  ASSERT_TRUE(pane_->SelectClubRow(pane_->FindClubRow(club)));
  shown = false;
  test::WhenModalOf<CPlayerCard>(
      [&](CPlayerCard* card) {
        EXPECT_EQ(ClubShown(card), registry.GetClubName(club));
        Type(card, CPlayerCard::kIdSurname, "Nuovi");
        Type(card, CPlayerCard::kIdFirstName, "Bruno");
        Type(card, CPlayerCard::kIdBirthDate, "03/04/2006");
        test::PressEnabledButton(card, wxID_OK);
      },
      &shown);
  ASSERT_TRUE(pane_->RunCommand(CDatabaseCommands::kCmdNewPlayer));
  ASSERT_TRUE(shown);
  ASSERT_EQ(Db().MemberCount(), before + 2);
  EXPECT_EQ(Db().MemberAt(before + 1)->GetClubId(), club);
  EXPECT_EQ(pane_->GetClubFilter(), club);
}

}  // namespace
}  // namespace card_commands_test
}  // namespace qorn
