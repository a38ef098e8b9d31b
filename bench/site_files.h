// The files of a written site with their bytes, and the floor the site benchmarks hold a site
// against: the same files, with the same bytes, saved atomically in another folder.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"

namespace qorn::bench {

using SiteFiles = std::vector<std::pair<std::string, std::string>>;

// The files of a folder (not its subfolders' contents) with their bytes, by name.
inline SiteFiles FolderFiles(const std::string& folder) {
  SiteFiles files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string bytes;
    if (ReadWholeFile(entry.path().string(), &bytes, size_t{1} << 30))
      files.emplace_back(entry.path().filename().string(), std::move(bytes));
  }
  return files;
}

// Every file saved atomically into folder; false when one failed (the others are still written).
inline bool WriteFilesAtomic(const std::string& folder, const SiteFiles& files) {
  bool ok = true;
  for (const auto& [name, text] : files) ok = WriteFileAtomic(folder + "/" + name, text) && ok;
  return ok;
}

// The bytes of all the files.
inline size_t TotalBytes(const SiteFiles& files) {
  size_t bytes = 0;
  for (const auto& file : files) bytes += file.second.size();
  return bytes;
}

}  // namespace qorn::bench
