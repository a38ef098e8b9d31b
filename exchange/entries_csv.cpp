/*
 * Writes the entries of a meeting's competitions as CSV text and reads such text back into the
 * meeting. On export, a walk over the meeting calls the visitor methods, which gather lines in
 * memory until Close writes the file. On import, ProcessLine finds or creates the competition a
 * line names and passes the fields to AddSingle, AddDouble or AddTeam; the last two meet in
 * AddToTeam. New entries, joined players and replaced clubs are recorded in m_changes, from which
 * Undo takes them back when a line fails. IndexPlayers must run before parsing, because players
 * are looked up only in the map it fills.
 */
#include "exchange/entries_csv.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "database/database.h"
#include "database/societa.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/export_contents.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr const char* kEol = "\r\n";
// Stands in the player name column of the row written for a pair or team without players.
// AddToTeam does not read that column, so the text has no effect on a later import.
constexpr const char* kNotDrawn = "<nd>";
// The most players a team line may announce.
constexpr int kMaxTeamPlayers = 12;

// Each line starts with "#", which makes ProcessLine skip the note when an exported file is
// imported again. A line added here needs the same first character.
const char* const kHeaderNote[] = {
    "# Nota: per il reimport di un file CSV, sono sufficienti i primi 3 campi per",
    "#       le gare di singolo, i primi 5 campi per le gare di doppio e i primi 6",
    "#       per le gare a squadre (a meno che non si voglia importare contenitori,",
    "#       vuoti, nel qual caso serve l'id societa' che e' all'11 campo e i campi",
    "#       fra il 7 e il 10 devono essere presenti anche se i valori vengono ignorati)",
    "#       Un valore del costo (eurocents) < 0 indica al programma di addebitare",
    "#       al giocatore (o alla coppia) la quota nominale di iscrizione per quella gara",
    "#       a meno che non sia una gara a squadre, nel qual caso l'importo e' zero.",
};

// The fields every kind of line starts with.
constexpr size_t kCodeColumn = kSinglesCsvColumns.code;
constexpr size_t kNameColumn = kSinglesCsvColumns.name;
// ProcessLine reads the code before it knows the kind of competition, and CreateGara reads the
// name in the same way, so both columns have to sit at the same index in all three layouts.
static_assert(kDoublesCsvColumns.code == kCodeColumn && kTeamsCsvColumns.code == kCodeColumn);
static_assert(kDoublesCsvColumns.name == kNameColumn && kTeamsCsvColumns.name == kNameColumn);
// The fewest fields a line of any kind holds: a single's line up to its fee.
constexpr size_t kLeastFields = kSinglesCsvColumns.fee + 1;
// The players of a pair.
constexpr int kPairPlayers = 2;

// The columns a pair's or team's rows are written with: a team's in a team competition, a
// pair's in any other.
const CEntriesCsvColumns& PairOrTeamColumns(int kind) {
  // Both layouts returned here have a position and a team name column, which EnterTeamEntry and
  // VisitPlayer fill without testing for kNone. Only the team size is tested there.
  return kind == kKindTeams ? kTeamsCsvColumns : kDoublesCsvColumns;
}

// The header of a competition's block, with each column's title in its place.
std::vector<std::string> ColumnTitles(const CEntriesCsvColumns& columns) {
  // The vector is sized from the layout and filled by index, so the titles stay above their values
  // whatever order the layout gives the columns.
  std::vector<std::string> titles(columns.count);
  // The leading "#" turns the whole title row into a comment for ProcessLine, so it is never taken
  // for an entry.
  titles[columns.code] = "#sigla gara";
  titles[columns.name] = "#nome gara";
  if (columns.position != CEntriesCsvColumns::kNone) titles[columns.position] = "pos. in squadra";
  if (columns.teamSize != CEntriesCsvColumns::kNone) titles[columns.teamSize] = "n. membri squadra";
  if (columns.teamName != CEntriesCsvColumns::kNone) titles[columns.teamName] = "nome squadra";
  titles[columns.player] = "id_atleta";
  titles[columns.fee] = "costo (eurocents)";
  titles[columns.card] = "tessera";
  titles[columns.playerName] = "cognome e nome";
  titles[columns.points] = "punti";
  titles[columns.bib] = "n.shiena";
  titles[columns.club] = "soc_id";
  titles[columns.clubName] = "soc_name";
  return titles;
}

// A line's fields as the export writes them, each after a comma and a blank.
std::string JoinFields(const std::vector<std::string>& fields) {
  // The blank after the comma matters for empty fields: "A", "" and "B" become "A, , B", which
  // SplitCsvLine reads as three fields. Written as "A,,B" the line would come back as two, and the
  // later columns would shift.
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ", ";
    line += fields[i];
  }
  return line;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& text) { return TrimString(text, " \t"); }

}  // namespace

// ---- Columns -------------------------------------------------------------------------------

const CEntriesCsvColumns* EntriesCsvColumnsOf(int kind) {
  // A kind outside these three gives null, so callers have to choose a fallback. FilterGara and
  // CreateGara use the singles layout in that case.
  switch (kind) {
    case kKindSingles:
      return &kSinglesCsvColumns;
    case kKindDoubles:
      return &kDoublesCsvColumns;
    case kKindTeams:
      return &kTeamsCsvColumns;
    default:
      return nullptr;
  }
}

// ---- Fields --------------------------------------------------------------------------------

std::string CsvField(const std::string& text) { return CsvFieldQuotedIfNeeded(text, ","); }

// Walks the line once, taking one field per turn and then stepping over its comma. A quoted field
// may hold commas, and \"a \"\"b\"\", c\" in quotes yields the single field a "b", c. A quoted
// field without a closing quote runs to the end of the line.
std::vector<std::string> SplitCsvLine(const char* line) {
  std::vector<std::string> fields;
  const char* p = line;
  while (*p != '\0') {
    const char* start = p;
    while (IsBlank(*p)) ++p;
    if (*p == '"') {
      // A quoted field: up to the closing quote, a doubled quote standing for one; blanks
      // around it and any text after it up to the next comma are dropped.
      std::string field;
      ++p;
      while (*p != '\0') {
        if (*p == '"') {
          if (p[1] == '"') {
            field += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        field += *p++;
      }
      while (*p != '\0' && *p != ',') ++p;
      fields.push_back(std::move(field));
    } else {
      // Goes back to the field's start, before the blanks skipped while looking for a quote, so
      // that the length test below also counts those blanks.
      p = start;
      while (*p != '\0' && *p != ',') ++p;
      // A field of blanks alone is kept as an empty string, while two commas with nothing between
      // them add no field at all. Column indexes therefore hold only if an empty column contains
      // at least a blank or a pair of quotes.
      if (p > start) fields.push_back(TrimBlanks(std::string(start, p)));
    }
    if (*p == ',') ++p;
  }
  return fields;
}

// ---- Export --------------------------------------------------------------------------------

bool CCSVExpIscritti::Open(const std::string& path) {
  // The club list is required up front because the row writers call it for each club name without
  // a test. SetClubs therefore has to come before Open.
  if (m_clubs == nullptr || path.empty()) return false;
  m_path = path;
  m_text.clear();
  m_team = nullptr;
  m_open = true;
  return true;
}

bool CCSVExpIscritti::Close() {
  if (!m_open) return false;
  // Cleared before the write, so a second Close returns false and does not write again, even when
  // the first write failed.
  m_open = false;
  return WriteFileAtomic(m_path, m_text);
}

void CCSVExpIscritti::Line(const std::string& text) {
  m_text += text;
  m_text += kEol;
}

// Returns a row with one slot per column and only the code and name filled. Callers set the rest
// by index, and a slot they leave alone is written as an empty field.
std::vector<std::string> CCSVExpIscritti::RowStart(const CEntriesCsvColumns& columns) const {
  const CGara* gara = GetGara();
  std::vector<std::string> row(columns.count);
  row[columns.code] = CsvField(gara->GetSigla());
  row[columns.name] = CsvField(gara->GetName());
  return row;
}

int CCSVExpIscritti::EnterMeeting(CManifestazione* meeting) {
  // Refuses to gather text unless Open succeeded, since otherwise there would be no path for Close
  // to write to.
  if (!m_open) return -1;
  Line("#Enter organizzativo, nome, luogo, data, codice");
  Line(StringFormat("#%s,%s,%s,%s,%s", meeting->GetOrganiser().c_str(), meeting->GetName().c_str(),
                    meeting->GetPlace().c_str(), meeting->GetDate().c_str(),
                    meeting->GetCode().c_str()));
  Line("");
  Line("#");
  for (const char* note : kHeaderNote) Line(note);
  Line("#");
  Line("");
  return 1;
}

int CCSVExpIscritti::FilterGara(CGara* gara) {
  // With m_only set, any other competition returns 0 before a line is written, so it leaves
  // neither a heading nor a title row. With m_only null, all competitions are written.
  if (m_only != nullptr && gara != m_only) return 0;
  Line("");
  Line(StringFormat("#Gara: %s, %s, %s, %d", gara->GetName().c_str(), gara->GetSigla().c_str(),
                    gara->GetName().c_str(), gara->CountEntries()));
  Line("#" + std::string(47, '-'));
  const CEntriesCsvColumns* columns = EntriesCsvColumnsOf(gara->GetKind());
  Line(JoinFields(ColumnTitles(columns != nullptr ? *columns : kSinglesCsvColumns)));
  // Forgets the pair or team of the previous competition, so that a player visited here cannot be
  // matched with it.
  m_team = nullptr;
  return 1;
}

int CCSVExpIscritti::LeaveGara(CGara* /*gara*/) {
  Line("#" + std::string(46, '='));
  m_team = nullptr;
  return 1;
}

int CCSVExpIscritti::VisitEntry(CMember* member) {
  // Remembers the pair or team whose players are visited next, because VisitPlayer receives only
  // the player. An entry that is no leader clears it, so a player is not put under the team
  // visited before.
  m_team = member->IsLeader() ? member : nullptr;
  return 1;
}

int CCSVExpIscritti::EnterTeamEntry(CMember* team) {
  // A pair or team with players gets no row of its own: its name is repeated on each player's row
  // by VisitPlayer.
  if (team->ComponentCount() > 0) return 1;
  // An empty pair or team: only its name and its club, no player.
  const CEntriesCsvColumns& columns = PairOrTeamColumns(GetGara()->GetKind());
  const int32_t clubId = team->GetClubId();
  std::vector<std::string> row = RowStart(columns);
  // Position 0 marks an empty pair or team on import. AddTeam accepts it only together with size
  // 0, and AddToTeam then takes the club from the club column instead of looking for a player.
  row[columns.position] = "0";
  if (columns.teamSize != CEntriesCsvColumns::kNone) row[columns.teamSize] = "0";
  row[columns.teamName] = CsvField(team->GetDisplayName(true));
  row[columns.player] = "0";
  row[columns.fee] = "0";
  row[columns.card] = "0";
  row[columns.playerName] = kNotDrawn;
  row[columns.points] = "0";
  row[columns.bib] = "0";
  row[columns.club] = std::to_string(clubId);
  row[columns.clubName] = CsvField(m_clubs->GetClubName(clubId));
  Line(JoinFields(row));
  return 1;
}

int CCSVExpIscritti::VisitPlayer(CMember* player) {
  const CGara* gara = GetGara();
  const CIscritti& entries = gara->Entries();
  CIscrizione entry;
  const CEntriesCsvColumns* columns = &kSinglesCsvColumns;
  std::vector<std::string> row;
  int share = 1;
  // A player with an entry of his own is written in the singles layout. Otherwise he has to be a
  // component of the remembered pair or team, whose entry supplies the fee and whose component
  // list supplies the position.
  if (entries.GetEntryOf(player, &entry)) {
    row = RowStart(*columns);
  } else {
    if (m_team == nullptr || !entries.GetEntryOf(m_team, &entry)) {
      m_text += "???\n";
      return -1;
    }
    const CLeader* team = static_cast<const CLeader*>(m_team);
    const int position = team->IndexOfComponent(player);
    if (position < 0) return -1;
    share = std::max(1, team->GetComponentCount());
    columns = &PairOrTeamColumns(gara->GetKind());
    row = RowStart(*columns);
    // Component indexes start at 0 and file positions at 1, so the first player is written as 1.
    // Position 0 is kept for empty pairs and teams.
    row[columns->position] = std::to_string(position + 1);
    if (columns->teamSize != CEntriesCsvColumns::kNone)
      row[columns->teamSize] = std::to_string(share);
    row[columns->teamName] = CsvField(team->GetDisplayName(true));
  }
  const int32_t clubId = player->GetClubId();
  row[columns->player] = std::to_string(player->GetUniqueId());
  // The entry holds one fee in cents for the whole pair or team, so each row carries its share:
  // 3000 for two players is written as 1500 and 1500, which AddToTeam adds up again. A player
  // entered alone has a share of 1 and shows the full fee.
  row[columns->fee] = std::to_string(entry.fee / share);
  row[columns->card] = std::to_string(player->GetCardNumber());
  row[columns->playerName] = CsvField(player->GetDisplayName(true));
  row[columns->points] = std::to_string(player->GetPoints());
  row[columns->bib] = std::to_string(player->GetBibNumber());
  row[columns->club] = std::to_string(clubId);
  row[columns->clubName] = CsvField(m_clubs->GetClubName(clubId));
  Line(JoinFields(row));
  return 1;
}

// ---- Import --------------------------------------------------------------------------------

CImportIscritti::CImportIscritti(CManifestazione& meeting, const CSocieta* clubs,
                                 const CDataBase* database)
    : CAsciiParser(kLineBufferSize), m_meeting(meeting), m_clubs(clubs), m_database(database) {}

void CImportIscritti::IndexPlayers() {
  // The map borrows the database's members and is a snapshot: a player added to the database later
  // is not found until this runs again. Without a database it stays empty, and each line that
  // names a player then fails.
  m_players.clear();
  if (m_database == nullptr) return;
  for (CMember* member : m_database->Members()) {
    if (member != nullptr) m_players[member->GetUniqueId()] = member;
  }
}

int CImportIscritti::OnOpen(const char* /*path*/) {
  // Clears what the previous file left behind, so that repeated players, undo records and counts
  // refer to one file only. The player index is not touched and serves several files.
  m_entered.clear();
  m_changes.clear();
  m_names.clear();
  m_created = 0;
  m_skipped = 0;
  m_entries.clear();
  m_errorLine = -1;
  m_errorCode = -1;
  m_errorText.clear();
  return 1;
}

int CImportIscritti::OnComplete(int code, const char* /*path*/) {
  // These codes come from the reading itself, so no line is to blame and the line number is set to
  // -1. For other codes, the text, code and line recorded by Fail are kept.
  if (code == kCannotOpen || code == kReadError || code == kNoMemory) {
    m_errorLine = -1;
    m_errorCode = -1;
    m_errorText = code == kCannotOpen ? OpenFailureText() : "errore di lettura del file";
  }
  return code;
}

int CImportIscritti::GetAddedEntries() const {
  // Counts entries and not lines: a pair made from two player rows counts once here, while
  // m_entries counts both rows. Players who joined an existing pair or team are not included.
  int count = 0;
  for (const auto& [gara, changes] : m_changes) count += static_cast<int>(changes.added.size());
  return count;
}

int CImportIscritti::Fail(const std::string& text, int code) {
  // The code is kept only for the message; the returned value is -1 whatever the code, so callers
  // can return this call directly and ProcessLine sees a failure.
  m_errorText = text;
  m_errorCode = code;
  m_errorLine = GetLineNumber();
  return -1;
}

void CImportIscritti::Undo(CGara* gara) {
  auto it = m_changes.find(gara);
  if (it == m_changes.end()) return;
  CGaraChanges& changes = it->second;
  CIscritti& entries = gara->Entries();
  // Joined players are taken out first, newest first, while their pairs and teams are still
  // entered, because the fee can be lowered only through an existing entry. The entries this file
  // added are removed last.
  for (auto j = changes.joined.rbegin(); j != changes.joined.rend(); ++j) {
    CIscrizione entry;
    if (entries.GetEntryOf(j->team, &entry)) {
      entry.fee -= j->fee;
      entries.SetEntryOf(j->team, entry);
    }
    j->team->RemoveComponent(j->player, true);
    try {
      j->team->RecalcPoints(gara->GetRatingPlayerCount());
    } catch (const std::exception&) {
      // The points stay as they were; the team has its old components again.
    }
  }
  // The reverse order matters when two lines set the club of the same pair: with clubs 5, then 7,
  // then 9, the records hold 5 and 7, and undoing 7 before 5 ends on the original 5.
  for (auto c = changes.clubs.rbegin(); c != changes.clubs.rend(); ++c) {
    c->team->SetClubId(c->id);
    c->team->SetClubProvince(c->province);
    c->team->SetClubRegion(c->region);
  }
  entries.RemoveMembers(changes.added);
  m_changes.erase(it);
  // The name index may point to members that have just been removed, so it is dropped and built
  // again at the next lookup.
  m_names.erase(gara);
}

int CImportIscritti::FailAndUndo(CGara* gara, const std::string& text, int code) {
  Undo(gara);
  return Fail(text, code);
}

// Accepts a whole decimal number with blanks around it, within low and high inclusive: " 7 " is
// read as 7, while "", "7a" and "7 8" are refused. On failure *out keeps its old value, which
// CreateGara relies on for its fee.
bool CImportIscritti::ReadInt(const std::string& field, int64_t low, int64_t high, int32_t* out) {
  const char* text = field.c_str();
  while (IsBlank(*text)) ++text;
  if (*text == '\0') return false;
  // strtoll sets errno on overflow but does not reset it on success, so a value left by an earlier
  // call would make a good number look wrong.
  errno = 0;
  char* end = nullptr;
  const long long value = strtoll(text, &end, 10);
  if (errno != 0 || end == text) return false;
  while (IsBlank(*end)) ++end;
  if (*end != '\0' || value < low || value > high) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

int CImportIscritti::NumberError(const std::string& field) {
  return Fail("valore numerico non valido: \"" + field + "\"");
}

CMember* CImportIscritti::FindPlayer(int32_t id) const {
  auto it = m_players.find(id);
  return it != m_players.end() ? it->second : nullptr;
}

namespace {

// The entered pair or team other than team that holds player; null when none does.
const CMember* PairOrTeamHolding(const CIscritti& entries, const CMember* player,
                                 const CMember* team) {
  // A linear search over all entries, made once for each player row of a pair or team. The target
  // itself is left out, so only a different pair or team can cause a refusal.
  for (int i = 0; i < entries.Count(); ++i) {
    const CMember* entry = entries.GetMember(i);
    if (entry != nullptr && entry != team && entry->IsLeader() && entry->Contains(player))
      return entry;
  }
  return nullptr;
}

// Folds only the letters A to Z, so "ROSSI" and "Rossi" give the same key, while accented letters
// have to match byte for byte.
std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

CMember* CImportIscritti::FindEntryByName(CGara* gara, const std::string& name) {
  // The index of a competition is built at its first lookup and then reused, which saves a walk
  // over all entries for each row. AddToTeam has to add the names it creates, or the next row of
  // the same team would not find it.
  auto [it, fresh] = m_names.try_emplace(gara);
  if (fresh) {
    const CIscritti& entries = gara->Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      CMember* member = entries.GetMember(i);
      // Players entered alone are indexed too, which lets AddToTeam see that a team name is
      // already theirs. When two entries share a name, try_emplace keeps the first in entry order.
      if (member != nullptr) it->second.try_emplace(NameKey(member->GetDisplayName(true)), member);
    }
  }
  auto found = it->second.find(NameKey(name));
  return found != it->second.end() ? found->second : nullptr;
}

// Separates what this file entered from what the competition held before. AddToTeam skips rows
// already satisfied by an older pair or team, but goes on building one that the file itself
// started.
bool CImportIscritti::EnteredByThisFile(CGara* gara, const CMember* member) const {
  auto it = m_changes.find(gara);
  if (it == m_changes.end()) return false;
  const std::vector<CMember*>& added = it->second.added;
  return std::find(added.begin(), added.end(), member) != added.end();
}

std::string CImportIscritti::DescribeOutcome() const {
  int total = 0;
  for (const auto& c : m_entries) total += c.second;
  std::string text = StringFormat(kImportedEntriesFormat, total);
  for (const auto& [gara, count] : m_entries)
    text += StringFormat(kImportedGaraFormat, gara->GetFullName().c_str(), count);
  if (m_skipped > 0) text += StringFormat(kSkippedEntriesFormat, m_skipped);
  return text;
}

bool CImportIscritti::MarkEntered(int32_t playerId, const std::string& code) {
  // Returns false when the player was already named for this competition in the file; the same
  // player may still appear under another code. The separator keeps the parts distinct: without
  // it, player 12 with code "3A" and player 123 with code "A" would give the same key.
  return m_entered.insert(std::to_string(playerId) + '\x01' + code).second;
}

int CImportIscritti::ProcessLine(char* line) {
  // A line the reader hands over in pieces is refused whole, at its own number: a piece alone
  // could enter what the line does not say.
  if (IsLinePiece()) return Fail(LineTooLongText());
  const char* p = line;
  while (IsBlank(*p)) ++p;
  // Returns 1, as for an accepted line, without counting anything. This is how the titles, notes
  // and rulers of an exported file pass through an import.
  if (*p == '\0' || *p == '#') return 1;
  const std::vector<std::string> fields = SplitCsvLine(line);
  // Guarantees only the columns up to the singles fee. AddDouble, AddTeam and AddToTeam test the
  // size again before reading columns that lie further right.
  if (fields.size() < kLeastFields) return Fail("troppi pochi campi");

  CGara* gara = nullptr;
  for (CGara* g : m_meeting.Gare().GetAll()) {
    // The code has to match exactly, including case, and the first competition that carries it is
    // taken.
    if (g != nullptr && g->GetSigla() == fields[kCodeColumn]) {
      gara = g;
      break;
    }
  }
  if (gara == nullptr) {
    // A missing competition is created only if the user agreed to it. Later lines with the same
    // code then find it in the meeting, so it is created and counted once.
    if (!m_createGare) return Fail("gara " + fields[kCodeColumn] + " non definita");
    gara = CreateGara(fields);
    if (gara == nullptr) return -1;
    ++m_created;
  }
  if (gara->GetType() == nullptr) return Fail("cartteristiche gara non trovate");
  // Entries of a drawn competition are changed only through its draw.
  if (!gara->HasNoDraw() || gara->GetTournament() != nullptr)
    return Fail("gara " + fields[kCodeColumn] +
                " gia' sorteggiata, impossibile aggiungere iscritti");

  int result;
  switch (gara->GetKind()) {
    case kKindSingles:
      result = AddSingle(gara, fields);
      break;
    case kKindDoubles:
      result = AddDouble(gara, fields);
      break;
    case kKindTeams:
      result = AddTeam(gara, fields);
      break;
    default:
      return Fail("Caratteristiche di gara sconosciute, probabile errore interno!");
  }
  if (result < 0) {
    // Only what this file entered into the competition goes; what was there stays.
    Undo(gara);
    return -1;
  }
  // A line that repeats what was there before the file is counted as skipped and not as imported,
  // so importing the same file twice is no error.
  if (result == kLineAlreadyPresent) {
    ++m_skipped;
  } else {
    // A list searched by competition, and not a map, keeps the order in which the file first names
    // them; DescribeOutcome lists them in that order.
    auto counted = std::find_if(m_entries.begin(), m_entries.end(),
                                [gara](const auto& c) { return c.first == gara; });
    if (counted == m_entries.end())
      m_entries.emplace_back(gara, 1);
    else
      ++counted->second;
  }
  return 1;
}

int CImportIscritti::AddSingle(CGara* gara, const std::vector<std::string>& fields) {
  const CEntriesCsvColumns& columns = kSinglesCsvColumns;
  const std::string& idField = fields[columns.player];
  const std::string& feeField = fields[columns.fee];
  int32_t id = 0;
  int32_t fee = 0;
  if (!ReadInt(idField, INT32_MIN, INT32_MAX, &id)) return NumberError(idField);
  if (!ReadInt(feeField, INT32_MIN, INT32_MAX, &fee)) return NumberError(feeField);
  // The mark is set before the player is looked up, so a second row for the same player and
  // competition fails as repeated even when the first was skipped as already present.
  if (!MarkEntered(id, gara->GetSigla()))
    return Fail("id giocatore: " + std::to_string(id) + " ripetuto");
  CMember* player = FindPlayer(id);
  if (player == nullptr) return Fail("id giocatore: " + idField + " non presente nel database");
  // Entered before this file (a file imported again): left as it is.
  if (gara->Entries().IndexOf(player) > 0) return kLineAlreadyPresent;
  // The file holds cents and AddEntry takes euros: 1250 becomes 12.50. Any negative fee is passed
  // as -1, which asks for the competition's own fee, while 0 stays a real fee of zero.
  const int added = gara->AddEntry(player, fee < 0 ? -1.0 : fee / 100.0);
  if (added != 1) {
    return Fail("impossibile iscirivere giocatore \"" + player->GetDisplayName(true) +
                    "\" (probabilmente gia' iscritto)",
                added);
  }
  m_changes[gara].added.push_back(player);
  return 1;
}

int CImportIscritti::AddDouble(CGara* gara, const std::vector<std::string>& fields) {
  const CEntriesCsvColumns& columns = kDoublesCsvColumns;
  if (fields.size() <= columns.player) return Fail("troppi pochi campi (per il doppio)");
  const std::string& positionField = fields[columns.position];
  int32_t position = 0;
  if (!ReadInt(positionField, 0, INT32_MAX, &position)) return NumberError(positionField);
  if (position > kPairPlayers) return Fail("posizione giocatore: " + positionField + " non valida");
  int32_t id = 0;
  // The player id is read only for positions 1 and 2. On a position 0 line the column still has to
  // exist, but its content is ignored.
  if (position > 0 && !ReadInt(fields[columns.player], INT32_MIN, INT32_MAX, &id))
    return NumberError(fields[columns.player]);
  // A line without its fee field charges the pair the competition's fee.
  int32_t fee = -1;
  if (fields.size() > columns.fee && !ReadInt(fields[columns.fee], INT32_MIN, INT32_MAX, &fee))
    return NumberError(fields[columns.fee]);
  // A negative fee is passed on as not given. The first row then charges the pair the
  // competition's fee, and the second adds nothing, so that fee is charged once and not once per
  // player.
  return AddToTeam(gara, columns, position, TrimBlanks(fields[columns.teamName]), id, fee, fee >= 0,
                   fields);
}

int CImportIscritti::AddTeam(CGara* gara, const std::vector<std::string>& fields) {
  const CEntriesCsvColumns& columns = kTeamsCsvColumns;
  if (fields.size() <= columns.player) return Fail("troppi pochi campi (per la gara a squadre)");
  const std::string& positionField = fields[columns.position];
  const std::string& sizeField = fields[columns.teamSize];
  int32_t position = 0;
  int32_t members = 0;
  if (!ReadInt(positionField, INT32_MIN, INT32_MAX, &position)) return NumberError(positionField);
  if (!ReadInt(sizeField, INT32_MIN, INT32_MAX, &members)) return NumberError(sizeField);
  // Position 0 with size 0 is an empty team. Any other row needs a position from 1 to the size and
  // a size of at most 12: 3 of 4 passes, while 3 of 2 and 0 of 4 are refused.
  if (position != 0 || members != 0) {
    if (position < 1 || position > members)
      return Fail("posizione giocatore: " + positionField + " non valida");
    if (members > kMaxTeamPlayers)
      return Fail("massimo numero di giocatori per squadra: " + sizeField + " non valido");
  }
  int32_t id = 0;
  if (position > 0 && !ReadInt(fields[columns.player], INT32_MIN, INT32_MAX, &id))
    return NumberError(fields[columns.player]);
  int32_t fee = 0;
  if (fields.size() > columns.fee && !ReadInt(fields[columns.fee], INT32_MIN, INT32_MAX, &fee))
    return NumberError(fields[columns.fee]);
  // Teams do not fall back on the competition's fee: a negative or absent value counts as zero, as
  // the note in the exported header says.
  if (fee < 0) fee = 0;
  return AddToTeam(gara, columns, position, TrimBlanks(fields[columns.teamName]), id, fee, true,
                   fields);
}

int CImportIscritti::AddToTeam(CGara* gara, const CEntriesCsvColumns& columns, int position,
                               const std::string& teamName, int32_t playerId, int32_t feeCents,
                               bool feeGiven, const std::vector<std::string>& fields) {
  const int kind = columns.kind;
  const std::string& playerField = fields[columns.player];
  CIscritti& entries = gara->Entries();
  const std::string quotedName = "\"" + teamName + "\"";
  CMember* player = nullptr;
  // Position 0 leaves player null, and the code below uses that to tell an empty pair or team from
  // a player row.
  if (position > 0) {
    if (!MarkEntered(playerId, gara->GetSigla()))
      return Fail("id giocatore: " + std::to_string(playerId) + " ripetuto");
    player = FindPlayer(playerId);
    if (player == nullptr)
      return Fail("id giocatore: " + playerField + " non presente nel database");
  }

  CMember* found = FindEntryByName(gara, teamName);
  CLeader* team = found != nullptr && found->IsLeader() ? static_cast<CLeader*>(found) : nullptr;
  // What the competition held before this file (a file imported again) is left as it is: a
  // player already in the pair or team, an empty team already entered.
  const bool before = team != nullptr && !EnteredByThisFile(gara, team);
  if (before && player != nullptr && team->HasComponent(player)) return kLineAlreadyPresent;
  if (before && position == 0 && kind == kKindTeams) return kLineAlreadyPresent;
  CMemberRef made;
  // Only position 0 or 1 may create a pair or team, so a file has to list its first player first.
  // For a team the rows must also be in sequence: with two players already in it, only position 3
  // is accepted.
  if (position > 1) {
    if (team == nullptr) return Fail("impossibile trovare la squadra " + quotedName);
    if (kind == kKindTeams && team->GetComponentCount() != position - 1)
      return Fail("id giocatore non progressivo \"" + fields[columns.position] + "\"");
  } else if (found != nullptr && team == nullptr) {
    // The name belongs to a player entered alone: no pair or team can take it.
    return Fail("impossibile aggiungere la squadra " + quotedName);
  } else if (team == nullptr) {
    // Reached only when no entry has this name. From here on, a non-null made means that this line
    // creates the pair or team, while null means that it extends an existing one; fees and undo
    // records depend on the difference.
    CLeader* leader = new (std::nothrow) CLeader();
    if (leader == nullptr) return Fail("errore di allocazione memoria");
    made = CMemberRef::Adopt(leader);
    leader->SetName(teamName, "");
    // An id of its own and the category of its points from the start, as a pair made in its
    // dialog: the save stores them, and every later open reads the same pair.
    leader->SetUniqueId(NewTeamId());
    leader->UpdateCategoryFromPoints();
  }
  CLeader* target = made.Get() != nullptr ? static_cast<CLeader*>(made.Get()) : team;

  if (position == 0) {
    if (fields.size() <= columns.club) {
      return Fail(kind == kKindDoubles
                      ? "occorre il campo societa' per creare un contenitore squadre vuoto"
                      : "manca il codice societa' per costruire il contenitore vuoto");
    }
    int32_t clubId = 0;
    if (!ReadInt(fields[columns.club], INT32_MIN, INT32_MAX, &clubId))
      return NumberError(fields[columns.club]);
    if (m_clubs == nullptr || m_clubs->FindClub(clubId) == nullptr)
      return Fail("codice societa' non trovato");
    if (kind == kKindTeams && made.Get() == nullptr)
      return Fail("impossibile aggiungere la squadra " + quotedName);
    if (made.Get() == nullptr) {
      // Saves the club data before it is overwritten, so that Undo can put it back. Only a pair
      // gets here, since a team that already exists was refused or skipped above. A new one needs
      // no record, because Undo removes it whole.
      m_changes[gara].clubs.push_back(
          {target, target->GetClubId(), target->GetClubProvince(), target->GetClubRegion()});
    }
    target->SetClubId(clubId);
    target->SetClubProvince(m_clubs->GetProvinceCode(clubId));
    target->SetClubRegion(m_clubs->GetRegion(clubId));
  }

  if (made.Get() != nullptr) {
    // Doubles without a fee take the competition's fee; teams' fees were made 0 or more.
    const double euro = feeGiven && feeCents >= 0 ? feeCents / 100.0 : -1.0;
    // The new pair or team is entered before its player is added, with the first row's fee as its
    // starting fee. If a later step of this line fails, the record in added lets Undo remove it.
    const int added = gara->AddEntry(target, euro);
    if (added != 1) return Fail("impossibile aggiungere la squadra " + quotedName, added);
    m_changes[gara].added.push_back(target);
    m_names[gara].try_emplace(NameKey(target->GetDisplayName(true)), target);
  } else if (player != nullptr && feeGiven && feeCents > 0) {
    // A pair's or team's fee is the sum of its players' rows.
    CIscrizione entry;
    // The sum is made in 64 bits so that a huge fee in the file cannot overflow, and it has to
    // stay below 100000 cents: 60000 plus 39999 passes, 60000 plus 40000 is refused.
    if (!entries.GetEntryOf(target, &entry) || int64_t{entry.fee} + feeCents >= 100000)
      return Fail("impossibile aggiungere la squadra " + quotedName);
    entry.fee += feeCents;
    entries.SetEntryOf(target, entry);
  }
  // An empty pair or team is complete at this point. A pair that existed before the file counts as
  // already present, although its club was set above.
  if (player == nullptr) return before ? kLineAlreadyPresent : 1;

  int rating = 0;
  try {
    rating = gara->GetRatingPlayerCount();
  } catch (const std::exception&) {
    return Fail("impossibile inserire il giocatore nella squadra");
  }
  // A player already in another pair or team of the competition is refused, as the entry checks
  // refuse him when a pair is made by hand.
  if (const CMember* other = PairOrTeamHolding(entries, player, target)) {
    return Fail("impossibile inserire il giocatore \"" + player->GetDisplayName(true) +
                "\" nella squadra " + quotedName + ": gia' iscritto nella squadra \"" +
                other->GetDisplayName(true) + "\"");
  }
  if (target->AddComponent(player, rating) != 1) {
    // The fee was added above, but the join is not recorded yet, so Undo would not know about it;
    // it has to be taken off here. A pair or team made by this line needs no such step, as its
    // whole entry is removed.
    if (made.Get() == nullptr && feeGiven && feeCents > 0) {
      CIscrizione entry;
      if (entries.GetEntryOf(target, &entry)) {
        entry.fee -= feeCents;
        entries.SetEntryOf(target, entry);
      }
    }
    return Fail("impossibile inserire il giocatore nella squadra");
  }
  if (made.Get() == nullptr) {
    // Recorded only after the player has joined, together with the amount this row added to the
    // fee, so that Undo subtracts exactly that amount. It is 0 when the row added none.
    m_changes[gara].joined.push_back({target, player, feeGiven && feeCents > 0 ? feeCents : 0});
  }
  // Runs only once the player is in, so a refused row does not use up a number. A player who
  // already has a bib number keeps it.
  if (player->GetOwnBibNumber() < 1 && AutoBibNumbers())
    player->SetBibNumber(CGara::TakeNextBibNumber());
  target->RefreshClub(nullptr);
  // A pair or team this file made follows its points with its category.
  if (EnteredByThisFile(gara, target)) target->UpdateCategoryFromPoints();
  return 1;
}

CGara* CImportIscritti::CreateGara(const std::vector<std::string>& fields) {
  const std::string& code = fields[kCodeColumn];
  CGaraTypeTable* types = CGaraTypeTable::Instance();
  // The code on the line doubles as the key into the table of competition types, so only codes
  // known to that table can create a competition.
  const int typeId = types != nullptr ? types->FindBySigla(code.c_str()) : -1;
  if (typeId < 0) {
    Fail("sigla: " + code + " non definita");
    return nullptr;
  }
  if (types->FindById(typeId) == nullptr) {
    Fail("id gara non valido");
    return nullptr;
  }
  auto gara = std::make_unique<CGara>(typeId);
  gara->SetSigla(code);
  gara->SetName(fields[kNameColumn]);
  const time_t now = time(nullptr);
  struct tm today {};
  localtime_r(&now, &today);
  // The day is padded with a blank and the month with a zero: 5 March 2024 gives " 5/03/2024".
  gara->SetDate(
      StringFormat("%2d/%02d/%4d", today.tm_mday, today.tm_mon + 1, today.tm_year + 1900));
  // The competition's fee is the first line's, where this kind of line holds it.
  const CEntriesCsvColumns* columns = EntriesCsvColumnsOf(gara->GetKind());
  const size_t feeField = (columns != nullptr ? *columns : kSinglesCsvColumns).fee;
  int32_t cents = 0;
  // Only 0 to 99999 cents is taken as the competition's fee. A negative, larger or unreadable
  // value leaves the default fee as it was and is no error here; the entry step reads the field
  // again by its own rules.
  if (fields.size() > feeField && ReadInt(fields[feeField], 0, 99999, &cents))
    gara->SetDefaultFee(cents / 100.0);

  CGaraCreationRequest request;
  request.garaId = m_meeting.Gare().NextGaraId();
  request.code = code;
  request.caption = StringFormat("Creazione gara #%d: [%s]", request.garaId, code.c_str());
  for (const CGara* g : m_meeting.Gare().GetAll()) {
    if (g != nullptr) request.usedCodes.push_back(g->GetSigla());
  }
  if (m_dialog != nullptr) {
    // A cancelled dialog asks for confirmation and opens again unless the answer is Yes, which
    // ends the import with an error. Without a dialog, the competition is created from the line
    // alone.
    while (!m_dialog->Run(request, *gara)) {
      if (ShowMessage("Annullando la creazione della gara, la procedura di import fallirà. Si e' "
                      "sicuri di voler procedere?",
                      MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
        Fail("operazione interrotta su richiesta dell'utente");
        return nullptr;
      }
    }
  }
  // The dialog edits the competition itself, so its code may have changed. Under another code, the
  // following lines would not find it and would try to create it again.
  if (gara->GetSigla() != code) {
    Fail("sigla gara non corrisponde, probabile errore interno");
    return nullptr;
  }
  gara->SetId(m_meeting.Gare().NextGaraId());
  CGara* raw = gara.get();
  // The unique_ptr lets go only after Add has accepted the competition, so on a refusal it is
  // destroyed here on return.
  if (!m_meeting.Gare().Add(raw)) {
    Fail("impossibile aggiungere la gara, probabile errore interno");
    return nullptr;
  }
  gara.release();
  return raw;
}

// ---- Commands ------------------------------------------------------------------------------

bool ExportEntriesCsv(CQornDoc& doc, const CGara* gara) {
  std::optional<std::string> path = AskSaveFile({.filter = "Lista Iscritti (*.csv)|*.csv||",
                                                 .defaultExtension = "csv",
                                                 .contents = ContentsFor("Lista Iscritti", gara)});
  if (!path) return false;
  CCSVExpIscritti exporter;
  exporter.SetClubs(doc.GetClubs());
  exporter.SetGara(gara);
  if (!exporter.Open(*path)) {
    ShowMessage("Problemi a salvare il file", MessageKind::Error);
    return false;
  }
  // The rows are still only in memory at this point, so a failed walk returns without touching a
  // file that already exists at the chosen path.
  if (exporter.Extract(&doc.Meeting(), 1) < 1) {
    ShowMessage("Problemi a scrivere il file", MessageKind::Error);
    return false;
  }
  if (!exporter.Close()) {
    ShowMessage("Problemi a salvare il file", MessageKind::Error);
    return false;
  }
  ShowMessage("Dati esportati con successo", MessageKind::Information);
  return true;
}

CEntriesImportOutcome ImportEntriesCsv(CQornDoc& doc, CGaraCreationDialog* dialog) {
  CEntriesImportOutcome outcome;
  std::optional<std::string> path = AskOpenFile("Import Lista Iscritti (*.csv)|*.csv||", "csv");
  if (!path) return outcome;
  const Answer create = ShowMessage(
      "Si desidera che il programma durante la fase di import dei giocatori crei le gare se non "
      "gia' esistenti?",
      MessageKind::Question, MessageButtons::YesNoCancel);
  if (create == Answer::Cancel) return outcome;
  // If no competition exists and none may be created, the first entry line could only fail, so the
  // import stops before the document is touched.
  if (create != Answer::Yes && doc.Meeting().Gare().Count() == 0) {
    ShowMessage("Impossibile procedere con l'import perche' non vi e' nessuna gara definita");
    return outcome;
  }
  CImportIscritti importer(doc.Meeting(), doc.GetClubs(), doc.GetDatabase());
  importer.SetCreateGare(create == Answer::Yes);
  importer.SetCreationDialog(dialog);
  importer.IndexPlayers();
  // Set before parsing, because a failed import can still leave entries or new competitions in the
  // document: Undo covers only the competition of the failing line.
  doc.SetModifiedFlag(true);
  outcome.ran = true;
  const int result = importer.ParseFile(path->c_str());
  // Read before the result is tested, so the caller learns about created competitions even when
  // the import failed; they stay in the meeting.
  outcome.created = importer.GetCreatedGare();
  // The views show what the file entered, also when it stopped part-way.
  if (doc.GetShell() != nullptr) doc.GetShell()->UpdateAllViews(kRefreshViewsHint);
  if (result < 0) {
    ShowMessage(
        StringFormat("Linea: %d, codice: %d\n", importer.GetErrorLine(), importer.GetErrorCode()) +
            importer.GetErrorText() + "\n\n" +
            "I dati possono essere stati acquisiti parzialmente, si consiglia di "
            "creare/caricare un nuovo documento, " +
            "o addirittura riavviare il programma, per evitare che il database risulti "
            "inconsistente e si possano verificare " +
            "dei malfunzionamenti.",
        MessageKind::Error);
    return outcome;
  }
  outcome.ok = true;
  outcome.skipped = importer.GetSkippedEntries();
  // Runs only after a complete import; a failed one has returned above with ok still unset.
  doc.AfterLoad(true);
  if (outcome.created > 0) {
    ShowMessage(
        StringFormat("Durante il processo di import sono state create #%d gare", outcome.created),
        MessageKind::Information);
  }
  // Where the entries went, and how many were there already.
  ShowMessage(importer.DescribeOutcome(), MessageKind::Information);
  return outcome;
}

}  // namespace qorn
