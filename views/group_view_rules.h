// The rules of the group view ("Gironi" tab) without windows: the contents of its four lists
// (groups, players, matches and standings of the selected group) with their icons and colours,
// the layout, the selections and their mirroring, the pending view command, the result entry,
// the group-completed notice and the result and phase commands of the "&Gironi" menu. The
// player, order and logistics commands are CGroupPlayerCommands', which reach the view through
// CGroupViewContext (implemented here). The window (CGironeView) only shows the rows and hands
// selections, clicks and commands back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/phase_list_columns.h"
#include "views/group_view_context.h"
#include "views/players_ranking_rules.h"

namespace qorn {

class CDrawGaugeRules;
class CGroupPlayerCommands;
class CMatchBase;
class CMember;
class CRound;

// ---- View-update hints ----
inline constexpr int kGroupHintGroupsList = 0x8;
inline constexpr int kGroupHintGroupLists = 0x10;
// The entries changed (names, bib numbers): the selected group's lists are made again.
inline constexpr int kGroupHintEntries = 0x2;
inline constexpr int kGroupHintPendingCommand = 0x1000;
inline constexpr int kGroupHintPhaseTabs = 0x100;
inline constexpr int kGroupHintKnockoutCreated = 0xC0;
inline constexpr int kGroupHintTopXCreated = 0x600;

// ---- Texts ----
inline constexpr const char* kGroupTestCommandText = "Gironi: Ricevuto comando di test";
inline constexpr const char* kGroupPlayerNotInGroupsFormat =
    "Il giocatore \"%s\" non è presente in alcun girone !";
inline constexpr const char* kGroupPlaceholderResultText =
    "Non è possibile assegnare un punteggio ad un match in cui vi è uno o più segnaposti invece "
    "che i giocatori";
inline constexpr const char* kGroupNoResultDialogText = "Errore interno, impossibile continuare !";
extern const char* const kGroupDrawnTieText;
inline constexpr const char* kGroupSimulateMatchFormat =
    "Si è sicuri di voler simulare il risultato dell'incontro \"%s\" vs. \"%s\" ?";
inline constexpr const char* kGroupSimulateGroupFormat =
    "Si desidera mantenere i risultati gia' impostati (cioe' simulare solo gli incontri non "
    "ancora disputati) del girone #%d ?";
inline constexpr const char* kGroupSimulateAllText =
    "Si desiedra mantenere i risultait gia' impostati (cioe' simulare solo gli incontri non "
    "ancora disputati) di tutta la gara ?";
inline constexpr const char* kGroupClearMatchFormat =
    "Si è sicuri di voler cancellare il risultato dell'incontro: \"%s\" vs. \"%s\" ?";
inline constexpr const char* kGroupClearGroupFormat =
    "Sto per cancellare tutti i risultati del girone #%d. Vuoi che elimini anche i dati relativi "
    "a tavoli e orari degli incontri?";
inline constexpr const char* kGroupClearAllText =
    "Sto per cancellare tutti i risultati di questa gara. Vuoi che elimini anche i dati relativi "
    "a tavoli/orari degli incontri?";
// A group whose matches cannot be reached stops the clearing of every group (the groups before
// it stay cleared).
inline constexpr const char* kGroupClearAllFailedFormat =
    "Errore interno: impossibile accedere agli incontri del girone #%d. I risultati dei gironi "
    "precedenti sono stati cancellati.";
inline constexpr const char* kGroupReopenEntriesText =
    "Si è sicuri di voler eliminare tutta la fase dei gironi e riaprire la fase di iscrizioni "
    "alla gara (tutti i dati relativi ai gironi verranno perduti) ?";
inline constexpr const char* kGroupResetFailedText = "Errore nella rimozione della gara";
extern const char* const kGroupNextPhaseQuestion;
inline constexpr const char* kGroupNextPhaseFailedFormat =
    "Errore durante la creazione del tabellone: %s";
inline constexpr const char* kGroupQualifiersTitle = "Qualificati attraverso la fase a gironi";
inline constexpr const char* kGroupPrequalifiedTitle =
    "Lista giocatori pre-qualificati all'eliminatoria";
inline constexpr const char* kGroupNoPrequalifiedText =
    "Non vi sono giocatori che hanno diritto a saltare la fase a gironi";
inline constexpr const char* kGroupCsvFilter = "CSV Export (*.csv)|*.csv||";
inline constexpr const char* kGroupCsvFailedText = "Errore nel salvare il file";
inline constexpr const char* kGroupHtmlFilter = "Tabellone gironi (*.html)|*.html||";
inline constexpr const char* kGroupHtmlFailedText = "Errore nel'export HTML del tabellone gironi";
inline constexpr const char* kGroupCheckQuestion = "Procedo ?";
inline constexpr const char* kGroupCheckSimulationFailedText = "Errore nella simulazione";
inline constexpr const char* kGroupCheckDifferenceFormat = "Pos: %d, %s <--> %s";
inline constexpr const char* kGroupCheckNothingText = "Trovato nulla";
inline constexpr const char* kGroupCheckFoundText = "Trovata anomalia";

// ---- Columns ----
struct CGroupColumn {
  const char* title;
  int width;  // pixels
  int align;  // 0 left, 1 centred, 2 right
};
// The groups list: "Girone", "N.giocatori", "N.partite", "N.disputate", "Arbitro girone", "Rft".
enum GroupsListColumn : int {
  kGroupNumberColumn,
  kGroupPlayersColumn,
  kGroupMatchesColumn,
  kGroupDecidedColumn,
  kGroupRefereeColumn,
  kGroupPenaltyColumn,
  kGroupsColumns
};
// The players list of the selected group: "ID", "Giocatore", "Punti class.", "Societa", and the
// region column, whose title is the document's region label.
enum GroupPlayersColumn : int {
  kGroupPlayerIdColumn,
  kGroupPlayerNameColumn,
  kGroupPlayerPointsColumn,
  kGroupPlayerClubColumn,
  kGroupPlayerRegionColumn,
  kPlayersColumns
};
// The matches list: its columns up to "Logistica" (phase_list_columns.h).
inline constexpr int kMatchesColumns = kMatchLogisticsColumn + 1;
// The standings list: its columns up to "Seq. tie-break" (phase_list_columns.h).
inline constexpr int kStandingsColumns = kStandingsTieBreakColumn + 1;
extern const CGroupColumn kGroupsListColumns[kGroupsColumns];
extern const CGroupColumn kPlayersListColumns[kPlayersColumns];
extern const CGroupColumn kMatchesListColumns[kMatchesColumns];
extern const CGroupColumn kStandingsListColumns[kStandingsColumns];

// Colours as 0xRRGGBB.
inline constexpr uint32_t kGroupBlack = 0x000000;
inline constexpr uint32_t kGroupWhite = 0xFFFFFF;
inline constexpr uint32_t kGroupOrange = 0xFF8000;
inline constexpr uint32_t kGroupRed = 0xFF0000;
inline constexpr uint32_t kGroupBlue = 0x0040FF;
inline constexpr uint32_t kGroupPurple = 0xD000D0;
inline constexpr uint32_t kGroupHighlight = 0xFFFFB0;

// ---- Rows ----
struct CGroupRow {
  std::array<std::string, kGroupsColumns> texts;
  int icon = 0;
  uint32_t textColour = kGroupBlack;
};
struct CGroupPlayerRow {
  std::array<std::string, kPlayersColumns> texts;
  CMember* member = nullptr;
  int flag = 0;  // 1: the player has exclusion flags (red)
};
struct CGroupMatchRow {
  std::array<std::string, kMatchesColumns> texts;
  CTMatch* match = nullptr;
  int icon = 0;
  uint32_t textColour = kGroupBlack;
};
struct CGroupStandingsListRow {
  std::array<std::string, kStandingsColumns> texts;
  CMember* member = nullptr;
  int flag = 0;  // 1: excluded from the next round (red)
};

// The icon of a group by its play state (2 all decided 157, 1 partly 158, else 156) and of a
// match by its effective status (4, 5: 157; 3: 158; 2: 251; else 156).
int GroupStateIcon(int playState);
int MatchStatusIcon(int effectiveStatus);
// The "Rft" text of a distribution penalty: empty when negative, "0", or "+n".
std::string PenaltyText(int32_t penalty);
// The groups list's text colour of a distribution penalty.
uint32_t PenaltyColour(int32_t penalty);
// The text colour of a match row: red for an upset when the warning is on, purple for a
// same-club singles pairing, blue for a match moved from its built place, else black.
uint32_t MatchRowColour(bool upset, bool sameClubSingles, bool moved);

// The file name proposed for the quick score sheets of a group: "%s-R%02d-M%03d.pdf" with the
// competition's code (made one plain name component: '/', '\\', ':' and control characters
// become '_', leading dots are dropped, "_" when nothing is left; the code may come from a merged
// or imported document), the group's index from 0 and the number of its first match.
std::string GroupScoreSheetFileName(const std::string& code, int groupIndex, int firstMatch);

// ---- Layout ----
struct CGroupListRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CGroupListRect&) const = default;
};
// The four lists (groups, players, matches, standings) in a client area of width by height, the
// lists starting at (left, top). A single group hides the groups list (height 0).
std::array<CGroupListRect, 4> LayoutGroupView(int width, int height, int left, int top,
                                              bool singleGroup);

// ---- What the rules ask of the window and the program around it ----
class CGroupViewHost {
 public:
  virtual ~CGroupViewHost() = default;
  // The rows of these lists changed (bits: 1 groups, 2 players, 4 matches, 8 standings); the
  // window refills them and shows the selections of the rules.
  virtual void ListsChanged(int lists) = 0;
  // Only the colours changed (the match highlight): repaint.
  virtual void Repaint() = 0;
  // The matches list takes the focus.
  virtual void FocusMatches() = 0;
  // Runs RunPostedResultEntry / RunGroupCompleted once the current handler has returned.
  virtual void PostResultEntry() = 0;
  virtual void PostGroupCompleted() = 0;
  // Updates every view of the document (this one too) with the hint.
  virtual void UpdateAllViews(int hint) = 0;
  // CQornDoc::SetModifiedFlag(1) with the window title.
  virtual void SetModified() = 0;
  // The draw-constraint question of the next phase (the mask of the unchecked items, nothing
  // when cancelled) and the progress dialog that runs the step (CDrawGaugeRules::RunStep).
  virtual std::optional<uint32_t> ChooseConstraints(
      const std::string& title, const std::vector<std::pair<std::string, bool>>& items) = 0;
  virtual void RunDrawGauge(CDrawGaugeRules& rules) = 0;
  // The player ranking list.
  virtual void ShowPlayersRanking(const CPlayersRankingRules& rules) = 0;
  // Shows a context menu of (command, text) items (0: separator) and returns the chosen
  // command, 0 for none.
  virtual int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) = 0;
};

// Makes the result dialog of a match (CMatchBase::CreateResultDialog in the program).
using ResultDialogFactory = std::function<std::unique_ptr<CMatchBase>(CTMatch*, CTournament*)>;

class CGroupViewRules : public CGroupViewContext {
 public:
  // The list indexes of the context menus (those of CGroupPlayerCommands::GetContextMenu).
  static constexpr int kGroupsList = 0;
  static constexpr int kPlayersList = 1;
  static constexpr int kMatchesList = 2;
  static constexpr int kStandingsList = 3;

  // Reads "CompactResultsInRounds" of the profile section "Settings".
  CGroupViewRules(CQornDoc* doc, CGroupViewHost& host);
  // Writes "CompactResultsInRounds" back.
  ~CGroupViewRules() override;
  CGroupViewRules(const CGroupViewRules&) = delete;
  CGroupViewRules& operator=(const CGroupViewRules&) = delete;

  void SetResultDialogFactory(ResultDialogFactory factory) { m_dialogFactory = std::move(factory); }

  // ---- Document updates ----
  // The document changed: hint 0x8 rebuilds the groups list, else 0x10 the lists of the
  // selected group, else 0x1000 runs the pending command. While the document refreshes every
  // view (after a new document or a load) only the matches and standings lists are emptied.
  void OnUpdate(int hint);

  // ---- Lists ----
  const std::vector<CGroupRow>& GroupRows() const { return m_groupRows; }
  const std::vector<CGroupPlayerRow>& PlayerRows() const { return m_playerRows; }
  const std::vector<CGroupMatchRow>& MatchRows() const { return m_matchRows; }
  const std::vector<CGroupStandingsListRow>& StandingsRows() const { return m_standingsRows; }
  // The fifth column's title of the players list (the registry's location label).
  const std::string& GetRegionLabel() const { return m_regionLabel; }
  // The background of a matches list cell (highlight of the selected player's matches).
  uint32_t MatchCellBackground(int row, int column) const;
  int GetMatchHighlight(int row) const;
  bool IsSingleGroup();

  // ---- Selections (the window reports them; the rules keep them) ----
  // The groups list's row, -1 none: rebuilds the group lists.
  void OnGroupSelected(int row);
  // A players (or standings) row became selected, or -1 when the selection went: the other list
  // follows and the selected player's matches are highlighted.
  void OnPlayerSelected(int row);
  void OnStandingsSelected(int row);
  // The matches list's single selected row, -1 none (or several).
  void OnMatchSelected(int row);
  int GetSelectedGroupIndex() const { return m_selectedGroup; }
  int GetSelectedStandingsRow() const { return m_selectedStandings; }
  int GetSelectedMatchRow() const;
  // A double click on a match row: the result entry.
  void OnMatchActivated(int row);
  // The context menu of a list, shown through the host and run.
  void OnContextMenu(int list);

  // ---- Commands ----
  // Whether the command is one of the view's own (not one of CGroupPlayerCommands').
  static bool HandlesCommand(int id);
  bool IsCommandEnabled(int id);
  bool IsCommandChecked(int id);
  // False when the id is not a command of the view.
  bool RunCommand(int id);
  CGroupPlayerCommands& PlayerCommands() { return *m_playerCommands; }

  // Result entry (command kCmdGroupSetResult and the posted request), and the posted notice of a
  // group that has just become complete.
  bool CanSetResult();
  void OnImpostaRisultato();
  void RunPostedResultEntry() { OnImpostaRisultato(); }
  void OnGroupCompleted();

  // ---- Result and phase commands ----
  void SimulateMatch();
  void SimulateSelectedGroup();
  void SimulateAllGroups();
  void ClearMatchResult();
  void ClearGroupResults();
  void ClearAllResults();
  void ReopenEntries();
  void CreateNextPhase();
  void ShowQualifiers();
  void ShowPrequalified();
  void ExportCsv();
  void ExportHtml();
  void ImportResults();
  void ToggleCompactResults();
  bool IsCompactResults() const { return m_compact; }
  // The debug check of the standings; at most repetitions rounds.
  void CheckStandingsDeterminism(int64_t repetitions = 10000000);
  // Simulates the group's matches that have no placeholder of kind 3 and are playable (or all
  // with all set): false when there is no competition, its next phase exists or the group is
  // missing.
  bool SimulateGroup(int group, bool all);

  // ---- Pending command ----
  void HandlePendingCommand();
  // Posts a select-player command for the member (code 2) and updates every view.
  void PostSelectPlayer(CMember* member);
  void ShowPlayerGroup(CMember* member);
  void SelectPlayerOfGroup(CMember* member);

  // ---- Derived values ----
  int GetOpenGroupCount();
  bool HasValidSelectedGroup();
  CRound* GetSelectedRound();

  // ---- CGroupViewContext ----
  CQornDoc* GetDocument() override { return m_doc; }
  Prompter& GetPrompter() override;
  CGara* GetCurrentGara() override;
  CTournament* GetTournament() override;
  int GetSelectedGroupRow() override { return m_selectedGroup; }
  CGroupedMatches* GetSelectedGroup() override;
  int GetSelectedPlayerRow() override { return m_selectedPlayer; }
  CTMatch* GetSelectedMatch() override { return m_selectedMatch; }
  void SelectGroupRow(int row) override;
  void SelectPlayerRow(int row) override;
  void SelectMatch(const CTMatch* match) override;
  void RebuildGroupsList() override;
  void RebuildGroupLists() override;
  void RefreshGroupRow(int group) override;
  void UpdateOtherViews(int hint) override;
  void SetModified() override;
  void FocusMatchesList() override { m_host.FocusMatches(); }
  void PostOpenSelectedResult() override { m_host.PostResultEntry(); }

 private:
  // One of the view's own commands: when it is on and what it does.
  struct Command;
  static const Command* FindCommand(int id);

  CGroupRow MakeGroupRow(int group);
  // The quick score sheets of the selected group (kCmdGroupQuickScoreSheets): 1 written, 0
  // cancelled, -2 failed.
  int PrintQuickScoreSheets();
  void FillMatchRows(CGroupedMatches* group);
  CGroupMatchRow MakeMatchRow(CTMatch& match, int row, CRound* group, int kind);
  void MarkMatchesOfPlayer(CMember* member);
  void ClearHighlight();
  // Clears every group's results; false when a group's matches cannot be reached (index in
  // *failed).
  bool ResetGroupMatches(int group, bool clearLogistics);
  void ResetCurrentGara();
  std::string SideName(const CTMatch& match, int side) const;
  // Keeps the format's group state in step with the groups.
  void UpdatePhaseState();

  CQornDoc* m_doc;
  CGroupViewHost& m_host;
  ResultDialogFactory m_dialogFactory;
  std::unique_ptr<CGroupPlayerCommands> m_playerCommands;

  std::vector<CGroupRow> m_groupRows;
  std::vector<CGroupPlayerRow> m_playerRows;
  std::vector<CGroupMatchRow> m_matchRows;
  std::vector<CGroupStandingsListRow> m_standingsRows;
  std::vector<int> m_highlight;
  std::string m_regionLabel;

  int m_selectedGroup = -1;
  int m_selectedPlayer = -1;
  int m_selectedStandings = -1;
  CTMatch* m_selectedMatch = nullptr;
  bool m_compact = false;
  bool m_mirroring = false;
  // 0 idle, 1 the group was open before the result entry, 2 it has just become complete.
  int m_completion = 0;
};

}  // namespace qorn
