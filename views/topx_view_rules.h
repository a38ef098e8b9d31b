// The rules of the Top X view ("Top X" tab) without windows: the stage selector of the play of
// the selected competition, the players, matches and standings of the chosen stage with their
// icons and colours, the stage label (note and group referee), the layout mode and the places of
// the three lists, the view-update hints and the document command that finds a player. Every
// command of the "&Top X" menu is CTopXCommands', which reaches the view through
// CTopXViewContext (implemented here). The window (CTopXView) only shows the rows and hands
// selections, clicks and commands back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/phase_list_columns.h"
#include "views/topx_commands.h"
#include "views/topx_view_context.h"

namespace qorn {

class CGroupedMatches;
class CMember;

// ---- View-update hints ----
inline constexpr int kTopXHintRebuild = 0x400;
inline constexpr int kTopXHintStage = 0x800;
// The entries changed (names, bib numbers): the selected stage is shown again.
inline constexpr int kTopXHintEntries = 0x2;
inline constexpr int kTopXHintPendingCommand = 0x1000;
// The pending command's target bit of this view.
inline constexpr int kTopXCommandTarget = 0x10;

// ---- Texts ----
inline constexpr const char* kTopXTestCommandText = "TopX: Ricevuto comando di test";
inline constexpr const char* kTopXPlayerNotFoundFormat =
    "Il giocatore \"%s\" non è presente in alcun girone !";
inline constexpr const char* kTopXStageEntryFormat = "%s - %s";
inline constexpr const char* kTopXNotAvailableText = "n.d.";
// The profile value of the compact live-score details ("Settings").
inline constexpr const char* kTopXCompactKey = "CompactResultsInTopXRounds";

// ---- Icons of the matches list ----
inline constexpr int kTopXIconNotPlayable = 229;
inline constexpr int kTopXIconPlayable = 156;
inline constexpr int kTopXIconFinished = 157;
inline constexpr int kTopXIconCancelled = 158;
inline constexpr int kTopXIconLive = 251;

// ---- Colours (0xRRGGBB) ----
inline constexpr uint32_t kTopXBlack = 0x000000;
inline constexpr uint32_t kTopXGrey = 0xC0C0C0;
inline constexpr uint32_t kTopXBlue = 0x0040FF;
inline constexpr uint32_t kTopXMagenta = 0xD000D0;
inline constexpr uint32_t kTopXRed = 0xFF0000;

// ---- Columns ----
struct CTopXColumn {
  std::string title;
  int width;  // pixels
  int align;  // 0 left, 1 centred, 2 right
};
// The players list: "ID", "Giocatore", "Societa", "Regione (provincia)".
enum TopXPlayersColumn : int {
  kTopXPlayerIdColumn,
  kTopXPlayerNameColumn,
  kTopXPlayerClubColumn,
  kTopXPlayerRegionColumn,
  kTopXPlayersColumns
};
// The matches list: every column of phase_list_columns.h.
inline constexpr int kTopXMatchesColumns = kMatchCaptionColumn + 1;
// The standings columns of Top 4, 8 and 12 (phase_list_columns.h); a Top AB keeps those before
// the tie-break.
inline constexpr int kTopXStandingsColumns = kStandingsTieBreakColumn + 1;
inline constexpr int kTopXStandingsFixedColumns = kStandingsTieBreakColumn;
const std::vector<CTopXColumn>& TopXPlayersColumns();
const std::vector<CTopXColumn>& TopXMatchesColumns();
const std::vector<CTopXColumn>& TopXStandingsColumns();
// The Top AB's: the first seven, then "TAB" and "R1" .. "Rn" for n stages (centred, 38).
std::vector<CTopXColumn> TopABStandingsColumns(int stageCount);

// ---- Rows ----
struct CTopXPlayerRow {
  std::array<std::string, kTopXPlayersColumns> texts;
  CMember* member = nullptr;
  int mark = 0;  // 1: the player carries exclusion flags in the stage
};
struct CTopXMatchRow {
  std::array<std::string, kTopXMatchesColumns> texts;
  CTMatch* match = nullptr;
  int icon = kTopXIconNotPlayable;
};
struct CTopXStandingsRow {
  std::vector<std::string> texts;
  CMember* member = nullptr;
  int flag = 0;  // bit 0 of the exclusion flags ("R")
};

// The row icon of a match by its effective status: 0 229, 1 156, 2 251, 3 158, 4 and 5 157.
int TopXMatchStatusIcon(int effectiveStatus);

// ---- Layout ----
// Mode 1: players, matches and standings; 0: matches over standings; 2: matches only; 3:
// standings only.
inline constexpr int kTopXLayoutAll = 1;
inline constexpr int kTopXLayoutMatchesStandings = 0;
inline constexpr int kTopXLayoutMatches = 2;
inline constexpr int kTopXLayoutStandings = 3;
// The mode for what the stage shows (players, matches, standings); any other combination keeps
// the current mode.
int ChooseTopXLayoutMode(bool players, bool matches, bool standings, int current);

struct CTopXListRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
  bool operator==(const CTopXListRect&) const = default;
};
// The three lists (players, matches, standings) of a mode in a client area of width by height,
// the lists starting at (left, top): width - 4 wide, sharing height - top - 4.
std::array<CTopXListRect, 3> LayoutTopXView(int mode, int width, int height, int left, int top);

// ---- What the rules ask of the window and the program around it ----
class CTopXViewHost {
 public:
  // What changed (bits): the window refills it.
  static constexpr int kStages = 1;
  static constexpr int kPlayers = 2;
  static constexpr int kMatches = 4;
  static constexpr int kStandings = 8;
  static constexpr int kStandingsColumns = 16;
  static constexpr int kLabel = 32;
  static constexpr int kLayout = 64;

  virtual ~CTopXViewHost() = default;
  virtual void Changed(int parts) = 0;
  // The players list takes the focus (its selection is the rules').
  virtual void FocusPlayers() = 0;
  // Updates every view of the document (this one too) with the hint.
  virtual void UpdateAllViews(int hint) = 0;
  // CQornDoc::SetModifiedFlag(1) with the window title.
  virtual void SetModified() = 0;
  // Shows a context menu of (command, text) items and returns the chosen command, 0 for none.
  virtual int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) = 0;
  // The window the commands' dialogs open over.
  virtual wxWindow* GetDialogParent() { return nullptr; }
};

class CTopXViewRules : public CTopXViewContext {
  // The lists of the context menus.
 public:
  static constexpr int kPlayersList = 0;
  static constexpr int kMatchesList = 1;
  static constexpr int kStandingsList = 2;

  // Reads "CompactResultsInTopXRounds" of the profile section "Settings".
  CTopXViewRules(CQornDoc* doc, CTopXViewHost& host);
  // Writes it back.
  ~CTopXViewRules() override;
  CTopXViewRules(const CTopXViewRules&) = delete;
  CTopXViewRules& operator=(const CTopXViewRules&) = delete;

  CTopXCommands& Commands() { return *m_commands; }
  void SetResultDialogFactory(TopXResultDialogFactory factory);

  // ---- Document updates ----
  // The first display: the Top 4/8/12 standings columns; updates count from here on (later
  // calls do nothing).
  void OnInitialUpdate();
  bool IsInitialised() const { return m_initialised; }
  // While the document refreshes every view only the matches and standings are emptied; else
  // 0x400 the full rebuild, 0x800 the stage, 0x1000 the pending command (the first bit set).
  void OnUpdate(int hint);
  // Standings columns for the Top kind, stage selector refilled, current stage chosen, stage.
  void Rebuild();

  // ---- What the view shows ----
  const std::vector<std::string>& StageTexts() const { return m_stageTexts; }
  const std::vector<CTopXPlayerRow>& PlayerRows() const { return m_playerRows; }
  const std::vector<CTopXMatchRow>& MatchRows() const { return m_matchRows; }
  const std::vector<CTopXStandingsRow>& StandingsRows() const { return m_standingsRows; }
  const std::vector<CTopXColumn>& StandingsColumns() const { return m_standingsColumns; }
  bool HasTopABStandings() const { return m_topABStandings; }
  const std::string& GetStageLabel() const { return m_stageLabel; }
  int GetLayoutMode() const { return m_layoutMode; }
  bool IsCompactDetails() const { return m_compact; }
  // The text colour of a row of the matches list, from the model as it is now.
  uint32_t MatchTextColour(int row);

  // ---- Selections (the window reports them) ----
  // The stage selector's choice: the stage is refreshed.
  void OnStageSelected(int index);
  void OnMatchSelected(int row) { m_selectedMatch = row; }
  void OnPlayerSelected(int row) { m_selectedPlayer = row; }
  // The context menu of the matches or the players list, shown through the host and run.
  void OnContextMenu(int list);

  // ---- Document command and locating ----
  void HandleDocumentCommand();
  // Chooses the first stage that holds the member and selects the member's row; false (and the
  // message) when no stage holds the member.
  bool LocatePlayer(CMember* member);

  // ---- Commands ----
  bool HandlesCommand(int id) const;
  bool IsCommandEnabled(int id);
  bool RunCommand(int id);

  // ---- CTopXViewContext ----
  CQornDoc* GetDocument() override { return m_doc; }
  Prompter& GetPrompter() override;
  CGara* GetCurrentGara() override;
  CTopXTournament* GetTopXTournament() override;
  CTopXInterface* GetPlay() override;
  int GetSelectedStage() override { return m_stage; }
  int GetSelectedMatchRow() override;
  int GetSelectedPlayerRow() override;
  void FillStageSelector() override;
  void SelectCurrentStage() override;
  void RefreshStage() override;
  void RefreshMatchRow(int row) override;
  void RefreshStandings() override;
  void RefreshStageLabel() override;
  void UpdateAllViews(int hint) override { m_host.UpdateAllViews(hint); }
  void SetModified() override;
  wxWindow* GetDialogParent() override { return m_host.GetDialogParent(); }

 private:
  CGroupedMatches* StageGroup(int stage);
  CTopXMatchRow MakeMatchRow(CTopXInterface& play, int stage, int row);
  void FillPlayers();
  void FillMatches();
  void FillStandings();
  void SetStandingsColumnsFor(int topKind);
  void UpdateLayout();
  int TopKind();

  CQornDoc* m_doc;
  CTopXViewHost& m_host;
  std::unique_ptr<CTopXCommands> m_commands;

  std::vector<std::string> m_stageTexts;
  std::vector<CTopXPlayerRow> m_playerRows;
  std::vector<CTopXMatchRow> m_matchRows;
  std::vector<CTopXStandingsRow> m_standingsRows;
  std::vector<CTopXColumn> m_standingsColumns;
  std::string m_stageLabel;
  int m_stage = -1;
  int m_selectedMatch = -1;
  int m_selectedPlayer = -1;
  int m_layoutMode = kTopXLayoutAll;
  bool m_topABStandings = false;
  bool m_compact = false;
  bool m_initialised = false;
};

}  // namespace qorn
