/*
 * Gives bib numbers to the entered players, lists them, and imports them from a file. One walker
 * collects a record per visit and then counts, numbers or lists from those records; the other
 * keeps one entry per player id, fills it from the file lines, and touches the players only in its
 * final step. A number of -1 means that a player has none. Both share the next free number, which
 * must be raised after numbers are handed out. The Run functions at the end wrap these walkers in
 * file prompts and messages.
 */
#include "exchange/bib_numbers.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

// The first %d takes the count of missing players and the second the total, so the arguments must
// be passed in that order.
constexpr char kMissingQuestionFormat[] =
    "Ci sono %d giocatori (dei %d complessivi) iscritti alla manifestazione che non sono nel file "
    "con l'elenco coi numeri di schiena da assegnare.\n\n"
    "Selezionare \"Annulla\" per interrompere ora l'operazione di riassegnazione.\n"
    "Selezionare \"Si\" per salvare un file con la lista dei giocatori mancanti, quindi eseguire "
    "l'operazione di riassegnazione"
    "Selezionare \"No\" per eseguire l'operazione di riassegnazione senza salvare alcun file.";

// A text field of the number file: the separator inside a name would shift the player id out of
// its column, so it is written as a comma.
std::string FieldText(const std::string& text) {
  std::string out = text;
  std::replace(out.begin(), out.end(), ';', ',');
  return out;
}

// The whole field (blanks around it allowed) as a decimal int; false for anything else,
// including a value outside the int range.
bool ParseWholeInt(const std::string& field, int* out) {
  // The text is cut at both ends only; a blank between digits still fails the digit test.
  const std::string text = TrimString(field);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Catches an empty field and a lone sign, which would otherwise pass as 0.
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    // Stops a long digit string before the 64-bit value can overflow. The limit is one above the
    // int maximum because the magnitude 2147483648 is still valid with a minus sign; without one
    // it is refused by the range test after the loop.
    if (value > int64_t{std::numeric_limits<int>::max()} + 1) return false;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return false;
  }
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CNumberReassign

std::string CNumberReassign::FormatLine(const CMember& player, const std::string& number,
                                        const std::string& sigla) {
  // ProcessLine reads fields 0 and 7 of this layout, so the number must stay first and the player
  // id eighth. The number comes in as text because the missing list puts a marker there. Club 42
  // is written as 000042.
  return StringFormat("%s;%s;%d;%s;%06d;%s;%d;%d", number.c_str(), FieldText(sigla).c_str(),
                      player.GetCardNumber(), FieldText(player.GetDisplayName(true)).c_str(),
                      player.GetClubId(), FieldText(player.GetClubNameText()).c_str(),
                      player.GetPoints(), player.GetUniqueId());
}

// Drops what an earlier walk left, so one object can run several walks.
int CNumberReassign::EnterMeeting(CManifestazione*) {
  m_records.clear();
  m_highest = 0;
  return 1;
}

// Only the entries count: the phases are not walked.
int CNumberReassign::EnterPhase(CTournament*) { return 0; }

int CNumberReassign::VisitPlayer(CMember* player) {
  if (m_countMode) {
    // A player without a number has -1 and cannot raise the maximum, which starts at 0.
    m_highest = std::max(m_highest, player->GetBibNumber());
    return 1;
  }
  // Only a full renumbering wipes the old numbers. Reassign later takes -1 as "still to be
  // numbered", so the wipe has to be finished before it hands out the first number.
  if (!m_listMode && !m_keepExisting) player->SetBibNumber(-1);
  CNSRecord record;
  record.firstKey = player->GetClubId();
  record.secondKey = GetGaraPosition();
  record.name = player->GetDisplayName(true);
  record.player = player;
  record.gara = GetGara();
  m_records.push_back(std::move(record));
  return 1;
}

void CNumberReassign::SortRecords() {
  // Club 3 in competition 2 comes before club 5 in competition 1, since the first key decides.
  // Records equal in all three keys stay in walk order.
  std::stable_sort(m_records.begin(), m_records.end(), [](const CNSRecord& a, const CNSRecord& b) {
    if (a.firstKey != b.firstKey) return a.firstKey < b.firstKey;
    if (a.secondKey != b.secondKey) return a.secondKey < b.secondKey;
    return a.name < b.name;
  });
}

int CNumberReassign::Reassign(CManifestazione* meeting) {
  m_countMode = false;
  m_listMode = false;
  const int result = Extract(meeting, 1);
  if (result < 1) return result;

  int counter = m_startNumber;
  if (m_keepExisting) {
    // The kept numbers are gathered before any is handed out, because a player later in the list
    // may hold one that the counter would reach first. With start 1 and a kept 2, the next two
    // players get 1 and 3, and the counter ends at 4.
    std::set<int> used;
    for (const CNSRecord& r : m_records) {
      if (r.player->GetBibNumber() != -1) used.insert(r.player->GetBibNumber());
    }
    for (const CNSRecord& r : m_records) {
      if (r.player->GetBibNumber() != -1) continue;
      while (used.count(counter) != 0) ++counter;
      r.player->SetBibNumber(counter);
      used.insert(counter);
      ++counter;
    }
  } else {
    // Sorting puts a club's players next to each other; without it numbers follow the order of the
    // walk. When existing numbers are kept, this criterion is not used.
    if (m_adjacentClubs) SortRecords();
    for (const CNSRecord& r : m_records) {
      // A player entered in several competitions has several records; the first one met gives the
      // number and the later ones are skipped here.
      if (r.player->GetBibNumber() != -1) continue;
      r.player->SetBibNumber(counter);
      ++counter;
    }
  }
  // Kept numbers may lie above the counter: the next free number must pass them too.
  int highest = 0;
  for (const CNSRecord& r : m_records) highest = std::max(highest, r.player->GetBibNumber());
  // The first call sets the counter outright, even to a lower value than before; the second can
  // only raise it. With the counter at 4 and a kept number 10, the next free number becomes 11.
  SetNextBibNumber(counter);
  RaiseNextBibNumber(highest);
  return 1;
}

int CNumberReassign::ExportList(CManifestazione* meeting, const std::string& path) {
  m_countMode = false;
  // List mode keeps VisitPlayer from wiping the numbers that are about to be listed.
  m_listMode = true;
  const int result = Extract(meeting, 1);
  m_listMode = false;
  if (result < 1) return result;
  // The bib number replaces the club id as first key, so the shared sort now orders by number.
  // Players without one carry -1 and come first.
  for (CNSRecord& r : m_records) r.firstKey = r.player->GetBibNumber();
  SortRecords();
  std::set<const CMember*> written;
  std::string text;
  for (const CNSRecord& r : m_records) {
    // A player with several entries gets one line, showing the competition of the record that
    // sorts first.
    if (!written.insert(r.player).second) continue;
    text += FormatLine(*r.player, StringFormat("%d", r.player->GetBibNumber()),
                       r.gara != nullptr ? r.gara->GetSigla() : std::string());
    text += "\r\n";
  }
  return WriteFileAtomic(path, text) ? 1 : 0;
}

int CNumberReassign::CountHighest(CManifestazione* meeting) {
  m_countMode = true;
  const int result = Extract(meeting, 1);
  m_countMode = false;
  if (result < 1) return 0;
  return std::max(m_highest, 0);
}

// ---------------------------------------------------------------------------------------------
// CNumberImport

CNumberImport::CNumberImport() : CAsciiParser(kLineBufferSize) {}

int CNumberImport::EnterPhase(CTournament*) { return 0; }

int CNumberImport::VisitPlayer(CMember* player) {
  // A second entry of the same player leaves the map as it is, so totals count players and not
  // entries.
  m_entries.emplace(player->GetUniqueId(), Entry{player, -1});
  return 1;
}

int CNumberImport::Refuse(int code, const std::string& what) {
  m_error = StringFormat("linea: %d, ", GetLineNumber()) + what;
  return code;
}

int CNumberImport::ProcessLine(char* line) {
  // A line the reader hands over in pieces is refused at its own number.
  if (IsLinePiece()) return Refuse(-1, LineTooLongText());
  const std::string text = TrimString(line);
  if (text.empty() || text[0] == '#') return 1;
  const std::vector<std::string> fields = SplitString(text, ";");
  // Further fields after the eighth are accepted and ignored.
  if (fields.size() < 8) return Refuse(-1, "formato dati non supportato");
  int number = 0;
  int id = 0;
  if (!ParseWholeInt(fields[0], &number) || !ParseWholeInt(fields[7], &id)) {
    return Refuse(-2, "impossibile leggere il record");
  }
  // Both 0 and 999999 pass. As negative numbers are refused, -1 in an entry can only mean that the
  // file gave no number.
  if (number < 0 || number > kMaxBibNumber) {
    return Refuse(-1, "numero di schiena fuori dall'intervallo consentito");
  }
  // Ids not entered in the meeting are skipped before their number is remembered, so such a line
  // does not block the same number for an entered player.
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return 1;
  if (!m_numbersRead.insert(number).second) {
    return Refuse(-3, StringFormat("numero di schiena%d ripetuto", number));
  }
  if (it->second.newNumber != -1) {
    return Refuse(-3, StringFormat("assegnato due volte un numero di schiena all'ID: %d", id));
  }
  it->second.newNumber = number;
  return 1;
}

int CNumberImport::OnComplete(int code, const char*) { return code; }

int CNumberImport::Read(CManifestazione* meeting, const std::string& path) {
  m_entries.clear();
  m_numbersRead.clear();
  m_error.clear();
  // The walk must come before the parsing, since each line is looked up among the entries it
  // collects.
  int result = Extract(meeting, 1);
  if (result < 1) {
    m_error = "errore interno";
    // A walk that ends with 0 is turned into -1, because RunBibImport recognises failure by a
    // negative result.
    return result < 0 ? result : -1;
  }
  result = ParseFile(path.c_str());
  if (result == kCannotOpen) {
    // A name that is there but is no file to read (a folder, a FIFO) is told as it is.
    m_error = OpenFailureError() == ENOENT ? "file non trovato" : OpenFailureText();
  } else if (result == kReadError) {
    m_error = "errore di I/O durante lettura file";
  }
  return result;
}

int CNumberImport::CountMissing(int* total) const {
  int missing = 0;
  for (const auto& [id, entry] : m_entries) {
    if (entry.newNumber == -1) ++missing;
  }
  if (total != nullptr) *total = static_cast<int>(m_entries.size());
  return missing;
}

int CNumberImport::WriteMissingList(const std::string& path) const {
  std::string text;
  for (const auto& [id, entry] : m_entries) {
    if (entry.newNumber != -1) continue;
    // The marker is not a decimal number, so a line of this list read back unchanged is refused
    // with -2 until a real number replaces it.
    text += CNumberReassign::FormatLine(*entry.player, "MANCA_NS", "");
    text += "\r\n";
  }
  return WriteFileAtomic(path, text) ? 1 : 0;
}

void CNumberImport::Apply() {
  int highest = 0;
  for (const auto& [id, entry] : m_entries) {
    // Entries the file did not cover still hold -1, which is what removes the player's old number.
    entry.player->SetBibNumber(entry.newNumber);
    highest = std::max(highest, entry.newNumber);
  }
  RaiseNextBibNumber(highest);
}

// ---------------------------------------------------------------------------------------------

int HighestBibNumber(const CManifestazione& meeting) {
  CNumberReassign counter;
  // The walk changes nothing in count mode; the walker's interface takes the meeting as it is.
  return counter.CountHighest(const_cast<CManifestazione*>(&meeting));
}

void InstallBibNumberWalker() { SetMaxBibNumberWalker(&HighestBibNumber); }

void RaiseNextBibNumber(int highest) {
  // Guards the addition against overflow at the int maximum.
  const int floor = highest < std::numeric_limits<int>::max() ? highest + 1 : highest;
  if (NextBibNumber() < floor) SetNextBibNumber(floor);
}

int RunBibRenumbering(CManifestazione& meeting, const CNSLogicRules& rules) {
  // A refused start number returns before the walk, so no existing number has been wiped.
  if (!rules.StartNumberValid()) return 0;
  CNumberReassign reassign;
  reassign.SetStartNumber(static_cast<int>(rules.startNumber));
  reassign.SetKeepExisting(rules.keepExisting);
  reassign.SetCriterion(rules.criterion);
  return reassign.Reassign(&meeting) >= 1 ? 1 : 0;
}

int RunBibListExport(CManifestazione& meeting) {
  const std::optional<std::string> path = AskSaveFile({.filter = kBibListFilter,
                                                       .defaultExtension = "csv",
                                                       .contents = "Lista per numero di schiena"});
  if (!path) return 0;
  CNumberReassign list;
  // Both an unwritable file and a failed walk end in the same message.
  if (list.ExportList(&meeting, *path) != 1) {
    ShowMessage(kBibListFailedText, MessageKind::Error);
    return 0;
  }
  return 1;
}

int RunBibImport(CManifestazione& meeting) {
  const std::optional<std::string> path = AskOpenFile(kBibImportFilter, "csv");
  if (!path) return 0;
  CNumberImport import;
  const int result = import.Read(&meeting, *path);
  if (result < 0) {
    ShowMessage(StringFormat(kBibImportErrorFormat, result, import.GetErrorMessage().c_str()),
                MessageKind::Error);
    return 0;
  }
  int total = 0;
  const int missing = import.CountMissing(&total);
  if (missing > 0) {
    const Answer answer = ShowMessage(StringFormat(kMissingQuestionFormat, missing, total),
                                      MessageKind::Question, MessageButtons::YesNoCancel);
    // Nothing has been written to the players yet, so leaving here keeps their numbers.
    if (answer == Answer::Cancel) return 0;
    if (answer == Answer::Yes) {
      const std::optional<std::string> missingPath =
          AskSaveFile({.filter = kBibImportFilter,
                       .defaultExtension = "csv",
                       .contents = "Numeri di schiena mancanti"});
      // Closing the save prompt without a path only skips the list and the import goes on; a list
      // that fails to write stops it.
      if (missingPath && import.WriteMissingList(*missingPath) != 1) {
        ShowMessage(kBibMissingSaveFailedText, MessageKind::Error);
        return 0;
      }
    }
  }
  import.Apply();
  return 1;
}

}  // namespace qorn
