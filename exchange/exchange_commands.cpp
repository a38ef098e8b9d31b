/*
 * Carries out the export and import commands of an open document, from asking for a file to
 * reporting the result. The exports built here ask for the path first and give up silently when
 * the user cancels, then walk the meeting's competitions, build the output and tell the user how
 * it went. Entries, bib list and bib import work is handed to helpers declared elsewhere. Commands
 * that change bib numbers mark the document modified and refresh its views only after the helper
 * answers 1, while the entries import leaves that to ImportEntriesCsv.
 */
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
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/pdf_tab_iscritti.h"
#include "pdf/retired_logic.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr char kSaveProblem[] = "Problemi a salvare il file";

// A player's club id; the club codes of a pair's or team's components.
std::string ClubIdsText(const CMember& entry) {
  if (!entry.IsLeader()) return StringFormat("%d", static_cast<int>(entry.GetClubId()));
  const auto& leader = static_cast<const CLeader&>(entry);
  std::string text;
  for (int i = 0; i < leader.GetComponentCount(); ++i) {
    if (leader.GetComponent(i) == nullptr) continue;
    // Testing the text rather than the index keeps a null first component from leaving a leading
    // dash.
    if (!text.empty()) text += "-";
    text += leader.GetComponent(i)->GetClubCodeText();
  }
  return text;
}

// The placings files: kind 0 every competition ("Classifica finale"), 1 the single players of
// the singles competitions, 2 the two-player pairs of the doubles competitions.
void ExportPlacings(CQornDoc& doc, int kind, const char* filter) {
  static constexpr const char* kContents[] = {
      "Classifica finale", "Posizionamento giocatori singolo", "Posizionamento giocatori doppio"};
  const std::optional<std::string> path =
      AskSaveFile({.filter = filter, .defaultExtension = "csv", .contents = kContents[kind]});
  if (!path) return;
  CManifestazione& meeting = doc.Meeting();
  std::string meetingName = meeting.GetName();
  for (char& c : meetingName) {
    // The semicolon separates the fields of these rows, so one inside the meeting's name would
    // shift the columns after it: "Open; 2" becomes "Open* 2".
    if (c == ';') c = '*';
  }
  std::string text;
  int gareWritten = 0;
  int lines = 0;
  for (int i = 0; i < meeting.Gare().Count(); ++i) {
    const CGara* gara = meeting.Gare().GetAt(i);
    // A nonzero kind is compared directly with the competition's own kind, so 1 and 2 here must
    // stay equal to the model's codes for singles and doubles. Competitions not yet concluded are
    // left out.
    if (gara == nullptr || (kind != 0 && gara->GetKind() != kind) || !gara->IsConcluded()) continue;
    CPlacementList ranking;
    if (gara->GetFinalRanking(ranking) < 0 || ranking.empty()) continue;
    // Counted once a ranking exists, before its rows are filtered, so this number and the line
    // count move independently.
    ++gareWritten;
    for (const CPlacement& placing : ranking) {
      const CMember* entry = placing.member;
      if (entry == nullptr) continue;
      if (kind == 0) {
        text += StringFormat("%d;%d;%d;%s\n", static_cast<int>(gara->GetTypeId()),
                             static_cast<int>(entry->GetUniqueId()),
                             static_cast<int>(placing.place), ClubIdsText(*entry).c_str());
      } else if (kind == 1) {
        if (entry->IsLeader()) continue;
        text +=
            StringFormat("%s;%s;%s;%d;%s;%d\n", gara->GetDateText().c_str(), meetingName.c_str(),
                         gara->GetName().c_str(), static_cast<int>(entry->GetClubId()),
                         entry->GetFullDisplayName().c_str(), static_cast<int>(placing.place));
      } else {
        // This test must come before the cast below, which is valid only for an entry that is a
        // leader.
        if (!entry->IsLeader()) continue;
        const auto* pair = static_cast<const CLeader*>(entry);
        // The row has fixed places for two players, so an entry with another number of components,
        // or with an empty place, gets no row.
        if (pair->GetComponentCount() != 2 || pair->GetComponent(0) == nullptr ||
            pair->GetComponent(1) == nullptr) {
          continue;
        }
        const CMember* a = pair->GetComponent(0);
        const CMember* b = pair->GetComponent(1);
        text += StringFormat("%s;%s;%s;%d;%d;%s;%s;%d\n", gara->GetDateText().c_str(),
                             meetingName.c_str(), gara->GetName().c_str(),
                             static_cast<int>(a->GetClubId()), static_cast<int>(b->GetClubId()),
                             a->GetFullDisplayName().c_str(), b->GetFullDisplayName().c_str(),
                             static_cast<int>(placing.place));
      }
      ++lines;
    }
  }
  if (!WriteFileAtomic(*path, text)) {
    ShowMessage("Impossibile salvare il file");
    return;
  }
  ShowMessage(StringFormat(kPlacingsDoneFormat, gareWritten, meeting.Gare().Count(), lines),
              MessageKind::Information);
}

// Shared tail of the bib commands: the modified flag is set even when the document has no shell,
// and only the view refresh depends on one.
void EntriesChanged(CQornDoc& doc) {
  doc.SetModifiedFlag(true);
  if (doc.GetShell() != nullptr) doc.GetShell()->UpdateAllViews(kEntriesChangedHint);
}

}  // namespace

void OnExportAllEntries(CQornDoc& doc) { ExportEntriesCsv(doc, nullptr); }

void OnExportSelectedEntries(CQornDoc& doc) {
  // The null test matters because ExportEntriesCsv takes a null competition to mean the whole
  // meeting; without it, having nothing selected would export everything.
  const CGara* gara = doc.GetSelectedGara();
  if (gara != nullptr) ExportEntriesCsv(doc, gara);
}

void OnExportPlayerActivity(CQornDoc& doc) {
  const std::optional<std::string> path = AskSaveFile(
      {.filter = kActivityFilter, .defaultExtension = "csv", .contents = "Attivita' giocatori"});
  if (!path) return;
  CPdfTabIscritti players(0, doc.GetClubs());
  int result = players.Extract(&doc.Meeting(), 0);
  // The export's answer replaces the extraction's, so success needs an extraction of at least 1
  // followed by an export of exactly 1. An extraction that answers 0 skips the export and ends in
  // the save problem message.
  if (result >= 1) result = players.ExportText(*path, ',');
  if (result == 1) {
    ShowMessage("Dati esportati correttamente", MessageKind::Information);
  } else {
    ShowMessage(kSaveProblem);
  }
}

void OnExportBibList(CQornDoc& doc) { RunBibListExport(doc.Meeting()); }

void OnExportAbsentList(CQornDoc& doc) {
  const std::optional<std::string> path =
      AskSaveFile({.filter = kBibListFilter,
                   .defaultExtension = "csv",
                   .contents = "Assenti ritirati squalificati"});
  if (!path) return;
  CManifestazione& meeting = doc.Meeting();
  std::string text;
  int total = 0;
  bool failed = false;
  for (int i = 0; i < meeting.Gare().Count(); ++i) {
    CRetiredLogicPdf list(meeting.Gare().GetAt(i));
    const int walked = list.Extract(&meeting, 1);
    // Receives the number of rows written so far: if the first competition adds 3 and the second
    // 2, the second call gets 3 and the total becomes 5. A negative answer leaves the total as it
    // was.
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
    return;
  }
  if (failed) {
    ShowMessage(kAbsentListFailedText);
  } else {
    ShowMessage(StringFormat(kAbsentListDoneFormat, total), MessageKind::Information);
  }
}

bool OnImportEntries(CQornDoc& doc, CGaraCreationDialog* creationDialog) {
  // Answers whether the file was parsed, not whether the import succeeded, since an import that
  // stops with an error may already have changed the model.
  return ImportEntriesCsv(doc, creationDialog).ran;
}

bool OnReassignBibNumbers(CQornDoc& doc, CNSLogicDialog& dialog) {
  CNSLogicRules rules;
  if (!dialog.Run(rules)) return false;
  // The rules are filled in by the dialog before this call, and a cancelled dialog never reaches
  // it. Any answer other than 1 returns without marking the document modified.
  if (RunBibRenumbering(doc.Meeting(), rules) != 1) return false;
  EntriesChanged(doc);
  return true;
}

bool OnImportBibNumbers(CQornDoc& doc) {
  if (RunBibImport(doc.Meeting()) != 1) return false;
  EntriesChanged(doc);
  return true;
}

void OnExportFirstCommitments(CQornDoc& doc) {
  const std::optional<std::string> path = AskSaveFile({.filter = kFirstCommitmentsFilter,
                                                       .defaultExtension = "html",
                                                       .contents = "Primi impegni giocatori"});
  if (!path) return;
  CPlayerMatches matches(false);
  // The order is needed because the export uses what the extraction gathered; a negative
  // extraction short-circuits and no file is attempted. Unlike the player activity export, an
  // extraction of 0 still goes on to write.
  if (matches.Extract(&doc.Meeting(), 1) < 0 || matches.ExportFirstCommitments(*path) != 1) {
    ShowMessage(kSaveProblem);
    return;
  }
  // Asked only once the file has been written, so the browser is never sent to a file that failed
  // to save.
  if (ShowMessage(kBrowserQuestion, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
    ShellOpen(*path);
  }
}

}  // namespace qorn

namespace qorn {

// The three placings commands differ only in the kind and file filter they pass; kind 0 accepts
// competitions of any kind and writes ids instead of names.
void OnExportFinalRanking(CQornDoc& doc) { ExportPlacings(doc, 0, kFinalRankingFilter); }

void OnExportSinglesPlacings(CQornDoc& doc) { ExportPlacings(doc, 1, kSinglesPlacingsFilter); }

void OnExportDoublesPlacings(CQornDoc& doc) { ExportPlacings(doc, 2, kDoublesPlacingsFilter); }

}  // namespace qorn
