/*
 * Keeps a newest-first list of distinct real paths in memory and copies it to and from numbered
 * profile values. Load and Add both pass paths through RealPath and drop what comes back empty, so
 * a plain string comparison finds a repeat. Adding or removing changes memory alone; the profile
 * follows when Save is called. The menu text rests on AbbreviatePath, which leaves out middle
 * folders.
 */
#include "shell/recent_files.h"

#include <algorithm>

#include "foundation/text_helpers.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace qorn {

namespace {

std::string KeyOf(int index) { return StringFormat("File%d", index + 1); }

// The result has at least one part, so AbbreviatePath may call back() on it. An absolute path
// starts with an empty part: "/a/b" gives "", "a" and "b".
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace

void CRecentFiles::Load() {
  paths_.clear();
  for (int i = 0; i < capacity_; ++i) {
    std::string path = RealPath(GetProfileString(kRecentFileSection, KeyOf(i), ""));
    if (path.empty() || std::find(paths_.begin(), paths_.end(), path) != paths_.end()) continue;
    paths_.push_back(std::move(path));
  }
}

void CRecentFiles::Save() const {
  for (int i = 0; i < capacity_; ++i) {
    std::string key = KeyOf(i);
    if (i < Count()) {
      WriteProfileString(kRecentFileSection, key, paths_[static_cast<size_t>(i)]);
    } else if (!GetProfileString(kRecentFileSection, key, "").empty()) {
      // A place past the end of the list is blanked, else the next Load would bring a removed path
      // back.
      WriteProfileString(kRecentFileSection, key, "");
    }
  }
}

void CRecentFiles::Add(const std::string& given) {
  const std::string path = RealPath(given);
  if (path.empty() || capacity_ <= 0) return;
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
  paths_.insert(paths_.begin(), path);
  if (Count() > capacity_) paths_.resize(static_cast<size_t>(capacity_));
}

bool CRecentFiles::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  paths_.erase(paths_.begin() + index);
  return true;
}

std::string CRecentFiles::Get(int index) const {
  if (index < 0 || index >= Count()) return {};
  return paths_[static_cast<size_t>(index)];
}

std::string CRecentFiles::MenuText(int index, size_t maxLength) const {
  if (index < 0 || index >= Count()) return {};
  std::string shown = AbbreviatePath(paths_[static_cast<size_t>(index)], maxLength);
  std::string text = StringFormat("&%d ", index + 1);
  for (char c : shown) {
    // Menus read a single "&" as the mark of an access key, so one inside a folder name would not
    // show.
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

std::string AbbreviatePath(const std::string& path, size_t maxLength) {
  if (path.size() <= maxLength) return path;
  std::vector<std::string> parts = SplitPath(path);
  const std::string& file = parts.back();
  // The head: the first folder (with the root for an absolute path). Every entry shows where its
  // file is: with nothing between the head and the file, the whole path; with a long name, the
  // head, "..." and the name, whatever their length.
  size_t headParts = parts.size() > 1 && parts[0].empty() ? 2 : 1;
  if (parts.size() <= headParts + 1) return path;
  std::string head;
  // Example: "/home/club/docs/2024/cup.qrn" with maxLength 24. The head "/home/..." (9) and the
  // tail "/cup.qrn" (8) make 17; with "/2024" it is 22 and fits, with "/docs" it would be 27, so
  // the result is "/home/.../2024/cup.qrn".
  for (size_t i = 0; i < headParts; ++i) head += (i > 0 ? "/" : "") + parts[i];
  head += "/...";
  std::string tail = "/" + file;
  if (head.size() + tail.size() > maxLength) return head + tail;
  // More folders of the end while they fit.
  for (size_t i = parts.size() - 1; i-- > headParts;) {
    std::string longer = "/" + parts[i] + tail;
    if (head.size() + longer.size() > maxLength) break;
    tail = std::move(longer);
  }
  return head + tail;
}

}  // namespace qorn
