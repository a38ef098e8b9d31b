/*
 * Turns a competition and its members into plain values for the entries pane: strings, column
 * widths, icon ids, colours, message pairs and rectangles. MakeEntryRows borrows the member
 * pointers, the cell texts, icons and colours are worked out from them on demand, and
 * SortEntryRows only reorders the same rows. No state is kept here between calls, so the caller
 * passes in the competition, the click counter and the measured widths. EntryIconId also
 * recomputes the points of a pair or team, so a points cell read before it can show the earlier
 * value. Rows must be made again once a member they point to is replaced or removed.
 */
#include "entries/ui/entries_rules.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "database/societa.h"
#include "formats/topx_interface.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/regions.h"
#include "model/sectors.h"
#include "model/team_formats.h"
#include "model/tournament.h"

namespace qorn {

// Indexed by EntryListColumn, so the order here must follow that enum. Titles serve where
// EntryColumnTitle has no text by kind, and the widths are the first widths before scaling.
const CEntryColumn kEntryColumns[kEntryColumnCount] = {
    {"ID", false, 50},        {"Giocatore", false, 160}, {"Punti", true, 50},
    {"NS", true, 30},         {"Società", false, 75},    {"Regione/Provincia", false, 75},
    {"Settore", false, 75},   {"Categoria", false, 75},  {"Quota", true, 75},
    {"Class.glob.", true, 75}};

// Any kind other than doubles and teams gets the singles titles. A column outside the list gives
// an empty string, which also keeps the table lookup in the default case within bounds.
std::string EntryColumnTitle(int column, int kind, const char* regionLabel) {
  if (column < 0 || column >= kEntryColumnCount) return {};
  const bool singles = kind != kKindDoubles && kind != kKindTeams;
  switch (column) {
    case kEntryNameColumn:
      return kind == kKindDoubles ? "Squadra (doppio)"
             : kind == kKindTeams ? "Squadra (libera)"
                                  : "Giocatori";
    case kEntryBibColumn:
      return singles ? "NS" : "n.g.";
    case kEntryRegionColumn:
      return regionLabel != nullptr ? regionLabel : kEntryColumns[kEntryRegionColumn].title;
    case kEntrySectorColumn:
      return singles ? "Settore" : "Settore max.";
    case kEntryCategoryColumn:
      return singles ? "Categoria" : "Categoria max.";
    default:
      return kEntryColumns[column].title;
  }
}

// Example: ID 30, name 150, points 40, bibs 120 (least 50), club 90, minName 80, peek 28. At list
// width 400 the room is 330, the name keeps 150, 180 is left, and the bibs get 180 - 90 = 90. At
// width 300, 80 is left, the club cannot fit beside the least bibs, and the bibs get 80 - 28 = 52.
std::vector<int> EntryColumnWidths(const std::vector<int>& needed, const std::vector<int>& first,
                                   int listWidth, int bibLeast, int minName, int peek) {
  std::vector<int> widths(kEntryColumnCount, 0);
  // A vector shorter than the column count reads as 0, so with an empty needed list every column
  // starts from its first width.
  auto at = [](const std::vector<int>& v, int c) {
    return c < static_cast<int>(v.size()) ? v[static_cast<size_t>(c)] : 0;
  };
  for (int c = 0; c < kEntryColumnCount; ++c) {
    const int need = at(needed, c);
    switch (c) {
      case kEntryIdColumn:
      case kEntryNameColumn:
      case kEntryPointsColumn:
      case kEntryBibColumn:
      case kEntryClubColumn:
        // These five columns may become narrower than their first width when their texts are
        // short; the others below only grow beyond it.
        widths[static_cast<size_t>(c)] = need > 0 ? need : at(first, c);
        break;
      default:
        widths[static_cast<size_t>(c)] = std::max(at(first, c), need);
        break;
    }
  }
  const int wholeBibs = widths[kEntryBibColumn];
  // Capping the least at the whole width keeps the lower bound of std::clamp below from passing
  // its upper bound, which would be undefined behaviour.
  const int leastBibs = bibLeast > 0 ? std::min(bibLeast, wholeBibs) : wholeBibs;
  // Only the columns up to the club share this room; those after it are not counted and never
  // narrow the name or the bibs. On a very narrow list the room can be negative.
  const int room = listWidth - widths[kEntryIdColumn] - widths[kEntryPointsColumn];
  // The name first: whole where the room leaves the bibs their least.
  const int wantedName = widths[kEntryNameColumn];
  int name = std::min(wantedName, room - leastBibs);
  // A name that needs less than minName keeps its own width. This floor wins over the room: at
  // list width 150 in the example above, the room is 80, the bibs would leave 30, and the name
  // still gets 80.
  name = std::max(name, std::min(minName, wantedName));
  widths[kEntryNameColumn] = name;
  // The club next: the bibs take what it leaves, down to their least. Where the club cannot show
  // whole anyway (a team's club text lists each member's), the bibs give way only as far as a
  // little of the club asks.
  const int left = room - name;
  const int club = widths[kEntryClubColumn];
  // The club's own width is never reduced here; what does not fit simply runs past the window's
  // edge. If left is zero or negative, the clamp still gives the bibs their least.
  widths[kEntryBibColumn] = left - club >= leastBibs
                                ? std::min(wholeBibs, left - club)
                                : std::clamp(left - peek, leastBibs, wholeBibs);
  return widths;
}

// A text without a dash, an empty one included, comes back unchanged, since a single number has
// nothing to shorten.
std::string EntryBibLeastText(const std::string& bibs) {
  const size_t dash = bibs.find('-');
  return dash == std::string::npos ? bibs : bibs.substr(0, dash) + "...";
}

// Of the list's columns only the region is left out; an index outside the list also gives false.
bool IsMeasuredEntryColumn(int column) {
  switch (column) {
    case kEntryIdColumn:
    case kEntryNameColumn:
    case kEntryPointsColumn:
    case kEntryBibColumn:
    case kEntryClubColumn:
    case kEntrySectorColumn:
    case kEntryCategoryColumn:
    case kEntryFeeColumn:
    case kEntryRankingColumn:
      return true;
    default:
      return false;
  }
}

std::vector<CEntryRow> MakeEntryRows(const CGara& gara) {
  std::vector<CEntryRow> rows;
  const CIscritti& entries = gara.Entries();
  rows.reserve(static_cast<size_t>(entries.Count()));
  for (int i = 0; i < entries.Count(); ++i) {
    // The number is worked out before the row is added, so the first row gets 1. It stays with the
    // row through later sorts, and a null member would still use up a number.
    rows.push_back({entries.GetMember(i), static_cast<int>(rows.size()) + 1});
  }
  return rows;
}

namespace {

// The region text of the region column: the region's name, then " / " and the province's code.
std::string RegionText(const CMember& member) {
  std::string text = RegionName(member.GetClubRegion());
  // A province code of zero or less is never unpacked, and an empty code adds no separator, so the
  // region name then stands alone.
  const std::string province =
      member.GetClubProvince() > 0 ? PackedCodeToString(member.GetClubProvince()) : std::string();
  if (!province.empty()) {
    text += " / ";
    text += province;
  }
  return text;
}

}  // namespace

// Texts are read from the member at each call, so a cell follows changes to the member without the
// rows being made again. A row without a member gives empty cells.
std::string EntryCellText(const CGara* gara, const CEntryRow& row, int column) {
  const CMember* m = row.member;
  if (m == nullptr) return {};
  switch (column) {
    case kEntryIdColumn:
      return StringFormat("%d", row.number);
    case kEntryNameColumn:
      return m->GetDisplayName(true);
    case kEntryPointsColumn:
      return StringFormat("%d", m->GetPoints());
    case kEntryBibColumn:
      return m->GetBibText();
    case kEntryClubColumn:
      return m->GetIdOrNoteText(false);
    case kEntryRegionColumn:
      return RegionText(*m);
    case kEntrySectorColumn:
      // The sector is asked for the competition's day, so the same member may show different
      // sectors in competitions on different days.
      return gara != nullptr ? SectorName(m->GetSector(gara->GetDayNumber()), false)
                             : std::string();
    case kEntryCategoryColumn:
      return m->GetCategoryName(false);
    case kEntryFeeColumn: {
      CIscrizione entry;
      // A member without an entry shows a blank cell, while a free entry shows 0.00; the two stay
      // distinct on screen although FeeOf sorts both as 0.
      if (gara == nullptr || !gara->Entries().GetEntryOf(m, &entry)) return {};
      return StringFormat("%4.2lf", entry.GetFee());
    }
    case kEntryRankingColumn:
      return m->GetRankPositionText();
    default:
      return {};
  }
}

// Negative counts are raised to 0 before the points are recomputed. A member that says it is a
// leader but is not a CLeader object falls through to the icon by sex, and every sex code other
// than male gets the female icon.
int EntryIconId(CMember& member, int ratingPlayers) {
  if (member.IsLeader()) {
    auto* leader = dynamic_cast<CLeader*>(&member);
    if (leader != nullptr) {
      leader->RecalcPoints(std::max(0, ratingPlayers));
      return leader->GetComponentCount() == 2 ? kIconPair : kIconTeam;
    }
  }
  return member.GetSexCode() == kSexMale ? kIconMale : kIconFemale;
}

// Later steps override earlier ones. Example: with 3 players required, a team of 2 with severity 0
// is raised to 3 and gets the pink background; a zero fee then does not turn its text blue,
// because that needs a severity below 2. If its entry has flags 2, both colours are replaced by
// yellow on red.
CEntryColours EntryRowColours(const CGara& gara, const CMember& member, int requiredTeamSize) {
  CEntryWarningList warnings;
  int s = gara.CheckEntryRules(&member, warnings);
  // A severity above 3 is left alone, so a short team never hides it. Sizes of 0 and 1 switch this
  // check off.
  if (requiredTeamSize > 1 && s <= 3) {
    if (!member.IsLeader() || member.ComponentCount() < requiredTeamSize) s = 3;
  }
  CEntryColours c;
  switch (s) {
    case 0:
      break;
    case 2:
      c.text = EntryRgb(255, 0, 0);
      break;
    case 3:
      c.background = EntryRgb(255, 215, 215);
      break;
    // Every severity other than 0, 2 and 3 lands here, so an unlisted value shows green text
    // rather than black.
    default:
      c.text = EntryRgb(0, 160, 0);
      break;
  }
  CIscrizione entry;
  const bool entered = gara.Entries().GetEntryOf(&member, &entry);
  if (s < 2 && entered && entry.fee == 0) c.text = EntryRgb(0, 0, 255);
  // Runs after the free-entry test, so a free pair or team with fewer than two components shows
  // magenta, not blue.
  if (member.IsLeader() && s < 2 && member.ComponentCount() < 2) c.text = EntryRgb(255, 0, 255);
  // Nonzero flags assign the whole structure, so nothing of the severity colours remains, the
  // background included.
  if (entered) {
    switch (entry.flags) {
      case 0:
        break;
      case 1:
        c = {EntryRgb(255, 255, 0), EntryRgb(255, 128, 0)};
        break;
      case 2:
        c = {EntryRgb(255, 255, 0), EntryRgb(255, 0, 0)};
        break;
      case 0x7FFF:
        c = {EntryRgb(255, 255, 0), EntryRgb(255, 0, 255)};
        break;
      default:
        c = {EntryRgb(0, 0, 0), EntryRgb(208, 208, 208)};
        break;
    }
  }
  return c;
}

namespace {

// Reduces a 64-bit difference to -1, 0 or 1, so it is not cut down to int on the way back from the
// comparison.
int Sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int CompareNoCaseText(const std::string& a, const std::string& b) {
  return Sign(strcasecmp(a.c_str(), b.c_str()));
}

int32_t FeeOf(const CGara& gara, const CMember* m) {
  CIscrizione entry;
  return gara.Entries().GetEntryOf(m, &entry) ? entry.fee : 0;
}

}  // namespace

// Example: bibs 12, 3, 7 become 3, 7, 12 with counter 1 and 12, 7, 3 with counter 2. The keys are
// made before sorting because the comparison runs many times per row; names, points and sexes are
// compared straight from the members.
void SortEntryRows(std::vector<CEntryRow>& rows, const CGara& gara, int column, int counter) {
  if (column < 0 || column >= kEntryColumnCount || column == kEntrySectorColumn) return;
  const bool reverse = column == kEntryRankingColumn ? true : counter % 2 == 0;
  // Keys that need work are made once per row.
  struct Keyed {
    CEntryRow row;
    int64_t number = 0;
    std::string text;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(rows.size());
  const CIscritti& entries = gara.Entries();
  for (const CEntryRow& r : rows) {
    Keyed k{r, 0, {}};
    if (r.member != nullptr) {
      switch (column) {
        case kEntryIdColumn:
          // Uses the member's present place in the entries, not the number stored in the row.
          k.number = entries.IndexOf(r.member);
          break;
        case kEntryBibColumn:
          // The number is compared, not the text shown, so 9 comes before 10.
          k.number = r.member->GetBibNumber();
          break;
        case kEntryClubColumn:
          k.text = r.member->GetClubNameText();
          break;
        case kEntryRegionColumn:
          k.text = r.member->GetRegionNameText();
          break;
        case kEntryCategoryColumn:
          k.text = r.member->GetCategoryName(false);
          break;
        case kEntryFeeColumn:
          k.number = FeeOf(gara, r.member);
          break;
        default:
          break;
      }
    }
    keyed.push_back(std::move(k));
  }
  const int32_t garaId = gara.GetId();
  auto compare = [&](const Keyed& a, const Keyed& b) -> int {
    const CMember* ma = a.row.member;
    const CMember* mb = b.row.member;
    // Rows without a member count as smaller: first in forward order, last in reversed order. This
    // test also guards the comparators below, which are handed both pointers.
    if (ma == nullptr || mb == nullptr) return Sign((ma != nullptr) - (mb != nullptr));
    switch (column) {
      case kEntryNameColumn:
        return ComparePlayerNames(ma, mb);
      case kEntryPointsColumn:
        return CompareByRanking(ma, mb, garaId);
      case kEntryClubColumn:
      case kEntryRegionColumn:
        return CompareNoCaseText(a.text, b.text);
      case kEntryCategoryColumn:
        return Sign(a.text.compare(b.text));
      case kEntryRankingColumn:
        return CompareBySex(ma, mb, counter);
      default:
        return Sign(a.number - b.number);
    }
  };
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    const int r = compare(a, b);
    // Reversing the test, rather than the finished list, keeps rows that compare equal in their
    // previous order in both directions.
    return reverse ? r > 0 : r < 0;
  });
  // Whole rows are copied back, so each member keeps its number in the ID column wherever it
  // moves.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].row;
}

std::string CompetitionItemText(const CGara& gara) {
  std::string text = gara.GetSigla() + ": " + gara.GetName();
  if (gara.GetKind() == kKindTeams) {
    text += " [" + CGaraSquadraCode(gara.GetTeamFormat()).GetName() + "]";
  }
  return text;
}

std::vector<std::string> CompetitionItems(const CGare& gare) {
  std::vector<std::string> items;
  for (const CGara* g : gare.GetAll()) {
    // Null competitions are skipped, so an item's position counts only the non-null ones and may
    // differ from the index in gare.
    if (g != nullptr) items.push_back(CompetitionItemText(*g));
  }
  if (items.empty()) items.emplace_back(kNoCompetitionItem);
  return items;
}

const char* NewOrCheckCaption(int kind) {
  return kind == kKindDoubles ? "Nuovo doppio" : kind == kKindTeams ? "Nuova squadra" : "Controlla";
}

bool ShowsComponentsPanel(const CGara* gara) {
  // Tests for not singles, so a kind that is neither doubles nor teams also gets the panel,
  // although EntryColumnTitle gives it the singles titles.
  return gara != nullptr && gara->GetKind() != kKindSingles;
}

int RequiredTeamSize(const CGara* gara) {
  if (gara == nullptr) return 0;
  return std::max(0, gara->GetMinTeamPlayers());
}

// The count has the meaning of EntryIconId's ratingPlayers. Exceptions are turned into 0 here so
// that they do not reach the caller.
int RatingPlayerCount(const CGara* gara) {
  if (gara == nullptr) return 1;
  try {
    return gara->GetRatingPlayerCount();
  } catch (const std::exception&) {
    // A team-match code without a valid variant: the points of every component.
    return 0;
  }
}

namespace {

// ", pq2t: %d" when the competition sends qualifiers on to a second round.
std::string QualifiersSuffix(const CGara& gara) {
  const int q = gara.GetQualifiersPerGroup();
  return q > 0 ? StringFormat(", pq2t: %d", q) : std::string();
}

}  // namespace

// Several texts leave their bracket open so that QualifiersSuffix can add to it before the closing
// one. With 12 entries, formula X and 2 qualifiers, phase 0 gives "Iscrizioni in corso (n.
// iscritti 12, torneo: X, pq2t: 2)". The later phases need the tournament and give an error text
// when it is null; phase 0 does not read it.
std::string EntriesStatusText(const CGara* gara) {
  if (gara == nullptr) return kNoCompetitionStatus;
  const std::string f = gara->GetFormulaName();
  CTournament* t = gara->GetTournament();
  switch (gara->GetCurrentPhase()) {
    case 0:
      return StringFormat("Iscrizioni in corso (n. iscritti %d, torneo: %s", gara->CountEntries(),
                          f.c_str()) +
             QualifiersSuffix(*gara) + ")";
    case 1: {
      if (t == nullptr) return StringFormat("Errore fase a gironi (torneo: %s)", f.c_str());
      const int n = t->GetGroupCount();
      if (n > 0) {
        return StringFormat("Fase a giorni (n. giorni %d, torneo: %s", n, f.c_str()) +
               QualifiersSuffix(*gara) + ")";
      }
      return StringFormat("Fase a giorni (errore: nessun giorone, torneo: %s", f.c_str()) +
             QualifiersSuffix(*gara) + ")";
    }
    case 2:
      if (t == nullptr) return StringFormat("Errore fase eliminatoria (torneo: %s)", f.c_str());
      return StringFormat("Fase eliminatoria (profondita': %d, torneo: %s)", t->GetTreeDepth(),
                          f.c_str());
    case 3: {
      CTopXInterface* play = t != nullptr ? t->GetTopXPlay() : nullptr;
      // One test covers both a missing tournament and a tournament without this phase's object.
      if (play == nullptr) return StringFormat("Errore fase alta (torneo: %s)", f.c_str());
      const int s = play->GetLastActiveStage(true);
      if (s < 0) {
        return StringFormat("Fase alta (errore: stadio sconosciuto, torneo: %s)", f.c_str());
      }
      const std::string title = ToLowerString(play->GetStageTitle(s));
      return StringFormat("Fase alta (%s, torneo: %s", title.c_str(), f.c_str()) +
             QualifiersSuffix(*gara) + ")";
    }
    default:
      return "Stato gara: sconosciuto";
  }
}

// The order of the messages matters: tabs are enabled or disabled first and the current phase's
// view is brought forward last. Phase 2 with groups and knockout but no top phase gives (1,4),
// (2,5), (2,6), (3,7), (1,6).
std::vector<std::pair<int, int>> PhaseTabMessages(const CGara* gara) {
  std::vector<std::pair<int, int>> out;
  CTournament* t = gara != nullptr ? gara->GetTournament() : nullptr;
  const int phase = gara != nullptr ? gara->GetCurrentPhase() : 0;
  if (t == nullptr || phase == 0) {
    out = {{1, 4}, {3, 6}, {3, 7}, {3, 5}};
    return out;
  }
  out.emplace_back(1, 4);
  out.emplace_back(t->HasGroupPhase() ? 2 : 3, 5);
  out.emplace_back(t->HasKnockoutPhase() ? 2 : 3, 6);
  out.emplace_back(t->HasTopXPhase() ? 2 : 3, 7);
  // Phases 1, 2 and 3 map to views 5, 6 and 7. Any other phase adds nothing, so the entries view,
  // 4, stays in front.
  if (phase >= 1 && phase <= 3) out.emplace_back(1, 4 + phase);
  return out;
}

// Reads the phase from the tournament object, not from the competition as PhaseTabMessages does.
// The null tests must stay ahead of that call.
bool HasSingleDrawnSelection(const CGara* gara, int selectedRows) {
  return gara != nullptr && gara->GetTournament() != nullptr &&
         gara->GetTournament()->GetCurrentPhase() > 0 && selectedRows == 1;
}

bool CanEditSanctions(const CGara* gara, int selectedRows) {
  return gara != nullptr && selectedRows == 1;
}

bool CanReassignFee(const CGara* gara, int selectedRows) {
  return gara != nullptr && selectedRows >= 1;
}

// One selected row in a drawn competition gives all four items, three rows give only the fee item,
// and no rows give an empty menu. The last two items depend on the row count alone;
// CanEditSanctions and CanReassignFee also ask for a competition.
std::vector<std::pair<int, const char*>> EntriesContextMenu(const CGara* gara, int selectedRows) {
  std::vector<std::pair<int, const char*>> items;
  if (HasSingleDrawnSelection(gara, selectedRows)) {
    items.emplace_back(kCmdFindInRightPane, "Cerca giocatore/team nella finestra a destra");
    items.emplace_back(kCmdLastMatch, "Informazioni ultima partita");
  }
  if (selectedRows == 1) items.emplace_back(kCmdSanctions, "Sanzioni disciplinari");
  if (selectedRows >= 1) items.emplace_back(kCmdReassignFee, "Riassegna quota iscrizione");
  return items;
}

// Example: a 300 by 600 pane, listTop 100, buttons 25 high, panel 170 high at left 2. The panel's
// top is 430, the buttons' 405, the list is 296 by 301 and the panel 294 wide. Without the panel
// the buttons start at 575 and the list is 471 high.
CEntriesLayout LayoutEntriesPane(int cx, int cy, int listTop, int buttonHeight, bool withPanel,
                                 int panelLeft, int panelHeight) {
  CEntriesLayout l;
  l.listWidth = std::max(0, cx - 4);
  if (!withPanel) {
    l.buttonsTop = cy - buttonHeight;
  } else {
    // In a short pane the four-button floor wins and the panel runs past the bottom edge: with a
    // height of 200 its top is 100, not 30.
    const int top = std::max(cy - panelHeight, 4 * buttonHeight);
    l.panelShown = true;
    l.panel = {panelLeft, top, std::max(0, cx - 4 - panelLeft), panelHeight};
    l.buttonsTop = top - buttonHeight;
  }
  // Held at 0 because the buttons can end up above listTop in a short pane; a negative height
  // never reaches the caller.
  l.listHeight = std::max(0, l.buttonsTop - 4 - listTop);
  return l;
}

}  // namespace qorn
