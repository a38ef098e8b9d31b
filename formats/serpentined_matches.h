// CSerpentinedMatches: a knock-out-like stage of a Top X final whose players arrive already in
// order and are paired 1-2, 3-4, ... one match per pair. It ranks its players either in the
// order they go on to the next stage (semifinal mode) or as final places (final mode); there
// are no round-robin standings and no tie-breaks.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/grouped_matches.h"

namespace qorn {

// The largest stage: twelve players.
inline constexpr int kMaxSerpentineSize = 12;
// Version from which the ranking mode is stored.
inline constexpr int32_t kSerpentineModeVersion = 0x40008;

class CSerpentinedMatches : public CGroupedMatches {
 public:
  static constexpr int kSemifinalMode = 0;
  static constexpr int kFinalMode = 1;

  struct CRankRow {
    int32_t key = 0;
    int32_t played = 0;
    int32_t won = 0;
    int32_t lost = 0;
    int32_t forfeits = 0;
    CMember* member = nullptr;
  };

  CSerpentinedMatches(int size, int32_t* matchCounter, int32_t groupNumber);
  CSerpentinedMatches(const CSerpentinedMatches&) = default;
  CSerpentinedMatches& operator=(const CSerpentinedMatches&) = default;
  ~CSerpentinedMatches() override;

  int GetStandingsRow(int index, CStandingsRowOut* out) const override;
  bool IsMatchInactive(int) const override { return false; }
  int TallyResults() override { return 1; }
  // Mode 0 next-stage order, mode 1 final ranking; -1 for another mode.
  int ComputeStandings() override;
  int GetPlayerCount() const override { return static_cast<int>(m_players.size()); }
  int AddPlayer(CMember* member) override;
  int BuildMatches(const char* liveText) override;
  CMember* GetPlayer(int position) const override;
  bool IsPlayerExcluded(const CMember*) const override { return false; }
  int SetSize(int count) override;
  CMember* GetRankedPlayer(int index) override;
  bool HasStandings() const override { return false; }
  bool AreStandingsReady() const override { return false; }
  int GetSize() const override { return m_size; }
  void CollectScoreSheets(std::vector<CRefertinoRecord>& list,
                          const std::function<bool(const CTMatch&)>& filter) override;
  int GetTurnLayout(int* matchesPerTurn, int* turns) const override;
  int GetTurnRange(int turn, int* first, int* end) const override;
  int SetMatchReferee(int matchIndex, int position) override;
  int GetKind() const override { return m_rankingMode == kFinalMode ? 2 : 1; }
  int Write(CMyFile& stream) const override;
  // 1, or 0 (or the match part's result) with the stage left as it was.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  int OrderSameClubFirst() override { return 0; }
  int RestoreMatchOrder() override { return 0; }
  int ApplyMatchOrder(const std::vector<CTMatch*>&) override { return -1; }
  int GetMaxStoredMatches() const override { return (m_size + 1) / 2; }

  int GetRankingMode() const { return m_rankingMode; }
  void SetRankingMode(int mode) { m_rankingMode = mode; }
  const std::vector<CRankRow>& GetRankRows() const { return m_rankRows; }

 private:
  int32_t m_size;
  std::vector<CMember*> m_players;
  std::vector<CRankRow> m_rankRows;
  int32_t m_rankingMode = kFinalMode;
};

}  // namespace qorn
