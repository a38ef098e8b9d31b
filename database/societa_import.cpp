// The ASCII clubs import: the line handler hooks of the registry.
#include "database/societa.h"

namespace qorn {

int CSocieta::OnOpen(const char* path) {
  name_ = "Database Ascii-Società";
  source_ = path != nullptr ? path : "";
  provenance_ = 1;
  kind_ = kKindUnknown;
  errorText_.clear();
  return 1;
}

int CSocieta::ProcessLine(char* /*line*/) { return 1; }

int CSocieta::OnComplete(int code, const char* /*path*/) { return code; }

}  // namespace qorn
