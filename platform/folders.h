// Where the program keeps its settings, its data, its lock and the files it ships with.
#pragma once

#include <string>
#include <string_view>

namespace qorn {

// The folders' paths; nothing is created.
// Config folder: $QORN_CONFIG_HOME, else $XDG_CONFIG_HOME/NORBA, else ~/.config/NORBA.
std::string ConfigFolderPath();
// Data folder: $QORN_DATA_HOME, else $XDG_DATA_HOME/NORBA/QORN, else ~/.local/share/NORBA/QORN.
std::string DataFolderPath();
// Folder of the machine-wide settings file: /etc/NORBA unless overridden.
std::string SystemConfigFolderPath();
// Folder of the single-instance lock: $XDG_RUNTIME_DIR when it is an existing folder, else the
// config folder.
std::string RuntimeFolderPath();

// The same folders, created when missing (every folder created gets mode 0700). Empty, with
// *error set, when a folder cannot be created or the path is not a folder.
std::string ConfigFolder(std::string* error = nullptr);
std::string DataFolder(std::string* error = nullptr);
std::string RuntimeFolder(std::string* error = nullptr);

// The installation folder with the read-only files that ship with the program: the override when
// set; else "share/qorn" beside the "bin" folder of the executable; else the build tree's share
// folder, else the source tree's; empty when none exists.
std::string InstallFolder();
// The same search for a given executable path (used by InstallFolder; exposed for tests).
std::string InstallFolderFor(const std::string& executablePath);

// Process-wide overrides (empty restores the default); ResetPlatformGlobals() clears them too.
void SetInstallFolderOverride(std::string folder);
void SetSystemConfigFolderOverride(std::string folder);

// Creates a folder and any missing parents with mode 0700. True when it exists as a folder
// afterwards; otherwise false with *error set (the system's text).
bool CreateFolders(const std::string& path, std::string* error = nullptr);

// Joins a folder and a relative name; backslashes in the name (as the program stores names such
// as "updates\updates.cfg") become native separators. An empty folder gives the name alone.
std::string JoinNative(std::string_view folder, std::string_view relativeName);

// True when the path names an existing folder (following links).
bool IsFolder(const std::string& path);

// The one name of a file, whatever spelling it was given with: absolute, with "." and ".."
// resolved and links followed as far as the path exists (the rest is kept as written, so a file
// about to be made gets its final name). Empty for an empty path.
std::string RealPath(const std::string& path);
// The name as the person gave it, made absolute from the current folder and nothing else: no
// link followed, no "." or ".." taken away (a ".." after a link leads where the link's target
// leads). Empty for an empty path; the name as given when the current folder cannot be had.
std::string AbsolutePathAsGiven(const std::string& path);

}  // namespace qorn
