/*
 * Builds the result window and keeps its controls in step with CMatchNewRules, which holds the
 * working copy and takes the decisions. A typical handler calls ReadFields to hand the typed text
 * to the rules, then one rules method, then ShowState to bring the controls up to date. ReadFields
 * has to come first where typing may be pending, because ShowState overwrites the set fields with
 * the text the rules hold. ShowLivePanel is kept apart from ShowState since it also resizes the
 * window.
 */
#include "results/ui/match_new.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <vector>

#include "results/ui/absence_dialog.h"
#include "results/ui/live_score_adv_dlg.h"
#include "ui/color_edit.h"
#include "ui/generic_dialogs.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {
// Read by PlaceFromProfile and written by OnConfirm; the two must use the same name or the
// position is not found again.
constexpr const char* kPlacementValue = "MatchDialogXY";
constexpr const char* kHintText =
    "Il tasto TAB può essere utilizzato per muoversi velocemente da una casella all'altra.";
constexpr const char* kAbsenceDetailsTip = "Dettagli assenze";

// A button at least `width` DIPs wide and never narrower than its label with the toolkit's
// margins.
wxButton* SmallButton(wxWindow* parent, int id, const char* label, int width) {
  auto* button =
      new wxButton(parent, id, ToWx(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  button->SetMinSize(
      wxSize(std::max(button->FromDIP(width), button->GetBestSize().GetWidth()), -1));
  return button;
}

}  // namespace

// A side's name: yellow on black, centred, shortened with "..." when it does not fit.
class CNameBox : public wxWindow {
 public:
  CNameBox(wxWindow* parent, wxWindowID id) : wxWindow(parent, id) {
    SetMinSize(wxSize(220, 26));
    // With this style the toolkit erases nothing before painting, so OnPaint has to fill the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CNameBox::OnPaint, this);
  }
  void SetText(const std::string& text) {
    // ShowState sets the name after each action; an unchanged text returns here and costs no
    // repaint.
    if (text == m_text) return;
    m_text = text;
    Refresh();
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    wxFont font(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_TELETYPE).Bold().FaceName("Courier"));
    // The font must be selected before the fitting below, since the measuring callback uses
    // whatever font the device context holds.
    dc.SetFont(font);
    dc.SetTextForeground(wxColour(255, 255, 0));
    const std::string fitted =
        FitText(m_text, size.x, [&](const std::string& t) { return dc.GetTextExtent(ToWx(t)).x; });
    const wxSize extent = dc.GetTextExtent(ToWx(fitted));
    // Centred on both axes: a text 100 pixels wide in a box of 220 starts at x = 60.
    dc.DrawText(ToWx(fitted), (size.x - extent.x) / 2, (size.y - extent.y) / 2);
  }
  std::string m_text;
};

// The strip of games: one numbered cell per game, coloured by its state.
class CGameStrip : public wxWindow {
 public:
  // The strip keeps a reference to the dialog's rules and no copy of the states, so a Refresh is
  // enough to show a new score.
  CGameStrip(wxWindow* parent, wxWindowID id, const CMatchNewRules& rules)
      : wxWindow(parent, id), m_rules(rules) {
    SetMinSize(wxSize(175, 22));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGameStrip::OnPaint, this);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int cells = m_rules.GetStripCells();
    // Also keeps the division below from dividing by zero.
    if (cells <= 0) return;
    // Whole pixels per cell; what the division leaves over stays black at the right. A strip 175
    // wide with 3 cells gives 58 each and one spare pixel.
    const int width = size.x / cells;
    // Both tables are indexed by the game state, so it must stay within 0 to 3. States 2 (blue)
    // and 3 (red) are the ones RefreshSetsWon counts as games won by side 1 and side 2.
    static const wxColour kFill[4] = {wxColour(0, 64, 0), wxColour(0, 160, 0),
                                      wxColour(0, 128, 255), wxColour(255, 0, 0)};
    static const wxColour kNumber[4] = {wxColour(80, 80, 0), wxColour(255, 255, 255),
                                        wxColour(255, 255, 0), wxColour(255, 255, 0)};
    for (int i = 0; i < cells; ++i) {
      const int state = m_rules.GetGameState(i);
      // One pixel is left black between neighbours: with 35 pixels per cell, the first covers 1 to
      // 34 and the second starts at 36.
      const wxRect cell(1 + i * width, 1, width - 1, size.y - 2);
      dc.SetBrush(wxBrush(kFill[state]));
      dc.SetPen(wxPen(kFill[state]));
      dc.DrawRectangle(cell);
      dc.SetTextForeground(kNumber[state]);
      const wxString number = wxString::Format("%d", i + 1);
      const wxSize extent = dc.GetTextExtent(number);
      dc.DrawText(number, cell.x + (cell.width - extent.x) / 2,
                  cell.y + (cell.height - extent.y) / 2);
    }
  }
  const CMatchNewRules& m_rules;
};

// Creates the controls with starting values; the match itself arrives later through LoadFromMatch.
CMatchNew::CMatchNew(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("Esito incontro"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  BuildControls();
}

CMatchNew::~CMatchNew() = default;

// Builds the box of one side (0 or 1): name, outcome radios, set fields and sets won. The controls
// are children of the static box, and the pointers kept here are the ones ReadFields and ShowState
// work through.
wxSizer* CMatchNew::BuildSide(int side) {
  const int boxId = side == 0 ? kIdSide1Box : kIdSide2Box;
  auto* boxSizer = new wxStaticBoxSizer(
      new wxStaticBox(this, boxId, ToWx(side == 0 ? "Giocatore #1" : "Giocatore #2")), wxVERTICAL);
  wxStaticBox* box = boxSizer->GetStaticBox();
  m_name[side] = new CNameBox(box, side == 0 ? kIdSide1Name : kIdSide2Name);
  boxSizer->Add(m_name[side], 0, wxEXPAND | wxALL, 4);

  auto* outcomes = new wxBoxSizer(wxHORIZONTAL);
  static const char* const kLabels[3] = {"Presente", "Ritirato", "Assente"};
  // The three radio ids are consecutive and in the order of the outcome values, because OnOutcome
  // gets the value back by subtracting this first id.
  const int firstId = side == 0 ? kIdSide1Played : kIdSide2Played;
  for (int v = 0; v < 3; ++v) {
    // wxRB_GROUP on the first radio opens a group that the next two join, so the three exclude one
    // another and leave the other side's choice alone.
    m_outcome[side][v] = new wxRadioButton(box, firstId + v, ToWx(kLabels[v]), wxDefaultPosition,
                                           wxDefaultSize, v == 0 ? wxRB_GROUP : 0);
    m_outcome[side][v]->Bind(wxEVT_RADIOBUTTON, &CMatchNew::OnOutcome, this);
    outcomes->Add(m_outcome[side][v], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }
  // As narrow as its ">" allows, never below the toolkit's margins (narrower, it shows blank).
  m_detail[side] = SmallButton(box, side == 0 ? kIdSide1Detail : kIdSide2Detail, ">", 28);
  m_detail[side]->SetToolTip(ToWx(kAbsenceDetailsTip));
  m_detail[side]->Bind(wxEVT_BUTTON, &CMatchNew::OnAbsenceDetails, this);
  outcomes->Add(m_detail[side], 0, wxALIGN_CENTER_VERTICAL);
  boxSizer->Add(outcomes, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);

  auto* grid = new wxFlexGridSizer(2, 3, 8);
  const int labelId = side == 0 ? kIdSide1RowLabel : kIdSide2RowLabel;
  const int setId = side == 0 ? kIdSide1Set : kIdSide2Set;
  for (int row = 0; row < kSetRows; ++row) {
    grid->Add(new wxStaticText(box, labelId + row, wxString::Format("%d", row + 1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    auto* edit = new CColorEdit(box, setId + row, wxString(), wxDefaultPosition, wxSize(70, -1));
    edit->SetMaxLength(8);
    // Focus and key events do not travel up to the parent window, so the handlers are bound on
    // each field and not once on the dialog.
    edit->Bind(wxEVT_KILL_FOCUS, &CMatchNew::OnSetLeft, this);
    edit->Bind(wxEVT_KEY_DOWN, &CMatchNew::OnSetKey, this);
    m_setEdits[static_cast<size_t>(row)][side] = edit;
    grid->Add(edit, 0);
  }
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(grid, 0, wxALL, 4);
  auto* won = new wxBoxSizer(wxVERTICAL);
  won->Add(new wxStaticText(box, side == 0 ? kIdSide1SetLabel : kIdSide2SetLabel, "Set"), 0,
           wxALIGN_CENTER_HORIZONTAL);
  m_won[side] = new wxStaticText(box, side == 0 ? kIdSide1Won : kIdSide2Won, "-", wxDefaultPosition,
                                 wxSize(40, -1), wxALIGN_CENTRE_HORIZONTAL);
  wxFont big = m_won[side]->GetFont();
  big.SetPointSize(big.GetPointSize() * 2);
  big.MakeBold();
  m_won[side]->SetFont(big);
  won->Add(m_won[side], 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 4);
  line->Add(won, 1, wxALIGN_CENTER_VERTICAL | wxALL, 8);
  boxSizer->Add(line, 0, wxEXPAND);
  return boxSizer;
}

// Lays out the window from top to bottom. The toolkit's own Tab order follows creation, so it
// would run through the whole of side 1 before side 2; OnSetKey replaces it inside the set fields.
void CMatchNew::BuildControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);

  // The live panel.
  auto* liveBox =
      new wxStaticBoxSizer(new wxStaticBox(this, kIdLiveBox, "Live Scoring"), wxHORIZONTAL);
  wxStaticBox* lb = liveBox->GetStaticBox();
  m_pointSizer = new wxBoxSizer(wxHORIZONTAL);
  m_p1 = new wxButton(lb, kIdPoint1, "P1");
  m_p2 = new wxButton(lb, kIdPoint2, "P2");
  m_bk = new wxButton(lb, kIdBreak, "BK");
  m_pointSizer->Add(m_p1, 1, wxRIGHT, 4);
  m_pointSizer->Add(m_p2, 1, wxRIGHT, 4);
  m_pointSizer->Add(m_bk, 1);
  // Keeps the row 260 wide when P2 and BK are hidden; P1, having a stretch factor, then fills it
  // as one wide button.
  m_pointSizer->SetMinSize(wxSize(260, -1));
  liveBox->Add(m_pointSizer, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  m_undo = SmallButton(lb, kIdUndo, "<--", 50);
  m_adv = SmallButton(lb, kIdLiveAdv, "Adv.", 50);
  liveBox->Add(m_undo, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  liveBox->Add(m_adv, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  m_count = new wxStaticText(lb, kIdEventCount, "0", wxDefaultPosition, wxSize(40, -1),
                             wxALIGN_CENTRE_HORIZONTAL);
  liveBox->Add(m_count, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  m_strip = new CGameStrip(lb, kIdGameStrip, m_rules);
  liveBox->Add(m_strip, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  // One handler serves the four buttons and tells them apart by id.
  for (wxButton* b : {m_p1, m_p2, m_bk, m_undo}) {
    b->Bind(wxEVT_BUTTON, &CMatchNew::OnLiveButton, this);
  }
  m_adv->Bind(wxEVT_BUTTON, &CMatchNew::OnLivePanel, this);
  // Kept so that ShowLivePanel can show or hide the whole group at once.
  m_liveSizer = liveBox;
  top->Add(liveBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

  // The two sides.
  auto* sides = new wxBoxSizer(wxHORIZONTAL);
  sides->Add(BuildSide(0), 1, wxEXPAND | wxRIGHT, 6);
  sides->Add(BuildSide(1), 1, wxEXPAND);
  top->Add(sides, 0, wxEXPAND | wxALL, 8);

  // Mode and note.
  auto* lower = new wxBoxSizer(wxHORIZONTAL);
  auto* mode = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Modalità"));
  wxStaticBox* mb = mode->GetStaticBox();
  static const char* const kBestOf[3] = {"2 set su 3", "3 set su 5", "4 set su 7"};
  for (int i = 0; i < 3; ++i) {
    // Index i stands for i + 2 sets to win, and the ids are consecutive, so OnBestOf turns an id
    // into this index by subtraction.
    m_bestOf[i] = new wxRadioButton(mb, kIdBestOf3 + i, kBestOf[i], wxDefaultPosition,
                                    wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    m_bestOf[i]->Bind(wxEVT_RADIOBUTTON, &CMatchNew::OnBestOf, this);
    mode->Add(m_bestOf[i], 0, wxALL, 2);
  }
  m_validate = new wxCheckBox(mb, kIdValidate, "Convalida incontro");
  m_validate->Bind(wxEVT_CHECKBOX, &CMatchNew::OnValidate, this);
  mode->Add(m_validate, 0, wxALL, 4);
  auto* modeButtons = new wxBoxSizer(wxHORIZONTAL);
  m_live = new wxToggleButton(mb, kIdLiveToggle, "LS", wxDefaultPosition, wxSize(50, -1));
  m_live->Bind(wxEVT_TOGGLEBUTTON, &CMatchNew::OnLiveToggle, this);
  auto* advanced = new wxButton(mb, kIdAdvanced, "Avanzate");
  advanced->Bind(wxEVT_BUTTON, &CMatchNew::OnAdvanced, this);
  modeButtons->Add(m_live, 0, wxRIGHT, 4);
  modeButtons->Add(advanced, 1);
  mode->Add(modeButtons, 0, wxEXPAND | wxALL, 2);
  lower->Add(mode, 0, wxEXPAND | wxRIGHT, 6);

  auto* noteBox =
      new wxStaticBoxSizer(new wxStaticBox(this, kIdNoteBox, "Note incontro"), wxVERTICAL);
  m_note = new wxTextCtrl(noteBox->GetStaticBox(), kIdNote, wxString(), wxDefaultPosition,
                          wxSize(-1, 80), wxTE_MULTILINE);
  noteBox->Add(m_note, 1, wxEXPAND | wxALL, 4);
  lower->Add(noteBox, 1, wxEXPAND);
  top->Add(lower, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(new wxStaticText(this, kIdHint, ToWx(kHintText)), 1,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  auto* ok = new wxButton(this, wxID_OK, "Conferma");
  // OnConfirm does not skip the event, so the dialog's standard closing on OK does not run and a
  // refused result keeps the window open. "Annulla" has no handler here and closes in the standard
  // way.
  ok->Bind(wxEVT_BUTTON, &CMatchNew::OnConfirm, this);
  bottom->Add(ok, 0, wxRIGHT, 4);
  bottom->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0);
  top->Add(bottom, 0, wxEXPAND | wxALL, 8);

  SetSizer(top);
  // Starting values until ShowState runs for the first time; the middle mode matches the one the
  // rules start with.
  m_validate->SetValue(true);
  m_bestOf[1]->SetValue(true);
  // Must come after SetSizer and after m_liveSizer is set, since it uses both.
  ShowLivePanel();
}

// The top-X flag and the score warning are handed to the rules here, so a caller has to set them
// on the dialog before loading; a later change would not reach the rules. A null match returns 0
// before any control is touched.
int CMatchNew::LoadFromMatch(const CTMatch* source) {
  m_rules.SetTopXStage(IsTopXStage());
  m_rules.SetScoreWarning(IsScoreWarningOn(), GetScoreWarningThreshold());
  if (m_rules.LoadFromMatch(source) == 0) return 0;
  SetTitle(ToWx(m_rules.GetTitle(GetCaption())));
  // The note is written to its field only here. ShowState leaves it alone, so a note being typed
  // is not disturbed by the other controls.
  m_note->ChangeValue(ToWx(m_rules.GetNoteText()));
  ShowLivePanel();
  ShowState();
  return 1;
}

void CMatchNew::PlaceFromProfile() {
  if (!m_rules.IsPositionPersistent()) return;
  const std::optional<PlacementRect> rect = ReadPlacement(kPlacementValue);
  if (!rect) return;
  // A corner kept from a screen that is gone (another monitor, a smaller resolution) would open
  // the dialog where nobody can reach it: it then opens where the toolkit puts it.
  if (wxDisplay::GetFromPoint(wxPoint(rect->left, rect->top)) == wxNOT_FOUND) return;
  // Only the corner is restored; the size comes from the sizer.
  Move(rect->left, rect->top);
}

// Overridden so that the saved position applies whether the caller uses DoModal or ShowModal.
int CMatchNew::ShowModal() {
  PlaceFromProfile();
  return wxDialog::ShowModal();
}

// Anything but a confirmation gives 2, not 0, so callers must compare with 1 and not test for
// non-zero.
int CMatchNew::DoModal() { return ShowModal() == wxID_OK ? 1 : 2; }

void CMatchNew::ReadFields() {
  // In live mode the fields show the replayed score, which the rules produce themselves, so there
  // is nothing to read back. The note is read in both modes.
  if (!m_rules.IsLiveMode()) {
    for (int row = 0; row < kSetRows; ++row) {
      for (int side = 0; side < 2; ++side) {
        m_rules.SetText(row, side) = FromWx(m_setEdits[static_cast<size_t>(row)][side]->GetValue());
      }
    }
  }
  m_rules.SetNoteText(FromWx(m_note->GetValue()));
}

// Writes the state of the rules to the controls. The setters used here send no change events, so
// the handlers are not called again from inside it.
void CMatchNew::ShowState() {
  const CMatchNewEnablers& e = m_rules.Enablers();
  const bool live = m_rules.IsLiveMode();
  for (int side = 0; side < 2; ++side) {
    m_name[side]->SetText(m_rules.GetSideText(side));
    for (int v = 0; v < 3; ++v) {
      m_outcome[side][v]->SetValue(m_rules.GetOutcome(side) == v);
      m_outcome[side][v]->Enable(e.outcome[side][v]);
    }
    m_detail[side]->Show(e.absenceButton[side]);
    m_won[side]->SetLabel(ToWx(m_rules.GetSetsWonText(side)));
  }
  for (int row = 0; row < kSetRows; ++row) {
    for (int side = 0; side < 2; ++side) {
      CColorEdit* edit = m_setEdits[static_cast<size_t>(row)][side];
      const wxString text = ToWx(m_rules.GetSetText(row, side));
      // Rewriting an equal text would lose the caret and the selection, including the one OnSetKey
      // has just made in the field it moved to.
      if (edit->GetValue() != text) edit->ChangeValue(text);
      // In live mode the rows stay enabled but read-only, so the replayed points remain legible.
      const bool takesSet = live || row < e.setRows;
      edit->Enable(takesSet);
      if (edit->IsEditable() == live) edit->SetReadOnly(live);
      // A field with a colour of its own looks the same disabled (GTK): one that takes no set is
      // grey, as the rows beyond the match's last set.
      const ColorRef colour = takesSet ? m_rules.GetRowColour(row) : kUnusedSetColour;
      if (edit->GetBkColor() != colour) edit->SetBkColor(colour);
    }
  }
  for (int i = 0; i < 3; ++i) {
    m_bestOf[i]->SetValue(m_rules.GetBestOf() == i);
    m_bestOf[i]->Enable(e.bestOf);
  }
  m_validate->SetValue(m_rules.IsValidateChecked());
  m_validate->Enable(e.validate);
  m_live->SetValue(live);
  const bool liveOn = m_rules.IsLiveToggleEnabled();
  m_live->Enable(liveOn);
  const wxString hint = ToWx(liveOn ? kLiveToggleHint : kLiveToggleOffHint);
  // As with the texts and colours above, the tooltip is replaced only when it differs.
  if (m_live->GetToolTipText() != hint) m_live->SetToolTip(hint);
  if (live) {
    const CLiveButtons& b = m_rules.LiveButtons();
    m_p1->SetLabel(ToWx(b.p1Label));
    m_p1->Enable(b.p1Enabled);
    m_p2->SetLabel(ToWx(b.p2Label));
    m_pointSizer->Show(m_p2, b.p2Shown);
    m_pointSizer->Show(m_bk, b.bkShown);
    m_bk->Enable(b.bkEnabled);
    m_count->SetLabel(ToWx(m_rules.GetEventCountText()));
    m_pointSizer->Layout();
    m_strip->Refresh();
  }
  // Needed because buttons may have been shown or hidden and labels may have changed width.
  Layout();
}

// Shows the live box only in live mode, then SetSizeHints refits the dialog, so the window grows
// or shrinks with the panel.
void CMatchNew::ShowLivePanel() {
  const bool on = m_rules.IsLiveMode();
  GetSizer()->Show(m_liveSizer, on, true);
  GetSizer()->SetSizeHints(this);
  Layout();
  Refresh();
}

void CMatchNew::OnBestOf(wxCommandEvent& event) {
  ReadFields();
  m_rules.OnBestOfChanged(event.GetId() - kIdBestOf3);
  ShowState();
}

void CMatchNew::OnOutcome(wxCommandEvent& event) {
  ReadFields();
  const int id = event.GetId();
  // The ids of side 2 lie above those of side 1, so one comparison finds the side. Id 1142 gives
  // side 1 and value 1142 - 1141 = 1, "Ritirato".
  const int side = id >= kIdSide2Played ? 1 : 0;
  m_rules.OnOutcome(side, id - (side == 0 ? kIdSide1Played : kIdSide2Played));
  ShowState();
}

void CMatchNew::OnValidate(wxCommandEvent&) {
  ReadFields();
  m_rules.OnValidateToggled(m_validate->GetValue());
  ShowState();
}

void CMatchNew::OnSetLeft(wxFocusEvent& event) {
  // The field's own focus handling must still run, so the event is passed on.
  event.Skip();
  ReadFields();
  m_rules.RefreshSetsWon();
  // Postponed until the focus change is over, because ShowState may enable, disable or rewrite
  // fields.
  CallAfter([this] { ShowState(); });
}

void CMatchNew::OnSetKey(wxKeyEvent& event) {
  const int modifiers = event.GetModifiers();
  // Only Tab and Shift+Tab are handled; with Ctrl or Alt held the key keeps its usual meaning.
  if (event.GetKeyCode() != WXK_TAB || (modifiers & ~wxMOD_SHIFT) != 0) {
    event.Skip();
    return;
  }
  // The fields that take input in typing order: across each set, then down to the next one.
  std::vector<CColorEdit*> order;
  int before = -1;  // how many of them come before the field the key was pressed in
  bool inOrder = false;
  for (int row = 0; row < kSetRows; ++row) {
    for (int side = 0; side < 2; ++side) {
      CColorEdit* edit = m_setEdits[static_cast<size_t>(row)][side];
      const bool takesInput = edit->IsEnabled() && edit->IsEditable();
      if (edit == event.GetEventObject()) {
        before = static_cast<int>(order.size());
        inOrder = takesInput;
      }
      if (takesInput) order.push_back(edit);
    }
  }
  // In a field that takes input, Tab goes to before + 1: from set 1 of side 2, before is 1 and the
  // target is index 2, set 2 of side 1. In one that takes none, index before is already the next
  // usable field.
  int next = -1;
  if (before >= 0) {
    if ((modifiers & wxMOD_SHIFT) != 0)
      next = before - 1;
    else
      next = inOrder ? before + 1 : before;
  }
  // Past either end, or in live mode where no field is editable, the toolkit moves the focus by
  // its own order.
  if (next < 0 || next >= static_cast<int>(order.size())) {
    event.Skip();
    return;
  }
  order[static_cast<size_t>(next)]->SetFocus();
  // Selected so that typing replaces the old points.
  order[static_cast<size_t>(next)]->SelectAll();
}

void CMatchNew::OnAbsenceDetails(wxCommandEvent& event) {
  const int side = event.GetId() == kIdSide1Detail ? 0 : 1;
  CMatchDADRules details;
  // False when the side has no absence to detail; no dialog opens then.
  if (!m_rules.PrepareAbsenceDetails(side, details)) return;
  CMatchDAD dlg(this, details);
  if (dlg.ShowModal() == wxID_OK) m_rules.ApplyAbsenceDetails(side, dlg.Rules());
  ShowState();
}

void CMatchNew::OnAdvanced(wxCommandEvent&) {
  ReadFields();
  CMatchNewAdvDlg dlg(this);
  dlg.SetSelection(m_rules.GetGameKind());
  if (dlg.ShowModal() != wxID_OK) return;
  m_rules.ApplyGameKind(dlg.GetSelection());
  ShowState();
}

void CMatchNew::OnLiveToggle(wxCommandEvent&) {
  // Has to run before the mode changes: going live, the typed sets are read while ReadFields still
  // reads them, and ToggleLive then puts them aside.
  ReadFields();
  m_rules.ToggleLive();
  ShowLivePanel();
  ShowState();
}

void CMatchNew::OnLiveButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kIdPoint1:
      // P1 sends the same event whatever its label, so it is also the button that leads on from
      // "WarmUp" and "Set Over".
      m_rules.PressPoint(0);
      break;
    case kIdPoint2:
      m_rules.PressPoint(1);
      break;
    case kIdBreak:
      m_rules.PressBreak();
      break;
    default:
      m_rules.PressUndo();
      break;
  }
  // The Press methods replay the score but do not recount the sets won.
  m_rules.RefreshSetsWon();
  ShowState();
}

void CMatchNew::OnLivePanel(wxCommandEvent&) {
  // The panel works directly on the working copy, so its changes stand however it is closed. That
  // is why the result of ShowModal is not looked at and the score is refreshed in any case.
  CLiveScoreAdvDlg dlg(this, m_rules.WorkingCopy(), m_rules.GetSideText(0), m_rules.GetSideText(1));
  dlg.ShowModal();
  m_rules.RefreshSetsWon();
  ShowState();
}

void CMatchNew::OnConfirm(wxCommandEvent&) {
  ReadFields();
  const bool closes = m_rules.Confirm();
  // Shown even after a refusal, since validating a live score can rewrite the set texts.
  ShowState();
  if (!closes) return;
  // The position is saved on confirmation only; cancelling leaves the stored one.
  if (m_rules.IsPositionPersistent()) SaveWindowPlacement(this, kPlacementValue);
  EndModal(wxID_OK);
}

}  // namespace qorn
