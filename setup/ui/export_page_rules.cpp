/*
 * Holds the logic of the export page: the three meeting identifiers, the promotional filter, and
 * the two exports, results and registry changes. Load fills the public fields and takes a snapshot
 * of the changed clubs and members; Save checks the fields and stores the filter, and ApplyOk goes
 * on to write the identifiers to the meeting. ExportResults saves first, while ExportChanges works
 * from the snapshot, so Load must have run before it. Failures are told to the user here, and the
 * return values only sum them up.
 */
#include "setup/ui/export_page_rules.h"

#include <string_view>

#include "database/database.h"
#include "database/societa.h"
#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/regions.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "ui/validators.h"

namespace qorn {

namespace {

constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kFilterKey = "FilterPropaganda";

// One identifier typed in the page: a whole number from 0 to the limit.
bool ReadId(const std::string& text, int32_t* value) {
  long number = 0;
  std::string message;
  // On a refusal the user sees CheckIntText's message and *value keeps what it had.
  if (!CheckIntText(text, 0, CExportPageRules::kIdMax, &number, &message)) {
    ShowMessage(message, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  *value = static_cast<int32_t>(number);
  return true;
}

// The meeting keeps the identifiers as unsigned numbers.
std::string IdText(int32_t id) { return StringFormat("%u", static_cast<uint32_t>(id)); }

// A text written between double quotes: its own double quotes doubled, so a name holding one
// cannot end the field early.
std::string Quoted(const std::string& text) {
  // Only the inner quotes are handled here, the outer pair being part of the format in
  // ChangesText. Bar "Roma" becomes Bar ""Roma"".
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

}  // namespace

// The three pointers are borrowed and may be null: each use tests its pointer first, so a page
// without a meeting or database still opens.
CExportPageRules::CExportPageRules(CManifestazione* meeting, const CDataBase* database,
                                   const CSocieta* clubs)
    : meeting_(meeting), database_(database), clubs_(clubs) {}

void CExportPageRules::Load() {
  // The default 1 turns the filter on when the profile has no value yet.
  SetFilterPropaganda(GetProfileInt(kSettings, kFilterKey, 1) != 0);
  excludePromotional = GetFilterPropaganda();
  if (meeting_) {
    yearText = IdText(meeting_->GetYearId());
    tournamentText = IdText(meeting_->GetTournamentId());
    committeeText = IdText(meeting_->GetCommitteeId());
  }
  // Emptied even when a source is null, so that a repeated Load cannot leave entries from an
  // earlier one.
  clubIds_.clear();
  members_.clear();
  if (clubs_) clubs_->ListIdsByStatus(kChangeMask, &clubIds_);
  if (database_) database_->ListByOrigin(kChangeMask, members_);
}

bool CExportPageRules::Save() {
  int32_t year = 0;
  int32_t tournament = 0;
  int32_t committee = 0;
  // The checks stop at the first bad identifier, so one message appears, and nothing has been
  // stored by then.
  if (!ReadId(yearText, &year) || !ReadId(tournamentText, &tournament) ||
      !ReadId(committeeText, &committee)) {
    return false;
  }
  // The texts are rewritten from the parsed numbers, which gives ApplyOk clean input to read
  // again. The meeting itself is not touched here.
  yearText = IdText(year);
  tournamentText = IdText(tournament);
  committeeText = IdText(committee);
  SetFilterPropaganda(excludePromotional);
  WriteProfileInt(kSettings, kFilterKey, excludePromotional ? 1 : 0);
  return true;
}

bool CExportPageRules::ApplyOk() {
  if (!Save()) return false;
  if (meeting_) {
    int32_t value = 0;
    // Save has just rewritten these texts from accepted numbers, so the results of the three reads
    // are not tested.
    ReadId(yearText, &value);
    meeting_->SetYearId(value);
    ReadId(tournamentText, &value);
    meeting_->SetTournamentId(value);
    ReadId(committeeText, &value);
    meeting_->SetCommitteeId(value);
  }
  return true;
}

std::string CExportPageRules::ChangeText() const {
  return StringFormat("Modifiche: %d", ChangeCount());
}

int CExportPageRules::ExportResults() {
  // A refused identifier and a cancelled file dialog both return 0, with no file written.
  if (!Save()) return 0;
  const std::optional<std::string> path =
      AskSaveFile({.filter = kResultsFilter, .defaultExtension = "csv", .contents = "Risultati"});
  if (!path) return 0;
  const int records = meeting_ ? meeting_->ExportMatchesCsv(*path) : -1;
  // A missing meeting counts as a failure through the -1 above. Zero records is a success and is
  // announced as such.
  if (records < 0) {
    ShowMessage(kResultsError, MessageKind::Error, MessageButtons::Ok);
    return -1;
  }
  ShowMessage(StringFormat(kResultsDone, records), MessageKind::Information, MessageButtons::Ok);
  return records;
}

int CExportPageRules::ExportChanges() {
  // Tested before the file dialog, so nobody is asked for a name when there is nothing to write.
  if (ChangeCount() == 0) {
    ShowMessage(kNoChanges, MessageKind::Information, MessageButtons::Ok);
    return 0;
  }
  const std::optional<std::string> path = AskSaveFile(
      {.filter = kChangesFilter, .defaultExtension = "csv", .contents = "Modifiche anagrafiche"});
  if (!path) return 0;
  const int written = WriteChangesFile(*path);
  // Zero is possible although the snapshot was not empty, when every listed club is gone and there
  // are no members. The user sees the same error, but the return value stays 0 instead of -1.
  if (written <= 0) {
    ShowMessage(kChangesError, MessageKind::Error, MessageButtons::Ok);
    return written < 0 ? -1 : 0;
  }
  // The second argument is the word ending: 'o' for exactly one change, 'i' for more.
  ShowMessage(StringFormat(kChangesDone, written, written == 1 ? 'o' : 'i'),
              MessageKind::Information, MessageButtons::Ok);
  return written;
}

void CExportPageRules::ShowChanges(const ChangesViewer& viewer) const {
  if (viewer) viewer(database_, clubs_);
}

std::string CExportPageRules::ChangesText(int* count) const {
  int items = 0;
  std::string text;
  // This heading gives the size of the snapshot, while *count gives the lines really written, so
  // the two differ when a club is gone.
  text += StringFormat("# lista societa' modificate o inserite ex-novo: %d\r\n",
                       static_cast<int>(clubIds_.size()));
  text += "# count, teamid, status, nome, nazione, regione, provincia, regione_str\r\n";
  text += "# " + std::string(69, '-') + "\r\n";
  for (size_t i = 0; i < clubIds_.size(); ++i) {
    const CSocieta::CSocRecord* club = clubs_ ? clubs_->FindClub(clubIds_[i]) : nullptr;
    if (!club) continue;  // gone since the page started: its position stays empty
    // A code of zero or less means no province and is written as an empty quoted field.
    const std::string province =
        club->provinceCode > 0 ? PackedCodeToString(club->provinceCode) : std::string();
    // The number is the position in the snapshot, not a running count: with the second of three
    // clubs gone, the lines are numbered 1 and 3 and items grows by 2.
    text += StringFormat("%d, %d, %d, \"%s\", %d, %d, \"%s\", \"%s\"\r\n", static_cast<int>(i + 1),
                         clubIds_[i], club->status, Quoted(club->name).c_str(), club->nationCode,
                         club->regionId, Quoted(province).c_str(),
                         Quoted(RegionName(club->regionId)).c_str());
    ++items;
  }
  text += "\r\n\r\n";
  text += StringFormat("# lista giocatori modificati o inseriti ex-novo: %d\r\n",
                       static_cast<int>(members_.size()));
  text +=
      "# count, intid, status, tessera, punti_naz, punti_reg., categoria, teamid, cognome, "
      "nome, cognome e nome, sesso, data, nazione\r\n";
  text += "# " + std::string(124, '-') + "\r\n";
  for (size_t i = 0; i < members_.size(); ++i) {
    // The member's own line supplies all columns after the first, so it has to match the heading
    // above.
    text += StringFormat("%d, %s\r\n", static_cast<int>(i + 1),
                         members_[i]->GetChangeLogLine().c_str());
    ++items;
  }
  text += "\r\n\r\n";
  if (count) *count = items;
  return text;
}

int CExportPageRules::WriteChangesFile(const std::string& path) const {
  int count = 0;
  const std::string text = ChangesText(&count);
  // Returns before touching the disk, so a file already at that path stays as it is.
  if (count == 0) return 0;
  return WriteFileAtomic(path, text) ? count : -1;
}

}  // namespace qorn
