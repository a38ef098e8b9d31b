#include "shell/command_table.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_doc_commands.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "entries/ui/entries_rules.h"
#include "exchange/exchange_commands.h"
#include "hub/notify_commands.h"
#include "hub/ui/live_score_commands.h"
#include "model/gara.h"
#include "model/gare.h"
#include "network/ui/web_update_command.h"
#include "setup/ui/dependency_rules.h"
#include "shell/maintenance_commands.h"
#include "shell/startup.h"
#include "ui/command_ids.h"
#include "views/bracket_commands.h"
#include "views/group_player_commands.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"

namespace qorn {

namespace {

using E = CommandEnabler;
constexpr bool kBuilt = true;
constexpr CommandKind kSep = CommandKind::kSeparator;
constexpr CommandKind kRecent = CommandKind::kRecentFile;
constexpr CommandKind kCheck = CommandKind::kCheck;
constexpr CommandKind kTool = CommandKind::kToolbar;
constexpr CommandKind kCmd = CommandKind::kCommand;
// A command that only reads the meeting (MeetingUse).
constexpr MeetingUse kReads = MeetingUse::kReadsOnly;

// The largest number of competitions of a meeting.
constexpr int kMaxCompetitions = 255;

const std::vector<CommandTableEntry>& Table() {
  static const std::vector<CommandTableEntry> table = {
      // "&File"
      {kCmdFileNew, "&File > &Nuovo\tCtrl+N", E::kNone, kBuilt},
      {kCmdFileOpen, "&File > &Apri...\tCtrl+O", E::kNone, kBuilt},
      {kCmdFileSave, "&File > &Salva\tCtrl+S", E::kNone, kBuilt, kCmd, kReads},
      {kCmdFileSaveAs, "&File > Salva &con nome...", E::kNone, kBuilt, kCmd, kReads},
      {0, "&File > -", E::kNone, kBuilt, kSep},
      {kCmdImportMeeting, "&File > Import gare/risultati", E::kAlways, kBuilt, kCmd, kReads},
      {kCmdExportPdf, "&File > Esporta PDF", E::kHasCompetitions, kBuilt, kCmd, kReads},
      {0, "&File > -", E::kNone, kBuilt, kSep},
      {kCmdFileRecent1, "&File > (file recente 1)", E::kNone, kBuilt, kRecent},
      {kCmdFileRecent1 + 1, "&File > (file recente 2)", E::kNone, kBuilt, kRecent},
      {kCmdFileRecent1 + 2, "&File > (file recente 3)", E::kNone, kBuilt, kRecent},
      {kCmdFileRecent1 + 3, "&File > (file recente 4)", E::kNone, kBuilt, kRecent},
      {0, "&File > -", E::kNone, kBuilt, kSep},
      {kCmdAppExit, "&File > &Esci", E::kNone, kBuilt},
      // "&Modifica"
      {kCmdPreferences, "&Modifica > Preferenze", E::kNone, kBuilt},
      {kCmdEditCut, "&Modifica > Taglia", E::kFocusedText, kBuilt, kTool},
      {kCmdEditCopy, "&Modifica > Copia", E::kFocusedText, kBuilt, kTool, kReads},
      {kCmdEditPaste, "&Modifica > Incolla", E::kFocusedText, kBuilt, kTool},
      // "&Iscrizioni"
      {kCmdCreateDraw, "&Iscrizioni > Creazione tabellone", E::kCanCreateDraw, kBuilt},
      {kCmdReassignBibNumbers, "&Iscrizioni > Riassegna numeri di schiena", E::kHasCompetitions,
       kBuilt},
      {kCmdFakeMeeting, "&Iscrizioni > Simulazione > Crea gare ed iscrizioni fittizie",
       E::kNoSelection, kBuilt},
      {kCmdFakeCompetitions, "&Iscrizioni > Simulazione > Crea gare fittizie",
       E::kBelowMaxCompetitions, kBuilt},
      {kCmdFakeEntries, "&Iscrizioni > Simulazione > Crea iscrizioni fittizzie",
       E::kSelectionInEntryPhase, kBuilt},
      {kCmdImportEntries, "&Iscrizioni > Import dati > Lista iscritti (CSV)", E::kAlways, kBuilt},
      {kCmdImportBibNumbers, "&Iscrizioni > Import dati > Numeri di schiena", E::kHasSelection,
       kBuilt},
      {kCmdCreateDrawFromCsv, "&Iscrizioni > Import dati > Crea tabellone gironi da file CSV",
       E::kSelectionTakesGroupLayout, kBuilt},
      {kCmdExportPlayerActivity,
       "&Iscrizioni > Export dati > Attivita' giocatori nella manifestazione", E::kHasCompetitions,
       kBuilt, kCmd, kReads},
      {kCmdExportAllEntries,
       "&Iscrizioni > Export dati > Lista iscritti di tutta la manifestazione", E::kHasCompetitions,
       kBuilt, kCmd, kReads},
      {kCmdExportSelectedEntries, "&Iscrizioni > Export dati > Lista iscritti gara selezionata",
       E::kHasSelection, kBuilt, kCmd, kReads},
      {kCmdExportBibList, "&Iscrizioni > Export dati > Lista manifestazione per numeri di schiena",
       E::kHasCompetitions, kBuilt, kCmd, kReads},
      {kCmdExportAbsentList, "&Iscrizioni > Export dati > Lista assenti/ritirati/squalificati",
       E::kHasCompetitions, kBuilt, kCmd, kReads},
      {kCmdAutoEnterWinners, "&Iscrizioni > Iscrizione automatica vincitori",
       E::kCanAutoEnterWinners, kBuilt},
      {kCmdEnterPlaceholders, "&Iscrizioni > Iscrivi giocatori fittizi", E::kCanEnterPlaceholders,
       kBuilt},
      {kCmdShowSectorTable, "&Iscrizioni > Mostra tabella settori", E::kHasSelection, kBuilt},
      {kCmdFeesStatement, "&Iscrizioni > Calcolo dei costi", E::kHasCompetitions, kBuilt},
      {CDatabaseCommands::kCmdQuickPair, "&Iscrizioni > Creazione Veloce Squadra", E::kDatabasePane,
       kBuilt},
      {0, "&Iscrizioni > -", E::kNone, kBuilt, kSep},
      {kCmdFindInRightPane, "&Iscrizioni > Cerca giocatore/team selezionato", E::kEntriesPane,
       kBuilt},
      {kCmdReassignFee, "&Iscrizioni > Riassegna quota iscrizione", E::kEntriesPane, kBuilt},
      {kCmdFindEntry, "&Iscrizioni > Trova giocatore / squadra", E::kEntriesPane, kBuilt},
      // "&Database"
      {kCmdImportDatabase, "&Database > Importa database", E::kMeetingHasNoEntries, kBuilt},
      {kCmdExportDatabase, "&Database > Esporta database", E::kDatabaseHasData, kBuilt, kCmd,
       kReads},
      {kCmdDatabaseInfo, "&Database > Informazioni > Database", E::kNone, kBuilt, kCmd, kReads},
      {kCmdMatchInfo, "&Database > Informazioni > Incontro selezionato", E::kPhaseView, kBuilt,
       kCmd, kReads},
      {kCmdRecomputeRanking, "&Database > Ricalcola classifica", E::kCanRecomputeRanking, kBuilt},
      {kCmdWebUpdate, "&Database > Aggiornamento via Web", E::kAlways, kBuilt},
      {kCmdUpdateRatings, "&Database > Aggiorna rating giocatori", E::kAlways, kBuilt},
      {0, "&Database > -", E::kNone, kBuilt, kSep},
      {CDatabaseCommands::kCmdNewPlayer, "&Database > Nuovo giocatore", E::kDatabasePane, kBuilt},
      {CDatabaseCommands::kCmdModifyPlayer, "&Database > Modifica giocatore", E::kDatabasePane,
       kBuilt},
      {CDatabaseCommands::kCmdDeletePlayers, "&Database > Elimina giocatore", E::kDatabasePane,
       kBuilt},
      {CDatabaseCommands::kCmdNewClub, "&Database > Società > Nuova società", E::kDatabasePane,
       kBuilt},
      {CDatabaseCommands::kCmdModifyClub, "&Database > Società > Modifica società",
       E::kDatabasePane, kBuilt},
      {CDatabaseCommands::kCmdDeleteClub, "&Database > Società > Elimina società", E::kDatabasePane,
       kBuilt},
      {CDatabaseCommands::kCmdShowClubs, "&Database > Società > Visualizza nomi società",
       E::kDatabasePane, kBuilt, kCheck},
      {CDatabaseCommands::kCmdNamePlaceholder, "&Database > Segnaposto > Assegna nominativo",
       E::kDatabasePane, kBuilt},
      {kCmdRestorePlaceholders, "&Database > Segnaposto > Rimuovi nominativo", E::kEntriesPane,
       kBuilt},
      {CDatabaseCommands::kCmdCrop, "&Database > Crop", E::kDatabasePane, kBuilt},
      // "&Gironi": the group view's commands
      {kCmdGroupSetResult, "&Gironi > Imposta risultato", E::kGroupView, kBuilt},
      {kCmdGroupSimulateMatch, "&Gironi > Simulazione risultati > Singolo incontro sel.",
       E::kGroupView, kBuilt},
      {kCmdGroupSimulateGroup, "&Gironi > Simulazione risultati > Incontri del girone sel.",
       E::kGroupView, kBuilt},
      {kCmdGroupSimulateAll, "&Gironi > Simulazione risultati > Incontri gironi gara sel.",
       E::kGroupView, kBuilt},
      {kCmdGroupClearMatch, "&Gironi > Cancella risultati nel girone > Incontro selezionato",
       E::kGroupView, kBuilt},
      {kCmdGroupClearGroup, "&Gironi > Cancella risultati nel girone > Girone Selezionato",
       E::kGroupView, kBuilt},
      {kCmdGroupClearAll, "&Gironi > Cancella risultati nel girone > Gironi gara selezionata",
       E::kGroupView, kBuilt},
      {0, "&Gironi > Cancella risultati nel girone > -", E::kNone, kBuilt, kSep},
      {kCmdGroupReopenEntries, "&Gironi > Cancella risultati nel girone > Riapertura iscrizioni",
       E::kGroupView, kBuilt},
      {kCmdGroupAutoLogistics,
       "&Gironi > Logistica > Impostazione automatica tavoli/orari nei gironi", E::kGroupView,
       kBuilt},
      {kCmdGroupMatchLogistics, "&Gironi > Logistica > Imposta tavolo/orario del singolo incontro",
       E::kGroupView, kBuilt},
      {kCmdGroupMatchReferee, "&Gironi > Logistica > Imposta ID arbitro singolo incontro",
       E::kGroupView, kBuilt},
      {kCmdGroupReferee, "&Gironi > Logistica > Imposta arbitro unico per il giorne", E::kGroupView,
       kBuilt},
      {kCmdGroupNotifications, "&Gironi > Logistica > Imposta notifiche ai giocatori",
       E::kGroupView, kBuilt},
      {0, "&Gironi > Logistica > -", E::kNone, kBuilt, kSep},
      {kCmdGroupClearLogistics,
       "&Gironi > Logistica > Cancellazione logistica del girone selezionato", E::kGroupView,
       kBuilt},
      {kCmdGroupClearAllLogistics,
       "&Gironi > Logistica > Cancellazione logistica di tutti i gironi", E::kGroupView, kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {kCmdGroupImportResults, "&Gironi > Import dati > Importa risultati gironi", E::kGroupView,
       kBuilt},
      {kCmdGroupExportCsv, "&Gironi > Export dati > Esporta gironi in file CSV", E::kGroupView,
       kBuilt, kCmd, kReads},
      {kCmdGroupExportHtml, "&Gironi > Export dati > Esporta gironi in HTML", E::kGroupView, kBuilt,
       kCmd, kReads},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {kCmdGroupFindPlayer, "&Gironi > Trova giocatore nei gironi", E::kGroupView, kBuilt, kCmd,
       kReads},
      {kCmdGroupFindMatch, "&Gironi > Trova incontro nei gironi", E::kGroupView, kBuilt, kCmd,
       kReads},
      {kCmdGroupExchange, "&Gironi > Scambia giocatore selezionato", E::kGroupView, kBuilt},
      {kCmdGroupOrderFree, "&Gironi > Sequenza incontri > Modifica libera", E::kGroupView, kBuilt},
      {0, "&Gironi > Sequenza incontri > -", E::kNone, kBuilt, kSep},
      {kCmdGroupOrderSameClub,
       "&Gironi > Sequenza incontri > Anticipa gli incontri dei giocatori della stessa "
       "società",
       E::kGroupView, kBuilt},
      {kCmdGroupOrderRestore, "&Gironi > Sequenza incontri > Ripristina originale", E::kGroupView,
       kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {kCmdGroupQuickAbsences, "&Gironi > Gestione veloce assenze", E::kGroupView, kBuilt},
      {kCmdGroupDeclareAbsent, "&Gironi > Imposta come assente", E::kGroupView, kBuilt},
      {kCmdGroupExclusion, "&Gironi > Escludi dal turno successivo", E::kGroupView, kBuilt, kCheck},
      {kCmdGroupManualSeed, "&Gironi > Sorteggio > Impostazione manuale", E::kGroupView, kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {kCmdGroupCompactResults, "&Gironi > Rappresenta risultati in forma compatta", E::kGroupView,
       kBuilt, kCheck},
      {kCmdGroupShowPrequalified, "&Gironi > Mostra lista pre-qualificati", E::kGroupView, kBuilt},
      {kCmdGroupShowQualifiers, "&Gironi > Mostra lista qualificati (dai gironi)", E::kGroupView,
       kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {kCmdGroupNextPhase, "&Gironi > Crea tabellone per fase successiva", E::kGroupView, kBuilt},
      // "&Eliminatoria": the bracket view's commands
      {kCmdBracketSetResult, "&Eliminatoria > Imposta risultato", E::kBracketView, kBuilt},
      {kCmdBracketAdvanceAll, "&Eliminatoria > Avanza tutti i giocatori in aspettito",
       E::kBracketView, kBuilt},
      {kCmdBracketSimulateMatch, "&Eliminatoria > Simulazione risultati > Incontro selezionato",
       E::kBracketView, kBuilt},
      {kCmdBracketSimulateAll,
       "&Eliminatoria > Simulazione risultati > Incontri di tutta l'eliminatoria", E::kBracketView,
       kBuilt},
      {kCmdBracketClearResults,
       "&Eliminatoria > Cancella risultati nell'eliminatoria > Cancellazione tabellone",
       E::kBracketView, kBuilt},
      {0, "&Eliminatoria > Cancella risultati nell'eliminatoria > -", E::kNone, kBuilt, kSep},
      {kCmdBracketReopenPrevious,
       "&Eliminatoria > Cancella risultati nell'eliminatoria > Riapertura fase precedente",
       E::kBracketView, kBuilt},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {kCmdBracketAutoLogistics,
       "&Eliminatoria > Logistica > Impostazione automatica tavoli/orari dell'eliminatoria",
       E::kBracketView, kBuilt},
      {kCmdBracketMatchLogistics,
       "&Eliminatoria > Logistica > Imposta tavolo/orario del singolo incontro", E::kBracketView,
       kBuilt},
      {0, "&Eliminatoria > Logistica > -", E::kNone, kBuilt, kSep},
      {kCmdBracketClearRoundLogistics,
       "&Eliminatoria > Logistica > Cancellazione logistica turno selezionato (e superiori)",
       E::kBracketView, kBuilt},
      {kCmdBracketClearAllLogistics,
       "&Eliminatoria > Logistica > Cancellazione logistica di tutta l'eliminatoria",
       E::kBracketView, kBuilt},
      {0, "&Eliminatoria > Logistica > -", E::kNone, kBuilt, kSep},
      {kCmdBracketImportLogistics, "&Eliminatoria > Logistica > Import", E::kBracketView, kBuilt},
      {kCmdBracketExportLogistics, "&Eliminatoria > Logistica > Export", E::kBracketView, kBuilt,
       kCmd, kReads},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {kCmdBracketExportBase, "&Eliminatoria > Export dati > Esporta base tabellone",
       E::kBracketView, kBuilt, kCmd, kReads},
      {kCmdBracketExportHtml, "&Eliminatoria > Export dati > Esporta tabellone in HTML",
       E::kBracketView, kBuilt, kCmd, kReads},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {kCmdBracketFindPlayer, "&Eliminatoria > Trova giocatore nell'eliminatoria", E::kBracketView,
       kBuilt, kCmd, kReads},
      {kCmdBracketFindMatch, "&Eliminatoria > Trova incontro nell'eliminatoria", E::kBracketView,
       kBuilt, kCmd, kReads},
      {kCmdBracketSwap, "&Eliminatoria > Pannello scambi", E::kBracketView, kBuilt},
      {kCmdBracketQuorum, "&Eliminatoria > Imposta quorum dei set sui livelli", E::kBracketView,
       kBuilt},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {kCmdBracketConsolation, "&Eliminatoria > Tabellone > Mostra tabellone di consolazione",
       E::kBracketView, kBuilt, kCheck},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {kCmdBracketZoomReset, "&Eliminatoria > Tabellone > Zoom Reset", E::kBracketView, kBuilt,
       kCmd, kReads},
      {kCmdBracketZoomIn, "&Eliminatoria > Tabellone > Zoom In", E::kBracketView, kBuilt, kCmd,
       kReads},
      {kCmdBracketZoomOut, "&Eliminatoria > Tabellone > Zoom Out", E::kBracketView, kBuilt, kCmd,
       kReads},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {kCmdBracketWiden, "&Eliminatoria > Tabellone > Allarga traverse", E::kBracketView, kBuilt},
      {kCmdBracketNarrow, "&Eliminatoria > Tabellone > Restringi traverse", E::kBracketView,
       kBuilt},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {kCmdBracketConflicts, "&Eliminatoria > Tabellone > Colorazione conflitti", E::kBracketView,
       kBuilt, kCheck},
      {kCmdBracketExtended, "&Eliminatoria > Tabellone > Visualizzazione estesa", E::kBracketView,
       kBuilt, kCheck},
      {kCmdBracketBranchNumbers, "&Eliminatoria > Tabellone > Visualizza numerazione ETTU",
       E::kBracketView, kBuilt, kCheck},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {kCmdBracketKeyList, "&Eliminatoria > Tabellone > Riepilogo tasti funzione", E::kBracketView,
       kBuilt, kCmd, kReads},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {kCmdBracketCreateTopStage, "&Eliminatoria > Crea tabellone per fase successiva",
       E::kBracketView, kBuilt},
      // "&Top X": the Top X view's commands
      {kCmdTopXSetResult, "&Top X > Imposta risultato", E::kTopXView, kBuilt},
      {kCmdTopXAutoLogistics,
       "&Top X > Logistica > Impostazione automatica tavoli/orari nella parte alta del Top X",
       E::kTopXView, kBuilt},
      {kCmdTopXMatchLogistics, "&Top X > Logistica > Imposta tavolo/orario del singolo incontro",
       E::kTopXView, kBuilt},
      {kCmdTopXMatchReferee, "&Top X > Logistica > Imposta ID arbitro singolo incontro",
       E::kTopXView, kBuilt},
      {kCmdTopXStageReferee, "&Top X > Logistica > Imposta arbitro unico per lo stadio corrente",
       E::kTopXView, kBuilt},
      {0, "&Top X > Logistica > -", E::kNone, kBuilt, kSep},
      {kCmdTopXClearStageLogistics,
       "&Top X > Logistica > Cancella logistica stadio o girone selezionato", E::kTopXView, kBuilt},
      {kCmdTopXClearAllLogistics,
       "&Top X > Logistica > Cancella logistica di tutta la parte alta del Top X", E::kTopXView,
       kBuilt},
      {kCmdTopXAdvanceWaiting, "&Top X > Avanza tutti i giocatori in aspettito", E::kTopXView,
       kBuilt},
      {0, "&Top X > -", E::kNone, kBuilt, kSep},
      {kCmdTopXSimulateMatch, "&Top X > Simulazione risultati > Incontro selezionato", E::kTopXView,
       kBuilt},
      {kCmdTopXSimulateStage, "&Top X > Simulazione risultati > Stadio corrente", E::kTopXView,
       kBuilt},
      {kCmdTopXSimulateStep, "&Top X > Simulazione risultati > Tutti gli stadi del passo corrente",
       E::kTopXView, kBuilt},
      {kCmdTopXClearMatch, "&Top X > Cancella risultati Top X > Incontro selezionato", E::kTopXView,
       kBuilt},
      {kCmdTopXClearStage, "&Top X > Cancella risultati Top X > Stadio corrente", E::kTopXView,
       kBuilt},
      {kCmdTopXClearStep, "&Top X > Cancella risultati Top X > Tutti gli stadi del passo corrente",
       E::kTopXView, kBuilt},
      {0, "&Top X > Cancella risultati Top X > -", E::kNone, kBuilt, kSep},
      {kCmdTopXReopenKnockout, "&Top X > Cancella risultati Top X > Riapertura eliminatoria",
       E::kTopXView, kBuilt},
      {kCmdTopXExportHtml, "&Top X > Export dati > Esporta parte alta Top X in html", E::kTopXView,
       kBuilt, kCmd, kReads},
      {0, "&Top X > -", E::kNone, kBuilt, kSep},
      {kCmdTopXExchange, "&Top X > Scambia giocatore selezionato", E::kTopXView, kBuilt},
      {kCmdTopXSwapPanel, "&Top X > Pannello scambi (solo TopAB)", E::kTopXView, kBuilt},
      {kCmdTopXOrderFree, "&Top X > Sequenza incontri > Modifica libera", E::kTopXView, kBuilt},
      {0, "&Top X > Sequenza incontri > -", E::kNone, kBuilt, kSep},
      {kCmdTopXOrderSameClub,
       "&Top X > Sequenza incontri > Anticipa gli incontri dei giocatori della stessa società",
       E::kTopXView, kBuilt},
      {kCmdTopXOrderRestore, "&Top X > Sequenza incontri > Ripristina originale", E::kTopXView,
       kBuilt},
      {kCmdTopXDeclareAbsent, "&Top X > Imposta come assente", E::kTopXView, kBuilt},
      {kCmdTopXQuorum, "&Top X > Imposta quorum dei set sui livelli", E::kTopXView, kBuilt},
      {0, "&Top X > -", E::kNone, kBuilt, kSep},
      {kCmdTopXStepForward, "&Top X > Passa alla sottofase successiva", E::kTopXView, kBuilt},
      {kCmdTopXStepBack, "&Top X > Ritorna alla sottofase precedente", E::kTopXView, kBuilt},
      // "Ge&stione"
      {kCmdScoreSheetTable, "Ge&stione > Tabella refertini", E::kHasSelection, kBuilt},
      {kCmdGroupQuickScoreSheets, "Ge&stione > Refertini veloci > Girone selezionato",
       E::kGroupView, kBuilt},
      {kCmdBracketQuickSheet, "Ge&stione > Refertini veloci > Singolo incontro eliminatoria",
       E::kBracketView, kBuilt},
      {kCmdBracketQuickSheetsNew,
       "Ge&stione > Refertini veloci > Aggiungi nuovi incontri eliminatoria", E::kBracketView,
       kBuilt},
      {kCmdTopXQuickSheets, "Ge&stione > Refertini veloci > Stadio corrente Top X", E::kTopXView,
       kBuilt},
      {kCmdSanctions, "Ge&stione > Sanzioni disciplinari", E::kEntriesPane, kBuilt},
      {kCmdLastMatch, "Ge&stione > Informazioni ultima partita", E::kEntriesPane, kBuilt},
      {kCmdMedalTable, "Ge&stione > Medagliere", E::kHasCompetitions, kBuilt},
      {kCmdClubRanking, "Ge&stione > Classifica societa'", E::kHasCompetitions, kBuilt},
      {kCmdTablesTimesChart, "Ge&stione > Prospetto tavoli/orari", E::kAlways, kBuilt},
      {kCmdCompetitionInfo, "Ge&stione > Informazioni gara", E::kHasSelection, kBuilt, kCmd,
       kReads},
      {CDatabaseCommands::kCmdCommitments, "Ge&stione > Elenca impegni giocatore sel.",
       E::kDatabasePane, kBuilt},
      {kCmdSelectPublished, "Ge&stione > Pubblicazione risultati > Seleziona gare da pubblicare",
       E::kPublicationOn, kBuilt},
      {kCmdPublishToServer, "Ge&stione > Pubblicazione risultati > Pubblica risultati sul server",
       E::kPublicationOn, kBuilt, kCmd, kReads},
      {kCmdSavePublicationFile,
       "Ge&stione > Pubblicazione risultati > Salva file per pubblicazione manuale",
       E::kPublicationOn, kBuilt, kCmd, kReads},
      {kCmdLiveScoreAutoSync,
       "Ge&stione > Live Score > Sincronizzazione automatica della manifestazione",
       E::kLiveScoreSync, kBuilt},
      {kCmdLiveScoreSyncCompetition, "Ge&stione > Live Score > Sincronizzazione gara corrente",
       E::kLiveScoreSync, kBuilt},
      {kCmdLiveScoreUpload,
       "Ge&stione > Live Score > Sincronizzazione manuale > Upload manifestazione",
       E::kLiveScoreSync, kBuilt},
      {kCmdLiveScoreDownload,
       "Ge&stione > Live Score > Sincronizzazione manuale > Download manifestazione",
       E::kLiveScoreDownload, kBuilt},
      {kCmdNotificationSummary, "Ge&stione > Notifiche ai giocatori > Quadro riepilogativo",
       E::kAlways, kBuilt},
      {kCmdExportNotificationData, "Ge&stione > Notifiche ai giocatori > Esporta dati", E::kAlways,
       kBuilt, kCmd, kReads},
      {kCmdExportFirstCommitments, "Ge&stione > Export dati > Primi impegni giocatori",
       E::kSinglesStarted, kBuilt, kCmd, kReads},
      {kCmdExportFinalRanking, "Ge&stione > Export dati > Classifica finale", E::kAnyConcluded,
       kBuilt, kCmd, kReads},
      {kCmdExportSinglesPlacings, "Ge&stione > Export dati > Classifiche alternative > Singolo",
       E::kAnyConcluded, kBuilt, kCmd, kReads},
      {kCmdExportDoublesPlacings, "Ge&stione > Export dati > Classifiche alternative > Doppio",
       E::kAnyConcluded, kBuilt, kCmd, kReads},
      {kCmdEloCompetition, "Ge&stione > Export dati > Statistiche ELO > Singola gara",
       E::kEloEnabled, kBuilt, kCmd, kReads},
      {kCmdEloMeeting, "Ge&stione > Export dati > Statistiche ELO > Tutta la manifestazione",
       E::kEloEnabled, kBuilt, kCmd, kReads},
      {kCmdExportMeetingHtml, "Ge&stione > Export dati > Intera manifestazione (HTML)",
       E::kHasCompetitions, kBuilt, kCmd, kReads},
      {CDatabaseCommands::kCmdActivity, "Ge&stione > Export dati > Attività giocatore",
       E::kDatabasePane, kBuilt},
      // "&?"
      {kCmdTipOfTheDay, "&? > Aiuto del giorno", E::kNone, kBuilt, kCmd, kReads},
      {kCmdShowHistory, "&? > Cronistoria del programma", E::kNone, kBuilt, kCmd, kReads},
      {0, "&? > -", E::kNone, kBuilt, kSep},
      {kCmdAppAbout, "&? > Infor&mazioni su QORN...", E::kNone, kBuilt, kCmd, kReads},
  };
  return table;
}

// The commands without a row that only read the meeting: the print and print preview of the
// visible view (Ctrl+P, no menu item) and two developer commands reached by their numbers.
constexpr int kReadingCommandsWithoutRow[] = {kCmdFilePrint, kCmdFilePrintPreview,
                                              kCmdDumpPlayerStatus, kCmdDumpDayAthletes};

// The status-bar texts of the commands that have one, shown while the command's menu item is
// highlighted or the pointer rests on its toolbar button.
struct CommandStatusEntry {
  int id;
  const char* text;
};

constexpr CommandStatusEntry kStatusTexts[] = {
    // "&Gironi": results and phases
    {kCmdGroupSetResult, "Consente di inserire il risultato dell'incontro selezionato"},
    {kCmdGroupSimulateMatch, "Simula l'incontro selezionato assegnandovi uno score casuale"},
    {kCmdGroupSimulateGroup,
     "Simula gli incontri del girone selezionato assegnando ad ognuno uno score casuale"},
    {kCmdGroupSimulateAll,
     "Simula tutti gli incontri di tutti i gironi della gara selezionata assegnandovi uno score "
     "casuale"},
    {kCmdGroupClearMatch, "Elimna il risultato dell'incontro selezionato"},
    {kCmdGroupClearGroup, "Elimina i risultati di tutti gli incontri del girone selezionato"},
    {kCmdGroupClearAll,
     "Elimina i risulitati di tutti gli incontri di tutti i gironi della gara selezionata"},
    {kCmdGroupReopenEntries,
     "Cancella il tabellone dei gironi e tutti i risultati e ritorna alle iscrizioni"},
    {kCmdGroupImportResults, "Importa risultati salvati per il trasferimento"},
    {kCmdGroupExportCsv, "Esporta il tabellone dei gironi della gara corrente"},
    {kCmdGroupExportHtml, "Esporta (solo) la sezione relativa ai gironi per la pubblicazione Web"},
    {kCmdGroupCompactResults,
     "Se selezionato, utilizza a video la rappresentazione compatta dei risultati."},
    {kCmdGroupShowPrequalified,
     "Mostra la lista dei giocatori che accedono direttamente all'eliminatoria saltando la fase a "
     "gironi"},
    {kCmdGroupShowQualifiers,
     "Mostra la classifica parziale dopo la fase a gironi e i qualificati alla fase successiva."},
    {kCmdGroupNextPhase, "Crea il tabellone per l'eliminatoria diretta"},
    {kCmdGroupQuickScoreSheets,
     "Consente di creare velocemente un file PDF con i refertini del girone selezionato"},
    // "&Gironi": players, order and logistics
    {kCmdGroupAutoLogistics,
     "Invoca il motore di assegnazione tavoli/orari per la fase a gironi corrente"},
    {kCmdGroupMatchLogistics,
     "Permette di impostare l'orario e il tavolo del singolo incontro del girone"},
    {kCmdGroupMatchReferee,
     "Permette di definire un numero che identifica uno dei giocatori del girone che arbitra "
     "l'incontro"},
    {kCmdGroupReferee,
     "Permette di assegnare un arbitro che gestisce tutti gli incontri del girone"},
    {kCmdGroupNotifications,
     "I dati qui impostati possono essere usati dal concentratore per inviare notifiche ai "
     "giocatori."},
    {kCmdGroupClearLogistics,
     "Cancella eventuali orari e tavoli impostati per ogni incontro del girone selezionato"},
    {kCmdGroupClearAllLogistics,
     "Cancella eventuali tavoli e orari impostati per ogni incontro della fase a gironi corrente."},
    {kCmdGroupFindPlayer, "Permette di cercare un giocatore per nome"},
    {kCmdGroupFindMatch,
     "Permette di cercare un incontro del girone partendo dal numero dell'incontro stesso."},
    {kCmdGroupExchange,
     "Se gli incontri non sono ancora iniziati, consente di scambiare di posto a due giocatori."},
    {kCmdGroupOrderFree,
     "Permette di modificare a piacimento la sequenza degli incontri di un girone"},
    {kCmdGroupOrderSameClub,
     "Modifica la sequenza incontri in modo da anticipare i turni in cui si incontrano giocatori "
     "della stessa societa'"},
    {kCmdGroupOrderRestore, "Ripristina la sequenza originale degli incontri."},
    {kCmdGroupDeclareAbsent,
     "Imposta il giocatore selezionato come assente in tutte le partite che gli restano da "
     "giocare."},
    {kCmdGroupExclusion,
     "Esclude, a prescindere dai punti realizzati, il giocatore dalla qualificazione alla fase "
     "successiva."},
    {kCmdGroupManualSeed, "Permette di variare il numero casuale assegnato al girone."},
    // The document's commands
    {kCmdFeesStatement,
     "Mostra un pannello coi costi ripartiti per societa' gare e singolo giocatore."},
    {kCmdMedalTable, "Calcolo e visualizzazione delle medaglie assegnate ai giocatori"},
};

// The parts of a menu path.
std::vector<std::string> SplitMenuPath(std::string_view path) {
  std::vector<std::string> parts;
  for (;;) {
    size_t sep = path.find(" > ");
    parts.emplace_back(path.substr(0, sep));
    if (sep == std::string_view::npos) break;
    path.remove_prefix(sep + 3);
  }
  return parts;
}

// Drops separators at the ends or doubled, and popups left empty, at every level.
void Tidy(std::vector<MenuItemSpec>& items) {
  for (MenuItemSpec& item : items) Tidy(item.items);
  std::vector<MenuItemSpec> kept;
  for (MenuItemSpec& item : items) {
    if (item.kind == CommandKind::kSeparator) {
      if (kept.empty() || kept.back().kind == CommandKind::kSeparator) continue;
    } else if (item.id == 0 && item.items.empty()) {
      continue;  // an emptied popup
    }
    kept.push_back(std::move(item));
  }
  while (!kept.empty() && kept.back().kind == CommandKind::kSeparator) kept.pop_back();
  items = std::move(kept);
}

}  // namespace

const std::vector<CommandTableEntry>& CommandTable() { return Table(); }

const CommandTableEntry* FindCommand(int id) {
  if (id == 0) return nullptr;
  for (const CommandTableEntry& e : Table()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const char* CommandStatusText(int id) {
  for (const CommandStatusEntry& e : kStatusTexts) {
    if (e.id == id) return e.text;
  }
  return "";
}

bool IsCommandBuilt(int id) {
  const CommandTableEntry* e = FindCommand(id);
  return e != nullptr && e->built;
}

bool CommandOnlyReadsMeeting(int id) {
  if (const CommandTableEntry* e = FindCommand(id)) return e->meeting == MeetingUse::kReadsOnly;
  return std::find(std::begin(kReadingCommandsWithoutRow), std::end(kReadingCommandsWithoutRow),
                   id) != std::end(kReadingCommandsWithoutRow);
}

CommandModelState ReadCommandState(const CQornDoc& doc) {
  CommandModelState state;
  const CGare& gare = doc.Meeting().Gare();
  state.competitionCount = gare.Count();
  if (const CGara* selected = doc.GetSelectedGara()) {
    state.hasSelection = true;
    state.selectedPhase = selected->GetCurrentPhase();
    state.selectionTakesGroupLayout = selected->CanUsePlacementFile();
  }
  state.canCreateDraw = doc.CanCreateDraw();
  for (const CGara* gara : gare.GetAll()) {
    if (gara == nullptr) continue;
    if (gara->CountEntries() > 0) state.meetingHasEntries = true;
    if (gara->GetKind() == kKindSingles && gara->HasStarted()) state.singlesStarted = true;
    if (gara->IsConcluded()) state.anyConcluded = true;
  }
  state.eloEnabled = doc.Elo().enabled;
  // A database still being read is not waited for here: its commands come on once it is in.
  const bool reading = doc.IsReadingDatabase();
  if (!reading) {
    const CDataBase* database = doc.GetDatabase();
    const CSocieta* clubs = doc.GetClubs();
    state.databaseHasData = (clubs != nullptr && clubs->ClubCount() > 0) ||
                            (database != nullptr && database->MemberCount() > 0);
  }
  state.publicationSwitch = doc.Meeting().GetPublicationAllowed();
  state.canAutoEnterWinners = CanAutoEnterWinners(doc);
  state.liveScoreSync = IsLiveScoreAllowed(false, HubConnectionEnabled());
  state.liveScoreDownload = IsLiveScoreAllowed(true, HubConnectionEnabled());
  state.canRecomputeRanking = !reading && CanRecomputeRanking(doc);
  state.canEnterPlaceholders = CanEnterPlaceholders(doc, 0);
  return state;
}

bool IsEnabled(CommandEnabler enabler, const CommandModelState& s) {
  switch (enabler) {
    case E::kAlways:
    case E::kNone:
      return true;
    case E::kHasCompetitions:
      return s.competitionCount > 0;
    case E::kHasSelection:
      return s.hasSelection;
    case E::kNoSelection:
      return !s.hasSelection;
    case E::kBelowMaxCompetitions:
      return s.competitionCount < kMaxCompetitions;
    case E::kSelectionInEntryPhase:
      return s.hasSelection && s.selectedPhase == 0;
    case E::kCanCreateDraw:
      return s.canCreateDraw;
    case E::kSelectionTakesGroupLayout:
      return s.hasSelection && s.selectionTakesGroupLayout;
    case E::kCanAutoEnterWinners:
      return s.canAutoEnterWinners;
    case E::kMeetingHasNoEntries:
      return !s.meetingHasEntries;
    case E::kDatabaseHasData:
      return s.databaseHasData;
    case E::kCanRecomputeRanking:
      return s.canRecomputeRanking;
    case E::kPublicationOn:
      return s.competitionCount > 0 && s.publicationSwitch;
    case E::kSinglesStarted:
      return s.singlesStarted;
    case E::kAnyConcluded:
      return s.anyConcluded;
    case E::kEloEnabled:
      return s.eloEnabled;
    case E::kEntriesPane:
      return false;  // the entries pane's selection decides (the main frame asks the pane)
    case E::kDatabasePane:
      return false;  // the main frame asks the pane
    case E::kGroupView:
      return false;  // the main frame asks the group view
    case E::kBracketView:
      return false;  // the main frame asks the bracket view
    case E::kTopXView:
      return false;  // the main frame asks the Top X view
    case E::kPhaseView:
      return false;  // the main frame asks the visible phase view
    case E::kLiveScoreSync:
      return s.liveScoreSync;
    case E::kLiveScoreDownload:
      return s.liveScoreDownload;
    case E::kCanEnterPlaceholders:
      return s.canEnterPlaceholders;
    case E::kFocusedText:
      return false;  // the main frame asks the focused text control
  }
  return false;
}

bool IsCommandEnabled(int id, const CommandModelState& state) {
  const CommandTableEntry* e = FindCommand(id);
  return e != nullptr && IsEnabled(e->enabler, state);
}

const std::vector<int>& ToolbarLayout() {
  static const std::vector<int> layout = {kCmdFileNew,
                                          kCmdFileOpen,
                                          kCmdFileSave,
                                          0,
                                          kCmdEditCut,
                                          kCmdEditCopy,
                                          kCmdEditPaste,
                                          0,
                                          kCmdCompetitionInfo,
                                          0,
                                          kCmdGroupFindPlayer,
                                          kCmdGroupFindMatch,
                                          kCmdBracketFindPlayer,
                                          kCmdBracketFindMatch,
                                          0,
                                          kCmdBracketZoomReset,
                                          kCmdBracketZoomIn,
                                          kCmdBracketZoomOut,
                                          0,
                                          kCmdBracketConsolation,
                                          0,
                                          kCmdBracketNarrow,
                                          kCmdBracketWiden,
                                          0,
                                          kCmdLiveScoreSyncCompetition,
                                          0,
                                          kCmdAppAbout};
  return layout;
}

std::vector<int> BuiltToolbarLayout() {
  std::vector<int> built;
  for (int id : ToolbarLayout()) {
    if (id == 0) {
      if (!built.empty() && built.back() != 0) built.push_back(0);
    } else if (IsCommandBuilt(id)) {
      built.push_back(id);
    }
  }
  while (!built.empty() && built.back() == 0) built.pop_back();
  return built;
}

std::vector<MenuItemSpec> BuildMenuSpec(bool withUnbuilt) {
  std::vector<MenuItemSpec> bar;
  for (const CommandTableEntry& e : Table()) {
    if (!e.built && !withUnbuilt) continue;
    if (e.kind == CommandKind::kToolbar) continue;  // a toolbar button only
    std::vector<std::string> parts = SplitMenuPath(e.menuPath);
    std::vector<MenuItemSpec>* level = &bar;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      auto it = std::find_if(level->begin(), level->end(), [&](const MenuItemSpec& m) {
        return m.id == 0 && m.kind == CommandKind::kCommand && m.text == parts[i];
      });
      if (it == level->end()) {
        MenuItemSpec popup;
        popup.text = parts[i];
        level->push_back(std::move(popup));
        it = level->end() - 1;
      }
      level = &it->items;
    }
    MenuItemSpec item;
    item.kind = e.kind;
    item.id = e.id;
    if (e.kind != CommandKind::kSeparator) {
      item.text = parts.back();
      item.help = CommandStatusText(e.id);
    }
    level->push_back(std::move(item));
  }
  Tidy(bar);
  return bar;
}

}  // namespace qorn
