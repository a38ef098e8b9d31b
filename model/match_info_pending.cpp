// The property list of a match is built with the match texts; until they are in place a match
// describes itself with no lines. Whoever adds CTMatch::GetInfo with the texts removes this file.
#include "model/match.h"

namespace qorn {

int CTMatch::GetInfo(CPropertyList*, int) const { return 1; }

}  // namespace qorn
