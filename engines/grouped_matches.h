// CGroupedMatches: the matches of one group-like unit (a round-robin group, a serpentine stage,
// a column of a Top AB stage) in play order, numbered from the phase's shared counter, with the
// unit's group number, group referee, random tie-break seed, team-match format and
// player-notification word. The standings, positions and match order belong to the subclasses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/match.h"
#include "model/notify_flags.h"

namespace qorn {

// SetMatchReferee: the position is not one of the group's players.
inline constexpr int kRefereeOutOfRange = -3;

class CExportMatch;
class CMember;
class CMyFile;
class CPhaseMatchSet;
class CRefertinoRecord;
struct CStandingsRowOut;

// A lookup by match number: number -1 lists every match in results.
struct CMatchQuery {
  int32_t number = -1;
  std::vector<CTMatch*> results;
};

// Version from which the group referee, the tie-break seed and the notification word are stored.
inline constexpr int32_t kGroupRefereeVersion = 0x40007;
inline constexpr int32_t kGroupSeedVersion = 0x4002D;

// The longest group referee name.
inline constexpr int kMaxGroupRefereeLength = 50;
// The kind of a Top AB column (GetKind): it lists no players of its own, only its matches' sides.
inline constexpr int kTopABColumnKind = 3;

class CGroupedMatches {
 public:
  CGroupedMatches(int32_t* matchCounter, int32_t groupNumber);
  virtual ~CGroupedMatches();

  // ---- Operations of every kind of unit ----
  // Fills the values of standings row index: 1, or 0 for an index out of range.
  virtual int GetStandingsRow(int index, CStandingsRowOut* out) const = 0;
  virtual bool IsMatchInactive(int matchIndex) const;
  // 1 all decided, 0 some open, -1 error.
  virtual int TallyResults() = 0;
  // 1 built, -1 not available.
  virtual int ComputeStandings() = 0;
  virtual int GetPlayerCount() const = 0;
  virtual int AddPlayer(CMember* member) = 0;
  // 0 failure, 1 fixed order, 2 generated order.
  virtual int BuildMatches(const char* liveText) = 0;
  virtual CMember* GetPlayer(int position) const = 0;
  virtual bool IsPlayerExcluded(const CMember* member) const = 0;
  virtual int SetSize(int count) = 0;
  virtual CMember* GetRankedPlayer(int index) = 0;
  virtual bool HasStandings() const = 0;
  virtual bool AreStandingsReady() const = 0;
  virtual int GetSize() const = 0;
  // Appends the score sheet of every match that filter accepts (no filter: all).
  virtual void CollectScoreSheets(std::vector<CRefertinoRecord>& list,
                                  const std::function<bool(const CTMatch&)>& filter) = 0;
  virtual int GetTurnLayout(int* matchesPerTurn, int* turns) const = 0;
  virtual int GetTurnRange(int turn, int* first, int* end) const = 0;
  // Sets the referee of a match to the player at position: 1 set, 0 the player plays the match,
  // kRefereeOutOfRange no such position, another negative code a match that takes none.
  virtual int SetMatchReferee(int matchIndex, int position) = 0;
  // CTMatch::SimulateResult on every match; the number that gave a positive result.
  virtual int SimulateMatches();
  // 0 round-robin group, 1 or 2 serpentine stage, 3 Top AB column.
  virtual int GetKind() const = 0;
  // The unit's part of its owner's record: match count, matches, referee, seed, notifications.
  virtual int Write(CMyFile& stream) const;
  // 1, or the failing reader's result (0 or less); a failed read changes nothing.
  virtual int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion);
  virtual int OrderSameClubFirst();
  virtual int RestoreMatchOrder();
  virtual int ApplyMatchOrder(const std::vector<CTMatch*>& order);
  // Number of matches (that would be) changed; the first negative code of a started match.
  virtual int ReplacePlayer(CMember* oldMember, CMember* newMember, bool dryRun);
  virtual CTMatch* FindMatch(CMatchQuery& query);
  // 1 not present, 2 not yet played, 3 played, 4 absent or excluded, 5 retired; 0 on an
  // unknown match state.
  virtual int GetPlayerState(const CMember* member, CTMatch** decidingMatch);
  virtual void CopyGroupReferee(const CGroupedMatches& other);

  // The most matches a stored unit may hold.
  virtual int GetMaxStoredMatches() const { return 4096; }

  // ---- Shared operations ----
  // 1 added; 0 when the sides are equal or one is missing.
  int AddMatch(CMember* a, CMember* b, int32_t round, int32_t referee);
  void ClearMatches() { m_matches.clear(); }
  bool SetLiveModeFromText(const char* text);
  int GetMatchCount() const { return static_cast<int>(m_matches.size()); }
  CTMatch* GetMatch(int index);
  const CTMatch* GetMatch(int index) const;
  std::vector<CTMatch>& GetMatchVector() { return m_matches; }
  const std::vector<CTMatch>& GetMatchVector() const { return m_matches; }
  void CopyMatchesTo(std::vector<CTMatch>& out) const { out = m_matches; }
  void SetAllMatchStatus(int status);
  bool IsComplete();
  int GetStartedState() const;
  int GetPlayState() const;
  void CountFinishedMatches(int* finished, int* count) const;
  int FindEarliestMatch() const;
  int IndexOfMatch(const CTMatch* match) const;
  CTMatch* PreviousMatch(const CTMatch* match);
  int GetGroupReferee(std::string* out) const;
  int SetGroupReferee(const std::string& name);
  bool HasGroupReferee() const { return !m_groupReferee.empty(); }
  // The score sheets of a group whose matches are all its own: every match that filter accepts
  // (no filter: all), with the group's referee or the referee player of the match.
  void CollectMatchScoreSheets(std::vector<CRefertinoRecord>& list,
                               const std::function<bool(const CTMatch&)>& filter) const;
  void ClearLogistics();
  int CollectAbsence(const CMember* member, int32_t value,
                     std::vector<std::pair<int32_t, int32_t>>& list) const;
  int DeclareAbsent(const CMember* member, int presence);
  void ApplyFloatingVals(const CFloatingVals& vals);
  void ClearLiveFlags();
  int SetNotificationsAssigned(bool value);
  // "Imposta notifiche ai giocatori": hands every match to a new notifier, has it assign them,
  // then resets the unit's notification word and marks it assigned.
  void NotifyPlayers();
  // Writes the export line of every match (CTMatch::FillResultRecord) to file, skipping matches
  // with a placeholder when the record asks so: the summed counts, -1 as soon as a match fails.
  int VisitResults(std::FILE* file, CExportMatch& record) const;
  // Appends every match to the set's flat list and, when there is one, a block of the unit's
  // matches with its group number.
  void CollectMatchBlock(CPhaseMatchSet& set);
  static int CopyMatchOrder(CGroupedMatches& target, const CGroupedMatches& source);

  int32_t GetGroupNumber() const { return m_groupNumber; }
  void SetGroupNumber(int32_t n) { m_groupNumber = n; }
  uint32_t GetTieBreakSeed() const { return m_seed; }
  void SetTieBreakSeed(uint32_t seed) { m_seed = seed; }
  int32_t GetTeamFormat() const { return m_teamFormat; }
  void SetTeamFormat(int32_t code) { m_teamFormat = code; }
  CNotifyFlags& NotifyFlags() { return m_notify; }
  const CNotifyFlags& NotifyFlags() const { return m_notify; }
  int32_t* GetMatchCounter() const { return m_counter; }

 protected:
  CGroupedMatches(const CGroupedMatches&) = default;
  CGroupedMatches& operator=(const CGroupedMatches&) = default;

  int32_t* m_counter;
  std::vector<CTMatch> m_matches;
  int32_t m_groupNumber;
  uint32_t m_seed;
  std::string m_groupReferee;
  int32_t m_teamFormat = 0;
  CNotifyFlags m_notify;
};

// Whether a group of matches is played as a round robin (has standings): a group, and the last
// column of a Top AB; not a stage of pairs played for positions.
bool IsRoundRobinGroup(const CGroupedMatches& group);

// FindMatch of each unit from the last to the first; the first match found.
CTMatch* FindMatchInGroups(CGroupedMatches* const* units, int count, CMatchQuery& query);

}  // namespace qorn
