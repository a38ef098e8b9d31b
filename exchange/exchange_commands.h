// The document's entry and bib-number file commands: the flows of the "Iscrizioni > Export dati",
// "Iscrizioni > Import dati" and "Gestione > Export dati > Primi impegni giocatori" menu items
// and of the renumbering. Every question, file dialog and message goes through the prompter; the
// two dialogs that are windows (the renumbering options, a competition to create) come in as
// interfaces. Each returns true when the command changed the document (the caller then marks it
// modified in its title); the document's own modified flag and its views are already updated.
#pragma once

#include "exchange/bib_numbers.h"

namespace qorn {

class CGaraCreationDialog;
class CQornDoc;

// The command ids of these commands.
inline constexpr int kCmdExportAllEntries = 32874;
inline constexpr int kCmdExportSelectedEntries = 32875;
inline constexpr int kCmdExportPlayerActivity = 32907;
inline constexpr int kCmdExportBibList = 32944;
inline constexpr int kCmdExportAbsentList = 32945;
inline constexpr int kCmdImportEntries = 32877;
inline constexpr int kCmdReassignBibNumbers = 32771;
inline constexpr int kCmdImportBibNumbers = 32982;
inline constexpr int kCmdExportFirstCommitments = 32876;
inline constexpr int kCmdExportFinalRanking = 32899;
inline constexpr int kCmdExportSinglesPlacings = 32953;
inline constexpr int kCmdExportDoublesPlacings = 32952;

// The hint with which the views are refreshed after the entries or their numbers changed.
inline constexpr int kEntriesChangedHint = 2;

// File filters and messages of the commands.
inline constexpr char kActivityFilter[] = "Lista Iscritti (*.csv)|*.csv||";
inline constexpr char kFirstCommitmentsFilter[] =
    "Lista Primi Impegni (*.html)|*.html|Lista Primi Impegni (*.csv)|*.csv||";
inline constexpr char kBrowserQuestion[] = "Lanciare browser per visualizzare l'HTML prodotto ?";
inline constexpr char kAbsentListDoneFormat[] = "Dati esportati correttamente (%d records)";
inline constexpr char kFinalRankingFilter[] = "Posizionamento giocatori in gare (*.csv)|*.csv||";
inline constexpr char kSinglesPlacingsFilter[] = "Posizionamento giocatori singolo (*.csv)|*.csv||";
inline constexpr char kDoublesPlacingsFilter[] = "Posizionamento giocatori doppio (*.csv)|*.csv||";
inline constexpr char kPlacingsDoneFormat[] =
    "Dati exportati con successo: %d gare (su %d), %d giocatori";
inline constexpr char kAbsentListFailedText[] =
    "Problema durante il salvataggio dei dati, file probabilmente corrotto";

// The renumbering options dialog ("Assegnazione numeri di schiena"): Run edits the rules and
// returns false when cancelled.
class CNSLogicDialog {
 public:
  virtual ~CNSLogicDialog() = default;
  virtual bool Run(CNSLogicRules& rules) = 0;
};

// "Lista iscritti di tutta la manifestazione" / "Lista iscritti gara selezionata".
void OnExportAllEntries(CQornDoc& doc);
void OnExportSelectedEntries(CQornDoc& doc);
// "Attivita' giocatori nella manifestazione": the players and the competitions they entered.
void OnExportPlayerActivity(CQornDoc& doc);
// "Lista manifestazione per numeri di schiena".
void OnExportBibList(CQornDoc& doc);
// "Lista assenti/ritirati/squalificati": one block per competition in collection order, its
// lines numbered on from the previous block's, the whole file written at once.
void OnExportAbsentList(CQornDoc& doc);
// "Lista iscritti (CSV)".
bool OnImportEntries(CQornDoc& doc, CGaraCreationDialog* creationDialog);
// "Riassegna numeri di schiena".
bool OnReassignBibNumbers(CQornDoc& doc, CNSLogicDialog& dialog);
// "Numeri di schiena" (import).
bool OnImportBibNumbers(CQornDoc& doc);
// "Primi impegni giocatori": the HTML page or the ";" text, by the extension chosen.
void OnExportFirstCommitments(CQornDoc& doc);
// "Classifica finale": one line per placed entry of every concluded competition.
void OnExportFinalRanking(CQornDoc& doc);
// "Classifiche alternative > Singolo" / "Doppio": the placings of the single players of the
// singles competitions, or of the two-player pairs of the doubles competitions.
void OnExportSinglesPlacings(CQornDoc& doc);
void OnExportDoublesPlacings(CQornDoc& doc);

}  // namespace qorn
