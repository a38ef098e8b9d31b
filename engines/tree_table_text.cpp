// Text exchange of a draw sheet: the CSV export of the leaves, the logistics export and the
// logistics import (one line per match, read through the line reader).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/tree_table.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "platform/regular_file.h"

namespace qorn {

namespace {

// Writes text with every line end as CR LF; false when a write fails.
bool PutLines(std::FILE* file, const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out.empty() || std::fwrite(out.data(), 1, out.size(), file) == out.size();
}

// The decimal number at the start of a field after blanks; 0 when there is none; values beyond
// the int range stop at its ends.
int FieldValue(const std::string& field) {
  char* end = nullptr;
  const long long value = std::strtoll(field.c_str(), &end, 10);
  if (end == field.c_str()) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Fields separated by ';', consecutive separators counting as one.
std::vector<std::string> SplitFields(const char* line) {
  std::vector<std::string> fields;
  std::string current;
  bool inField = false;
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == ';') {
      if (inField) fields.push_back(current);
      current.clear();
      inField = false;
    } else {
      current += *p;
      inField = true;
    }
  }
  if (inField) fields.push_back(current);
  return fields;
}

}  // namespace

int CTreeTable::WriteDrawCsv(const std::string& path) const {
  std::FILE* file = OpenRegularFileStreamForWriting(path);
  if (file == nullptr) return -1;
  char line[128];
  std::snprintf(line, sizeof line, "# dimensione base tabellone: %d\n", m_placeCount);
  bool ok = PutLines(file, "#\n# export del tabellone in formato CSV\n") && PutLines(file, line) &&
            PutLines(file, "#\n\n");
  for (size_t i = 0; ok && i < m_leaves.size(); ++i) {
    const CMember* entrant = m_leaves[i] != nullptr ? m_leaves[i]->GetEntrant() : nullptr;
    const std::string name = entrant != nullptr ? entrant->GetDisplayName(false) : "<X>";
    std::snprintf(line, sizeof line, "%3d, %10d, ", static_cast<int>(i) + 1,
                  entrant != nullptr ? entrant->GetUniqueId() : 0);
    ok = PutLines(file, line + CsvQuotedField(name) + "\n");
    if (ok && i % 2 == 1) ok = PutLines(file, "\n");
  }
  if (std::fclose(file) != 0) ok = false;
  return ok ? 1 : -1;
}

int CTreeTable::ExportLogisticsText(const std::string& path) const {
  std::FILE* file = OpenRegularFileStreamForWriting(path);
  if (file == nullptr) return -1;
  const int result = WriteLogisticsText(file);
  if (std::fclose(file) != 0) return -1;
  return result;
}

int CTreeTable::WriteLogisticsText(std::FILE* file) const {
  if (file == nullptr) return -1;
  CTMatch::SetLogisticsHeaderCounter(1);
  bool ok = true;
  std::string text;
  const auto put = [&](const CTMatch* match) {
    if (!ok || match == nullptr) return;
    match->AppendLogisticsLine(text);
    ok = PutLines(file, text);
  };
  for (int r = static_cast<int>(m_rounds.size()) - 1; r >= m_stopRound; --r) {
    for (const CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node != nullptr) put(node->GetMatch());
    }
  }
  if (m_thirdPlace != nullptr) put(m_thirdPlace->GetMatch());
  // A sheet without matches leaves no pending header for another export.
  CTMatch::SetLogisticsHeaderCounter(0);
  return ok ? 1 : -1;
}

int CTreeTable::ProcessLine(char* line) {
  if (line == nullptr || IsBlankText(line)) return 1;
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '#') return 1;
  const std::vector<std::string> fields = SplitFields(p);
  if (fields.size() < 7) return kLogisticsFewFields;
  int values[7];
  for (int i = 0; i < 7; ++i) values[i] = FieldValue(fields[static_cast<size_t>(i)]);
  const int number = values[0];
  const int table = values[1];
  const int refereeFlag = values[2];
  const int referee = values[3];
  const int day = values[4];
  const int start = values[5];
  const int duration = values[6];
  int minDay = 0;
  int maxDay = 0;
  if (GetDayRange(&minDay, &maxDay) != 1) return kLogisticsNoDayRange;
  if (table < 0 || table > 1023) return kLogisticsBadTable;
  if (start < -1 || start > 86399) return kLogisticsBadStart;
  if (day != -1 && (day < minDay || day >= maxDay)) return kLogisticsBadDay;
  CTMatch* match = FindMatchByNumber(number);
  if (match == nullptr) return kLogisticsNoMatch;
  match->SetTable(table);
  match->SetRefereeFlag(refereeFlag != 0);
  match->SetReferee(referee);
  match->SetDay(day);
  match->SetStartSecond(start);
  match->SetDuration(duration);
  return 1;
}

}  // namespace qorn
