#include "hub/match_merge.h"

#include <exception>
#include <utility>

#include "engines/elim_base.h"
#include "engines/phase_records.h"
#include "formats/topx_interface.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/tournament.h"

namespace qorn {

namespace {

// A scratch match to decode a hub text of the match into: its number, players, kind, sets to win
// and floating values, with the status given.
CTMatch ScratchOf(const CTMatch& match, int status) {
  CTMatch scratch(match.GetNumber(), match.GetTeamFormatCode());
  scratch.SetParticipant(0, match.GetParticipant(0));
  scratch.SetParticipant(1, match.GetParticipant(1));
  scratch.SetPartner(0, match.GetPartner(0));
  scratch.SetPartner(1, match.GetPartner(1));
  scratch.SetSubMatchKind((match.GetSubMatchFlags() & kSubMatchDoublesFlag) != 0,
                          match.IsSubMatch());
  scratch.SetGameKindFlags(match.GetGameKindFlags());
  scratch.SetSetsToWin(match.GetSetsToWin());
  scratch.FloatingVals() = match.FloatingVals();
  scratch.SetStatus(status);
  return scratch;
}

// Whether a hub text names the match's players: the match's own decoder reads it into a scratch
// match of those players in the status given, which runs the participants check of the text's
// score token from playable on (as applying the text to a match in that status would).
bool NamesThePlayers(const CTMatch& match, const std::string& text, int status) {
  CTMatch probe = ScratchOf(match, status);
  return probe.DecodeSyncText(text, false) != CTMatch::kSyncBadCheckCode;
}

// The two versions of a match both decided, with different winners.
bool ChangesDecidedWinner(const CTMatch& local, const CTMatch& remote) {
  return local.GetStatus() >= kMatchFinished && remote.GetStatus() >= kMatchFinished &&
         local.GetWinnerSide() != remote.GetWinnerSide();
}

// The same winner: a result the format has carried on stays carried on (its status is not set
// back to the one the hub's text decodes to, which the format would take for a result not yet
// carried on).
void KeepCarriedOn(const CTMatch& local, CTMatch& taken) {
  if (local.GetStatus() == kMatchCompleted && taken.GetStatus() == kMatchFinished &&
      taken.GetWinnerSide() == local.GetWinnerSide()) {
    taken.SetStatus(kMatchCompleted);
  }
}

// Whether the format lets a decided result change its winner now, by the rule it applies to a
// person's change through the result dialog: a group's while the next phase is not drawn, a
// knock-out's while the matches its winner and loser went on to are not played, a Top X stage's
// as the play allows it (a Top AB looks through the walkovers against byes).
bool FormatLetsWinnerChange(CGara* gara, const CTMatch* match) {
  CTournament* t = gara != nullptr ? gara->GetTournament() : nullptr;
  if (t == nullptr || match == nullptr) return false;
  switch (match->FloatingVals().GetPhaseKind()) {
    case 1:
      return !gara->IsNextPhaseCreated();
    case 2: {
      CElimBase* knockout = t->GetKnockoutBase();
      return knockout != nullptr && knockout->GetMatchEditMode(match) == 1;
    }
    case 3: {
      CTopXInterface* play = t->GetTopXPlay();
      CTopXMatchPosition position;
      return play != nullptr && play->DescribeMatchPosition(match, &position) &&
             play->CanSetResult(position.stage, position.index);
    }
    default:
      return false;
  }
}

}  // namespace

int PropagateKeepingHubMarks(CTournament& t, const CResultUpdate& update,
                             const std::vector<CTMatch*>& listed) {
  return KeepingHubMarks(listed, [&t, &update] { return t.PropagateResult(update); });
}

CMatchMerge::CMatchMerge(CMatchMergeHost& host, CLogInterface& log, CGara* gara,
                         const std::vector<CTMatch*>& listed)
    : host_(host), log_(log), gara_(gara), listed_(listed) {}

void CMatchMerge::Reset() {
  conflicts_.clear();
  examined_ = 0;
  updated_ = 0;
}

int CMatchMerge::MergeRemoteMatch(int index, CTMatch* match, int& linesRead) {
  std::string line;
  const int r = host_.ReadMergeLine(line);
  if (r < 0) {
    host_.RecordError(match, "fallita ricezione informazioni dal server", kCoSyncReceiveFailed);
    log_.Log(kLogInfo, "update fallito (codice: %d)", r);
    return kCoSyncReceiveFailed;
  }
  ++linesRead;
  const int statusBefore = match->GetEffectiveStatus();
  const int winnerBefore = match->GetStatus() >= kMatchFinished ? match->GetWinnerSide() : -1;
  if (!match->IsTeamTie()) {
    const int m = MergeMatchText(match, line).result;
    if (m < 1) return kCoSyncMatchNotMerged;
    log_.Log(kLogDetail, "MTCH_%d: %d/%d  '%s' --> '%s' [%s]", match->GetNumber(), index + 1,
             static_cast<int>(listed_.size()), HubStatusName(statusBefore),
             match->GetResultText(1).c_str(), line.c_str());
  } else if (const int whole = MergeWholeTie(match, line, linesRead); whole != kCoSyncTieByParts) {
    if (whole < 1) return whole;
  } else if (const int parts = MergeTieByParts(index, match, line, linesRead); parts < 1) {
    return parts;
  }
  // A decided result whose winner changed is carried on as a new one: the later matches its old
  // winner and loser reached follow.
  const bool winnerChanged = winnerBefore >= 0 && match->GetStatus() >= kMatchFinished &&
                             match->GetWinnerSide() != winnerBefore;
  const int u = UpdateMatchAfterMerge(match, winnerChanged ? kMatchPlayable : statusBefore);
  if (u < 1) {
    host_.RecordError(match, "impossibile aggiornare lo stato dell'incontro",
                      kCoSyncStatusNotUpdated);
    log_.Log(kLogInfo, "UpdateMatchResult failed with code: %d", u);
    return kCoSyncStatusNotUpdated;
  }
  return kCoSyncDone;
}

int CMatchMerge::MergeTieByParts(int index, CTMatch* match, const std::string& line,
                                 int& linesRead) {
  const int statusBefore = match->GetEffectiveStatus();
  CTMatch copy(*match);
  const CLineupMerge lineup = MergeTeamLineup(copy, line);
  if (lineup == CLineupMerge::kFailed) return kCoSyncMatchNotMerged;
  const bool noResync = lineup == CLineupMerge::kUnchanged;
  log_.Log(kLogDetail, "MTCH_%d hdr %d/%d  '%s' --> '%s' [%s] > %s", match->GetNumber(), index + 1,
           static_cast<int>(listed_.size()), HubStatusName(statusBefore),
           copy.GetResultText(1).c_str(), line.c_str(), noResync ? "no resync" : "");
  const size_t conflictsBefore = conflicts_.size();
  const int updatedBefore = updated_;
  CTieTally tally;
  for (int j = 0; j < copy.GetSubMatchCount(); ++j) {
    // A failure of the sub-match's own text is counted in the tally and the tie goes on; what
    // ends the tie comes back as its code.
    const int s = MergeSubMatchLine(copy, j, noResync, linesRead, tally);
    if (s < 1) return s;
  }
  const int soft = tally.failed;
  // A line-up taken from the hub none of whose sub-match texts fits the players it gave is
  // another tie's (another computer has other teams here): the tie keeps its local data.
  const bool otherTie =
      lineup == CLineupMerge::kMerged && tally.otherPlayers > 0 && tally.fitting == 0;
  // Sub-matches that took the hub's version change the tie's own score: recount it once even
  // when the line-up did not change.
  if (soft == 0 && noResync && updated_ > updatedBefore) {
    if (!RecountTie(match, copy)) return kCoSyncResyncFailed;
  }
  // A tie decided here that the hub's version decides the other way where the teams went on
  // to a tie already played, or leaves undecided: not taken halfway.
  const bool blocked = soft == 0 && !otherTie && !DecidedResultMayChange(match, copy, line);
  if (blocked) {
    log_.Log(kLogInfo,
             "MTCH_%d ftr: in conflitto con il risultato deciso qui, incontro non aggiornato",
             match->GetNumber());
  } else if (soft > 0) {
    log_.Log(kLogInfo, "MTCH_%d ftr: aggiornamento fallito (%d errori)", match->GetNumber(), soft);
    host_.RecordError(match, "fallito aggiornamento dei sotto incontri dell'incontro a squadre",
                      kCoSyncSubMatchNotMerged);
  } else if (otherTie) {
    log_.Log(kLogInfo,
             "MTCH_%d ftr: formazioni del server per altre squadre, incontro non aggiornato",
             match->GetNumber());
  } else {
    KeepCarriedOn(*match, copy);
    *match = copy;
    log_.Log(kLogDetail, "MTCH_%d ftr: aggiornato", match->GetNumber());
  }
  // The conflicts seen in the copy stand for the tie's own sub-matches, whether the copy was
  // taken or dropped.
  PointConflictsAtTie(conflictsBefore, copy, match);
  return kCoSyncDone;
}

void CMatchMerge::PointConflictsAtTie(size_t first, const CTMatch& copy, CTMatch* match) {
  for (size_t c = first; c < conflicts_.size(); ++c) {
    for (int j = 0; j < copy.GetSubMatchCount(); ++j) {
      if (conflicts_[c].match == copy.GetSubMatch(j)) conflicts_[c].match = match->GetSubMatch(j);
    }
  }
}

namespace {

// A sub-match of the tie under way or decided.
bool IsTiePlayed(const CTMatch& tie) {
  if (tie.GetEffectiveStatus() >= kMatchInProgress) return true;
  for (int j = 0; j < tie.GetSubMatchCount(); ++j) {
    if (tie.GetSubMatch(j)->GetEffectiveStatus() >= kMatchInProgress) return true;
  }
  return false;
}

// The hub's tie text gives other players to a sub-match under way or decided here.
bool ChangesPlayedLineup(const CTMatch& tie, const std::string& text) {
  std::string changed;
  if (DiffTeamLineup(tie, text, changed) <= 0) return false;
  for (const std::string& token : SplitHubText(changed, 'H')) {
    const CTMatch* sub = tie.GetSubMatch(token[1] - '1');
    if (sub != nullptr && sub->GetEffectiveStatus() >= kMatchInProgress) return true;
  }
  return false;
}

// The hub tie's line-up tokens and the sub-matches they name (count of them); false when a token
// names no sub-match of the tie.
bool ReadNamedSubMatches(const std::string& text, int count, std::vector<std::string>& tokens,
                         std::vector<bool>& named) {
  for (const std::string& part : SplitHubText(text, '!')) {
    if (part.size() > 4 && part[0] == 'M' && part[2] == 'S') tokens.push_back(part);
  }
  named.assign(static_cast<size_t>(count), false);
  for (const std::string& token : tokens) {
    const int k = token[1] - '1';
    if (k < 0 || k >= count) return false;
    named[static_cast<size_t>(k)] = true;
  }
  return true;
}

// The hub tie's line-up applied to the tie's copy, then its live flags: 0 or more, or the failure.
// A line-up that moves players between sub-matches is applied onto emptied places.
int ApplyWholeLineup(CTMatch& copy, const std::string& text, const std::vector<std::string>& tokens,
                     const std::vector<bool>& named) {
  for (int j = 0; j < copy.GetSubMatchCount(); ++j) {
    if (!named[static_cast<size_t>(j)]) continue;
    CTMatch* sub = copy.GetSubMatch(j);
    for (int side = 0; side < 2; ++side) {
      sub->SetParticipant(side, nullptr);
      sub->SetPartner(side, nullptr);
    }
  }
  int failed = tokens.empty() ? 0 : ApplyLineup(copy, JoinStrings(tokens, 'H'));
  const int live = failed < 0 ? failed : DecodeHubText(copy, text.substr(0, text.find('!')), true);
  if (live < 1) failed = live;
  return failed;
}

}  // namespace

int CMatchMerge::MergeWholeTie(CTMatch* match, const std::string& text, int& linesRead) {
  if (match->GetEffectiveStatus() == kMatchNotPlayable) return kCoSyncTieByParts;
  // The hub's tie as far as the judgement of the times reads it.
  CTMatch stamp(match->GetNumber(), match->GetTeamFormatCode());
  stamp.SetSyncId(TeamHubTextTime(text));
  int order = -1;
  if (!match->HasSyncId() && stamp.HasSyncId() && !IsTiePlayed(*match)) {
    // Nothing played here and never changed: the hub's tie is taken whole with its time, so
    // that a later change on either side is judged against it.
    order = 3;
  } else if (const CHubClockInfo clock = host_.GetClockInfo(); clock.synced) {
    order = CLiveMergeRules::CompareChangeTimes(*match, stamp, clock, &log_);
  }
  // Without a decision the parts are merged, unless the hub gives other players to a sub-match
  // played here: its result would stay under players who did not play it.
  if (order < 0 && !ChangesPlayedLineup(*match, text)) return kCoSyncTieByParts;
  const int count = match->GetSubMatchCount();
  std::vector<std::string> lines;
  for (int j = 0; j < count; ++j) {
    std::string line;
    const int r = host_.ReadMergeLine(line);
    if (r < 0) {
      host_.RecordError(match, "fallita ricezione informazioni dal server per il sotto incontro",
                        kCoSyncReceiveFailed);
      log_.Log(kLogInfo, "update fallito (codice: %d)", r);
      return kCoSyncReceiveFailed;
    }
    ++linesRead;
    lines.push_back(line);
  }
  if (order < 0) {
    // Played on both sides, and nothing says which is the newer: the person decides.
    log_.Log(kLogInfo,
             "MTCH_%d ftr: conflitto, incontro a squadre giocato anche con altre formazioni sul "
             "server, mantenuto intero [%s]",
             match->GetNumber(), text.c_str());
    CMatchConflict conflict;
    conflict.match = match;
    conflict.remoteText = text;
    conflicts_.push_back(std::move(conflict));
    return kCoSyncDone;
  }
  if (order == 0) {
    // The local tie is the newer: it stays whole and goes to the hub with all its sub-matches.
    log_.Log(kLogDetail,
             "MTCH_%d ftr: incontro a squadre locale piu' recente, mantenuto intero [%s]",
             match->GetNumber(), text.c_str());
    return kCoSyncDone;
  }
  return TakeWholeTie(match, text, lines);
}

int CMatchMerge::TakeWholeTie(CTMatch* match, const std::string& text,
                              const std::vector<std::string>& lines) {
  const int count = match->GetSubMatchCount();
  // The hub's tie is the newer: taken whole on a copy, which replaces the tie only when every
  // part of it applied. The sub-matches its line-up names take its texts whatever they hold
  // here; the others are not played on the hub's tie and lose their players.
  std::vector<std::string> tokens;
  std::vector<bool> named;
  if (!ReadNamedSubMatches(text, count, tokens, named)) {
    log_.Log(kLogInfo, "error in string: %s", text.c_str());
    return kCoSyncMatchNotMerged;
  }
  CTMatch copy(*match);
  int failed = ApplyWholeLineup(copy, text, tokens, named);
  std::vector<bool> inStep(static_cast<size_t>(count), false);
  for (int j = 0; j < count && failed >= 0; ++j) {
    CTMatch* sub = copy.GetSubMatch(j);
    if (!named[static_cast<size_t>(j)]) {
      sub->Reset(true);
      continue;
    }
    CTMatch applied(*sub);
    const std::string& line = lines[static_cast<size_t>(j)];
    // The text's players are checked whatever the sub-match's status (a sub-match the tie no
    // longer needed has none and is checked all the same).
    const int r = NamesThePlayers(*sub, line, kMatchPlayable) ? DecodeHubText(applied, line, true)
                                                              : CTMatch::kSyncBadCheckCode;
    if (r == CTMatch::kSyncBadCheckCode) {
      // Written for other players than the hub's line-up gives here: the hub's tie is one of
      // other teams (another computer had an earlier tie the other way).
      log_.Log(kLogInfo,
               "MTCH_%d ftr: formazioni del server per altre squadre, incontro non aggiornato",
               match->GetNumber());
      return kCoSyncDone;
    }
    if (r < 0) {
      log_.Log(kLogInfo, "failed to update submatch: %d, code: %d", j + 1, r);
      failed = r;
      break;
    }
    ++examined_;
    *sub = applied;
    inStep[static_cast<size_t>(j)] = EncodeHubText(*sub, true, &log_) == line;
  }
  if (failed < 0) {
    log_.Log(kLogInfo, "MTCH_%d ftr: aggiornamento fallito (codice: %d)", match->GetNumber(),
             failed);
    host_.RecordError(match, "fallito aggiornamento dei sotto incontri dell'incontro a squadre",
                      kCoSyncSubMatchNotMerged);
    return kCoSyncDone;
  }
  if (!RecountTie(match, copy)) return kCoSyncResyncFailed;
  // A tie decided here that the hub's newer tie decides the other way where the teams went on
  // to a tie already played, or leaves undecided, is not taken: the person decides.
  if (!DecidedResultMayChange(match, copy, text)) {
    log_.Log(kLogInfo,
             "MTCH_%d ftr: in conflitto con il risultato deciso qui, incontro non aggiornato",
             match->GetNumber());
    return kCoSyncDone;
  }
  for (int j = 0; j < count; ++j)
    SetHubInStep(*copy.GetSubMatch(j), inStep[static_cast<size_t>(j)]);
  *match = copy;
  ++updated_;
  log_.Log(kLogDetail,
           "MTCH_%d ftr: aggiornato, incontro a squadre del server piu' recente preso intero",
           match->GetNumber());
  return kCoSyncDone;
}

CLineupMerge CMatchMerge::MergeTeamLineup(CTMatch& teamCopy, const std::string& text) {
  if (teamCopy.GetEffectiveStatus() == kMatchNotPlayable) return CLineupMerge::kUnchanged;
  log_.Log(kLogWire, "preamble [%d]: %s", teamCopy.GetNumber(), text.c_str());
  std::string changed;
  const int n = DiffTeamLineup(teamCopy, text, changed, &log_);
  if (n < 0) {
    log_.Log(kLogInfo, "error in string: %s", text.c_str());
    return CLineupMerge::kFailed;
  }
  if (n == 0) {
    log_.Log(kLogDetail, "no update required in %d, %s", teamCopy.GetNumber(), text.c_str());
    return CLineupMerge::kUnchanged;
  }
  log_.Log(kLogDetail, "updating %d heads in: %d, %s ---> %s", n, teamCopy.GetNumber(),
           EncodeHubText(teamCopy, false).c_str(), changed.c_str());
  const int r = ApplyLineup(teamCopy, changed);
  log_.Log(kLogDetail, "update result: %d", r);
  return CLineupMerge::kMerged;
}

int CMatchMerge::MergeSubMatchLine(CTMatch& teamCopy, int subIndex, bool noResync, int& linesRead,
                                   CTieTally& tally) {
  std::string line;
  const int r = host_.ReadMergeLine(line);
  if (r < 0) {
    host_.RecordError(&teamCopy, "fallita ricezione informazioni dal server per il sotto incontro",
                      kCoSyncReceiveFailed);
    log_.Log(kLogInfo, "update fallito (codice: %d)", r);
    return kCoSyncReceiveFailed;
  }
  ++linesRead;
  const CTMatch* sub = teamCopy.GetSubMatch(subIndex);
  const int before = sub != nullptr ? sub->GetEffectiveStatus() : 0;
  const CTextMerge merged = MergeSubMatchText(teamCopy, subIndex, line);
  if (merged.fit == CTextFit::kOtherPlayers) {
    ++tally.otherPlayers;
  } else if (merged.fit == CTextFit::kFits) {
    ++tally.fitting;
  }
  const int m = merged.result;
  if (m < 1) {
    log_.Log(kLogInfo, "failed to update submatch: %d, code: %d", subIndex + 1, m);
    log_.Log(kLogInfo, "fallito aggiornamento submatch: %d", subIndex + 1);
    ++tally.failed;
    return kCoSyncDone;
  }
  log_.Log(kLogDetail, " >>> SUB_%d: '%s' --> '%s' [%s]", subIndex + 1, HubStatusName(before),
           sub != nullptr ? sub->GetResultText(1).c_str() : "", line.c_str());
  if (!noResync && m == kCoSyncMatchUpdated) {
    int resync = -2;
    try {
      resync = teamCopy.UpdateTeamTie(nullptr);
    } catch (const std::exception&) {
      resync = -2;
    }
    if (resync < 0) {
      host_.RecordError(&teamCopy, "fallito riallineamento sotto incontri", kCoSyncResyncFailed);
      log_.Log(kLogInfo, "mmsync failed, code: %d", resync);
      return kCoSyncResyncFailed;
    }
    log_.Log(kLogDetail, "     primary_resync %d/%d --> '%s'", subIndex + 1,
             teamCopy.GetSubMatchCount(), teamCopy.GetResultText(1).c_str());
  }
  return kCoSyncDone;
}

CTextMerge CMatchMerge::MergeSubMatchText(CTMatch& teamCopy, int subIndex,
                                          const std::string& text) {
  CTextMerge merged;
  if (teamCopy.GetEffectiveStatus() == kMatchNotPlayable) return merged;
  CTMatch* sub = teamCopy.GetSubMatch(subIndex);
  if (sub == nullptr) {
    log_.Log(kLogInfo, "invalid submatch request");
    merged.result = kCoSyncNoSubMatch;
    return merged;
  }
  merged = MergeMatchText(sub, text);
  if (merged.result == kCoSyncMatchUnchanged) SetHubInStep(teamCopy, false);
  if (merged.result < 0) {
    host_.RecordError(sub, "fallita impostazione score di uno dei sotto incontri", merged.result);
  }
  return merged;
}

CTextCheck CMatchMerge::CheckRemoteText(CTMatch* match, const std::string& remoteText,
                                        const CHubClockInfo& clock) {
  CTextCheck check;
  if (match->IsTeamTie()) {
    check.decision = kCoSyncTextOfTeamTie;
    return check;
  }
  CTMatch remote = ScratchOf(*match, kMatchNotPlayable);
  int r = remote.DecodeSyncText(remoteText, false);
  // The scratch match is not playable, so its decode leaves out the participants check that
  // applying the text to the match runs: a text written for other players is refused here, before
  // it could fail on the match itself.
  if (r >= 0 && !NamesThePlayers(*match, remoteText, match->GetStatus())) {
    check.otherPlayers = true;
    r = CTMatch::kSyncBadCheckCode;
  }
  if (r < 0) {
    log_.Log(kLogInfo, "failed FullScoreSetFromCompactString, code: %d, argument: \"%s\"", r,
             remoteText.c_str());
    check.decision = kCoSyncTextUndecodable;
    return check;
  }
  SetHubFlags(*match, GetHubFlags(remote));
  check.decision = CLiveMergeRules::CanMerge(*match, remote, clock, &log_);
  return check;
}

CTextMerge CMatchMerge::MergeMatchText(CTMatch* match, const std::string& remoteText) {
  CTextMerge merged;
  if (match->GetEffectiveStatus() == kMatchNotPlayable) return merged;
  merged.fit = CTextFit::kFits;
  ++examined_;
  const std::string localText = EncodeHubText(*match, match->IsSubMatch(), &log_);
  if (remoteText == localText) {
    log_.Log(kLogTrace, "%d, nessuna modifica ad incontro %d: \"%s\"", examined_,
             match->GetNumber(), remoteText.c_str());
    SetHubInStep(*match, true);
    merged.result = kCoSyncMatchUnchanged;
    return merged;
  }
  const CTextCheck check = CheckRemoteText(match, remoteText, host_.GetClockInfo());
  if (check.otherPlayers) merged.fit = CTextFit::kOtherPlayers;
  const int decision = check.decision;
  if (decision <= 0) {
    if (IsHubLocked(*match)) {
      log_.Log(kLogInfo,
               "%d, conflitto incontro (non modificabile sul ZIMPO) %d: desc=\"%s\",str=\"%s\" "
               "(codice: %d)",
               examined_, match->GetNumber(), match->GetResultText(1).c_str(), remoteText.c_str(),
               decision);
      CMatchConflict conflict;
      conflict.match = match;
      conflict.remoteText = remoteText;
      conflicts_.push_back(std::move(conflict));
      merged.result = kCoSyncMatchNotProcessed;
      return merged;
    }
    log_.Log(kLogTrace, "%d, salto incontro %d: desc=\"%s\", str=\"%s\" cmp=\"%s\" (codice: %d)",
             examined_, match->GetNumber(), match->GetResultText(1).c_str(), remoteText.c_str(),
             localText.c_str(), decision);
    merged.result = kCoSyncMatchUnchanged;
    return merged;
  }
  // Applied on a copy: a text refused half-way leaves the match as it was.
  CTMatch applied(*match);
  const int r = DecodeHubText(applied, remoteText, true);
  if (r < 1) {
    host_.RecordError(match, "fallita impostazione score incontro", kCoSyncScoreNotApplied);
    log_.Log(kLogInfo, "fallito setting dello score (codice: %d)", r);
    merged.result = kCoSyncScoreNotApplied;
    return merged;
  }
  if (!match->IsSubMatch() && !DecidedResultMayChange(match, applied, remoteText)) {
    merged.result = kCoSyncMatchNotProcessed;
    return merged;
  }
  KeepCarriedOn(*match, applied);
  *match = applied;
  ++updated_;
  const bool cl = r > 1;
  log_.Log(kLogTrace, "%d, aggiornato incontro %d: [upgType: %d, cl: %d], \"%s\"", examined_,
           match->GetNumber(), decision, cl ? 1 : 0, remoteText.c_str());
  if (!cl) SetHubInStep(*match, true);
  merged.result = kCoSyncMatchUpdated;
  return merged;
}

bool CMatchMerge::RecountTie(CTMatch* match, CTMatch& copy) {
  int recount = -2;
  try {
    recount = copy.UpdateTeamTie(nullptr);
  } catch (const std::exception&) {
    recount = -2;
  }
  if (recount >= 0) return true;
  host_.RecordError(match, "fallito riallineamento sotto incontri", kCoSyncResyncFailed);
  log_.Log(kLogInfo, "mmsync failed, code: %d", recount);
  return false;
}

bool CMatchMerge::DecidedResultMayChange(CTMatch* match, const CTMatch& remote,
                                         const std::string& remoteText) {
  if (match->GetStatus() < kMatchFinished) return true;
  const char* reason = nullptr;
  if (remote.GetStatus() < kMatchFinished) {
    // A tie whose sub-matches took the hub's versions and no longer add up to a result: a mix
    // of two ties.
    reason = "l'incontro deciso qui non lo e' piu' con i risultati del server";
  } else if (ChangesDecidedWinner(*match, remote) && !FormatLetsWinnerChange(gara_, match)) {
    reason = "il vincitore cambierebbe ma un incontro successivo e' gia' stato disputato";
  }
  if (reason == nullptr) return true;
  log_.Log(kLogInfo, "%d, conflitto incontro %d: %s: desc=\"%s\", str=\"%s\"", examined_,
           match->GetNumber(), reason, match->GetResultText(1).c_str(), remoteText.c_str());
  CMatchConflict conflict;
  conflict.match = match;
  conflict.remoteText = remoteText;
  conflicts_.push_back(std::move(conflict));
  return false;
}

int CMatchMerge::UpdateMatchAfterMerge(CTMatch* match, int statusBefore) {
  const int now = match->GetEffectiveStatus();
  if (now <= kMatchInProgress) return kCoSyncStillInPlay;
  if (statusBefore >= now) return kCoSyncStatusKept;
  CTournament* t = gara_ != nullptr ? gara_->GetTournament() : nullptr;
  if (t == nullptr) return kCoSyncNoPhase;
  CResultUpdate update;
  update.match = match;
  update.phase = match->FloatingVals().GetPhaseKind();
  return PropagateKeepingHubMarks(*t, update, listed_);
}

}  // namespace qorn
