/*
 * Builds the contents label of an export from a fixed part and the trimmed competition name, or
 * the former alone.
 */
#include "model/export_contents.h"

#include "foundation/text_helpers.h"
#include "model/gara.h"

namespace qorn {

std::string ContentsFor(std::string_view what, const CGara* competition) {
  const std::string name =
      competition != nullptr ? TrimString(competition->GetName(), " \t") : std::string();
  if (name.empty()) return std::string(what);
  return std::string(what) + " - " + name;
}

}  // namespace qorn
