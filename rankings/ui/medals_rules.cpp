/*
 * Backs the medal table and the entry-fee statement: turns computed results into rows of text,
 * asks the export questions and keeps the settings in the profile. For medals, RunRanking fills
 * m_ranker, and the row and export methods then read from it. For fees, Init loads the settings
 * and computes into the CCostiBox base, whose clubs and players the line methods walk. Player rows
 * are addressed by position, so the list and the lookup both go through ShownPlayers. Both exports
 * pick the writer from the extension of the chosen path, Save falling back on the chosen filter.
 */
#include "rankings/ui/medals_rules.h"

#include <exception>

#include "database/societa.h"
#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "platform/profile.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr const char* kSettings = "Settings";

// The extension of a path, lower-cased on a copy, with its dot ("" when there is none).
std::string LowerExtension(const std::string& path) {
  // A dot before the last slash belongs to a directory: "a.b/file" gives "", while "a.b/File.PDF"
  // gives ".pdf".
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

// Pads to at least five characters and keeps two decimals: 250 gives " 2.50", 12345 gives
// "123.45".
std::string EuroText(int32_t cents) { return StringFormat("%5.2lf", cents * 0.01); }

}  // namespace

// ---- CMedalistRules ----

CMedalistRules::CMedalistRules() { m_columnOrder = GetProfileInt(kSettings, "CSColumnOrder", 1); }

CMedalistRules::~CMedalistRules() { WriteProfileInt(kSettings, "CSColumnOrder", m_columnOrder); }

// The meeting must be set before the first call: without one nothing is ranked, yet m_ready is
// still raised and later calls return at once. A failed run raises it too, so it is not repeated.
void CMedalistRules::RunRanking() {
  if (m_ready) return;
  std::string failure;
  {
    // The inner scope ends the busy cursor before the message box opens.
    BusyCursor busy;
    try {
      if (m_meeting != nullptr) m_ranker.Run(m_meeting);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  // An inconsistent medal store ends the ranking with its message, never the program.
  if (!failure.empty()) ShowMessage(failure, MessageKind::Error);
  m_ready = true;
}

std::vector<CMedalClubLine> CMedalistRules::ClubLines() const {
  std::vector<CMedalClubLine> lines;
  const CSocieta* clubs = m_ranker.GetClubs();
  for (const MedalRow& r : m_ranker.Medalist().GetRows()) {
    CMedalClubLine line;
    line.club = r.club;
    // The texts must follow the order of MedalClubColumn, since the array is read by column.
    line.texts = {StringFormat("%06d", r.club),
                  clubs != nullptr ? clubs->GetClubName(r.club) : std::string(),
                  StringFormat("%.1lf", r.gold),
                  StringFormat("%.1lf", r.silver),
                  StringFormat("%.1lf", r.bronze),
                  StringFormat("%.1lf", r.Total())};
    lines.push_back(line);
  }
  return lines;
}

std::vector<CMedalDetailLine> CMedalistRules::DetailLines(int32_t club) const {
  std::vector<CMedalDetailLine> lines;
  for (const MedalDetail& d : m_ranker.Medalist().GetClubDetails(club)) {
    CMedalDetailLine line;
    // A detail without a player or a competition still gets its line, with that cell empty.
    line.texts = {MedalShortName(d.kind), MedalValueText(d.n),
                  d.player != nullptr ? d.player->GetFullDisplayName() : std::string(),
                  d.gara != nullptr ? d.gara->GetName() : std::string()};
    lines.push_back(line);
  }
  return lines;
}

int CMedalistRules::Export() {
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.filter = kMedalExportFilter;
  request.defaultExtension = "pdf";
  request.contents = kMedalContents;
  request.confirmOverwrite = true;
  std::optional<FileDialogResult> chosen = AskFileDialog(request);
  if (!chosen || chosen->paths.empty()) return 0;
  // A reference into chosen, which therefore has to live until the saved file has been opened.
  const std::string& path = chosen->paths.front();
  const std::string ext = LowerExtension(path);
  int result = 0;
  if (ext == ".pdf") {
    result = m_ranker.WritePdf(path);
  } else if (ext == ".txt") {
    result = m_ranker.Medalist().WriteText(path);
  } else {
    ShowMessage(kMedalUnknownFormat, MessageKind::Error);
    return -1;
  }
  // Only a positive result is a success. A writer's 0 is told as a failure, whereas the 0 of a
  // cancelled dialog is returned above without a message.
  if (result > 0) {
    if (ShowMessage(kMedalShowSaved, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
      CurrentPrompter().OpenWithDefaultApplication(path);
    }
  } else {
    ShowMessage(StringFormat(kMedalSaveFailed, result), MessageKind::Error);
  }
  return result;
}

// ---- Fees ----

int CountTeamCompetitions(const CManifestazione& meeting) {
  int count = 0;
  const CGare& gare = meeting.Gare();
  for (int i = 0; i < gare.Count(); ++i) {
    if (FeeKindOf(gare.GetAt(i)) == 3) ++count;
  }
  return count;
}

int ShowTeamCompetitionsNotice(const CManifestazione& meeting) {
  const int count = CountTeamCompetitions(meeting);
  if (count > 0) {
    ShowMessage(
        std::string("Le gare a squadre non vengono conteggiate nella tabella dei costi.\n") +
        StringFormat("Numero di gare a squadre in questa manifestazione: %d", count));
  }
  return count;
}

void CCostiRules::LoadSettings() {
  m_tableType = GetProfileInt(kSettings, "ExportCostsTableType", 0);
  // Any stored value but 0 turns the comma on; SaveSettings writes back just 1 or 0.
  m_comma = GetProfileInt(kSettings, "UseComma", 1) != 0;
}

void CCostiRules::SaveSettings() const {
  WriteProfileInt(kSettings, "ExportCostsTableType", m_tableType);
  WriteProfileInt(kSettings, "UseComma", m_comma ? 1 : 0);
}

int CCostiRules::Init() {
  LoadSettings();
  const int result = Compute(m_meeting, m_clubs);
  if (result <= 0) ShowMessage(StringFormat(kFeesComputeFailed, result), MessageKind::Warning);
  return result;
}

std::vector<CFeeLine> CCostiRules::ClubLines() const {
  std::vector<CFeeLine> lines;
  // ClubCodes walks the same ClubsInOrder sequence, so code i belongs to row i as long as nothing
  // is recomputed in between.
  for (const CClubFees* club : ClubsInOrder()) {
    lines.push_back(
        CFeeLine{{StringFormat("%05d", club->club), club->name, EuroText(club->Total())}});
  }
  return lines;
}

std::vector<int32_t> CCostiRules::ClubCodes() const {
  std::vector<int32_t> codes;
  for (const CClubFees* club : ClubsInOrder()) codes.push_back(club->club);
  return codes;
}

std::string CCostiRules::TotalText() const {
  std::string text = StringFormat("Totale costi giocatori: %5.2lf", GetGrandTotal() * 0.01);
  // Placeholders are told apart from the players' total, and only when there are some: 2 of them
  // costing 1500 cents add "; 2 segnaposto, costo: 15.00".
  if (GetPlaceholderCount() > 0) {
    text += StringFormat("; %d segnaposto, costo: %5.2lf", GetPlaceholderCount(),
                         GetPlaceholderTotal() * 0.01);
  }
  return text;
}

// The one filter behind the players' and the competitions' lists. It hands out pointers to the
// club's own entries, not copies, so they hold only while those entries stay in place; an unknown
// club gives an empty list.
std::vector<const CCostiBox::CPlayerFees*> CCostiRules::ShownPlayers(int32_t club) const {
  std::vector<const CPlayerFees*> players;
  if (const CClubFees* fees = FindClub(club); fees != nullptr) {
    for (const CPlayerFees& p : fees->players) {
      if (p.Total() != 0) players.push_back(&p);
    }
  }
  return players;
}

std::vector<CFeeLine> CCostiRules::PlayerLines(int32_t club) const {
  std::vector<CFeeLine> lines;
  int n = 0;
  for (const CPlayerFees* p : ShownPlayers(club)) {
    lines.push_back(
        CFeeLine{{StringFormat("%d", ++n), p->player->GetFullDisplayName(), EuroText(p->Total())}});
  }
  return lines;
}

std::vector<CFeeLine> CCostiRules::GaraLines(int32_t club, int playerRow) const {
  std::vector<CFeeLine> lines;
  const std::vector<const CPlayerFees*> players = ShownPlayers(club);
  // The row counts from 0 among the shown players, not in fees->players: with totals 0, 500, 0,
  // 300, row 1 is the fourth player. A row outside the list, such as -1, gives no lines.
  if (playerRow < 0 || playerRow >= static_cast<int>(players.size())) return lines;
  AppendGaraLines(*players[playerRow], &lines);
  return lines;
}

void CCostiRules::AppendGaraLines(const CPlayerFees& player, std::vector<CFeeLine>* lines) {
  int n = 0;
  for (const CGaraFee& g : player.garas) {
    if (g.fee == 0) continue;
    // The player's share in cents, as every total counts it.
    lines->push_back(CFeeLine{{StringFormat("%d", ++n), g.gara->GetName(), EuroText(g.amount)}});
  }
}

std::vector<CFeeLine> CCostiRules::AllPlayerLines() const {
  std::vector<CFeeLine> lines;
  for (const CClubFees* club : ClubsInOrder()) {
    std::vector<CFeeLine> more = PlayerLines(club->club);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

std::vector<CFeeLine> CCostiRules::AllGaraLines() const {
  std::vector<CFeeLine> lines;
  for (const CClubFees* club : ClubsInOrder()) {
    for (const CPlayerFees* player : ShownPlayers(club->club)) AppendGaraLines(*player, &lines);
  }
  return lines;
}

void CCostiRules::EditProperties() {
  if (!m_editor) return;
  int type = m_tableType;
  bool comma = m_comma;
  if (m_editor(&type, &comma)) {
    m_tableType = type;
    m_comma = comma;
  }
}

int CCostiRules::Save() {
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.filter = kFeesExportFilter;
  request.filterIndex = GetProfileInt(kSettings, "CostExportFileFilterIndex", 1);
  request.contents = kFeesContents;
  request.confirmOverwrite = true;
  std::optional<FileDialogResult> chosen = AskFileDialog(request);
  if (!chosen || chosen->paths.empty()) return 0;
  const int index = chosen->filterIndex;
  // Stored before the extension is checked, so the filter is remembered even when the export is
  // then refused or fails.
  WriteProfileInt(kSettings, "CostExportFileFilterIndex", index);

  // The extension is tested on a lower-cased copy; the file keeps the name the person typed.
  std::string path = chosen->paths.front();
  const std::string ext = LowerExtension(path);
  bool csv = false;
  // A recognised extension wins over the filter: "Costi.CSV" is written as CSV even under the PDF
  // filter.
  if (ext == ".csv") {
    csv = true;
  } else if (ext == ".pdf") {
    csv = false;
  } else if (index == 1) {
    path += ".pdf";
  } else if (index == 2) {
    path += ".csv";
    csv = true;
  } else {
    ShowMessage(kFeesBadExtension, MessageKind::Error);
    return -1;
  }

  // Qualified because CCostiRules::SetTableType hides the base's method and only stores
  // m_tableType. Both settings have to reach the base before a writer runs.
  CCostiBox::SetTableType(m_tableType);
  SetUseComma(m_comma);
  const int result = csv ? WriteCsv(path) : WritePdf(path);
  if (result > 0) {
    ShowMessage(kFeesExported, MessageKind::Information);
    return 1;
  }
  ShowMessage(kFeesSaveFailed, MessageKind::Error);
  return -1;
}

}  // namespace qorn
