// Bib numbers of the players entered in the meeting: renumbering, the list by bib number, the
// import of a number file and the highest number in use.
//
// Every walker here visits each single entrant and each member of a pair or team entry as a
// player (a pair or team itself has no number); a player entered in several competitions is
// visited once per entry.
//
// The next free bib number (NextBibNumber of model/iscritti.h) is never left at or below a number
// in use: after a renumbering and after an import it becomes the larger of the renumbering's
// counter and the highest number in use plus 1, so later automatic numbers never collide.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "foundation/ascii_parser.h"

namespace qorn {

class CGara;
class CManifestazione;
class CMember;

// File filters and messages of the bib-number commands.
inline constexpr char kBibListFilter[] = "Lista per numero di schiena (*.csv)|*.csv||";
inline constexpr char kBibListFailedText[] =
    "Errore durante l'export della lista per numeri di schiena";
inline constexpr char kBibImportFilter[] = "Numeri di schiena (*.csv)|*.csv||";
inline constexpr char kBibImportErrorFormat[] = "Errore %d nella lettura del file: %s";
inline constexpr char kBibMissingSaveFailedText[] =
    "Errore durante il salvataggio del file. L'operazione di riassegnazione non verra' effettuata";

// The rules of the renumbering dialog ("Assegnazione numeri di schiena").
struct CNSLogicRules {
  static constexpr unsigned kMinStart = 1;
  static constexpr unsigned kMaxStart = 10000;
  static constexpr int kCriterionByCompetition = 0;  // "Per gara e ID di iscrizione"
  static constexpr int kCriterionAdjacentClubs = 1;  // "Società con numeri adiacenti"

  unsigned startNumber = 1;
  int criterion = kCriterionAdjacentClubs;
  bool keepExisting = false;  // "Non assegnare ai giocatori che già lo hanno"

  // The criterion only matters while existing numbers are not kept.
  bool CriterionEnabled() const { return !keepExisting; }
  bool StartNumberValid() const { return startNumber >= kMinStart && startNumber <= kMaxStart; }
};

// One visited entry member.
struct CNSRecord {
  int firstKey = 0;   // the club id; the bib number when listing
  int secondKey = 0;  // the position of the competition in the walk
  std::string name;
  CMember* player = nullptr;
  CGara* gara = nullptr;
};

// Renumbers, lists or counts the bib numbers of the meeting's players.
class CNumberReassign : public CDataExtractor {
 public:
  CNumberReassign() = default;

  void SetStartNumber(int start) { m_startNumber = start; }
  void SetKeepExisting(bool on) { m_keepExisting = on; }
  // Criterion index of the dialog: 0 by competition, anything else clubs on adjacent numbers.
  void SetCriterion(int index) { m_adjacentClubs = index != 0; }
  void SetListMode(bool on) { m_listMode = on; }
  void SetCountMode(bool on) { m_countMode = on; }

  // Walks the meeting (dependency order) and gives every player a number from the start number
  // on (see the class comment for the next free number). The walk's result: 1, or its failure.
  int Reassign(CManifestazione* meeting);
  // Walks the meeting in list mode and writes the list ordered by bib number, one line per player
  // (CR LF). 1 written, 0 the file cannot be written, below 0 a failed walk.
  int ExportList(CManifestazione* meeting, const std::string& path);
  // Walks the meeting in count mode: the highest bib number of an entered player, 0 when none.
  int CountHighest(CManifestazione* meeting);

  const std::vector<CNSRecord>& GetRecords() const { return m_records; }
  int GetHighest() const { return m_highest; }

  // One line of the number file (without its line end).
  static std::string FormatLine(const CMember& player, const std::string& number,
                                const std::string& sigla);

  int EnterMeeting(CManifestazione* meeting) override;
  int EnterPhase(CTournament* phase) override;
  int VisitPlayer(CMember* player) override;

 private:
  void SortRecords();

  int m_startNumber = 1;
  bool m_keepExisting = false;
  bool m_adjacentClubs = false;
  bool m_listMode = false;
  bool m_countMode = false;
  int m_highest = 0;
  std::vector<CNSRecord> m_records;
};

// Reads a number file ("%d;sigla;card;name;club id;club;points;player id" per line; only the
// first and the last field are read, all eight must be there) and gives the players their
// numbers.
//
// Use: Read, then CountMissing (and WriteMissingList when asked), then Apply. A failed Read
// leaves the meeting unchanged.
class CNumberImport : public CDataExtractor, public CAsciiParser {
 public:
  static constexpr int kLineBufferSize = 65536;
  static constexpr int kMaxBibNumber = 999999;

  struct Entry {
    CMember* player = nullptr;
    int newNumber = -1;
  };

  CNumberImport();

  // Walks the meeting, then parses the file. 1 or more on success; otherwise the negative code
  // and GetErrorMessage: "file non trovato", "errore di I/O durante lettura file", or the refused
  // line's message ("linea: <n>, ...").
  int Read(CManifestazione* meeting, const std::string& path);
  // The players of the meeting the file gave no number (d), and all players (c) in *total.
  int CountMissing(int* total) const;
  // One line ("MANCA_NS" for the number, empty competition) for each player without a number,
  // in player-id order, CR LF. 1 written, 0 the file cannot be written.
  int WriteMissingList(const std::string& path) const;
  // Every player takes its new number (a player missing from the file loses its number), and the
  // next free bib number is made the larger of the counter and the highest number plus 1.
  void Apply();

  const std::string& GetErrorMessage() const { return m_error; }
  const std::map<int32_t, Entry>& GetEntries() const { return m_entries; }

  int EnterPhase(CTournament* phase) override;
  int VisitPlayer(CMember* player) override;
  int ProcessLine(char* line) override;
  int OnComplete(int code, const char* path) override;

 private:
  int Refuse(int code, const std::string& what);

  std::map<int32_t, Entry> m_entries;
  std::set<int> m_numbersRead;
  std::string m_error;
};

// The highest bib number of the players entered in the meeting (the count walk), 0 when none.
int HighestBibNumber(const CManifestazione& meeting);
// Installs HighestBibNumber as the meeting's walker of the next free number.
void InstallBibNumberWalker();
// Sets the next free bib number to the larger of the counter and highest + 1.
void RaiseNextBibNumber(int highest);

// The document commands' flows over the prompter (the caller refreshes the views and marks the
// document modified when they return 1).
// "Riassegna numeri di schiena" with the dialog's values: 1 renumbered, 0 refused values.
int RunBibRenumbering(CManifestazione& meeting, const CNSLogicRules& rules);
// "Lista manifestazione per numeri di schiena": 1 written, 0 cancelled or failed (told).
int RunBibListExport(CManifestazione& meeting);
// "Numeri di schiena": 1 numbers changed; 0 cancelled or refused (told), nothing changed.
int RunBibImport(CManifestazione& meeting);

}  // namespace qorn
