// CTop8Play and CTop4Play: the Top X final stage that is one round-robin group ("Girone
// finale") of 8 or 4 players, played in one step. Before the knock-out is over the group holds
// the entrants admitted straight to the Top stage and "<QE-%d>" placeholders; Start replaces it
// with the qualified players, keeping match numbers, logistics and referees by position.
#pragma once

#include <memory>
#include <string>

#include "engines/round.h"
#include "formats/topx_interface.h"

namespace qorn {

// The shared code of the two plays; the sizes and labels come from the subclass.
class CTopGroupPlay : public CTopXInterface {
 public:
  ~CTopGroupPlay() override;

  bool DescribeMatchPosition(const CTMatch* match, CTopXMatchPosition* position) override;
  int CollectMatchBlocks(CPhaseMatchSet* set) override;
  CTMatch* FindMatch(CMatchQuery& query) override;
  int RecomputeStage() override;
  int GetCurrentStep() override { return 0; }
  int ApplyPlayableFlags() override;
  int CollectAbsence(const CMember* member, int32_t phaseKind,
                     std::vector<std::pair<int32_t, int32_t>>& list) override;
  int GetPlayerInfo(const CMember* member, int* state, int* flag, CPropertyList* rows,
                    CTMatch** decidingMatch) override;
  int GetStageResultCode(int stage) override { return stage == 0 ? m_resultCode : -1; }
  CGroupedMatches* GetStageMatches(int stage) override;
  std::string GetStageName(int stage) override;
  int GetLastActiveStage(bool) override { return IsStarted() ? 0 : -1; }
  bool StageHasStandings(int) override { return true; }
  int Step(int) override { return 0; }
  bool CanStep(int) override { return false; }
  int Write(CMyFile& stream) const override;
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  int FillProvisional(const std::vector<CEntrant>& entries, int admitted) override;
  int Init(const CTopXInitContext& context) override;
  int Start(const std::vector<CEntrant>& list, int count) override;
  int Reopen(const std::vector<CEntrant>& entries, int admitted) override;
  int GetStageCount() const override { return 1; }
  int GetStageMatchCount(int stage) override;
  CTMatch* GetStageMatch(int stage, int index) override;
  int GetStagePlayerCount(int stage) override;
  int CollectStandings(int stage, std::vector<CStandingsRowOut>& rows) override;
  bool IsPlayerExcluded(int stage, const CMember* member) override;
  int GetStagePlayers(int stage, std::vector<CMember*>& list) override;
  bool CanSetResult(int stage, int matchIndex) override;
  bool IsFinished() override;
  uint32_t GetActiveStageMask() const override { return IsStarted() ? 1u : 0u; }
  bool CanReopenEliminatoria() override;
  std::string GetStepName(int step) override;
  int OrderSameClubFirst() override;
  int CheckSwap(int stage, int position, int stage2, int position2) override;
  int SwapPlayers(int stage, int position, int stage2, int position2) override;
  bool CanSwapInStage(int stage) override;
  std::string GetPlayName() const override { return m_playName; }
  int ClearStageResults(int stage) override;
  bool CanClearStageResults(int stage) override;
  int GetQualifierCount() override = 0;

  CRound* GetFinalGroup() const { return m_finalGroup.get(); }
  int GetGroupSize() const { return m_size; }

 protected:
  CTopGroupPlay(int size, int resultCode, const char* playName, const char* phaseText);

 private:
  // A new provisional group of the full size, numbered from first (the counter when negative).
  std::unique_ptr<CRound> MakeProvisional(const std::vector<CEntrant>& entries, int admitted,
                                          int32_t first);

  const int m_size;
  const int m_resultCode;
  const char* const m_playName;
  const char* const m_phaseText;
  std::unique_ptr<CRound> m_finalGroup;
};

class CTop8Play : public CTopGroupPlay {
 public:
  CTop8Play() : CTopGroupPlay(8, 15, "Top 8", "Top 8 alta") {}
  int GetQualifierCount() override { return m_topMode == 1 ? 8 : m_topMode == 0 ? 4 : -1; }
};

class CTop4Play : public CTopGroupPlay {
 public:
  CTop4Play() : CTopGroupPlay(4, 19, "Top 4", "Top 4 alta") {}
  int GetQualifierCount() override { return m_topMode == 0 || m_topMode == 1 ? 4 : -1; }
};

}  // namespace qorn
