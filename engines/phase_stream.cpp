// The publication nodes of the single group and of the knock-out formats.
#include <algorithm>
#include <utility>

#include "engines/elim_base.h"
#include "engines/group_stream.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "engines/singolo_girone.h"
#include "engines/tree_table.h"
#include "stream/stream_types.h"

namespace qorn {

// Builds the publication nodes of the current phase under a parent stream node. A single group
// becomes a round set holding at most one round; a knock-out becomes one node that
// ExportTreesToStream fills with a tree per sheet, each a list of rounds of flattened matches.
// Failure to create a node, or a sheet with a hole in it, ends in a CStreamException.
int CSingoloGirone::CreateStreamPhase(CStreamObj* parent) {
  CStreamRoundSet* set = parent->AttachChild(CreateStreamNode<CStreamRoundSet>());
  if (set == nullptr) {
    throw CStreamException("error creating stream roundset in singolo girone tournament");
  }
  set->m_kind = kStreamRoundSetFirstPhase;
  set->m_squadre = m_teamFormat != 0 ? 1 : 0;
  if (m_group) {
    AddStreamRound(*m_group, set, "error creating stream round in singolo girone tournament");
  }
  return 1;
}

int CElimBase::CreateStreamPhase(CStreamObj* parent) {
  // A phase whose sheets are not made yet has no bracket to publish (a knock-out node needs one
  // or two trees).
  if (m_sheets.empty()) return 1;
  CStreamElimin* node = parent->AttachChild(CreateStreamNode<CStreamElimin>());
  if (node == nullptr) throw CStreamException("unable to create eliminatoria");
  ExportTreesToStream(*node);
  return 1;
}

void CElimBase::ExportTreesToStream(CStreamElimin& node) {
  // Emptied first so that a second export replaces the trees instead of appending to them.
  node.m_trees.clear();
  node.m_thirdPlace = 0;
  for (size_t s = 0; s < m_sheets.size(); ++s) {
    const CTreeTable* sheet = m_sheets[s].get();
    CStreamTree tree;
    if (sheet != nullptr) {
      const int rounds = static_cast<int>(sheet->GetRounds().size());
      // Rounds go out from the highest index down to the stop round, and never below 0: with 4
      // rounds and a stop round of 1, rounds 3, 2 and 1 are written in that order.
      for (int r = rounds - 1; r >= sheet->GetStopRound() && r >= 0; --r) {
        CFlowMatchList level;
        const int size = sheet->GetRoundSize(r);
        level.Reserve(static_cast<size_t>(std::max(size, 0)));
        for (int i = 0; i < size; ++i) {
          const CGTree* tnode = sheet->GetNode(r, i);
          if (tnode == nullptr || tnode->GetMatch() == nullptr) {
            throw CStreamException("Invalid tree table");
          }
          CFlowMatch flow;
          tnode->GetMatch()->FillFlowMatch(flow);
          level.Add(std::move(flow));
        }
        tree.push_back(std::move(level));
      }
      // The node has room for one third-place match, so only the first sheet supplies it.
      if (s == 0 && sheet->GetThirdPlaceNode() != nullptr) {
        const CTMatch* third = sheet->GetThirdPlaceNode()->GetMatch();
        if (third == nullptr) throw CStreamException("3rd place encoding error");
        node.m_thirdPlace = 1;
        third->FillFlowMatch(node.m_thirdPlaceMatch);
      }
    }
    // A null sheet still adds an empty tree, which keeps tree positions equal to sheet positions.
    node.m_trees.push_back(std::move(tree));
  }
}

}  // namespace qorn
