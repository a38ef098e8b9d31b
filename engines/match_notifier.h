// CMatchNotifier: what the groups hand the player notifications. The notification service lives
// above the engines and installs its own notifier; until it does (and in tests that install
// none) a notifier that does nothing is used.
#pragma once

#include <functional>
#include <memory>

namespace qorn {

class CTMatch;

class CMatchNotifier {
 public:
  virtual ~CMatchNotifier() = default;
  // Takes a match to notify; the notifier decides which matches it keeps.
  virtual void AddMatch(CTMatch* match) = 0;
  // Assigns the notifications of the matches added.
  virtual void Assign() = 0;
};

using MatchNotifierFactory = std::function<std::unique_ptr<CMatchNotifier>()>;

// Installs the maker of notifiers (an empty one restores the notifier that does nothing).
void SetMatchNotifierFactory(MatchNotifierFactory factory);
// A new notifier from the installed maker; never null.
std::unique_ptr<CMatchNotifier> CreateMatchNotifier();
// Restores the notifier that does nothing.
void ResetMatchNotifier();

}  // namespace qorn
