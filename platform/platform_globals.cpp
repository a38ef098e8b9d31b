/*
 * Creates the shared values on first use and resets them under their mutex.
 */
#include "platform/platform_globals.h"

namespace qorn {
namespace detail {

PlatformGlobals& Globals() {
  // Initialised once even when threads race, and usable from other files' static initialisers.
  static PlatformGlobals globals;
  return globals;
}

}  // namespace detail

void ResetPlatformGlobals() {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.installFolder.clear();
  g.systemConfigFolder.clear();
  g.opener.clear();
  g.prompter = nullptr;
  g.atomicSaveFault = nullptr;
  g.profileFailureShown = false;
  g.saveNameProposer = nullptr;
}

}  // namespace qorn
