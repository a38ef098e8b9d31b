// The score-sheet printing options of the user profile.
#include "pdf/refertino_options.h"

#include <optional>

#include "model/refertino.h"
#include "pdf/refertino.h"
#include "platform/profile.h"
#include "platform/prompter.h"

namespace qorn {

// Load, Store, ApplyPageOptions and PagesFor all pass the value through here, so a perPage of 0 or
// 4 set directly on the object counts as 6 and never reaches a page or a division.
int CRefertiniOptions::NormalisePerPage(int n) { return n == 1 || n == 2 || n == 3 ? n : 6; }

// The fourth button stands for 6, so 6 gives index 3 and 3 gives 6 back in RadioIndexToPerPage; an
// index of -1 for no selection also ends as 6.
int CRefertiniOptions::PerPageToRadioIndex(int perPage) {
  return perPage == 1 || perPage == 2 || perPage == 3 ? perPage - 1 : 3;
}

int CRefertiniOptions::RadioIndexToPerPage(int index) {
  return index == 0 || index == 1 || index == 2 ? index + 1 : 6;
}

void CRefertiniOptions::Load() {
  // A fresh object supplies the fallbacks, so a missing key returns to the initial value of the
  // member and not to what this object held before the call.
  const CRefertiniOptions defaults;
  auto flag = [](const char* key, bool fallback) {
    return GetProfileInt(kSection, key, fallback ? 1 : 0) != 0;
  };
  disablePrinted = flag(kDisablePrinted, defaults.disablePrinted);
  printOnlyOddPages = flag(kPrintOnlyOddPages, defaults.printOnlyOddPages);
  spaceSheets = flag(kSpaceReferts, defaults.spaceSheets);
  perPage = NormalisePerPage(GetProfileInt(kSection, kRefertsPerPage, defaults.perPage));
  omitUmpireName = flag(kDontRenderRefereeName, defaults.omitUmpireName);
  runViewer = flag(kRunViewer, defaults.runViewer);
  shrinkSheets = flag(kShrinkRefertini, defaults.shrinkSheets);
  bibNumbers = flag(kBibNumbers, defaults.bibNumbers);
}

bool CRefertiniOptions::Store() const {
  bool stored = true;
  // The write stands before "&& stored" on each line: the other way round, the first failure would
  // short-circuit and the remaining keys would not be written.
  stored = WriteProfileInt(kSection, kDisablePrinted, disablePrinted ? 1 : 0) && stored;
  stored = WriteProfileInt(kSection, kPrintOnlyOddPages, printOnlyOddPages ? 1 : 0) && stored;
  stored = WriteProfileInt(kSection, kSpaceReferts, spaceSheets ? 1 : 0) && stored;
  stored = WriteProfileInt(kSection, kRefertsPerPage, NormalisePerPage(perPage)) && stored;
  stored = WriteProfileInt(kSection, kDontRenderRefereeName, omitUmpireName ? 1 : 0) && stored;
  stored = WriteProfileInt(kSection, kRunViewer, runViewer ? 1 : 0) && stored;
  stored = WriteProfileInt(kSection, kShrinkRefertini, shrinkSheets ? 1 : 0) && stored;
  stored = WriteProfileInt(kSection, kBibNumbers, bibNumbers ? 1 : 0) && stored;
  return stored;
}

// Gaps and scale are only set when their option is on and are not put back when it is off, so the
// page should be a new one, as in SaveRefertiniPdf.
void CRefertiniOptions::ApplyPageOptions(CRefertinoPage& page) const {
  if (spaceSheets) page.SetGaps(kSheetGap, kSheetGap);
  page.SetOddPagesOnly(printOnlyOddPages);
  page.SetPerPage(NormalisePerPage(perPage));
  page.SetOmitUmpire(omitUmpireName);
  page.SetBibColumn(bibNumbers);
  if (shrinkSheets) page.SetScale(kShrinkScale);
}

int CRefertiniOptions::PagesFor(int ticked) const {
  // Without this exit no sheets would give 2 * 0 - 1 = -1 pages with printOnlyOddPages.
  if (ticked <= 0) return 0;
  const int per = NormalisePerPage(perPage);
  // Rounds up: 7 sheets at 6 per page give (7 + 5) / 6 = 2 pages, and 3 with the empty page
  // between them.
  const int pages = (ticked + per - 1) / per;
  return printOnlyOddPages ? 2 * pages - 1 : pages;
}

std::string RefertiniFailedMessage(const std::string& reason) {
  // The reason names the temporary file of the atomic write before the system's text: only the
  // system's text means something to the person.
  const size_t colon = reason.rfind(": ");
  // The + 2 steps over the colon and the blank. A reason that ends in ": " leaves an empty cause,
  // and its line is then dropped from the message.
  const std::string cause = colon == std::string::npos ? reason : reason.substr(colon + 2);
  std::string text = kRefertiniFailedText;
  text += "\n";
  if (!cause.empty()) text += cause + "\n";
  return text + kRefertiniNotWrittenText;
}

bool WriteRefertiniFile(CRefertinoPage& page, const std::string& path) {
  std::string reason;
  int written = 0;
  {
    // The inner block ends the busy cursor before the failure message is shown.
    BusyCursor busy;
    written = page.WriteFile(path, &reason);
  }
  if (written >= 1) return true;
  ShowMessage(RefertiniFailedMessage(reason), MessageKind::Error);
  return false;
}

int SaveRefertiniPdf(CMatchRecordArchive& records, const CRefertiniOptions& options) {
  CRefertinoPage page;
  options.ApplyPageOptions(page);
  for (const CRefertinoRecord& record : records.Records()) {
    if (!record.GetListFlag()) continue;
    CRefertino sheet;
    FillRefertinoFromRecord(record, sheet);
    page.AddRefertino(sheet);
  }
  // Tested before the dialog, so nobody is asked for a file name when no record has its flag.
  if (page.Count() == 0) {
    ShowMessage(kRefertiniNoneText);
    return 0;
  }
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.filter = kRefertiniFilter;
  request.defaultExtension = "pdf";
  request.contents = kRefertiniContents;
  const std::optional<FileDialogResult> chosen = AskFileDialog(request);
  if (!chosen || chosen->paths.front().empty()) return 0;
  const std::string& path = chosen->paths.front();
  // Leaving here keeps the print flags, so the same sheets can be saved again after a failure.
  if (!WriteRefertiniFile(page, path)) return -2;
  if (options.disablePrinted) {
    // Clearing the whole archive equals clearing the printed records, since the others already had
    // the flag off.
    for (int i = 0; i < records.Count(); ++i) records.At(i).SetListFlag(false);
  }
  ShowMessage(kRefertiniSavedText, MessageKind::Information);
  if (options.runViewer) CurrentPrompter().OpenWithDefaultApplication(path);
  return 1;
}

}  // namespace qorn
