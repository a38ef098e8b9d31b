// The last steps that the quick score-sheet commands of the group, bracket and Top X views share:
// the save dialog with the proposed file name, the PDF file written, the question whether to
// open it and its opening with the default application (never through a shell).
#pragma once

#include <string>

#include "pdf/refertino_options.h"

namespace qorn {

class CRefertinoPage;

inline constexpr const char* kQuickSheetsFilter = kRefertiniFilter;
inline constexpr const char* kQuickSheetsOpenQuestion =
    "Si desidera visualizzare ora il contenuto del file PDF appena salvato ?";
inline constexpr const char* kQuickSheetsFailedText = kRefertiniFailedText;
inline constexpr const char* kQuickSheetsNotWrittenText = kRefertiniNotWrittenText;
inline constexpr const char* kQuickSheetsNoneText = kRefertiniNoneText;

// The score-sheet options of the profile applied to a new page layout.
CRefertinoPage MakeQuickSheetsPage();

// Asks where to save page's sheets (proposing proposedName), writes the file and offers to open
// it. 1 written; 0 when nothing was written because the person cancelled or the page holds no
// sheet ("Nessun refertino da stampare"); -2 when the file could not be written (the message says
// so, with the reason).
int SaveQuickScoreSheets(CRefertinoPage& page, const std::string& proposedName);

// The proposed name made one plain file-name component: '/', '\\', ':' and control characters
// become '_', leading dots are dropped, "_" when nothing is left.
std::string PlainFileName(const std::string& name);

}  // namespace qorn
