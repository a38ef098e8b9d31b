// The text forms of a match: number, time, logistics, results, score summaries, the short
// per-set scores, live-score status texts and the names of the two sides.
#include "model/match_texts.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <string>

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

namespace {

// The process-wide values of the match texts and exchange texts.
struct TextProcessValues {
  int logisticsHeaderCounter = 0;
  bool participantsCheck = true;
};

// Created on first use and shared by the whole process, so a change made through one match's
// functions is seen by the others.
TextProcessValues& TextValues() {
  static TextProcessValues values;
  return values;
}

constexpr int kNameWidth = 20;

// Seconds after midnight split into hours (modulo 24), minutes and seconds. A start second
// below 0 (no time) shows as midnight.
struct TimeOfDay {
  int hours;
  int minutes;
  int seconds;
};

TimeOfDay SplitSeconds(int32_t startSecond) {
  const int s = std::max<int32_t>(startSecond, 0);
  // 90061 seconds give 25 hours, shown as 1, with 1 minute and 1 second: 01:01:01.
  return TimeOfDay{s / 3600 % 24, s / 60 % 60, s % 60};
}

bool IsAbsent(int outcome) { return outcome == kOutcomeAbsent; }

}  // namespace

void CTMatch::SetSyncParticipantsCheck(bool on) { TextValues().participantsCheck = on; }
bool CTMatch::GetSyncParticipantsCheck() { return TextValues().participantsCheck; }
void CTMatch::SetLogisticsHeaderCounter(int count) { TextValues().logisticsHeaderCounter = count; }
int CTMatch::GetLogisticsHeaderCounter() { return TextValues().logisticsHeaderCounter; }
// Assigning a fresh object brings back the defaults given in the struct: counter 0 and
// participants check on.
void CTMatch::ResetTextProcessValues() { TextValues() = TextProcessValues(); }

void AppendSetList(const std::vector<CSetScore>& sets, std::string& text) {
  for (size_t i = 0; i < sets.size(); ++i) {
    // The comma goes before the leading space of the next set, so 11-5 and 9-11 give " 11-5,
    // 9-11".
    if (i > 0) text += ',';
    text += StringFormat(" %d-%d", sets[i].pointsA, sets[i].pointsB);
  }
}

bool ReturnTrue(const CTMatch* /*match*/) { return true; }

std::string CTMatch::GetNumberText() const { return StringFormat("#%d", m_number); }

// A match without a day has no time text, even if a start second is set. JulianDayToDate fills the
// month first, while the text puts the day first.
std::string CTMatch::GetTimeText(bool longForm) const {
  if (m_day < 0) return std::string();
  int month = 0, day = 0, year = 0;
  JulianDayToDate(m_day, &month, &day, &year);
  const TimeOfDay t = SplitSeconds(m_startSecond);
  if (longForm) {
    return StringFormat("%02d/%02d/%04d %02d:%02d:%02d", day, month, year, t.hours, t.minutes,
                        t.seconds);
  }
  return StringFormat("%02d/%02d %02d:%02d", day, month, t.hours, t.minutes);
}

std::string CTMatch::GetTimeAndTableText() const {
  if (m_day < 0) return std::string();
  std::string text = GetTimeText(false);
  if (m_table > 0) text += StringFormat(" / T%d", m_table);
  return text;
}

std::string CTMatch::GetLogisticsText(bool longForm, bool withReferee) const {
  std::string referee;
  // The referee is shown one higher than stored, so 4 becomes "A5 ", and just when the referee
  // flag is 0. The sum is made in 64 bits so that the largest stored number doesn't overflow.
  if (withReferee && m_referee >= 0 && m_refereeFlag == 0) {
    referee = StringFormat("A%" PRId64 " ", static_cast<int64_t>(m_referee) + 1);
  }
  std::string text;
  // With a day the text may be "T3, 12/05 10:30, A5 ". With a table alone it says that the match
  // follows on that table, and without either the referee stands alone.
  if (m_day >= 0) {
    if (m_table > 0) text = StringFormat("T%d, ", m_table);
    const std::string time = GetTimeText(longForm);
    text += time;
    if (!time.empty() && !referee.empty()) text += ", ";
    text += referee;
  } else if (m_table > 0) {
    text = StringFormat("T%d, a seguire...", m_table);
    text += ',';
    text += referee;
  } else {
    text = referee;
  }
  return text;
}

std::string CTMatch::GetNumberAndLogisticsText(bool longForm, bool withReferee) const {
  std::string text = GetNumberText();
  // Without table and day just the number is given, so a referee assigned to such a match does not
  // appear here.
  if (m_table > 0 || m_day >= 0) {
    text += ", ";
    text += GetLogisticsText(longForm, withReferee);
  }
  return text;
}

// Replaces the text, despite its name. The header line is written once: the counter is set to 0
// after it, so the following matches give plain rows until SetLogisticsHeaderCounter raises it
// again.
int CTMatch::AppendLogisticsLine(std::string& text) const {
  text.clear();
  TextProcessValues& values = TextValues();
  if (values.logisticsHeaderCounter > 0) {
    text = "# match_no; tavolo; arbitro_flag; arbitroNo; day; daysec\n";
    values.logisticsHeaderCounter = 0;
  }
  text += StringFormat("%d; %d; %d; %d; %d; %d; %d\n", m_number, m_table, m_refereeFlag, m_referee,
                       m_day, m_startSecond, m_duration);
  return 1;
}

std::string CTMatch::GetSetsWonText() const {
  // A four-match tie at 2-2 has a winner that the score can't show, so a star marks the side:
  // "2*-2" for side 1, "2-2*" for side 2. Question marks stand while no winner is set.
  if (m_teamCode != 0 && GetEffectiveStatus() > 3 && IsFourMatchTie() && m_setsWon[0] == 2 &&
      m_setsWon[1] == 2) {
    if (m_winnerSide == 1) return StringFormat("%d*-%d", m_setsWon[0], m_setsWon[1]);
    if (m_winnerSide == 2) return StringFormat("%d-%d*", m_setsWon[0], m_setsWon[1]);
    if (m_winnerSide == 0) return StringFormat("%d?-%d?", m_setsWon[0], m_setsWon[1]);
  }
  return StringFormat("%d-%d", m_setsWon[0], m_setsWon[1]);
}

namespace {

// The participant's full display name, or "<X>".
std::string NameOrMissing(const CMember* member) {
  return member != nullptr ? member->GetFullDisplayName() : std::string("<X>");
}

}  // namespace

// Form 0 is the full line with both names, form 1 the sets won and form 2 the set scores or the
// reason why there are none. Other forms give an empty text.
std::string CTMatch::GetResultText(int form) const {
  switch (form) {
    case 0: {
      std::string text = FitToWidth(NameOrMissing(m_participant[0]), kNameWidth, ' ');
      text += " - ";
      text += FitToWidth(NameOrMissing(m_participant[1]), kNameWidth, ' ');
      text += " : ";
      text += GetSetsWonText();
      text += " {";
      if (m_teamCode == 0) {
        AppendSetList(m_sets, text);
      } else {
        text += " <N.D.>";
      }
      text += " }";
      return text;
    }
    case 1:
      if (m_status == kMatchNotPlayable) return std::string();
      return GetSetsWonText();
    case 2: {
      if (m_status == kMatchNotPlayable) return std::string();
      const int o0 = m_sideOutcome[0];
      const int o1 = m_sideOutcome[1];
      // Both sides out must be tested first: the checks below look at one side each and would
      // blame the first side alone.
      if (o0 != 0 && o1 != 0) return "[incontro annullato]";
      if (o0 == kOutcomeRetired) return "[gioc.1 ritirato]";
      if (o0 == kOutcomeAbsent) {
        return IsSideDisqualified(0) == 1 ? "[gioc.1 squalif.]" : "[gioc.1 assente]";
      }
      if (o1 == kOutcomeRetired) return "[gioc.2 ritirato]";
      if (o1 == kOutcomeAbsent) {
        return IsSideDisqualified(1) == 1 ? "[gioc.2 squalif.]" : "[gioc.2 assente]";
      }
      if (m_teamCode != 0) return StringFormat("{ %d-%d }", m_setsWon[0], m_setsWon[1]);
      std::string text;
      AppendSetList(m_sets, text);
      return text;
    }
    default:
      return std::string();
  }
}

// For an active single match the score comes from replaying the live score; otherwise the stored
// result is used. The replay's own result is handed out through replayResult, which is 0 when no
// replay was made.
std::string CTMatch::GetScoreSummary(int form, int* replayResult) const {
  if (replayResult != nullptr) *replayResult = 0;
  if (m_teamCode != 0 || !IsActive()) return GetResultText(form);
  CLiveScoreState state;
  const int result = Replay(state);
  if (replayResult != nullptr) *replayResult = result;
  if (result < 0) return "<ls invalido>";
  // Once the replay is no longer in progress, its state is not used and the stored result is
  // shown.
  if (result != kLiveInProgress) return GetResultText(form);
  switch (form) {
    case 0: {
      std::string text = FitToWidth(NameOrMissing(m_participant[0]), kNameWidth, ' ');
      text += " - ";
      text += FitToWidth(NameOrMissing(m_participant[1]), kNameWidth, ' ');
      text += StringFormat(" : %d-%d (P) {", state.gamesWon[0], state.gamesWon[1]);
      AppendSetList(state.games, text);
      text += " }";
      return text;
    }
    case 1:
      if (m_status == kMatchNotPlayable) return std::string();
      return state.GetGamesText();
    case 2: {
      if (m_status == kMatchNotPlayable) return std::string();
      // An absence or retirement has its own text, which takes the place of the games played.
      if (m_sideOutcome[0] != 0 || m_sideOutcome[1] != 0) return GetResultText(2);
      std::string text;
      AppendSetList(state.games, text);
      return text;
    }
    default:
      return std::string();
  }
}

// Writes one number per set, the loser's points, negative when the side looked from lost the set.
// For 11-7 and 8-11 the first side gives "7,-8" and the second "-7,8". Unfinished matches and
// those without both participants give an empty text.
std::string CTMatch::GetShortScoreText(bool fromSecondSide, int multiplier) const {
  if (m_status <= kMatchInProgress || m_participant[0] == nullptr || m_participant[1] == nullptr) {
    return std::string();
  }
  if (IsAbsent(m_sideOutcome[0]) || IsAbsent(m_sideOutcome[1])) {
    return (IsSideDisqualified(0) == 1 || IsSideDisqualified(1) == 1) ? "(S)" : "(A)";
  }
  if (m_teamCode != 0) {
    if (m_sets.empty()) return std::string();
    // Ties show the larger number first whichever side won, so fromSecondSide has no effect on
    // them.
    return StringFormat("{ %d - %d }", std::max(m_setsWon[0], m_setsWon[1]),
                        std::min(m_setsWon[0], m_setsWon[1]));
  }
  // Multiplied in 64 bits, so that points times multiplier can't overflow an int.
  const int64_t m = multiplier;
  std::string text;
  for (size_t i = 0; i < m_sets.size(); ++i) {
    if (i > 0) text += ',';
    const int64_t a = m_sets[i].pointsA;
    const int64_t b = m_sets[i].pointsB;
    if (!fromSecondSide) {
      if (b < a) {
        text += StringFormat("%" PRId64, m * b);
      } else if (a <= 0) {
        // A set lost to 0 needs its sign written out, because minus zero would print as "0" and
        // read as a set won.
        text += "-0";
      } else {
        text += StringFormat("%" PRId64, -(m * a));
      }
    } else {
      if (b < a) {
        if (b < 1) {
          text += "-0";
        } else {
          text += StringFormat("%" PRId64, -(m * b));
        }
      } else {
        text += StringFormat("%" PRId64, m * a);
      }
    }
  }
  if (m_sideOutcome[0] == kOutcomeRetired || m_sideOutcome[1] == kOutcomeRetired) text += " (R)";
  return text;
}

std::string CTMatch::GetWinnerScoreText() const {
  if (m_status < kMatchFinished || (m_winnerSide != 1 && m_winnerSide != 2)) return std::string();
  // The score is seen from the winner's side, so the sets the winner took are positive.
  // GetLoserScoreText passes the opposite choice.
  return GetShortScoreText(m_winnerSide == 2, 1);
}

std::string CTMatch::GetLoserScoreText() const {
  if (m_status < kMatchFinished || (m_winnerSide != 1 && m_winnerSide != 2)) return std::string();
  return GetShortScoreText(m_winnerSide == 1, 1);
}

std::string CTMatch::GetCompactResultText(bool preferShort) const {
  // The short form is used just when both sides played; with an absence or retirement the
  // bracketed text of form 2 says which side it was.
  if (preferShort && m_status != kMatchNotPlayable && m_sideOutcome[0] == 0 &&
      m_sideOutcome[1] == 0) {
    return GetShortScoreText(false, 1);
  }
  return GetResultText(2);
}

// A running single match shows its replayed score. Ties, matches not active and replays that are
// over fall through to GetTeamLiveScoreText, which sends single matches on to the compact result.
std::string CTMatch::GetLiveScoreStatusText(bool preferShort) const {
  if (m_teamCode == 0 && IsActive()) {
    CLiveScoreState state;
    const int result = Replay(state);
    if (result < 0) return "LS: n.d.";
    if (result == kLiveInProgress) return state.GetScoreText();
  }
  return GetTeamLiveScoreText(preferShort);
}

std::string CTMatch::GetTeamLiveScoreText(bool preferShort) const {
  if (m_teamCode == 0) return GetCompactResultText(preferShort);
  if (m_sideOutcome[0] > 0) {
    return m_sideOutcome[1] > 0 ? "[ sq. assenti ]" : "[ sq. 1 assente ]";
  }
  if (m_sideOutcome[1] > 0) return "[ sq. 2 assente ]";
  const int64_t played = static_cast<int64_t>(m_setsWon[0]) + m_setsWon[1];
  // Shows as many sub-matches from the start as there are wins: a tie at 2-1 lists the first
  // three. The bound by the list size covers a tie whose sub-matches are fewer than its wins.
  const int64_t count = std::min<int64_t>(static_cast<int64_t>(m_subMatches.size()), played);
  std::string text = "{ ";
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    const CTMatch& sub = m_subMatches[static_cast<size_t>(i)];
    text += StringFormat("%d-%d", sub.m_setsWon[0], sub.m_setsWon[1]);
  }
  text += " }";
  return text;
}

bool CTMatch::GetParticipantName(int side, std::string& out) const {
  // Cleared before the checks, so a false return leaves an empty name and not an old one.
  out.clear();
  if (side != 0 && side != 1) return false;
  const CMember* member = m_participant[side];
  if (member == nullptr) return false;
  out = member->GetFullDisplayName();
  return true;
}

// Adds the partner after a slash in doubles. A side without a participant fails even when a
// partner is set.
bool CTMatch::GetSideName(int side, std::string& out) const {
  if (!GetParticipantName(side, out)) return false;
  if (const CMember* partner = m_partner[side]; partner != nullptr) {
    out += '/';
    out += partner->GetFullDisplayName();
  }
  return true;
}

}  // namespace qorn
