// The phase and match merge: once two competitions of the same meeting have their entries linked
// one to one (every member's merge counterpart set), their phase data is carried from the source
// into the destination: groups with their exclusions, match order and matches, the single group,
// the knock-out and the Top X stages. At the bottom lies the match merge, which decides match by
// match whether the source's state may replace the destination's, and merges logistics,
// point-by-point records and the sub-matches of team ties. Every failure is recorded in the error
// list with the competitions and matches being merged.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/merge_errors.h"

namespace qorn {

class CGara;
class CGroupedMatches;
class CMember;
class CRound;
class CTMatch;
class CTournament;

// Results of the match merge (failures are 0 or negative).
inline constexpr int kMatchMergeUpdated = 1;
inline constexpr int kMatchMergeUnchanged = 2;

class CPhaseMerge : public CMergeErrorTracker {
 public:
  CPhaseMerge() = default;
  ~CPhaseMerge() override = default;

  // Records an error with the current competitions and matches; writes "%s (codice: %d)" to the
  // process log whatever its level, followed, the first time they are concerned, by the
  // competition ("gara: <name> [<code>]") and the two matches ("incontro nella manifestazione
  // aperta: #<n> <sides and result>", "incontro nel file importato: ..."); the code unchanged.
  int AddError(const std::string& message, int code);

  // The member's merge counterpart, null for a null member.
  static CMember* GetCounterpart(const CMember* member);

  // The competitions being merged (copied into every error record).
  void SetCurrentGare(CGara* destination, CGara* source) {
    m_destinationGara = destination;
    m_sourceGara = source;
  }

  // ---- Matches ----
  // The match merge of destination d with source s: 1 updated, 2 nothing to update, else the
  // recorded failure's code (0 or negative).
  int MergeMatch(CTMatch& d, const CTMatch& s);
  // The match merge with its log lines and with the two matches made current for error records.
  int UpdateMatch(CTMatch& d, const CTMatch& s);
  // Table, referee, day and start time where the destination has none; never the duration.
  void MergeLogistics(CTMatch& d, const CTMatch& s);
  // The sub-matches of two team ties: 1 some changed, 2 none, else the failure's code.
  int MergeSubMatches(CTMatch& d, const CTMatch& s);

  // ---- Groups ----
  // Aligns the match order of the side that has not started to the other's: 1, or -1 / the
  // order operation's negative result.
  int AlignMatchOrder(CGroupedMatches& d, CGroupedMatches& s);
  // Every match pair in order through the match update: 1, or 0.
  int UpdateMatchList(CGroupedMatches& d, CGroupedMatches& s);
  // Notification flags, group referee, then the match list: 1 or 0.
  int UpdateMatchGroup(CGroupedMatches& d, CGroupedMatches& s);
  // The exclusions of the source group set on the counterparts: 1 or 0.
  int MergeExclusions(CRound& d, const CRound& s);
  // Same size, exclusions, match list, standings recomputed: 1 or 0.
  int UpdateGroup(CRound& d, CRound& s);

  // ---- Phases, by the source competition's formula ----
  int MergeSingleGroup(CGara& d, CGara& s);
  int MergeGroupsAndKnockout(CGara& d, CGara& s);
  int MergeKnockout(CGara& d, CGara& s);
  int MergeTopX(CGara& d, CGara& s);
  // The destination's new phase object (made like the source's, with no draw yet) takes the
  // source phase's whole state, every member replaced by its counterpart: 1, or 0 recorded.
  int ClonePhase(CGara& d, CGara& s);

 protected:
  CGara* m_destinationGara = nullptr;
  CGara* m_sourceGara = nullptr;
  CTMatch* m_sourceMatch = nullptr;
  CTMatch* m_destinationMatch = nullptr;

 private:
  void NameFailurePlace();
  // What the log has named last, so that each place is named once.
  std::string m_namedGara;
  std::string m_namedMatch;
  // One participant slot (main when partner is false) of one side.
  int MergeParticipant(CTMatch& d, const CTMatch& s, int side, bool partner, int dStatus,
                       int sStatus);
  int MergeSheets(CTournament& d, CTournament& s);
  // One draw-sheet node: the match merged and, once changed and decided, carried on.
  int MergeNodeMatch(CTournament& d, CTMatch* dm, const CTMatch* sm);
};

}  // namespace qorn
