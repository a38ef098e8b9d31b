/*
 * Lays out four modal windows for a competition's score sheets and moves values between their
 * controls and rules or options objects that the caller owns. The list window runs a fixed cycle
 * for its commands: the highlighted rows go into the rules, the rules act, opening a child window
 * through a callback when they need one, and the rows and highlight are drawn again from the
 * rules. The child windows report acceptance as wxID_OK, which the callbacks turn into true. The
 * rules keep the data, so a control's content counts only once it has been copied to them.
 */
#include "pdf/ui/refertini_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/qorn_doc.h"
#include "foundation/scope_exit.h"
#include "model/gara.h"
#include "model/match.h"
#include "results/ui/match_new.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

const wxColour kTickedColour(0, 0, 0);
const wxColour kUntickedColour(168, 168, 168);

// The list's columns: heading, width, alignment.
struct CColumn {
  // Plain text, converted by ToWx when the column is added.
  const char* heading;
  // In device-independent pixels; AddColumns scales it with FromDIP for the window's display.
  int width;
  wxListColumnFormat format;
};

// A column's index is its place in the table, and the rows are later filled by that same index
// through RowText or SheetRowText. Reordering the entries would therefore put headings over the
// wrong data.
void AddColumns(wxWindow* window, wxListCtrl* list, const CColumn (&columns)[kSheetColumnCount]) {
  for (const CColumn& c : columns) {
    list->AppendColumn(ToWx(c.heading), c.format, window->FromDIP(c.width));
  }
}

// The result entry of "Imposta": the single-match dialog on the copy with the names shown.
bool RunResultEntry(wxWindow* parent, CTMatch& match, const std::string& side1,
                    const std::string& side2) {
  // Three steps must each return 1: loading the match, the person's confirmation, and storing the
  // result. StoreToMatch is reached only after the first two, so a cancelled entry is never stored
  // and the caller gets false.
  CMatchNew dialog(parent);
  dialog.SetEmptySideTexts(side1, side2);
  if (dialog.LoadFromMatch(&match) != 1) return false;
  if (dialog.DoModal() != 1) return false;
  return dialog.StoreToMatch(&match) == 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// "Gestione refertini"

CRefertiniDlg::CRefertiniDlg(wxWindow* parent, CRefertiniRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Gestione refertini"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  m_list = new wxListCtrl(this, kIdList, wxDefaultPosition, FromDIP(wxSize(700, 440)),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  // FillRows and the checked/unchecked events depend on this: without it the list has no boxes to
  // read or set.
  m_list->EnableCheckBoxes(true);
  static const CColumn kColumns[kSheetColumnCount] = {
      {"Inc.", 66, wxLIST_FORMAT_LEFT},         {"Pos.", 100, wxLIST_FORMAT_LEFT},
      {"Giocatore 1", 145, wxLIST_FORMAT_LEFT}, {"Giocatore 2", 145, wxLIST_FORMAT_LEFT},
      {"Score", 50, wxLIST_FORMAT_CENTRE},      {"Set", 160, wxLIST_FORMAT_LEFT}};
  AddColumns(this, m_list, kColumns);
  body->Add(m_list, 1, wxEXPAND | wxALL, 8);

  auto* side = new wxBoxSizer(wxVERTICAL);
  // Appends to the side column at once, so the order of the calls below is the order on screen.
  // The id is what ties a button to its action further down.
  auto button = [this, side](int id, const char* text) {
    auto* b = new wxButton(this, id, ToWx(text));
    side->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    return b;
  };
  auto rule = [this, side]() {
    side->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
  };
  button(kIdNew, "Nuovo");
  button(kIdAdd, "Aggiungi");
  button(kIdModify, "Modifica");
  button(kIdDelete, "Elimina");
  rule();
  button(kIdInvert, "Inverti selez.");
  button(kIdSelectTicked, "Sel. spuntati");
  button(kIdTick, "Spunta");
  button(kIdUntick, "Togli spunta");
  button(kIdToggle, "Com. spunta");
  rule();
  button(kIdProperties, "Proprietà");
  button(kIdSavePdf, "Salve PDF");
  side->AddStretchSpacer();
  auto* close = button(wxID_OK, "Chiudi");
  close->SetDefault();
  body->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
  top->Add(body, 1, wxEXPAND);

  m_status = new wxStaticText(this, kIdStatus, wxString());
  top->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_runViewer = new wxCheckBox(this, kIdRunViewer,
                               ToWx("Lancia visualizzatore PDF dopo il salvataggio del file."));
  // Set before the handler is bound; from then on each click passes the box's value back to the
  // rules.
  m_runViewer->SetValue(m_rules.GetRunViewer());
  top->Add(m_runViewer, 0, wxALL, 8);
  SetSizerAndFit(top);
  // The list is edited in place: Esc and the close box end the dialog as "Chiudi" does.
  SetEscapeId(wxID_OK);

  // Needs m_list and m_status to exist already, since it writes to both.
  FillRows(true);

  // Wraps an action in the common cycle. The actions work on the rules' selection, not the
  // control's, so TakeSelection has to come first; a rebuild in FillRows drops the highlight, so
  // ShowSelection puts it back afterwards from whatever the rules now select. The inner lambda
  // copies action because it outlives this constructor.
  auto bind = [this](int id, std::function<void()> action) {
    Bind(
        wxEVT_BUTTON,
        [this, action](wxCommandEvent&) {
          TakeSelection();
          action();
          ShowSelection();
          m_list->SetFocus();
        },
        id);
  };
  // The rules prepare the sheet and call back to have it edited; the callback's result tells them
  // whether the person confirmed. The rows are made again only when OnNew reports true.
  bind(kIdNew, [this] {
    if (m_rules.OnNew([this](CModRefertinoRules& sheet) {
          CModRefertino dialog(this, sheet);
          return dialog.ShowModal() == wxID_OK;
        })) {
      FillRows(true);
    }
  });
  // Rebuilds whatever OnAdd did; after a cancelled picker this merely draws the same rows again.
  bind(kIdAdd, [this] {
    m_rules.OnAdd([this](CRefertiniAddRules& picker) {
      CRefertiniAddDlg dialog(this, picker);
      return dialog.ShowModal() == wxID_OK;
    });
    FillRows(true);
  });
  bind(kIdModify, [this] {
    if (m_rules.OnModify([this](CModRefertinoRules& sheet) {
          CModRefertino dialog(this, sheet);
          return dialog.ShowModal() == wxID_OK;
        })) {
      FillRows(true);
    }
  });
  bind(kIdDelete, [this] {
    if (m_rules.OnDelete()) FillRows(true);
  });
  // Only the selection changes here, so no FillRows is needed: the wrapper's ShowSelection
  // displays the result.
  bind(kIdInvert, [this] { m_rules.InvertSelection(); });
  bind(kIdSelectTicked, [this] { m_rules.SelectTicked(); });
  // Ticking keeps the number of rows, so texts, boxes and colours are refreshed in place.
  bind(kIdTick, [this] {
    m_rules.TickSelected(true);
    FillRows(false);
  });
  bind(kIdUntick, [this] {
    m_rules.TickSelected(false);
    FillRows(false);
  });
  bind(kIdToggle, [this] {
    m_rules.ToggleSelected();
    FillRows(false);
  });
  bind(kIdProperties, [this] {
    if (m_rules.OnProperties([this](CRefertiniOptions& options) {
          CRefProperties dialog(this, options);
          return dialog.ShowModal() == wxID_OK;
        })) {
      FillRows(false);
    }
  });
  // The viewer box is copied first so that SavePdf works with its current value. The refresh
  // afterwards matters because saving can change ticks: one of the printing properties unticks
  // printed sheets.
  bind(kIdSavePdf, [this] {
    m_rules.SetRunViewer(m_runViewer->GetValue());
    m_rules.SavePdf();
    FillRows(false);
  });
  // Bound outside the common wrapper, as there is no selection to restore once the dialog ends.
  // Esc and the close box arrive here too, because wxDialog turns them into a click on the escape
  // id's button.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, wxID_OK);
  m_runViewer->Bind(wxEVT_CHECKBOX,
                    [this](wxCommandEvent&) { m_rules.SetRunViewer(m_runViewer->GetValue()); });
  // These events also fire when FillRows sets a box from code, which is why OnChecked tests
  // m_filling.
  m_list->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { OnChecked(e, true); });
  m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { OnChecked(e, false); });
  CentreOnParent();
}

// Makes the rows again when asked, or when the counts differ: with 5 rows in the control and 4 in
// the rules, even FillRows(false) rebuilds. Otherwise it overwrites the existing rows, which keeps
// the highlight and scroll position. m_filling is true meanwhile, so box changes made here are not
// taken for clicks.
void CRefertiniDlg::FillRows(bool rebuild) {
  ScopedValue<bool> filling(m_filling, true);
  const int count = m_rules.RowCount();
  if (rebuild || m_list->GetItemCount() != count) {
    m_list->DeleteAllItems();
    // Creates bare rows only; the loop below fills every column for new and old rows alike.
    for (int row = 0; row < count; ++row)
      m_list->InsertItem(row, ToWx(m_rules.RowText(row, kSheetNumberColumn)));
  }
  for (int row = 0; row < count; ++row) {
    for (int column = 0; column < kSheetColumnCount; ++column) {
      m_list->SetItem(row, column, ToWx(m_rules.RowText(row, column)));
    }
    const bool ticked = m_rules.IsTicked(row);
    // Touches the box only when it disagrees with the rules, which spares needless check events.
    if (m_list->IsItemChecked(row) != ticked) m_list->CheckItem(row, ticked);
    m_list->SetItemTextColour(row, ticked ? kTickedColour : kUntickedColour);
  }
  m_status->SetLabel(ToWx(m_rules.GetStatusText()));
}

void CRefertiniDlg::TakeSelection() { m_rules.SetSelection(ListCtrlSelectedRows(m_list)); }

// Walks the rows once with a cursor into the selection, so the selection must be ascending and
// without duplicates. With {1, 3}, row 1 matches and moves the cursor on, row 2 is cleared and row
// 3 matches. With {3, 1} the cursor would stay on 1 after row 3, and row 1 would remain
// unselected.
void CRefertiniDlg::ShowSelection() {
  const std::vector<int>& selection = m_rules.Selection();
  size_t next = 0;
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    const bool on = next < selection.size() && selection[next] == row;
    if (on) ++next;
    // The last argument is the mask: only the selected bit changes, and the focused row stays as
    // it is.
    m_list->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  }
  if (!selection.empty()) m_list->EnsureVisible(selection.front());
}

// The new tick goes to the rules first, then the colour is read back through IsTicked, so the row
// shows what the rules hold rather than what the event said. The counts in the status line follow.
void CRefertiniDlg::OnChecked(wxListEvent& event, bool on) {
  if (m_filling) return;
  const int row = static_cast<int>(event.GetIndex());
  m_rules.SetTicked(row, on);
  if (row >= 0 && row < m_list->GetItemCount()) {
    m_list->SetItemTextColour(row, m_rules.IsTicked(row) ? kTickedColour : kUntickedColour);
  }
  m_status->SetLabel(ToWx(m_rules.GetStatusText()));
}

// The viewer box is copied before StoreOptions so that the stored options include its last state.
void CRefertiniDlg::OnClose() {
  m_rules.SetRunViewer(m_runViewer->GetValue());
  m_rules.StoreOptions();
  EndDialogWith(this, wxID_OK);
}

// ---------------------------------------------------------------------------------------------
// The match picker

CRefertiniAddDlg::CRefertiniAddDlg(wxWindow* parent, CRefertiniAddRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Aggiungi refertini"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_list = new wxListCtrl(this, kIdList, wxDefaultPosition, FromDIP(wxSize(680, 420)),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  static const CColumn kColumns[kSheetColumnCount] = {
      {"Inc.", 40, wxLIST_FORMAT_LEFT},         {"Pos.", 100, wxLIST_FORMAT_LEFT},
      {"Giocatore 1", 149, wxLIST_FORMAT_LEFT}, {"Giocatore 2", 149, wxLIST_FORMAT_LEFT},
      {"Score", 50, wxLIST_FORMAT_CENTRE},      {"Set", 160, wxLIST_FORMAT_LEFT}};
  AddColumns(this, m_list, kColumns);
  // Row i shows candidate i and the list is never sorted or refilled, so the highlighted row
  // numbers can go to Confirm as indexes into Candidates().
  const std::vector<CRefertinoRecord>& candidates = m_rules.Candidates();
  for (size_t i = 0; i < candidates.size(); ++i) {
    const long row = m_list->InsertItem(static_cast<long>(i),
                                        ToWx(SheetRowText(candidates[i], kSheetNumberColumn)));
    // Starts after the number column, whose text InsertItem has already set.
    for (int column = kSheetNumberColumn + 1; column < kSheetColumnCount; ++column) {
      m_list->SetItem(row, column, ToWx(SheetRowText(candidates[i], column)));
    }
  }
  top->Add(m_list, 1, wxEXPAND | wxALL, 8);
  m_skip = new wxCheckBox(this, kIdSkip, ToWx("Evita di aggiungere gli incontri già presenti"));
  m_skip->SetValue(m_rules.GetSkipExisting());
  top->Add(m_skip, 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  // Only "Conferma" needs a handler: wxDialog itself ends the dialog on wxID_CANCEL, and Confirm
  // is then not called.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); });
  m_skip->Bind(wxEVT_CHECKBOX,
               [this](wxCommandEvent&) { m_rules.SetSkipExisting(m_skip->GetValue()); });
  CentreOnParent();
}

// When the rules refuse the highlighted rows, the window stays open with the highlight intact for
// another try.
void CRefertiniAddDlg::OnConfirm() {
  m_rules.SetSkipExisting(m_skip->GetValue());
  if (!m_rules.Confirm(ListCtrlSelectedRows(m_list))) return;
  EndDialogWith(this, wxID_OK);
}

// ---------------------------------------------------------------------------------------------
// "Nuovo/modifica refertino"

CModRefertino::CModRefertino(wxWindow* parent, CModRefertinoRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Nuovo/modifica refertino")), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 4)));
  grid->AddGrowableCol(1, 1);
  auto label = [this, grid](const char* text) {
    grid->Add(new wxStaticText(this, wxID_ANY, ToWx(text)), 0, wxALIGN_CENTER_VERTICAL);
  };
  // The grid has two columns and fills them in call order, so each label call must be followed by
  // exactly one control, or the rows below shift.
  auto edit = [this, grid](int id) {
    auto* e = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, FromDIP(wxSize(320, -1)));
    grid->Add(e, 1, wxEXPAND);
    return e;
  };
  label("Incontro #");
  m_number = edit(kIdNumber);
  // The order here is the order on screen, while field is the index into m_fields. Every field
  // index needs an entry: one left out would keep a null pointer in m_fields, which the loops over
  // kFieldCount dereference.
  static const struct {
    int field;
    int id;
    const char* label;
  } kFields[CModRefertinoRules::kFieldCount] = {
      {CModRefertinoRules::kMatchLine, kIdMatchLine, "Dati incontro"},
      {CModRefertinoRules::kCompetition, kIdCompetition, "Tipo di gara"},
      {CModRefertinoRules::kPhase, kIdPhase, "Fase"},
      {CModRefertinoRules::kPlayer1, kIdPlayer1, "Giocatore 1"},
      {CModRefertinoRules::kPlayer2, kIdPlayer2, "Giocatore 2"},
      {CModRefertinoRules::kWinner, kIdWinner, "Vincitore"},
      {CModRefertinoRules::kUmpire, kIdUmpire, "Arbitro"},
  };
  for (const auto& f : kFields) {
    label(f.label);
    m_fields[f.field] = edit(f.id);
  }
  label("Score");
  auto* scoreRow = new wxBoxSizer(wxHORIZONTAL);
  // Read-only: the score comes from the rules through ShowState and changes by way of "Imposta",
  // so ReadFields doesn't collect it.
  m_score =
      new wxTextCtrl(this, kIdScore, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  scoreRow->Add(m_score, 1, wxEXPAND | wxRIGHT, 4);
  m_setResult = new wxButton(this, kIdSetResult, ToWx("Imposta"));
  scoreRow->Add(m_setResult, 0);
  grid->Add(scoreRow, 1, wxEXPAND);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);
  m_blank = new wxCheckBox(this, kIdBlank, ToWx("Refertino vuoto"));
  top->Add(m_blank, 0, wxLEFT | wxRIGHT, 8);
  top->Add(new wxStaticText(this, wxID_ANY,
                            ToWx("Eventuali modifiche valgono solo per le stampe e non alterano "
                                 "gli incontri della gara.")),
           0, wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  m_number->SetValue(ToWx(m_rules.GetNumberText()));
  for (int field = 0; field < CModRefertinoRules::kFieldCount; ++field) {
    m_fields[field]->SetValue(ToWx(m_rules.GetText(field)));
  }
  m_blank->SetValue(m_rules.IsBlank());
  ShowState();

  // The rules decide what a blank sheet allows, so they are told before ShowState asks them. Text
  // already typed stays in the fields, because ShowState doesn't rewrite them.
  m_blank->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_rules.SetBlank(m_blank->GetValue());
    ShowState();
  });
  m_setResult->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetResult(); });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); });
  CentreOnParent();
}

// Copies the whole form to the rules, disabled fields included. It has to run before any rules
// call that depends on what was typed.
void CModRefertino::ReadFields() {
  m_rules.SetNumberText(FromWx(m_number->GetValue()));
  for (int field = 0; field < CModRefertinoRules::kFieldCount; ++field) {
    m_rules.SetText(field, FromWx(m_fields[field]->GetValue()));
  }
  m_rules.SetBlank(m_blank->GetValue());
}

// Refreshes only the enabled states and the score; texts the person has typed are left alone.
void CModRefertino::ShowState() {
  m_number->Enable(m_rules.IsNumberEditable());
  for (wxTextCtrl* field : m_fields) field->Enable(m_rules.AreFieldsEnabled());
  m_setResult->Enable(m_rules.IsResultEntryEnabled());
  m_score->SetValue(ToWx(m_rules.GetScoreText()));
}

// The fields are read first so that the rules know the names as currently typed when they pass the
// side names to the result entry. The form is refreshed only if a result was accepted.
void CModRefertino::OnSetResult() {
  ReadFields();
  if (m_rules.SetResult([this](CTMatch& match, const std::string& side1, const std::string& side2) {
        return RunResultEntry(this, match, side1, side2);
      })) {
    ShowState();
  }
}

void CModRefertino::OnConfirm() {
  ReadFields();
  if (!m_rules.Confirm()) return;
  EndDialogWith(this, wxID_OK);
}

// ---------------------------------------------------------------------------------------------
// Printing properties

CRefProperties::CRefProperties(wxWindow* parent, CRefertiniOptions& options)
    : wxDialog(parent, wxID_ANY, ToWx("Proprietà refertini")), m_options(options) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The index is the box's slot in m_checks, and OnOk reads the same slots back by number; the two
  // lists must be changed together.
  auto check = [this, top](int index, int id, const char* text, bool value) {
    m_checks[index] = new wxCheckBox(this, id, ToWx(text));
    m_checks[index]->SetValue(value);
    top->Add(m_checks[index], 0, wxLEFT | wxRIGHT | wxTOP, 8);
  };
  check(0, kIdDisablePrinted, "Dopo il salvataggio togli la spunta ai refertini stampati",
        options.disablePrinted);
  check(1, kIdOddPages, "Stampa solo sulle pagine dispari", options.printOnlyOddPages);
  check(2, kIdSpace, "Spazio tra i refertini", options.spaceSheets);
  auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, ToWx("Refertini per pagina"));
  static const int kIds[4] = {kIdPerPage1, kIdPerPage2, kIdPerPage3, kIdPerPage6};
  static const char* const kLabels[4] = {"1", "2", "3", "6"};
  for (int i = 0; i < 4; ++i) {
    // wxRB_GROUP on the first button alone joins the four into one exclusive group. The flag on a
    // later button would start a second group.
    m_perPage[i] = new wxRadioButton(box->GetStaticBox(), kIds[i], ToWx(kLabels[i]),
                                     wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    box->Add(m_perPage[i], 0, wxALL, 4);
  }
  m_perPage[CRefertiniOptions::PerPageToRadioIndex(options.perPage)]->SetValue(true);
  top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  check(3, kIdNoUmpire, "Non stampare il nome dell'arbitro", options.omitUmpireName);
  check(4, kIdShrink, "Riduci i refertini e traccia il bordo di taglio", options.shrinkSheets);
  check(5, kIdBibNumbers, "Stampa i numeri di schiena accanto ai nomi", options.bibNumbers);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, ToWx("OK"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  CentreOnParent();
}

// The options are written only here, so "Annulla" leaves the caller's object untouched. The radio
// buttons are turned into an index, for example 1 for the button labelled "2", and
// RadioIndexToPerPage converts it to the stored value. Index 3, the last button, is the fallback
// if none is set.
void CRefProperties::OnOk() {
  m_options.disablePrinted = m_checks[0]->GetValue();
  m_options.printOnlyOddPages = m_checks[1]->GetValue();
  m_options.spaceSheets = m_checks[2]->GetValue();
  int index = 3;
  for (int i = 0; i < 4; ++i) {
    if (m_perPage[i]->GetValue()) index = i;
  }
  m_options.perPage = CRefertiniOptions::RadioIndexToPerPage(index);
  m_options.omitUmpireName = m_checks[3]->GetValue();
  m_options.shrinkSheets = m_checks[4]->GetValue();
  m_options.bibNumbers = m_checks[5]->GetValue();
  EndDialogWith(this, wxID_OK);
}

// ---------------------------------------------------------------------------------------------

bool RunScoreSheetTable(wxWindow* parent, CGara& gara) {
  // Declared before the dialog, which keeps a reference to it, so the rules are destroyed after
  // the window.
  CRefertiniRules rules(gara);
  CRefertiniDlg dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

bool ShowScoreSheetTable(wxWindow* parent, CQornDoc& doc) {
  CGara* gara = doc.GetSelectedGara();
  if (gara == nullptr) return false;
  return RunScoreSheetTable(parent, *gara);
}

}  // namespace qorn
