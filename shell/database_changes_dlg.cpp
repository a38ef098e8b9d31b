/*
 * Gathers the clubs and players marked as added or modified and shows them in two lists.
 * CDatabaseChanges does the gathering without any window: its constructor turns each record into a
 * row of texts, and the captions count those rows. CModDBNORBA builds that object first and fills
 * its controls from it once, so the lists show the state at opening. Either source may be null,
 * which leaves its list empty.
 */
#include "shell/database_changes_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "database/database.h"
#include "database/societa.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/regions.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The %c completes the Italian noun: 1 gives "1 elemento", while 0 and 12 give "0 elementi" and
// "12 elementi". The format must take the number first and the letter second.
std::string Caption(const char* format, size_t count) {
  return StringFormat(format, static_cast<int>(count), count == 1 ? 'o' : 'i');
}

}  // namespace

// Alignment 1 centres a column and other values align it left. Cells are matched to columns by
// position, so a change of order here needs the same change where the constructor fills clubRows_.
const std::array<CDatabaseChanges::Column, CDatabaseChanges::kColumnCount>
    CDatabaseChanges::kClubColumns = {{
        {"ID", 0, 55},
        {"Azione", 1, 55},
        {"Nome", 0, 160},
        {"Regione", 0, 80},
        {"Prov.", 0, 50},
    }};

const std::array<CDatabaseChanges::Column, CDatabaseChanges::kColumnCount>
    CDatabaseChanges::kPlayerColumns = {{
        {"ID", 0, 55},
        {"Azione", 1, 55},
        {"Nome", 0, 160},
        {"Tessera", 0, 55},
        {"Nascita", 0, 75},
    }};

CDatabaseChanges::CDatabaseChanges(const CDataBase* database, const CSocieta* clubs) {
  if (clubs != nullptr) {
    std::vector<int32_t> ids;
    clubs->ListIdsByStatus(kChangeMask, &ids);
    for (int32_t id : ids) {
      CSocieta::CSocRecord club;
      // A club that cannot be fetched gets no row, so the caption counts just what is listed.
      if (!clubs->GetClub(id, &club)) continue;
      // Status 1 means new; whatever else the mask lets through is shown as modified. A province
      // code of 0 or less gives an empty cell.
      clubRows_.push_back({StringFormat("%d", id), club.status == 1 ? "Nuova" : "Modificata",
                           club.name, RegionName(club.regionId),
                           club.provinceCode > 0 ? PackedCodeToString(club.provinceCode) : ""});
    }
  }
  if (database != nullptr) {
    std::vector<CMember*> members;
    database->ListByOrigin(kChangeMask, members);
    // The members are only read while the rows are made; the pointers are not kept or deleted
    // here.
    for (const CMember* m : members) {
      if (m == nullptr) continue;
      playerRows_.push_back({StringFormat("%d", m->GetUniqueId()),
                             m->GetOrigin() == 1 ? "Nuovo" : "Modificato", m->GetFullDisplayName(),
                             StringFormat("%d", m->GetCardNumber()),
                             FormatDate(m->GetBirthDate(), 0)});
    }
  }
}

std::string CDatabaseChanges::ClubCaption() const {
  return Caption("Societa' inserite o modificate (%d element%c)", clubRows_.size());
}

std::string CDatabaseChanges::PlayerCaption() const {
  return Caption("Giocatori inseriti o modificati (%d element%c)", playerRows_.size());
}

// ---------------------------------------------------------------------------------------------
// The dialog

namespace {

wxListCtrl* MakeList(
    wxWindow* parent,
    const std::array<CDatabaseChanges::Column, CDatabaseChanges::kColumnCount>& columns,
    const std::vector<CDatabaseChanges::Row>& rows) {
  auto* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(420, 150),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  // Columns must exist before the rows, whose cells refer to them by index. Widths are in
  // device-independent pixels and scaled for the parent's display.
  for (size_t c = 0; c < columns.size(); ++c) {
    list->AppendColumn(ToWx(columns[c].title),
                       columns[c].align == 1 ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT,
                       parent->FromDIP(columns[c].width));
  }
  for (const CDatabaseChanges::Row& row : rows) {
    // Inserting at the current count keeps the order of the rows; the item must exist before
    // SetItem can fill its other cells.
    long item = list->InsertItem(list->GetItemCount(), ToWx(row[CDatabaseChanges::kIdColumn]));
    for (size_t c = CDatabaseChanges::kIdColumn + 1; c < row.size(); ++c)
      list->SetItem(item, static_cast<int>(c), ToWx(row[c]));
  }
  return list;
}

}  // namespace

CModDBNORBA::CModDBNORBA(wxWindow* parent, const CDataBase* database, const CSocieta* clubs)
    : wxDialog(parent, wxID_ANY, ToWx(CDatabaseChanges::kTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      changes_(database, clubs) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* clubBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(changes_.ClubCaption()));
  // The list's parent is the static box, not the dialog, as wxWidgets recommends for controls
  // inside a wxStaticBoxSizer.
  clubList_ =
      MakeList(clubBox->GetStaticBox(), CDatabaseChanges::kClubColumns, changes_.ClubRows());
  clubBox->Add(clubList_, 1, wxEXPAND | wxALL, 4);
  top->Add(clubBox, 1, wxEXPAND | wxALL, 8);

  auto* playerBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(changes_.PlayerCaption()));
  playerList_ =
      MakeList(playerBox->GetStaticBox(), CDatabaseChanges::kPlayerColumns, changes_.PlayerRows());
  playerBox->Add(playerList_, 1, wxEXPAND | wxALL, 4);
  // No top border, because the club box's bottom border already makes the gap. Both boxes have
  // proportion 1 and share extra height equally on resizing.
  top->Add(playerBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  // With wxID_CANCEL the dialog's standard handling closes it, so no event handler is needed;
  // Enter and Escape both lead to this button.
  auto* close = new wxButton(this, wxID_CANCEL, ToWx(CDatabaseChanges::kButtonClose));
  close->SetDefault();
  SetEscapeId(wxID_CANCEL);
  top->Add(close, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  SetSizerAndFit(top);
}

}  // namespace qorn
