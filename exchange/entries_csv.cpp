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
constexpr const char* kNotDrawn = "<nd>";
// The most players a team line may announce.
constexpr int kMaxTeamPlayers = 12;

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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& text) { return TrimString(text, " \t"); }

}  // namespace

// ---- Fields --------------------------------------------------------------------------------

std::string CsvField(const std::string& text) { return CsvFieldQuotedIfNeeded(text, ","); }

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
      p = start;
      while (*p != '\0' && *p != ',') ++p;
      if (p > start) fields.push_back(TrimBlanks(std::string(start, p)));
    }
    if (*p == ',') ++p;
  }
  return fields;
}

// ---- Export --------------------------------------------------------------------------------

bool CCSVExpIscritti::Open(const std::string& path) {
  if (m_clubs == nullptr || path.empty()) return false;
  m_path = path;
  m_text.clear();
  m_team = nullptr;
  m_open = true;
  return true;
}

bool CCSVExpIscritti::Close() {
  if (!m_open) return false;
  m_open = false;
  return WriteFileAtomic(m_path, m_text);
}

void CCSVExpIscritti::Line(const std::string& text) {
  m_text += text;
  m_text += kEol;
}

std::string CCSVExpIscritti::RowStart() const {
  const CGara* gara = GetGara();
  return CsvField(gara->GetSigla()) + ", " + CsvField(gara->GetName()) + ", ";
}

int CCSVExpIscritti::EnterMeeting(CManifestazione* meeting) {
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
  if (m_only != nullptr && gara != m_only) return 0;
  Line("");
  Line(StringFormat("#Gara: %s, %s, %s, %d", gara->GetName().c_str(), gara->GetSigla().c_str(),
                    gara->GetName().c_str(), gara->CountEntries()));
  Line("#" + std::string(47, '-'));
  std::string columns = "#sigla gara, #nome gara, ";
  if (gara->GetKind() == kKindDoubles) columns += "pos. in squadra, nome squadra, ";
  if (gara->GetKind() == kKindTeams)
    columns += "pos. in squadra, n. membri squadra, nome squadra, ";
  columns +=
      "id_atleta, costo (eurocents), tessera, cognome e nome, punti, n.shiena, soc_id, soc_name";
  Line(columns);
  m_team = nullptr;
  return 1;
}

int CCSVExpIscritti::LeaveGara(CGara* /*gara*/) {
  Line("#" + std::string(46, '='));
  m_team = nullptr;
  return 1;
}

int CCSVExpIscritti::VisitEntry(CMember* member) {
  m_team = member->IsLeader() ? member : nullptr;
  return 1;
}

int CCSVExpIscritti::EnterTeamEntry(CMember* team) {
  if (team->ComponentCount() > 0) return 1;
  const int32_t clubId = team->GetClubId();
  const std::string club = CsvField(m_clubs->GetClubName(clubId));
  const std::string name = CsvField(team->GetDisplayName(true));
  if (GetGara()->GetKind() == kKindTeams) {
    Line(RowStart() + StringFormat("0, 0, %s, 0, 0, 0, %s, 0, 0, %d, %s", name.c_str(), kNotDrawn,
                                   clubId, club.c_str()));
  } else {
    Line(RowStart() + StringFormat("0, %s, 0, 0, 0, %s, 0, 0, %d, %s", name.c_str(), kNotDrawn,
                                   clubId, club.c_str()));
  }
  return 1;
}

int CCSVExpIscritti::VisitPlayer(CMember* player) {
  const CGara* gara = GetGara();
  const CIscritti& entries = gara->Entries();
  CIscrizione entry;
  std::string row = RowStart();
  int share = 1;
  if (!entries.GetEntryOf(player, &entry)) {
    if (m_team == nullptr || !entries.GetEntryOf(m_team, &entry)) {
      m_text += "???\n";
      return -1;
    }
    const CLeader* team = static_cast<const CLeader*>(m_team);
    const int position = team->IndexOfComponent(player);
    if (position < 0) return -1;
    share = std::max(1, team->GetComponentCount());
    const std::string name = CsvField(team->GetDisplayName(true));
    if (gara->GetKind() == kKindTeams) {
      row += StringFormat("%d, %d, %s, ", position + 1, share, name.c_str());
    } else {
      row += StringFormat("%d, %s, ", position + 1, name.c_str());
    }
  }
  const int32_t clubId = player->GetClubId();
  row += StringFormat("%d, %d, %d, %s, %d, %d, %d, %s", player->GetUniqueId(), entry.fee / share,
                      player->GetCardNumber(), CsvField(player->GetDisplayName(true)).c_str(),
                      player->GetPoints(), player->GetBibNumber(), clubId,
                      CsvField(m_clubs->GetClubName(clubId)).c_str());
  Line(row);
  return 1;
}

// ---- Import --------------------------------------------------------------------------------

CImportIscritti::CImportIscritti(CManifestazione& meeting, const CSocieta* clubs,
                                 const CDataBase* database)
    : CAsciiParser(kLineBufferSize), m_meeting(meeting), m_clubs(clubs), m_database(database) {}

void CImportIscritti::IndexPlayers() {
  m_players.clear();
  if (m_database == nullptr) return;
  for (CMember* member : m_database->Members()) {
    if (member != nullptr) m_players[member->GetUniqueId()] = member;
  }
}

int CImportIscritti::OnOpen(const char* /*path*/) {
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
  if (code == kCannotOpen || code == kReadError || code == kNoMemory) {
    m_errorLine = -1;
    m_errorCode = -1;
    m_errorText = code == kCannotOpen ? "impossibile aprire il file" : "errore di lettura del file";
  }
  return code;
}

int CImportIscritti::GetAddedEntries() const {
  int count = 0;
  for (const auto& [gara, changes] : m_changes) count += static_cast<int>(changes.added.size());
  return count;
}

int CImportIscritti::Fail(const std::string& text, int code) {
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
  for (auto c = changes.clubs.rbegin(); c != changes.clubs.rend(); ++c) {
    c->team->SetClubId(c->id);
    c->team->SetClubProvince(c->province);
    c->team->SetClubRegion(c->region);
  }
  entries.RemoveMembers(changes.added);
  m_changes.erase(it);
  m_names.erase(gara);
}

int CImportIscritti::FailAndUndo(CGara* gara, const std::string& text, int code) {
  Undo(gara);
  return Fail(text, code);
}

bool CImportIscritti::ReadInt(const std::string& field, int64_t low, int64_t high, int32_t* out) {
  const char* text = field.c_str();
  while (IsBlank(*text)) ++text;
  if (*text == '\0') return false;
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
  for (int i = 0; i < entries.Count(); ++i) {
    const CMember* entry = entries.GetMember(i);
    if (entry != nullptr && entry != team && entry->IsLeader() && entry->Contains(player))
      return entry;
  }
  return nullptr;
}

std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

CMember* CImportIscritti::FindEntryByName(CGara* gara, const std::string& name) {
  auto [it, fresh] = m_names.try_emplace(gara);
  if (fresh) {
    const CIscritti& entries = gara->Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      CMember* member = entries.GetMember(i);
      if (member != nullptr) it->second.try_emplace(NameKey(member->GetDisplayName(true)), member);
    }
  }
  auto found = it->second.find(NameKey(name));
  return found != it->second.end() ? found->second : nullptr;
}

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
  return m_entered.insert(std::to_string(playerId) + '\x01' + code).second;
}

int CImportIscritti::ProcessLine(char* line) {
  const char* p = line;
  while (IsBlank(*p)) ++p;
  if (*p == '\0' || *p == '#') return 1;
  const std::vector<std::string> fields = SplitCsvLine(line);
  if (fields.size() < 4) return Fail("troppi pochi campi");

  CGara* gara = nullptr;
  for (CGara* g : m_meeting.Gare().GetAll()) {
    if (g != nullptr && g->GetSigla() == fields[0]) {
      gara = g;
      break;
    }
  }
  if (gara == nullptr) {
    if (!m_createGare) return Fail("gara " + fields[0] + " non definita");
    gara = CreateGara(fields);
    if (gara == nullptr) return -1;
    ++m_created;
  }
  if (gara->GetType() == nullptr) return Fail("cartteristiche gara non trovate");
  // Entries of a drawn competition are changed only through its draw.
  if (!gara->HasNoDraw() || gara->GetTournament() != nullptr)
    return Fail("gara " + fields[0] + " gia' sorteggiata, impossibile aggiungere iscritti");

  int result;
  switch (gara->GetKind()) {
    case 1:
      result = AddSingle(gara, fields);
      break;
    case 2:
      result = AddDouble(gara, fields);
      break;
    case 3:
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
  if (result == kLineAlreadyPresent) {
    ++m_skipped;
  } else {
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
  int32_t id = 0;
  int32_t fee = 0;
  if (!ReadInt(fields[2], INT32_MIN, INT32_MAX, &id)) return NumberError(fields[2]);
  if (!ReadInt(fields[3], INT32_MIN, INT32_MAX, &fee)) return NumberError(fields[3]);
  if (!MarkEntered(id, gara->GetSigla()))
    return Fail("id giocatore: " + std::to_string(id) + " ripetuto");
  CMember* player = FindPlayer(id);
  if (player == nullptr) return Fail("id giocatore: " + fields[2] + " non presente nel database");
  // Entered before this file (a file imported again): left as it is.
  if (gara->Entries().IndexOf(player) > 0) return kLineAlreadyPresent;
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
  if (fields.size() < 5) return Fail("troppi pochi campi (per il doppio)");
  int32_t position = 0;
  if (!ReadInt(fields[2], 0, INT32_MAX, &position)) return NumberError(fields[2]);
  if (position > 2) return Fail("posizione giocatore: " + fields[2] + " non valida");
  int32_t id = 0;
  if (position > 0 && !ReadInt(fields[4], INT32_MIN, INT32_MAX, &id)) return NumberError(fields[4]);
  // A line without its fee field charges the pair the competition's fee.
  int32_t fee = -1;
  if (fields.size() > 5 && !ReadInt(fields[5], INT32_MIN, INT32_MAX, &fee))
    return NumberError(fields[5]);
  return AddToTeam(gara, 2, position, TrimBlanks(fields[3]), id, fields[4], fee, fee >= 0, 10,
                   fields);
}

int CImportIscritti::AddTeam(CGara* gara, const std::vector<std::string>& fields) {
  if (fields.size() < 6) return Fail("troppi pochi campi (per la gara a squadre)");
  int32_t position = 0;
  int32_t members = 0;
  if (!ReadInt(fields[2], INT32_MIN, INT32_MAX, &position)) return NumberError(fields[2]);
  if (!ReadInt(fields[3], INT32_MIN, INT32_MAX, &members)) return NumberError(fields[3]);
  if (position != 0 || members != 0) {
    if (position < 1 || position > members)
      return Fail("posizione giocatore: " + fields[2] + " non valida");
    if (members > kMaxTeamPlayers)
      return Fail("massimo numero di giocatori per squadra: " + fields[3] + " non valido");
  }
  int32_t id = 0;
  if (position > 0 && !ReadInt(fields[5], INT32_MIN, INT32_MAX, &id)) return NumberError(fields[5]);
  int32_t fee = 0;
  if (fields.size() > 6 && !ReadInt(fields[6], INT32_MIN, INT32_MAX, &fee))
    return NumberError(fields[6]);
  if (fee < 0) fee = 0;
  return AddToTeam(gara, 3, position, TrimBlanks(fields[4]), id, fields[5], fee, true, 11, fields);
}

int CImportIscritti::AddToTeam(CGara* gara, int kind, int position, const std::string& teamName,
                               int32_t playerId, const std::string& playerField, int32_t feeCents,
                               bool feeGiven, int clubField,
                               const std::vector<std::string>& fields) {
  CIscritti& entries = gara->Entries();
  const std::string quotedName = "\"" + teamName + "\"";
  CMember* player = nullptr;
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
  if (position > 1) {
    if (team == nullptr) return Fail("impossibile trovare la squadra " + quotedName);
    if (kind == kKindTeams && team->GetComponentCount() != position - 1)
      return Fail("id giocatore non progressivo \"" + fields[2] + "\"");
  } else if (found != nullptr && team == nullptr) {
    // The name belongs to a player entered alone: no pair or team can take it.
    return Fail("impossibile aggiungere la squadra " + quotedName);
  } else if (team == nullptr) {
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
    if (static_cast<int>(fields.size()) <= clubField) {
      return Fail(kind == kKindDoubles
                      ? "occorre il campo societa' per creare un contenitore squadre vuoto"
                      : "manca il codice societa' per costruire il contenitore vuoto");
    }
    int32_t clubId = 0;
    if (!ReadInt(fields[static_cast<size_t>(clubField)], INT32_MIN, INT32_MAX, &clubId))
      return NumberError(fields[static_cast<size_t>(clubField)]);
    if (m_clubs == nullptr || m_clubs->FindClub(clubId) == nullptr)
      return Fail("codice societa' non trovato");
    if (kind == kKindTeams && made.Get() == nullptr)
      return Fail("impossibile aggiungere la squadra " + quotedName);
    if (made.Get() == nullptr) {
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
    const int added = gara->AddEntry(target, euro);
    if (added != 1) return Fail("impossibile aggiungere la squadra " + quotedName, added);
    m_changes[gara].added.push_back(target);
    m_names[gara].try_emplace(NameKey(target->GetDisplayName(true)), target);
  } else if (player != nullptr && feeGiven && feeCents > 0) {
    // A pair's or team's fee is the sum of its players' rows.
    CIscrizione entry;
    if (!entries.GetEntryOf(target, &entry) || int64_t{entry.fee} + feeCents >= 100000)
      return Fail("impossibile aggiungere la squadra " + quotedName);
    entry.fee += feeCents;
    entries.SetEntryOf(target, entry);
  }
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
    m_changes[gara].joined.push_back({target, player, feeGiven && feeCents > 0 ? feeCents : 0});
  }
  if (player->GetOwnBibNumber() < 1 && AutoBibNumbers())
    player->SetBibNumber(CGara::TakeNextBibNumber());
  target->RefreshClub(nullptr);
  // A pair or team this file made follows its points with its category.
  if (EnteredByThisFile(gara, target)) target->UpdateCategoryFromPoints();
  return 1;
}

CGara* CImportIscritti::CreateGara(const std::vector<std::string>& fields) {
  const std::string& code = fields[0];
  CGaraTypeTable* types = CGaraTypeTable::Instance();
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
  gara->SetName(fields[1]);
  const time_t now = time(nullptr);
  struct tm today {};
  localtime_r(&now, &today);
  gara->SetDate(
      StringFormat("%2d/%02d/%4d", today.tm_mday, today.tm_mon + 1, today.tm_year + 1900));
  const int kind = gara->GetKind();
  const size_t feeField = kind == kKindDoubles ? 5 : kind == kKindTeams ? 6 : 3;
  int32_t cents = 0;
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
    while (!m_dialog->Run(request, *gara)) {
      if (ShowMessage("Annullando la creazione della gara, la procedura di import fallirà. Si e' "
                      "sicuri di voler procedere?",
                      MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
        Fail("operazione interrotta su richiesta dell'utente");
        return nullptr;
      }
    }
  }
  if (gara->GetSigla() != code) {
    Fail("sigla gara non corrisponde, probabile errore interno");
    return nullptr;
  }
  gara->SetId(m_meeting.Gare().NextGaraId());
  CGara* raw = gara.get();
  if (!m_meeting.Gare().Add(raw)) {
    Fail("impossibile aggiungere la gara, probabile errore interno");
    return nullptr;
  }
  gara.release();
  return raw;
}

// ---- Commands ------------------------------------------------------------------------------

bool ExportEntriesCsv(CQornDoc& doc, const CGara* gara) {
  std::optional<std::string> path = AskSaveFile("Lista Iscritti (*.csv)|*.csv||", "csv");
  if (!path) return false;
  CCSVExpIscritti exporter;
  exporter.SetClubs(doc.GetClubs());
  exporter.SetGara(gara);
  if (!exporter.Open(*path)) {
    ShowMessage("Problemi a salvare il file", MessageKind::Error);
    return false;
  }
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
  if (create != Answer::Yes && doc.Meeting().Gare().Count() == 0) {
    ShowMessage("Impossibile procedere con l'import perche' non vi e' nessuna gara definita");
    return outcome;
  }
  CImportIscritti importer(doc.Meeting(), doc.GetClubs(), doc.GetDatabase());
  importer.SetCreateGare(create == Answer::Yes);
  importer.SetCreationDialog(dialog);
  importer.IndexPlayers();
  doc.SetModifiedFlag(true);
  outcome.ran = true;
  const int result = importer.ParseFile(path->c_str());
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
