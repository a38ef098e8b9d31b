// CTop12Play: the Top X final stage of kind 12, played in three steps: two round-robin groups
// filled in serpentine order ("Girone 1", "Girone 2"), crossed semifinals between neighbouring
// places of the two groups ("Semifinali incrociate") and crossed finals between the winners and
// the losers of each pair of semifinals ("Finali incrociate"), so that every place is played
// out. Before the start the groups hold the admitted entrants and "<QE-%d>" placeholders; the
// later stages always hold "<SF-%d%c>" / "<F-%d%c>" placeholders until their step is reached.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engines/round.h"
#include "formats/serpentined_matches.h"
#include "formats/topx_interface.h"

namespace qorn {

// Version from which a Top 12 stores its final stage while it has not been reached.
inline constexpr int32_t kTop12FinalStageVersion = 0x40006;

// Group (0 or 1) of entrant i in serpentine order: 1, 2, 2, 1, 1, 2, 2, 1, ...
int SnakeGroupIndex(int i);
// The semifinal seat of entrant slot i: its number (1-based) and group (0 or 1).
void Top12SemifinalSeat(int i, int* number, int* group);
// Entrants of the semifinal stage for group sizes a and b; -1 for unsupported sizes.
int Top12SemifinalSize(int a, int b);
// Entrants of the final stage: a + b for supported sizes (4 to 6 each, differing by at most
// one); -1 otherwise.
int Top12FinalSize(int a, int b);
// (position in group 1, position in group 2) of each semifinal, 0-based: 1, or 0 for
// unsupported sizes.
int Top12SemifinalPositions(int a, int b, std::vector<std::pair<int, int>>& list);
// Entrants without a semifinal, as group + 256 x (1-based position): 1, or 0 for unsupported
// sizes.
int Top12FinalExtras(int a, int b, std::vector<int>& list);

class CTop12Play : public CTopXInterface {
 public:
  static constexpr int kGroupSize = 6;
  static constexpr int kMaxEntrants = 12;
  static constexpr int kMinEntrants = 4;

  CTop12Play();
  ~CTop12Play() override;

  // ---- Own operations ----
  int FillGroupsProvisional(const std::vector<CEntrant>& list, int count);
  int FillSemifinalPlaceholders();
  int FillFinalPlaceholders();
  int BuildSemifinals();
  int BuildFinals();
  int RebuildSemifinalStage(int size);
  int RebuildFinalStage(int size);
  // 1 or 2 (match counts differ), 0 when not possible.
  int StepForward();
  int StepBack();
  int Renumber(int32_t first);
  static int SplitEntrants(const std::vector<CEntrant>& list, int count, std::vector<CEntrant>& one,
                           std::vector<CEntrant>& two);

  CRound* GetGroup(int g) const {
    return g == 0 ? m_group1.get() : g == 1 ? m_group2.get() : nullptr;
  }
  CSerpentinedMatches* GetSemifinals() const { return m_semis.get(); }
  CSerpentinedMatches* GetFinals() const { return m_finals.get(); }

  // ---- CTopXInterface ----
  bool DescribeMatchPosition(const CTMatch* match, CTopXMatchPosition* position) override;
  int CollectMatchBlocks(CPhaseMatchSet* set) override;
  CTMatch* FindMatch(CMatchQuery& query) override;
  int RecomputeStage() override;
  int GetCurrentStep() override { return m_step; }
  int ApplyPlayableFlags() override;
  int CollectAbsence(const CMember* member, int32_t phaseKind,
                     std::vector<std::pair<int32_t, int32_t>>& list) override;
  int GetPlayerInfo(const CMember* member, int* state, int* flag, CPropertyList* rows,
                    CTMatch** decidingMatch) override;
  int GetStageResultCode(int stage) override;
  CGroupedMatches* GetStageMatches(int stage) override;
  std::string GetStageName(int stage) override;
  int GetLastActiveStage(bool flag) override;
  bool StageHasStandings(int stage) override;
  int Step(int direction) override;
  bool CanStep(int direction) override;
  int Write(CMyFile& stream) const override;
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  int FillProvisional(const std::vector<CEntrant>& entries, int admitted) override;
  int Init(const CTopXInitContext& context) override;
  int Start(const std::vector<CEntrant>& list, int count) override;
  int Reopen(const std::vector<CEntrant>& entries, int admitted) override;
  int GetStageCount() const override { return 4; }
  int GetStageMatchCount(int stage) override;
  CTMatch* GetStageMatch(int stage, int index) override;
  int GetStagePlayerCount(int stage) override;
  int CollectStandings(int stage, std::vector<CStandingsRowOut>& rows) override;
  bool IsPlayerExcluded(int stage, const CMember* member) override;
  int GetStagePlayers(int stage, std::vector<CMember*>& list) override;
  bool CanSetResult(int stage, int matchIndex) override;
  bool IsFinished() override;
  uint32_t GetActiveStageMask() const override;
  bool CanReopenEliminatoria() override;
  std::string GetStepName(int step) override;
  int OrderSameClubFirst() override;
  int CheckSwap(int stage, int position, int stage2, int position2) override;
  int SwapPlayers(int stage, int position, int stage2, int position2) override;
  bool CanSwapInStage(int stage) override;
  std::string GetPlayName() const override { return "Top 12"; }
  int ClearStageResults(int stage) override;
  bool CanClearStageResults(int stage) override;
  int GetQualifierCount() override { return 4; }

 private:
  CGroupedMatches* Stage(int s) const;
  // The number a rebuilt stage starts from: its first match, else the one after the last
  // match of the stages before it, else -1 (the counter).
  int32_t FirstNumberFor(int s) const;
  bool MakeGroups(const std::vector<CEntrant>& one, const std::vector<CEntrant>& two,
                  std::unique_ptr<CRound>& g1, std::unique_ptr<CRound>& g2);
  bool MakeProvisionalGroups(const std::vector<CEntrant>& list, int count,
                             std::unique_ptr<CRound>& g1, std::unique_ptr<CRound>& g2);
  std::unique_ptr<CSerpentinedMatches> MakeProvisionalStage(bool semifinal, int size);
  static void CarryLogistics(CGroupedMatches& to, const CGroupedMatches& from);
  static int WriteLogistics(CMyFile& stream, const CGroupedMatches* stage);
  static bool ReadLogistics(CMyFile& stream, CGroupedMatches* stage, int32_t fileVersion);
  int ProvisionalSemifinalSize() const;
  int ProvisionalFinalSize() const;
  void RecomputeMatches(CGroupedMatches* stage);

  int32_t m_step = 0;
  std::unique_ptr<CRound> m_group1;
  std::unique_ptr<CRound> m_group2;
  std::unique_ptr<CSerpentinedMatches> m_semis;
  std::unique_ptr<CSerpentinedMatches> m_finals;
};

}  // namespace qorn
