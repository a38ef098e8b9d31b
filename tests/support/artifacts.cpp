#include "support/artifacts.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace test {

std::string ArtifactsFolder() {
  namespace fs = std::filesystem;
  // The test binaries live in <tree>/tests/<folder>/ (or one level deeper for nested folders);
  // the build tree is the nearest parent holding CMakeCache.txt.
  std::error_code ec;
  if (const char* own = std::getenv("QORN_TEST_ARTIFACTS"); own != nullptr && *own != '\0') {
    fs::create_directories(own, ec);
    return own;
  }
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  while (!dir.empty() && dir != dir.root_path() && !fs::exists(dir / "CMakeCache.txt"))
    dir = dir.parent_path();
  if (dir.empty() || dir == dir.root_path()) dir = fs::temp_directory_path();
  const fs::path artifacts = dir / "artifacts";
  fs::create_directories(artifacts, ec);
  return artifacts.string();
}

}  // namespace test
