// Objects that describe themselves as a list of label/value lines for the information dialogs.
#pragma once

#include <string>
#include <vector>

namespace qorn {

struct CPropertyLine {
  std::string label;
  std::string value;
};
using CPropertyList = std::vector<CPropertyLine>;

// Appends (label, value), both copied, at the end of the list; also used for empty separator rows.
void AddInfoLine(CPropertyList* list, const std::string& label, const std::string& value);

class CInfoObj {
 public:
  virtual ~CInfoObj() = default;
  // Appends the object's own label/value lines; flags ask for more detail where an object has it.
  virtual int GetInfo(CPropertyList* list, int flags) const = 0;
};

}  // namespace qorn
