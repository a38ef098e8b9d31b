// The score-sheet printing options of the user profile (section "Settings"), shared by the
// score-sheet list and the quick score-sheet commands of the phase views: read with Load, written
// back with Store, applied to a page layout with ApplyPageOptions.
#pragma once

#include <string>

namespace qorn {

class CMatchRecordArchive;
class CRefertinoPage;

// Texts of the score-sheet files.
inline constexpr const char* kRefertiniFilter = "Refertini (*.pdf)|*.pdf||";
// What the score sheets' file holds, in the name its save dialog proposes.
inline constexpr const char* kRefertiniContents = "Refertini";
inline constexpr const char* kRefertiniNoneText = "Nessun refertino da stampare";
inline constexpr const char* kRefertiniSavedText = "File refertini creato correttamente";
inline constexpr const char* kRefertiniFailedText = "Problemi a salvare il file coi refertini";
// Follows the failure text (and its reason): the file is written atomically, so nothing
// half-written is left behind.
inline constexpr const char* kRefertiniNotWrittenText =
    "Il file non è stato scritto (un file già esistente con lo stesso nome è rimasto invariato).";

class CRefertiniOptions {
 public:
  // Profile section and keys.
  static constexpr const char* kSection = "Settings";
  static constexpr const char* kDisablePrinted = "DisablePrinted";
  static constexpr const char* kPrintOnlyOddPages = "PrintOnlyOddPages";
  static constexpr const char* kSpaceReferts = "SpaceReferts";
  static constexpr const char* kRefertsPerPage = "RefertsPerPage";
  static constexpr const char* kDontRenderRefereeName = "DontRenderRefereeName";
  static constexpr const char* kRunViewer = "RefertiniRunAcrobat";
  static constexpr const char* kShrinkRefertini = "ShrinkRefertini";
  static constexpr const char* kBibNumbers = "NumeriSchinaInRefertino";

  // Gap between sheets with spaceSheets, and the scale of shrunk sheets.
  static constexpr double kSheetGap = 10.0;
  static constexpr double kShrinkScale = 0.95;

  // After a successful save the print flags of the list are cleared.
  bool disablePrinted = true;
  // An empty page goes before every printed page but the first.
  bool printOnlyOddPages = false;
  // Gaps of kSheetGap points between sheets.
  bool spaceSheets = true;
  // 1, 2, 3 or 6.
  int perPage = 6;
  // The umpire's name is left out of the printed sheets.
  bool omitUmpireName = false;
  // The PDF file is opened with its default application after saving (the list's check box).
  bool runViewer = false;
  // Each sheet gets a thin cutting border and is drawn reduced.
  bool shrinkSheets = false;
  // Bib numbers are printed beside the players' names.
  bool bibNumbers = false;

  // Reads the eight values from the user profile (missing ones take the defaults above; a
  // stored per-page value other than 1, 2 or 3 reads as 6; any non-zero value is on).
  void Load();
  // Writes the eight values to the user profile; false when the profile could not be written.
  bool Store() const;

  // Gives page the options: gaps, odd pages, sheets per page, omit-umpire, bib column, scale.
  void ApplyPageOptions(CRefertinoPage& page) const;

  // Pages needed for ticked sheets: ceil(ticked / perPage), and 2 x pages - 1 with
  // printOnlyOddPages when pages is at least 1; 0 for no sheet.
  int PagesFor(int ticked) const;

  // 1, 2, 3 stay; anything else is 6.
  static int NormalisePerPage(int n);
  // The radio group of the properties dialog: 1, 2, 3 give index 0, 1, 2, anything else 3; back,
  // index 0, 1, 2 give 1, 2, 3 and anything else 6.
  static int PerPageToRadioIndex(int perPage);
  static int RadioIndexToPerPage(int index);

  bool operator==(const CRefertiniOptions&) const = default;
};

// The failure message of a score-sheet file that could not be written, with the system's text
// of the reason (what follows its last ": "; may be empty).
std::string RefertiniFailedMessage(const std::string& reason);

// Writes the page's sheets to path under the busy cursor; a failure shows
// RefertiniFailedMessage. True when the file was written.
bool WriteRefertiniFile(CRefertinoPage& page, const std::string& path);

// "Salve PDF" of the score-sheet list: every record of records with its print flag, in list
// order, filled into a page that has options; with none, "Nessun refertino da stampare". Else the
// save dialog (kRefertiniFilter, extension "pdf", asking before overwriting); the file written;
// on success the print flags cleared when options.disablePrinted, "File refertini creato
// correttamente", and the file opened with its default application when options.runViewer. A
// failure shows RefertiniFailedMessage and changes no record. 1 saved, 0 nothing to print or
// cancelled, -2 not written. Texts go through the current prompter.
int SaveRefertiniPdf(CMatchRecordArchive& records, const CRefertiniOptions& options);

}  // namespace qorn
