/*
 * Builds the preferences dialog and carries its edits back to the rules. Plain pages are assembled
 * from generic fields, each bound by pointer to a value, and such a page writes its controls into
 * those values when it is left or applied. The "Gara", connection and live-score pages work on
 * copies of their own, filled while the sheet is built and returned by TakeValues().
 * RunPreferences() fixes the order: load the rules, build the sheet, and after OK take the values
 * and apply them.
 */
#include "shell/preferences_sheet.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/qorn_doc.h"
#include "hub/ui/live_score_pages.h"
#include "network/ui/update_settings_pages.h"
#include "platform/prompter.h"
#include "setup/ui/option_pages.h"
#include "shell/password_page.h"
#include "ui/validators.h"
#include "ui/wx_text.h"

namespace qorn {

// One bound control. `kind` tells which of `flag`, `number` and `text` is set and which class
// `control` is cast to, so the two must agree. The value pointers are not owned: what they point
// to must outlive the page.
struct CFieldPage::Field {
  enum class Kind { Check, Choice, Number, Text };
  Kind kind = Kind::Check;
  wxWindow* control = nullptr;
  bool* flag = nullptr;
  int* number = nullptr;
  std::string* text = nullptr;
  long lo = 0;
  long hi = 0;
  wxCheckBox* enabledBy = nullptr;
  std::string label;
};

CFieldPage::CFieldPage(CPropertySheet* sheet, const std::string& title)
    : CPropertyPage(sheet, title) {
  top_ = new wxBoxSizer(wxVERTICAL);
}

// Controls of a group are children of its static box, the others of the page itself. The cast is
// there because wxWidgets wants a non-const parent.
wxWindow* CFieldPage::GroupParent() const {
  return groupBox_ != nullptr ? groupBox_ : const_cast<CFieldPage*>(this);
}

// Groups do not nest: each is added to the page's top sizer and replaces the current one for the
// fields that follow.
void CFieldPage::BeginGroup(const std::string& title) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(title));
  top_->Add(box, 0, wxEXPAND | wxALL, 6);
  group_ = box;
  groupBox_ = box->GetStaticBox();
}

wxCheckBox* CFieldPage::AddCheck(const std::string& label, bool* value) {
  auto* check = new wxCheckBox(GroupParent(), wxID_ANY, ToWx(label));
  // Any check box may be named later as the `enabledBy` of a number edit, so each one refreshes
  // the enabling when clicked.
  check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); });
  (group_ != nullptr ? group_ : top_)->Add(check, 0, wxALL, 4);
  Field f;
  f.kind = Field::Kind::Check;
  f.control = check;
  f.flag = value;
  f.label = label;
  fields_.push_back(f);
  return check;
}

// The bound value is the row's index, so changing the order of the rows changes what an existing
// value selects. An empty label adds no text above the list.
wxChoice* CFieldPage::AddChoice(const std::string& label, const std::vector<std::string>& rows,
                                int* value) {
  wxArrayString items;
  for (const std::string& row : rows) items.Add(ToWx(row));
  auto* choice = new wxChoice(GroupParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
  wxSizer* into = group_ != nullptr ? group_ : top_;
  if (!label.empty())
    into->Add(new wxStaticText(GroupParent(), wxID_ANY, ToWx(label)), 0, wxALL, 4);
  into->Add(choice, 0, wxEXPAND | wxALL, 4);
  Field f;
  f.kind = Field::Kind::Choice;
  f.control = choice;
  f.number = value;
  f.label = label;
  fields_.push_back(f);
  return choice;
}

wxTextCtrl* CFieldPage::AddNumber(const std::string& label, int* value, long lo, long hi,
                                  wxCheckBox* enabledBy) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(GroupParent(), wxID_ANY, ToWx(label)), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* edit = new wxTextCtrl(GroupParent(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                              wxSize(FromDIP(90), -1));
  // Ten characters are enough for the largest int, 2147483647.
  edit->SetMaxLength(10);
  row->Add(edit, 0);
  (group_ != nullptr ? group_ : top_)->Add(row, 0, wxALL, 4);
  Field f;
  f.kind = Field::Kind::Number;
  f.control = edit;
  f.number = value;
  f.lo = lo;
  f.hi = hi;
  f.enabledBy = enabledBy;
  f.label = label;
  fields_.push_back(f);
  return edit;
}

wxTextCtrl* CFieldPage::AddText(const std::string& label, std::string* value, bool masked,
                                int maxLength) {
  auto* row = new wxFlexGridSizer(2, 6, 6);
  // The edit's column takes the spare width; the label keeps its own.
  row->AddGrowableCol(1);
  row->Add(new wxStaticText(GroupParent(), wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
  auto* edit = new wxTextCtrl(GroupParent(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                              wxSize(FromDIP(260), -1), masked ? wxTE_PASSWORD : 0);
  edit->SetMaxLength(static_cast<unsigned long>(maxLength));
  row->Add(edit, 1, wxEXPAND);
  (group_ != nullptr ? group_ : top_)->Add(row, 0, wxEXPAND | wxALL, 4);
  Field f;
  f.kind = Field::Kind::Text;
  f.control = edit;
  f.text = value;
  f.label = label;
  fields_.push_back(f);
  return edit;
}

void CFieldPage::AddNote(const std::string& text) {
  auto* note = new wxStaticText(GroupParent(), wxID_ANY, ToWx(text));
  // Unwrapped, a long note would stay on one line and widen the whole page when Finish() fits it
  // to its sizer.
  note->Wrap(FromDIP(460));
  (group_ != nullptr ? group_ : top_)->Add(note, 0, wxALL, 4);
}

// Closes the open group, attaches the sizer and fills the controls. The bound values must hold
// their presets by now, since this is where they are first shown.
void CFieldPage::Finish() {
  group_ = nullptr;
  groupBox_ = nullptr;
  SetSizerAndFit(top_);
  TransferDataToWindow();
}

void CFieldPage::UpdateEnabling() {
  for (Field& f : fields_) {
    if (f.enabledBy != nullptr) f.control->Enable(f.enabledBy->GetValue());
  }
}

bool CFieldPage::TransferDataToWindow() {
  for (Field& f : fields_) {
    switch (f.kind) {
      case Field::Kind::Check:
        static_cast<wxCheckBox*>(f.control)->SetValue(*f.flag);
        break;
      case Field::Kind::Choice: {
        auto* choice = static_cast<wxChoice*>(f.control);
        const int n = static_cast<int>(choice->GetCount());
        // An index outside the rows selects nothing: with two rows, 0 and 1 are shown, while -1 or
        // 2 leaves the list blank.
        choice->SetSelection(*f.number >= 0 && *f.number < n ? *f.number : wxNOT_FOUND);
        break;
      }
      case Field::Kind::Number:
        static_cast<wxTextCtrl*>(f.control)->ChangeValue(wxString::Format("%d", *f.number));
        break;
      case Field::Kind::Text:
        static_cast<wxTextCtrl*>(f.control)->ChangeValue(ToWx(*f.text));
        break;
    }
  }
  // Setting a check box from code sends no click event, so the dependent edits are brought into
  // line here.
  UpdateEnabling();
  return true;
}

// Works in two passes: the first parses the numbers into a list parallel to `fields_` and may
// refuse, the second writes all the fields. A wrong number in the last edit thus leaves even the
// first check box's value as it was.
bool CFieldPage::TransferDataFromWindow() {
  // Every number is checked before any value changes.
  std::vector<long> numbers(fields_.size(), 0);
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field& f = fields_[i];
    if (f.kind != Field::Kind::Number) continue;
    if (f.enabledBy != nullptr && !f.enabledBy->GetValue()) {
      // A disabled edit keeps what it holds when that is a number at all.
      if (auto parsed = ParseIntText(FromWx(static_cast<wxTextCtrl*>(f.control)->GetValue()))) {
        numbers[i] = *parsed;
      } else {
        // Text that does not parse gives way to the bound value, which the second pass then writes
        // back unchanged; without this the entry's initial 0 would replace it.
        numbers[i] = *f.number;
      }
      continue;
    }
    std::string message;
    if (!CheckIntText(FromWx(static_cast<wxTextCtrl*>(f.control)->GetValue()), f.lo, f.hi,
                      &numbers[i], &message)) {
      ShowMessage(message, MessageKind::Warning);
      f.control->SetFocus();
      return false;
    }
  }
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field& f = fields_[i];
    switch (f.kind) {
      case Field::Kind::Check:
        *f.flag = static_cast<wxCheckBox*>(f.control)->GetValue();
        break;
      case Field::Kind::Choice: {
        const int selection = static_cast<wxChoice*>(f.control)->GetSelection();
        // A blank list keeps the old value, so a -1 that selected no row survives until a row is
        // picked.
        if (selection != wxNOT_FOUND) *f.number = selection;
        break;
      }
      case Field::Kind::Number:
        *f.number = static_cast<int>(numbers[i]);
        break;
      case Field::Kind::Text:
        *f.text = FromWx(static_cast<wxTextCtrl*>(f.control)->GetValue());
        break;
    }
  }
  return true;
}

// The page's own check runs last because it reads the values just written. When it refuses, the
// page stays active with those values already changed, but they are written back only by Apply().
bool CFieldPage::OnKillActive() {
  if (!TransferDataFromWindow()) return false;
  return !check_ || check_();
}

// ---------------------------------------------------------------------------------------------
// The sheet

CPreferencesSheet::CPreferencesSheet(wxWindow* parent, CPreferencesRules& rules)
    // The values are written back after OK only, in one go: the sheet has nothing to apply.
    : CPropertySheet(parent, kPreferencesTitle, false), rules_(rules) {
  // References into the rules, not copies: the field pages below keep addresses inside them, so
  // the rules must outlive the sheet.
  CPreferenceValues& v = rules_.Values();
  CConnectionSettings& c = v.connection;

  // The competition page of the competition dialog, with the preferences' explanation.
  gara_ = new CGaraDefValsDlg(this);
  gara_->explanation = kGaraPageNote;
  gara_->showPublishLogistics = 1;
  gara_->showFlexibleGroups = 0;
  // This page edits members of its own, so the presets are copied in here and come back through
  // TakeValues().
  gara_->matchMinutes = static_cast<unsigned>(v.matchMinutes);
  gara_->setsIndex = v.setsIndex;
  gara_->distributionMode = v.distributionMode;
  gara_->publishLogistics = v.publishLogistics ? 1 : 0;
  AddPage(gara_);

  auto* options = new CFieldPage(this, "Opzioni");
  options->BeginGroup("Decorazione nomi");
  options->AddChoice(
      {},
      {"Non decorare i nomi", "Decora col il numero di tessera", "Decora con la data di nascita",
       "Decora con l'ID interno del giocatore", "Decora con il codice societa'"},
      &v.nameDecoration);
  options->AddNote(
      "La decorazione dei nomi serve per risolvere le ambiguità in caso di omonimia per "
      "giocatori iscritti alla stessa manifestazione.");
  options->BeginGroup("Risultati incontri");
  // AddNumber() binds an int while the threshold is unsigned, so a member stands in between. It
  // cannot be a local, as the page keeps its address after the constructor ends.
  scoreWarn_ = static_cast<int>(v.scoreWarn);
  wxCheckBox* warn = options->AddCheck(
      "Avvisa ed evidenzia se il vincitore di un incontro ha meno di un certo numero di punti in "
      "classifica dello sconfitto.",
      &v.scoreWarnCheck);
  options->AddNumber("Differenza punti oltre la quale avvisare:", &scoreWarn_, 0, 999999, warn);
  // The edit's range lets 60000 through, but with the warning on this check refuses it and
  // `values.scoreWarn` keeps its old threshold; 49999 passes and is copied over. With the warning
  // off the limit of 50000 does not apply.
  options->SetCheck([this] {
    CPreferenceValues& values = rules_.Values();
    if (!CPreferencesRules::CheckScoreWarn(values.scoreWarnCheck,
                                           static_cast<unsigned>(scoreWarn_))) {
      return false;
    }
    values.scoreWarn = static_cast<unsigned>(scoreWarn_);
    return true;
  });
  options->Finish();
  AddPage(options);

  auto* entries = new CFieldPage(this, "Iscrizioni");
  entries->BeginGroup("Numeri di schiena");
  entries->AddCheck("Assegna automaticamente in fase di iscrizione", &v.autoBibNumbers);
  entries->BeginGroup("Logica settori");
  // Row 0 stands for the classic sectors and row 1 for the new ones; the initial -1 shows neither.
  entries->AddChoice({}, {"Settori classici", "Settori nuovi (dal luglio 2021)"}, &v.sectorRules);
  entries->Finish();
  AddPage(entries);

  auto* shortcuts = new CFieldPage(this, "Scorciatoie");
  shortcuts->BeginGroup("Fase eliminatoria");
  shortcuts->AddCheck(
      "Richiedi automaticamente se creare un refertino veloce non appena un incontro "
      "dell'eliminatoria risulta disputabile.",
      &v.autoQuickRef);
  shortcuts->BeginGroup("Fase gironi");
  shortcuts->AddCheck(
      "Anticipa automaticamente gli incontri nei gironi per i giocatori appartenenti alla "
      "medesima società (solo incontri in singolo)",
      &v.autoAnticipation);
  shortcuts->AddCheck("Ottimizza la sequenza degli arbitraggi nelle partite.",
                      &v.optimizeRefereeSequence);
  shortcuts->BeginGroup("Simulazione incontri");
  shortcuts->AddCheck(
      "Tieni conto dei punti in classifica dei giocatori, quando viene effettuata la simulazione "
      "di un incontro.",
      &v.pointsAwareSimulation);
  shortcuts->Finish();
  AddPage(shortcuts);

  // This page is handed the rules' own password box, so TakeValues() has nothing to fetch from it.
  AddPage(new CPasswordPage(this, rules_.Password()));

  // The connection pages (network/ui): their rules hold the values until OK.
  firewall_.LoadFrom(c);
  AddPage(new CFirewallSettings(this, firewall_));
  updates_.LoadFrom(c);
  AddPage(new CUpdatesSettings(this, updates_));

  auto* language = new CFieldPage(this, "Lingua");
  language->BeginGroup("Lingua stampe");
  language->AddChoice({}, {"Italiano", "Inglese"}, &v.language);
  language->AddNote(
      "Permette di cambiare la lingua di alcune parole chiave e messaggi nelle stampe dei "
      "risultati e dei refertini.\n\nIl resto del programma (menu', messaggi di errore e anche "
      "una parte delle stampe restera' comunque in italiano).");
  language->Finish();
  AddPage(language);

  // The hub connection page (hub/ui): its rules hold the values until OK.
  if (rules_.ShowsLiveScorePage()) {
    // Loaded only when the page is shown; TakeValues() tests the same condition.
    liveScore_.LoadFrom(c, v.simLiveScore, v.maxNetworkGap);
    AddPage(new CLiveScoreSettings(this, liveScore_));
  }
  Finish();
}

// Reads the pages' holders, not their controls, so it belongs after an OK that has moved the edits
// there. The plain field pages need nothing here, being bound to the rules directly.
void CPreferencesSheet::TakeValues() {
  CPreferenceValues& v = rules_.Values();
  v.matchMinutes = static_cast<int>(gara_->matchMinutes);
  v.setsIndex = gara_->setsIndex;
  v.distributionMode = gara_->distributionMode;
  v.publishLogistics = gara_->publishLogistics != 0;
  // These rules store into the same connection settings one after the other, on top of what Load()
  // read.
  firewall_.StoreTo(v.connection);
  updates_.StoreTo(v.connection);
  // With the page locked, `liveScore_` was never loaded, and storing it would replace the loaded
  // settings with its initial ones.
  if (rules_.ShowsLiveScorePage())
    liveScore_.StoreTo(v.connection, &v.simLiveScore, &v.maxNetworkGap);
}

bool RunPreferences(wxWindow* parent, CQornDoc& doc) {
  // Declared before the sheet so that it is destroyed after it, and loaded first because the
  // sheet's constructor copies and shows the values.
  CPreferencesRules rules(doc);
  rules.Load();
  CPreferencesSheet sheet(parent, rules);
  // Leaving here drops the edited values together with `rules`, before anything is applied.
  if (sheet.ShowModal() != wxID_OK) return false;
  sheet.TakeValues();
  rules.Apply();
  return true;
}

}  // namespace qorn
