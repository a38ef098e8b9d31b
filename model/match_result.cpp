// Deciding a match: reset, the decision step, derived states, and the checks of entered results.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/match.h"
#include "model/match_detail.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

// Turns the recorded state of a match into a decision and answers questions about it afterwards.
// FinishResult looks at the side outcomes first, then at the live-score replay, then at the
// counted sets, and leaves the match finished, cancelled or playable again. The getters derive
// winner, loser, player and pairing states from the status, winner side, outcomes and participants
// stored in the match. The free functions at the end work on typed scores and outcomes without
// touching a match: text becomes sets, and the sets are tested against the outcomes.
void CTMatch::Reset(bool clearParticipants) {
  m_sets.clear();
  m_setsWon[0] = m_setsWon[1] = 0;
  if (clearParticipants) {
    m_participant[0] = m_participant[1] = nullptr;
    m_partner[0] = m_partner[1] = nullptr;
    m_status = kMatchNotPlayable;
  } else {
    m_status = kMatchPlayable;
  }
  CLiveScore::Reset();
  m_sideOutcome[0] = m_sideOutcome[1] = kOutcomePlayed;
  m_winnerSide = 0;
  m_validated = 0;
  m_note.clear();
  // Comes last, when the tie's own state is already cleared; a single match has team code 0 and
  // skips it.
  if (m_teamCode != 0) ActivateSubMatches();
}

// Decides a match whose status the caller has set to kMatchInProgress. Every path past the status
// check leaves another status, so a second call in a row changes no result.
void CTMatch::FinishResult() {
  m_tossLock = 0;
  if (m_status != kMatchInProgress) return;
  m_validated = 0;
  // The set loop below only increments these counters, so a repeated decision would add to the old
  // totals without this.
  m_setsWon[0] = m_setsWon[1] = 0;
  const int n = GetSetsToWin();

  // Walkover and cancellation, by the side outcomes alone.
  const int o0 = m_sideOutcome[0];
  const int o1 = m_sideOutcome[1];
  // A walkover needs the other side to be marked as played; absent against retired does not match
  // and goes on to the sets.
  if ((o0 == kOutcomeAbsent && o1 == kOutcomePlayed) ||
      (o0 == kOutcomePlayed && o1 == kOutcomeAbsent)) {
    const int winner = o0 == kOutcomeAbsent ? 1 : 0;
    // The winner is credited with the full number of sets although m_sets ends up empty, so the
    // tally cannot be recounted from the set scores.
    m_setsWon[winner] = n;
    m_status = kMatchFinished;
    CLiveScore::Reset();
    m_sets.clear();
    m_winnerSide = winner + 1;
    m_validated = 1;
    return;
  }
  if (o0 == kOutcomeAbsent && o1 == kOutcomeAbsent) {
    m_status = kMatchCancelled;
    CLiveScore::Reset();
    m_sets.clear();
    m_winnerSide = 0;
    return;
  }

  // Live scoring of a single match: the replay gives the sets.
  if (IsActive() && m_teamCode == 0) {
    CLiveScoreState state;
    const int result = Replay(state);
    // Replay results 0 and 1 are the index of the winning side; any other value means there is no
    // decision yet.
    if (result != 0 && result != 1) {
      m_sets.clear();
      SetOptionWord(static_cast<uint16_t>(GetOptionWord() & ~kLiveOptRetirement));
      m_sideOutcome[0] = m_sideOutcome[1] = kOutcomePlayed;
      // Only a negative result discards the live score. Other undecided results keep its events,
      // so scoring can continue from them.
      if (result < 0) CLiveScore::Reset();
      m_status = kMatchPlayable;
      m_liveFlags &= ~kLiveFlagBit1;
      m_winnerSide = 0;
      return;
    }
    // The replayed games replace whatever sets were stored, so the count below rests on the
    // events.
    m_sets = state.games;
    // The retirement is held both as an option bit and as a side outcome, and the two are brought
    // into line here. The bit takes precedence: with result 0, side 0 becomes played and side 1
    // retired. Without the bit, an outcome already marked retired sets it.
    if ((GetOptionWord() & kLiveOptRetirement) != 0) {
      m_sideOutcome[result] = kOutcomePlayed;
      m_sideOutcome[1 - result] = kOutcomeRetired;
    } else if (m_sideOutcome[0] == kOutcomeRetired || m_sideOutcome[1] == kOutcomeRetired) {
      SetOptionWord(static_cast<uint16_t>(GetOptionWord() | kLiveOptRetirement));
    }
  }

  // Each set by the game rule of its index.
  const CLiveScoreFormat format = GetFormat();
  // The format can give each position its own game kind, so a set is judged by its index; a set
  // without a winner counts for neither side.
  for (size_t i = 0; i < m_sets.size(); ++i) {
    const int w = m_sets[i].Winner(format.GameKindAt(static_cast<int>(i)));
    if (w == 1) ++m_setsWon[0];
    if (w == 2) ++m_setsWon[1];
  }

  // Stays -1 with fourMatch false when there is no team code or it does not unpack, which keeps
  // the tie-break branch below out of reach.
  int matchCount = -1;
  bool fourMatch = false;
  if (m_teamCode != 0) {
    CGaraSquadraCode code;
    if (code.Unpack(m_teamCode, true)) {
      matchCount = code.MatchCount();
      fourMatch = code.IsFourMatchVariant();
    }
  }

  if (m_setsWon[0] >= n) {
    m_winnerSide = 1;
    m_status = kMatchFinished;
    m_validated = 1;
  } else if (m_setsWon[1] >= n) {
    m_winnerSide = 2;
    m_status = kMatchFinished;
    m_validated = 1;
  } else if (fourMatch && m_setsWon[0] + m_setsWon[1] == matchCount) {
    // Reached when all matches are used up and neither side has n wins, for example 2-2 over four
    // matches with n at 3.
    m_winnerSide = BreakFourMatchTie();
    m_status = kMatchFinished;
    m_validated = 1;
  } else if (m_teamCode != 0 && IsActive()) {
    // An undecided live tie keeps its m_sets, unlike the branch below, which drops them when
    // neither side has won one.
    m_status = kMatchPlayable;
    m_winnerSide = 0;
    m_liveFlags &= ~kLiveFlagBit1;
  } else {
    if (m_setsWon[0] == 0 && m_setsWon[1] == 0) m_sets.clear();
    m_status = kMatchPlayable;
    m_winnerSide = 0;
    m_liveFlags &= ~kLiveFlagBit1;
  }
}

std::string MatchStatusName(int status) {
  switch (status) {
    case 0:
      return "non disputabile";
    case 1:
      return "disputabile";
    case 2:
      return "in corso";
    case 3:
      return "annullato";
    case 4:
      return "terminato";
    case 5:
      return "completato";
    default:
      return "non definito";
  }
}

std::string PlayerStateName(int state) {
  switch (state) {
    case 1:
      return "giocatore non presente";
    case 2:
      return "non ancora disputato";
    case 3:
      return "partita terminata";
    case 4:
      return "giocatore assente";
    case 5:
      return "giocatore ritirato";
    default:
      return "stato indefinito";
  }
}

std::string CTMatch::GetStatusText() const { return MatchStatusName(m_status); }

// Derives the status without storing it: a playable match that already has events, or whose
// playable sub-match has some, is reported as in progress.
int CTMatch::GetEffectiveStatus() const {
  if (m_status != kMatchPlayable) return m_status;
  if (HasEvents()) return kMatchInProgress;
  if (m_teamCode != 0) {
    for (const CTMatch& sub : m_subMatches) {
      if (sub.m_status == kMatchPlayable && sub.HasEvents()) return kMatchInProgress;
    }
  }
  return m_status;
}

std::string CTMatch::GetEffectiveStatusText() const {
  return MatchStatusName(GetEffectiveStatus());
}

void CTMatch::ForceWinnerToPresentSide() {
  const bool has0 = m_participant[0] != nullptr;
  const bool has1 = m_participant[1] != nullptr;
  // Changes the winner side only when exactly one participant is present; with both or neither,
  // the stored decision stands.
  if (has0 != has1) m_winnerSide = has0 ? 1 : 2;
}

// Not const, because a missing opponent can rewrite m_winnerSide before it is read. Null until the
// status is past cancelled.
CMember* CTMatch::GetWinner() {
  if (m_status <= kMatchCancelled) return nullptr;
  ForceWinnerToPresentSide();
  if (m_winnerSide == 1) return m_participant[0];
  if (m_winnerSide == 2) return m_participant[1];
  return nullptr;
}

// After a forced winner the losing slot is the empty one, so the result is null there too.
CMember* CTMatch::GetLoser(bool spareDisqualified) {
  if (m_status <= kMatchCancelled) return nullptr;
  ForceWinnerToPresentSide();
  int loserSide = -1;
  if (m_winnerSide == 1) loserSide = 1;
  if (m_winnerSide == 2) loserSide = 0;
  if (loserSide < 0) return nullptr;
  if (spareDisqualified && IsSideDisqualified(loserSide) == 1) return nullptr;
  return m_participant[loserSide];
}

int CTMatch::GetOutcomeCode() const {
  const int w = m_winnerSide;
  // The winner side (0 none, 1 first, 2 second) is the plain outcome.
  if (w == 1 && m_sideOutcome[1] >= kOutcomeRetired) return kOutcomeFirstWonByDefault;
  // Side 0 lost by an outcome at or above kOutcomeRetired, so the second side's win is reported as
  // one by default.
  if (w == 2 && m_sideOutcome[0] >= kOutcomeRetired) return kOutcomeSecondWonByDefault;
  return w;
}

int CTMatch::GetPlayerState(const CMember* member) const {
  int side = -1;
  if (member != nullptr && member == m_participant[0]) side = 0;
  if (side < 0 && member != nullptr && member == m_participant[1]) side = 1;
  // A null member ends here as well, even when a slot is empty, because null is never matched
  // against the slots.
  if (side < 0) return 1;
  if (m_status < kMatchCancelled) return 2;
  if (m_status == kMatchCancelled) return 4;
  switch (m_sideOutcome[side]) {
    case kOutcomePlayed:
      return 3;
    case kOutcomeRetired:
      return 5;
    case kOutcomeAbsent:
      return 4;
    default:
      return 0;
  }
}

int CTMatch::GetDisplayState() const {
  if (m_status == kMatchNotPlayable) return 0;
  if (m_status > kMatchFinished) return 2;
  switch (CountParticipants()) {
    case 2:
      return 1;
    case 1:
      return 3;
    default:
      return 4;
  }
}

// With a status past playable, anything but two participants gives 3; while playable, one
// participant gives 1 and none gives 2.
int CTMatch::GetPairingState() const {
  const int count = CountParticipants();
  if (m_status > kMatchPlayable) return count == 2 ? 0 : 3;
  if (m_status == kMatchPlayable) {
    if (count == 1) return 1;
    if (count == 0) return 2;
    return 0;
  }
  return 0;
}

bool CTMatch::IsCleanResult() const {
  return m_status > kMatchCancelled && m_participant[0] != nullptr && m_participant[1] != nullptr &&
         m_sideOutcome[0] == kOutcomePlayed && m_sideOutcome[1] == kOutcomePlayed;
}

// Measures an upset: loser's points minus winner's. A winner with 3000 and a loser with 3400 give
// 400, returned for a threshold of 300 but not for 500. Doubles and results with a missing,
// retired or absent side give kNoRankingGap.
int CTMatch::GetRankingGap(int threshold) const {
  if (m_partner[0] != nullptr || m_partner[1] != nullptr || !IsCleanResult()) return kNoRankingGap;
  const CMember* winner = nullptr;
  const CMember* loser = nullptr;
  if (m_winnerSide == 1) {
    winner = m_participant[0];
    loser = m_participant[1];
  } else if (m_winnerSide == 2) {
    winner = m_participant[1];
    loser = m_participant[0];
  }
  const int64_t winnerPoints = winner != nullptr ? winner->GetPoints() : 0;
  const int64_t loserPoints = loser != nullptr ? loser->GetPoints() : 0;
  // Taken in 64 bits so that the subtraction cannot overflow; the return clamps it to INT_MAX.
  const int64_t gap = loserPoints - winnerPoints;
  if (gap < threshold) return kNoRankingGap;
  return static_cast<int>(std::min<int64_t>(gap, INT_MAX));
}

// ---- Entered set scores ----

namespace {

// The non-empty pieces of text between separators, as the C library's tokenizer gives them.
std::vector<std::string> SplitPieces(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    // Skips empty pieces, so "a,,b" gives two pieces and the second has index 1.
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    // At the last piece end equals the text size, so start moves past it and the loop stops.
    start = end + 1;
  }
  return pieces;
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Reads a leading decimal integer as "%d" does (blanks skipped, optional sign); false when there
// is none or it does not fit an int.
bool ReadDecimal(const std::string& text, int& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would be
  // mistaken for a failure.
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  // Characters after the number are ignored, so "11x" reads as 11. The INT bounds matter where
  // long is wider than int.
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

// "11-7" fills pointsA with 11 and pointsB with 7. The dash is a separator and not a sign, so "-5"
// is a single part and returns -12; a part without a number returns -11.
int ParseSetScore(const char* token, CSetScore& set, int gameKind) {
  if (token == nullptr) return -1;
  const std::vector<std::string> parts = SplitPieces(token, '-');
  int values[2] = {0, 0};
  int count = 0;
  for (const std::string& part : parts) {
    int v = 0;
    if (!ReadDecimal(part, v)) return -11;
    if (count < 2) values[count] = v;
    // Counts past two so that "1-2-3" is rejected instead of losing its third number.
    ++count;
  }
  if (count != 2) return -12;
  // Stored before the judgement, so the caller's set holds the numbers even when the score is
  // refused.
  set.pointsA = values[0];
  set.pointsB = values[1];
  // Judged as a finished set entered by hand, as the result dialog and the peers judge it.
  const int judged = set.Validate(gameKind);
  if (judged == CSetScore::kImpossible) return kParseSetImpossible;
  if (judged == CSetScore::kNotFinished) return 0;
  return judged;
}

// Stops at the first piece that is not a finished, possible set and returns its code; the sets
// before it stay in the output. Empty text succeeds with no sets.
int ParseSetScoresText(const char* text, const CLiveScoreFormat& format,
                       std::vector<CSetScore>& sets) {
  sets.clear();
  if (text == nullptr) return -1;
  const std::vector<std::string> pieces = SplitPieces(text, ',');
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string piece = TrimBlanks(pieces[i]);
    CSetScore set;
    const int result = ParseSetScore(piece.c_str(), set, format.GameKindAt(static_cast<int>(i)));
    if (result <= 0) return result;
    sets.push_back(set);
  }
  return 1;
}

// The higher score must equal the target exactly: with target 11, 11-9 passes while 12-10 and
// 11-11 do not.
bool SetScoreReachesTarget(int a, int b, int target) {
  return a >= 0 && b >= 0 && a != b && std::max(a, b) == target;
}

// Compares points alone without the game rule, and a level set counts for nobody. Either output
// pointer may be null.
int CountSetsWon(const std::vector<CSetScore>& sets, int* won0, int* won1) {
  int w0 = 0;
  int w1 = 0;
  for (const CSetScore& set : sets) {
    if (set.pointsA > set.pointsB) ++w0;
    if (set.pointsB > set.pointsA) ++w1;
  }
  if (won0 != nullptr) *won0 = w0;
  if (won1 != nullptr) *won1 = w1;
  return 1;
}

// Returns 2 for a complete result, 1 for one still short and 0 for an impossible one. With three
// sets to win, 3-1 gives 2, 2-1 gives 1, and 4-0 or 3-3 gives 0.
int CheckSetsComplete(const std::vector<CSetScore>& sets, int setsToWin) {
  int w0 = 0;
  int w1 = 0;
  CountSetsWon(sets, &w0, &w1);
  if (w0 > setsToWin || w1 > setsToWin) return 0;
  if (w0 == setsToWin) return w1 == setsToWin ? 0 : 2;
  return w1 == setsToWin ? 2 : 1;
}

// Merges two partners into one side outcome, with -1 for a contradiction. A 1 must be shared by
// both partners; otherwise the larger value counts, so 0 and 2 give 2.
int CombinePlayerOutcomes(int first, int second) {
  if (first == 0 && second == 0) return 0;
  if (first == 1) return second == 1 ? 1 : -1;
  if (first == 0 && second == 1) return -1;
  if (second == 1) return -1;
  return std::max(first, second);
}

// Returns 0 for a contradiction, 1 when the sets have to decide and 2 when an absence decides
// without sets.
int CheckOutcomesAgainstSets(const std::vector<CSetScore>& sets, int outcome0, int outcome1,
                             int setsToWin, bool allowBothAbsent, bool strict) {
  if (outcome0 == 1 && outcome1 == 1) return 0;
  if (!sets.empty()) {
    if (outcome0 >= 2 || outcome1 >= 2) return 0;
    int w0 = 0;
    int w1 = 0;
    CountSetsWon(sets, &w0, &w1);
    // A side with outcome 1 needs an opponent with outcome 0 who already holds the full number of
    // sets, so with three to win, a score of 1-1 is refused.
    if (outcome0 == 1 && (outcome1 != 0 || w1 < setsToWin)) return 0;
    if (outcome1 == 1 && (outcome0 != 0 || w0 < setsToWin)) return 0;
    return 1;
  }
  const bool absent0 = outcome0 >= 2;
  const bool absent1 = outcome1 >= 2;
  if (!absent0 && !absent1) return 0;
  if (outcome0 == 1 || outcome1 == 1) return 0;
  if (absent0 != absent1) return 2;
  // Both sides absent is accepted on request only; in strict mode neither outcome may then be
  // exactly 2.
  if (allowBothAbsent && (!strict || (outcome0 != 2 && outcome1 != 2))) return 2;
  return 0;
}

// Negative results are errors in the outcomes, 3 is a result by absence, and 0 to 2 come from
// CheckSetsComplete.
int CheckResultEntry(const std::vector<CSetScore>& sets, int setsToWin,
                     const std::vector<int>& outcomes, bool allowBothAbsent, bool strict) {
  int side0 = 0;
  int side1 = 0;
  if (outcomes.size() == 4) {
    // Four outcomes alternate between the sides: entries 0 and 2 are partners on the first side, 1
    // and 3 on the second.
    side0 = CombinePlayerOutcomes(outcomes[0], outcomes[2]);
    if (side0 == -1) return -4;
    side1 = CombinePlayerOutcomes(outcomes[1], outcomes[3]);
    if (side1 == -1) return -5;
  } else if (outcomes.size() == 2) {
    side0 = outcomes[0];
    side1 = outcomes[1];
  } else {
    return -2;
  }
  switch (CheckOutcomesAgainstSets(sets, side0, side1, setsToWin, allowBothAbsent, strict)) {
    case 0:
      return -3;
    case 2:
      return 3;
    default:
      return CheckSetsComplete(sets, setsToWin);
  }
}

}  // namespace qorn
