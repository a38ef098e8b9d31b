// The rules of the two dialogs that show and edit the logistics of matches (table, day, start
// time and duration), without windows:
//   - CLogisticaIncontroRules, the single match ("Incontro #%d"): filled from a match, checked on
//     OK, stored into a match by the caller after OK;
//   - CPreviwOrariRules, the schedule preview ("Prospetto orari"): the planned working copies of
//     the matches that the table assignment computed, their rows, the first and last start, and
//     "Modifica" on one copy. The real matches are never touched here: after "Accetta" the
//     caller takes table, day, start and duration from the copies.
// Refusals are told through the current prompter; the dialog then stays open with the person's
// texts. The windows are in logistics/ui/match_logistics_dlg.h.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/match.h"

namespace qorn {

// A column of a report list: title, width in dialog units and alignment.
struct CLogisticsColumn {
  enum class Align { Left, Right };
  std::string title;
  int width = 0;
  Align align = Align::Left;
};

// ---- "Incontro #%d" ----
class CLogisticaIncontroRules {
 public:
  static constexpr const char* kCaptionFormat = "Incontro #%d";
  static constexpr const char* kValidateText = "Convalida assegnazione orario/tavolo all'incontro";
  // The date text of a match that follows the previous match on its table.
  static constexpr const char* kSequenceText = "seq";
  static constexpr int kMaxTable = 1024;
  static constexpr int kMaxDuration = 1440;  // minutes
  static constexpr int kTimeLength = 8;
  static constexpr int kDateLength = 10;
  static constexpr const char* kFirstDate = "01/01/2000";
  static constexpr const char* kLastDate = "31/12/2399";
  static constexpr const char* kTableFormat =
      "Digitare un numero compreso fra 1 e %d come numero del tavolo, oppure 0 per rimuoverlo.";
  static constexpr const char* kBadDateText = "La data inserita non e' valida";
  static constexpr const char* kDateRefusedText = "Data non accettata";
  static constexpr const char* kBadTimeText = "L'ora inserita non e' corretta";

  // 0 for a null match. Otherwise takes the participants' names, table, day, start, number and
  // duration (in minutes) of match; when previous is given, match has no table and previous has
  // one, table, day and start come from previous (a match follows the one before it). 1.
  int LoadFromMatch(const CTMatch* match, const CTMatch* previous);
  // 0 for a null match. With validate on, match receives table, day, start and duration (in
  // seconds); with validate off its logistics are reset. 1.
  int StoreToMatch(CTMatch* match) const;

  std::string GetCaption() const;
  // The texts the edits start with: "seq" without a day, else "dd/mm/yyyy"; "hh:mm:ss", or empty
  // without a start.
  std::string InitialDateText() const;
  std::string InitialTimeText() const;
  std::string InitialTableText() const;
  std::string InitialDurationText() const;

  // "OK" with the check and the edits' texts: true when the dialog closes (the values are then
  // taken), false after the refusal was told (nothing taken). With the check off the dialog closes
  // at once and the caller's store clears the match's logistics. A date text "seq" keeps only
  // table and duration (no day, no start).
  bool Accept(bool validate, const std::string& tableText, const std::string& dateText,
              const std::string& timeText, const std::string& durationText);

  int GetNumber() const { return m_number; }
  int GetTable() const { return m_table; }
  int GetDay() const { return m_day; }
  int GetStart() const { return m_start; }
  int GetDurationMinutes() const { return m_duration; }
  bool GetValidate() const { return m_validate; }
  const std::string& GetParticipant(int side) const { return m_participants[side == 1 ? 1 : 0]; }

 private:
  std::string m_participants[2];
  int m_number = 0;
  int m_table = 0;
  int m_day = -1;
  int m_start = -1;
  int m_duration = 0;
  bool m_validate = true;
};

// ---- "Prospetto orari" ----

// One match of a plan: the key the table assignment gave it and a working copy of the match.
struct CPlannedMatch {
  int key = 0;
  CTMatch match;
};

class CPreviwOrariRules {
 public:
  static constexpr const char* kCaption = "Prospetto orari";
  static constexpr const char* kNotAvailableText = "N.D.";
  static constexpr const char* kNoSelectionText = "Nessun incontro selezionato";
  static constexpr const char* kInternalErrorText = "Errore interno";

  // Runs the single-match dialog over its rules: true after OK.
  using MatchEditor = std::function<bool(CLogisticaIncontroRules& rules)>;

  // Appends a working copy of match with its key; the number of planned matches.
  int AddPlanned(int key, const CTMatch& match);
  int GetCount() const { return static_cast<int>(m_planned.size()); }
  // The planned record of a row; null out of range. The caller reads the copies after "Accetta".
  const CPlannedMatch* GetPlanned(int row) const;
  const std::deque<CPlannedMatch>& GetPlan() const { return m_planned; }

  enum Column : int {
    kNumberColumn,
    kTableColumn,
    kDateColumn,
    kTimeColumn,
    kFirstSideColumn,
    kSecondSideColumn
  };
  static std::vector<CLogisticsColumn> Columns();
  // "#" (row + 1), "Tav." ("N.D." without a table), "Data" and "Ora" (day/month and hours:minutes,
  // "N.D." without a day), "Giocatore 1", "Giocatore 2"; empty out of range.
  std::vector<std::string> RowTexts(int row) const;
  // "dd/mm - hh:mm" of the earliest and the latest start among the planned matches that have a
  // day; " - " when none has.
  std::string FirstStartText() const;
  std::string LastStartText() const;

  // "Modifica" on the first selected row (-1 for none): the single-match dialog on that copy;
  // true when the copy was changed (its row and the first and last start are to be shown again),
  // false when nothing changed or after the refusal was told.
  bool Modify(int row, const MatchEditor& editor);

 private:
  // The day/month and hours:minutes text of the match with the smallest (latest: largest) start.
  std::string StartText(bool latest) const;

  std::deque<CPlannedMatch> m_planned;
};

}  // namespace qorn
