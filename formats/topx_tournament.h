// CTopXTournament: the competition format "top_x" (format code 3). Round-robin groups and a
// knock-out as in "gironi+eliminatoria", but the knock-out stops at a fixed round; its winners,
// together with the entrants admitted straight to the Top stage (the first directEntrants
// entries), play a final Top stage run by one play (CTopXInterface) chosen by the Top kind:
//   4 -> CTop4Play, 8 -> CTop8Play, 12 -> CTop12Play, 171 -> CTopABPlay (Top AB).
// The Top AB has no knock-out phase: after the groups (or straight from the entries, "Top A"
// without groups) every entrant enters its draws.
//
// Phases (GetCurrentPhase): 1 groups, 2 knock-out (the play exists, provisional, with its
// placeholder players), 3 the play has started. The aux value of the format is the Top mode.
// The record "TOPX" follows the mixed format's records: tag, the play's started word, the play's
// own part. The Top kind, Top mode, admitted count and without-groups flag come from the
// competition before the record is read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/mixed_tournament.h"
#include "formats/topx_interface.h"
#include "model/tournament_factory.h"

namespace qorn {

inline constexpr int kTopXFormatCode = 3;
// Bit of the Top options: a Top AB played without groups.
inline constexpr uint32_t kTopXWithoutGroups = 1u;

class CTopXTournament : public CMixedTournament {
 public:
  CTopXTournament();
  ~CTopXTournament() override;

  // ---- The format interface ----
  int Simulate(CSimulationMessageList* messages) override;
  int GetFinalPosition(const CMember* member, int* position, int* phase) override;
  // The groups' and the knock-out's lines first; then the lines of every stage, stage s (from 1)
  // as the record's current group of GetStageCount, with the stage's result code as round code.
  // Matches against a placeholder (a Top AB's byes) are never written. The number written, -1
  // on the first error.
  int ExportResults(std::string& text, CExportMatch* record) override;
  // Once the Top stage has started, the play answers first (phase 3); else as the mixed format.
  int LocateEntrant(const CMember* member, CEntrantPosition* position) override;
  bool HasGroupPhase() override { return !IsABWithoutGroups(); }
  bool HasKnockoutPhase() override { return m_topKind != kTopKindAB; }
  bool HasTopXPhase() override { return true; }
  bool IsTopAB() override { return m_topKind == kTopKindAB; }
  bool IsOpeningRoundDecided() override { return IsConcluded(); }
  // The mixed format's records, then each stage's: "%s, %s, inc. %d" (play, stage, match).
  void CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                           const CMatchFilter& filter) override;
  bool IsPhaseEditable(int phase) override;
  bool IsConcluded() override;
  bool SnapshotNotifyFlags(CTourNotifyDataFolder*) override { return false; }
  // The mixed format's records, then "TOPX". A failed read leaves the play as it was.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  int Write(CMyFile& stream) const override;
  int StepForward() override;
  int GetCurrentPhase() override;
  int UpdateMatchStatus() override;
  int GetLargestGroupSize(int* groupCount, int* smallerGroups) override;
  int GetTopKind() override { return m_topKind; }
  bool CanCreateTopXStage() override;
  // -1 when the Top kind does not fit the Top mode and the admitted count; else 1.
  int SetTopKind(int kind) override;
  int SetGroupOptions(const CGroupOptions& options) override;
  // Phase 1: a group's rows as the mixed format gives them. Phase 3: the rows of stage `group`
  // of the play (CollectStandings), its result; -1 without a play or for a stage out of range.
  // Another phase: -1.
  int GetGroupStandings(int phase, int group, std::vector<CGroupStandingsRow>& rows) override;
  int GetFormatCode() override { return kTopXFormatCode; }
  int PropagateResult(const CResultUpdate& update) override;
  double GetPhaseProgress(int phase, int* decided, int* total) override;
  CTMatch* GetMatch(int phase, int row, int column) override;
  int GetMatchCount(int phase, int row) override;
  int GetFinalPlacings(CPlacementList& placings) override;
  bool SetQualifiersPerGroup(int count) override { return count == 2; }
  bool DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) override;
  int SetMatchResult(const CResultUpdate& update) override;
  int CollectPhaseMatches(CPhaseMatchSet* set) override;
  CTMatch* FindMatch(CMatchQuery* query) override;
  int RecomputePhase() override;
  void SetAuxValue(int value) override;
  int CollectAbsences(const CMember* member, CAbsenceList* list) override;
  // The nodes of the groups and the knock-out; then, in the Top X phase, a second round set
  // (kind 1) with a round per stage: 1; 0 before the Top X phase.
  int CreateStreamPhase(CStreamObj* parent) override;
  int GetSeedCount() override { return 2 * GetGroupCount() + GetPreQualifiedCount(); }
  CTopXInterface* GetTopXPlay() override { return m_play.get(); }
  int GetTopXStageCount() override { return m_play ? m_play->GetStageCount() : 0; }
  CGroupedMatches* GetTopXStage(int stage) override;
  int GetTopXSlotCount(int stage) override;
  CTMatch* GetTopXSlotMatch(int stage, int slot) override;

  // ---- Hooks of the mixed format ----
  int CheckEntrantCount(int entrants) override;
  int BuildKnockoutSheets(int groups) override;
  // The knock-out never holds admitted entrants; the Top AB without groups sizes the main sheet
  // for every entrant.
  int CreateKnockoutSheets(int groups, int direct, bool sameSize) override;
  int FillKnockoutFromGroups(int direct) override;
  int KnockoutDirectEntrants() const override { return 0; }
  bool AllowsDrawWithoutGroups() const override { return IsABWithoutGroups(); }
  int CreateStoredSheetTrees(CTreeTable* main, CTreeTable* consolation, int groups,
                             bool sameSize) override;

  // ---- Top X operations ----
  bool IsABWithoutGroups() const {
    return m_topKind == kTopKindAB && (m_topOptions & kTopXWithoutGroups) != 0;
  }
  CTopXInterface* GetPlay() const { return m_play.get(); }
  uint32_t GetTopOptions() const { return m_topOptions; }
  int GetTopMode() const { return GetAuxValue(); }
  // Enters the Top stage: 1, 2 (fewer players than the provisional stage), 0 wrong number of
  // qualifiers, -1 refused, -(100 + i) the same member twice at i and i + 1.
  int StepAfterEliminatoria();
  int TopXAnticipateSameSocietaMatches();
  bool CanReopenEliminatoria();
  // Back from the Top stage: 0 refused, 1 knock-out open again, 2 Top AB back to the complete
  // groups, 3 Top AB without groups back before its draw.
  int ReopenEliminatoria();
  bool CanStepTopX(int direction);
  int StepTopX(int direction);
  // The Top AB's entrant list after groups: draw A's seats, then draw B's. 1, or 0 with the list
  // empty when the draws cannot be made.
  int BuildABListWithGroups(std::vector<CEntrant>& list);
  // The Top AB without groups: the main sheet's leaves in tree order. 1 or -1.
  int BuildABListWithoutGroups(std::vector<CEntrant>& list);
  // Draws every entrant on the main sheet (Top AB without groups): 1 or 0.
  int CreateDrawFromIscrizioni();
  // The play for the current parameters, initialised; null when it cannot be made.
  std::unique_ptr<CTopXInterface> CreatePlay();
  void InitMatchCounter();
  int CreatePlayAndFill();
  int FillProvisionalIfNeeded();
  int GetTopPlayState() const { return m_play ? m_play->GetStarted() : -1; }

  // ---- Sizing ----
  static bool IsValidTopKind(int kind);
  static int GetTopXMinEntrants(const CTournamentFactory::CFormatParams& params);
  static int GetTopXMaxEntrants(const CTournamentFactory::CFormatParams& params);
  static bool IsTopXSizeException(int kind, int entrants, int groupSize, int admitted);

 private:
  // Draw A of a Top AB after groups, its 2^levels seats in slot order: the main sheet's leaves as
  // drawn (an empty leaf a bye), or, with admitted entrants, the admitted on the first seeds and
  // the group qualifiers after them by their seed on the sheet. Nothing when they do not fit.
  std::optional<std::vector<CEntrant>> DrawTopABSeatsA(const CTreeTable& sheet, int levels);
  // Draw B, its 2^levels seats in slot order: every entrant neither in draw A nor excluded by his
  // group, the players of one group spread over the two halves. Nothing when an entrant is in no
  // group or the placement refuses them (a thrown reason goes to the error text).
  std::optional<std::vector<CEntrant>> DrawTopABSeatsB(const CTreeTable& sheet, int levels,
                                                       const std::vector<CEntrant>& drawA);
  int SimulateABWithoutGroups(CSimulationMessageList* messages);
  // Simulates the playable matches of a stage: how many, or -1 with a message.
  int SimulateStage(int stage, CSimulationMessageList* messages);
  // The stop round of the main sheet for the Top kind and mode.
  int StopRoundFor(int kind) const;
  // Whether the current phase is the knock-out (the play exists and has not started).
  bool InKnockoutPhase();

  std::unique_ptr<CTopXInterface> m_play;
  int32_t m_topKind = 0;
  uint32_t m_topOptions = 0;
};

// The factory entry of format 3 ("top_x").
CTournamentFactory::CFormatEntry MakeTopXFormatEntry();

}  // namespace qorn
