/*
 * Builds the shift panel and routes its events to the rules object built on the chart's own rules.
 * A choice or a button press first has the granularity read and stored, then calls the matching
 * rule and then has the chart redraw; a refused granularity stops it before the rule is reached.
 * The combos hold no state of their own: they are refilled from the rules after a change or a
 * refusal. Esc and the close box don't destroy the window here but are passed on to the chart.
 */
#include "logistics/ui/tt_selector_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include "platform/prompter.h"
#include "ui/validators.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Clear drops the selection together with the items, so the selection is set only after the new
// ones are in. SetSelection sends no wxEVT_CHOICE, so a refill doesn't run the Choose methods
// again.
void ShowCombo(wxChoice* choice, const CTTSelectorRules::CCombo& combo) {
  wxWindowUpdateLocker frozen(choice);
  choice->Clear();
  for (const std::string& item : combo.items) choice->Append(ToWx(item));
  choice->SetSelection(combo.selection);
  choice->Enable(combo.enabled);
}

}  // namespace

// chart must not be null: its rules are read while the members are initialised. It must also
// outlive the panel, which keeps the pointer for redraws and for the news of closing.
CTTSelector::CTTSelector(wxWindow* parent, CTTSelectorChart* chart)
    : wxDialog(parent, wxID_ANY, ToWx(kTTSelectorCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_chart(chart),
      m_rules(chart->Rules(), chart->Rules().GetMeeting()) {
  const int gap = FromDIP(6);
  auto* filter = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Filtro"));
  wxWindow* filterBox = filter->GetStaticBox();
  auto addChoice = [&](int id) {
    auto* choice = new wxChoice(filterBox, id, wxDefaultPosition, FromDIP(wxSize(300, -1)));
    filter->Add(choice, 0, wxEXPAND | wxALL, FromDIP(3));
    return choice;
  };
  m_competition = addChoice(kIdCompetition);
  m_phase = addChoice(kIdPhase);
  m_group = addChoice(kIdGroup);
  m_match = addChoice(kIdMatch);

  auto* shift = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Spostamento tavoli/orari"));
  wxWindow* shiftBox = shift->GetStaticBox();
  auto* granularity = new wxBoxSizer(wxHORIZONTAL);
  granularity->Add(new wxStaticText(shiftBox, wxID_ANY, ToWx("Granularita'")), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
  m_granularity =
      new wxTextCtrl(shiftBox, kIdGranularity, wxString::Format("%d", m_rules.GetGranularity()),
                     wxDefaultPosition, FromDIP(wxSize(60, -1)));
  granularity->Add(m_granularity, 0, wxALIGN_CENTER_VERTICAL);
  shift->Add(granularity, 0, wxALL, FromDIP(3));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  const struct {
    int id;
    const char* text;
  } keys[] = {{kIdEarlier, "<"}, {kIdLater, ">"}, {kIdPreviousTable, "T-"}, {kIdNextTable, "T+"}};
  for (const auto& k : keys) {
    buttons->Add(
        new wxButton(shiftBox, k.id, ToWx(k.text), wxDefaultPosition, FromDIP(wxSize(50, -1))), 0,
        wxRIGHT, FromDIP(4));
    // The button's event climbs from the static box to the dialog, where it is bound by id. The id
    // is captured by value because k ends with the loop. The handler doesn't skip the event, so it
    // stops here; kIdLater has the same number as kIdPanel in the chart's dialog.
    Bind(
        wxEVT_BUTTON, [this, id = k.id](wxCommandEvent&) { Press(id); }, k.id);
  }
  shift->Add(buttons, 0, wxALL, FromDIP(3));

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(filter, 0, wxEXPAND | wxALL, gap);
  sizer->Add(shift, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
  SetSizerAndFit(sizer);

  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseCompetition(m_competition->GetSelection()); },
      kIdCompetition);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { ChoosePhase(m_phase->GetSelection()); }, kIdPhase);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseGroup(m_group->GetSelection()); }, kIdGroup);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseMatch(m_match->GetSelection()); }, kIdMatch);
  // Esc is not skipped, so the toolkit's own cancel handling doesn't run and the chart decides.
  // Other keys must be skipped, or typing and Tab would no longer reach the controls.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      m_chart->OnPanelCancelled();
    } else {
      event.Skip();
    }
  });
  // A close that can be refused is vetoed and handed to the chart; nothing of the panel is used
  // after that call, as the chart may close it there. One that can't be refused goes on to the
  // default handling.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) {
      event.Veto();
      m_chart->OnPanelCancelled();
      return;
    }
    event.Skip();
  });

  // Comes after SetSizerAndFit, so that the fitted size doesn't override the placement restored.
  m_placement.Restore();
  m_rules.Init();
  ShowCombos();
}

void CTTSelector::ShowCombos() {
  ShowCombo(m_competition, m_rules.Competitions());
  ShowCombo(m_phase, m_rules.Phases());
  ShowCombo(m_group, m_rules.Groups());
  ShowCombo(m_match, m_rules.Matches());
}

// The gate before every rule call. On a refusal the rules are unchanged, but the combo already
// shows the new pick, so it is refilled from them. With limits of 1 and 120, "121" brings the
// message and returns the focus to the field.
bool CTTSelector::ReadPanel() {
  long minutes = 0;
  std::string message;
  if (!CheckIntText(FromWx(m_granularity->GetValue()), CTTSelectorRules::kMinGranularity,
                    CTTSelectorRules::kMaxGranularity, &minutes, &message)) {
    ShowMessage(message, MessageKind::Warning, MessageButtons::Ok);
    ShowCombos();  // a refused change leaves the choices as they were
    m_granularity->SetFocus();
    return false;
  }
  m_rules.SetGranularity(minutes);
  return true;
}

void CTTSelector::AfterChange() {
  ShowCombos();
  m_chart->Redraw();
}

// item is the position in the list as last filled, taken before ReadPanel can refill the combo.
// The four Choose methods keep this same order.
bool CTTSelector::ChooseCompetition(int item) {
  if (!ReadPanel()) return false;
  m_rules.ChooseCompetition(item);
  AfterChange();
  return true;
}

bool CTTSelector::ChoosePhase(int item) {
  if (!ReadPanel()) return false;
  m_rules.ChoosePhase(item);
  AfterChange();
  return true;
}

bool CTTSelector::ChooseGroup(int item) {
  if (!ReadPanel()) return false;
  m_rules.ChooseGroup(item);
  AfterChange();
  return true;
}

bool CTTSelector::ChooseMatch(int item) {
  if (!ReadPanel()) return false;
  m_rules.ChooseMatch(item);
  AfterChange();
  return true;
}

// The granularity is stored before the shift runs. An id that is none of the four buttons returns
// true without a redraw, though the granularity has been stored by then.
bool CTTSelector::Press(int id) {
  if (!ReadPanel()) return false;
  switch (id) {
    case kIdNextTable:
      m_rules.OnNextTable();
      break;
    case kIdPreviousTable:
      m_rules.OnPreviousTable();
      break;
    case kIdLater:
      m_rules.OnLater();
      break;
    case kIdEarlier:
      m_rules.OnEarlier();
      break;
    default:
      return true;
  }
  // Only the chart is redrawn: unlike AfterChange, a shift doesn't refill the combos.
  m_chart->Redraw();
  return true;
}

}  // namespace qorn
