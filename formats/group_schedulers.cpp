/*
 * Supplies group placements from two sources: a table filled by SetMember and a text file read by
 * Run. For the file, known members and group ranges must be registered before Run, because
 * ProcessLine checks its fields against them. Accepted lines collect in m_reading, and Run swaps
 * them into m_placements once the whole file has passed, so a refused file leaves the earlier
 * placement usable. GetMember takes 0-based numbers in both classes, while the file and its maps
 * count from 1.
 */
#include "formats/group_schedulers.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/text_helpers.h"
#include "model/member.h"

namespace qorn {

CAbstractScheduler::~CAbstractScheduler() = default;

void CAbstractScheduler::SetErrorText(const std::string& text) {
  m_errorText = text.substr(0, kMaxErrorText);
}

// ---- CCopyCatScheduler ----

int CCopyCatScheduler::MakeKey(int group, int position) {
  // Sixteen positions per group keep the keys unique: group 2, position 3 gives 35, and a position
  // of 16 would collide with position 0 of the next group.
  if (group < 0 || group > 65535 || position < 0 || position > 15) return -1;
  return position + 16 * group;
}

CMember* CCopyCatScheduler::GetMember(int group, int position) {
  const int key = MakeKey(group, position);
  if (key < 0) return nullptr;
  auto it = m_members.find(key);
  return it != m_members.end() ? it->second : nullptr;
}

bool CCopyCatScheduler::SetMember(int group, int position, CMember* member) {
  const int key = MakeKey(group, position);
  if (key < 0) return false;
  m_members[key] = member;
  return true;
}

// ---- CManualScheduler ----

namespace {

// A decimal integer with blanks around it; text that is not a number reads as 0, and a number
// beyond the int range is cut to it.
int ReadNumber(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && IsBlankChar(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
    negative = field[i] == '-';
    ++i;
  }
  int64_t value = 0;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
    value = value * 10 + (field[i] - '0');
    // The cut is made after each digit, so long input cannot overflow. It stops one above INT_MAX
    // because that is the magnitude of the lowest int, which a minus sign then reaches exactly.
    if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    ++i;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

CManualScheduler::CManualScheduler() : CAsciiParser(kLineBufferSize) {}

CManualScheduler::~CManualScheduler() = default;

int CManualScheduler::SetFileName(const std::string& path) {
  m_fileName = path;
  return 1;
}

void CManualScheduler::AddKnownMember(CMember* member) {
  if (member == nullptr) return;
  m_known[member->GetUniqueId()] = member;
}

void CManualScheduler::DefineGroup(int group, int first, int end) {
  m_groups[group] = {first, end};
}

CMember* CManualScheduler::GetMember(int group, int position) {
  // INT_MAX is refused because the lookup adds 1 to both numbers to reach the 1-based keys, which
  // would overflow.
  if (group < 0 || position < 0 || group == INT_MAX || position == INT_MAX) return nullptr;
  auto it = m_placements.find({group + 1, position + 1});
  return it != m_placements.end() ? it->second : nullptr;
}

int CManualScheduler::Run() {
  if (m_fileName.empty()) {
    SetErrorText("nome file mancante");
    return kNoFile;
  }
  m_reading.clear();
  m_used.clear();
  const int result = ParseFile(m_fileName.c_str());
  if (result >= 1) m_placements.swap(m_reading);
  m_reading.clear();
  m_used.clear();
  return result;
}

int CManualScheduler::OnComplete(int code, const char* /*path*/) {
  if (code == kCannotOpen) {
    SetErrorText("file non trovato");
    return kNoFile;
  }
  if (code == kReadError) {
    SetErrorText("errore di lettura del file");
    return kNoFile;
  }
  // Zero counts as success too; a negative code other than the two above is passed on unchanged.
  return code < 0 ? code : 1;
}

int CManualScheduler::ProcessLine(char* line) {
  if (line == nullptr || IsCommentLine(line, "#")) return 1;
  const int number = GetLineNumber();
  const std::vector<std::string> fields = SplitString(line, ",");
  if (fields.size() < 3) {
    SetErrorText(StringFormat("linea: %d, troppi pochi campi", number));
    return kTooFewFields;
  }
  const int group = ReadNumber(fields[0]);
  const int position = ReadNumber(fields[1]);
  const int id = ReadNumber(fields[2]);
  auto g = m_groups.find(group);
  if (g == m_groups.end()) {
    SetErrorText(StringFormat("linea: %d, girone (o livello): %d non valido", number, group));
    return kBadGroup;
  }
  const int first = g->second.first;
  const int end = g->second.second;
  // The range is half-open: a group of four is defined as 1 to 5, so position 5 is refused and the
  // message names 4 as the highest.
  if (position < first || position >= end) {
    SetErrorText(
        StringFormat("linea: %d, posizione: %d non valida (deve essere compresa fra %d e %d)",
                     number, position, first, end - 1));
    return kBadPosition;
  }
  auto k = m_known.find(id);
  if (k == m_known.end()) {
    SetErrorText(StringFormat("linea: %d, id=%d sconosciuto", number, id));
    return kUnknownId;
  }
  // A repeated player is reported before a repeated cell, so a line copied twice gives
  // kDuplicateId.
  if (!m_used.insert(k->second).second) {
    SetErrorText(StringFormat("linea: %d, id=%d dupplicato", number, id));
    return kDuplicateId;
  }
  if (!m_reading.emplace(std::make_pair(group, position), k->second).second) {
    SetErrorText(StringFormat("linea: %d, copia (%d,%d) dupplicata", number, group, position));
    return kDuplicateCell;
  }
  return 1;
}

}  // namespace qorn
