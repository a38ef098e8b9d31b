// What the members need of the clubs registry: a club's name and its location text. The registry
// lives in the database library, above the model, and implements this interface.
#pragma once

#include <string>

namespace qorn {

class CClubLookup {
 public:
  virtual ~CClubLookup() = default;

  // The name of the club with that id; empty when the registry does not list it.
  virtual std::string GetClubName(int clubId) const = 0;
  // The club's location text in its long or short form.
  virtual std::string GetLocationText(int clubId, bool shortForm) const = 0;
};

}  // namespace qorn
