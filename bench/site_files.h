// The files of a written site with their bytes, and the floor the site benchmarks hold a site
// against: what the site does on the disk, without making the pages' text. The same files, with
// the same bytes, each saved atomically and written whole in one call, in another folder, whose
// sync is made once when every file is saved (as the site commits its pages: one
// AtomicFolderSync for the whole site).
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

// Every file saved atomically into folder, the folder synced once when all are saved; false when
// one failed (the others are still written) or the sync did.
inline bool WriteFilesSyncingFolderOnce(const std::string& folder, const SiteFiles& files) {
  AtomicFolderSync folders;
  bool ok = true;
  for (const auto& [name, text] : files) {
    AtomicFile file;
    ok = file.Open(folder + "/" + name) && file.Write(text) &&
         file.CommitLeavingFolderSync(folders) && ok;
  }
  return folders.Finish() && ok;
}

// The bytes of all the files.
inline size_t TotalBytes(const SiteFiles& files) {
  size_t bytes = 0;
  for (const auto& file : files) bytes += file.second.size();
  return bytes;
}

}  // namespace qorn::bench
