// The entries of a meeting as a comma-separated file: CCSVExpIscritti writes them (every
// competition, or one), CImportIscritti reads such a file back into the open meeting and can
// create the competitions it names on the way. The two are the same format: what the export
// writes, the import reads.
//
// Fields that hold a comma or a double quote are written between double quotes (a quote inside
// doubled); the import honours quotes, and unquoted files of older versions read as before
// (consecutive commas count as one separator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/data_extractor.h"
#include "foundation/ascii_parser.h"
#include "model/kind_codes.h"

namespace qorn {

class CDataBase;
class CGara;
class CLeader;
class CManifestazione;
class CMember;
class CQornDoc;
class CSocieta;

// ---- Columns ---------------------------------------------------------------------------------

// Where each field of an entries line sits, for one kind of competition: the writer and the
// readers both place fields through this table. Every line starts with the competition's code
// and name; a pair's rows add the player's place in the pair and the pair's name, a team's rows
// the player's place, the team's size and the team's name. The positions are the file format.
struct CEntriesCsvColumns {
  // A field this kind of line does not hold.
  static constexpr size_t kNone = static_cast<size_t>(-1);

  int kind;
  size_t code;        // "sigla gara"
  size_t name;        // "nome gara"
  size_t position;    // "pos. in squadra": 0 on an empty pair's or team's line
  size_t teamSize;    // "n. membri squadra"
  size_t teamName;    // "nome squadra"
  size_t player;      // "id_atleta"
  size_t fee;         // "costo (eurocents)"
  size_t card;        // "tessera"
  size_t playerName;  // "cognome e nome"
  size_t points;      // "punti"
  size_t bib;         // "n.shiena"
  size_t club;        // "soc_id"
  size_t clubName;    // "soc_name"
  size_t count;       // the fields of a whole line
};

inline constexpr CEntriesCsvColumns kSinglesCsvColumns = {kKindSingles,
                                                          0,
                                                          1,
                                                          CEntriesCsvColumns::kNone,
                                                          CEntriesCsvColumns::kNone,
                                                          CEntriesCsvColumns::kNone,
                                                          2,
                                                          3,
                                                          4,
                                                          5,
                                                          6,
                                                          7,
                                                          8,
                                                          9,
                                                          10};
inline constexpr CEntriesCsvColumns kDoublesCsvColumns = {
    kKindDoubles, 0, 1, 2, CEntriesCsvColumns::kNone, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr CEntriesCsvColumns kTeamsCsvColumns = {kKindTeams, 0, 1, 2,  3,  4,  5, 6,
                                                        7,          8, 9, 10, 11, 12, 13};

// The columns of a kind of competition's lines; null for an unknown kind.
const CEntriesCsvColumns* EntriesCsvColumnsOf(int kind);

// ---- Export ----------------------------------------------------------------------------------

class CCSVExpIscritti : public CDataExtractor {
 public:
  CCSVExpIscritti() = default;

  // The registry that names the clubs; must be set before Open.
  void SetClubs(const CSocieta* clubs) { m_clubs = clubs; }
  // The one competition to write; null writes every competition.
  void SetGara(const CGara* gara) { m_only = gara; }

  // Starts a file: false without a clubs registry or with an empty path.
  bool Open(const std::string& path);
  // Writes what was walked atomically: true when the file was written.
  bool Close();
  // The text built so far.
  const std::string& GetText() const { return m_text; }

  int EnterMeeting(CManifestazione* meeting) override;
  int FilterGara(CGara* gara) override;
  int LeaveGara(CGara* gara) override;
  int VisitEntry(CMember* member) override;
  int EnterTeamEntry(CMember* team) override;
  int VisitPlayer(CMember* player) override;

 private:
  void Line(const std::string& text);
  // A row of columns' fields with the competition's code and name, as every row begins.
  std::vector<std::string> RowStart(const CEntriesCsvColumns& columns) const;

  const CSocieta* m_clubs = nullptr;
  const CGara* m_only = nullptr;
  CMember* m_team = nullptr;  // the pair or team entry being written
  std::string m_path;
  std::string m_text;
  bool m_open = false;
};

// A field as the export writes it: between double quotes when it holds a comma or a quote.
std::string CsvField(const std::string& text);
// Splits a line at commas: quoted fields keep their commas and their doubled quotes become one;
// an empty unquoted field (two commas in a row) is no field; unquoted fields are trimmed of
// blanks.
std::vector<std::string> SplitCsvLine(const char* line);

// ---- Import ----------------------------------------------------------------------------------

// What the competition details dialog starts from when the import creates a competition.
struct CGaraCreationRequest {
  std::string caption;  // "Creazione gara #%d: [%s]"
  int32_t garaId = -1;  // the meeting's next competition id
  std::string code;
  std::vector<std::string> usedCodes;
};

// The competition details dialog, opened for each competition the import creates. Run edits the
// preset competition (type, code, name, date, default fee) and returns false when cancelled.
class CGaraCreationDialog {
 public:
  virtual ~CGaraCreationDialog() = default;
  virtual bool Run(const CGaraCreationRequest& request, CGara& gara) = 0;
};

// The report of an import that ended well: the lines that entered something, in total and per
// competition (its full name), and those the meeting held already.
inline constexpr const char* kImportedEntriesFormat = "Iscrizioni importate: %d";
inline constexpr const char* kImportedGaraFormat = "\n  %s: %d";
inline constexpr const char* kSkippedEntriesFormat =
    "\n\nIscrizioni gia' presenti, lasciate come erano: %d";

class CImportIscritti : public CAsciiParser {
 public:
  static constexpr int kLineBufferSize = 65536;

  // The meeting to enter into, the clubs registry and the player database (either may be null:
  // every player, or every club, is then unknown).
  CImportIscritti(CManifestazione& meeting, const CSocieta* clubs, const CDataBase* database);

  void SetCreateGare(bool create) { m_createGare = create; }
  // The dialog that details a competition to create; without one the preset values are taken.
  void SetCreationDialog(CGaraCreationDialog* dialog) { m_dialog = dialog; }
  // Indexes the database's players by player id (a later player with the same id wins).
  void IndexPlayers();

  int OnOpen(const char* path) override;
  int OnComplete(int code, const char* path) override;
  int ProcessLine(char* line) override;

  int GetErrorLine() const { return m_errorLine; }
  int GetErrorCode() const { return m_errorCode; }
  const std::string& GetErrorText() const { return m_errorText; }
  int GetCreatedGare() const { return m_created; }
  // Lines of entries the meeting held before this file (a file imported again): left as they
  // are and counted here.
  int GetSkippedEntries() const { return m_skipped; }
  // Where the file's entries went: how many lines entered something, per competition in the
  // order met, and how many were already there.
  std::string DescribeOutcome() const;
  // Entries made by this import that are still in place.
  int GetAddedEntries() const;

 private:
  // What this import did to one competition, undone when an entry of it cannot be added.
  struct CGaraChanges {
    std::vector<CMember*> added;  // entries made by this import
    struct Joined {
      CLeader* team;
      CMember* player;
      int32_t fee;  // cents added to the team's entry
    };
    std::vector<Joined> joined;  // players added to pairs or teams that were entered before
    struct Club {
      CMember* team;
      int32_t id, province, region;  // what the pair had before this file
    };
    std::vector<Club> clubs;  // clubs given to pairs that were entered before
  };

  int Fail(const std::string& text, int code = -1);
  // Fail after undoing what this import did to gara.
  int FailAndUndo(CGara* gara, const std::string& text, int code = -1);
  void Undo(CGara* gara);
  bool ReadInt(const std::string& field, int64_t low, int64_t high, int32_t* out);
  int NumberError(const std::string& field);
  CGara* CreateGara(const std::vector<std::string>& fields);
  int AddSingle(CGara* gara, const std::vector<std::string>& fields);
  int AddDouble(CGara* gara, const std::vector<std::string>& fields);
  int AddTeam(CGara* gara, const std::vector<std::string>& fields);
  // The shared tail of doubles and teams.
  int AddToTeam(CGara* gara, const CEntriesCsvColumns& columns, int position,
                const std::string& teamName, int32_t playerId, int32_t feeCents, bool feeGiven,
                const std::vector<std::string>& fields);
  CMember* FindPlayer(int32_t id) const;
  // The competition's entry of that name (ASCII case ignored), as CIscritti::FindByName answers,
  // through an index built on first use and kept as this import enters pairs and teams.
  CMember* FindEntryByName(CGara* gara, const std::string& name);
  bool MarkEntered(int32_t playerId, const std::string& code);
  // Whether member is an entry this file made in gara.
  bool EnteredByThisFile(CGara* gara, const CMember* member) const;
  // What an adding step answers for a line the competition already held.
  static constexpr int kLineAlreadyPresent = 2;

  CManifestazione& m_meeting;
  const CSocieta* m_clubs;
  const CDataBase* m_database;
  CGaraCreationDialog* m_dialog = nullptr;
  std::unordered_map<int32_t, CMember*> m_players;
  std::unordered_set<std::string> m_entered;  // "id\x01code"
  std::unordered_map<CGara*, CGaraChanges> m_changes;
  std::unordered_map<CGara*, std::unordered_map<std::string, CMember*>> m_names;
  bool m_createGare = false;
  int m_created = 0;
  int m_skipped = 0;
  std::vector<std::pair<CGara*, int>> m_entries;  // lines that entered something, per competition
  int m_errorLine = -1;
  int m_errorCode = -1;
  std::string m_errorText;
};

// ---- Commands --------------------------------------------------------------------------------

// "Lista iscritti di tutta la manifestazione" (gara null) and "Lista iscritti gara selezionata":
// asks for the file and reports through the prompter. True when the file was written.
bool ExportEntriesCsv(CQornDoc& doc, const CGara* gara);

// "Lista iscritti (CSV)": asks for the file and the create question, imports, reports. The
// document is marked modified once the import starts and its views are refreshed after it,
// whatever the outcome.
struct CEntriesImportOutcome {
  bool ran = false;  // the file was parsed (the model may have changed)
  bool ok = false;
  int created = 0;
  int skipped = 0;  // entries already present, left as they were
};
CEntriesImportOutcome ImportEntriesCsv(CQornDoc& doc, CGaraCreationDialog* dialog);

}  // namespace qorn
