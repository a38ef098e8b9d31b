/*
 * Decides whether the hub's version of a match may replace the local one, changing neither match.
 * CanMerge drives the rest: it refuses on statuses and sets to win first, then lets the change
 * times decide if the clocks are synced, and only when they leave it open compares the scores.
 * Which of the four score comparisons runs depends on which of the two versions is live. No state
 * is kept between calls, and a null log only silences the messages.
 */
#include "hub/live_merge.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/live_score.h"

namespace qorn {

namespace {

// Change times count units of 100 ns, so 10,000,000 make a second; used only to print differences.
constexpr double kFileTimeSecond = 1e7;

char LiveMark(const CTMatch& m) { return m.IsActive() ? 'L' : 'S'; }

// Declared apart from its definition because GCC takes the attribute only on a declaration; it has
// the compiler check the arguments against the format.
int Log(CLogInterface* log, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

int Log(CLogInterface* log, int level, const char* format, ...) {
  if (log == nullptr) return -1;
  // A longer message is cut to this size by vsnprintf, which still terminates it.
  char text[CLogger::kMaxTextLength];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes through "%s" so that a percent sign in it, as from an event text, is
  // not read as a format again.
  return log->Log(level, "%s", text);
}

}  // namespace

const char* HubStatusName(int status) {
  switch (status) {
    case kMatchNotPlayable:
      return "M_NOTPLAYABLE";
    case kMatchPlayable:
      return "M_PLAYABLE";
    case kMatchInProgress:
      return "M_PLAYING";
    case kMatchCancelled:
      return "M_CANCELLED";
    case kMatchFinished:
      return "M_FINISHED";
    case kMatchCompleted:
      return "M_DONE";
    default:
      return "M_UNKNOWN";
  }
}

int CLiveMergeRules::CompareChangeTimes(const CTMatch& local, const CTMatch& remote,
                                        const CHubClockInfo& clock, CLogInterface* log) {
  if (!local.HasSyncId() || !remote.HasSyncId()) return -1;
  // The skew moves the local time onto the hub's clock before the two are compared. With skew
  // 20,000,000 and maxError 5,000,000, local 100,000,000 becomes 120,000,000; a remote 130,000,000
  // is then 1 second later and gives 3.
  const int64_t localTime = local.GetSyncId() + clock.skew;
  const int64_t remoteTime = remote.GetSyncId();
  const int64_t diff = remoteTime >= localTime ? remoteTime - localTime : localTime - remoteTime;
  // Within the clocks' error the order of the changes cannot be told, so the scores have to
  // decide.
  if (diff <= clock.maxError) return -1;
  const double seconds = static_cast<double>(diff) / kFileTimeSecond;
  if (remoteTime >= localTime) {
    Log(log, 3,
        "Notevole differenza fra i due orologi, ma il remoto e' avanti, dunque accetto il "
        "merging: old=%" PRId64 ", new=%" PRId64 ": diff: %.2lf sec.",
        localTime, remoteTime, seconds);
    return 3;
  }
  Log(log, 3,
      "Troppa differenza fra i due orologi, nonostante la compensazione: old=%" PRId64
      ", new=%" PRId64 ": diff: %.2lf sec.",
      localTime, remoteTime, seconds);
  return 0;
}

int CLiveMergeRules::CompareLiveSequences(const CTMatch& local, const CTMatch& remote,
                                          CLogInterface* log) {
  const std::string& l = local.GetEventText();
  const std::string& r = remote.GetEventText();
  // A hub sequence shorter than the local one would lose events already recorded here.
  if (r.size() < l.size()) {
    Log(log, 3,
        "le due sequenze di mosse non sono compatibili. Old: [%u] \"%s\" != New: [%u] \"%s\"",
        static_cast<unsigned>(l.size()), l.c_str(), static_cast<unsigned>(r.size()), r.c_str());
    return 0;
  }
  // Also keeps the unsigned subtraction below from wrapping round.
  if (l.size() <= 2) return 1;
  // The first character and the last two of the local text are left out of the comparison. For a
  // local text of 6 characters n is 3, so positions 1 to 3 must match; whatever the hub has beyond
  // them is accepted.
  const size_t n = l.size() - 3;
  return l.compare(1, n, r, 1, n) == 0 ? 1 : 0;
}

int CLiveMergeRules::CompareLiveWithStatic(const CTMatch& local, const CTMatch& remote,
                                           CLogInterface* log) {
  const int status = local.GetEffectiveStatus();
  if (status == kMatchPlayable) {
    Log(log, 9,
        "sostituzione del match con livescore ma vuoto in locale sul programma gare con lo "
        "score statico del concentratore");
    return 1;
  }
  if (status != kMatchInProgress) {
    Log(log, 3, "non posso fare il merging perché l'incontro remoto non ha il livescore abilitato");
    return 0;
  }
  // The local score exists only as events, so it is replayed to get the games won and their
  // points.
  CLiveScoreState state;
  local.Replay(state);
  const int a = state.gamesWon[0];
  const int b = state.gamesWon[1];
  const int c = remote.GetSetsWon(0);
  const int d = remote.GetSetsWon(1);
  // Games won cannot be taken back: from a local 1-0 the hub's 2-1 can be reached, 0-2 cannot.
  if (c < a || d < b) {
    Log(log, 3, "score not reachable: (%d-%d) -X-> (%d-%d)", a, b, c, d);
    return 0;
  }
  const int n = a + b;
  const std::vector<CSetScore>& remoteSets = remote.GetSetScores();
  const int stateCount = CountDecidedGames(state, local.GetFormat());
  // Checked before the loop, which indexes both lists up to n. The hub may have more sets than n,
  // since it may be further on.
  if (static_cast<int>(remoteSets.size()) < n || stateCount != n) {
    Log(log, 3, "problema sui set: %d/%u/%u", n, static_cast<unsigned>(remoteSets.size()),
        static_cast<unsigned>(stateCount));
    return 0;
  }
  // Only games decided here are compared; at a local 1-0 against 2-1 that is the first set alone.
  for (int i = 0; i < n; ++i) {
    if (!state.games[static_cast<size_t>(i)].CanFollow(remoteSets[static_cast<size_t>(i)])) {
      return 0;
    }
  }
  return 2;
}

int CLiveMergeRules::CompareStatic(const CTMatch& local, const CTMatch& remote,
                                   CLogInterface* log) {
  // An unplayed local match has no result to defend, so this comes before the comparison, where
  // only code 5 counts as agreement.
  if (local.GetEffectiveStatus() == kMatchPlayable && remote.GetEffectiveStatus() >= 1) return 1;
  const int code = CompareMatches(local, remote);
  if (code == 5) return 1;
  Log(log, 9, "esito negativo sul confronto fra i due incontri. Codice: %d", code);
  return 0;
}

int CLiveMergeRules::CompareStaticWithLive(const CTMatch& local, const CTMatch& remote,
                                           CLogInterface* log) {
  const int status = local.GetEffectiveStatus();
  if (status == kMatchPlayable) return 1;
  if (status == kMatchCancelled) {
    Log(log, 3, "incontro locale annullato");
    return 0;
  }
  CLiveScoreState state;
  remote.Replay(state);
  // Stricter than the opposite case: the hub's replayed games must equal the local result, not
  // just be reachable from it.
  if (state.gamesWon[0] != local.GetSetsWon(0) || state.gamesWon[1] != local.GetSetsWon(1)) {
    Log(log, 3, "probema sugli score: %d/%d/%d/%d", state.gamesWon[0], local.GetSetsWon(0),
        state.gamesWon[1], local.GetSetsWon(1));
    return 0;
  }
  const int n = state.gamesWon[0] + state.gamesWon[1];
  const std::vector<CSetScore>& localSets = local.GetSetScores();
  const int stateCount = CountDecidedGames(state, remote.GetFormat());
  if (static_cast<int>(localSets.size()) != n || stateCount != n) {
    Log(log, 3, "problema sui set: %d/%u/%u", n, static_cast<unsigned>(localSets.size()),
        static_cast<unsigned>(stateCount));
    return 0;
  }
  // Every decided game must have the same points on both sides; a hub game still under way is not
  // in n and is not compared.
  for (int i = 0; i < n; ++i) {
    const CSetScore& s = state.games[static_cast<size_t>(i)];
    const CSetScore& l = localSets[static_cast<size_t>(i)];
    if (s.pointsA != l.pointsA || s.pointsB != l.pointsB) return 0;
  }
  return 2;
}

int CLiveMergeRules::CanMerge(const CTMatch& local, const CTMatch& remote,
                              const CHubClockInfo& clock, CLogInterface* log) {
  const int el = local.GetEffectiveStatus();
  const int er = remote.GetEffectiveStatus();
  // A hub text decodes a decided result to finished, while completed marks one already carried on
  // here. Without this exception the lower status would refuse every such match below.
  if (el == kMatchCompleted && er == kMatchFinished) {
    Log(log, 15, "temporarily raising to M_DONE new incoming result");
  } else {
    if (er < el) {
      Log(log, 3,
          "lo stato dei due incontri non e' compatibile per il merging. Old: %d (%s) != New: %d "
          "(%s)",
          el, HubStatusName(el), er, HubStatusName(er));
      return 0;
    }
    if (el == kMatchNotPlayable) {
      Log(log, 3,
          "lo stato dell'incontro locale (old) non e' accettabile. Old: %d (%s), New: %d (%s)", el,
          HubStatusName(el), er, HubStatusName(er));
      return -1;
    }
  }
  if (local.GetSetsToWin() != remote.GetSetsToWin()) {
    // Once play has begun here, the local score was made under the local number of sets, so a
    // different one is refused; before that the hub's number is acceptable and the checks go on.
    if (el > kMatchPlayable) {
      Log(log, 3,
          "il numero di set da vincere non corrisponde: old=%d/%c, new=%d/%c e il vecchio "
          "incontro e' già iniziato. Merge impossibile",
          local.GetSetsToWin(), LiveMark(local), remote.GetSetsToWin(), LiveMark(remote));
      return -2;
    }
    Log(log, 3,
        "il numero di set da vincere non corrisponde: old=%d/%c, new=%d/%c ma il vecchio incontro "
        "non e' ancora inizato, quindi buono il nuovo",
        local.GetSetsToWin(), LiveMark(local), remote.GetSetsToWin(), LiveMark(remote));
  }
  // Comes after the status checks, so a later time cannot bring in a less advanced match. A 3 or 0
  // ends the matter without looking at the scores; the -1 here means undecided, unlike the -1
  // above, which refuses.
  if (clock.synced) {
    const int decided = CompareChangeTimes(local, remote, clock, log);
    if (decided >= 0) return decided;
  }
  const bool localLive = local.IsActive();
  const bool remoteLive = remote.IsActive();
  if (localLive && remoteLive) return CompareLiveSequences(local, remote, log);
  if (localLive) {
    Log(log, 9, "tentativo di merging da old/qorn live a new/zimpo statico");
    return CompareLiveWithStatic(local, remote, log);
  }
  if (!remoteLive) return CompareStatic(local, remote, log);
  Log(log, 9, "tentativo di merging da old/qorn statico a new/zimpo live");
  return CompareStaticWithLive(local, remote, log);
}

}  // namespace qorn
