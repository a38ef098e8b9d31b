/*
 * Lays out three modal windows over rules objects that hold the values and make the decisions.
 * Controls are filled from the rules, user actions are passed to the rules, and the controls are
 * then set again from what the rules kept, so a window never decides a state itself. The two
 * property windows run inside callbacks given to the export rules: the callback edits a temporary
 * rules object and returns true only when the window ended with wxID_OK. The export list refreshes
 * its rows under m_updating, which keeps its own tick changes from being taken for clicks.
 */
#include "pdf/ui/pdf_export_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "foundation/scope_exit.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The codes' column also holds each row's tick box: it shows a code of five characters, the most
// a code holds, whole (measured on the widest letter) beside the box and its 5-pixel margins.
int CodeColumnWidth(wxListCtrl* list) {
  const int tickBox = wxRendererNative::Get().GetCheckBoxSize(list).GetWidth() + 10;
  return ListCtrlColumnWidthFor(list, CPdfExportRules::kSiglaColumn, {"WWWWW"}, tickBox);
}

// Pairs with FromTriState, so that the rules stay free of wx types. A value outside the two named
// states counts as unchecked in both directions.
int ToTriState(wxCheckBoxState state) {
  switch (state) {
    case wxCHK_CHECKED:
      return kTriChecked;
    case wxCHK_UNDETERMINED:
      return kTriMixed;
    default:
      return kTriUnchecked;
  }
}

wxCheckBoxState FromTriState(int state) {
  switch (state) {
    case kTriChecked:
      return wxCHK_CHECKED;
    case kTriMixed:
      return wxCHK_UNDETERMINED;
    default:
      return wxCHK_UNCHECKED;
  }
}

// Hands the confirm button back through ok so that the caller can bind its own check to it. The
// cancel button is left to wxDialog, which ends the window with wxID_CANCEL; the callbacks in
// CPdfExportDlg read that as a refusal and the edits are dropped. The returned sizer belongs to
// nobody until the caller adds it.
wxSizer* ConfirmCancelButtons(wxDialog* dialog, wxButton** ok) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  *ok = new wxButton(dialog, wxID_OK, ToWx("Conferma"));
  (*ok)->SetDefault();
  buttons->Add(*ok, 0, wxRIGHT, 4);
  buttons->Add(new wxButton(dialog, wxID_CANCEL, ToWx("Annulla")), 0);
  return buttons;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// "Esportazione dati in PDF"

CPdfExportDlg::CPdfExportDlg(wxWindow* parent, CPdfExportRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Esportazione dati in PDF"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* listBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Gare da esportare"));
  m_list =
      new wxListCtrl(listBox->GetStaticBox(), kIdList, wxDefaultPosition, FromDIP(wxSize(520, 360)),
                     wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  // UpdateItem's IsItemChecked and CheckItem work only once the list has check boxes, so this
  // comes before FillList.
  m_list->EnableCheckBoxes(true);
  static const wxListColumnFormat kFormats[CPdfExportRules::kColumnCount] = {
      wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_LEFT, wxLIST_FORMAT_LEFT};
  static const int kWidths[CPdfExportRules::kColumnCount] = {70, 280, 140};
  for (int c = 0; c < CPdfExportRules::kColumnCount; ++c) {
    m_list->AppendColumn(ToWx(CPdfExportRules::ColumnHeading(c)), kFormats[c], FromDIP(kWidths[c]));
  }
  // The code column is widened before the widths are summed below, since the minimum width of the
  // list is derived from the final column widths.
  m_list->SetColumnWidth(
      CPdfExportRules::kSiglaColumn,
      std::max(FromDIP(kWidths[CPdfExportRules::kSiglaColumn]), CodeColumnWidth(m_list)));
  // The list is as wide as its columns need beside a vertical scroll bar, so that no column runs
  // out of its window.
  int columns = 0;
  for (int c = 0; c < CPdfExportRules::kColumnCount; ++c) columns += m_list->GetColumnWidth(c);
  const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list);
  // GetMetric gives -1 for a metric the platform lacks, hence the floor of 0. At normal scaling
  // the default columns make 70 + 280 + 140 = 490, and with a 17-pixel scroll bar 507, so 520
  // stands; a code column of 110 gives 530 + 17 = 547, which wins.
  m_list->SetMinSize(wxSize(std::max(FromDIP(520), columns + std::max(scrollBar, 0)),
                            m_list->GetSize().GetHeight()));
  listBox->Add(m_list, 1, wxEXPAND | wxALL, 4);
  body->Add(listBox, 1, wxEXPAND | wxALL, 8);

  auto* side = new wxBoxSizer(wxVERTICAL);
  // Adds to the side column in call order, so the order of the calls below is the order on screen.
  auto button = [this, side](int id, const char* text) {
    auto* b = new wxButton(this, id, ToWx(text));
    side->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    return b;
  };
  button(kIdSelectAll, "Selez. tutto");
  button(kIdDeselectAll, "Deselzi. tutto");
  button(kIdModify, "Modifica");
  side->AddSpacer(12);
  button(kIdGlobalSettings, "Impostazioni globali");
  side->AddStretchSpacer();
  auto* save = button(kIdSavePdf, "Salva PDF");
  save->SetDefault();
  button(wxID_OK, "Chiudi");
  body->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
  top->Add(body, 1, wxEXPAND);
  m_viewer = new wxCheckBox(this, kIdViewer, ToWx("Visualizza PDF dopo salvataggio"));
  m_viewer->SetValue(m_rules.GetViewerCheck());
  top->Add(m_viewer, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  // Escape and the title bar's close box now act as a press of the wxID_OK button, so they run the
  // same handler as "Chiudi" and the viewer choice is kept there too.
  SetEscapeId(wxID_OK);

  // The first fill comes before the list's check events are bound; later fills rely on m_updating
  // instead.
  FillList();

  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_rules.CheckAll(true);
        FillList();
      },
      kIdSelectAll);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_rules.CheckAll(false);
        FillList();
      },
      kIdDeselectAll);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnModify(); }, kIdModify);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // The callback gets a temporary copy of the options made by EditGlobalSettings. Returning
        // false on anything but wxID_OK leaves the real options as they were.
        m_rules.EditGlobalSettings([this](CGlobPrintingRules& global) {
          CGlobPrintingProps dialog(this, global);
          return dialog.ShowModal() == wxID_OK;
        });
      },
      kIdGlobalSettings);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnSavePdf(); }, kIdSavePdf);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_rules.SetViewerCheck(m_viewer->GetValue());
        EndDialogWith(this, wxID_OK);
      },
      wxID_OK);
  m_viewer->Bind(wxEVT_CHECKBOX,
                 [this](wxCommandEvent&) { m_rules.SetViewerCheck(m_viewer->GetValue()); });
  m_list->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { OnChecked(e, true); });
  m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { OnChecked(e, false); });
  CentreOnParent();
}

// Uses m_rules, which is only a reference, so the rules object must outlive the window;
// RunPdfExport declares it first for that reason.
CPdfExportDlg::~CPdfExportDlg() { m_rules.StoreOptions(); }

// Inserts each row with its code text alone and lets UpdateItem add the tick, the other columns
// and the colour. Rows are inserted in record order, so a list index is also the record's index in
// m_rules. Deleting the items drops the user's highlighted rows.
void CPdfExportDlg::FillList() {
  ScopedValue<bool> updating(m_updating, true);
  m_list->DeleteAllItems();
  for (int row = 0; row < m_rules.RowCount(); ++row) {
    m_list->InsertItem(row, ToWx(m_rules.RowText(row, CPdfExportRules::kSiglaColumn)));
    UpdateItem(row);
  }
}

// Brings one row in line with its record. CheckItem raises the same events as a user's click, so
// m_updating is held for the whole call and OnChecked returns at once; without it the change would
// come back here through the rules.
void CPdfExportDlg::UpdateItem(int row) {
  ScopedValue<bool> updating(m_updating, true);
  // The tick is touched only when it differs, which spares needless check events.
  if (m_list->IsItemChecked(row) != m_rules.IsChecked(row)) {
    m_list->CheckItem(row, m_rules.IsChecked(row));
  }
  for (int column = 0; column < CPdfExportRules::kColumnCount; ++column) {
    m_list->SetItem(row, column, ToWx(m_rules.RowText(row, column)));
  }
  const CPdfExportRules::CRgb c = m_rules.RowColour(row);
  m_list->SetItemTextColour(row, wxColour(c.r, c.g, c.b));
}

// Handles a tick made by the user: the record changes first, then the whole row is drawn again,
// because ticking replaces the record's flags and the texts and colour are read from the record.
void CPdfExportDlg::OnChecked(wxListEvent& event, bool on) {
  if (m_updating) return;
  const int row = static_cast<int>(event.GetIndex());
  if (row < 0 || row >= m_rules.RowCount()) return;
  m_rules.SetChecked(row, on);
  UpdateItem(row);
}

// Works on the highlighted rows, not the ticked ones. An empty selection still goes to Modify,
// which shows the warning. Rows are redrawn only when Modify reports a change, and the indices can
// be used directly because the list has one row for each record.
void CPdfExportDlg::OnModify() {
  const std::vector<int> rows = ListCtrlSelectedRows(m_list);
  if (m_rules.Modify(rows, [this](CPrintPropsRules& props) {
        CPrintPropsDlg dialog(this, props);
        return dialog.ShowModal() == wxID_OK;
      })) {
    for (int row : rows) UpdateItem(row);
  }
}

// Reads the check box once more so that the save decides on the state on screen about opening the
// file. The window stays open afterwards, ready for another export.
void CPdfExportDlg::OnSavePdf() {
  m_rules.SetViewerCheck(m_viewer->GetValue());
  m_rules.OnSavePdf();
}

// ---------------------------------------------------------------------------------------------
// "Parametri esportazione dati"

CPrintPropsDlg::CPrintPropsDlg(wxWindow* parent, CPrintPropsRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Parametri esportazione dati")), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  static const int kIds[kPrintPropsContentCount] = {kIdEntries, kIdGroups, kIdPartialRanking,
                                                    kIdKnockout, kIdTopX};
  static const char* const kTexts[kPrintPropsContentCount] = {
      "Esporta lista iscritti e lista assenti/ritirati", "Esporta fase gironi",
      "Esporta classifica parziale post gironi", "Esporta fase eliminatoria diretta",
      "Esporta parte alta del Top X"};
  // A mixed box stands for rows that differ. The user may also click into that state, so the rules
  // decide in ContentClicked and TruncationClicked whether it is accepted.
  const long triState = wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER;
  for (int i = 0; i < kPrintPropsContentCount; ++i) {
    m_contents[i] =
        new wxCheckBox(this, kIds[i], ToWx(kTexts[i]), wxDefaultPosition, wxDefaultSize, triState);
    m_contents[i]->Set3StateValue(FromTriState(m_rules.GetContentState(i)));
    top->Add(m_contents[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    // The index is captured by value because the handler runs long after the loop variable is
    // gone.
    m_contents[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) {
      m_rules.ContentClicked(i, ToTriState(m_contents[i]->Get3StateValue()));
      // Shows what the rules kept, which can differ from the click: a click that lands on mixed is
      // turned into unchecked for most contents. Set3StateValue raises no event, so the handler is
      // not entered again.
      m_contents[i]->Set3StateValue(FromTriState(m_rules.GetContentState(i)));
    });
  }
  auto* levelRow = new wxBoxSizer(wxHORIZONTAL);
  m_truncate = new wxCheckBox(this, kIdTruncate,
                              ToWx("Tronca il rendering dell'albero dell'eliminatoria a livello:"),
                              wxDefaultPosition, wxDefaultSize, triState);
  m_truncate->Set3StateValue(FromTriState(m_rules.GetTruncationState()));
  levelRow->Add(m_truncate, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_level = new wxTextCtrl(this, kIdLevel, wxString(), wxDefaultPosition, FromDIP(wxSize(50, -1)));
  levelRow->Add(m_level, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(levelRow, 0, wxALL, 8);
  wxButton* ok = nullptr;
  top->Add(ConfirmCancelButtons(this, &ok), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  ShowLevel();

  m_truncate->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // The typed level is passed on before the click is handled, so the rules hold the text on
    // screen. The field itself is only enabled or disabled here, and what was typed survives
    // switching the truncation off and on.
    m_rules.SetLevelText(FromWx(m_level->GetValue()));
    m_rules.TruncationClicked(ToTriState(m_truncate->Get3StateValue()));
    m_truncate->Set3StateValue(FromTriState(m_rules.GetTruncationState()));
    m_level->Enable(m_rules.IsLevelEnabled());
  });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); });
  CentreOnParent();
}

// Used once, after the layout, to show the level the rules derived from the selected rows. Later
// clicks change only the enabled state, not the text.
void CPrintPropsDlg::ShowLevel() {
  m_level->SetValue(ToWx(m_rules.GetLevelText()));
  m_level->Enable(m_rules.IsLevelEnabled());
}

// Only the level text is still to be collected, since the check boxes reported each click as it
// came. When Confirm refuses, it has already shown its message; returning without Skip keeps
// wxDialog from closing the window, so the user can correct the value.
void CPrintPropsDlg::OnConfirm() {
  m_rules.SetLevelText(FromWx(m_level->GetValue()));
  if (!m_rules.Confirm()) return;
  EndDialogWith(this, wxID_OK);
}

// ---------------------------------------------------------------------------------------------
// "Impostazioni globali export PDF"

CGlobPrintingProps::CGlobPrintingProps(wxWindow* parent, CGlobPrintingRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Impostazioni globali export PDF")), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Builds a labelled combo whose item positions are the indices the rules use, so items must be
  // appended in the rules' order.
  auto choice = [this, top](int id, const char* label, const std::vector<std::string>& items,
                            int selection) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             6);
    auto* c = new wxChoice(this, id);
    for (const std::string& item : items) c->Append(ToWx(item));
    // A negative index means the stored mode matches no item, and the combo is left empty. If the
    // user chooses nothing, GetSelection returns -1 again and StoreTo keeps the stored mode.
    c->SetSelection(selection >= 0 ? selection : wxNOT_FOUND);
    row->Add(c, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    return c;
  };
  m_sort = choice(kIdSort,
                  "Ordina lista iscritti alle singole gare per: ", CGlobPrintingRules::SortItems(),
                  m_rules.sortIndex);
  m_globalSort =
      choice(kIdGlobalSort, "Ordina la lista globale degli iscritti alla manifestazione per:",
             CGlobPrintingRules::GlobalSortItems(), m_rules.globalSortIndex);
  // Entry i is the control id of check i in the rules, so the order must match the indices taken
  // by CheckText and the checks array.
  static const int kIds[CGlobPrintingRules::kCheckCount] = {
      kIdGlobalMemberList, kIdGlobalAbsentList, kIdTopPlayers, kIdTreeLowerCaption,
      kIdNoPageOffsetter,  kIdCompactNotation,  kIdEttu};
  top->AddSpacer(6);
  for (int i = 0; i < CGlobPrintingRules::kCheckCount; ++i) {
    m_checks[i] = new wxCheckBox(this, kIds[i], ToWx(CGlobPrintingRules::CheckText(i)));
    m_checks[i]->SetValue(m_rules.checks[i]);
    top->Add(m_checks[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
  }
  auto* depthRow = new wxBoxSizer(wxHORIZONTAL);
  depthRow->Add(new wxStaticText(this, wxID_ANY,
                                 ToWx("Includi stampa alberi TopAB per profondità fino a:\n"
                                      "(0 = non includere mai, 10 = includi sempre)")),
                0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_depth = new wxTextCtrl(this, kIdDepth, ToWx(m_rules.depthText), wxDefaultPosition,
                           FromDIP(wxSize(50, -1)));
  depthRow->Add(m_depth, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(depthRow, 0, wxALL, 8);
  wxButton* ok = nullptr;
  top->Add(ConfirmCancelButtons(this, &ok), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); });
  CentreOnParent();
}

// Copies all controls into the rules before checking them. After a refusal the rules hold the
// rejected text, which does no harm: the next press overwrites it, and a cancel throws the
// temporary object away.
void CGlobPrintingProps::OnConfirm() {
  m_rules.sortIndex = m_sort->GetSelection();
  m_rules.globalSortIndex = m_globalSort->GetSelection();
  for (int i = 0; i < CGlobPrintingRules::kCheckCount; ++i) {
    m_rules.checks[i] = m_checks[i]->GetValue();
  }
  m_rules.depthText = FromWx(m_depth->GetValue());
  if (!m_rules.Confirm()) return;
  EndDialogWith(this, wxID_OK);
}

// ---------------------------------------------------------------------------------------------

void RunPdfExport(wxWindow* parent, CManifestazione& meeting, CSocieta* clubs) {
  // Destroyed after the dialog, whose destructor still stores the options through it. The result
  // of ShowModal is not needed, because ticks and row properties live only as long as this object.
  CPdfExportRules rules(meeting, clubs);
  CPdfExportDlg dialog(parent, rules);
  dialog.ShowModal();
}

}  // namespace qorn
