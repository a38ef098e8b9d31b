// The club ranking's outputs: the report options, the printed report, the CSV and the details.
#include <algorithm>
#include <exception>
#include <map>
#include <memory>

#include "database/societa.h"
#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/regions.h"
#include "model/tournament.h"
#include "pdf/board.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_haru.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "rankings/classifica_societa.h"
#include "rankings/club_ranking_outputs.h"

namespace qorn {

namespace {

// Load and Save both use this profile section and repeat the value names as literals, so renaming
// a value in only one of them loses the stored option.
constexpr const char* kSection = "PDF_Settings";
// Set only where no record exists. A record worth zero points still prints through
// FormatCellPoints, so the two cases stay distinct on paper.
constexpr const char* kNoRecordMark =
    "\xB4";  // the acute accent, alone, where a cell has no points
constexpr int kCaptionGap = 23;
// The test is strictly greater: a chunk of five competition columns stays upright and one of six
// turns. It runs per chunk, so a short last chunk can be upright after turned ones.
constexpr int kLandscapeAbove = 5;  // competition columns from which a ranking board turns
// Height of the per-competition page share and of a row, header and margins of such a table.
constexpr int kCompetitionPageHeight = 686;
constexpr int kCompetitionRowHeight = 13;
constexpr int kCompetitionTableExtra = 49;
constexpr int kCompetitionMinGap = 8;
constexpr int kCompetitionMaxGap = 799;
constexpr int kCompetitionDefaultGap = 10;
constexpr int kDoublesKind = 2;

using CCell = CAbstractBoard::CCell;
using CMultiRowTable = CAbstractBoard::CMultiRowTable;

// The upper limit is applied last, so it wins if low ever exceeds high.
int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// One fixed column of a table: header text, width and alignment as handed to CMultiRowTable.
// Competition columns have width 1.0, so the widths here are relative to that.
struct CColumnSpec {
  const char* header;
  double share;
  int align;
};

// Writes the headers into row 0, which is why data rows start at 1 in the tables below. The table
// must have been created with at least count columns.
void SetHeaderColumns(CMultiRowTable& table, const CColumnSpec* columns, int count) {
  for (int c = 0; c < count; ++c) {
    table.SetCell(c, 0, TextCell(columns[c].header));
    table.SetColumnWidth(c, columns[c].share);
    table.SetColumnAlign(c, columns[c].align);
  }
}

// A band without a name may come back as null, and building a std::string from null is undefined,
// hence the fallback to empty text.
std::string LowerBandName(int band) {
  const char* name = GetFasciaName(band);
  return ToLowerString(name ? name : "");
}

// Without a clubs registry each name is empty. Sorting by club name then finds only ties, and the
// stable sorts keep the order the list had before.
std::string ClubName(const CClassificaSocieta& ranking, int clubId) {
  return ranking.GetClubs() ? ranking.GetClubs()->GetClubName(clubId) : std::string();
}

// Code -1 stands in for a missing registry, and a code of zero or below gives empty text rather
// than being unpacked.
std::string ProvinceText(const CClassificaSocieta& ranking, int clubId) {
  const int32_t code = ranking.GetClubs() ? ranking.GetClubs()->GetProvinceCode(clubId) : -1;
  return code > 0 ? PackedCodeToString(code) : std::string();
}

std::string RegionNameOfClub(const CClassificaSocieta& ranking, int clubId) {
  return ranking.GetClubs() ? RegionName(ranking.GetClubs()->GetRegion(clubId)) : std::string();
}

std::string PlayerName(const CMember* member) { return member->GetFullDisplayName(); }

// The points of a club in each competition: the sum of its players' records.
std::map<const CGara*, int> ClubGaraPoints(const CClassificaSocieta::CGaraRecords& club) {
  // Competitions in which the club has no record get no key here. The callers rely on that absence
  // to print the no-record mark in the PDF and a plain 0 in the CSV.
  std::map<const CGara*, int> points;
  for (const auto& [gara, players] : club) {
    int sum = 0;
    for (const auto& entry : players) sum += entry.second.points;
    points[gara] = sum;
  }
  return points;
}

std::map<const CGara*, int> PlayerGaraPoints(const CClassificaSocieta::CPlayerTotal& player) {
  // The player's points are a list, not a map, so a competition booked twice has to be summed:
  // entries of 105 and 20 tenths give 125. Plain assignment would keep only the last one.
  std::map<const CGara*, int> points;
  for (const auto& [gara, value] : player.garaPoints) points[gara] += value;
  return points;
}

// Page headings: the place and the second title, the meeting's name under them.
void SetBoardTitles(const CClassificaSocieta& ranking, CMultiTable& board) {
  const CManifestazione* meeting = ranking.GetMeeting();
  if (!meeting) return;
  board.SetTitles(meeting->GetPlace() + " - " + meeting->GetDate(), meeting->GetName());
}

// The competition columns split into chunks of at most the ranking's column limit.
struct CChunk {
  int first = 0;  // index in the columns
  int count = 0;
};

// Splits the columns into consecutive index ranges that cover each column once. With 25 columns
// and a chunk size of 13 the result is {0, 13} and {13, 12}.
std::vector<CChunk> ChunkColumns(int total, int maxColumns) {
  std::vector<CChunk> chunks;
  if (total <= 0) return chunks;
  // The lower bound of 1 keeps the loop below advancing; a step of zero would never end.
  const int size = std::max(1, BalancedChunkSize(total, maxColumns));
  for (int first = 0; first < total; first += size)
    chunks.push_back({first, std::min(size, total - first)});
  return chunks;
}

// Gives the 1-based range shown in the caption, and nothing when one table holds all columns.
// Chunk {13, 12} of 25 with a limit of 20 yields " (gare: 14-25/25)".
std::string ChunkSuffix(const CChunk& chunk, int total, int maxColumns) {
  if (total <= maxColumns) return {};
  return StringFormat(" (gare: %d-%d/%d)", chunk.first + 1, chunk.first + chunk.count, total);
}

// The vertical headers and the cells of the competition columns of one row.
void SetCompetitionColumns(CMultiRowTable& table, const std::vector<CGara*>& columns,
                           const CChunk& chunk) {
  // Competition columns start at index 5, after the five fixed ones both rankings set up. That
  // offset, the one in SetPointCells and the "+ 5" in the Create calls must change together.
  for (int k = 0; k < chunk.count; ++k) {
    CCell header = TextCell(columns[static_cast<size_t>(chunk.first + k)]->GetSigla());
    header.vertical = true;
    table.SetCell(5 + k, 0, header);
    table.SetColumnWidth(5 + k, 1.0);
    table.SetColumnAlign(5 + k, kBoardAlignRight);
  }
}

// Fills the competition cells of one row by looking up each column's competition in the points
// map. It must get the same columns and chunk as SetCompetitionColumns, or points land under the
// wrong header.
void SetPointCells(CMultiRowTable& table, int row, const std::vector<CGara*>& columns,
                   const CChunk& chunk, const std::map<const CGara*, int>& points) {
  for (int k = 0; k < chunk.count; ++k) {
    const auto it = points.find(columns[static_cast<size_t>(chunk.first + k)]);
    table.SetCell(5 + k, row,
                  TextCell(it == points.end() ? std::string(kNoRecordMark)
                                              : CClassificaSocieta::FormatCellPoints(it->second)));
  }
}

// Renders a board of one ranking table; the problems get a line when it comes out incomplete.
void RenderRankingBoard(const CClassificaSocieta& ranking, CPdfDocument& doc, bool openAction,
                        bool landscape, std::unique_ptr<CMultiRowTable> table,
                        const std::string& outlineText, std::vector<std::string>* problems) {
  // Each ranking table gets a board of its own, which takes over the table and lives only for this
  // call. The outline entry is top level, not under the report's root, and problems must not be
  // null.
  CMultiTable board;
  SetBoardTitles(ranking, board);
  board.SetLandscape(landscape);
  board.SetOpenAction(openAction);
  board.SetCaptionGap(kCaptionGap);
  board.AddTable(std::move(table));
  CPdfOutline* outline = doc.CreateOutline(nullptr, outlineText);
  if (board.Render(&doc, outline) != 1)
    problems->push_back(
        StringFormat("La tabella \"%s\" non e' stata stampata per intero", outlineText.c_str()));
}

// ---- Club ranking ----

std::vector<int> SortedClubIds(const CClassificaSocieta& ranking) {
  // The map hands out ids in ascending order, so the ids start sorted by code and equal names or
  // totals keep that order through the stable sort.
  std::vector<int> ids;
  std::map<int, int> totals;
  for (const auto& [id, club] : ranking.GetClubMap()) {
    ids.push_back(id);
    // Totals are summed once here because the comparator runs many times and each sum walks all
    // records of the club.
    totals[id] = CClassificaSocieta::GetClubTotal(club);
  }
  const int sort = ranking.GetPreferences().clubSort;
  std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
    switch (sort) {
      case 1:
        return ClubName(ranking, a) < ClubName(ranking, b);
      case 2:
        return totals[a] > totals[b];
      default:
        return a < b;
    }
  });
  return ids;
}

// Draws one table per chunk of competition columns, with the same clubs in the same rows each time
// so that the tables can be read side by side. With no columns or no clubs it draws nothing and
// reports no problem.
void RenderClubRanking(const CClassificaSocieta& ranking, CPdfDocument& doc,
                       const std::vector<CGara*>& columns, std::vector<std::string>* problems) {
  const int total = static_cast<int>(columns.size());
  const auto& clubs = ranking.GetClubMap();
  if (total == 0 || clubs.empty()) return;
  const std::vector<int> ids = SortedClubIds(ranking);
  const auto chunks = ChunkColumns(total, ranking.GetMaxColumns());
  for (size_t i = 0; i < chunks.size(); ++i) {
    const CChunk& chunk = chunks[i];
    auto table = CMultiRowTable::Create(chunk.count + 5, static_cast<int>(ids.size()), false);
    if (!table) {
      // Giving up here leaves the chunks already rendered in the document; the added line is what
      // turns the report's result into a partial one.
      problems->push_back("La classifica di societa' e' troppo grande per una tabella");
      return;
    }
    // This text without the band also serves as the outline entry and in the problem line; the
    // band is added only to the printed caption.
    const std::string caption =
        "Classifica di societa'" + ChunkSuffix(chunk, total, ranking.GetMaxColumns());
    table->SetCaptions(caption + " (" + LowerBandName(ranking.GetBand()) + ")", "");
    static const CColumnSpec kColumns[] = {{"N.", 1.0, kBoardAlignLeft},
                                           {"Codice", 2.9, kBoardAlignCentre},
                                           {"Soceita'", 9.5, kBoardAlignLeft},
                                           {"Punti", 1.5, kBoardAlignCentre},
                                           {"", 0.7, kBoardAlignRight}};
    SetHeaderColumns(*table, kColumns, 5);
    SetCompetitionColumns(*table, columns, chunk);
    // Row 0 holds the headers, so data runs from 1 to the number of clubs. The same counter is
    // printed under "N.": it numbers the lines in the chosen sort order and is not the club's
    // rank.
    int row = 1;
    for (int id : ids) {
      const auto& club = clubs.at(id);
      table->SetCell(0, row, TextCell(StringFormat("%d", row)));
      // Club ids are padded to six digits, so 123 prints as 000123.
      table->SetCell(1, row, TextCell(StringFormat("%06d", id)));
      table->SetCell(2, row, TextCell(ClubName(ranking, id)));
      // The total covers all the club's records and is repeated in each chunk, so it can exceed
      // the sum of the cells shown beside it. Its tenths are dropped: 125 prints as 12 here, while
      // a cell would show the half point.
      table->SetCell(
          3, row,
          TextCell(CClassificaSocieta::FormatPoints(CClassificaSocieta::GetClubTotal(club))));
      table->SetCell(4, row, TextCell(""));
      SetPointCells(*table, row, columns, chunk, ClubGaraPoints(club));
      ++row;
    }
    // Only the first chunk of a ranking asks for the open action. The table is moved away here and
    // must not be used afterwards.
    RenderRankingBoard(ranking, doc, i == 0, chunk.count > kLandscapeAbove, std::move(table),
                       caption, problems);
  }
}

// ---- Player ranking ----

std::vector<const CMember*> SortedPlayers(const CClassificaSocieta& ranking) {
  std::vector<const CMember*> players;
  for (const auto& entry : ranking.GetPlayerMap()) players.push_back(entry.first);
  const auto& map = ranking.GetPlayerMap();
  // The player map is keyed by pointer, so its own order depends on memory addresses. Name, then
  // club id, gives a starting order drawn from the data instead.
  auto key = [&](const CMember* m) { return std::make_pair(PlayerName(m), m->GetClubId()); };
  // Ties keep the order of names, so the list reads the same on every run.
  std::sort(players.begin(), players.end(),
            [&](const CMember* a, const CMember* b) { return key(a) < key(b); });
  // The second sort is stable, so players equal in points, bib number, club or region stay in name
  // order. Replacing it with std::sort would lose that.
  const int sort = ranking.GetPreferences().playerSort;
  std::stable_sort(players.begin(), players.end(), [&](const CMember* a, const CMember* b) {
    switch (sort) {
      case 1:
        // The map's key type is a non-const pointer, hence the casts; they serve the lookup only.
        // The operands make higher points come first, whereas the other cases sort ascending.
        return map.at(const_cast<CMember*>(a)).points > map.at(const_cast<CMember*>(b)).points;
      case 2:
        return a->GetBibNumber() < b->GetBibNumber();
      case 3:
        return ClubName(ranking, a->GetClubId()) < ClubName(ranking, b->GetClubId());
      case 4:
        return RegionNameOfClub(ranking, a->GetClubId()) <
               RegionNameOfClub(ranking, b->GetClubId());
      default:
        return false;  // already by name
    }
  });
  return players;
}

// Works like RenderClubRanking with one row per player: sorted once, then one table per chunk,
// each repeating the player's full total.
void RenderPlayerRanking(const CClassificaSocieta& ranking, CPdfDocument& doc,
                         const std::vector<CGara*>& columns, std::vector<std::string>* problems) {
  const int total = static_cast<int>(columns.size());
  const auto& map = ranking.GetPlayerMap();
  if (total == 0 || map.empty()) return;
  const std::vector<const CMember*> players = SortedPlayers(ranking);
  const auto chunks = ChunkColumns(total, ranking.GetMaxColumns());
  for (size_t i = 0; i < chunks.size(); ++i) {
    const CChunk& chunk = chunks[i];
    auto table = CMultiRowTable::Create(chunk.count + 5, static_cast<int>(players.size()), false);
    if (!table) {
      problems->push_back("La classifica individuale e' troppo grande per una tabella");
      return;
    }
    const std::string caption =
        "Classifica individuale" + ChunkSuffix(chunk, total, ranking.GetMaxColumns());
    table->SetCaptions(caption + " (" + LowerBandName(ranking.GetBand()) + ")", "");
    static const CColumnSpec kColumns[] = {{"N.", 1.0, kBoardAlignLeft},
                                           {"Giocatore", 10.0, kBoardAlignLeft},
                                           {"Cod.soc.", 2.5, kBoardAlignLeft},
                                           {"Punti", 1.5, kBoardAlignCentre},
                                           {"", 0.7, kBoardAlignRight}};
    SetHeaderColumns(*table, kColumns, 5);
    SetCompetitionColumns(*table, columns, chunk);
    int row = 1;
    for (const CMember* player : players) {
      const auto& totals = map.at(const_cast<CMember*>(player));
      table->SetCell(0, row, TextCell(StringFormat("%d", row)));
      table->SetCell(1, row, TextCell(PlayerName(player)));
      table->SetCell(2, row, TextCell(StringFormat("%06d", player->GetClubId())));
      table->SetCell(3, row, TextCell(CClassificaSocieta::FormatPoints(totals.points)));
      table->SetCell(4, row, TextCell(""));
      SetPointCells(*table, row, columns, chunk, PlayerGaraPoints(totals));
      ++row;
    }
    RenderRankingBoard(ranking, doc, i == 0, chunk.count > kLandscapeAbove, std::move(table),
                       caption, problems);
  }
}

// ---- Per-competition placing tables ----

void AddPlacingRow(const CClassificaSocieta& ranking, CMultiRowTable& table, int row,
                   const std::string& first, int offset, const CMember* member, bool doubles) {
  const int club = member->GetClubId();
  std::string clubText = ClubName(ranking, club);
  // Singles rows shorten the club name and fix its capitals; doubles rows print it as the registry
  // gives it.
  if (!doubles) clubText = CapitalizeWords(AbbreviateClubName(clubText));
  clubText += " (" + ProvinceText(ranking, club) + ")";
  table.SetCell(0, row, TextCell(first, offset));
  table.SetCell(1, row, TextCell(PlayerName(member)));
  table.SetCell(2, row, TextCell(StringFormat("%06d", club)));
  table.SetCell(3, row, TextCell(clubText));
}

// One competition's table of its first n placings; null with the reason when it has none.
std::unique_ptr<CMultiRowTable> BuildCompetitionTable(const CClassificaSocieta& ranking,
                                                      const CGara& gara, int n,
                                                      std::string* reason) {
  // Either a complete table or null with the reason set; the caller skips a refused competition
  // and goes on with the next.
  CPlacementList placings;
  if (gara.GetFinalRanking(placings) <= 0 || placings.empty()) {
    *reason = StringFormat("Gara %s: nessuna classifica finale", gara.GetSigla().c_str());
    return nullptr;
  }
  const bool doubles = gara.GetKind() == kDoublesKind;
  // The list stops at whichever is shorter: with n at 4 and three placings, three are listed.
  const int listed = std::min(n, static_cast<int>(placings.size()));
  // Filled before the table is made, so one malformed pair refuses the whole competition rather
  // than leaving a half-filled table. Pairs below the listed placings are not checked. Pair i
  // occupies components 2i and 2i + 1.
  std::vector<const CMember*> components;
  if (doubles) {
    for (int i = 0; i < listed; ++i) {
      const CMember* pair = placings[static_cast<size_t>(i)].member;
      // The cast gives null both for a null member and for one that is not a CLeader, so one test
      // covers both and a missing component count.
      const auto* leader = dynamic_cast<const CLeader*>(pair);
      if (!leader || leader->GetComponentCount() != 2) {
        *reason =
            StringFormat("Gara %s: una coppia non ha due componenti", gara.GetSigla().c_str());
        return nullptr;
      }
      components.push_back(leader->GetComponent(0));
      components.push_back(leader->GetComponent(1));
    }
  }
  // A pair takes two rows, one per player; in the other kinds each placing takes one.
  auto table = CMultiRowTable::Create(4, doubles ? 2 * listed : listed, false);
  if (!table) {
    *reason = StringFormat("Gara %s: tabella troppo grande", gara.GetSigla().c_str());
    return nullptr;
  }
  table->SetCaptions(PdfString(gara.GetFullName()),
                     StringFormat("%d iscritti", gara.CountEntries()));
  table->m_showRowRange = false;
  static const CColumnSpec kColumns[] = {{"Pos", 2.0, kBoardAlignLeft},
                                         {"Giocatore", 10.0, kBoardAlignLeft},
                                         {"Cod.", 2.5, kBoardAlignCentre},
                                         {"Societa'", 12.0, kBoardAlignLeft}};
  SetHeaderColumns(*table, kColumns, 4);
  for (int i = 0; i < listed; ++i) {
    const auto& placing = placings[static_cast<size_t>(i)];
    const std::string place = StringFormat("%d", placing.place);
    if (!doubles) {
      AddPlacingRow(ranking, *table, i + 1, place, 0, placing.member, false);
      continue;
    }
    // Pair i fills rows 2i + 1 and 2i + 2: for i = 1, components 2 and 3 go to rows 3 and 4. The
    // place is printed on the first row; the second carries dashes that part it from the next
    // pair, and stays blank after the last.
    AddPlacingRow(ranking, *table, 2 * i + 1, place, -6, components[static_cast<size_t>(2 * i)],
                  true);
    AddPlacingRow(ranking, *table, 2 * i + 2, i + 1 < listed ? "----" : "", -5,
                  components[static_cast<size_t>(2 * i + 1)], true);
  }
  return table;
}

// Goes through the meeting's competitions directly instead of the walk's details. Being concluded
// is the only condition, with no test of the band or of whether the walk counted the competition.
void RenderCompetitionTables(const CClassificaSocieta& ranking, CPdfDocument& doc,
                             CPdfOutline* root, std::vector<std::string>* problems) {
  const CManifestazione* meeting = ranking.GetMeeting();
  if (!meeting) return;
  const int n = ranking.GetPreferences().playersPerCompetition;
  const CCompetitionTableLayout layout = CompetitionTableLayout(n);
  std::unique_ptr<CMultiTable> board;
  bool first = true;
  // Renders the gathered tables as one board and drops it, so the next table starts a new one.
  // Only the first board gets an outline entry, which makes the section appear once under the
  // root.
  auto flush = [&] {
    if (!board || board->GetTableCount() == 0) return;
    CPdfOutline* outline = first ? doc.CreateOutline(root, "Classifica per gara") : nullptr;
    first = false;
    if (board->Render(&doc, outline) != 1)
      problems->push_back("Le classifiche per gara non sono state stampate per intero");
    board.reset();
  };
  const CGare& gare = meeting->Gare();
  for (int i = 0; i < gare.Count(); ++i) {
    const CGara* gara = gare.GetAt(i);
    if (!gara || !gara->IsConcluded()) continue;
    std::string reason;
    auto table = BuildCompetitionTable(ranking, *gara, n, &reason);
    if (!table) {
      problems->push_back(reason);
      continue;
    }
    // The layout counts this gap twice in the height of a table. Both margins must keep using it,
    // or the tables-per-page figure no longer matches what is drawn.
    table->SetMargins(layout.gap, layout.gap);
    if (!board) {
      board = std::make_unique<CMultiTable>();
      SetBoardTitles(ranking, *board);
      // The tables-per-page count is measured on the height of an upright page: a turned page
      // would split every board over two.
      board->SetContinuous(true, -1);
      board->SetLandscape(false);
    }
    board->AddTable(std::move(table));
    // With five tables a page, twelve competitions give boards of 5, 5 and 2; the call after the
    // loop draws that last, incomplete board.
    if (board->GetTableCount() >= layout.perPage) flush();
  }
  flush();
}

// Whole points with one decimal, the decimal separator a comma.
std::string CommaPoints(int tenths) {
  // Dividing by 10.0 keeps the decimal: 125 becomes "12.5" and then "12,5". The comma does not
  // clash with the CSV's semicolon separator.
  std::string text = StringFormat("%.1lf", tenths / 10.0);
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

// ---- Report options ----

int CClassificaSocieta::CPreferences::Load() {
  // The fallback values repeat the initializers in CPreferences; change both together, or an unset
  // profile and a fresh object will differ.
  includeClubs = GetProfileInt(kSection, "CPS_SocCheck", 1) != 0;
  includePlayers = GetProfileInt(kSection, "CPS_MembCheck", 1) != 0;
  // The sort choices and the table length are clamped because the profile may hold any integer; a
  // value out of range moves to the nearest limit instead of being rejected.
  playerSort =
      Clamp(GetProfileInt(kSection, "CPS_MemberSortBy", 1), 0, kClubRankingPlayerSortCount - 1);
  clubSort = Clamp(GetProfileInt(kSection, "CPS_SocSortBy", 1), 0, kClubRankingClubSortCount - 1);
  playersPerCompetition = Clamp(GetProfileInt(kSection, "CPS_PPGara2List", 4),
                                kClubRankingMinPlayersPerTable, kClubRankingMaxPlayersPerTable);
  includeCompetitions = GetProfileInt(kSection, "CPS_ShowPPGara", 1) != 0;
  return 1;
}

int CClassificaSocieta::CPreferences::Save() const {
  bool ok = WriteProfileInt(kSection, "CPS_SocCheck", includeClubs ? 1 : 0);
  // The write stands before "&& ok" so that it still runs after an earlier one failed. With the
  // operands swapped, the first failure would skip the remaining options. One failure is enough
  // for a result of 0.
  ok = WriteProfileInt(kSection, "CPS_MembCheck", includePlayers ? 1 : 0) && ok;
  ok = WriteProfileInt(kSection, "CPS_MemberSortBy", playerSort) && ok;
  ok = WriteProfileInt(kSection, "CPS_SocSortBy", clubSort) && ok;
  ok = WriteProfileInt(kSection, "CPS_PPGara2List", playersPerCompetition) && ok;
  ok = WriteProfileInt(kSection, "CPS_ShowPPGara", includeCompetitions ? 1 : 0) && ok;
  return ok ? 1 : 0;
}

// ---- Pieces ----

CCompetitionTableLayout CompetitionTableLayout(int players) {
  // Integer division counts only whole tables. With 4 players and gap 8 a table takes 52 + 16 + 49
  // = 117, and 686 / 117 gives 5.
  auto tablesFor = [players](int gap) {
    return kCompetitionPageHeight /
           (kCompetitionRowHeight * players + 2 * gap + kCompetitionTableExtra);
  };
  CCompetitionTableLayout layout;
  layout.perPage = tablesFor(kCompetitionMinGap);
  // From 22 players on, a table is at least 351 high even with the smallest gap, so two no longer
  // fit. The count is then held at 1, even where the division gives 0, and the gap is fixed at 10.
  if (layout.perPage < 2) {
    layout.perPage = std::max(layout.perPage, 1);
    layout.gap = kCompetitionDefaultGap;
    return layout;
  }
  layout.gap = kCompetitionMinGap;
  // Widens the gap as long as the page still holds as many tables, spreading them over its height.
  // With 4 players, gap 18 makes a table 137 high and five still fit; gap 19 makes it 139 and only
  // four do, so 18 is kept.
  for (int gap = kCompetitionMinGap + 1; gap <= kCompetitionMaxGap; ++gap) {
    if (tablesFor(gap) != layout.perPage) break;
    layout.gap = gap;
  }
  return layout;
}

// Sets the competition columns and their order for the club table, the player table and the CSV
// alike. All concluded competitions are taken, so a column can be without points for everyone.
std::vector<CGara*> ClubRankingColumns(const CClassificaSocieta& ranking) {
  const CManifestazione* meeting = ranking.GetMeeting();
  return meeting ? meeting->Gare().GetConcluded() : std::vector<CGara*>();
}

int RenderClubRankingSections(const CClassificaSocieta& ranking, CPdfDocument& doc,
                              std::vector<std::string>* problems) {
  std::vector<std::string> local;
  // A caller may pass null; the problems are then gathered locally, because the sections write to
  // the list unchecked and the result depends on it.
  if (!problems) problems = &local;
  problems->clear();
  doc.AddFont(kPdfFontHelvetica);
  doc.AddFont(kPdfFontHelveticaOblique);
  CPdfOutline* root = doc.CreateOutline(nullptr, "Punti partecipazione");
  root->SetOpened(true);
  const auto& prefs = ranking.GetPreferences();
  const std::vector<CGara*> columns = ClubRankingColumns(ranking);
  // The order of these three calls is the order of the pages. A problem in one section does not
  // stop the later ones.
  if (prefs.includeCompetitions) RenderCompetitionTables(ranking, doc, root, problems);
  if (prefs.includePlayers) RenderPlayerRanking(ranking, doc, columns, problems);
  if (prefs.includeClubs) RenderClubRanking(ranking, doc, columns, problems);
  // Any recorded problem makes the result partial. A ranking skipped for lack of data adds none,
  // so it still counts as complete.
  return problems->empty() ? 1 : kClubRankingPdfPartial;
}

// Follows the order of the ranked club rows and ignores the report options, so neither the chosen
// sort nor the include switches affect the CSV.
std::string ClubRankingCsvText(const CClassificaSocieta& ranking) {
  const std::vector<CGara*> columns = ClubRankingColumns(ranking);
  std::string text = "#icat; socid; nome soc.; posizione; punti tot.";
  for (const CGara* gara : columns) text += "; " + CsvFieldQuotedIfNeeded(gara->GetSigla(), ";");
  text += "\r\n";
  const auto& clubs = ranking.GetClubMap();
  for (const auto& row : ranking.GetClubRows()) {
    text += StringFormat("%d;%d;", row.band, row.clubId) +
            CsvFieldQuotedIfNeeded(ClubName(ranking, row.clubId), ";") +
            StringFormat(";%d;%d", row.rank, row.points);
    // A club row without an entry in the map is tolerated: its points stay empty and each
    // competition column gets 0.
    const auto club = clubs.find(row.clubId);
    const std::map<const CGara*, int> points =
        club == clubs.end() ? std::map<const CGara*, int>() : ClubGaraPoints(club->second);
    for (const CGara* gara : columns) {
      const auto it = points.find(gara);
      // No record writes "0", while a record worth nothing writes "0,0".
      text += it == points.end() ? std::string(";0") : ";" + CommaPoints(it->second);
    }
    text += "\r\n";
  }
  return text;
}

std::string ClubRankingDetailsText(const CClassificaSocieta& ranking) {
  const std::string dashes = std::string(52, '-') + "\r\n";
  std::string text = "Dettagli calcolo punti societa'\r\n" + dashes;
  for (const auto& detail : ranking.GetDetails()) {
    const CGara* gara = detail.gara;
    text += StringFormat("Gara: [%s] > %s > %s\r\n", gara->GetSigla().c_str(),
                         gara->GetName().c_str(), gara->GetFormulaLabel().c_str());
    for (const auto& [person, record] : detail.records) {
      // Records are kept per person, but the line names what was entered. Two credited players of
      // one pair therefore give two lines with the pair's name; the person is used only when no
      // entry is set.
      const CMember* entry = record.entry ? record.entry : person;
      // Placings are stored from 0, so 1 is added for print. Points lose their tenths: 125 shows
      // as 12.
      text += StringFormat("   r: %2d, p: %s, %s\r\n", record.placing + 1,
                           CClassificaSocieta::FormatPoints(record.points).c_str(),
                           PlayerName(entry).c_str());
    }
    text += dashes;
  }
  return text;
}

// ---- Files ----

int CClassificaSocieta::RenderPdf(const std::string& path) {
  m_lastError.clear();
  std::unique_ptr<CHaruPdfDocument> doc;
  // Creating the document has its own handler, so a failure there reports a fixed text instead of
  // the exception's message.
  try {
    doc = std::make_unique<CHaruPdfDocument>();
  } catch (const std::exception&) {
    m_lastError = "invalid doc";
    return 0;
  }
  try {
    std::vector<std::string> problems;
    // Everything is drawn before the file is saved, so an exception while drawing ends in the
    // handler below with nothing written.
    const int drawn = RenderClubRankingSections(*this, *doc, &problems);
    std::string error;
    if (doc->SaveToFile(path, &error) != 1) {
      m_lastError = error;
      return 0;
    }
    // Reached only after a successful save; if saving fails, its error is reported and the drawing
    // problems are dropped. Lines are joined with a newline between them and none at the end.
    for (const auto& line : problems) m_lastError += (m_lastError.empty() ? "" : "\n") + line;
    return drawn;
  } catch (const std::exception& e) {
    m_lastError = e.what();
    return 0;
  }
}

int CClassificaSocieta::ExportCsv(const std::string& path) {
  m_lastError.clear();
  std::string error;
  // The whole text is built before the write begins. Failure gives -1 here but 0 in ExportDetails,
  // so callers cannot share one test such as comparing with 0.
  if (!WriteFileAtomic(path, ClubRankingCsvText(*this), &error)) {
    m_lastError = error;
    return -1;
  }
  return 1;
}

int CClassificaSocieta::ExportDetails(const std::string& path) {
  m_lastError.clear();
  std::string error;
  if (!WriteFileAtomic(path, ClubRankingDetailsText(*this), &error)) {
    m_lastError = error;
    return 0;
  }
  return 1;
}

}  // namespace qorn
