/*
 * Maps a stored provenance code to its fixed text; an unknown code keeps its number, so 7 gives
 * "sconosciuto (codice: 7)".
 */
#include "database/provenance.h"

#include "foundation/text_helpers.h"

namespace qorn {

std::string ProvenanceText(int code) {
  switch (code) {
    case kProvenanceLocal:
      return "non N.O.R.B.A";
    case kProvenanceFederation:
      return "N.O.R.B.A";
    case kProvenanceAltered:
      return "N.O.R.B.A (alterato)";
    case kProvenanceCustom:
      return "Custom DB";
    default:
      return StringFormat("sconosciuto (codice: %d)", code);
  }
}

}  // namespace qorn
