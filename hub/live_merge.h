// The rules by which a match's version from the live-score hub may replace the local one: the
// hub's version is taken only when it is at least as advanced as the local one and consistent
// with it (live point sequences that extend the local ones, scores the local score can still
// reach, identical static results, or a clearly newer change time). Each decision is logged.
#pragma once

#include <cstdint>

#include "foundation/logger.h"
#include "model/match.h"

namespace qorn {

// What the merge needs of the clock synchronisation of the handshake (FILETIME units).
struct CHubClockInfo {
  bool synced = false;
  int64_t skew = 0;
  int64_t maxError = 0;
};

// The decision rules, over a local match and the hub's version decoded into a scratch match.
// Each logs through log (may be null).
class CLiveMergeRules {
 public:
  // Above 0 take the remote version (1, 2 or 3), 0 or below keep the local one.
  static int CanMerge(const CTMatch& local, const CTMatch& remote, const CHubClockInfo& clock,
                      CLogInterface* log);
  // -1 no decision; 3 the hub's change time is clearly later; 0 clearly earlier.
  static int CompareChangeTimes(const CTMatch& local, const CTMatch& remote,
                                const CHubClockInfo& clock, CLogInterface* log);
  static int CompareLiveSequences(const CTMatch& local, const CTMatch& remote, CLogInterface* log);
  static int CompareLiveWithStatic(const CTMatch& local, const CTMatch& remote, CLogInterface* log);
  static int CompareStatic(const CTMatch& local, const CTMatch& remote, CLogInterface* log);
  static int CompareStaticWithLive(const CTMatch& local, const CTMatch& remote, CLogInterface* log);
};

// The log's name of an effective status ("M_DONE" for 5).
const char* HubStatusName(int status);

}  // namespace qorn
