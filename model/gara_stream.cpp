// The competition's node of the publication tree.
#include "model/gara.h"
#include "model/tournament.h"
#include "stream/stream_types.h"

namespace qorn {

// Copies the competition's own fields first, then adds one child node whose class follows
// m_formula. Without a tournament the node stays without a child and the result is still 1; a
// formula outside the four cases throws.
int CGara::BuildStreamObject(CStreamGara* node) const {
  node->m_formula = static_cast<uint8_t>(m_formula);
  node->m_name = m_name;
  node->m_sigla = m_sigla;
  node->m_typeId = m_typeId;
  node->m_date = m_dayNumber;
  node->m_thirdPlace = static_cast<uint8_t>(m_thirdPlace);
  CTournament* tournament = GetTournament();
  if (tournament == nullptr) return 1;
  std::unique_ptr<CStreamTorneo> phase;
  switch (m_formula) {
    case kStreamFormulaGroupsKnockout:
      phase = CreateStreamNode<CStreamTorneoMX>();
      break;
    case kStreamFormulaSingleGroup:
      phase = CreateStreamNode<CStreamTorneoSG>();
      break;
    case kStreamFormulaKnockout:
      phase = CreateStreamNode<CStreamTorneoEL>();
      break;
    case kStreamFormulaTopX: {
      if (!tournament->HasTopXPhase()) throw CStreamException("mismatched topx tournament");
      auto topx = CreateStreamNode<CStreamTorneoTX>();
      topx->m_topKind = static_cast<uint8_t>(tournament->GetTopKind());
      // The flag needs both conditions: a top AB tournament that does have a group phase leaves
      // m_flags as it was.
      if (tournament->GetTopKind() == kStreamTopAB && !tournament->HasGroupPhase()) {
        topx->m_flags |= kStreamTopABWithoutGroups;
      }
      phase = std::move(topx);
      break;
    }
    default:
      throw CStreamException("unsupported tournament type");
  }
  // The move leaves phase empty, so the tournament must fill the node through the pointer that
  // AttachChild returns.
  CStreamTorneo* attached = node->AttachChild(std::move(phase));
  if (attached == nullptr) throw CStreamException("unable to create tournament node");
  tournament->CreateStreamPhase(attached);
  return 1;
}

}  // namespace qorn
