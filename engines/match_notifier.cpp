/*
 * Hands out match notifiers from one replaceable maker shared by the whole process, falling back
 * to a notifier that ignores its matches.
 */
#include "engines/match_notifier.h"

#include <utility>

namespace qorn {
namespace {

class CNullMatchNotifier : public CMatchNotifier {
 public:
  void AddMatch(CTMatch*) override {}
  void Assign() override {}
};

MatchNotifierFactory& InstalledFactory() {
  static MatchNotifierFactory factory;
  return factory;
}

}  // namespace

void SetMatchNotifierFactory(MatchNotifierFactory factory) {
  InstalledFactory() = std::move(factory);
}

std::unique_ptr<CMatchNotifier> CreateMatchNotifier() {
  std::unique_ptr<CMatchNotifier> notifier;
  if (InstalledFactory()) notifier = InstalledFactory()();
  // An installed maker may itself return null, so this fallback covers that case too.
  if (!notifier) notifier = std::make_unique<CNullMatchNotifier>();
  return notifier;
}

void ResetMatchNotifier() { InstalledFactory() = nullptr; }

}  // namespace qorn
