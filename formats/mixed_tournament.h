// CMixedTournament: the competition format "gironi+eliminatoria" (format code 0). The entrants are
// drawn into round-robin groups; when every group is complete the best-placed players of each
// group and the entrants admitted straight to the knock-out are placed into the main draw sheet,
// and, when the competition asks for it, the players who did not qualify into a consolation
// sheet. The knock-out part (sheets, results, placings) is CElimBase's.
//
// Groups are stored last group first: group i (0-based, as every operation addresses it) is
// element groupCount - 1 - i of the list and has group number i + 1.
//
// State machine (phase, group state, knock-out state):
//   (0, 0, -1) entries, no groups        StepForward draws the groups -> (0, 1, -1)
//   (0, 1, -1) drawn, nothing decided    StepBack redistributes the drawn groups
//   (0, 2, -1) groups partly played
//   (0, 3, -1) every group complete      StepForward fills the knock-out -> (1, 3, 1)
//   (1, 3,  1) knock-out under way       ReopenPreviousPhase (while no knock-out match has
//                                        started) -> (0, state of the groups, -1)
// The group state follows the groups through GetGroupsStatus, which the views call after results
// change.
//
// The record "MXTH" follows the knock-out base's "GSTU" and "EBDH".
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engines/elim_base.h"
#include "engines/round.h"
#include "formats/split_annealer.h"
#include "formats/te_tree.h"
#include "model/tournament_factory.h"

namespace qorn {

class CGeneralRoundSearch;

inline constexpr int kMixedFormatCode = 0;
// Document versions of the record's later fields.
inline constexpr int32_t kMixedSheetCountVersion = 0x40023;
inline constexpr int32_t kMixedMarkerVersion = 0x40027;
inline constexpr int32_t kMixedRecordMarker = static_cast<int32_t>(0x80000000u);
// Limits of a stored record.
inline constexpr int kMaxStoredQualifiers = 100002;
inline constexpr int kMaxStoredGroups = 512;
// The competition's option bits read by this format: the hierarchical draw of the group seeds,
// and the consolation sheet of the same size as the main sheet (set when the sheets are made so).
inline constexpr int32_t kGaraHierarchicalDraw = 0x40;
inline constexpr int32_t kGaraSameSizeConsolation = 0x80;
// Group sizes and qualifiers per group the format accepts.
inline constexpr int kMixedMinGroupSize = 3;
inline constexpr int kMixedMaxGroupSize = 12;
inline constexpr int kMixedMinQualifiers = 2;
inline constexpr int kMixedMaxQualifiers = 10;

// One entry of the qualifier list: the member, its group (1-based), its place in the group's
// standings or 0 when it bears exclusion flags there, and the place again (always set).
struct CQualifierRow {
  CMember* member = nullptr;
  int32_t group = 0;
  int32_t position = 0;
  int32_t rank = 0;
};

class CMixedTournament : public CElimBase {
 public:
  // Group distribution modes.
  static constexpr int kDistributeFree = 0;
  static constexpr int kDistributeByPosition = 1;
  static constexpr int kDistributeNone = 2;
  static constexpr int kDistributeFreeWithHeads = 3;

  // One entrant of the tree-slot placement.
  class CTePlayerSlot : public CTeTree::CTreeSlot {
   public:
    CMember* member = nullptr;
  };

  // One player of the consolation split.
  class CSaPlayerSlot : public CSplitAnnealer::CSlot {
   public:
    CMember* member = nullptr;
  };

  // Every count, state, score and random word 0, knock-out state -1, group size 4, 2 qualifiers
  // per group, no direct entrants, distribution mode the program-wide default.
  CMixedTournament();
  ~CMixedTournament() override;

  // The program-wide default distribution mode that new formats take (the preferences set it).
  static void SetDefaultDistributionMode(int mode);
  static int GetDefaultDistributionMode();

  // ---- The format interface, in its order ----
  // "Numero gironi", "Numero gironi ridotti" (or "Numero gironi espansi" for groups of 3),
  // "Giocatori per girone (non ridotto)", "Teste di serie (nei gironi)", with flags bit 0 and a
  // known score "Indice refrattarieta' tabellone"; then the knock-out base's rows.
  int GetInfo(CPropertyList* list, int flags) const override;
  // Plays every group, steps into the knock-out and plays it: 1, or 0 with a message.
  int Simulate(CSimulationMessageList* messages) override;
  // While the groups are the current phase.
  bool CanSubstitutePlayers() override { return m_phaseIndex == 0; }
  // Replaces a member in every group: 1, 0 when a group is missing, or a group's negative code.
  int SubstitutePlayer(const CSubstitutionRequest& request, CSubstitutionResult* result) override;
  // The placement of the entrants into groups read from a placement file (the groups export's
  // form): the file is read at once; only a file whose every line is accepted becomes the
  // placement provider of the next group draw.
  int LoadManualPlacement(const std::vector<CMember*>& members, const std::string& path,
                          std::string* reason) override;
  // In the knock-out phase the sheets answer first; else the first group holding the member
  // (phase 1, mark = group index, rows "Nome", "Fase", "Posizione", "Stato incontro"): 1; 0 none.
  int LocateEntrant(const CMember* member, CEntrantPosition* position) override;
  int HasGroups() override { return GetGroupCount() > 0 ? 1 : 0; }
  // The drawn groups as a placement file: "# round: %d, giocatori: %d", then one line per
  // player "%d, %d, %d, %d, %s" (group, position, unique id, database id, name), an empty line
  // after each group. 1, -1 when the file cannot be written.
  int ExportGroups(const std::string& path) override;
  // 3..12: 1; else 0, unchanged.
  int SetGroupSize(int playersPerGroup) override;
  // Once concluded: the first sheet that places the member (phase 2), else 0 with phase 1; 1.
  // -1 while not concluded.
  int GetFinalPosition(const CMember* member, int* position, int* phase) override;
  // The export line of every decided match of every group, then of every sheet: the number
  // written; -1 on the first error.
  int ExportResults(std::string& text, CExportMatch* record) override;
  bool HasGroupPhase() override { return true; }
  bool HasKnockoutPhase() override { return true; }
  bool HasTopXPhase() override { return false; }
  bool IsOpeningRoundDecided() override;
  // The groups' score sheets ("Girone %d, incontro %d"), then the sheets'.
  void CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                           const CMatchFilter& filter) override;
  bool IsPhaseEditable(int phase) override;
  bool IsConcluded() override { return m_phaseIndex == 1 && IsFinished(); }
  bool SnapshotNotifyFlags(CTourNotifyDataFolder* folder) override;
  bool CheckNotifyFolder(CTourNotifyDataFolder*) override { return false; }
  bool GetPhaseInfo(CPhaseInfo* info) override;
  // "GSTU", "EBDH" then "MXTH"; a failed read leaves the format as it was (0 or a nested
  // record's result).
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  // 1, or 0 when a write failed. Before the draw the record holds no group and no sheet.
  int Write(CMyFile& stream) const override;
  // The qualifier list; the argument asks for a refresh. Null unless every group is complete.
  std::vector<CQualifierRow>* GetGroupQualifiers(int refresh) override;
  std::vector<CTMatch>* GetGroupMatches(int group) override;
  int GetGroupMembers(int group, std::vector<CMember*>& members) override;
  CGroupedMatches* GetGroup(int group) override { return GroupAt(group); }
  // Groups drawn: the group score; knock-out filled: the knock-out score; -1 or -2 refused or
  // failed (reason in the error text).
  int StepForward() override;
  int GetStageState() override { return m_phaseIndex == 0 ? m_groupState : m_knockoutState; }
  // A new distribution of the drawn groups while no group match is decided: the group score;
  // else -2.
  int StepBack() override;
  int GetCurrentPhase() override { return m_phaseIndex == 0 ? 1 : 2; }
  // Green while the groups are drawn, black for the knock-out.
  int GetProgressBarStyle() override { return m_phaseIndex == 0 ? 0 : 1; }
  int GetStage() override { return m_phaseIndex; }
  int GetGroupCount() override;
  int GetGroupSummary(int group, CGroupSummary* summary) override;
  int GetGroupStatus(int group) override;
  // UpdateGroupsState: 2 every group complete, 1 some decided, 0 none; -1 without groups.
  int GetGroupsStatus() override;
  int CanCreateNextPhaseDraw() override { return m_groupState == 3 && m_phaseIndex == 0 ? 1 : 0; }
  int HasKnockoutStarted() override { return m_phaseIndex > 0 ? 1 : 0; }
  // ResetKnockout: 1, or 0 when a knock-out match has started.
  int ReopenPreviousPhase() override;
  int CanReopenPreviousPhase() override;
  int UpdateMatchStatus() override;
  int GetLargestGroupSize(int* groupCount, int* smallerGroups) override;
  int GetTopKind() override { return 0; }
  bool CanCreateTopXStage() override { return false; }
  int SetTopKind(int) override { return 0; }
  // Takes the forced group count (0: computed from the entrants); 1.
  int SetGroupOptions(const CGroupOptions& options) override;
  int GetGroupStandings(int phase, int group, std::vector<CGroupStandingsRow>& rows) override;
  int GetFormatCode() override { return kMixedFormatCode; }
  int GetKnockoutPhaseNumber() override { return 2; }
  int AcceptsGroupParameter(int) override { return 1; }
  int PropagateResult(const CResultUpdate& update) override;
  double GetPhaseProgress(int phase, int* decided, int* total) override;
  int AnticipateSameClubMatches() override;
  bool SetTeamFormat(int32_t teamFormatCode) override;
  bool GetPreQualified(std::vector<CMember*>& members) override;
  int GetGroupPlaceCount() override;
  int SetPreQualifiedCount(int count) override;
  int GetPreQualifiedCount() override { return m_directEntrants; }
  int IsFirstDrawMade() override { return m_groupState != 0 ? 1 : 0; }
  CTMatch* GetMatch(int phase, int row, int column) override;
  int GetMatchCount(int phase, int row) override;
  bool IsFirstStageComplete() override;
  void ResetStageResult(int stageKind) override;
  int GetFinalPlacings(CPlacementList& placings) override;
  int SetDistributionMode(int mode) override;
  bool SetQualifiersPerGroup(int count) override;
  bool DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) override;
  int SetMatchResult(const CResultUpdate& update) override;
  int CollectPhaseMatches(CPhaseMatchSet* set) override;
  CTMatch* FindMatch(CMatchQuery* query) override;
  int RecomputePhase() override;
  int CollectAbsences(const CMember* member, CAbsenceList* list) override;
  // One round set (kind 0, marked for team ties) with a round per group; then, once the
  // knock-out stage is entered, the knock-out node. 1.
  int CreateStreamPhase(CStreamObj* parent) override;
  int GetSeedCount() override { return 2 * GetGroupCount(); }

  // ---- What the meeting-wide walk reads ----
  int RecomputeGroupStandings(int group) override;
  int GetGroupStandingCount(int group) override;
  const CGroupStandingsRow* GetGroupStandingRow(int group, int row) override;

  // ---- The group phase ----
  // The draw of the groups: 1, 0 refused, negative failure (reason in the error text).
  int BuildGroups();
  // The distribution search over the filled groups, their matches built: 1, -1 failure, or the
  // integrity check's 0.
  int DistributeGroups();
  // 1 when every position of every group holds a member and no member appears twice.
  int CheckGroupsIntegrity();
  // Every group's play state: 2 (state 3) all complete, 0 (state 1) none decided, 1 (state 2)
  // otherwise; -1 without groups.
  int UpdateGroupsState();
  // Sizing of the current parameters (group size, direct entrants, 2 qualifiers per group): 1,
  // else 0 with the reason in the error text.
  virtual int CheckEntrantCount(int entrants);

  // ---- The knock-out build ----
  virtual int BuildKnockoutSheets(int groups) {
    return CreateKnockoutSheets(groups, m_directEntrants, false);
  }
  // Creates the empty trees of the sheets for that many groups and direct entrants: 1 or 0.
  virtual int CreateKnockoutSheets(int groups, int direct, bool sameSize);
  // Places the qualifiers and direct entrants into the sheets and draws them: 1, else 0 or
  // negative.
  virtual int FillKnockoutFromGroups(int direct);
  bool CanResetKnockout();
  // Empties the sheets and goes back to the group phase: 1, or 0 when not allowed.
  int ResetKnockout();

  // ---- Placement of the qualifiers (public for tests) ----
  int PlaceMainSheet(const std::vector<CQualifierRow>& qualifiers, int direct);
  int PlaceConsolationByTree(const std::vector<CQualifierRow>& qualifiers);
  int PlaceConsolationBySplit(const std::vector<CQualifierRow>& qualifiers);
  int FillSheetFromTree(const CTeTree& tree, CTreeTable& sheet);
  // The sheets' halves against the groups: the leaf count, -2 when the leaves do not match the
  // qualifiers; groups spread unevenly set the sheet's balance warning.
  int CheckSheetBalance();
  bool HasBalanceWarning(int sheet) const;

  // ---- Own values ----
  int GetGroupSize() const { return m_groupSize; }
  int GetQualifiersPerGroup() const { return m_qualifiersPerGroup; }
  int GetDistributionMode() const { return m_distributionMode; }
  int GetForcedGroupCount() const { return m_forcedGroups; }
  int GetReducedGroups() const { return m_reducedGroups; }
  int GetPhaseIndex() const { return m_phaseIndex; }
  int GetGroupState() const { return m_groupState; }
  int GetKnockoutState() const { return m_knockoutState; }
  int32_t GetGroupScore() const { return m_groupScore; }
  int32_t GetKnockoutScore() const { return m_knockoutScore; }
  uint32_t GetGroupDrawId() const { return m_groupDrawId; }
  uint32_t GetKnockoutDrawId() const { return m_knockoutDrawId; }
  int32_t GetTeamFormat() const { return m_teamFormat; }
  CRound* GroupAt(int i) const;
  const std::vector<CQualifierRow>& GetCachedQualifiers() const { return m_qualifiers; }
  // Writes the seed list to the log at level 10.
  static void LogSeedList(const std::vector<CEntrant>& list, const char* title);

 protected:
  // Groups for the group phase, in storage order (last group first).
  std::vector<std::unique_ptr<CRound>>& Groups() { return m_groups; }
  // For a derived format that draws its knock-out straight from the entries (no group phase).
  void SetPhaseStates(int32_t phaseIndex, int32_t groupState, int32_t knockoutState) {
    m_phaseIndex = phaseIndex;
    m_groupState = groupState;
    m_knockoutState = knockoutState;
  }
  void SetDrawIds(uint32_t groupDrawId, uint32_t knockoutDrawId) {
    m_groupDrawId = groupDrawId;
    m_knockoutDrawId = knockoutDrawId;
  }
  void SetQualifiersPerGroupValue(int32_t count) { m_qualifiersPerGroup = count; }
  // The entrants admitted straight to the main sheet (a derived format may send them elsewhere).
  virtual int KnockoutDirectEntrants() const { return m_directEntrants; }
  // Whether a drawn record may hold no group (a knock-out drawn straight from the entries).
  virtual bool AllowsDrawWithoutGroups() const { return false; }
  // The empty sheets of a stored record before they are read: 1 or 0.
  virtual int CreateStoredSheetTrees(CTreeTable* main, CTreeTable* consolation, int groups,
                                     bool sameSize) {
    return CreateSheetTrees(main, consolation, groups, m_directEntrants, sameSize);
  }
  // Creates the trees of main (and consolation) for the sizes: 1 or 0.
  int CreateSheetTrees(CTreeTable* main, CTreeTable* consolation, int groups, int direct,
                       bool sameSize);

 private:
  // The group holding the match (group index and match index), -1 when none.
  int FindGroupOfMatch(const CTMatch* match, int* matchIndex) const;
  // Recounts and orders the standings of group i.
  void RefreshGroup(CRound& group);
  // Builds the matches of every group, group 1 first: 1, or 0.
  int BuildGroupMatches();
  // The previous-phase group of every entrant of each sheet, from the qualifier list.
  void SetPreviousGroups(const std::vector<CQualifierRow>& qualifiers);
  int DrawSheets();
  void ReseedRandom();

  int32_t m_reducedGroups = 0;
  int32_t m_groupCount = 0;
  int32_t m_forcedGroups = 0;
  int32_t m_directEntrants = 0;
  int32_t m_teamFormat = 0;
  std::vector<std::unique_ptr<CRound>> m_groups;
  int32_t m_groupState = 0;
  int32_t m_knockoutState = -1;
  int32_t m_phaseIndex = 0;
  std::vector<CQualifierRow> m_qualifiers;
  int32_t m_distributionMode = 0;
  int32_t m_groupSize = 4;
  int32_t m_qualifiersPerGroup = 2;
  uint32_t m_groupDrawId = 0;
  uint32_t m_knockoutDrawId = 0;
  int32_t m_groupScore = 0;
  int32_t m_knockoutScore = 0;
  // The sheets' balance warnings (kept apart from the sheets' flags, whose bit 0 selects the
  // consolation placement).
  bool m_balanceWarning[kMaxDrawSheets] = {false, false};
  // The draw's own generator, seeded from the process-wide one when a draw starts (a draw may run
  // on the worker thread).
  std::mt19937 m_random{1u};
};

// Sizing of format 0 from the factory's parameters (group size g, direct entrants p,
// qualifiers per group q, consolation flag).
int GetMixedMinEntrants(const CTournamentFactory::CFormatParams& params);
int GetMixedMaxEntrants(const CTournamentFactory::CFormatParams& params);
int GetMixedFlexGroupLimit(const CTournamentFactory::CFormatParams& params);
// Whether n entrants with p direct ones split into groups of g and g - 1 (at least two groups).
bool CanSplitIntoGroups(int n, int g, int p);
// How many of n players drawn by tree slots take the first seeds (the consolation's heads).
int ConsolationHeads(int players);

// The factory entry of format 0 ("gironi+eliminatoria").
CTournamentFactory::CFormatEntry MakeMixedFormatEntry();

}  // namespace qorn
