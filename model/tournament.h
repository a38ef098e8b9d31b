// CTournament: the abstract competition format. A drawn competition owns one; the concrete
// formats (single group, knock-out, groups followed by a knock-out, Top X) derive from it in
// the libraries above this one and are made by the format factory (model/tournament_factory.h).
//
// Codes used throughout:
//   phase code   0 no phase (entries only), 1 groups, 2 knock-out, 3 Top X
//   format code  0 groups followed by a knock-out, 1 single group, 2 straight knock-out, 3 Top X
//   draw sheet   0 the main sheet, 1 the consolation sheet
//
// Entrants are held by reference: the format keeps a handle (CMemberRef) on every entrant it
// holds, dropped when the entrant leaves or the format is destroyed. The members-borrowed flag is
// kept and stored, but never decides whether a member is deleted.
//
// Engine types (groups, draw sheets and their nodes, Top X plays) and the records of other
// subsystems are only declared here; each format fills them for its own structures.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/info_obj.h"
#include "model/match.h"
#include "model/member_ref.h"

namespace qorn {

class CGara;
class CMember;
class CMyFile;
class CTMatch;
// Engines and formats.
class CGroupedMatches;
class CTreeTable;
class CGTree;
class CElimBase;
class CTopXInterface;
// Records of the subsystems that the formats fill.
class CPhaseMatchSet;
class CExportMatch;
class CRefertinoRecord;
class CMatchPosition;
class CStreamObj;
struct CGroupStandingsRow;
struct CQualifierRow;
struct CPhaseInfo;
struct CGroupSummary;
struct CMatchQuery;

// Where an entrant stands now (CTournament::LocateEntrant).
struct CEntrantPosition {
  int32_t phase = 0;  // 1 groups, 2 knock-out, 3 Top X
  int32_t mark = 0;   // -1 when the member is not in the phase
  // The member's state over the group or sheet: 1 not present, 2 not yet played, 3 played,
  // 4 absent or excluded, 5 retired.
  int32_t state = 0;
  // The match that decided the state, or the one still to play; none when there is none.
  CTMatch* match = nullptr;
  // The rows shown to the person.
  CPropertyList info;
};

// The phases in which a member was absent or retired (CTournament::CollectAbsences): pairs of
// (value, code), code 2 absent and 1 retired.
class CAbsenceList {
 public:
  std::vector<std::pair<int32_t, int32_t>> entries;
};

// The most entrants a format holds.
inline constexpr int kMaxEntrants = 100002;
// The stored form from which "GSTU" carries the option flags.
inline constexpr int32_t kTournamentOptionFlagsVersion = 0x40034;
// The largest next match number a stored record may carry: far above any real competition and
// far enough below the int32 limit that numbering on from it cannot overflow.
inline constexpr int32_t kMaxStoredNextMatchNumber = 1 << 30;
static_assert(kMaxStoredMatchNumber <= kMaxStoredNextMatchNumber / 2,
              "numbering on from the largest stored match number stays below the stored bound");

// Results of CTournament::ApplyLiveScoreUpdate besides those of the match.
inline constexpr int kUpdateNoMatch = -1001;
inline constexpr int kUpdateNoSubMatch = -2001;

// One entrant: the member (never null) and an integer the formats use (0 when added or read). A
// copy does not hold the member; the format holds the reference on it.
struct CEntrant {
  CMember* member = nullptr;
  int32_t value = 0;
};

// One message of a simulation; every producer uses code -1.
struct CSimulationMessage {
  int32_t code = -1;
  uint8_t flag = 0;
  std::string text;
};
using CSimulationMessageList = std::vector<CSimulationMessage>;
// Appends a message (nothing for a null list).
void AddSimulationMessage(CSimulationMessageList* list, int32_t code, uint8_t flag,
                          const std::string& text);

// Final places of members.
struct CPlacement {
  CMember* member = nullptr;
  int32_t place = 0;
};
using CPlacementList = std::vector<CPlacement>;
// Null member: nothing, 0. A member already listed keeps the smaller of its two places: its
// index. Otherwise (member, place) is appended: its index.
int MergeMinPlacement(CPlacementList& list, int32_t place, CMember* member);
// The member at index, or null out of range.
CMember* GetPlacementMember(const CPlacementList& list, int index);

// A result or live-score update for one match of the format: the match, the update text of
// the synchronisation, for a team tie the index of the sub-match, and the phase of the match
// (1 groups, 2 knock-out, 3 Top X).
struct CResultUpdate {
  CTMatch* match = nullptr;
  std::string text;
  int32_t subMatch = -1;
  int32_t phase = -1;
};

// Replacing an entered member (usually a placeholder) by another after the draw.
struct CSubstitutionRequest {
  CMember* memberToEnter = nullptr;
  CMember* memberToReplace = nullptr;
  int32_t count = 1;         // not read
  uint8_t checkOnly = 0;     // set: nothing changes, only what would change is counted
  int32_t expectedKind = 1;  // kind the replaced entry must have
  int32_t newKind = 2;       // kind the entry takes
};
// Zeroed by the caller.
struct CSubstitutionResult {
  int32_t matchesChanged = 0;
  int32_t matchesThatWouldChange = 0;  // check-only
  int32_t lastGroup = 0;
};

// The competition's group options.
struct CGroupOptions {
  uint8_t noGroupPhase = 0;    // the Top AB is played without groups
  int32_t flexibleGroups = 0;  // number of flexible groups chosen, 0 none
};

// Decides which matches become score-sheet records.
using CMatchFilter = std::function<bool(const CTMatch&)>;

// Reports the progress of a long draw: (context, value, range) → 2 asks to cancel. A range of
// kProgressStageRange announces a stage by its value (0 main sheet, 1 consolation sheet,
// 2 consolation split) instead of reporting progress.
using DrawProgressCallback = int (*)(void* context, int value, int range);
inline constexpr int kProgressStageRange = -390281;

// What the meeting-wide walk reads of one draw sheet (CTournament::GetSheetWalkLayout). Round 0
// is the final and round r holds 2^r nodes; the walk goes from round roundCount - 1 down to
// lowestRound and takes the nodes of each round from CTournament::GetRoundRecord.
struct CSheetWalkLayout {
  int32_t roundCount = 0;
  // Rounds below it (nearer the final) are not played.
  int32_t lowestRound = 0;
  // The sheet's two node lists, walked before the rounds.
  std::vector<CGTree*> firstList;
  std::vector<CGTree*> secondList;
  // None without a match for third place.
  CGTree* thirdPlace = nullptr;
};

// Decides how entrants are placed into groups (for example a placement read from a file).
// Owned by the format; the formats above this library define the concrete kinds.
class CPlacementProvider {
 public:
  virtual ~CPlacementProvider() = default;
};

class CTournament : public CInfoObj {
 public:
  // Snapshot tokens of notification flags, filled by SnapshotNotifyFlags; defined with the
  // player notifications.
  class CSMSDataToken;
  class CTourNotifyDataFolder;

  using Identifier = std::array<uint8_t, 20>;

  // Next match number 1, seed count 0, no entrants, option flags 0, no competition, a fresh
  // identifier, empty error text, members-borrowed flag 0, no placement provider, 30 default
  // match minutes, default sets index 1.
  CTournament();
  CTournament(const CTournament&) = delete;
  CTournament& operator=(const CTournament&) = delete;

  // ---- Virtual operations, in the order of the format interface ----

  // Appends the format's own label/value rows.
  int GetInfo(CPropertyList* list, int flags) const override = 0;
  // Fills every open match of the current phase with simulated results and steps on as far as
  // the format allows: 1 done, 0 failed. Base: adds (-1, "base class CTournament not
  // supported") and returns 0.
  virtual int Simulate(CSimulationMessageList* messages);
  // Whether an entrant may be replaced now. Base: false.
  virtual bool CanSubstitutePlayers();
  // Replaces a member in every match of the groups, counting per group into the result;
  // negative when a match that holds the member has begun. Base: -1.
  virtual int SubstitutePlayer(const CSubstitutionRequest& request, CSubstitutionResult* result);
  // Where a member stands now (phase, group or sheet, state, current or last match); positive
  // when found.
  virtual int LocateEntrant(const CMember* member, CEntrantPosition* position) = 0;
  // Non-zero once the format has created groups. Base: 0.
  virtual int HasGroups();
  // Writes the groups to a text file (-1 when it cannot be opened). Base: 0.
  virtual int ExportGroups(const std::string& path);
  // Sets the nominal group size; 1 accepted. Base: 0.
  virtual int SetGroupSize(int playersPerGroup);
  // Final position of a member and the phase that gave it; -1 while not concluded.
  virtual int GetFinalPosition(const CMember* member, int* position, int* phase) = 0;
  // Appends one result line per decided match (filling the export record); the number
  // written, -1 on error.
  virtual int ExportResults(std::string& text, CExportMatch* record) = 0;
  virtual bool HasGroupPhase() = 0;
  virtual bool HasKnockoutPhase() = 0;
  // Every draw sheet exists and has playable rounds.
  virtual bool HasKnockoutDraw() = 0;
  virtual bool HasTopXPhase() = 0;
  // The Top kind is Top AB (171). Base: false.
  virtual bool IsTopAB();
  // Every match of the opening round (for one group: every match) is decided.
  virtual bool IsOpeningRoundDecided() = 0;
  // Appends one score-sheet record per match that the filter accepts.
  virtual void CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                                   const CMatchFilter& filter) = 0;
  // Whether the given phase may still be changed. Base: false.
  virtual bool IsPhaseEditable(int phase);
  // Writes the tables and times of the current draw sheet as text. Base: -1.
  virtual int ExportKnockoutLogistics(const std::string& path);
  // Every phase is finished and the final positions are known.
  virtual bool IsConcluded() = 0;
  // Records the notification flags of the current phase's groups and matches.
  virtual bool SnapshotNotifyFlags(CTourNotifyDataFolder* folder) = 0;
  // Every format answers false; nothing calls it.
  virtual bool CheckNotifyFolder(CTourNotifyDataFolder* folder) = 0;
  // A summary of the current phase (state 2 nothing played yet, 3 play begun; phase; entrant
  // and seed counts; the sheet's figures for a knock-out).
  virtual bool GetPhaseInfo(CPhaseInfo* info) = 0;
  // Clears the results of every draw sheet, and their tables and times unless kept. Base: -1.
  virtual int ClearKnockoutResults(bool keepTablesAndTimes);
  // Reads the format's record; the base reads "GSTU" (see below). 1, or 0 when malformed.
  virtual int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion);
  // Writes the format's record; the base writes "GSTU". 1, or 0 when a write failed.
  virtual int Write(CMyFile& stream) const;
  // Whether the knock-out has a match for third place. Base: 0 (not stored).
  virtual int SetThirdPlaceMatch(int on);
  // Base: -1.
  virtual int GetThirdPlaceMatch();
  // The members qualified through the group phase. Base: none.
  virtual std::vector<CQualifierRow>* GetGroupQualifiers(int kind);
  // A group's match list. Base: none.
  virtual std::vector<CTMatch>* GetGroupMatches(int group);
  // Appends the members of a group in group order. Base: -1.
  virtual int GetGroupMembers(int group, std::vector<CMember*>& members);
  // A group of the current format. Base: none.
  virtual CGroupedMatches* GetGroup(int group);
  // Creates the next stage; 0 or negative when it cannot (reason in the error text).
  virtual int StepForward() = 0;
  // State of the current stage (format-defined). Base: -1.
  virtual int GetStageState();
  // Back to the previous stage; -2 with "impossibile tornare indietro" when there is none.
  virtual int StepBack() = 0;
  // The current phase code.
  virtual int GetCurrentPhase() = 0;
  // Index of the current stage of a combined format (0 groups, 1 knock-out); 0 otherwise.
  virtual int GetStage() = 0;
  // Number of groups created (single group: 1 once built; knock-out: -1).
  virtual int GetGroupCount() = 0;
  // Players, group number and two counters of a group; 1 ok. Base: -1.
  virtual int GetGroupSummary(int group, CGroupSummary* summary);
  // 0 not begun, 1 in progress, 2 complete. Base: -1.
  virtual int GetGroupStatus(int group);
  // The same over all groups. Base: -1.
  virtual int GetGroupsStatus();
  // 1 when the groups are complete and the next phase's draw may be created. Base: -1.
  virtual int CanCreateNextPhaseDraw();
  // Called after a failed creation of the next phase's draw. Base: nothing.
  virtual void OnNextPhaseDrawFailed();
  // The knock-out stage exists.
  virtual int HasKnockoutStarted() = 0;
  // Number of rounds of the main draw sheet. Base: -1.
  virtual int GetTreeDepth();
  // Name of a knock-out round. Base: none.
  virtual const char* GetRoundName(int round);
  // The nodes of a round of a draw sheet. Base: none.
  virtual std::vector<CGTree*>* GetRoundRecord(int round, int sheet);
  // Stores a 64-bit parameter of the knock-out draw. Base: ignores it, 0.
  virtual int64_t SetDrawParameter(int64_t value);
  // Deletes the knock-out and reopens the groups: 1 done, 2 nothing to reopen.
  virtual int ReopenPreviousPhase() = 0;
  // The knock-out is untouched, so the previous phase can be reopened.
  virtual int CanReopenPreviousPhase() = 0;
  // Re-evaluates the status of every match of the format.
  virtual int UpdateMatchStatus() = 0;
  // Base: -1.
  virtual int GetCurrentSheet();
  // Base: false.
  virtual bool SetCurrentSheet(int sheet);
  // Size of the largest group, with the group count and the number of smaller groups. Base: -1.
  virtual int GetLargestGroupSize(int* groupCount, int* smallerGroups);
  // A draw sheet (-1 the current one). Base: none.
  virtual CTreeTable* GetSheet(int sheet);
  // The same as GetSheet in every format. Base: none.
  virtual CTreeTable* PeekSheet(int sheet);
  // Number of draw sheets, 0 to 2. Base: 0.
  virtual int GetSheetCount();
  // Creates the draw sheets (2: main and consolation). Base: true only for a count of 0.
  virtual bool CreateSheets(int count, int placementMode);
  // Gives every draw sheet the competition's placement mode. Base: false.
  virtual bool SetPlacementMode(int mode);
  // What a result entry may change on a node's match: 0 nothing, -1 bad node, 1 to 4 the kind
  // of change allowed. Base: -1.
  virtual int GetNodeEditMode(const CGTree* node);
  // Writes an edited copy of a node's match back and propagates it. Base: -1, copy discarded.
  virtual int StoreNodeMatch(CGTree* node, const CTMatch& match);
  // Top kind: 4, 8, 12, 171 (Top AB), 0 none. Base: 0.
  virtual int GetTopKind();
  // Answers 0 in every format. Base: 0.
  virtual int ZeroQuery();
  // The knock-out of a Top X format is complete and its Top stage may be created. Base: false.
  virtual bool CanCreateTopXStage();
  // Sets the Top kind; negative refused. Base: 0.
  virtual int SetTopKind(int kind);
  // Passes the competition's group options. Base: 1.
  virtual int SetGroupOptions(const CGroupOptions& options);
  // A group's standings rows; -1 when the phase or group does not apply.
  virtual int GetGroupStandings(int phase, int group, std::vector<CGroupStandingsRow>& rows) = 0;
  // Destroys the format: releases the entrants and deletes the placement provider.
  ~CTournament() override;
  // Single group 1, knock-out 2, groups with knock-out 0, Top X 3. Base: -2.
  virtual int GetFormatCode();
  // The colour of the draw's progress bar: 0 green, 1 black, anything else the theme's. Base: -1.
  virtual int GetProgressBarStyle();
  // 0 no knock-out, 1 the knock-out is the first phase, 2 it follows the groups. Base: 0.
  virtual int GetKnockoutPhaseNumber();
  // Group formats 1, straight knock-out 0; nothing calls it.
  virtual int AcceptsGroupParameter(int value) = 0;
  // Carries a decided match into the rest of the phase.
  virtual int PropagateResult(const CResultUpdate& update) = 0;
  // Share of decided matches of a phase in percent; -1.0 when the phase does not apply.
  virtual double GetPhaseProgress(int phase, int* decided, int* total) = 0;
  // Moves matches between players of the same club to the first turns; groups changed.
  // Base: -1.
  virtual int AnticipateSameClubMatches();
  // The competition's team-match format. Base: true only for code 0.
  virtual bool SetTeamFormat(int32_t teamFormatCode);
  // The members qualified directly to the knock-out. Base: false.
  virtual bool GetPreQualified(std::vector<CMember*>& members);
  // Total number of places of all groups. Base: 0.
  virtual int GetGroupPlaceCount();
  // Number of entrants qualified directly to the second round. Base: 1 (not stored).
  virtual int SetPreQualifiedCount(int count);
  // Base: 0.
  virtual int GetPreQualifiedCount();
  // Whether the first draw exists (knock-out: always 1). Base: -1.
  virtual int IsFirstDrawMade();
  // A match by position: groups row = group, column = match index; knock-out row and column
  // address the tree; Top X row = stage.
  virtual CTMatch* GetMatch(int phase, int row, int column) = 0;
  virtual int GetMatchCount(int phase, int row) = 0;
  // Every group (or the first stage) is complete.
  virtual bool IsFirstStageComplete() = 0;
  // Forgets the stored result of a stage's creation (1 groups, 2 knock-out). Base: nothing.
  virtual void ResetStageResult(int stageKind);
  // The third-place setting as 0 or 1.
  virtual int IsThirdPlaceMatchEnabled() = 0;
  // Final places of the entrants; 0 or -1 while not final.
  virtual int GetFinalPlacings(CPlacementList& placings) = 0;
  // How entrants are distributed into groups (0 to 3). Base: 0.
  virtual int SetDistributionMode(int mode);
  // Qualifiers per group. Base: true only for 2.
  virtual bool SetQualifiersPerGroup(int count);
  // Title and position of a match.
  virtual bool DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) = 0;
  // Applies a result update to one of the format's matches (ApplyLiveScoreUpdate) and
  // propagates it.
  virtual int SetMatchResult(const CResultUpdate& update) = 0;
  // The matches of the current phase, flat and by block.
  virtual int CollectPhaseMatches(CPhaseMatchSet* set) = 0;
  // Looks a match up by number and fills the query with its phase and position.
  virtual CTMatch* FindMatch(CMatchQuery* query) = 0;
  // Simulates and steps through every remaining phase. Base: 0.
  virtual int SimulateToEnd();
  // Stores the Top X option. Base: stores it.
  virtual void SetAuxValue(int value);
  // Builds the publication objects of the phase under the parent. Base: refused, -1 (the
  // publication stream is added with the publication).
  virtual int CreateStreamPhase(CStreamObj* parent);
  // Records in which phases a member was absent or retired.
  virtual int CollectAbsences(const CMember* member, CAbsenceList* list) = 0;
  // Base: false.
  virtual bool CanAddThirdPlaceMatch();
  // Base: false.
  virtual bool CanRemoveThirdPlaceMatch();
  // Adds or removes the third-place match of the main sheet; 1 done. Base: -1.
  virtual int ChangeThirdPlaceMatch(int on);
  // Number of seeded places. Base: the stored seed count.
  virtual int GetSeedCount();
  // Option bit 0, also written into out (when given).
  virtual int GetOptionFlagOut(uint8_t* out);

  // Operations that callers of the engines need besides the ones above.
  // Stores the progress callback of the next bracket placement and its context.
  // Base: stores them (GetProgressCallback, GetProgressContext).
  virtual void SetProgressCallback(DrawProgressCallback callback, void* context);
  // Writes the current draw sheet as the draw CSV export: 1, -1 on error, 0 without a sheet.
  // Base: 0.
  virtual int ExportDrawCsv(const std::string& path);
  // Re-evaluates the matches and standings of the current phase and steps on when it is
  // complete. Base: 0, nothing done.
  virtual int RecomputePhase();
  // Makes the placement of entrants into groups read from a file the format's placement
  // provider (the manual placement of the group formats): the provider is given every member
  // in the order given, then reads the file at path. Above 0: done. 0 or less: the provider's
  // result, with its reason in *reason (may be null). Base: -1, "posizionamento da file non
  // previsto per questa formula" (the formats without groups place nothing from a file).
  virtual int LoadManualPlacement(const std::vector<CMember*>& members, const std::string& path,
                                  std::string* reason);

  // What the meeting-wide walk (the data extractor) reads of the groups, draw sheets and Top X
  // stages; each format answers for its own structures.
  // The format as a knock-out base; none for a format that is not one. Base: none.
  virtual CElimBase* GetKnockoutBase();
  // Has group i recount its results and then recompute the order of its standings; negative on
  // error. Base: -1.
  virtual int RecomputeGroupStandings(int group);
  // The standing rows group i holds, in standing order (the member first in each row); a row
  // stays valid until the group recomputes its standings. Base: 0 rows, none.
  virtual int GetGroupStandingCount(int group);
  virtual const CGroupStandingsRow* GetGroupStandingRow(int group, int row);
  // Fills the layout of draw sheet i: false, layout untouched, when there is no such sheet.
  // Base: false.
  virtual bool GetSheetWalkLayout(int sheet, CSheetWalkLayout* layout);
  // The match of a draw-sheet node; none while it is not set. Base: none.
  virtual CTMatch* GetNodeMatch(CGTree* node);
  // The Top X play; none before the Top X phase exists. Base: none.
  virtual CTopXInterface* GetTopXPlay();
  // Stages of the Top X play, stage i, its number of match slots and the match in slot j (none
  // for an empty slot or out of range). Base: 0, none, 0, none.
  virtual int GetTopXStageCount();
  virtual CGroupedMatches* GetTopXStage(int stage);
  virtual int GetTopXSlotCount(int stage);
  virtual CTMatch* GetTopXSlotMatch(int stage, int slot);

  // ---- Entrants ----

  // 1 appended as (member, 0) with one reference taken; 0 refused: a null member, or
  // kMaxEntrants entrants already held.
  int AddEntrant(CMember* member);
  int GetEntrantCount() const { return static_cast<int>(m_entrants.size()); }
  const std::vector<CEntrant>& GetEntrants() const { return m_entrants; }
  // The member of entrant i, null out of range.
  CMember* GetEntrantMember(int i) const;
  // False out of range.
  bool SetEntrantValue(int i, int32_t value);
  // Releases every entrant; the seed count becomes 0.
  void ClearEntrants();
  // Stores n and returns 1 when 0 <= n <= entrant count; stores 0 and returns 0 when n < 0;
  // stores the entrant count and returns 0 when n is larger.
  int SetSeedCount(int n);
  // Sorts the entrants best first (CompareByRanking with the seed, the competition's id) and
  // gives each member its 1-based place as draw-order number. teamRatingPlayers is 0 for a
  // singles competition; for doubles and teams it is the number of best players that make an
  // entrant's points (CGara::GetRatingPlayerCount), and every entrant recomputes its points
  // from them first. There every entrant must be a pair or team, else std::runtime_error
  // "Illegal internal state" is thrown before anything changes.
  void SortEntrants(int seed, int teamRatingPlayers = 0);
  // Entrant pairs that hold the member to replace. Unless check-only, each of them takes the
  // member to enter (which gets the reference, the replaced member loses it); with no member
  // to enter nothing changes and 0 is returned.
  int ReplaceEntrant(const CSubstitutionRequest& request);

  // ---- Match defaults and numbering ----

  // Stores the defaults of new matches: sets index (0 "2 set su 3", 1 "3 set su 5", 2 "4 set
  // su 7") and minutes. 1.
  int SetMatchDefaults(int setsIndex, int minutes);
  int GetDefaultSetsIndex() const { return m_defaultSetsIndex; }
  int GetDefaultMatchMinutes() const { return m_defaultMinutes; }
  // Publishes the two defaults as the current match defaults that every new CTMatch takes.
  void ApplyMatchDefaults() const;
  // The counter that numbers the matches of every group and sheet of this format.
  int32_t* MatchCounter() { return &m_nextMatchNumber; }
  int32_t GetNextMatchNumber() const { return m_nextMatchNumber; }
  void SetNextMatchNumber(int32_t n) { m_nextMatchNumber = n; }

  // ---- Results ----

  // Applies an update text to a match of the format: -1001 no match; -1 a placeholder
  // participant; 0 not playable; for a team tie -2001 when the sub-match does not exist, else
  // the recomputed tie (CTMatch::UpdateTeamTie); for a single match the answer of the text.
  // A match (or sub-match) that takes the text becomes "in corso", is finished and gets the
  // current UTC file time as synchronisation id.
  int ApplyLiveScoreUpdate(const CResultUpdate& update);
  // Stores the current phase code into phase; true when it is not 0.
  bool FillCurrentPhase(int32_t* phase);

  // ---- Options and settings ----

  // Sets or clears option bit 0 (team ties played as TTX encounters); only the low byte of the
  // argument is tested.
  void SetOptionFlag(int on);
  bool GetOptionFlag() const { return (m_optionFlags & 1u) != 0; }
  uint32_t GetOptionFlags() const { return m_optionFlags; }
  int GetAuxValue() const { return m_auxValue; }
  int GetQuickDraw() const { return m_quickDraw; }
  // Above 0 the placement searches run short.
  void SetQuickDraw(int value) { m_quickDraw = value; }
  DrawProgressCallback GetProgressCallback() const { return m_progressCallback; }
  void* GetProgressContext() const { return m_progressContext; }

  CGara* GetCompetition() const { return m_competition; }
  void SetCompetition(CGara* competition) { m_competition = competition; }

  bool AreMembersBorrowed() const { return m_membersBorrowed != 0; }
  void SetMembersBorrowed(bool on) { m_membersBorrowed = on ? 1 : 0; }

  CPlacementProvider* GetPlacementProvider() const { return m_placementProvider.get(); }
  // Replaces (and deletes) the current provider.
  void SetPlacementProvider(std::unique_ptr<CPlacementProvider> provider);

  // ---- Identifier and error text ----

  const Identifier& GetId() const { return m_id; }
  // The competition copies the identifier of an old phase object into its replacement.
  void SetId(const Identifier& id) { m_id = id; }
  // Draws a new identifier: the SHA-1 digest of 256 bytes of the process random generator.
  void CreateId();

  static constexpr int kErrorTextSize = 4096;
  const char* GetErrorText() const { return m_errorText.data(); }
  // Writes the reason of a refusal, cut to 4095 bytes.
  void SetErrorText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ClearErrorText() { m_errorText[0] = '\0'; }

 private:
  int32_t m_nextMatchNumber = 1;
  int32_t m_seedCount = 0;
  int32_t m_auxValue = 0;
  std::vector<CEntrant> m_entrants;
  // One reference on the member of every entrant, in the order they were added (a sort of the
  // entrants leaves it).
  std::vector<CMemberRef> m_held;
  uint32_t m_optionFlags = 0;
  CGara* m_competition = nullptr;
  Identifier m_id{};
  std::array<char, kErrorTextSize> m_errorText{};
  uint8_t m_membersBorrowed = 0;
  std::unique_ptr<CPlacementProvider> m_placementProvider;
  int32_t m_defaultMinutes = 30;
  int32_t m_defaultSetsIndex = 1;
  int32_t m_quickDraw = 0;
  DrawProgressCallback m_progressCallback = nullptr;
  void* m_progressContext = nullptr;
};

}  // namespace qorn
