// The parts of the clubs registry that hold the territory check.
#include "database/map_logic.h"
#include "database/societa.h"

namespace qorn {

struct CSocieta::Territory {
  CItalyLogic logic;
};

CSocieta::CSocieta()
    : CAsciiParser(65536),
      name_("Database personalizzato"),
      source_("<utente locale>"),
      timeStamp_(GetLocalTime()),
      territory_(std::make_unique<Territory>()) {}

CSocieta::~CSocieta() = default;

int CSocieta::CheckCoordinates(double latitude, double longitude) const {
  const CItalyLogic& logic = territory_->logic;
  if (!logic.IsInBoundingBox(latitude, longitude)) return 0;
  return PointInRingSet(Vec2(latitude, longitude), logic.GetTerritoryRings()) ? 1 : -1;
}

}  // namespace qorn
