// The save, write and open steps of the quick score-sheet commands.
#include "views/quick_score_sheets.h"

#include <optional>

#include "pdf/refertino.h"
#include "platform/prompter.h"

namespace qorn {

CRefertinoPage MakeQuickSheetsPage() {
  CRefertiniOptions options;
  options.Load();
  CRefertinoPage page;
  options.ApplyPageOptions(page);
  return page;
}

// Replacement runs before the dots are stripped, so "..a/b:c" first becomes "..a_b_c" and then
// "a_b_c", while "/.x" keeps its dot as "_.x". A name made of dots alone, or an empty one, ends as
// "_".
std::string PlainFileName(const std::string& name) {
  std::string plain;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 32,
    // turning accented UTF-8 letters into underscores.
    const auto u = static_cast<unsigned char>(c);
    plain += (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) ? '_' : c;
  }
  const size_t first = plain.find_first_not_of('.');
  plain = first == std::string::npos ? std::string() : plain.substr(first);
  return plain.empty() ? std::string("_") : plain;
}

int SaveQuickScoreSheets(CRefertinoPage& page, const std::string& proposedName) {
  if (page.Count() == 0) {
    ShowMessage(kQuickSheetsNoneText);
    return 0;
  }
  const std::optional<std::string> path = AskSaveFile({.filter = kQuickSheetsFilter,
                                                       .defaultExtension = "pdf",
                                                       .initialName = PlainFileName(proposedName)});
  if (!path || path->empty()) return 0;
  if (!WriteRefertiniFile(page, *path)) return -2;
  // The file is already written here, so either answer returns 1.
  if (ShowMessage(kQuickSheetsOpenQuestion, MessageKind::Question, MessageButtons::YesNo) ==
      Answer::Yes) {
    CurrentPrompter().OpenWithDefaultApplication(*path);
  }
  return 1;
}

}  // namespace qorn
