/*
 * Builds the modal windows for the medal table, the fee statement and the fee export's properties.
 * The rules objects compute the data; the dialogs copy their ready-made texts into report lists
 * and turn a selected row into a request for the next list. Rows and data are linked by position
 * alone: entry i of m_codes is the club on row i, so a list must not be reordered by itself. The
 * two Run functions create the rules before the dialog, which keeps a reference to them, and so
 * the rules outlive it.
 */
#include "rankings/ui/medals_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/qorn_doc.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// Makes a single-selection report list wide enough for its columns. N comes from the array, so
// headings and column count cannot disagree. Widths are in device-independent pixels: the fee
// clubs' 56, 200 and 45 make 301, and with the margin of 24 the list is 325 wide before FromDIP
// scales it.
template <size_t N>
wxListCtrl* MakeList(wxWindow* parent, int id, const CListColumn (&columns)[N]) {
  int width = 0;
  for (const CListColumn& c : columns) width += c.width;
  auto* list =
      new wxListCtrl(parent, id, wxDefaultPosition, parent->FromDIP(wxSize(width + 24, 260)),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  for (const CListColumn& c : columns) {
    list->AppendColumn(ToWx(c.heading), c.format, parent->FromDIP(c.width));
  }
  return list;
}

// Replaces the whole content of a list. The old selection goes with the old rows, and the shared N
// makes the compiler refuse rows longer or shorter than the array type expected.
template <size_t N>
void FillList(wxListCtrl* list, const std::vector<std::array<std::string, N>>& rows) {
  // Holds back repainting until the function returns, so the list does not flicker while rows go
  // in one by one.
  wxWindowUpdateLocker frozen(list);
  list->DeleteAllItems();
  for (size_t r = 0; r < rows.size(); ++r) {
    // The first column's text comes with the row; the others are set one by one.
    const long item = list->InsertItem(static_cast<long>(r), ToWx(rows[r].front()));
    for (size_t c = 1; c < N; ++c) list->SetItem(item, static_cast<int>(c), ToWx(rows[r][c]));
  }
}

// The columns of a fee list as wide as the widest of their texts over every line the list can
// show (never narrower than laid out), and the list wide enough for them beside its scroll bar:
// an amount of a hundred euro and more, or a long name, shows whole.
void FitFeeColumns(wxListCtrl* list, const CListColumn (&columns)[kFeeColumnCount],
                   const std::vector<CFeeLine>& lines) {
  // The longest texts decide: a long list is not measured whole.
  constexpr size_t kMeasuredTexts = 32;
  int total = 0;
  for (int c = 0; c < kFeeColumnCount; ++c) {
    // Built anew for every column, which is why it can be moved into LongestTexts below.
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const CFeeLine& line : lines) texts.push_back(line.texts[static_cast<size_t>(c)]);
    const int width =
        std::max(list->FromDIP(columns[c].width),
                 ListCtrlColumnWidthFor(list, c, LongestTexts(std::move(texts), kMeasuredTexts)));
    list->SetColumnWidth(c, width);
    total += width;
  }
  // The minimum width can only grow and the height is kept, so a minimum size set before the call
  // survives.
  const wxSize least = list->GetMinSize();
  list->SetMinSize(wxSize(std::max(least.x, total + list->FromDIP(24)), least.y));
}

// A list inside a titled box.
wxSizer* Boxed(wxWindow* parent, const char* title, wxWindow* inner) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, ToWx(title));
  box->Add(inner, 1, wxEXPAND | wxALL, 4);
  return box;
}

// Gives -1 when no row is selected; starting the search at -1 makes it include row 0.
int FirstSelected(wxListCtrl* list) {
  return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// "Medagliere"

CMedalistDlg::CMedalistDlg(wxWindow* parent, CMedalistRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Medagliere"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  // The order here must match the order of the texts in a club line, because FillList pairs them
  // by position.
  static const CListColumn kClubColumns[kMedalClubColumnCount] = {
      {"Cod.", 60, wxLIST_FORMAT_LEFT},    {"Societa'", 220, wxLIST_FORMAT_LEFT},
      {"Oro", 50, wxLIST_FORMAT_RIGHT},    {"Argento", 64, wxLIST_FORMAT_RIGHT},
      {"Bronzo", 60, wxLIST_FORMAT_RIGHT}, {"Totale", 56, wxLIST_FORMAT_RIGHT}};
  static const CListColumn kDetailColumns[kMedalDetailColumnCount] = {
      {"M.", 35, wxLIST_FORMAT_LEFT},
      {"Val", 35, wxLIST_FORMAT_CENTRE},
      {"Giocatore", 210, wxLIST_FORMAT_LEFT},
      {"Gara", 210, wxLIST_FORMAT_LEFT}};
  m_clubs = MakeList(this, kIdClubs, kClubColumns);
  m_details = MakeList(this, kIdDetails, kDetailColumns);

  // The clubs above their details: both lists keep their full columns on a 1024 x 768 screen.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* lists = new wxBoxSizer(wxVERTICAL);
  lists->Add(Boxed(this, "Società", m_clubs), 1, wxEXPAND | wxALL, 6);
  lists->Add(Boxed(this, "Dettagli", m_details), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  top->Add(lists, 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdExport, ToWx("Export")), 0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  // The only way out carries the cancel id, so Enter (the default button) and Escape both close
  // the window. Nothing depends on the result, which RunMedalTable ignores.
  auto* close = new wxButton(this, wxID_CANCEL, ToWx("Chiudi"));
  close->SetDefault();
  buttons->Add(close, 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);

  // The ranking runs once, before the lists react to anything.
  m_rules.RunRanking();
  std::vector<std::array<std::string, kMedalClubColumnCount>> rows;
  for (const CMedalClubLine& line : m_rules.ClubLines()) {
    // Texts and club codes are collected in the same loop, which keeps row numbers valid as
    // indexes into m_codes.
    rows.push_back(line.texts);
    m_codes.push_back(line.club);
  }
  FillList(m_clubs, rows);

  m_clubs->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    if (m_rules.IsReady()) ShowClubDetails(static_cast<int>(e.GetIndex()));
  });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { m_rules.Export(); }, kIdExport);
}

void CMedalistDlg::ShowClubDetails(int row) {
  // A row outside the list leaves the details as they are, unlike ShowClubPlayers, which clears
  // its lists.
  if (row < 0 || row >= static_cast<int>(m_codes.size())) return;
  std::vector<std::array<std::string, kMedalDetailColumnCount>> rows;
  for (const CMedalDetailLine& line : m_rules.DetailLines(m_codes[row])) rows.push_back(line.texts);
  FillList(m_details, rows);
}

// The rules need both the meeting and the clubs before the dialog is built, because its
// constructor already runs the ranking.
void RunMedalTable(wxWindow* parent, CQornDoc& doc) {
  CMedalistRules rules;
  rules.SetMeeting(&doc.Meeting());
  rules.SetClubs(doc.GetClubs());
  CMedalistDlg dialog(parent, rules);
  dialog.ShowModal();
}

// ---------------------------------------------------------------------------------------------
// "Proprieta export costi in PDF"

CCostiPDFPropDlg::CCostiPDFPropDlg(wxWindow* parent, int tableType, bool comma)
    : wxDialog(parent, wxID_ANY, ToWx("Proprieta export costi in PDF")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Struttura tabella"));
  // The position in both arrays is the table type itself: 0 for clubs only, 1 with players, 2 with
  // players and competitions. GetTableType returns the same position, so a reordering would change
  // what the type means.
  static const int kIds[3] = {kIdClubsOnly, kIdPlayers, kIdAll};
  static const char* const kTexts[3] = {"Includi solo i nomi delle società",
                                        "Includi nomi società e giocatori",
                                        "Includi tutto (nomi società, giocatori e gare sostenute)"};
  for (int i = 0; i < 3; ++i) {
    // wxRB_GROUP on the first button starts the group and the other two join it, so choosing one
    // clears the others.
    m_radio[i] = new wxRadioButton(box->GetStaticBox(), kIds[i], ToWx(kTexts[i]), wxDefaultPosition,
                                   wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    box->Add(m_radio[i], 0, wxALL, 4);
  }
  // A type outside 0 to 2, such as -1 or 7, selects the first button, so one is always set at the
  // start.
  m_radio[(tableType >= 0 && tableType <= 2) ? tableType : 0]->SetValue(true);
  top->Add(box, 0, wxEXPAND | wxALL, 8);
  m_comma =
      new wxCheckBox(this, kIdComma, ToWx("Usa la virgola al posto del punto per i decimali"));
  m_comma->SetValue(comma);
  top->Add(m_comma, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, ToWx("Conferma"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
}

// Reads the buttons directly, so it is valid only while the dialog object exists; that includes
// the time after ShowModal has returned.
int CCostiPDFPropDlg::GetTableType() const {
  for (int i = 0; i < 3; ++i) {
    if (m_radio[i]->GetValue()) return i;
  }
  return 0;
}

bool CCostiPDFPropDlg::GetComma() const { return m_comma->GetValue(); }

// ---------------------------------------------------------------------------------------------
// "Visualizzazione costi"

CCostiAdv::CCostiAdv(wxWindow* parent, CCostiRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx("Visualizzazione costi"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  static const CListColumn kClubColumns[kFeeColumnCount] = {{"Cod.", 56, wxLIST_FORMAT_LEFT},
                                                            {"Societa'", 200, wxLIST_FORMAT_LEFT},
                                                            {"Quota", 45, wxLIST_FORMAT_RIGHT}};
  static const CListColumn kPlayerColumns[kFeeColumnCount] = {
      {"Id", 30, wxLIST_FORMAT_LEFT},
      {"Giocatore", 215, wxLIST_FORMAT_LEFT},
      {"Quota", 45, wxLIST_FORMAT_RIGHT}};
  static const CListColumn kGaraColumns[kFeeColumnCount] = {{"Id", 30, wxLIST_FORMAT_LEFT},
                                                            {"Gara", 215, wxLIST_FORMAT_LEFT},
                                                            {"Quota", 45, wxLIST_FORMAT_RIGHT}};
  m_clubs = MakeList(this, kIdClubs, kClubColumns);
  m_players = MakeList(this, kIdPlayers, kPlayerColumns);
  m_garas = MakeList(this, kIdGaras, kGaraColumns);
  // Makes the club list taller than the 260 of MakeList, as it stands beside two stacked lists. It
  // comes before FitFeeColumns, which may widen this minimum but keeps its height.
  m_clubs->SetMinSize(FromDIP(wxSize(330, 420)));
  FitFeeColumns(m_clubs, kClubColumns, m_rules.ClubLines());
  // Measures the lines of all clubs now, while the list is still empty: later selections only
  // refill it and do not fit the columns again.
  FitFeeColumns(m_players, kPlayerColumns, m_rules.AllPlayerLines());
  FitFeeColumns(m_garas, kGaraColumns, m_rules.AllGaraLines());

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  lists->Add(Boxed(this, "Costi per società", m_clubs), 1, wxEXPAND | wxALL, 6);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(
      Boxed(this, "Giocatori partecipanti (fare click a sinistra su una societa')", m_players), 1,
      wxEXPAND | wxBOTTOM, 6);
  right->Add(Boxed(this, "Lista gare (fare click in alto su un giocatore)", m_garas), 1, wxEXPAND);
  lists->Add(right, 1, wxEXPAND | wxALL, 6);
  top->Add(lists, 1, wxEXPAND);
  // The text gives the label its height for the layout; the real total replaces it once the window
  // has been sized.
  m_total = new wxStaticText(this, kIdTotal, ToWx("Totale costi: 0"));
  top->Add(m_total, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdProperties, ToWx("Proprietà PDF/CSV")), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, kIdSave, ToWx("Salva PDF/CSV")), 0);
  buttons->AddStretchSpacer();
  auto* close = new wxButton(this, wxID_OK, ToWx("Chiudi"));
  close->SetDefault();
  buttons->Add(close, 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  // Names too long for the screen: the window keeps within it and its lists scroll sideways.
  const wxRect screen = wxDisplay(parent != nullptr ? parent : this).GetClientArea();
  if (GetSize().x > screen.width) SetSize(screen.width, GetSize().y);

  std::vector<std::array<std::string, kFeeColumnCount>> rows;
  for (const CFeeLine& line : m_rules.ClubLines()) rows.push_back(line.texts);
  // ShowClubPlayers looks up a row number in these codes, so they must come in the same order as
  // ClubLines.
  m_codes = m_rules.ClubCodes();
  FillList(m_clubs, rows);
  m_total->SetLabel(ToWx(m_rules.TotalText()));

  // The rules keep this callback, and it captures the dialog, so they may call it only while the
  // dialog exists. RunFeesStatement does not use the rules after ShowModal.
  m_rules.SetPropertiesEditor([this](int* type, bool* comma) {
    CCostiPDFPropDlg dialog(this, *type, *comma);
    // Cancelling returns false before either value is written, so the caller's type and decimal
    // sign stay unchanged.
    if (dialog.ShowModal() != wxID_OK) return false;
    *type = dialog.GetTableType();
    *comma = dialog.GetComma();
    return true;
  });

  m_clubs->Bind(wxEVT_LIST_ITEM_SELECTED,
                [this](wxListEvent& e) { ShowClubPlayers(static_cast<int>(e.GetIndex())); });
  // Losing the selection empties both dependent lists; when another club is selected instead, its
  // own event fills them again.
  m_clubs->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { ShowClubPlayers(-1); });
  m_players->Bind(wxEVT_LIST_ITEM_SELECTED,
                  [this](wxListEvent&) { ShowPlayerGaras(FirstSelected(m_players)); });
  // Asks the list rather than the event, so the result follows the current state: the selected
  // row, or -1, which clears the competitions.
  m_players->Bind(wxEVT_LIST_ITEM_DESELECTED,
                  [this](wxListEvent&) { ShowPlayerGaras(FirstSelected(m_players)); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { m_rules.EditProperties(); }, kIdProperties);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { m_rules.Save(); }, kIdSave);
  // This handler takes the place of the dialog's own handling of wxID_OK, so it has to end the
  // modal loop itself. With no cancel button in the window, Escape acts as this button too, and
  // the settings are saved either way.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_rules.SaveSettings();
        EndModal(wxID_OK);
      },
      wxID_OK);
}

void CCostiAdv::ShowClubPlayers(int row) {
  // The competitions shown belong to a player of the previous club, so they go first, whatever the
  // new row is.
  m_garas->DeleteAllItems();
  if (row < 0 || row >= static_cast<int>(m_codes.size())) {
    // -1 stands for no club; ShowPlayerGaras tests it before it asks the rules for anything.
    m_club = -1;
    m_players->DeleteAllItems();
    return;
  }
  // Set before the list is refilled, so that a player event arriving from then on is answered for
  // the new club.
  m_club = m_codes[row];
  std::vector<std::array<std::string, kFeeColumnCount>> rows;
  for (const CFeeLine& line : m_rules.PlayerLines(m_club)) rows.push_back(line.texts);
  FillList(m_players, rows);
}

void CCostiAdv::ShowPlayerGaras(int row) {
  if (row < 0 || m_club < 0) {
    m_garas->DeleteAllItems();
    return;
  }
  std::vector<std::array<std::string, kFeeColumnCount>> rows;
  // The player is identified by row number within the club, so the player list must keep the order
  // in which PlayerLines gave it.
  for (const CFeeLine& line : m_rules.GaraLines(m_club, row)) rows.push_back(line.texts);
  FillList(m_garas, rows);
}

void RunFeesStatement(wxWindow* parent, CQornDoc& doc) {
  ShowTeamCompetitionsNotice(doc.Meeting());
  CCostiRules rules;
  rules.SetMeeting(&doc.Meeting());
  rules.SetClubs(doc.GetClubs());
  // Init comes after the meeting and clubs are set and before the dialog, whose constructor reads
  // the lines, codes and total straight away.
  rules.Init();
  CCostiAdv dialog(parent, rules);
  dialog.ShowModal();
}

}  // namespace qorn
