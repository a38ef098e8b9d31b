// The numbered error list of a document merge and of the hub synchronisation: every failure of a
// merge step or of a synchronised match becomes one record, numbered from 1 in the order recorded.
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CGara;
class CTMatch;

// One recorded failure: the competitions and matches the owner was working on (each may be
// null), the message, the code and the number the tracker gave it.
struct CMergeError {
  CGara* destinationGara = nullptr;
  CGara* sourceGara = nullptr;
  CTMatch* sourceMatch = nullptr;
  CTMatch* destinationMatch = nullptr;
  std::string message;
  int code = 0;
  int number = 0;
};

class CMergeErrorTracker {
 public:
  CMergeErrorTracker() = default;
  virtual ~CMergeErrorTracker() = default;
  CMergeErrorTracker(const CMergeErrorTracker&) = delete;
  CMergeErrorTracker& operator=(const CMergeErrorTracker&) = delete;

  // Gives the record the next number (the count already recorded plus 1) and appends it.
  void Record(CMergeError error);

  const std::vector<CMergeError>& GetErrors() const { return m_errors; }
  int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
  // The last recorded error, null while none is.
  const CMergeError* GetLastError() const { return m_errors.empty() ? nullptr : &m_errors.back(); }

 private:
  std::vector<CMergeError> m_errors;
};

}  // namespace qorn
