// What the engines' competition formats share: the snapshot of the format base that puts a
// failed record read back, and the results export through a memory stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/member_ref.h"
#include "model/tournament.h"

namespace qorn {

// What the format base holds, kept while a record is read so that a record that fails can be
// put back. Holds a reference on every entrant it keeps.
class CFormatBaseSnapshot {
 public:
  explicit CFormatBaseSnapshot(CTournament& t);
  ~CFormatBaseSnapshot();
  CFormatBaseSnapshot(const CFormatBaseSnapshot&) = delete;
  CFormatBaseSnapshot& operator=(const CFormatBaseSnapshot&) = delete;
  // Puts the entrants with their values, the id, the borrowed mark, the seed count, the next
  // match number and the option flag back into t.
  void Restore(CTournament& t) const;

 private:
  CTournament::Identifier m_id;
  bool m_borrowed;
  int m_seedCount;
  int32_t m_nextMatchNumber;
  bool m_optionFlag;
  std::vector<CEntrant> m_entrants;
  std::vector<CMemberRef> m_held;  // one reference on every entrant kept
};

// Lets write put its lines into a memory stream and appends them to text when write succeeded:
// write's result, or -1 when the stream could not be opened or closed.
int AppendStreamText(std::string& text, const std::function<int(std::FILE*)>& write);

}  // namespace qorn
