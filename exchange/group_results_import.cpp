/*
 * Reads results in two steps, so that the matches stay unchanged while the file is being read.
 * ProcessLine only checks each result against the next match and keeps its text; OnComplete then
 * applies the kept texts in the same order. ImportGroupResults puts the file question and the
 * closing message around this.
 */
#include "exchange/group_results_import.h"

#include <cstring>

#include "engines/grouped_matches.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "platform/prompter.h"

namespace qorn {

CGroupMatchImporter::CGroupMatchImporter(CGroupedMatches* group)
    : CAsciiParser(kLineBufferSize), m_group(group) {}

// Resets what an earlier ParseFile left behind, so one importer can be used again. A null group is
// refused here because ProcessLine uses the pointer unchecked.
int CGroupMatchImporter::OnOpen(const char* /*path*/) {
  m_next = 0;
  m_applied = 0;
  m_accepted.clear();
  m_error.clear();
  return m_group != nullptr ? 1 : -1;
}

int CGroupMatchImporter::ProcessLine(char* line) {
  // A line the reader hands over in pieces could hide a result or give half of one: refused at
  // its own number.
  if (IsLinePiece()) {
    m_error = StringFormat("linea: %d, ", GetLineNumber()) + LineTooLongText();
    return -1;
  }
  const std::string text = TrimString(line);
  const size_t open = text.find('{');
  const size_t close = text.find('}');
  if (open == std::string::npos || close == std::string::npos || close < open) return 1;
  // In "1) {abc} x" the braces stand at 3 and 7, so three characters are taken from 4 on: "abc".
  const std::string result = text.substr(open + 1, close - open - 1);
  CTMatch* match = m_next < m_group->GetMatchCount() ? m_group->GetMatch(m_next) : nullptr;
  // A result beyond the last match, or one the match refuses, gives -1. m_next moves only on
  // success and skipped lines use up no match, so accepted text k belongs to match k.
  if (match == nullptr || !match->ApplySetScoresText(result.c_str(), false)) return -1;
  m_accepted.push_back(result);
  ++m_next;
  return 1;
}

int CGroupMatchImporter::OnComplete(int code, const char* /*path*/) {
  if (code == kCannotOpen) m_error = OpenFailureText();
  if (code == kCannotOpen || code == kNoMemory) return code;
  // What was accepted is applied, also after a failing line or a read error.
  for (size_t k = 0; k < m_accepted.size(); ++k) {
    CTMatch* match = m_group->GetMatch(static_cast<int>(k));
    if (match == nullptr || !match->ApplySetScoresText(m_accepted[k].c_str(), true)) return -1;
    ++m_applied;
  }
  return code;
}

CGroupImportOutcome ImportGroupResults(CGroupedMatches* group) {
  CGroupImportOutcome outcome;
  if (group == nullptr) return outcome;
  std::optional<std::string> path = AskOpenFile("Risultati girone (*.txt)|*.txt||", "txt");
  if (!path) return outcome;
  CGroupMatchImporter importer(group);
  const int result = importer.ParseFile(path->c_str());
  outcome.applied = importer.GetAppliedCount();
  outcome.ok = result > 0;
  if (outcome.ok) {
    ShowMessage("Risultati importati correttamente", MessageKind::Information);
  } else {
    std::string text = "Errore nell'import risultati del girone";
    if (!importer.GetErrorText().empty()) text += "\n" + importer.GetErrorText();
    ShowMessage(text, MessageKind::Error);
  }
  return outcome;
}

}  // namespace qorn
