/*
 * Lays out the export page and carries values between its controls and m_rules, which does the
 * checking, saving and exporting. TransferDataToWindow loads the rules and fills the controls;
 * ReadControls brings the typed values back and runs before each save, apply or results export, so
 * the rules work on what is on screen. The three buttons lead to the Press methods, which hand
 * over to the rules.
 */
#include "setup/ui/export_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/wx_text.h"

namespace qorn {

CExportPage::CExportPage(CPropertySheet* sheet, CManifestazione* meeting, const CDataBase* database,
                         const CSocieta* clubs)
    : CPropertyPage(sheet, CExportPageRules::kTitle), m_rules(meeting, database, clubs) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* data = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Dati manifestazione"));
  wxWindow* box = data->GetStaticBox();
  data->Add(new wxStaticText(box, wxID_ANY,
                             ToWx("I dati qui sotto vengono inseriti da chi è preposto a fare\n"
                                  "l'export, al fine di inserire i risultati della "
                                  "manifestazione\nnel database centralizzato.")),
            0, wxALL, 6);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  // box is captured by reference, so the fields land in whichever group box points to at the time
  // of the call. All three calls must come before box moves on to the second group.
  auto edit = [&](int id, const char* label) {
    grid->Add(new wxStaticText(box, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
    // The width is in device-independent pixels, scaled by FromDIP; -1 leaves the height to the
    // control.
    auto* e = new wxTextCtrl(box, id, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(140, -1)));
    grid->Add(e, 0);
    return e;
  };
  m_year = edit(kIdYear, "ID Anno");
  m_tournament = edit(kIdTournament, "ID Torneo");
  m_committee = edit(kIdCommittee, "ID Comitato");
  data->Add(grid, 0, wxALL, 6);
  m_exclude =
      new wxCheckBox(box, kIdExcludePromotional, ToWx("Non includere settori promozionali"));
  data->Add(m_exclude, 0, wxALL, 6);
  auto* exportResults = new wxButton(box, kIdExportResults, ToWx("Esporta"));
  data->Add(exportResults, 0, wxALL | wxALIGN_RIGHT, 6);
  top->Add(data, 0, wxEXPAND | wxALL, 8);

  auto* changes = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Modifiche anagrafiche"));
  box = changes->GetStaticBox();
  auto* note = new wxStaticText(
      box, wxID_ANY,
      ToWx("Se l'utente ha corretto i dati dei giocatori e/o delle societa', e' possibile "
           "visualizzare tali modifiche o esportarle al fine di aggiornare il database "
           "centralizzato."));
  // A static text does not break its lines by itself, so without this the note would ask for one
  // very wide line.
  note->Wrap(FromDIP(440));
  changes->Add(note, 0, wxALL, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_changes = new wxStaticText(box, kIdChangeCount, ToWx("Modifiche: 0"));
  // Proportion 1 gives the label the spare width, which pushes both buttons to the right edge.
  row->Add(m_changes, 1, wxALIGN_CENTER_VERTICAL);
  m_show = new wxButton(box, kIdShowChanges, ToWx("Mostra"));
  row->Add(m_show, 0, wxLEFT, 6);
  m_exportChanges = new wxButton(box, kIdExportChanges, ToWx("Esporta"));
  row->Add(m_exportChanges, 0, wxLEFT, 6);
  changes->Add(row, 0, wxEXPAND | wxALL, 6);
  top->Add(changes, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);

  // The handlers capture this; the buttons are descendants of the page and are destroyed with it.
  exportResults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressExportResults(); });
  m_show->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressShowChanges(); });
  m_exportChanges->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressExportChanges(); });
}

bool CExportPage::TransferDataToWindow() {
  // Must come first: the texts, the check box and the change count below are all taken from what
  // Load leaves in the rules.
  m_rules.Load();
  // ChangeValue, unlike SetValue, sends no text event, so filling the page does not look like
  // typing.
  m_year->ChangeValue(ToWx(m_rules.yearText));
  m_tournament->ChangeValue(ToWx(m_rules.tournamentText));
  m_committee->ChangeValue(ToWx(m_rules.committeeText));
  m_exclude->SetValue(m_rules.excludePromotional);
  m_changes->SetLabel(ToWx(m_rules.ChangeText()));
  m_show->Enable(m_rules.ChangesEnabled());
  m_exportChanges->Enable(m_rules.ChangesEnabled());
  return true;
}

// Copies the texts unchecked; a bad identifier is found only when the rules save.
void CExportPage::ReadControls() {
  m_rules.yearText = FromWx(m_year->GetValue());
  m_rules.tournamentText = FromWx(m_tournament->GetValue());
  m_rules.committeeText = FromWx(m_committee->GetValue());
  m_rules.excludePromotional = m_exclude->GetValue();
}

// OnKillActive returns this same result, so an identifier that is refused also makes leaving the
// page fail.
bool CExportPage::TransferDataFromWindow() {
  ReadControls();
  return m_rules.Save();
}

bool CExportPage::OnApply() {
  ReadControls();
  if (!m_rules.ApplyOk()) return false;
  // Reached only once ApplyOk has written the identifiers to the meeting; a refused value leaves
  // the sheet's Cancel as it was.
  CancelToClose();
  return true;
}

void CExportPage::PressExportResults() {
  ReadControls();
  m_rules.ExportResults();
}

// m_viewer may still be empty here; the rules test it before calling.
void CExportPage::PressShowChanges() { m_rules.ShowChanges(m_viewer); }

// Needs no ReadControls, as this export uses the lists gathered by Load and none of the typed
// values.
void CExportPage::PressExportChanges() { m_rules.ExportChanges(); }

}  // namespace qorn
