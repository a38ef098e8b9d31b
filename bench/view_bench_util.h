// What the view benchmarks share: a private profile and data folder for the run (removed at the
// end) with the program's wiring, and a result dialog that types 3-0 and confirms.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/program_wiring.h"
#include "model/match.h"
#include "results/ui/match_base.h"

namespace qorn::bench {

struct PrivateFolder {
  std::string path;
  ~PrivateFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// The first call makes the folder, points the profile and data folders at it and wires the
// program; later calls do nothing.
inline void PrivateFolders() {
  static PrivateFolder folder;
  if (!folder.path.empty()) return;
  char pattern[] = "/tmp/qorn-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  folder.path = pattern;
  setenv("QORN_CONFIG_HOME", (folder.path + "/config").c_str(), 1);
  setenv("QORN_DATA_HOME", (folder.path + "/data").c_str(), 1);
  WireProgram();
}

// A result dialog that types 3-0 for the first side and confirms.
class TypingDialog : public CMatchBase {
 public:
  int DoModal() override {
    m_copy.ApplySetScoresText("11-7, 11-9, 11-5", true);
    return 1;
  }
  int StoreToMatch(CTMatch* target) override {
    *target = m_copy;
    return 1;
  }
  int LoadFromMatch(const CTMatch* source) override {
    m_copy = *source;
    return 1;
  }

 private:
  CTMatch m_copy;
};

}  // namespace qorn::bench
