// The medal table's and the fee statement's windows on meetings played through the program's
// wiring, driven through their controls' events: the club list fills the details (picture
// medal_table_dlg), the fee lists cascade and the properties dialog sets the export options
// (pictures fees_dlg, fees_properties_dlg).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <string>

#include "model/member_ref.h"
#include "pdf/meeting_pdf_test_util.h"
#include "platform/profile.h"
#include "rankings/ui/medals_dlg.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// Selects a row as a click does: the state, then the list's notification.
void MedalWindowSelectRow(wxListCtrl* list, int row) {
  list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list->GetId());
  event.SetEventObject(list);
  event.m_itemIndex = row;
  list->ProcessWindowEvent(event);
}

class MedalWindowTest : public test::MeetingPdfTest {};

TEST_F(MedalWindowTest, ClubListShowsTheDetailsOfTheChosenClub) {
  Singles("S1", 2, 0, 8);
  Doubles("D1", 2, 0, 4, 20);
  Singles("G1", 1, 0, 4, 40);
  CMedalistRules rules;
  rules.SetMeeting(&doc_->Meeting());
  rules.SetClubs(doc_->GetClubs());
  CMedalistDlg dialog(nullptr, rules);
  dialog.Show();
  test::RunPending();
  test::ExpectFits(&dialog);

  wxListCtrl* clubs = dialog.Clubs();
  ASSERT_GE(clubs->GetItemCount(), 2);
  EXPECT_EQ(test::Cell(clubs, 0, kMedalClubColumn),
            doc_->GetClubs()->GetClubName(rules.ClubLines()[0].club));
  // Gold of two singles and one shared doubles gold: a total ending in .5 somewhere.
  double sum = 0;
  for (int r = 0; r < clubs->GetItemCount(); ++r)
    sum += std::stod(test::Cell(clubs, r, kMedalGoldColumn));
  EXPECT_DOUBLE_EQ(sum, 3.0);

  MedalWindowSelectRow(clubs, 0);
  wxListCtrl* details = dialog.Details();
  ASSERT_GT(details->GetItemCount(), 0);
  EXPECT_EQ(test::Cell(details, 0, kMedalKindColumn), "Oro");
  bool half = false;
  for (int r = 0; r < details->GetItemCount(); ++r)
    half |= test::Cell(details, r, kMedalValueColumn) == "1/2";
  EXPECT_TRUE(half);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "medal_table_dlg").empty());

  // "Export" with a name of another kind is refused.
  prompter_.ExpectSaveFile(kMedalExportFilter, Path("medaglie.doc")).WithDefaultExtension("pdf");
  prompter_.ExpectMessage(kMedalUnknownFormat, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  test::PressEnabledButton(&dialog, CMedalistDlg::kIdExport);
  prompter_.Verify();
  // A text file, opened on "Yes".
  prompter_.ExpectSaveFile(kMedalExportFilter, Path("Medaglie.TXT"));
  prompter_.ExpectMessage(kMedalShowSaved, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectOpen(Path("Medaglie.TXT"));
  test::PressEnabledButton(&dialog, CMedalistDlg::kIdExport);
  prompter_.Verify();
  EXPECT_NE(ReadText(Path("Medaglie.TXT")).find("TOTAL;   3.00;"), std::string::npos);
  dialog.Destroy();
}

TEST_F(MedalWindowTest, FeeListsCascadeAndThePropertiesSetTheExport) {
  CGara* singles = test::AddGara(doc_->Meeting(), "SMN", "S1");
  singles->SetName("Singolare è");
  for (int i = 0; i < 12; ++i) test::Enter(singles, Player(i), 800 + 100 * i);
  CGara* doubles = test::AddGara(doc_->Meeting(), "DMN", "D1");
  doubles->SetName("Doppio misto");
  CLeader* pair = test::NewTeam({Player(0), Player(2)}, 2);
  test::Enter(doubles, pair, 1501);
  CMemberRef::Adopt(pair).Reset();

  CCostiRules rules;
  rules.SetMeeting(&doc_->Meeting());
  rules.SetClubs(doc_->GetClubs());
  ASSERT_EQ(rules.Init(), 1);
  CCostiAdv dialog(nullptr, rules);
  dialog.Show();
  test::RunPending();
  test::ExpectFits(&dialog);
  EXPECT_EQ(FromWx(dialog.Total()->GetLabel()), "Totale costi giocatori: 177.00");

  MedalWindowSelectRow(dialog.Clubs(), 0);  // "Alfa": the even players
  ASSERT_EQ(dialog.Players()->GetItemCount(), 6);
  MedalWindowSelectRow(dialog.Players(), 0);
  ASSERT_EQ(dialog.Garas()->GetItemCount(), 2);
  EXPECT_EQ(test::Cell(dialog.Garas(), 0, 1), "Singolare è");
  EXPECT_EQ(test::Cell(dialog.Garas(), 1, 2), " 7.50");
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "fees_dlg").empty());

  // The properties: all, without the comma; kept by "Chiudi".
  bool ran = false;
  test::WhenModalOf<CCostiPDFPropDlg>(
      [](CCostiPDFPropDlg* props) {
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(props->FindWindow(CCostiPDFPropDlg::kIdClubsOnly))
                        ->GetValue());
        dynamic_cast<wxRadioButton*>(props->FindWindow(CCostiPDFPropDlg::kIdAll))->SetValue(true);
        dynamic_cast<wxCheckBox*>(props->FindWindow(CCostiPDFPropDlg::kIdComma))->SetValue(false);
        EXPECT_FALSE(::test::SaveWindowPicture(props, "fees_properties_dlg").empty());
        props->EndModal(wxID_OK);
      },
      &ran);
  test::PressEnabledButton(&dialog, CCostiAdv::kIdProperties);
  EXPECT_TRUE(ran);
  EXPECT_EQ(rules.GetTableType(), 2);
  EXPECT_FALSE(rules.GetCommaSetting());

  prompter_.ExpectSaveFile(kFeesExportFilter, Path("costi")).AnswerFilterIndex(2);
  prompter_.ExpectMessage(kFeesExported, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  test::PressEnabledButton(&dialog, CCostiAdv::kIdSave);
  prompter_.Verify();
  EXPECT_NE(ReadText(Path("costi.csv")).find(";Doppio misto;15.01;7.50\r\n"), std::string::npos);

  rules.SaveSettings();
  EXPECT_EQ(GetProfileInt("Settings", "ExportCostsTableType", -1), 2);
  dialog.Destroy();
}

// Fees of a hundred euro and more (174.00 for one competition, several hundred for a player,
// thousands for a club) and a long competition name: every column of the three lists is as wide
// as its widest text, and the three columns show side by side in each list's window.
TEST_F(MedalWindowTest, FeeColumnsShowAmountsOfAHundredEuroAndMoreWhole) {
  const char* const names[] = {"Singolo Maschile 5^", "Trofeo provinciale Città di Pavia – Open",
                               "Singolo Maschile Veterani"};
  const char* const siglas[] = {"S1", "S2", "S3"};
  for (int g = 0; g < 3; ++g) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", siglas[g]);
    gara->SetName(names[g]);
    for (int i = 0; i < 40; ++i) test::Enter(gara, Player(i), 15000 + 2400 * (g % 2) + i);
  }
  CCostiRules rules;
  rules.SetMeeting(&doc_->Meeting());
  rules.SetClubs(doc_->GetClubs());
  ASSERT_EQ(rules.Init(), 1);
  CCostiAdv dialog(nullptr, rules);
  dialog.Show();
  test::RunPending();
  test::ExpectFits(&dialog);

  const auto expectWhole = [](wxListCtrl* list, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GT(list->GetItemCount(), 0);
    for (int c = 0; c < kFeeColumnCount; ++c) test::ExpectFits(list, c);
    test::ExpectColumnsShow(list, kFeeColumnCount - 1);
  };
  expectWhole(dialog.Clubs(), "clubs");
  EXPECT_GE(test::Cell(dialog.Clubs(), 0, kFeeAmountColumn).size(), 7u);  // "9999.99"
  MedalWindowSelectRow(dialog.Clubs(), 0);
  expectWhole(dialog.Players(), "players");
  MedalWindowSelectRow(dialog.Players(), 0);
  expectWhole(dialog.Garas(), "competitions");
  EXPECT_EQ(test::Cell(dialog.Garas(), 1, kFeeAmountColumn).substr(0, 4), "174.");
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "fees_dlg_hundreds").empty());
  // The clubs whose players' lists were not shown yet were measured too.
  MedalWindowSelectRow(dialog.Clubs(), dialog.Clubs()->GetItemCount() - 1);
  expectWhole(dialog.Players(), "players of the last club");
  dialog.Destroy();
}

}  // namespace
}  // namespace qorn
