/*
 * Lets a format undo a failed read, and lets code that writes to a C stream add its output to a
 * string.
 */
#include "engines/format_support.h"

#include <cstdlib>

#include "model/member.h"

namespace qorn {

CFormatBaseSnapshot::CFormatBaseSnapshot(CTournament& t)
    : m_id(t.GetId()),
      m_borrowed(t.AreMembersBorrowed()),
      m_seedCount(t.CTournament::GetSeedCount()),
      m_nextMatchNumber(t.GetNextMatchNumber()),
      m_optionFlag(t.GetOptionFlag()),
      m_entrants(t.GetEntrants()) {
  m_held.reserve(m_entrants.size());
  for (const CEntrant& e : m_entrants) m_held.emplace_back(e.member);
}

CFormatBaseSnapshot::~CFormatBaseSnapshot() = default;

void CFormatBaseSnapshot::Restore(CTournament& t) const {
  // Emptying the list first makes each re-added entrant land at its snapshot index, which
  // SetEntrantValue relies on.
  t.ClearEntrants();
  for (size_t i = 0; i < m_entrants.size(); ++i) {
    t.AddEntrant(m_entrants[i].member);
    t.SetEntrantValue(static_cast<int>(i), m_entrants[i].value);
  }
  t.SetId(m_id);
  t.SetMembersBorrowed(m_borrowed);
  t.SetSeedCount(m_seedCount);
  t.SetNextMatchNumber(m_nextMatchNumber);
  t.SetOptionFlag(m_optionFlag ? 1 : 0);
}

int AppendStreamText(std::string& text, const std::function<int(std::FILE*)>& write) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  if (file == nullptr) return -1;
  int result = write(file);
  // Closing comes before the buffer is used, because open_memstream guarantees buffer and size
  // only after a flush or close. The buffer belongs to this function and is freed on failure too.
  if (std::fclose(file) != 0) result = -1;
  if (result >= 0 && buffer != nullptr) text.append(buffer, size);
  std::free(buffer);
  return result;
}

}  // namespace qorn
