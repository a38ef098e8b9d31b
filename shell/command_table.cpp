#include "shell/command_table.h"

#include <algorithm>
#include <string_view>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/database_doc_commands.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "hub/ui/live_score_commands.h"
#include "model/gara.h"
#include "model/gare.h"
#include "setup/ui/dependency_rules.h"
#include "shell/maintenance_commands.h"
#include "shell/startup.h"

namespace qorn {

namespace {

using E = CommandEnabler;
constexpr bool kBuilt = true;
constexpr CommandKind kSep = CommandKind::kSeparator;
constexpr CommandKind kRecent = CommandKind::kRecentFile;
constexpr CommandKind kCheck = CommandKind::kCheck;
constexpr CommandKind kTool = CommandKind::kToolbar;

// The largest number of competitions of a meeting.
constexpr int kMaxCompetitions = 255;

const std::vector<CommandTableEntry>& Table() {
  static const std::vector<CommandTableEntry> table = {
      // "&File"
      {kCmdFileNew, "&File > &Nuovo\tCtrl+N", E::kNone, kBuilt},
      {kCmdFileOpen, "&File > &Apri...\tCtrl+O", E::kNone, kBuilt},
      {kCmdFileSave, "&File > &Salva\tCtrl+S", E::kNone, kBuilt},
      {kCmdFileSaveAs, "&File > Salva &con nome...", E::kNone, kBuilt},
      {0, "&File > -", E::kNone, kBuilt, kSep},
      {32963, "&File > Import gare/risultati", E::kAlways, kBuilt},
      {kCmdExportPdf, "&File > Esporta PDF", E::kHasCompetitions, kBuilt},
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
      {kCmdEditCopy, "&Modifica > Copia", E::kFocusedText, kBuilt, kTool},
      {kCmdEditPaste, "&Modifica > Incolla", E::kFocusedText, kBuilt, kTool},
      // "&Iscrizioni"
      {kCmdCreateDraw, "&Iscrizioni > Creazione tabellone", E::kCanCreateDraw, kBuilt},
      {32771, "&Iscrizioni > Riassegna numeri di schiena", E::kHasCompetitions, kBuilt},
      {kCmdFakeMeeting, "&Iscrizioni > Simulazione > Crea gare ed iscrizioni fittizie",
       E::kNoSelection, kBuilt},
      {kCmdFakeCompetitions, "&Iscrizioni > Simulazione > Crea gare fittizie",
       E::kBelowMaxCompetitions, kBuilt},
      {kCmdFakeEntries, "&Iscrizioni > Simulazione > Crea iscrizioni fittizzie",
       E::kSelectionInEntryPhase, kBuilt},
      {32877, "&Iscrizioni > Import dati > Lista iscritti (CSV)", E::kAlways, kBuilt},
      {32982, "&Iscrizioni > Import dati > Numeri di schiena", E::kHasSelection, kBuilt},
      {kCmdCreateDrawFromCsv, "&Iscrizioni > Import dati > Crea tabellone gironi da file CSV",
       E::kSelectionTakesGroupLayout, kBuilt},
      {32907, "&Iscrizioni > Export dati > Attivita' giocatori nella manifestazione",
       E::kHasCompetitions, kBuilt},
      {32874, "&Iscrizioni > Export dati > Lista iscritti di tutta la manifestazione",
       E::kHasCompetitions, kBuilt},
      {32875, "&Iscrizioni > Export dati > Lista iscritti gara selezionata", E::kHasSelection,
       kBuilt},
      {32944, "&Iscrizioni > Export dati > Lista manifestazione per numeri di schiena",
       E::kHasCompetitions, kBuilt},
      {32945, "&Iscrizioni > Export dati > Lista assenti/ritirati/squalificati",
       E::kHasCompetitions, kBuilt},
      {32881, "&Iscrizioni > Iscrizione automatica vincitori", E::kCanAutoEnterWinners, kBuilt},
      {kCmdEnterPlaceholders, "&Iscrizioni > Iscrivi giocatori fittizi", E::kCanEnterPlaceholders,
       kBuilt},
      {kCmdShowSectorTable, "&Iscrizioni > Mostra tabella settori", E::kHasSelection, kBuilt},
      {kCmdFeesStatement, "&Iscrizioni > Calcolo dei costi", E::kHasCompetitions, kBuilt},
      {32772, "&Iscrizioni > Creazione Veloce Squadra", E::kDatabasePane, kBuilt},
      {0, "&Iscrizioni > -", E::kNone, kBuilt, kSep},
      {32928, "&Iscrizioni > Cerca giocatore/team selezionato", E::kEntriesPane, kBuilt},
      {32946, "&Iscrizioni > Riassegna quota iscrizione", E::kEntriesPane, kBuilt},
      {32995, "&Iscrizioni > Trova giocatore / squadra", E::kEntriesPane, kBuilt},
      // "&Database"
      {32819, "&Database > Importa database", E::kMeetingHasNoEntries, kBuilt},
      {32820, "&Database > Esporta database", E::kDatabaseHasData, kBuilt},
      {32821, "&Database > Informazioni > Database", E::kNone, kBuilt},
      {32978, "&Database > Informazioni > Incontro selezionato", E::kPhaseView, kBuilt},
      {32959, "&Database > Ricalcola classifica", E::kCanRecomputeRanking, kBuilt},
      {32843, "&Database > Aggiornamento via Web", E::kAlways, kBuilt},
      {kCmdUpdateRatings, "&Database > Aggiorna rating giocatori", E::kAlways, kBuilt},
      {0, "&Database > -", E::kNone, kBuilt, kSep},
      {32813, "&Database > Nuovo giocatore", E::kDatabasePane, kBuilt},
      {32814, "&Database > Modifica giocatore", E::kDatabasePane, kBuilt},
      {32815, "&Database > Elimina giocatore", E::kDatabasePane, kBuilt},
      {32816, "&Database > Società > Nuova società", E::kDatabasePane, kBuilt},
      {32817, "&Database > Società > Modifica società", E::kDatabasePane, kBuilt},
      {32818, "&Database > Società > Elimina società", E::kDatabasePane, kBuilt},
      {32822, "&Database > Società > Visualizza nomi società", E::kDatabasePane, kBuilt, kCheck},
      {33000, "&Database > Segnaposto > Assegna nominativo", E::kDatabasePane, kBuilt},
      {33001, "&Database > Segnaposto > Rimuovi nominativo", E::kEntriesPane, kBuilt},
      {32984, "&Database > Crop", E::kDatabasePane, kBuilt},
      // "&Gironi": the group view's commands
      {32775, "&Gironi > Imposta risultato", E::kGroupView, kBuilt},
      {32783, "&Gironi > Simulazione risultati > Singolo incontro sel.", E::kGroupView, kBuilt},
      {32779, "&Gironi > Simulazione risultati > Incontri del girone sel.", E::kGroupView, kBuilt},
      {32778, "&Gironi > Simulazione risultati > Incontri gironi gara sel.", E::kGroupView, kBuilt},
      {32780, "&Gironi > Cancella risultati nel girone > Incontro selezionato", E::kGroupView,
       kBuilt},
      {32781, "&Gironi > Cancella risultati nel girone > Girone Selezionato", E::kGroupView,
       kBuilt},
      {32782, "&Gironi > Cancella risultati nel girone > Gironi gara selezionata", E::kGroupView,
       kBuilt},
      {0, "&Gironi > Cancella risultati nel girone > -", E::kNone, kBuilt, kSep},
      {32784, "&Gironi > Cancella risultati nel girone > Riapertura iscrizioni", E::kGroupView,
       kBuilt},
      {32847, "&Gironi > Logistica > Impostazione automatica tavoli/orari nei gironi",
       E::kGroupView, kBuilt},
      {32865, "&Gironi > Logistica > Imposta tavolo/orario del singolo incontro", E::kGroupView,
       kBuilt},
      {32935, "&Gironi > Logistica > Imposta ID arbitro singolo incontro", E::kGroupView, kBuilt},
      {32933, "&Gironi > Logistica > Imposta arbitro unico per il giorne", E::kGroupView, kBuilt},
      {33005, "&Gironi > Logistica > Imposta notifiche ai giocatori", E::kGroupView, kBuilt},
      {0, "&Gironi > Logistica > -", E::kNone, kBuilt, kSep},
      {32852, "&Gironi > Logistica > Cancellazione logistica del girone selezionato", E::kGroupView,
       kBuilt},
      {32851, "&Gironi > Logistica > Cancellazione logistica di tutti i gironi", E::kGroupView,
       kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {32955, "&Gironi > Import dati > Importa risultati gironi", E::kGroupView, kBuilt},
      {32879, "&Gironi > Export dati > Esporta gironi in file CSV", E::kGroupView, kBuilt},
      {32904, "&Gironi > Export dati > Esporta gironi in HTML", E::kGroupView, kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {32835, "&Gironi > Trova giocatore nei gironi", E::kGroupView, kBuilt},
      {32862, "&Gironi > Trova incontro nei gironi", E::kGroupView, kBuilt},
      {32838, "&Gironi > Scambia giocatore selezionato", E::kGroupView, kBuilt},
      {32900, "&Gironi > Sequenza incontri > Modifica libera", E::kGroupView, kBuilt},
      {0, "&Gironi > Sequenza incontri > -", E::kNone, kBuilt, kSep},
      {32902,
       "&Gironi > Sequenza incontri > Anticipa gli incontri dei giocatori della stessa "
       "società",
       E::kGroupView, kBuilt},
      {32901, "&Gironi > Sequenza incontri > Ripristina originale", E::kGroupView, kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {32961, "&Gironi > Gestione veloce assenze", E::kGroupView, kBuilt},
      {32861, "&Gironi > Imposta come assente", E::kGroupView, kBuilt},
      {32864, "&Gironi > Escludi dal turno successivo", E::kGroupView, kBuilt, kCheck},
      {33003, "&Gironi > Sorteggio > Impostazione manuale", E::kGroupView, kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {32882, "&Gironi > Rappresenta risultati in forma compatta", E::kGroupView, kBuilt, kCheck},
      {32898, "&Gironi > Mostra lista pre-qualificati", E::kGroupView, kBuilt},
      {32786, "&Gironi > Mostra lista qualificati (dai gironi)", E::kGroupView, kBuilt},
      {0, "&Gironi > -", E::kNone, kBuilt, kSep},
      {32785, "&Gironi > Crea tabellone per fase successiva", E::kGroupView, kBuilt},
      // "&Eliminatoria": the bracket view's commands
      {32787, "&Eliminatoria > Imposta risultato", E::kBracketView, kBuilt},
      {32872, "&Eliminatoria > Avanza tutti i giocatori in aspettito", E::kBracketView, kBuilt},
      {32837, "&Eliminatoria > Simulazione risultati > Incontro selezionato", E::kBracketView,
       kBuilt},
      {32791, "&Eliminatoria > Simulazione risultati > Incontri di tutta l'eliminatoria",
       E::kBracketView, kBuilt},
      {32825, "&Eliminatoria > Cancella risultati nell'eliminatoria > Cancellazione tabellone",
       E::kBracketView, kBuilt},
      {0, "&Eliminatoria > Cancella risultati nell'eliminatoria > -", E::kNone, kBuilt, kSep},
      {32795, "&Eliminatoria > Cancella risultati nell'eliminatoria > Riapertura fase precedente",
       E::kBracketView, kBuilt},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {32848, "&Eliminatoria > Logistica > Impostazione automatica tavoli/orari dell'eliminatoria",
       E::kBracketView, kBuilt},
      {32866, "&Eliminatoria > Logistica > Imposta tavolo/orario del singolo incontro",
       E::kBracketView, kBuilt},
      {0, "&Eliminatoria > Logistica > -", E::kNone, kBuilt, kSep},
      {32853, "&Eliminatoria > Logistica > Cancellazione logistica turno selezionato (e superiori)",
       E::kBracketView, kBuilt},
      {32854, "&Eliminatoria > Logistica > Cancellazione logistica di tutta l'eliminatoria",
       E::kBracketView, kBuilt},
      {0, "&Eliminatoria > Logistica > -", E::kNone, kBuilt, kSep},
      {32957, "&Eliminatoria > Logistica > Import", E::kBracketView, kBuilt},
      {32956, "&Eliminatoria > Logistica > Export", E::kBracketView, kBuilt},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {32894, "&Eliminatoria > Export dati > Esporta base tabellone", E::kBracketView, kBuilt},
      {32903, "&Eliminatoria > Export dati > Esporta tabellone in HTML", E::kBracketView, kBuilt},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {32836, "&Eliminatoria > Trova giocatore nell'eliminatoria", E::kBracketView, kBuilt},
      {32863, "&Eliminatoria > Trova incontro nell'eliminatoria", E::kBracketView, kBuilt},
      {32892, "&Eliminatoria > Pannello scambi", E::kBracketView, kBuilt},
      {32958, "&Eliminatoria > Imposta quorum dei set sui livelli", E::kBracketView, kBuilt},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {32988, "&Eliminatoria > Tabellone > Mostra tabellone di consolazione", E::kBracketView,
       kBuilt, kCheck},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {32801, "&Eliminatoria > Tabellone > Zoom Reset", E::kBracketView, kBuilt},
      {32799, "&Eliminatoria > Tabellone > Zoom In", E::kBracketView, kBuilt},
      {32800, "&Eliminatoria > Tabellone > Zoom Out", E::kBracketView, kBuilt},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {32805, "&Eliminatoria > Tabellone > Allarga traverse", E::kBracketView, kBuilt},
      {32806, "&Eliminatoria > Tabellone > Restringi traverse", E::kBracketView, kBuilt},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {32896, "&Eliminatoria > Tabellone > Colorazione conflitti", E::kBracketView, kBuilt, kCheck},
      {32830, "&Eliminatoria > Tabellone > Visualizzazione estesa", E::kBracketView, kBuilt,
       kCheck},
      {32942, "&Eliminatoria > Tabellone > Visualizza numerazione ETTU", E::kBracketView, kBuilt,
       kCheck},
      {0, "&Eliminatoria > Tabellone > -", E::kNone, kBuilt, kSep},
      {32943, "&Eliminatoria > Tabellone > Riepilogo tasti funzione", E::kBracketView, kBuilt},
      {0, "&Eliminatoria > -", E::kNone, kBuilt, kSep},
      {32910, "&Eliminatoria > Crea tabellone per fase successiva", E::kBracketView, kBuilt},
      // "&Top X": the Top X view's commands
      {32908, "&Top X > Imposta risultato", E::kTopXView, kBuilt},
      {32927,
       "&Top X > Logistica > Impostazione automatica tavoli/orari nella parte alta del Top X",
       E::kTopXView, kBuilt},
      {32912, "&Top X > Logistica > Imposta tavolo/orario del singolo incontro", E::kTopXView,
       kBuilt},
      {32936, "&Top X > Logistica > Imposta ID arbitro singolo incontro", E::kTopXView, kBuilt},
      {32934, "&Top X > Logistica > Imposta arbitro unico per lo stadio corrente", E::kTopXView,
       kBuilt},
      {0, "&Top X > Logistica > -", E::kNone, kBuilt, kSep},
      {32937, "&Top X > Logistica > Cancella logistica stadio o girone selezionato", E::kTopXView,
       kBuilt},
      {32938, "&Top X > Logistica > Cancella logistica di tutta la parte alta del Top X",
       E::kTopXView, kBuilt},
      {32964, "&Top X > Avanza tutti i giocatori in aspettito", E::kTopXView, kBuilt},
      {0, "&Top X > -", E::kNone, kBuilt, kSep},
      {32913, "&Top X > Simulazione risultati > Incontro selezionato", E::kTopXView, kBuilt},
      {32914, "&Top X > Simulazione risultati > Stadio corrente", E::kTopXView, kBuilt},
      {32923, "&Top X > Simulazione risultati > Tutti gli stadi del passo corrente", E::kTopXView,
       kBuilt},
      {32915, "&Top X > Cancella risultati Top X > Incontro selezionato", E::kTopXView, kBuilt},
      {32916, "&Top X > Cancella risultati Top X > Stadio corrente", E::kTopXView, kBuilt},
      {32917, "&Top X > Cancella risultati Top X > Tutti gli stadi del passo corrente",
       E::kTopXView, kBuilt},
      {0, "&Top X > Cancella risultati Top X > -", E::kNone, kBuilt, kSep},
      {32911, "&Top X > Cancella risultati Top X > Riapertura eliminatoria", E::kTopXView, kBuilt},
      {32925, "&Top X > Export dati > Esporta parte alta Top X in html", E::kTopXView, kBuilt},
      {0, "&Top X > -", E::kNone, kBuilt, kSep},
      {32929, "&Top X > Scambia giocatore selezionato", E::kTopXView, kBuilt},
      {32985, "&Top X > Pannello scambi (solo TopAB)", E::kTopXView, kBuilt},
      {32930, "&Top X > Sequenza incontri > Modifica libera", E::kTopXView, kBuilt},
      {0, "&Top X > Sequenza incontri > -", E::kNone, kBuilt, kSep},
      {32931,
       "&Top X > Sequenza incontri > Anticipa gli incontri dei giocatori della stessa società",
       E::kTopXView, kBuilt},
      {32932, "&Top X > Sequenza incontri > Ripristina originale", E::kTopXView, kBuilt},
      {32941, "&Top X > Imposta come assente", E::kTopXView, kBuilt},
      {33011, "&Top X > Imposta quorum dei set sui livelli", E::kTopXView, kBuilt},
      {0, "&Top X > -", E::kNone, kBuilt, kSep},
      {32922, "&Top X > Passa alla sottofase successiva", E::kTopXView, kBuilt},
      {32921, "&Top X > Ritorna alla sottofase precedente", E::kTopXView, kBuilt},
      // "Ge&stione"
      {kCmdScoreSheetTable, "Ge&stione > Tabella refertini", E::kHasSelection, kBuilt},
      {32860, "Ge&stione > Refertini veloci > Girone selezionato", E::kGroupView, kBuilt},
      {32886, "Ge&stione > Refertini veloci > Singolo incontro eliminatoria", E::kBracketView,
       kBuilt},
      {32891, "Ge&stione > Refertini veloci > Aggiungi nuovi incontri eliminatoria",
       E::kBracketView, kBuilt},
      {32926, "Ge&stione > Refertini veloci > Stadio corrente Top X", E::kTopXView, kBuilt},
      {32939, "Ge&stione > Sanzioni disciplinari", E::kEntriesPane, kBuilt},
      {32940, "Ge&stione > Informazioni ultima partita", E::kEntriesPane, kBuilt},
      {kCmdMedalTable, "Ge&stione > Medagliere", E::kHasCompetitions, kBuilt},
      {kCmdClubRanking, "Ge&stione > Classifica societa'", E::kHasCompetitions, kBuilt},
      {kCmdTablesTimesChart, "Ge&stione > Prospetto tavoli/orari", E::kAlways, kBuilt},
      {32884, "Ge&stione > Informazioni gara", E::kHasSelection, kBuilt},
      {32869, "Ge&stione > Elenca impegni giocatore sel.", E::kDatabasePane, kBuilt},
      {kCmdSelectPublished, "Ge&stione > Pubblicazione risultati > Seleziona gare da pubblicare",
       E::kPublicationOn, kBuilt},
      {kCmdPublishToServer, "Ge&stione > Pubblicazione risultati > Pubblica risultati sul server",
       E::kPublicationOn, kBuilt},
      {kCmdSavePublicationFile,
       "Ge&stione > Pubblicazione risultati > Salva file per pubblicazione manuale",
       E::kPublicationOn, kBuilt},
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
      {33008, "Ge&stione > Notifiche ai giocatori > Quadro riepilogativo", E::kAlways, kBuilt},
      {33009, "Ge&stione > Notifiche ai giocatori > Esporta dati", E::kAlways, kBuilt},
      {32876, "Ge&stione > Export dati > Primi impegni giocatori", E::kSinglesStarted, kBuilt},
      {32899, "Ge&stione > Export dati > Classifica finale", E::kAnyConcluded, kBuilt},
      {32953, "Ge&stione > Export dati > Classifiche alternative > Singolo", E::kAnyConcluded,
       kBuilt},
      {32952, "Ge&stione > Export dati > Classifiche alternative > Doppio", E::kAnyConcluded,
       kBuilt},
      {kCmdEloCompetition, "Ge&stione > Export dati > Statistiche ELO > Singola gara",
       E::kEloEnabled, kBuilt},
      {kCmdEloMeeting, "Ge&stione > Export dati > Statistiche ELO > Tutta la manifestazione",
       E::kEloEnabled, kBuilt},
      {kCmdExportMeetingHtml, "Ge&stione > Export dati > Intera manifestazione (HTML)",
       E::kHasCompetitions, kBuilt},
      {kCmdPlayerActivity, "Ge&stione > Export dati > Attività giocatore", E::kDatabasePane,
       kBuilt},
      // "&?"
      {kCmdTipOfTheDay, "&? > Aiuto del giorno", E::kNone, kBuilt},
      {kCmdShowHistory, "&? > Cronistoria del programma", E::kNone, kBuilt},
      {0, "&? > -", E::kNone, kBuilt, kSep},
      {kCmdAppAbout, "&? > Infor&mazioni su QORN...", E::kNone, kBuilt},
  };
  return table;
}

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

bool IsCommandBuilt(int id) {
  const CommandTableEntry* e = FindCommand(id);
  return e != nullptr && e->built;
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
    if (gara->GetKind() == 1 && gara->HasStarted()) state.singlesStarted = true;
    if (gara->IsConcluded()) state.anyConcluded = true;
  }
  state.eloEnabled = doc.Elo().enabled;
  const CDataBase* database = doc.GetDatabase();
  const CSocieta* clubs = doc.GetClubs();
  state.databaseHasData = (clubs != nullptr && clubs->ClubCount() > 0) ||
                          (database != nullptr && database->MemberCount() > 0);
  state.publicationSwitch = doc.Meeting().GetPublicationAllowed();
  state.canAutoEnterWinners = CanAutoEnterWinners(doc);
  state.liveScoreSync = IsLiveScoreAllowed(false, HubConnectionEnabled());
  state.liveScoreDownload = IsLiveScoreAllowed(true, HubConnectionEnabled());
  state.canRecomputeRanking = CanRecomputeRanking(doc);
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
                                          32884,
                                          0,
                                          32835,
                                          32862,
                                          32836,
                                          32863,
                                          0,
                                          32801,
                                          32799,
                                          32800,
                                          0,
                                          32988,
                                          0,
                                          32806,
                                          32805,
                                          0,
                                          32970,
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
    if (e.kind != CommandKind::kSeparator) item.text = parts.back();
    level->push_back(std::move(item));
  }
  Tidy(bar);
  return bar;
}

}  // namespace qorn
