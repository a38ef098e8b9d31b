/*
 * Appends label/value rows for information dialogs; a null list is ignored.
 */
#include "model/info_obj.h"

namespace qorn {

void AddInfoLine(CPropertyList* list, const std::string& label, const std::string& value) {
  if (list != nullptr) list->push_back({label, value});
}

}  // namespace qorn
