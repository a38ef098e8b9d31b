// Simulation of matches: invented results for single matches (set by set or point by point as a
// live score), team ties from the line-ups of the two teams, single random live-score steps, and
// the simulation entry point of the formats with its read-back checks of the live-score texts.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "model/match.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

namespace {

// Process-wide values of the simulation.
bool g_simLiveScore = true;
CTMatch::LiveScoreOptionsSource g_liveScoreOptionsSource;
int g_simulationCheckCount = 0;

// The upper bound of one weight of SimulateLiveStep.
constexpr int kMaxLiveStepWeight = 1000000;

// The placeholder kind that is never simulated.
constexpr int kUnsimulatedPlaceholderKind = 3;

CMember* ComponentOf(const CMember* team, int index) {
  if (team == nullptr || index < 0) return nullptr;
  return team->ComponentAt(index);
}

}  // namespace

// ---- Process-wide values ----

bool CTMatch::IsLiveScoreSimulationOn() {
  if (!g_simLiveScore || !g_liveScoreOptionsSource) return false;
  return g_liveScoreOptionsSource() != 0;
}

bool CTMatch::GetSimLiveScore() { return g_simLiveScore; }

void CTMatch::SetSimLiveScore(bool on) { g_simLiveScore = on; }

void CTMatch::SetLiveScoreOptionsSource(LiveScoreOptionsSource source) {
  g_liveScoreOptionsSource = std::move(source);
}

int CTMatch::GetSimulationCheckCount() { return g_simulationCheckCount; }

void CTMatch::ResetSimulationProcessValues() {
  g_simLiveScore = true;
  g_liveScoreOptionsSource = nullptr;
  g_simulationCheckCount = 0;
}

// ---- Simulation of one match ----

int CTMatch::Simulate() { return IsTeamTie() ? SimulateTeamTie() : SimulateSingle(); }

int CTMatch::SimulateSingle() {
  // Missing participants: a walkover to the present side, recorded as an absence of the missing
  // one so that the decided result reads the same when it is decided again.
  const int missing = MissingPartsMask(3);
  if (missing == 3) return 0;
  if (missing != 0) {
    SetWalkoverFromMissing();
    return 1;
  }
  if (ResolvePlaceholderWalkover()) return 1;

  const int setsToWin = GetSetsToWin();
  // A match that nobody can win is not simulated.
  if (!IsValidGamesToWin(setsToWin)) return 0;

  const bool live = IsLiveScoreSimulationOn();
  m_sideOutcome[0] = kOutcomePlayed;
  m_sideOutcome[1] = kOutcomePlayed;
  // Both modes start from an empty live score, so that a live score left from before cannot
  // take the place of the simulated sets when the match is decided.
  ClearLiveScore();
  if (live) SetActive(true);
  m_setsWon[0] = 0;
  m_setsWon[1] = 0;
  m_sets.clear();
  std::string events = live ? "0" : "";
  SetEventText(events);

  const CLiveScoreFormat format = GetFormat();
  CPRNG* random = CPRNG::GetInstance();
  if (random == nullptr) return 0;

  // The two draws only advance the sequence: both participants exist here, and their ranking
  // points of the active kind take the place of the drawn strengths.
  random->Range(4000, 9000);
  random->Range(4000, 9000);
  const int strengthA = m_participant[0]->GetPoints();
  const int strengthB = m_participant[1]->GetPoints();

  int won[2] = {0, 0};
  int played = 0;
  while (won[0] < setsToWin && won[1] < setsToWin) {
    // The character that closes the game just won.
    if (live && played > 0) events.push_back('0');
    CSetScore set;
    const int winner = set.Simulate(format.GameKindAt(played), strengthA, strengthB,
                                    live ? &events : nullptr, true);
    // A game without an end: nothing can be decided.
    if (winner != 1 && winner != 2) return 0;
    ++won[winner - 1];
    ++played;
    if (!live) m_sets.push_back(set);
  }
  if (live) SetEventText(events);

  if (std::count(events.begin(), events.end(), '2') > played) return 0;

  SetLiveCountFlag(random->NextBit() != 0);

  m_status = kMatchInProgress;
  FinishResult();
  return m_setsWon[0] == won[0] && m_setsWon[1] == won[1] ? 1 : 0;
}

int CTMatch::SimulateTeamTie() {
  const CGaraSquadraCode code(m_teamCode);
  if (code.IsUnset() || code.MatchCount() < 0 || GetSubMatchCount() != code.MatchCount()) return 0;

  const int missing = MissingPartsMask(3);
  if (missing == 3) return 0;
  if (missing != 0) {
    SetWalkoverFromMissing();
    return 1;
  }
  // A placeholder team has no line-up: it loses by walkover as in a single match.
  if (ResolvePlaceholderWalkover()) return 1;

  const CGaraSquadraSubType::CVariant* found = FindCodeVariant(code);
  if (found == nullptr) return -1;
  const CGaraSquadraSubType::CVariant& variant = *found;

  m_sideOutcome[0] = kOutcomePlayed;
  m_sideOutcome[1] = kOutcomePlayed;
  m_setsWon[0] = 0;
  m_setsWon[1] = 0;
  m_winnerSide = 0;
  m_validated = 0;
  for (CTMatch& sub : m_subMatches) sub.Reset(false);
  m_sets.clear();

  const int winsNeeded = code.WinsNeeded();
  int wins0 = 0;
  int wins1 = 0;
  for (size_t i = 0; i < m_subMatches.size() && wins0 < winsNeeded && wins1 < winsNeeded; ++i) {
    if (i >= variant.slots.size()) return -1;
    const CGaraSquadraSubType::CSlot& slot = variant.slots[i];
    CTMatch& sub = m_subMatches[i];
    sub.SetParticipant(0, ComponentOf(m_participant[0], slot.home1));
    sub.SetParticipant(1, ComponentOf(m_participant[1], slot.away1));
    const bool doubles = IsDoublesSlot(slot);
    sub.SetPartner(0, doubles ? ComponentOf(m_participant[0], slot.home2) : nullptr);
    sub.SetPartner(1, doubles ? ComponentOf(m_participant[1], slot.away2) : nullptr);
    sub.Simulate();
    if (!AddSubMatchWin(sub.GetWinnerSide(), wins0, wins1)) {
      m_setsWon[0] = wins0;
      m_setsWon[1] = wins1;
      return -1;
    }
  }
  m_setsWon[0] = wins0;
  m_setsWon[1] = wins1;

  int winner = 0;
  if (wins0 >= winsNeeded) {
    winner = 1;
  } else if (wins1 >= winsNeeded) {
    winner = 2;
  } else if (wins0 == 0 && wins1 == 0) {
    m_status = kMatchPlayable;
    m_winnerSide = 0;
    return 1;
  } else if (wins0 == wins1 && code.IsFourMatchVariant()) {
    winner = BreakFourMatchTie();
  } else {
    return 1;
  }
  m_winnerSide = winner;
  m_status = kMatchFinished;
  m_validated = 1;
  // The sub-matches that are no longer needed lose their players, as when the tie is recomputed
  // from its sub-matches; those of the minimum played stay playable.
  const size_t played = static_cast<size_t>(wins0 + wins1);
  if (played >= static_cast<size_t>(std::max(0, variant.GetMinimumPlayed()))) {
    for (size_t i = played; i < m_subMatches.size(); ++i) m_subMatches[i].Reset(true);
  }
  return 1;
}

// ---- Live-score steps ----

bool CTMatch::SimulateLiveStep(int weightPointA, int weightPointB, int weightTimeoutA,
                               int weightTimeoutB, int weightCardA, int weightCardB) {
  int weights[6] = {weightPointA,   weightPointB, weightTimeoutA,
                    weightTimeoutB, weightCardA,  weightCardB};
  for (int weight : weights) {
    if (weight < 0 || weight > kMaxLiveStepWeight) return false;
  }
  if (!IsActive()) return false;
  const int status = GetEffectiveStatus();
  if (status != kMatchPlayable && status != kMatchInProgress) return false;

  if (GetEventText().empty()) {
    // The warm-up begins.
    SetTimer(true, 2, 3);
    AddEvent('1');
    return true;
  }
  if (GetEventText() == "1") {
    // The warm-up is over.
    SetEventText("0");
    return true;
  }

  if ((GetOptionWord() & kLiveOptTimeoutA) != 0) weights[2] = 0;
  if ((GetOptionWord() & kLiveOptTimeoutB) != 0) weights[3] = 0;
  if (GetCard(0) == 2) weights[4] = 0;
  if (GetCard(1) == 2) weights[5] = 0;
  uint32_t total = 0;
  for (int weight : weights) total += static_cast<uint32_t>(weight);
  if (total == 0) return false;
  CPRNG* random = CPRNG::GetInstance();
  if (random == nullptr) return false;
  uint32_t draw = random->Modulo(total);

  int band = 0;
  while (draw >= static_cast<uint32_t>(weights[band])) {
    draw -= static_cast<uint32_t>(weights[band]);
    ++band;
  }
  switch (band) {
    case 0:
    case 1: {
      const int result = AddEvent(band == 0 ? '0' : '1');
      if (result < 0) return false;
      m_status = kMatchInProgress;
      FinishResult();
      return true;
    }
    case 2:
      SetTimer(true, 0, 1);
      return SetTimeout(0, 1);
    case 3:
      SetTimer(true, 0, 2);
      return SetTimeout(1, 1);
    case 4:
      return StepCard(0, 1);
    default:
      return StepCard(1, 1);
  }
}

// ---- Entry points of the formats ----

int CTMatch::SimulateIfPlayable(bool force) {
  if (HasPlaceholderOfKind(kUnsimulatedPlaceholderKind) || m_status < kMatchPlayable) return -1;
  if (m_status != kMatchPlayable && !force) return 0;
  const CTMatch before(*this);
  Reset(false);
  if (Simulate() > 0) return 1;
  // A simulation that failed leaves nothing behind.
  *this = before;
  return 0;
}

int CTMatch::SimulateResult() {
  CTMatch compactCopy(*this);
  const int simulated = SimulateIfPlayable(false);
  if (simulated <= 0) return simulated;
  if (!HasEvents()) return 1;

  CTMatch syncCopy(compactCopy);

  // The compact form gives the same match.
  compactCopy.Reset(false);
  if (compactCopy.DecodeCompact(EncodeCompact()) < 1) {
    LogMessageAlways("?error here! #3\n");
    return -5;
  }
  compactCopy.SetStatus(kMatchInProgress);
  compactCopy.FinishResult();
  if (MatchesEqual(&compactCopy, this) != 1) {
    LogMessageAlways("?error here! #4\n");
    return -4;
  }

  // So does the readable sync text.
  ++g_simulationCheckCount;
  syncCopy.Reset(false);
  if (syncCopy.SetFromSyncText(GetSyncText()) < 1) {
    LogMessageAlways("?error here! #7 [%d]\n", g_simulationCheckCount);
    return -2;
  }
  syncCopy.SetStatus(kMatchInProgress);
  syncCopy.FinishResult();
  if (MatchesEqual(&syncCopy, this) != 1) {
    LogMessageAlways("?error here! #6\n");
    return -3;
  }
  return 1;
}

}  // namespace qorn
