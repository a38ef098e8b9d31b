// Internal helpers shared by the match sources; not for use outside the match code.
#pragma once

#include <cstdint>

#include "model/match.h"

namespace qorn {

namespace match_detail {

// The process-wide values of the match code, in one resettable place.
struct MatchProcessValues {
  int defaultSetsIndex = 1;
  int defaultMinutes = 30;
  bool activating = false;    // re-entry guard of CTMatch::ActivateSubMatches
  bool flowSchedule = false;  // GetFlowSchedulePublished
};
MatchProcessValues& ProcessValues();

// Format versions from which the fields of "MCHD" are read.
inline constexpr int32_t kPartnersAndTeamVersion = 0x40003;
inline constexpr int32_t kGroupPositionVersion = 0x40004;
inline constexpr int32_t kRefereeFlagVersion = 0x40009;
inline constexpr int32_t kAbsenceMaskVersion = 0x4000B;
inline constexpr int32_t kLiveFlagsVersion = 0x40013;
inline constexpr int32_t kLiveScoreVersion = 0x4001A;
inline constexpr int32_t kEventTextVersion = 0x4001F;
inline constexpr int32_t kStartMarkVersion = 0x40020;
inline constexpr int32_t kDoublesWordVersion = 0x40021;
inline constexpr int32_t kGameKindFlagsVersion = 0x40030;

// The most set scores a stored single match may hold (sets to win at most 4).
inline constexpr uint32_t kMaxStoredSets = 7;

}  // namespace match_detail

// Reaches the fields of a match for the helpers of the match sources.
struct CTMatchAccess {
  // The body of Read, into m (a scratch copy); subRecord for a sub-match of a tie.
  static int ReadBody(CTMatch& m, CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion,
                      bool subRecord, UnknownSide unknown);
};

}  // namespace qorn
