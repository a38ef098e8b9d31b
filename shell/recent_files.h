// The list of the documents opened or saved last (four), kept in the profile section
// "Recent File List" as "File1" to "File4", newest first. Every entry is the file's real path
// (platform/folders.h RealPath), so a file is listed once whatever spelling it was opened with.
#pragma once

#include <string>
#include <vector>

namespace qorn {

inline constexpr int kRecentFileCount = 4;
inline constexpr const char* kRecentFileSection = "Recent File List";

class CRecentFiles {
 public:
  explicit CRecentFiles(int capacity = kRecentFileCount) : capacity_(capacity) {}

  // Reads the list from the profile (empty and missing values skipped, repeats dropped).
  void Load();
  // Writes the list to the profile (an emptied place is written empty).
  void Save() const;

  // Puts the path's real path first (moving it when it is listed already) and keeps the newest
  // ones.
  void Add(const std::string& path);
  // Drops the entry; false when the index is outside the list.
  bool Remove(int index);
  void Clear() { paths_.clear(); }

  int Count() const { return static_cast<int>(paths_.size()); }
  // Empty outside the list.
  std::string Get(int index) const;
  const std::vector<std::string>& Paths() const { return paths_; }
  // The menu text of an entry: "&1 " and the path, shortened to about maxLength characters by
  // leaving out folders in the middle; "&" doubled. Empty outside the list.
  std::string MenuText(int index, size_t maxLength = 30) const;

 private:
  int capacity_;
  std::vector<std::string> paths_;
};

// A path shortened to about maxLength characters: the first folder, "..." and as many of the last
// parts as fit, at least the file name (so every entry shows its folder, however long its name).
std::string AbbreviatePath(const std::string& path, size_t maxLength);

}  // namespace qorn
