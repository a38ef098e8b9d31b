/*
 * Turns members and clubs of the model into what two lists display, and decides filtering,
 * ordering, layout, search and command handling without touching a window. FilterPlayerRows and
 * ClubRows choose the rows, and the text, icon and colour functions then describe one row at a
 * time. The comparison functions give ascending order, to which SortClubRows applies the
 * direction. A search takes a field's text, or nothing, from PlayerSearchText or ClubSearchText
 * and hands it to MatchSearchTerm. The column numbers tie the cell texts to the comparisons, so a
 * new column needs a case in both.
 */
#include "database/ui/database_pane_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "database/database.h"
#include "document/qorn_doc.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/regions.h"
#include "ui/find_terms.h"
#include "ui/icon_pictures.h"
#include "ui/sort_column.h"

namespace qorn {

// The last value is the column's own width, which FitColumnWidths scales and stretches; these add
// up to 630.
const CPaneColumn kPlayerColumns[kPlayerColumnCount] = {
    {"Giocatore", false, 170},    {"Punti", true, 50},   {"Società", false, 90},
    {"Regione/Prov.", false, 80}, {"Nascita", true, 80}, {"Categoria", true, 80},
    {"Class.glob.", true, 80},
};

const CPaneColumn kClubColumns[kClubColumnCount] = {
    {"Società", false, 300}, {"Codice", false, 50}, {"Gioc.", true, 50},
    {"Regione", false, 100}, {"Prov.", false, 50},
};

namespace {

// Takes 64 bits so that callers can widen before subtracting: 2,000,000,000 minus -2,000,000,000
// would overflow an int and give the wrong sign.
int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Changes A to Z only. The bytes of accented letters stay as they are, so a search that ignores
// case still tells "À" from "à".
unsigned char LowerAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cells, icons, colours

std::string PlayerCellText(const CMember& member, int column, const CSocieta* clubs) {
  switch (column) {
    case kPlayerNameColumn:
      return member.GetDisplayName(false);
    case kPlayerPointsColumn:
      return StringFormat("%d", member.GetPoints());
    case kPlayerClubColumn:
      return member.GetClubNameText();
    case kPlayerLocationColumn:
      return member.GetClubLocationText(clubs, true);
    case kPlayerBirthColumn:
      return FormatDate(member.GetBirthDate(), 0);
    case kPlayerCategoryColumn:
      return member.GetCategoryName(false);
    case kPlayerRankingColumn:
      return member.GetRankPositionText();
    default:
      return std::string();
  }
}

std::string ClubCellText(int32_t clubId, const CSocieta::CSocRecord& club, int column) {
  switch (column) {
    case kClubNameColumn:
      return club.name;
    case kClubCodeColumn:
      // Padded to six digits, so club 123 shows as 000123; ClubSearchText uses the same format, so
      // what is displayed can be searched.
      return StringFormat("%06d", clubId);
    case kClubPlayersColumn:
      return StringFormat("%d", club.players);
    case kClubRegionColumn:
      return RegionName(club.regionId);
    case kClubProvinceColumn:
      return PackedCodeToString(club.provinceCode);
    default:
      return std::string();
  }
}

// The result is sorted by address and free of duplicates, which IsEnteredPerson relies on. It
// holds bare pointers, so it must be rebuilt when the entries or the members change.
std::vector<const CMember*> EnteredPersons(const CGare& gare) {
  std::vector<const CMember*> persons;
  for (int i = 0; i < gare.Count(); ++i) {
    if (const CGara* gara = gare.GetAt(i)) gara->Entries().AppendPersons(persons);
  }
  // Sorting comes first because unique drops only neighbouring duplicates, such as a person
  // entered in two competitions. std::less gives a total order even for pointers to unrelated
  // objects, which a plain < does not promise.
  std::sort(persons.begin(), persons.end(), std::less<const CMember*>());
  persons.erase(std::unique(persons.begin(), persons.end()), persons.end());
  return persons;
}

// Needs the list in the order EnteredPersons leaves it; the comparator must stay the same in both.
// Only the address is compared, so the member itself is not read.
bool IsEnteredPerson(const std::vector<const CMember*>& persons, const CMember* member) {
  return std::binary_search(persons.begin(), persons.end(), member, std::less<const CMember*>());
}

int PlayerIconId(const CMember& member, bool entered) {
  // Any sex code other than kSexMale gets the female icons.
  const bool male = member.GetSexCode() == kSexMale;
  if (entered) return male ? kIconPlayerEnteredMale : kIconPlayerEnteredFemale;
  return male ? kIconPlayerMale : kIconPlayerFemale;
}

int ClubIconId(const CSocieta::CSocRecord& club) {
  return club.players > 0 ? kIconClubWithPlayers : kIconClubEmpty;
}

// The two flags act independently: a marked foreign member gets red text on the pale yellow
// background, and a colour whose flag is zero keeps the default of CRowColours.
CRowColours PlayerRowColours(const CMember& member) {
  CRowColours colours;
  if (member.GetMarkFlag() != 0) colours.text = RgbColour(255, 0, 0);
  if (member.GetForeignFlag() != 0) colours.background = RgbColour(255, 255, 216);
  return colours;
}

// The status picks the hue and the player count the strength: status 1 is blue with players and
// pale blue without, while any status other than 1 or 2 goes from black to grey.
uint32_t ClubTextColour(const CSocieta::CSocRecord& club) {
  const bool hasPlayers = club.players > 0;
  switch (club.status) {
    case 1:
      return hasPlayers ? RgbColour(0, 0, 255) : RgbColour(176, 176, 255);
    case 2:
      return hasPlayers ? RgbColour(255, 0, 0) : RgbColour(255, 176, 0);
    default:
      return hasPlayers ? RgbColour(0, 0, 0) : RgbColour(176, 176, 176);
  }
}

// ---------------------------------------------------------------------------------------------
// Filter

bool PassesClubFilter(int clubFilter, const CMember& member) {
  return clubFilter == kClubFilterAll || member.GetClubId() == clubFilter;
}

int ClubFilterFromSelection(const std::vector<int32_t>& selectedClubIds) {
  // A single selected club becomes the filter; with none or several selected the result is
  // kClubFilterNone, not the filter that lets every player through.
  return selectedClubIds.size() == 1 ? selectedClubIds.front() : kClubFilterNone;
}

CPlayerRows FilterPlayerRows(const CDataBase& database, int clubFilter) {
  CPlayerRows rows;
  const std::vector<CMember*>& members = database.Members();
  // Only the unfiltered list has a known size in advance; for one club, reserving room for the
  // whole database would be wasteful.
  rows.reserve(clubFilter == kClubFilterAll ? members.size() : 0);
  for (size_t i = 0; i < members.size(); ++i) {
    CMember* member = members[i];
    if (member != nullptr && PassesClubFilter(clubFilter, *member)) {
      // The stored number is the place in Members(), not the row number. With members A, null, B
      // the rows are A at 0 and B at 2.
      rows.push_back(CPlayerRow{member, static_cast<int>(i)});
    }
  }
  return rows;
}

std::vector<int32_t> ClubRows(const CSocieta& clubs) {
  std::vector<int32_t> ids;
  clubs.ListClubIds(&ids);
  return ids;
}

// ---------------------------------------------------------------------------------------------
// Orders

int ComparePlayerKeys(const CMember& a, const CMember& b, int column, const CSocieta* clubs,
                      int sexOrder) {
  // The result is for ascending order. The clubs registry matters only to the location column and
  // sexOrder only to the ranking column; an unknown column compares by name.
  switch (column) {
    case kPlayerPointsColumn:
      return Sign(static_cast<int64_t>(a.GetPoints()) - b.GetPoints());
    case kPlayerClubColumn:
      return CompareTextNoCase(a.GetClubNameText(), b.GetClubNameText());
    case kPlayerLocationColumn:
      return CompareTextNoCase(a.GetClubLocationText(clubs, true),
                               b.GetClubLocationText(clubs, true));
    case kPlayerBirthColumn:
      return Sign(static_cast<int64_t>(a.GetBirthDate()) - b.GetBirthDate());
    case kPlayerCategoryColumn:
      return CompareCategories(a.GetCategory(), b.GetCategory(), false);
    case kPlayerRankingColumn:
      return Sign(CompareBySex(&a, &b, sexOrder));
    default:
      return Sign(ComparePlayerNames(&a, &b));
  }
}

int CompareClubKeys(int32_t idA, const CSocieta::CSocRecord& a, int32_t idB,
                    const CSocieta::CSocRecord& b, int column) {
  switch (column) {
    case kClubNameColumn:
      return CompareTextNoCase(a.name, b.name);
    case kClubCodeColumn:
      return Sign(static_cast<int64_t>(idA) - idB);
    case kClubPlayersColumn:
      return Sign(static_cast<int64_t>(a.players) - b.players);
    case kClubRegionColumn:
      return CompareTextNoCase(RegionName(a.regionId), RegionName(b.regionId));
    case kClubProvinceColumn:
      return CompareTextNoCase(PackedCodeToString(a.provinceCode),
                               PackedCodeToString(b.provinceCode));
    default:
      // An unknown column makes all clubs equal, so the stable sort in SortClubRows leaves their
      // order alone.
      return 0;
  }
}

namespace {

std::string LowerCopy(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

void SortClubRows(std::vector<int32_t>& ids, const CSortColumn& sort, const CSocieta& clubs) {
  if (ids.size() < 2) return;
  const int column = sort.GetColumn();
  const int direction = sort.GetOrder() ? 1 : -1;
  // Each club is found in the registry once, not once per comparison.
  static const CSocieta::CSocRecord kMissing;
  const CSocieta::ClubMap& map = clubs.GetClubMap();
  struct Keyed {
    int32_t id;
    const CSocieta::CSocRecord* record;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(ids.size());
  for (int32_t id : ids) {
    auto it = map.find(id);
    // An id without a record is compared as a default record instead of dereferencing the end
    // iterator. The pointers stay valid because the registry is not changed during the sort.
    keyed.push_back(Keyed{id, it != map.end() ? &it->second : &kMissing});
  }
  // Multiplying by the direction reverses the order but leaves ties at 0, so equal clubs keep
  // their incoming order both ways. Descending, 5 players against 3 compares as 1, becomes -1, and
  // the 5 goes first.
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& x, const Keyed& y) {
    return direction * CompareClubKeys(x.id, *x.record, y.id, *y.record, column) < 0;
  });
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = keyed[i].id;
}

// ---------------------------------------------------------------------------------------------
// Label and layout

std::optional<CKindLabel> DatabaseKindLabel(CSocieta* clubs) {
  // Without a registry there is no label at all, which differs from the "Database vuoto" text of a
  // registry whose kind is neither Italian nor international.
  if (clubs == nullptr) return std::nullopt;
  CKindLabel label;
  // The kind is read only after detection succeeds; a failed detection is the one case that asks
  // for the warning icon.
  if (!clubs->DetectType()) {
    label.text = "Database inconsistente";
    label.showIcon = true;
    return label;
  }
  switch (clubs->GetKind()) {
    case CSocieta::kKindItalian:
      label.text = "Database campionato italiano";
      break;
    case CSocieta::kKindInternational:
      label.text = "Database internazionale";
      break;
    default:
      label.text = "Database vuoto";
      break;
  }
  return label;
}

CKindLabelPlace PlaceKindLabel(int lastButtonRight, int iconWidth, bool iconShown) {
  CKindLabelPlace place;
  place.iconLeft = lastButtonRight + 8;
  // Gaps of 8 stand before and after the icon. With the last button ending at 400 and an icon 16
  // wide, the icon starts at 408 and the label at 432, or at 408 when the icon is hidden.
  place.labelLeft = iconShown ? lastButtonRight + iconWidth + 16 : lastButtonRight + 8;
  return place;
}

bool SortIndicatorAscending(const CSortColumn& sort, bool playersList) {
  // The players' ranking column takes its arrow from the parity of the sort counter, even meaning
  // ascending, instead of from the order flag.
  if (playersList && sort.GetColumn() == kPlayerRankingColumn) return sort.GetCounterModulo(2) == 0;
  return sort.GetOrder() == 1;
}

std::vector<int> FitColumnWidths(const CPaneColumn* columns, int count, int available,
                                 double scale) {
  std::vector<int> widths;
  if (columns == nullptr || count <= 0) return widths;
  long total = 0;
  for (int c = 0; c < count; ++c) {
    // Rounds to the nearest pixel and keeps at least 1, so the total cannot be zero when it
    // divides below.
    widths.push_back(std::max(1, static_cast<int>(columns[c].width * scale + 0.5)));
    total += widths.back();
  }
  // Columns are only ever widened: when the room is too small or just enough, they keep their
  // scaled widths.
  if (available <= total) return widths;
  // The room in proportion; the last column takes what the rounding left.
  long given = 0;
  for (int c = 0; c + 1 < count; ++c) {
    widths[static_cast<size_t>(c)] = static_cast<int>(
        static_cast<long long>(widths[static_cast<size_t>(c)]) * available / total);
    given += widths[static_cast<size_t>(c)];
  }
  // Makes the sum exactly the available width. Club columns of 300, 50, 50, 100 and 50 in 800
  // pixels become 436, 72, 72 and 145, and the last gets the remaining 75.
  widths.back() = static_cast<int>(available - given);
  return widths;
}

CPaneSplit SplitPane(int cx, int cy, int buttonBottom, int buttonHeight, bool showCompanies) {
  CPaneSplit split;
  const int width = std::max(cx, 0);
  // Clamped so that a pane lower than its button row gives empty lists, not negative heights. With
  // cy 630 and buttons 30 high, h is 600: clubs get 400 and players the 200 below them.
  const int h = std::max(cy - buttonHeight, 0);
  split.clubsShown = showCompanies;
  if (showCompanies) {
    const int clubsHeight = 2 * h / 3;
    split.clubs = CPaneRect{0, buttonBottom, width, clubsHeight};
    split.players = CPaneRect{0, buttonBottom + clubsHeight, width, h / 3};
  } else {
    split.players = CPaneRect{0, buttonBottom, width, h};
  }
  return split;
}

// ---------------------------------------------------------------------------------------------
// Competition

bool ShowsDoublesButton(const CGara* selected) {
  return selected != nullptr && selected->GetKind() == kKindDoubles;
}

bool IsDoublesCompetitionSelected(const CGara* selected) {
  if (selected == nullptr) return false;
  const int kind = selected->GetKind();
  // Wider than ShowsDoublesButton, which accepts kKindDoubles alone: here every kind except
  // singles and teams counts.
  return kind != kKindSingles && kind != kKindTeams;
}

// ---------------------------------------------------------------------------------------------
// Search

void AddPlayerSearchFields(CFindTerms& terms) {
  // The order of these calls must match the field numbers in PlayerSearchText, from 0 for the name
  // to 4 for the region.
  terms.AddField("Cognome e nome giocatore");
  terms.AddField("Nome societa'");
  terms.AddField("Punti giocatore");
  terms.AddField("n.tessera giocatore");
  terms.AddField("Regione giocatore");
}

void AddClubSearchFields(CFindTerms& terms) {
  // Same order as the cases of ClubSearchText: 0 is the name, 1 the code.
  terms.AddField("Nome societa'");
  terms.AddField("Codice societa'");
}

std::optional<std::string> PlayerSearchText(const CMember& member, int field) {
  switch (field) {
    case 0:
      return member.GetDisplayName(false);
    case 1:
      return member.GetClubNameText();
    case 2:
      return StringFormat("%d", member.GetPoints());
    case 3:
      return StringFormat("%d", member.GetCardNumber());
    case 4:
      return member.GetRegionNameText();
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ClubSearchText(const CSocieta& clubs, int32_t clubId, int field) {
  CSocieta::CSocRecord club;
  // A club missing from the registry has no text, which MatchSearchTerm counts as no match.
  if (!clubs.GetClub(clubId, &club)) return std::nullopt;
  switch (field) {
    case 0:
      return club.name;
    case 1:
      return StringFormat("%06d", clubId);
    default:
      return std::nullopt;
  }
}

// Finds the term anywhere in the text. Without case sensitivity only the text is lowered here, so
// the caller must pass the term already in lower case. An empty term matches any text that is
// present.
int MatchSearchTerm(const std::optional<std::string>& text, const std::string& term,
                    bool caseSensitive) {
  if (!text) return 0;
  if (caseSensitive) return text->find(term) != std::string::npos ? 1 : 0;
  return LowerCopy(*text).find(term) != std::string::npos ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

CDatabaseCommandAction DecideDatabaseCommand(const CCommand* command) {
  CDatabaseCommandAction action;
  if (command == nullptr || (command->targetFlags & kDatabaseCommandTarget) == 0) return action;
  if (command->kind < 0 || command->kind > 2) return action;
  // Set before the member is checked, so a kind 0 command without a member still carries the
  // announcement.
  action.announceTest = command->kind == 0;
  CMember* member = command->GetMember(0);
  if (member == nullptr) return action;
  action.member = member;
  // Kinds 0 and 1 both locate the member; only kind 2 selects it.
  action.kind =
      command->kind == 2 ? CDatabaseCommandAction::kSelect : CDatabaseCommandAction::kLocate;
  return action;
}

}  // namespace qorn
