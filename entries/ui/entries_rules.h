// The rules of the entries pane that need no window: the columns of the entries list and their
// titles by competition kind, the texts, icons and colours of a row, the orders of the column
// sorts, the competition selector's items, the status line, the phase tabs the pane drives, the
// enabling rules of its commands and the split of the pane between the list and the components
// panel.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "database/ui/entry_dialog_rules.h"

namespace qorn {

class CGara;
class CGare;
class CMember;
class CSocieta;
struct CIscrizione;

// ---- Columns ----

struct CEntryColumn {
  const char* title;
  bool rightAligned;
  int width;  // pixels
};

// "ID", "Giocatore", "Punti", "NS", "Società", "Regione/Provincia", "Settore", "Categoria",
// "Quota", "Class.glob.".
enum EntryListColumn : int {
  kEntryIdColumn,
  kEntryNameColumn,
  kEntryPointsColumn,
  kEntryBibColumn,
  kEntryClubColumn,
  kEntryRegionColumn,
  kEntrySectorColumn,
  kEntryCategoryColumn,
  kEntryFeeColumn,
  kEntryRankingColumn,
  kEntryColumnCount
};
extern const CEntryColumn kEntryColumns[kEntryColumnCount];
// The click counters the pane keeps (one per column of the widest list).
inline constexpr int kEntryClickCounters = 16;

// The title of a column for a competition kind (1 singles, 2 doubles, 3 teams); regionLabel is
// the document's region-field label (the region column).
std::string EntryColumnTitle(int column, int kind, const char* regionLabel);

// The widths of the columns for the competition shown, in pixels, made anew for each competition
// (nothing is kept from the kind shown before). needed[c] is the room column c needs to show its
// title and texts whole with the list's margins (0: not measured), first[c] its first width
// (kEntryColumns at the screen's scale), listWidth the width of the list's window, bibLeast the
// room the bib column needs to show each bib list's first number and "..." (0: the whole lists).
// The entry number and points are as wide as their texts. Within the window the name comes first,
// whole where the bibs keep their least (never narrower than minName); the club next, as wide as
// its texts: the bibs take what it leaves, from their least up to their whole lists, or, where the
// club cannot show whole anyway, what `peek` pixels of it leave. So a team's long bib lists give
// way to its name and club, and show whole where the window has room. Every other column keeps
// its first width, or what its texts need where that is more.
std::vector<int> EntryColumnWidths(const std::vector<int>& needed, const std::vector<int>& first,
                                   int listWidth, int bibLeast, int minName, int peek);
// In DIPs: the narrowest the name column gives way to, and how much of the club column shows.
inline constexpr int kEntryNameMinWidth = 80;
inline constexpr int kEntryClubPeek = 28;
// A bib list shortened to its first number: "146-147-148-149" gives "146...".
std::string EntryBibLeastText(const std::string& bibs);
// The columns whose every text is measured for their widths; the others' titles only.
bool IsMeasuredEntryColumn(int column);

// ---- Rows ----

// A row of the entries list: the member and the 1-based number it got when inserted.
struct CEntryRow {
  CMember* member = nullptr;
  int number = 0;
  bool operator==(const CEntryRow&) const = default;
};

// The rows of a competition's entries, in entry order (numbered from 1).
std::vector<CEntryRow> MakeEntryRows(const CGara& gara);

// The text of a cell. gara may be null (no competition selected: the sector stays empty); the fee
// is written only when the member has an entry in gara.
std::string EntryCellText(const CGara* gara, const CEntryRow& row, int column);

// The icon of a row: a pair or team first recomputes its points from ratingPlayers components,
// then 154 with exactly two components, else 181; a single player 146 when male, else 148.
int EntryIconId(CMember& member, int ratingPlayers);
inline constexpr int kIconMale = 146;
inline constexpr int kIconFemale = 148;
inline constexpr int kIconPair = 154;
inline constexpr int kIconTeam = 181;
inline constexpr int kIconFolder = 144;

// Colours as 0x00BBGGRR.
inline constexpr uint32_t EntryRgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
struct CEntryColours {
  uint32_t text = EntryRgb(0, 0, 0);
  uint32_t background = EntryRgb(255, 255, 255);
  bool operator==(const CEntryColours&) const = default;
};
// The colours of a row: the entry checks' severity, a team short of requiredTeamSize players, a
// free entry, a pair or team with fewer than two components, then the sanction code.
CEntryColours EntryRowColours(const CGara& gara, const CMember& member, int requiredTeamSize);

// ---- Sorting ----

// Sorts the rows by column with its click counter: odd counters in the comparator's order, even
// ones reversed; "Class.glob." always reversed, the counter choosing CompareBySex's order.
// The sector column and columns outside the list leave the rows as they are. Rows that
// compare equal keep their order.
void SortEntryRows(std::vector<CEntryRow>& rows, const CGara& gara, int column, int counter);

// ---- Competition selector ----

inline constexpr const char* kNoCompetitionItem = "<nessuna gara definita>";
// "<sigla>: <name>", with " [<team format>]" for a team competition.
std::string CompetitionItemText(const CGara& gara);
// The items of the selector: one per competition, or kNoCompetitionItem alone.
std::vector<std::string> CompetitionItems(const CGare& gare);
// The caption of button 1005 by kind: "Nuovo doppio", "Nuova squadra", else "Controlla".
const char* NewOrCheckCaption(int kind);
// The components panel is shown for a selected competition that is not a singles one.
bool ShowsComponentsPanel(const CGara* gara);
// The players a team of the competition needs (0 for pairs and singles, and when unknown).
int RequiredTeamSize(const CGara* gara);
// The best components that make a pair's or team's points (1 when unknown).
int RatingPlayerCount(const CGara* gara);

// ---- Status line and phase tabs ----

inline constexpr const char* kNoCompetitionStatus =
    "Selezionare \"Manifestazione\" per definire una o più gare";
std::string EntriesStatusText(const CGara* gara);

// The messages the pane posts to the main frame for a competition: (code, view), code 1 brings a
// view to the front, 2 enables it, 3 disables it.
std::vector<std::pair<int, int>> PhaseTabMessages(const CGara* gara);

// ---- Enablers ----

// The menu commands the pane carries.
inline constexpr int kCmdFindInRightPane = 32928;
inline constexpr int kCmdSanctions = 32939;
inline constexpr int kCmdLastMatch = 32940;
inline constexpr int kCmdReassignFee = 32946;
inline constexpr int kCmdFindEntry = 32995;
inline constexpr int kCmdRestorePlaceholders = 33001;

// "Cerca giocatore/team selezionato" and "Informazioni ultima partita": a competition with a
// phase object past its entries, and exactly one row selected.
bool HasSingleDrawnSelection(const CGara* gara, int selectedRows);
// "Sanzioni disciplinari": a competition and exactly one row selected.
bool CanEditSanctions(const CGara* gara, int selectedRows);
// "Riassegna quota iscrizione" (and "Rimuovi nominativo"'s work): a competition, one row or more.
bool CanReassignFee(const CGara* gara, int selectedRows);
// "Trova giocatore / squadra": the list has rows.
inline bool CanFindEntry(int rowCount) { return rowCount > 0; }

// The items of the list's context menu, in order: (command, label).
std::vector<std::pair<int, const char*>> EntriesContextMenu(const CGara* gara, int selectedRows);

// ---- Layout ----

struct CEntryRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CEntryRect&) const = default;
};
struct CEntriesLayout {
  int listHeight = 0;
  int listWidth = 0;
  int buttonsTop = 0;
  bool panelShown = false;
  CEntryRect panel;  // meaningful while shown
  bool operator==(const CEntriesLayout&) const = default;
};
// The list (from listTop down to 4 pixels above the buttons) and the buttons of a pane cx by cy:
// the buttons at the bottom, or, with the components panel (panelHeight) under them, above the
// panel, whose top never goes above four button heights.
CEntriesLayout LayoutEntriesPane(int cx, int cy, int listTop, int buttonHeight, bool withPanel,
                                 int panelLeft, int panelHeight);

// ---- Fees ----
// Every fee typed for an entry keeps the one bound of database/ui/entry_dialog_rules.h
// (EntryFeeToCents: 0 up to, not including, 1000 units, rounded to the cent); a refused fee is
// reported with EntryFeeRangeMessage and nothing is stored.

}  // namespace qorn
