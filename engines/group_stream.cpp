/*
 * Publishes one group as a node of the publication tree: AddStreamRound creates and attaches the
 * round node, then ExportGroupsToStream fills it with compact copies of the matches and, when the
 * standings are ready, with rank rows computed on the spot.
 */
#include "engines/group_stream.h"

#include <algorithm>
#include <utility>

#include "engines/grouped_matches.h"
#include "engines/standings.h"
#include "model/member.h"
#include "stream/stream_types.h"

namespace qorn {

int ExportGroupsToStream(CGroupedMatches& group, CStreamRound& round) {
  round.m_matches.Reserve(round.m_matches.Count() + group.GetMatchVector().size());
  for (const CTMatch& match : group.GetMatchVector()) {
    CFlowMatch flow;
    match.FillFlowMatch(flow);
    round.m_matches.Add(std::move(flow));
  }
  if (!group.HasStandings() || !group.AreStandingsReady()) return 1;
  if (group.TallyResults() < 0 || group.ComputeStandings() < 0) {
    throw CStreamException("failed to compute rank for export");
  }
  for (int i = 0; i < group.GetPlayerCount(); ++i) {
    CStandingsRowOut out;
    const int answer = group.GetStandingsRow(i, &out);
    // Answer 99 leaves the row out without failing the export, while 0 and negative answers abort
    // it.
    if (answer == 99) continue;
    if (answer <= 0) throw CStreamException("failed to compute rank for export");
    CFlowRankRow row;
    row.m_id = static_cast<uint16_t>(FlowMemberId(out.member));
    // The counts are clamped before narrowing to eight bits: 300 points become 255, where a bare
    // cast would give 44.
    row.m_points = static_cast<uint8_t>(std::clamp(out.points, 0, 255));
    row.m_won = static_cast<uint8_t>(std::clamp(out.wins, 0, 127));
    row.m_lost = static_cast<uint8_t>(std::clamp(out.losses, 0, 127));
    row.m_text = out.tieBreakText;
    round.m_rank.Add(row);
  }
  return 1;
}

void AddStreamRound(CGroupedMatches& group, CStreamObj* parent, const char* failText) {
  CStreamRound* round = parent->AttachChild(CreateStreamNode<CStreamRound>());
  if (round == nullptr) throw CStreamException(failText);
  ExportGroupsToStream(group, *round);
}

}  // namespace qorn
