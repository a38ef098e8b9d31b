// The publication of the groups-like units (round-robin groups, serpentine stages, Top AB
// columns): one group's matches and standings into its node of the publication tree.
#pragma once

namespace qorn {

class CGroupedMatches;
class CStreamObj;
class CStreamRound;

// Every match of the group in its order as a compact match; then, when the group has standings
// ready, one rank row per standings row in standings order (publication index, points, won and
// lost counts, the row's tie-break text). Throws CStreamException "failed to compute rank for
// export" when the standings cannot be computed. 1.
int ExportGroupsToStream(CGroupedMatches& group, CStreamRound& round);

// A round node for the group, filled and attached to parent (a round set); throws
// CStreamException with failText when it cannot be made.
void AddStreamRound(CGroupedMatches& group, CStreamObj* parent, const char* failText);

}  // namespace qorn
