#include "results/match_base.h"

namespace qorn {

std::unique_ptr<CMatchBase> CMatchBase::CreateResultDialog(CTMatch* match, CTournament* format) {
  (void)format;
  if (match == nullptr) return nullptr;
  return nullptr;  // the dialogs join here
}

}  // namespace qorn
