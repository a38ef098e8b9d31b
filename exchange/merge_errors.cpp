/*
 * Appends failures to an owned list, overwriting any number the caller set.
 */
#include "exchange/merge_errors.h"

#include <utility>

namespace qorn {

void CMergeErrorTracker::Record(CMergeError error) {
  error.number = static_cast<int>(m_errors.size()) + 1;
  m_errors.push_back(std::move(error));
}

}  // namespace qorn
