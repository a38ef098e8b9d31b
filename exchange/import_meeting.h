// "Import gare/risultati": another meeting file merged into a copy of the open meeting, the result
// saved as a new meeting file. The open document is only read; its password protects the merged
// file. Every step goes to "lastimport.log" in the program's log folder.
#pragma once

#include <string>

#include "exchange/merge_selection.h"

namespace qorn {

class CQornDoc;

struct CImportMeetingOutcome {
  bool saved = false;      // the merged file was written
  std::string mergedPath;  // where
  bool openNow = false;    // the user wants it opened once the command has returned
};

// Said when the log of the import cannot be shown: where it is ("%s", the file's path).
inline constexpr const char* kImportLogNotShownFormat =
    "Impossibile visualizzare il file di log.\n\nIl file si trova in:\n%s";

// "<name>-merged<extension>" from the document's path ("-merged" for an untitled document).
std::string MergedFileSuggestion(const std::string& documentPath);

// The steps after the file was chosen: the chosen file and a saved copy of the open meeting
// are loaded, merged (the chooser picks the competitions) and saved where the user says.
CImportMeetingOutcome ImportMeeting(CQornDoc& doc, const std::string& path,
                                    const CompetitionChooser& chooser);

// The whole command: the file question, the log (its level is debugLevel), ImportMeeting and the
// closing offer to show the log when nothing was saved (where it is, when it cannot be shown).
CImportMeetingOutcome RunImportMeeting(CQornDoc& doc, int debugLevel,
                                       const CompetitionChooser& chooser);

}  // namespace qorn
