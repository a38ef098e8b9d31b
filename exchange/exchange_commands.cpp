#include "exchange/exchange_commands.h"

#include <optional>
#include <string>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "exchange/entries_csv.h"
#include "exchange/first_commitments.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "pdf/pdf_tab_iscritti.h"
#include "pdf/retired_logic.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr char kSaveProblem[] = "Problemi a salvare il file";

void EntriesChanged(CQornDoc& doc) {
  doc.SetModifiedFlag(true);
  if (doc.GetShell() != nullptr) doc.GetShell()->UpdateAllViews(kEntriesChangedHint);
}

}  // namespace

bool OnExportAllEntries(CQornDoc& doc) {
  ExportEntriesCsv(doc, nullptr);
  return false;
}

bool OnExportSelectedEntries(CQornDoc& doc) {
  const CGara* gara = doc.GetSelectedGara();
  if (gara != nullptr) ExportEntriesCsv(doc, gara);
  return false;
}

bool OnExportPlayerActivity(CQornDoc& doc) {
  const std::optional<std::string> path = AskSaveFile(kActivityFilter, "csv");
  if (!path) return false;
  CPdfTabIscritti players(0, doc.GetClubs());
  int result = players.Extract(&doc.Meeting(), 0);
  if (result >= 1) result = players.ExportText(*path, ',');
  if (result == 1) {
    ShowMessage("Dati esportati correttamente", MessageKind::Information);
  } else {
    ShowMessage(kSaveProblem);
  }
  return false;
}

bool OnExportBibList(CQornDoc& doc) {
  RunBibListExport(doc.Meeting());
  return false;
}

bool OnExportAbsentList(CQornDoc& doc) {
  const std::optional<std::string> path = AskSaveFile(kBibListFilter, "csv");
  if (!path) return false;
  CManifestazione& meeting = doc.Meeting();
  std::string text;
  int total = 0;
  bool failed = false;
  for (int i = 0; i < meeting.Gare().Count(); ++i) {
    CRetiredLogicPdf list(meeting.Gare().GetAt(i));
    const int walked = list.Extract(&meeting, 1);
    const int written = walked < 0 ? -1 : list.ExportText(&text, total);
    if (written < 0) {
      failed = true;
    } else {
      total += written;
    }
  }
  // Nothing reaches the disk unless the whole list can: a half-written list is worse than none.
  if (!WriteFileAtomic(*path, text)) {
    ShowMessage("Impossibile salvare il file");
    return false;
  }
  if (failed) {
    ShowMessage(kAbsentListFailedText);
  } else {
    ShowMessage(StringFormat(kAbsentListDoneFormat, total), MessageKind::Information);
  }
  return false;
}

bool OnImportEntries(CQornDoc& doc, CGaraCreationDialog* creationDialog) {
  return ImportEntriesCsv(doc, creationDialog).ran;
}

bool OnReassignBibNumbers(CQornDoc& doc, CNSLogicDialog& dialog) {
  CNSLogicRules rules;
  if (!dialog.Run(rules)) return false;
  if (RunBibRenumbering(doc.Meeting(), rules) != 1) return false;
  EntriesChanged(doc);
  return true;
}

bool OnImportBibNumbers(CQornDoc& doc) {
  if (RunBibImport(doc.Meeting()) != 1) return false;
  EntriesChanged(doc);
  return true;
}

bool OnExportFirstCommitments(CQornDoc& doc) {
  const std::optional<std::string> path = AskSaveFile(kFirstCommitmentsFilter, "html");
  if (!path) return false;
  CPlayerMatches matches(false);
  if (matches.Extract(&doc.Meeting(), 1) < 0 || matches.ExportFirstCommitments(*path) != 1) {
    ShowMessage(kSaveProblem);
    return false;
  }
  if (ShowMessage(kBrowserQuestion, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
    ShellOpen(*path);
  }
  return false;
}

}  // namespace qorn
