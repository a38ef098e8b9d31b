// CRound: one round-robin group ("girone") of 2 to 12 entrants: positions and tallies, the
// matches in the federation's order, points, exclusion marks, standings, same-club rounds
// first, referees, exchanges of players and the record "RNDH".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/standings.h"

namespace qorn {

// Exclusion mark bits.
inline constexpr int32_t kExclusionRetired = 0x1;       // "RIT."
inline constexpr int32_t kExclusionDisqualified = 0x2;  // "DISQ."

// Up to this format version one stored mark meant both retirement and disqualification.
inline constexpr int32_t kOldExclusionVersion = 0x40028;

struct CRoundPosition {
  CMember* member = nullptr;
  int32_t wins = 0;
  int32_t played = 0;
  int32_t forfeits = 0;
};

class CRound : public CGroupedMatches {
 public:
  static constexpr int kMinPlayers = 2;
  static constexpr int kMaxPlayers = 12;
  static int GetMinPlayers() { return kMinPlayers; }
  static int GetMaxPlayers() { return kMaxPlayers; }

  // Throws std::invalid_argument("invalid players number") for a count outside 2..12.
  CRound(int count, int32_t* matchCounter, int32_t groupNumber);
  CRound(const CRound&) = default;
  CRound& operator=(const CRound&) = default;
  ~CRound() override;

  // ---- CGroupedMatches ----
  int TallyResults() override;
  int ComputeStandings() override;
  int GetPlayerCount() const override { return static_cast<int>(m_positions.size()); }
  int AddPlayer(CMember* member) override;
  int BuildMatches(const char* liveText) override;
  CMember* GetPlayer(int position) const override;
  bool IsPlayerExcluded(const CMember* member) const override;
  int SetSize(int count) override;
  CMember* GetRankedPlayer(int index) override;
  bool HasStandings() const override { return true; }
  bool AreStandingsReady() const override { return true; }
  int GetSize() const override { return m_size; }
  void CollectScoreSheets(std::vector<CRefertinoRecord>& list,
                          const std::function<bool(const CTMatch&)>& filter) override;
  int GetTurnLayout(int* matchesPerTurn, int* turns) const override;
  int GetTurnRange(int turn, int* first, int* end) const override;
  int SetMatchReferee(int matchIndex, int position) override;
  int GetKind() const override { return 0; }
  int Write(CMyFile& stream) const override;
  // 1, or 0 on a wrong tag, a count out of bounds, an unknown member or a failing match part;
  // a failed read leaves the group as it was.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override;
  int OrderSameClubFirst() override { return OrderSameClubFirst(false); }
  int RestoreMatchOrder() override;
  // 1.. positions whose creation index changed; -1 wrong length or a match not of this group;
  // -2 a match listed twice.
  int ApplyMatchOrder(const std::vector<CTMatch*>& order) override;
  int ReplacePlayer(CMember* oldMember, CMember* newMember, bool dryRun) override;
  int GetMaxStoredMatches() const override { return m_size * (m_size - 1) / 2; }

  // Whole rounds holding same-club pairs move to the front; with optimizeRefereeSequence (the
  // profile switch, read by the caller) groups of 4 and 5 then have their referees sequenced.
  int OrderSameClubFirst(bool optimizeRefereeSequence);
  // 1 reassigned, 0 nothing done, -1 internal error (text in error; referees unchanged).
  int ApplyRefereeSequence(std::string* error = nullptr);

  static int ComputePoints(int wins, int losses, int forfeits) {
    return 2 * wins + losses - forfeits;
  }

  int FindPlayer(const CMember* member) const;
  int SetPlayerAt(int position, CMember* member);
  int CountPlacedPlayers() const;
  void ClearTallies();
  const CRoundPosition* GetPosition(int position) const;
  bool GetExclusionFlags(const CMember* member, int32_t* flags) const;
  void SetExclusionFlags(CMember* member, int32_t flags);
  CMember* GetRowPlayer(int rank) const;
  int32_t GetConflictScore() const { return m_conflictScore; }
  void SetConflictScore(int32_t score) { m_conflictScore = score; }
  // (absent flag per position, count, presence value, exclusion flags) -> matches changed, -1 /
  // -2 a side's position not below count.
  int ApplyAbsences(const uint8_t* absent, int count, int presence, int32_t exclusionFlags);

  // ---- Standings ----
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const std::vector<CStandingsRow>& GetRows() const { return m_rows; }
  int GetStandingsRow(int index, CStandingsRowOut* out) const override;
  bool HasDrawnTie() const;
  std::string FormatTieBreakText(const CStandingsRow& row) const;
  const std::string& GetLastError() const { return m_lastError; }

 private:
  friend int SwapGroupPlayers(CRound* g1, int p1, CRound* g2, int p2);
  friend struct CStandingsBuilder;

  std::map<CMember*, int32_t> m_exclusions;
  std::vector<CRoundPosition> m_positions;
  int32_t m_size = 0;
  std::vector<CStandingsRow> m_rows;
  int32_t m_conflictScore = 0;
  std::string m_lastError;
};

// "DISQ." / "S", "RIT." / "R", or empty.
std::string FormatExclusionMark(int32_t flags, bool longForm);
inline bool IsExcluded(int32_t flags) { return (flags & kExclusionRetired) != 0; }
inline bool IsDisqualified(int32_t flags) { return (flags & kExclusionDisqualified) != 0; }

// Exchanges the players at p1 of g1 and p2 of g2 (the same group or two groups): 1, or -1 / -2
// a position out of range or free, kSwapSameMember, kSwapFirstGroupStarted /
// kSwapSecondGroupStarted a group has started, -10 / -11 the replacement in g1 / g2 is refused,
// -12 the exchange within one group is refused. Nothing changes unless the result is 1.
inline constexpr int kSwapFirstGroupStarted = -3;
inline constexpr int kSwapSecondGroupStarted = -4;
inline constexpr int kSwapSameMember = -5;
int SwapGroupPlayers(CRound* g1, int p1, CRound* g2, int p2);

// The debugging check of the match orders for 2 to 12 players: 1 all pass, 0 a size fails (text
// in message), -1 a group cannot be made.
int TestRoundOrders(std::string* message);

}  // namespace qorn
