/*
 * Trims blanks and tabs off the competition's name and appends it only when something is left.
 */
#include "pdf/export_contents.h"

#include "foundation/text_helpers.h"

namespace qorn {

std::string ContentsFor(std::string_view what, std::string_view competition) {
  const std::string name = TrimString(std::string(competition), " \t");
  if (name.empty()) return std::string(what);
  return std::string(what) + " - " + name;
}

}  // namespace qorn
