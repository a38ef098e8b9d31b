/*
 * Computes, shows and exports a meeting's club ranking without touching any screen control. A
 * change of band, score table or absences flag goes through Recompute, which rebuilds the ranking
 * object from the meeting, shows the warnings and then refills and sorts the club rows.
 * RunClassSocieta sets the order: the table choice is prepared first, the window callback runs
 * next, and the choices go back to the meeting only if that callback accepted. Points are kept as
 * whole tenths and become decimals only in the row texts.
 */
#include "rankings/ui/class_societa_rules.h"

#include <algorithm>

#include "database/societa.h"
#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "platform/prompter.h"
#include "rankings/club_ranking_outputs.h"
#include "ui/validators.h"

namespace qorn {

namespace {

constexpr const char* kPdfFilter = "Classifica societa' (*.pdf)|*.pdf||";
constexpr const char* kCsvFilter = "Classifica societa' (*.csv)|*.csv||";
constexpr const char* kDetailsFilter = "Export dettagli (*.txt)|*.txt||";
// What each file holds, in the names the save dialogs propose after the meeting's.
constexpr const char* kRankingContents = "Classifica societa'";
constexpr const char* kDetailsContents = "Dettagli classifica societa'";
constexpr const char* kSaveFailed = "Errore durante il salvataggio del file:\n";

// PrepareTableChoice relies on this test for both of its counters, and through them for the forced
// table and the mixed-meeting warning.
bool IsParalympicGroup(int group) { return group == 19 || group == 22; }

// Gives the last vowel of the Italian words in the messages, so that they agree with the count: 1
// makes "gara" and "stata", while 3 (and also 0) makes "gare" and "state".
char Ending(int count) { return count == 1 ? 'a' : 'e'; }

}  // namespace

// ---- PDF options ----

void CPrefsClassSocietaRules::LoadFrom(const CClassificaSocieta::CPreferences& prefs) {
  m_includeClubs = prefs.includeClubs;
  m_clubSort = prefs.clubSort;
  m_includePlayers = prefs.includePlayers;
  m_playerSort = prefs.playerSort;
  m_includeCompetitions = prefs.includeCompetitions;
  m_players = prefs.playersPerCompetition;
}

// Writes these six fields only; anything else held in prefs stays as it was.
void CPrefsClassSocietaRules::StoreTo(CClassificaSocieta::CPreferences* prefs) const {
  prefs->includeClubs = m_includeClubs;
  prefs->clubSort = m_clubSort;
  prefs->includePlayers = m_includePlayers;
  prefs->playerSort = m_playerSort;
  prefs->includeCompetitions = m_includeCompetitions;
  prefs->playersPerCompetition = m_players;
}

bool CPrefsClassSocietaRules::Confirm(const std::string& playersText) {
  long value = 0;
  std::string message;
  if (!CheckIntText(playersText, kClubRankingMinPlayersPerTable, kClubRankingMaxPlayersPerTable,
                    &value, &message)) {
    ShowMessage(message, MessageKind::Warning);
    return false;
  }
  // Reached only after the range check, so the narrowing from long loses nothing and a refused
  // text leaves the earlier number in place.
  m_players = static_cast<int>(value);
  return true;
}

// ---- The ranking dialog ----

CClassSocietaRules::CClassSocietaRules(CSocieta* clubs, CManifestazione* meeting, int tableIndex,
                                       bool globalAbsences)
    : m_ranking(clubs),
      m_meeting(meeting),
      m_tableIndex(tableIndex),
      m_globalAbsences(globalAbsences) {}

// Must run before Init, because Recompute reads the table index and both counters. The counters
// restart from 0, so a second call does not add to the first.
void CClassSocietaRules::PrepareTableChoice() {
  m_paralympicCount = 0;
  m_otherCount = 0;
  if (m_meeting) {
    const CGare& gare = m_meeting->Gare();
    for (int i = 0; i < gare.Count(); ++i) {
      const CGara* gara = gare.GetAt(i);
      const GaraTypeRecord* type = gara ? gara->GetType() : nullptr;
      // A competition without a type counts on neither side, so it can neither prevent nor cause
      // the paralympic table.
      if (!type) continue;
      ++(IsParalympicGroup(type->group) ? m_paralympicCount : m_otherCount);
    }
  }
  // Five paralympic competitions and no other replace even a stored index; five and one keep it,
  // and Recompute warns about the mix instead.
  if (m_paralympicCount > 0 && m_otherCount == 0) m_tableIndex = kParalympicScoreTable;
  if (m_tableIndex < 0) m_tableIndex = 0;
}

// True means only that a meeting was there: the ranking may still be empty, or the person may have
// declined it, so the caller has to look at IsCloseRequested afterwards.
bool CClassSocietaRules::Init() {
  if (!m_meeting) return false;
  m_ranking.GetPreferences().Load();
  Recompute();
  return true;
}

std::vector<std::string> CClassSocietaRules::TableNames() const {
  std::vector<std::string> names;
  const CScoreTables& tables = m_ranking.GetScoreTables();
  for (int i = 0; i < tables.GetCount(); ++i) {
    // Declared inside the loop so that a name left unfilled gives an empty entry, not the previous
    // table's name. Each position in the result equals the table index that OnTableChanged
    // expects.
    std::string name;
    tables.GetName(i, &name);
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> CClassSocietaRules::BandNames() {
  std::vector<std::string> names;
  for (int i = 0; i < GetFasciaCount(); ++i) names.push_back(GetFasciaName(i));
  return names;
}

// With 4 tables, index 3 gives 3, while 7 gives 0; m_tableIndex itself is not altered.
int CClassSocietaRules::GetTableSelection() const {
  return m_tableIndex >= 0 && m_tableIndex < m_ranking.GetScoreTables().GetCount() ? m_tableIndex
                                                                                   : 0;
}

void CClassSocietaRules::OnBandChanged(int band) {
  m_band = band;
  Recompute();
}

void CClassSocietaRules::OnTableChanged(int index) {
  m_tableIndex = index;
  // Marks the index as the person's own choice; without it StoreToMeeting would not write the
  // table back.
  m_tableChosen = true;
  Recompute();
}

bool CClassSocietaRules::OnAdvanced(const std::function<bool(bool&)>& editor) {
  // The editor works on a copy, so cancelling leaves the flag, the ranking and m_absencesChosen as
  // they were.
  bool flag = m_globalAbsences;
  if (!editor(flag)) return false;
  m_globalAbsences = flag;
  m_absencesChosen = true;
  Recompute();
  return true;
}

bool CClassSocietaRules::OnPdfOptions(const std::function<bool(CPrefsClassSocietaRules&)>& editor) {
  CPrefsClassSocietaRules options;
  options.LoadFrom(m_ranking.GetPreferences());
  if (!editor(options)) return false;
  // No recomputation follows, so the lists on screen stay as they are. The new values last beyond
  // the window only if OnClose saves them.
  options.StoreTo(&m_ranking.GetPreferences());
  return true;
}

// The rows are cleared first, so every early return below leaves an empty list instead of rows
// from the previous band or table. Each m_warn flag drops once its message has been dealt with, so
// later changes in the same window do not repeat it.
void CClassSocietaRules::Recompute() {
  m_clubRows.clear();
  m_ranking.Reset();
  m_ranking.SetBand(m_band);
  m_ranking.SetGlobalAbsences(m_globalAbsences);
  int result = 0;
  {
    // The inner block ends the busy cursor before any message box opens.
    BusyCursor busy;
    m_ranking.SelectScoreTable(m_tableIndex);
    if (m_meeting) result = m_ranking.Extract(m_meeting, 1);
  }
  if (result == kClubRankingInternalError) {
    ShowMessage("Errore interno nel calcolo della classifica:\n" + m_ranking.GetInternalError(),
                MessageKind::Error);
    // Drops what the failed extraction had gathered, so that PlayerRows and the exports do not
    // draw on it.
    m_ranking.Reset();
    return;
  }
  // Tested before the warnings, so a band without clubs does not use them up: they still appear
  // when another band has data.
  if (m_ranking.GetClubMap().empty()) {
    ShowMessage("Non ci sono dati da visualizzare");
    return;
  }
  const int unfinished = m_ranking.GetNotConcludedCount();
  if (unfinished > 0 && m_warnUnfinished) {
    std::string text = unfinished == 1
                           ? std::string("Vi e' ancora una gara da concludere. ")
                           : StringFormat("Vì sono ancora %d gare da concludere. ", unfinished);
    text += "Il programma non assegnera' punti ai giocatori e alle societa' per gare ";
    text += "non ancora terminate.\n\n";
    text += "Mostrare ugualmente la classifica ?";
    // Any answer but Yes asks the window to close. The rows are still empty here, and
    // m_warnUnfinished stays set.
    if (ShowMessage(text, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
      m_closeRequested = true;
      return;
    }
    m_warnUnfinished = false;
  }
  if (m_paralympicCount > 0 && m_otherCount > 0 && m_warnMixed) {
    std::string text = StringFormat(
        "In questa manifestazione vi sono %d gar%c per disabili e %d gar%c comuni.\n",
        m_paralympicCount, Ending(m_paralympicCount), m_otherCount, Ending(m_otherCount));
    text +=
        "Fare attenzione col calcolo dei punti società, perchè il programma applica una sola "
        "tabella per volta.\n\n";
    text +=
        "Se non vengono applicati filtri opportuni sulla fascia conteggio punti, il risultato "
        "sarà\n";
    text += "probabilmente errato.\n";
    ShowMessage(text, MessageKind::Warning);
    m_warnMixed = false;
  }
  const int excluded = m_ranking.GetNotValidCount();
  if (excluded > 0 && m_warnExcluded) {
    // For 1 the text reads "vi e' 1 gara che e' stata esclusa", for 3 "vi sono 3 gare che sono
    // state escluse".
    const char* verb = excluded == 1 ? "e'" : "sono";
    const char end = Ending(excluded);
    ShowMessage(StringFormat("In questa manifestazione vi %s %d gar%c che %s stat%c esclus%c dal "
                             "conteggio punti societa'.\n",
                             verb, excluded, end, verb, end, end),
                MessageKind::Warning);
    m_warnExcluded = false;
  }
  FillClubList();
  SortClubList();
}

void CClassSocietaRules::FillClubList() {
  m_clubRows.clear();
  for (const auto& [id, club] : m_ranking.GetClubMap()) {
    CClubRow row;
    row.clubId = id;
    // Padded with zeros to six digits: club 42 shows as "000042".
    row.code = StringFormat("%06d", id);
    row.name = m_ranking.GetClubs() ? m_ranking.GetClubs()->GetClubName(id) : std::string();
    // The whole number is kept beside its text for sorting: 125 shows as "12.5" and 95 as "9.5",
    // but compared as text "9.5" would come out higher.
    row.tenths = CClassificaSocieta::GetClubTotal(club);
    row.points = StringFormat("%.1lf", row.tenths / 10.0);
    m_clubRows.push_back(row);
  }
}

// Codes and names sort upwards, points downwards. The sort is stable, so clubs with equal keys
// keep the order they had, and an unknown column leaves the list untouched.
void CClassSocietaRules::SortClubList() {
  const int column = m_ranking.GetListSortColumn();
  std::stable_sort(m_clubRows.begin(), m_clubRows.end(),
                   [column](const CClubRow& a, const CClubRow& b) {
                     switch (column) {
                       case kClubListCodeColumn:
                         return a.clubId < b.clubId;
                       case kClubListNameColumn:
                         return ToLowerString(a.name) < ToLowerString(b.name);
                       case kClubListPointsColumn:
                         return a.tenths > b.tenths;
                       default:
                         return false;
                     }
                   });
}

// A second click on the same column does not reverse the order, since each column's direction is
// fixed in SortClubList. A column out of range, such as -1, is ignored.
void CClassSocietaRules::OnClubColumnClick(int column) {
  if (column < 0 || column >= kClubListColumnCount) return;
  m_ranking.SetListSortColumn(column);
  SortClubList();
}

std::vector<CClassSocietaRules::CPlayerRow> CClassSocietaRules::PlayerRows(int clubId) const {
  std::vector<CPlayerRow> rows;
  const auto& clubs = m_ranking.GetClubMap();
  const auto club = clubs.find(clubId);
  if (club == clubs.end()) return rows;
  // The records are nested by competition and then by person, so a player credited in two
  // competitions gives two rows.
  for (const auto& [gara, players] : club->second) {
    for (const auto& [person, record] : players) {
      CPlayerRow row;
      row.sigla = gara->GetSigla();
      row.name = person->GetFullDisplayName();
      // Placings count from 0, so the winner's 0 shows as "1".
      row.placing = StringFormat("%d", record.placing + 1);
      row.points = StringFormat("%4.1f", record.points / 10.0);
      row.tenths = record.points;
      rows.push_back(row);
    }
  }
  return rows;
}

std::string CClassSocietaRules::AskSavePath(const char* filter, const char* extension,
                                            const char* contents) const {
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.filter = filter;
  request.defaultExtension = extension;
  request.contents = contents;
  const std::optional<FileDialogResult> chosen = AskFileDialog(request);
  // A dismissed dialog becomes an empty path, which the three exports take as the signal to stop
  // without a message.
  return chosen ? chosen->paths.front() : std::string();
}

void CClassSocietaRules::SavePdf() {
  // A table shows at most kClubRankingMaxColumns competitions: beyond them the person is asked
  // first. The report then prints every competition over several tables, so only a part that
  // really is missing makes the save partial.
  const int count = m_meeting != nullptr ? m_meeting->Gare().Count() : 0;
  if (count > kClubRankingMaxColumns) {
    const std::string question =
        StringFormat("Sono attualmente definite %d gare, ", count) +
        StringFormat("ma il numero massimo di colonne visualizzabili e' %d.\n\n",
                     kClubRankingMaxColumns) +
        "Si desidera continuare comunque ?";
    if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) return;
  }
  const std::string path = AskSavePath(kPdfFilter, "pdf", kRankingContents);
  if (path.empty()) return;
  // Zero or less means failure and ends here; a partial report gets a warning, but it still
  // reaches the viewer like a complete one.
  const int result = m_ranking.RenderPdf(path);
  if (result <= 0) {
    ShowMessage(kSaveFailed + m_ranking.GetLastError(), MessageKind::Error);
    return;
  }
  if (result == kClubRankingPdfPartial) {
    ShowMessage("Dati esportati solo parzialmente\n\n" + m_ranking.GetLastError(),
                MessageKind::Warning);
  } else {
    ShowMessage("Dati esportati correttamente", MessageKind::Information);
  }
  if (m_runViewer) ShellOpen(path);
}

void CClassSocietaRules::ExportCsv() {
  const std::string path = AskSavePath(kCsvFilter, "csv", kRankingContents);
  if (path.empty()) return;
  // Success is silent here and in ExportDetails; only SavePdf confirms it.
  if (m_ranking.ExportCsv(path) <= 0)
    ShowMessage(kSaveFailed + m_ranking.GetLastError(), MessageKind::Error);
}

void CClassSocietaRules::ExportDetails() {
  const std::string path = AskSavePath(kDetailsFilter, "txt", kDetailsContents);
  if (path.empty()) return;
  if (m_ranking.ExportDetails(path) <= 0)
    ShowMessage(kSaveFailed + m_ranking.GetLastError(), MessageKind::Error);
}

void CClassSocietaRules::OnClose() { m_ranking.GetPreferences().Save(); }

bool CClassSocietaRules::StoreToMeeting() {
  if (!m_meeting) return false;
  bool changed = false;
  // Comparing with the stored value keeps the document unmodified when the person goes from table
  // 2 to 3 and back to 2.
  if (m_tableChosen && m_meeting->GetClubRankingChoice() != m_tableIndex) {
    m_meeting->SetClubRankingChoice(m_tableIndex);
    changed = true;
  }
  if (m_absencesChosen && m_meeting->GetClubRankingFlag() != m_globalAbsences) {
    m_meeting->SetClubRankingFlag(m_globalAbsences);
    changed = true;
  }
  return changed;
}

// Init is left to runDialog. The rules live on this stack frame, so the callback must not keep a
// reference to them after it returns.
bool RunClassSocieta(CSocieta* clubs, CManifestazione* meeting,
                     const std::function<bool(CClassSocietaRules&)>& runDialog) {
  if (!meeting) return false;
  CClassSocietaRules rules(clubs, meeting, meeting->GetClubRankingChoice(),
                           meeting->GetClubRankingFlag());
  rules.PrepareTableChoice();
  if (!runDialog(rules)) return false;
  return rules.StoreToMeeting();
}

}  // namespace qorn
