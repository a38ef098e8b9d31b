// The rules of the database pane that need no window: the columns of the players list and of the
// clubs list with the texts, icons and colours of their rows, the club filter, the orders of the
// column sorts, the database-kind label and its place, the split of the pane between the two
// lists, the search over the rows, and what a command handed to the pane asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/societa.h"
#include "foundation/text_helpers.h"
#include "platform/huge_pages.h"

namespace qorn {

class CCommand;
class CDataBase;
class CFindTerms;
class CGara;
class CGare;
class CMember;
class CSortColumn;

// ---- Columns ----

struct CPaneColumn {
  const char* title;
  bool rightAligned;
  int width;  // pixels
};

// The players list: "Giocatore", "Punti", "Società", "Regione/Prov." (its title becomes the
// document's region-field label at every refill), "Nascita", "Categoria", "Class.glob.".
enum PlayersPaneColumn : int {
  kPlayerNameColumn,
  kPlayerPointsColumn,
  kPlayerClubColumn,
  kPlayerLocationColumn,
  kPlayerBirthColumn,
  kPlayerCategoryColumn,
  kPlayerRankingColumn,
  kPlayerColumnCount
};
// The clubs list: "Società", "Codice", "Gioc.", "Regione", "Prov.".
enum ClubsPaneColumn : int {
  kClubNameColumn,
  kClubCodeColumn,
  kClubPlayersColumn,
  kClubRegionColumn,
  kClubProvinceColumn,
  kClubColumnCount
};
extern const CPaneColumn kPlayerColumns[kPlayerColumnCount];
extern const CPaneColumn kClubColumns[kClubColumnCount];

// The text of a players-list cell; empty for a column outside the list. clubs may be null (the
// location column then shows "<n.d.>").
std::string PlayerCellText(const CMember& member, int column, const CSocieta* clubs);
// The text of a clubs-list cell; empty for a column outside the list.
std::string ClubCellText(int32_t clubId, const CSocieta::CSocRecord& club, int column);

// The persons entered in some competition of the meeting, alone or in a pair or team, in the
// order of their addresses, each once.
std::vector<const CMember*> EnteredPersons(const CGare& gare);
// Whether member is among persons (as EnteredPersons gives them).
bool IsEnteredPerson(const std::vector<const CMember*>& persons, const CMember* member);
// The icon of a player row: entered somewhere (see EnteredPersons) or not, by sex.
int PlayerIconId(const CMember& member, bool entered);
// The icon of a club row: with or without players.
int ClubIconId(const CSocieta::CSocRecord& club);

// Colours as 0x00BBGGRR.
inline constexpr uint32_t RgbColour(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
struct CRowColours {
  uint32_t text = RgbColour(0, 0, 0);
  uint32_t background = RgbColour(255, 255, 255);
  bool operator==(const CRowColours&) const = default;
};
// Red text for a marked member, light yellow ground for a foreign one.
CRowColours PlayerRowColours(const CMember& member);
// The text colour of a club by its registry status and whether it has players.
uint32_t ClubTextColour(const CSocieta::CSocRecord& club);

// ---- Club filter ----

// Every player of the database.
inline constexpr int kClubFilterAll = -1;
// No club selected: only members of club id 0 pass.
inline constexpr int kClubFilterNone = 0;

// Whether the member is listed under the filter: every member with -1, else the members of
// that club id.
bool PassesClubFilter(int clubFilter, const CMember& member);
// The filter after a change of the clubs selection: the club when exactly one is selected, else 0.
int ClubFilterFromSelection(const std::vector<int32_t>& selectedClubIds);

// ---- Rows and their orders ----

// A players-list row: the member and its place in the database's member vector (which lets the
// pane check a row against the database before it touches the member).
struct CPlayerRow {
  CMember* member = nullptr;
  int index = -1;
  bool operator==(const CPlayerRow&) const = default;
};

// The rows of the players list: as many as the database has players, made at once (see
// LargeArrayAllocator).
using CPlayerRows = std::vector<CPlayerRow, LargeArrayAllocator<CPlayerRow>>;

// The rows of the members that pass the filter, in database order.
CPlayerRows FilterPlayerRows(const CDataBase& database, int clubFilter);
// The club ids of the registry in its order (ascending id).
std::vector<int32_t> ClubRows(const CSocieta& clubs);

// The key comparison of two members for a column (-1, 0, 1), before the direction is applied.
// The ranking column compares by sex and ranking position in the order given (the click counter
// modulo 4).
int ComparePlayerKeys(const CMember& a, const CMember& b, int column, const CSocieta* clubs,
                      int sexOrder = 1);
// The comparison of two clubs for a column (-1, 0, 1), before the direction is applied.
int CompareClubKeys(int32_t idA, const CSocieta::CSocRecord& a, int32_t idB,
                    const CSocieta::CSocRecord& b, int column);

// The players list's sort is SortPlayerRows (player_row_sort.h).
// Sorts the clubs list by the sort state: the current column's key, ascending while its click
// counter is odd and descending while it is even; an id missing from the registry sorts as an
// empty club; ids that compare equal keep their order.
void SortClubRows(std::vector<int32_t>& ids, const CSortColumn& sort, const CSocieta& clubs);

// The texts' comparison of the lists is CompareTextNoCase (foundation/text_helpers.h).

// ---- Database-kind label ----

struct CKindLabel {
  std::string text;
  bool showIcon = false;
  bool operator==(const CKindLabel&) const = default;
};
// Asks the registry to detect its kind: "Database vuoto", "Database campionato italiano",
// "Database internazionale", or "Database inconsistente" with the warning icon when Italian and
// foreign clubs are mixed. Nothing without a registry.
std::optional<CKindLabel> DatabaseKindLabel(CSocieta* clubs);

// Where the warning icon and the label go on the button row: the icon 8 pixels after the right
// edge of the last visible button, the label 8 pixels after it, or the icon's width plus 16
// when the icon is shown.
struct CKindLabelPlace {
  int iconLeft = 0;
  int labelLeft = 0;
  bool operator==(const CKindLabelPlace&) const = default;
};
CKindLabelPlace PlaceKindLabel(int lastButtonRight, int iconWidth, bool iconShown);

// ---- Split of the pane ----

struct CPaneRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CPaneRect&) const = default;
};
struct CPaneSplit {
  CPaneRect clubs;  // meaningless while the clubs list is hidden
  CPaneRect players;
  bool clubsShown = false;
  bool operator==(const CPaneSplit&) const = default;
};
// The lists below the buttons: h = cy minus the button height from the buttons' bottom edge;
// with the clubs shown, two thirds to the clubs and one third to the players (both truncated),
// else all to the players. Negative sizes become 0.
CPaneSplit SplitPane(int cx, int cy, int buttonBottom, int buttonHeight, bool showCompanies);

// ---- Column headers ----

// Whether the header of the sort column shows the ascending arrow: the keys go up the list. The
// players' "Class.glob." column cycles through four orders, better positions first in the
// orders 0 and 2; every other column is ascending while its click counter is odd.
bool SortIndicatorAscending(const CSortColumn& sort, bool playersList);
// The columns' widths for a list whose rows are available pixels wide: each column's own width
// (times scale, the screen's pixels per design pixel) when they do not fill the room, else the
// room shared out in proportion to those widths, so that the columns end at the list's edge.
std::vector<int> FitColumnWidths(const CPaneColumn* columns, int count, int available,
                                 double scale);

// ---- Competition ----

// "Lista doppi" is shown for a selected doubles competition (type kind 2).
bool ShowsDoublesButton(const CGara* selected);
// A competition is selected and it is neither a singles (kind 1) nor a team (kind 3) event.
bool IsDoublesCompetitionSelected(const CGara* selected);

// ---- Search ----

// Appends the searchable fields of the players list ("Cognome e nome giocatore", "Nome
// societa'", "Punti giocatore", "n.tessera giocatore", "Regione giocatore").
void AddPlayerSearchFields(CFindTerms& terms);
// Appends those of the clubs list ("Nome societa'", "Codice societa'").
void AddClubSearchFields(CFindTerms& terms);

// The text a players-list search field looks at; nothing for a field outside 0..4.
std::optional<std::string> PlayerSearchText(const CMember& member, int field);
// The same for the clubs list; nothing for a field outside 0..1 or a club missing from the
// registry.
std::optional<std::string> ClubSearchText(const CSocieta& clubs, int32_t clubId, int field);
// 1 when term occurs in text (both taken in lower case unless caseSensitive; the search gives
// the terms already lower-cased), else 0. No text never matches.
int MatchSearchTerm(const std::optional<std::string>& text, const std::string& term,
                    bool caseSensitive);

// ---- Commands handed to the pane ----

// The target bit of the database pane in a command's flags.
inline constexpr int kDatabaseCommandTarget = 2;
// The hint that hands the pending command to the views.
inline constexpr int kDatabaseCommandHint = 0x1000;

struct CDatabaseCommandAction {
  enum Kind { kNone, kLocate, kSelect };
  Kind kind = kNone;
  bool announceTest = false;  // "Database: Ricevuto comando di test" first
  CMember* member = nullptr;
  bool operator==(const CDatabaseCommandAction&) const = default;
};
// What a pending command asks of the pane: nothing unless it targets the pane; kind 0 announces
// the test and locates, 1 locates (club then player), 2 selects the player; a kind 1 or 2
// without an object, and every other kind, nothing (a kind 0 without an object only announces).
CDatabaseCommandAction DecideDatabaseCommand(const CCommand* command);

// ---- Texts ----

// The label while the document's player database is still being read (at start-up).
inline constexpr const char* kDatabaseReadingText = "Lettura del database in corso...";
inline constexpr const char* kPaneNotFoundText = "Elemento non trovato !";
inline constexpr const char* kPaneMemberNotFoundFormat =
    "Giocatore \"%s\" non trovato nel database";
inline constexpr const char* kPaneTestCommandText = "Database: Ricevuto comando di test";
inline constexpr const char* kPaneQuickTeamText = "Creazione Veloce Squadra";

}  // namespace qorn
