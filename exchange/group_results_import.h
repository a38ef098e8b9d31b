// Results of one round-robin group read from a text file: the first result in the file goes to
// the group's first match, the second to the second, and so on. Every result is checked against
// its match while the file is read and applied once reading ends.
#pragma once

#include <string>
#include <vector>

#include "foundation/ascii_parser.h"

namespace qorn {

class CGroupedMatches;

class CGroupMatchImporter : public CAsciiParser {
 public:
  static constexpr int kLineBufferSize = 65536;

  explicit CGroupMatchImporter(CGroupedMatches* group);

  int OnOpen(const char* path) override;
  int OnComplete(int code, const char* path) override;
  // A result is the text between the first "{" and the first "}" of the line; a line without
  // both (or with "}" first) is skipped.
  int ProcessLine(char* line) override;

  // Results applied by the last ParseFile. On a failure the results accepted before the failing
  // line stay applied, so a caller must look at this count as well as at the result.
  int GetAppliedCount() const { return m_applied; }
  int GetAcceptedCount() const { return static_cast<int>(m_accepted.size()); }
  // Why the last ParseFile stopped at a line, where the command tells it ("linea: <n>, ..."):
  // a line too long for the reader; empty otherwise.
  const std::string& GetErrorText() const { return m_error; }

 private:
  CGroupedMatches* m_group;
  int m_next = 0;
  int m_applied = 0;
  std::vector<std::string> m_accepted;
  std::string m_error;
};

// "Importa risultati gironi" on a group: asks for the file, imports and reports.
struct CGroupImportOutcome {
  bool ok = false;
  int applied = 0;  // when above 0 the document is modified and the group view must refresh
};
CGroupImportOutcome ImportGroupResults(CGroupedMatches* group);

}  // namespace qorn
