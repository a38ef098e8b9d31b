// The result codes of the synchronisation engine (CCoSync, hub/co_sync.h) and of the live-score
// merge of one match (CMatchMerge, hub/match_merge.h): the operation codes, the run's results and
// the codes of the steps that "cosync.log" and the person's messages show.
#pragma once

namespace qorn {

// The operation codes.
inline constexpr int kCoSyncTest = 0;
inline constexpr int kCoSyncUpload = 1;
inline constexpr int kCoSyncMerge = 2;
inline constexpr int kCoSyncDownload = 3;
inline constexpr int kCoSyncAuto = 4;
inline constexpr int kCoSyncGara = 5;

// ---- Result codes ----
// Each meaning has its own name. A value that "cosync.log" or the person's message ("codice
// errore: %d") shows is fixed, and several meanings may share it: the run's results (one meaning
// per value in each operation: -22 is "the meeting is not on the hub" only in operation 4), the
// codes of the steps of operation 5 that the log names ("_SG_mergeMatches failed (code: %d)" and
// the like) and the codes recorded with an error ("%s (codice: %d)"). Where a value is shared,
// the caller tells the meanings apart by the step it ran, never by comparing the value with
// another meaning's name: a step returns a value below 1 only when it failed, and the step that
// ran says which failure it was. What no log line or message carries has its own type
// (CLineupMerge) or a value of its own.

// The run itself: no logger, configuration unreadable, host name too long, no shared secret
// configured (the error text is kHubNoSecretText).
inline constexpr int kCoSyncNoLogger = -101;
inline constexpr int kCoSyncConfigUnreadable = -111;
inline constexpr int kCoSyncHostTooLong = -112;
inline constexpr int kCoSyncNoSecret = -113;

// Every operation: done.
inline constexpr int kCoSyncDone = 1;
// A merge (operations 2 and 4): the hub refused it and sent its report of the errors (reply
// 801, the report in GetMergeErrorLogPath()); the hub answered the merge with another code.
inline constexpr int kCoSyncMergeReported = 2;
inline constexpr int kCoSyncMergeUnanswered = 3;

// Operations 1 to 4: the meeting's copy for the hub could not be written (or an old one removed);
// the reply to a command carries no code; no reply came; the connection or the authentication
// failed; the command, the meeting's label, its password or the PIN could not be sent; the file
// could not be sent or received whole; the hub did not close the connection; the hub did not
// accept the file; the received file's digest is not the one announced (operation 4).
inline constexpr int kCoSyncSaveFailed = -1;
inline constexpr int kCoSyncReplyUnreadable = -1;
// (A command the hub answered with a code other than 200: the reply text is the error text.)
inline constexpr int kCoSyncCommandRefused = 0;
inline constexpr int kCoSyncNoReply = -2;
inline constexpr int kCoSyncConnectFailed = -2;
inline constexpr int kCoSyncAuthFailed = -3;
inline constexpr int kCoSyncCommandNotSent = -4;
inline constexpr int kCoSyncLabelNotSent = -5;
inline constexpr int kCoSyncPasswordNotSent = -6;
inline constexpr int kCoSyncPinNotSent = -13;
inline constexpr int kCoSyncTransferFailed = -7;
inline constexpr int kCoSyncCloseFailed = -8;
inline constexpr int kCoSyncFileRefused = -12;
inline constexpr int kCoSyncDigestMismatch = -17;
// Operation 4: the list of the hub's meetings did not come whole; a line of it does not parse;
// the meeting is not on the hub.
inline constexpr int kCoSyncListFailed = -10;
inline constexpr int kCoSyncListUnreadable = -21;
inline constexpr int kCoSyncMeetingNotOnHub = -22;

// Operation 5: no current competition; the competition is not drawn; no match list, no match to
// synchronise; the session's connection or authentication failed, its request could not be sent,
// got no reply or was refused; the results download or upload failed; "EXIT" could not be sent;
// the hub did not close the session.
inline constexpr int kCoSyncNoGara = -1;
inline constexpr int kCoSyncGaraNotDrawn = -2;
inline constexpr int kCoSyncNoMatchList = -51;
inline constexpr int kCoSyncNoMatchToSync = -52;
inline constexpr int kCoSyncSessionConnectFailed = -4;
inline constexpr int kCoSyncSessionAuthFailed = -5;
inline constexpr int kCoSyncSessionNotSent = -6;
inline constexpr int kCoSyncSessionNoReply = -7;
inline constexpr int kCoSyncSessionRefused = -8;
inline constexpr int kCoSyncResultsDownloadFailed = -9;
inline constexpr int kCoSyncResultsUploadFailed = -10;
inline constexpr int kCoSyncExitNotSent = -11;
inline constexpr int kCoSyncSessionCloseFailed = -12;
// The blocks of operation 5 (logged with their step): the request block's frame could not be
// sent; a block's line could not be sent; the hub's reply to a block did not come, or refused it;
// the reply list ends without its "." line; it held another number of lines than were asked for.
inline constexpr int kCoSyncRequestNotSent = -1;
inline constexpr int kCoSyncBlockNotSent = -21;
inline constexpr int kCoSyncBlockNoReply = -22;
inline constexpr int kCoSyncBlockRefused = -23;
inline constexpr int kCoSyncBadListEnd = -23;
inline constexpr int kCoSyncLineCountMismatch = -27;
// The live-score merge (logged, and recorded with the error where one is): a line of the hub's
// reply was not received; a match's text (or a team tie's line-up) could not be merged; a
// sub-match's text could not (the code recorded for the tie; the download goes on); the accepted
// text could not be applied; a sub-match asked for is not there; the match's status could not be
// updated; the team tie could not be recounted after a sub-match changed.
inline constexpr int kCoSyncReceiveFailed = -22;
inline constexpr int kCoSyncMatchNotMerged = -1;
inline constexpr int kCoSyncSubMatchNotMerged = -1;
inline constexpr int kCoSyncScoreNotApplied = -5;
inline constexpr int kCoSyncNoSubMatch = -72;
inline constexpr int kCoSyncStatusNotUpdated = -88;
inline constexpr int kCoSyncResyncFailed = -89;
// What merging one match's text gave: updated, unchanged (or refused), not processed (not
// playable, or refused as locked by the hub). CheckRemoteText: the match is a team tie (a value
// of its own: a tie's text is never judged whole, and no log line shows it), the text does not
// decode (logged with the decision, beside CanMerge's own refusals).
inline constexpr int kCoSyncMatchUpdated = 1;
inline constexpr int kCoSyncMatchUnchanged = 2;
inline constexpr int kCoSyncMatchNotProcessed = 3;
inline constexpr int kCoSyncTextOfTeamTie = -90;
inline constexpr int kCoSyncTextUndecodable = -2;
// MergeWholeTie: the change times do not decide between the two ties; the tie is merged by its
// parts. No log line carries it.
inline constexpr int kCoSyncTieByParts = -91;
// What a team tie's line-up gave: not merged, merged (its sub-matches recounted as they change),
// nothing to change (recounted once at the end when a sub-match changed). No log line carries it.
enum class CLineupMerge { kFailed, kMerged, kUnchanged };
// What updating a match after its merge gave besides the phase's own answer: still in play,
// its status did not advance.
inline constexpr int kCoSyncStillInPlay = 5;
inline constexpr int kCoSyncStatusKept = 6;
inline constexpr int kCoSyncNoPhase = -1;
// A match not requested from the hub (AdvanceAfterSync): its waiting participant advanced, or
// nothing to do (else the format's refusal; the download reads none of them).
inline constexpr int kCoSyncAdvanced = 1;
inline constexpr int kCoSyncNothingToAdvance = 0;
// The results download of operation 5 failed (its step's code is in the log).
inline constexpr int kCoSyncResultsNotTaken = 0;

}  // namespace qorn
