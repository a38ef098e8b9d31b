// CTopABMatchesColumn: the matches of one round of a Top AB stage, with a link record per match
// (where its winner and loser go in the next column, which matches of the previous column feed
// it) and the number of bye sides of each match. It answers the group operations as a knock-out
// column does: no entrant list, no turns, standings only from the final order of the last
// column. Its record stores the placeholder sides by kind and name before the matches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engines/grouped_matches.h"

namespace qorn {

class CTopXInterface;

// A match whose winner is known: finished or completed.
bool IsDecidedStatus(int status);

// The link record of one match of a column.
struct CTopABSlot {
  CTMatch* match = nullptr;  // refreshed by RebindSlots
  int32_t index = 0;
  int32_t column = 0;
  int32_t winnerNext = -1;
  int32_t loserNext = -1;
  int32_t side = -1;
  int32_t finalMatch = -1;
  int32_t blockStart = 0;
  int32_t blockEnd = 0;
  int32_t creationValue = 0;
  int32_t feeder[2] = {-1, -1};
  int32_t feederMode[2] = {-1, -1};  // 1 the feeder's winner, 0 its loser
  // The placeholders a side gets back while its feeder is undecided, and when the feeder gives
  // no participant (made on first use; owned by the play's registry).
  CMember* waiting[2] = {nullptr, nullptr};
  CMember* bye[2] = {nullptr, nullptr};
};

class CTopABMatchesColumn : public CGroupedMatches {
 public:
  CTopABMatchesColumn(int32_t* matchCounter, int32_t columnIndex);
  ~CTopABMatchesColumn() override;
  CTopABMatchesColumn(const CTopABMatchesColumn&) = delete;
  CTopABMatchesColumn& operator=(const CTopABMatchesColumn&) = delete;

  // count matches without participants (status 0), numbered from the shared counter.
  int CreateMatches(int count, int firstValue);
  void RebindSlots();
  int GetHighestStatus() const;
  int GetLowestStatus() const;
  int CountByeMatches() const;
  int CountPlayableMatches() const { return GetMatchCount() - CountByeMatches(); }
  // Winner then loser of every decided match (placeholders left out); false and an empty list
  // while a match is neither decided nor cancelled.
  bool GetFinalOrder(std::vector<CMember*>& list) const;
  // Reads the column's record, giving empty sides the stored placeholders through the play:
  // 1, or 0 (or the match part's result) with the column left as it was.
  int ReadWithPlaceholders(CTopXInterface& play, CMyFile& stream, const MemberByIndex& pool,
                           int32_t fileVersion);
  // The index of a match of this column (pointer arithmetic), -1 when it is not one.
  int IndexOf(const CTMatch* match) const;

  CTopABMatchesColumn* GetPrevious() const { return m_previous; }
  CTopABMatchesColumn* GetNext() const { return m_next; }
  void SetPrevious(CTopABMatchesColumn* c) { m_previous = c; }
  void SetNext(CTopABMatchesColumn* c) { m_next = c; }
  std::vector<CTopABSlot>& Slots() { return m_slots; }
  const std::vector<CTopABSlot>& Slots() const { return m_slots; }
  CTopABSlot* GetSlot(int i);
  int GetByeCount(int i) const;
  void SetByeCount(int i, int count);
  std::vector<uint8_t>& ByeCounts() { return m_byeCounts; }

  // The match part and the group's own values, kept aside while a record is read.
  struct CSavedState {
    std::vector<CTMatch> matches;
    std::string referee;
    uint32_t seed = 0;
    CNotifyFlags notify;
  };
  CSavedState SaveState() const;
  void RestoreState(CSavedState state);

  // ---- CGroupedMatches ----
  int GetStandingsRow(int index, CStandingsRowOut* out) const override;
  bool IsMatchInactive(int matchIndex) const override;
  int TallyResults() override { return 1; }
  int ComputeStandings() override { return 1; }
  int GetPlayerCount() const override;
  int AddPlayer(CMember*) override { return -1; }
  int BuildMatches(const char*) override { return 1; }
  CMember* GetPlayer(int) const override { return nullptr; }
  bool IsPlayerExcluded(const CMember*) const override { return false; }
  int SetSize(int) override { return -1; }
  CMember* GetRankedPlayer(int index) override;
  bool HasStandings() const override { return m_next == nullptr; }
  bool AreStandingsReady() const override { return GetPlayState() == 2; }
  int GetSize() const override { return GetMatchCount(); }
  void CollectScoreSheets(std::vector<CRefertinoRecord>& list,
                          const std::function<bool(const CTMatch&)>& filter) override;
  int GetTurnLayout(int*, int*) const override { return 1; }
  int GetTurnRange(int, int*, int*) const override { return 1; }
  int SetMatchReferee(int, int) override { return 1; }
  int GetKind() const override { return kTopABColumnKind; }
  int Write(CMyFile& stream) const override;
  int OrderSameClubFirst() override { return 0; }
  int RestoreMatchOrder() override { return 0; }
  int ApplyMatchOrder(const std::vector<CTMatch*>&) override { return -1; }
  // A stored column holds exactly the matches the play laid out.
  int GetMaxStoredMatches() const override { return static_cast<int>(m_slots.size()); }

 private:
  CTopABMatchesColumn* m_previous = nullptr;
  CTopABMatchesColumn* m_next = nullptr;
  std::vector<CTopABSlot> m_slots;
  std::vector<uint8_t> m_byeCounts;
};

}  // namespace qorn
