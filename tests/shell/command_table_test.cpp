// The command table: its shape, the menus and toolbar made of the built commands, and the
// enablers over model states.
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "document/qorn_doc_test_util.h"
#include "shell/startup.h"

namespace qorn {
namespace {

using test::QornDocTest;

// The ids of the table's document commands (every entry but the framework's and separators).
std::vector<int> DocumentCommandIds() {
  std::vector<int> ids;
  for (const CommandTableEntry& e : CommandTable()) {
    if ((e.kind == CommandKind::kCommand || e.kind == CommandKind::kCheck) && e.id >= 32000 &&
        e.id < 57000) {
      ids.push_back(e.id);
    }
  }
  return ids;
}

std::set<int> EnabledOf(const CommandModelState& state) {
  std::set<int> enabled;
  for (int id : DocumentCommandIds()) {
    if (IsCommandEnabled(id, state)) enabled.insert(id);
  }
  return enabled;
}

TEST(CommandTable, IdsAreUniqueAndPathsWellFormed) {
  std::set<int> seen;
  for (const CommandTableEntry& e : CommandTable()) {
    std::string path = e.menuPath;
    EXPECT_NE(path.find(" > "), std::string::npos) << path;
    if (e.kind == CommandKind::kSeparator) {
      EXPECT_EQ(e.id, 0);
      EXPECT_EQ(path.substr(path.size() - 2), " -");
      continue;
    }
    EXPECT_TRUE(seen.insert(e.id).second) << "id twice: " << e.id;
    EXPECT_EQ(FindCommand(e.id), &e);
  }
  EXPECT_EQ(FindCommand(0), nullptr);
  EXPECT_EQ(FindCommand(12345), nullptr);
  // 67 (the player notifications' two and the live score's four among them), the group view's
  // 33, the bracket view's 32, the Top X view's 26
  EXPECT_EQ(DocumentCommandIds().size(), 158u);
  // Every command is built: the table marks none as left for later.
  for (const CommandTableEntry& e : CommandTable()) EXPECT_TRUE(e.built) << e.menuPath;
}

TEST(CommandTable, MenusHoldOnlyBuiltCommands) {
  std::vector<MenuItemSpec> bar = BuildMenuSpec();
  ASSERT_EQ(bar.size(), 9u);
  EXPECT_EQ(bar[0].text, "&File");
  EXPECT_EQ(bar[1].text, "&Modifica");
  EXPECT_EQ(bar[2].text, "&Iscrizioni");
  EXPECT_EQ(bar[3].text, "&Database");
  EXPECT_EQ(bar[4].text, "&Gironi");
  EXPECT_EQ(bar[5].text, "&Eliminatoria");
  EXPECT_EQ(bar[6].text, "&Top X");
  EXPECT_EQ(bar[7].text, "Ge&stione");
  EXPECT_EQ(bar[8].text, "&?");
  // The toolbar's cut, copy and paste have no menu item.
  ASSERT_EQ(bar[1].items.size(), 1u);
  EXPECT_EQ(bar[1].items[0].id, kCmdPreferences);
  // The draw, the simulation popup, the draw from a group layout file, the automatic entry of
  // winners, the fee statement, the database pane's quick pair, and the entries pane's commands.
  std::vector<std::string> entries;
  for (const MenuItemSpec& item : bar[2].items) {
    entries.push_back(item.kind == CommandKind::kSeparator
                          ? "-"
                          : item.text +
                                (item.IsPopup() ? "/" + std::to_string(item.items.size()) : ""));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "Creazione tabellone", "Riassegna numeri di schiena", "Simulazione/3",
                         "Import dati/3", "Export dati/5", "Iscrizione automatica vincitori",
                         "Iscrivi giocatori fittizi", "Mostra tabella settori", "Calcolo dei costi",
                         "Creazione Veloce Squadra", "-", "Cerca giocatore/team selezionato",
                         "Riassegna quota iscrizione", "Trova giocatore / squadra"}));
  // The score-sheet table, the group and bracket views' quick score sheets, the entries pane's
  // commands, the medal table, the club ranking and the tables and times chart in "Gestione", then
  // the database pane's commitments; "Rimuovi nominativo" after the database pane's "Assegna
  // nominativo".
  auto ids = [](const MenuItemSpec& menu) {
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  EXPECT_EQ(ids(bar[7]), (std::vector<int>{32858, 0, 32939, 32940, 32987, 32868, 32870, 32884,
                                           32869, 0, 0, 0, 0}));
  EXPECT_EQ(bar[7].items[1].text, "Refertini veloci");
  // The publication commands; "Live Score": the automatic and the competition synchronisation,
  // and the manual upload and download; then the meeting's HTML among the exports.
  EXPECT_EQ(bar[7].items[9].text, "Pubblicazione risultati");
  EXPECT_EQ(ids(bar[7].items[9]),
            (std::vector<int>{kCmdSelectPublished, kCmdPublishToServer, kCmdSavePublicationFile}));
  EXPECT_EQ(bar[7].items[10].text, "Live Score");
  EXPECT_EQ(ids(bar[7].items[10]), (std::vector<int>{32969, 32970, 0}));
  EXPECT_EQ(bar[7].items[10].items[2].text, "Sincronizzazione manuale");
  EXPECT_EQ(ids(bar[7].items[10].items[2]), (std::vector<int>{32971, 32972}));
  const std::vector<int> exports = ids(bar[7].items[12]);
  EXPECT_EQ(exports.size(), 6u);
  EXPECT_EQ(exports[4], kCmdExportMeetingHtml);
  EXPECT_EQ(exports[5], kCmdPlayerActivity);
  EXPECT_EQ(ids(bar[7].items[1]), (std::vector<int>{32860, 32886, 32891, 32926}));
  // The player notifications: the overview and the data export, always enabled.
  EXPECT_EQ(bar[7].items[11].text, "Notifiche ai giocatori");
  EXPECT_EQ(ids(bar[7].items[11]), (std::vector<int>{33008, 33009}));
  EXPECT_EQ(bar[7].items[11].items[0].text, "Quadro riepilogativo");
  EXPECT_EQ(bar[7].items[11].items[1].text, "Esporta dati");
  EXPECT_TRUE(IsCommandEnabled(33008, CommandModelState{}));
  EXPECT_TRUE(IsCommandEnabled(33009, CommandModelState{}));
  EXPECT_EQ(ids(bar[3].items[11]), (std::vector<int>{33000, 33001}));
  std::vector<std::string> file;
  for (const MenuItemSpec& item : bar[0].items) {
    file.push_back(item.kind == CommandKind::kSeparator ? "-" : item.text);
  }
  EXPECT_EQ(file, (std::vector<std::string>{
                      "&Nuovo\tCtrl+N", "&Apri...\tCtrl+O", "&Salva\tCtrl+S", "Salva &con nome...",
                      "-", "Import gare/risultati", "Esporta PDF", "-", "(file recente 1)",
                      "(file recente 2)", "(file recente 3)", "(file recente 4)", "-", "&Esci"}));
  std::vector<int> help;
  for (const MenuItemSpec& item : bar[8].items) help.push_back(item.id);
  EXPECT_EQ(help, (std::vector<int>{kCmdTipOfTheDay, kCmdShowHistory, 0, kCmdAppAbout}));
  EXPECT_EQ(bar[8].items[3].text, "Infor&mazioni su QORN...");

  // The database file, information, ranking and web-update commands (the bracket view's selected
  // match information among the information), the database pane's commands: the quick pair
  // among the entries, its players, its clubs (the clubs list switch with a check mark) and the
  // crop.
  std::vector<std::string> database;
  for (const MenuItemSpec& item : bar[3].items) database.push_back(item.text);
  EXPECT_EQ(database,
            (std::vector<std::string>{
                "Importa database", "Esporta database", "Informazioni", "Ricalcola classifica",
                "Aggiornamento via Web", "Aggiorna rating giocatori", "", "Nuovo giocatore",
                "Modifica giocatore", "Elimina giocatore", "Società", "Segnaposto", "Crop"}));
  EXPECT_EQ(ids(bar[3].items[2]), (std::vector<int>{32821, 32978}));
  const MenuItemSpec& clubs = bar[3].items[10];
  ASSERT_EQ(clubs.items.size(), 4u);
  EXPECT_EQ(clubs.items[3].id, 32822);
  EXPECT_EQ(clubs.items[3].kind, CommandKind::kCheck);

  // The whole table makes the full menus, nested popups included.
  std::vector<MenuItemSpec> full = BuildMenuSpec(true);
  std::vector<std::string> tops;
  for (const MenuItemSpec& m : full) tops.push_back(m.text);
  EXPECT_EQ(tops,
            (std::vector<std::string>{"&File", "&Modifica", "&Iscrizioni", "&Database", "&Gironi",
                                      "&Eliminatoria", "&Top X", "Ge&stione", "&?"}));
  const MenuItemSpec& gestione = full[7];
  auto pub = std::find_if(gestione.items.begin(), gestione.items.end(), [](const MenuItemSpec& m) {
    return m.text == "Pubblicazione risultati";
  });
  ASSERT_NE(pub, gestione.items.end());
  ASSERT_TRUE(pub->IsPopup());
  EXPECT_EQ(pub->items.size(), 3u);
  EXPECT_EQ(pub->items[0].id, 32962);
}

// The "&Gironi" menu: every command of the group view in the menu order, with its popups and
// separators; the view enables each one (the table's own rule never does).
TEST(CommandTable, GroupsMenuInMenuOrder) {
  const std::vector<MenuItemSpec> bar = BuildMenuSpec();
  ASSERT_GE(bar.size(), 5u);
  const MenuItemSpec& gironi = bar[4];
  std::vector<std::string> items;
  for (const MenuItemSpec& item : gironi.items) {
    items.push_back(item.kind == CommandKind::kSeparator ? "-"
                    : item.IsPopup() ? item.text + "/" + std::to_string(item.items.size())
                                     : std::to_string(item.id));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"32775",
                                             "Simulazione risultati/3",
                                             "Cancella risultati nel girone/5",
                                             "Logistica/8",
                                             "-",
                                             "Import dati/1",
                                             "Export dati/2",
                                             "-",
                                             "32835",
                                             "32862",
                                             "32838",
                                             "Sequenza incontri/4",
                                             "-",
                                             "32961",
                                             "32861",
                                             "32864",
                                             "Sorteggio/1",
                                             "-",
                                             "32882",
                                             "32898",
                                             "32786",
                                             "-",
                                             "32785"}));
  auto ids = [](const MenuItemSpec& menu) {
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  EXPECT_EQ(ids(gironi.items[1]), (std::vector<int>{32783, 32779, 32778}));
  EXPECT_EQ(ids(gironi.items[2]), (std::vector<int>{32780, 32781, 32782, 0, 32784}));
  EXPECT_EQ(ids(gironi.items[3]),
            (std::vector<int>{32847, 32865, 32935, 32933, 33005, 0, 32852, 32851}));
  EXPECT_EQ(ids(gironi.items[11]), (std::vector<int>{32900, 0, 32902, 32901}));
  EXPECT_EQ(gironi.items[15].kind, CommandKind::kCheck);  // "Escludi dal turno successivo"
  EXPECT_EQ(gironi.items[18].kind, CommandKind::kCheck);  // compact results
  EXPECT_EQ(gironi.items[11].items[2].text,
            "Anticipa gli incontri dei giocatori della stessa società");
  for (int id : {32775, 32785, 32882, 32860, 32838}) {
    ASSERT_NE(FindCommand(id), nullptr) << id;
    EXPECT_EQ(FindCommand(id)->enabler, CommandEnabler::kGroupView) << id;
    EXPECT_FALSE(IsEnabled(CommandEnabler::kGroupView, CommandModelState{}));
  }
  // The debug check has no menu entry.
  EXPECT_EQ(FindCommand(32897), nullptr);
}

// The "&Eliminatoria" menu: the bracket view's result, phase and utility commands in the menu
// order with their popups and separators; the view enables each one. The debug commands of the
// view have no menu entry.
TEST(CommandTable, KnockoutMenuInMenuOrder) {
  const std::vector<MenuItemSpec> bar = BuildMenuSpec();
  ASSERT_GE(bar.size(), 6u);
  const MenuItemSpec& elim = bar[5];
  std::vector<std::string> items;
  for (const MenuItemSpec& item : elim.items) {
    items.push_back(item.kind == CommandKind::kSeparator ? "-"
                    : item.IsPopup() ? item.text + "/" + std::to_string(item.items.size())
                                     : std::to_string(item.id));
  }
  EXPECT_EQ(items,
            (std::vector<std::string>{"32787", "32872", "Simulazione risultati/2",
                                      "Cancella risultati nell'eliminatoria/3", "-", "Logistica/8",
                                      "-", "Export dati/2", "-", "32836", "32863", "32892", "32958",
                                      "-", "Tabellone/14", "-", "32910"}));
  auto ids = [](const MenuItemSpec& menu) {
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  EXPECT_EQ(ids(elim.items[2]), (std::vector<int>{32837, 32791}));
  EXPECT_EQ(ids(elim.items[3]), (std::vector<int>{32825, 0, 32795}));
  EXPECT_EQ(ids(elim.items[5]), (std::vector<int>{32848, 32866, 0, 32853, 32854, 0, 32957, 32956}));
  EXPECT_EQ(ids(elim.items[7]), (std::vector<int>{32894, 32903}));
  const MenuItemSpec& tree = elim.items[14];
  EXPECT_EQ(ids(tree), (std::vector<int>{32988, 0, 32801, 32799, 32800, 0, 32805, 32806, 0, 32896,
                                         32830, 32942, 0, 32943}));
  for (int i : {0, 9, 10, 11})
    EXPECT_EQ(tree.items[static_cast<size_t>(i)].kind, CommandKind::kCheck);
  EXPECT_EQ(tree.items[13].text, "Riepilogo tasti funzione");
  for (int id : {32787, 32910, 32988, 32943, 32886, 32891}) {
    ASSERT_NE(FindCommand(id), nullptr) << id;
    EXPECT_EQ(FindCommand(id)->enabler, CommandEnabler::kBracketView) << id;
  }
  EXPECT_FALSE(IsEnabled(CommandEnabler::kBracketView, CommandModelState{}));
  // The selected match's information belongs to the visible phase view.
  EXPECT_EQ(FindCommand(32978)->enabler, CommandEnabler::kPhaseView);
  EXPECT_FALSE(IsEnabled(CommandEnabler::kPhaseView, CommandModelState{}));
  EXPECT_EQ(FindCommand(32895), nullptr);
  EXPECT_EQ(FindCommand(32976), nullptr);
}

// The "&Top X" menu: every command of the Top X view in the menu order with its popups and
// separators; the view enables each one.
TEST(CommandTable, TopXMenuInMenuOrder) {
  const std::vector<MenuItemSpec> bar = BuildMenuSpec();
  ASSERT_GE(bar.size(), 7u);
  const MenuItemSpec& topx = bar[6];
  ASSERT_EQ(topx.text, "&Top X");
  std::vector<std::string> items;
  for (const MenuItemSpec& item : topx.items) {
    items.push_back(item.kind == CommandKind::kSeparator ? "-"
                    : item.IsPopup() ? item.text + "/" + std::to_string(item.items.size())
                                     : std::to_string(item.id));
  }
  EXPECT_EQ(items, (std::vector<std::string>{
                       "32908", "Logistica/7", "32964", "-", "Simulazione risultati/3",
                       "Cancella risultati Top X/5", "Export dati/1", "-", "32929", "32985",
                       "Sequenza incontri/4", "32941", "33011", "-", "32922", "32921"}));
  auto ids = [](const MenuItemSpec& menu) {
    std::vector<int> out;
    for (const MenuItemSpec& item : menu.items) out.push_back(item.id);
    return out;
  };
  EXPECT_EQ(ids(topx.items[1]), (std::vector<int>{32927, 32912, 32936, 32934, 0, 32937, 32938}));
  EXPECT_EQ(ids(topx.items[4]), (std::vector<int>{32913, 32914, 32923}));
  EXPECT_EQ(ids(topx.items[5]), (std::vector<int>{32915, 32916, 32917, 0, 32911}));
  EXPECT_EQ(ids(topx.items[6]), (std::vector<int>{32925}));
  EXPECT_EQ(ids(topx.items[10]), (std::vector<int>{32930, 0, 32931, 32932}));
  EXPECT_EQ(topx.items[1].items[0].text,
            "Impostazione automatica tavoli/orari nella parte alta del Top X");
  EXPECT_EQ(topx.items[2].text, "Avanza tutti i giocatori in aspettito");
  EXPECT_EQ(topx.items[9].text, "Pannello scambi (solo TopAB)");
  EXPECT_EQ(topx.items[15].text, "Ritorna alla sottofase precedente");
  for (const CommandTableEntry& e : CommandTable()) {
    if (std::string(e.menuPath).rfind("&Top X > ", 0) == 0 && e.id != 0) {
      EXPECT_EQ(e.enabler, CommandEnabler::kTopXView) << e.id;
    }
  }
  EXPECT_EQ(FindCommand(32926)->enabler, CommandEnabler::kTopXView);
  EXPECT_FALSE(IsEnabled(CommandEnabler::kTopXView, CommandModelState{}));
}

TEST(CommandTable, ToolbarHoldsOnlyBuiltCommands) {
  EXPECT_EQ(ToolbarLayout().size(), 27u);
  EXPECT_EQ(BuiltToolbarLayout(), (std::vector<int>{kCmdFileNew,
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
                                                    kCmdAppAbout}));
  // The text commands are toolbar buttons that the focused text control enables.
  for (int id : {kCmdEditCut, kCmdEditCopy, kCmdEditPaste}) {
    ASSERT_NE(FindCommand(id), nullptr);
    EXPECT_EQ(FindCommand(id)->kind, CommandKind::kToolbar);
    EXPECT_FALSE(IsCommandEnabled(id, CommandModelState{}));
  }
}

// The enablers over states given by their fields.
struct EnablerCase {
  const char* name;
  CommandModelState state;
  std::set<int> enabled;
};

const std::set<int> kAlwaysOn = {32963, 32877, 32821, 32843, 32870, 32841,
                                 32906, 32845, 33008, 33009, 33004};
const std::set<int> kCountOn = {32844, 32771, 32907, 32874, 32944,
                                32945, 32811, 32987, 32868, 32905};

std::set<int> Union(std::initializer_list<std::set<int>> sets) {
  std::set<int> all;
  for (const std::set<int>& s : sets) all.insert(s.begin(), s.end());
  return all;
}

void PrintTo(const EnablerCase& c, std::ostream* os) { *os << c.name; }

class Enablers : public testing::TestWithParam<EnablerCase> {};

TEST_P(Enablers, EnableWhatTheStateAllows) {
  EXPECT_EQ(EnabledOf(GetParam().state), GetParam().enabled);
}

CommandModelState Count(int n) {
  CommandModelState s;
  s.competitionCount = n;
  return s;
}
CommandModelState Selected(int n, int phase) {
  CommandModelState s = Count(n);
  s.hasSelection = true;
  s.selectedPhase = phase;
  return s;
}
template <typename F>
CommandModelState With(CommandModelState s, F change) {
  change(s);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    States, Enablers,
    testing::Values(
        // No competition: the import commands, the simulations that make competitions, the
        // database import and information, the web update, the overview and the "&?" commands.
        EnablerCase{"NoCompetition", Count(0), Union({kAlwaysOn, {32797, 32829, 32819}})},
        // Competitions but none selected.
        EnablerCase{"CountNoSelection", Count(3),
                    Union({kAlwaysOn, kCountOn, {32797, 32829, 32819}})},
        // A selected competition in its entry phase.
        EnablerCase{
            "SelectedEntryPhase", Selected(3, 0),
            Union({kAlwaysOn, kCountOn, {32829, 32826, 32875, 32982, 32839, 32819, 32858, 32884}})},
        // Drawn: the fake entries are no longer possible.
        EnablerCase{
            "SelectedDrawn", Selected(3, 1),
            Union({kAlwaysOn, kCountOn, {32829, 32875, 32982, 32839, 32819, 32858, 32884}})},
        // 255 competitions: no more fake competitions.
        EnablerCase{"Full", Count(255), Union({kAlwaysOn, kCountOn, {32797, 32819}})},
        // Entries disable the database import; a database with data enables its export.
        EnablerCase{"EntriesAndDatabase",
                    With(Count(1),
                         [](CommandModelState& s) {
                           s.meetingHasEntries = true;
                           s.databaseHasData = true;
                         }),
                    Union({kAlwaysOn, kCountOn, {32797, 32829, 32820}})},
        // The database alone decides the export and the ranking recomputation.
        EnablerCase{"DatabaseOnly",
                    With(Count(0),
                         [](CommandModelState& s) {
                           s.databaseHasData = true;
                           s.canRecomputeRanking = true;
                         }),
                    Union({kAlwaysOn, {32797, 32829, 32819, 32820, 32959}})},
        // The publication commands need competitions and the meeting's switch.
        EnablerCase{"PublicationWithoutCompetitions",
                    With(Count(0), [](CommandModelState& s) { s.publicationSwitch = true; }),
                    Union({kAlwaysOn, {32797, 32829, 32819}})},
        EnablerCase{"Publication",
                    With(Count(2), [](CommandModelState& s) { s.publicationSwitch = true; }),
                    Union({kAlwaysOn, kCountOn, {32797, 32829, 32819, 32962, 32950, 32949}})},
        // The live-score commands: all of them, or the download alone.
        EnablerCase{"LiveScore",
                    With(Count(0),
                         [](CommandModelState& s) {
                           s.liveScoreSync = true;
                           s.liveScoreDownload = true;
                         }),
                    Union({kAlwaysOn, {32797, 32829, 32819, 32969, 32970, 32971, 32972}})},
        EnablerCase{"LiveScoreDownloadOnly",
                    With(Count(0), [](CommandModelState& s) { s.liveScoreDownload = true; }),
                    Union({kAlwaysOn, {32797, 32829, 32819, 32972}})},
        // The rules of the document's own questions.
        EnablerCase{"DocumentRules",
                    With(Selected(1, 0),
                         [](CommandModelState& s) {
                           s.meetingHasEntries = true;
                           s.canCreateDraw = true;
                           s.canAutoEnterWinners = true;
                           s.selectionTakesGroupLayout = true;
                           s.singlesStarted = true;
                           s.anyConcluded = true;
                           s.canEnterPlaceholders = true;
                         }),
                    Union({kAlwaysOn,
                           kCountOn,
                           {32829, 32826, 32875, 32982, 32839, 32858, 32884, 32773, 32881, 32880,
                            32876, 32899, 32953, 32952, 32999}})}),
    [](const testing::TestParamInfo<EnablerCase>& info) { return std::string(info.param.name); });

TEST(CommandTable, LayoutRuleNeedsASelection) {
  CommandModelState s = Count(1);
  s.selectionTakesGroupLayout = true;
  EXPECT_FALSE(IsCommandEnabled(32880, s));
  EXPECT_FALSE(IsCommandEnabled(99999, s));
}

// The state read from real documents.
class CommandStateTest : public QornDocTest {};

TEST_F(CommandStateTest, ReadsTheDocument) {
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  CommandModelState empty = ReadCommandState(doc);
  EXPECT_EQ(empty.competitionCount, 0);
  EXPECT_FALSE(empty.hasSelection);
  EXPECT_FALSE(empty.meetingHasEntries);
  EXPECT_FALSE(empty.databaseHasData);
  EXPECT_FALSE(empty.publicationSwitch);
  // An empty database is a national one: its ranking can be recomputed.
  EXPECT_EQ(EnabledOf(empty), Union({kAlwaysOn, {32797, 32829, 32819, 32959}}));

  FillDocument(doc);
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(0));
  CommandModelState filled = ReadCommandState(doc);
  EXPECT_EQ(filled.competitionCount, 3);
  EXPECT_TRUE(filled.hasSelection);
  EXPECT_EQ(filled.selectedPhase, 0);
  EXPECT_TRUE(filled.canCreateDraw);
  EXPECT_TRUE(filled.meetingHasEntries);
  EXPECT_TRUE(filled.databaseHasData);
  EXPECT_FALSE(filled.singlesStarted);
  EXPECT_FALSE(filled.anyConcluded);
  EXPECT_FALSE(filled.canAutoEnterWinners);  // nothing drawn yet
  EXPECT_TRUE(filled.canEnterPlaceholders);  // a singles competition taking entries
  EXPECT_TRUE(IsCommandEnabled(32884, filled));
  EXPECT_FALSE(IsCommandEnabled(32819, filled));
  EXPECT_FALSE(IsCommandEnabled(32962, filled));

  doc.Meeting().SetPublicationAllowed(true);
  EXPECT_TRUE(IsCommandEnabled(32962, ReadCommandState(doc)));
  // Placeholders are entered in singles competitions only.
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(1));
  EXPECT_FALSE(ReadCommandState(doc).canEnterPlaceholders);
}

// The live-score commands follow the hub switch of the connection settings and the meeting's
// live-score options (1 on, 2 synchronisation options disabled).
TEST_F(CommandStateTest, ReadsTheLiveScoreRule) {
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  struct Case {
    bool hub;
    uint32_t options;
    bool sync;
    bool download;
  };
  for (const Case& c :
       {Case{false, 1, false, false}, Case{true, 0, false, false}, Case{true, 1, true, true},
        Case{true, 3, false, true}, Case{false, 3, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.hub << "/" << c.options);
    SetHubConnectionEnabled(c.hub);
    SetLiveScoreOptions(c.options);
    const CommandModelState s = ReadCommandState(doc);
    EXPECT_EQ(s.liveScoreSync, c.sync);
    EXPECT_EQ(s.liveScoreDownload, c.download);
  }
  SetHubConnectionEnabled(false);
  SetLiveScoreOptions(0);
}

TEST_F(CommandStateTest, ManyCompetitionsStopTheFakeOnes) {
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  for (int i = 0; i < 255; ++i) {
    test::AddGara(doc.Meeting(), "SMN", StringFormat("S%d", i).c_str());
  }
  CommandModelState s = ReadCommandState(doc);
  EXPECT_EQ(s.competitionCount, 255);
  EXPECT_FALSE(IsCommandEnabled(32829, s));
  EXPECT_TRUE(IsCommandEnabled(32987, s));
}

}  // namespace
}  // namespace qorn
