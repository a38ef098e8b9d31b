/*
 * Splits paths into drive, folder, name and extension, and joins or renames them from those parts.
 * SplitPath does the cutting on text alone, without touching the disk; GetPathPart picks or
 * rejoins the pieces, and ReplaceExtension builds on it.
 */
#include <string>

#include "foundation/os_dep.h"
#include "foundation/text_helpers.h"

namespace qorn {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Spelled out as ranges, so the result does not depend on the locale and a negative char is no
// problem.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct PathParts {
  std::string drive;   // "C:" or empty
  std::string folder;  // with its trailing separator
  std::string name;
  std::string extension;  // with its leading "."
};

// Splits like the C run time's path splitter: "\" and "/" separate folders, a leading letter and
// ":" is the drive, the extension starts at the last "." of the file name.
PathParts SplitPath(const std::string& path) {
  PathParts parts;
  size_t pos = 0;
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    pos = 2;
  }
  size_t fileStart = pos;
  // Ends just past the last separator. "C:\logs\app.old.txt" gives drive "C:", folder "\logs\",
  // name "app.old" and extension ".txt"; "D:a.txt" has an empty folder.
  for (size_t i = pos; i < path.size(); ++i) {
    if (IsSeparator(path[i])) fileStart = i + 1;
  }
  parts.folder = path.substr(pos, fileStart - pos);
  std::string file = path.substr(fileStart);
  // Searching only the file part keeps a dot in a folder name from counting. A name like
  // ".profile" is all extension, with an empty name.
  size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.extension = file.substr(dot);
  }
  return parts;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return ToLowerString(a) == ToLowerString(b);
}

std::string WithDot(const char* extension) {
  std::string out = extension;
  if (out.empty() || out[0] != '.') out.insert(out.begin(), '.');
  return out;
}

}  // namespace

std::string COSDep::JoinPath(const char* folder, const char* name) {
  CStringEx path(folder);
  path.AppendPath(name);
  return path;
}

std::string COSDep::JoinPath3(const char* a, const char* b, const char* c) {
  return JoinPath(JoinPath(a, b).c_str(), c);
}

int COSDep::GetPathPart(const std::string& path, std::string* out, int part) {
  if (out == nullptr) return 0;
  // The parts are copies, so out may point to the path string itself.
  PathParts parts = SplitPath(path);
  switch (part) {
    case 0:
      *out = parts.drive;
      break;
    case 1:
      *out = JoinPath(parts.drive.c_str(), parts.folder.c_str());
      break;
    case 2:
      *out = parts.name + parts.extension;
      break;
    case 3:
      *out = parts.extension;
      break;
    case 4:
      *out = parts.name;
      break;
    case 5:
      *out = JoinPath3(parts.drive.c_str(), parts.folder.c_str(), parts.name.c_str());
      break;
    default:
      *out = path;
      break;
  }
  return 1;
}

std::string COSDep::ReplaceExtension(const char* path, const char* extension,
                                     const char* alternative) {
  if (extension == nullptr || *extension == '\0') return std::string();
  const std::string wanted = WithDot(extension);
  const std::string source = path != nullptr ? path : "";
  std::string base;
  std::string current;
  GetPathPart(source, &base, 5);
  GetPathPart(source, &current, 3);
  // Case is ignored here. For a base of "log" and a wanted "txt", a current ".cfg" gives
  // "log.txt"; a current ".TXT" gives "log.old" with the alternative "old", and "log.txt.2" with
  // no alternative or one that equals the wanted extension.
  if (!EqualNoCase(current, wanted)) return base + wanted;
  if (alternative != nullptr && *alternative != '\0') {
    const std::string other = WithDot(alternative);
    if (!EqualNoCase(other, wanted)) return base + other;
  }
  return base + wanted + ".2";
}

}  // namespace qorn
