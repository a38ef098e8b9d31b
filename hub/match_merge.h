// The live-score merge of one match of the update session: the hub's version of a requested
// match (its line, and for a team tie one line per sub-match) judged against the local match by
// the merge rules (CLiveMergeRules), taken, kept or listed as a conflict, and a result taken
// carried on through the competition's format. The session (CCoSync) hands it the hub's lines, the
// error list and the clock of its handshake through CMatchMergeHost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/logger.h"
#include "foundation/scope_exit.h"
#include "hub/co_sync_codes.h"
#include "hub/lineup_codec.h"
#include "hub/live_merge.h"
#include "model/match.h"

namespace qorn {

class CGara;
class CTournament;
struct CResultUpdate;

// A match whose hub version could not be taken (the hub locks it and its text differs, or a
// team tie played here and, with other players, on the hub, its change times deciding nothing):
// the local match, the hub's sync text of it and the merged match (may be null).
struct CMatchConflict {
  CTMatch* match = nullptr;
  std::string remoteText;
  CTMatch* merged = nullptr;
};

// What a hub text was to the match it was merged into: not examined (the match not playable),
// written for its players, or refused as written for other players (its check code).
enum class CTextFit { kNotExamined, kFits, kOtherPlayers };

// The judgement of a single match's hub text: kCoSyncTextOfTeamTie, kCoSyncTextUndecodable, else
// the rules' decision (CanMerge); and whether the text was refused as written for other players.
struct CTextCheck {
  int decision = kCoSyncTextUndecodable;
  bool otherPlayers = false;
};

// What merging one hub text gave: MergeMatchText's result and what the text was to the match.
struct CTextMerge {
  int result = kCoSyncMatchNotProcessed;
  CTextFit fit = CTextFit::kNotExamined;
};

// The sub-match lines of one tie merged by its parts: the texts that failed, those that fit the
// players the line-up gives, those written for other players (by these a tie tells a line-up of
// other teams).
struct CTieTally {
  int failed = 0;
  int fitting = 0;
  int otherPlayers = 0;
};

// What the merge of one match needs of the update session around it.
class CMatchMergeHost {
 public:
  virtual ~CMatchMergeHost() = default;
  // The hub's next line (at most 2048 bytes; a time-out reads as an empty line): its length, or
  // the failure (below 0).
  virtual int ReadMergeLine(std::string& line) = 0;
  // Adds an error record of the merge on match (logged); returns the code.
  virtual int RecordError(CTMatch* match, const char* message, int code) = 0;
  // The clock of the handshake as the merge sees it.
  virtual CHubClockInfo GetClockInfo() const = 0;
};

// Runs a step of the format (a merged result carried on, the match states refreshed) and keeps
// the session's marks on the listed matches and their sub-matches (in step with the hub, the
// hub's flag word): a format may stamp the matches of a phase anew (a Top X stage does after each
// result), which would drop them, and a match taken from the hub would then be sent back, or a
// locked one sent at all.
template <typename Step>
int KeepingHubMarks(const std::vector<CTMatch*>& listed, Step step);
// The format carries the update's result on, keeping the listed matches' marks.
int PropagateKeepingHubMarks(CTournament& t, const CResultUpdate& update,
                             const std::vector<CTMatch*>& listed);

// The merge of the session's requested matches, one at a time in list order. It changes the
// competition's matches in place and counts the matches examined and updated; the conflicts it
// lists are read by the commands after the run.
class CMatchMerge {
 public:
  // The competition (may be null: nothing is carried on) and the session's synchronisation list
  // (the matches whose marks a propagation keeps), both read as they stand at each merge.
  CMatchMerge(CMatchMergeHost& host, CLogInterface& log, CGara* gara,
              const std::vector<CTMatch*>& listed);
  CMatchMerge(const CMatchMerge&) = delete;
  CMatchMerge& operator=(const CMatchMerge&) = delete;

  // Clears the counters and the conflicts (a new results download).
  void Reset();
  int GetExaminedCount() const { return examined_; }
  int GetUpdatedCount() const { return updated_; }
  const std::vector<CMatchConflict>& GetConflicts() const { return conflicts_; }

  // Reads and merges the hub's lines of one requested match (index in the list): kCoSyncDone
  // (also when the hub's version was refused); kCoSyncMatchNotMerged; kCoSyncReceiveFailed;
  // kCoSyncStatusNotUpdated; or the failure that ended a tie.
  int MergeRemoteMatch(int index, CTMatch* match, int& linesRead);
  // One single match or sub-match: kCoSyncMatchUpdated, kCoSyncMatchUnchanged (or refused),
  // kCoSyncMatchNotProcessed (not playable, or refused as locked by the hub),
  // kCoSyncScoreNotApplied (the accepted text could not be applied); and what the text was to the
  // match.
  CTextMerge MergeMatchText(CTMatch* match, const std::string& remoteText);
  // Decodes the hub's text into a scratch match of the match's players and judges it.
  CTextCheck CheckRemoteText(CTMatch* match, const std::string& remoteText,
                             const CHubClockInfo& clock);
  // A tie changed on both sides: when the change times of the local tie and of the hub's decide
  // (the clock synchronised, both stamped, apart by more than the clock's error), the newer tie
  // is kept or taken whole, its line-up and every sub-match, and the hub's sub-match lines are
  // read here; a local tie never changed nor played takes a stamped hub tie whole. Without a
  // decision, a hub line-up that gives other players to a sub-match played here keeps the local
  // tie whole as a conflict. A hub tie whose sub-matches name other players (other teams) or that
  // does not apply leaves the local tie as it was (the second recorded as an error). kCoSyncDone;
  // kCoSyncTieByParts when the tie is to be merged by its parts; kCoSyncMatchNotMerged for a
  // line-up naming no sub-match of the tie; or the failure that ends the download
  // (kCoSyncReceiveFailed, kCoSyncResyncFailed).
  int MergeWholeTie(CTMatch* match, const std::string& text, int& linesRead);
  CLineupMerge MergeTeamLineup(CTMatch& teamCopy, const std::string& text);
  // One sub-match's line of a tie: kCoSyncDone when it was read, whether its text was merged,
  // refused or failed (counted in the tally, a failure keeping the tie as it was); else the
  // failure that ends the tie (kCoSyncReceiveFailed, kCoSyncResyncFailed).
  int MergeSubMatchLine(CTMatch& teamCopy, int subIndex, bool noResync, int& linesRead,
                        CTieTally& tally);
  CTextMerge MergeSubMatchText(CTMatch& teamCopy, int subIndex, const std::string& text);
  // After a requested match: kCoSyncStillInPlay, kCoSyncStatusKept, kCoSyncNoPhase, or the
  // format's answer to carrying the result on.
  int UpdateMatchAfterMerge(CTMatch* match, int statusBefore);

 private:
  // A tie merged by its parts: the line-up, then each sub-match line, on a copy that replaces the
  // tie only when no sub-match failed and the copy is a version of this tie that may be taken.
  int MergeTieByParts(int index, CTMatch* match, const std::string& line, int& linesRead);
  // The hub's tie, newer, taken whole on a copy with its sub-match lines.
  int TakeWholeTie(CTMatch* match, const std::string& text, const std::vector<std::string>& lines);
  // Recounts the tie's copy from its sub-matches; false (the error recorded on match and logged)
  // when it cannot be recounted.
  bool RecountTie(CTMatch* match, CTMatch& copy);
  // A hub version (remote, decoded from remoteText) of a match decided here that changes its
  // winner is taken only where the format lets that result change now (nothing the old winner or
  // loser went on to was played); one that leaves it undecided is not taken. Else the match keeps
  // its data and becomes a conflict (logged): false.
  bool DecidedResultMayChange(CTMatch* match, const CTMatch& remote, const std::string& remoteText);
  // The conflicts listed from first on that name a sub-match of the tie's copy name the tie's own.
  void PointConflictsAtTie(size_t first, const CTMatch& copy, CTMatch* match);

  CMatchMergeHost& host_;
  CLogInterface& log_;
  CGara* gara_;
  const std::vector<CTMatch*>& listed_;
  int examined_ = 0;
  int updated_ = 0;
  std::vector<CMatchConflict> conflicts_;
};

template <typename Step>
int KeepingHubMarks(const std::vector<CTMatch*>& listed, Step step) {
  struct Mark {
    CTMatch* match;
    bool inStep;
    int32_t flags;
  };
  std::vector<Mark> marks;
  const ScopeExit putBack([&marks]() noexcept {
    for (const Mark& m : marks) {
      SetHubInStep(*m.match, m.inStep);
      SetHubFlags(*m.match, m.flags);
    }
  });
  auto keep = [&](CTMatch* m) { marks.push_back({m, IsHubInStep(*m), GetHubFlags(*m)}); };
  for (CTMatch* m : listed) {
    if (m == nullptr) continue;
    keep(m);
    for (int j = 0; j < m->GetSubMatchCount(); ++j) keep(m->GetSubMatch(j));
  }
  return step();
}

}  // namespace qorn
