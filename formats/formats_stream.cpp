// The publication nodes of the groups followed by a knock-out and of the Top X formats.
#include "engines/group_stream.h"
#include "engines/grouped_matches.h"
#include "formats/mixed_tournament.h"
#include "formats/topx_tournament.h"
#include "stream/stream_types.h"

namespace qorn {

// Publishes the first phase as one round set with a stream round per group, in group order. A node
// that cannot be created or a null group ends the publication with a CStreamException.
int CMixedTournament::CreateStreamPhase(CStreamObj* parent) {
  CStreamRoundSet* set = parent->AttachChild(CreateStreamNode<CStreamRoundSet>());
  if (set == nullptr) throw CStreamException("unable to create roundset");
  set->m_kind = kStreamRoundSetFirstPhase;
  set->m_squadre = m_teamFormat != 0 ? 1 : 0;
  const int groups = GetGroupCount();
  for (int g = 0; g < groups; ++g) {
    CGroupedMatches* group = GetGroup(g);
    if (group == nullptr) throw CStreamException("error creating stream round");
    AddStreamRound(*group, set, "error creating stream round");
  }
  // From phase index 1 on, the knock-out's nodes join the same parent, after the round set of the
  // groups.
  if (m_phaseIndex > 0) CElimBase::CreateStreamPhase(parent);
  return 1;
}

int CTopXTournament::CreateStreamPhase(CStreamObj* parent) {
  CMixedTournament::CreateStreamPhase(parent);
  // The groups and any knock-out are already attached at this point, so 0 means only that no Top X
  // round set was added, not that nothing was published.
  if (GetCurrentPhase() != 3) return 0;
  CStreamRoundSet* set = parent->AttachChild(CreateStreamNode<CStreamRoundSet>());
  if (set == nullptr) throw CStreamException("unable to create 2nd roundset for TopX");
  set->m_kind = kStreamRoundSetTopX;
  set->m_squadre = GetTeamFormat() != 0 ? 1 : 0;
  const int stages = GetTopXStageCount();
  for (int s = 0; s < stages; ++s) {
    CGroupedMatches* stage = GetTopXStage(s);
    if (stage == nullptr) throw CStreamException("error creating stream round in last topx phase");
    AddStreamRound(*stage, set, "error creating stream round in last topx phase");
  }
  return 1;
}

}  // namespace qorn
