// The commands of the database pane, without a window: entering the selected players into the
// selected competition or into the pair or team chosen in the entries pane ("Iscrivi"), the quick
// pair, the pairs already formed elsewhere ("Lista doppi"), naming a placeholder, the player card
// ("Dettagli"), new / modify / delete player and club, the clubs list switch, the crop, the
// commitments and the activity file. What each command checks, asks, changes and refreshes is
// here; the pane and the dialogs are reached through two small interfaces, so that the rules run
// under the scripted prompter with recorded dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/gara.h"

namespace qorn {

class CMember;
class CQornDoc;
class CSocietaDlgRules;

// What the commands ask of the pane.
class CDatabasePaneHost {
 public:
  virtual ~CDatabasePaneHost() = default;
  // The members of the selected players rows, in row order.
  virtual std::vector<CMember*> SelectedMembers() const = 0;
  // The club ids of the selected clubs rows, in row order (none while the clubs are hidden).
  virtual std::vector<int32_t> SelectedClubIds() const = 0;
  virtual bool ShowCompanies() const = 0;
  // Switches the clubs list on or off, refills the pane and lays it out again.
  virtual void SetShowCompanies(bool on) = 0;
  virtual int ClubFilter() const = 0;
  virtual void FillClubList() = 0;
  // Repaints the row of member (its icon follows its entries).
  virtual void RefreshMemberRow(CMember* member) = 0;
  // Takes the row of member out of the players list (the member is not touched).
  virtual void RemoveMemberRow(const CMember* member) = 0;
  // Selects the clubs row of the club alone (the players list follows).
  virtual void SelectClub(int32_t clubId) = 0;
  // Tells every view of the document (the entries pane, the phase views) what changed.
  virtual void UpdateAllViews(int hint) = 0;
};

// The dialogs the commands open.
class CDatabaseCommandDialogs {
 public:
  virtual ~CDatabaseCommandDialogs() = default;

  // The warnings of the entry checks: "Annulla", "Iscrivi" (enter anyway) or "Non iscrivere".
  enum class WarnAnswer { kCancel, kEnter, kSkip };
  virtual WarnAnswer ShowWarnings(CGara& gara, const CMember* member,
                                  const CEntryWarningList& warnings) = 0;

  // The pair dialog for a new pair: it shows the proposal and gives back what the person chose.
  struct CPairData {
    std::string name;
    int32_t clubId = -1;
    int32_t id = 0;
    double fee = 0.0;
  };
  virtual bool EditNewPair(CGara& gara, CPairData& pair) = 0;
  // The pair dialog on a pair formed elsewhere (its own id, the competition's default fee in
  // *fee): false on cancel, else the fee to enter it with.
  virtual bool ConfirmExistingPair(CGara& gara, CMember* pair, double* fee) = 0;
  // The list of pairs formed elsewhere for gara: false on cancel, else the chosen pairs.
  virtual bool ChooseExistingPairs(CGara& gara, std::vector<CMember*>* chosen) = 0;
  // The placeholder to name with memberName: the index in placeholders, nothing on cancel.
  virtual std::optional<int> ChoosePlaceholder(
      const std::string& memberName, const std::vector<std::pair<int, CMember*>>& placeholders) = 0;

  // The player card in database mode (no entry fee, no bib number): read-only and nothing
  // written back for kDetails; for kModify the card is loaded from member, for kNew it starts
  // empty with member's id and club (the registry's first club where member's is not one); on
  // OK it is stored into member.
  enum class CardUse { kDetails, kNew, kModify };
  virtual bool RunPlayerCard(CMember& member, CardUse use) = 0;
  // The club dialog over its rules (which add or update the club on OK).
  virtual bool RunClubDialog(CSocietaDlgRules& rules) = 0;
};

// The walkers of the meeting that the information commands use: the commitments of one player
// (shown in their own dialog; false when the player has none) and the activity file of one
// player (above 0 written, else the failure code).
struct CPlayerInfoServices {
  std::function<bool(CMember& member)> showCommitments;
  std::function<int(CMember& member, const std::string& path)> writeActivity;
};

class CDatabaseCommands {
 public:
  // Command ids.
  static constexpr int kCmdEnter = 1000;        // "Iscrivi"
  static constexpr int kCmdDetails = 1001;      // "Dettagli"
  static constexpr int kCmdDoublesList = 1355;  // "Lista doppi"
  static constexpr int kCmdQuickPair = 32772;   // "Creazione Veloce Squadra"
  static constexpr int kCmdNamePlaceholder = 33000;
  static constexpr int kCmdNewPlayer = 32813;
  static constexpr int kCmdModifyPlayer = 32814;
  static constexpr int kCmdDeletePlayers = 32815;
  static constexpr int kCmdNewClub = 32816;
  static constexpr int kCmdModifyClub = 32817;
  static constexpr int kCmdDeleteClub = 32818;
  static constexpr int kCmdShowClubs = 32822;
  static constexpr int kCmdCommitments = 32869;
  static constexpr int kCmdCrop = 32984;
  static constexpr int kCmdActivity = 33010;

  // Hints of the view updates.
  static constexpr int kHintSinglesEntered = 2;
  static constexpr int kHintTeamChanged = 4;
  static constexpr int kHintRefreshAll = 1227;

  CDatabaseCommands(CQornDoc& doc, CDatabasePaneHost& pane, CDatabaseCommandDialogs& dialogs,
                    CPlayerInfoServices services = {});

  // Whether the id is one of these commands.
  static bool IsCommand(int id);
  // Whether the commands of the menus are enabled now; the buttons are always.
  bool IsEnabled(int id) const;
  // The check mark ("Visualizza nomi società").
  bool IsChecked(int id) const;
  // Runs a command; false for an id that is not one.
  bool Run(int id);

  // ---- Entry commands ----

  // "Iscrivi". The number handled (entered or skipped by choice), 0 nothing, -1 stopped.
  int EnterPlayers();
  int EnterSelectedSingles(CGara& gara, const std::vector<CMember*>& members);
  int EnterSinglePlayer(CGara& gara, CMember* member);
  int AddSelectedToTeam(CGara& gara, const std::vector<CMember*>& members);
  void QuickPair();
  void EnterExistingPairs();
  void NamePlaceholder();

  // ---- Maintenance and information ----

  void ShowDetails();
  void NewPlayer();
  void ModifyPlayer();
  void DeletePlayers();
  // The deletion rule of one player: 1 removed and destroyed, -1 refused with its message.
  int RemoveDatabasePlayer(CMember* member);
  void NewClub();
  void ModifyClub();
  void DeleteClub();
  void ToggleShowCompanies();
  void ListCommitments();
  void Crop();
  void ExportActivity();

 private:
  void ClubStored();
  // Remembers the first selected club (while the clubs are shown), refills, reselects it.
  void RefillKeepingClub();
  // After a change of the players: clubs' counts and ranking positions again.
  void RecountAndRank();
  CGara* SelectedGara() const;

  CQornDoc& doc_;
  CDatabasePaneHost& pane_;
  CDatabaseCommandDialogs& dialogs_;
  CPlayerInfoServices services_;
};

// The pair's name the quick pair proposes: the two players' full display names joined by ":".
std::string MakeDefaultPairName(const CMember& first, const CMember& second);
// The file name the activity export proposes for a surname: one name component, its '/', '\',
// ':' and control characters made '_' and its leading dots dropped ("_" when nothing is left),
// then ".html".
std::string ActivityFileName(const std::string& surname);
// The registry takes fewer clubs than this; "Nuova società" is enabled only below it.
int MaxClubsForNewClub();

// ---- Texts ----

inline constexpr const char* kCmdNoPlayerListText =
    "Errore interno inizializzazione lista iscritti";
inline constexpr const char* kCmdNoCompetitionLongText =
    "Nessuna gara definita.\n\nPer aggiungere una nuova gara alla manifestazione "
    "fare click sul tasto \"Manifestazione\" in alto a sinistra e quindi selezionare "
    "la scheda \"Gare\"";
inline constexpr const char* kCmdNoCompetitionText = "Nessuna gara definita";
inline constexpr const char* kCmdEntriesClosedText = "La fase iscrizioni è terminata";
inline constexpr const char* kCmdTeamsUnsupportedText = "Gare per squadre non supportate";
inline constexpr const char* kCmdNoPlayerSelectedText = "Nessun giocatore selezionato";
inline constexpr const char* kCmdAlreadyEnteredText =
    "Errore interno: il giocatore è già iscritto a questa gara, ma il precedente controllo è "
    "fallito!";
inline constexpr const char* kCmdSelectTeamFirstText =
    "Occorre prima selezionare un team sul pannello di sinistra";
inline constexpr const char* kCmdTeamFullFormat =
    "Impossibile iscrivere tutti i giocatori selezionati (n.max giocatori %d)";
inline constexpr const char* kCmdAddToTeamFailedFormat = "Fallita iscrizione giocatore \"%s\"";
inline constexpr const char* kCmdNothingSelectedText = "Nessun elemento selezionato";
inline constexpr const char* kCmdQuickPairTwoText =
    "La gara selezionata è un doppio e con l'iscrizione veloce occorre selezionare "
    "due e soltanto due giocatori";
inline constexpr const char* kCmdPairNameUsedText = "Nome squadra già utilizzato in questa gara";
inline constexpr const char* kCmdPairComponentFailedFormat =
    "Fallita l'iscrizione per il giocatore \"%s\"";
inline constexpr const char* kCmdPairRefusedFormat = "Impossibile iscrivere la coppia \"%s\"";
inline constexpr const char* kCmdNoCurrentCompetitionText = "Nessuna gara corrente";
inline constexpr const char* kCmdNoPlaceholderNowText =
    "Non è possibile aggiungere segnaposti in questa fase della gara";
inline constexpr const char* kCmdSelectOnePlayerText = "Selezionare un solo giocatore";
inline constexpr const char* kCmdPlaceholderMissingText = "Giocatore da sostituire non trovato";
inline constexpr const char* kCmdSubstituteMissingText = "Giocatore in sostituzione non trovato";
inline constexpr const char* kCmdErrorFormat = "Errore: %d";
inline constexpr const char* kCmdSubstituteFormat = "Sostituire: \"%s\" con \"%s\"?";
inline constexpr const char* kCmdSubstitutePointsFormat =
    "Il giocatore \"%s\" ha %d punti in classifica. Procedere comunque con la sostituzione?";
inline constexpr const char* kCmdDoneText = "Operazione completata correttamente";
inline constexpr const char* kCmdDetailsOneText =
    "E' possibile visualizzare i dettagli di un solo giocatore per volta";
inline constexpr const char* kCmdNoClubsText =
    "Impossibile inserire giocatori perchè non vi è alcuna società nel database. "
    "Occorre inserire nel database le società di appartenenza e poi i giocatori.";
inline constexpr const char* kCmdInternalErrorText = "Errore interno del programma...";
inline constexpr const char* kCmdCardClashText =
    "Il numero di tessera è in conflitto con quello di un altro giocatore";
inline constexpr const char* kCmdModifyOneFormat =
    "E' possibile modificare solo un giocatore alla volta (ne sono stati selezionati %d)";
inline constexpr const char* kCmdModifyFederationFormat =
    "Il giocatore \"%s\" appartiene al database N.O.R.B.A.\n"
    "Si è sicuri di voler apportare modifiche alla sua scheda ?\n";
inline constexpr const char* kCmdModifyEnteredFormat =
    "Attenzione!\n\nIl giocatore \"%s\" è iscritto ad una o più gare, "
    "modificare ora la sua scheda potrebbe portare a circumvenire il sistema che controlla "
    "e avverte se un giocatore può iscriversi ad un dato torneo.\n"
    "Ad esempio se viene modificata la data di nascita, il giocatore, già iscritto ad un "
    "dato torneo, potrebbe non avere più titolo a parteciparvi.\n\n"
    "Si e' sicuri di voler continuare ?";
inline constexpr const char* kCmdDeleteAskText = "Eliminare il o i giocatori selezionati ?";
inline constexpr const char* kCmdDeleteFederationFormat =
    "Impossibile eliminare \"%s\" perché appartiene al database distribuito dalla NORBA.%s";
inline constexpr const char* kCmdDeleteModifiedTail =
    " (sebbene la scheda sia stata modificata dall'utente)";
inline constexpr const char* kCmdDeleteEnteredFormat =
    "Impossibile eliminare \"%s\" perché correntemente iscritt%c ad una o più gare";
inline constexpr const char* kCmdClubMissingText = "Impossibile trovare la squadra associata";
inline constexpr const char* kCmdClubFederationFormat =
    "Non è possibile eliminare la società \"%s\" perchè fa parte del database N.O.R.B.A.";
inline constexpr const char* kCmdClubHasPlayersFormat =
    "Non è possibile eliminare la società \"%s\" perchè ha %d giocatori iscritti.\n"
    "Eliminare eventualmente prima i giocatori e poi la società";
inline constexpr const char* kCmdClubDeleteAskFormat =
    "Si è sicuri di voler eliminare la società \"%s\" ?";
inline constexpr const char* kCmdClubDeleteFailedFormat = "Cancellazione fallita (codice: %d)";
inline constexpr const char* kCmdNoCommitmentsFormat =
    "Il giocatore \"%s\" non e' al momento iscritto a nessuna gara";
inline constexpr const char* kCmdCropInfoText =
    "Il crop e' una operazione che serve a ridurre le dimensioni del database giocatori/societa' "
    "e quindi del file .man eliminando da esso tutti i giocatori attualmente non iscritti ad "
    "alcuna gara.\n\n"
    "E' opportuno impiegare questa funzionalita' solamente quando si è sicuri che non verranno "
    "più aggiunti nuovi giocatori alle gare, "
    "idealmente a manifestazione terminata se si desidera archiviare il file .man riducendone la "
    "dimensiona.";
inline constexpr const char* kCmdCropAskText = "Procedere con l'operazione di cropping?";
inline constexpr const char* kCmdCropDoneFormat =
    "Eliminati %d giocatori e %d societa' dal database";
inline constexpr const char* kCmdNoActivityText = "Nessuna attività per questo giocatore";
inline constexpr const char* kCmdActivityFilter = "Attività giocatore (*.html)|*.html||";
inline constexpr const char* kCmdActivityDoneText = "Scrittura dati completata correttamente";
inline constexpr const char* kCmdActivityFailedFormat =
    "Errore durante la scrittura del file attività. Codice: %d";

}  // namespace qorn
