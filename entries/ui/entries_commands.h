// The commands of the entries pane, without windows: the new pair or team, the check of a player,
// the details of an entry, the removal of entries, the sanctions, the last match, the fee
// reassignment, the search by name and the restoring of placeholders. They ask and tell the
// person through the prompter, run the entry dialogs through CEntryDialogs and reach the pane and
// the document through CEntriesHost; the pane's window class only gathers the selection and
// hands it over.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/gara.h"
#include "model/info_obj.h"

namespace qorn {

class CMember;
class CQornDoc;
class CSocieta;

// One run of a dialog that edits a member (the pair or team dialog, the player card): it keeps
// what the person typed between runs, so a refused value can be shown again.
class CMemberDialogRun {
 public:
  virtual ~CMemberDialogRun() = default;
  // Shows the dialog: true on "Conferma".
  virtual bool Run() = 0;
  // The typed name (pair or team dialog) and fee (currency units).
  virtual std::string GetName() const = 0;
  virtual double GetFee() const = 0;
  // Writes the dialog into the member.
  virtual void StoreTo(CMember& member) = 0;
};

// How a pair or team dialog starts.
struct CPairDialogSetup {
  CSocieta* clubs = nullptr;
  std::string name;
  double fee = 0.0;
  int32_t id = 0;
  bool clubChoice = true;
  CMember* loadFrom = nullptr;  // an entered pair or team to show
};

// The dialogs the commands open.
class CEntryDialogs {
 public:
  virtual ~CEntryDialogs() = default;
  virtual std::unique_ptr<CMemberDialogRun> MakePairDialog(const CPairDialogSetup& setup) = 0;
  // The player card in its entry use: identity read-only, bib number editable, fee shown.
  virtual std::unique_ptr<CMemberDialogRun> MakeEntryCard(CSocieta* clubs, CMember& player,
                                                          double fee) = 0;
  // The warnings of the entry checks, only shown.
  virtual void ShowWarnings(CGara& gara, CMember& member, const CEntryWarningList& warnings) = 0;
  // The sanctions of an entry; true on OK with the new code and notes.
  virtual bool RunSanctions(CMember& member, int32_t* code, std::string* notes) = 0;
  // One fee for the selected entries; nothing on Cancel.
  virtual std::optional<double> RunNewFee(double fee) = 0;
  // Rows of information under a title.
  virtual void ShowInfo(const std::string& title, const CPropertyList& rows) = 0;
};

// What the commands need of the pane and the document's windows.
class CEntriesHost {
 public:
  virtual ~CEntriesHost() = default;
  // Updates every view with the hint (fromPane: the pane is the sender and is not updated).
  virtual void UpdateAllViews(int hint, bool fromPane) = 0;
  // Marks the document modified.
  virtual void SetModified() = 0;
  // The visible tab view (4 to 7), -1 when none.
  virtual int GetActiveViewId() const = 0;
  // Rewrites every row of the member.
  virtual void RewriteRows(CMember* member) = 0;
  // Selects row alone and focuses the list; with component >= 0 selects that component in the
  // components panel and focuses the panel's list instead.
  virtual void SelectRow(int row, int component) = 0;
};

// What the commands see of the pane when they run.
struct CEntriesSelection {
  std::vector<CMember*> rows;  // the list's members in display order
  std::vector<int> selected;   // the selected rows in selection order
  int selectedComponent = -1;  // first selected row of the components panel
  int SelectedCount() const { return static_cast<int>(selected.size()); }
};

// ---- Texts ----

inline constexpr const char* kNeedCompetitionText =
    "E' necessario definire prima almeno una gara a cui aggiungere giocatori o squadre\n\n"
    "Per definire una o piu' gare fare click sul tasto \"Manifestazione\", selezionare "
    "la scheda \"Gare\" e quindi aggiungere gare col tasto \"Nuova gara\"";
inline constexpr const char* kPairsClosedText =
    "Non e' possibile definire nuove coppie perche' la fase di iscrizioni e' terminata";
inline constexpr const char* kNewTeamNameFormat = "Nuova squadra #%d";
inline constexpr const char* kTeamNameUsedText = "Nome squadra già utilizzato in questa gara";
inline constexpr const char* kNoPlayerSelectedText = "Nessun giocatore selezionato";
inline constexpr const char* kOneCheckAtATimeText =
    "E' possibile effettuare il controllo di un solo giocatore per volta";
inline constexpr const char* kPlayerNoViolationFormat =
    "Nessuna violazione di contesto da segnalare per il giocatore \"%s\"";
inline constexpr const char* kNoEntrySelectedText = "Nessun giocatore/squadra selezionate";
inline constexpr const char* kOneDetailAtATimeText =
    "E' possibile visualizzare i dettagli di un solo giocatore/squadra per volta";
inline constexpr const char* kInternalError1Text = "Errore interno #1";
inline constexpr const char* kInternalError2Text = "Errore interno #2";
inline constexpr const char* kBibCollisionFormat =
    "Il numero di schiena #%d collide con quello del giocatore \"%s\"\n\nProcedere ugualmente "
    "(selezionando \"No\" il giocatore manterrà il vecchio numero) ?";
inline constexpr const char* kEntryPhaseClosedText = "La fase di iscrizioni è chiusa";
inline constexpr const char* kRemoveQuestionText =
    "Con la procedura di eliminazione dalla manifestazione, "
    "le squadre di doppio se iscritte solo a questa gara verranno "
    "eliminate dalla memoria del programma.\n\n"
    "Procedere con l'eliminazione degli elmenti selezionati ?";
inline constexpr const char* kRemoveFailedText =
    "Errore durante la rimozione degli elementi. "
    "Possibile perdita di dati. "
    "Si consiglia di uscire dal programma senza salvare e ricaricare gli ultimi dati salvati";
inline constexpr const char* kNoTeamsInDatabaseText =
    "Non vi sono team nel database, selezionare un'altra finestra o un'altra gara.";
inline constexpr const char* kInternalError249Text = "Errore interno #249";
inline constexpr const char* kInternalError569Text = "Errore interno #569";
inline constexpr const char* kInternalError642Text = "Errore interno #642";
inline constexpr const char* kNoInfoText = "Informazione non disponibile";
inline constexpr const char* kLastMatchTitle = "Informazioni ultima partita";
inline constexpr const char* kInternalError527Text = "Errore interno #527";
inline constexpr const char* kSearchError521Text = "Errore #521 nella ricerca giocatore";
inline constexpr const char* kSearchError526Text = "Errore #526 nella ricerca giocatore";
inline constexpr const char* kSearchError529Text = "Errore #529 nella ricerca giocatore";
inline constexpr const char* kFindTitle = "Trova giocatore/squadra nella lista iscritti";
inline constexpr const char* kFindLabel = "Nome giocatore (o squadra) da trovare";
inline constexpr const char* kNothingFoundText = "Nessun elemento trovato";
inline constexpr const char* kNotAPlaceholderFormat =
    "Il giocatore \"%s\" non ha sostituito un segnaposto";
inline constexpr const char* kNoPlaceholderText = "Nessun segnaposto da ricreare";
inline constexpr const char* kPlaceholderFailedText = "Failed during dummy placeholder creation!";
inline constexpr const char* kRestoreQuestionFormat = "Ritrasformare i %d giocatori in segnaposto?";
inline constexpr const char* kRestoreImpossibleText = "Impossibile effettuare l'operazione!";
inline constexpr const char* kRestoreFailedText =
    "Errore durante la riassegnazione dei segnaposto!";
inline constexpr const char* kRestoreDoneText = "Operazione eseguita correttamente";

// View-update hints the pane sends.
inline constexpr int kHintEntriesList = 2;
inline constexpr int kHintEntriesRemoved = 3;
inline constexpr int kHintCompetitionChosen = 0x4CA;
inline constexpr int kHintFirstDisplay = 0x4CB;
inline constexpr int kHintPendingCommand = 0x1000;
// The bits of the phase views' hints that follow a change of phase: 0x8 back to the groups or
// entries, 0xC0 a knock-out next phase, 0x600 a Top X stage, 0x100 results cleared or entries
// reopened.
inline constexpr int kHintPhaseChangeBits = 0x8 | 0xC0 | 0x600 | 0x100;

class CEntriesCommands {
 public:
  // The document, the pane and the dialogs must outlive the commands.
  CEntriesCommands(CQornDoc& doc, CEntriesHost& host, CEntryDialogs& dialogs);

  // Button 1005: a new pair or team, or the check of one player.
  void NewOrCheck(const CEntriesSelection& selection);
  // A new pair or team in the current competition: true when one was entered.
  bool NewPairOrTeam(int rowCount);
  void CheckSelectedPlayer(const CEntriesSelection& selection);
  // Button 1007.
  void EntryDetails(const CEntriesSelection& selection);
  // Button 1006.
  void DeleteEntries(const CEntriesSelection& selection);
  // kCmdFindInRightPane
  void FindInRightPane(const CEntriesSelection& selection);
  // kCmdSanctions
  void Sanctions(const CEntriesSelection& selection);
  // kCmdLastMatch
  void LastMatchInfo(const CEntriesSelection& selection);
  // kCmdReassignFee
  void ReassignFee(const CEntriesSelection& selection);
  // kCmdFindEntry
  void FindEntry(const CEntriesSelection& selection);
  // kCmdRestorePlaceholders
  void RestorePlaceholders(const CEntriesSelection& selection);

  // The rows of the selection, in selection order (null for a row outside the list).
  static std::vector<CMember*> SelectedMembers(const CEntriesSelection& selection);

 private:
  CGara* Current() const;
  // Reports a refused fee; true when the fee is within the bound.
  static bool CheckFee(double fee, int32_t* cents);

  CQornDoc& doc_;
  CEntriesHost& host_;
  CEntryDialogs& dialogs_;
};

}  // namespace qorn
