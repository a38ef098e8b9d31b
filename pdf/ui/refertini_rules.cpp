/*
 * Keeps the score-sheet list, the match picker and the sheet editor working without a window. The
 * list edits the competition's archive in place, while a new or modified sheet is first changed in
 * a working copy that a callback fills and confirms, and is written to the archive after the
 * callback returns true. Row numbers are positions in the archive sorted by match number, so
 * commands that change records end with RefreshList, which sorts again and recounts the ticks. The
 * selection holds such row numbers, ascending and without duplicates, and inverting and deleting
 * rely on that order.
 */
#include "pdf/ui/refertini_rules.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

constexpr const char* kNoSelectionText = "Nessun refertino selezionato";
constexpr const char* kOneAtATimeText = "E' possibile modificare solo un refertino per volta";
constexpr const char* kDeleteQuestion = "Eliminare i refertini selezionati ?";
constexpr const char* kBadNumberText =
    "Numero di incontro non valido: inserire un numero intero maggiore di zero";

// The competition's text of a record: the further text, or the match's note while that is empty.
std::string CompetitionText(const CRefertinoRecord& record) {
  return record.GetFurtherText().empty() ? record.GetMatch().GetNote() : record.GetFurtherText();
}

// A whole number from 1 to INT_MAX written in decimal digits (blanks around are allowed).
bool ParseMatchNumber(const std::string& text, int32_t* number) {
  // Blanks are skipped only at the two ends: " 12 " gives 12, while "1 2", "+5" and "-5" fail on
  // the first character that is no digit. Empty or all-blank text has no first character to find
  // and fails before the loop.
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return false;
  int64_t value = 0;
  for (size_t i = begin; i <= end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the value far inside 64 bits however long the text is.
    // "2147483647" passes, "2147483648" is refused at its last digit.
    if (value > INT32_MAX) return false;
  }
  if (value < 1) return false;
  *number = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::string SheetRowText(const CRefertinoRecord& record, int column) {
  switch (column) {
    case kSheetNumberColumn:
      return StringFormat("%d", static_cast<int>(record.GetMatchNumber()));
    case kSheetPositionColumn:
      return record.GetPositionText();
    case kSheetFirstSideColumn:
    case kSheetSecondSideColumn:
      // The two side columns are adjacent in the enum, so the difference is 0 for the first name
      // and 1 for the second.
      return record.GetSideText(column - kSheetFirstSideColumn);
    case kSheetScoreColumn:
    case kSheetSetsColumn:
      // The score shows the sets won (the result's form 1), the sets their details (form 2).
      if (record.GetMatch().GetStatus() > 2)
        return record.GetMatch().GetResultText(column == kSheetScoreColumn ? 1 : 2);
      return {};
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Sheet editor

CModRefertinoRules::CModRefertinoRules(const CRefertinoRecord& record, bool numberEditable)
    : m_record(record), m_numberEditable(numberEditable) {
  // The texts are copies, so edits stay in this object until Confirm moves them into m_record. The
  // result is not among them: GetScoreText reads it from the match in m_record.
  m_numberText = StringFormat("%d", static_cast<int>(record.GetMatchNumber()));
  m_texts[kMatchLine] = record.GetTimeText();
  m_texts[kCompetition] = CompetitionText(record);
  m_texts[kPhase] = record.GetPhaseText();
  m_texts[kPlayer1] = record.GetSideText(0);
  m_texts[kPlayer2] = record.GetSideText(1);
  m_texts[kWinner] = record.GetWinnerText();
  m_texts[kUmpire] = record.GetRefereeText();
  m_blank = record.GetBlankMark() == kSheetBlank;
}

const std::string& CModRefertinoRules::GetText(int field) const {
  // The method returns a reference, so the empty answer for an unknown field has to outlive the
  // call.
  static const std::string kEmpty;
  if (field < 0 || field >= kFieldCount) return kEmpty;
  return m_texts[field];
}

void CModRefertinoRules::SetText(int field, const std::string& text) {
  if (field < 0 || field >= kFieldCount) return;
  m_texts[field] = text;
}

bool CModRefertinoRules::IsResultEntryEnabled() const {
  return !m_blank && !m_record.GetMatch().IsTeamTie();
}

std::string CModRefertinoRules::GetScoreText() const {
  const CTMatch& match = m_record.GetMatch();
  return match.GetResultText(1) + " [ " + match.GetResultText(2) + " ]";
}

bool CModRefertinoRules::SetResult(const ResultEntry& entry) {
  if (!entry || !IsResultEntryEnabled()) return false;
  // The entry works on a copy of the match, so a cancelled entry leaves m_record as it was even if
  // the callback has already changed its argument. It is shown the names as typed now, which may
  // differ from those still stored in the record.
  CTMatch copy = m_record.GetMatch();
  if (!entry(copy, m_texts[kPlayer1], m_texts[kPlayer2])) return false;
  m_record.Match() = copy;
  return true;
}

bool CModRefertinoRules::Confirm() {
  // The number is parsed before anything is written, so a refused number leaves the working copy
  // and the typed texts unchanged and the person can correct it.
  int32_t number = 0;
  if (!ParseMatchNumber(m_numberText, &number)) {
    ShowMessage(kBadNumberText, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  if (m_blank) {
    m_record.SetBlankMark(kSheetBlank);
    // Emptying the texts here makes the common assignments below store empty fields for a blank
    // sheet. The new match in the next step also drops an earlier result.
    for (std::string& text : m_texts) text.clear();
    m_record.Match() = CTMatch(number, 0);
  } else {
    // The mark follows the match status at the moment of confirming, so a result taken through
    // SetResult counts here.
    m_record.SetBlankMark(m_record.GetMatch().GetStatus() < kMatchCancelled ? kSheetUndecided
                                                                            : kSheetNormal);
  }
  m_record.SetTimeText(m_texts[kMatchLine]);
  m_record.SetFurtherText(m_texts[kCompetition]);
  // The note gets the same text as the further text. CompetitionText falls back on the note when
  // the further text is empty, so without this a text the person had cleared would come back at
  // the next edit.
  m_record.Match().SetNote(m_texts[kCompetition]);
  m_record.SetPhaseText(m_texts[kPhase]);
  m_record.SetSideText(0, m_texts[kPlayer1]);
  m_record.SetSideText(1, m_texts[kPlayer2]);
  m_record.SetWinnerText(m_texts[kWinner]);
  m_record.SetRefereeText(m_texts[kUmpire]);
  m_record.Match().SetNumber(number);
  // Writes the number back in plain form, so " 007 " reads "7" afterwards.
  m_numberText = StringFormat("%d", static_cast<int>(number));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Match picker

CRefertiniAddRules::CRefertiniAddRules(const CGara& gara) {
  // The position of a record in this list is the row number that Confirm expects, so the picker
  // must show the candidates in this order.
  gara.CollectMatchRecords(m_candidates, CDMNoFilter());
}

bool CRefertiniAddRules::Confirm(const std::vector<int>& selectedRows) {
  if (selectedRows.empty()) {
    ShowMessage(
        "Nessun refertino da aggiungere, selezionare uno o piu' refertini "
        "utilizzando eventualmente anche i tasti SHIFT e CTRL per facilitare "
        "le selezioni multiple.",
        MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  // Sorting and removing duplicates makes the result independent of the order of the clicks: rows
  // 5, 2, 5 give the records 2 and 5, once each.
  std::vector<int> rows = selectedRows;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Collected apart from m_chosen, so that a row out of range leaves the previous choice
  // untouched.
  std::vector<CRefertinoRecord> chosen;
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(m_candidates.size())) {
      ShowMessage("Errore interno #1287", MessageKind::Error, MessageButtons::Ok);
      return false;
    }
    chosen.push_back(m_candidates[static_cast<size_t>(row)]);
  }
  m_chosen = std::move(chosen);
  return true;
}

// ---------------------------------------------------------------------------------------------
// List

CRefertiniRules::CRefertiniRules(CGara& gara) : m_gara(gara) {
  m_options.Load();
  RefreshList();
}

bool CRefertiniRules::GetRunViewer() const { return m_options.runViewer; }

void CRefertiniRules::SetRunViewer(bool on) { m_options.runViewer = on; }

void CRefertiniRules::StoreOptions() const { m_options.Store(); }

// Call this after any change to the archive's records or flags. Sorting can move records, but the
// selection keeps plain row numbers and loses only those now out of range; a command that adds or
// removes records therefore has to set the selection itself.
void CRefertiniRules::RefreshList() {
  CMatchRecordArchive& archive = m_gara.MatchArchive();
  archive.SortByNumber();
  m_ticked = 0;
  for (const CRefertinoRecord& record : archive.Records()) {
    if (record.GetListFlag()) ++m_ticked;
  }
  const int rows = RowCount();
  std::erase_if(m_selection, [rows](int row) { return row < 0 || row >= rows; });
}

int CRefertiniRules::RowCount() const { return m_gara.MatchArchive().Count(); }

// Takes the row as given; unlike IsTicked and SetTicked it makes no range check, so callers pass 0
// to RowCount() - 1.
const CRefertinoRecord& CRefertiniRules::Row(int row) const {
  return m_gara.MatchArchive().At(row);
}

bool CRefertiniRules::IsTicked(int row) const {
  if (row < 0 || row >= RowCount()) return false;
  return Row(row).GetListFlag();
}

void CRefertiniRules::SetTicked(int row, bool on) {
  if (row < 0 || row >= RowCount()) return;
  CRefertinoRecord& record = m_gara.MatchArchive().At(row);
  // The counter moves only on a real change. Ticking a row that is already ticked would otherwise
  // count it twice and raise the page count.
  if (record.GetListFlag() == on) return;
  record.SetListFlag(on);
  m_ticked += on ? 1 : -1;
}

int CRefertiniRules::PagesNeeded() const { return m_options.PagesFor(m_ticked); }

std::string CRefertiniRules::GetStatusText() const {
  return StringFormat("Numero refertini: %d, pagine richieste: %d", m_ticked, PagesNeeded());
}

void CRefertiniRules::SetSelection(const std::vector<int>& rows) {
  const int count = RowCount();
  m_selection.clear();
  for (int row : rows) {
    if (row >= 0 && row < count) m_selection.push_back(row);
  }
  std::sort(m_selection.begin(), m_selection.end());
  m_selection.erase(std::unique(m_selection.begin(), m_selection.end()), m_selection.end());
}

// Walks the rows and the ascending selection side by side: with 5 rows and 1, 3 selected, the
// result is 0, 2, 4. An unsorted or repeated entry would stop the match at that point, which
// SetSelection prevents.
void CRefertiniRules::InvertSelection() {
  std::vector<int> inverted;
  size_t next = 0;
  for (int row = 0; row < RowCount(); ++row) {
    if (next < m_selection.size() && m_selection[next] == row) {
      ++next;
    } else {
      inverted.push_back(row);
    }
  }
  m_selection = std::move(inverted);
}

void CRefertiniRules::SelectTicked() {
  m_selection.clear();
  for (int row = 0; row < RowCount(); ++row) {
    if (IsTicked(row)) m_selection.push_back(row);
  }
}

void CRefertiniRules::TickSelected(bool on) {
  for (int row : m_selection) SetTicked(row, on);
}

void CRefertiniRules::ToggleSelected() {
  for (int row : m_selection) SetTicked(row, !IsTicked(row));
}

bool CRefertiniRules::OnNew(const SheetEditor& editor) {
  if (!editor) return false;
  CMatchRecordArchive& archive = m_gara.MatchArchive();
  CRefertinoRecord record;
  record.Match().SetNumber(m_gara.NextMatchRecordNumber());
  // The sheet lives outside the loop, so after a duplicate number the editor opens again with
  // everything the person had typed.
  CModRefertinoRules sheet(record, true);
  for (;;) {
    if (!editor(sheet)) return false;
    const int32_t number = sheet.Record().GetMatchNumber();
    if (archive.Contains(number)) {
      ShowMessage(StringFormat("Esiste già un refertino con il numero di incontro: %d\nPrego "
                               "impostare un altro numero di incontro",
                               static_cast<int>(number)),
                  MessageKind::Warning, MessageButtons::Ok);
      continue;
    }
    if (archive.Add(sheet.Record()) != 1) {
      ShowMessage(StringFormat("La lista contiene già %d refertini: impossibile aggiungerne altri",
                               CMatchRecordArchive::kMaxRecords),
                  MessageKind::Warning, MessageButtons::Ok);
      return false;
    }
    RefreshList();
    // The row is looked up after RefreshList, because sorting decides where the new record ends
    // up.
    const int row = archive.IndexOf(number);
    m_selection.assign(1, row);
    return true;
  }
}

bool CRefertiniRules::OnAdd(const MatchPicker& picker) {
  if (!picker) return false;
  CRefertiniAddRules add(m_gara);
  if (!picker(add)) return false;
  CMatchRecordArchive& archive = m_gara.MatchArchive();
  bool changed = false;
  for (const CRefertinoRecord& record : add.Chosen()) {
    // The match number identifies a sheet. A number already in the list is either left alone or
    // has its whole record replaced, including the list flag, depending on the skip box.
    const int index = archive.IndexOf(record.GetMatchNumber());
    if (index < 0) {
      if (archive.Add(record) != 1) {
        // The list is full: the records taken so far stay.
        ShowMessage("Errore interno #287", MessageKind::Error, MessageButtons::Ok);
        break;
      }
      changed = true;
    } else if (!add.GetSkipExisting()) {
      archive.At(index) = record;
      changed = true;
    }
  }
  // Added records can shift the rows behind them, so the old selection would point at other
  // sheets.
  m_selection.clear();
  RefreshList();
  return changed;
}

bool CRefertiniRules::OnModify(const SheetEditor& editor) {
  if (m_selection.empty()) {
    ShowMessage(kNoSelectionText, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  if (m_selection.size() > 1) {
    ShowMessage(kOneAtATimeText, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  if (!editor) return false;
  const int row = m_selection.front();
  // The editor gets a copy of the row, and cancelling leaves the archive unchanged.
  CModRefertinoRules sheet(Row(row), false);
  if (!editor(sheet)) return false;
  // The number cannot change here, so the list keeps one record per number.
  CRefertinoRecord edited = sheet.Record();
  edited.Match().SetNumber(Row(row).GetMatchNumber());
  m_gara.MatchArchive().At(row) = edited;
  RefreshList();
  return true;
}

bool CRefertiniRules::OnDelete() {
  if (m_selection.empty()) {
    ShowMessage(kNoSelectionText, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  if (ShowMessage(kDeleteQuestion, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
    return false;
  }
  CMatchRecordArchive& archive = m_gara.MatchArchive();
  // Removes from the last row to the first, so the rows still to go keep their numbers. With 1 and
  // 3 selected, removing 1 first would move the old row 3 to 2 and the wrong sheet would go next.
  for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) archive.RemoveAt(*it);
  m_selection.clear();
  RefreshList();
  return true;
}

bool CRefertiniRules::OnProperties(const PropertiesEditor& editor) {
  if (!editor) return false;
  CRefertiniOptions copy = m_options;
  if (!editor(copy)) return false;
  // The value is normalised before it is taken over, because PagesFor works with these options
  // from then on. They reach the profile only through StoreOptions.
  copy.perPage = CRefertiniOptions::NormalisePerPage(copy.perPage);
  m_options = copy;
  RefreshList();
  return true;
}

bool CRefertiniRules::SavePdf() {
  // The ticked records in list order; the flags change only once the file is written.
  const int saved = SaveRefertiniPdf(m_gara.MatchArchive(), m_options);
  // Saving can change the print flags, so the ticks are counted again whatever the outcome.
  RefreshList();
  return saved == 1;
}

}  // namespace qorn
