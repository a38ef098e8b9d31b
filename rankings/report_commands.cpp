/*
 * Three commands share one path: an extractor walks the meeting, its result is held in a local
 * object, and that object writes a text file. The ELO and day exports ask for the target file only
 * after the walk, so cancelling the dialog discards finished work and leaves no file. The
 * behaviour dump asks nothing and writes to a fixed name. Failures are shown as messages here as
 * well as returned, so a caller need not report them again.
 */
#include "rankings/report_commands.h"

#include <filesystem>
#include <string>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/export_contents.h"
#include "model/gara.h"
#include "platform/prompter.h"
#include "rankings/elo_ranker.h"
#include "rankings/player_behaviour.h"

namespace qorn {

namespace {

constexpr const char* kEloFilter = "Export punti ELO (*.txt)|*.txt||";
constexpr const char* kDayAthleteFilter = "Day Athlete (*.txt)|*.txt||";
constexpr int kDependencyOrder = 1;

}  // namespace

int ExportEloStatistics(CQornDoc& doc, bool selectedOnly) {
  CEloRanker ranker;
  // The filter goes in before Extract, and BuildRanking then works on what that walk collected.
  // With no selection a null filter is passed, which leaves every competition in.
  if (selectedOnly) ranker.SetFilter(doc.GetSelectedGara());
  ranker.Extract(&doc.Meeting(), kDependencyOrder);
  ranker.BuildRanking();
  const CGara* gara = selectedOnly ? doc.GetSelectedGara() : nullptr;
  std::optional<std::string> path = AskSaveFile({.filter = kEloFilter,
                                                 .defaultExtension = "txt",
                                                 .contents = ContentsFor("Statistiche ELO", gara)});
  // An empty optional means the dialog was cancelled, which is not an error: no message is shown.
  if (!path) return 0;
  if (!ranker.WriteReport(*path)) {
    ShowMessage("Errore nel dump");
    return -1;
  }
  return 1;
}

int DumpPlayerStatus(CQornDoc& doc) {
  CPlayerBehaviour behaviour;
  behaviour.Extract(&doc.Meeting(), kDependencyOrder);
  std::string path = CQornDoc::GetDataPath(2, "puntisoc.txt");
  if (behaviour.WriteText(path) <= 0) {
    ShowMessage(StringFormat("Errore nel salvataggio del file: %s", path.c_str()));
    return -1;
  }
  ShowMessage(StringFormat("File salvato in: %s", path.c_str()), MessageKind::Information);
  return 1;
}

int DumpDayAthletes(CQornDoc& doc) {
  CDayAthlete days;
  int result = days.Extract(&doc.Meeting(), kDependencyOrder);
  if (result <= 0) ShowMessage(StringFormat("Failed. Code: %d", result));
  // The document's own name followed by ".txt", in the document's folder.
  std::string folder;
  std::string name;
  // A document without a path leaves both strings empty. Otherwise the extension is appended, not
  // replaced: "/gare/open.abc" proposes "open.abc.txt" in "/gare".
  if (!doc.GetPathName().empty()) {
    std::filesystem::path document(doc.GetPathName());
    folder = document.parent_path().string();
    name = document.filename().string() + ".txt";
  }
  std::optional<std::string> path = AskSaveFile({.filter = kDayAthleteFilter,
                                                 .defaultExtension = "txt",
                                                 .initialFolder = folder,
                                                 .initialName = name});
  if (!path) return 0;
  result = days.WriteText(*path);
  if (result <= 0) {
    ShowMessage(StringFormat("Failed. Code: %d", result));
    return -1;
  }
  return 1;
}

}  // namespace qorn
