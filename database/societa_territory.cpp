// The parts of the clubs registry that hold the territory check.
#include "database/societa.h"

namespace qorn {

struct CSocieta::Territory {};

CSocieta::CSocieta()
    : CAsciiParser(65536),
      name_("Database personalizzato"),
      source_("<utente locale>"),
      timeStamp_(GetLocalTime()),
      territory_(std::make_unique<Territory>()) {}

CSocieta::~CSocieta() = default;

int CSocieta::CheckCoordinates(double /*latitude*/, double /*longitude*/) const { return 0; }

}  // namespace qorn
