// CTMatch: one match of any phase (group, knock-out, Top X), a team tie between two teams, or
// one sub-match of a tie; its stored record "MCHD"; deciding a result; team ties, placeholders,
// walkovers and the comparisons of two matches.
//
// Codes used throughout:
//   status        0 "non disputabile", 1 "disputabile", 2 "in corso", 3 "annullato",
//                 4 "terminato", 5 "completato" (the owning phase has taken the result over)
//   winner side   0 none, 1 the first participant, 2 the second
//   side outcome  0 played, 1 retired, 2 absent
//   side          0 the first participant, 1 the second; other numbers are refused
//
// Members are referenced, never owned: no reference is taken on participants or partners.
// Internal errors raise std::runtime_error (std::invalid_argument for "invalid argument") with
// the program's text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/info_obj.h"
#include "model/live_score.h"
#include "model/notify_flags.h"

namespace qorn {

class CExportMatch;
class CFlowMatch;
class CFlowMatchUnit;

class CMember;
class CMyFile;

// Status codes.
inline constexpr int kMatchNotPlayable = 0;
inline constexpr int kMatchPlayable = 1;
inline constexpr int kMatchInProgress = 2;
inline constexpr int kMatchCancelled = 3;
inline constexpr int kMatchFinished = 4;
inline constexpr int kMatchCompleted = 5;

// The largest number a stored match may carry, either sign (a record beyond is refused): half the
// largest stored next match number (model/tournament.h), so that a competition that numbers its
// matches on from the largest it reads (a Top X stage numbers after its groups and sheets) keeps
// its counter within what its save stores and its next open reads.
inline constexpr int32_t kMaxStoredMatchNumber = 1 << 29;

// Side outcomes.
inline constexpr int kOutcomePlayed = 0;
inline constexpr int kOutcomeRetired = 1;
inline constexpr int kOutcomeAbsent = 2;

// Match outcomes (CTMatch::GetOutcomeCode): who won, and whether the other side retired or was
// absent.
inline constexpr int kOutcomeUndecided = 0;
inline constexpr int kOutcomeFirstWon = 1;
inline constexpr int kOutcomeSecondWon = 2;
inline constexpr int kOutcomeFirstWonByDefault = 3;
inline constexpr int kOutcomeSecondWonByDefault = 4;

// Live flags bits.
inline constexpr uint32_t kLiveFlagBit1 = 0x2;         // the result came final through a sync text
inline constexpr uint32_t kLiveFlagNoLiveScore = 0x4;  // live scoring not allowed
inline constexpr uint32_t kLiveFlagTieBreakToss = 0x10;

// Sub-match flags bits.
inline constexpr uint32_t kSubMatchFlag = 0x1;
inline constexpr uint32_t kSubMatchDoublesFlag = 0x2;

// Process-wide match defaults, read by the constructor: sets to win = sets index + 2 (initially
// 1, so best of five) and the expected duration in minutes (initially 30). A format sets them
// before it creates matches; the competition reader while a document is loaded.
int GetDefaultSetsIndex();
void SetDefaultSetsIndex(int index);
int GetDefaultMatchMinutes();
void SetDefaultMatchMinutes(int minutes);
// Restores the match defaults and clears the re-entry guard of CTMatch::ActivateSubMatches.
void ResetMatchProcessValues();

// The publication index of a member in the publication tree being built (its serialization
// index, low 16 bits); 0xFFFF for none or a placeholder.
uint32_t FlowMemberId(const CMember* member);
// The flow status of a match status: 0 for 0, 1 for 1 and 2, 2 for 3, 3 for 4 and 5, else 0.
int FlowStatusClass(int status);
// Whether the schedule of the matches not played yet goes into the publication tree: the meeting
// sets it from its publish-logistics option while it builds the tree (off at start; reset by
// ResetMatchProcessValues).
bool GetFlowSchedulePublished();
void SetFlowSchedulePublished(bool on);

// Turns a pool index of a stored record into a member: null for -1 or an unknown index.
using MemberByIndex = std::function<CMember*(int32_t index)>;

// The member a stored side of a draw names: -1 names nobody (*member null); any other index must
// name a member of the pool, or the record is damaged (false): read as nobody, a played result
// would lose its player, and the next save would drop him for good. Without a pool (a record read
// for its texts alone) every index names nobody.
bool ResolveStoredSide(const MemberByIndex& pool, int32_t index, CMember** member);

// How a match record takes a side whose index the pool does not hold: a draw refuses it; a score
// sheet's frozen copy, which keeps its texts and not its members, reads nobody there.
enum class UnknownSide { kRefused, kNobody };

// Values set by the phase that owns a match.
class CFloatingVals {
 public:
  static constexpr uint32_t kPlayable = 0x1;        // belongs to the phase or stage being played
  static constexpr uint32_t kHasPlaceholder = 0x2;  // a participant is a placeholder

  CFloatingVals() = default;
  CFloatingVals(const CFloatingVals&) = default;
  CFloatingVals& operator=(const CFloatingVals&) = default;
  virtual ~CFloatingVals() = default;

  void SetFlag(uint32_t mask, bool on);
  void SetPlayable(bool on) { SetFlag(kPlayable, on); }
  void SetHasPlaceholder(bool on) { SetFlag(kHasPlaceholder, on); }
  // True when any of the given bits is set.
  bool TestFlag(uint32_t mask) const { return (m_flags & mask) != 0; }
  bool IsPlayable() const { return TestFlag(kPlayable); }
  bool HasPlaceholder() const { return TestFlag(kHasPlaceholder); }

  // The two values of the owning phase (phase kind: 1 groups, 2 knock-out, 3 Top X stage; and
  // the group), the flag word and the fourth value (the round index).
  int32_t GetPhaseKind() const { return m_phaseKind; }
  void SetPhaseKind(int32_t v) { m_phaseKind = v; }
  int32_t GetGroup() const { return m_group; }
  void SetGroup(int32_t v) { m_group = v; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t v) { m_flags = v; }
  int32_t GetRoundIndex() const { return m_roundIndex; }
  void SetRoundIndex(int32_t v) { m_roundIndex = v; }

  bool operator==(const CFloatingVals& o) const {
    return m_phaseKind == o.m_phaseKind && m_group == o.m_group && m_flags == o.m_flags &&
           m_roundIndex == o.m_roundIndex;
  }

 private:
  int32_t m_phaseKind = -1;
  int32_t m_group = -1;
  uint32_t m_flags = 0;
  int32_t m_roundIndex = 0;
};

class CTMatch : public CLiveScore, public CInfoObj {
 public:
  // A single match for team format code 0, else a team tie with its sub-matches. Sets to win,
  // default minutes and duration come from the current match defaults; status 1.
  explicit CTMatch(int32_t number = 0, int32_t teamFormatCode = 0);
  // Deep copies: sub-matches by value, participants and partners as pointers.
  CTMatch(const CTMatch& other);
  CTMatch& operator=(const CTMatch& other);
  ~CTMatch() override;

  // ---- Record fields and accessors ----
  int32_t GetNumber() const { return m_number; }
  void SetNumber(int32_t number) { m_number = number; }
  int GetStatus() const { return m_status; }
  void SetStatus(int status) { m_status = status; }  // checks nothing
  int GetWinnerSide() const { return m_winnerSide; }
  void SetWinnerSide(int side) { m_winnerSide = side; }
  // The caller passes side 0 or 1.
  int GetSetsWon(int side) const { return m_setsWon[side & 1]; }
  bool SetSetsWon(int side, int count);
  // -1 for a bad side.
  int GetSideOutcome(int side) const;
  bool SetSideOutcome(int side, int code);
  int GetSetsToWin() const { return GetGamesToWin(); }
  // Stores the sets to win without any check.
  void SetSetsToWin(int n) { StoreGamesToWin(n); }
  int GetMaxSets() const { return 2 * GetSetsToWin() - 1; }
  bool IsResultValidated() const { return m_validated != 0; }
  void SetResultValidated(bool on) { m_validated = on ? 1 : 0; }

  // Participants (side 0/1); null for a bad side or an unknown participant.
  CMember* GetParticipant(int side) const;
  void SetParticipant(int side, CMember* member);
  // Second player of each side in a doubles sub-match of a team tie.
  CMember* GetPartner(int side) const;
  void SetPartner(int side, CMember* member);
  // Number of participants that are set (0 to 2).
  int CountParticipants() const;
  // Bit 0/1 first/second participant missing, bit 2/3 first/second partner missing, ANDed with
  // mask.
  int MissingPartsMask(int mask) const;
  // 1 replaced (or would be, with testOnly); -1 a participant is oldMember but the status is
  // above 1 (nothing changes); 0 neither participant is oldMember.
  int ReplaceParticipant(const CMember* oldMember, CMember* newMember, bool testOnly);

  // Absence masks: meaningful only while the side's outcome is 2. Bit 0/1 the side's
  // first/second player absent, bit 2/3 first/second player disqualified.
  bool SetSideAbsence(int side, int mask);  // false for a bad side or a mask of 256 or more
  int GetSideAbsence(int side) const;       // 0 for a bad side
  int IsSideDisqualified(int side) const;   // 1, 0, or -1 for a bad side

  // Logistics.
  int32_t GetTable() const { return m_table; }
  void SetTable(int32_t table) { m_table = table; }
  int32_t GetDay() const { return m_day; }
  void SetDay(int32_t day) { m_day = day; }
  int32_t GetStartSecond() const { return m_startSecond; }
  void SetStartSecond(int32_t second) { m_startSecond = second; }
  int32_t GetDuration() const { return m_duration; }
  void SetDuration(int32_t seconds) { m_duration = seconds; }
  // Asks the processor for table, day, start and duration ahead of writing them: a plan writes
  // them into thousands of matches spread over the document, one after another.
  void PrefetchLogistics() const { __builtin_prefetch(&m_table, 1); }
  int32_t GetDefaultMinutes() const { return m_defaultMinutes; }
  int32_t GetReferee() const { return m_referee; }
  void SetReferee(int32_t referee) { m_referee = referee; }
  bool GetRefereeFlag() const { return m_refereeFlag != 0; }
  void SetRefereeFlag(bool on) { m_refereeFlag = on ? 1 : 0; }
  // Table 0, day -1, start second -1, duration = default minutes x 60.
  void ResetLogistics();
  // Bit 0 table above 0, bit 1 day 0 or more.
  int GetLogisticsFlags() const;

  int32_t GetRound() const { return m_round; }
  void SetRound(int32_t round) { m_round = round; }
  int32_t GetGroupPosition() const { return m_groupPosition; }
  void SetGroupPosition(int32_t position) { m_groupPosition = position; }

  // Set scores: one per set played; in a team tie one synthetic entry per decided sub-match.
  const std::vector<CSetScore>& GetSetScores() const { return m_sets; }
  std::vector<CSetScore>& SetScores() { return m_sets; }
  void SetSetScores(const std::vector<CSetScore>& sets) { m_sets = sets; }

  const std::string& GetNote() const { return m_note; }
  void SetNote(const std::string& note) { m_note = note; }

  uint32_t GetLiveFlags() const { return m_liveFlags; }
  void SetLiveFlags(uint32_t flags) { m_liveFlags = flags; }
  bool GetTossLock() const { return m_tossLock != 0; }

  int64_t GetSyncId() const { return m_syncId; }
  void SetSyncId(int64_t id) { m_syncId = id; }
  bool HasSyncId() const { return m_syncId > 0; }

  CFloatingVals& FloatingVals() { return m_floating; }
  const CFloatingVals& FloatingVals() const { return m_floating; }
  CNotifyFlags& NotifyFlags() { return m_notify; }
  const CNotifyFlags& NotifyFlags() const { return m_notify; }

  // Team ties.
  int32_t GetTeamFormatCode() const { return m_teamCode; }
  bool IsTeamTie() const { return m_teamCode != 0; }
  uint32_t GetSubMatchFlags() const { return m_subFlags; }
  // Clears bits 0 and 1; with subMatch sets bit 0 and, with doubles too, bit 1.
  void SetSubMatchKind(bool doubles, bool subMatch);
  bool IsSubMatch() const { return (m_subFlags & kSubMatchFlag) != 0; }
  // -1 when not a sub-match, else 1 for a doubles slot, 0 for a singles slot.
  int IsDoublesSubMatch() const;
  // Null for a single match or an index outside 0 .. count - 1.
  CTMatch* GetSubMatch(int i);
  const CTMatch* GetSubMatch(int i) const;
  // -1 for a single match.
  int GetSubMatchCount() const;

  // Clears the live-score part (CLiveScore::Reset, which Reset(bool) hides).
  void ClearLiveScore() { CLiveScore::Reset(); }

  // ---- Stored record ----
  // Writes "MCHD" in the newest form; the result of the writes (1 when all were written).
  int Write(CMyFile& stream) const;
  // Reads one "MCHD" record of a document of format fileVersion; members are resolved through
  // pool (ResolveStoredSide, or nobody for an unknown index where unknown says so). 1 on success;
  // 0 on failure, with this match unchanged.
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion,
           UnknownSide unknown = UnknownSide::kRefused);
  // The logistics block: int32 table, day, start second, duration, referee, then 1 byte referee
  // flag (read only from format 0x40009). 1, or 0 on a failed write or read (unchanged then).
  int WriteLogistics(CMyFile& stream) const;
  int ReadLogistics(CMyFile& stream, int32_t fileVersion);

  // True when the live score agrees with the match; otherwise false and, unless keep, the live
  // score is cleared. Run by the reader after the set scores.
  bool IsLiveScoreConsistent(bool keep);
  // After loading: with both participants of the same component count, an absent side of a
  // single match keeps a non-zero mask or gets 1 (single) / 3 (pair); every other mask becomes 0.
  void NormaliseAbsenceMasks();

  // ---- Result and states ----
  // Clears the result; status 0 with clearParticipants (participants and partners null), else 1.
  // A team tie is then activated.
  void Reset(bool clearParticipants);
  // Turns a match in status 2 into its final state (walkover, cancellation, decision by sets,
  // four-match tie-break) or back to status 1 when undecided.
  void FinishResult();
  std::string GetStatusText() const;
  // The status, but 1 is reported as 2 while live scoring runs (on the match or, for a tie, on
  // a playable sub-match).
  int GetEffectiveStatus() const;
  std::string GetEffectiveStatusText() const;
  bool IsUnderway() const { return m_status > 2; }
  bool IsNotStarted() const { return m_status < 2; }
  // The winning participant once decided, else null; with exactly one participant missing the
  // winner side is first forced (and stored) to the present side.
  CMember* GetWinner();
  // The losing participant once decided, else null; with spareDisqualified also null when the
  // loser's side is disqualified.
  CMember* GetLoser(bool spareDisqualified);
  // One of the match outcomes (kOutcomeUndecided ... kOutcomeSecondWonByDefault).
  int GetOutcomeCode() const;
  // 1 not in this match, 2 not played yet, 3 played, 4 absent or cancelled, 5 retired, else 0.
  int GetPlayerState(const CMember* member) const;
  int GetDisplayState() const;
  int GetPairingState() const;
  // Status above 3, both participants set, both outcomes 0.
  bool IsCleanResult() const;
  // Points by which the loser outranks the winner when at least threshold; else kNoRankingGap.
  static constexpr int kNoRankingGap = -1000000000;
  int GetRankingGap(int threshold) const;

  // ---- Team ties, placeholders, sides ----
  // Rebuilds the sub-matches from the team format, each with setsToWin sets to win; the tie's
  // sets to win become the variant's wins needed.
  void BuildSubMatches(int setsToWin);
  // BuildSubMatches with the sets to win of the first sub-match; "invalid state" without one.
  void RebuildSubMatches();
  // A single match that holds no result (not playable or playable, no set, no point) becomes a
  // tie of teamCode, its sub-matches built with its own sets to win and made playable as a new
  // tie's; participants, number and logistics stay. A document saved while team competitions drew
  // single matches gets its unplayed ties back this way. False, unchanged, for a tie, a
  // sub-match, a match with a result and a code that names no format.
  bool BecomeTeamTie(int32_t teamCode);
  // Rebuilds the sub-matches of a tie whose side outcomes say retired or absent; false only when
  // both sides have an outcome and live flags bit 2 is set.
  bool ClearSubMatchesOnOutcome();
  void ResetSubMatches(bool clearParticipants);
  // Makes the first sub-matches playable after a reset and recomputes the tie. Nested calls
  // return at once.
  void ActivateSubMatches();
  // Recomputes the tie from its sub-matches: kTeamTieBadFormat bad format or too few sub-matches,
  // -1 inconsistent results, 0 undecided, 2 undecided with the tie's live score active, 1 decided
  // or cancelled. shown (may be null) receives the number of sub-matches to show.
  static constexpr int kTeamTieBadFormat = -2;
  int UpdateTeamTie(int* shown);
  // Appends the synthetic set for a sub-match won by side 1 or 2 and counts it; false otherwise.
  bool AddSubMatchWin(int winnerSide, int& wins0, int& wins1);
  // Winner side (1 or 2) of a four-match tie at 2-2: sets, then points, then the stored toss.
  int BreakFourMatchTie();
  // While the toss lock is set: sets or clears the toss bit and returns true; else false.
  bool SetLiveCountFlag(bool on);
  // A team tie: the live score active on any of the first (wins needed) sub-matches.
  bool HasPlayedSubMatches() const;
  // Participants that are set and are not placeholders.
  int CountRealParticipants() const;
  // Both participants set and at least one a placeholder.
  bool HasPlaceholder() const;
  // Both participants set and one of them of this placeholder kind.
  bool HasPlaceholderOfKind(int kind) const;
  // A missing participant loses by absence; two missing cancel. 0 when both are set, else 1.
  int SetWalkoverFromMissing();
  // A placeholder loses against a real participant (or the higher placeholder value loses);
  // false when there is no placeholder.
  bool ResolvePlaceholderWalkover();
  // Exchanges the two sides everywhere (sub-matches included).
  void SwapSides();
  // How close the two sides are by their separation keys, 0 to 4.
  int GetSeparationLevel() const;

  // ---- texts and exchange ----
  // Texts of the match. A missing participant is shown as "<X>" where a name is required.
  // "#%d" with the match number.
  std::string GetNumberText() const;
  // Empty without a day; else "dd/mm/yyyy hh:mm:ss" (long) or "dd/mm hh:mm".
  std::string GetTimeText(bool longForm) const;
  // Empty without a day; else the short time text and " / T%d" when a table is set.
  std::string GetTimeAndTableText() const;
  // Table, time and referee ("A%d " with the referee plus one, unless the group names its own).
  std::string GetLogisticsText(bool longForm, bool withReferee) const;
  // The number text, then ", " and the logistics text when a table or a day is set.
  std::string GetNumberAndLogisticsText(bool longForm, bool withReferee) const;
  // Replaces text by one line of the logistics export, preceded by the header while the
  // process-wide header counter is above 0 (which clears it); 1.
  int AppendLogisticsLine(std::string& text) const;
  // "%d-%d"; a decided four-match tie at 2-2 stars the side that won the tie-break.
  std::string GetSetsWonText() const;
  // Form 0 "names : sets { set list }", 1 the sets won, 2 the details; anything else empty.
  std::string GetResultText(int form) const;
  // The result text, or the running live score while one is in progress. replayResult (may be
  // null) receives the replay's result (0 when there was none).
  std::string GetScoreSummary(int form, int* replayResult) const;
  // The points of each set's loser, seen from one side ("7,-9,-0"), times multiplier; "(A)",
  // "(S)", "{ a - b }" for a tie; empty unless the match is over with both participants.
  std::string GetShortScoreText(bool fromSecondSide, int multiplier) const;
  std::string GetWinnerScoreText() const;
  std::string GetLoserScoreText() const;
  std::string GetCompactResultText(bool preferShort) const;
  // "LS: ..." while a single match is scored live, "LS: n.d." for a live score that does not
  // replay, else the team live-score text.
  std::string GetLiveScoreStatusText(bool preferShort) const;
  // A tie: its absences or "{ 3-0, 1-3 }" of the sub-matches played; a single match: the
  // compact result text.
  std::string GetTeamLiveScoreText(bool preferShort) const;
  // The participant's full display name (with "/" and the partner's for GetSideName); false and
  // an empty text for a bad side or a missing participant.
  bool GetParticipantName(int side, std::string& out) const;
  bool GetSideName(int side, std::string& out) const;

  // Exchange texts with the live-score hub. Codes of DecodeSyncText:
  static constexpr int kSyncNoScore = -99999995;  // no score token, or a second one
  static constexpr int kSyncBadCheckCode = -2;
  static constexpr int kSyncBadNumber = -3;      // "Y" or "u" payload not a number
  static constexpr int kSyncTeamLiveScore = -6;  // "L" for a tie with other sets to win
  static constexpr int kSyncBadToken = -101;
  // "G" logistics, a score token ("R"/"N" status 0, "C" cancelled, "L" live, "S" static), "u"
  // the hub identifier when there is one, "Y" playable (0) or not (1); joined by "^".
  std::string EncodeSyncText(bool resetMark) const;
  // Applies the tokens in order (an error returns at once, earlier tokens stay applied):
  // 1 applied, 2 applied with changed logistics, 0 "N", or a negative code.
  int DecodeSyncText(const std::string& text, bool keepLogistics);
  // CRC-32 of the names without notes ("?NULL@1".."?NULL@4" for missing ones) and "MM"/"SM".
  uint32_t GetCheckCode() const;
  std::string GetCheckCodeText() const;
  // rest = the payload after its 8-character check code; false when the participants check is
  // on, the match is playable or further on, and the code differs from the match's.
  bool CheckScoreToken(const std::string& payload, std::string& rest) const;
  // The logistics bits as base64; the logistics flags (bit 0 table, bit 1 day).
  int EncodeLogisticsText(std::string& out) const;
  // 1 same logistics, 2 different (stored unless testOnly); -1 not base64, -327 cut short,
  // -328 other error (also values out of range).
  int DecodeLogisticsText(const std::string& text, bool testOnly);
  // Status, sets to win, outcomes, absence masks and (decided) the set scores, as base64; a
  // decided match of timed sets marks its status byte with that kind.
  std::string EncodeStaticScore() const;
  // 1 applied (a timed mark gives the match that kind), 0 nothing to apply, negative refused
  // (match unchanged): -201 fewer than 5 bytes, -202 status byte (or a mark never written), -203
  // too few bytes for the sets, -204 a set without a winner, -205 sets to win outside 1..4, -206
  // more sets than 2n - 1, -207 a side outcome above 2, -208 the match's team format is unknown,
  // -210 not decided, -211 fewer than 6 bytes.
  int DecodeStaticScore(const std::string& text);
  // "a..." live-score text, "N" reset, "V..." values text: 1 applied; 0 or negative refused
  // (-1 another kind; values text -2001 to -2009, -2010 - i, -2020), the match unchanged.
  int SetFromSyncText(const std::string& text, const char* strict = nullptr) override;
  // "C" and the toss digit for a four-match tie, else "T".
  std::string GetLiveFlagsText() const;
  // 1 applied; -1 empty, -2 "T" for a four-match tie, -3 "C" without a digit 0..3, -100 other.
  int ParseLiveFlagsText(const std::string& text);
  // Codes of both sides joined by ":" (side -1), of one side (0, 1), else "?".
  std::string GetPlayerCodesText(int side) const;
  // 'P', 'R', 'A', 'S', 'a' or 'X'; 0 when there is no such player.
  char GetPlayerCode(int side, int player) const;
  // "number, flags" and, when asked, ", id1, id2" (-1 for a missing participant).
  std::string GetNotificationText(bool withPlayerIds) const;
  // True when "a-b, c-d, ..." decides the match (applied when apply is set).
  bool ApplySetScoresText(const char* text, bool apply);
  // The match kind from the competition's match template; false when a tie is given one.
  bool SetLiveModeFromText(const char* templateText);
  // The participants check of score tokens (on from the start) and the header counter of the
  // logistics export (0 from the start); ResetTextProcessValues restores both.
  static void SetSyncParticipantsCheck(bool on);
  static bool GetSyncParticipantsCheck();
  static void SetLogisticsHeaderCounter(int count);
  static int GetLogisticsHeaderCounter();
  static void ResetTextProcessValues();

  // ---- Publication ----
  // Fills the compact form of the match: number, won counts, outcomes, side ids, schedule (its
  // flag only while GetFlowSchedulePublished, with a table or a day, status 1 or less and no
  // live-score events); a team tie also its flow status, tie flags and one unit per sub-match of
  // effective status 1 or more; a single match one unit. Throws CStreamException "match encoding
  // result is a tie!" for a decided tie between two real sides, nobody absent, without units.
  void FillFlowMatch(CFlowMatch& flow) const;
  // One unit of this single match or sub-match: ids, partners, sets won, outcomes, set points,
  // sets to win ("invalid number of sets" outside 2..4), flow status and, when scored live, the
  // compact live-score text ("no livescore for absent players" when a side is absent).
  void FillFlowMatchUnit(CFlowMatchUnit& unit) const;

  // Export record of a decided match: 1 written, 0 not exported (undecided or a participant
  // missing), -1 writing failed or the team format is unknown.
  int FillResultRecord(std::FILE* file, CExportMatch& record) const;
  int FillTeamResultRecords(std::FILE* file, CExportMatch& record) const;

  // Property list (the rows of the information dialog) and its one-line debug form.
  int GetInfo(CPropertyList* list, int flags) const override;
  std::string GetDebugLine() const;
  // After a retirement, plays the live score out for the other side and decides the match;
  // false when live scoring is off, the outcomes show no single retirement or the live score
  // cannot be completed.
  bool ApplyLiveScoreWinner();
  // 0 side 0 retired and side 1 played, 1 the opposite, else -1.
  int GetRetiredSide() const;
  bool IsLiveScoreAllowed() const { return (m_liveFlags & kLiveFlagNoLiveScore) == 0; }
  // Clears live flags bit 1 while the effective status is 2 or less, sub-matches included.
  void ClearLiveFlagRecursive();
  // Plausibility of a tie's result against the wins its variant needs.
  bool IsTeamScoreConsistent() const;
  // A tie copies its floating values into every sub-match (without the placeholder flag).
  bool PropagateToSubMatches();
  bool IsFourMatchTie() const;
  bool IsNotificationReady() const;
  // Marks the match as announced when on, playable and with both participants; else clears it.
  bool SetNotificationState(bool on);
  // ---- end of texts and exchange ----

  // ---- simulation ----
  // Plays the match out with invented results: a team tie through SimulateTeamTie, a single
  // match through SimulateSingle; their result.
  int Simulate();
  // A missing participant loses by walkover (both missing: 0), a placeholder loses against a
  // real participant; otherwise random sets leaning towards the side with more ranking points,
  // recorded as live-score events when live-score simulation is on, then decided. 1 done; 0 not
  // possible or the decision disagrees with the simulation.
  int SimulateSingle();
  // Fills the sub-matches from the two teams' line-ups and simulates them in order until a side
  // has the wins needed (a four-match tie at 2-2 goes to the tie-break); sub-matches no longer
  // needed lose their players. 1 done; 0 not possible; -1 the format is unknown or a sub-match
  // ended without a winner.
  int SimulateTeamTie();
  // One random live-score event chosen by the weights (each 0 to 1000000): point of side A, of
  // side B, time-out of A, of B, card of A, of B. An empty event text starts the warm-up ("1"),
  // "1" ends it ("0"). True when an event was applied.
  bool SimulateLiveStep(int weightPointA, int weightPointB, int weightTimeoutA, int weightTimeoutB,
                        int weightCardA, int weightCardB);
  // -1 refused (a participant is a placeholder of kind 3, or the status is below 1); 0 not
  // simulated (status other than 1 without force, or the simulation failed, which leaves the
  // match as it was); 1 reset and simulated.
  int SimulateIfPlayable(bool force);
  // SimulateIfPlayable(false) (its result when 0 or less); then, for a simulated live score, reads
  // the result back through the compact form and the readable sync text: -5/-4 the compact form
  // was refused / gave another result, -2/-3 the same for the sync text (each reported to the
  // process log); 1 otherwise. The simulated result stays in the match in any case.
  int SimulateResult();

  // Live-score simulation is on when the setting SimLiveScore is on and the meeting's live-score
  // options word is not 0.
  static bool IsLiveScoreSimulationOn();
  // The setting SimLiveScore (on at start).
  static bool GetSimLiveScore();
  static void SetSimLiveScore(bool on);
  // Where the meeting's live-score options word is read; without a source (at start) it is 0.
  using LiveScoreOptionsSource = std::function<uint32_t()>;
  static void SetLiveScoreOptionsSource(LiveScoreOptionsSource source);
  // The count of readable-text checks run by SimulateResult since start.
  static int GetSimulationCheckCount();
  // Restores SimLiveScore, drops the options source and sets the check counter to 0.
  static void ResetSimulationProcessValues();

  // ---- end of simulation ----

 private:
  // Helpers of the record, result and tie code reach the fields through this.
  friend struct CTMatchAccess;
  friend bool CopyReferee(CTMatch* destination, const CTMatch* source);
  friend bool CopyLogistics(CTMatch* destination, const CTMatch* source);
  friend void CopyParticipants(CTMatch* destination, const CTMatch* source);
  friend void CopyTieBreakToss(CTMatch* destination, const CTMatch* source);
  friend bool CopyMatchResult(CTMatch* destination, const CTMatch* source);
  friend int MatchesEqual(const CTMatch* a, const CTMatch* b);
  friend int CompareMatches(const CTMatch& left, const CTMatch& right);

  void CopyFieldsFrom(const CTMatch& other);
  void ForceWinnerToPresentSide();

  int32_t m_sideOutcome[2] = {0, 0};
  int32_t m_setsWon[2] = {0, 0};
  int32_t m_status = 0;
  int32_t m_teamCode = 0;
  std::vector<CTMatch> m_subMatches;
  uint8_t m_validated = 0;
  int32_t m_winnerSide = 0;
  uint8_t m_absence[2] = {3, 3};
  int32_t m_number = 0;
  int32_t m_defaultMinutes = 30;
  uint32_t m_subFlags = 0;
  CFloatingVals m_floating;
  uint32_t m_liveFlags = 0;
  int64_t m_syncId = 0;  // not stored
  CMember* m_participant[2] = {nullptr, nullptr};
  CMember* m_partner[2] = {nullptr, nullptr};
  int32_t m_referee = -1;
  uint8_t m_tossLock = 0;
  uint8_t m_refereeFlag = 0;
  std::vector<CSetScore> m_sets;
  std::string m_note;
  int32_t m_round = 0;
  int32_t m_groupPosition = 0;
  // The logistics, which a plan writes into thousands of matches: at an offset that is a
  // multiple of 16 (a field added above must keep it so), so that they share one cache line.
  int32_t m_table = 0;
  int32_t m_day = -1;
  int32_t m_startSecond = -1;
  int32_t m_duration = 0;
  CNotifyFlags m_notify;
};

// Copies the referee number and flag; false when either match is missing.
bool CopyReferee(CTMatch* destination, const CTMatch* source);
// Copies table, day, start second and duration; true when any of them changed; false when
// either match is missing.
bool CopyLogistics(CTMatch* destination, const CTMatch* source);
// Copies both participants and both partners (nothing when either match is missing).
void CopyParticipants(CTMatch* destination, const CTMatch* source);
// Copies the source's toss bit (opening the destination's toss lock for it), then gives the
// destination the source's toss lock.
void CopyTieBreakToss(CTMatch* destination, const CTMatch* source);
// Copies the result part (validated flag, set scores, winner side, sets to win, status, the
// live-score part, sets won, outcomes, absence masks), then checks the destination's live score
// against it (clearing it when it disagrees); the result of that check.
bool CopyMatchResult(CTMatch* destination, const CTMatch* source);
// -1 either missing, 1 equal, 0 different.
int MatchesEqual(const CTMatch* a, const CTMatch* b);
// 0 validations differ, 1 results differ, 2 absences/retirements differ, 3 properties differ,
// 4 statuses differ, 5 equal.
int CompareMatches(const CTMatch& left, const CTMatch& right);
std::string MatchDiffName(int code);
// -1, 0, 1 by scheduled time; unscheduled and missing matches sort last.
int CompareMatchTimes(const CTMatch* a, const CTMatch* b);
// 1 regions differ, 2 clubs differ, 3 provinces differ, 4 all equal.
int CompareSeparationKeys(int region1, int club1, int province1, int region2, int club2,
                          int province2);

// Status names ("non definito" for other values) and player-state names ("stato indefinito").
std::string MatchStatusName(int status);
std::string PlayerStateName(int state);

// Entered set scores.
// "a-b, c-d, ...": 1 when every set was parsed and decided (each appended to sets), else the
// first failure: -1 no text, -11 a part is not a number, -12 not exactly two numbers, -13 a
// score no game ends with, 0 an unfinished set. sets holds the sets parsed before a failure.
int ParseSetScoresText(const char* text, const CLiveScoreFormat& format,
                       std::vector<CSetScore>& sets);
// "a-b", judged by CSetScore::Validate: the set's winner (1 or 2), 0 not finished, -1 no text,
// -11, -12, kParseSetImpossible (811-9, 9-13: no game ends so).
inline constexpr int kParseSetImpossible = -13;
int ParseSetScore(const char* token, CSetScore& set, int gameKind);
// Both 0 or more, different, and the higher equals target.
bool SetScoreReachesTarget(int a, int b, int target);
// Sets won by the plain rule (more points); 1.
int CountSetsWon(const std::vector<CSetScore>& sets, int* won0, int* won1);
// 0 impossible, 1 incomplete, 2 complete.
int CheckSetsComplete(const std::vector<CSetScore>& sets, int setsToWin);
// Outcome of a doubles side from its two players' outcomes, or -1.
int CombinePlayerOutcomes(int first, int second);
// 0 contradiction, 1 the sets must be checked, 2 a valid walkover without sets.
int CheckOutcomesAgainstSets(const std::vector<CSetScore>& sets, int outcome0, int outcome1,
                             int setsToWin, bool allowBothAbsent, bool strict);
// outcomes: 2 side outcomes, or 4 player outcomes (side 0 first, side 1 first, side 0 second,
// side 1 second). -2 bad length, -4/-5 side 0/1 cannot be combined, -3 contradiction, 3 a
// walkover without sets, else CheckSetsComplete.
int CheckResultEntry(const std::vector<CSetScore>& sets, int setsToWin,
                     const std::vector<int>& outcomes, bool allowBothAbsent, bool strict);

}  // namespace qorn
