// CTopABPlay: the Top X final stage of kind 171, a full-placement knock-out in which every
// entrant plays every round. "Top A" is one draw of all entrants (no preliminary groups); "Top
// AB" an upper draw A (admitted entrants and the first two of each group) and a lower draw B
// (the others) played side by side in the same columns, A's matches first. Each round is a
// stage and a CTopABMatchesColumn; winners and losers move on by PropagateResults, byes and
// undecided feeders are shown as placeholders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/topab_column.h"
#include "formats/topab_engine.h"
#include "formats/topx_interface.h"

namespace qorn {

// Version after which a provisional Top AB stores its columns.
inline constexpr int32_t kTopABProvisionalColumnsVersion = 0x4001D;

class CTopABPlay : public CTopXInterface {
 public:
  CTopABPlay();
  ~CTopABPlay() override;

  // ---- Column accessors ----
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  CTopABMatchesColumn* GetColumn(int c) const;
  const CTopABSlot* GetColumnSlot(int c, int i) const;
  // -1 no such column, -2 no such match; else the real participants of the match, with the
  // text "Pos. %d - %d" (or "Pos. %d") of the final places still reachable from it.
  int GetPositionRangeText(int c, int i, std::string& text) const;
  bool GetPositionRange(int c, int i, int* first, int* last) const;
  int GetUpperDrawCount() const { return m_direct + m_qualifiers; }
  int GetLowerDrawCount() const { return m_entrants - m_direct - m_qualifiers; }
  bool IsSingleDraw() const { return m_singleDraw; }
  const CTopABRoundEngineAdapter* GetAdapter() const { return m_adapter.get(); }
  const std::vector<int32_t>& GetSlotOrder() const { return m_slotOrder; }
  // The entries Start takes: one per side of the first column.
  int GetStartListSize() const;
  // Decides (resolve) or counts the first-column-like walkovers of a column: matches at status
  // 1 with a placeholder facing a participant. -1 without the column.
  int ResolveByeWalkovers(int column, bool resolve);

  // ---- CTopXInterface ----
  bool DescribeMatchPosition(const CTMatch* match, CTopXMatchPosition* position) override;
  int CollectMatchBlocks(CPhaseMatchSet* set) override;
  CTMatch* FindMatch(CMatchQuery& query) override;
  bool IsStageMatchPlayable(int stage, int matchIndex) override;
  int RecomputeStage() override { return 0; }
  int GetCurrentStep() override { return 0; }
  int ApplyPlayableFlags() override;
  int CollectAbsence(const CMember*, int32_t, std::vector<std::pair<int32_t, int32_t>>&) override {
    return 0;
  }
  int GetPlayerInfo(const CMember*, int*, int*, CPropertyList*, CTMatch**) override { return 0; }
  int GetStageResultCode(int stage) override { return stage >= 0 && stage <= 15 ? 21 + stage : -1; }
  CGroupedMatches* GetStageMatches(int stage) override { return GetColumn(stage); }
  std::string GetStageName(int stage) override;
  int GetLastActiveStage(bool flag) override;
  bool StageHasStandings(int stage) override;
  int Step(int) override { return 0; }
  bool CanStep(int) override { return false; }
  int Write(CMyFile& stream) const override;
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  int FillProvisional(const std::vector<CEntrant>& entries, int admitted) override;
  // 1, 0 without a counter, -1 when the draws cannot be laid out for the counts.
  int Init(const CTopXInitContext& context) override;
  int Start(const std::vector<CEntrant>& list, int count) override;
  int Reopen(const std::vector<CEntrant>& entries, int admitted) override;
  int GetStageCount() const override { return GetColumnCount(); }
  int GetStageMatchCount(int stage) override;
  CTMatch* GetStageMatch(int stage, int index) override;
  int GetStagePlayerCount(int stage) override;
  int CollectStandings(int stage, std::vector<CStandingsRowOut>& rows) override;
  bool IsPlayerExcluded(int, const CMember*) override { return false; }
  int GetStagePlayers(int, std::vector<CMember*>& list) override {
    list.clear();
    return 1;
  }
  bool CanSetResult(int stage, int matchIndex) override;
  bool IsFinished() override;
  uint32_t GetActiveStageMask() const override;
  bool CanReopenEliminatoria() override;
  std::string GetStepName(int step) override;
  int OrderSameClubFirst() override { return 0; }
  int CheckSwap(int, int, int, int) override { return 0; }
  int SwapPlayers(int, int, int, int) override { return 0; }
  bool CanSwapInStage(int) override { return false; }
  std::string GetPlayName() const override { return m_singleDraw ? "Top A" : "Top AB"; }
  std::string GetMatchCaption(int stage, int matchIndex) override;
  void PropagateResults() override;
  // Carries one match's new result (entered, changed or taken back) to the matches it feeds:
  // the state the whole walk of PropagateResults would reach when no other match changed.
  void PropagateResult(CTMatch* match) override;
  // After PropagateResult(match): the flags ApplyPlayableFlags would set, on the matches the
  // result reached (the whole pass when a side became a bye).
  void RefreshPlayableFlags(CTMatch* match) override;
  int ClearStageResults(int stage) override;
  bool CanClearStageResults(int stage) override;
  bool GetStageStatusText(int stage, std::string& text) override;
  int GetQualifierCount() override { return 0; }
  int AdvanceWaitingPlayers(int stage) override { return ResolveByeWalkovers(stage, true); }
  bool HasWaitingPlayers(int stage) override { return ResolveByeWalkovers(stage, false) > 0; }
  bool IsUpperListShown(int) override { return false; }
  bool IsLowerListShown(int) override { return true; }
  bool IsMiddleListShown(int stage) override;

  // Whether the result of a match may be set or changed now: a decided one while none of the
  // matches its players went on to was played (a walkover against a bye is not played: the way
  // behind it counts).
  bool IsSlotChangeable(int column, int matchIndex) const;
  bool IsOnwardUnplayed(int column, int matchIndex) const;
  // A match decided with a placeholder on one side: a walkover against a bye.
  static bool IsByeWalkover(const CTMatch& match);
  // The match feeds a match whose other side is a bye.
  bool FeedsByeMatch(int c, int i);
  // False when a consistency check fails (counts against the engines, feeder modes, bounds).
  bool CheckColumnCounts() const;
  // The last internal consistency failure, empty when none.
  const std::string& GetInternalError() const { return m_internalError; }

 private:
  void LinkBlock(int c, int a, int b);
  bool AssignPlaceholders(bool forcedByes);
  CMember* MakeSlotPlaceholder(int c, int i, int side, bool forcedBye);
  CMember* WaitingPlaceholder(int c, int i, int side);
  CMember* ByePlaceholder(int c, int i, int side);
  void RefreshPlaceholderCache();
  bool RecountByes();
  void AdvanceInto(int c);
  // Gives the match the sides its feeders send; a walkover against a bye whose player changed is
  // taken back (true).
  bool AdvanceMatch(int c, size_t i);
  void ResetUndecidedDestinations(int c);
  void ResetDestinationsOf(int c, size_t i);
  // Stamps one match's flags; whether it is playable.
  bool ApplyMatchFlags(int c, CTMatch* m, int i);
  void ClearColumns();

  std::unique_ptr<CTopABRoundEngineAdapter> m_adapter;
  std::vector<int32_t> m_slotOrder;
  std::vector<std::unique_ptr<CTopABMatchesColumn>> m_columns;
  int32_t m_qualifiers = 0;
  int32_t m_direct = 0;
  int32_t m_entrants = 0;
  bool m_singleDraw = false;
  std::string m_internalError;
};

// ---- Entrant lists and set-up checks of the Top AB ----

// The fewest entrants of a Top AB: without groups the smallest draw that can be laid out (3)
// and at least the admitted entrants; after groups the admitted entrants and two groups.
int TopABMinEntrants(int groupSize, int admitted, bool withoutGroups);
// Whether a Top AB after groups can be laid out: entrants E, admitted P, groups G, reduced
// groups H. False with the message to show (the lower draw takes at most two per group; both
// draws at most 1024 entrants).
bool CheckTopABWithGroups(int entrants, int admitted, int groups, int reduced,
                          std::string* message);
// One draw of 2^levels seats in slot order (the list Start takes, per draw): seed j sits at the
// standard slot of j; the seeds are the admitted entrants first, then the others in their seed
// order; the seats left are empty (byes). False when the entrants do not fit.
bool BuildTopABDrawSeats(const std::vector<CMember*>& admitted, const std::vector<CMember*>& bySeed,
                         int levels, std::vector<CEntrant>& seats);

}  // namespace qorn
