/*
 * Builds the controls of the five option pages and moves values between them and the pages' public
 * fields. TransferDataToWindow copies the fields into the controls and TransferDataFromWindow
 * copies them back; where a number is typed, it is checked first, so a refused text changes no
 * field. The team-format page works differently: its combo events go to CGaraTeamFormatRules,
 * ShowRules then redraws the page from those rules, and OnApply confirms the choice.
 */
#include "setup/ui/option_pages.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/text_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Controls inside the group take GetStaticBox() as their parent, not the page, so that they are
// children of the box that surrounds them. The caller has to add the returned sizer to another
// sizer, which then owns it.
wxStaticBoxSizer* Group(wxWindow* parent, const char* label) {
  return new wxStaticBoxSizer(wxVERTICAL, parent, ToWx(label));
}

}  // namespace

// ---- Gara ----

CGaraDefValsDlg::CGaraDefValsDlg(CPropertySheet* sheet) : CPropertyPage(sheet, kTitle) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, ToWx("Durata stimata incontro")), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_minutes =
      new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(50), -1));
  row->Add(m_minutes, 0, wxRIGHT, 4);
  row->Add(new wxStaticText(this, wxID_ANY, ToWx("min.")), 0, wxALIGN_CENTER_VERTICAL);
  top->Add(row, 0, wxALL, 8);

  auto* sets = Group(this, "Set da vincere per incontro");
  const char* labels[3] = {"2 set su 3", "3 set su 5", "4 set su 7"};
  for (int i = 0; i < 3; ++i) {
    // wxRB_GROUP on the first button starts a group that the next two join, so choosing one clears
    // the others. The loop index doubles as setsIndex: 0 is "2 set su 3", 2 is "4 set su 7".
    m_sets[i] = new wxRadioButton(sets->GetStaticBox(), wxID_ANY, ToWx(labels[i]),
                                  wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    sets->Add(m_sets[i], 0, wxALL, 3);
  }
  top->Add(sets, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* fill = Group(this, "Algoritmo di riempimento dei gironi (se utilizzabile)");
  m_distribution = new wxChoice(fill->GetStaticBox(), wxID_ANY);
  // Rows go in unsorted and in the order of DistributionModeRows, which lets the selection index
  // serve directly as distributionMode.
  for (const std::string& r : DistributionModeRows()) m_distribution->Append(ToWx(r));
  fill->Add(m_distribution, 0, wxEXPAND | wxALL, 4);
  top->Add(fill, 0, wxEXPAND | wxALL, 8);

  m_publish =
      new wxCheckBox(this, wxID_ANY, ToWx("Abilità pubblicazione logistica gare non iniziate"));
  top->Add(m_publish, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  m_flexible = new wxCheckBox(this, wxID_ANY, ToWx("Gironi flessibili"));
  top->Add(m_flexible, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  m_explanation = new wxStaticText(this, wxID_ANY, wxEmptyString);
  top->Add(m_explanation, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);
}

bool CGaraDefValsDlg::TransferDataToWindow() {
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  m_minutes->ChangeValue(ToWx(StringFormat("%u", matchMinutes)));
  // With setsIndex 1 the buttons receive false, true, false, which selects "3 set su 5".
  for (int i = 0; i < 3; ++i) m_sets[i]->SetValue(i == setsIndex);
  m_distribution->SetSelection(distributionMode);
  m_publish->SetValue(publishLogistics != 0);
  m_flexible->SetValue(flexibleGroups != 0);
  // Hiding a check box does not clear it. TransferDataFromWindow reads it back regardless, so an
  // option that is not shown returns with the setting the caller gave it.
  m_publish->Show(showPublishLogistics != 0);
  m_flexible->Show(showFlexibleGroups != 0);
  m_explanation->SetLabel(ToWx(explanation));
  // Wrap puts line breaks into the current label, so it has to come after SetLabel. Layout follows
  // because the text height and the set of visible controls may both have changed.
  m_explanation->Wrap(FromDIP(360));
  Layout();
  return true;
}

// The minutes come first because they are the one input that can be refused: "0" or "241" shows
// the range message, puts the focus back on the edit and returns false before a field is written.
bool CGaraDefValsDlg::TransferDataFromWindow() {
  unsigned minutes = 0;
  if (!ExchangeUnsigned(FromWx(m_minutes->GetValue()), 1, 240, &minutes)) {
    m_minutes->SetFocus();
    return false;
  }
  matchMinutes = minutes;
  for (int i = 0; i < 3; ++i) {
    // When no button is set, setsIndex keeps its previous value.
    if (m_sets[i]->GetValue()) setsIndex = i;
  }
  // A combo without a selection reports -1, which is stored as mode 0.
  distributionMode = m_distribution->GetSelection() < 0 ? 0 : m_distribution->GetSelection();
  publishLogistics = m_publish->GetValue() ? 1 : 0;
  flexibleGroups = m_flexible->GetValue() ? 1 : 0;
  return true;
}

// ---- Altro ----

CGaraMiscParamsDlg::CGaraMiscParamsDlg(CPropertySheet* sheet) : CPropertyPage(sheet, kTitle) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* medals = Group(this, "Medagliere");
  m_medals = new wxCheckBox(medals->GetStaticBox(), wxID_ANY,
                            ToWx("Considera la gara valida per l'assegnazione medaglie"));
  medals->Add(m_medals, 0, wxALL, 4);
  top->Add(medals, 0, wxEXPAND | wxALL, 8);
  auto* draw = Group(this, "Sorteggio gerarchico");
  m_hierarchical = new wxCheckBox(
      draw->GetStaticBox(), wxID_ANY,
      ToWx("Disponi teste di serie nei gironi mediante sorteggio per gruppi omogenei (5-8, 9-16, "
           "17-32, ..., etc...)"));
  draw->Add(m_hierarchical, 0, wxALL, 4);
  top->Add(draw, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  auto* timed = Group(this, "Set a tempo (TTX)");
  m_timed = new wxCheckBox(timed->GetStaticBox(), wxID_ANY,
                           ToWx("Il set finisce con un punteggio qualsiasi purché non con un "
                                "pareggio."));
  timed->Add(m_timed, 0, wxALL, 4);
  top->Add(timed, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
}

// The fields are int flags: a nonzero value checks the box, and reading back reduces it to 1, so a
// field set to 5 returns as 1.
bool CGaraMiscParamsDlg::TransferDataToWindow() {
  m_medals->SetValue(validForMedals != 0);
  m_hierarchical->SetValue(hierarchicalDraw != 0);
  m_timed->SetValue(timedSets != 0);
  // Disabling greys the box but keeps its check mark, so timedSets survives the round trip
  // unchanged.
  m_timed->Enable(timedSetsEnabled);
  return true;
}

bool CGaraMiscParamsDlg::TransferDataFromWindow() {
  validForMedals = m_medals->GetValue() ? 1 : 0;
  hierarchicalDraw = m_hierarchical->GetValue() ? 1 : 0;
  timedSets = m_timed->GetValue() ? 1 : 0;
  return true;
}

// ---- Squadre ----

CGaraSquadraSubTypeDlg::CGaraSquadraSubTypeDlg(CPropertySheet* sheet, int32_t packedCode)
    : CPropertyPage(sheet, kTitle), m_rules(packedCode) {
  // The rules already hold the unpacked code at this point, but the combos stay empty until
  // TransferDataToWindow opens the rules and copies their rows.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* formats = Group(this, "Tipologia incontri");
  m_formatCombo = new wxChoice(formats->GetStaticBox(), wxID_ANY);
  m_variantCombo = new wxChoice(formats->GetStaticBox(), wxID_ANY);
  formats->Add(m_formatCombo, 0, wxEXPAND | wxALL, 4);
  formats->Add(m_variantCombo, 0, wxEXPAND | wxALL, 4);
  top->Add(formats, 0, wxEXPAND | wxALL, 8);
  auto* description = Group(this, "Descrizione");
  m_description = new wxStaticText(description->GetStaticBox(), wxID_ANY, wxEmptyString,
                                   wxDefaultPosition, wxSize(FromDIP(360), FromDIP(60)));
  description->Add(m_description, 1, wxEXPAND | wxALL, 4);
  top->Add(description, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // The handlers change the rules first and then redraw from them, so the rules decide what is
  // shown. ShowRules can set the combo selections from here without looping, because SetSelection
  // does not send wxEVT_CHOICE.
  m_formatCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.SelectFormat(m_formatCombo->GetSelection());
    ShowRules();
  });
  m_variantCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.SelectVariant(m_variantCombo->GetSelection());
    ShowRules();
  });
  SetSizer(top);
}

bool CGaraSquadraSubTypeDlg::TransferDataToWindow() {
  // Open builds the rows that the loop below reads, so it has to run first.
  m_rules.Open();
  // Clearing first keeps a second transfer from doubling the rows.
  m_formatCombo->Clear();
  for (const std::string& r : m_rules.FormatRows()) m_formatCombo->Append(ToWx(r));
  ShowRules();
  return true;
}

// Redraws what depends on the choice. The variant rows are rebuilt on each call because another
// format brings other variants; the format rows stay, and only their selection is set.
void CGaraSquadraSubTypeDlg::ShowRules() {
  m_formatCombo->SetSelection(m_rules.FormatIndex());
  m_variantCombo->Clear();
  for (const std::string& r : m_rules.VariantRows()) m_variantCombo->Append(ToWx(r));
  // The selection is lost with Clear, so it is set again once the new rows are in.
  m_variantCombo->SetSelection(m_rules.VariantRow());
  // With a single variant there is nothing to choose: the combo shows it but is disabled.
  m_variantCombo->Enable(m_rules.VariantEnabled());
  m_description->SetLabel(ToWx(m_rules.Description()));
  m_description->Wrap(FromDIP(360));
}

// This page has no TransferDataFromWindow of its own; the confirmed choice stays in m_rules, where
// PackedCode finds it.
bool CGaraSquadraSubTypeDlg::OnApply() { return m_rules.Apply(); }

// ---- Tabellone ----

CGaraTabelloneSubDlg::CGaraTabelloneSubDlg(CPropertySheet* sheet) : CPropertyPage(sheet, kTitle) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* consolation = Group(this, "Tabellone di consolazione");
  m_ignore = new wxCheckBox(consolation->GetStaticBox(), wxID_ANY,
                            ToWx("Non considerare le teste di serie durante la creazione\ndel "
                                 "tabellone di consolazione."));
  consolation->Add(m_ignore, 0, wxALL, 4);
  top->Add(consolation, 0, wxEXPAND | wxALL, 8);
  auto* primary = Group(this, "Tabellone primario");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(primary->GetStaticBox(), wxID_ANY,
                            ToWx("Numero di giocatori che si qualificano dai gironi")),
           0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_qualifiers = new wxTextCtrl(primary->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxSize(FromDIP(50), -1));
  row->Add(m_qualifiers, 0);
  primary->Add(row, 0, wxALL, 4);
  top->Add(primary, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
}

// controlsEnabled is applied here and not in TransferDataToWindow, so a change made after the page
// was filled takes effect at the next activation.
void CGaraTabelloneSubDlg::OnSetActive() {
  m_ignore->Enable(controlsEnabled);
  m_qualifiers->Enable(controlsEnabled);
}

bool CGaraTabelloneSubDlg::TransferDataToWindow() {
  m_ignore->SetValue(ignoreSeedsConsolation != 0);
  m_qualifiers->ChangeValue(ToWx(StringFormat("%u", qualifiersPerGroup)));
  return true;
}

// Accepts 2 to 10, so "1" and "11" are refused with both fields left as they were. The edit is
// read even while disabled, so the caller has to supply a starting value within the range.
bool CGaraTabelloneSubDlg::TransferDataFromWindow() {
  unsigned q = 0;
  if (!ExchangeUnsigned(FromWx(m_qualifiers->GetValue()), 2, 10, &q)) {
    m_qualifiers->SetFocus();
    return false;
  }
  qualifiersPerGroup = q;
  ignoreSeedsConsolation = m_ignore->GetValue() ? 1 : 0;
  return true;
}

// ---- Top X ----

CGaraTopXSubDlg::CGaraTopXSubDlg(CPropertySheet* sheet) : CPropertyPage(sheet, kTitle) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* ab = Group(this, "Top AB");
  m_ignore = new wxCheckBox(ab->GetStaticBox(), wxID_ANY,
                            ToWx("Non considerare le teste di serie durante la creazione\ndell "
                                 "parte bassa del tabellone (Top B)"));
  m_noGroups = new wxCheckBox(ab->GetStaticBox(), wxID_ANY, ToWx("Ometti fase gironi (Top A)"));
  ab->Add(m_ignore, 0, wxALL, 4);
  ab->Add(m_noGroups, 0, wxALL, 4);
  top->Add(ab, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);
}

// Both options are independent flags, and with no typed input on this page both transfers succeed.
bool CGaraTopXSubDlg::TransferDataToWindow() {
  m_ignore->SetValue(ignoreSeedsTopB != 0);
  m_noGroups->SetValue(topANoGroups != 0);
  return true;
}

bool CGaraTopXSubDlg::TransferDataFromWindow() {
  ignoreSeedsTopB = m_ignore->GetValue() ? 1 : 0;
  topANoGroups = m_noGroups->GetValue() ? 1 : 0;
  return true;
}

}  // namespace qorn
