/*
 * Three modal windows show and edit rules objects that they hold by reference, so those objects
 * must outlive them. In the ranking window each user action is passed to the rules, and the lists
 * are then refilled from the rules' rows; the window computes no points itself. The two smaller
 * windows are opened from callbacks given to the rules, which receive true only when the person
 * confirmed. RunClassSocietaCommand ties this together: it initialises the rules, shows the
 * ranking window and turns the way it ended into the command's result.
 */
#include "rankings/ui/class_societa_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/qorn_doc.h"
#include "ui/generic_dialogs.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Items keep the order of the vector, and the handlers pass the selected index straight to the
// rules. Reordering the strings therefore changes the meaning of a selection.
wxChoice* MakeChoice(wxWindow* parent, int id, const std::vector<std::string>& items) {
  auto* choice = new wxChoice(parent, id);
  for (const auto& item : items) choice->Append(ToWx(item));
  return choice;
}

// Sizes and column widths are given in device-independent pixels and scaled through the parent.
// The columns array must hold at least count entries.
wxListCtrl* MakeList(wxWindow* parent, int id, wxSize size, const CListColumn* columns, int count) {
  auto* list =
      new wxListCtrl(parent, id, wxDefaultPosition, parent->FromDIP(size),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  for (int i = 0; i < count; ++i)
    list->AppendColumn(ToWx(columns[i].heading), columns[i].format,
                       parent->FromDIP(columns[i].width));
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// "Classifica per societa'"

CClassSocietaDlg::CClassSocietaDlg(wxWindow* parent, CClassSocietaRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Classifica per societa'"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  // The controls are created and laid out first, then filled from the rules, and their handlers
  // are bound last. Filling the lists needs both list controls to exist already.
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* choices = new wxBoxSizer(wxHORIZONTAL);
  auto* bandBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Fascia conteggio punti"));
  // Controls inside a static box sizer take the static box as their parent, not the dialog, as the
  // toolkit recommends for correct drawing and stacking.
  m_band = MakeChoice(bandBox->GetStaticBox(), kIdBand, CClassSocietaRules::BandNames());
  bandBox->Add(m_band, 0, wxEXPAND | wxALL, 4);
  auto* tableBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Tabella per il calcolo"));
  m_table = MakeChoice(tableBox->GetStaticBox(), kIdTable, m_rules.TableNames());
  tableBox->Add(m_table, 0, wxEXPAND | wxALL, 4);
  choices->Add(bandBox, 1, wxEXPAND | wxRIGHT, 8);
  choices->Add(tableBox, 1, wxEXPAND);
  top->Add(choices, 0, wxEXPAND | wxALL, 8);

  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  auto* clubBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Societa'"));
  // Wide enough for the ten-digit codes of clubs made by the program and for the totals.
  static const CListColumn kClubColumns[kClubListColumnCount] = {
      {"Cod.", 95, wxLIST_FORMAT_LEFT},
      {"Societa'", 200, wxLIST_FORMAT_LEFT},
      {"Punti", 60, wxLIST_FORMAT_RIGHT}};
  m_clubs = MakeList(clubBox->GetStaticBox(), kIdClubList, wxSize(380, 360), kClubColumns,
                     kClubListColumnCount);
  clubBox->Add(m_clubs, 1, wxEXPAND | wxALL, 4);
  auto* playerBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Giocatori"));
  static const CListColumn kPlayerColumns[kClubPlayerColumnCount] = {
      {"Gara", 50, wxLIST_FORMAT_LEFT},
      {"Giocatore", 195, wxLIST_FORMAT_LEFT},
      {"Pos", 40, wxLIST_FORMAT_RIGHT},
      {"Pts", 50, wxLIST_FORMAT_RIGHT}};
  m_players = MakeList(playerBox->GetStaticBox(), kIdPlayerList, wxSize(360, 360), kPlayerColumns,
                       kClubPlayerColumnCount);
  playerBox->Add(m_players, 1, wxEXPAND | wxALL, 4);
  lists->Add(clubBox, 1, wxEXPAND | wxRIGHT, 8);
  lists->Add(playerBox, 1, wxEXPAND);

  auto* side = new wxBoxSizer(wxVERTICAL);
  // Creates a button and stacks it in the side column in the order of the calls. It returns the
  // button so that the last call can also make it the default.
  auto button = [this, side](int id, const char* text) {
    auto* b = new wxButton(this, id, ToWx(text));
    side->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    return b;
  };
  button(kIdSavePdf, "Salva PDF");
  button(kIdPdfOptions, "Opzioni PDF");
  button(kIdExportCsv, "Export CSV");
  button(kIdDetails, "Dettagli");
  button(kIdExportDetails, "Exp. dettagli");
  button(kIdAdvanced, "Avanzate");
  side->AddStretchSpacer();
  button(wxID_OK, "Chiudi")->SetDefault();
  lists->Add(side, 0, wxEXPAND | wxLEFT, 8);
  top->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

  m_runViewer =
      new wxCheckBox(this, kIdRunViewer, ToWx("Lancia visualizzatore PDF dopo il salvataggio"));
  m_runViewer->SetValue(m_rules.GetRunViewer());
  top->Add(m_runViewer, 0, wxALL, 8);
  SetSizerAndFit(top);
  // Escape ends the window as the close box does, as a cancel: the window has no button of its
  // own for it ("Chiudi" is the window's OK), so the toolkit's own Escape would find none.
  SetEscapeId(wxID_NONE);
  // The character hook sees keys before the focused control does. Skip must be called for
  // everything but a plain Escape, or the lists and choices would stop receiving the keyboard.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
      EndDialogWith(this, wxID_CANCEL);
      return;
    }
    event.Skip();
  });

  // Setting a selection from code sends no choice event, so showing the stored band and table does
  // not start a recomputation.
  m_band->SetSelection(m_rules.GetBand());
  m_table->SetSelection(m_rules.GetTableSelection());
  FillClubList();

  // A new band or table makes the rules recompute first; AfterRecompute then decides between
  // refilling the lists and ending the window.
  m_band->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.OnBandChanged(m_band->GetSelection());
    AfterRecompute();
  });
  m_table->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_rules.OnTableChanged(m_table->GetSelection());
    AfterRecompute();
  });
  // The event's item data is the club id that FillClubList stored on the row, so the lookup does
  // not depend on how the list is currently sorted.
  m_clubs->Bind(wxEVT_LIST_ITEM_SELECTED,
                [this](wxListEvent& event) { FillPlayerList(static_cast<int>(event.GetData())); });
  // The rules handle the column click and the list is read again from them. The refill drops the
  // selected row, so the player list is emptied too.
  m_clubs->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
    m_rules.OnClubColumnClick(event.GetColumn());
    FillClubList();
  });
  m_runViewer->Bind(wxEVT_CHECKBOX,
                    [this](wxCommandEvent&) { m_rules.SetRunViewer(m_runViewer->GetValue()); });
  // The action is copied into the bound handler because this helper and its arguments are gone by
  // the time a button is pressed. Button events propagate up to the dialog, so binding by id here
  // is enough.
  auto bind = [this](int id, std::function<void()> action) {
    Bind(
        wxEVT_BUTTON, [action](wxCommandEvent&) { action(); }, id);
  };
  bind(kIdSavePdf, [this] {
    // The box is read again just before saving, so the rules hold the state now on screen when
    // SavePdf runs.
    m_rules.SetRunViewer(m_runViewer->GetValue());
    m_rules.SavePdf();
  });
  // The rules supply the options object and this callback only edits it in a window, returning
  // whether it was confirmed. The lists are not refilled afterwards.
  bind(kIdPdfOptions, [this] {
    m_rules.OnPdfOptions([this](CPrefsClassSocietaRules& options) {
      CPrefsClassSocietaDlg dialog(this, options);
      return dialog.ShowModal() == wxID_OK;
    });
  });
  bind(kIdExportCsv, [this] { m_rules.ExportCsv(); });
  bind(kIdDetails, [this] {
    CDBInfoDlg dialog(this);
    dialog.AddInfoObject(&m_rules.Ranking());
    dialog.ShowModal();
  });
  bind(kIdExportDetails, [this] { m_rules.ExportDetails(); });
  bind(kIdAdvanced, [this] {
    // The lists are refreshed only when OnAdvanced returns true. The inner callback reports
    // whether the person confirmed the flag, not whether the ranking changed.
    if (m_rules.OnAdvanced([this](bool& flag) {
          CClassSocietaAvanzate dialog(this, flag);
          return dialog.ShowModal() == wxID_OK;
        })) {
      AfterRecompute();
    }
  });
  bind(wxID_OK, [this] {
    // The rules are told of the closing while the window is still running its modal loop. Escape
    // does not pass through here.
    m_rules.OnClose();
    EndDialogWith(this, wxID_OK);
  });
  CentreOnParent();
}

// Both lists are cleared, because after a refill no club is selected and the old players would
// belong to no visible choice. With no club rows both simply stay empty.
void CClassSocietaDlg::FillClubList() {
  m_clubs->DeleteAllItems();
  m_players->DeleteAllItems();
  long item = 0;
  for (const auto& row : m_rules.ClubRows()) {
    m_clubs->InsertItem(item, ToWx(row.code));
    m_clubs->SetItem(item, kClubListNameColumn, ToWx(row.name));
    m_clubs->SetItem(item, kClubListPointsColumn, ToWx(row.points));
    // The club id travels with the row as item data; the selection handler reads it back to find
    // the players.
    m_clubs->SetItemData(item, row.clubId);
    ++item;
  }
}

// Replaces the whole player list with the rows of one club, in the order the rules return them. A
// club without rows leaves the list empty.
void CClassSocietaDlg::FillPlayerList(int clubId) {
  const auto rows = m_rules.PlayerRows(clubId);
  m_players->DeleteAllItems();
  long item = 0;
  for (const auto& row : rows) {
    m_players->InsertItem(item, ToWx(row.sigla));
    m_players->SetItem(item, kClubPlayerNameColumn, ToWx(row.name));
    m_players->SetItem(item, kClubPlayerPlacingColumn, ToWx(row.placing));
    m_players->SetItem(item, kClubPlayerPointsColumn, ToWx(row.points));
    m_players->SetItemData(item, row.tenths);
    ++item;
  }
}

// Runs after each change that can recompute the ranking. When the rules request closing, the
// window ends with OK, not cancel, so RunClassSocietaCommand's callback still returns true; the
// lists are left as they were.
void CClassSocietaDlg::AfterRecompute() {
  if (m_rules.IsCloseRequested()) {
    EndDialogWith(this, wxID_OK);
    return;
  }
  FillClubList();
}

// ---------------------------------------------------------------------------------------------
// "Preferenze classifica di societa'"

CPrefsClassSocietaDlg::CPrefsClassSocietaDlg(wxWindow* parent, CPrefsClassSocietaRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Preferenze classifica di societa'")), m_rules(rules) {
  // The stored options are copied into the controls at the end, and UpdateEnables then runs once
  // so that the first display already follows the same enabling rules as later clicks.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->AddGrowableCol(0);
  auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, ToWx(text)); };

  m_clubCheck =
      new wxCheckBox(this, kIdClubCheck, ToWx("Includi nel prospetto la classifica per societa' "));
  // The index chosen here is stored as the club sort value, so these strings must stay in the
  // order the rules expect: 0 code, 1 name, 2 points. The player sort below works the same way
  // with its five entries.
  m_clubSort =
      MakeChoice(this, kIdClubSort, {"codice societa'", "nome societa'", "punti assegnati"});
  m_playerCheck = new wxCheckBox(this, kIdPlayerCheck,
                                 ToWx("Includi nel prospetto la classifica per giocatori"));
  m_playerSort = MakeChoice(this, kIdPlayerSort,
                            {"nome", "punti assegnati", "numero di schiena", "societa", "regione"});
  m_competitionCheck =
      new wxCheckBox(this, kIdCompetitionCheck, ToWx("Includi nel prospetto i punti per gara"));
  m_players =
      new wxTextCtrl(this, kIdPlayers, wxString(), wxDefaultPosition, FromDIP(wxSize(60, -1)));

  // Puts the same caption before either sort choice. It captures by reference, which holds because
  // it is called only inside this constructor.
  auto sortRow = [&](wxChoice* choice) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label("Ordina lista per:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    return row;
  };
  grid->Add(m_clubCheck, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(sortRow(m_clubSort), 0, wxALIGN_RIGHT);
  grid->Add(m_playerCheck, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(sortRow(m_playerSort), 0, wxALIGN_RIGHT);
  grid->Add(m_competitionCheck, 0, wxALIGN_CENTER_VERTICAL);
  auto* playersRow = new wxBoxSizer(wxHORIZONTAL);
  playersRow->Add(label("# giocatori"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  playersRow->Add(m_players, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(playersRow, 0, wxALIGN_RIGHT);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* confirm = new wxButton(this, wxID_OK, ToWx("Conferma"));
  confirm->SetDefault();
  buttons->AddStretchSpacer();
  buttons->Add(confirm, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")));
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  m_clubCheck->SetValue(m_rules.m_includeClubs);
  m_clubSort->SetSelection(m_rules.m_clubSort);
  m_playerCheck->SetValue(m_rules.m_includePlayers);
  m_playerSort->SetSelection(m_rules.m_playerSort);
  m_competitionCheck->SetValue(m_rules.m_includeCompetitions);
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  m_players->ChangeValue(wxString::Format("%d", m_rules.m_players));
  UpdateEnables();

  // One handler serves all three boxes, since it reads every box again whichever was clicked.
  for (wxCheckBox* check : {m_clubCheck, m_playerCheck, m_competitionCheck})
    check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnables(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); }, wxID_OK);
  CentreOnParent();
}

// Copies the three boxes into the rules on each click as well as on confirmation. The sort choices
// and the player count are handed over only by OnConfirm.
void CPrefsClassSocietaDlg::TakeChecks() {
  m_rules.m_includeClubs = m_clubCheck->GetValue();
  m_rules.m_includePlayers = m_playerCheck->GetValue();
  m_rules.m_includeCompetitions = m_competitionCheck->GetValue();
}

void CPrefsClassSocietaDlg::UpdateEnables() {
  // The boxes must reach the rules first, because the enabling questions below are put to the
  // rules and not to the controls.
  TakeChecks();
  m_clubSort->Enable(m_rules.IsClubSortEnabled());
  m_playerSort->Enable(m_rules.IsPlayerSortEnabled());
  m_players->Enable(m_rules.IsPlayersEditEnabled());
}

void CPrefsClassSocietaDlg::OnConfirm() {
  TakeChecks();
  // The number is passed as raw text and the rules decide whether to accept it. On refusal the
  // window stays open with the focus in that field, and neither sort choice has been stored yet.
  if (!m_rules.Confirm(FromWx(m_players->GetValue()))) {
    m_players->SetFocus();
    return;
  }
  m_rules.m_clubSort = m_clubSort->GetSelection();
  m_rules.m_playerSort = m_playerSort->GetSelection();
  EndDialogWith(this, wxID_OK);
}

// ---------------------------------------------------------------------------------------------
// "Impostazioni avanzate"

CClassSocietaAvanzate::CClassSocietaAvanzate(wxWindow* parent, bool& globalAbsences)
    : wxDialog(parent, wxID_ANY, ToWx("Impostazioni avanzate")), m_flag(globalAbsences) {
  // The caller's flag is held by reference and only shown at first; ticking the box does not touch
  // it.
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_check = new wxCheckBox(this, kIdGlobalAbsences,
                           ToWx("Considera le assenze in gara globali alla manifestazione"));
  m_check->SetValue(m_flag);
  top->Add(m_check, 0, wxALL, 12);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* confirm = new wxButton(this, wxID_OK, ToWx("Conferma"));
  confirm->SetDefault();
  buttons->AddStretchSpacer();
  buttons->Add(confirm, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")));
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // The flag is written only on confirmation. "Annulla" has no handler here and uses the
        // dialog's standard cancel, which leaves the caller's value alone.
        m_flag = m_check->GetValue();
        EndDialogWith(this, wxID_OK);
      },
      wxID_OK);
  CentreOnParent();
}

// ---------------------------------------------------------------------------------------------

bool RunClassSocietaCommand(wxWindow* parent, CQornDoc& doc) {
  // The callback's result tells RunClassSocieta how the session ended: false when Init fails or
  // the window is cancelled, true otherwise.
  return RunClassSocieta(doc.GetClubs(), &doc.Meeting(), [parent](CClassSocietaRules& rules) {
    if (!rules.Init()) return false;
    // Init can succeed and still leave a close request. No window is shown then, but the session
    // counts as completed, just as when AfterRecompute ends an open window.
    if (rules.IsCloseRequested()) return true;
    CClassSocietaDlg dialog(parent, rules);
    return dialog.ShowModal() != wxID_CANCEL;
  });
}

}  // namespace qorn
