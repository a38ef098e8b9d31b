// The process-wide values of the platform layer, kept in one place so that tests can reset them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace qorn {

class Prompter;

namespace detail {

struct PlatformGlobals {
  std::mutex mutex;                 // guards the fields below
  std::string installFolder;        // empty: found beside the executable or in the build tree
  std::string systemConfigFolder;   // empty: /etc/NORBA
  std::vector<std::string> opener;  // empty: xdg-open
  Prompter* prompter = nullptr;     // nullptr: the null prompter
};

PlatformGlobals& Globals();

}  // namespace detail

// Restores every process-wide value of the platform layer to its default: folder overrides,
// the default-application opener and the current prompter.
void ResetPlatformGlobals();

}  // namespace qorn
