// The result dialog, its absence details and the live-score panel as windows: typed entry,
// point-by-point scoring, pictures of each.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <functional>
#include <string>

#include "database/ui/dialog_test_util.h"
#include "document/meeting.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "platform/profile.h"
#include "results/ui/absence_dialog.h"
#include "results/ui/button_labels_test_util.h"
#include "results/ui/live_score_adv_dlg.h"
#include "results/ui/match_new.h"
#include "support/reset_state.h"
#include "support/scripted_prompter.h"
#include "support/temp_env.h"
#include "support/ui/toolkit_input.h"
#include "support/ui/window_picture.h"
#include "ui/color_edit.h"
#include "ui/generic_dialogs.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::Click;
using test::Control;

CMemberRef NewPlayer(const std::string& surname, const std::string& name, int points) {
  CMemberRef m = CMemberRef::Adopt(new CMember(1));
  m->SetName(surname, name);
  m->SetNationalPoints(points);
  return m;
}

// A pair, "Verdi Carlo" and "Neri Aldo", held with its players for as long as the test needs it.
struct HeldPair {
  CMemberRef pair;
  CMemberRef first;
  CMemberRef second;
  CLeader* Get() const { return static_cast<CLeader*>(pair.Get()); }
};

HeldPair NewPair() {
  CLeader* leader = new CLeader();
  HeldPair held{CMemberRef::Adopt(leader), NewPlayer("Verdi", "Carlo", 100),
                NewPlayer("Neri", "Aldo", 200)};
  leader->AddComponent(held.first.Get(), 2);
  leader->AddComponent(held.second.Get(), 2);
  return held;
}

// The shown dialog of that class, once its nested modal loop runs.
template <typename T>
T* ShownDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<T*>(window);
    if (dialog != nullptr && dialog->IsShown()) return dialog;
  }
  return nullptr;
}

// Presses the button of `dialog` that opens a modal dialog of class T, runs `look` on that one
// while it is shown, and closes it as its cancel would.
template <typename T>
void OpenAndLook(wxWindow* dialog, int id, const std::function<void(T*)>& look) {
  bool seen = false;
  wxTheApp->CallAfter([&] {
    T* inner = ShownDialog<T>();
    if (inner == nullptr) return;
    seen = true;
    look(inner);
    inner->EndModal(wxID_CANCEL);
  });
  Click(dialog, id);
  test::RunPendingEvents();
  EXPECT_TRUE(seen) << "button " << id << " opened no dialog";
}

class MatchNewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("QORN_CONFIG_HOME", folder_.path());
    test::ResetAllLibraries();
    match_.SetNumber(7);
    match_.SetParticipant(0, a_.Get());
    match_.SetParticipant(1, b_.Get());
    match_.SetSetsToWin(3);
    match_.SetStatus(kMatchPlayable);
  }
  void TearDown() override {
    test::RunPendingEvents();
    prompter_.Verify();
    test::ResetAllLibraries();
  }
  void Type(CMatchNew& dlg, int row, const char* a, const char* b) {
    Control<wxTextCtrl>(&dlg, CMatchNew::kIdSide1Set + row)->ChangeValue(a);
    Control<wxTextCtrl>(&dlg, CMatchNew::kIdSide2Set + row)->ChangeValue(b);
  }

  test::TempFolder folder_;
  test::ScopedEnv env_;
  ScriptedPrompter prompter_;
  CMemberRef a_ = NewPlayer("Lucà", "Niccolò", 5200);
  CMemberRef b_ = NewPlayer("Bianchi", "Giosuè", 5100);
  CTMatch match_{0};
};

TEST_F(MatchNewWindowTest, TypedResultIsStored) {
  CMatchNew dlg(nullptr);
  dlg.SetCaption("GIR2");
  ASSERT_EQ(dlg.LoadFromMatch(&match_), 1);
  EXPECT_EQ(FromWx(dlg.GetTitle()), "Dettagli partita #7 (GIR2)");
  Type(dlg, 0, "11", "9");
  Type(dlg, 1, "9", "11");
  EXPECT_FALSE(test::Picture(&dlg, "result_dialog").empty());
  dlg.CallAfter([&] {
    EXPECT_TRUE(Control<wxRadioButton>(&dlg, CMatchNew::kIdBestOf5)->GetValue());
    EXPECT_FALSE(dlg.FindWindow(CMatchNew::kIdLiveBox)->IsShown());
    EXPECT_FALSE(dlg.FindWindow(CMatchNew::kIdSide1Detail)->IsShown());
    EXPECT_FALSE(Control<wxTextCtrl>(&dlg, CMatchNew::kIdSide1Set + 6)->IsEnabled());
    // A set missing: refused, the dialog stays open.
    prompter_.ExpectMessage("Il set #3 ha un punteggio incompleto", MessageKind::Plain,
                            MessageButtons::Ok, Answer::Ok);
    Click(&dlg, wxID_OK);
    EXPECT_TRUE(dlg.IsModal());
    Type(dlg, 2, "11", "5");
    Type(dlg, 3, "11", "7");
    Click(&dlg, wxID_OK);
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(match_.GetStatus(), kMatchPlayable);  // not before StoreToMatch
  ASSERT_EQ(dlg.StoreToMatch(&match_), 1);
  EXPECT_EQ(match_.GetStatus(), kMatchFinished);
  EXPECT_EQ(match_.GetSetsWon(0), 3);
  // The position is kept for the next time.
  EXPECT_EQ(GetProfileBinary("Settings", "MatchDialogXY").value_or("").size(), 16u);
}

// A score no game ends with, typed key by key as the person does, is refused with the number of
// its set and the dialog stays open; long sets won by two are taken.
TEST_F(MatchNewWindowTest, TypedSetsNoGameEndsWithAreRefused) {
  CMatchNew dlg(nullptr);
  ASSERT_EQ(dlg.LoadFromMatch(&match_), 1);
  // Types the points into the field as keys, then leaves it.
  auto typeKeys = [&](int id, const std::string& points) {
    auto* field = Control<wxTextCtrl>(&dlg, id);
    field->ChangeValue(wxString());
    field->SetFocus();
    for (const char c : points) ASSERT_TRUE(::test::PressKey(field, static_cast<unsigned char>(c)));
    EXPECT_EQ(FromWx(field->GetValue()), points.substr(0, 8));  // a field takes 8 characters
    wxFocusEvent left(wxEVT_KILL_FOCUS, id);
    left.SetEventObject(field);
    field->ProcessWindowEvent(left);
    test::RunPendingEvents();
  };
  auto typeSets = [&](const std::vector<std::pair<std::string, std::string>>& sets) {
    for (int row = 0; row < 4; ++row) {
      const bool typed = static_cast<size_t>(row) < sets.size();
      typeKeys(CMatchNew::kIdSide1Set + row, typed ? sets[static_cast<size_t>(row)].first : "");
      typeKeys(CMatchNew::kIdSide2Set + row, typed ? sets[static_cast<size_t>(row)].second : "");
    }
  };
  auto wonText = [&](int id) { return FromWx(Control<wxStaticText>(&dlg, id)->GetLabel()); };
  const struct {
    std::vector<std::pair<std::string, std::string>> sets;
    const char* message;
  } refused[] = {
      {{{"811", "9"}, {"11", "0"}, {"11", "0"}}, "Il set #1 ha un punteggio non valido"},
      {{{"11", "7"}, {"9", "13"}, {"11", "5"}, {"11", "3"}},
       "Il set #2 ha un punteggio non valido"},
      {{{"99999999999999", "3"}, {"11", "0"}, {"11", "0"}}, "Il set #1 ha un punteggio non valido"},
  };
  dlg.CallAfter([&] {
    for (const auto& c : refused) {
      SCOPED_TRACE(c.sets[0].first + "-" + c.sets[0].second);
      typeSets(c.sets);
      if (c.sets[0].first == "811") {
        EXPECT_EQ(wonText(CMatchNew::kIdSide1Won), "-");  // no set counted from a refused one
        EXPECT_FALSE(::test::SaveWindowPicture(&dlg, "result_dialog_impossible_set").empty());
      }
      prompter_.ExpectMessage(c.message, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
      Click(&dlg, wxID_OK);
      ASSERT_TRUE(dlg.IsModal()) << "accepted";
    }
    typeSets({{"12", "10"}, {"14", "12"}, {"25", "23"}});
    EXPECT_EQ(wonText(CMatchNew::kIdSide1Won), "3");
    Click(&dlg, wxID_OK);
    if (dlg.IsModal()) {
      ADD_FAILURE() << "12-10, 14-12, 25-23 refused";
      dlg.EndModal(wxID_CANCEL);
    }
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  ASSERT_EQ(dlg.StoreToMatch(&match_), 1);
  EXPECT_EQ(match_.GetStatus(), kMatchFinished);
  EXPECT_EQ(match_.GetSetsWon(0), 3);
  ASSERT_EQ(match_.GetSetScores().size(), 3u);
  EXPECT_EQ(match_.GetSetScores()[2].pointsA, 25);
}

// Tab goes across each set (side 1, side 2, next set) over the fields that take input, Shift+Tab
// back; "LS" off says where live scoring is switched on.
TEST_F(MatchNewWindowTest, TabGoesAcrossEachSetAndLiveScoreOffSaysWhereToSwitchItOn) {
  CMatchNew dlg(nullptr);
  ASSERT_EQ(dlg.LoadFromMatch(&match_), 1);
  auto field = [&dlg](int side, int row) {
    return Control<wxTextCtrl>(&dlg,
                               (side == 0 ? CMatchNew::kIdSide1Set : CMatchNew::kIdSide2Set) + row);
  };
  auto tab = [](wxTextCtrl* from, bool back) {
    from->SetFocus();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_TAB;
    key.m_shiftDown = back;
    key.SetEventObject(from);
    from->ProcessWindowEvent(key);
    return wxWindow::FindFocus();
  };
  dlg.CallAfter([&] {
    test::RunPendingEvents();
    EXPECT_EQ(tab(field(0, 0), false), field(1, 0));
    EXPECT_EQ(tab(field(1, 0), false), field(0, 1));
    EXPECT_EQ(tab(field(0, 1), true), field(1, 0));
    EXPECT_EQ(tab(field(1, 4), false), field(0, 5));
    // The seventh set of a best of five takes no input, and is never reached.
    EXPECT_FALSE(field(0, 6)->IsEnabled());
    EXPECT_NE(tab(field(1, 5), false), field(0, 6));
    auto* ls = Control<wxToggleButton>(&dlg, CMatchNew::kIdLiveToggle);
    EXPECT_FALSE(ls->IsEnabled());
    EXPECT_EQ(FromWx(ls->GetToolTipText()), kLiveToggleOffHint);
    Click(&dlg, wxID_CANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), 2);
}

// The kept corner is used while it lies on a screen; one from a screen that is gone is not.
TEST_F(MatchNewWindowTest, KeptPositionOnlyOnAScreen) {
  const struct {
    PlacementRect kept;
    bool used;
  } cases[] = {{{120, 90, 880, 610}, true},
               {{-20000, -20000, -19240, -19480}, false},
               {{30000, 40, 30760, 560}, false}};
  for (const auto& c : cases) {
    const std::string bytes = EncodePlacement(c.kept);
    WriteProfileBinary("Settings", "MatchDialogXY", bytes.data(), bytes.size());
    CMatchNew dlg(nullptr);
    dlg.LoadFromMatch(&match_);
    dlg.CallAfter([&] {
      const wxPoint at = dlg.GetPosition();
      if (c.used) {
        EXPECT_EQ(at, wxPoint(c.kept.left, c.kept.top));
      } else {
        EXPECT_NE(wxDisplay::GetFromPoint(at), wxNOT_FOUND) << at.x << "," << at.y;
      }
      Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), 2);
  }
}

TEST_F(MatchNewWindowTest, AbsentSideAndItsDetails) {
  CMatchNew dlg(nullptr);
  dlg.LoadFromMatch(&match_);
  dlg.CallAfter([&] {
    prompter_.ExpectMessage(kAbsentExplanation, MessageKind::Information, MessageButtons::Ok,
                            Answer::Ok);
    auto* absent = Control<wxRadioButton>(&dlg, CMatchNew::kIdSide2Absent);
    absent->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, CMatchNew::kIdSide2Absent);
    click.SetEventObject(absent);
    absent->ProcessWindowEvent(click);
    EXPECT_TRUE(dlg.FindWindow(CMatchNew::kIdSide2Detail)->IsShown());
    EXPECT_FALSE(Control<wxRadioButton>(&dlg, CMatchNew::kIdSide1Retired)->IsEnabled());
    EXPECT_FALSE(Control<wxTextCtrl>(&dlg, CMatchNew::kIdSide1Set)->IsEnabled());
    Click(&dlg, wxID_CANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_EQ(match_.GetSideOutcome(1), kOutcomePlayed);

  CMatchDADRules rules;
  rules.SetMode(1);
  rules.SetNames(b_.Get());
  CMatchDAD details(nullptr, rules);
  EXPECT_FALSE(test::Picture(&details, "absence_details").empty());
  details.CallAfter([&] {
    EXPECT_FALSE(Control<wxRadioButton>(&details, CMatchDAD::kIdFirstPresent)->IsEnabled());
    EXPECT_EQ(FromWx(Control<wxStaticText>(&details, CMatchDAD::kIdSecondName)->GetLabel()),
              "<N.D.>");
    Control<wxRadioButton>(&details, CMatchDAD::kIdFirstDisqualified)->SetValue(true);
    Click(&details, wxID_OK);
  });
  EXPECT_EQ(details.ShowModal(), wxID_OK);
  EXPECT_EQ(details.Rules().GetMask(), 7);
}

// A match opened with an absent side shows its set fields disabled and empty, as after ticking
// "Assente": a single, a pair, a team's sub-match (where "Assente" cannot be ticked); a retired
// side keeps the rows of its best of.
TEST_F(MatchNewWindowTest, OpenedWithAnAbsentSideItsSetsTakeNoInput) {
  const HeldPair held = NewPair();
  CLeader* pair = held.Get();
  const struct {
    const char* what;
    bool doubles;
    bool subMatch;
    int side;
    int outcome;
    int rows;  // set rows taking input
  } kCases[] = {
      {"single, side 1 absent", false, false, 0, kOutcomeAbsent, 0},
      {"single, side 2 absent", false, false, 1, kOutcomeAbsent, 0},
      {"doubles, side 1 absent", true, false, 0, kOutcomeAbsent, 0},
      {"team sub-match, side 2 absent", false, true, 1, kOutcomeAbsent, 0},
      {"single, side 1 retired", false, false, 0, kOutcomeRetired, 6},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CTMatch match = match_;
    if (c.doubles) match.SetParticipant(0, pair);
    match.SetSideOutcome(c.side, c.outcome);
    CMatchNew dlg(nullptr);
    if (c.subMatch) {
      dlg.SetAbsenceAllowed(false);
      dlg.SetNumberOffset(1);
    }
    ASSERT_EQ(dlg.LoadFromMatch(&match), 1);
    dlg.CallAfter([&] {
      test::RunPendingEvents();
      for (int row = 0; row < 7; ++row) {
        for (const int first : {CMatchNew::kIdSide1Set, CMatchNew::kIdSide2Set}) {
          auto* field = Control<CColorEdit>(&dlg, first + row);
          EXPECT_EQ(field->IsEnabled(), row < c.rows) << "set " << row + 1;
          EXPECT_TRUE(row < c.rows || field->IsEmpty()) << "set " << row + 1;
          // As a person sees it: white while it takes a set (the sixth of a best of five is grey).
          EXPECT_EQ(field->GetBkColor(), row < std::min(c.rows, 5) ? kSetColour : kUnusedSetColour)
              << "set " << row + 1;
        }
      }
      if (c.outcome == kOutcomeAbsent && !c.doubles && !c.subMatch && c.side == 0) {
        EXPECT_FALSE(::test::SaveWindowPicture(&dlg, "result_dialog_opened_absent").empty());
      }
      const int other = c.side == 0 ? CMatchNew::kIdSide2Retired : CMatchNew::kIdSide1Retired;
      EXPECT_EQ(Control<wxRadioButton>(&dlg, other)->IsEnabled(), c.outcome != kOutcomeAbsent);
      Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), 2);
  }
}

TEST_F(MatchNewWindowTest, LiveScoringAndItsPanel) {
  SetLiveScoreOptions(1);
  CMatchNew dlg(nullptr);
  dlg.LoadFromMatch(&match_);
  dlg.CallAfter([&] {
    auto* ls = Control<wxToggleButton>(&dlg, CMatchNew::kIdLiveToggle);
    ASSERT_TRUE(ls->IsEnabled());
    ls->SetValue(true);
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, CMatchNew::kIdLiveToggle);
    toggle.SetEventObject(ls);
    ls->ProcessWindowEvent(toggle);
    EXPECT_TRUE(dlg.FindWindow(CMatchNew::kIdLiveBox)->IsShown());
    EXPECT_EQ(FromWx(dlg.FindWindow(CMatchNew::kIdPoint1)->GetLabel()), "WarmUp");
    Click(&dlg, CMatchNew::kIdPoint1);
    for (int i = 0; i < 11; ++i) Click(&dlg, CMatchNew::kIdPoint1);
    Click(&dlg, CMatchNew::kIdPoint1);  // "Set Over"
    for (int i = 0; i < 5; ++i) Click(&dlg, CMatchNew::kIdPoint2);
    for (int i = 0; i < 3; ++i) Click(&dlg, CMatchNew::kIdPoint1);
    EXPECT_EQ(FromWx(dlg.FindWindow(CMatchNew::kIdPoint1)->GetLabel()), "PL1+");
    EXPECT_TRUE(dlg.FindWindow(CMatchNew::kIdPoint2)->IsShown());
    auto* field = Control<wxTextCtrl>(&dlg, CMatchNew::kIdSide2Set + 1);
    EXPECT_EQ(FromWx(field->GetValue()), "5");
    EXPECT_FALSE(field->IsEditable());
    EXPECT_FALSE(::test::SaveWindowPicture(&dlg, "result_dialog_live").empty());
    Click(&dlg, wxID_CANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_FALSE(match_.IsActive());  // cancelled: the caller's match is as it was

  // The panel over a live score in progress.
  CTMatch live = match_;
  live.SetActive(true);
  for (const char e : std::string("0000")) live.AddEvent(e);
  CLiveScoreAdvDlg panel(nullptr, live, "Lucà Niccolò", "Bianchi Giosuè");
  panel.CallAfter([&] {
    test::RunPendingEvents();
    // Events recorded before the panel opened can be taken back.
    EXPECT_TRUE(panel.FindWindow(CLiveScoreAdvDlg::kIdUndo)->IsEnabled());
    Click(&panel, CLiveScoreAdvDlg::kIdCardA);
    Click(&panel, CLiveScoreAdvDlg::kIdTimeoutB);
    EXPECT_EQ(live.GetCard(0), 1);
    EXPECT_FALSE(::test::SaveWindowPicture(&panel, "live_score_panel").empty());
    Click(&panel, CLiveScoreAdvDlg::kIdUndo);
    Click(&panel, CLiveScoreAdvDlg::kIdClose);
  });
  EXPECT_EQ(panel.ShowModal(), wxID_OK);
  EXPECT_EQ(live.GetEventText().size(), 3u);
}

TEST_F(MatchNewWindowTest, NamesInLabelsKeepTheirAmpersand) {
  // A label takes "&" as the mark of a keyboard shortcut; a name shows it as it is.
  CMatchDADRules rules;
  rules.SetMode(2);
  rules.SetNamesText("Rossi & Figli", "Verdi & co.");
  CMatchDAD details(nullptr, rules);
  EXPECT_EQ(FromWx(Control<wxStaticText>(&details, CMatchDAD::kIdFirstName)->GetLabelText()),
            "Rossi & Figli");
  EXPECT_EQ(FromWx(Control<wxStaticText>(&details, CMatchDAD::kIdSecondName)->GetLabelText()),
            "Verdi & co.");
  EXPECT_FALSE(test::Picture(&details, "absence_details_ampersand").empty());

  CTMatch live = match_;
  live.SetActive(true);
  CLiveScoreAdvDlg panel(nullptr, live, "Ferrari Roberto & co.", "Bianchi & Neri");
  EXPECT_EQ(FromWx(Control<wxStaticBox>(&panel, CLiveScoreAdvDlg::kIdBoxA)->GetLabelText()),
            "Ferrari Roberto & co.");
  EXPECT_EQ(FromWx(Control<wxStaticBox>(&panel, CLiveScoreAdvDlg::kIdBoxB)->GetLabelText()),
            "Bianchi & Neri");
  EXPECT_FALSE(test::Picture(&panel, "live_score_panel_ampersand").empty());
}

// Each button of the result dialog and of the dialogs it opens says what it does, in Italian and
// whole: a single's and a pair's absent side with its ">" of "Dettagli assenze", "Avanzate" with
// "Proprietà incontro avanzate", the live panel and its "Adv.".
TEST_F(MatchNewWindowTest, EveryButtonSaysWhatItDoes) {
  SetLiveScoreOptions(1);
  const HeldPair held = NewPair();
  CLeader* pair = held.Get();
  CTMatch doubles = match_;
  doubles.SetParticipant(0, pair);
  for (CTMatch* match : {&match_, &doubles}) {
    const std::string what = match == &match_ ? "single" : "doubles";
    SCOPED_TRACE(what);
    match->SetSideOutcome(0, kOutcomeAbsent);
    match->SetSideAbsence(0, 3);
    CMatchNew dlg(nullptr);
    dlg.LoadFromMatch(match);
    dlg.CallAfter([&] {
      ASSERT_TRUE(dlg.FindWindow(CMatchNew::kIdSide1Detail)->IsShown());
      EXPECT_GE(test::ExpectButtonsSayWhatTheyDo(&dlg, what + " result dialog"), 5);
      EXPECT_FALSE(::test::SaveWindowPicture(&dlg, "result_dialog_absent_" + what).empty());
      OpenAndLook<CMatchDAD>(&dlg, CMatchNew::kIdSide1Detail, [&](CMatchDAD* details) {
        EXPECT_EQ(test::ExpectButtonsSayWhatTheyDo(details, "Dettagli assenze"), 2);
      });
      OpenAndLook<CMatchNewAdvDlg>(&dlg, CMatchNew::kIdAdvanced, [&](CMatchNewAdvDlg* advanced) {
        EXPECT_EQ(test::ExpectButtonsSayWhatTheyDo(advanced, "Proprieta' incontro avanzate"), 2);
        EXPECT_FALSE(::test::SaveWindowPicture(advanced, "match_advanced_properties").empty());
      });
      Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), 2);
  }

  // The live panel of a played match and its "Adv.".
  match_.SetSideOutcome(0, kOutcomePlayed);
  match_.SetSideAbsence(0, 0);
  CMatchNew dlg(nullptr);
  dlg.LoadFromMatch(&match_);
  dlg.CallAfter([&] {
    auto* ls = Control<wxToggleButton>(&dlg, CMatchNew::kIdLiveToggle);
    ls->SetValue(true);
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, CMatchNew::kIdLiveToggle);
    toggle.SetEventObject(ls);
    ls->ProcessWindowEvent(toggle);
    ASSERT_TRUE(dlg.FindWindow(CMatchNew::kIdLiveAdv)->IsShownOnScreen());
    EXPECT_GE(test::ExpectButtonsSayWhatTheyDo(&dlg, "live result dialog"), 7);
    OpenAndLook<CLiveScoreAdvDlg>(&dlg, CMatchNew::kIdLiveAdv, [&](CLiveScoreAdvDlg* panel) {
      EXPECT_GE(test::ExpectButtonsSayWhatTheyDo(panel, "live panel"), 7);
      EXPECT_EQ(FromWx(panel->FindWindow(CLiveScoreAdvDlg::kIdSwapService)->GetLabel()),
                "Inverti servizio");
    });
    Click(&dlg, wxID_CANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), 2);
}

TEST_F(MatchNewWindowTest, FactoryPicksTheDialog) {
  EXPECT_EQ(CMatchBase::CreateResultDialog(nullptr, nullptr), nullptr);
  std::unique_ptr<CMatchBase> single = CMatchBase::CreateResultDialog(&match_, nullptr);
  ASSERT_NE(single, nullptr);
  EXPECT_NE(dynamic_cast<CMatchNew*>(single.get()), nullptr);
  EXPECT_EQ(single->GetCaption(), "");
}

}  // namespace
}  // namespace qorn
