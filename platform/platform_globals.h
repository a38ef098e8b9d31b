// The process-wide values of the platform layer, kept in one place so that tests can reset them.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qorn {

class Prompter;
enum class AtomicSaveStep : int;

namespace detail {

struct PlatformGlobals {
  std::mutex mutex;                 // guards the fields below
  std::string installFolder;        // empty: found beside the executable or in the build tree
  std::string systemConfigFolder;   // empty: /etc/NORBA
  std::vector<std::string> opener;  // empty: xdg-open
  Prompter* prompter = nullptr;     // nullptr: the null prompter
  int (*atomicSaveFault)(AtomicSaveStep) = nullptr;  // nullptr: no injected failures
  bool profileFailureShown = false;                  // a failed profile write was reported
  std::function<std::string()> saveNameProposer;     // empty: save dialogs propose nothing
};

PlatformGlobals& Globals();

}  // namespace detail

// Restores every process-wide value of the platform layer to its default: folder overrides,
// the default-application opener, the current prompter, injected save failures, the reported
// profile failure, the profile's trust in fresh files and the save dialogs' name proposer.
void ResetPlatformGlobals();

}  // namespace qorn
