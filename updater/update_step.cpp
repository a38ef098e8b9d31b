#include <cstdio>

#include "updater/updater.h"

namespace qorn {

int RunUpdateStep(CUpdateAgent& agent, FILE* /*out*/, std::string* error,
                  std::string* databasePath) {
  *databasePath = agent.DatabasePath();
  *error = "update run not available";
  return 0;
}

void OfferPendingInstaller(CUpdateAgent& /*agent*/, FILE* /*in*/, FILE* /*out*/) {}

int PostUploadTest(const CUploadTestSettings& /*settings*/, const char* /*file*/, FILE* out) {
  std::fprintf(out, "Error code: -1 >>> upload not available\n");
  return 1;
}

}  // namespace qorn
