// The document's database and information commands: importing and exporting the player database
// file ("*.tdb"), the information lists of the database and of the selected competition, and the
// recomputation of the national ranking positions. What each asks, changes and reports is here;
// the information list itself comes in from the window side, so the rules run without a screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qorn {

class CInfoObj;
class CQornDoc;

inline constexpr int kCmdImportDatabase = 32819;
inline constexpr int kCmdExportDatabase = 32820;
inline constexpr int kCmdDatabaseInfo = 32821;
inline constexpr int kCmdCompetitionInfo = 32884;
inline constexpr int kCmdRecomputeRanking = 32959;

inline constexpr const char* kDatabaseFileFilter = "Tennis Tavolo DataBase (*.tdb)|*.tdb||";
inline constexpr const char* kImportDatabaseFailedText =
    "Fallito il caricamento del database. Verrà utilizzato un database vuoto";
inline constexpr const char* kExportDatabaseFailedText = "Errore nel salvataggio del database";
inline constexpr const char* kNoDatabaseText = "Database non presente";
inline constexpr const char* kCompetitionInfoTitle = "Informazioni gara corrente";
inline constexpr const char* kRecomputeRankingQuestion =
    "Si desidera realmente ricalcolare la classifica globale dei giocatori";
inline constexpr const char* kRatingsLogName = "lastdbupdate.log";
inline constexpr const char* kRatingsLogQuestion =
    "Impossibile scrivere file di log. Continuare ugualmente?";
inline constexpr const char* kRatingsFailedText = "Impossibile effettuare l'operazione";
inline constexpr const char* kRatingsDoneFormat =
    "E' stato aggiornato il punteggio di %d giocator%c. Vuoi visualizzare il file di log?";
inline constexpr const char* kDumpDatabaseFilter =
    "Tennis Tavolo DataBase (*.txt)|*.txt|Unique String List (*.usl)|*.usl||";
// The view hint after the ranking positions changed.
inline constexpr int kHintRankingRecomputed = 3;

// Shows the information lines of the objects, in order, in the information list (empty title:
// the list's own caption).
using InfoListShower =
    std::function<void(const std::string& title, const std::vector<const CInfoObj*>& objects)>;

// A player database exists and it is a national one (region index 0).
bool CanRecomputeRanking(const CQornDoc& doc);
// Whether any competition of the meeting has an entry.
bool MeetingHasEntries(const CQornDoc& doc);

// "Importa database": nothing while the meeting has entries; else the chosen file replaces the
// document's database and registry (empty ones, with the message, when it cannot be read), and
// every view is refreshed. The document is not marked modified. True when a file was chosen.
bool OnImportDatabase(CQornDoc& doc);
// "Esporta database": the registry and database written to the chosen file. True when written.
bool OnExportDatabase(CQornDoc& doc);
// "Informazioni > Database".
void OnDatabaseInfo(CQornDoc& doc, const InfoListShower& show);
// "Informazioni gara": the selected competition's lines.
void OnCompetitionInfo(CQornDoc& doc, const InfoListShower& show);
// The rating update from a database file: the players of the document's database with the same
// player id take the points of the file's players. The number updated; 0 without memory for the
// database, -1 without memory for the registry, -2 when the file cannot be read as a database
// file (nothing changes then). With log, the lines of every update and of the summary are
// appended to it, each ending in CR LF.
int UpdateRatingsFromFile(CQornDoc& doc, const std::string& path, std::string* log);
// "Aggiorna rating giocatori": the chosen database file updates the points, "lastdbupdate.log"
// in the data folder's "log" folder tells which (written whole, in one step), and the person may
// open it. True when the document changed.
bool OnUpdateRatings(CQornDoc& doc);
// "Dump DB": one line per player of the database, in the file chosen; the key form when its name
// ends in ".usl" (in any letter case).
void OnDumpDatabase(CQornDoc& doc);
// "Ricalcola classifica": asks, then ranks the database's players, updates the views and marks
// the document modified. True when the ranking was recomputed.
bool OnRecomputeRanking(CQornDoc& doc);

}  // namespace qorn
