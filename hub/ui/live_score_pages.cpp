/*
 * Builds the two live-score property pages and moves values between their controls and the rules
 * objects, which hold the data and decide what is valid. Each constructor creates its controls and
 * then fills them from the rules, so the rules must be loaded before the page is made and must
 * outlive it. Leaving a page reads the controls back; a refusal keeps the person there with the
 * focus on the field at fault. The connection page hands over its texts to be checked as a whole,
 * while the meeting page writes into the rules directly and checks afterwards. The page maker at
 * the end ties the meeting page's rules to a document.
 */
#include "hub/ui/live_score_pages.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <memory>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The width is in device-independent pixels and converted for the parent's screen, so the text
// breaks at the same place at any scaling. The parent window owns the note.
wxStaticText* Note(wxWindow* parent, const char* text, int width) {
  auto* note = new wxStaticText(parent, wxID_ANY, ToWx(text));
  note->Wrap(parent->FromDIP(width));
  return note;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The hub connection page of the preferences

CLiveScoreSettings::CLiveScoreSettings(CPropertySheet* sheet, CLiveScoreSettingsRules& rules)
    : CPropertyPage(sheet, CLiveScoreSettingsRules::kTitle), m_rules(rules) {
  using R = CLiveScoreSettingsRules;
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kGroupTitle));
  // The controls of the group are made children of the static box itself, as wxWidgets advises for
  // a wxStaticBoxSizer, and not siblings of it.
  wxWindow* box = group->GetStaticBox();

  m_enable = new wxCheckBox(box, kIdEnable, ToWx(R::kEnableLabel));
  group->Add(m_enable, 0, wxALL, 6);

  auto* grid = new wxFlexGridSizer(2, 6, 8);
  // The second column takes the spare width, so the edits added with wxEXPAND grow with the page.
  grid->AddGrowableCol(1);
  // Fills the first cell of a grid row. The grid places items in order of adding, so each call
  // must be followed by exactly one control or the later rows shift.
  auto label = [&](const char* text) {
    grid->Add(new wxStaticText(box, wxID_ANY, ToWx(text)), 0, wxALIGN_CENTER_VERTICAL);
  };
  label(R::kHostLabel);
  m_host = new wxTextCtrl(box, kIdHost, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(280, -1)));
  m_host->SetMaxLength(R::kMaxHostLength);
  grid->Add(m_host, 1, wxEXPAND);
  label(R::kPortLabel);
  // The filter only keeps other characters from being typed. Five digits still allow 99999, so the
  // range is checked in CLiveScoreSettingsRules::Take.
  m_port = new wxTextCtrl(box, kIdPort, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(80, -1)),
                          0, wxTextValidator(wxFILTER_DIGITS));
  m_port->SetMaxLength(5);
  grid->Add(m_port, 0);
  label(R::kSecretLabel);
  m_secret = new wxTextCtrl(box, kIdSecret, wxEmptyString, wxDefaultPosition,
                            FromDIP(wxSize(280, -1)), wxTE_PASSWORD);
  m_secret->SetMaxLength(R::kMaxSecretLength);
  grid->Add(m_secret, 1, wxEXPAND);
  group->Add(grid, 0, wxEXPAND | wxALL, 6);
  group->Add(Note(box, R::kSecretNote, 440), 0, wxALL, 6);

  m_simulation = new wxCheckBox(box, kIdSimulation, ToWx(R::kSimulationLabel));
  group->Add(m_simulation, 0, wxALL, 6);
  auto* gapRow = new wxBoxSizer(wxHORIZONTAL);
  gapRow->Add(new wxStaticText(box, wxID_ANY, ToWx(R::kGapLabel)), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  m_gap = new wxTextCtrl(box, kIdGap, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(90, -1)), 0,
                         wxTextValidator(wxFILTER_DIGITS));
  // Limits the length only; the upper bound of the value is again checked by Take.
  m_gap->SetMaxLength(7);
  gapRow->Add(m_gap, 0, wxALIGN_CENTER_VERTICAL);
  group->Add(gapRow, 0, wxALL, 6);

  top->Add(group, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);

  // A click changes only which edits are enabled; the rules learn of it when the page is read
  // back.
  m_enable->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); });
  // Must come last, as it uses every control created above. In a constructor the virtual call
  // reaches this class's own version.
  TransferDataToWindow();
}

// Simulation and network gap stay editable with the hub off, since Take accepts them in that case
// too.
void CLiveScoreSettings::UpdateEnabling() {
  const bool on = CLiveScoreSettingsRules::ConnectionEditsEnabled(m_enable->GetValue());
  m_host->Enable(on);
  m_port->Enable(on);
  m_secret->Enable(on);
}

bool CLiveScoreSettings::TransferDataToWindow() {
  const CLiveScoreSettingsTexts texts = m_rules.Texts();
  m_enable->SetValue(texts.hubEnabled);
  // ChangeValue, unlike SetValue, sends no text event, so filling the page does not look like
  // typing.
  m_host->ChangeValue(ToWx(texts.host));
  m_port->ChangeValue(ToWx(texts.port));
  m_secret->ChangeValue(ToWx(texts.secret));
  m_simulation->SetValue(texts.simLiveScore);
  m_gap->ChangeValue(ToWx(texts.maxNetworkGap));
  // Setting a checkbox from code sends no click event, so the enabling has to be refreshed by
  // hand.
  UpdateEnabling();
  return true;
}

// Also what OnKillActive calls, so false here keeps the person on the page. The texts are
// collected first and judged together; on a refusal the rules keep their former values while the
// controls keep what was typed.
bool CLiveScoreSettings::TransferDataFromWindow() {
  CLiveScoreSettingsTexts typed;
  typed.hubEnabled = m_enable->GetValue();
  typed.host = FromWx(m_host->GetValue());
  typed.port = FromWx(m_port->GetValue());
  typed.secret = FromWx(m_secret->GetValue());
  typed.simLiveScore = m_simulation->GetValue();
  typed.maxNetworkGap = FromWx(m_gap->GetValue());
  using F = CLiveScoreSettingsRules::Field;
  // Take has already shown the message, so only the focus is left to set. Host, port and secret
  // are refused only with the hub ticked, when their edits are enabled and can take the focus.
  switch (m_rules.Take(typed)) {
    case F::kNone:
      return true;
    case F::kHost:
      m_host->SetFocus();
      break;
    case F::kPort:
      m_port->SetFocus();
      break;
    case F::kSecret:
      m_secret->SetFocus();
      break;
    case F::kGap:
      m_gap->SetFocus();
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The meeting's live-score page

CLiveScorePubDlg::CLiveScorePubDlg(CPropertySheet* sheet, CLiveScorePubRules& rules)
    : CPropertyPage(sheet, CLiveScorePubRules::kTitle), m_rules(rules) {
  using R = CLiveScorePubRules;
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kGroupTitle));
  wxWindow* box = group->GetStaticBox();

  m_liveOn = new wxCheckBox(box, kIdLiveOn, ToWx(R::kLiveOnLabel));
  group->Add(m_liveOn, 0, wxALL, 6);

  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(box, wxID_ANY, ToWx(R::kLabelLabel)), 0, wxALIGN_CENTER_VERTICAL);
  m_label =
      new wxTextCtrl(box, kIdLabel, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(260, -1)));
  m_label->SetMaxLength(R::kMaxLabelLength);
  grid->Add(m_label, 1, wxEXPAND);
  // An empty cell under the caption puts the note in the second column, below its edit.
  grid->AddSpacer(0);
  grid->Add(Note(box, R::kLabelNote, 360), 0, wxBOTTOM, 6);
  grid->Add(new wxStaticText(box, wxID_ANY, ToWx(R::kPasswordLabel)), 0, wxALIGN_CENTER_VERTICAL);
  m_password = new wxTextCtrl(box, kIdPassword, wxEmptyString, wxDefaultPosition,
                              FromDIP(wxSize(260, -1)), wxTE_PASSWORD);
  m_password->SetMaxLength(R::kMaxPasswordLength);
  grid->Add(m_password, 1, wxEXPAND);
  grid->AddSpacer(0);
  grid->Add(Note(box, R::kPasswordNote, 360), 0, wxBOTTOM, 6);
  group->Add(grid, 0, wxEXPAND | wxALL, 6);

  m_syncDisabled = new wxCheckBox(box, kIdSyncDisabled, ToWx(R::kSyncDisabledLabel));
  group->Add(m_syncDisabled, 0, wxALL, 6);
  m_uploadAllowed = new wxCheckBox(box, kIdUploadAllowed, ToWx(R::kUploadAllowedLabel));
  group->Add(m_uploadAllowed, 0, wxALL, 6);

  top->Add(group, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);

  // The enabling is computed from the rules here, so the clicked states must be stored before
  // UpdateEnabling. Both boxes share this handler because either can change what the others allow.
  auto onClick = [this](wxCommandEvent&) {
    m_rules.Values().liveOn = m_liveOn->GetValue();
    m_rules.Values().syncDisabled = m_syncDisabled->GetValue();
    UpdateEnabling();
  };
  m_liveOn->Bind(wxEVT_CHECKBOX, onClick);
  m_syncDisabled->Bind(wxEVT_CHECKBOX, onClick);
  TransferDataToWindow();
}

// Label and password follow the same rule and are switched together.
void CLiveScorePubDlg::UpdateEnabling() {
  m_label->Enable(m_rules.LabelEnabled());
  m_password->Enable(m_rules.LabelEnabled());
  m_syncDisabled->Enable(m_rules.SyncBoxEnabled());
  m_uploadAllowed->Enable(m_rules.UploadBoxEnabled());
}

bool CLiveScorePubDlg::TransferDataToWindow() {
  const CLiveScorePubValues& v = m_rules.Values();
  m_liveOn->SetValue(v.liveOn);
  m_label->ChangeValue(ToWx(v.label));
  m_password->ChangeValue(ToWx(v.password));
  m_syncDisabled->SetValue(v.syncDisabled);
  m_uploadAllowed->SetValue(v.uploadAllowed);
  UpdateEnabling();
  return true;
}

// Takes everything without a check and cannot fail; the label is judged later by Confirm. A
// refused label therefore stays in the rules until the page is read again.
bool CLiveScorePubDlg::TransferDataFromWindow() {
  CLiveScorePubValues& v = m_rules.Values();
  v.liveOn = m_liveOn->GetValue();
  v.label = FromWx(m_label->GetValue());
  v.password = FromWx(m_password->GetValue());
  v.syncDisabled = m_syncDisabled->GetValue();
  v.uploadAllowed = m_uploadAllowed->GetValue();
  return true;
}

bool CLiveScorePubDlg::OnKillActive() {
  // Confirm looks at the rules and not at the controls, so without this step it would judge the
  // old label.
  TransferDataFromWindow();
  if (m_rules.Confirm()) return true;
  // The label is the only value Confirm can refuse, so the focus goes there without asking which
  // field failed.
  m_label->SetFocus();
  return false;
}

// Two steps: the outer function adds the page to a sheet, and the function it returns is for the
// caller to run when the sheet ends with OK. If it is never called, the meeting keeps its values.
std::function<std::function<void()>(CPropertySheet&, CQornDoc&)> LiveScorePubPageMaker() {
  return [](CPropertySheet& sheet, CQornDoc& doc) -> std::function<void()> {
    // The page holds only a reference to the rules, and the returned function holds the shared
    // ownership. The caller must keep that function while the page is in use, or the reference
    // dangles.
    auto rules = std::make_shared<CLiveScorePubRules>();
    // Before the page is made, because its constructor already shows these values.
    rules->LoadFrom(doc.Meeting(), GetLiveScoreOptions());
    sheet.AddPage(new CLiveScorePubDlg(&sheet, *rules));
    // The document is captured by reference and must still exist when this runs.
    return [rules, &doc] { rules->StoreTo(doc.Meeting()); };
  };
}

}  // namespace qorn
