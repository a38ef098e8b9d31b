#include "database/ui/database_doc_commands.h"

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/ranking_positions.h"
#include "database/societa.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "model/gara.h"
#include "platform/prompter.h"

namespace qorn {

bool CanRecomputeRanking(const CQornDoc& doc) {
  const CDataBase* database = doc.GetDatabase();
  return database != nullptr && database->GetRegionIndex() == 0;
}

bool MeetingHasEntries(const CQornDoc& doc) {
  for (const CGara* gara : doc.Meeting().Gare().GetAll()) {
    if (gara != nullptr && gara->CountEntries() > 0) return true;
  }
  return false;
}

bool OnImportDatabase(CQornDoc& doc) {
  if (MeetingHasEntries(doc)) return false;
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Open;
  request.filter = kDatabaseFileFilter;
  request.defaultExtension = "tdb";
  const std::optional<FileDialogResult> chosen = CurrentPrompter().ShowFileDialog(request);
  if (!chosen || chosen->paths.empty()) return false;
  if (doc.LoadPlayerDatabase(chosen->paths.front(), 0, false) <= 0) {
    ShowMessage(kImportDatabaseFailedText);
    doc.CreateEmptyDatabase();
  }
  doc.RefreshViews();
  return true;
}

bool OnExportDatabase(CQornDoc& doc) {
  const CDataBase* database = doc.GetDatabase();
  const CSocieta* clubs = doc.GetClubs();
  if (database == nullptr || clubs == nullptr) return false;
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.filter = kDatabaseFileFilter;
  request.defaultExtension = "tdb";
  const std::optional<FileDialogResult> chosen = CurrentPrompter().ShowFileDialog(request);
  if (!chosen || chosen->paths.empty()) return false;
  CDBCompiler compiler;
  if (compiler.Write(chosen->paths.front(), *clubs, *database) <= 0) {
    ShowMessage(kExportDatabaseFailedText);
    return false;
  }
  return true;
}

void OnDatabaseInfo(CQornDoc& doc, const InfoListShower& show) {
  if (doc.GetDatabase() == nullptr || doc.GetClubs() == nullptr) {
    ShowMessage(kNoDatabaseText);
    return;
  }
  show({}, {doc.GetDatabase(), doc.GetClubs()});
}

void OnCompetitionInfo(CQornDoc& doc, const InfoListShower& show) {
  if (const CGara* gara = doc.GetSelectedGara()) show(kCompetitionInfoTitle, {gara});
}

bool OnRecomputeRanking(CQornDoc& doc) {
  if (!CanRecomputeRanking(doc)) return false;
  if (ShowMessage(kRecomputeRankingQuestion, MessageKind::Question, MessageButtons::YesNo) !=
      Answer::Yes) {
    return false;
  }
  if (RankDatabasePlayers(*doc.GetDatabase()) <= 0) return false;
  if (CDocumentShell* shell = doc.GetShell()) shell->UpdateAllViews(kHintRankingRecomputed);
  doc.SetModifiedFlag();
  return true;
}

}  // namespace qorn
