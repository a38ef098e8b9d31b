/*
 * Builds the window for assigning matches to tables and keeps it in step with a CMatchAssignRules,
 * which takes the decisions. A handler for scope, group, options or match selection copies the
 * controls into the rules with ReadValues, calls one rule and redraws through ShowState. The band
 * buttons instead work on the rules' band list and refill the table when it has changed.
 * RunMatchAssign creates the rules, prepares them and then shows the dialog over them.
 */
#include "logistics/ui/match_assign_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "foundation/text_helpers.h"
#include "logistics/time_bands.h"
#include "logistics/ui/fascia_oraria_dlg.h"
#include "logistics/ui/match_logistics_dlg.h"
#include "logistics/ui/match_select_dlg.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

CMatchAssign::CMatchAssign(wxWindow* parent, CMatchAssignRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(CMatchAssignRules::kCaption)), m_rules(rules) {
  // The rules open further windows through these callbacks, so they need no window of their own.
  // The callbacks capture this dialog as the parent and must not be called after it is destroyed.
  m_preview = [this](CPreviwOrariRules& plan) { return RunSchedulePreview(this, plan); };
  m_panel = [this](CCheckMatchesRules& panel) { return RunCheckPanel(this, panel); };
  m_page = [this](CTavAdvGironiDistribRules& page) { return RunDistributionSheet(this, page); };
  m_editor = [this](CFasciaOrariaRules& band) { return RunFasciaOrariaDlg(this, band); };

  // The controls start from the values the rules hold now, so a caller sets those before
  // constructing the dialog.
  const CMatchAssignRules::CValues& v = m_rules.Values();
  auto* columns = new wxBoxSizer(wxHORIZONTAL);

  // Left: what is planned and how.
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* scopeBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Incontri da assegnare"));
  // The controls of a wxStaticBoxSizer are created as children of its static box, not of the
  // dialog.
  wxWindow* sb = scopeBox->GetStaticBox();
  m_scope = new wxChoice(sb, kIdScope);
  FillComboBox(m_rules.GetScopeItems(), m_scope);
  scopeBox->Add(m_scope, 0, wxEXPAND | wxALL, 4);
  m_group = new wxChoice(sb, kIdGroup);
  FillComboBox(m_rules.GetGroupItems(), m_group);
  scopeBox->Add(m_group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  auto* pick = new wxBoxSizer(wxHORIZONTAL);
  m_matchText = new wxTextCtrl(sb, kIdMatchText);
  m_select = new wxButton(sb, kIdSelect, ToWx("Selez."));
  pick->Add(m_matchText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  pick->Add(m_select, 0, wxALIGN_CENTER_VERTICAL);
  scopeBox->Add(pick, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  auto* counters = new wxFlexGridSizer(4, FromDIP(wxSize(10, 4)));
  auto counter = [sb, counters](int id, const char* label) {
    counters->Add(new wxStaticText(sb, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
    // The "0" stands until ShowState puts in the real count at the end of the constructor.
    auto* value = new wxStaticText(sb, id, "0", wxDefaultPosition, sb->FromDIP(wxSize(40, -1)));
    counters->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    return value;
  };
  m_listed = counter(kIdListed, "Numero partite:");
  m_playable = counter(kIdPlayable, "Disputabili");
  m_scheduled = counter(kIdScheduled, "Orari impostati");
  m_settable = counter(kIdSettable, "Impostabili");
  scopeBox->Add(counters, 0, wxALL, 4);
  left->Add(scopeBox, 0, wxEXPAND | wxBOTTOM, 8);

  auto* optionsBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Opzioni"));
  wxWindow* ob = optionsBox->GetStaticBox();
  auto check = [ob, optionsBox](int id, const char* text, bool on) {
    auto* c = new wxCheckBox(ob, id, ToWx(text));
    c->SetValue(on);
    optionsBox->Add(c, 0, wxALL, 3);
    return c;
  };
  m_tablesOnly = check(kIdTablesOnly, CMatchAssignRules::kTablesOnlyText, v.tablesOnly);
  m_omitPlayed = check(kIdOmitPlayed, CMatchAssignRules::kOmitPlayedText, v.omitPlayed);
  m_keepAssigned = check(kIdKeepAssigned, CMatchAssignRules::kKeepAssignedText, v.keepAssigned);
  m_includeWaiting =
      check(kIdIncludeWaiting, CMatchAssignRules::kIncludeWaitingText, v.includeWaiting);
  m_optimise = check(kIdOptimise, CMatchAssignRules::kOptimiseText, v.optimise);
  m_distribute = check(kIdDistribute, CMatchAssignRules::kDistributeText, v.distribute);
  m_reverse = check(kIdReverse, CMatchAssignRules::kReverseText, v.reverse);
  // This is asked once, here; ReadValues later takes a disabled box as off.
  m_tablesOnly->Enable(m_rules.IsTablesOnlyEnabled());
  auto* advanced = new wxButton(ob, kIdAdvanced, ToWx("Avanzate"));
  optionsBox->Add(advanced, 0, wxALL, 4);
  left->Add(optionsBox, 0, wxEXPAND);
  columns->Add(left, 0, wxEXPAND | wxALL, 8);

  // Right: tables, length and time bands.
  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* tablesBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Tavoli e durata"));
  wxWindow* tb = tablesBox->GetStaticBox();
  tablesBox->Add(new wxStaticText(tb, wxID_ANY, ToWx(CMatchAssignRules::kTablesLabel)), 0,
                 wxLEFT | wxRIGHT | wxTOP, 4);
  m_tables = new wxTextCtrl(tb, kIdTables, ToWx(v.tables));
  m_tables->SetMaxLength(CMatchAssignRules::kTablesMaxChars);
  tablesBox->Add(m_tables, 0, wxEXPAND | wxALL, 4);
  auto* lengthRow = new wxBoxSizer(wxHORIZONTAL);
  lengthRow->Add(new wxStaticText(tb, wxID_ANY, ToWx(CMatchAssignRules::kLengthLabel)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_length = new wxSpinCtrl(
      tb, kIdLength, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(130, -1)), wxSP_ARROW_KEYS,
      CMatchAssignRules::kMinLength, CMatchAssignRules::kMaxLength, v.matchLength);
  lengthRow->Add(m_length, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  lengthRow->Add(new wxStaticText(tb, wxID_ANY, ToWx(CMatchAssignRules::kLengthUnit)), 0,
                 wxALIGN_CENTER_VERTICAL);
  tablesBox->Add(lengthRow, 0, wxALL, 4);
  right->Add(tablesBox, 0, wxEXPAND | wxBOTTOM, 8);

  auto* bandsBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Fasce orarie"));
  wxWindow* bb = bandsBox->GetStaticBox();
  m_bands = new wxListCtrl(bb, kIdBands, wxDefaultPosition, FromDIP(wxSize(330, 200)),
                           wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  // The columns are appended in the order of the Column enum, whose values FillBands uses as
  // column numbers.
  for (const CFasciaListRules::CColumn& c : CFasciaListRules::Columns())
    m_bands->AppendColumn(ToWx(c.title), wxLIST_FORMAT_LEFT, FromDIP(c.width));
  bandsBox->Add(m_bands, 1, wxEXPAND | wxALL, 4);
  auto* bandButtons = new wxBoxSizer(wxHORIZONTAL);
  auto* addBand = new wxButton(bb, kIdAddBand, ToWx("Aggiungi"));
  auto* modifyBand = new wxButton(bb, kIdModifyBand, ToWx("Modifica"));
  auto* removeBand = new wxButton(bb, kIdRemoveBand, ToWx("Elimina"));
  bandButtons->Add(addBand, 0, wxRIGHT, 6);
  bandButtons->Add(modifyBand, 0, wxRIGHT, 6);
  bandButtons->Add(removeBand, 0);
  bandsBox->Add(bandButtons, 0, wxALL, 4);
  right->Add(bandsBox, 1, wxEXPAND);
  columns->Add(right, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* assign = new wxButton(this, wxID_OK, ToWx("Assegna"));
  assign->SetDefault();
  buttons->Add(assign, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(columns, 1, wxEXPAND);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // The size is fitted while the group choice and the match text are both still visible. ShowState
  // hides one of them afterwards, so there is room for either when the scope changes.
  SetSizerAndFit(top);

  // Both calls need the controls to exist, so they come after the whole layout.
  FillBands();
  ShowState();

  m_scope->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseScope(m_scope->GetSelection()); });
  m_group->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseGroup(m_group->GetSelection()); });
  // The remaining two boxes, the tables text and the length have no handler here; what they hold
  // is picked up by the next ReadValues. The lambda copies the pointer c, because the loop
  // variable is gone when the event arrives.
  for (wxCheckBox* c : {m_omitPlayed, m_keepAssigned, m_includeWaiting, m_optimise, m_distribute}) {
    c->Bind(wxEVT_CHECKBOX,
            [this, c](wxCommandEvent&) { ToggleOption(c->GetId(), c->GetValue()); });
  }
  m_select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressSelect(); });
  advanced->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressAdvanced(); });
  addBand->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressAddBand(); });
  modifyBand->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressModifyBand(); });
  removeBand->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressRemoveBand(); });
  // Activating a row, by double click or Enter, does the same as "Modifica".
  m_bands->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { PressModifyBand(); });
  // It replaces the default closing on OK, so a refused assignment leaves the dialog open with its
  // entries.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PressAssign(); }, wxID_OK);
  m_tables->SetFocus();
  CentreOnParent();
}

wxStaticText* CMatchAssign::Counter(int id) const {
  switch (id) {
    case kIdListed:
      return m_listed;
    case kIdPlayable:
      return m_playable;
    case kIdScheduled:
      return m_scheduled;
    case kIdSettable:
      return m_settable;
    default:
      return nullptr;
  }
}

// Looks a box up by its control id; an id that belongs to none of the seven gives null, which
// ToggleOption tests for.
wxCheckBox* CMatchAssign::Check(int id) const {
  for (wxCheckBox* c : {m_tablesOnly, m_omitPlayed, m_keepAssigned, m_includeWaiting, m_optimise,
                        m_distribute, m_reverse}) {
    if (c->GetId() == id) return c;
  }
  return nullptr;
}

// Copies the controls into the rules' values. The scope, the group and the match text are not
// among them: they go through their own setters in the handlers.
void CMatchAssign::ReadValues() {
  CMatchAssignRules::CValues& v = m_rules.Values();
  v.tables = FromWx(m_tables->GetValue());
  // The value is clamped again, so the rules get a length within their limits whatever the control
  // returns.
  v.matchLength = std::clamp(m_length->GetValue(), CMatchAssignRules::kMinLength,
                             CMatchAssignRules::kMaxLength);
  // A box can be ticked and disabled at once; it then counts as off.
  v.tablesOnly = m_tablesOnly->IsEnabled() && m_tablesOnly->GetValue();
  v.omitPlayed = m_omitPlayed->GetValue();
  v.keepAssigned = m_keepAssigned->GetValue();
  v.includeWaiting = m_includeWaiting->GetValue();
  v.optimise = m_optimise->GetValue();
  v.distribute = m_distribute->GetValue();
  v.reverse = m_reverse->GetValue();
}

void CMatchAssign::ShowState() {
  m_scope->SetSelection(m_rules.GetScope());
  // The group list is filled once, in the constructor. An index that does not fit it, such as -1,
  // leaves the displayed selection as it was.
  if (m_rules.GetGroupSelection() >= 0 &&
      m_rules.GetGroupSelection() < static_cast<int>(m_group->GetCount())) {
    m_group->SetSelection(m_rules.GetGroupSelection());
  }
  const bool single = m_rules.IsSingleMatchScope();
  // The group choice and the match text with its button take turns: a single-match scope shows the
  // latter, other scopes the former.
  m_group->Show(!single);
  m_group->Enable(m_rules.IsGroupChoiceEnabled());
  m_matchText->Show(single);
  m_select->Show(single);
  // ChangeValue, unlike SetValue, sends no text event, so a refresh does not look like typing.
  if (single) m_matchText->ChangeValue(ToWx(m_rules.GetMatchText()));
  const CMatchAssignRules::CCounters c = m_rules.Counters();
  m_listed->SetLabel(ToWx(StringFormat("%d", c.listed)));
  m_playable->SetLabel(ToWx(StringFormat("%d", c.playable)));
  m_scheduled->SetLabel(ToWx(StringFormat("%d", c.scheduled)));
  m_settable->SetLabel(ToWx(StringFormat("%d", c.settable)));
  // Showing and hiding controls does not move their neighbours; the sizers have to be run again.
  Layout();
}

void CMatchAssign::FillBands() {
  // Rebuilding from nothing also drops the selection, so after a change to the bands a row must be
  // selected again before "Modifica" or "Elimina".
  m_bands->DeleteAllItems();
  const auto rows = m_rules.BandList().Rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    // Rows go in at the position they have in Rows(), so a selected row number can be handed to
    // Modify and Remove as the band's index. InsertItem fills the first column and SetItem the
    // other two.
    const long row =
        m_bands->InsertItem(static_cast<long>(r), ToWx(rows[r][CFasciaListRules::kDateColumn]));
    m_bands->SetItem(row, CFasciaListRules::kStartColumn,
                     ToWx(rows[r][CFasciaListRules::kStartColumn]));
    m_bands->SetItem(row, CFasciaListRules::kEndColumn,
                     ToWx(rows[r][CFasciaListRules::kEndColumn]));
  }
}

void CMatchAssign::ChooseScope(int scope) {
  // The values are read first, so the rules already hold what the controls show when the scope
  // changes.
  ReadValues();
  m_rules.SetScope(scope);
  ShowState();
}

void CMatchAssign::ChooseGroup(int index) {
  ReadValues();
  m_rules.SetGroupSelection(index);
  ShowState();
}

void CMatchAssign::ToggleOption(int id, bool on) {
  // After a click the box already has this value; setting it matters when the method is called
  // from code. SetValue raises no checkbox event, so the handler is not entered again.
  if (wxCheckBox* c = Check(id)) c->SetValue(on);
  ReadValues();
  // An option is treated like a change of scope, and the counters are fetched afterwards by
  // ShowState.
  m_rules.OnScopeChanged();
  ShowState();
}

void CMatchAssign::PressSelect() {
  ReadValues();
  // ReadValues leaves the match text out, so it is passed on here, before the selection that
  // starts from it.
  m_rules.SetMatchText(FromWx(m_matchText->GetValue()));
  m_rules.SelectMatches(m_panel);
  ShowState();
}

void CMatchAssign::PressAdvanced() {
  ReadValues();
  m_rules.Advanced(m_page);
  ShowState();
}

void CMatchAssign::PressAddBand() {
  // ReadValues is not needed here, as the bands live in their own list and not in the values. A
  // false result means nothing was added, and the table with its selection is left alone.
  if (m_rules.BandList().Add(m_editor)) FillBands();
}

void CMatchAssign::PressModifyBand() {
  if (m_rules.BandList().Modify(ListCtrlGetFirstSelected(m_bands), m_editor)) FillBands();
}

void CMatchAssign::PressRemoveBand() {
  if (m_rules.BandList().Remove(ListCtrlGetFirstSelected(m_bands))) FillBands();
}

bool CMatchAssign::PressAssign() {
  ReadValues();
  // Assign gets the preview runner and its result decides whether the dialog closes. On false the
  // state is shown again, since the rules may have changed during the attempt.
  if (!m_rules.Assign(m_preview)) {
    ShowState();
    return false;
  }
  // EndModal is valid only inside ShowModal; otherwise the return code is set by hand and the
  // window hidden.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
  return true;
}

bool RunMatchAssign(wxWindow* parent, int phaseKind, CTournament* tournament, CFasciaTurno* bands,
                    const std::string& dateText, int matchMinutes) {
  // Without a tournament or a band holder no window opens, and the caller gets the same false as
  // after a cancel.
  if (tournament == nullptr || bands == nullptr) return false;
  CMatchAssignRules rules(phaseKind, tournament, bands, dateText);
  // The length is set before the dialog exists, because its constructor gives the spin control
  // this starting value.
  rules.Values().matchLength =
      std::clamp(matchMinutes, CMatchAssignRules::kMinLength, CMatchAssignRules::kMaxLength);
  // Init precedes the dialog, whose constructor already asks the rules for the scope items, the
  // group items and the counters. The rules are declared before the dialog and so outlive its
  // reference to them.
  rules.Init();
  CMatchAssign dialog(parent, rules);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace qorn
